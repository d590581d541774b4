// The standard streams on POSIX systems: descriptors 0 and 1, read and
// written as posix_io.hpp does it, with the system's own two aids: signals
// that would end the process turned away, and a wider pipe for a long run.

#include "system.hpp"

#include "buffers.hpp"
#include "posix_io.hpp"

#include <csignal>
#include <fcntl.h>

namespace console {
namespace {

constexpr int input_fd = 0;
constexpr int output_fd = 1;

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

std::size_t read_input(char* data, std::size_t size) noexcept
{
    return posix_io::read_some(input_fd, data, size);
}

std::size_t write_output(const char* data, std::size_t size) noexcept
{
    widen_output_pipe_once(size);
    return posix_io::write_some(output_fd, data, size);
}

} // namespace console
