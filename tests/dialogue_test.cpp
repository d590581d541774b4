// The whole dialogue, fed at once on standard input: each case gives the
// input bytes and the exact output, with empty standard error and exit 0.

#include "cases.hpp"
#include "dialogue_cases.hpp"
#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dialogue_cases::Case;
using dialogue_cases::cases;
using expected::prompts;
using expected::result;
using testing_process::ran_cleanly;
using testing_process::run;

// The exact output, nothing on standard error, exit 0.
class Dialogue : public testing::TestWithParam<Case> {};

TEST_P(Dialogue, Run)
{
    const Case& c = GetParam();
    EXPECT_TRUE(ran_cleanly(run(c.input), c.output));
}

TEST_CASES(Dialogue, cases);

// Counts around and above the 100 values a first version kept in storage.
class Counts : public testing::TestWithParam<int> {};

TEST_P(Counts, MinimumAnywhere)
{
    const int count = GetParam();
    // Every value is asked for; the minimum is put first, in the middle and last.
    for (const int at : {1, count / 2 + 1, count}) {
        std::string input = std::to_string(count);
        for (int position = 1; position <= count; ++position) {
            input += ' ' + std::to_string(position == at ? -1000 : 1000 + position % 7);
        }
        EXPECT_TRUE(ran_cleanly(run(input), prompts(count) + result(-1000, at)))
            << "minimum at " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(, Counts, testing::Values(99, 100, 101, 150, 1000),
                         testing::PrintToStringParamName());

// A tie past the hundredth value keeps the first of the two.
TEST(ManyValues, TieAfterTheHundredth)
{
    std::string input = "150";
    for (int position = 1; position <= 150; ++position) {
        input += position == 120 || position == 140 ? " -5" : " 3";
    }
    EXPECT_TRUE(ran_cleanly(run(input), prompts(150) + result(-5, 120)));
}

} // namespace
