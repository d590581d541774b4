// Writes a benchmark input: the count, then that many random 32-bit values,
// one per line, from a fixed seed so every run measures the same bytes.
//   generate COUNT SEED > input
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: generate COUNT SEED\n", stderr);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::mt19937 random(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    std::uniform_int_distribution<std::int32_t> value(std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max());
    std::printf("%ld\n", count);
    for (long i = 0; i < count; ++i) {
        std::printf("%d\n", static_cast<int>(value(random)));
    }
    return 0;
}
