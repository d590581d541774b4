// An independent model of the dialogue, written from its rules and not from
// the program: how one number is read from the input bytes, and what the
// whole run writes. The randomized test compares the program against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expected.hpp"

namespace model {

// The input as the program reads it: a position, and whether it has
// stopped (failed or ended), which turns every later read into nothing.
class Input {
public:
    explicit Input(std::string_view bytes) : bytes_(bytes) {}

    // One read. Empty when no number was given (the input had stopped, or
    // held only white space); otherwise the value stored, which for a bad
    // number is 0 or the nearer bound.
    std::optional<std::int32_t> read()
    {
        if (stopped_) {
            return std::nullopt;
        }
        while (pos_ < bytes_.size() && is_space(bytes_[pos_])) {
            ++pos_;
        }
        if (pos_ == bytes_.size()) {
            stopped_ = true;
            return std::nullopt;
        }
        bool negative = false;
        if (bytes_[pos_] == '+' || bytes_[pos_] == '-') {
            negative = bytes_[pos_] == '-';
            ++pos_;
        }
        const std::size_t first_digit = pos_;
        // Past 2^31 + 1 the magnitude stays there: out of range on either side.
        constexpr std::int64_t past_both_bounds = (std::int64_t{1} << 31) + 1;
        std::int64_t magnitude = 0;
        while (pos_ < bytes_.size() && bytes_[pos_] >= '0' && bytes_[pos_] <= '9') {
            magnitude = std::min(magnitude * 10 + (bytes_[pos_] - '0'), past_both_bounds);
            ++pos_;
        }
        stopped_ = pos_ == bytes_.size();
        if (pos_ == first_digit) {
            stopped_ = true;
            return 0;
        }
        const std::int64_t value = negative ? -magnitude : magnitude;
        if (value > INT32_MAX || value < INT32_MIN) {
            stopped_ = true;
            return value < 0 ? INT32_MIN : INT32_MAX;
        }
        return static_cast<std::int32_t>(value);
    }

    // How many bytes the reads so far have consumed.
    std::size_t position() const { return pos_; }

private:
    static bool is_space(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool stopped_ = false;
};

// The bytes a run gets of the given input, fed from a file or a pipe: on
// Windows a Ctrl-Z byte is the end of the input there, and nothing from it
// on is read; elsewhere it is a byte like any other.
inline std::string_view as_read(std::string_view bytes, bool windows)
{
    return windows ? bytes.substr(0, bytes.find('\x1a')) : bytes;
}

// The count that a run on the given input reads; 0 when none is given.
inline std::int32_t count(std::string_view bytes)
{
    return Input(bytes).read().value_or(0);
}

// The whole output of a run on the given input. Values never given take no
// part; a count or first value never given stands as 0.
inline std::string dialogue(std::string_view bytes)
{
    Input input(bytes);
    const std::int32_t count = input.read().value_or(0);
    std::int32_t minimum = input.read().value_or(0);
    std::int64_t position = 1;
    for (std::int64_t index = 1; index < count; ++index) {
        if (const auto value = input.read(); value && *value < minimum) {
            minimum = *value;
            position = index + 1;
        }
    }
    return expected::run(count, minimum, position);
}

} // namespace model
