// The vector registers of x86 processors (vectors.hpp says what each form
// supplies): SSE2, which every x86-64 processor has and 32-bit ones since
// the Pentium 4; SSE4.1 with SSSE3 and POPCNT, the x86-64-v2 level of most
// processors since 2008 (Atom, Celeron and Pentium ones among them); and
// AVX2 with BMI1, BMI2 and POPCNT, the x86-64-v3 level, two windows to a
// register. Each function carries the instructions it may use, so that a
// program built for the oldest processor holds all three; paths.hpp runs
// one only where the processor has it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#define CONSOLE_VECTORS_X86 1

namespace console::vectors {

#if defined(__x86_64__)
#define CONSOLE_SSE2 // every x86-64 processor has it
#define CONSOLE_X86_64 1
#else
#define CONSOLE_SSE2 __attribute__((target("sse2")))
#define CONSOLE_X86_64 0
#endif
#define CONSOLE_SSE41 __attribute__((target("sse2,ssse3,sse4.1,popcnt")))
#define CONSOLE_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

// SSE2 and SSE4.1: one window of 16 bytes a register. The two forms share
// every operation but those SSE4.1 does better, which each form supplies
// below, with the instructions it may use.
template <bool v2> struct Register128 {
    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t windows = 1;
    __m128i v;

    // SSE4.1 looks bytes up in a table of sixteen; SSE2 cannot.
    static constexpr bool looks_up = v2;
    static Register128 kinds(Register128 x, const unsigned char* low, const unsigned char* high);

    using Chunk = std::array<Register128, 4>;
    CONSOLE_SSE2 static Chunk load_chunk(const char* at)
    {
        return {load(at), load(at + 16), load(at + 32), load(at + 48)};
    }
    CONSOLE_SSE2 static std::uint64_t gather(const Chunk& flags)
    {
        return mask(flags[0]) | mask(flags[1]) << 16 | mask(flags[2]) << 32 | mask(flags[3]) << 48;
    }

    CONSOLE_SSE2 static Register128 window(const char* from)
    {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))}; // NOLINT: its own type
    }
    CONSOLE_SSE2 static Register128 splat8(char c) { return {_mm_set1_epi8(c)}; }
    CONSOLE_SSE2 static Register128 add8(Register128 a, Register128 b)
    {
        return {_mm_add_epi8(a.v, b.v)};
    }
    CONSOLE_SSE2 static Register128 sub8(Register128 a, Register128 b)
    {
        return {_mm_sub_epi8(a.v, b.v)};
    }
    CONSOLE_SSE2 static Register128 less8(Register128 a, Register128 b)
    {
        return {_mm_cmplt_epi8(a.v, b.v)};
    }
    // SSE2 compares signed bytes alone: each moved by 128 first. The bound
    // is hidden from the compiler, which would otherwise compare the
    // minimum of the two with the bound plus one for equality, one
    // instruction more, where SSE4.1 has that minimum.
    CONSOLE_SSE2 static Register128 above8(Register128 a, Register128 b)
    {
        const __m128i top = _mm_set1_epi8(static_cast<char>(0x80));
        __m128i bound = _mm_xor_si128(b.v, top);
        __asm__("" : "+x"(bound));
        return {_mm_cmpgt_epi8(_mm_xor_si128(a.v, top), bound)};
    }
    CONSOLE_SSE2 static Register128 equal8(Register128 a, Register128 b)
    {
        return {_mm_cmpeq_epi8(a.v, b.v)};
    }
    CONSOLE_SSE2 static Register128 either(Register128 a, Register128 b)
    {
        return {_mm_or_si128(a.v, b.v)};
    }
    CONSOLE_SSE2 static Register128 but_not(Register128 a, Register128 b)
    {
        return {_mm_andnot_si128(b.v, a.v)};
    }
    static int count(std::uint64_t bits);
    // The places of the set bits, lowest first; 63 once none is left.
    struct Bits {
        std::uint64_t left;
        std::uint32_t next()
        {
#if CONSOLE_X86_64
            const auto at =
                static_cast<std::uint32_t>(__builtin_ctzll(left | std::uint64_t{1} << 63));
#else
            const std::uint32_t at = lowest_of_two_halves(left);
#endif
            left &= left - 1;
            return at;
        }
    };

    // The place of the last flagged byte, plus one, is the highest bit of
    // twice the mask and one.
    CONSOLE_SSE2 static unsigned digits_at_end(Register128 flags)
    {
        const auto twice = static_cast<unsigned>(_mm_movemask_epi8(flags.v)) * 2 + 1;
        return 16 - (31 ^ static_cast<unsigned>(__builtin_clz(twice))); // its place, by bsr
    }

    static Register128 pairs(Register128 digits);
    CONSOLE_SSE2 static Register128 fours(Register128 pairs)
    {
        return {_mm_madd_epi16(pairs.v, _mm_set1_epi32(1 << 16 | 100))};
    }
    CONSOLE_SSE2 static Register128 eights(Register128 a, Register128 b)
    {
        return {_mm_madd_epi16(_mm_packs_epi32(a.v, b.v), _mm_set1_epi32(1 << 16 | 10000))};
    }
    CONSOLE_SSE2 static Register128 sixteens(Register128 eights)
    {
        return {_mm_add_epi64(_mm_mul_epu32(eights.v, _mm_set1_epi64x(100000000)),
                              _mm_srli_epi64(eights.v, 32))};
    }
    static std::uint64_t lane64(Register128 a, int index);
    // x86 negates on no condition: by a mask, and in 32-bit words the low
    // word alone.
    static bool store(std::int32_t& value, std::uint64_t magnitude, bool negative)
    {
        return CONSOLE_X86_64 != 0 ? store_negated_by_mask(value, magnitude, negative)
                                   : store_low_word_by_mask(value, magnitude, negative);
    }

    CONSOLE_SSE2 static Register128 ints(const std::int32_t* from)
    {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))}; // NOLINT: its own type
    }
    CONSOLE_SSE2 static Register128 splat32(std::int32_t x)
    {
        return {_mm_set1_epi32(x)};
    }
    static Register128 least32(Register128 a, Register128 b);
    CONSOLE_SSE2 static Register128 least_across(Register128 a)
    {
        a = least32(a, {_mm_shuffle_epi32(a.v, _MM_SHUFFLE(1, 0, 3, 2))});
        return least32(a, {_mm_shuffle_epi32(a.v, _MM_SHUFFLE(2, 3, 0, 1))});
    }
    CONSOLE_SSE2 static std::int32_t first32(Register128 a)
    {
        return _mm_cvtsi128_si32(a.v);
    }
    CONSOLE_SSE2 static unsigned equal32(Register128 a, Register128 b)
    {
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a.v, b.v))));
    }

