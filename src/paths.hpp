// The ways the reader takes the numbers of a block and searches a batch of
// them, and the one place that chooses among them for this processor.
#pragma once

#include "least.hpp"
#include "scan.hpp"

#include <cstddef>
#include <cstdint>

#if CONSOLE_SCAN_X86
#include <cpuid.h>
#endif

namespace console::paths {

// A number at a time, SSE2, AVX2, and the widest this processor has, which
// the program uses: SSE2 until it is settled, once the input has proved long.
enum class Path { scalar, sse2, avx2, widest };

using Take = std::size_t (*)(char* block, std::size_t& from, std::size_t to, std::int32_t* values);
using Below = least::Least (*)(const std::int32_t* values, std::size_t count, std::int32_t bound);

struct Kernels {
    Take take;
    Below below;
};

#if CONSOLE_SCAN_X86

inline std::size_t take_sse2(char* block, std::size_t& from, std::size_t to, std::int32_t* values)
{
    return scan::take<scan::Sse2>(block, from, to, values);
}

inline least::Least below_sse2(const std::int32_t* values, std::size_t count, std::int32_t bound)
{
    return least::below<vectors::V128>(values, count, bound);
}

// Everything these call is compiled into them, with the AVX2 instructions.
CONSOLE_AVX2 __attribute__((flatten)) inline std::size_t
take_avx2(char* block, std::size_t& from, std::size_t to, std::int32_t* values)
{
    return scan::take<scan::Avx2>(block, from, to, values);
}

CONSOLE_AVX2 __attribute__((flatten)) inline least::Least
below_avx2(const std::int32_t* values, std::size_t count, std::int32_t bound)
{
    return least::below<vectors::V256>(values, count, bound);
}

// The conversion of one number in each form, for the tests.
inline std::uint64_t value_in_sse2(const char* last)
{
    return scan::value_in_register<vectors::V128>(last);
}

CONSOLE_AVX2 __attribute__((flatten)) inline std::uint64_t value_in_avx2(const char* last)
{
    return scan::value_in_register<vectors::V256>(last);
}

// True where the processor has AVX2 and the instructions that come with it
// (BMI1, BMI2, POPCNT), and the system keeps the wide registers. Asking the
// processor can cost microseconds in a virtual machine, so the reader asks
// once, and only when the input has proved long.
inline bool has_avx2()
{
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return false;
    }
    constexpr unsigned popcnt = 1U << 23;
    constexpr unsigned os_saves_registers = 1U << 27;
    constexpr unsigned avx = 1U << 28;
    if ((c & (popcnt | os_saves_registers | avx)) != (popcnt | os_saves_registers | avx)) {
        return false;
    }
    unsigned low = 0;
    unsigned high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0x6U) != 0x6U) { // the SSE and AVX halves of the registers
        return false;
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
        return false;
    }
    constexpr unsigned bmi1 = 1U << 3;
    constexpr unsigned avx2 = 1U << 5;
    constexpr unsigned bmi2 = 1U << 8;
    return (b & (bmi1 | avx2 | bmi2)) == (bmi1 | avx2 | bmi2);
}

#endif

// The path that runs for `asked`, settled: the widest this processor has
// for `widest`, and never one it does not have (AVX2 without it is SSE2;
// either one off x86-64 is a number at a time).
inline Path settled(Path asked)
{
#if CONSOLE_SCAN_X86
    if (asked == Path::widest || asked == Path::avx2) {
        return has_avx2() ? Path::avx2 : Path::sse2;
    }
    return asked;
#else
    static_cast<void>(asked);
    return Path::scalar;
#endif
}

// The functions of a settled path; `widest`, until it is settled, is SSE2.
inline Kernels kernels(Path path)
{
#if CONSOLE_SCAN_X86
    switch (path) {
    case Path::avx2:
        return {take_avx2, below_avx2};
    case Path::sse2:
    case Path::widest:
        return {take_sse2, below_sse2};
    case Path::scalar:
        break;
    }
#else
    static_cast<void>(path);
#endif
    return {scan::take_scalar, least::below_scalar};
}

} // namespace console::paths
