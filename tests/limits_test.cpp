// Resource limits set by whoever starts the program, as graders and
// sandboxes set them: a limit on the size of the file it writes, a small
// stack, and the open-file limit lowered while it waits. None of them may
// end the run without its status 0, and none may change what it reads.

#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;
using testing_process::Input;
using testing_process::Limit;
using testing_process::Options;
using testing_process::Output;
using testing_process::program_is_for_windows;
using testing_process::ran_cleanly;
using testing_process::run;
using testing_process::Session;

// `ulimit -f 100`: standard output, a regular file, may grow to 100 KiB.
// The write past it fails like any other, later writes are skipped, and the
// file holds exactly the output's first bytes up to the limit.
TEST(Limits, FileSizeKeepsTheFirstBytes)
{
    if (program_is_for_windows()) {
        GTEST_SKIP() << "the file size limit is a POSIX process limit, whose signal Wine's own "
                        "process takes before the Windows program sees a failed write";
    }
    constexpr rlim_t limit = rlim_t{100} * 1024;
    constexpr int count = 200000;
    std::string input = std::to_string(count);
    for (int i = 0; i < count; ++i) {
        input += ' ' + std::to_string(i % 1000);
    }
    Options options;
    options.in = Input::file;
    options.out = Output::file;
    options.limits.push_back({RLIMIT_FSIZE, limit});
    const std::string whole = expected::run(count, 0, 1);
    ASSERT_GT(whole.size(), limit);
    EXPECT_TRUE(ran_cleanly(run(input, options), whole.substr(0, limit)));
}

// A 32 KiB stack: the program keeps its buffers in static storage, so the
// whole dialogue runs in it. (Under Wine, whose own process gets the limit,
// it checks that Wine still runs the program.)
TEST(Limits, DialogueRunsOnASmallStack)
{
    if (testing_process::program_is_for_wasi()) {
        GTEST_SKIP() << "the stack limit is the WASI runtime's process's, and Node needs more "
                        "than 32 KiB; the program's own stack is in its WebAssembly memory";
    }
    Options options;
    options.limits.push_back({RLIMIT_STACK, rlim_t{32} * 1024});
    const std::vector<std::pair<std::string, std::string>> dialogues{
        {"4\n7\n-3\n5\n-3\n", expected::run(4, -3, 2)},
        {"", expected::run(1, 0, 1)},
        {"3 5 x", expected::run(3, 0, 2)},
        {"200000 8 -1", expected::run(200000, -1, 2)},
    };
    for (const auto& [input, output] : dialogues) {
        EXPECT_TRUE(ran_cleanly(run(input, options), output)) << testing::PrintToString(input);
    }
    options.in = Input::file;
    EXPECT_TRUE(ran_cleanly(run("3 9 -2147483648 0", options), expected::run(3, -2147483648LL, 2)));
}

// With the open-file limit lowered to 0 while the program waits on a
// non-blocking input, waiting with poll() fails (EINVAL). The program must
// go on waiting, not take that as the end of its input.
TEST(Limits, NoOpenFilesWhileWaiting)
{
    if (program_is_for_windows()) {
        GTEST_SKIP() << "the Windows half waits inside ReadFile, without poll()";
    }
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    Session session(Session::Kind::pipes, true);
    EXPECT_EQ(session.receive(2, 20s), "n=");
    session.limit({RLIMIT_NOFILE, 0});
    session.send("4 2 9");
    // The 9 may go on: the program waits for the byte after it.
    EXPECT_EQ(session.receive(10, 20s), "a[0]=a[1]=");
    EXPECT_EQ(session.receive_for(300ms), "") << "the input has not ended";
    // The limit back, so that what runs at the program's exit (a sanitizer's
    // leak check reads /proc) has descriptors again.
    session.limit({RLIMIT_NOFILE, limit.rlim_cur});
    session.send(" -7 1");
    session.close_input();
    EXPECT_TRUE(ran_cleanly(session.finish(), "a[2]=a[3]=" + expected::result(-7, 3)));
}

} // namespace
