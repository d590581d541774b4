// The reader's block stage in-process, along every path this processor
// has (one number at a time on every processor, SSE2 and AVX2 on x86-64):
// it must take every number that the rule reads plainly, as many at a time
// as it may, stop exactly where the rule reads a number otherwise, whatever
// the bytes around the block, and classify each chunk a bounded number of
// times whatever the input. The reader's own tests hold what it takes to
// the rule; these hold it to taking it, so that the exact rule is left the
// few numbers it is there for.

#include "buffers.hpp"
#include "cases.hpp"
#include "paths.hpp"
#include "reader_check.hpp"
#include "setting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using console::paths::Entries;

using reader_check::paths;

// A buffer whose bytes around `text` are `junk`, with `text` at `offset`.
struct Block {
    Block(std::string_view text, std::size_t offset, char junk)
    {
        buffer->bytes.fill(junk);
        std::copy(text.begin(), text.end(), buffer->block() + offset);
    }
    std::unique_ptr<console::InputBuffer> buffer = std::make_unique<console::InputBuffer>();
};

// Every number of `text`, as the standard library reads them.
std::vector<std::int32_t> read_plainly(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::int32_t> values;
    for (std::int32_t value = 0; in >> value;) {
        values.push_back(value);
    }
    return values;
}

// Plain numbers: up to ten digits, now and then zeros in front up to the
// most the stage converts, the bounds among them, signed or not, a blank
// apart or a sign right after the digits.
std::string plain_numbers(std::size_t count, std::mt19937_64& random)
{
    static constexpr std::string_view blanks = " \t\n\v\f\r";
    static constexpr std::string_view odd[] = {"2147483647",
                                               "-2147483648",
                                               "+0",
                                               "-0",
                                               "0000000007",
                                               "-000000001",
                                               "+2147483647",
                                               "000000000000042",
                                               "-0002147483648",
                                               "00000000000",
                                               "0000000000000000",
                                               "-0000000000000001",
                                               "+00000000000000000000000000000000000002147483647",
                                               "-000000000000000000000000000000000002147483648"};
    std::string text;
    for (std::size_t n = 0; n < count; ++n) {
        std::string number;
        if (random() % 16 == 0) {
            number = odd[random() % std::size(odd)];
        } else {
            const auto digits = static_cast<int>(random() % 10 + 1);
            std::int64_t most = 1;
            for (int d = 0; d < digits; ++d) {
                most *= 10;
            }
            number = std::to_string(
                random() % static_cast<std::uint64_t>(std::min<std::int64_t>(most, 2147483648)));
        }
        // A sign right after the digits before, or blanks between.
        const bool signed_number = number[0] == '-' || number[0] == '+';
        if (n > 0 && (signed_number || random() % 8 != 0)) {
            text += blanks[random() % blanks.size()];
        } else if (n > 0) {
            text += random() % 2 == 0 ? "+" : "-";
        }
        text += number;
    }
    return text + " ";
}

