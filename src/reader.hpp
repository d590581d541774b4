// Numbers read from standard input, or from any source of bytes.
#pragma once

#include "buffers.hpp"
#include "digits.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace console {

// Numbers read from the bytes that `Source::read(data, size)` delivers into
// the block of an InputBuffer: at most `size` bytes, in pieces of any size
// (a number may be split anywhere between two), waiting until some arrive;
// 0 when the input has ended or failed.
//
// One read skips white space, takes at most one sign directly before the
// digits, then decimal digits as long as they come; the first other byte is
// left for the next read. Once the input has failed (a bad number) or
// ended, every later read takes nothing and asks the source for nothing.
template <class Source> class Reader {
public:
    Reader(Source source, InputBuffer& buffer) : source_(std::move(source)), block_(buffer.block())
    {
    }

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

    // Past the largest magnitude of either side the magnitude stays there,
    // however many digits follow.
    static constexpr std::uint64_t beyond = (std::uint64_t{1} << 31) + 1;

    // The number of a sign and a magnitude; out of range, the bound on its
    // side, and the input fails.
    std::int32_t value_stopping_if_out_of_range(bool negative, std::uint64_t magnitude)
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

    // The rule itself, a byte at a time: a number may stand across any
    // number of reads from the source.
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
        target = value_stopping_if_out_of_range(negative, magnitude);
        return true;
    }

    // The same rule, eight digits at a time, for a number that lies whole in
    // the buffer with the byte after it, as all but the last of a block do.
    // False, having changed nothing, when the buffer ends first.
    bool read_buffered(std::int32_t& target)
    {
        const char* p = block_ + pos_;
        const char* const end = block_ + len_;
        while (p != end && is_space(static_cast<unsigned char>(*p))) {
            ++p;
        }
        if (p == end) {
            return false;
        }
        // Without a branch: random signs would mislead the processor's guess.
        const bool negative = *p == '-';
        p += static_cast<int>(negative || *p == '+');
        if (p == end) {
            return false;
        }
        if (!is_digit(static_cast<unsigned char>(*p))) {
            pos_ = static_cast<std::size_t>(p - block_);
            stopped_ = true;
            target = 0;
            return true;
        }
        std::uint64_t magnitude = 0;
        for (;;) {
            // May reach into the padding, past the bytes read.
            const std::uint64_t eight = digits::load_eight(p);
            const std::size_t count = digits::leading_digits(eight);
            if (count >= static_cast<std::size_t>(end - p)) {
                return false;
            }
            if (count > 0) {
                magnitude = std::min(magnitude * digits::powers_of_ten[count] +
                                         digits::value_of_digits(eight, count),
                                     beyond);
            }
            p += count;
            if (count < 8) {
                break;
            }
        }
        pos_ = static_cast<std::size_t>(p - block_);
        target = value_stopping_if_out_of_range(negative, magnitude);
        return true;
    }

    // The byte at the read position, or -1 at the end of the input. A used-up
    // buffer is filled here, the only place where the program waits; a read
    // that meets the end stops the input, so the source is never asked again.
    int peek()
    {
        if (pos_ == len_) {
            pos_ = 0;
            len_ = source_.read(block_, block_size);
            if (len_ == 0) {
                return -1;
            }
        }
        return static_cast<unsigned char>(block_[pos_]);
    }

    // Moves past the byte at the read position; returns the one after it.
    int next()
    {
        ++pos_;
        return peek();
    }

    Source source_;
    char* block_; // not cleared: only bytes read into it decide anything
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool stopped_ = false; // failed or ended: reads take nothing
};

} // namespace console
