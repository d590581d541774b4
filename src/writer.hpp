// Text and numbers gathered for standard output, or for any sink of bytes.
#pragma once

#include "buffers.hpp"

#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace console {

// A text whose storage may be read `OutputBuffer::padding` bytes past its
// end, as the prompts are kept: it is copied in moves of that many bytes,
// one for a prompt.
struct PaddedText {
    const char* data;
    std::size_t size; // at most a block

    operator std::string_view() const { return {data, size}; } // NOLINT: a text like any
};

// Output gathered in an OutputBuffer and handed to `Sink::write(data, size)`
// a block at a time. The sink writes some of the bytes, waiting while it
// cannot take them yet, and returns how many (at least 1), or 0 when it can
// take no more. After that every later write is skipped: nothing is
// reported, and the run goes on.
template <class Sink> class Writer {
public:
    Writer(Sink sink, OutputBuffer& buffer) : sink_(std::move(sink)), buffer_(buffer.block()) {}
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
        if (!text.empty()) { // an empty view may have no storage at all
            std::memcpy(buffer_ + used_, text.data(), text.size());
        }
        used_ += text.size();
    }

    void write(PaddedText text)
    {
        assert(text.size <= block_size);
        if (text.size > block_size - used_) {
            // The block is filled to its end first: a long run goes out in
            // whole blocks.
            const std::size_t part = block_size - used_;
            std::memcpy(buffer_ + used_, text.data, part);
            used_ = block_size;
            flush();
            text = {text.data + part, text.size - part};
        }
        // Moves of a fixed size, which the compiler writes out as a few
        // vector moves each; where words move only to and from their own
        // places, one copy of the text as it is.
        if constexpr (words_at_any_place) {
            constexpr std::size_t move = OutputBuffer::move;
            for (std::size_t at = 0; at < text.size; at += move) {
                std::memcpy(buffer_ + used_ + at, text.data + at, move);
            }
        } else {
            std::memcpy(buffer_ + used_, text.data, text.size);
        }
        used_ += text.size;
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
    char* buffer_; // the block, not cleared: only bytes put here are sent
    std::size_t used_ = 0;
    bool failed_ = false;
};

} // namespace console
