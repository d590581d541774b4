// Standard streams left non-blocking by whoever started the program, as a
// launcher built on an event loop leaves its pipes: "not ready yet" is to be
// waited out, never taken as the end of the input or as a failed write.

#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using testing_process::describe;
using testing_process::Options;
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

void expect_run(const Options& options, const std::string& input, const std::string& output)
{
    const auto r = run(input, options);
    EXPECT_TRUE(r.out == output) << "output of " << r.out.size() << " bytes, expected "
                                 << output.size() << ", starting "
                                 << testing::PrintToString(r.out.substr(0, 60));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(describe(r), "exit 0");
}

TEST(NonBlocking, InputFedSlowlyWithNumbersSplit)
{
    Options options;
    options.nonblocking_input = true;
    options.feed_piece = 2; // splits most numbers between two reads
    options.feed_pause = 3ms;
    expect_run(options, "5\n123 -4567 +89 -4567 -2147483648\n", expected::run(5, -2147483648LL, 5));
}

TEST(NonBlocking, OutputToASlowReader)
{
    Options options;
    options.in = testing_process::Input::file;
    options.nonblocking_output = true;
    options.read_piece = 4096;
    options.read_pause = 1ms;
    constexpr int count = 200000;
    expect_run(options, falling_then_level(count), expected::run(count, -100001000, 100001));
}

TEST(NonBlocking, BothStreamsSlow)
{
    Options options;
    options.nonblocking_input = true;
    options.nonblocking_output = true;
    options.feed_piece = 4099;
    options.feed_pause = 1ms;
    options.read_piece = 4096;
    options.read_pause = 1ms;
    constexpr int count = 30000;
    expect_run(options, falling_then_level(count), expected::run(count, -15001000, 15001));
}

TEST(NonBlocking, PromptArrivesBeforeTheProgramWaits)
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
    const auto r = session.finish();
    EXPECT_EQ(r.out, expected::result(-7, 1));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(describe(r), "exit 0");
}

} // namespace
