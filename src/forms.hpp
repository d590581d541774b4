// What the block stage's entry points promise: one pair for each form of
// vector register, each defined in the form's own file (forms/*.cpp), which
// compiles the stage (stage/stage.hpp) with that form's instructions, and
// declared beside its row of the table that chooses among them (paths.hpp);
// and the one-at-a-time path (one_at_a_time.hpp).
#pragma once

#include "least.hpp"

#include <cstddef>
#include <cstdint>

namespace console {

// A take hands out at least `batch` numbers where more lie whole in the
// bytes, and writes at most `capacity` values (stage/layout.hpp says why).
inline constexpr std::size_t batch = 192;
inline constexpr std::size_t capacity = batch - 1 + 64 / 2 + 4 - 1;

// What a take did: the numbers it took, and the work it did for them,
// which the tests count: the chunks of 64 bytes it classified, and the
// groups of numbers it converted one at a time.
struct Taken {
    std::size_t numbers;
    std::uint32_t chunks;
    std::uint32_t alone;
};

// take(block, from, to, values): the numbers that lie whole in
// block[from, to), as the reading rule reads them, into `values`, up to the
// first the rule reads otherwise; `from` moves past the last one taken.
using Take = Taken (*)(char* block, std::size_t& from, std::size_t to, std::int32_t* values);
// below(values, count, bound): the least of values[0, count) if it is less
// than `bound`, with its first place, else {bound, count}.
using Below = Least (*)(const std::int32_t* values, std::size_t count, std::int32_t bound);

} // namespace console
