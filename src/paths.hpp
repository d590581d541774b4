// The ways the reader takes the numbers of a block and searches a batch of
// them, and the one place that chooses among them for this processor.
#pragma once

#include "least.hpp"
#include "scan.hpp"
#include "vectors.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(CONSOLE_VECTORS_X86)
#include <cpuid.h>
#endif
#if defined(CONSOLE_VECTORS_NEON) && !defined(__aarch64__) || defined(CONSOLE_VECTORS_Z)
#include <sys/auxv.h>
#endif

namespace console::paths {

// A number at a time, and each form of vector register the program has for
// some processor; `widest` is the widest this processor has, which the
// program uses.
enum class Path { scalar, sse2, sse41, avx2, neon, vsx, zvector, widest };

inline const char* name(Path path)
{
    constexpr std::array<const char*, 8> names{"scalar", "sse2", "sse41",   "avx2",
                                               "neon",   "vsx",  "zvector", "widest"};
    return names[static_cast<std::size_t>(path)];
}

using Take = std::size_t (*)(char* block, std::size_t& from, std::size_t to, std::int32_t* values);
using Below = least::Least (*)(const std::int32_t* values, std::size_t count, std::int32_t bound);

struct Kernels {
    Take take;
    Below below;
};

// The entry points of each form: everything they call is compiled into them,
// with the instructions of the form, so that no vector crosses a call
// between code built for the form and code that is not. (`attributes` are
// a function's attributes, which take no parentheses.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define CONSOLE_PATH(form, attributes)                                                             \
    template <class Watch = scan::Unwatched>                                                       \
    attributes __attribute__((flatten)) inline std::size_t take_##form(                            \
        char* block, std::size_t& from, std::size_t to, std::int32_t* values)                      \
    {                                                                                              \
        return scan::take<vectors::form, Watch>(block, from, to, values);                          \
    }                                                                                              \
    attributes __attribute__((flatten)) inline least::Least below_##form(                          \
        const std::int32_t* values, std::size_t count, std::int32_t bound)                         \
    {                                                                                              \
        return least::below<vectors::form>(values, count, bound);                                  \
    }
// NOLINTEND(bugprone-macro-parentheses)

#if defined(CONSOLE_VECTORS_X86)

CONSOLE_PATH(Sse2, CONSOLE_SSE2)
#if CONSOLE_X86_64
CONSOLE_PATH(Sse41, CONSOLE_SSE41)
CONSOLE_PATH(Avx2, CONSOLE_AVX2)
#endif

// What the processor says of itself: the features of leaf 1 in ecx and edx
// and of leaf 7 in ebx.
struct Features {
    unsigned ecx1 = 0;
    unsigned edx1 = 0;
    unsigned ebx7 = 0;
    bool saves_avx = false; // the system keeps the wide registers
};

inline Features features()
{
    Features f;
    unsigned a = 0;
    unsigned b = 0;
    if (__get_cpuid(1, &a, &b, &f.ecx1, &f.edx1) == 0) {
        return f;
    }
    constexpr unsigned os_saves_registers = 1U << 27;
    constexpr unsigned avx = 1U << 28;
    if ((f.ecx1 & (os_saves_registers | avx)) == (os_saves_registers | avx)) {
        unsigned low = 0;
        unsigned high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        f.saves_avx = (low & 0x6U) == 0x6U; // the SSE and AVX halves of the registers
    }
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid_count(7, 0, &a, &f.ebx7, &c, &d) == 0) {
        f.ebx7 = 0;
    }
    return f;
}

inline bool has(const Features& f, Path path)
{
    constexpr unsigned sse2 = 1U << 26;
    constexpr unsigned ssse3 = 1U << 9;
    constexpr unsigned sse41 = 1U << 19;
    constexpr unsigned popcnt = 1U << 23;
    constexpr unsigned bmi1 = 1U << 3;
    constexpr unsigned avx2 = 1U << 5;
    constexpr unsigned bmi2 = 1U << 8;
    switch (path) {
    case Path::sse2:
        return CONSOLE_X86_64 != 0 || (f.edx1 & sse2) != 0;
    case Path::sse41:
        return CONSOLE_X86_64 != 0 &&
               (f.ecx1 & (ssse3 | sse41 | popcnt)) == (ssse3 | sse41 | popcnt);
    case Path::avx2:
        return CONSOLE_X86_64 != 0 && has(f, Path::sse41) && f.saves_avx &&
               (f.ebx7 & (bmi1 | avx2 | bmi2)) == (bmi1 | avx2 | bmi2);
    default:
        return false;
    }
}

// From the widest down; the last needs no question on x86-64.
#if CONSOLE_X86_64
inline constexpr std::array<Path, 3> forms{Path::avx2, Path::sse41, Path::sse2};
#else
inline constexpr std::array<Path, 1> forms{Path::sse2};
#endif
inline constexpr Path unasked = CONSOLE_X86_64 ? Path::sse2 : Path::scalar;

// The functions of a path, the scan watched by `Watch`.
template <class Watch> inline Kernels kernels_of(Path path)
{
    switch (path) {
    case Path::sse2:
        return {take_Sse2<Watch>, below_Sse2};
#if CONSOLE_X86_64
    case Path::sse41:
        return {take_Sse41<Watch>, below_Sse41};
    case Path::avx2:
        return {take_Avx2<Watch>, below_Avx2};
#endif
    default:
        return {scan::take_scalar, least::below_scalar};
    }
}

