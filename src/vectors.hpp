// The few vector operations the block stage and the batch search use, in
// one form per register width: 128 bits with SSE2, which every x86-64
// processor has, and 256 bits with AVX2, which the program uses only where
// the processor has it. A register holds `lanes` windows of 16 bytes.
#pragma once

#if !defined(__x86_64__)
#error "vectors.hpp is for x86-64 only"
#endif
#if !defined(__GNUC__)
#error "vectors.hpp needs GCC or Clang: it uses their target attributes and builtins"
#endif

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace console::vectors {

// The processor features the 256-bit form and the code around it use: the
// compiler may use any of them inside a function marked so.
#define CONSOLE_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

struct V128 {
    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t lanes = 1;
    __m128i v;

    static V128 load(const char* aligned) { return {_mm_load_si128(cast(aligned))}; }
    // Sixteen bytes from `from` on.
    static V128 window(const char* from) { return {_mm_loadu_si128(cast(from))}; }
    static V128 ints(const std::int32_t* from) { return {_mm_loadu_si128(cast(from))}; }
    static V128 splat8(char c) { return {_mm_set1_epi8(c)}; }
    static V128 splat16(std::int16_t x) { return {_mm_set1_epi16(x)}; }
    static V128 splat32(std::int32_t x) { return {_mm_set1_epi32(x)}; }
    static V128 splat64(std::int64_t x) { return {_mm_set1_epi64x(x)}; }

    static V128 add8(V128 a, V128 b) { return {_mm_add_epi8(a.v, b.v)}; }
    static V128 sub8(V128 a, V128 b) { return {_mm_sub_epi8(a.v, b.v)}; }
    static V128 less8(V128 a, V128 b) { return {_mm_cmplt_epi8(a.v, b.v)}; } // signed
    static V128 equal8(V128 a, V128 b) { return {_mm_cmpeq_epi8(a.v, b.v)}; }
    static V128 both(V128 a, V128 b) { return {_mm_and_si128(a.v, b.v)}; }
    static V128 but_not(V128 a, V128 b) { return {_mm_andnot_si128(b.v, a.v)}; }
    static V128 either(V128 a, V128 b) { return {_mm_or_si128(a.v, b.v)}; }
    // The top bit of each byte.
    static std::uint64_t mask8(V128 a)
    {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(a.v)) & 0xffffU;
    }

    // Each pair of bytes, first and second, as first * 10 + second in 16 bits.
    static V128 pairs(V128 d, std::int16_t ten)
    {
        // The bytes widened to 16 bits, multiplied and added in pairs, and
        // narrowed again: SSE2 has no multiply-add of bytes.
        const __m128i zero = _mm_setzero_si128();
        const __m128i weights = _mm_set1_epi32((1 << 16) | ten);
        return {_mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(d.v, zero), weights),
                                _mm_madd_epi16(_mm_unpackhi_epi8(d.v, zero), weights))};
    }
    // Each pair of 16-bit numbers as first * scale + second in 32 bits.
    static V128 fold16(V128 a, std::int32_t weights)
    {
        return {_mm_madd_epi16(a.v, _mm_set1_epi32(weights))};
    }
    // The 32-bit numbers of two registers, each below 2^15, in 16 bits:
    // a's, then b's, in each 128-bit half.
    static V128 narrow(V128 a, V128 b) { return {_mm_packs_epi32(a.v, b.v)}; }
    // Each 64-bit lane's low 32 bits times `scale` plus its high 32 bits.
    static V128 fold32(V128 a, std::int64_t scale)
    {
        return {_mm_add_epi64(_mm_mul_epu32(a.v, _mm_set1_epi64x(scale)), _mm_srli_epi64(a.v, 32))};
    }
    // Each 128-bit half's bytes moved down by one, a zero in at the top.
    static V128 bytes_down(V128 a) { return {_mm_srli_si128(a.v, 1)}; }
    // Each byte or-ed with every byte above it in its 128-bit half.
    static V128 or_of_higher(V128 a)
    {
        a.v = _mm_or_si128(a.v, _mm_srli_si128(a.v, 1));
        a.v = _mm_or_si128(a.v, _mm_srli_si128(a.v, 2));
        a.v = _mm_or_si128(a.v, _mm_srli_si128(a.v, 4));
        return {_mm_or_si128(a.v, _mm_srli_si128(a.v, 8))};
    }
    // The sum of each 128-bit half's bytes, in its low 64 bits.
    static V128 sum_bytes(V128 a)
    {
        const __m128i sums = _mm_sad_epu8(a.v, _mm_setzero_si128());
        return {_mm_add_epi64(sums, _mm_srli_si128(sums, 8))};
    }
    // The low 64 bits of each 128-bit half of a, then of b.
    static V128 low_lanes(V128 a, V128 b) { return {_mm_unpacklo_epi64(a.v, b.v)}; }
    // Each 64-bit lane negated where the one of `flags` is 255 (not 0).
    static V128 negate_where(V128 a, V128 flags)
    {
        const __m128i minus = _mm_sub_epi64(_mm_setzero_si128(), _mm_srli_epi64(flags.v, 7));
        return {_mm_sub_epi64(_mm_xor_si128(a.v, minus), minus)};
    }
    // The low 32 bits of each 64-bit lane, in order, to `out`.
    static void store_low32(std::int32_t* out, V128 a)
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), // NOLINT: the intrinsics' own type
                         _mm_shuffle_epi32(a.v, _MM_SHUFFLE(2, 0, 2, 0)));
    }

    // True when every 64-bit lane is below 2^31.
    static bool below_2_to_31(V128 a)
    {
        const __m128i high = _mm_srli_epi64(a.v, 31);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) == 0xffff;
    }
    static std::uint64_t lane64(V128 a, int index)
    {
        return static_cast<std::uint64_t>(
            _mm_cvtsi128_si64(index == 0 ? a.v : _mm_unpackhi_epi64(a.v, a.v)));
    }

    // The smaller of each pair of signed 32-bit numbers (SSE2 has no
    // instruction for it).
    static V128 least32(V128 a, V128 b)
    {
        const __m128i a_greater = _mm_cmpgt_epi32(a.v, b.v);
        return {_mm_or_si128(_mm_and_si128(a_greater, b.v), _mm_andnot_si128(a_greater, a.v))};
    }
    // The top bit of each 32-bit number that equals its match in b.
    static unsigned equal32(V128 a, V128 b)
    {
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a.v, b.v))));
    }
    // The least of the four 32-bit numbers, in every lane.
    static V128 least_across(V128 a)
    {
        a = least32(a, {_mm_shuffle_epi32(a.v, _MM_SHUFFLE(1, 0, 3, 2))});
        return least32(a, {_mm_shuffle_epi32(a.v, _MM_SHUFFLE(2, 3, 0, 1))});
    }
    static std::int32_t first32(V128 a) { return _mm_cvtsi128_si32(a.v); }

