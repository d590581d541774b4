// The block stage along IBM Z's vector facility, of the z13 and newer.
// Debian's s390x is built for the z196, which has none, so the program asks
// the system (HWCAP_S390_VXRS), and this file turns the z13's instructions
// on for itself. One window of 16 bytes a register; the processor is
// big-endian: a register's first byte, the lowest in memory, is the most
// significant of each wider element. The operations are the compiler's
// vector types and the processor's own builtins.

#include "form.hpp"

#if defined(__s390x__)

CONSOLE_FORM_BEGIN("arch=z13")

namespace console::forms::zvector {
namespace {

#include "../stage/stage.hpp"

struct Form {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    using Halves = unsigned short __attribute__((vector_size(16)));
    using Words = unsigned int __attribute__((vector_size(16)));
    using Ints = int __attribute__((vector_size(16)));
    using Lanes = unsigned long long __attribute__((vector_size(16)));

    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t windows = 1;
    Bytes v;

    static stage::Masks classify(const char* at) { return stage::classify_by_tables<Form>(at); }
    static stage::Chunk<Form> load_chunk(const char* at)
    {
        return {{window(at), window(at + 16), window(at + 32), window(at + 48)}};
    }
    // The z13 has no instruction that takes the top bit of each byte. Each
    // register's flags, moved to the bottom bit of their bytes, are
    // multiplied without carries by one weight a word, which leaves the
    // eight flags of each 64-bit lane in order in its bits 24 to 31 (byte 4
    // and byte 12), past the stray products of other pairs of bits; the
    // eight bytes are then put in order.
    static std::uint64_t gather(const stage::Chunk<Form>& flags)
    {
        const Words weights = {0x08040201, 0x80402010, 0x08040201, 0x80402010};
        // Byte 4 and byte 12 of two registers into the first word.
        const Bytes two = {12 + 16, 4 + 16, 12, 4};
        const Bytes low =
            __builtin_s390_vperm(eights(flags.r[0], weights), eights(flags.r[1], weights), two);
        const Bytes high =
            __builtin_s390_vperm(eights(flags.r[2], weights), eights(flags.r[3], weights), two);
        const Lanes both = reinterpret_cast<Lanes>(
            __builtin_s390_vmrhf(reinterpret_cast<Words>(high), reinterpret_cast<Words>(low)));
        return both[0];
    }

    // Each byte's bits in a table of sixteen for its low four bits and in
    // one for its high four, and-ed; a permutation takes the low five bits
    // of each byte, from the table twice.
    static Form kinds(Form x)
    {
        const Bytes l = table(stage::kind_tables.low);
        const Bytes h = table(stage::kind_tables.high);
        return {__builtin_s390_vperm(l, l, x.v) & __builtin_s390_vperm(h, h, x.v >> 4)};
    }

    static Form window(const char* from)
    {
        Bytes v;
        __builtin_memcpy(&v, from, sizeof v);
        return {v};
    }
    static Form splat8(char c) { return {Bytes{} + static_cast<unsigned char>(c)}; }
    static Form add8(Form a, Form b) { return {a.v + b.v}; }
    static Form sub8(Form a, Form b) { return {a.v - b.v}; }
    static Form above8(Form a, Form b)
    {
        // A constant b hidden from the compiler, which would compare the
        // other way round and invert the result, in two instructions.
        Bytes y = b.v;
        __asm__("" : "+v"(y));
        return {reinterpret_cast<Bytes>(a.v > y)};
    }
    static Form equal8(Form a, Form b) { return {reinterpret_cast<Bytes>(a.v == b.v)}; }
    static Form but_not(Form a, Form b) { return {a.v & ~b.v}; }

    // The z196's POPCNT counts the set bits of each byte; a multiplication
    // adds them up into the top byte.
    static int count(std::uint64_t bits)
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
        explicit Bits(std::uint64_t bits) : reversed(backwards(bits)) {}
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
    static unsigned digits_at_end(Form flags)
    {
        const Bytes reverse = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        const Bytes first =
            __builtin_s390_vfeneb(__builtin_s390_vperm(flags.v, flags.v, reverse), Bytes{});
        return static_cast<unsigned>(reinterpret_cast<Lanes>(first)[0]); // the rest is zero
    }

