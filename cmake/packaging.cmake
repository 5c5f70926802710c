# Install rules and CPack. Natively: the program, its desktop entry, icon,
# AppStream metainfo and manual page, packed as a .deb. For Windows: the
# program, packed as an NSIS setup program and a zip.
if(NOT TARGET qisort OR QISORT_SANITIZE)
  return()  # no dialog to ship, or a build not meant for users
endif()

include(GNUInstallDirs)

# The project has no public home yet: a reserved name stands in for it.
set(QISORT_HOMEPAGE "https://qisort.example")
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
set(CPACK_PACKAGE_HOMEPAGE_URL "${QISORT_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${qisort_packaging}/copyright)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Per generator settings (the setup program's file name).
set(CPACK_PROJECT_CONFIG_FILE ${qisort_packaging}/cpack-generators.cmake)

# The icon is drawn from the SVG at build time.
find_program(QISORT_RSVG_CONVERT rsvg-convert)
if(NOT QISORT_RSVG_CONVERT)
  message(FATAL_ERROR "The packages' icon needs rsvg-convert (librsvg2-bin); scripts/setup.sh installs it")
endif()
set(qisort_svg ${qisort_packaging}/${QISORT_APP_ID}.svg)

if(WIN32)
  # The setup program and its uninstaller wear the icon, at the sizes
  # Windows shows; the program has none of its own, so its shortcut and
  # its entry in Apps show the uninstaller's.
  find_program(QISORT_CONVERT convert)
  if(NOT QISORT_CONVERT)
    message(FATAL_ERROR "The setup program's icon needs convert (imagemagick); scripts/setup.sh installs it")
  endif()
  add_custom_command(
    OUTPUT ${qisort_generated}/qisort.ico
    COMMAND ${QISORT_RSVG_CONVERT} -w 256 -h 256 -o ${qisort_generated}/qisort-256.png ${qisort_svg}
    COMMAND ${QISORT_CONVERT} ${qisort_generated}/qisort-256.png
            -define icon:auto-resize=256,48,32,16 ${qisort_generated}/qisort.ico
    DEPENDS ${qisort_svg} VERBATIM)
  add_custom_target(qisort_package_data ALL DEPENDS ${qisort_generated}/qisort.ico)
  set(CPACK_NSIS_MUI_ICON ${qisort_generated}/qisort.ico)
  set(CPACK_NSIS_MUI_UNIICON ${qisort_generated}/qisort.ico)

  install(TARGETS qisort RUNTIME DESTINATION .)
  set(CPACK_GENERATOR "NSIS;ZIP")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "qisort bench")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "qisort bench")
  set(CPACK_NSIS_PACKAGE_NAME "qisort bench")
  set(CPACK_NSIS_DISPLAY_NAME "qisort bench")
  # The Start-menu shortcut, by hand: the stock one assumes a bin\ folder.
  set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\qisort bench.lnk' '$INSTDIR\\qisort.exe' '' '$INSTDIR\\Uninstall.exe' 0")
  # Runs after the stock uninstaller has dropped its key under the vendor's:
  # the vendor's key goes too, once nothing else is in it.
  set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\$MUI_TEMP\\qisort bench.lnk'
  DeleteRegKey /ifempty SHCTX 'Software\\${QISORT_VENDOR}'")
  set(CPACK_NSIS_INSTALLED_ICON_NAME Uninstall.exe)
  set(CPACK_NSIS_URL_INFO_ABOUT "${QISORT_HOMEPAGE}")
  set(CPACK_NSIS_CONTACT "${QISORT_MAINTAINER}")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
else()
  # Compressed without names or times, so that rebuilds match.
  find_program(QISORT_GZIP gzip REQUIRED)
  configure_file(${qisort_packaging}/qisort.1 ${qisort_generated}/qisort.1 @ONLY)
  configure_file(${qisort_packaging}/changelog ${qisort_generated}/changelog COPYONLY)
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
  install(FILES ${qisort_packaging}/copyright ${qisort_generated}/changelog.gz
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
