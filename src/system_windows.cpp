// The standard streams on Windows: the handles of standard input and output.

#include "system.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace console {
namespace {

// Where standard input is a file or a pipe, Windows marks the end of a text
// with a Ctrl-Z byte (as `copy /a` and older editors leave it), and the C
// runtime's standard streams report the end of the input there. At the
// console, Ctrl-Z at the start of a line and then Enter already reads as 0
// bytes.
constexpr char end_of_text = '\x1a';
bool input_ends_at_ctrl_z = false;
bool input_ended = false; // a Ctrl-Z byte has been met

// The smallest piece of output offered to a stream that rejects a write as
// too large for one message.
constexpr DWORD smallest_piece = 512;

// The largest request handed to one call, which counts in 32 bits.
DWORD clamp(std::size_t size)
{
    return static_cast<DWORD>(std::min<std::size_t>(size, INT_MAX));
}

} // namespace

// Handles carry bytes untranslated, and a closed pipe is an error of the
// call, not a signal. What is left is to learn whether standard input is a
// console.
void prepare() noexcept
{
    DWORD mode = 0;
    input_ends_at_ctrl_z = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0;
}

// A console reports its end-of-input key as a read of 0 bytes, like the end
// of a file. A pipe whose writer has gone fails the call; a missing handle
// does too. Either ends the input, and so does a Ctrl-Z byte in a file or a
// pipe: no byte from it on is handed out, and every later read meets the end.
std::size_t read_input(char* data, std::size_t size) noexcept
{
    DWORD got = 0;
    if (input_ended ||
        ReadFile(GetStdHandle(STD_INPUT_HANDLE), data, clamp(size), &got, nullptr) == 0) {
        return 0;
    }
    if (input_ends_at_ctrl_z) {
        if (const void* end = std::memchr(data, end_of_text, got)) {
            input_ended = true;
            return static_cast<std::size_t>(static_cast<const char*>(end) - data);
        }
    }
    return got;
}

// A datagram socket rejects a write too large for one message, under more
// than one error code (WSAEMSGSIZE, or ERROR_GEN_FAILURE under Wine): so a
// failed write is offered again in halves, down to a small floor, before the
// output counts as failed. A pipe whose reader has gone fails at once.
std::size_t write_output(const char* data, std::size_t size) noexcept
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    for (DWORD piece = clamp(size);; piece /= 2) {
        DWORD put = 0;
        if (WriteFile(out, data, piece, &put, nullptr) != 0) {
            return put;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || piece <= smallest_piece) {
            return 0;
        }
    }
}

} // namespace console
