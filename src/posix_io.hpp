// Reads and writes on POSIX descriptors, as the platforms with them (POSIX
// systems, system_posix.cpp, and WASI runtimes, system_wasi.cpp) make them:
// an interruption retried at once, "not ready yet" waited out asleep, a
// message too large for a datagram socket offered again in smaller pieces,
// and every other error final, in one place.
#pragma once

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace console::posix_io {

// The smallest piece of output offered to a stream that rejects a write as
// too large for one message.
inline constexpr std::size_t smallest_piece = 512;

// The largest request handed to one call, so that its result fits ssize_t.
inline std::size_t clamp(std::size_t size)
{
    return std::min<std::size_t>(size, SSIZE_MAX);
}

inline bool not_ready(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// A descriptor left non-blocking by whoever started the program reports
// "not ready yet"; that is waited out here, without spinning, until the
// descriptor can be read or written. Where poll itself fails (with the
// open-file limit lowered below one, say, or a runtime that cannot wait on
// the stream), a short sleep stands in for it, and the call is simply
// tried again.
inline void wait_until_ready(int fd, short events)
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
inline bool retry_after(int error, int fd, short events)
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

// Reads at most `size` bytes from `fd`: how many, 0 at the end of the input
// and for every error but an interruption or "not ready yet" (EIO, EISDIR,
// EBADF and the like).
inline std::size_t read_some(int fd, char* data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, data, clamp(size));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (!retry_after(errno, fd, POLLIN)) {
            return 0;
        }
    }
}

// Writes some of the `size` bytes at `data` to `fd`: how many (at least 1),
// or 0 where it takes no more. A datagram socket (an inetd "dgram" service,
// or a socket with a small send buffer) takes each write as one message
// and rejects one too large for it with EMSGSIZE: then halves of the piece
// are offered, down to a small floor. Every other error but an
// interruption or "not ready yet" (EPIPE, ENOSPC, EFBIG, EBADF, EIO and the
// like), and a write that takes nothing, end the output.
inline std::size_t write_some(int fd, const char* data, std::size_t size)
{
    std::size_t piece = clamp(size);
    for (;;) {
        const ssize_t put = ::write(fd, data, piece);
        if (put > 0) {
            return static_cast<std::size_t>(put);
        }
        if (put == 0) {
            return 0;
        }
        if (errno == EMSGSIZE && piece > smallest_piece) {
            piece /= 2;
        } else if (!retry_after(errno, fd, POLLOUT)) {
            return 0;
        }
    }
}

} // namespace console::posix_io
