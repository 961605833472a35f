# Every Windows program carries the project's icon, its version details and a manifest
# (data/windows/). The icon is rendered from the scalable one at the sizes Windows shows,
# with Debian's librsvg2-bin and icoutils; the window's programs also take the images as
# Qt resources, for their windows' icon.
if(WIN32)
  find_program(VANTREL_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(VANTREL_ICOTOOL icotool REQUIRED)
  set(icon_source ${PROJECT_SOURCE_DIR}/data/org.vantrel.Vantrel.svg)
  set(VANTREL_ICON_DIR ${PROJECT_BINARY_DIR}/icon)
  set(VANTREL_ICON ${VANTREL_ICON_DIR}/vantrel.ico)
  set(VANTREL_ICON_IMAGES)
  foreach(size 16 24 32 48 64 256)
    set(image ${VANTREL_ICON_DIR}/vantrel-${size}.png)
    add_custom_command(OUTPUT ${image}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_ICON_DIR}
      COMMAND ${VANTREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${image} ${icon_source}
      DEPENDS ${icon_source} VERBATIM)
    list(APPEND VANTREL_ICON_IMAGES ${image})
  endforeach()
  # The 256 px image stays PNG inside the icon, as Windows expects it at that size.
  set(small_images ${VANTREL_ICON_IMAGES})
  list(FILTER small_images EXCLUDE REGEX "-256\\.png$")
  add_custom_command(OUTPUT ${VANTREL_ICON}
    COMMAND ${VANTREL_ICOTOOL} -c -o ${VANTREL_ICON} ${small_images} --raw=${VANTREL_ICON_DIR}/vantrel-256.png
    DEPENDS ${VANTREL_ICON_IMAGES} VERBATIM)
  add_custom_target(vantrel_icon DEPENDS ${VANTREL_ICON})
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VANTREL_COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)
endif()

# The resources of the program Target, described in Properties and the Task Manager as
# Description.
function(vantrel_windows_resources Target Description)
  if(WIN32)
    set(name ${Target})
    set(description ${Description})
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${Target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/vantrel.manifest.in ${manifest} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/vantrel.rc.in ${Target}.rc @ONLY)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${Target}.rc)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${VANTREL_ICON};${manifest}")
    target_sources(${Target} PRIVATE ${rc})
    add_dependencies(${Target} vantrel_icon)
  endif()
endfunction()
