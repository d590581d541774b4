// The block stage along POWER's VSX with the instructions of POWER8:
// Debian's ppc64el starts at POWER8, so every processor the program runs on
// has them, and the form needs no instructions of its own turned on. One
// window of 16 bytes a register, on little-endian only. vbpermq takes any
// sixteen bits of a register at once: the top bit of each byte, in the
// order its index says, so that a chunk's flags need four of them and no
// order of loading. A window, and four ints of a batch, are loaded with
// their two halves swapped (lxvd2x without the swap the compiler adds on
// little-endian), which costs nothing: every step that minds the order of
// bytes knows it.

#include "form.hpp"

#if defined(__powerpc64__) && defined(__VSX__) && defined(__LITTLE_ENDIAN__)

#include <altivec.h>

namespace console::forms::vsx {
namespace {

#include "../stage/stage.hpp"

struct Form {
    using U8 = __vector unsigned char;
    using S8 = __vector signed char;
    using U16 = __vector unsigned short;
    using U32 = __vector unsigned int;
    using S32 = __vector signed int;
    using U64 = __vector unsigned long long;

    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t windows = 1;
    U8 v;

    // In the order of memory, each register a quarter of the chunk. lvx
    // takes its offset in a register: each offset is set once.
    static stage::Masks classify(const char* at) { return stage::classify_by_tables<Form>(at); }
    static stage::Chunk<Form> load_chunk(const char* at)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(at);
        return {
            {{vec_ld(0, p)}, {vec_ld(kept(16), p)}, {vec_ld(kept(32), p)}, {vec_ld(kept(48), p)}}};
    }
    // Each quarter's sixteen flags, bit j for byte j, land in bytes 8 and 9
    // of its register, the rest zeros; two permutes place them side by side
    // in the high doubleword, whose move to a word is one instruction.
    static std::uint64_t gather(const stage::Chunk<Form>& flags)
    {
        const U8 in_order = {120, 112, 104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16, 8, 0};
        const U8 first_half = {0, 0, 0, 0, 0, 0, 0, 0, 8, 9, 24, 25, 0, 0, 0, 0};
        const U8 second_half = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 9, 24, 25};
        const U8 low = vec_perm(bits(flags.r[0], in_order), bits(flags.r[1], in_order), first_half);
        const U8 high =
            vec_perm(bits(flags.r[2], in_order), bits(flags.r[3], in_order), second_half);
        return vec_extract(reinterpret_cast<U64>(vec_or(low, high)), 1);
    }

    // Each byte's bits in a table of sixteen for its low four bits and in
    // one for its high four, and-ed. vperm looks up the low five bits of
    // each byte in two tables, here the same one, so that the bits above
    // the four do not count; vpermxor looks up the high four bits in one
    // and the low four in the other, here zeros. Both count bytes from the
    // other end on little-endian: with the tables reversed and the bytes
    // complemented, which the compiler takes back, each look-up is one
    // instruction.
    static Form kinds(Form x)
    {
        const U8 low_table = vec_reve(vec_ld(0, stage::kind_tables.low));
        const U8 high_table = vec_reve(vec_ld(0, stage::kind_tables.high));
        return {vec_and(vec_perm(low_table, low_table, ~x.v),
                        vec_permxor(high_table, zero<U8>(), ~x.v))};
    }

    // Bytes 8 to 15 in the low half, 0 to 7 in the high.
    static Form window(const char* from) { return {reinterpret_cast<U8>(swapped(from))}; }
    // By way of a general register as the constants below (lanes_of): the
    // compiler would also turn a comparison with a constant it knows into
    // the opposite one and a not.
    static Form splat8(char c)
    {
        return {lanes_of<U8>(static_cast<unsigned char>(c) * 0x01010101U)};
    }
    static Form add8(Form a, Form b) { return {vec_add(a.v, b.v)}; }
    static Form sub8(Form a, Form b) { return {vec_sub(a.v, b.v)}; }
    static Form above8(Form a, Form b) { return {reinterpret_cast<U8>(vec_cmpgt(a.v, b.v))}; }
    static Form equal8(Form a, Form b) { return {reinterpret_cast<U8>(vec_cmpeq(a.v, b.v))}; }
    static Form but_not(Form a, Form b) { return {vec_andc(a.v, b.v)}; }

    static int count(std::uint64_t bits) { return __builtin_popcountll(bits); }
    // The places of the set bits, lowest first; 64 once none is left.
    // POWER8 counts no trailing zeros: the place of the lowest set bit is
    // the count of the bits below it.
    struct Bits {
        std::uint64_t left;
        explicit Bits(std::uint64_t bits) : left(bits) {}
        std::uint32_t next()
        {
            const std::uint64_t below = left - 1;
            const auto at = static_cast<std::uint32_t>(__builtin_popcountll(below & ~left));
            left &= below;
            return at;
        }
    };

