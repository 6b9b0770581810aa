# The files of a pack folder that go into its archive, sorted: everything but hidden files and
# editor leftovers. The build's dependency list and the zip step both use this, so they agree.
function(pack_files out_var pack_dir)
  cmake_parse_arguments(ARG "RELATIVE" "" "" ${ARGN})
  if(ARG_RELATIVE)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${pack_dir}" "${pack_dir}/*")
  else()
    # Checked again at build time, so a file added to a pack re-zips it without a manual configure.
    file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${pack_dir}/*")
  endif()
  list(FILTER files EXCLUDE REGEX "(^|/)\\.")
  list(FILTER files EXCLUDE REGEX "~$")
  list(SORT files)
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()
