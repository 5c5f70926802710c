# Install rules and CPack. Natively: the program, its desktop entry, icon,
# AppStream metainfo, manual page and copyright file, packed as a .deb. For
# Windows: the program with a short readme and the licence, packed as an
# NSIS setup program and a zip.
if(NOT TARGET qisort OR QISORT_SANITIZE)
  return()  # no dialog to ship, or a build not meant for users
endif()

include(GNUInstallDirs)

# The project has no public home yet: no package names one.
set(QISORT_VENDOR "Seed 78343909 maintainers")
set(QISORT_MAINTAINER "${QISORT_VENDOR} <maintainers@users.noreply.c-seed-78343909.example>")
set(qisort_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(qisort_generated ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${qisort_generated})

# The release notes name the version too: a new version needs new notes.
file(STRINGS ${qisort_packaging}/changelog qisort_changelog_top LIMIT_COUNT 1)
file(READ ${qisort_packaging}/${QISORT_APP_ID}.metainfo.xml.in qisort_metainfo)
if(NOT qisort_changelog_top MATCHES "^qisort \\(${PROJECT_VERSION}\\) "
   OR NOT qisort_metainfo MATCHES "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "packaging/changelog and packaging/${QISORT_APP_ID}.metainfo.xml.in "
                      "must open with a release ${PROJECT_VERSION}, the project's version")
endif()

set(CPACK_PACKAGE_NAME qisort)
set(CPACK_PACKAGE_VENDOR "${QISORT_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${QISORT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop test bench for a hybrid quicksort")
set(CPACK_PACKAGE_DESCRIPTION
  "One dialog times a quicksort that hands every range of fewer than 16 elements
to insertion sort (qisort) against a plain quicksort, on the same 2,500,000
pseudo-random integers, and shows the milliseconds in a message box.")

# LICENSE is the one text of the licence: the packages' copyright files and
# the setup program's licence page are made from it.
set(qisort_license ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qisort_license})
file(STRINGS ${qisort_license} CPACK_QISORT_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Per generator settings (the setup program's file name).
set(CPACK_PROJECT_CONFIG_FILE ${qisort_packaging}/cpack-generators.cmake)

set(qisort_svg ${qisort_packaging}/${QISORT_APP_ID}.svg)

if(WIN32)
  # Text files as Windows editors expect them.
  configure_file(${qisort_license} ${qisort_generated}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${qisort_packaging}/README.txt ${qisort_generated}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS qisort RUNTIME DESTINATION .)
  install(FILES ${qisort_generated}/README.txt ${qisort_generated}/LICENSE.txt DESTINATION .)

  set(CPACK_GENERATOR "NSIS;ZIP")
  # Our own script in place of CPack's: see packaging/NSIS.template.in.
  set(CPACK_MODULE_PATH ${qisort_packaging})
  set(CPACK_RESOURCE_FILE_LICENSE ${qisort_generated}/LICENSE.txt)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "qisort bench")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "qisort bench")
  set(CPACK_NSIS_DISPLAY_NAME "qisort bench")
  # The icon qisort.exe carries (cmake/windows-resources.cmake).
  set(CPACK_NSIS_MUI_ICON ${QISORT_ICO})
  set(CPACK_NSIS_MUI_UNIICON ${QISORT_ICO})
else()
  # The icon is drawn from the SVG at build time.
  find_program(QISORT_RSVG_CONVERT rsvg-convert)
  if(NOT QISORT_RSVG_CONVERT)
    message(FATAL_ERROR "The packages' icon needs rsvg-convert (librsvg2-bin); scripts/setup.sh installs it")
  endif()
  # Compressed without names or times, so that rebuilds match.
  find_program(QISORT_GZIP gzip REQUIRED)
  configure_file(${qisort_packaging}/qisort.1 ${qisort_generated}/qisort.1 @ONLY)
  configure_file(${qisort_packaging}/changelog ${qisort_generated}/changelog COPYONLY)
  # The machine-readable copyright file, its licence paragraph LICENSE's
  # text from "Permission" on, indented, blank lines as " .".
  string(REGEX REPLACE "^Copyright \\(c\\) " "" QISORT_COPYRIGHT_YEARS_HOLDER "${CPACK_QISORT_COPYRIGHT}")
  file(READ ${qisort_license} qisort_license_text)
  string(FIND "${qisort_license_text}" "Permission" qisort_at)
  string(SUBSTRING "${qisort_license_text}" ${qisort_at} -1 qisort_license_text)
  string(STRIP "${qisort_license_text}" qisort_license_text)
  string(REPLACE "\n\n" "\n.\n" qisort_license_text "${qisort_license_text}")
  string(REPLACE "\n" "\n " QISORT_LICENSE_PARAGRAPH " ${qisort_license_text}")
  configure_file(${qisort_packaging}/copyright.in ${qisort_generated}/copyright @ONLY)
  configure_file(${qisort_packaging}/${QISORT_APP_ID}.metainfo.xml.in
                 ${qisort_generated}/${QISORT_APP_ID}.metainfo.xml @ONLY)
  add_custom_command(
    OUTPUT ${qisort_generated}/${QISORT_APP_ID}.png
    COMMAND ${QISORT_RSVG_CONVERT} -w 48 -h 48 -o ${qisort_generated}/${QISORT_APP_ID}.png ${qisort_svg}
    DEPENDS ${qisort_svg} VERBATIM)
  add_custom_command(
    OUTPUT ${qisort_generated}/qisort.1.gz
    COMMAND ${QISORT_GZIP} -9nkf ${qisort_generated}/qisort.1
    DEPENDS ${qisort_generated}/qisort.1 VERBATIM)
  add_custom_command(
    OUTPUT ${qisort_generated}/changelog.gz
    COMMAND ${QISORT_GZIP} -9nkf ${qisort_generated}/changelog
    DEPENDS ${qisort_generated}/changelog VERBATIM)
  add_custom_target(qisort_package_data ALL DEPENDS
    ${qisort_generated}/${QISORT_APP_ID}.png ${qisort_generated}/qisort.1.gz
    ${qisort_generated}/changelog.gz)

  install(TARGETS qisort RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${qisort_packaging}/${QISORT_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${qisort_generated}/${QISORT_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${qisort_svg}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${qisort_generated}/${QISORT_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
  install(FILES ${qisort_generated}/qisort.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${qisort_generated}/copyright ${qisort_generated}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt's Wayland plugin, recommended rather than required: without it the
  # program still runs everywhere through X (Xwayland on Wayland desktops),
  # and it is the only piece of Qt the binary does not link.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
endif()

include(CPack)
