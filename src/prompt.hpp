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
// by side, "a[120]=a[121]=...a[129]=": counting up steps to the next of
// them, and only a new decade writes them again, so that a prompt costs no
// division and, nine times in ten, no change to any text.
class IndexPrompt {
public:
    // The prompt for `index` (0 to 2147483647) first.
    explicit IndexPrompt(std::int32_t index = 0)
    {
        write_decade(index / 10);
        at_ = static_cast<std::size_t>(index % 10) * width_;
    }

    console::PaddedText text() const { return {decade_.data() + at_, width_}; }

    // On to the next index, which stays at most 2147483647.
    void count_up()
    {
        at_ += width_;
        if (at_ == end_) {
            next_decade();
        }
    }

    // True when the index ends in 0: the ten prompts of its decade follow.
    bool starts_a_decade() const { return at_ == 0; }

    // The ten prompts from the index on, while it starts a decade.
    console::PaddedText decade() const { return {decade_.data(), end_}; }

    // On to the index ten on, while it starts a decade, which stays below
    // 2147483640.
    void skip_decade() { next_decade(); }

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
        end_ = 10 * width_;
        for (std::size_t last = 0; last < 10; ++last) {
            char* const prompt = decade_.data() + last * width_;
            prompt[0] = 'a';
            prompt[1] = '[';
            std::memcpy(prompt + 2, digits.data(), size);
            prompt[2 + size] = static_cast<char>('0' + last);
            prompt[3 + size] = ']';
            prompt[4 + size] = '=';
        }
        at_ = 0;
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
            const char digit = first[last_ten];
            for (char* copy = first + width_ + last_ten; copy < first + end_; copy += width_) {
                *copy = digit;
            }
        } else {
            for (char* copy = first + width_; copy < first + end_; copy += width_) {
                std::copy(first + at, first + last_ten + 1, copy + at);
            }
        }
        at_ = 0;
    }

    // Room behind the ten for moves of 16 bytes that begin in them.
    std::array<char, 10 * widest + console::OutputBuffer::padding> decade_{};
    std::size_t width_ = 0; // of one prompt
    std::size_t end_ = 0;   // of the ten
    std::size_t at_ = 0;    // where the prompt of the index begins
};

} // namespace dialogue
