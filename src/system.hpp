// The platform's calls on the standard streams: POSIX descriptors in
// system_posix.cpp, WASI's in system_wasi.cpp (both by posix_io.hpp),
// Windows handles in system_windows.cpp. Each call
// handles interruptions, streams that are not ready yet and partial results
// itself, and reports only what the reader and the writer act on.
#pragma once

#include <cstddef>

namespace console {

// Makes the standard streams ready for the run: a reader of standard output
// that goes away, or a limit on the size of the file it writes, ends no
// process, and no byte is translated on the way.
void prepare() noexcept;

// GCC is told that `data` holds `size` bytes, so that a fortified build
// checks what the system reads into it.
#if defined(__GNUC__) && !defined(__clang__)
#define CONSOLE_HOLDS(data, size) __attribute__((access(write_only, data, size)))
#else
#define CONSOLE_HOLDS(data, size)
#endif

// Reads at most `size` bytes of standard input into `data`, waiting until
// some arrive. Returns how many; 0 when the input has ended or failed.
std::size_t read_input(char* data, std::size_t size) noexcept CONSOLE_HOLDS(1, 2);

// Writes some of the `size` bytes at `data` to standard output, waiting
// while it cannot take them yet. Returns how many (at least 1), or 0 when
// standard output can take no more. Before the first write of a whole
// block, a pipe on standard output is made wide enough for a long run to
// write on without a wait per 64 KiB.
std::size_t write_output(const char* data, std::size_t size) noexcept;

} // namespace console
