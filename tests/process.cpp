#include "process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace testing_process {
namespace {

using Clock = std::chrono::steady_clock;

// Started with a standard stream closed (`minimum_tests <&-`, as a script or
// a service may start it), the tests' own pipes would take descriptors 0 to
// 2, close-on-exec, and every child would then start without that stream.
// As gnulib's stdopen does, /dev/null takes each closed one first.
const bool standard_streams_open = [] {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
    return true;
}();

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
        return standard_streams_open;
    }();
    (void)done;
}

std::string wrapper()
{
    const char* chosen = std::getenv("MINIMUM_WRAPPER");
    return chosen != nullptr ? chosen : MINIMUM_PROGRAM_WRAPPER;
}

std::vector<std::string> command_line(bool reference)
{
    std::vector<std::string> words;
    std::istringstream in(wrapper());
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    words.emplace_back(reference ? MINIMUM_REFERENCE : program());
    return words;
}

// Starts the program with the given descriptors as its standard streams
// (-1: leave that stream closed) and the given limits. With `tty`, the child
// is a session leader whose controlling terminal is that pseudo-terminal.
pid_t start(int in, int out, int err, const Options& options = {}, const char* tty = nullptr)
{
    const std::vector<std::string> words = command_line(options.reference);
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
        for (const Limit& limit : options.limits) {
            const rlimit value{limit.value, limit.value};
            if (::setrlimit(limit.resource, &value) != 0) {
                ::_exit(126);
            }
        }
        // The child must meet SIGPIPE and SIGXFSZ as a user's shell gives them.
        static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
        static_cast<void>(std::signal(SIGXFSZ, SIG_DFL));
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

std::array<int, 2> make_pipe()
{
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    return fds;
}

int open_fd(const char* path, int flags)
{
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd < 0) {
        fail(std::string("open ") + path);
    }
    return fd;
}

// A temporary file, already unlinked, in TMPDIR or else /tmp.
int temporary_file()
{
    const char* folder = std::getenv("TMPDIR");
    std::string name = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    name += "/minimum-test-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        fail("mkostemp " + name);
    }
    ::unlink(name.c_str());
    return fd;
}

int remaining_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Waits for the child; its wait status, and the CPU time it used.
int wait_for(pid_t pid, double* cpu_seconds = nullptr)
{
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            fail("wait4");
        }
    }
    if (cpu_seconds != nullptr) {
        const auto seconds = [](timeval t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        };
        *cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    return status;
}

void set_capacity(int pipe_end, int capacity)
{
    if (::fcntl(pipe_end, F_SETPIPE_SZ, capacity) < 0) {
        fail("F_SETPIPE_SZ");
    }
}

void set_nonblocking(int fd)
{
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        fail("fcntl");
    }
}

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

// One stream of the child: the descriptor the child gets, and the end the
// test keeps (-1 where there is none).
struct Ends {
    int child = -1;
    int ours = -1;
};

Ends open_input(Input kind, std::string_view input)
{
    Ends ends;
    switch (kind) {
    case Input::pipe: {
        const auto fds = make_pipe();
        ends = {fds[0], fds[1]};
        set_nonblocking(ends.ours);
        break;
    }
    case Input::file:
        ends.child = temporary_file();
        write_all(ends.child, input);
        ::lseek(ends.child, 0, SEEK_SET);
        break;
    case Input::closed:
        break;
    case Input::directory:
        ends.child = open_fd("/", O_RDONLY | O_DIRECTORY);
        break;
    }
    return ends;
}

std::array<int, 2> make_socket_pair(int type)
{
    std::array<int, 2> fds{};
    if (::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, fds.data()) != 0) {
        fail("socketpair");
    }
    return fds;
}

void set_buffer(int fd, int option, int forced, int size)
{
    // Root may go past the system's ceiling; others get what it allows.
    if (::setsockopt(fd, SOL_SOCKET, forced, &size, sizeof size) != 0 &&
        ::setsockopt(fd, SOL_SOCKET, option, &size, sizeof size) != 0) {
        fail("setsockopt");
    }
}

