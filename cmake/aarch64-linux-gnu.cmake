# Cross build for 64-bit ARM (arm64: ARM servers, Raspberry Pi OS 64-bit)
# with Debian's g++-aarch64-linux-gnu; tested here under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
