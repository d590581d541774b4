// Output in blocks, end to end: standard output a sequenced-packet socket,
// which keeps each write as one message, so the test sees every write the
// program makes. Once the input has ended, a long run hands its output to
// the system in whole blocks. Into a pipe, the blocks go on without a wait
// for the reader every 64 KiB: the program widens the pipe once it has
// filled a block.

#include "cases.hpp"
#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testing_process::Input;
using testing_process::Options;
using testing_process::Output;
using testing_process::program_is_for_windows;
using testing_process::ran_cleanly;
using testing_process::run;

// The block the program promises to write in: 64 KiB, whatever its own
// headers say.
constexpr std::size_t block = 65536;

// The longest text the dialogue writes in one piece, " si ordinul minimului este ".
constexpr std::size_t longest_text = 27;

// The writes of a run that read its whole input in one block: what was
// written before each of its two reads goes out before that read (the first
// prompt, then the next two), and after the input has ended, every write
// but the last is a whole block, short of at most one text.
testing::AssertionResult in_blocks_after_the_reads(const std::vector<std::size_t>& writes)
{
    if (writes.size() < 4 || writes[0] != 2 || writes[1] != 10) {
        return testing::AssertionFailure()
               << "writes of " << testing::PrintToString(writes)
               << " bytes, expected 2 (n=), 10 (a[0]=a[1]=), then blocks";
    }
    for (std::size_t w = 2; w + 1 < writes.size(); ++w) {
        if (writes[w] > block || writes[w] < block - longest_text) {
            return testing::AssertionFailure() << "write " << w << " of " << writes[w] << " bytes";
        }
    }
    return testing::AssertionSuccess();
}

// Every write after the last read is a full block.
TEST(Output, InBlocksAfterTheLastRead)
{
    Options options;
    options.in = Input::file;
    options.out = Output::messages;
    const auto r = run("200000 8 -1", options);
    ASSERT_TRUE(ran_cleanly(r, expected::run(200000, -1, 2)));
    EXPECT_TRUE(in_blocks_after_the_reads(r.writes));
}

// The capacity the program gives a pipe on its standard output.
constexpr int wide_pipe = 1 << 20;

struct PipeCase : testing_cases::Named {
    std::string input;
    testing_cases::Text output;
    int given; // the pipe's capacity before the run (0: the system's default)
    int left;  // its capacity once the run has ended
};

// A long run: two hundred thousand prompts, far more than a block.
const std::string long_run = "200000 8 -1";

// Only a run that has filled a block widens its pipe, which then stays
// wide; a short dialogue leaves the pipe as it found it.
const std::vector<PipeCase> pipe_cases{
    {{"long_run_widens_it"}, long_run, [] { return expected::run(200000, -1, 2); }, 0, wide_pipe},
    {{"wider_is_kept"},
     long_run,
     [] { return expected::run(200000, -1, 2); },
     2 * wide_pipe,
     2 * wide_pipe},
    {{"short_dialogue_leaves_it"}, "3 5 -1 4", expected::run(3, -1, 2), block, block},
};

class IntoAPipe : public testing::TestWithParam<PipeCase> {};

TEST_P(IntoAPipe, WidenedForALongRun)
{
    const PipeCase& c = GetParam();
    if (program_is_for_windows()) {
        GTEST_SKIP() << "a Windows program's standard output under Wine is Wine's own pipe";
    }
    if (testing_process::program_is_for_wasi() && c.left != c.given) {
        GTEST_SKIP() << "WASI has no call that widens a pipe";
    }
    if (!testing_process::pipes_can_hold(std::max(c.given, c.left))) {
        GTEST_SKIP() << "this system gives no pipe " << std::max(c.given, c.left) << " bytes";
    }
    Options options;
    options.pipe_capacity = c.given;
    const auto r = run(c.input, options);
    ASSERT_TRUE(ran_cleanly(r, c.output.str()));
    EXPECT_EQ(r.pipe_capacity, c.left);
}

TEST_CASES(IntoAPipe, pipe_cases);

} // namespace
