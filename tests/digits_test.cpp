// The reader's eight-digit step against the rule it stands for, a byte at
// a time: every byte value at every one of the eight places, and the value
// of every string of 1 to 8 digits. Under an emulator, where that would take
// minutes, the digit strings are a random sample.

#include "digits.hpp"
#include "setting.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace {

using console::digits::leading_digits;
using console::digits::load_eight;
using console::digits::value_of_digits;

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

// `count` digits written for `value`, then bytes of any kind.
std::array<char, 8> digits_of(std::uint64_t value, std::size_t count, std::mt19937_64& random)
{
    std::array<char, 8> bytes{};
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    for (std::size_t at = count; at-- > 0; value /= 10) {
        bytes[at] = static_cast<char>('0' + value % 10);
    }
    return bytes;
}

testing::AssertionResult reads_as(const std::array<char, 8>& bytes, std::size_t count,
                                  std::uint64_t value)
{
    const std::uint64_t got = value_of_digits(load_eight(bytes.data()), count);
    if (got == value) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << std::string(bytes.data(), count) << " read as " << got;
}

// Every string of `count` digits in turn, counted up in place.
testing::AssertionResult every_string_of(std::size_t count, std::mt19937_64& random)
{
    std::array<char, 8> bytes = digits_of(0, count, random);
    for (std::uint64_t value = 0; value < console::digits::powers_of_ten[count]; ++value) {
        if (value_of_digits(load_eight(bytes.data()), count) != value) {
            return reads_as(bytes, count, value);
        }
        std::size_t at = count - 1;
        while (bytes[at] == '9' && at > 0) {
            bytes[at--] = '0';
        }
        ++bytes[at];
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult sample_of(std::size_t count, std::uint64_t sample, std::mt19937_64& random)
{
    std::uniform_int_distribution<std::uint64_t> pick(0, console::digits::powers_of_ten[count] - 1);
    for (std::uint64_t n = 0; n < sample; ++n) {
        const std::uint64_t value = pick(random);
        if (testing::AssertionResult result =
                reads_as(digits_of(value, count, random), count, value);
            !result) {
            return result;
        }
    }
    return testing::AssertionSuccess();
}

TEST(Digits, ValueOfEveryDigitString)
{
    std::mt19937_64 random(testing_setting::setting("MINIMUM_SEED", 20261220));
#ifdef MINIMUM_TESTS_EMULATED
    const std::uint64_t sample = testing_setting::setting("MINIMUM_DIGIT_STRINGS", 200000);
#else
    const std::uint64_t sample = testing_setting::setting("MINIMUM_DIGIT_STRINGS", 0); // 0: all
#endif
    for (std::size_t count = 1; count <= 8; ++count) {
        if (sample != 0 && sample < console::digits::powers_of_ten[count]) {
            EXPECT_TRUE(sample_of(count, sample, random)) << count << " digits";
        } else {
            EXPECT_TRUE(every_string_of(count, random)) << count << " digits";
        }
    }
}

} // namespace
