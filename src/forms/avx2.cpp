// The block stage along AVX2 with BMI1, BMI2 and POPCNT, the x86-64-v3
// level of most processors since 2013: two windows of 16 bytes a register
// (convert_wide.hpp), bytes looked up in tables by a shuffle, and the places
// of a chunk's bits found by BMI.

#include "form.hpp"

#if defined(__x86_64__)

#include <immintrin.h>

CONSOLE_FORM_BEGIN("avx2,bmi,bmi2,popcnt")

namespace console::forms::avx2 {
namespace {

#include "../stage/stage.hpp"

struct Form {
    static constexpr std::size_t bytes = 32;
    static constexpr std::size_t windows = 2;
    __m256i v;

    static stage::Masks classify(const char* at) { return stage::classify_by_tables<Form>(at); }
    static stage::Chunk<Form> load_chunk(const char* at)
    {
        const auto* p = reinterpret_cast<const __m256i*>(at); // NOLINT: the intrinsics' own type
        return {{{_mm256_load_si256(p)}, {_mm256_load_si256(p + 1)}}};
    }
    static std::uint64_t gather(const stage::Chunk<Form>& flags)
    {
        return mask(flags.r[0]) | mask(flags.r[1]) << 32;
    }
    // Each byte's bits in a table of sixteen for its low four bits and in
    // one for its high four, and-ed.
    static Form kinds(Form x)
    {
        const __m256i nibble = _mm256_set1_epi8(15);
        const __m256i low_bits = _mm256_and_si256(x.v, nibble);
        const __m256i high_bits = _mm256_and_si256(_mm256_srli_epi16(x.v, 4), nibble);
        return {_mm256_and_si256(_mm256_shuffle_epi8(table(stage::kind_tables.low), low_bits),
                                 _mm256_shuffle_epi8(table(stage::kind_tables.high), high_bits))};
    }
    static Form splat8(char c) { return {_mm256_set1_epi8(c)}; }
    static Form add8(Form a, Form b) { return {_mm256_add_epi8(a.v, b.v)}; }
    static Form sub8(Form a, Form b) { return {_mm256_sub_epi8(a.v, b.v)}; }
    static Form equal8(Form a, Form b) { return {_mm256_cmpeq_epi8(a.v, b.v)}; }
    static Form but_not(Form a, Form b) { return {_mm256_andnot_si256(b.v, a.v)}; }

    static int count(std::uint64_t bits) { return __builtin_popcountll(bits); }
    // The places of the set bits, lowest first; 64 once none is left.
    struct Bits {
        std::uint64_t left;
        std::uint32_t next()
        {
            const auto at = static_cast<std::uint32_t>(_tzcnt_u64(left));
            left = _blsr_u64(left);
            return at;
        }
    };

