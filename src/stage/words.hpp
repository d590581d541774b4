// Eight input bytes taken as one word: how many of them are digits, and the
// value of the digits that end a number. Included inside a namespace, as
// chars.hpp says; it includes nothing.

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define CONSOLE_BIG_ENDIAN 1
#elif (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_WIN32)
#define CONSOLE_BIG_ENDIAN 0
#else
#error "unknown byte order: words.hpp needs to know which byte of a word comes first"
#endif

namespace words {

// The eight bytes from `p` on, the first in the lowest bits.
inline std::uint64_t load_eight(const char* p)
{
    std::uint64_t bytes = 0;
    __builtin_memcpy(&bytes, p, sizeof bytes);
#if CONSOLE_BIG_ENDIAN
    bytes = __builtin_bswap64(bytes);
#endif
    return bytes;
}

// Eight zeros ('0'), as a word.
inline constexpr std::uint64_t zeros = 0x3030303030303030;

// How many of the eight bytes, from the first on, are digits.
inline std::size_t leading_digits(std::uint64_t eight)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    // A digit becomes 0 to 9 and any other byte 10 or more, or one with its
    // high bit set; adding 0x76 to the low seven bits then sets the high bit
    // of exactly those of 10 or more, with no carry between bytes.
    const std::uint64_t x = eight ^ zeros;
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
// the forms' vector registers.
inline constexpr std::int16_t ten = 10;
inline constexpr std::int16_t hundred = 100;
inline constexpr std::int16_t ten_thousand = 10000;
inline constexpr std::int64_t hundred_million = 100000000;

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
struct KeepTable {
    Keep of[17];
};
constexpr std::uint64_t last_bytes(std::size_t count)
{
    return count == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - count));
}
constexpr KeepTable make_keep()
{
    KeepTable table{};
    for (std::size_t count = 0; count <= 16; ++count) {
        const std::size_t in_last = count < 8 ? count : 8;
        table.of[count] = {last_bytes(count - in_last), last_bytes(in_last)};
    }
    return table;
}
inline constexpr KeepTable keep = make_keep();

// The value of the `count` digits (1 to 16) that end at `last`, from the
// sixteen bytes that end there: the bytes before the number, whatever they
// are, count as leading zeros.
inline std::uint64_t value_ending_at(const char* last, std::size_t count)
{
    const std::uint64_t low = value_of_eight((load_eight(last - 7) ^ zeros) & keep.of[count].last);
    if (count <= 8) {
        return low;
    }
    const std::uint64_t high = (load_eight(last - 15) ^ zeros) & keep.of[count].first;
    constexpr auto scale = static_cast<std::uint64_t>(hundred_million);
    if (count <= 10) { // the two digits in the top bytes of `high`
        return (((high >> 48) & 0xff) * ten + (high >> 56)) * scale + low;
    }
    return value_of_eight(high) * scale + low;
}

} // namespace words

namespace words {

// The place of the lowest set bit of a word, 63 for none, where a word is
// two registers (32-bit processors): the compiler would call its run-time
// library for it.
inline std::uint32_t lowest_of_two_halves(std::uint64_t bits)
{
    const auto low = static_cast<std::uint32_t>(bits);
    const auto high = static_cast<std::uint32_t>(bits >> 32) | 1U << 31;
    return low != 0 ? static_cast<std::uint32_t>(__builtin_ctz(low))
                    : 32 + static_cast<std::uint32_t>(__builtin_ctz(high));
}

} // namespace words
