// The system calls behind the standard streams: POSIX descriptors 0 and 1,
// or the Windows handles of standard input and output. Each call's partial
// result, interruption and "not ready yet" is handled here and nowhere else.

#include "console.hpp"

#include <algorithm>
#include <array>
#include <climits>

namespace console {
namespace {

// Zero-filled static storage: its pages are untouched until the first read
// or write reaches them, and no constructor runs for them at start-up.
std::array<char, block_size> output_block;
std::array<char, block_size + input_padding> input_block;

} // namespace

char* output_buffer() noexcept
{
    return output_block.data();
}

char* input_buffer() noexcept
{
    return input_block.data();
}

} // namespace console

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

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

#else

#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

constexpr int input_fd = 0;
constexpr int output_fd = 1;

// The smallest piece of output offered to a stream that rejects a write as
// too large for one message.
constexpr std::size_t smallest_piece = 512;

// The largest request handed to one call, so that its result fits ssize_t.
std::size_t clamp(std::size_t size)
{
    return std::min<std::size_t>(size, SSIZE_MAX);
}

bool not_ready(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// A descriptor left non-blocking by whoever started the program reports
// "not ready yet"; that is waited out here, without spinning, until the
// descriptor can be read or written. Where poll itself fails (with the
// open-file limit lowered below one, say), a short sleep stands in for it,
// and the call is simply tried again.
void wait_until_ready(int fd, short events)
{
    pollfd watch{fd, events, 0};
    while (::poll(&watch, 1, -1) < 0) {
        if (errno != EINTR) {
            const timespec pause{0, 10'000'000}; // 10 ms
            ::nanosleep(&pause, nullptr);
            return;
        }
    }
}

// What a read or a write on `fd` that failed with `error` does next: an
// interruption is retried at once, "not ready yet" after waiting for
// `events`; every other error is final. True when the call is to be made
// again.
bool retry_after(int error, int fd, short events)
{
    if (error == EINTR) {
        return true;
    }
    if (not_ready(error)) {
        wait_until_ready(fd, events);
        return true;
    }
    return false;
}

} // namespace

void prepare() noexcept
{
    // A reader that goes away, or a limit on the size of the file written,
    // must not kill the dialogue: the failed write reports EPIPE or EFBIG,
    // later writes are skipped, and the run ends with 0.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}

// End of file and every error but an interruption or "not ready yet"
// (EIO, EISDIR, EBADF and the like) end the input.
std::size_t read_input(char* data, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t got = ::read(input_fd, data, clamp(size));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (!retry_after(errno, input_fd, POLLIN)) {
            return 0;
        }
    }
}

// A datagram socket (an inetd "dgram" service, or a socket with a small send
// buffer) takes each write as one message and rejects one too large for it
// with EMSGSIZE: then halves of the piece are offered, down to a small floor.
// Every other error but an interruption or "not ready yet" (EPIPE, ENOSPC,
// EFBIG, EBADF, EIO and the like), and a write that takes nothing, end the
// output.
std::size_t write_output(const char* data, std::size_t size) noexcept
{
    std::size_t piece = clamp(size);
    for (;;) {
        const ssize_t put = ::write(output_fd, data, piece);
        if (put > 0) {
            return static_cast<std::size_t>(put);
        }
        if (put == 0) {
            return 0;
        }
        if (errno == EMSGSIZE && piece > smallest_piece) {
            piece /= 2;
        } else if (!retry_after(errno, output_fd, POLLOUT)) {
            return 0;
        }
    }
}

} // namespace console

#endif
