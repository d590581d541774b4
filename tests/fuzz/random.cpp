// Runs a fuzz target on random inputs made from a seed, in the target's own
// form of input (a byte for the number of pieces, their sizes, then the
// bytes, the last of which chooses the junk around them), so that a build
// without libFuzzer, under any runner, explores as the reader's own tests
// do: bytes of any kind, numbers and near-numbers, and long runs of plain
// numbers, in pieces of any size. It ends by naming the paths the reader
// was checked along.
//   RANDOM [CASES [SEED]]

#include "inputs.hpp"
#include "reader_check.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    const std::uint64_t cases = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261220;
    testing_inputs::Inputs inputs(seed);
    for (std::uint64_t c = 0; c < cases; ++c) {
        const std::string text = c % 8 == 7   ? inputs.plain_run()
                                 : c % 2 == 0 ? inputs.bytes()
                                              : inputs.numbers();
        std::vector<std::size_t> pieces = inputs.pieces();
        if (pieces.size() > 15) {
            pieces.resize(15);
        }
        std::vector<std::uint8_t> data{static_cast<std::uint8_t>(pieces.size())};
        for (const std::size_t piece : pieces) {
            data.push_back(static_cast<std::uint8_t>(piece % 256));
        }
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(static_cast<std::uint8_t>(c));
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    std::printf("%llu random inputs along", static_cast<unsigned long long>(cases));
    for (const reader_check::NamedPath& path : reader_check::paths()) {
        std::printf(" %.*s", static_cast<int>(path.name.size()), path.name.data());
    }
    std::printf("\n");
    return 0;
}