// Two UDP sockets on 127.0.0.1, each connected to the other.
std::array<int, 2> make_udp_pair()
{
    std::array<int, 2> fds{};
    std::array<sockaddr_in, 2> addresses{};
    for (std::size_t i = 0; i < 2; ++i) {
        fds[i] = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        addresses[i].sin_family = AF_INET;
        addresses[i].sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addresses[i];
        if (fds[i] < 0 ||
            ::bind(fds[i], reinterpret_cast<sockaddr*>(&addresses[i]), sizeof addresses[i]) != 0 ||
            ::getsockname(fds[i], reinterpret_cast<sockaddr*>(&addresses[i]), &size) != 0) {
            fail("udp socket");
        }
    }
    for (std::size_t i = 0; i < 2; ++i) {
        sockaddr_in& other = addresses[1 - i];
        if (::connect(fds[i], reinterpret_cast<sockaddr*>(&other), sizeof other) != 0) {
            fail("udp connect");
        }
    }
    return fds;
}

Ends open_output(Output kind)
{
    Ends ends;
    switch (kind) {
    case Output::pipe:
    case Output::broken: {
        const auto fds = make_pipe();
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
    case Output::file:
        ends.child = temporary_file();
        break;
    case Output::messages: {
        const auto fds = make_socket_pair(SOCK_SEQPACKET);
        ends = {fds[0], fds[1]};
        break;
    }
    case Output::datagram: {
        const auto fds = make_socket_pair(SOCK_DGRAM);
        ends = {fds[0], fds[1]};
        set_buffer(ends.child, SO_SNDBUF, SO_SNDBUFFORCE, 8192);
        break;
    }
    case Output::udp: {
        const auto fds = make_udp_pair();
        ends = {fds[0], fds[1]};
        set_buffer(ends.ours, SO_RCVBUF, SO_RCVBUFFORCE, 8 << 20);
        break;
    }
    }
    return ends;
}

bool keeps_message_bounds(Output kind)
{
    return kind == Output::messages || kind == Output::datagram || kind == Output::udp;
}

// The test's side of a running child: feeds its standard input and collects
// its standard output and error, at the pace the options ask for. The one
// loop behind a whole run, a session's wait for the next prompt and its end.
class Pump {
public:
    Pump(const Options& options, int feed, std::string_view input, int out, int err)
        : options_(options), input_(input), feed_(feed), out_(out), err_(err),
          messages_(keeps_message_bounds(options.out))
    {
        if (input_.empty()) {
            close_fd(feed_);
        }
    }
    ~Pump()
    {
        close_fd(feed_);
        close_fd(out_);
        close_fd(err_);
    }
    Pump(const Pump&) = delete;
    Pump& operator=(const Pump&) = delete;
    Pump(Pump&&) = delete;
    Pump& operator=(Pump&&) = delete;

    // Moves bytes until `done(result)` holds or the child has closed its
    // output and error; false when the deadline came first.
    template <class Done> bool run(Result& result, Clock::time_point deadline, Done done)
    {
        while (!done(result) && (feed_ >= 0 || out_ >= 0 || err_ >= 0)) {
            if (err_ < 0 && messages_) {
                take_queued(result);
                continue;
            }
            if (!step(result, deadline)) {
                return false;
            }
        }
        return true;
    }

private:
    // Waits until a stream is ready, then moves what it can; false when the
    // deadline has come.
    bool step(Result& result, Clock::time_point deadline)
    {
        const Clock::time_point now = Clock::now();
        std::array<pollfd, 3> watch{{{next_feed_ <= now ? feed_ : -1, POLLOUT, 0},
                                     {next_read_ <= now ? out_ : -1, POLLIN, 0},
                                     {err_, POLLIN, 0}}};
        const int ready = ::poll(watch.data(), watch.size(), remaining_ms(wake(now, deadline)));
        if (ready < 0 && errno == EINTR) {
            return true;
        }
        if (ready < 0 || (ready == 0 && Clock::now() >= deadline)) {
            return false;
        }
        if (watch[0].revents != 0) {
            feed_some();
        }
        if (watch[1].revents != 0) {
            if (!drain(result)) {
                close_fd(out_);
            }
            next_read_ = Clock::now() + options_.read_pause;
        }
        if (watch[2].revents != 0 && !drain_error(result.err)) {
            close_fd(err_);
        }
        return true;
    }

    // Sockets of messages have no end of stream: once the child has gone
    // (its standard error closed), what is queued is all there is.
    void take_queued(Result& result)
    {
        while (out_ >= 0 && drain(result, true)) {
        }
        close_fd(out_);
    }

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

    // Reads what is there from the output, at most one slow reader's piece
    // and never more than it keeps; from a socket of messages, one message
    // (without waiting, with `queued`), its size kept. False at the end of
    // the stream or of what the test keeps.
    bool drain(Result& result, bool queued = false)
    {
        const std::size_t kept = options_.keep - std::min(options_.keep, result.out.size());
        const std::size_t want = std::min({chunk_.size(), options_.read_piece, kept});
        if (want == 0) {
            return false;
        }
        if (!messages_) {
            return read_into(out_, result.out, want);
        }
        const ssize_t got = ::recv(out_, chunk_.data(), want, queued ? MSG_DONTWAIT : 0);
        if (got < 0 && errno == EINTR) {
            return true;
        }
        if (got <= 0) {
            return false;
        }
        result.out.append(chunk_.data(), static_cast<std::size_t>(got));
        result.writes.push_back(static_cast<std::size_t>(got));
        return true;
    }

    bool drain_error(std::string& text) { return read_into(err_, text, chunk_.size()); }

    bool read_into(int fd, std::string& text, std::size_t want)
    {
        const ssize_t got = ::read(fd, chunk_.data(), want);
        if (got < 0 && errno == EINTR) {
            return true;
        }
        if (got <= 0) { // end, or EIO from a terminal whose other side is gone
            return false;
        }
        text.append(chunk_.data(), static_cast<std::size_t>(got));
        return true;
    }

    const Options& options_;
    std::string_view input_;
    int feed_;
    int out_;
    int err_;
    bool messages_;
    std::size_t fed_ = 0;
    Clock::time_point next_feed_ = Clock::now();
    Clock::time_point next_read_ = Clock::now();
    std::vector<char> chunk_ = std::vector<char>(std::size_t{1} << 18); // holds any one message
};

bool never(const Result& /*result*/)
{
    return false;
}

std::string read_file(int fd)
{
    std::string text;
    std::array<char, 65536> chunk{};
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got = 0; (got = ::read(fd, chunk.data(), chunk.size())) > 0;) {
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return text;
}

// Where two texts part, for a message about a long output.
std::string first_difference(std::string_view got, std::string_view want)
{
    const auto parted = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    const auto at = static_cast<std::size_t>(parted.first - got.begin());
    const std::size_t from = at < 20 ? 0 : at - 20;
    return "they part at byte " + std::to_string(at) + ": got " +
           testing::PrintToString(std::string(got.substr(from, 60))) + ", expected " +
           testing::PrintToString(std::string(want.substr(from, 60)));
}

} // namespace

