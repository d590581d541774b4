// What the file of each form of vector register (forms/*.cpp) takes in
// before its instructions, so that nothing of it is compiled with them:
// the standard headers the stage's files need (stage/stage.hpp), the
// buffers' sizes and the entry points the file defines. Then the file
// takes its processor's own header, turns its instructions on for what
// follows (CONSOLE_FORM_BEGIN), and in its own namespace compiles the
// stage, its form of register and its entry points.
#pragma once

#include "../buffers.hpp"
#include "../forms.hpp"
#include "../stage/attributes.hpp"

#include <cassert>
#include <cstddef>
#include <cstdint>

// The instructions of a form, such as "avx2,bmi,bmi2,popcnt", for every
// function from CONSOLE_FORM_BEGIN to CONSOLE_FORM_END, as GCC's and
// Clang's own pragmas name them.
#define CONSOLE_PRAGMA(words) _Pragma(#words)
#if defined(__clang__)
#define CONSOLE_FORM_BEGIN(instructions)                                                           \
    CONSOLE_PRAGMA(clang attribute push(__attribute__((target(instructions))), apply_to = function))
#define CONSOLE_FORM_END CONSOLE_PRAGMA(clang attribute pop)
#else
#define CONSOLE_FORM_BEGIN(instructions)                                                           \
    CONSOLE_PRAGMA(GCC push_options) CONSOLE_PRAGMA(GCC target(instructions))
#define CONSOLE_FORM_END CONSOLE_PRAGMA(GCC pop_options)
#endif
