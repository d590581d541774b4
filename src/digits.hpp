// The reader's eight-digit step: eight input bytes taken as one word, how
// many of them are digits, and the value of the digits that end a number.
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

// The scales of neighbouring groups of digits: pairs, fours, eights and
// sixteens are combined as first * scale + second, here in a word and in
// the block stage's vector registers.
inline constexpr std::int16_t ten = 10;
inline constexpr std::int16_t hundred = 100;
inline constexpr std::int16_t ten_thousand = 10000;
inline constexpr std::int64_t hundred_million = 100000000;

// Two 16-bit weights in one 32-bit lane: `scale` for the first of a pair of
// 16-bit numbers (the lower one in memory), 1 for the second.
constexpr std::int32_t weights(std::int16_t scale)
{
    return (1 << 16) | scale;
}

// The value of eight digit values (0 to 9, one a byte, the first the most
// significant), combined in pairs, fours and the eight.
inline std::uint64_t value_of_eight(std::uint64_t v)
{
    v = (v * ten + (v >> 8)) & 0x00ff00ff00ff00ff;
    v = (v * hundred + (v >> 16)) & 0x0000ffff0000ffff;
    return (v * ten_thousand + (v >> 32)) & 0xffffffff;
}

// Which bytes of the two words before a number's end belong to a number of
// each length from 0 to 16: the last `count` of the sixteen.
struct Keep {
    std::uint64_t first; // the eight bytes that end eight before the last
    std::uint64_t last;  // the eight bytes that end at the last
};
inline constexpr std::array<Keep, 17> keep = [] {
    std::array<Keep, 17> table{};
    for (std::size_t count = 0; count <= 16; ++count) {
        const std::size_t in_last = count < 8 ? count : 8;
        const std::size_t in_first = count - in_last;
        table[count].last = in_last == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - in_last));
        table[count].first = in_first == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - in_first));
    }
    return table;
}();

// The value of the `count` digits (1 to 16) that end at `last`, from the
// sixteen bytes that end there: the bytes before the number, whatever they
// are, count as leading zeros.
inline std::uint64_t value_ending_at(const char* last, std::size_t count)
{
    constexpr std::uint64_t zeros = 0x3030303030303030;
    const std::uint64_t low = value_of_eight((load_eight(last - 7) ^ zeros) & keep[count].last);
    if (count <= 8) {
        return low;
    }
    const std::uint64_t high = (load_eight(last - 15) ^ zeros) & keep[count].first;
    constexpr auto scale = static_cast<std::uint64_t>(hundred_million);
    if (count <= 10) { // the two digits in the top bytes of `high`
        return (((high >> 48) & 0xff) * ten + (high >> 56)) * scale + low;
    }
    return value_of_eight(high) * scale + low;
}

} // namespace console::digits
