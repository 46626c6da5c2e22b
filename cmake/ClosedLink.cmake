# Every shared library and plug-in links closed: a symbol that no object of
# the library and no library it links defines stops the link, so that a call
# across a wall (platform/ into host/, a floor of config/ into one above it)
# is refused by the build instead of being left to whoever loads the library.
#
# The one exemption is the sanitizer runtime of clang, which lives in the
# program alone: a library built with clang's -fsanitize leaves the runtime's
# entry points (__asan_*, __ubsan_*, __sanitizer_cov_*) to the program that
# loads it, so the fuzz build cannot link closed. GCC links its sanitizer
# runtimes into every shared object, and the ASan, TSan and release builds
# all link closed.
set(QX_CLOSED_LINK_FLAG -Wl,--no-undefined)
get_directory_property(qx_link_options LINK_OPTIONS)
get_directory_property(qx_compile_options COMPILE_OPTIONS)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND "${qx_link_options};${qx_compile_options}" MATCHES "-fsanitize=")
    set(QX_CLOSED_LINK_FLAG "")
endif()
if(QX_CLOSED_LINK_FLAG)
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${QX_CLOSED_LINK_FLAG}")
    string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${QX_CLOSED_LINK_FLAG}")
endif()
