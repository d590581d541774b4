// Runs the built program as a child process, the way a user or a script
// meets it: bytes on its standard input, its standard output, standard error
// and exit status collected for exact comparison.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace testing_process {

// Where the child's standard output goes.
enum class Output {
    pipe,     // a pipe that the test reads to the end
    broken,   // a pipe whose reading end is already closed
    full,     // /dev/full: every write fails with "no space left"
    closed,   // no standard output at all
    file,     // a temporary regular file, read once the child has ended
    messages, // a unix sequenced-packet socket: one message per write, sizes kept
    datagram, // a unix datagram socket with an 8 KiB send buffer
    udp,      // a connected UDP socket on 127.0.0.1
};

// Where the child's standard input comes from.
enum class Input {
    pipe,      // a pipe fed with the given bytes, then closed
    file,      // a temporary file holding the given bytes
    closed,    // no standard input at all
    directory, // a directory, whose reads fail
};

// A resource limit set in the child before the program starts, as a grader
// or a sandbox sets it (`ulimit -f`, `ulimit -s`).
struct Limit {
    int resource; // RLIMIT_FSIZE, RLIMIT_STACK, ...
    rlim_t value; // soft and hard limit
};

struct Options {
    Output out = Output::pipe;
    Input in = Input::pipe;
    // With Output::pipe: read this many bytes at most, then close the
    // reading end while the child goes on.
    std::size_t keep = std::numeric_limits<std::size_t>::max();
    std::chrono::seconds timeout{300};
    // With Input::pipe and Output::pipe: the child's end left non-blocking,
    // as a launcher built on an event loop leaves its pipes.
    bool nonblocking_input = false;
    bool nonblocking_output = false;
    // With Output::pipe: the capacity the pipe is given before the child
    // starts, in bytes (0: the system's default).
    int pipe_capacity = 0;
    // A slow writer: the input fed this many bytes at a time, with a pause
    // after each piece.
    std::size_t feed_piece = std::numeric_limits<std::size_t>::max();
    std::chrono::milliseconds feed_pause{0};
    // A slow reader: the output read this many bytes at a time, with a pause
    // after each piece.
    std::size_t read_piece = std::numeric_limits<std::size_t>::max();
    std::chrono::milliseconds read_pause{0};
    std::vector<Limit> limits;
    // Start the platform's reference (the same dialogue written plainly with
    // the standard streams) in place of the program.
    bool reference = false;
};

struct Result {
    std::string out;
    std::string err;
    int status = 0; // wait status as waitpid reports it
    bool timed_out = false;
    // With Output::messages: the size of each message, that is of each write.
    std::vector<std::size_t> writes;
    // User and system time the child used, from the kernel's accounting.
    double cpu_seconds = 0;
    // With Output::pipe: the pipe's capacity once the child has ended.
    int pipe_capacity = 0;
    // With Input::file: how far the child read into it.
    long long input_read = 0;
};

// The program under test, as the build names it: the one built for the
// platform under test, started behind its wrapper (an emulator such as
// qemu-user or Wine) when it needs one. MINIMUM_WRAPPER, when set, puts a
// command of its own (a valgrind command line, say) in its place.
const char* program();

// True when the program under test is a Windows one, run through Wine:
// tests that need a POSIX console or a POSIX-only fault are skipped then.
bool program_is_for_windows();

// True when the program under test is a WebAssembly one, run by a WASI
// runtime (Node's): tests of what only the runtime's own process meets
// (its stack, how it starts with a stream closed), or of calls that WASI
// lacks, are skipped then.
bool program_is_for_wasi();

Result run(std::string_view input, const Options& options = {});

// True when this system lets an ordinary pipe hold `capacity` bytes.
bool pipes_can_hold(int capacity);

// Why a UDP socket here cannot reach another on 127.0.0.1, or "" where it
// can: a machine that builds packages may run the tests without a network,
// its loopback interface down too (as `unshare -n` leaves it).
std::string loopback_unreachable();

// "exit 0", "exit 3", "killed by signal 13" or "timed out": for messages and
// for comparing against "exit 0" in one expectation.
std::string describe(const Result& result);

// Success when the run wrote exactly `output`, nothing on standard error,
// and exited with status 0; otherwise what differed, briefly for long output.
testing::AssertionResult ran_cleanly(const Result& result, std::string_view output);

// The same, for a run whose standard output the test cannot see.
testing::AssertionResult ran_cleanly(const Result& result);

// One child driven step by step, over pipes or through a pseudo-terminal.
class Session {
public:
    enum class Kind { pipes, terminal };

    // With pipes, `nonblocking_input` leaves the child's end of its
    // standard input non-blocking.
    explicit Session(Kind kind, bool nonblocking_input = false);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    Session(Session&&) = delete;
    Session& operator=(Session&&) = delete;

    void send(std::string_view bytes) const;
    // At a terminal: the end-of-input key at the start of a line.
    void send_end_of_input() const;
    // Over pipes: closes the child's standard input.
    void close_input();
    // Sets the soft resource limit of the running child (as prlimit does).
    void limit(const Limit& limit) const;
    // Reads until `size` bytes of standard output have arrived, the output
    // ends, or the timeout passes; returns what arrived.
    std::string receive(std::size_t size, std::chrono::milliseconds timeout) const;
    // Whatever arrives within the given time (for checking that nothing does).
    std::string receive_for(std::chrono::milliseconds time) const;
    // Waits for the child; returns the rest of its output, its standard
    // error and its status.
    Result finish();

private:
    Kind kind_;
    pid_t pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    int err_from_child_ = -1;
};

} // namespace testing_process
