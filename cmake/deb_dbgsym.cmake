# Run by CPack after it made the packages (CPACK_POST_BUILD_SCRIPTS): the -dbgsym package that CPack
# 3.25 writes lists its files in md5sums by their paths in the build folder, and marks the debugging
# files executable. It is packed again as Debian's own debug packages are: md5sums of the paths it
# installs, the files 0644, and its doc folder a link to the package's (copyright and changelog).
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.ddeb$")
    continue()
  endif()
  get_filename_component(tree "${package}.tree" ABSOLUTE)
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${DPKG_DEB}" --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE debug_files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
  set(md5sums "")
  foreach(path IN LISTS debug_files)
    file(CHMOD "${tree}/${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 "${tree}/${path}" sum)
    string(APPEND md5sums "${sum}  ${path}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${CPACK_PACKAGE_NAME}" "${tree}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym" SYMBOLIC)
  # xz at its fastest level: at dpkg-deb's default one, packing the 21 MB took 8.5 s here, for 13%
  # less than the 4.1 MB this makes in 0.4 s.
  execute_process(COMMAND "${DPKG_DEB}" --root-owner-group -Zxz -z1 --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
