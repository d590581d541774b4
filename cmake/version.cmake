# The project's version and its one-line description, read by the build and
# by every script that names a release file or describes one (through
# cmake/info.cmake).
set(MINIMUM_VERSION 1.0.0)
set(MINIMUM_DESCRIPTION "Asks for integers and writes the smallest with its position")
