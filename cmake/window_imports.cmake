# Writes the list of the program's symbols that its window module takes from it, for the program's
# link (--dynamic-list): the module's undefined symbols, and its weak and unique definitions (inline
# functions, templates and their static data), which must resolve to the program's one copy. The
# program exports nothing else. Names the program does not define are in the list too; the linker
# skips them. Run as
#   cmake -DNM=<nm> -DMODULE=<addon-installer-window.so> -DOUTPUT=<file> -P window_imports.cmake
# The output is rewritten only when the list changes, so that an unchanged list relinks nothing.
cmake_minimum_required(VERSION 3.25)

foreach(var NM MODULE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "window_imports.cmake: ${var} is not set")
  endif()
endforeach()
execute_process(COMMAND "${NM}" -D "${MODULE}" OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "window_imports.cmake: ${NM} -D ${MODULE} failed (${status})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  # "                 U name@VERSION" or "00000000000a1b2c W name"
  if(line MATCHES "^[0-9a-f]* *[UwWVvu] ([^ @]+)")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "window_imports.cmake: ${MODULE} lists no symbols")
endif()
list(JOIN names ";\n  " body)
file(WRITE "${OUTPUT}.new" "{\n  ${body};\n};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
