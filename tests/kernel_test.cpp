// The static program on a real kernel of its own processor: Debian's, as
// the platform's line names it (cmake/fetch kernel), booted by qemu-system
// as the board the line names, from an initramfs of busybox, the program
// and the dialogue's cases. Its init runs each case, and the program with
// its standard input closed and its standard output /dev/full, and writes
// what each run wrote, its status and the size of its standard error to
// the serial console, between markers; the test holds them to the cases.
// A board the emulator does not run here (no emulator, no firmware) is
// skipped, with the reason; a kernel that boots and shows other bytes, or
// nothing, fails.

#include "dialogue_cases.hpp"
#include "expected.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The board of the platform's line: EMULATOR:MACHINE:CPU:CONSOLE[:DTB[:ARGUMENTS]].
struct Board {
    std::string emulator;
    std::string machine;
    std::string cpu;
    std::string console;
    bool device_tree = false;
    std::string arguments;
};

// The board of the build's static program; MINIMUM_KERNEL_BOARD in the
// environment names it where the tests drive another build's program.
Board board()
{
    std::vector<std::string> fields;
    const char* given = std::getenv("MINIMUM_KERNEL_BOARD");
    std::istringstream in(given != nullptr ? given : MINIMUM_KERNEL_BOARD);
    for (std::string field; std::getline(in, field, ':');) {
        fields.push_back(field);
    }
    fields.resize(6);
    return {fields[0],
            fields[1],
            fields[2] == "-" ? std::string(MINIMUM_KERNEL_CPU) : fields[2],
            fields[3],
            !fields[4].empty(),
            fields[5]};
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool exists(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// The command found on PATH, or empty.
std::string on_path(const std::string& command)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string candidate; std::getline(folders, candidate, ':');) {
        candidate.append("/").append(command);
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

// An initramfs in the "newc" cpio format the kernel unpacks: folders, and
// files with their mode.
class Initramfs {
public:
    void folder(const std::string& name) { add(name, 040755, ""); }
    void file(const std::string& name, std::uint32_t mode, const std::string& bytes)
    {
        add(name, 0100000 | mode, bytes);
    }
    std::string finish()
    {
        add("TRAILER!!!", 0, "");
        return archive_;
    }

private:
    void add(const std::string& name, std::uint32_t mode, const std::string& bytes)
    {
        const std::array<std::uint64_t, 13> fields{
            ++inode_, mode, 0, 0, 1, 0, bytes.size(), 0, 0, 0, 0, name.size() + 1, 0};
        archive_ += "070701";
        for (const std::uint64_t field : fields) {
            std::array<char, 9> hex{};
            static_cast<void>(std::snprintf(hex.data(), hex.size(), "%08llx",
                                            static_cast<unsigned long long>(field)));
            archive_ += hex.data();
        }
        archive_ += name;
        archive_ += '\0';
        pad();
        archive_ += bytes;
        pad();
    }
    void pad()
    {
        while (archive_.size() % 4 != 0) {
            archive_ += '\0';
        }
    }

    std::string archive_;
    std::uint64_t inode_ = 0;
};

// What init runs: each case, then the program with its standard input
// closed and with its standard output /dev/full; for each, a line with its
// name, status and the bytes of its standard error, then its output in
// hexadecimal.
constexpr std::string_view init_script = R"init(#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t devtmpfs devtmpfs /dev
mount -t proc proc /proc
report() {
    echo "=== case $1 $2 $(wc -c </tmp/err)"
    od -An -v -tx1 /tmp/out
}
echo "=== begin $(uname -m) $(grep -m 1 KernelPageSize /proc/self/smaps | tr -s ' ')"
for input in /cases/*; do
    minimum <"$input" >/tmp/out 2>/tmp/err
    report "${input##*/}" $?
done
minimum <&- >/tmp/out 2>/tmp/err
report closed-input $?
minimum </cases/0 >/dev/full 2>/tmp/err
status=$?
: >/tmp/out
report full-output $status
echo "=== end"
poweroff -f
)init";

struct Boot {
    std::string console; // what the firmware, the kernel and init wrote
    std::string error;   // why the emulator ran no kernel, if it refused to
};

// Runs the emulator until init says it is done, the emulator ends, or the
// time is up; some boards cannot power off. An emulator that ends by itself
// with a failure before init has begun refused to run the board here (no
// firmware, a machine it lacks); every other run is the kernel's.
Boot boot(const std::vector<std::string>& command, std::chrono::seconds limit)
{
    std::array<int, 2> pipe_ends{};
    if (::pipe(pipe_ends.data()) != 0) {
        return {"", "no pipe"};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(pipe_ends[1], 1);
        ::dup2(pipe_ends[1], 2);
        std::vector<char*> argv;
        for (const std::string& word : command) {
            argv.push_back(const_cast<char*>(word.c_str())); // NOLINT: execv takes char*
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    Boot result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::array<char, 4096> chunk{};
    bool ended = false; // the emulator closed the console: it is ending
    while (result.console.find("=== end") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipe_ends[0], POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0) {
            continue;
        }
        const ssize_t got = ::read(pipe_ends[0], chunk.data(), chunk.size());
        if (got <= 0) {
            ended = true;
            break;
        }
        result.console.append(chunk.data(), static_cast<std::size_t>(got));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe_ends[0]);
    const bool failed = ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (failed && result.console.find("=== begin") == std::string::npos) {
        result.error = result.console.empty()
                           ? "it ended without a word, wait status " + std::to_string(status)
                           : result.console;
    }
    return result;
}

struct Report {
    int status = -1;
    long error_bytes = -1;
    std::string output;
};

// The runs init reported, by name.
std::map<std::string, Report> runs_in(const std::string& console)
{
    std::map<std::string, Report> runs;
    std::istringstream lines(console);
    Report* current = nullptr;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("=== case ", 0) == 0) {
            std::istringstream words(line.substr(9));
            std::string name;
            Report run;
            words >> name >> run.status >> run.error_bytes;
            current = &(runs[name] = run);
        } else if (line.rfind("===", 0) == 0) {
            current = nullptr;
        } else if (current != nullptr) {
            std::istringstream bytes(line);
            for (std::string hex; bytes >> hex;) {
                current->output += static_cast<char>(std::stoi(hex, nullptr, 16));
            }
        }
    }
    return runs;
}

