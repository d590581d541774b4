// The block stage along ARM's Advanced SIMD (NEON): every 64-bit ARM
// processor has it, and most 32-bit ones since ARMv7 (a Raspberry Pi 2 or
// newer), which the program asks the system. One window of 16 bytes a
// register. NEON has no instruction that takes the top bit of each byte; a
// chunk is loaded with its bytes dealt out over four registers, so that
// shifting and inserting their flags gathers them in order, and a window's
// flags are narrowed to four bits a byte.

#include "form.hpp"

#if defined(__aarch64__) || (defined(__arm__) && defined(__ARM_PCS_VFP))

#include <arm_acle.h>
#include <arm_neon.h>

#if !defined(__aarch64__)
CONSOLE_FORM_BEGIN("fpu=neon")
#endif

namespace console::forms::neon {
namespace {

#include "../stage/stage.hpp"

struct Form {
    static constexpr std::size_t bytes = 16;
    static constexpr std::size_t windows = 1;
    uint8x16_t v;

    static stage::Masks classify(const char* at) { return stage::classify_by_tables<Form>(at); }
    // Register r holds the bytes 4k + r of the chunk, k = 0 to 15.
    static stage::Chunk<Form> load_chunk(const char* at)
    {
        const uint8x16x4_t dealt = vld4q_u8(reinterpret_cast<const std::uint8_t*>(at));
        return {{{dealt.val[0]}, {dealt.val[1]}, {dealt.val[2]}, {dealt.val[3]}}};
    }
    // Each byte of the four gets the flags of bytes 4k to 4k + 3 in its top
    // four bits, and again in its bottom four; narrowed by four bits, each
    // pair of them gives the eight flags of bytes 8m to 8m + 7.
    static std::uint64_t gather(const stage::Chunk<Form>& flags)
    {
        const uint8x16_t low = vsriq_n_u8(flags.r[1].v, flags.r[0].v, 1);
        const uint8x16_t high = vsriq_n_u8(flags.r[3].v, flags.r[2].v, 1);
        const uint8x16_t four = vsriq_n_u8(high, low, 2);
        const uint8x16_t twice = vsriq_n_u8(four, four, 4);
        return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(twice), 4)), 0);
    }

    // Each byte's bits in a table of sixteen for its low four bits and in
    // one for its high four, and-ed.
    static Form kinds(Form x)
    {
        const uint8x16_t low_bits = vandq_u8(x.v, vdupq_n_u8(15));
        const uint8x16_t high_bits = vshrq_n_u8(x.v, 4);
        return {vandq_u8(look_up(stage::kind_tables.low, low_bits),
                         look_up(stage::kind_tables.high, high_bits))};
    }

    static Form window(const char* from)
    {
        return {vld1q_u8(reinterpret_cast<const std::uint8_t*>(from))};
    }
    static Form splat8(char c) { return {vdupq_n_u8(static_cast<std::uint8_t>(c))}; }
    static Form add8(Form a, Form b) { return {vaddq_u8(a.v, b.v)}; }
    static Form sub8(Form a, Form b) { return {vsubq_u8(a.v, b.v)}; }
    static Form above8(Form a, Form b) { return {vcgtq_u8(a.v, b.v)}; }
    static Form equal8(Form a, Form b) { return {vceqq_u8(a.v, b.v)}; }
    static Form but_not(Form a, Form b) { return {vbicq_u8(a.v, b.v)}; }

    static int count(std::uint64_t bits)
    {
        const uint8x8_t each = vcnt_u8(vcreate_u8(bits));
#if defined(__aarch64__)
        return vaddv_u8(each);
#else
        return static_cast<int>(vget_lane_u64(vpaddl_u32(vpaddl_u16(vpaddl_u8(each))), 0));
#endif
    }
    // The places of the set bits, lowest first; 64 once none is left (63 on
    // 32-bit ARM). On 64-bit ARM, whose instructions count leading zeros,
    // the word is reversed once, and each place is the count of zeros above
    // the top bit left, which is then cleared.
#if defined(__aarch64__)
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
            const std::uint32_t at = stage::words::lowest_of_two_halves(left);
            left &= left - 1;
            return at;
        }
    };
