# WASI, the WebAssembly system interface: programs are single modules,
# NAME.wasm, linked statically, run by a runtime (wasmtime, wasmer, Node,
# a browser's shim). CMake 3.25 has no platform file of its own for it.
include(Platform/Generic)
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