const char* program()
{
    const char* chosen = std::getenv("MINIMUM_PROGRAM");
    return chosen != nullptr && *chosen != '\0' ? chosen : MINIMUM_PROGRAM;
}

bool program_is_for_windows()
{
    return std::string_view(MINIMUM_PROGRAM_PLATFORM) == "windows";
}

bool program_is_for_wasi()
{
    return std::string_view(MINIMUM_PROGRAM_PLATFORM) == "wasi";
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
    // A second reading end of the output pipe, still open once the child has
    // ended, to see what the child left of the pipe; not where the test
    // closes its end early, which must break the pipe.
    int probe = -1;
    if (options.out == Output::pipe) {
        if (options.pipe_capacity > 0) {
            set_capacity(from_child, options.pipe_capacity);
        }
        if (options.keep == std::numeric_limits<std::size_t>::max()) {
            probe = ::fcntl(from_child, F_DUPFD_CLOEXEC, 0);
        }
    }
    auto err_fds = make_pipe();

    const pid_t pid = start(child_in, child_out, err_fds[1], options);
    // The test keeps the child's input file open, to see how far it read.
    int input_file = -1;
    if (options.in == Input::file) {
        std::swap(input_file, child_in);
    }
    close_fd(child_in);
    if (options.out != Output::file) {
        close_fd(child_out);
    }
    close_fd(err_fds[1]);

    {
        Pump pump(options, feed, input, from_child, err_fds[0]);
        if (!pump.run(result, Clock::now() + options.timeout, never)) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
        }
    }
    result.status = wait_for(pid, &result.cpu_seconds);
    if (options.out == Output::file) {
        result.out = read_file(child_out);
        close_fd(child_out);
    }
    if (probe >= 0) {
        result.pipe_capacity = ::fcntl(probe, F_GETPIPE_SZ);
        close_fd(probe);
    }
    if (input_file >= 0) {
        result.input_read = ::lseek(input_file, 0, SEEK_CUR);
        close_fd(input_file);
    }
    return result;
}

