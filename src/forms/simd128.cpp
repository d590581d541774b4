// The block stage along WebAssembly's 128-bit SIMD. WebAssembly cannot ask
// at run time what the engine has: a module with these instructions runs
// only where the engine has them all, so the program that holds this form
// is built with them as a whole (-msimd128), and the release carries
// another without it. One window of 16 bytes a register: bytes looked up in
// tables by a swizzle, the top bits of a register's bytes gathered by one
// instruction, and digits combined by multiplying in 16 bits and by the dot
// product of 16-bit lanes.

#include "form.hpp"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

namespace console::forms::simd128 {
namespace {

#include "../stage/stage.hpp"

struct Form {
    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t windows = 1;
    v128_t v;

    static stage::Masks classify(const char* at) { return stage::classify_by_tables<Form>(at); }
    static stage::Chunk<Form> load_chunk(const char* at)
    {
        return {{window(at), window(at + 16), window(at + 32), window(at + 48)}};
    }
    static std::uint64_t gather(const stage::Chunk<Form>& flags)
    {
        return mask(flags.r[0]) | mask(flags.r[1]) << 16 | mask(flags.r[2]) << 32 |
               mask(flags.r[3]) << 48;
    }
    // Each byte's bits in a table of sixteen for its low four bits and in
    // one for its high four, and-ed.
    static Form kinds(Form x)
    {
        const v128_t low_bits = wasm_v128_and(x.v, wasm_i8x16_splat(15));
        const v128_t high_bits = wasm_u8x16_shr(x.v, 4);
        return {wasm_v128_and(wasm_i8x16_swizzle(table(stage::kind_tables.low), low_bits),
                              wasm_i8x16_swizzle(table(stage::kind_tables.high), high_bits))};
    }

    static Form window(const char* from) { return {wasm_v128_load(from)}; }
    static Form splat8(char c) { return {wasm_i8x16_splat(c)}; }
    static Form add8(Form a, Form b) { return {wasm_i8x16_add(a.v, b.v)}; }
    static Form sub8(Form a, Form b) { return {wasm_i8x16_sub(a.v, b.v)}; }
    static Form above8(Form a, Form b) { return {wasm_u8x16_gt(a.v, b.v)}; }
    static Form equal8(Form a, Form b) { return {wasm_i8x16_eq(a.v, b.v)}; }
    static Form but_not(Form a, Form b) { return {wasm_v128_andnot(a.v, b.v)}; }

    static int count(std::uint64_t bits) { return __builtin_popcountll(bits); }
    // The places of the set bits, lowest first; 63 once none is left.
    struct Bits {
        std::uint64_t left;
        std::uint32_t next()
        {
            const auto at =
                static_cast<std::uint32_t>(__builtin_ctzll(left | std::uint64_t{1} << 63));
            left &= left - 1;
            return at;
        }
    };

    // The place of the last flagged byte, plus one, is the highest bit of
    // twice the mask and one.
    static unsigned digits_at_end(Form flags)
    {
        const std::uint32_t twice = wasm_i8x16_bitmask(flags.v) * 2 + 1;
        return static_cast<unsigned>(__builtin_clz(twice)) - 15;
    }

    // Each pair of bytes x = first + 256 * second, times 1 + 2560, is
    // first + 256 * (10 * first + second) modulo 2^16.
    static Form pairs(Form digits)
    {
        return {wasm_u16x8_shr(wasm_i16x8_mul(digits.v, wasm_i16x8_splat(0x0a01)), 8)};
    }
    // Each pair of 16-bit lanes times its weights, added: a hundred, then one.
    static Form fours(Form pairs)
    {
        return {wasm_i32x4_dot_i16x8(pairs.v, wasm_i32x4_splat(1 << 16 | 100))};
    }
    static Form eights(Form a, Form b)
    {
        return {wasm_i32x4_dot_i16x8(wasm_i16x8_narrow_i32x4(a.v, b.v),
                                     wasm_i32x4_splat(1 << 16 | 10000))};
    }
    // Each 64-bit lane's low eight (the first) times 10^8, plus its high.
    static Form sixteens(Form eights)
    {
        const v128_t first = wasm_v128_and(eights.v, wasm_i64x2_splat(0xffffffff));
        return {wasm_i64x2_add(wasm_i64x2_mul(first, wasm_i64x2_splat(100000000)),
                               wasm_u64x2_shr(eights.v, 32))};
    }
    static std::uint64_t lane64(Form a, int index)
    {
        return static_cast<std::uint64_t>(index == 0 ? wasm_i64x2_extract_lane(a.v, 0)
                                                     : wasm_i64x2_extract_lane(a.v, 1));
    }

    static Form ints(const std::int32_t* from) { return {wasm_v128_load(from)}; }
    static Form splat32(std::int32_t x) { return {wasm_i32x4_splat(x)}; }
    static Form least32(Form a, Form b) { return {wasm_i32x4_min(a.v, b.v)}; }
    static Form least_across(Form a)
    {
        a = least32(a, {wasm_i32x4_shuffle(a.v, a.v, 2, 3, 0, 1)});
        return least32(a, {wasm_i32x4_shuffle(a.v, a.v, 1, 0, 3, 2)});
    }
    static std::int32_t first32(Form a) { return wasm_i32x4_extract_lane(a.v, 0); }
    static unsigned equal32(Form a, Form b) { return wasm_i32x4_bitmask(wasm_i32x4_eq(a.v, b.v)); }

private:
    static std::uint64_t mask(Form flags) { return wasm_i8x16_bitmask(flags.v); }
    static v128_t table(const unsigned char* at) { return wasm_v128_load(at); }
};

} // namespace

#include "../stage/entries.hpp"

} // namespace console::forms::simd128

#endif
