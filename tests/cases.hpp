// Tables of named cases for GoogleTest: one test per case, named after it,
// and the case shown by its name in messages.
//   struct Case : testing_cases::Named { std::string input; };
//   const std::vector<Case> cases{{{"empty_input"}, ""}, ...};
//   TEST_P(Suite, Name) { const Case& c = GetParam(); ... }
//   TEST_CASES(Suite, cases);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

namespace testing_cases {

struct Named {
    const char* name;
};

inline std::ostream& operator<<(std::ostream& os, const Named& named)
{
    return os << named.name;
}

// A text of a case: as it is written in the table, or made by a function
// when the case runs (`[] { return long_input(200000); }`), so that a long
// one costs neither the other cases nor each start of the test program,
// which makes every table before it runs a test.
class Text {
public:
    Text(const char* text) : text_(text) {}
    Text(std::string text) : text_(std::move(text)) {}
    template <class Make, class = std::enable_if_t<std::is_invocable_r_v<std::string, Make>>>
    Text(Make make) : make_(std::move(make))
    {
    }

    std::string str() const { return make_ ? make_() : text_; }

private:
    std::string text_;
    std::function<std::string()> make_;
};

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