    static Form windows_at(const char* low, const char* high)
    {
        const auto* l = reinterpret_cast<const __m128i*>(low);  // NOLINT: its own type
        const auto* h = reinterpret_cast<const __m128i*>(high); // NOLINT: its own type
        return {_mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(l)),
                                        _mm_loadu_si128(h), 1)};
    }
    // Bytes less 9, held at zero.
    static Form above_nine(Form a) { return {_mm256_subs_epu8(a.v, _mm256_set1_epi8(9))}; }
    static Form or_of_higher(Form a)
    {
        a.v = _mm256_or_si256(a.v, _mm256_srli_si256(a.v, 1));
        a.v = _mm256_or_si256(a.v, _mm256_srli_si256(a.v, 2));
        a.v = _mm256_or_si256(a.v, _mm256_srli_si256(a.v, 4));
        return {_mm256_or_si256(a.v, _mm256_srli_si256(a.v, 8))};
    }
    static Form zeros(Form a) { return {_mm256_cmpeq_epi8(a.v, _mm256_setzero_si256())}; }
    static Form both(Form a, Form b) { return {_mm256_and_si256(a.v, b.v)}; }
    static Form bytes_down(Form a) { return {_mm256_srli_si256(a.v, 1)}; }
    static Form sum_bytes(Form a)
    {
        const __m256i sums = _mm256_sad_epu8(a.v, _mm256_setzero_si256());
        return {_mm256_add_epi64(sums, _mm256_srli_si256(sums, 8))};
    }
    static Form low_lanes(Form a, Form b) { return {_mm256_unpacklo_epi64(a.v, b.v)}; }
    static Form negate_where(Form a, Form flags)
    {
        const __m256i minus = _mm256_sub_epi64(_mm256_setzero_si256(), ones(flags));
        return {_mm256_sub_epi64(_mm256_xor_si256(a.v, minus), minus)};
    }
    // Each magnitude compared with the most of its side, number::most: the
    // magnitudes are below 2^63, so as signed numbers too.
    static bool in_range(Form magnitudes, Form flags)
    {
        const __m256i most =
            _mm256_add_epi64(_mm256_set1_epi64x(stage::number::most(false)), ones(flags));
        const __m256i beyond = _mm256_cmpgt_epi64(magnitudes.v, most);
        return _mm256_testz_si256(beyond, beyond) != 0;
    }
    static bool any_first_byte(Form low, Form high)
    {
        constexpr std::uint32_t first_bytes = 0x00010001;
        return ((mask(low) | mask(high)) & first_bytes) != 0;
    }
    static unsigned first_bytes(Form low, Form high)
    {
        const auto first = static_cast<unsigned>(mask(low));
        const auto second = static_cast<unsigned>(mask(high));
        return (first & 1) | (second & 1) << 1 | (first >> 16 & 1) << 2 | (second >> 16 & 1) << 3;
    }
    static void store_low32(std::int32_t* out, Form a)
    {
        const __m256i low = _mm256_permute4x64_epi64(
            _mm256_shuffle_epi32(a.v, _MM_SHUFFLE(2, 0, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), // NOLINT: the intrinsics' own type
                         _mm256_castsi256_si128(low));
    }

    static Form pairs(Form digits)
    {
        return {_mm256_maddubs_epi16(digits.v, _mm256_set1_epi16(0x010a))};
    }
    static Form fours(Form pairs)
    {
        return {_mm256_madd_epi16(pairs.v, _mm256_set1_epi32(1 << 16 | 100))};
    }
    static Form eights(Form a, Form b)
    {
        return {
            _mm256_madd_epi16(_mm256_packs_epi32(a.v, b.v), _mm256_set1_epi32(1 << 16 | 10000))};
    }
    static Form sixteens(Form eights)
    {
        return {_mm256_add_epi64(_mm256_mul_epu32(eights.v, _mm256_set1_epi64x(100000000)),
                                 _mm256_srli_epi64(eights.v, 32))};
    }

    static Form ints(const std::int32_t* from)
    {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))}; // NOLINT: its own type
    }
    static Form splat32(std::int32_t x) { return {_mm256_set1_epi32(x)}; }
    static Form least32(Form a, Form b) { return {_mm256_min_epi32(a.v, b.v)}; }
    static Form least_across(Form a)
    {
        a = least32(a, {_mm256_permute2x128_si256(a.v, a.v, 1)});
        a = least32(a, {_mm256_shuffle_epi32(a.v, _MM_SHUFFLE(1, 0, 3, 2))});
        return least32(a, {_mm256_shuffle_epi32(a.v, _MM_SHUFFLE(2, 3, 0, 1))});
    }
    static std::int32_t first32(Form a) { return _mm_cvtsi128_si32(_mm256_castsi256_si128(a.v)); }
    static unsigned equal32(Form a, Form b)
    {
        return static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a.v, b.v))));
    }

private:
    static std::uint64_t mask(Form flags)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(flags.v));
    }
    // 1 in each 64-bit lane whose low byte is 255, 0 where it is 0.
    static __m256i ones(Form flags) { return _mm256_srli_epi64(flags.v, 7); }
    // A table of sixteen in each half.
    static __m256i table(const unsigned char* at)
    {
        return _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(at))); // NOLINT: its own type
    }
};

} // namespace

#include "../stage/entries.hpp"

} // namespace console::forms::avx2

CONSOLE_FORM_END

#endif
