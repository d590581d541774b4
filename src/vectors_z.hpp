// The vector registers of IBM Z processors, the vector facility of the z13
// and newer, as vectors.hpp says. Debian's s390x is built for the z196,
// which has none, so the program asks the system (HWCAP_S390_VXRS), and
// the stage along this form is built for the z13 in a file of its own,
// zvector.cpp (paths.hpp says why). One window of 16 bytes a register; the
// processor is big-endian: a register's first byte, the lowest in memory,
// is the most significant of each wider element. The operations are the
// compiler's vector types and the processor's own builtins.
#pragma once

#include "digits.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#define CONSOLE_ZVECTOR __attribute__((target("arch=z13")))

#define CONSOLE_VECTORS_Z 1

namespace console::vectors {

struct Zvector {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    using Signed = signed char __attribute__((vector_size(16)));
    using Halves = unsigned short __attribute__((vector_size(16)));
    using Words = unsigned int __attribute__((vector_size(16)));
    using Ints = int __attribute__((vector_size(16)));
    using Lanes = unsigned long long __attribute__((vector_size(16)));

    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t windows = 1;
    Bytes v;

    using Chunk = std::array<Zvector, 4>;
    CONSOLE_ZVECTOR static Chunk load_chunk(const char* at)
    {
        return {window(at), window(at + 16), window(at + 32), window(at + 48)};
    }
    // The z13 has no instruction that takes the top bit of each byte. Each
    // register's flags, moved to the bottom bit of their bytes, are
    // multiplied without carries by one weight a word, which leaves the
    // eight flags of each 64-bit lane in order in its bits 24 to 31 (byte 4
    // and byte 12), past the stray products of other pairs of bits; the
    // eight bytes are then put in order.
    CONSOLE_ZVECTOR static std::uint64_t gather(const Chunk& flags)
    {
        const Words weights = {0x08040201, 0x80402010, 0x08040201, 0x80402010};
        const auto eights = [&weights](const Zvector& f) {
            return reinterpret_cast<Bytes>(
                __builtin_s390_vgfmf(reinterpret_cast<Words>(f.v >> 7), weights));
        };
        // Byte 4 and byte 12 of two registers into the first word.
        const Bytes two = {12 + 16, 4 + 16, 12, 4};
        const Bytes low = __builtin_s390_vperm(eights(flags[0]), eights(flags[1]), two);
        const Bytes high = __builtin_s390_vperm(eights(flags[2]), eights(flags[3]), two);
        const Lanes both = reinterpret_cast<Lanes>(
            __builtin_s390_vmrhf(reinterpret_cast<Words>(high), reinterpret_cast<Words>(low)));
        return both[0];
    }

    // Each byte's bits in a table of sixteen for its low four bits and in
    // one for its high four, and-ed; a permutation takes the low five bits
    // of each byte, from the table twice.
    static constexpr bool looks_up = true;
    CONSOLE_ZVECTOR static Zvector kinds(Zvector x, const unsigned char* low,
                                         const unsigned char* high)
    {
        const Bytes l = table(low);
        const Bytes h = table(high);
        return {__builtin_s390_vperm(l, l, x.v) & __builtin_s390_vperm(h, h, x.v >> 4)};
    }