#endif

    // Four bits a byte; the unflagged bytes at the end are its zeros at the top.
    static unsigned digits_at_end(Form flags)
    {
        const std::uint64_t nibbles =
            vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(flags.v), 4)), 0);
        return nibbles == 0 ? 16 : static_cast<unsigned>(__builtin_clzll(nibbles)) / 4;
    }

    static Form pairs(Form digits)
    {
        const uint8x16_t scale = vreinterpretq_u8_u16(vdupq_n_u16(0x010a)); // ten, then one
        return {vreinterpretq_u8_u16(vpaddlq_u8(vmulq_u8(digits.v, scale)))};
    }
    static Form fours(Form pairs)
    {
        const uint16x8_t scale = vreinterpretq_u16_u32(vdupq_n_u32(1 << 16 | 100));
        return {vreinterpretq_u8_u32(vpaddlq_u16(vmulq_u16(vreinterpretq_u16_u8(pairs.v), scale)))};
    }
    static Form eights(Form a, Form b)
    {
        const uint32x4_t scale = vreinterpretq_u32_u64(vdupq_n_u64(std::uint64_t{1} << 32 | 10000));
        const uint32x4_t first = vmulq_u32(vreinterpretq_u32_u8(a.v), scale);
        const uint32x4_t second = vmulq_u32(vreinterpretq_u32_u8(b.v), scale);
#if defined(__aarch64__)
        return {vreinterpretq_u8_u32(vpaddq_u32(first, second))};
#else
        return {vreinterpretq_u8_u32(
            vcombine_u32(vpadd_u32(vget_low_u32(first), vget_high_u32(first)),
                         vpadd_u32(vget_low_u32(second), vget_high_u32(second))))};
#endif
    }
    static Form sixteens(Form eights)
    {
        const uint64x2_t lanes = vreinterpretq_u64_u8(eights.v);
        return {vreinterpretq_u8_u64(
            vmlal_u32(vshrq_n_u64(lanes, 32), vmovn_u64(lanes), vdup_n_u32(100000000)))};
    }
    static std::uint64_t lane64(Form a, int index)
    {
        const uint64x2_t lanes = vreinterpretq_u64_u8(a.v);
        return index == 0 ? vgetq_lane_u64(lanes, 0) : vgetq_lane_u64(lanes, 1);
    }

    static Form ints(const std::int32_t* from)
    {
        return {vreinterpretq_u8_s32(vld1q_s32(from))};
    }
    static Form splat32(std::int32_t x)
    {
        return {vreinterpretq_u8_s32(vdupq_n_s32(x))};
    }
    static Form least32(Form a, Form b)
    {
        return {
            vreinterpretq_u8_s32(vminq_s32(vreinterpretq_s32_u8(a.v), vreinterpretq_s32_u8(b.v)))};
    }
    static Form least_across(Form a)
    {
        const int32x4_t lanes = vreinterpretq_s32_u8(a.v);
#if defined(__aarch64__)
        return splat32(vminvq_s32(lanes));
#else
        const int32x2_t half = vpmin_s32(vget_low_s32(lanes), vget_high_s32(lanes));
        return splat32(vget_lane_s32(vpmin_s32(half, half), 0));
#endif
    }
    static std::int32_t first32(Form a)
    {
        return vgetq_lane_s32(vreinterpretq_s32_u8(a.v), 0);
    }
    static unsigned equal32(Form a, Form b)
    {
        const uint32x4_t weights = {1, 2, 4, 8};
        const uint32x4_t bits =
            vandq_u32(vceqq_s32(vreinterpretq_s32_u8(a.v), vreinterpretq_s32_u8(b.v)), weights);
#if defined(__aarch64__)
        return vaddvq_u32(bits);
#else
        const uint32x2_t half = vpadd_u32(vget_low_u32(bits), vget_high_u32(bits));
        return vget_lane_u32(vpadd_u32(half, half), 0);
#endif
    }

private:
    // A table of sixteen looked up at each byte's index; 32-bit ARM looks up
    // eight bytes at a time.
    static uint8x16_t look_up(const unsigned char* table, uint8x16_t at)
    {
#if defined(__aarch64__)
        return vqtbl1q_u8(vld1q_u8(table), at);
#else
        const uint8x8x2_t halves{{vld1_u8(table), vld1_u8(table + 8)}};
        return vcombine_u8(vtbl2_u8(halves, vget_low_u8(at)), vtbl2_u8(halves, vget_high_u8(at)));
#endif
    }
};

} // namespace

#include "../stage/entries.hpp"

} // namespace console::forms::neon

#if !defined(__aarch64__)
CONSOLE_FORM_END
#endif

#endif
