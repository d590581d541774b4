#include "process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace testing_process {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void close_fd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// The test process writes into pipes that a child may have stopped reading:
// such a write must fail with EPIPE instead of killing the test.
void ignore_broken_pipes()
{
    static const bool done = [] {
        static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
        return true;
    }();
    (void)done;
}

std::vector<std::string> command_line()
{
    std::vector<std::string> words;
    if (const char* wrapper = std::getenv("MINIMUM_WRAPPER")) {
        std::istringstream in(wrapper);
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
    }
    words.emplace_back(program());
    return words;
}

// Starts the program with the given descriptors as its standard streams
// (-1: leave that stream closed). `terminal` makes the child a session leader
// whose controlling terminal is the pseudo-terminal named by `tty`.
pid_t start(int in, int out, int err, const char* tty = nullptr)
{
    const std::vector<std::string> words = command_line();
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        if (tty != nullptr) {
            ::setsid();
            const int slave = ::open(tty, O_RDWR);
            if (slave < 0) {
                ::_exit(127);
            }
            termios mode{};
            ::tcgetattr(slave, &mode);
            mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(slave, TCSANOW, &mode);
            in = slave;
            out = slave;
        }
        const std::array<int, 3> wanted{in, out, err};
        for (int fd = 0; fd < 3; ++fd) {
            const int from = wanted[static_cast<std::size_t>(fd)];
            if (from < 0) {
                ::close(fd);
            } else if (from != fd) {
                ::dup2(from, fd);
            }
        }
        // The child must meet SIGPIPE as a user's shell gives it.
        static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void make_pipe(std::array<int, 2>& fds)
{
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
        fail("pipe2");
    }
}

int open_fd(const char* path, int flags)
{
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd < 0) {
        fail(std::string("open ") + path);
    }
    return fd;
}

// Reads what is there from fd into text, at most `piece` bytes, and never
// more than `limit` in all; false at end of stream.
bool drain(int fd, std::string& text, std::size_t limit = std::numeric_limits<std::size_t>::max(),
           std::size_t piece = std::numeric_limits<std::size_t>::max())
{
    std::array<char, 65536> chunk{};
    const std::size_t want = std::min({chunk.size(), piece, limit - std::min(limit, text.size())});
    if (want == 0) {
        return false;
    }
    const ssize_t got = ::read(fd, chunk.data(), want);
    if (got < 0 && errno == EINTR) {
        return true;
    }
    if (got <= 0) { // end, or EIO from a terminal whose other side is gone
        return false;
    }
    text.append(chunk.data(), static_cast<std::size_t>(got));
    return true;
}

int remaining_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

int wait_for(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    return status;
}

void set_nonblocking(int fd)
{
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        fail("fcntl");
    }
}

// One stream of the child: the descriptor the child gets, and the end the
// test keeps (-1 where there is none).
struct Ends {
    int child = -1;
    int ours = -1;
};

void write_all(int fd, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            fail("write");
        }
        done += static_cast<std::size_t>(put);
    }
}

Ends open_input(Input kind, std::string_view input)
{
    Ends ends;
    switch (kind) {
    case Input::pipe: {
        std::array<int, 2> fds{};
        make_pipe(fds);
        ends = {fds[0], fds[1]};
        set_nonblocking(ends.ours);
        break;
    }
    case Input::file: {
        std::string name = "/tmp/minimum-input-XXXXXX";
        ends.child = ::mkostemp(name.data(), O_CLOEXEC);
        if (ends.child < 0) {
            fail("mkostemp");
        }
        ::unlink(name.c_str());
        write_all(ends.child, input);
        ::lseek(ends.child, 0, SEEK_SET);
        break;
    }
    case Input::closed:
        break;
    case Input::directory:
        ends.child = open_fd("/", O_RDONLY | O_DIRECTORY);
        break;
    }
    return ends;
}

