// The dialogue as a person meets it: each prompt must be on the screen
// before the program waits for the value it asks for. Each step sends one
// answer and requires the next prompt to arrive before anything more is sent.

#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_process {
void PrintTo(Session::Kind kind, std::ostream* os)
{
    *os << (kind == Session::Kind::pipes ? "pipes" : "terminal");
}
} // namespace testing_process

namespace {

using namespace std::chrono_literals;
using testing_process::ran_cleanly;
using testing_process::Session;

// Generous, for runs under valgrind; a missing flush fails by waiting it out.
constexpr auto patience = 20s;

class Interactive : public testing::TestWithParam<Session::Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == Session::Kind::terminal && testing_process::program_is_for_windows()) {
            GTEST_SKIP() << "needs a POSIX pseudo-terminal as the console, which a Windows "
                            "program under Wine does not get";
        }
        started_.emplace(GetParam());
    }

    Session& session() { return *started_; }

    // Sends `answer`, then requires exactly `reply` to arrive.
    void step(const std::string& answer, const std::string& reply)
    {
        session().send(answer);
        EXPECT_EQ(session().receive(reply.size(), patience), reply) << "after sending " << answer;
    }

    void end_of_input()
    {
        if (GetParam() == Session::Kind::terminal) {
            session().send_end_of_input();
        } else {
            session().close_input();
        }
    }

    void expect_end(const std::string& rest) { EXPECT_TRUE(ran_cleanly(session().finish(), rest)); }

private:
    std::optional<Session> started_;
};

// Each prompt arrives before the program waits for its value.
TEST_P(Interactive, PromptFirst)
{
    EXPECT_EQ(session().receive(2, patience), "n=");
    // Nothing follows the prompt while the program waits for the count.
    EXPECT_EQ(session().receive_for(100ms), "");
    step("4\n", "a[0]=");
    step("7\n", "a[1]=");
    step("-3\n", "a[2]=");
    step("5\n", "a[3]=");
    EXPECT_EQ(session().receive_for(100ms), "");
    step("-3\n", expected::result(-3, 2));
    expect_end("");
}

// Values typed on one line need no further input.
TEST_P(Interactive, OneLine)
{
    EXPECT_EQ(session().receive(2, patience), "n=");
    step("3\n", "a[0]=");
    // The program ends by itself: the test neither closes its input nor
    // sends an end-of-input key.
    step("4 2 9\n", "a[1]=a[2]=" + expected::result(2, 2));
    expect_end("");
}

// Values typed ahead are taken without waiting, but no further: the prompt
// of the first value not yet typed is the last to arrive, also where the
// values typed are a batch that crosses from one run of prompts to the
// next (0 to 9, then 10 to 99).
TEST_P(Interactive, TypedAhead)
{
    EXPECT_EQ(session().receive(2, patience), "n=");
    step("30\n", "a[0]=");
    std::string ahead;
    std::string prompts;
    for (int i = 0; i < 18; ++i) {
        ahead += std::to_string(100 + i) + ' ';
        prompts += "a[" + std::to_string(i + 1) + "]=";
    }
    step(ahead + "\n", prompts);
    EXPECT_EQ(session().receive_for(100ms), "") << "a prompt before its value was typed";
    std::string rest;
    prompts.clear();
    for (int i = 18; i < 30; ++i) {
        rest += std::to_string(i == 25 ? -1 : 100 + i) + ' ';
        prompts += i + 1 < 30 ? "a[" + std::to_string(i + 1) + "]=" : "";
    }
    step(rest + "\n", prompts + expected::result(-1, 26));
    expect_end("");
}

// The end of input writes the remaining prompts and the result.
TEST_P(Interactive, EndOfInput)
{
    EXPECT_EQ(session().receive(2, patience), "n=");
    step("3\n", "a[0]=");
    step("5\n", "a[1]=");
    end_of_input();
    expect_end("a[2]=" + expected::result(5, 1));
}

TEST_P(Interactive, EndBeforeCount)
{
    EXPECT_EQ(session().receive(2, patience), "n=");
    end_of_input();
    expect_end("a[0]=" + expected::result(0, 1));
}

INSTANTIATE_TEST_SUITE_P(, Interactive,
                         testing::Values(Session::Kind::pipes, Session::Kind::terminal),
                         [](const testing::TestParamInfo<Session::Kind>& info) {
                             return info.param == Session::Kind::pipes ? "pipes" : "terminal";
                         });

} // namespace
