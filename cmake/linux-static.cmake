# The program for any Linux on x86-64: this machine's own compiler, and the
# program built against musl and linked statically, as a static
# position-independent executable with the C library inside
# (cmake/musl.cmake). It needs no loader, no shared library and no file of
# the system it lands on: a container image with nothing else in it, or a
# distribution with another C library, runs it as it is. The tests are
# built as usual and drive it.
set(MINIMUM_STATIC ON CACHE BOOL "Link the program statically against musl (a static-pie), for any Linux")
