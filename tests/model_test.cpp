// Randomized comparison of the program with the model, on inputs built from
// valid numbers, bounds, numbers past them, signs, leading zeros, junk and
// every white-space character, with counts that fit, fall short or overrun.
//
// MINIMUM_SEED and MINIMUM_CASES set the seed and the number of inputs, so a
// longer run is one command:
//   MINIMUM_SEED=7 MINIMUM_CASES=100000 ctest --test-dir build/release -R Model

#include "model.hpp"
#include "process.hpp"
#include "setting.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

using testing_setting::setting;

// What the program gets of an input on its platform.
std::string_view read_as(const std::string& input)
{
    return model::as_read(input, testing_process::program_is_for_windows());
}

class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    std::string input()
    {
        std::string text = count();
        const int values = pick(0, 10) == 0 ? pick(0, 3) : pick(0, 120);
        for (int i = 0; i < values; ++i) {
            text += separator();
            text += value();
        }
        if (pick(0, 1) == 0) {
            text += separator();
        }
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string count()
    {
        static constexpr std::array<std::string_view, 14> odd{
            "1",  "0",   "-1",          "-7",          "100", "101", "150",
            "+3", "007", "-2147483648", "-2147483649", "x",   "",    "2.5"};
        switch (pick(0, 3)) {
        case 0:
            return std::string(odd[static_cast<std::size_t>(pick(0, odd.size() - 1))]);
        case 1:
            return std::to_string(pick(101, 400));
        default:
            return std::to_string(pick(1, 30));
        }
    }

    std::string separator()
    {
        static constexpr std::string_view spaces = " \t\n\v\f\r";
        if (pick(0, 30) == 0) {
            return ""; // runs two tokens together
        }
        std::string text;
        for (int i = pick(1, 3); i > 0; --i) {
            text += spaces[static_cast<std::size_t>(pick(0, spaces.size() - 1))];
        }
        return text;
    }

    std::string value()
    {
        static constexpr std::array<std::string_view, 28> odd{
            "2147483647",
            "-2147483648",
            "2147483648",
            "-2147483649",
            "99999999999",
            "-99999999999999999999",
            "+5",
            "-0",
            "+0",
            "007",
            "-000123",
            "3.7",
            "0x1A",
            "- 4",
            "+",
            "-",
            "1e5",
            "++1",
            "5-3",
            "abc",
            std::string_view("\0", 1),
            "\xc2\xa0",
            "\xff",
            "00000000000000000000042",
            "+-1",
            "9-",
            "\x1a", // Ctrl-Z: the end of the input on Windows, a bad number elsewhere
            "7\x1a"
            "3"};
        switch (pick(0, 9)) {
        case 0:
            return std::string(odd[static_cast<std::size_t>(pick(0, odd.size() - 1))]);
        case 1:
        case 2:
            return std::to_string(
                std::uniform_int_distribution<std::int32_t>(INT32_MIN, INT32_MAX)(random_));
        default:
            return std::to_string(pick(-50, 50));
        }
    }

    std::mt19937_64 random_;
};

// Counts read past their bound ask for more prompts than are worth comparing.
constexpr std::int32_t max_count = 100000;

testing::AssertionResult check(const std::string& input)
{
    return testing_process::ran_cleanly(testing_process::run(input),
                                        model::dialogue(read_as(input)));
}

// Deletes pieces of a failing input while it keeps failing.
std::string shrink(std::string input)
{
    int tries = 0;
    for (std::size_t piece = input.size() / 2; piece >= 1 && tries < 3000; piece /= 2) {
        for (std::size_t at = 0; at + piece <= input.size() && tries < 3000;) {
            std::string smaller = input;
            smaller.erase(at, piece);
            ++tries;
            if (model::count(read_as(smaller)) <= max_count && !check(smaller)) {
                input = smaller;
            } else {
                at += piece;
            }
        }
    }
    return input;
}

// The cases are dealt out to a few shards, which CTest runs side by side:
// every shard makes the whole sequence of inputs and runs every few of them.
constexpr int shards = 4;

class Model : public testing::TestWithParam<int> {};

// The program writes what the model does, on random inputs.
TEST_P(Model, RandomInputs)
{
    const std::uint64_t seed = setting("MINIMUM_SEED", 20261220);
    const std::uint64_t cases = setting("MINIMUM_CASES", 2000);
    Generator generate(seed);
    for (std::uint64_t c = 0; c < cases; ++c) {
        const std::string input = generate.input();
        if (c % shards != static_cast<std::uint64_t>(GetParam()) ||
            model::count(read_as(input)) > max_count) {
            continue;
        }
        if (const testing::AssertionResult first = check(input); !first) {
            const std::string shortest = shrink(input);
            const testing::AssertionResult again = check(shortest);
            FAIL() << "seed " << seed << ", case " << c << " of " << cases
                   << "\ninput: " << testing::PrintToString(input) << "\n"
                   << first.message()
                   << "\nshortest failing input: " << testing::PrintToString(shortest) << "\n"
                   << (again ? "which passed when run again" : again.message());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, Model, testing::Range(0, shards), testing::PrintToStringParamName());

} // namespace
