// The standard streams on POSIX systems: descriptors 0 and 1.

#include "system.hpp"

#include "buffers.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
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

// The capacity asked for a pipe on standard output: 1 MiB, the most an
// ordinary user may give a pipe where the system keeps its defaults.
constexpr int wide_pipe = 1 << 20;

// A pipe holds 64 KiB by default on Linux. A long run fills that faster
// than most readers empty it, and every 64 KiB then costs the kernel a sleep
// and a wake-up on each side, most of the CPU time of such a run; a wider
// pipe takes the same writes with far fewer. The bytes and their order stay
// the same. Standard output that is no pipe, a pipe already as wide, and a
// system that refuses (a user's pipes over their limit) leave it as it is.
//
// A wide pipe counts against its user's allowance of pipe buffers, which
// other programs share, so only a run that has proved long asks for one:
// the writer hands a whole block to the system only once it has filled
// one, and then goes on. A short dialogue leaves its pipe as it found it.
void widen_output_pipe_once(std::size_t size)
{
#ifdef F_SETPIPE_SZ
    static bool asked = false;
    if (asked || size < block_size) {
        return;
    }
    asked = true;
    const int capacity = ::fcntl(output_fd, F_GETPIPE_SZ);
    if (capacity >= 0 && capacity < wide_pipe) {
        static_cast<void>(::fcntl(output_fd, F_SETPIPE_SZ, wide_pipe));
    }
#else
    static_cast<void>(size);
#endif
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
    widen_output_pipe_once(size);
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
