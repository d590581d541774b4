// The two buffers of the console, with their sizes in their types.
#pragma once

#include <array>
#include <cstddef>

namespace console {

// The size of each read from standard input and each write of a long run
// to standard output.
inline constexpr std::size_t block_size = 65536;

// Standard output is gathered here and written a block at a time.
using OutputBuffer = std::array<char, block_size>;

// Standard input is read here a block at a time. The reader takes eight
// bytes at a time, and the last of them may stand past the bytes read: the
// padding behind the block is there for that, and no read fills it.
struct InputBuffer {
    static constexpr std::size_t padding = 8;
    std::array<char, block_size + padding> bytes;

    char* block() { return bytes.data(); }
};

} // namespace console
