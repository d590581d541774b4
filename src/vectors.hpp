// The vector registers the block stage (scan.hpp) and the search of a batch
// (least.hpp) are written over, one small file for each instruction set:
// vectors_x86.hpp (SSE2, SSE4.1, AVX2), vectors_neon.hpp (ARM's Advanced
// SIMD, 64-bit and 32-bit), vectors_vsx.hpp (POWER8's VSX) and
// vectors_z.hpp (IBM Z's vector facility). This header takes the file of
// the processor the program is built for; paths.hpp chooses among its
// forms at run time.
//
// Each form of register is a type V with these members, all static but for
// the register itself; the generic code asks nothing else of it:
//
//   bytes, windows    its width, and how many windows of 16 bytes it holds
//                     (1, or 2 for a 256-bit register of two 128-bit halves)
//   Chunk             the registers of one chunk of 64 bytes
//   load_chunk(p)     the chunk at p, on a 64-byte boundary, in whatever order
//                     of bytes `gather` undoes
//   gather(flags)     a chunk of flags (the top bit of each byte) as 64 bits,
//                     bit j for byte j
//   looks_up          true where it looks bytes up in a table of sixteen:
//   kinds(x, l, h)    then each byte's entry in table l for its low four bits
//                     and-ed with its entry in table h for its high four
//   splat8(c)         c in every byte
//   add8, sub8        bytes added, subtracted (modulo 256)
//   less8(a, b)       255 where a < b as signed bytes
//   above8(a, b)      255 where a > b as unsigned bytes
//   equal8(a, b)      255 where a == b
//   either(a, b)      a | b
//   but_not(a, b)     a & ~b
//   count(bits)       the set bits of a word
//   Bits{bits}        the places of its set bits, lowest first, one for each
//                     next(); past the last, 63 or 64
//   pairs(d)          bytes 0 to 9, each pair (the first the higher digit)
//                     as first * 10 + second, in 16 bits
//   fours(p)          each pair of those as first * 100 + second, in 32 bits
//   eights(a, b)      each pair of the fours of a and then of b as
//                     first * 10000 + second, in 32 bits (in each half)
//   sixteens(e)       each pair of eights as first * 100000000 + second,
//                     in 64 bits
//
// With one window a register, a number's window is converted from:
//   window(p)         the 16 bytes from p on
//   digits_at_end(f)  how many of the 16 bytes at the end are not flagged
//   lane64(a, i)      64-bit lane i, 0 or 1
//   store(v, m, neg)  the number of magnitude m and its sign into v, if it
//                     is in range (one of the three above)
//
// With two, the pair of windows and its signs stay in the register:
//   windows_at(p, q)  16 bytes from p on in the low half, from q on in the high
//   or_of_higher(a)   each byte or-ed with every byte above it in its half
//   bytes_down(a)     each half's bytes moved down by one, a zero in at the top
//   sum_bytes(a)      each half's bytes added up, in its low 64 bits
//   low_lanes(a, b)   the low 64 bits of each half of a, then of b
//   negate_where(a, f)  each 64-bit lane negated where f's is 255
//   starts_before(a, b)  true when the first byte of every half of a and b
//                     is flagged
//   long_windows(a, b)  a bit for each half of a and b whose first byte is
//                     not: a's low half, b's, a's high half, b's
//   in_range(m, f)    true when every 64-bit magnitude m is below 2^31, or
//                     is 2^31 where f (the lane's sign, 255 for a minus) is set
//   store_low32(p, a) the low 32 bits of each 64-bit lane, in order, to p
//
// And for the search of a batch of 32-bit numbers:
//   ints(p), splat32(x), least32(a, b), least_across(a) (the least in every
//   lane), first32(a), equal32(a, b) (a bit a lane where they are equal)
#pragma once

#include <cstdint>

namespace console::vectors {

// Stores the number of a magnitude (below 2^63) and a sign, if it is in
// range: the form's `store`, which takes the cheapest of these for its
// processor without a branch on the sign (random signs would mislead the
// guess of a branch). Where the processor negates on a condition (64-bit
// ARM, POWER, IBM Z), the number signed so in 64 bits and held to the range:
inline bool store_negated_if(std::int32_t& value, std::uint64_t magnitude, bool negative)
{
    const auto number = static_cast<std::int64_t>(magnitude);
    const std::int64_t signed_value = negative ? -number : number;
    if (signed_value != static_cast<std::int32_t>(signed_value)) {
        return false;
    }
    value = static_cast<std::int32_t>(signed_value);
    return true;
}

// Where it does not (x86), the same with the sign as a mask of all ones
// or none:
inline bool store_negated_by_mask(std::int32_t& value, std::uint64_t magnitude, bool negative)
{
    const auto number = static_cast<std::int64_t>(magnitude);
    const std::int64_t minus = -static_cast<std::int64_t>(negative);
    const std::int64_t signed_value = (number ^ minus) - minus;
    if (signed_value != static_cast<std::int32_t>(signed_value)) {
        return false;
    }
    value = static_cast<std::int32_t>(signed_value);
    return true;
}

// And where words are 32-bit, the magnitude held to the bound on its side,
// and only its low word signed by the mask:
inline bool store_low_word_by_mask(std::int32_t& value, std::uint64_t magnitude, bool negative)
{
    if (magnitude > std::uint64_t{2147483647} + static_cast<std::uint64_t>(negative)) {
        return false;
    }
    const std::uint32_t minus = 0U - static_cast<std::uint32_t>(negative);
    value = static_cast<std::int32_t>((static_cast<std::uint32_t>(magnitude) ^ minus) - minus);
    return true;
}

// The place of the lowest set bit of a word, 63 for none, where a word is
// two registers: the compiler would call its run-time library for it.
inline std::uint32_t lowest_of_two_halves(std::uint64_t bits)
{
    const auto low = static_cast<std::uint32_t>(bits);
    const auto high = static_cast<std::uint32_t>(bits >> 32) | 1U << 31;
    return low != 0 ? static_cast<std::uint32_t>(__builtin_ctz(low))
                    : 32 + static_cast<std::uint32_t>(__builtin_ctz(high));
}

} // namespace console::vectors

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include "vectors_x86.hpp"
#elif defined(__GNUC__) && (defined(__aarch64__) || (defined(__arm__) && defined(__ARM_PCS_VFP)))
#include "vectors_neon.hpp"
#elif defined(__GNUC__) && defined(__powerpc64__) && defined(__VSX__) && defined(__LITTLE_ENDIAN__)
#include "vectors_vsx.hpp"
#elif defined(__GNUC__) && defined(__s390x__)
#include "vectors_z.hpp"
#endif
