# A program's DLLs are copied beside it, KORVEL.dll too, which is loaded from the
# program's folder at run time: the build tree runs as installed, and a maker's
# KORVEL.dll put there instead is used without a rebuild.
function(vantrel_place_runtime_dlls Target)
  if(WIN32)
    add_dependencies(${Target} KORVEL)
    add_custom_command(TARGET ${Target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${Target}> $<TARGET_FILE:KORVEL>
              $<TARGET_FILE_DIR:${Target}>
      COMMAND_EXPAND_LISTS)
  endif()
endfunction()

# The console tools and KORVEL.dll carry the compiler's runtime (libstdc++, libgcc,
# winpthread) inside, so that a folder of them needs nothing but KORVEL.dll. A target
# that links Qt sets VANTREL_SHARED_RUNTIME and uses the runtime DLLs that Qt's DLLs
# import, so that one C++ runtime serves the process.
if(MINGW)
  add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:VANTREL_SHARED_RUNTIME>>>:-static>")
endif()
