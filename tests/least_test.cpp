// The search of a batch in-process, along every path this processor has:
// the least of the numbers if it is below the bound, at the place of its
// first occurrence, as the values taken one at a time would leave it.

#include "least.hpp"
#include "paths.hpp"
#include "reader_check.hpp"
#include "setting.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace {

// One at a time, as the dialogue compares them.
console::Least one_at_a_time(const std::vector<std::int32_t>& values, std::int32_t bound)
{
    console::Least least{bound, values.size()};
    for (std::size_t at = 0; at < values.size(); ++at) {
        if (values[at] < least.value) {
            least = {values[at], at};
        }
    }
    return least;
}

// Few distinct values, so that ties are common, and the bounds among them.
std::vector<std::int32_t> values_with_ties(std::mt19937_64& random)
{
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> values(random() % 70 + 1);
    const auto spread = random() % 8 + 1;
    for (std::int32_t& value : values) {
        switch (random() % 10) {
        case 0:
            value = lowest;
            break;
        case 1:
            value = highest;
            break;
        default:
            value = static_cast<std::int32_t>(random() % spread) -
                    static_cast<std::int32_t>(spread / 2);
        }
    }
    return values;
}

TEST(Least, AsOneAtATime)
{
    std::mt19937_64 random(testing_setting::setting("MINIMUM_SEED", 20261220));
    const std::int32_t bounds[] = {std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 3,
                                   std::numeric_limits<std::int32_t>::max()};
    for (const auto& [name, entries] : reader_check::paths()) {
        const console::Below below = entries.below;
        for (int round = 0; round < 20000; ++round) {
            const std::vector<std::int32_t> values = values_with_ties(random);
            const std::int32_t bound = bounds[static_cast<std::size_t>(round) % std::size(bounds)];
            const console::Least want = one_at_a_time(values, bound);
            const console::Least got = below(values.data(), values.size(), bound);
            ASSERT_TRUE(got.value == want.value && got.at == want.at)
                << name << ", round " << round << ": " << got.value << " at " << got.at << ", not "
                << want.value << " at " << want.at << ", bound " << bound << ", "
                << testing::PrintToString(values);
        }
    }
}

} // namespace
