// The dialogue, step by step: the count, the values one by one, and the
// result line.
#pragma once

#include "least.hpp"
#include "prompt.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dialogue {

// The result line, around the smallest value and its position.
inline constexpr std::string_view minimum_is = "minimul este ";
inline constexpr std::string_view position_is = " si ordinul minimului este ";

// The prompts of the next `count` indices, a slice of a run at a time.
template <class Out> void write_prompts(IndexPrompt& prompt, Out& out, std::size_t count)
{
    for (std::size_t here = 1; count > 0 && here > 0; count -= here) {
        here = prompt.write_up_to(out, count);
    }
}

// Asks for the count and the values on `out`, reads them from `in`, and
// writes the smallest value with the position of its first occurrence,
// counted from 1. `In::read(std::int32_t&)` is false when it stored nothing,
// `In::stopped()` true once nothing more is read, `In::ready()` the numbers
// read already, which `In::take_below(count, bound)` hands out at once with
// the least of them below `bound`; `Out` writes texts and numbers, and
// `Out::failed()` is true once nothing more is written.
template <class In, class Out> void run(In& in, Out& out)
{
    // A number never given (the input ended or failed before it) leaves its
    // variable as it was: the count stands as 0, the first value as 0.
    std::int32_t n = 0;
    std::int32_t minimum = 0;
    std::int32_t k = 1;

    out.write(count_prompt);
    in.read(n);
    IndexPrompt prompt; // for index 0, then counted up with i
    write_prompts(prompt, out, 1);
    in.read(minimum);

    // The values are compared as they come and not kept, so any count works
    // in constant memory. Once the output has failed, nothing that follows
    // can be seen, and the dialogue ends there.
    for (std::int32_t i = 1; i < n && !out.failed();) {
        const auto left = static_cast<std::size_t>(n - i);
        if (in.stopped()) { // the values never come: the prompts alone, a run at a time
            i += static_cast<std::int32_t>(prompt.write_up_to(out, left));
        } else if (in.ready() > 0) { // values read already: their prompts at once
            const std::size_t count = std::min(left, in.ready());
            write_prompts(prompt, out, count);
            // The value for index i takes the lead if it is smaller than
            // every one before it: the first of equal values keeps it.
            const auto least = in.take_below(count, minimum);
            if (least.at < count) {
                minimum = least.value;
                k = i + static_cast<std::int32_t>(least.at) + 1;
            }
            i += static_cast<std::int32_t>(count);
        } else { // the next value, which may have to be waited for
            write_prompts(prompt, out, 1);
            std::int32_t a = 0;
            if (in.read(a) && a < minimum) {
                k = i + 1;
                minimum = a;
            }
            ++i;
        }
    }

    out.write(minimum_is);
    out.write(minimum);
    out.write(position_is);
    out.write(k);
}

} // namespace dialogue
