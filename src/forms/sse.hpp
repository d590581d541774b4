// The operations that x86's two forms of one window a register, SSE2
// (sse2.cpp) and SSE4.1 (sse41.cpp), share: each form derives its register
// from this one and adds what it does its own way. Included inside each
// form's namespace, after the stage, with that form's instructions.

template <class Form> struct Sse128 {
    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t windows = 1;
    __m128i v;

    static stage::Chunk<Form> load_chunk(const char* at)
    {
        return {{load(at), load(at + 16), load(at + 32), load(at + 48)}};
    }
    static std::uint64_t gather(const stage::Chunk<Form>& flags)
    {
        return mask(flags.r[0]) | mask(flags.r[1]) << 16 | mask(flags.r[2]) << 32 |
               mask(flags.r[3]) << 48;
    }

    static Form window(const char* from)
    {
        return {{_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))}}; // NOLINT: its own type
    }
    static Form splat8(char c) { return {{_mm_set1_epi8(c)}}; }
    static Form add8(Form a, Form b) { return {{_mm_add_epi8(a.v, b.v)}}; }
    static Form sub8(Form a, Form b) { return {{_mm_sub_epi8(a.v, b.v)}}; }
    // x86 compares signed bytes alone: each moved by 128 first. The bound
    // is hidden from the compiler, which would otherwise compare the
    // minimum of the two with the bound plus one for equality, one
    // instruction more, where SSE4.1 has that minimum.
    static Form above8(Form a, Form b)
    {
        const __m128i top = _mm_set1_epi8(static_cast<char>(0x80));
        __m128i bound = _mm_xor_si128(b.v, top);
        __asm__("" : "+x"(bound));
        return {{_mm_cmpgt_epi8(_mm_xor_si128(a.v, top), bound)}};
    }
    static Form equal8(Form a, Form b) { return {{_mm_cmpeq_epi8(a.v, b.v)}}; }
    static Form but_not(Form a, Form b) { return {{_mm_andnot_si128(b.v, a.v)}}; }

    // The places of the set bits, lowest first; 63 once none is left.
    struct Bits {
        std::uint64_t left;
        std::uint32_t next()
        {
#if defined(__x86_64__)
            const auto at =
                static_cast<std::uint32_t>(__builtin_ctzll(left | std::uint64_t{1} << 63));
#else
            const std::uint32_t at = stage::words::lowest_of_two_halves(left);
#endif
            left &= left - 1;
            return at;
        }
    };

    // The place of the last flagged byte, plus one, is the highest bit of
    // twice the mask and one.
    static unsigned digits_at_end(Form flags)
    {
        const auto twice = static_cast<unsigned>(_mm_movemask_epi8(flags.v)) * 2 + 1;
        return 16 - (31 ^ static_cast<unsigned>(__builtin_clz(twice))); // its place, by bsr
    }

    static Form fours(Form pairs)
    {
        return {{_mm_madd_epi16(pairs.v, _mm_set1_epi32(1 << 16 | 100))}};
    }
    static Form eights(Form a, Form b)
    {
        return {{_mm_madd_epi16(_mm_packs_epi32(a.v, b.v), _mm_set1_epi32(1 << 16 | 10000))}};
    }
    static Form sixteens(Form eights)
    {
        return {{_mm_add_epi64(_mm_mul_epu32(eights.v, _mm_set1_epi64x(100000000)),
                               _mm_srli_epi64(eights.v, 32))}};
    }

    static Form ints(const std::int32_t* from)
    {
        return {{_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))}}; // NOLINT: its own type
    }
    static Form splat32(std::int32_t x)
    {
        return {{_mm_set1_epi32(x)}};
    }
    static Form least_across(Form a)
    {
        a = Form::least32(a, {{_mm_shuffle_epi32(a.v, _MM_SHUFFLE(1, 0, 3, 2))}});
        return Form::least32(a, {{_mm_shuffle_epi32(a.v, _MM_SHUFFLE(2, 3, 0, 1))}});
    }
    static std::int32_t first32(Form a)
    {
        return _mm_cvtsi128_si32(a.v);
    }
    static unsigned equal32(Form a, Form b)
    {
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a.v, b.v))));
    }

protected:
    static Form load(const char* aligned)
    {
        return {
            {_mm_load_si128(reinterpret_cast<const __m128i*>(aligned))}}; // NOLINT: its own type
    }
    static std::uint64_t mask(Form flags)
    {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(flags.v)) & 0xffffU;
    }
    // A 64-bit lane from the low half of a register, where words are 32-bit.
    static std::uint64_t low_lane(__m128i lane)
    {
#if defined(__x86_64__)
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(lane));
#else
        const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(lane, 32)));
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(lane)) | std::uint64_t{high} << 32;
#endif
    }
};