    // The first of each pair is the even element, the higher byte: the
    // even elements times the scale, plus the odd ones.
    static Form pairs(Form digits)
    {
        const Bytes ten = Bytes{} + static_cast<unsigned char>(stage::words::ten);
        const Bytes one = Bytes{} + 1;
        return {reinterpret_cast<Bytes>(
            __builtin_s390_vmalob(digits.v, one, __builtin_s390_vmleb(digits.v, ten)))};
    }
    static Form fours(Form pairs)
    {
        const auto p = reinterpret_cast<Halves>(pairs.v);
        const Halves hundred = Halves{} + static_cast<unsigned short>(stage::words::hundred);
        const Halves one = Halves{} + 1;
        return {reinterpret_cast<Bytes>(
            __builtin_s390_vmaloh(p, one, __builtin_s390_vmleh(p, hundred)))};
    }
    // The fours of a and then of b, narrowed to 16 bits (each below 10000),
    // are combined as the pairs were.
    static Form eights(Form a, Form b)
    {
        const Halves f =
            __builtin_s390_vpkf(reinterpret_cast<Words>(a.v), reinterpret_cast<Words>(b.v));
        const Halves scale = Halves{} + static_cast<unsigned short>(stage::words::ten_thousand);
        const Halves one = Halves{} + 1;
        return {
            reinterpret_cast<Bytes>(__builtin_s390_vmaloh(f, one, __builtin_s390_vmleh(f, scale)))};
    }
    static Form sixteens(Form eights)
    {
        const auto e = reinterpret_cast<Words>(eights.v);
        const Words scale = Words{} + static_cast<unsigned>(stage::words::hundred_million);
        const Words one = Words{} + 1;
        return {
            reinterpret_cast<Bytes>(__builtin_s390_vmalof(e, one, __builtin_s390_vmlef(e, scale)))};
    }
    static std::uint64_t lane64(Form a, int index)
    {
        const auto lanes = reinterpret_cast<Lanes>(a.v);
        return index == 0 ? lanes[0] : lanes[1];
    }

    static Form ints(const std::int32_t* from)
    {
        Bytes v;
        __builtin_memcpy(&v, from, sizeof v);
        return {v};
    }
    static Form splat32(std::int32_t x) { return {reinterpret_cast<Bytes>(Ints{} + x)}; }
    static Form least32(Form a, Form b)
    {
        const auto x = reinterpret_cast<Ints>(a.v);
        const auto y = reinterpret_cast<Ints>(b.v);
        return {reinterpret_cast<Bytes>(x < y ? x : y)};
    }
    static Form least_across(Form a)
    {
        const Bytes halves = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};
        const Bytes words = {4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11};
        a = least32(a, {__builtin_s390_vperm(a.v, a.v, halves)});
        return least32(a, {__builtin_s390_vperm(a.v, a.v, words)});
    }
    static std::int32_t first32(Form a) { return reinterpret_cast<Ints>(a.v)[0]; }
    // A bit a lane, the first lane's the lowest, added up across.
    static unsigned equal32(Form a, Form b)
    {
        const Words weights = {1, 2, 4, 8};
        const Words bits =
            reinterpret_cast<Words>(reinterpret_cast<Ints>(a.v) == reinterpret_cast<Ints>(b.v)) &
            weights;
        return reinterpret_cast<Words>(__builtin_s390_vsumqf(bits, Words{}))[3];
    }

private:
    // A register's flags, moved to the bottom bit of their bytes and
    // multiplied without carries by `weights`.
    static Bytes eights(const Form& f, Words weights)
    {
        return reinterpret_cast<Bytes>(
            __builtin_s390_vgfmf(reinterpret_cast<Words>(f.v >> 7), weights));
    }
    __extension__ using Pair = unsigned __int128; // an even and an odd register

    // The bits of a word in the other order: its bytes reversed, and each
    // byte's two halves looked up reversed in the other half.
    static std::uint64_t backwards(std::uint64_t bits)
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

    static Bytes table(const unsigned char* at)
    {
        Bytes v;
        __builtin_memcpy(&v, at, sizeof v);
        return v;
    }
};

} // namespace

#include "../stage/entries.hpp"

} // namespace console::forms::zvector

CONSOLE_FORM_END

#endif
