// Runs the built program as a child process, the way a user or a script
// meets it: bytes on its standard input, its standard output, standard error
// and exit status collected for exact comparison.
#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace testing_process {

// Where the child's standard output goes.
enum class Output {
    pipe,   // a pipe that the test reads to the end
    broken, // a pipe whose reading end is already closed
    full,   // /dev/full: every write fails with "no space left"
    closed, // no standard output at all
};

// Where the child's standard input comes from.
enum class Input {
    pipe,      // a pipe fed with the given bytes, then closed
    file,      // a temporary file holding the given bytes
    closed,    // no standard input at all
    directory, // a directory, whose reads fail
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
    // A slow writer: the input fed this many bytes at a time, with a pause
    // after each piece.
    std::size_t feed_piece = std::numeric_limits<std::size_t>::max();
    std::chrono::milliseconds feed_pause{0};
    // A slow reader: the output read this many bytes at a time, with a pause
    // after each piece.
    std::size_t read_piece = std::numeric_limits<std::size_t>::max();
    std::chrono::milliseconds read_pause{0};
};

struct Result {
    std::string out;
    std::string err;
    int status = 0; // wait status as waitpid reports it
    bool timed_out = false;
};

// The program under test: MINIMUM_PROGRAM when that is set, else the one
// this build made. It is started behind the words of MINIMUM_WRAPPER (for
// example a valgrind command line, or wine) when that is set.
const char* program();

// True when the program under test is a Windows one (MINIMUM_PROGRAM_PLATFORM
// is "windows"), run through a wrapper such as Wine: tests that need a POSIX
// console or a POSIX-only fault are skipped then.
bool program_is_for_windows();

Result run(std::string_view input, const Options& options = {});

// "exit 0", "exit 3", "killed by signal 13" or "timed out": for messages and
// for comparing against "exit 0" in one expectation.
std::string describe(const Result& result);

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

    void send(std::string_view bytes) const;
    // At a terminal: the end-of-input key at the start of a line.
    void send_end_of_input() const;
    // Over pipes: closes the child's standard input.
    void close_input();
    // Reads until `size` bytes of standard output have arrived, the output
    // ends, or the timeout passes; returns what arrived.
    std::string receive(std::size_t size, std::chrono::milliseconds timeout);
    // Whatever arrives within the given time (for checking that nothing does).
    std::string receive_for(std::chrono::milliseconds time);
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
