// The reader's eight-digit step against the rule it stands for, a byte at
// a time: every byte value at every one of the eight places, and the value
// of every string of 1 to 8 digits, and of longer ones, in a word, whatever
// bytes stand before the number; and the strings of 1 to 7 digits, and of
// longer ones, taken by the block stage along every path the processor
// has, with signs, after other numbers, which fill their windows. Under an
// emulator, where that would take minutes, the digit strings are a random
// sample.

#include "paths.hpp"
#include "reader_check.hpp"
#include "rules.hpp"
#include "setting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using console::words::leading_digits;
using console::words::load_eight;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t leading_digits_one_by_one(const std::array<char, 8>& bytes)
{
    std::size_t count = 0;
    while (count < bytes.size() && is_digit(bytes[count])) {
        ++count;
    }
    return count;
}

// The first byte in the lowest bits, on either byte order.
TEST(Digits, FirstByteLowest)
{
    const std::array<char, 8> bytes{1, 2, 3, 4, 5, 6, 7, static_cast<char>(0x88)};
    EXPECT_EQ(load_eight(bytes.data()), 0x8807060504030201U);
}

// Eight bytes for a round of the check: digits, no digits, or anything.
std::array<char, 8> filler(int round, std::mt19937_64& random)
{
    std::array<char, 8> bytes{};
    for (char& c : bytes) {
        const auto any = static_cast<char>(random());
        c = round == 0   ? '9'
            : round == 1 ? 'x'
            : round < 5  ? any
                         : static_cast<char>('0' + random() % 10);
    }
    return bytes;
}

// Digits before `place`, then every byte value there, the rest as given.
testing::AssertionResult every_byte_at(std::size_t place, std::array<char, 8> bytes)
{
    for (std::size_t before = 0; before < place; ++before) {
        bytes[before] = static_cast<char>('1' + before);
    }
    for (int value = 0; value < 256; ++value) {
        bytes[place] = static_cast<char>(value);
        const std::size_t got = leading_digits(load_eight(bytes.data()));
        if (got != leading_digits_one_by_one(bytes)) {
            return testing::AssertionFailure()
                   << "byte " << value << " at " << place << ": " << got << " digits";
        }
    }
    return testing::AssertionSuccess();
}

TEST(Digits, EveryByteAtEveryPlace)
{
    std::mt19937_64 random(testing_setting::setting("MINIMUM_SEED", 20261220));
    for (int round = 0; round < 8; ++round) {
        const std::array<char, 8> bytes = filler(round, random);
        for (std::size_t place = 0; place < bytes.size(); ++place) {
            ASSERT_TRUE(every_byte_at(place, bytes)) << "round " << round;
        }
    }
}

// The value of the `count` digits that end at `last`, in a word.
struct Conversion {
    const char* name;
    std::uint64_t (*value)(const char* last, std::size_t count);
    testing::AssertionResult (*every_string_of)(const Conversion&, std::size_t, std::mt19937_64&);
};

template <std::uint64_t (*value_of)(const char*, std::size_t)>
testing::AssertionResult every_string_of(const Conversion& conversion, std::size_t count,
                                         std::mt19937_64& random);

std::vector<Conversion> conversions()
{
    return {{"in a word", console::words::value_ending_at,
             every_string_of<console::words::value_ending_at>}};
}

// Sixteen bytes of any kind, then `count` digits written for `value`, the
// last of them at `window[31]`.
std::array<char, 32> digits_of(std::uint64_t value, std::size_t count, std::mt19937_64& random)
{
    std::array<char, 32> window{};
    for (char& c : window) {
        c = static_cast<char>(random());
    }
    for (std::size_t at = window.size(); at-- > window.size() - count; value /= 10) {
        window[at] = static_cast<char>('0' + value % 10);
    }
    return window;
}

std::uint64_t ten_to_the(std::size_t power)
{
    std::uint64_t value = 1;
    while (power-- > 0) {
        value *= 10;
    }
    return value;
}