Ends open_output(Output kind)
{
    Ends ends;
    switch (kind) {
    case Output::pipe:
    case Output::broken: {
        std::array<int, 2> fds{};
        make_pipe(fds);
        ends = {fds[1], fds[0]};
        if (kind == Output::broken) {
            close_fd(ends.ours);
        }
        break;
    }
    case Output::full:
        ends.child = open_fd("/dev/full", O_WRONLY);
        break;
    case Output::closed:
        break;
    }
    return ends;
}

// The test's side of one run: feeds the child's standard input and
// collects its standard output and error, at the pace the options ask for.
class Exchange {
public:
    Exchange(std::string_view input, const Options& options, int feed, int out, int err)
        : input_(input), options_(options), feed_(feed), out_(out), err_(err)
    {
        if (input_.empty()) {
            close_fd(feed_);
        }
    }
    ~Exchange()
    {
        close_fd(feed_);
        close_fd(out_);
        close_fd(err_);
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    Exchange(Exchange&&) = delete;
    Exchange& operator=(Exchange&&) = delete;

    // Until the child has closed its output and error; false at the deadline.
    bool run(Result& result, Clock::time_point deadline)
    {
        while (feed_ >= 0 || out_ >= 0 || err_ >= 0) {
            const Clock::time_point now = Clock::now();
            std::array<pollfd, 3> watch{{{next_feed_ <= now ? feed_ : -1, POLLOUT, 0},
                                         {next_read_ <= now ? out_ : -1, POLLIN, 0},
                                         {err_, POLLIN, 0}}};
            const int ready = ::poll(watch.data(), watch.size(), remaining_ms(wake(now, deadline)));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready < 0 || (ready == 0 && Clock::now() >= deadline)) {
                return false;
            }
            if (watch[0].revents != 0) {
                feed_some();
            }
            if (watch[1].revents != 0) {
                if (!drain(out_, result.out, options_.keep, options_.read_piece)) {
                    close_fd(out_);
                }
                next_read_ = Clock::now() + options_.read_pause;
            }
            if (watch[2].revents != 0 && !drain(err_, result.err)) {
                close_fd(err_);
            }
        }
        return true;
    }

private:
    // The deadline, or sooner the end of a slow writer's or reader's rest.
    Clock::time_point wake(Clock::time_point now, Clock::time_point deadline) const
    {
        Clock::time_point at = deadline;
        if (feed_ >= 0 && next_feed_ > now) {
            at = std::min(at, next_feed_);
        }
        if (out_ >= 0 && next_read_ > now) {
            at = std::min(at, next_read_);
        }
        return at;
    }

    void feed_some()
    {
        const std::size_t piece = std::min(options_.feed_piece, input_.size() - fed_);
        const ssize_t put = ::write(feed_, input_.data() + fed_, piece);
        if (put > 0) {
            fed_ += static_cast<std::size_t>(put);
            next_feed_ = Clock::now() + options_.feed_pause;
        }
        if ((put < 0 && errno != EAGAIN && errno != EINTR) || fed_ == input_.size()) {
            close_fd(feed_); // done, or the child stopped reading
        }
    }

    std::string_view input_;
    const Options& options_;
    int feed_;
    int out_;
    int err_;
    std::size_t fed_ = 0;
    Clock::time_point next_feed_ = Clock::now();
    Clock::time_point next_read_ = Clock::now();
};

} // namespace

const char* program()
{
    const char* chosen = std::getenv("MINIMUM_PROGRAM");
    return chosen != nullptr && *chosen != '\0' ? chosen : MINIMUM_PROGRAM;
}

bool program_is_for_windows()
{
    const char* platform = std::getenv("MINIMUM_PROGRAM_PLATFORM");
    return platform != nullptr && std::string_view(platform) == "windows";
}

