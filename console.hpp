// The program's console: numbers read by hand from standard input, which is
// read in blocks, and text gathered for standard output, which is written in
// blocks.
//
// The program can only wait inside a read from the operating system, so that
// is where everything written so far goes out: right before each such read,
// when the output buffer is full, and at the end. Every prompt is therefore
// on the screen or in the pipe before the program waits for its value, while
// numbers that are already in the input buffer cost no write at all.
//
// The reader and the writer are templates over where their bytes come from
// and go to, so that the tests can drive both in-process; the system calls
// behind the standard streams are in console.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace console {

// Size of each buffer, and so of each read and write of a long run.
inline constexpr std::size_t block_size = 65536;

// Bytes past the end of the input buffer that the reader may look at, never
// filled by a read: the number reader takes eight bytes at a time, and the
// last eight may stand past the bytes read. Whatever they hold decides
// nothing.
inline constexpr std::size_t input_padding = 8;

// The platform's calls on the standard streams (console.cpp). Each one
// handles interruptions, streams that are not ready yet and partial results
// of the system, and reports only what the reader and the writer act on.

// Makes the standard streams ready for the run: a reader of standard output
// that goes away, or a limit on the size of the file it writes, ends no
// process, and no byte is translated on the way.
void prepare() noexcept;

// The standard streams' buffers: block_size bytes for output, and
// block_size + input_padding for input. They are static storage, as the C
// library keeps its own, not the stack: the program runs under a small stack
// limit, and no page of them is touched before it is used.
char* output_buffer() noexcept;
char* input_buffer() noexcept;

// GCC is told that `data` holds `size` bytes, so that a fortified build
// checks what the system reads into it at run time.
#if defined(__GNUC__) && !defined(__clang__)
#define CONSOLE_HOLDS(data, size) __attribute__((access(write_only, data, size)))
#else
#define CONSOLE_HOLDS(data, size)
#endif

// Reads at most `size` bytes of standard input into `data`, waiting until
// some arrive. Returns how many; 0 when the input has ended or failed.
std::size_t read_input(char* data, std::size_t size) noexcept CONSOLE_HOLDS(1, 2);

// Writes some of the `size` bytes at `data` to standard output, waiting
// while it cannot take them yet. Returns how many (at least 1), or 0 when
// standard output can take no more.
std::size_t write_output(const char* data, std::size_t size) noexcept;

