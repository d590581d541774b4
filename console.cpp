// The system calls behind the standard streams: POSIX descriptors 0 and 1,
// or the Windows handles of standard input and output. Each call's partial
// result, interruption and "not ready yet" is handled here and nowhere else.

#include "console.hpp"

#include <algorithm>
#include <climits>

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace console {
namespace {

// The largest request handed to one call, which counts in 32 bits.
DWORD clamp(std::size_t size)
{
    return static_cast<DWORD>(std::min<std::size_t>(size, INT_MAX));
}

} // namespace

// Handles carry bytes untranslated, and a closed pipe is an error of the
// call, not a signal: nothing to set up.
void prepare() noexcept {}

// A console reports its end-of-input key (Ctrl-Z at the start of a line) as
// a read of 0 bytes, like the end of a file. A pipe whose writer has gone
// fails the call; a missing handle does too. Either ends the input.
std::size_t read_input(char* data, std::size_t size) noexcept
{
    DWORD got = 0;
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), data, clamp(size), &got, nullptr) == 0) {
        return 0;
    }
    return got;
}

std::size_t write_output(const char* data, std::size_t size) noexcept
{
    DWORD put = 0;
    if (WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), data, clamp(size), &put, nullptr) == 0) {
        return 0;
    }
    return put;
}

} // namespace console

#else

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

constexpr int input_fd = 0;
constexpr int output_fd = 1;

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
// descriptor can be read or written. False when even waiting fails.
bool wait_until_ready(int fd, short events)
{
    pollfd watch{fd, events, 0};
    while (::poll(&watch, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Makes one read or write (`call`, on `fd`) through interruptions, and
// through "not ready yet" by waiting for `events`. Returns its count, or 0
// after any other error.
template <class Call> std::size_t retried(int fd, short events, Call call)
{
    for (;;) {
        const ssize_t done = call();
        if (done >= 0) {
            return static_cast<std::size_t>(done);
        }
        if (errno == EINTR || (not_ready(errno) && wait_until_ready(fd, events))) {
            continue;
        }
        return 0;
    }
}

} // namespace

void prepare() noexcept
{
    // A reader that goes away must not kill the dialogue: the failed write
    // reports EPIPE, later writes are skipped, and the run ends with 0.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
}

// End of file and every error but an interruption or "not ready yet"
// (EIO, EISDIR, EBADF and the like) end the input.
std::size_t read_input(char* data, std::size_t size) noexcept
{
    return retried(input_fd, POLLIN, [&] { return ::read(input_fd, data, clamp(size)); });
}

// Every error but an interruption or "not ready yet" (EPIPE, ENOSPC, EBADF,
// EIO and the like), and a write that takes nothing, end the output.
std::size_t write_output(const char* data, std::size_t size) noexcept
{
    return retried(output_fd, POLLOUT, [&] { return ::write(output_fd, data, clamp(size)); });
}

} // namespace console

#endif
