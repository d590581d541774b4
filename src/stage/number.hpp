// The range of a number and its sign: the one rule for every way of reading
// one (the exact rule, a number at a time, and each form of vector register).
// Included inside a namespace, as chars.hpp says; it includes nothing.

namespace number {

// The largest magnitude on each side: 2147483647, and 2147483648 with a minus.
constexpr std::uint64_t most(bool negative)
{
    return std::uint64_t{2147483647} + static_cast<std::uint64_t>(negative);
}

// The number of a magnitude in range and its sign: its low word, negated
// by a mask where there is a minus, without a branch (random signs would
// mislead the processor's guess of one).
constexpr std::int32_t signed_value(std::uint64_t magnitude, bool negative)
{
    const auto low = static_cast<std::uint32_t>(magnitude);
    const std::uint32_t minus = 0U - static_cast<std::uint32_t>(negative);
    return static_cast<std::int32_t>((low ^ minus) - minus);
}

// Stores the number of a magnitude (below 2^63) and a sign into `value`, if
// it is in range; false, and nothing stored, where it is not. In range, the
// magnitude is at most `most` of its sign, and so the signed number fits in
// 32 bits, which is how some of these ask it. Each
// processor takes the fewest steps it has for that without a branch on the
// sign: where it negates on a condition (64-bit ARM, POWER, IBM Z, and
// 32-bit ARM, which does anything on one), the number signed in 64 bits
// and held to the range; x86-64, which does not, signs the 64 bits by a
// mask; every other one holds the magnitude to `most` and signs its low
// word alone (signed_value), as 32-bit words and processors without
// conditional moves do best.
inline bool store(std::int32_t& value, std::uint64_t magnitude, bool negative)
{
#if defined(__aarch64__) || defined(__powerpc64__) || defined(__s390x__) || defined(__arm__)
    const auto number = static_cast<std::int64_t>(magnitude);
    const std::int64_t signed_number = negative ? -number : number;
#elif defined(__x86_64__)
    const auto number = static_cast<std::int64_t>(magnitude);
    const std::int64_t minus = -static_cast<std::int64_t>(negative);
    const std::int64_t signed_number = (number ^ minus) - minus;
#else
    if (magnitude > most(negative)) {
        return false;
    }
    const std::int64_t signed_number = signed_value(magnitude, negative);
#endif
    if (signed_number != static_cast<std::int32_t>(signed_number)) {
        return false;
    }
    value = static_cast<std::int32_t>(signed_number);
    return true;
}

} // namespace number
