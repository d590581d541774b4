// The block stage along SSE2, which every x86-64 processor has, and 32-bit
// ones since the Pentium 4: one window of 16 bytes a register, with the
// operations x86's forms share (sse.hpp). SSE2 has no byte shuffle to look
// bytes up in a table, and no multiply-add of bytes.

#include "form.hpp"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#if defined(__i386__)
CONSOLE_FORM_BEGIN("sse2")
#endif

namespace console::forms::sse2 {
namespace {

#include "../stage/stage.hpp"

#include "sse.hpp"

struct Form : Sse128<Form> {
    // Each chunk's kinds by comparisons: digits are the bytes that adding
    // `digit_shift` moves to the bottom of the signed range, tab to carriage
    // return likewise by adding `control_shift`, and the signs and the space
    // are compared.
    static constexpr signed char digit_shift = 0x80 - '0';
    static constexpr signed char digit_limit = -128 + 10;
    static constexpr signed char control_shift = 0x80 - '\t';
    static constexpr signed char control_limit = -128 + ('\r' - '\t' + 1);
    static_assert(static_cast<signed char>('0' + digit_shift) == -128 &&
                      static_cast<signed char>('9' + digit_shift) == digit_limit - 1,
                  "the digits, and only they, lie below digit_limit");
    static_assert(static_cast<signed char>('\t' + control_shift) == -128 &&
                      static_cast<signed char>('\r' + control_shift) == control_limit - 1,
                  "tab to carriage return, and only they, lie below control_limit");

    static stage::Masks classify(const char* at)
    {
        const stage::Chunk<Form> bytes = load_chunk(at);
        stage::Chunk<Form> digits;
        stage::Chunk<Form> signs;
        stage::Chunk<Form> known;
        for (std::size_t r = 0; r < stage::Chunk<Form>::size; ++r) {
            const __m128i x = bytes.r[r].v;
            digits.r[r] = {{below(shifted(x, digit_shift), digit_limit)}};
            const __m128i control = below(shifted(x, control_shift), control_limit);
            const __m128i blank = _mm_or_si128(control, _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
            signs.r[r] = {{_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('+')),
                                        _mm_cmpeq_epi8(x, _mm_set1_epi8('-')))}};
            known.r[r] = {{_mm_or_si128(digits.r[r].v, _mm_or_si128(signs.r[r].v, blank))}};
        }
        return {gather(digits), gather(signs), ~gather(known)};
    }

    // The set bits of a word, without the instruction for it, which not every
    // x86-64 processor has.
    static int count(std::uint64_t x)
    {
        x -= (x >> 1) & 0x5555555555555555;
        x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0f;
        return static_cast<int>((x * 0x0101010101010101) >> 56);
    }

    // Each pair of bytes x = first + 256 * second, times 1 + 2560, is
    // first + 256 * (10 * first + second) modulo 2^16.
    static Form pairs(Form digits)
    {
        // The compiler would make the multiplication four shifts and adds.
        __m128i scale = _mm_set1_epi16(0x0a01);
        __asm__("" : "+x"(scale));
        return {{_mm_srli_epi16(_mm_mullo_epi16(digits.v, scale), 8)}};
    }

    static std::uint64_t lane64(Form a, int index)
    {
        return low_lane(index == 0 ? a.v : _mm_unpackhi_epi64(a.v, a.v));
    }

    // SSE2 has no instruction for the smaller of signed 32-bit numbers.
    static Form least32(Form a, Form b)
    {
        const __m128i a_greater = _mm_cmpgt_epi32(a.v, b.v);
        return {{_mm_or_si128(_mm_and_si128(a_greater, b.v), _mm_andnot_si128(a_greater, a.v))}};
    }

private:
    static __m128i shifted(__m128i x, signed char shift)
    {
        return _mm_add_epi8(x, _mm_set1_epi8(shift));
    }
    static __m128i below(__m128i x, signed char limit)
    {
        return _mm_cmplt_epi8(x, _mm_set1_epi8(limit));
    }
};

} // namespace

#include "../stage/entries.hpp"

} // namespace console::forms::sse2

#if defined(__i386__)
CONSOLE_FORM_END
#endif

#endif