private:
    CONSOLE_SSE2 static Register128 load(const char* aligned)
    {
        return {_mm_load_si128(reinterpret_cast<const __m128i*>(aligned))}; // NOLINT: its own type
    }
    CONSOLE_SSE2 static std::uint64_t mask(Register128 flags)
    {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(flags.v)) & 0xffffU;
    }
};

using Sse2 = Register128<false>;
using Sse41 = Register128<true>;

// The set bits of a word, without the instruction for it, which not every
// x86-64 processor has.
template <> inline int Sse2::count(std::uint64_t x)
{
    x -= (x >> 1) & 0x5555555555555555;
    x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0f;
    return static_cast<int>((x * 0x0101010101010101) >> 56);
}

template <> CONSOLE_SSE41 inline int Sse41::count(std::uint64_t bits)
{
    return __builtin_popcountll(bits);
}

// Each pair of bytes x = first + 256 * second, times 1 + 2560, is
// first + 256 * (10 * first + second) modulo 2^16: SSE2 has no
// multiply-add of bytes.
template <> CONSOLE_SSE2 inline Sse2 Sse2::pairs(Sse2 digits)
{
    // The compiler would make the multiplication four shifts and adds.
    __m128i scale = _mm_set1_epi16(0x0a01);
    __asm__("" : "+x"(scale));
    return {_mm_srli_epi16(_mm_mullo_epi16(digits.v, scale), 8)};
}

