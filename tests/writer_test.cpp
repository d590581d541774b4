// The program's output writer in-process: texts and numbers of every size
// written across many block boundaries must reach the sink exactly as
// concatenated text, in whole blocks, through sinks that take only part of
// each write, and not at all once the sink has failed.

#include "setting.hpp"
#include "writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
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

// A writer over a recording sink, with a block-sized buffer of its own.
struct Recorded {
    Record record;
    std::unique_ptr<console::OutputBuffer> buffer = std::make_unique<console::OutputBuffer>();
    console::Writer<Recorder> out{Recorder{record}, *buffer};
};

// The longest text the tests write in one piece.
constexpr std::size_t longest_text = 30;

// Writes random texts (up to `longest_text` bytes) and numbers until at
// least `size` bytes are written; returns them as one text.
std::string write_random(console::Writer<Recorder>& out, std::size_t size, char letter,
                         std::mt19937_64& random)
{
    std::string written;
    while (written.size() < size) {
        if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
            const std::string text(
                std::uniform_int_distribution<std::size_t>(0, longest_text)(random), letter);
            out.write(text);
            written += text;
        } else {
            const std::int32_t number = std::uniform_int_distribution<std::int32_t>(
                std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max())(random);
            out.write(number);
            written += std::to_string(number);
        }
    }
    return written;
}

// Nothing reaches the sink before a block is full: every write but the last
// is a whole block, short of at most the one text that did not fit in it.
testing::AssertionResult in_full_blocks(const std::vector<std::size_t>& writes,
                                        std::size_t at_least)
{
    if (writes.size() < at_least) {
        return testing::AssertionFailure() << writes.size() << " writes";
    }
    for (std::size_t w = 0; w + 1 < writes.size(); ++w) {
        if (writes[w] > console::block_size || writes[w] < console::block_size - longest_text) {
            return testing::AssertionFailure() << "write " << w << " of " << writes[w] << " bytes";
        }
    }
    return testing::AssertionSuccess();
}

// Exactly what was written, in full blocks.
TEST(Writer, DeliversInFullBlocks)
{
    const std::uint64_t seed = setting("MINIMUM_SEED", 20261220);
    std::mt19937_64 random(seed);
    for (int round = 0; round < 40; ++round) {
        auto sink = std::make_unique<Recorded>();
        // Odd rounds: a sink that takes part of each write, and is offered
        // the rest again.
        const bool partial = round % 2 == 1;
        if (partial) {
            sink->record.most_per_write =
                std::uniform_int_distribution<std::size_t>(1, 5000)(random);
        }
        // Enough pieces to cross several block boundaries at many offsets.
        const std::string want =
            write_random(sink->out, 5 * console::block_size + static_cast<std::size_t>(round) * 7,
                         static_cast<char>('a' + round % 26), random);
        sink->out.flush();
        const Record& record = sink->record;
        ASSERT_TRUE(record.taken == want) << "round " << round << ": " << record.taken.size()
                                          << " bytes delivered, " << want.size() << " written";
        ASSERT_TRUE(partial || in_full_blocks(record.offered, 5)) << "round " << round;
    }
}

TEST(Writer, BoundsAndZeroInDecimal)
{
    Recorded sink;
    for (const std::int32_t number : {std::numeric_limits<std::int32_t>::min(), -1, 0, 7,
                                      std::numeric_limits<std::int32_t>::max()}) {
        sink.out.write(number);
        sink.out.write(" ");
    }
    sink.out.flush();
    EXPECT_EQ(sink.record.taken, "-2147483648 -1 0 7 2147483647 ");
}

// Texts longer than a block go out whole.
TEST(Writer, TextsLongerThanABlock)
{
    Recorded sink;
    const std::string long_text(console::block_size * 2 + 3, 'x');
    sink.out.write("n=");
    sink.out.write(long_text);
    sink.out.write("a[0]=");
    sink.out.flush();
    EXPECT_TRUE(sink.record.taken == "n=" + long_text + "a[0]=");
}

TEST(Writer, EmptyTextsWriteNothing)
{
    Recorded sink;
    sink.out.write("n=");
    sink.out.write(std::string_view{}); // no storage behind it at all
    sink.out.write("");
    sink.out.write(std::string_view{});
    sink.out.flush();
    EXPECT_EQ(sink.record.taken, "n=");
}

// Texts kept with room behind them (the prompts) go in by moves of a fixed
// size: around the end of a block they fill it to its end, the rest starts
// the next one, and nothing the moves carry past a text is sent.
TEST(Writer, PaddedTextsAroundTheEndOfABlock)
{
    std::string kept(3 * console::OutputBuffer::padding, '#');
    for (std::size_t at = 0; at < kept.size(); ++at) {
        kept[at] = static_cast<char>('a' + at % 26);
    }
    for (const std::size_t size : {std::size_t{1}, std::size_t{5}, std::size_t{14},
                                   std::size_t{140}, console::OutputBuffer::padding + 1}) {
        for (std::size_t room = 0; room <= size + 1; ++room) {
            const std::string before(console::block_size - room, '.');
            Recorded sink;
            sink.out.write(before);
            sink.out.write(console::PaddedText{kept.data(), size});
            Recorded alone; // the same, with nothing after it
            alone.out.write(before);
            alone.out.write(console::PaddedText{kept.data(), size});
            alone.out.flush();
            sink.out.write("n=");
            sink.out.flush();
            ASSERT_TRUE(sink.record.taken == before + kept.substr(0, size) + "n=")
                << size << " bytes with room for " << room;
            ASSERT_EQ(alone.record.offered[0],
                      size >= room ? console::block_size : before.size() + size)
                << size << " bytes with room for " << room << ": not filled to the end first";
        }
    }
}

TEST(Writer, StopsAfterTheSinkFails)
{
    Recorded sink;
    sink.record.fail_after = 100;
    for (int i = 0; i < 100000; ++i) {
        sink.out.write("a[");
        sink.out.write(i);
        sink.out.write("]=");
    }
    sink.out.flush();
    EXPECT_TRUE(sink.out.failed());
    EXPECT_EQ(sink.record.taken.size(), 100U);
    // One refused write, and nothing more is offered after it.
    EXPECT_EQ(sink.record.refusals, 1);
}

} // namespace
