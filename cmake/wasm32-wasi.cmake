# Cross build for WebAssembly with Debian's Clang and wasi-libc (clang-14,
# lld-14, wasi-libc, libc++-14-dev-wasm32, libclang-rt-14-dev-wasm32), for
# any WASI runtime. CTest and the tests start the programs built here under
# Node's own WASI, through the tests' runner (tests/wasi/run.js).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(triple wasm32-wasi)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
# Debian puts wasi-libc's headers and libraries under /usr, in folders of
# the triple, where Clang's driver looks for them.
set(CMAKE_SYSROOT /usr)
# A WebAssembly module is one file with no libraries of its own to load,
# and Clang's checks link one: no shared libraries to try.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Clang 14 runs Binaryen's wasm-opt after an optimizing link wherever it
# finds one on the PATH, so that a program would differ with whether
# binaryen is installed: the link is told -O0 (the compiler has optimized
# the code already), and so links alone. wasi-libc's objects bring debug
# sections, which no program here needs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-O0 -Wl,--strip-debug")

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Node, found on the PATH as a build tool, runs what is built here.
find_program(MINIMUM_NODE NAMES node nodejs)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MINIMUM_NODE} ${CMAKE_CURRENT_LIST_DIR}/../tests/wasi/run.js)