    CONSOLE_ZVECTOR static Zvector window(const char* from)
    {
        Bytes v;
        std::memcpy(&v, from, sizeof v);
        return {v};
    }
    CONSOLE_ZVECTOR static Zvector splat8(char c)
    {
        return {Bytes{} + static_cast<unsigned char>(c)};
    }
    CONSOLE_ZVECTOR static Zvector add8(Zvector a, Zvector b) { return {a.v + b.v}; }
    CONSOLE_ZVECTOR static Zvector sub8(Zvector a, Zvector b) { return {a.v - b.v}; }
    CONSOLE_ZVECTOR static Zvector less8(Zvector a, Zvector b)
    {
        // A constant a hidden from the compiler, which would compare the
        // other way round and invert the result, in two instructions.
        Signed x = reinterpret_cast<Signed>(a.v);
        __asm__("" : "+v"(x));
        return {reinterpret_cast<Bytes>(__builtin_s390_vchb(reinterpret_cast<Signed>(b.v), x))};
    }
    CONSOLE_ZVECTOR static Zvector above8(Zvector a, Zvector b)
    {
        // A constant b hidden from the compiler, as for less8.
        Bytes y = b.v;
        __asm__("" : "+v"(y));
        return {reinterpret_cast<Bytes>(a.v > y)};
    }
    CONSOLE_ZVECTOR static Zvector equal8(Zvector a, Zvector b)
    {
        return {reinterpret_cast<Bytes>(a.v == b.v)};
    }
    CONSOLE_ZVECTOR static Zvector either(Zvector a, Zvector b) { return {a.v | b.v}; }
    CONSOLE_ZVECTOR static Zvector but_not(Zvector a, Zvector b) { return {a.v & ~b.v}; }

    // The z196's POPCNT counts the set bits of each byte; a multiplication
    // adds them up into the top byte.
    CONSOLE_ZVECTOR static int count(std::uint64_t bits)
    {
        std::uint64_t each = 0;
        __asm__("popcnt %0,%1" : "=d"(each) : "d"(bits) : "cc");
        // The compiler would make the multiplication three shifts and adds.
        std::uint64_t ones = 0x0101010101010101;
        __asm__("" : "+d"(ones));
        return static_cast<int>((each * ones) >> 56);
    }
    // The places of the set bits, lowest first; 64 once none is left. The
    // word is reversed once, and each place is then the place of the
    // leftmost one, which FLOGR finds and clears at once: the place in the
    // even register of a pair, the rest of the word in the odd one.
    struct Bits {
        std::uint64_t reversed;
        CONSOLE_ZVECTOR explicit Bits(std::uint64_t bits) : reversed(backwards(bits)) {}
        std::uint32_t next()
        {
            Pair pair = 0;
            __asm__("flogr %0,%1" : "=d"(pair) : "d"(reversed) : "cc");
            reversed = static_cast<std::uint64_t>(pair);
            return static_cast<std::uint32_t>(pair >> 64);
        }
    };

    // The flags backwards: the first byte not equal to zero is the last
    // flagged one, its place the number of unflagged bytes after it (16
    // where none is).
    CONSOLE_ZVECTOR static unsigned digits_at_end(Zvector flags)
    {
        const Bytes reverse = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        const Bytes first =
            __builtin_s390_vfeneb(__builtin_s390_vperm(flags.v, flags.v, reverse), Bytes{});
        return static_cast<unsigned>(reinterpret_cast<Lanes>(first)[0]); // the rest is zero
    }

    // The first of each pair is the even element, the higher byte: the
    // even elements times the scale, plus the odd ones.
    CONSOLE_ZVECTOR static Zvector pairs(Zvector digits)
    {
        const Bytes ten = Bytes{} + static_cast<unsigned char>(digits::ten);
        const Bytes one = Bytes{} + 1;
        return {reinterpret_cast<Bytes>(
            __builtin_s390_vmalob(digits.v, one, __builtin_s390_vmleb(digits.v, ten)))};
    }
    CONSOLE_ZVECTOR static Zvector fours(Zvector pairs)
    {
        const auto p = reinterpret_cast<Halves>(pairs.v);
        const Halves hundred = Halves{} + static_cast<unsigned short>(digits::hundred);
        const Halves one = Halves{} + 1;
        return {reinterpret_cast<Bytes>(
            __builtin_s390_vmaloh(p, one, __builtin_s390_vmleh(p, hundred)))};
    }
    // The fours of a and then of b, narrowed to 16 bits (each below 10000),
    // are combined as the pairs were.
    CONSOLE_ZVECTOR static Zvector eights(Zvector a, Zvector b)
    {
        const Halves f =
            __builtin_s390_vpkf(reinterpret_cast<Words>(a.v), reinterpret_cast<Words>(b.v));
        const Halves scale = Halves{} + static_cast<unsigned short>(digits::ten_thousand);
        const Halves one = Halves{} + 1;
        return {
            reinterpret_cast<Bytes>(__builtin_s390_vmaloh(f, one, __builtin_s390_vmleh(f, scale)))};
    }
    CONSOLE_ZVECTOR static Zvector sixteens(Zvector eights)
    {
        const auto e = reinterpret_cast<Words>(eights.v);
        const Words scale = Words{} + static_cast<unsigned>(digits::hundred_million);
        const Words one = Words{} + 1;
        return {
            reinterpret_cast<Bytes>(__builtin_s390_vmalof(e, one, __builtin_s390_vmlef(e, scale)))};
    }
    // IBM Z negates on a condition (load on condition).
    static bool store(std::int32_t& value, std::uint64_t magnitude, bool negative)
    {
        return store_negated_if(value, magnitude, negative);
    }
    CONSOLE_ZVECTOR static std::uint64_t lane64(Zvector a, int index)
    {
        const auto lanes = reinterpret_cast<Lanes>(a.v);
        return index == 0 ? lanes[0] : lanes[1];
    }

