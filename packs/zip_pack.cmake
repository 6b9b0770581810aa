# Zips one pack folder into a .mcpack: entries are relative to the folder, so manifest.json sits at
# the archive's root where the game looks for it. Run as
#   cmake -DPACK_DIR=<folder> -DARCHIVE=<file.mcpack> -P zip_pack.cmake
# with the pack folder as the working directory: the archive takes its entry names from the paths
# given, and those are relative to where the process runs.
# Entries are sorted and carry one fixed modification time, so the same sources give the same
# entries and content. The archive's bytes can still differ between checkouts: libarchive also
# records each file's access and change times, which file(ARCHIVE_CREATE) offers no way to fix.
cmake_minimum_required(VERSION 3.25)

foreach(var PACK_DIR ARCHIVE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "zip_pack.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${PACK_DIR}/manifest.json")
  message(FATAL_ERROR "zip_pack.cmake: ${PACK_DIR} has no manifest.json")
endif()
file(REAL_PATH "${PACK_DIR}" pack_dir)
file(REAL_PATH "." working_dir)
if(NOT pack_dir STREQUAL working_dir)
  message(FATAL_ERROR "zip_pack.cmake: run it from ${pack_dir}, not from ${working_dir}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/pack_files.cmake)
pack_files(entries "${pack_dir}" RELATIVE)

get_filename_component(archive_dir "${ARCHIVE}" DIRECTORY)
file(MAKE_DIRECTORY "${archive_dir}")
set(partial "${ARCHIVE}.partial")
file(REMOVE "${partial}")
file(ARCHIVE_CREATE OUTPUT "${partial}" PATHS ${entries} FORMAT zip MTIME "2024-01-01 00:00:00 UTC")
file(RENAME "${partial}" "${ARCHIVE}")
