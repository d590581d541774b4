// The prompts in-process: the index counted up as text reads as the index
// written in decimal, one prompt, a decade or any run of them at a time.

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
TEST(IndexPrompt, CountsUpInDecimal)
{
    for (const std::int32_t first : {0, 90, 99990, 999999990, 2147483600}) {
        dialogue::IndexPrompt prompt(first);
        const std::int32_t last = first == 0 ? 20000 : first + (first == 2147483600 ? 47 : 20);
        for (std::int32_t index = first;; ++index) {
            Text out;
            prompt.write(out, 1);
            ASSERT_EQ(out.text, "a[" + std::to_string(index) + "]=");
            if (index == last) {
                break;
            }
        }
    }
}

// A decade's prompts at once are the prompts one by one, and the next
// decade follows them, also where the index grows a digit.
TEST(IndexPrompt, DecadesAtOnce)
{
    for (const std::int32_t first : {0, 90, 990, 2147483620}) {
        dialogue::IndexPrompt prompt(first);
        for (std::int32_t tens = first; tens <= first + 10; tens += 10) {
            ASSERT_EQ(prompt.left_in_decade(), 10U) << tens;
            Text out;
            prompt.write(out, 10);
            ASSERT_EQ(out.text, prompts_from(tens, tens + 9));
        }
        Text out;
        prompt.write(out, 1);
        ASSERT_EQ(out.text, "a[" + std::to_string(first + 20) + "]=");
    }
}

// Runs of any length from any index, as the dialogue writes the prompts of
// the values read already: a slice of a decade, whole decades, a slice.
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
