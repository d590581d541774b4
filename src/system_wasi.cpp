// The standard streams under WASI: descriptors 0 and 1 of the runtime that
// runs the program (wasmtime, wasmer, Node, a browser's shim), read and
// written as posix_io.hpp does it. WASI has no signals, so a reader that
// goes away or a full disk is an error of the write, never the end of the
// process; and no pipe is widened, as WASI has no call that asks for it.
// The runtime hands over the bytes as they are.

#include "system.hpp"

#include "posix_io.hpp"

namespace console {

// Nothing to make ready: no signal to turn away, no translation to turn off.
void prepare() noexcept {}

std::size_t read_input(char* data, std::size_t size) noexcept
{
    return posix_io::read_some(0, data, size);
}

std::size_t write_output(const char* data, std::size_t size) noexcept
{
    return posix_io::write_some(1, data, size);
}

} // namespace console
