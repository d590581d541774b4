// The reader's eight-digit step against the rule it stands for, a byte at
// a time: every byte value at every one of the eight places, and the value
// of every string of 1 to 8 digits, and of longer ones, by each conversion
// the processor has (the one in a word, and on x86-64 the one in a vector
// register), whatever bytes stand before the number. Under an emulator,
// where that would take minutes, the digit strings are a random sample.

#include "digits.hpp"
#include "paths.hpp"
#include "reader_check.hpp"
#include "setting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using console::digits::leading_digits;
using console::digits::load_eight;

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

// The value of the `count` digits that end at `last`, one way or another.
struct Conversion {
    const char* name;
    std::uint64_t (*value)(const char* last, std::size_t count);
    testing::AssertionResult (*every_string_of)(const Conversion&, std::size_t, std::mt19937_64&);
};

template <std::uint64_t (*value_of)(const char*, std::size_t)>
testing::AssertionResult every_string_of(const Conversion& conversion, std::size_t count,
                                         std::mt19937_64& random);

// The register forms take as the number the digits that end its window,
// at most sixteen: the byte before them is made a blank here.
template <std::uint64_t (*convert)(const char*)>
std::uint64_t after_a_blank(const char* last, std::size_t count)
{
    std::array<char, 32> window{};
    std::copy(last - 15, last + 1, window.begin() + 16);
    if (count < 16) {
        window[31 - count] = ' ';
    }
    return convert(window.data() + 31);
}

std::vector<Conversion> conversions()
{
    std::vector<Conversion> all{{"in a word", console::digits::value_ending_at,
                                 every_string_of<console::digits::value_ending_at>}};
#if CONSOLE_SCAN_X86
    constexpr auto sse2 = after_a_blank<console::paths::value_in_sse2>;
    all.push_back({"in an SSE2 register", sse2, every_string_of<sse2>});
    if (reader_check::processor_has_avx2()) {
        constexpr auto avx2 = after_a_blank<console::paths::value_in_avx2>;
        all.push_back({"in an AVX2 register", avx2, every_string_of<avx2>});
    }
#endif
    return all;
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

} // namespace
