// The prompts of the dialogue: "n=" for the count, then "a[" with the index
// of each value in decimal and "]=".
#pragma once

#include "writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dialogue {

inline constexpr std::string_view count_prompt = "n=";

// The prompt of each value, from a given index on. The ten prompts of a
// decade (the indices that differ in their last digit only) are kept side
// by side, "a[120]=a[121]=...a[129]=": the prompts of several indices in a
// row are one slice of them, and only a new decade writes them again, so
// that a prompt costs no division and, nine times in ten, no change to any
// text but one digit in each.
class IndexPrompt {
public:
    // The prompt for `index` (0 to 2147483647) first.
    explicit IndexPrompt(std::int32_t index = 0)
    {
        write_decade(index / 10);
        last_digit_ = static_cast<std::size_t>(index % 10);
    }

    // The prompts left in the decade of the index, its own among them.
    std::size_t left_in_decade() const { return 10 - last_digit_; }

    // Writes the prompts of the next `count` indices (1 to left_in_decade())
    // to `out` in one piece, and goes on to the index after them, which
    // stays at most 2147483647.
    template <class Out> void write(Out& out, std::size_t count)
    {
        out.write(console::PaddedText{decade_.data() + last_digit_ * width_, count * width_});
        last_digit_ += count;
        if (last_digit_ == 10) {
            next_decade();
        }
    }

private:
    static constexpr std::size_t widest = 14; // "a[2147483647]="

    // The ten prompts of the decade `tens`: "a[", the tens and the last
    // digit, "]=".
    void write_decade(std::int32_t tens)
    {
        std::array<char, 12> digits{};
        char* end = digits.data();
        if (tens > 0) {
            end = std::to_chars(digits.data(), digits.data() + digits.size(), tens).ptr;
        }
        const auto size = static_cast<std::size_t>(end - digits.data());
        width_ = size + 5;
        for (std::size_t last = 0; last < 10; ++last) {
            char* const prompt = decade_.data() + last * width_;
            prompt[0] = 'a';
            prompt[1] = '[';
            std::memcpy(prompt + 2, digits.data(), size);
            prompt[2 + size] = static_cast<char>('0' + last);
            prompt[3 + size] = ']';
            prompt[4 + size] = '=';
        }
        last_digit_ = 0;
    }

    // The tens of the first prompt counted up in place, as a person counts,
    // then copied into the nine others; past all nines the prompts grow by
    // a digit and are written anew.
    void next_decade()
    {
        char* const first = decade_.data();
        const std::size_t last_ten = width_ - 4; // the last digit of the tens
        std::size_t at = last_ten;
        while (at >= 2 && first[at] == '9') {
            first[at--] = '0';
        }
        if (at < 2) {
            std::int32_t tens = 1;
            for (std::size_t digit = 2; digit <= last_ten; ++digit) {
                tens *= 10;
            }
            write_decade(tens);
            return;
        }
        ++first[at];
        if (at == last_ten) { // nine decades in ten: the last digit of the tens alone
            write_in_the_nine_others(first + last_ten, first[last_ten]);
        } else { // the tens carried: the first prompt's head copied into the others
            std::array<char, widest> head{};
            std::copy(first, first + widest, head.begin());
            for (std::size_t last = 1; last < 10; ++last) {
                char* const prompt = first + last * width_;
                std::copy(head.begin(), head.end(), prompt); // its own end is written next
                prompt[width_ - 3] = static_cast<char>('0' + last);
            }
        }
        last_digit_ = 0;
    }

    // Writes `digit` at the same place as `at` in each of the nine prompts
    // after it, written out, as the one change nine decades in ten make.
    void write_in_the_nine_others(char* at, char digit) const
    {
        const std::size_t w = width_;
        at[w] = digit;
        at[2 * w] = digit;
        at[3 * w] = digit;
        at[4 * w] = digit;
        at[5 * w] = digit;
        at[6 * w] = digit;
        at[7 * w] = digit;
        at[8 * w] = digit;
        at[9 * w] = digit;
    }

    // The ten, and room behind them for the writer's moves past their end.
    static_assert(10 * widest <= console::OutputBuffer::padding, "a decade is one move");
    std::array<char, 10 * widest + console::OutputBuffer::padding> decade_{};
    std::size_t width_ = 0;      // of one prompt
    std::size_t last_digit_ = 0; // of the index: where its prompt is among the ten
};

} // namespace dialogue
