// The vector registers of ARM processors, Advanced SIMD (NEON), as
// vectors.hpp says: every 64-bit ARM processor has it, and most 32-bit ones
// since ARMv7 (a Raspberry Pi 2 or newer), which the program asks. One
// window of 16 bytes a register. NEON has no instruction that takes the top
// bit of each byte; a chunk is loaded with its bytes dealt out over four
// registers, so that shifting and inserting their flags gathers them in
// order, and a window's flags are narrowed to four bits a byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__aarch64__)
#define CONSOLE_NEON // every 64-bit ARM processor has it
#define CONSOLE_NEON_64 1
#else
#define CONSOLE_NEON __attribute__((target("fpu=neon")))
#define CONSOLE_NEON_64 0
#endif

#include <arm_acle.h>
#include <arm_neon.h>

#define CONSOLE_VECTORS_NEON 1

namespace console::vectors {

struct Neon {
    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t windows = 1;
    uint8x16_t v;

    // Register r holds the bytes 4k + r of the chunk, k = 0 to 15.
    using Chunk = std::array<Neon, 4>;
    CONSOLE_NEON static Chunk load_chunk(const char* at)
    {
        const uint8x16x4_t dealt = vld4q_u8(reinterpret_cast<const std::uint8_t*>(at));
        return {Neon{dealt.val[0]}, Neon{dealt.val[1]}, Neon{dealt.val[2]}, Neon{dealt.val[3]}};
    }
    // Each byte of the four gets the flags of bytes 4k to 4k + 3 in its top
    // four bits, and again in its bottom four; narrowed by four bits, each
    // pair of them gives the eight flags of bytes 8m to 8m + 7.
    CONSOLE_NEON static std::uint64_t gather(const Chunk& flags)
    {
        const uint8x16_t low = vsriq_n_u8(flags[1].v, flags[0].v, 1);
        const uint8x16_t high = vsriq_n_u8(flags[3].v, flags[2].v, 1);
        const uint8x16_t four = vsriq_n_u8(high, low, 2);
        const uint8x16_t twice = vsriq_n_u8(four, four, 4);
        return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(twice), 4)), 0);
    }

    // Each byte's bits in a table of sixteen for its low four bits and in
    // one for its high four, and-ed.
    static constexpr bool looks_up = true;
    CONSOLE_NEON static Neon kinds(Neon x, const unsigned char* low, const unsigned char* high)
    {
        const uint8x16_t low_bits = vandq_u8(x.v, vdupq_n_u8(15));
        const uint8x16_t high_bits = vshrq_n_u8(x.v, 4);
#if CONSOLE_NEON_64
        return {
            vandq_u8(vqtbl1q_u8(vld1q_u8(low), low_bits), vqtbl1q_u8(vld1q_u8(high), high_bits))};
#else
        return {vandq_u8(look_up(low, low_bits), look_up(high, high_bits))};
#endif
    }

#if !CONSOLE_NEON_64
    // 32-bit ARM looks up eight bytes at a time.
    CONSOLE_NEON static uint8x16_t look_up(const unsigned char* table, uint8x16_t at)
    {
        const uint8x8x2_t halves{{vld1_u8(table), vld1_u8(table + 8)}};
        return vcombine_u8(vtbl2_u8(halves, vget_low_u8(at)), vtbl2_u8(halves, vget_high_u8(at)));
    }
#endif

    CONSOLE_NEON static Neon window(const char* from)
    {
        return {vld1q_u8(reinterpret_cast<const std::uint8_t*>(from))};
    }
    CONSOLE_NEON static Neon splat8(char c)
    {
        return {vdupq_n_u8(static_cast<std::uint8_t>(c))};
    }
    CONSOLE_NEON static Neon add8(Neon a, Neon b)
    {
        return {vaddq_u8(a.v, b.v)};
    }
    CONSOLE_NEON static Neon sub8(Neon a, Neon b)
    {
        return {vsubq_u8(a.v, b.v)};
    }
    CONSOLE_NEON static Neon less8(Neon a, Neon b)
    {
        return {vcltq_s8(vreinterpretq_s8_u8(a.v), vreinterpretq_s8_u8(b.v))};
    }
    CONSOLE_NEON static Neon above8(Neon a, Neon b)
    {
        return {vcgtq_u8(a.v, b.v)};
    }
    CONSOLE_NEON static Neon equal8(Neon a, Neon b)
    {
        return {vceqq_u8(a.v, b.v)};
    }
    CONSOLE_NEON static Neon either(Neon a, Neon b)
    {
        return {vorrq_u8(a.v, b.v)};
    }
    CONSOLE_NEON static Neon but_not(Neon a, Neon b)
    {
        return {vbicq_u8(a.v, b.v)};
    }

    CONSOLE_NEON static int count(std::uint64_t bits)
    {
        const uint8x8_t each = vcnt_u8(vcreate_u8(bits));
#if CONSOLE_NEON_64
        return vaddv_u8(each);
#else
        return static_cast<int>(vget_lane_u64(vpaddl_u32(vpaddl_u16(vpaddl_u8(each))), 0));
#endif
    }
    // The places of the set bits, lowest first; 64 once none is left (63 on
    // 32-bit ARM). On 64-bit ARM, whose instructions count leading zeros,
    // the word is reversed once, and each place is the count of zeros above
    // the top bit left, which is then cleared.
