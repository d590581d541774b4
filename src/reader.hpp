// Numbers read from standard input, or from any source of bytes.
#pragma once

#include "buffers.hpp"
#include "forms.hpp"
#include "least.hpp"
#include "paths.hpp"
#include "rules.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>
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
//
// The numbers that lie whole in the buffer are taken ahead by the block
// stage (stage/stage.hpp) along `path`, and handed out one by one or as a batch;
// the exact rule reads every other number. The widest path starts as the
// widest that needs no question to the processor, and is settled
// (paths.hpp) once a block's worth of bytes has come, in pieces of any size.
template <class Source> class Reader {
public:
    Reader(Source source, InputBuffer& buffer, std::string_view path = paths::widest)
        : source_(std::move(source)), block_(buffer.block()), settle_(path == paths::widest),
          path_(settle_ ? &paths::provisional() : &paths::settled(path)), entries_(path_->entries)
    {
    }

    // Reads one number into `target`. False when nothing was stored: the
    // input had already stopped, or ended in white space. True when a value
    // was stored: the number, or for a bad number 0 (no digit after the
    // optional sign) or the bound on its side (out of range), after which
    // the input has failed.
    bool read(std::int32_t& target)
    {
        if (next_ != taken_) {
            target = ahead_[next_++];
            return true;
        }
        // The slow way reads into a copy, so that the caller's variable
        // need not live in memory for it.
        std::int32_t value = target;
        const bool stored = read_slowly(value);
        target = value;
        return stored;
    }

    // True once the input has failed or ended: reads take nothing any more.
    bool stopped() const { return stopped_; }

    // How many numbers the next reads hand out without asking the source.
    std::size_t ready() const { return taken_ - next_; }

    // Hands out the next `count` numbers (1 to ready()) at once: the least
    // of them if it is less than `bound`, with its place among them, as
    // Least tells it.
    Least take_below(std::size_t count, std::int32_t bound)
    {
        assert(count > 0 && count <= ready());
        const Least least = entries_.below(ahead_.data() + next_, count, bound);
        next_ += count;
        return least;
    }

    // The name of the path the reader takes numbers along now.
    std::string_view path() const { return path_->name; }

private:
    bool read_slowly(std::int32_t& target)
    {
        if (stopped_) {
            return false;
        }
        if (take_ahead()) {
            target = ahead_[next_++];
            return true;
        }
        return read_byte_by_byte(target);
    }

    // Past the largest magnitude of either side the magnitude stays there,
    // however many digits follow.
    static constexpr std::uint64_t beyond = (std::uint64_t{1} << 31) + 1;

    // The number of a sign and a magnitude; out of range, the bound on its
    // side, and the input fails.
    std::int32_t value_stopping_if_out_of_range(bool negative, std::uint64_t magnitude)
    {
        const bool beyond_bound = magnitude > number::most(negative);
        stopped_ = stopped_ || beyond_bound;
        return number::signed_value(beyond_bound ? number::most(negative) : magnitude, negative);
    }

    // Takes the numbers that lie whole in the buffer ahead; false when there
    // are none.
    bool take_ahead()
    {
        if (pos_ == len_) {
            return false;
        }
        next_ = 0;
        taken_ = entries_.take(block_, pos_, len_, ahead_.data()).numbers;
        return taken_ > 0;
    }

    // Once a block's worth of bytes has come, the input has proved long
    // enough for the question to the processor.
    void settle_once_long(std::size_t got)
    {
        seen_ += got;
        if (settle_ && seen_ >= block_size) {
            settle_ = false;
            path_ = &paths::settled(paths::widest);
            entries_ = path_->entries;
        }
    }

    // The rule itself, a byte at a time: a number may stand across any
    // number of reads from the source.
    bool read_byte_by_byte(std::int32_t& target)
    {
        int c = peek();
        while (chars::is_blank(c)) {
            c = next();
        }
        if (c < 0) {
            stopped_ = true;
            return false;
        }
        const bool negative = c == '-';
        if (chars::is_sign(c)) {
            c = next();
        }
        if (!chars::is_digit(c)) {
            stopped_ = true;
            target = 0;
            return true;
        }
        std::uint64_t magnitude = 0;
        do {
            magnitude = std::min(magnitude * 10 + static_cast<std::uint64_t>(c - '0'), beyond);
            c = next();
        } while (chars::is_digit(c));
        stopped_ = c < 0; // the input ended right after the number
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
            settle_once_long(len_);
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
    bool settle_;          // the widest path is still to be settled
    std::size_t seen_ = 0; // bytes read so far, until it is
    const paths::Form* path_;
    paths::Entries entries_;
    std::array<std::int32_t, capacity> ahead_; // numbers taken ahead
    std::size_t next_ = 0;                     // the next of them to hand out
    std::size_t taken_ = 0;
};

} // namespace console
