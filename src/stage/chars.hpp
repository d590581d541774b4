// The kinds of byte the reading rule knows: white space, decimal digits and
// signs. Every other byte ends a number, or is a bad one.
//
// Like every file of stage/, this one is included inside a namespace by
// whatever uses it: console (rules.hpp), for the reader, and each form of
// vector register (forms/*.cpp), which so compiles its own copy with its own
// instructions. It includes nothing.

namespace chars {

// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_blank(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

constexpr bool is_sign(int c)
{
    return c == '+' || c == '-';
}

} // namespace chars
