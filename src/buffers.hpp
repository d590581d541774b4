// The two buffers of the console, with their sizes in their types.
#pragma once

#include <array>
#include <cstddef>

namespace console {

// The size of each read from standard input and each write of a long run
// to standard output.
inline constexpr std::size_t block_size = 65536;

// Whether bytes at any place load and store a word at a time: so on x86,
// 64-bit ARM, 32-bit ARM from ARMv6 on, POWER, IBM Z, MIPS (which moves
// the two parts of a word at any place) and RISC-V; not on ARMv5, which
// moves each byte on its own there.
#if defined(__arm__) && !defined(__ARM_FEATURE_UNALIGNED)
inline constexpr bool words_at_any_place = false;
#else
inline constexpr bool words_at_any_place = true;
#endif

// Standard output is gathered in the block of this buffer and written a
// block at a time. A text may go in by moves of up to `padding` bytes, the
// last of which may reach into the padding behind the block; no write sends it
// out.
struct OutputBuffer {
    static constexpr std::size_t padding = 128;
    // The size of those moves: on POWER the compiler writes out a move of
    // up to 64 bytes in registers, and calls the C library for a longer one.
#if defined(__powerpc64__)
    static constexpr std::size_t move = 64;
#else
    static constexpr std::size_t move = padding;
#endif
    static_assert(padding % move == 0);
    std::array<char, block_size + padding> bytes;

    char* block()
    {
        return bytes.data();
    }
};

// Standard input is read into the block of this buffer, a block at a time.
// The reader looks at whole words and chunks of 64 bytes that may reach
// past the bytes read on either side: the padding in front of the block and
// behind it is there for that, and no read fills it. The block starts on a
// boundary of 64 bytes.
struct InputBuffer {
    static constexpr std::size_t front = 64;
    static constexpr std::size_t back = 64;
    alignas(64) std::array<char, front + block_size + back> bytes;

    char* block() { return bytes.data() + front; }
};

} // namespace console
