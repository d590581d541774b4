// The program's number reader in-process against the model, on random byte
// strings and on number-shaped inputs, each delivered in random pieces so
// that numbers are split at every place. Fast enough for long runs:
//   MINIMUM_SEED=7 MINIMUM_READER_CASES=1000000 build/release/tests/minimum_tests
//   --gtest_filter='Reader.*'

#include "inputs.hpp"
#include "model.hpp"
#include "paths.hpp"
#include "pieces.hpp"
#include "reader_check.hpp"
#include "setting.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testing_setting::setting;

// Random inputs in random pieces read as the model and the standard library read them.
TEST(Reader, MatchesTheModel)
{
    const std::uint64_t seed = setting("MINIMUM_SEED", 20261220);
    const std::uint64_t cases = setting("MINIMUM_READER_CASES", 100000);
    testing_inputs::Inputs inputs(seed);
    const std::vector<reader_check::NamedPath>& paths = reader_check::paths();
    for (std::uint64_t c = 0; c < cases; ++c) {
        const std::string input = c % 8 == 7   ? inputs.plain_run()
                                  : c % 2 == 0 ? inputs.bytes()
                                               : inputs.numbers();
        const std::vector<std::size_t> pieces = inputs.pieces();
        for (const auto& [name, entries] : paths) {
            const std::string difference = reader_check::compare(input, pieces, name, c);
            ASSERT_EQ(difference, "")
                << name << ", seed " << seed << ", case " << c << ", input "
                << testing::PrintToString(input) << ", pieces " << testing::PrintToString(pieces);
        }
    }
}

// Numbers longer than a whole block, split across several reads.
TEST(Reader, NumbersLongerThanABlock)
{
    const std::string nines(3 * console::block_size, '9');
    const std::string zeros(3 * console::block_size, '0');
    std::string leading_zeros = zeros;
    leading_zeros.append("42 -").append(zeros).append("7 ").append(zeros);
    for (const auto& [name, entries] : reader_check::paths()) {
        for (const std::string& input : {nines + " 5", "-" + nines + " 5", leading_zeros}) {
            EXPECT_EQ(reader_check::compare(input, {}, name), "") << name << ", " << input.size();
            EXPECT_EQ(reader_check::compare(input, {4093, 1, 65536}, name), "")
                << name << ", " << input.size();
        }
    }
}

// Each number cut in two at every place, the second read starting there:
// the digits taken eight at a time where a number lies whole in the buffer
// must read as the byte-by-byte rule reads one split across two reads.
TEST(Reader, SplitAtEveryPlace)
{
    for (const std::string input :
         {"2147483647 -2147483648 +2147483648\n", "12345678 123456789 -1234567890123 7",
          "000000000000000000000000042 -00000000002147483649 x", "  +87654321\t-9\v0\f1\r"}) {
        for (std::size_t cut = 1; cut < input.size(); ++cut) {
            for (const auto& [name, entries] : reader_check::paths()) {
                EXPECT_EQ(reader_check::compare(input, {cut, input.size()}, name, cut), "")
                    << name << ": " << testing::PrintToString(input) << " cut after " << cut;
            }
        }
    }
}

