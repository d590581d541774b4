// The ways the reader takes the numbers of a block and searches a batch of
// them, and the one place that chooses among them for this processor: a
// table of the forms of vector register the program has for it, widest
// first, each with what the processor must have for it (features.hpp) and
// its entry points (forms/NAME.cpp), and a number at a time last, which
// every processor has.
#pragma once

#include "features.hpp"
#include "forms.hpp"
#include "one_at_a_time.hpp"

#include <cstddef>
#include <string_view>

namespace console {

// The entry points of the form whose file is forms/NAME.cpp.
#define CONSOLE_FORM(name)                                                                         \
    namespace forms::name {                                                                        \
    Taken take(char* block, std::size_t& from, std::size_t to, std::int32_t* values);              \
    Least below(const std::int32_t* values, std::size_t count, std::int32_t bound);                \
    }
#if defined(__x86_64__) || defined(__i386__)
CONSOLE_FORM(sse2)
CONSOLE_FORM(sse41)
CONSOLE_FORM(avx2)
#elif defined(__aarch64__) || (defined(__arm__) && defined(__ARM_PCS_VFP))
CONSOLE_FORM(neon)
#elif defined(__powerpc64__) && defined(__VSX__) && defined(__LITTLE_ENDIAN__)
CONSOLE_FORM(vsx)
#elif defined(__s390x__)
CONSOLE_FORM(zvector)
#elif defined(__wasm_simd128__)
CONSOLE_FORM(simd128)
#endif
#undef CONSOLE_FORM

namespace paths {

struct Entries {
    Take take;
    Below below;
};

// A way of taking numbers, by its name: "scalar" for a number at a time, a
// form's name (its file's) for the form.
struct Form {
    std::string_view name;
    features::Features needs;
    Entries entries;
};

inline constexpr Entries scalar_entries{one_at_a_time::take, one_at_a_time::below};

#if defined(__x86_64__) || defined(__i386__)
// Each form's needs: leaf 1's ecx and edx, leaf 7's ebx, and the state of
// the registers the system saves.
inline constexpr unsigned long sse41_needs = bit_SSSE3 | bit_SSE4_1 | bit_POPCNT;
inline constexpr Form table[] = {
#if defined(__x86_64__)
// MinGW's GCC cannot align the stack for a 32-byte vector, which an
// unoptimized build spills there: such a build goes without AVX2.
#if !defined(__MINGW32__) || defined(__OPTIMIZE__)
    {"avx2",
     {{sse41_needs | bit_OSXSAVE | bit_AVX, 0, bit_AVX2 | bit_BMI | bit_BMI2,
       features::xstate_sse | features::xstate_ymm}},
     {forms::avx2::take, forms::avx2::below}},
#endif
    {"sse41", {{sse41_needs, 0, 0, 0}}, {forms::sse41::take, forms::sse41::below}},
    {"sse2", {}, {forms::sse2::take, forms::sse2::below}}, // every x86-64 processor has it
#else
    {"sse2", {{0, bit_SSE2, 0, 0}}, {forms::sse2::take, forms::sse2::below}},
#endif
    {"scalar", {}, scalar_entries},
};
#elif defined(__aarch64__)
// Every 64-bit ARM processor has NEON.
inline constexpr Form table[] = {
    {"neon", {}, {forms::neon::take, forms::neon::below}},
    {"scalar", {}, scalar_entries},
};
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
// 32-bit ARM with hardware floating point, most since ARMv7: NEON where
// the system says so.
inline constexpr Form table[] = {
    {"neon", {{HWCAP_ARM_NEON}}, {forms::neon::take, forms::neon::below}},
    {"scalar", {}, scalar_entries},
};
#elif defined(__powerpc64__) && defined(__VSX__) && defined(__LITTLE_ENDIAN__)
// Every processor of little-endian 64-bit POWER is a POWER8 or newer.
inline constexpr Form table[] = {
    {"vsx", {}, {forms::vsx::take, forms::vsx::below}},
    {"scalar", {}, scalar_entries},
};
#elif defined(__s390x__)
// IBM Z from the z13 on: the vector facility, where the system says so.
inline constexpr Form table[] = {
    {"zvector", {{HWCAP_S390_VXRS}}, {forms::zvector::take, forms::zvector::below}},
    {"scalar", {}, scalar_entries},
};
#elif defined(__wasm_simd128__)
// WebAssembly asks nothing: a module with SIMD runs only where all of it is
// there (the program without it is built apart).
inline constexpr Form table[] = {
    {"simd128", {}, {forms::simd128::take, forms::simd128::below}},
    {"scalar", {}, scalar_entries},
};
#else
inline constexpr Form table[] = {
    {"scalar", {}, scalar_entries},
};
#endif

// The number of rows; the forms are every row but the last.
inline constexpr std::size_t rows = sizeof table / sizeof table[0];
inline constexpr std::size_t forms = rows - 1;

// The name that asks for the widest the processor has.
inline constexpr std::string_view widest = "widest";

// True where `name` is "widest" or a row of the table.
constexpr bool known(std::string_view name)
{
    bool found = name == widest;
    for (const Form& form : table) {
        found = found || form.name == name;
    }
    return found;
}

// The path that runs for `asked` on a processor with `f`: the first row,
// from that of `asked` on (from the first for "widest"), whose needs `f`
// meets. So a form the processor lacks gives way to the next narrower one
// it has, and at last to a number at a time.
constexpr const Form& choose(const features::Features& f, std::string_view asked)
{
    bool from_here = asked == widest;
    for (const Form& form : table) {
        from_here = from_here || form.name == asked;
        if (from_here && features::has(f, form.needs)) {
            return form;
        }
    }
    return table[forms];
}

// The path taken until the input has proved long: the widest that needs no
// question to the processor.
constexpr const Form& provisional()
{
    std::size_t at = 0;
    while (!features::nothing(table[at].needs)) {
        ++at;
    }
    return table[at];
}

// The path that runs for `asked` on this processor. Asking the processor
// can cost microseconds in a virtual machine, so the reader asks once, and
// only when the input has proved long.
inline const Form& settled(std::string_view asked)
{
    return choose(features::read(), asked);
}

} // namespace paths
} // namespace console
