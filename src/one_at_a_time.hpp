// The numbers of a block one at a time: what every processor without a
// vector unit (or one the program has no form for) takes them with, in
// place of the block stage (stage/stage.hpp), with the same promises
// (forms.hpp).
#pragma once

#include "buffers.hpp"
#include "forms.hpp"
#include "rules.hpp"

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace console::one_at_a_time {

// The digits of a number in range: the rest are zeros in front.
inline constexpr std::size_t most_digits_in_range = 10;

// How many digits (at most sixteen) stand from `first` on; sixteen bytes
// from there on may reach into the input buffer's padding.
static_assert(InputBuffer::back >= 16, "sixteen bytes from the last byte read stay in the buffer");
inline std::size_t digits_from(const char* first)
{
    std::size_t count = words::leading_digits(words::load_eight(first));
    if (count == 8) {
        count += words::leading_digits(words::load_eight(first + 8));
    }
    return count;
}

// The zeros in front of a number, from `first` on, count for nothing: the
// place of its first digit that is not one, or of its last digit, as far
// as the bytes before `end` tell; eight at a time, then one at a time.
inline const char* past_zeros(const char* first, const char* end)
{
    const char* q = first;
    while (end - q > 8 && words::load_eight(q) == words::zeros && chars::is_digit(q[8])) {
        q += 8;
    }
    while (end - q > 1 && q[0] == '0' && chars::is_digit(q[1])) {
        ++q;
    }
    return q;
}

// The digits of one number from `first` on, in one of two ways: counted
// eight at a time and converted at once, where eight bytes at any place
// load as one word; or a byte at a time, where each byte is loaded on its
// own anyway. Each gives the magnitude and the place after the digits, or
// nothing where the exact rule is to read the number: one that runs into
// `end`, or one out of range.
inline const char* digits_in_words(const char* first, const char* end, std::uint64_t& magnitude)
{
    const char* q = first;
    std::size_t count = digits_from(q);
    if (count > most_digits_in_range) { // zeros in front, or out of range
        q = past_zeros(q, end);
        count = digits_from(q);
    }
    if (count == 0 || count > most_digits_in_range || count >= static_cast<std::size_t>(end - q)) {
        return nullptr;
    }
    magnitude = words::value_ending_at(q + count - 1, count);
    return q + count;
}

// A byte that is no digit stands at `end`.
inline const char* digits_in_bytes(const char* first, const char* end, std::uint64_t& magnitude)
{
    const char* q = first;
    while (q[0] == '0' && chars::is_digit(q[1])) {
        ++q; // zeros in front
    }
    const char* const digits = q;
    std::uint32_t nine = 0; // the first nine digits, which fit a word
    while (q - digits < 9 && chars::is_digit(*q)) {
        nine = nine * 10 + static_cast<std::uint32_t>(*q++ - '0');
    }
    magnitude = nine;
    if (chars::is_digit(*q)) { // the tenth, the last a number in range has
        magnitude = magnitude * 10 + static_cast<std::uint32_t>(*q++ - '0');
        if (chars::is_digit(*q)) {
            return nullptr;
        }
    }
    return q == digits || q == end ? nullptr : q;
}

// Takes the numbers of block[from, to) as the block stage does, a number at
// a time, up to `batch` of them. It reads nothing before `from`, and so
// writes nothing there either; where it reads a byte at a time, it makes
// the byte at `to` a blank.
inline Taken take(char* block, std::size_t& from, std::size_t to, std::int32_t* values)
{
    assert(from < to && to <= block_size);
    const char* p = block + from;
    const char* const end = block + to;
    if constexpr (!words_at_any_place) {
        block[to] = ' '; // past the bytes read, in the block or its padding
    }
    std::size_t taken = 0;
    while (taken < batch) {
        const char* q = p;
        while (q != end && chars::is_blank(*q)) {
            ++q;
        }
        if (q == end) {
            break;
        }
        const bool negative = *q == '-';
        q += static_cast<int>(chars::is_sign(*q));
        std::uint64_t magnitude = 0;
        const char* const after = words_at_any_place ? digits_in_words(q, end, magnitude)
                                                     : digits_in_bytes(q, end, magnitude);
        if (after == nullptr || !number::store(values[taken], magnitude, negative)) {
            break;
        }
        ++taken;
        p = after;
    }
    from = static_cast<std::size_t>(p - block);
    return {taken, 0, 0};
}

} // namespace console::one_at_a_time
