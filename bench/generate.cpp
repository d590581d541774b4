// Writes a benchmark input: the count, then that many values, one per line,
// from a fixed seed so every run measures the same bytes. The values are
// random 32-bit numbers written plainly, or in one of the shapes real files
// have:
//   short      one to three digits, either sign
//   padded     zero-padded to twelve digits (a fixed-width field)
//   padded20   every twentieth zero-padded to eleven digits
//   zeros16    zero-padded to sixteen digits, more than a window holds
//   zeros20    zero-padded to twenty digits
//   zeros100   zero-padded to a hundred digits
//   alternating  one digit and twenty (zero-padded) in turn
//   smallest   every value -2147483648
//   smallest4  every fourth value -2147483648
//   spaced     fifty spaces between values, no line breaks
//   plus       every value with a sign, "+" for the ones not below zero
//   crlf       lines ended with a carriage return and a line feed
//   generate COUNT SEED [SHAPE] > input
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view shapes[] = {
    "random",      "short",    "padded",    "padded20", "zeros16", "zeros20", "zeros100",
    "alternating", "smallest", "smallest4", "spaced",   "plus",    "crlf"};

bool known(std::string_view shape)
{
    for (const std::string_view s : shapes) {
        if (s == shape) {
            return true;
        }
    }
    return false;
}

// `value` zero-padded to `width` digits after its sign.
void padded(long long value, int width)
{
    std::printf("%s%0*lld", value < 0 ? "-" : "", width, value < 0 ? -value : value);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view shape = argc == 4 ? argv[3] : "random";
    if ((argc != 3 && argc != 4) || !known(shape)) {
        std::fputs("usage: generate COUNT SEED [SHAPE] (shapes: see bench/generate.cpp)\n", stderr);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::mt19937 random(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    std::uniform_int_distribution<std::int32_t> value(std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<int> digits(1, 3);
    const char* const end = shape == "crlf" ? "\r\n" : shape == "spaced" ? "" : "\n";
    const std::string spaces(50, ' ');
    std::printf("%ld%s", count, end);
    for (long i = 0; i < count; ++i) {
        if (shape == "spaced") {
            std::fputs(spaces.c_str(), stdout);
        }
        if (shape == "short") {
            const int length = digits(random);
            const int most = length == 1 ? 9 : length == 2 ? 99 : 999;
            std::printf("%d", std::uniform_int_distribution<int>(-most, most)(random));
        } else if (shape == "padded") {
            padded(value(random), 12);
        } else if (shape == "padded20") {
            const long long v = value(random);
            if (i % 20 == 19) {
                padded(v, 11);
            } else {
                std::printf("%lld", v);
            }
        } else if (shape == "zeros16" || shape == "zeros20" || shape == "zeros100") {
            padded(value(random), std::stoi(std::string(shape.substr(5))));
        } else if (shape == "alternating") {
            const long long v = value(random);
            if (i % 2 == 0) {
                std::printf("%lld", v % 10);
            } else {
                padded(v, 20);
            }
        } else if (shape == "smallest" || (shape == "smallest4" && i % 4 == 3)) {
            std::fputs("-2147483648", stdout);
        } else if (shape == "smallest4") {
            std::printf("%d", static_cast<int>(value(random)));
        } else if (shape == "plus") {
            std::printf("%+d", static_cast<int>(value(random)));
        } else {
            std::printf("%d", static_cast<int>(value(random)));
        }
        std::fputs(end, stdout);
    }
    return 0;
}