// Scans `text` to its end, `batch` numbers at a time where it holds that
// many, and checks every value.
testing::AssertionResult takes_everything(const Entries& path, const std::string& text,
                                          std::size_t offset, char junk)
{
    const Block block(text, offset, junk);
    const std::vector<std::int32_t> want = read_plainly(text);
    const console::Take take = path.take;
    std::vector<std::int32_t> got;
    std::vector<std::int32_t> values(console::capacity);
    std::size_t from = offset;
    while (got.size() < want.size()) {
        const std::size_t before = from;
        const std::size_t taken =
            take(block.buffer->block(), from, offset + text.size(), values.data()).numbers;
        const std::size_t left = want.size() - got.size();
        if (left <= console::batch ? taken != left : taken < console::batch || taken > left) {
            return testing::AssertionFailure()
                   << "from " << before << " took " << taken << " of " << left << " numbers";
        }
        got.insert(got.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    if (got != want) {
        const auto parted = std::mismatch(got.begin(), got.end(), want.begin());
        return testing::AssertionFailure()
               << "number " << (parted.first - got.begin()) << " read as " << *parted.first
               << ", not " << *parted.second;
    }
    return testing::AssertionSuccess();
}

TEST(Scan, TakesEveryPlainNumber)
{
    std::mt19937_64 random(testing_setting::setting("MINIMUM_SEED", 20261220));
    for (const auto& [name, path] : paths()) {
        for (int round = 0; round < 40; ++round) {
            const std::string text =
                plain_numbers(static_cast<std::size_t>(random() % 3000), random);
            const std::size_t offset = random() % 200;
            const char junk = "9-+ x"[round % 5];
            ASSERT_TRUE(takes_everything(path, text, offset, junk))
                << name << ", round " << round << ", offset " << offset;
        }
    }
}

// A whole block of the shortest numbers, the most a chunk can hold.
TEST(Scan, TakesAWholeBlockOfDigits)
{
    std::string text;
    for (std::size_t at = 0; text.size() + 2 <= console::block_size; ++at) {
        text += static_cast<char>('0' + at % 10);
        text += ' ';
    }
    for (const auto& [name, path] : paths()) {
        EXPECT_TRUE(takes_everything(path, text, 0, '7')) << name;
    }
}

struct Stop : testing_cases::Named {
    std::string text; // plain numbers, then what stops the block stage
    std::size_t taken;
};

// Where the rule reads a number otherwise, the block stage takes the
// numbers before it and stops right after the last of them. A number of
// more digits than a window holds is taken where every digit before its
// last fifteen is a zero, and is out of range where one is not.
const std::string zeros_14(14, '0');
const std::vector<Stop> stops{
    {{"letter"}, "1 22 -333 x 4 ", 3},
    {{"point"}, "1 22 3.5 4 ", 3},
    {{"two_signs"}, "1 22 +-3 4 ", 2},
    {{"sign_and_blank"}, "1 22 - 3 4 ", 2},
    {{"sign_at_the_end"}, "1 22 -", 2},
    {{"number_at_the_end"}, "1 22 333", 2},
    {{"fifteen_digits"}, "1 22 -" + zeros_14 + "3 4 ", 4},
    {{"sixteen_digits"}, "1 22 -0" + zeros_14 + "3 4 ", 4},
    {{"hundred_digits"}, "1 22 +" + std::string(98, '0') + "33 4 ", 4},
    {{"long_at_the_end"}, "1 22 " + std::string(40, '0') + "3", 2},
    {{"sixteen_digits_too_many"}, "1 22 -1" + zeros_14 + "3 4 ", 2},
    {{"long_and_too_many"}, "1 22 -" + std::string(30, '0') + "1" + zeros_14 + "3 4 ", 2},
    {{"one_past_the_top"}, "1 22 2147483648 4 ", 2},
    {{"the_bottom"}, "1 22 -2147483648 4 ", 4},
    {{"one_past_the_bottom"}, "1 22 -2147483649 4 ", 2},
    {{"nul_byte"}, std::string("1 22 \0 4 ", 9), 2},
    {{"high_byte"}, "1 22\xa0 4 ", 2},
    {{"sign_after_digits"}, "1 22-3 4 ", 4},
    {{"blank_at_the_end"}, "1 22 333 ", 3},
};

// Where the `count`th run of digits of `text` ends.
std::size_t end_of_run(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t run = 0; run < count; ++run) {
        at = text.find_first_of("0123456789", at);
        at = std::min(text.find_first_not_of("0123456789", at), text.size());
    }
    return at;
}

class ScanStops : public testing::TestWithParam<Stop> {};

// At every place in a chunk, after runs of plain numbers of every length.
TEST_P(ScanStops, Run)
{
    const Stop& stop = GetParam();
    std::mt19937_64 random(testing_setting::setting("MINIMUM_SEED", 20261220));
    for (const auto& [name, path] : paths()) {
        for (std::size_t before = 0; before < 140; ++before) {
            const std::string lead = before == 0 ? "" : plain_numbers(before, random);
            const std::string text = lead + stop.text;
            const std::size_t ahead = read_plainly(lead).size();
            const std::size_t offset = random() % 64;
            const Block block(text, offset, "9-+"[before % 3]);
            std::vector<std::int32_t> values(console::capacity);
            std::size_t from = offset;
            const std::size_t taken =
                path.take(block.buffer->block(), from, offset + text.size(), values.data()).numbers;
            ASSERT_EQ(taken, ahead + stop.taken) << name << ", " << ahead << " before";
            ASSERT_EQ(from - offset, end_of_run(text, taken)) << name;
        }
    }
}

TEST_CASES(ScanStops, stops);

// The numbers that a scan from `from` takes of `text`, with signs around it.
std::vector<std::int32_t> taken_from(const Entries& path, const std::string& text, std::size_t from)
{
    const Block block(text, 0, '-');
    std::vector<std::int32_t> values(console::capacity);
    const std::size_t taken =
        path.take(block.buffer->block(), from, text.size(), values.data()).numbers;
    values.resize(taken);
    return values;
}

// The bytes before `from` take no part, even a sign right before a digit.
TEST(Scan, NothingBeforeWhereItStarts)
{
    for (const auto& [name, path] : paths()) {
        EXPECT_EQ(taken_from(path, "-7 -8 9 ", 0), (std::vector<std::int32_t>{-7, -8, 9})) << name;
        EXPECT_EQ(taken_from(path, "-7 -8 9 ", 1), (std::vector<std::int32_t>{7, -8, 9})) << name;
    }
}

struct Work : testing_cases::Named {
    std::string number; // the text of each number, a blank after it
};

// Shapes of input real files have, long fields among them.
const std::vector<Work> shapes{
    {{"plain"}, "-1234567890 "},
    {{"padded_to_12"}, "000001234567 "},
    {{"padded_to_16"}, "-000000001234567 "},
    {{"padded_to_20"}, "00000000000001234567 "},
    {{"padded_to_100"}, std::string(99, '0') + "7 "},
    {{"short_and_long"}, "7 -0000000000001234567 "},
    {{"the_smallest"}, "-2147483648 "},
    {{"now_and_then_the_smallest"}, "1 22 -333 -2147483648 "},
    {{"minus_zero"}, "-0 "},
    {{"now_and_then_minus_zero"}, "17 -0 -00 4 "},
    {{"spaced_out"}, "42" + std::string(50, ' ')},
    {{"plus_signs"}, "+1234 "},
    {{"crlf"}, "-98765\r\n"},
};

class ScanWork : public testing::TestWithParam<Work> {};

// The stage, with the exact rule reading each number it leaves, as the
// reader runs them: along every path, every chunk of a block is classified
// at most a few times, whatever the numbers, and the stage takes them all
// in whole batches, converting no group one at a time. A stage that finds
// a number it cannot take only after it has classified the chunks behind it
// classifies them again for every such number; one that leaves long or
// smallest numbers to the exact rule takes fewer at a time; one that holds
// -2147483648 or -0 out of range in a register converts its group one at a
// time.
TEST_P(ScanWork, EachChunkAFewTimes)
{
    std::string text;
    while (text.size() + GetParam().number.size() < console::block_size) {
        text += GetParam().number;
    }
    const std::size_t want = read_plainly(text).size();
    constexpr std::size_t chunk_size = 64;
    const std::size_t text_chunks = text.size() / chunk_size + 1;
    for (const auto& [name, path] : paths()) {
        const Block block(text, 0, ' '); // a scan makes the byte before it a blank
        std::vector<std::int32_t> values(console::capacity);
        std::size_t chunks = 0;
        std::size_t groups_alone = 0;
        std::size_t calls = 0;
        for (std::size_t from = 0, read = 0; read < want; ++calls) {
            const console::Taken taken =
                path.take(block.buffer->block(), from, text.size(), values.data());
            read += taken.numbers;
            chunks += taken.chunks;
            groups_alone += taken.alone;
            ASSERT_TRUE(taken.numbers >= console::batch || read == want)
                << name << ": " << taken.numbers << " numbers from " << from;
        }
        EXPECT_LE(chunks, text_chunks + 3 * calls) << name << ": " << calls << " scans for " << want
                                                   << " numbers in " << text_chunks << " chunks";
        EXPECT_EQ(groups_alone, 0U) << name << ": groups converted one at a time";
    }
}

TEST_CASES(ScanWork, shapes);

} // namespace
