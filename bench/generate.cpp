// Writes a benchmark input: the count, then that many random 32-bit values,
// one per line, from a fixed seed so every run measures the same bytes;
// with `short`, values of one to three digits, either sign.
//   generate COUNT SEED [short] > input
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::string_view(argv[3]) == "short")) {
        std::fputs("usage: generate COUNT SEED [short]\n", stderr);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::mt19937 random(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    std::uniform_int_distribution<std::int32_t> value(std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<int> digits(1, 3);
    const bool short_values = argc == 4;
    std::printf("%ld\n", count);
    for (long i = 0; i < count; ++i) {
        if (short_values) {
            const int length = digits(random);
            const int most = length == 1 ? 9 : length == 2 ? 99 : 999;
            std::printf("%d\n", std::uniform_int_distribution<int>(-most, most)(random));
        } else {
            std::printf("%d\n", static_cast<int>(value(random)));
        }
    }
    return 0;
}