    // Bit j of the flags for byte j of the window; the unflagged bytes at
    // the end are the zeros at the top of the sixteen, counted in the
    // register, where none flagged counts 64.
    static unsigned digits_at_end(Form flags)
    {
        const U8 in_order = {56, 48, 40, 32, 24, 16, 8, 0, 120, 112, 104, 96, 88, 80, 72, 64};
        const U64 zeros = vec_cntlz(reinterpret_cast<U64>(vec_vbpermq(flags.v, in_order)));
        const std::uint64_t count = vec_extract(zeros, 1) - 48;
        if (count > 16) {
            __builtin_unreachable();
        }
        return static_cast<unsigned>(count);
    }

    // Each pair of bytes x = first + 256 * second, times 1 + 2560, is
    // first + 256 * (10 * first + second) modulo 2^16.
    static Form pairs(Form digits)
    {
        const U16 high =
            vec_mladd(reinterpret_cast<U16>(digits.v), lanes_of<U16>(0x0a010a01), zero<U16>());
        return {reinterpret_cast<U8>(vec_sr(high, vec_splats(static_cast<unsigned short>(8))))};
    }
    static Form fours(Form pairs)
    {
        const U16 scale = lanes_of<U16>(1U << 16 | 100U);
        return {reinterpret_cast<U8>(vec_msum(reinterpret_cast<U16>(pairs.v), scale, zero<U32>()))};
    }
    // The window's halves swapped, each half of the result holds the eight
    // of its last bytes in its low 32 bits and of its first in its high.
    static Form eights(Form a, Form b)
    {
        const U16 scale = lanes_of<U16>(1U << 16 | 10000U);
        const U16 fours = vec_pack(reinterpret_cast<U32>(a.v), reinterpret_cast<U32>(b.v));
        return {reinterpret_cast<U8>(vec_msum(fours, scale, zero<U32>()))};
    }
    // Each half, as a 64-bit number, is 2^32 times its first eight plus its
    // second: less (2^32 - 10^8) times the first, it is the sixteen.
    static Form sixteens(Form eights)
    {
        const U64 lanes = reinterpret_cast<U64>(eights.v);
        const U32 first = reinterpret_cast<U32>(eights.v);
        return {
            reinterpret_cast<U8>(vec_sub(lanes, vec_mulo(first, lanes_of<U32>(0U - 100000000U))))};
    }
    static std::uint64_t lane64(Form a, int index)
    {
        const U64 lanes = reinterpret_cast<U64>(a.v);
        return index == 0 ? vec_extract(lanes, 0) : vec_extract(lanes, 1);
    }

    // Four ints, the first two in the high half: the first is in lane 2.
    static Form ints(const std::int32_t* from)
    {
        return {reinterpret_cast<U8>(swapped(reinterpret_cast<const char*>(from)))};
    }
    static Form splat32(std::int32_t x) { return {reinterpret_cast<U8>(vec_splats(x))}; }
    static Form least32(Form a, Form b)
    {
        return {reinterpret_cast<U8>(vec_min(ints_of(a), ints_of(b)))};
    }
    static Form least_across(Form a)
    {
        const S32 half = vec_min(ints_of(a), vec_sld(ints_of(a), ints_of(a), 8));
        return {reinterpret_cast<U8>(vec_min(half, vec_sld(half, half, 4)))};
    }
    static std::int32_t first32(Form a) { return vec_extract(ints_of(a), 2); }
    // A bit a lane where they are equal, in the order of the ints in memory.
    static unsigned equal32(Form a, Form b)
    {
        const U8 in_order = {32,  0,   96,  64,  128, 128, 128, 128,
                             128, 128, 128, 128, 128, 128, 128, 128};
        const U8 equal = reinterpret_cast<U8>(vec_cmpeq(ints_of(a), ints_of(b)));
        const U64 bits = reinterpret_cast<U64>(vec_vbpermq(equal, in_order));
        return static_cast<unsigned>(vec_extract(bits, 1));
    }

private:
    // The top bit of each byte, in the order `in_order` gives them.
    static U8 bits(Form quarter, U8 in_order)
    {
        return reinterpret_cast<U8>(vec_vbpermq(quarter.v, in_order));
    }
    // The 16 bytes from p on, bytes 8 to 15 first: lxvd2x as it is.
    static U64 swapped(const char* p)
    {
        return vec_xl_be(0, reinterpret_cast<const unsigned long long*>(p));
    }
    // An offset the compiler keeps in a register of its own.
    static long kept(long offset)
    {
        __asm__("" : "+r"(offset));
        return offset;
    }
    // Every 32-bit lane `word`, moved from a general register. A vector
    // constant is loaded from memory where it is used, and the conversion
    // uses its constants after the branches for a long number, where the
    // compiler moves no load out of the loop: it would load them again for
    // every pair.
    template <class T> static T lanes_of(std::uint32_t word)
    {
        __asm__("" : "+r"(word));
        return reinterpret_cast<T>(vec_splats(word));
    }
    // One zero for every kind of lane, so that the compiler keeps one.
    template <class T> static T zero() { return reinterpret_cast<T>(vec_splats(0U)); }
    static S32 ints_of(Form a) { return reinterpret_cast<S32>(a.v); }
};

} // namespace

#include "../stage/entries.hpp"

} // namespace console::forms::vsx

#endif
