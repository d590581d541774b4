# Cross build for 32-bit ARM with hardware floating point (armhf: Raspberry
# Pi OS 32-bit), where size_t is 32 bits wide, with Debian's
# g++-arm-linux-gnueabihf; tested here under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triple arm-linux-gnueabihf)
set(qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