// Output gathered in a buffer of block_size bytes at `buffer` and handed to
// `Sink::write` (with the contract of write_output) in blocks. After a failed
// write every later write is skipped: nothing is reported, and the run goes on.
template <class Sink> class Writer {
public:
    Writer(Sink sink, char* buffer) : sink_(std::move(sink)), buffer_(buffer) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    Writer(Writer&&) = delete;
    Writer& operator=(Writer&&) = delete;

    void write(std::string_view text)
    {
        if (text.size() > block_size - used_) {
            flush();
            if (text.size() > block_size) {
                put(text.data(), text.size());
                return;
            }
        }
        copy(buffer_ + used_, text);
        used_ += text.size();
    }

    // In decimal, with a "-" for a negative number and nothing else.
    void write(std::int32_t number)
    {
        constexpr std::size_t widest = 11; // "-2147483648"
        if (block_size - used_ < widest) {
            flush();
        }
        char* const at = buffer_ + used_;
        used_ += static_cast<std::size_t>(std::to_chars(at, at + widest, number).ptr - at);
    }

    void flush()
    {
        put(buffer_, used_);
        used_ = 0;
    }

    // True once the sink has refused a write: nothing written reaches it any more.
    bool failed() const { return failed_; }

private:
    // A text of 4 to 16 bytes, as every prompt is, goes in two overlapping
    // pieces of a fixed size, which compile to a few moves instead of a call.
    static void copy(char* to, std::string_view text)
    {
        const char* const from = text.data();
        const std::size_t size = text.size();
        if (size >= 8 && size <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4 && size < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else if (size > 0) { // an empty view may have no storage at all
            std::memcpy(to, from, size);
        }
    }

    void put(const char* data, std::size_t size)
    {
        while (size > 0 && !failed_) {
            const std::size_t done = sink_.write(data, size);
            failed_ = done == 0;
            data += done;
            size -= done;
        }
    }

    Sink sink_;
    char* buffer_; // block_size bytes, not cleared: only bytes put here are read
    std::size_t used_ = 0;
    bool failed_ = false;
};

// The prompt for the values after the first, "a[" then the index in decimal
// then "]=", for the index 1, 2, 3 and on: the index is kept as text and
// counted up in place, so that a prompt costs one copy and no division.
class IndexPrompt {
public:
    // The prompt for `index` (at least 1) first.
    explicit IndexPrompt(std::int32_t index = 1)
    {
        char* const end = text_.data() + text_.size() - 2;
        char* const digits = end - widest_index;
        char* const written = std::to_chars(digits, end, index).ptr;
        // Right-aligned: the digits end where "]=" begins.
        std::memmove(end - (written - digits), digits, static_cast<std::size_t>(written - digits));
        first_ = text_.size() - 4 - static_cast<std::size_t>(written - digits);
        text_[first_] = 'a';
        text_[first_ + 1] = '[';
    }

    std::string_view text() const { return {text_.data() + first_, text_.size() - first_}; }

    // On to the next index: the last digit goes up by one, each 9 before it
    // turns into 0, and past all nines the prompt grows by a leading 1. An
    // index stays below 2147483647, whose ten digits are the most it holds.
    void count_up()
    {
        std::size_t at = text_.size() - 3; // the last digit
        while (text_[at] == '9') {
            text_[at--] = '0';
        }
        if (text_[at] != '[') {
            ++text_[at];
        } else if (first_ > 0) {
            text_[at] = '1';
            text_[--at] = '[';
            text_[--at] = 'a';
            first_ = at;
        }
    }

private:
    static constexpr std::size_t widest_index = 10; // "2147483647"
    std::array<char, widest_index + 4> text_{
        {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ']', '='}};
    std::size_t first_ = 0; // where "a[" begins
};

// Numbers read from bytes that `Source::read` (with the contract of
// read_input) delivers into the block_size bytes at `buffer` in pieces of any
// size, so that a number may be split anywhere between two of them. The
// buffer holds input_padding bytes more, which no read fills.
//
// One read skips white space, takes at most one sign directly before the
// digits, then decimal digits as long as they come; the first other byte is
// left for the next read. Once the input has failed (a bad number) or ended,
// every later read takes nothing and asks the source for nothing.
template <class Source> class Reader {
public:
    Reader(Source source, char* buffer) : source_(std::move(source)), buffer_(buffer) {}

    // Reads one number into `target`. False when nothing was stored: the
    // input had already stopped, or ended in white space. True when a value
    // was stored: the number, or for a bad number 0 (no digit after the
    // optional sign) or the bound on its side (out of range), after which
    // the input has failed.
    bool read(std::int32_t& target)
    {
        if (stopped_) {
            return false;
        }
        return read_buffered(target) || read_byte_by_byte(target);
    }

    // True once the input has failed or ended: reads take nothing any more.
    bool stopped() const { return stopped_; }

private:
    static bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool is_digit(int c) { return c >= '0' && c <= '9'; }

    // Leading zeros add nothing; past the largest magnitude of either side
    // the value stays there, however many digits follow.
    static constexpr std::uint64_t beyond = (std::uint64_t{1} << 31) + 1;

    // What a number's sign and magnitude give: the number, or for one out
    // of range the bound on its side, after which the input has failed.
    std::int32_t value(bool negative, std::uint64_t magnitude)
    {
        constexpr std::uint64_t most = std::uint64_t{1} << 31; // of -2147483648
        const std::uint64_t limit = negative ? most : most - 1;
        if (magnitude > limit) {
            stopped_ = true;
            magnitude = limit;
        }
        const auto number = static_cast<std::int64_t>(magnitude);
        return static_cast<std::int32_t>(negative ? -number : number);
    }

    // The rule, a byte at a time: it reads the next block whenever the
    // buffer is used up, so a number may stand across any number of reads.
    bool read_byte_by_byte(std::int32_t& target)
    {
        int c = peek();
        while (is_space(c)) {
            c = next();
        }
        if (c < 0) {
            stopped_ = true;
            return false;
        }
        const bool negative = c == '-';
        if (c == '-' || c == '+') {
            c = next();
        }
        if (!is_digit(c)) {
            stopped_ = true;
            target = 0;
            return true;
        }
        std::uint64_t magnitude = 0;
        do {
            magnitude = std::min(magnitude * 10 + static_cast<std::uint64_t>(c - '0'), beyond);
            c = next();
        } while (is_digit(c));
        stopped_ = c < 0; // the input ended right after the number
        target = value(negative, magnitude);
        return true;
    }

    // The same rule where the whole number and the byte after it are in the
    // buffer already, as they are for all but the last number of a block:
    // with the read position in a local pointer, and the digits taken eight
    // at a time. False, having changed nothing, when the buffer ends first;
    // the byte-by-byte rule then reads the number.
    bool read_buffered(std::int32_t& target)
    {
        const char* p = buffer_ + pos_;
        const char* const end = buffer_ + len_;
        while (p != end && is_space(static_cast<unsigned char>(*p))) {
            ++p;
        }
        if (p == end) {
            return false;
        }
        // The sign is stepped over without a branch: random signs would
        // send the processor the wrong way every other number.
        const bool negative = *p == '-';
        p += static_cast<int>(negative || *p == '+');
        if (p == end) {
            return false;
        }
        if (!is_digit(static_cast<unsigned char>(*p))) {
            pos_ = static_cast<std::size_t>(p - buffer_);
            stopped_ = true;
            target = 0;
            return true;
        }
        std::uint64_t magnitude = 0;
        for (;;) {
            // The next eight bytes, of which the first `digits` are digits;
            // they may reach into the padding, past the bytes read.
            const std::uint64_t eight = load_eight(p);
            const std::size_t digits = leading_digits(eight);
            if (digits >= static_cast<std::size_t>(end - p)) {
                return false; // the digits run to the end of the buffer
            }
            if (digits > 0) {
                magnitude = std::min(
                    magnitude * powers_of_ten[digits] + value_of_digits(eight, digits), beyond);
            }
            p += digits;
            if (digits < 8) {
                break;
            }
        }
        pos_ = static_cast<std::size_t>(p - buffer_);
        target = value(negative, magnitude);
        return true;
    }

    // Eight bytes from `p` on, the first in the lowest bits, whatever the
    // byte order of the processor.
    static std::uint64_t load_eight(const char* p)
    {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, p, sizeof bytes);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        bytes = __builtin_bswap64(bytes);
#endif
        return bytes;
    }

    // How many of the eight bytes, from the first on, are digits.
    static std::size_t leading_digits(std::uint64_t eight)
    {
        constexpr std::uint64_t ones = 0x0101010101010101;
        // Each digit becomes 0 to 9; every other byte becomes 10 or more, or
        // has its high bit set. Adding 0x76 to the low seven bits sets the
        // high bit of exactly those of 10 or more, with no carry between bytes.
        const std::uint64_t x = eight ^ (ones * '0');
        const std::uint64_t not_digit = (((x & (ones * 0x7f)) + ones * 0x76) | x) & (ones * 0x80);
        if (not_digit == 0) {
            return 8;
        }
        // Below the first flag, at bit 8j + 7, lie the low bits of bytes 0
        // to j; the multiplication adds them up into the top byte.
        const std::uint64_t below = (not_digit & (~not_digit + 1)) - 1;
        return static_cast<std::size_t>(((below & ones) * ones) >> 56) - 1;
    }

    // 10 to the power of each number of digits one step can take.
    static constexpr std::array<std::uint64_t, 9> powers_of_ten{
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

    // The value of the first `digits` bytes (1 to 8), all digits, the first
    // the most significant: they are moved to the top, so that the bytes
    // below them count as leading zeros, and then combined in pairs, fours
    // and the eight.
    static std::uint64_t value_of_digits(std::uint64_t eight, std::size_t digits)
    {
        std::uint64_t v = (eight << (8 * (8 - digits))) & 0x0f0f0f0f0f0f0f0f;
        v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ff;
        v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffff;
        return (v * 10000 + (v >> 32)) & 0xffffffff;
    }

    // The byte at the read position, or -1 at the end of the input. When the
    // buffer is used up this reads the next block, the only place where the
    // program can wait. Every read that meets the end stops the input, so
    // the source is never asked again after it has reported the end.
    int peek()
    {
        if (pos_ == len_) {
            pos_ = 0;
            len_ = source_.read(buffer_, block_size);
            if (len_ == 0) {
                return -1;
            }
        }
        return static_cast<unsigned char>(buffer_[pos_]);
    }

    // Moves past the byte at the read position; returns the one after it.
    int next()
    {
        ++pos_;
        return peek();
    }

    Source source_;
    char* buffer_; // block_size + input_padding bytes, not cleared: only
                   // bytes put here decide anything
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool stopped_ = false; // failed or ended: reads take nothing
};

// The standard streams, as the program uses them.

struct StandardOutput {
    static std::size_t write(const char* data, std::size_t size) noexcept
    {
        return write_output(data, size);
    }
};

class Output : public Writer<StandardOutput> {
public:
    Output() : Writer(StandardOutput{}, output_buffer()) {}
};

// Standard input, which first sends out everything written so far: the
// program is about to wait for its user.
class StandardInput {
public:
    explicit StandardInput(Output& out) : out_(&out) {}
    std::size_t read(char* data, std::size_t size) noexcept
    {
        out_->flush();
        return read_input(data, size);
    }

private:
    Output* out_;
};

class Input : public Reader<StandardInput> {
public:
    explicit Input(Output& out) : Reader(StandardInput{out}, input_buffer()) {}
};

// True when nothing the program still does can be seen: the input has
// stopped, so nothing more is read, and standard output has failed, so
// nothing more is written.
inline bool nothing_left_to_show(const Input& in, const Output& out)
{
    return in.stopped() && out.failed();
}

} // namespace console
