// The standard streams under WASI: descriptors 0 and 1 of the runtime that
// runs the program (wasmtime, wasmer, Node, a browser's shim). WASI has no
// signals, so a reader that goes away or a full disk is an error of the
// write, never the end of the process; and no pipe is widened, as WASI
// has no call that asks for it. The runtime hands over the bytes as they
// are.

#include "system.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

constexpr int input_fd = 0;
constexpr int output_fd = 1;

// The smallest piece of output offered to a stream that rejects a write as
// too large for one message (a datagram socket that the runtime passes on).
constexpr std::size_t smallest_piece = 512;

// The largest request handed to one call, so that its result fits ssize_t.
std::size_t clamp(std::size_t size)
{
    return std::min<std::size_t>(size, SSIZE_MAX);
}

// A runtime that hands over a stream of its host left non-blocking reports
// "not ready yet"; that is waited out with the runtime's own poll, until
// the stream can be read or written. Where the runtime cannot wait on it
// (it answers with an error), a short sleep stands in, and the call is
// simply tried again.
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
    if (error == EAGAIN) {
        wait_until_ready(fd, events);
        return true;
    }
    return false;
}

} // namespace

// Nothing to make ready: no signal to turn away, no translation to turn off.
void prepare() noexcept {}

// End of file and every error but an interruption or "not ready yet"
// (EIO, EBADF, ENOTCAPABLE and the like) end the input.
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

// A message too large for a datagram socket is offered again in halves,
// down to a small floor. Every other error but an interruption or "not
// ready yet" (EPIPE, ENOSPC, EFBIG, EBADF, EIO and the like), and a write
// that takes nothing, end the output.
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
