// Output in blocks, end to end: standard output a sequenced-packet socket,
// which keeps each write as one message, so the test sees every write the
// program makes. Once the input has ended, a long run hands its output to
// the system in whole blocks.

#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_process::Input;
using testing_process::Options;
using testing_process::Output;
using testing_process::ran_cleanly;
using testing_process::run;

// The block the program promises to write in: 64 KiB, whatever its own
// headers say.
constexpr std::size_t block = 65536;

// The longest text the dialogue writes in one piece, " si ordinul minimului este ".
constexpr std::size_t longest_text = 27;

TEST(OutputInBlocks, EveryWriteAfterTheLastReadIsAFullBlock)
{
    Options options;
    options.in = Input::file;
    options.out = Output::messages;
    constexpr int count = 200000;
    const auto r = run("200000 8 -1", options);
    ASSERT_TRUE(ran_cleanly(r, expected::run(count, -1, 2)));
    // What was written before each of the two reads goes out before it: the
    // first prompt, then the next two, read from the one block of input.
    ASSERT_GE(r.writes.size(), 4U);
    EXPECT_EQ(r.writes[0], 2U) << "n=";
    EXPECT_EQ(r.writes[1], 10U) << "a[0]=a[1]=";
    for (std::size_t w = 2; w + 1 < r.writes.size(); ++w) {
        ASSERT_LE(r.writes[w], block) << "write " << w;
        ASSERT_GE(r.writes[w], block - longest_text) << "write " << w;
    }
}

} // namespace
