// The search of a batch: of the numbers read already, the least, if it is
// less than the smallest so far, and the place of its first occurrence.
// One comparison a value in a vector register where there is one, and no
// branch a value anywhere.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace console::least {

struct Least {
    std::int32_t value;
    std::size_t at; // its first place among them; their count where none is below
};

// The least of values[0, count) if it is less than `bound`, with its first
// place; otherwise {bound, count}. So a run of values that each take the
// lead when strictly less than the smallest before them ends as it does.
inline Least below_scalar(const std::int32_t* values, std::size_t count, std::int32_t bound)
{
    Least least{bound, count};
    for (std::size_t at = 0; at < count; ++at) {
        const bool less = values[at] < least.value;
        least.value = less ? values[at] : least.value;
        least.at = less ? at : least.at;
    }
    return least;
}

// The same over a vector register of 32-bit lanes: the least of each lane
// first, the least of the lanes then, and its first place from a mask.
template <class V>
inline Least below(const std::int32_t* values, std::size_t count, std::int32_t bound)
{
    constexpr std::size_t width = V::bytes / sizeof(std::int32_t);
    const std::size_t whole = count - count % width;
    V lanes = V::splat32(bound);
    for (std::size_t at = 0; at < whole; at += width) {
        lanes = V::least32(lanes, V::ints(values + at));
    }
    std::int32_t smallest = V::first32(V::least_across(lanes));
    for (std::size_t at = whole; at < count; ++at) {
        smallest = std::min(smallest, values[at]);
    }
    if (smallest >= bound) {
        return {bound, count};
    }
    const V wanted = V::splat32(smallest);
    for (std::size_t at = 0; at < whole; at += width) {
        const unsigned equal = V::equal32(V::ints(values + at), wanted);
        if (equal != 0) {
            return {smallest, at + static_cast<std::size_t>(__builtin_ctz(equal))};
        }
    }
    std::size_t at = whole;
    while (values[at] != smallest) {
        ++at;
    }
    return {smallest, at};
}

} // namespace console::least
