// The block stage along SSE4.1 with SSSE3 and POPCNT, the x86-64-v2 level of
// most processors since 2008 (Atom, Celeron and Pentium ones among them):
// one window of 16 bytes a register, with the operations x86's forms share
// (sse.hpp), bytes looked up in tables by a shuffle and digits combined by
// a multiply-add of bytes.

#include "form.hpp"

#if defined(__x86_64__)

#include <immintrin.h>

CONSOLE_FORM_BEGIN("sse2,ssse3,sse4.1,popcnt")

namespace console::forms::sse41 {
namespace {

#include "../stage/stage.hpp"

#include "sse.hpp"

struct Form : Sse128<Form> {
    static stage::Masks classify(const char* at) { return stage::classify_by_tables<Form>(at); }

    // Each byte's bits in a table of sixteen for its low four bits and in
    // one for its high four, and-ed.
    static Form kinds(Form x)
    {
        const __m128i nibble = _mm_set1_epi8(15);
        const __m128i low_bits = _mm_and_si128(x.v, nibble);
        const __m128i high_bits = _mm_and_si128(_mm_srli_epi16(x.v, 4), nibble);
        return {{_mm_and_si128(_mm_shuffle_epi8(table(stage::kind_tables.low), low_bits),
                               _mm_shuffle_epi8(table(stage::kind_tables.high), high_bits))}};
    }

    static int count(std::uint64_t bits) { return __builtin_popcountll(bits); }

    // Unsigned bytes times signed weights, added in pairs: ten, then one.
    static Form pairs(Form digits)
    {
        return {{_mm_maddubs_epi16(digits.v, _mm_set1_epi16(0x010a))}};
    }

    static std::uint64_t lane64(Form a, int index)
    {
        return static_cast<std::uint64_t>(index == 0 ? _mm_cvtsi128_si64(a.v)
                                                     : _mm_extract_epi64(a.v, 1));
    }

    static Form least32(Form a, Form b) { return {{_mm_min_epi32(a.v, b.v)}}; }

private:
    static __m128i table(const unsigned char* at)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(at)); // NOLINT: its own type
    }
};

} // namespace

#include "../stage/entries.hpp"

} // namespace console::forms::sse41

CONSOLE_FORM_END

#endif
