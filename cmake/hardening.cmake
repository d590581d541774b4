# The hardening that distributions give their own programs, after the
# OpenSSF Compiler Options Hardening Guide for C and C++: fortified calls,
# stack protection and stack-clash probes, control-flow protection where the
# processor has it, a position-independent executable, and read-only
# relocations bound at start-up on a non-executable stack. Each option is
# used where the compiler and linker take it, so that one list serves every
# Linux processor. -D_GLIBCXX_ASSERTIONS stays out: it would bring the C++
# runtime library back. Sanitizer builds and Windows go without, and so
# does a build whose builder's flags hold hardening options of their own
# (cmake/flags.cmake): a distribution's level of _FORTIFY_SOURCE, say, or a
# feature it turns off, is its own choice, which the project does not
# override.
set(MINIMUM_HARDENED OFF)
if(NOT MINIMUM_HARDENING OR MINIMUM_SANITIZERS OR MINIMUM_BUILDER_POLICY OR WIN32 OR APPLE
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
endif()
set(MINIMUM_HARDENED ON)

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# A static-pie is position-independent already, and CMake's own -pie link
# option would undo its -static-pie.
if(NOT MINIMUM_STATIC)
    check_pie_supported(LANGUAGES CXX)
    set_target_properties(minimum PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

# Fortified calls need the optimizer, and glibc: musl, which the static
# program is built with, has none. They are asked for in the builds whose
# flags optimise (not Debug, nor one whose flags say -O0), which a build of
# several types chooses by its type.
minimum_optimised_configs(optimised)
if(NOT MINIMUM_STATIC AND optimised)
    set(fortify -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3)
    if(CMAKE_CONFIGURATION_TYPES)
        list(JOIN optimised "," optimised)
        list(JOIN fortify ";" fortify)
        set(fortify "$<$<CONFIG:${optimised}>:${fortify}>")
    endif()
    target_compile_options(minimum PRIVATE "${fortify}")
endif()

# An option the compiler takes only to ignore it (Clang ignores another
# processor's options with a warning) counts as not taken.
# Control-flow protection is the processor's own: probed only where it can apply.
set(CMAKE_REQUIRED_FLAGS -Werror)
set(flags -fstack-protector-strong -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    list(APPEND flags -fcf-protection=full)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    list(APPEND flags -mbranch-protection=standard)
endif()
foreach(flag IN LISTS flags)
    string(MAKE_C_IDENTIFIER "MINIMUM_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
        target_compile_options(minimum PRIVATE ${flag})
    endif()
endforeach()

foreach(flag LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)
    string(MAKE_C_IDENTIFIER "MINIMUM_LINKS${flag}" known)
    check_linker_flag(CXX ${flag} ${known})
    if(${known})
        target_link_options(minimum PRIVATE ${flag})
    endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)
