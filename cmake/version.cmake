# The project's version, read by the build and by every script that names a
# release file (through cmake/info.cmake).
set(MINIMUM_VERSION 1.0.0)
