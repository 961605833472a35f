# `cpack` in the build folder makes the Debian package of what `cmake --install`
# installs; scripts/package drives it.

# A Debian revision of our own, which the changelog's version carries too.
set(VANTREL_DEBIAN_REVISION 1)
set(VANTREL_PACKAGE_MAINTAINER "The Vantrel developers <vantrel@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

# What Debian asks of every package beside the programs: the copyright and the
# changelog, gzipped, in the package's documentation folder.
if(NOT WIN32)
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vantrel)
  configure_file(${PROJECT_SOURCE_DIR}/data/changelog.Debian.in changelog.Debian @ONLY)
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
  add_custom_command(OUTPUT ${changelog}
                     COMMAND gzip -9n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian > ${changelog}
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian)
  add_custom_target(vantrel_changelog ALL DEPENDS ${changelog})
  install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${changelog} DESTINATION ${doc_dir})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "records one triggered burst from a USB data-acquisition device into CSV")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel arms a USB data-acquisition device, waits for its trigger input and
writes every record of the burst that follows into a CSV file. The package
holds the window, the command-line tools and a simulated device library, which
serves only when no maker's libKORVEL.so is installed on the system.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VANTREL_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
