// The reader's eight-digit step: eight input bytes taken as one word, how
// many of them are digits, and the value of those digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define CONSOLE_BIG_ENDIAN 1
#elif (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_WIN32)
#define CONSOLE_BIG_ENDIAN 0
#else
#error "unknown byte order: digits.hpp needs to know which byte of a word comes first"
#endif

namespace console::digits {

// The eight bytes from `p` on, the first in the lowest bits.
inline std::uint64_t load_eight(const char* p)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, sizeof bytes);
#if CONSOLE_BIG_ENDIAN
    bytes = __builtin_bswap64(bytes);
#endif
    return bytes;
}

// How many of the eight bytes, from the first on, are digits.
inline std::size_t leading_digits(std::uint64_t eight)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    // A digit becomes 0 to 9 and any other byte 10 or more, or one with its
    // high bit set; adding 0x76 to the low seven bits then sets the high bit
    // of exactly those of 10 or more, with no carry between bytes.
    const std::uint64_t x = eight ^ (ones * '0');
    const std::uint64_t not_digit = (((x & (ones * 0x7f)) + ones * 0x76) | x) & (ones * 0x80);
    if (not_digit == 0) {
        return 8;
    }
    // Below the first flag, at bit 8j + 7, lie the low bits of bytes 0 to
    // j; the multiplication adds them up into the top byte.
    const std::uint64_t below = (not_digit & (~not_digit + 1)) - 1;
    return static_cast<std::size_t>(((below & ones) * ones) >> 56) - 1;
}

// 10 to the power of each number of digits one step can take.
inline constexpr std::array<std::uint64_t, 9> powers_of_ten{
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The value of the first `count` bytes (1 to 8, all digits, the first the
// most significant): moved to the top, so that the bytes below count as
// leading zeros, then combined in pairs, fours and the eight.
inline std::uint64_t value_of_digits(std::uint64_t eight, std::size_t count)
{
    std::uint64_t v = (eight << (8 * (8 - count))) & 0x0f0f0f0f0f0f0f0f;
    v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ff;
    v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffff;
    return (v * 10000 + (v >> 32)) & 0xffffffff;
}

} // namespace console::digits
