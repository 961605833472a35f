# What a Qt program needs beside it on Windows, in the build tree (so that the tests
# run under wine as installed) and in the installed folder: Qt's DLLs, the platform
# and style plugins, which Qt looks for in the program's own folder, and the
# compiler's runtime DLLs that Qt's DLLs import.
set(VANTREL_MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}")
    message(FATAL_ERROR "The compiler's ${dll} is not found")
  endif()
  list(APPEND VANTREL_MINGW_RUNTIME_DLLS ${path})
endforeach()
# The plugins the programs load; offscreen only for the tests, which run without a display.
set(VANTREL_QT_PLUGINS Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin)
set(VANTREL_QT_TEST_PLUGINS Qt6::QOffscreenIntegrationPlugin)

# A Qt program: the shared runtime, and everything it loads copied beside it.
function(vantrel_deploy_qt Target)
  set_target_properties(${Target} PROPERTIES VANTREL_SHARED_RUNTIME ON)
  set(copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VANTREL_MINGW_RUNTIME_DLLS} $<TARGET_FILE_DIR:${Target}>)
  foreach(plugin ${VANTREL_QT_PLUGINS} ${VANTREL_QT_TEST_PLUGINS})
    get_target_property(folder ${plugin} QT_PLUGIN_TYPE)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${Target}>/${folder}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}>
                               $<TARGET_FILE_DIR:${Target}>/${folder})
  endforeach()
  add_custom_command(TARGET ${Target} POST_BUILD ${copies})
endfunction()

# The installed folder, once: Qt's DLLs and plugins, the runtime and the licences.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              ${VANTREL_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
set(shipped_dlls $<TARGET_FILE_NAME:Qt6::Core> $<TARGET_FILE_NAME:Qt6::Gui> $<TARGET_FILE_NAME:Qt6::Widgets>)
foreach(dll ${VANTREL_MINGW_RUNTIME_DLLS})
  cmake_path(GET dll FILENAME name)
  list(APPEND shipped_dlls ${name})
endforeach()
foreach(plugin ${VANTREL_QT_PLUGINS})
  get_target_property(folder ${plugin} QT_PLUGIN_TYPE)
  install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${CMAKE_INSTALL_BINDIR}/${folder})
  list(APPEND shipped_dlls ${folder}/$<TARGET_FILE_NAME:${plugin}>)
endforeach()
# install --strip strips only what the project builds; the DLLs copied in keep their
# debug sections otherwise (libstdc++-6.dll 23.7 MB, stripped 2 MB).
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  foreach(dll ${shipped_dlls})
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${dll}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME Vantrel.txt)
cmake_path(SET qt_licenses NORMALIZE "${Qt6_DIR}/../../../licenses")
install(DIRECTORY ${qt_licenses}/ DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses/Qt)
