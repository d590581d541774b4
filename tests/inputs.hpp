// Inputs for the number reader, from a seed: bytes of any kind, numbers and
// near-numbers, long runs of plain numbers, and the sizes of the pieces
// they come in.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace testing_inputs {

class Inputs {
public:
    explicit Inputs(std::uint64_t seed) : random_(seed) {}

    // Bytes of any kind, weighted towards those a number is made of.
    std::string bytes()
    {
        static constexpr std::string_view common = "0123456789+- \t\n\v\f\r";
        std::string text(pick(0, 40), '\0');
        for (char& c : text) {
            c = pick(0, 3) == 0 ? static_cast<char>(pick(0, 255))
                                : common[pick(0, common.size() - 1)];
        }
        return text;
    }

    // Numbers and near-numbers between runs of white space.
    std::string numbers()
    {
        static constexpr std::array<std::string_view, 12> odd{
            "2147483647", "-2147483648", "2147483648", "-2147483649", "4294967296", "+",
            "-",          "+-1",         "0x1A",       "3.7",         "-0",         "+0"};
        static constexpr std::string_view spaces = " \t\n\v\f\r";
        std::string text;
        for (std::size_t count = pick(0, 12); count > 0; --count) {
            for (std::size_t blank = pick(0, 2); blank > 0; --blank) {
                text += spaces[pick(0, spaces.size() - 1)];
            }
            switch (pick(0, 5)) {
            case 0:
                text += odd[pick(0, odd.size() - 1)];
                break;
            case 1: // long runs of digits, with leading zeros or without
                text += pick(0, 1) == 0 ? "-" : "";
                text += std::string(pick(0, 30), '0');
                for (std::size_t digits = pick(1, 25); digits > 0; --digits) {
                    text += static_cast<char>('0' + pick(0, 9));
                }
                break;
            default:
                text += std::to_string(
                    std::uniform_int_distribution<std::int64_t>(-3000000000, 3000000000)(random_));
            }
        }
        return text;
    }

    // A long run of numbers as the block stage meets them most, across many
    // chunks: of any length up to ten digits, signed or not, one to three
    // blanks apart or a sign right after the digits, with now and then
    // something the rule reads otherwise.
    std::string plain_run()
    {
        static constexpr std::string_view spaces = " \t\n\v\f\r";
        std::string text;
        for (std::size_t count = pick(20, 400); count > 0; --count) {
            if (pick(0, 9) > 0) {
                for (std::size_t blank = pick(1, 3); blank > 0; --blank) {
                    text += spaces[pick(0, spaces.size() - 1)];
                }
            } else {
                text += pick(0, 1) == 0 ? "-" : "+";
            }
            if (pick(0, 49) == 0) {
                text += numbers();
                continue;
            }
            std::int64_t most = 9; // of as many digits as this number gets
            for (std::size_t digits = pick(0, 2) == 0 ? 10 : pick(1, 10); digits > 1; --digits) {
                most = most * 10 + 9;
            }
            const std::int64_t value = std::uniform_int_distribution<std::int64_t>(
                0, std::min<std::int64_t>(most, 2147483648))(random_);
            text += pick(0, 2) == 0 ? "-" : "";
            text += std::to_string(value);
        }
        return text;
    }

    // Piece sizes: from a byte at a time, as a slow writer gives them, to
    // whole blocks.
    std::vector<std::size_t> pieces()
    {
        static constexpr std::array<std::size_t, 6> largest{1, 2, 3, 7, 64, 1 << 20};
        const std::size_t most = largest[pick(0, largest.size() - 1)];
        std::vector<std::size_t> sizes(pick(1, 8));
        for (std::size_t& size : sizes) {
            size = std::uniform_int_distribution<std::size_t>(1, most)(random_);
        }
        return sizes;
    }

private:
    std::size_t pick(std::size_t low, std::size_t high)
    {
        return std::uniform_int_distribution<std::size_t>(low, high)(random_);
    }

    std::mt19937_64 random_;
};

} // namespace testing_inputs
