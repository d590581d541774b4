// The prompts in-process: the index counted up as text reads as the index
// written in decimal.

#include "prompt.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The prompt's index counted up as text: the same as writing it in decimal,
// across every change in the number of digits, up to the largest index.
TEST(IndexPrompt, CountsUpInDecimal)
{
    for (const std::int32_t first : {0, 90, 99990, 999999990, 2147483600}) {
        dialogue::IndexPrompt prompt(first);
        const std::int32_t last = first == 0 ? 20000 : first + (first == 2147483600 ? 47 : 20);
        for (std::int32_t index = first;; ++index) {
            ASSERT_EQ(std::string_view(prompt.text()), "a[" + std::to_string(index) + "]=");
            if (index == last) {
                break;
            }
            prompt.count_up();
        }
    }
}

// The ten prompts of the decade of `tens` (a multiple of ten), one by one.
std::string ten_prompts(std::int32_t tens)
{
    std::string ten;
    for (std::int32_t index = tens; index < tens + 10; ++index) {
        ten += "a[" + std::to_string(index) + "]=";
    }
    return ten;
}

// A decade's ten prompts at once are the ten prompts one by one, and the
// next decade follows them, also where the index grows a digit.
TEST(IndexPrompt, DecadesAtOnce)
{
    for (const std::int32_t first : {0, 90, 990, 2147483620}) {
        dialogue::IndexPrompt prompt(first);
        for (std::int32_t tens = first; tens <= first + 10; tens += 10) {
            ASSERT_TRUE(prompt.starts_a_decade()) << tens;
            ASSERT_EQ(std::string_view(prompt.decade()), ten_prompts(tens));
            prompt.skip_decade();
        }
        ASSERT_EQ(std::string_view(prompt.text()), "a[" + std::to_string(first + 20) + "]=");
    }
}

} // namespace
