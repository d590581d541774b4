// What the processor has, as its own instructions or the system tell it:
// the words that the forms of vector register (paths.hpp) need bits of,
// with the names the system's headers give those bits.
#pragma once

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#elif defined(__arm__) || defined(__s390x__)
#include <sys/auxv.h>
#endif

namespace console::features {

#if defined(__x86_64__) || defined(__i386__)

// x86: the words of features that cpuid gives in leaf 1 (ecx, edx) and leaf
// 7 (ebx), and the state of the registers the system saves (XCR0), whose
// bits for the SSE and AVX registers Intel names XSTATE_SSE and XSTATE_YMM.
enum Word : std::size_t { leaf1_ecx, leaf1_edx, leaf7_ebx, saved_state, words };
inline constexpr unsigned long xstate_sse = 1UL << 1;
inline constexpr unsigned long xstate_ymm = 1UL << 2;

struct Features {
    unsigned long word[words];
};

inline Features read()
{
    Features f{};
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return f;
    }
    f.word[leaf1_ecx] = c;
    f.word[leaf1_edx] = d;
    if ((c & bit_OSXSAVE) != 0) { // xgetbv is there
        unsigned low = 0;
        unsigned high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        f.word[saved_state] = low;
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
        f.word[leaf7_ebx] = b;
    }
    return f;
}

#elif defined(__arm__) || defined(__s390x__)

// 32-bit ARM and IBM Z: the system's note of the processor's features
// (AT_HWCAP), whose bits <sys/auxv.h> names (HWCAP_ARM_NEON,
// HWCAP_S390_VXRS).
enum Word : std::size_t { hwcap, words };

struct Features {
    unsigned long word[words];
};

inline Features read()
{
    return {{getauxval(AT_HWCAP)}};
}

#else

// Elsewhere nothing is asked: every form the program has for the processor
// is there on every one of them, or there is none.
enum Word : std::size_t { words };

struct Features {
    unsigned long word[words + 1]; // none, and an array needs one
};

inline Features read()
{
    return {};
}

#endif

// True where `f` has every bit that `needs` has.
constexpr bool has(const Features& f, const Features& needs)
{
    for (std::size_t w = 0; w < words; ++w) {
        if ((f.word[w] & needs.word[w]) != needs.word[w]) {
            return false;
        }
    }
    return true;
}

// True where nothing is needed: no question to the processor.
constexpr bool nothing(const Features& needs)
{
    return has(Features{}, needs);
}

} // namespace console::features
