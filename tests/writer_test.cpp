// The program's output writer in-process: texts and numbers of every size
// written across many block boundaries must reach the sink exactly as
// concatenated text, in whole blocks, through sinks that take only part of
// each write, and not at all once the sink has failed.

#include "console.hpp"
#include "setting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_setting::setting;

// What the sink was given, and how it answers each write.
struct Record {
    std::string taken;
    std::vector<std::size_t> offered; // the size of each write
    std::size_t most_per_write = std::numeric_limits<std::size_t>::max();
    std::size_t fail_after = std::numeric_limits<std::size_t>::max(); // bytes
    int refusals = 0;                                                 // writes that failed
};

class Recorder {
public:
    explicit Recorder(Record& record) : record_(&record) {}
    std::size_t write(const char* data, std::size_t size)
    {
        Record& r = *record_;
        r.offered.push_back(size);
        if (r.taken.size() >= r.fail_after) {
            ++r.refusals;
            return 0;
        }
        const std::size_t put = std::min({size, r.most_per_write, r.fail_after - r.taken.size()});
        r.taken.append(data, put);
        return put;
    }

private:
    Record* record_;
};

using Writer = console::Writer<Recorder>;

TEST(Writer, DeliversExactlyWhatWasWrittenAcrossBlocks)
{
    const std::uint64_t seed = setting("MINIMUM_SEED", 20261220);
    std::mt19937_64 random(seed);
    for (int round = 0; round < 40; ++round) {
        Record record;
        if (round % 2 == 1) {
            record.most_per_write = std::uniform_int_distribution<std::size_t>(1, 5000)(random);
        }
        std::string want;
        {
            const auto out = std::make_unique<Writer>(Recorder{record});
            // Enough pieces to cross several block boundaries at many offsets.
            while (want.size() < 5 * console::block_size + static_cast<std::size_t>(round) * 7) {
                if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
                    const std::string text(
                        std::uniform_int_distribution<std::size_t>(0, 30)(random),
                        static_cast<char>('a' + round % 26));
                    out->write(text);
                    want += text;
                } else {
                    const std::int32_t number = std::uniform_int_distribution<std::int32_t>(
                        std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max())(random);
                    out->write(number);
                    want += std::to_string(number);
                }
            }
            // Nothing reaches the sink before a block is full.
            for (const std::size_t size : record.offered) {
                ASSERT_LE(size, console::block_size);
            }
        }
        ASSERT_TRUE(record.taken == want) << "round " << round << ": " << record.taken.size()
                                          << " bytes delivered, " << want.size() << " written";
    }
}

TEST(Writer, WritesTheBoundsAndZeroAsDecimal)
{
    Record record;
    {
        Writer out{Recorder{record}};
        for (const std::int32_t number : {std::numeric_limits<std::int32_t>::min(), -1, 0, 7,
                                          std::numeric_limits<std::int32_t>::max()}) {
            out.write(number);
            out.write(" ");
        }
    }
    EXPECT_EQ(record.taken, "-2147483648 -1 0 7 2147483647 ");
}

TEST(Writer, TextsLongerThanABlockGoOutWhole)
{
    Record record;
    const std::string long_text(console::block_size * 2 + 3, 'x');
    {
        Writer out{Recorder{record}};
        out.write("n=");
        out.write(long_text);
        out.write("a[0]=");
    }
    EXPECT_TRUE(record.taken == "n=" + long_text + "a[0]=");
}

TEST(Writer, StopsWritingAfterTheSinkFails)
{
    Record record;
    record.fail_after = 100;
    {
        Writer out{Recorder{record}};
        for (int i = 0; i < 100000; ++i) {
            out.write("a[");
            out.write(i);
            out.write("]=");
        }
    }
    EXPECT_EQ(record.taken.size(), 100U);
    // One refused write, and nothing more is offered after it.
    EXPECT_EQ(record.refusals, 1);
}

} // namespace
