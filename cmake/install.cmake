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
# Where the pictures of docs/screenshots/ are published (en/ and ru/ under it). AppStream wants an
# address a software centre can fetch, and nothing publishes them yet: while this is empty the
# metadata lists no screenshots, rather than pictures that would show broken.
unset(ADDON_SCREENSHOT_URL CACHE)
set(ADDON_SCREENSHOTS_URL "" CACHE STRING
    "Where docs/screenshots is published, for the AppStream metadata (empty: no screenshots listed)")
set(dist ${PROJECT_SOURCE_DIR}/dist)
# The screenshots a software centre shows, the first one the default: docs/screenshots/en/NAME.png,
# and the Russian picture for Russian. Every one must exist in both languages, whether or not an
# address is set, so that a renamed picture stops the build; its size is read from the picture.
set(ADDON_SCREENSHOTS
    "main_menu|The main menu" "mod_list|The list of packs" "description|A pack's description page"
    "install|Installing a pack" "result|The result page, with a native ad")
set(ADDON_METAINFO_SCREENSHOTS "")
foreach(shot IN LISTS ADDON_SCREENSHOTS)
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 name)
  list(GET shot 1 caption)
  set(images "")
  foreach(lang IN ITEMS en ru)
    set(picture ${PROJECT_SOURCE_DIR}/docs/screenshots/${lang}/${name}.png)
    if(NOT EXISTS ${picture})
      message(FATAL_ERROR "The AppStream metadata names docs/screenshots/${lang}/${name}.png, which is missing")
    endif()
    file(READ ${picture} size OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${size}" 0 8 width)
    string(SUBSTRING "${size}" 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    set(lang_attribute "")
    if(NOT lang STREQUAL "en")
      set(lang_attribute " xml:lang=\"${lang}\"")
    endif()
    string(APPEND images "      <image type=\"source\" width=\"${width}\" height=\"${height}\"${lang_attribute}>"
                         "${ADDON_SCREENSHOTS_URL}/${lang}/${name}.png</image>\n")
  endforeach()
  if(ADDON_METAINFO_SCREENSHOTS STREQUAL "")
    set(type " type=\"default\"")
  else()
    set(type "")
  endif()
  string(APPEND ADDON_METAINFO_SCREENSHOTS "    <screenshot${type}>\n      <caption>${caption}</caption>\n${images}    </screenshot>\n")
endforeach()
if(ADDON_SCREENSHOTS_URL STREQUAL "")
  set(ADDON_METAINFO_SCREENSHOTS "")
else()
  set(ADDON_METAINFO_SCREENSHOTS "  <screenshots>\n${ADDON_METAINFO_SCREENSHOTS}  </screenshots>\n")
endif()
configure_file(${dist}/${ADDON_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${ADDON_APP_ID}.metainfo.xml @ONLY)

set(ADDON_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/addon-installer)
# The window module, which the program loads, and the package's own helper program (FHS 3.0's
# libexec: a program no user runs, so neither on PATH nor in the asset folder).
set(ADDON_LIB_DIR lib/addon-installer)
set(ADDON_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/addon-installer)
install(TARGETS addon-installer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET addon-installer-window)
  # The program opens the module with RTLD_NOW, which binds every symbol at load anyway: linked with
  # -z now too, its offset table is read-only once loaded (full RELRO), at no cost. (The program
  # itself binds lazily: eagerly, its 235 functions cost some 0.1 ms at every start, measured.)
  target_link_options(addon-installer-window PRIVATE LINKER:-z,now)
  # Where the program looks for the window's module, relative to itself (never a multiarch folder).
  install(TARGETS addon-installer-window LIBRARY DESTINATION ${ADDON_LIB_DIR})
endif()
install(DIRECTORY ${ADDON_ASSETS_OUT}/ DESTINATION ${ADDON_SHARE_DIR})
# The build's class-data archive records the jar's path in the build folder, and the VM turns it down
# for a jar anywhere else ("shared class paths mismatch"): the jar ships with the class list the
# archive was made from, and the archive is made again where the jar is installed, by
# make-class-archive: at the end of `cmake --install` into its final place, or by the package's
# post-install (a staged install, such as CPack's, would record the staging folder). Removing the
# package removes it.
install(FILES ${ADDON_PLUGIN_JAR} ${ADDON_PLUGIN_CLASS_LIST} DESTINATION ${ADDON_SHARE_DIR})
install(PROGRAMS ${dist}/make-class-archive DESTINATION ${ADDON_LIBEXEC_DIR})
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\")
    message(STATUS \"Making the class-data archive in \${CMAKE_INSTALL_PREFIX}/${ADDON_SHARE_DIR}\")
    execute_process(COMMAND \"\${CMAKE_INSTALL_PREFIX}/${ADDON_LIBEXEC_DIR}/make-class-archive\"
                            \"\${CMAKE_INSTALL_PREFIX}/${ADDON_SHARE_DIR}\")
  endif()")
install(FILES ${dist}/${ADDON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${ADDON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB icon_sizes LIST_DIRECTORIES true RELATIVE ${dist}/icons ${dist}/icons/*)
foreach(size IN LISTS icon_sizes)
  install(FILES ${dist}/icons/${size}/${ADDON_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
# What Debian's policy asks of every package, and a user of any install reads: the copyright file
# (machine-readable: our code and assets, what is compiled in, what is linked), the changelog
# (Debian's format, gzip -9n as a native package carries it) and the manual page.
set(ADDON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/addon-installer)
file(STRINGS ${dist}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^addon-installer \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "dist/debian/changelog: its first entry is '${changelog_head}', not version "
                      "${PROJECT_VERSION}: add an entry for this version")
endif()
configure_file(${dist}/addon-installer.1.in ${CMAKE_BINARY_DIR}/dist/addon-installer.1 @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(ADDON_GZIPPED_DOCS)
foreach(doc IN ITEMS "${dist}/debian/changelog|changelog.gz" "${CMAKE_BINARY_DIR}/dist/addon-installer.1|addon-installer.1.gz")
  string(REPLACE "|" ";" doc "${doc}")
  list(GET doc 0 from)
  list(GET doc 1 to)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${to}
                     COMMAND sh -c "\"$1\" -9n -c \"$2\" >\"$3\"" gzip ${GZIP_PROGRAM} ${from} ${CMAKE_BINARY_DIR}/dist/${to}
                     DEPENDS ${from} VERBATIM)
  list(APPEND ADDON_GZIPPED_DOCS ${CMAKE_BINARY_DIR}/dist/${to})
endforeach()
add_custom_target(addon_dist_docs ALL DEPENDS ${ADDON_GZIPPED_DOCS})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${dist}/debian/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz
        DESTINATION ${ADDON_DOC_DIR})
install(FILES ${CMAKE_BINARY_DIR}/dist/addon-installer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME addon-installer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of Minecraft add-on packs that installs the one you pick")
# Lines of at most 80 columns, as they show in the package manager; CPack indents each, and the line
# of one "." is the blank line between the two paragraphs.
set(CPACK_PACKAGE_DESCRIPTION "Add-on Installer lists ten handmade add-on packs for Minecraft
(Bedrock Edition): new textures, crafting recipes, foods and building
shortcuts. Pick a pack, read what it does and how to use it, and install it:
the app hands the pack to the game through the desktop's file opener, imports
it into the game's folder, or saves it in the download folder to import by
hand.
.
It opens a window shaped like a phone screen, works with the mouse, the
keyboard or a game controller, speaks Russian, English, Indonesian,
Portuguese, Spanish and German, and shows ads from a sandbox ad network.
The same app runs headless on a virtual clock for scripted tests, and the
mods and install commands list and install packs from the command line.")
set(CPACK_PACKAGE_CONTACT "The Add-on Installer developers <addon-installer@example.org>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY addon-installer)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool for a game rather than a game: its program is in /usr/bin, not /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ADDON_HOMEPAGE_URL})
# The release build keeps its debugging information (-g1); the package ships the program stripped, and
# the information goes into addon-installer-dbgsym_<version>_<arch>.ddeb beside it, found by build-id.
# (CPACK_STRIP_FILES would strip before CPack could split.) The staging script removes the sections
# that Debian's packaging removes, before the split; it also adds the package's lintian overrides.
set(CPACK_STRIP_FILES FALSE)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_ADDON_LINTIAN_OVERRIDES ${dist}/debian/lintian-overrides)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_staging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_dbgsym.cmake)
# What the program links is found by dpkg-shlibdeps; what it loads at run time is named here: the
# Java VM (the plugin; Java 17 or later), libcurl (the HTTP client), libzip and zlib (pack manifests),
# SDL2_mixer (the click sound), the file opener, a font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "default-jre-headless (>= 2:1.17) | java17-runtime-headless, libcurl4 (>= 7.85), libzip4 (>= 1.7), zlib1g, xdg-utils, libsdl2-mixer-2.0-0, fonts-dejavu-core | fonts-dejavu")
# The maintainer scripts make the class-data archive after unpacking (and when a Java runtime
# changes), remove it before the package's files go, and on removal or purge take away what is left
# of it. (With a post-removal script of our own, CPack adds none that runs ldconfig: the window
# module is no library of the linker's search path.)
set(ADDON_PACKAGE_SHARE_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${ADDON_SHARE_DIR})
set(ADDON_PACKAGE_LIBEXEC_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${ADDON_LIBEXEC_DIR})
foreach(script postinst prerm postrm)
  configure_file(${dist}/debian/${script}.in ${CMAKE_BINARY_DIR}/dist/debian/${script} @ONLY)
endforeach()
configure_file(${dist}/debian/triggers ${CMAKE_BINARY_DIR}/dist/debian/triggers COPYONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_BINARY_DIR}/dist/debian/postinst;${CMAKE_BINARY_DIR}/dist/debian/prerm;${CMAKE_BINARY_DIR}/dist/debian/postrm;${CMAKE_BINARY_DIR}/dist/debian/triggers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
