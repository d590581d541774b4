// The prompts of the dialogue: "n=" for the count, then "a[" with the index
// of each value in decimal and "]=".
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dialogue {

inline constexpr std::string_view count_prompt = "n=";

// The prompt of each value, from a given index on: the index is kept as
// text and counted up in place, so that a prompt costs one copy and no
// division.
class IndexPrompt {
public:
    // The prompt for `index` (0 or more) first.
    explicit IndexPrompt(std::int32_t index = 0)
    {
        char* const end = text_.data() + text_.size() - 2;
        char* const digits = end - widest_index;
        char* const written = std::to_chars(digits, end, index).ptr;
        // Right-aligned: the digits end where "]=" begins.
        std::memmove(end - (written - digits), digits, static_cast<std::size_t>(written - digits));
        first_ = text_.size() - 4 - static_cast<std::size_t>(written - digits);
        text_[first_] = 'a';
        text_[first_ + 1] = '[';
    }

    std::string_view text() const { return {text_.data() + first_, text_.size() - first_}; }

    // On to the next index: the last digit goes up by one, each 9 before it
    // turns into 0, and past all nines the prompt grows by a leading 1. The
    // index stays below 2147483647, the most the text holds.
    void count_up()
    {
        std::size_t at = text_.size() - 3; // the last digit
        while (text_[at] == '9') {
            text_[at--] = '0';
        }
        if (text_[at] != '[') {
            ++text_[at];
        } else if (first_ > 0) {
            text_[at] = '1';
            text_[--at] = '[';
            text_[--at] = 'a';
            first_ = at;
        }
    }

private:
    static constexpr std::size_t widest_index = 10; // "2147483647"
    std::array<char, widest_index + 4> text_{
        {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ']', '='}};
    std::size_t first_ = 0; // where "a[" begins
};

} // namespace dialogue