testing::AssertionResult reads_as(const Conversion& conversion, const std::array<char, 32>& window,
                                  std::size_t count, std::uint64_t value)
{
    const std::uint64_t got = conversion.value(window.data() + 31, count);
    if (got == value) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << conversion.name << ": " << std::string(window.data() + 32 - count, count)
           << " read as " << got;
}

// Every string of `count` digits in turn, counted up in place, with the
// conversion called directly, so that it costs what it costs in the reader.
template <std::uint64_t (*value_of)(const char*, std::size_t)>
testing::AssertionResult every_string_of(const Conversion& conversion, std::size_t count,
                                         std::mt19937_64& random)
{
    std::array<char, 32> window = digits_of(0, count, random);
    const std::uint64_t strings = ten_to_the(count);
    for (std::uint64_t value = 0; value < strings; ++value) {
        if (value_of(window.data() + 31, count) != value) {
            return reads_as(conversion, window, count, value);
        }
        std::size_t at = window.size() - 1;
        while (window[at] == '9' && at > window.size() - count) {
            window[at--] = '0';
        }
        ++window[at];
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult sample_of(const Conversion& conversion, std::size_t count,
                                   std::uint64_t sample, std::mt19937_64& random)
{
    std::uniform_int_distribution<std::uint64_t> pick(0, ten_to_the(count) - 1);
    for (std::uint64_t n = 0; n < sample; ++n) {
        const std::uint64_t value = pick(random);
        if (testing::AssertionResult result =
                reads_as(conversion, digits_of(value, count, random), count, value);
            !result) {
            return result;
        }
    }
    return testing::AssertionSuccess();
}

// Every string of a number of digits where that is cheap, a sample of them
// elsewhere.
testing::AssertionResult strings_of(const Conversion& conversion, std::size_t count,
                                    std::mt19937_64& random)
{
#ifdef MINIMUM_TESTS_EMULATED
    const std::uint64_t sample = testing_setting::setting("MINIMUM_DIGIT_STRINGS", 200000);
#else
    const std::uint64_t sample = testing_setting::setting("MINIMUM_DIGIT_STRINGS", 0); // 0: all
#endif
    if (count <= 8 && (sample == 0 || sample >= ten_to_the(count))) {
        return conversion.every_string_of(conversion, count, random);
    }
    return sample_of(conversion, count, sample == 0 ? 100000 : sample, random);
}

TEST(Digits, ValueOfEveryDigitString)
{
    std::mt19937_64 random(testing_setting::setting("MINIMUM_SEED", 20261220));
    for (const Conversion& conversion : conversions()) {
        for (std::size_t count = 1; count <= 16; ++count) {
            EXPECT_TRUE(strings_of(conversion, count, random)) << count << " digits";
        }
    }
}

// Strings of `count` digits, one after another in a block, a blank or a
// minus before each, as the block stage takes them along one path: each
// read as its value where it is in range, and where it is not, a stop
// before it (which the exact rule would read).
class StageStrings {
public:
    StageStrings(const reader_check::NamedPath& path, std::size_t count)
        : path_(path), count_(count), per_block_(console::block_size / (count + 1) - 1)
    {
    }

    // Every string in turn, or `sample` of them at random, in blocks.
    testing::AssertionResult check(std::uint64_t sample, std::mt19937_64& random)
    {
        const std::uint64_t all = ten_to_the(count_);
        const std::uint64_t total = sample == 0 ? all : sample;
        // Sampled, long strings are mostly zeros in front of a number in
        // range or just past it: most of those of every digit are out of
        // range, and each would end a scan.
        constexpr std::uint64_t near_the_bounds = (std::uint64_t{1} << 31) + (1 << 20);
        std::uniform_int_distribution<std::uint64_t> pick(0, std::min(all, near_the_bounds) - 1);
        for (std::uint64_t done = 0; done < total; done += values_.size()) {
            values_.clear();
            for (std::uint64_t n = done; n < total && values_.size() < per_block_; ++n) {
                const std::uint64_t magnitude = sample == 0 ? n : pick(random);
                if (signs_ < 2) {
                    signs_ = random() | std::uint64_t{1} << 63; // a bit each, and an end marker
                }
                const bool minus = (signs_ & 1) != 0;
                signs_ >>= 1;
                values_.push_back(minus ? -static_cast<std::int64_t>(magnitude)
                                        : static_cast<std::int64_t>(magnitude));
            }
            if (testing::AssertionResult result = check_block(); !result) {
                return result;
            }
        }
        return testing::AssertionSuccess();
    }

private:
    static bool in_range(std::int64_t value)
    {
        return value >= -2147483648LL && value <= 2147483647;
    }

    static std::uint64_t magnitude(std::int64_t value)
    {
        return static_cast<std::uint64_t>(value < 0 ? -value : value);
    }

    // Writes the values into the block, a blank or a minus and `count_`
    // digits each, each after the one before it counted up in place where
    // they follow one another; returns where they end.
    std::size_t write_block()
    {
        char* const block = buffer_->block();
        std::array<char, 16> digits{};
        for (std::size_t n = 0; n < values_.size(); ++n) {
            if (n > 0 && magnitude(values_[n]) == magnitude(values_[n - 1]) + 1) {
                std::size_t at = count_ - 1;
                while (digits[at] == '9') {
                    digits[at--] = '0';
                }
                ++digits[at];
            } else {
                std::uint64_t rest = magnitude(values_[n]);
                for (std::size_t at = count_; at-- > 0; rest /= 10) {
                    digits[at] = static_cast<char>('0' + rest % 10);
                }
            }
            char* const text = block + n * (count_ + 1);
            text[0] = values_[n] < 0 ? '-' : ' ';
            std::copy(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(count_),
                      text + 1);
        }
        const std::size_t end = values_.size() * (count_ + 1);
        block[end] = ' ';
        return end;
    }

    // Writes the values into the block and takes them.
    testing::AssertionResult check_block()
    {
        const std::size_t width = count_ + 1;
        char* const block = buffer_->block();
        const std::size_t end = write_block();
        std::size_t from = 0;
        for (std::size_t n = 0; n < values_.size();) {
            const std::size_t taken = path_.entries.take(block, from, end + 1, got_.data()).numbers;
            for (std::size_t t = 0; t < taken; ++t, ++n) {
                if (!in_range(values_[n]) || got_[t] != values_[n]) {
                    return failure(values_[n], "read as " + std::to_string(got_[t]));
                }
            }
            if (n < values_.size() && taken < console::batch) {
                if (in_range(values_[n])) {
                    return failure(values_[n], "left to the exact rule");
                }
                from = ++n * width;
            }
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult failure(std::int64_t want, const std::string& what) const
    {
        return testing::AssertionFailure()
               << path_.name << ": " << want << " of " << count_ << " digits " << what;
    }

    reader_check::NamedPath path_;
    std::size_t count_;
    std::size_t per_block_;
    std::unique_ptr<console::InputBuffer> buffer_ = std::make_unique<console::InputBuffer>();
    std::vector<std::int64_t> values_;
    std::uint64_t signs_ = 0;
    std::vector<std::int32_t> got_ = std::vector<std::int32_t>(console::capacity);
};

TEST(Digits, TakenAlongEveryPath)
{
    std::mt19937_64 random(testing_setting::setting("MINIMUM_SEED", 20261220));
#ifdef MINIMUM_TESTS_EMULATED
    const std::uint64_t sample = testing_setting::setting("MINIMUM_DIGIT_STRINGS", 200000);
#else
    const std::uint64_t sample = testing_setting::setting("MINIMUM_DIGIT_STRINGS", 0); // 0: all
#endif
    for (const reader_check::NamedPath& path : reader_check::paths()) {
        for (std::size_t count = 1; count <= 16; ++count) {
            const bool every = count <= 7 && (sample == 0 || sample >= ten_to_the(count));
            StageStrings strings(path, count);
            ASSERT_TRUE(strings.check(every         ? 0
                                      : sample == 0 ? 200000
                                                    : sample,
                                      random))
                << path.name;
        }
    }
}

} // namespace