// Unsigned bytes times signed weights, added in pairs: ten, then one.
template <> CONSOLE_SSE41 inline Sse41 Sse41::pairs(Sse41 digits)
{
    return {_mm_maddubs_epi16(digits.v, _mm_set1_epi16(0x010a))};
}

template <> CONSOLE_SSE2 inline std::uint64_t Sse2::lane64(Sse2 a, int index)
{
    const __m128i lane = index == 0 ? a.v : _mm_unpackhi_epi64(a.v, a.v);
#if CONSOLE_X86_64
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(lane));
#else
    const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(lane, 32)));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(lane)) | std::uint64_t{high} << 32;
#endif
}

template <> CONSOLE_SSE41 inline std::uint64_t Sse41::lane64(Sse41 a, int index)
{
#if CONSOLE_X86_64
    return static_cast<std::uint64_t>(index == 0 ? _mm_cvtsi128_si64(a.v)
                                                 : _mm_extract_epi64(a.v, 1));
#else
    const auto low = static_cast<std::uint32_t>(index == 0 ? _mm_extract_epi32(a.v, 0)
                                                           : _mm_extract_epi32(a.v, 2));
    const auto high = static_cast<std::uint32_t>(index == 0 ? _mm_extract_epi32(a.v, 1)
                                                            : _mm_extract_epi32(a.v, 3));
    return low | std::uint64_t{high} << 32;
#endif
}

// Each byte's bits in a table of sixteen for its low four bits and in one
// for its high four, and-ed.
template <>
CONSOLE_SSE41 inline Sse41 Sse41::kinds(Sse41 x, const unsigned char* low,
                                        const unsigned char* high)
{
    const __m128i nibble = _mm_set1_epi8(15);
    const __m128i low_bits = _mm_and_si128(x.v, nibble);
    const __m128i high_bits = _mm_and_si128(_mm_srli_epi16(x.v, 4), nibble);
    const auto* l = reinterpret_cast<const __m128i*>(low);  // NOLINT: the intrinsics' own type
    const auto* h = reinterpret_cast<const __m128i*>(high); // NOLINT: the intrinsics' own type
    return {_mm_and_si128(_mm_shuffle_epi8(_mm_load_si128(l), low_bits),
                          _mm_shuffle_epi8(_mm_load_si128(h), high_bits))};
}

// SSE2 has no instruction for the smaller of signed 32-bit numbers.
template <> CONSOLE_SSE2 inline Sse2 Sse2::least32(Sse2 a, Sse2 b)
{
    const __m128i a_greater = _mm_cmpgt_epi32(a.v, b.v);
    return {_mm_or_si128(_mm_and_si128(a_greater, b.v), _mm_andnot_si128(a_greater, a.v))};
}

template <> CONSOLE_SSE41 inline Sse41 Sse41::least32(Sse41 a, Sse41 b)
{
    return {_mm_min_epi32(a.v, b.v)};
}

#if CONSOLE_X86_64

struct Avx2 {
    static constexpr std::size_t bytes = 32;
    static constexpr std::size_t windows = 2;
    __m256i v;