testing::AssertionResult ran_as(const std::map<std::string, Report>& runs, const std::string& name,
                                const std::string& want)
{
    const auto found = runs.find(name);
    if (found == runs.end()) {
        return testing::AssertionFailure() << name << ": not run";
    }
    const Report& run = found->second;
    if (run.status != 0 || run.error_bytes != 0 || run.output != want) {
        return testing::AssertionFailure()
               << name << ": status " << run.status << ", " << run.error_bytes
               << " bytes on standard error, output \"" << run.output.substr(0, 120) << "\", not \""
               << want.substr(0, 120) << "\"";
    }
    return testing::AssertionSuccess();
}

// The initramfs: busybox, the program, init and the cases, by number.
std::string initramfs(const std::string& kernels)
{
    Initramfs root;
    for (const char* folder : {"bin", "dev", "proc", "tmp", "cases"}) {
        root.folder(folder);
    }
    root.file("init", 0755, std::string(init_script));
    root.file("bin/busybox", 0755, read_file(kernels + "/busybox"));
    root.file("bin/minimum", 0755, read_file(testing_process::program()));
    const std::vector<dialogue_cases::Case>& cases = dialogue_cases::cases;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        root.file("cases/" + std::to_string(c), 0644, cases[c].input);
    }
    return root.finish();
}

// The emulator's command line for the board, the kernel and the initramfs.
std::vector<std::string> command_line(const Board& chosen, const std::string& emulator,
                                      const std::string& kernels, const std::string& initrd)
{
    std::vector<std::string> command{
        emulator,     "-M",      chosen.machine,      "-m",      "512",  "-nographic",
        "-no-reboot", "-kernel", kernels + "/kernel", "-initrd", initrd, "-cpu",
        chosen.cpu};
    if (chosen.device_tree) {
        command.insert(command.end(), {"-dtb", kernels + "/dtb"});
    }
    std::string arguments = "console=";
    arguments.append(chosen.console).append(" quiet loglevel=0 panic=-1 ").append(chosen.arguments);
    command.insert(command.end(), {"-append", arguments});
    return command;
}

// Empty where the test runs here; else why not.
std::string why_not_here(const Board& chosen, const std::string& kernels)
{
    if (chosen.emulator.empty()) {
        return "a packaged program runs on this machine's kernel; the static ones on their own";
    }
    if (!exists(kernels + "/kernel") || !exists(kernels + "/busybox")) {
        return "no kernel in " + kernels + ": cmake/fetch kernel fetches it";
    }
    if (on_path(chosen.emulator).empty()) {
        return "no " + chosen.emulator + " here: Debian's qemu-system packages have it";
    }
    return "";
}

TEST(Kernel, DialogueCasesOnItsOwnKernel)
{
    const std::string kernels = MINIMUM_KERNEL_DIR;
    const Board chosen = board();
    if (const std::string reason = why_not_here(chosen, kernels); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const std::string emulator = on_path(chosen.emulator);
    std::array<char, 32> folder{};
    std::string("/tmp/minimum-kernel-XXXXXX").copy(folder.data(), folder.size() - 1);
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string initrd = std::string(folder.data()) + "/initrd";
    std::ofstream(initrd, std::ios::binary) << initramfs(kernels);
    const Boot booted =
        boot(command_line(chosen, emulator, kernels, initrd), std::chrono::seconds(600));
    ::unlink(initrd.c_str());
    ::rmdir(folder.data());
    if (!booted.error.empty()) {
        GTEST_SKIP() << chosen.emulator << " ran no kernel here: " << booted.error.substr(0, 300);
    }
    const std::size_t begin = booted.console.find("=== begin");
    ASSERT_NE(begin, std::string::npos)
        << "the kernel booted, but init never ran: " << booted.console.substr(0, 2000);
    RecordProperty("kernel", booted.console.substr(
                                 begin, booted.console.find_first_of("\r\n", begin) - begin));

    const std::map<std::string, Report> runs = runs_in(booted.console);
    const std::vector<dialogue_cases::Case>& cases = dialogue_cases::cases;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        EXPECT_TRUE(ran_as(runs, std::to_string(c), cases[c].output)) << cases[c].name;
    }
    EXPECT_TRUE(ran_as(runs, "closed-input", expected::run(1, 0, 1)));
    EXPECT_TRUE(ran_as(runs, "full-output", ""));
}

} // namespace
