// The world misbehaving around the program: standard streams that are
// closed, full, broken or strange, and inputs of unusual size. In every case
// the program writes nothing to standard error and exits 0.

#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_process::describe;
using testing_process::Input;
using testing_process::Options;
using testing_process::Output;
using testing_process::run;

struct Fault {
    const char* name;
    Options options;
    std::string input;
    // Checked only when the test can see standard output.
    std::string output;
};

void PrintTo(const Fault& f, std::ostream* os)
{
    *os << f.name;
}

class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, ExitsZeroWithNothingOnStandardError)
{
    const Fault& f = GetParam();
    const auto r = run(f.input, f.options);
    EXPECT_EQ(describe(r), "exit 0");
    EXPECT_EQ(r.err, "");
    if (f.options.out == Output::pipe) {
        EXPECT_EQ(r.out, f.output);
    }
}

const std::string empty_run = expected::run(1, 0, 1);

// Many values, so that a run outlives a reader that leaves early.
std::string long_input(int count)
{
    std::string input = std::to_string(count);
    for (int i = 0; i < count; ++i) {
        input += ' ' + std::to_string(i % 1000);
    }
    return input;
}

const std::vector<Fault> faults{
    {"output_is_a_pipe_nobody_reads", {Output::broken}, "3 1 2 3", ""},
    {"output_reader_leaves_after_ten_bytes",
     {Output::pipe, Input::file, 10},
     long_input(200000),
     expected::prompts(200000).substr(0, 10)},
    {"output_is_a_full_device", {Output::full}, "3 1 2 3", ""},
    {"output_is_closed", {Output::closed}, "3 1 2 3", ""},
    {"input_is_closed", {Output::pipe, Input::closed}, "", empty_run},
    {"input_and_output_are_closed", {Output::closed, Input::closed}, "", ""},
    {"input_is_a_directory", {Output::pipe, Input::directory}, "", empty_run},
    {"input_is_a_file", {Output::pipe, Input::file}, "3 4 -2 9", expected::run(3, -2, 2)},
    {"long_run_into_a_full_device", {Output::full, Input::file}, long_input(200000), ""},
};

INSTANTIATE_TEST_SUITE_P(Streams, Faults, testing::ValuesIn(faults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

TEST(LargeInput, MillionDigitNumbersReadAsTheBounds)
{
    const std::string many(1000000, '9');
    const std::string zeros(1000000, '0');
    const auto r = run("3 " + many + " -" + many + " 1");
    EXPECT_EQ(r.out, expected::run(3, 2147483647, 1));
    EXPECT_EQ(describe(r), "exit 0");
    EXPECT_EQ(r.err, "");

    // Leading zeros, however many, leave the value as it is.
    const auto z = run("2 5 -" + zeros + "7");
    EXPECT_EQ(z.out, expected::run(2, -7, 2));
    EXPECT_EQ(describe(z), "exit 0");
    EXPECT_EQ(z.err, "");
}

TEST(LargeInput, TwoMillionValues)
{
    constexpr int count = 2000000;
    std::string input = std::to_string(count);
    for (int i = 1; i <= count; ++i) {
        // Falls slowly, with the smallest value first reached at 1500001.
        input += '\n' + std::to_string(i <= 1500001 ? -i : -1500001);
    }
    Options options;
    options.in = Input::file;
    const auto r = run(input, options);
    EXPECT_TRUE(r.out == expected::run(count, -1500001, 1500001))
        << "output of " << r.out.size() << " bytes ends with "
        << r.out.substr(r.out.size() - std::min<std::size_t>(80, r.out.size()));
    EXPECT_EQ(describe(r), "exit 0");
    EXPECT_EQ(r.err, "");
}

TEST(LargeInput, CountFarAboveTheValuesGiven)
{
    // The prompts for values that never come are written without waiting.
    const auto r = run("200000 8 -1");
    EXPECT_TRUE(r.out == expected::run(200000, -1, 2)) << "output of " << r.out.size() << " bytes";
    EXPECT_EQ(describe(r), "exit 0");
    EXPECT_EQ(r.err, "");
}

} // namespace
