# Run by CPack on the staged tree before it packs the .deb (CPACK_PRE_BUILD_SCRIPTS): what Debian's
# packaging does there and `cmake --install` does not.
# - The compiler's notes in every ELF file (.comment, .note) go, as dh_strip removes them; CPack then
#   splits the debugging information into the -dbgsym package and strips what it ships.
# - The package's lintian overrides, which belong to the .deb only, join the tree.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${root}${CPACK_PACKAGING_INSTALL_PREFIX}")
  message(FATAL_ERROR "deb_staging: no staged tree at ${root}${CPACK_PACKAGING_INSTALL_PREFIX}")
endif()
find_program(OBJCOPY objcopy REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${root}/*")
set(elf_files 0)
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${path}")
    continue()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${OBJCOPY}" --remove-section=.comment --remove-section=.note "${path}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "deb_staging: objcopy could not clean ${path}")
    endif()
    math(EXPR elf_files "${elf_files} + 1")
  endif()
endforeach()
if(elf_files EQUAL 0)
  message(FATAL_ERROR "deb_staging: no program in the staged tree ${root}")
endif()
# (file(INSTALL) would put it below DESTDIR, which CPack sets to this same tree.)
set(overrides "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_ADDON_LINTIAN_OVERRIDES}" "${overrides}/${CPACK_PACKAGE_NAME}")
file(CHMOD "${overrides}/${CPACK_PACKAGE_NAME}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
