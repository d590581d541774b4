# Cross build for one of the Linux architectures of cmake/platforms.txt with
# Debian's cross compilers: the preset names it in MINIMUM_PLATFORM, and its
# line gives the compilers' triple and what runs the programs built here.
# CTest and the tests start those programs through it: qemu-user as the
# oldest processor of the architecture, with the cross tree's own C
# library, or, for a processor that this machine's kernel runs itself, the
# cross tree's own loader and libraries (and the tests then start the
# program under test through qemu-user all the same, tests/CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
minimum_platform("${MINIMUM_PLATFORM}" platform)
if(NOT platform_triple)
    message(FATAL_ERROR "MINIMUM_PLATFORM '${MINIMUM_PLATFORM}' is not in cmake/platforms.txt")
endif()
set(triple ${platform_triple})
# The checks CMake compiles with this file need the platform too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MINIMUM_PLATFORM)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${triple})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
if(platform_runner STREQUAL "qemu")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${platform_qemu} -cpu ${platform_cpu} -L /usr/${triple})
elseif(platform_runner STREQUAL "loader")
    file(GLOB loader /usr/${triple}/lib/ld-linux*.so.*)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${loader} --library-path /usr/${triple}/lib)
endif()

# Libraries and headers come from the cross tree only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
