# What Debian builds its packages with (dpkg-buildflags) beyond the compiler's own defaults: glibc's
# checked string and memory functions (_FORTIFY_SOURCE=2, which needs optimisation), in the optimised
# builds the package is made from. The sanitizer builds check more than it does and go without it.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
