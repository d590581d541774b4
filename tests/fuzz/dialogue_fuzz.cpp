// Fuzz target: the whole dialogue in-process, on arbitrary bytes cut into
// arbitrary pieces, against the same dialogue written plainly with the
// standard library's string streams. Every byte written must agree.
//
// The first byte's low four bits say how many of the bytes after it are
// piece sizes, used in turn, as for the reader's target; its high four bits
// choose where the output stops taking bytes, as a closed pipe does, so
// that a count of two thousand million costs no more than a block or so.
// The rest is the input.

#include "dialogue.hpp"
#include "pieces.hpp"
#include "reader.hpp"
#include "reader_check.hpp"
#include "writer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The dialogue with std::istringstream and `>>`, its output cut at `limit`.
std::string plain_dialogue(std::string_view input, std::size_t limit)
{
    std::istringstream in{std::string(input)};
    std::ostringstream out;
    // False when nothing was stored: the stream had stopped, or held only
    // white space. A bad number stores 0 or the nearer bound.
    const auto read = [&in](std::int32_t& target) {
        if (!in.good()) {
            return false;
        }
        in >> std::ws;
        if (in.eof()) {
            return false;
        }
        in >> target;
        return true;
    };
    const auto written = [&out] { return static_cast<std::size_t>(out.tellp()); };
    std::int32_t n = 0;
    std::int32_t minimum = 0;
    std::int32_t k = 1;
    out << "n=";
    read(n);
    out << "a[0]=";
    read(minimum);
    for (std::int32_t i = 1; i < n && written() < limit; ++i) {
        out << "a[" << i << "]=";
        std::int32_t a = 0;
        if (read(a) && a < minimum) {
            k = i + 1;
            minimum = a;
        }
    }
    out << "minimul este " << minimum << " si ordinul minimului este " << k;
    return out.str().substr(0, limit);
}

// A sink that takes `limit` bytes in all, then refuses every write.
class Limited {
public:
    Limited(std::string& taken, std::size_t limit) : taken_(&taken), limit_(limit) {}
    std::size_t write(const char* data, std::size_t size)
    {
        const std::size_t put = std::min(size, limit_ - taken_->size());
        taken_->append(data, put);
        return put;
    }

private:
    std::string* taken_;
    std::size_t limit_;
};

using Output = console::Writer<Limited>;

// The pieces, with everything written so far sent out before each read, as
// the program's standard input does.
class Flushing {
public:
    Flushing(testing_pieces::Feed& feed, Output& out) : pieces_(feed), out_(&out) {}
    std::size_t read(char* data, std::size_t size)
    {
        out_->flush();
        return pieces_.read(data, size);
    }

private:
    testing_pieces::Pieces pieces_;
    Output* out_;
};

// What the dialogue writes on `input`, read along `path`, cut at `limit`.
std::string project_dialogue(std::string_view input, std::vector<std::size_t> pieces,
                             std::size_t limit, std::string_view path)
{
    static console::OutputBuffer output_buffer;
    reader_check::fill_with_junk(reader_check::shared_buffer(), input.size(), limit);
    std::string taken;
    testing_pieces::Feed feed{input, std::move(pieces)};
    {
        Output out{Limited{taken, limit}, output_buffer};
        console::Reader<Flushing> in{Flushing{feed, out}, reader_check::shared_buffer(), path};
        dialogue::run(in, out);
    }
    return taken;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t count = std::min<std::size_t>(data[0] % 16, size - 1);
    const std::size_t cut = data[0] / 16;
    const std::size_t limit = cut == 0 ? console::block_size + 1 : cut * 1361;
    const std::vector<std::size_t> pieces(data + 1, data + 1 + count);
    const std::string_view input(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);
    const std::string want = plain_dialogue(input, limit);
    for (const auto& [name, entries] : reader_check::paths()) {
        const std::string got = project_dialogue(input, pieces, limit, name);
        if (got != want) {
            const auto parted = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
            const auto at = static_cast<std::size_t>(parted.first - got.begin());
            static_cast<void>(std::fprintf(stderr,
                                           "the dialogues (%s) part at byte %zu of %zu and %zu:\n"
                                           "  project: %.60s\n  plain:   %.60s\n",
                                           std::string(name).c_str(), at, got.size(), want.size(),
                                           got.c_str() + at, want.c_str() + at));
            std::abort();
        }
    }
    return 0;
}
