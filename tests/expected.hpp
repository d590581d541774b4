// The exact output of one run, built from what it must contain.
#pragma once

#include <string>

namespace expected {

// "n=" and the prompts "a[0]=" up to "a[count - 1]=" (at least "a[0]=").
inline std::string prompts(long long count)
{
    std::string text = "n=a[0]=";
    for (long long i = 1; i < count; ++i) {
        text += "a[" + std::to_string(i) + "]=";
    }
    return text;
}

inline std::string result(long long minimum, long long position)
{
    return "minimul este " + std::to_string(minimum) + " si ordinul minimului este " +
           std::to_string(position);
}

inline std::string run(long long count, long long minimum, long long position)
{
    return prompts(count) + result(minimum, position);
}

} // namespace expected