    static constexpr bool looks_up = true;
    CONSOLE_AVX2 static Avx2 kinds(Avx2 x, const unsigned char* low, const unsigned char* high)
    {
        const __m256i nibble = _mm256_set1_epi8(15);
        const __m256i low_bits = _mm256_and_si256(x.v, nibble);
        const __m256i high_bits = _mm256_and_si256(_mm256_srli_epi16(x.v, 4), nibble);
        const auto* l = reinterpret_cast<const __m128i*>(low);  // NOLINT: its own type
        const auto* h = reinterpret_cast<const __m128i*>(high); // NOLINT: its own type
        return {_mm256_and_si256(
            _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_load_si128(l)), low_bits),
            _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_load_si128(h)), high_bits))};
    }

    using Chunk = std::array<Avx2, 2>;
    CONSOLE_AVX2 static Chunk load_chunk(const char* at)
    {
        const auto* p = reinterpret_cast<const __m256i*>(at); // NOLINT: the intrinsics' own type
        return {Avx2{_mm256_load_si256(p)}, Avx2{_mm256_load_si256(p + 1)}};
    }
    CONSOLE_AVX2 static std::uint64_t gather(const Chunk& flags)
    {
        return mask(flags[0]) | mask(flags[1]) << 32;
    }

    CONSOLE_AVX2 static Avx2 windows_at(const char* low, const char* high)
    {
        const auto* l = reinterpret_cast<const __m128i*>(low);  // NOLINT: its own type
        const auto* h = reinterpret_cast<const __m128i*>(high); // NOLINT: its own type
        return {_mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(l)),
                                        _mm_loadu_si128(h), 1)};
    }
    CONSOLE_AVX2 static Avx2 splat8(char c) { return {_mm256_set1_epi8(c)}; }
    CONSOLE_AVX2 static Avx2 add8(Avx2 a, Avx2 b) { return {_mm256_add_epi8(a.v, b.v)}; }
    CONSOLE_AVX2 static Avx2 sub8(Avx2 a, Avx2 b) { return {_mm256_sub_epi8(a.v, b.v)}; }
    CONSOLE_AVX2 static Avx2 less8(Avx2 a, Avx2 b) { return {_mm256_cmpgt_epi8(b.v, a.v)}; }
    CONSOLE_AVX2 static Avx2 equal8(Avx2 a, Avx2 b) { return {_mm256_cmpeq_epi8(a.v, b.v)}; }
    CONSOLE_AVX2 static Avx2 either(Avx2 a, Avx2 b) { return {_mm256_or_si256(a.v, b.v)}; }
    CONSOLE_AVX2 static Avx2 but_not(Avx2 a, Avx2 b) { return {_mm256_andnot_si256(b.v, a.v)}; }
    CONSOLE_AVX2 static int count(std::uint64_t bits) { return __builtin_popcountll(bits); }
    // The places of the set bits, lowest first; 64 once none is left.
    struct Bits {
        std::uint64_t left;
        CONSOLE_AVX2 std::uint32_t next()
        {
            const auto at = static_cast<std::uint32_t>(_tzcnt_u64(left));
            left = _blsr_u64(left);
            return at;
        }
    };

    CONSOLE_AVX2 static Avx2 pairs(Avx2 digits)
    {
        return {_mm256_maddubs_epi16(digits.v, _mm256_set1_epi16(0x010a))};
    }
    CONSOLE_AVX2 static Avx2 fours(Avx2 pairs)
    {
        return {_mm256_madd_epi16(pairs.v, _mm256_set1_epi32(1 << 16 | 100))};
    }
    CONSOLE_AVX2 static Avx2 eights(Avx2 a, Avx2 b)
    {
        return {
            _mm256_madd_epi16(_mm256_packs_epi32(a.v, b.v), _mm256_set1_epi32(1 << 16 | 10000))};
    }
    CONSOLE_AVX2 static Avx2 sixteens(Avx2 eights)
    {
        return {_mm256_add_epi64(_mm256_mul_epu32(eights.v, _mm256_set1_epi64x(100000000)),
                                 _mm256_srli_epi64(eights.v, 32))};
    }

    CONSOLE_AVX2 static Avx2 or_of_higher(Avx2 a)
    {
        a.v = _mm256_or_si256(a.v, _mm256_srli_si256(a.v, 1));
        a.v = _mm256_or_si256(a.v, _mm256_srli_si256(a.v, 2));
        a.v = _mm256_or_si256(a.v, _mm256_srli_si256(a.v, 4));
        return {_mm256_or_si256(a.v, _mm256_srli_si256(a.v, 8))};
    }
    CONSOLE_AVX2 static Avx2 bytes_down(Avx2 a) { return {_mm256_srli_si256(a.v, 1)}; }
    CONSOLE_AVX2 static Avx2 sum_bytes(Avx2 a)
    {
        const __m256i sums = _mm256_sad_epu8(a.v, _mm256_setzero_si256());
        return {_mm256_add_epi64(sums, _mm256_srli_si256(sums, 8))};
    }
    CONSOLE_AVX2 static Avx2 low_lanes(Avx2 a, Avx2 b) { return {_mm256_unpacklo_epi64(a.v, b.v)}; }
    CONSOLE_AVX2 static Avx2 negate_where(Avx2 a, Avx2 flags)
    {
        const __m256i minus = _mm256_sub_epi64(_mm256_setzero_si256(), ones(flags));
        return {_mm256_sub_epi64(_mm256_xor_si256(a.v, minus), minus)};
    }
    CONSOLE_AVX2 static bool in_range(Avx2 magnitudes, Avx2 flags)
    {
        const __m256i least = _mm256_sub_epi64(magnitudes.v, ones(flags));
        const __m256i high = _mm256_srli_epi64(least, 31);
        return _mm256_movemask_epi8(_mm256_cmpeq_epi32(high, _mm256_setzero_si256())) == -1;
    }
    CONSOLE_AVX2 static bool starts_before(Avx2 low, Avx2 high)
    {
        constexpr std::uint32_t first_bytes = 0x00010001;
        return (mask(low) & mask(high) & first_bytes) == first_bytes;
    }
    CONSOLE_AVX2 static unsigned long_windows(Avx2 low, Avx2 high)
    {
        const auto first = static_cast<unsigned>(mask(low));
        const auto second = static_cast<unsigned>(mask(high));
        const unsigned starts =
            (first & 1) | (second & 1) << 1 | (first >> 16 & 1) << 2 | (second >> 16 & 1) << 3;
        return ~starts & 15;
    }
    CONSOLE_AVX2 static void store_low32(std::int32_t* out, Avx2 a)
    {
        const __m256i low = _mm256_permute4x64_epi64(
            _mm256_shuffle_epi32(a.v, _MM_SHUFFLE(2, 0, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), // NOLINT: the intrinsics' own type
                         _mm256_castsi256_si128(low));
    }

    CONSOLE_AVX2 static Avx2 ints(const std::int32_t* from)
    {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))}; // NOLINT: its own type
    }
    CONSOLE_AVX2 static Avx2 splat32(std::int32_t x) { return {_mm256_set1_epi32(x)}; }
    CONSOLE_AVX2 static Avx2 least32(Avx2 a, Avx2 b) { return {_mm256_min_epi32(a.v, b.v)}; }
    CONSOLE_AVX2 static Avx2 least_across(Avx2 a)
    {
        a = least32(a, {_mm256_permute2x128_si256(a.v, a.v, 1)});
        a = least32(a, {_mm256_shuffle_epi32(a.v, _MM_SHUFFLE(1, 0, 3, 2))});
        return least32(a, {_mm256_shuffle_epi32(a.v, _MM_SHUFFLE(2, 3, 0, 1))});
    }
    CONSOLE_AVX2 static std::int32_t first32(Avx2 a)
    {
        return _mm_cvtsi128_si32(_mm256_castsi256_si128(a.v));
    }
    CONSOLE_AVX2 static unsigned equal32(Avx2 a, Avx2 b)
    {
        return static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a.v, b.v))));
    }

private:
    CONSOLE_AVX2 static std::uint64_t mask(Avx2 flags)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(flags.v));
    }
    // 1 in each 64-bit lane whose low byte is 255, 0 where it is 0.
    CONSOLE_AVX2 static __m256i ones(Avx2 flags) { return _mm256_srli_epi64(flags.v, 7); }
};

#endif

} // namespace console::vectors
