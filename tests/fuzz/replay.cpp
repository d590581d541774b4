// Runs a fuzz target once on each file it is given, or on each file in a
// directory it is given, so that a corpus runs as an ordinary test under
// any compiler and under valgrind, without libFuzzer. A path that cannot be
// read, or a directory with no file in it, fails the run: a test that
// replays nothing must not pass.
//   REPLAY FILE_OR_DIRECTORY...

// A folder's entries and their status with 64-bit numbers of files and
// sizes, also where the C library's are 32-bit by default (32-bit x86 and
// ARM), which cannot tell of a file whose number a file system gives past
// them.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the C library's own
#define _FILE_OFFSET_BITS 64

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Runs the target on the file's bytes; false when it cannot be read.
bool replay(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (!in.is_open() || in.bad()) {
        static_cast<void>(std::fprintf(stderr, "cannot read %s\n", file.c_str()));
        return false;
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

bool is_directory(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool is_regular_file(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The files to replay at `path`, in name order; empty when there are none.
// The folder is listed with the C library's calls, which every system the
// replays are built for has (WebAssembly's C++ library among them has no
// std::filesystem).
std::vector<std::string> files_at(const std::string& path)
{
    if (!is_directory(path)) {
        return {path};
    }
    std::vector<std::string> files;
    if (DIR* folder = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string file = path + "/" + entry->d_name;
            if (is_regular_file(file)) {
                files.push_back(file);
            }
        }
        ::closedir(folder);
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        static_cast<void>(std::fprintf(stderr, "no file to replay in %s\n", path.c_str()));
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    int replayed = 0;
    bool failed = argc < 2;
    for (int arg = 1; arg < argc; ++arg) {
        const std::vector<std::string> files = files_at(argv[arg]);
        failed = failed || files.empty();
        for (const auto& file : files) {
            if (replay(file)) {
                ++replayed;
            } else {
                failed = true;
            }
        }
    }
    static_cast<void>(std::printf("%d inputs replayed\n", replayed));
    return failed ? 1 : 0;
}
