// The dialogue, step by step: the count, the values one by one, and the
// result line.
#pragma once

#include "prompt.hpp"

#include <cstdint>
#include <string_view>

namespace dialogue {

// The result line, around the smallest value and its position.
inline constexpr std::string_view minimum_is = "minimul este ";
inline constexpr std::string_view position_is = " si ordinul minimului este ";

// Asks for the count and the values on `out`, reads them from `in`, and
// writes the smallest value with the position of its first occurrence,
// counted from 1. `In::read(std::int32_t&)` is false when it stored nothing,
// `In::stopped()` true once nothing more is read; `Out` writes texts and
// numbers, and `Out::failed()` is true once nothing more is written.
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
    out.write(prompt.text());
    in.read(minimum);
    prompt.count_up();

    // The value for index i takes the lead if it is smaller than every one
    // before it: the first of equal values keeps it.
    const auto compare_value = [&](std::int32_t i) {
        std::int32_t a = 0;
        if (in.read(a) && a < minimum) {
            k = i + 1;
            minimum = a;
        }
    };

    // The values are compared as they come and not kept, so any count works
    // in constant memory. Once the input has stopped and the output has
    // failed, nothing that follows can be seen, and the dialogue ends there.
    for (std::int32_t i = 1; i < n && !(in.stopped() && out.failed());) {
        // Ten values that need no wait, read already or never to come: the
        // ten prompts of their decade go out at once.
        if (prompt.starts_a_decade() && n - i >= 10 && (in.ready() >= 10 || in.stopped())) {
            out.write(prompt.decade());
            prompt.skip_decade();
            const std::int32_t end = i + 10;
            if (in.stopped()) { // nothing more is read
                i = end;
                continue;
            }
            for (; i < end; ++i) {
                compare_value(i);
            }
            continue;
        }
        out.write(prompt.text());
        prompt.count_up();
        compare_value(i);
        ++i;
    }

    out.write(minimum_is);
    out.write(minimum);
    out.write(position_is);
    out.write(k);
}

} // namespace dialogue
