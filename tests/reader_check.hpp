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

// True where the processor has what the path of `name` needs, as the
// compiler's own run-time library or the system tells it, apart from the
// program's own question.
inline bool processor_can_take(std::string_view name)
{
    if (name == "scalar") {
        return true;
    }
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    const bool sse41 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
                       __builtin_cpu_supports("popcnt");
    if (name == "sse2") {
        return __builtin_cpu_supports("sse2");
    }
    if (name == "sse41") {
        return sse41;
    }
    if (name == "avx2") {
        return sse41 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2");
    }
#elif defined(__aarch64__)
    if (name == "neon") {
        return true; // every 64-bit ARM processor
    }
#elif defined(__arm__)
    if (name == "neon") {
        return (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0;
    }
#elif defined(__powerpc64__)
    if (name == "vsx") {
        return true; // every POWER8 and newer
    }
#elif defined(__s390x__)
    if (name == "zvector") {
        return (getauxval(AT_HWCAP) & HWCAP_S390_VXRS) != 0;
    }
#elif defined(__wasm_simd128__)
    if (name == "simd128") {
        return true; // a module with SIMD runs only where the engine has it
    }
#endif
    return false;
}

// A path this processor can take: its name for messages, and its entry
// points.
struct NamedPath {
    std::string_view name;
    console::paths::Entries entries;
};

// Every one of them: one at a time on every processor, and each form of
// vector register the program has for this architecture that the processor
// has, widest first after one at a time. Asked of the processor once.
inline const std::vector<NamedPath>& paths()
{
    static const std::vector<NamedPath> all = [] {
        std::vector<NamedPath> named{
            {"scalar", console::paths::table[console::paths::forms].entries}};
        for (std::size_t at = 0; at < console::paths::forms; ++at) {
            const console::paths::Form& form = console::paths::table[at];
            if (processor_can_take(form.name)) {
                named.push_back({form.name, form.entries});
            }
        }
        return named;
    }();
    return all;
}

// The name of the widest of them: the first form after one at a time.
inline std::string_view widest()
{
    return paths().size() > 1 ? paths()[1].name : std::string_view("scalar");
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
                           std::string_view path = console::paths::widest, std::uint64_t junk = 0)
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