// The widest path is the processor's widest, as the compiler's own run-time
// library or the system tells it; a path the processor lacks is never
// taken, and one it has is taken where it is asked for.
testing::AssertionResult taken_where_asked(std::string_view form)
{
    const std::string_view taken = console::paths::settled(form).name;
    const bool has = reader_check::processor_can_take(form);
    if (has ? taken == form : taken != form && reader_check::processor_can_take(taken)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "asked for " << form << ", which the " << (has ? "processor has" : "processor lacks")
           << ", it takes " << taken;
}

TEST(Paths, WidestIsWhatTheProcessorHas)
{
    EXPECT_EQ(console::paths::settled(console::paths::widest).name, reader_check::widest());
    EXPECT_EQ(console::paths::settled("scalar").name, "scalar");
    for (std::size_t at = 0; at < console::paths::forms; ++at) {
        EXPECT_TRUE(taken_where_asked(console::paths::table[at].name));
    }
}

// The form of `form`'s row is taken on a processor with all it needs, and
// with any one bit of that missing is not: a narrower form that needs less
// is taken instead.
testing::AssertionResult taken_only_with_all_it_needs(const console::paths::Form& form)
{
    const console::paths::Form& taken = console::paths::choose(form.needs, console::paths::widest);
    if (taken.name != form.name) {
        return testing::AssertionFailure() << form.name << " with all it needs: " << taken.name;
    }
    for (std::size_t w = 0; w < console::features::words; ++w) {
        for (unsigned long bit = 1; bit != 0; bit <<= 1) {
            console::features::Features lacking = form.needs;
            lacking.word[w] &= ~bit;
            const console::paths::Form& instead =
                console::paths::choose(lacking, console::paths::widest);
            if ((form.needs.word[w] & bit) != 0 &&
                (&instead <= &form || !console::features::has(lacking, instead.needs))) {
                return testing::AssertionFailure() << form.name << " without bit " << bit
                                                   << " of word " << w << ": " << instead.name;
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST(Paths, EachNeedOnBothSides)
{
    for (std::size_t at = 0; at < console::paths::forms; ++at) {
        EXPECT_TRUE(taken_only_with_all_it_needs(console::paths::table[at]));
    }
}

// The in-process tests run every form of register the program has for
// this architecture along with one at a time, where the processor has it;
// a form it lacks is run by qemu-user as a processor that has it
// (Paths.FORM_as_CPU), and is skipped here, with its name.
TEST(Paths, EveryFormRunsHere)
{
    std::string lacking;
    for (std::size_t at = 0; at < console::paths::forms; ++at) {
        const std::string_view name = console::paths::table[at].name;
        if (!reader_check::processor_can_take(name)) {
            lacking += (lacking.empty() ? "" : ", ") + std::string(name);
        }
    }
    if (!lacking.empty()) {
        GTEST_SKIP() << "this processor lacks " << lacking
                     << ", which Paths.*_as_* run as a processor that has it";
    }
}

// Reads `input` through a reader along the widest path, in pieces of
// `piece` bytes, with the model beside it: the path must be the one that
// needs no question until a block's worth of bytes has come, and then be
// settled.
testing::AssertionResult settles_once_a_block_has_come(const std::string& input, std::size_t piece)
{
    testing_pieces::Feed feed{input, {piece}};
    console::Reader<testing_pieces::Pieces> reader{testing_pieces::Pieces{feed},
                                                   reader_check::shared_buffer()};
    model::Input model(input);
    for (int read = 0; model.position() + 1 < input.size(); ++read) {
        std::int32_t value = 0;
        const bool stored = reader.read(value);
        if (!stored || std::optional<std::int32_t>(value) != model.read()) {
            return testing::AssertionFailure() << "read " << read << " differs from the model";
        }
        const std::string_view want = feed.delivered >= console::block_size
                                          ? reader_check::widest()
                                          : console::paths::provisional().name;
        if (reader.path() != want) {
            return testing::AssertionFailure()
                   << "read " << read << ", " << feed.delivered << " bytes in: along "
                   << reader.path() << ", not " << want;
        }
    }
    return testing::AssertionSuccess();
}

// The reader starts along the widest path that costs no question to the
// processor, and settles the widest it has once a block's worth of bytes
// has come, whatever the pieces, reading on without a break: a slow writer
// gets the path a file gets.
TEST(Reader, SettlesOnceABlockHasCome)
{
    std::string input;
    for (int i = 0; input.size() < 3 * console::block_size; ++i) {
        input += std::to_string(i * 7919 % 2000003 - 1000001) + (i % 5 == 0 ? "\n" : " ");
    }
    for (const std::size_t piece : {std::size_t{4096}, std::size_t{1000}, console::block_size}) {
        EXPECT_TRUE(settles_once_a_block_has_come(input, piece)) << "pieces of " << piece;
    }
}

} // namespace
