# Warnings that every target of ours is built with; the code base is kept free of them.
add_library(addon_warnings INTERFACE)
target_compile_options(addon_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor>)
