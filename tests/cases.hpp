// Tables of named cases for GoogleTest: one test per case, named after it,
// and the case shown by its name in messages.
//   struct Case : testing_cases::Named { std::string input; };
//   const std::vector<Case> cases{{{"empty_input"}, ""}, ...};
//   TEST_P(Suite, Name) { const Case& c = GetParam(); ... }
//   TEST_CASES(Suite, cases);
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testing_cases {

struct Named {
    const char* name;
};

inline std::ostream& operator<<(std::ostream& os, const Named& named)
{
    return os << named.name;
}

struct ByName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

} // namespace testing_cases

// The tests of SUITE, one for each case of TABLE, named SUITE.TEST/CASE.
#define TEST_CASES(suite, table)                                                                   \
    INSTANTIATE_TEST_SUITE_P(, suite, testing::ValuesIn(table), testing_cases::ByName{})
