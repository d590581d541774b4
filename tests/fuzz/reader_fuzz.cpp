// Fuzz target: arbitrary bytes, cut into arbitrary pieces, read by the
// program's number reader along every path this processor has, by the model
// and by the standard library, which must agree on every read. The bytes
// around the block hold junk that the fuzzer chooses.
//
// The first byte says how many of the bytes after it (at most 15) are piece
// sizes, used in turn; the rest is the input. With no piece sizes the input
// arrives in whole blocks.

#include "reader_check.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t count = std::min<std::size_t>(data[0] % 16, size - 1);
    const std::vector<std::size_t> pieces(data + 1, data + 1 + count);
    const std::string input(data + 1 + count, data + size);
    const std::uint64_t junk = size > 1 ? data[size - 1] : 0;
    for (const auto& [name, entries] : reader_check::paths()) {
        const std::string difference = reader_check::compare(input, pieces, name, junk);
        if (!difference.empty()) {
            static_cast<void>(std::fprintf(stderr, "the reader (%s) and the model differ: %s\n",
                                           std::string(name).c_str(), difference.c_str()));
            std::abort();
        }
    }
    return 0;
}