#if CONSOLE_NEON_64
    struct Bits {
        std::uint64_t reversed;
        explicit Bits(std::uint64_t bits) : reversed(__rbitll(bits)) {}
        std::uint32_t next()
        {
            const auto at = static_cast<std::uint32_t>(__clzll(reversed));
            reversed &= ~(top >> (at & 63));
            return at;
        }
        static constexpr std::uint64_t top = std::uint64_t{1} << 63;
    };
#else
    struct Bits {
        std::uint64_t left;
        explicit Bits(std::uint64_t bits) : left(bits) {}
        std::uint32_t next()
        {
            const std::uint32_t at = lowest_of_two_halves(left);
            left &= left - 1;
            return at;
        }
    };
#endif

    // Four bits a byte; the unflagged bytes at the end are its zeros at the top.
    CONSOLE_NEON static unsigned digits_at_end(Neon flags)
    {
        const std::uint64_t nibbles =
            vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(flags.v), 4)), 0);
        return nibbles == 0 ? 16 : static_cast<unsigned>(__builtin_clzll(nibbles)) / 4;
    }

    CONSOLE_NEON static Neon pairs(Neon digits)
    {
        const uint8x16_t scale = vreinterpretq_u8_u16(vdupq_n_u16(0x010a)); // ten, then one
        return {vreinterpretq_u8_u16(vpaddlq_u8(vmulq_u8(digits.v, scale)))};
    }
    CONSOLE_NEON static Neon fours(Neon pairs)
    {
        const uint16x8_t scale = vreinterpretq_u16_u32(vdupq_n_u32(1 << 16 | 100));
        return {vreinterpretq_u8_u32(vpaddlq_u16(vmulq_u16(vreinterpretq_u16_u8(pairs.v), scale)))};
    }
    CONSOLE_NEON static Neon eights(Neon a, Neon b)
    {
        const uint32x4_t scale = vreinterpretq_u32_u64(vdupq_n_u64(std::uint64_t{1} << 32 | 10000));
        const uint32x4_t first = vmulq_u32(vreinterpretq_u32_u8(a.v), scale);
        const uint32x4_t second = vmulq_u32(vreinterpretq_u32_u8(b.v), scale);
#if CONSOLE_NEON_64
        return {vreinterpretq_u8_u32(vpaddq_u32(first, second))};
#else
        return {vreinterpretq_u8_u32(
            vcombine_u32(vpadd_u32(vget_low_u32(first), vget_high_u32(first)),
                         vpadd_u32(vget_low_u32(second), vget_high_u32(second))))};
#endif
    }
    CONSOLE_NEON static Neon sixteens(Neon eights)
    {
        const uint64x2_t lanes = vreinterpretq_u64_u8(eights.v);
        return {vreinterpretq_u8_u64(
            vmlal_u32(vshrq_n_u64(lanes, 32), vmovn_u64(lanes), vdup_n_u32(100000000)))};
    }
    // ARM negates on a condition, in one instruction.
    static bool store(std::int32_t& value, std::uint64_t magnitude, bool negative)
    {
        return store_negated_if(value, magnitude, negative);
    }
    CONSOLE_NEON static std::uint64_t lane64(Neon a, int index)
    {
        const uint64x2_t lanes = vreinterpretq_u64_u8(a.v);
        return index == 0 ? vgetq_lane_u64(lanes, 0) : vgetq_lane_u64(lanes, 1);
    }

    CONSOLE_NEON static Neon ints(const std::int32_t* from)
    {
        return {vreinterpretq_u8_s32(vld1q_s32(from))};
    }
    CONSOLE_NEON static Neon splat32(std::int32_t x)
    {
        return {vreinterpretq_u8_s32(vdupq_n_s32(x))};
    }
    CONSOLE_NEON static Neon least32(Neon a, Neon b)
    {
        return {
            vreinterpretq_u8_s32(vminq_s32(vreinterpretq_s32_u8(a.v), vreinterpretq_s32_u8(b.v)))};
    }
    CONSOLE_NEON static Neon least_across(Neon a)
    {
        const int32x4_t lanes = vreinterpretq_s32_u8(a.v);
#if CONSOLE_NEON_64
        return splat32(vminvq_s32(lanes));
#else
        const int32x2_t half = vpmin_s32(vget_low_s32(lanes), vget_high_s32(lanes));
        return splat32(vget_lane_s32(vpmin_s32(half, half), 0));
#endif
    }
    CONSOLE_NEON static std::int32_t first32(Neon a)
    {
        return vgetq_lane_s32(vreinterpretq_s32_u8(a.v), 0);
    }
    CONSOLE_NEON static unsigned equal32(Neon a, Neon b)
    {
        const uint32x4_t weights = {1, 2, 4, 8};
        const uint32x4_t bits =
            vandq_u32(vceqq_s32(vreinterpretq_s32_u8(a.v), vreinterpretq_s32_u8(b.v)), weights);
#if CONSOLE_NEON_64
        return vaddvq_u32(bits);
#else
        const uint32x2_t half = vpadd_u32(vget_low_u32(bits), vget_high_u32(bits));
        return vget_lane_u32(vpadd_u32(half, half), 0);
#endif
    }
};

} // namespace console::vectors
