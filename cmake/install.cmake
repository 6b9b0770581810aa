# Installing: the program in bin/, its asset folder (packs included) and the plugin jar in
# share/addon-installer/ (where the program looks, relative to itself), and what a Linux desktop
# reads to list it: the desktop entry, the icons and the AppStream metadata. CPack makes a .deb of
# the same tree from the build folder it runs in, so packaging never compiles anything again.
include(GNUInstallDirs)

# The identifier the desktop, the icon theme and AppStream know the app by; the layout's
# applicationIdentifier is the same name.
set(ADDON_APP_ID com.addoninstaller.app)
set(ADDON_HOMEPAGE_URL "https://example.org/addon-installer" CACHE STRING
    "The project's home page, for the AppStream metadata (a deployment sets its own)")
set(ADDON_SCREENSHOT_URL "${ADDON_HOMEPAGE_URL}/screenshots" CACHE STRING
    "Where the pictures of docs/screenshots/ are published (en/ and ru/ under it)")

set(dist ${PROJECT_SOURCE_DIR}/dist)
configure_file(${dist}/${ADDON_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${ADDON_APP_ID}.metainfo.xml @ONLY)

set(ADDON_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/addon-installer)
install(TARGETS addon-installer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET addon-installer-window)
  # Where the program looks for the window's module, relative to itself (never a multiarch folder).
  install(TARGETS addon-installer-window LIBRARY DESTINATION lib/addon-installer)
endif()
install(DIRECTORY ${ADDON_ASSETS_OUT}/ DESTINATION ${ADDON_SHARE_DIR})
# The build's class-data archive records the jar's path in the build folder, and the VM turns it down
# for a jar anywhere else ("shared class paths mismatch"): the jar ships with the class list the
# archive was made from, and the archive is made again where the jar is installed, by
# make-class-archive: at the end of `cmake --install` into its final place, or by the package's
# post-install (a staged install, such as CPack's, would record the staging folder). Removing the
# package removes it.
install(FILES ${ADDON_PLUGIN_JAR} ${ADDON_PLUGIN_CLASS_LIST} DESTINATION ${ADDON_SHARE_DIR})
install(PROGRAMS ${dist}/make-class-archive DESTINATION ${ADDON_SHARE_DIR})
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\")
    message(STATUS \"Making the class-data archive in \${CMAKE_INSTALL_PREFIX}/${ADDON_SHARE_DIR}\")
    execute_process(COMMAND \"\${CMAKE_INSTALL_PREFIX}/${ADDON_SHARE_DIR}/make-class-archive\"
                            \"\${CMAKE_INSTALL_PREFIX}/${ADDON_SHARE_DIR}\")
  endif()")
install(FILES ${dist}/${ADDON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${ADDON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB icon_sizes LIST_DIRECTORIES true RELATIVE ${dist}/icons ${dist}/icons/*)
foreach(size IN LISTS icon_sizes)
  install(FILES ${dist}/icons/${size}/${ADDON_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/addon-installer)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME addon-installer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of Minecraft add-on packs that installs the one you pick")
set(CPACK_PACKAGE_DESCRIPTION "Add-on Installer lists ten handmade add-on packs for Minecraft (Bedrock) \
and installs the one the user picks: it hands the pack to the game, or saves it in the download folder.")
set(CPACK_PACKAGE_CONTACT "The Add-on Installer developers <addon-installer@example.org>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY addon-installer)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ADDON_HOMEPAGE_URL})
# What the program links is found by dpkg-shlibdeps; what it loads at run time is named here: the
# Java VM (the plugin; Java 17 or later), libcurl (the HTTP client), libzip (pack manifests), SDL2_mixer
# (the click sound), the file opener, a font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "default-jre-headless (>= 2:1.17) | java17-runtime-headless, libcurl4 (>= 7.85), libzip4 (>= 1.7), xdg-utils, libsdl2-mixer-2.0-0, fonts-dejavu-core | fonts-dejavu")
# The maintainer scripts make the class-data archive after unpacking (and when a Java runtime
# changes) and remove it before the package's files go.
set(ADDON_PACKAGE_SHARE_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${ADDON_SHARE_DIR})
foreach(script postinst prerm)
  configure_file(${dist}/debian/${script}.in ${CMAKE_BINARY_DIR}/dist/debian/${script} @ONLY)
endforeach()
configure_file(${dist}/debian/triggers ${CMAKE_BINARY_DIR}/dist/debian/triggers COPYONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_BINARY_DIR}/dist/debian/postinst;${CMAKE_BINARY_DIR}/dist/debian/prerm;${CMAKE_BINARY_DIR}/dist/debian/triggers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