    CONSOLE_ZVECTOR static Zvector ints(const std::int32_t* from)
    {
        Bytes v;
        std::memcpy(&v, from, sizeof v);
        return {v};
    }
    CONSOLE_ZVECTOR static Zvector splat32(std::int32_t x)
    {
        return {reinterpret_cast<Bytes>(Ints{} + x)};
    }
    CONSOLE_ZVECTOR static Zvector least32(Zvector a, Zvector b)
    {
        const auto x = reinterpret_cast<Ints>(a.v);
        const auto y = reinterpret_cast<Ints>(b.v);
        return {reinterpret_cast<Bytes>(x < y ? x : y)};
    }
    CONSOLE_ZVECTOR static Zvector least_across(Zvector a)
    {
        const Bytes halves = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};
        const Bytes words = {4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11};
        a = least32(a, {__builtin_s390_vperm(a.v, a.v, halves)});
        return least32(a, {__builtin_s390_vperm(a.v, a.v, words)});
    }
    CONSOLE_ZVECTOR static std::int32_t first32(Zvector a)
    {
        return reinterpret_cast<Ints>(a.v)[0];
    }
    // A bit a lane, the first lane's the lowest, added up across.
    CONSOLE_ZVECTOR static unsigned equal32(Zvector a, Zvector b)
    {
        const Words weights = {1, 2, 4, 8};
        const Words bits =
            reinterpret_cast<Words>(reinterpret_cast<Ints>(a.v) == reinterpret_cast<Ints>(b.v)) &
            weights;
        return reinterpret_cast<Words>(__builtin_s390_vsumqf(bits, Words{}))[3];
    }

private:
    __extension__ using Pair = unsigned __int128; // an even and an odd register

    // The bits of a word in the other order: its bytes reversed, and each
    // byte's two halves looked up reversed in the other half.
    CONSOLE_ZVECTOR static std::uint64_t backwards(std::uint64_t bits)
    {
        const Bytes bytes_backwards = {7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1, 0};
        const Bytes low_to_high = {0x00, 0x80, 0x40, 0xc0, 0x20, 0xa0, 0x60, 0xe0,
                                   0x10, 0x90, 0x50, 0xd0, 0x30, 0xb0, 0x70, 0xf0};
        const Bytes high_to_low = low_to_high >> 4;
        const Bytes word = reinterpret_cast<Bytes>(Lanes{bits, bits});
        const Bytes x = __builtin_s390_vperm(word, word, bytes_backwards);
        const Bytes reversed = __builtin_s390_vperm(low_to_high, low_to_high, x) |
                               __builtin_s390_vperm(high_to_low, high_to_low, x >> 4);
        return reinterpret_cast<Lanes>(reversed)[0];
    }

    CONSOLE_ZVECTOR static Bytes table(const unsigned char* at)
    {
        Bytes v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
};

} // namespace console::vectors
