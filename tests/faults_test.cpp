// The world misbehaving around the program: standard streams that are
// closed, full, broken or strange, and inputs of unusual size. In every case
// the program writes nothing to standard error and exits 0.

#include "cases.hpp"
#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using testing_process::Input;
using testing_process::Options;
using testing_process::Output;
using testing_process::ran_cleanly;
using testing_process::run;

struct Fault : testing_cases::Named {
    Options options;
    testing_cases::Text input;
    // Checked only when the test can see standard output.
    testing_cases::Text output;
};

bool visible(Output out)
{
    return out != Output::broken && out != Output::full && out != Output::closed;
}

// Exit 0 with nothing on standard error, and the output where it can be seen.
class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, Run)
{
    const Fault& f = GetParam();
    if (f.options.out == Output::udp) {
        if (const std::string why = testing_process::loopback_unreachable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    const auto r = run(f.input.str(), f.options);
    if (visible(f.options.out)) {
        EXPECT_TRUE(ran_cleanly(r, f.output.str()));
    } else {
        EXPECT_TRUE(ran_cleanly(r));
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

Options with(Output out, Input in = Input::pipe)
{
    Options options;
    options.out = out;
    options.in = in;
    return options;
}

Options reader_leaves_after(std::size_t bytes)
{
    Options options = with(Output::pipe, Input::file);
    options.keep = bytes;
    return options;
}

// A run that ends as soon as nothing more can be seen: it takes a moment,
// while writing every prompt of the largest count for no one takes tens of
// seconds of CPU.
Options soon(Options options)
{
    options.timeout = std::chrono::seconds(10);
    return options;
}

const std::vector<Fault> faults{
    {{"unread_pipe"}, with(Output::broken), "3 1 2 3", ""},
    {{"reader_leaves_early"},
     reader_leaves_after(10),
     [] { return long_input(200000); },
     [] { return expected::prompts(200000).substr(0, 10); }},
    // Once the input has ended and the output has failed, the program stops:
    // two thousand million prompts would reach no one.
    {{"huge_count_reader_leaves"},
     soon(reader_leaves_after(100)),
     "2147483647 5",
     expected::prompts(40).substr(0, 100)},
    {{"huge_count_full_device"}, soon(with(Output::full, Input::file)), "2147483647 5", ""},
    {{"full_device"}, with(Output::full), "3 1 2 3", ""},
    {{"output_closed"}, with(Output::closed), "3 1 2 3", ""},
    {{"input_closed"}, with(Output::pipe, Input::closed), "", empty_run},
    {{"both_closed"}, with(Output::closed, Input::closed), "", ""},
    {{"input_is_a_directory"}, with(Output::pipe, Input::directory), "", empty_run},
    {{"input_is_a_file"}, with(Output::pipe, Input::file), "3 4 -2 9", expected::run(3, -2, 2)},
    {{"output_is_a_file"},
     with(Output::file, Input::file),
     [] { return long_input(20000); },
     [] { return expected::run(20000, 0, 1); }},
    {{"long_run_full_device"},
     with(Output::full, Input::file),
     [] { return long_input(200000); },
     ""},
    // A datagram socket takes each write as one message, and rejects one
    // larger than it can carry: smaller ones must be offered instead.
    {{"unix_datagram_socket"},
     with(Output::datagram, Input::file),
     [] { return long_input(3000); },
     [] { return expected::run(3000, 0, 1); }},
    {{"udp_socket"},
     with(Output::udp, Input::file),
     [] { return long_input(12000); },
     [] { return expected::run(12000, 0, 1); }},
};

TEST_CASES(Faults, faults);

struct Gone : testing_cases::Named {
    Options options;
    long long most_read; // of the input file, in bytes
};

// A million values from a file (3.9 MB), into an output that is gone or
// goes: once a write has failed, the program reads no more and ends, as one
// killed by the broken pipe would, but with status 0 and nothing on
// standard error. A reader that leaves may first let the program fill its
// pipe, widened to 1 MiB, with the prompts of some 450 KB of input; where
// the output fails from its first write, nothing is read at all.
const std::vector<Gone> gone{
    {{"reader_leaves"}, reader_leaves_after(10), 3 << 19},
    {{"full_device"}, with(Output::full, Input::file), 0},
    {{"closed"}, with(Output::closed, Input::file), 0},
};

class OutputGone : public testing::TestWithParam<Gone> {};

TEST_P(OutputGone, ReadingStops)
{
    if (GetParam().options.out == Output::closed && testing_process::program_is_for_wasi()) {
        GTEST_SKIP() << "Node opens /dev/null in place of a standard stream closed at its "
                        "start, so a WASI program under it writes on into /dev/null";
    }
    static const std::string input = long_input(1000000);
    const auto r = run(input, GetParam().options);
    EXPECT_TRUE(ran_cleanly(r));
    EXPECT_LE(r.input_read, GetParam().most_read) << "of " << input.size() << " bytes";
}

TEST_CASES(OutputGone, gone);

// Numbers of a million digits read as the bounds, or with leading zeros as themselves.
TEST(LargeInput, MillionDigitNumbers)
{
    const std::string many(1000000, '9');
    const std::string zeros(1000000, '0');
    EXPECT_TRUE(
        ran_cleanly(run("3 " + many + " -" + many + " 1"), expected::run(3, 2147483647, 1)));
    // Leading zeros, however many, leave the value as it is.
    EXPECT_TRUE(ran_cleanly(run("2 5 -" + zeros + "7"), expected::run(2, -7, 2)));
}

TEST(LargeInput, TwoMillionValues)
{
    constexpr int count = 2000000;
    std::string input = std::to_string(count);
    for (int i = 1; i <= count; ++i) {
        // Falls slowly, with the smallest value first reached at 1500001.
        input += '\n' + std::to_string(i <= 1500001 ? -i : -1500001);
    }
    EXPECT_TRUE(ran_cleanly(run(input, with(Output::pipe, Input::file)),
                            expected::run(count, -1500001, 1500001)));
}

TEST(LargeInput, CountAboveTheValues)
{
    // The prompts for values that never come are written without waiting.
    EXPECT_TRUE(ran_cleanly(run("200000 8 -1"), expected::run(200000, -1, 2)));
}

} // namespace