bool pipes_can_hold(int capacity)
{
    auto fds = make_pipe();
    const bool held = ::fcntl(fds[0], F_SETPIPE_SZ, capacity) >= capacity;
    close_fd(fds[0]);
    close_fd(fds[1]);
    return held;
}

std::string loopback_unreachable()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::string("no UDP socket here: ") + std::strerror(errno);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* any = reinterpret_cast<sockaddr*>(&address);
    std::string why;
    if (::bind(fd, any, sizeof address) != 0 || ::getsockname(fd, any, &size) != 0) {
        why = std::string("no UDP socket on 127.0.0.1 here: ") + std::strerror(errno);
    } else if (::connect(fd, any, sizeof address) != 0) {
        // Connecting a UDP socket to itself sends nothing: it only finds the
        // route.
        why = std::string("127.0.0.1 cannot be reached here (no loopback network): ") +
              std::strerror(errno);
    }
    close_fd(fd);
    return why;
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

testing::AssertionResult ran_cleanly(const Result& result)
{
    if (describe(result) != "exit 0" || !result.err.empty()) {
        return testing::AssertionFailure()
               << describe(result) << ", standard error " << testing::PrintToString(result.err);
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult ran_cleanly(const Result& result, std::string_view output)
{
    testing::AssertionResult status = ran_cleanly(result);
    if (result.out == output) {
        return status;
    }
    testing::AssertionResult failure = testing::AssertionFailure();
    if (!status) {
        failure << status.message() << "; ";
    }
    if (output.size() <= 200 && result.out.size() <= 200) {
        return failure << "output " << testing::PrintToString(result.out) << ", expected "
                       << testing::PrintToString(std::string(output));
    }
    return failure << "output of " << result.out.size() << " bytes, expected " << output.size()
                   << "; " << first_difference(result.out, output);
}

Session::Session(Kind kind, bool nonblocking_input) : kind_(kind)
{
    ignore_broken_pipes();
    auto err_fds = make_pipe();
    err_from_child_ = err_fds[0];

    if (kind == Kind::terminal) {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            fail("pseudo-terminal");
        }
        const std::string tty = ::ptsname(master);
        pid_ = start(-1, -1, err_fds[1], {}, tty.c_str());
        to_child_ = master;
        from_child_ = master;
    } else {
        auto in_fds = make_pipe();
        auto out_fds = make_pipe();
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

void Session::limit(const Limit& limit) const
{
    // The soft limit only, so that it can be raised again.
    rlimit value{};
    if (::prlimit(pid_, static_cast<__rlimit_resource>(limit.resource), nullptr, &value) != 0) {
        fail("prlimit");
    }
    value.rlim_cur = limit.value;
    if (::prlimit(pid_, static_cast<__rlimit_resource>(limit.resource), &value, nullptr) != 0) {
        fail("prlimit");
    }
}

std::string Session::receive(std::size_t size, std::chrono::milliseconds timeout) const
{
    // The same pump as a whole run's watches the output; the test sends its
    // bytes itself, so the pump has nothing to feed. It owns the descriptors
    // it is given, so it gets a copy, and it leaves bytes beyond `size` for
    // the next receive.
    Options pace;
    pace.keep = size;
    Result arrived;
    Pump pump(pace, -1, {}, from_child_ >= 0 ? ::dup(from_child_) : -1, -1);
    pump.run(arrived, Clock::now() + timeout,
             [size](const Result& r) { return r.out.size() >= size; });
    return arrived.out;
}

std::string Session::receive_for(std::chrono::milliseconds time) const
{
    return receive(std::numeric_limits<std::size_t>::max(), time);
}

Result Session::finish()
{
    Result result;
    close_input();
    {
        const Options pace;
        Pump pump(pace, -1, {}, ::dup(from_child_), ::dup(err_from_child_));
        if (!pump.run(result, Clock::now() + std::chrono::seconds(60), never)) {
            result.timed_out = true;
            ::kill(pid_, SIGKILL);
        }
    }
    result.status = wait_for(pid_, &result.cpu_seconds);
    pid_ = -1;
    return result;
}

} // namespace testing_process
