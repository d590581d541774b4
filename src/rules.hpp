// The reading rule's pieces as the reader and the one-at-a-time path use
// them: the kinds of byte, the range and sign of a number, and eight bytes
// taken as a word (stage/, whose forms each compile their own copy).
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

#include "stage/chars.hpp"
#include "stage/number.hpp"
#include "stage/words.hpp"

} // namespace console
