// Runs the program's number reader in-process on given bytes, delivered in
// pieces of given sizes, and compares every read with two oracles: the
// model (the value stored, whether one was stored, and which bytes the
// reader asked for), and the standard library's own extraction of a
// std::int32_t from a string stream, which the reading rules were taken from
// and which shares no code with the program or the model.
#pragma once

#include "model.hpp"
#include "pieces.hpp"
#include "reader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace reader_check {

using testing_pieces::Feed;
using testing_pieces::Pieces;

// One read as the standard library makes it: nothing once the stream has
// stopped (failed, or at its end) or when only white space is left;
// otherwise what `>>` stores, which for a bad number is 0 or the nearer bound.
class StreamOracle {
public:
    explicit StreamOracle(std::string_view bytes) : in_(std::string(bytes)) {}
    std::optional<std::int32_t> read()
    {
        if (!in_.good()) {
            return std::nullopt;
        }
        in_ >> std::ws;
        if (in_.eof()) {
            return std::nullopt;
        }
        std::int32_t value = 0;
        in_ >> value;
        return value;
    }

private:
    std::istringstream in_;
};

inline std::string show(const std::optional<std::int32_t>& v)
{
    return v ? std::to_string(*v) : std::string("nothing");
}

// Empty when the reader agrees with the model on every read until both
// have stopped (and one read more); otherwise what differed first.
// What one read stored, against what an oracle says it should have: empty
// when they agree, else the difference, for a message.
inline std::string differs(const char* oracle, const std::optional<std::int32_t>& stored,
                           const std::optional<std::int32_t>& want)
{
    if (stored == want) {
        return "";
    }
    return "stored " + show(stored) + ", " + oracle + " " + show(want);
}

inline std::string compare(std::string_view bytes, std::vector<std::size_t> pieces)
{
    Feed feed{bytes, std::move(pieces)};
    const auto buffer = std::make_unique<console::InputBuffer>();
    console::Reader<Pieces> reader{Pieces{feed}, *buffer};
    model::Input model(bytes);
    StreamOracle stream(bytes);
    constexpr std::int32_t untouched = 123456789;
    for (int read = 0;; ++read) {
        const std::optional<std::int32_t> want = model.read();
        const std::optional<std::int32_t> extracted = stream.read();
        std::int32_t target = untouched;
        const bool stored = reader.read(target);
        const std::optional<std::int32_t> got =
            stored ? std::optional<std::int32_t>(target) : std::nullopt;
        const std::string where = "read " + std::to_string(read) + ": ";
        for (const std::string& difference :
             {differs("the model", got, want),
              differs("the standard library's extraction", got, extracted)}) {
            if (!difference.empty()) {
                return where + difference;
            }
        }
        if (!stored && target != untouched) {
            return where + "stored nothing, yet changed its target to " + std::to_string(target);
        }
        if (feed.last_start > model.position()) {
            return where + "asked for bytes from " + std::to_string(feed.last_start) +
                   " on, before it needed more than " + std::to_string(model.position());
        }
        if (feed.asked_after_end) {
            return where + "asked for more after the end of the input";
        }
        if (!want) {
            // Both have stopped: one read more must take nothing.
            std::int32_t later = untouched;
            if (reader.read(later) || later != untouched || feed.asked_after_end) {
                return where + "took something after the input had stopped";
            }
            return "";
        }
    }
}

} // namespace reader_check
