# Whose flags a build takes: the builder's own, where the builder has a
# policy of its own, and the project's otherwise.
#
# A builder's flags are CXXFLAGS and LDFLAGS from the environment, which
# CMake takes as CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, or those given
# on the command line, with the build type's own. Where they hold any
# hardening option or any mapping of paths, they are a distribution's
# (Debian's dpkg-buildflags, Fedora's %{build_cxxflags} and
# %{build_ldflags}), which knows what its packages need: the level of
# _FORTIFY_SOURCE, which features it turns off, how its debug packages find
# the sources (Fedora's debugsource reads the build's own paths, which a
# mapping would take away). The project then adds neither its hardening
# (cmake/hardening.cmake) nor its mapping of paths. Otherwise (no flags, as
# the presets and the release build, or flags of optimisation and warnings
# alone) it adds both.
#   MINIMUM_BUILDER_FLAGS   the builder's flags, one string
#   MINIMUM_BUILDER_POLICY  the first hardening or mapping option among
#                           them, or empty where there is none

# Without a build type, the flags decide. A builder whose CXXFLAGS name an
# optimisation level (-O2, -O0, ...), as Fedora's %cmake does, gets them
# alone; one that names none gets a Release build (-O3), which is what the
# program is for. Debian names the build type None, which adds nothing to
# its flags.
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES AND NOT " ${CMAKE_CXX_FLAGS}" MATCHES " -O")
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" minimum_build_type)
set(MINIMUM_BUILDER_FLAGS "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
if(minimum_build_type)
    string(APPEND MINIMUM_BUILDER_FLAGS
        " ${CMAKE_CXX_FLAGS_${minimum_build_type}} ${CMAKE_EXE_LINKER_FLAGS_${minimum_build_type}}")
endif()
# The hardening options of GCC, Clang and the linker, either way (-fno-...
# is a choice too), and the files of compiler settings (-specs=) that turn
# them on or off (Fedora's redhat-hardened-*, Debian's no-pie-*); the
# options that map paths. Each
# is matched against one option of the flags.
set(minimum_policy_options
    "_FORTIFY_SOURCE"
    "^-f(no-)?stack-protector"
    "^-f(no-)?stack-clash-protection"
    "^-f(no-)?cf-protection"
    "^-mbranch-protection"
    "^-f(no-)?(pie|PIE)$"
    "^-(no-|static-)?pie$"
    "-z,(relro|norelro|now|lazy|noexecstack|execstack)"
    "^-specs=.*(hardened|pie)"
    "^-f(file|debug|macro)-prefix-map=")
separate_arguments(minimum_words UNIX_COMMAND "${MINIMUM_BUILDER_FLAGS}")
set(MINIMUM_BUILDER_POLICY "")
foreach(word IN LISTS minimum_words)
    foreach(option IN LISTS minimum_policy_options)
        if(word MATCHES "${option}")
            set(MINIMUM_BUILDER_POLICY "${word}")
            break()
        endif()
    endforeach()
    if(MINIMUM_BUILDER_POLICY)
        break()
    endif()
endforeach()
if(MINIMUM_BUILDER_POLICY)
    message(STATUS "Hardening and path mapping: the builder's flags' own (${MINIMUM_BUILDER_POLICY} among them)")
else()
    message(STATUS "Hardening and path mapping: the project's own")
endif()

# minimum_optimised_configs(VARIABLE): the build types (of CMAKE_BUILD_TYPE,
# or of CMAKE_CONFIGURATION_TYPES) whose flags optimise, as a list; "" stands
# for a build without a type. The last -O option counts, and none is -O0.
function(minimum_optimised_configs out)
    set(configs ${CMAKE_CONFIGURATION_TYPES})
    if(NOT CMAKE_CONFIGURATION_TYPES)
        set(configs "${CMAKE_BUILD_TYPE}")
    endif()
    set(optimised "")
    foreach(config IN LISTS configs)
        string(TOUPPER "${config}" type)
        set(flags " ${CMAKE_CXX_FLAGS}")
        if(type)
            string(APPEND flags " ${CMAKE_CXX_FLAGS_${type}}")
        endif()
        string(REGEX MATCHALL " -O[^ ]*" levels "${flags}")
        list(POP_BACK levels level)
        if(level AND NOT level STREQUAL " -O0")
            list(APPEND optimised "${config}")
        endif()
    endforeach()
    set(${out} "${optimised}" PARENT_SCOPE)
endfunction()

# minimum_needs_c_library_alone(TARGET): the program needs no C++ runtime
# library at run time, whatever the builder's flags. libstdc++'s assertions
# (_GLIBCXX_ASSERTIONS, in Fedora's flags as -Wp,-D_GLIBCXX_ASSERTIONS)
# report a failed one through a function of libstdc++ itself
# (std::__glibcxx_assert_fail), so that a program built with them needs
# libstdc++ for a report that its own bounds, which its tests hold it to,
# never make. Where a program that indexes a std::array links without the
# C++ runtime library under the builder's flags as they are, they are left
# as they are; where it links so only with the assertions turned off, they
# are turned off for the program alone (after the builder's -Wp options,
# as only a later -Wp,-U undoes a -Wp,-D); the tests keep them.
function(minimum_needs_c_library_alone target)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" OR WIN32 OR APPLE OR MINIMUM_SANITIZERS)
        return()
    endif()
    include(CheckCXXSourceCompiles)
    set(source [[
#include <array>
int main(int argc, char**)
{
    std::array<int, 4> values{};
    return values[static_cast<unsigned>(argc)];
}
]])
    set(CMAKE_REQUIRED_QUIET ON)
    set(CMAKE_REQUIRED_FLAGS "-fno-exceptions -fno-rtti")
    set(CMAKE_REQUIRED_LINK_OPTIONS -nodefaultlibs)
    set(CMAKE_REQUIRED_LIBRARIES c gcc)
    check_cxx_source_compiles("${source}" MINIMUM_LINKS_WITH_C_ALONE)
    if(MINIMUM_LINKS_WITH_C_ALONE)
        return()
    endif()
    string(APPEND CMAKE_REQUIRED_FLAGS " -Wp,-U_GLIBCXX_ASSERTIONS")
    check_cxx_source_compiles("${source}" MINIMUM_LINKS_WITH_C_ALONE_UNASSERTED)
    if(MINIMUM_LINKS_WITH_C_ALONE_UNASSERTED)
        message(STATUS "libstdc++'s assertions: off in the program, which would need libstdc++ for them")
        target_compile_options(${target} PRIVATE -Wp,-U_GLIBCXX_ASSERTIONS)
    endif()
endfunction()