#elif defined(CONSOLE_VECTORS_NEON)

CONSOLE_PATH(Neon, CONSOLE_NEON)

// Every 64-bit ARM processor has NEON; a 32-bit one says so in the
// system's note of its features (HWCAP_NEON).
struct Features {
    unsigned long hwcap = 0;
};

inline Features features()
{
#if CONSOLE_NEON_64
    return {};
#else
    return {getauxval(AT_HWCAP)};
#endif
}

inline bool has(const Features& f, Path path)
{
    constexpr unsigned long neon = 1UL << 12;
    return path == Path::neon && (CONSOLE_NEON_64 != 0 || (f.hwcap & neon) != 0);
}

inline constexpr std::array<Path, 1> forms{Path::neon};
inline constexpr Path unasked = CONSOLE_NEON_64 ? Path::neon : Path::scalar;

template <class Watch> inline Kernels kernels_of(Path path)
{
    if (path == Path::neon) {
        return {take_Neon<Watch>, below_Neon};
    }
    return {scan::take_scalar, least::below_scalar};
}

#elif defined(CONSOLE_VECTORS_VSX)

CONSOLE_PATH(Vsx, CONSOLE_VSX)

// Every processor of ppc64el is a POWER8 or newer, with VSX: nothing to ask.
struct Features {};

inline Features features()
{
    return {};
}

inline bool has(const Features& /*f*/, Path path)
{
    return path == Path::vsx;
}

inline constexpr std::array<Path, 1> forms{Path::vsx};
inline constexpr Path unasked = Path::vsx;

template <class Watch> inline Kernels kernels_of(Path path)
{
    if (path == Path::vsx) {
        return {take_Vsx<Watch>, below_Vsx};
    }
    return {scan::take_scalar, least::below_scalar};
}

#elif defined(CONSOLE_VECTORS_Z)

// GCC inlines no function built for the z196 into one built for the z13 (the
// vector facility changes how functions are called), so the stage's
// functions reach its entry points only in a file built for the z13 as a
// whole: zvector.cpp, which alone defines them. The reader's others stay
// on the z196. The tests' build of it also has a scan watched by them,
// which tells `zvector_watch` of each chunk.
#if defined(CONSOLE_ZVECTOR_FILE)
CONSOLE_PATH(Zvector, CONSOLE_ZVECTOR)
#endif
std::size_t take_zvector(char* block, std::size_t& from, std::size_t to, std::int32_t* values);
least::Least below_zvector(const std::int32_t* values, std::size_t count, std::int32_t bound);
#if defined(CONSOLE_WATCHED_SCANS)
std::size_t take_zvector_watched(char* block, std::size_t& from, std::size_t to,
                                 std::int32_t* values);
inline void (*zvector_watch)() = nullptr;
#endif

// The z13 and newer have the vector facility, which the system says in its
// note of the processor's features (HWCAP_S390_VXRS); the z196, Debian's
// oldest, has none.
struct Features {
    unsigned long hwcap = 0;
};

inline Features features()
{
    return {getauxval(AT_HWCAP)};
}

inline bool has(const Features& f, Path path)
{
    constexpr unsigned long vector_facility = 1UL << 11;
    return path == Path::zvector && (f.hwcap & vector_facility) != 0;
}

inline constexpr std::array<Path, 1> forms{Path::zvector};
inline constexpr Path unasked = Path::scalar;

template <class Watch> inline Kernels kernels_of(Path path)
{
    if (path != Path::zvector) {
        return {scan::take_scalar, least::below_scalar};
    }
    if constexpr (std::is_same_v<Watch, scan::Unwatched>) {
        return {take_zvector, below_zvector};
    } else {
#if defined(CONSOLE_WATCHED_SCANS)
        zvector_watch = Watch::classified;
        return {take_zvector_watched, below_zvector};
#else
        static_assert(!std::is_same_v<Watch, Watch>, "a watched scan is the tests' alone");
#endif
    }
}

#else

inline constexpr std::array<Path, 0> forms{};
inline constexpr Path unasked = Path::scalar;

struct Features {};

inline Features features()
{
    return {};
}

inline bool has(const Features& /*f*/, Path /*path*/)
{
    return false;
}

template <class Watch> inline Kernels kernels_of(Path /*path*/)
{
    return {scan::take_scalar, least::below_scalar};
}

#endif

// The path taken until the input has proved long: the widest that needs no
// question to the processor.
inline Path provisional()
{
    return unasked;
}

// The path that runs for `asked`: the widest this processor has for
// `widest`, and never one it does not have or the program lacks (a form
// it does not have gives way to the next narrower one it has, and then to
// a number at a time).
// Asking the processor can cost microseconds in a virtual machine, so the
// reader asks once, and only when the input has proved long.
inline Path settled(Path asked)
{
    const Features f = features();
    bool below_asked = asked == Path::widest;
    for (const Path form : forms) {
        below_asked = below_asked || form == asked;
        if (below_asked && has(f, form)) {
            return form;
        }
    }
    return Path::scalar;
}

// The functions of a settled path.
inline Kernels kernels(Path path)
{
    return kernels_of<scan::Unwatched>(path);
}

// The same, each chunk the scan classifies told to `Watch::classified()`:
// for the tests, which count them.
template <class Watch> inline Kernels watched_kernels(Path path)
{
    return kernels_of<Watch>(path);
}

} // namespace console::paths
