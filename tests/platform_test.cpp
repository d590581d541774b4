// The program against its platform's reference: the same dialogue written
// plainly with the standard streams and built for the same platform, so
// that it reads standard input as that platform's C++ runtime does. On
// Windows a Ctrl-Z byte in a file or a pipe is the end of the input; on
// Linux it is a bad number like any other byte that is no digit. Both
// must also match the model, with the platform's rule.

#include "cases.hpp"
#include "expected.hpp"
#include "model.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_process::Input;
using testing_process::Options;
using testing_process::program_is_for_windows;
using testing_process::ran_cleanly;
using testing_process::run;

struct Case : testing_cases::Named {
    std::string input;
};

const std::vector<Case> ctrl_z_cases{
    {{"before_the_count"},
     "\x1a"
     "3 1 2 3"},
    {{"inside_the_count"},
     "1\x1a"
     "2 5 4"},
    {{"inside_a_number"},
     "3 5 4\x1a"
     "2 1"},
    {{"right_after_a_sign"},
     "3 5 -\x1a"
     "7 1"},
    {{"right_after_the_last_value"}, "4 5 5 6 7\x1a"},
    {{"followed_by_more_values"}, "4 5 6\x1a 1 2 3"},
    {{"twice"}, "4 9 8\x1a\x1a 1"},
    {{"twice_apart"}, "5 9\x1a 8 \x1a 1"},
    {{"with_crlf_line_ends"}, "3\r\n7\r\n-3\r\n\x1a\r\n-9\r\n"},
    {{"crlf_line_ends_alone"}, "3\r\n7\r\n-3\r\n5\r\n"},
    {{"at_the_start_of_a_line"}, "3\r\n7\r\n\x1a"},
};

class CtrlZ : public testing::TestWithParam<Case> {};

// From a file and from a pipe, the program writes what the reference does.
TEST_P(CtrlZ, Run)
{
    const Case& c = GetParam();
    const std::string want = model::dialogue(model::as_read(c.input, program_is_for_windows()));
    for (const Input in : {Input::file, Input::pipe}) {
        Options options;
        options.in = in;
        const auto r = run(c.input, options);
        options.reference = true;
        const auto reference = run(c.input, options);
        const char* from = in == Input::file ? "a file" : "a pipe";
        EXPECT_TRUE(ran_cleanly(reference, want)) << "the reference, from " << from;
        EXPECT_TRUE(ran_cleanly(r, reference.out)) << "the program, from " << from;
    }
}

TEST_CASES(CtrlZ, ctrl_z_cases);

} // namespace
