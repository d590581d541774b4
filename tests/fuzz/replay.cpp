// Runs a fuzz target once on each file it is given, or on each file in a
// directory it is given, so that a corpus runs as an ordinary test under
// any compiler and under valgrind, without libFuzzer. A path that cannot be
// read, or a directory with no file in it, fails the run: a test that
// replays nothing must not pass.
//   REPLAY FILE_OR_DIRECTORY...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Runs the target on the file's bytes; false when it cannot be read.
bool replay(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (!in.is_open() || in.bad()) {
        static_cast<void>(std::fprintf(stderr, "cannot read %s\n", file.string().c_str()));
        return false;
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

// The files to replay at `path`, in name order; empty when there are none.
std::vector<std::filesystem::path> files_at(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        return {path};
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        static_cast<void>(std::fprintf(stderr, "no file to replay in %s\n", path.string().c_str()));
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    int replayed = 0;
    bool failed = argc < 2;
    for (int arg = 1; arg < argc; ++arg) {
        const std::vector<std::filesystem::path> files = files_at(argv[arg]);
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
