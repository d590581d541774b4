// Standard streams left non-blocking by whoever started the program, as a
// launcher built on an event loop leaves its pipes: "not ready yet" is to be
// waited out, asleep, never taken as the end of the input or as a failed
// write.

#include "cases.hpp"
#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_process::Input;
using testing_process::Options;
using testing_process::ran_cleanly;
using testing_process::run;
using testing_process::Session;

// The count, then values falling to the smallest at `count / 2 + 1`.
std::string falling_then_level(int count)
{
    std::string input = std::to_string(count);
    for (int i = 1; i <= count; ++i) {
        input += ' ' + std::to_string(-std::min(i, count / 2 + 1) * 1000);
    }
    return input;
}

struct Slow : testing_cases::Named {
    Options options;
    testing_cases::Text input;
    testing_cases::Text output;
};

Options slow(bool input, bool output, std::size_t feed_piece, std::chrono::milliseconds pause)
{
    Options options;
    options.nonblocking_input = input;
    options.nonblocking_output = output;
    if (input) {
        options.feed_piece = feed_piece;
        options.feed_pause = pause;
    } else {
        options.in = Input::file;
    }
    if (output) {
        options.read_piece = 4096;
        options.read_pause = 1ms;
    }
    return options;
}

const std::vector<Slow> slow_runs{
    // Two bytes at a time split most numbers between two reads.
    {{"slow_input_split"},
     slow(true, false, 2, 3ms),
     "5\n123 -4567 +89 -4567 -2147483648\n",
     expected::run(5, -2147483648LL, 5)},
    {{"slow_reader"},
     slow(false, true, 0, 0ms),
     [] { return falling_then_level(200000); },
     [] { return expected::run(200000, -100001000, 100001); }},
    {{"both_slow"},
     slow(true, true, 4099, 1ms),
     [] { return falling_then_level(30000); },
     [] { return expected::run(30000, -15001000, 15001); }},
};

class NonBlocking : public testing::TestWithParam<Slow> {};

TEST_P(NonBlocking, Waits)
{
    const Slow& s = GetParam();
    EXPECT_TRUE(ran_cleanly(run(s.input.str(), s.options), s.output.str()));
}

TEST_CASES(NonBlocking, slow_runs);

// The prompt arrives before the program waits.
TEST(NonBlockingPipe, PromptFirst)
{
    Session session(Session::Kind::pipes, true);
    constexpr auto patience = 20s;
    EXPECT_EQ(session.receive(2, patience), "n=");
    EXPECT_EQ(session.receive_for(100ms), "");
    session.send("3\n");
    EXPECT_EQ(session.receive(5, patience), "a[0]=");
    session.send("-");
    EXPECT_EQ(session.receive_for(100ms), "");
    session.send("7\n");
    EXPECT_EQ(session.receive(5, patience), "a[1]=");
    session.send("9\n");
    EXPECT_EQ(session.receive(5, patience), "a[2]=");
    session.close_input();
    EXPECT_TRUE(ran_cleanly(session.finish(), expected::result(-7, 1)));
}

// The CPU time of a short dialogue on a non-blocking input, with the input
// held back for `pause` after the first prompt.
double cpu_of_a_dialogue(std::chrono::milliseconds pause)
{
    Session session(Session::Kind::pipes, true);
    EXPECT_EQ(session.receive(2, 20s), "n=");
    if (pause > 0ms) {
        EXPECT_EQ(session.receive_for(pause), "");
    }
    session.send("3 5 1 2");
    session.close_input();
    const auto r = session.finish();
    EXPECT_TRUE(ran_cleanly(r, "a[0]=a[1]=a[2]=" + expected::result(1, 2)));
    return r.cpu_seconds;
}

// Waiting for input that is not there yet must cost no CPU: the program
// sleeps until it can read. A generous bound on the CPU a second of waiting
// may add: a quarter of it. A busy loop spends the whole second.
TEST(NonBlockingPipe, WaitsAsleep)
{
    const double without_wait = cpu_of_a_dialogue(0ms);
    const double with_wait = cpu_of_a_dialogue(1000ms);
    EXPECT_LT(with_wait - without_wait, 0.25)
        << with_wait << " s of CPU with a wait of 1 s, " << without_wait << " s without";
}

} // namespace