private:
    template <class T> static const __m128i* cast(const T* p)
    {
        return reinterpret_cast<const __m128i*>(p); // NOLINT: the intrinsics' own pointer type
    }
};

struct V256 {
    static constexpr std::size_t bytes = 32;
    static constexpr std::size_t lanes = 2;
    __m256i v;

    CONSOLE_AVX2 static V256 load(const char* aligned)
    {
        return {_mm256_load_si256(reinterpret_cast<const __m256i*>(aligned))}; // NOLINT
    }
    // Sixteen bytes from `low` on in the low half, from `high` on in the high.
    CONSOLE_AVX2 static V256 windows(const char* low, const char* high)
    {
        const auto* l = reinterpret_cast<const __m128i*>(low);  // NOLINT
        const auto* h = reinterpret_cast<const __m128i*>(high); // NOLINT
        return {_mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(l)),
                                        _mm_loadu_si128(h), 1)};
    }
    CONSOLE_AVX2 static V256 ints(const std::int32_t* from)
    {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))}; // NOLINT
    }
    CONSOLE_AVX2 static V256 splat8(char c) { return {_mm256_set1_epi8(c)}; }
    CONSOLE_AVX2 static V256 splat16(std::int16_t x) { return {_mm256_set1_epi16(x)}; }
    CONSOLE_AVX2 static V256 splat32(std::int32_t x) { return {_mm256_set1_epi32(x)}; }

    CONSOLE_AVX2 static V256 add8(V256 a, V256 b) { return {_mm256_add_epi8(a.v, b.v)}; }
    CONSOLE_AVX2 static V256 sub8(V256 a, V256 b) { return {_mm256_sub_epi8(a.v, b.v)}; }
    CONSOLE_AVX2 static V256 less8(V256 a, V256 b) { return {_mm256_cmpgt_epi8(b.v, a.v)}; }
    CONSOLE_AVX2 static V256 equal8(V256 a, V256 b) { return {_mm256_cmpeq_epi8(a.v, b.v)}; }
    CONSOLE_AVX2 static V256 both(V256 a, V256 b) { return {_mm256_and_si256(a.v, b.v)}; }
    CONSOLE_AVX2 static V256 but_not(V256 a, V256 b) { return {_mm256_andnot_si256(b.v, a.v)}; }
    CONSOLE_AVX2 static V256 either(V256 a, V256 b) { return {_mm256_or_si256(a.v, b.v)}; }
    CONSOLE_AVX2 static std::uint64_t mask8(V256 a)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(a.v));
    }

    CONSOLE_AVX2 static V256 pairs(V256 d, std::int16_t ten)
    {
        // Unsigned bytes times signed weights, added in pairs: ten, then one.
        return {
            _mm256_maddubs_epi16(d.v, _mm256_set1_epi16(static_cast<std::int16_t>(0x0100 | ten)))};
    }
    CONSOLE_AVX2 static V256 fold16(V256 a, std::int32_t weights)
    {
        return {_mm256_madd_epi16(a.v, _mm256_set1_epi32(weights))};
    }
    CONSOLE_AVX2 static V256 narrow(V256 a, V256 b) { return {_mm256_packs_epi32(a.v, b.v)}; }
    CONSOLE_AVX2 static V256 fold32(V256 a, std::int64_t scale)
    {
        return {_mm256_add_epi64(_mm256_mul_epu32(a.v, _mm256_set1_epi64x(scale)),
                                 _mm256_srli_epi64(a.v, 32))};
    }
    CONSOLE_AVX2 static V256 bytes_down(V256 a) { return {_mm256_srli_si256(a.v, 1)}; }
    CONSOLE_AVX2 static V256 or_of_higher(V256 a)
    {
        a.v = _mm256_or_si256(a.v, _mm256_srli_si256(a.v, 1));
        a.v = _mm256_or_si256(a.v, _mm256_srli_si256(a.v, 2));
        a.v = _mm256_or_si256(a.v, _mm256_srli_si256(a.v, 4));
        return {_mm256_or_si256(a.v, _mm256_srli_si256(a.v, 8))};
    }
    CONSOLE_AVX2 static V256 sum_bytes(V256 a)
    {
        const __m256i sums = _mm256_sad_epu8(a.v, _mm256_setzero_si256());
        return {_mm256_add_epi64(sums, _mm256_srli_si256(sums, 8))};
    }
    CONSOLE_AVX2 static V256 low_lanes(V256 a, V256 b) { return {_mm256_unpacklo_epi64(a.v, b.v)}; }
    CONSOLE_AVX2 static V256 negate_where(V256 a, V256 flags)
    {
        const __m256i minus =
            _mm256_sub_epi64(_mm256_setzero_si256(), _mm256_srli_epi64(flags.v, 7));
        return {_mm256_sub_epi64(_mm256_xor_si256(a.v, minus), minus)};
    }
    CONSOLE_AVX2 static void store_low32(std::int32_t* out, V256 a)
    {
        const __m256i low = _mm256_permute4x64_epi64(
            _mm256_shuffle_epi32(a.v, _MM_SHUFFLE(2, 0, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), // NOLINT: the intrinsics' own type
                         _mm256_castsi256_si128(low));
    }

    CONSOLE_AVX2 static bool below_2_to_31(V256 a)
    {
        const __m256i high = _mm256_srli_epi64(a.v, 31);
        return _mm256_movemask_epi8(_mm256_cmpeq_epi32(high, _mm256_setzero_si256())) == -1;
    }
    CONSOLE_AVX2 static std::uint64_t lane64(V256 a, int index)
    {
        const __m128i half =
            index < 2 ? _mm256_castsi256_si128(a.v) : _mm256_extracti128_si256(a.v, 1);
        return static_cast<std::uint64_t>(index % 2 == 0 ? _mm_cvtsi128_si64(half)
                                                         : _mm_extract_epi64(half, 1));
    }

    CONSOLE_AVX2 static V256 least32(V256 a, V256 b) { return {_mm256_min_epi32(a.v, b.v)}; }
    CONSOLE_AVX2 static unsigned equal32(V256 a, V256 b)
    {
        return static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a.v, b.v))));
    }
    CONSOLE_AVX2 static V256 least_across(V256 a)
    {
        a = least32(a, {_mm256_permute2x128_si256(a.v, a.v, 1)});
        a = least32(a, {_mm256_shuffle_epi32(a.v, _MM_SHUFFLE(1, 0, 3, 2))});
        return least32(a, {_mm256_shuffle_epi32(a.v, _MM_SHUFFLE(2, 3, 0, 1))});
    }
    CONSOLE_AVX2 static std::int32_t first32(V256 a)
    {
        return _mm_cvtsi128_si32(_mm256_castsi256_si128(a.v));
    }
};

} // namespace console::vectors
