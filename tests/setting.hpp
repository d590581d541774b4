// A number from the environment, for the randomized tests' seed and size.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace testing_setting {

// The value of the environment variable `name`, or `fallback` when unset.
inline std::uint64_t setting(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

} // namespace testing_setting
