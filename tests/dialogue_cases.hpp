// The dialogue's cases: each gives the input bytes and the exact output of
// a whole run, fed at once on standard input. The dialogue test runs them
// on this machine, and the kernel test on the static program's own kernel.
#pragma once

#include "cases.hpp"
#include "expected.hpp"

#include <string>
#include <vector>

namespace dialogue_cases {

struct Case : testing_cases::Named {
    std::string input;
    std::string output;
};

using expected::prompts;
using expected::result;

// Lines of the table: input, then the output as prompts(count) + result(minimum, position).
inline const std::vector<Case> cases{
    // The main path and the search.
    {{"worked_example"}, "4\n7\n-3\n5\n-3\n", prompts(4) + result(-3, 2)},
    {{"count_one"}, "1\n42\n", prompts(1) + result(42, 1)},
    {{"count_one_more_input"}, "1 5 4 3\n", prompts(1) + result(5, 1)},
    {{"count_zero"}, "0\n9\n", prompts(1) + result(9, 1)},
    {{"count_negative"}, "-5\n9\n-8\n", prompts(1) + result(9, 1)},
    {{"tie_keeps_the_first"}, "5 3 1 4 1 1\n", prompts(5) + result(1, 2)},
    {{"minimum_last"}, "4 5 6 7 -1\n", prompts(4) + result(-1, 4)},
    {{"minimum_first"}, "3 -9 0 9\n", prompts(3) + result(-9, 1)},
    {{"all_equal"}, "3 2 2 2\n", prompts(3) + result(2, 1)},
    {{"descending"}, "4 4 3 2 1\n", prompts(4) + result(1, 4)},
    {{"one_per_line"}, "3\n8\n-6\n7\n", prompts(3) + result(-6, 2)},
    {{"all_on_one_line"}, "3 8 -6 7\n", prompts(3) + result(-6, 2)},
    {{"no_last_line_break"}, "2 5 3", prompts(2) + result(3, 2)},
    {{"every_white_space"}, " \t\n\v\f\r3\t5\v\v4\f\r6\n", prompts(3) + result(4, 2)},

    // How a number is written.
    {{"plus_and_signed_zero"}, "4 +5 -0 +0 7\n", prompts(4) + result(0, 2)},
    {{"plus_on_the_count"}, "+2 5 4\n", prompts(2) + result(4, 2)},
    {{"leading_zeros"}, "3 010 9 11\n", prompts(3) + result(9, 2)},
    {{"many_leading_zeros"},
     "2 5 -0000000000000000000002147483648\n",
     prompts(2) + result(-2147483648LL, 2)},
    {{"both_bounds"}, "3 2147483647 -2147483648 0\n", prompts(3) + result(-2147483648LL, 2)},
    {{"sign_after_digits"}, "3 9 5-3\n", prompts(3) + result(-3, 3)},

    // Bad numbers: they yield a value, and the input fails after them.
    {{"one_past_the_top"}, "3 2147483648 5 1\n", prompts(3) + result(2147483647, 1)},
    {{"one_past_the_bottom"}, "3 5 -2147483649 -7\n", prompts(3) + result(-2147483648LL, 2)},
    {{"decimal_point"}, "3 9 3.7 2\n", prompts(3) + result(0, 3)},
    {{"hex_prefix"}, "2 30 0x1A\n", prompts(2) + result(0, 2)},
    {{"exponent"}, "3 9 1e5 2\n", prompts(3) + result(0, 3)},
    {{"sign_apart"}, "3 5 - 4 1\n", prompts(3) + result(0, 2)},
    {{"two_signs"}, "2 9 ++5\n", prompts(2) + result(0, 2)},
    {{"sign_at_the_end"}, "2 5 -", prompts(2) + result(0, 2)},
    {{"letters"}, "3 5 abc 1\n", prompts(3) + result(0, 2)},
    {{"nul_byte"}, std::string("3 9 \0 1\n", 8), prompts(3) + result(0, 2)},
    {{"non_ascii_space"}, "3 9 \xc2\xa0-5 1\n", prompts(3) + result(0, 2)},
    {{"bad_first_value"}, "2 x 5\n", prompts(2) + result(0, 1)},
    {{"bad_count"}, "x 5 4\n", prompts(1) + result(0, 1)},
    {{"count_below_bottom"}, "-99999999999 5\n", prompts(1) + result(0, 1)},

    // Input that ends early: values never given take no part.
    {{"empty_input"}, "", prompts(1) + result(0, 1)},
    {{"only_white_space"}, " \n\t\r\n", prompts(1) + result(0, 1)},
    {{"count_only"}, "3\n", prompts(3) + result(0, 1)},
    {{"ends_early"}, "3 5 6\n", prompts(3) + result(5, 1)},
    {{"ends_early_no_break"}, "4 3 -1", prompts(4) + result(-1, 2)},
    {{"ends_a_decade_early"}, "19 5 6", prompts(19) + result(5, 1)},
    {{"ends_a_hundred_early"}, "250 5 6", prompts(250) + result(5, 1)},

    // Values past the count are never read, also where they fill a batch.
    {{"values_past_the_count"},
     "19 9 8 7 6 5 4 3 2 1 0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -11 -12 -13 -14 -15",
     prompts(19) + result(-9, 19)},
};

} // namespace dialogue_cases