Result run(std::string_view input, const Options& options)
{
    ignore_broken_pipes();
    Result result;

    auto [child_in, feed] = open_input(options.in, input);
    auto [child_out, from_child] = open_output(options.out);
    if (options.nonblocking_input) {
        set_nonblocking(child_in);
    }
    if (options.nonblocking_output) {
        set_nonblocking(child_out);
    }

    std::array<int, 2> err_fds{};
    make_pipe(err_fds);
    const int err_from_child = err_fds[0];

    const pid_t pid = start(child_in, child_out, err_fds[1]);
    close_fd(child_in);
    close_fd(child_out);
    close_fd(err_fds[1]);

    Exchange exchange(input, options, feed, from_child, err_from_child);
    if (!exchange.run(result, Clock::now() + options.timeout)) {
        result.timed_out = true;
        ::kill(pid, SIGKILL);
    }
    result.status = wait_for(pid);
    return result;
}

std::string describe(const Result& result)
{
    if (result.timed_out) {
        return "timed out";
    }
    if (WIFEXITED(result.status)) {
        return "exit " + std::to_string(WEXITSTATUS(result.status));
    }
    if (WIFSIGNALED(result.status)) {
        return "killed by signal " + std::to_string(WTERMSIG(result.status));
    }
    return "wait status " + std::to_string(result.status);
}

Session::Session(Kind kind, bool nonblocking_input) : kind_(kind)
{
    ignore_broken_pipes();
    std::array<int, 2> err_fds{};
    make_pipe(err_fds);
    err_from_child_ = err_fds[0];

    if (kind == Kind::terminal) {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            fail("pseudo-terminal");
        }
        const std::string tty = ::ptsname(master);
        pid_ = start(-1, -1, err_fds[1], tty.c_str());
        to_child_ = master;
        from_child_ = master;
    } else {
        std::array<int, 2> in_fds{};
        std::array<int, 2> out_fds{};
        make_pipe(in_fds);
        make_pipe(out_fds);
        if (nonblocking_input) {
            set_nonblocking(in_fds[0]);
        }
        pid_ = start(in_fds[0], out_fds[1], err_fds[1]);
        ::close(in_fds[0]);
        ::close(out_fds[1]);
        to_child_ = in_fds[1];
        from_child_ = out_fds[0];
    }
    ::close(err_fds[1]);
}

Session::~Session()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (to_child_ != from_child_) {
        close_fd(to_child_);
    }
    close_fd(from_child_);
    close_fd(err_from_child_);
}

void Session::send(std::string_view bytes) const
{
    write_all(to_child_, bytes);
}

void Session::send_end_of_input() const
{
    termios mode{};
    ::tcgetattr(to_child_, &mode);
    const char end = static_cast<char>(mode.c_cc[VEOF]);
    send(std::string_view(&end, 1));
}

void Session::close_input()
{
    if (kind_ == Kind::pipes) {
        close_fd(to_child_);
    }
}

std::string Session::receive(std::size_t size, std::chrono::milliseconds timeout)
{
    std::string text;
    const Clock::time_point deadline = Clock::now() + timeout;
    while (text.size() < size && from_child_ >= 0) {
        pollfd watch{from_child_, POLLIN, 0};
        const int ready = ::poll(&watch, 1, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || !drain(from_child_, text, size)) {
            break;
        }
    }
    return text;
}

std::string Session::receive_for(std::chrono::milliseconds time)
{
    return receive(std::numeric_limits<std::size_t>::max(), time);
}

Result Session::finish()
{
    Result result;
    close_input();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    bool out_open = true;
    bool err_open = true;
    while (out_open || err_open) {
        std::array<pollfd, 2> watch{{{out_open ? from_child_ : -1, POLLIN, 0},
                                     {err_open ? err_from_child_ : -1, POLLIN, 0}}};
        const int ready = ::poll(watch.data(), watch.size(), remaining_ms(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            result.timed_out = true;
            ::kill(pid_, SIGKILL);
            break;
        }
        if (watch[0].revents != 0 && !drain(from_child_, result.out)) {
            out_open = false;
        }
        if (watch[1].revents != 0 && !drain(err_from_child_, result.err)) {
            err_open = false;
        }
    }
    result.status = wait_for(pid_);
    pid_ = -1;
    return result;
}

} // namespace testing_process
