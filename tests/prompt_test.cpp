// The prompts in-process: the index counted up as text reads as the index
// written in decimal, one prompt, a run of the same width or any number of
// them at a time.

#include "dialogue.hpp"
#include "prompt.hpp"
#include "setting.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

// What the prompts write.
struct Text {
    std::string text;
    void write(console::PaddedText written) { text += std::string_view(written); }
};

std::string prompts_from(std::int32_t first, std::int32_t last)
{
    std::string text;
    for (std::int32_t index = first; index <= last; ++index) {
        text += "a[" + std::to_string(index) + "]=";
        if (index == last) {
            break; // the largest index has no next
        }
    }
    return text;
}

// One at a time: the same as writing the index in decimal, across every
// change in the number of digits, up to the largest index.
testing::AssertionResult one_at_a_time(std::int32_t first, std::int32_t last)
{
    dialogue::IndexPrompt prompt(first);
    for (std::int32_t index = first;; ++index) {
        Text out;
        const std::size_t written = prompt.write_up_to(out, 1);
        if (written != 1 || out.text != "a[" + std::to_string(index) + "]=") {
            return testing::AssertionFailure()
                   << written << " prompts for " << index << ": " << out.text;
        }
        if (index == last) {
            return testing::AssertionSuccess();
        }
    }
}

TEST(IndexPrompt, CountsUpInDecimal)
{
    for (const std::int32_t first : {0, 90, 99990, 999999990, 2147483600}) {
        EXPECT_TRUE(
            one_at_a_time(first, first == 0 ? 20000 : first + (first == 2147483600 ? 47 : 20)));
    }
}

// The size of the run of prompts that starts at `first`.
std::size_t run_from(std::int32_t first)
{
    return first == 0 ? 10 : first == 10 ? 90 : first == 2147483600 ? 48 : 100;
}

// Three runs from `first`, asked for more prompts than a run holds, or up
// to 2147483647: each written whole, as long as it should be, and the
// prompts one by one.
testing::AssertionResult runs_from(std::int32_t first)
{
    dialogue::IndexPrompt prompt(first);
    std::int64_t index = first;
    for (int run = 0; run < 3 && index <= 2147483647; ++run) {
        Text out;
        const std::size_t size = prompt.write_up_to(out, 1000);
        if (size != run_from(static_cast<std::int32_t>(index))) {
            return testing::AssertionFailure() << "a run of " << size << " from " << index;
        }
        const auto last = static_cast<std::int32_t>(index + static_cast<std::int64_t>(size) - 1);
        if (out.text != prompts_from(static_cast<std::int32_t>(index), last)) {
            return testing::AssertionFailure() << "the run from " << index << ": " << out.text;
        }
        index = std::int64_t{last} + 1;
    }
    Text past;
    if (index > 2147483647 && prompt.write_up_to(past, 1) != 0) {
        return testing::AssertionFailure() << "a prompt past the largest index";
    }
    return testing::AssertionSuccess();
}

// A run's prompts at once (0 to 9, 10 to 99, then each hundred) are the
// prompts one by one, and the next run follows them, also where the index
// grows a digit, up to the largest index.
TEST(IndexPrompt, RunsAtOnce)
{
    for (const std::int32_t first : {0, 10, 900, 999900, 2147483400}) {
        EXPECT_TRUE(runs_from(first)) << "from " << first;
    }
}

// Any number of prompts from any index, as the dialogue writes the prompts
// of the values read already: a slice of a run, whole runs, a slice.
TEST(IndexPrompt, RunsOfAnyLength)
{
    std::mt19937_64 random(testing_setting::setting("MINIMUM_SEED", 20261220));
    for (const std::int32_t first : {0, 7, 95, 99993, 2147483000}) {
        dialogue::IndexPrompt prompt(first);
        Text out;
        std::int32_t index = first;
        for (int run = 0; run < 200 && index < 2147483000 + 600; ++run) {
            const auto count = static_cast<std::int32_t>(random() % 40 + 1);
            dialogue::write_prompts(prompt, out, static_cast<std::size_t>(count));
            index += count;
        }
        ASSERT_EQ(out.text, prompts_from(first, index - 1)) << "from " << first;
    }
}

} // namespace
