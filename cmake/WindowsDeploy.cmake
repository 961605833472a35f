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
set(VANTREL_QT_PLUGINS platforms|Qt6::QWindowsIntegrationPlugin platforms|Qt6::QOffscreenIntegrationPlugin
                       styles|Qt6::QWindowsVistaStylePlugin)

# A Qt program: the shared runtime, and everything it loads copied beside it.
function(vantrel_deploy_qt Target)
  set_target_properties(${Target} PROPERTIES VANTREL_SHARED_RUNTIME ON)
  set(copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VANTREL_MINGW_RUNTIME_DLLS} $<TARGET_FILE_DIR:${Target}>)
  foreach(entry ${VANTREL_QT_PLUGINS})
    string(REPLACE "|" ";" entry ${entry})
    list(GET entry 0 folder)
    list(GET entry 1 plugin)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${Target}>/${folder}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}>
                               $<TARGET_FILE_DIR:${Target}>/${folder})
  endforeach()
  add_custom_command(TARGET ${Target} POST_BUILD ${copies})
endfunction()

# The installed folder, once: Qt's DLLs and plugins, the runtime and the licences.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              ${VANTREL_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME Vantrel.txt)
cmake_path(SET qt_licenses NORMALIZE "${Qt6_DIR}/../../../licenses")
install(DIRECTORY ${qt_licenses}/ DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses/Qt)
