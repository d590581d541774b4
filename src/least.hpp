// The search of a batch: of the numbers read already, the least, if it is
// less than the smallest so far, and the place of its first occurrence.
// Here a value at a time; each form of vector register has its own
// (stage/least.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

struct Least {
    std::int32_t value;
    std::size_t at; // its first place among them; their count where none is below
};

namespace one_at_a_time {

// The least of values[0, count) if it is less than `bound`, with its first
// place; otherwise {bound, count}. So a run of values that each take the
// lead when strictly less than the smallest before them ends as it does.
// No branch a value: the values are random.
inline Least below(const std::int32_t* values, std::size_t count, std::int32_t bound)
{
    Least least{bound, count};
    for (std::size_t at = 0; at < count; ++at) {
        const bool less = values[at] < least.value;
        least.value = less ? values[at] : least.value;
        least.at = less ? at : least.at;
    }
    return least;
}

} // namespace one_at_a_time
} // namespace console
