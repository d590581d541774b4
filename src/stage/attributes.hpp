// How the block stage's functions (stage/stage.hpp) are compiled: each step
// into the one that calls it, as the loops of the stage need their
// registers (the compiler would leave the longer steps apart, with what
// they share in memory); each rare step apart, out of the registers of the
// loop it leaves. Correct either way: only the cost differs.
#pragma once

#if !defined(__GNUC__)
#error "the block stage needs GCC or Clang: it counts bits with their builtins"
#endif

#define CONSOLE_STEP inline __attribute__((always_inline))
#define CONSOLE_RARE inline __attribute__((noinline, cold))
