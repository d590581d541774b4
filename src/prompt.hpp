// The prompts of the dialogue: "n=" for the count, then "a[" with the index
// of each value in decimal and "]=".
#pragma once

#include "writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dialogue {

inline constexpr std::string_view count_prompt = "n=";

// The prompt of each value, from a given index on. The prompts of a run of
// indices of the same width are kept side by side: 0 to 9, 10 to 99, and
// then each hundred, "a[1200]=a[1201]=...a[1299]=". The prompts of several
// indices in a row are one slice of them, and only a new run changes them:
// a new hundred changes one digit in each of its prompts, nine times in
// ten, so that a prompt costs no division and about one byte written.
class IndexPrompt {
public:
    // The prompt for `index` (0 to 2147483647) first.
    explicit IndexPrompt(std::int32_t index = 0)
    {
        const std::int32_t first = index < 10 ? 0 : index < 100 ? 10 : index / 100 * 100;
        write_run(first);
        at_ = static_cast<std::size_t>(index - first);
    }

    // Writes the prompts of the next `count` indices to `out`, as many of
    // them as lie in the run of the next index, in one piece, and goes on to
    // the index after them; returns how many it wrote. After the prompt of
    // 2147483647, none is left.
    template <class Out> std::size_t write_up_to(Out& out, std::size_t count)
    {
        const std::size_t here = std::min(count, size_ - at_);
        out.write(console::PaddedText{text_.data() + at_ * width_, here * width_});
        at_ += here;
        if (at_ == size_) {
            next_run();
        }
        return here;
    }

private:
    static constexpr std::size_t widest = 14; // "a[2147483647]="
    static constexpr std::size_t hundred = 100;

    // The prompts in the run that starts at `first`: ten, ninety, or a
    // hundred, but for the last, which ends at 2147483647.
    static std::size_t run_size(std::int32_t first)
    {
        constexpr std::int64_t end = std::int64_t{2147483647} + 1;
        const std::int64_t size = first == 0 ? 10 : first == 10 ? 90 : std::int64_t{hundred};
        return static_cast<std::size_t>(std::min(size, end - first));
    }

    // The prompts of the run that starts at `first`, written out in full.
    void write_run(std::int32_t first)
    {
        first_ = first;
        size_ = run_size(first);
        char* prompt = text_.data();
        for (std::size_t at = 0; at < size_; ++at) {
            const std::int32_t index = first + static_cast<std::int32_t>(at); // at most 2147483647
            *prompt++ = 'a';
            *prompt++ = '[';
            prompt = std::to_chars(prompt, prompt + 10, index).ptr;
            *prompt++ = ']';
            *prompt++ = '=';
            if (at == 0) { // every prompt of the run is as wide as the first
                width_ = static_cast<std::size_t>(prompt - text_.data());
            }
        }
        at_ = 0;
    }

    // The hundreds of the first prompt counted up in place, as a person
    // counts, and each digit that changed written into the others; past
    // all nines the prompts grow by a digit and are written anew.
    void next_run()
    {
        const std::int64_t next = std::int64_t{first_} + static_cast<std::int64_t>(size_);
        if (next > 2147483647) { // past the largest index: no prompt is left
            return;
        }
        if (size_ < hundred) {
            write_run(static_cast<std::int32_t>(next));
            return;
        }
        char* const first = text_.data();
        const std::size_t last_hundred = width_ - 5; // the last digit of the hundreds
        std::size_t at = last_hundred;
        while (at >= 2 && first[at] == '9') {
            first[at--] = '0';
        }
        if (at < 2) {
            write_run(static_cast<std::int32_t>(next));
            return;
        }
        ++first[at];
        for (std::size_t changed = at; changed <= last_hundred; ++changed) {
            write_in_the_others(first + changed, first[changed]);
        }
        first_ = static_cast<std::int32_t>(next);
        size_ = run_size(first_);
        at_ = 0;
    }

    // Writes `digit` at the same place as `at` in each of the 99 prompts
    // after it, nine in a row written out.
    void write_in_the_others(char* at, char digit) const
    {
        const std::size_t w = width_;
        for (char* nine = at; nine < at + (hundred - 1) * w; nine += 9 * w) {
            nine[w] = digit;
            nine[2 * w] = digit;
            nine[3 * w] = digit;
            nine[4 * w] = digit;
            nine[5 * w] = digit;
            nine[6 * w] = digit;
            nine[7 * w] = digit;
            nine[8 * w] = digit;
            nine[9 * w] = digit;
        }
    }

    // A hundred, and room behind them for the writer's moves past their end.
    std::array<char, hundred * widest + console::OutputBuffer::padding> text_{};
    std::int32_t first_ = 0; // the index of the run's first prompt
    std::size_t size_ = 0;   // the prompts in the run
    std::size_t width_ = 0;  // of one prompt
    std::size_t at_ = 0;     // the index's place in the run
};

} // namespace dialogue
