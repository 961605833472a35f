# Windows x86-64. The programs run here under wine: ctest and test discovery start
# them through Debian's wine64 loader, in a wine prefix of the build folder's own, with
# wine's errors of starting a program shown (as in scripts/wine-session.sh).
set(VANTREL_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

find_program(VANTREL_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(VANTREL_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all,err+module,err+process,err+seh WINEDLLOVERRIDES=mscoree,mshtml=
      ${VANTREL_WINE64})
endif()
