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
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#if defined(__arm__) || defined(__s390x__)
#include <sys/auxv.h>
#endif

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

// Bytes the buffer holds before any read, in front of the block, in it and
// behind it, which must decide nothing: digits, signs or anything.
inline void fill_with_junk(console::InputBuffer& buffer, std::size_t used, std::uint64_t seed)
{
    static constexpr std::string_view kinds[] = {"9", "-", "+", "0123456789+- \n"};
    const std::string_view kind = kinds[seed % 4];
    std::uint64_t state = seed;
    const std::size_t end = std::min(buffer.bytes.size(), console::InputBuffer::front + used + 128);
    for (std::size_t at = 0; at < end; ++at) {
        state = state * 6364136223846793005U + 1442695040888963407U;
        const auto random = static_cast<std::size_t>(state >> 33);
        buffer.bytes[at] = seed % 5 == 4 ? static_cast<char>(random) : kind[random % kind.size()];
    }
    std::fill(buffer.bytes.end() - console::InputBuffer::back, buffer.bytes.end(),
              static_cast<char>(seed % 5 == 4 ? '7' : kind[0]));
}

// True where the processor has what `path` needs, as the compiler's own
// run-time library or the system tells it, apart from the program's own
// question.
inline bool processor_can_take(console::paths::Path path)
{
    using console::paths::Path;
    switch (path) {
    case Path::scalar:
        return true;
#if defined(__x86_64__) || defined(__i386__)
    case Path::sse2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2");
#if defined(__x86_64__)
    case Path::sse41:
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
               __builtin_cpu_supports("popcnt");
    case Path::avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#endif
#endif
#if defined(__aarch64__)
    case Path::neon:
        return true; // every 64-bit ARM processor
#elif defined(__arm__)
    case Path::neon:
        return (getauxval(AT_HWCAP) & (1UL << 12)) != 0; // HWCAP_NEON
#endif
#if defined(__powerpc64__)
    case Path::vsx:
        return true; // every POWER8 and newer
#endif
#if defined(__s390x__)
    case Path::zvector:
        return (getauxval(AT_HWCAP) & (1UL << 11)) != 0; // HWCAP_S390_VXRS
#endif
    default:
        return false;
    }
}

} // namespace reader_check

namespace console::paths {

// A path by its name in the tests' messages.
inline void PrintTo(Path path, std::ostream* out)
{
    *out << name(path);
}

} // namespace console::paths

namespace reader_check {

// The paths this processor can take, each with its name for messages.
struct NamedPath {
    const char* name;
    console::paths::Path path;
};

// Every one of them: one at a time on every processor, and each form of
// vector register the program has for this architecture that the processor
// has. Asked of the processor once.
inline const std::vector<NamedPath>& paths()
{
    using console::paths::Path;
    static const std::vector<NamedPath> all = [] {
        std::vector<NamedPath> named{{"scalar", Path::scalar}};
        for (const Path form : console::paths::forms) {
            if (processor_can_take(form)) {
                named.push_back({console::paths::name(form), form});
            }
        }
        return named;
    }();
    return all;
}

// The widest of them: the first form after one at a time.
inline console::paths::Path widest()
{
    return paths().size() > 1 ? paths()[1].path : console::paths::Path::scalar;
}

// The buffer the checks read into, one for all of them.
inline console::InputBuffer& shared_buffer()
{
    static const auto buffer = std::make_unique<console::InputBuffer>();
    return *buffer;
}

// Empty when the reader, along `path`, agrees with the model and the
// standard library on every read until all have stopped (and one read
// more); otherwise what differed first. `junk` chooses what the buffer
// holds before the reads.
inline std::string compare(std::string_view bytes, std::vector<std::size_t> pieces,
                           console::paths::Path path = console::paths::Path::widest,
                           std::uint64_t junk = 0)
{
    Feed feed{bytes, std::move(pieces)};
    console::InputBuffer& buffer = shared_buffer();
    fill_with_junk(buffer, bytes.size(), junk);
    console::Reader<Pieces> reader{Pieces{feed}, buffer, path};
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
