// The entry points of the block stage and of the search of a batch along
// IBM Z's vector facility (vectors_z.hpp), in a file built for the z13 as
// a whole: everything they call is compiled into them, with the z13's
// instructions, and nothing else of this file is in the program, so that
// the rest of it runs on the z196. That takes an optimizing build, as
// every build of the program is: without optimization the compiler keeps
// the functions they call apart, and the linker may then take this file's
// copy of one that the rest of the program shares. Elsewhere the file
// holds nothing.
#if defined(__GNUC__) && defined(__s390x__)

#pragma GCC target("arch=z13")
#define CONSOLE_ZVECTOR_FILE 1

#include "paths.hpp"

namespace console::paths {

std::size_t take_zvector(char* block, std::size_t& from, std::size_t to, std::int32_t* values)
{
    return take_Zvector<scan::Unwatched>(block, from, to, values);
}

#if defined(CONSOLE_WATCHED_SCANS)

namespace {

// Each chunk the watched scan classifies, told to the tests.
struct Told {
    static void classified() { zvector_watch(); }
    static void one_at_a_time() {} // one window a register: no groups
};

} // namespace

std::size_t take_zvector_watched(char* block, std::size_t& from, std::size_t to,
                                 std::int32_t* values)
{
    return take_Zvector<Told>(block, from, to, values);
}

#endif

least::Least below_zvector(const std::int32_t* values, std::size_t count, std::int32_t bound)
{
    return below_Zvector(values, count, bound);
}

} // namespace console::paths

#endif
