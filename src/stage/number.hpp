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

// Stores the number of a magnitude and a sign into `value`, if it is in
// range; false, and nothing stored, where it is not.
inline bool store(std::int32_t& value, std::uint64_t magnitude, bool negative)
{
    if (magnitude > most(negative)) {
        return false;
    }
    value = signed_value(magnitude, negative);
    return true;
}

} // namespace number
