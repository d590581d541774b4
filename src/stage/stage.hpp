// The block stage of the reader: the numbers that lie whole in the bytes
// read so far, taken at once. This is its one account; the reader
// (reader.hpp) calls it and reads by the exact rule whatever it leaves.
//
// It is written once over a form of vector register V, and compiled inside
// each form's own namespace, as its namespace `stage`, with that form's
// instructions, by the form's file (forms/*.cpp), which defines V after
// this file and the form's entry points after V (entries.hpp). It runs in the order of these files:
//   1. classify.hpp: each chunk of 64 bytes becomes three masks of one bit a
//      byte, for its digits, its signs and its bytes of no kind the rule
//      knows (neither those nor white space);
//   2. ends.hpp: the masks of one chunk, and the digits of the chunk after
//      it, give the last digit of each number in the chunk and whether the
//      rule reads a number otherwise there (a stop); the last digits are
//      written out as places;
//   3. longs.hpp: a number longer than its window (zeros in front) is
//      readied to be converted as any other;
//   4. convert.hpp (one window a register) or convert_wide.hpp (two): each number
//      is converted from the sixteen bytes that end at its last digit (its
//      window): its digits are those after the last byte that is not one,
//      combined by multiplying and adding neighbours in a vector register,
//      with its sign the byte before them;
//   5. take.hpp: the steps in turn, over the bytes read.
// least.hpp, beside them, finds the least of a batch of numbers taken.
//
// Numbers are taken in order up to the first that the rule reads in any
// other way than "white space, at most one sign, digits": a byte of
// another kind, a sign that is not right before a digit, a number that
// runs into the end of the bytes read (more digits may follow), or one out
// of range. Each of those but the last of the bytes read makes a bad
// number, after which nothing more is read, so the exact rule reads at
// most one number for each read from the source. The scan stops in the
// chunk where that number ends, so that the chunks after it are classified
// only when the stage goes on after it: each chunk a few times at most,
// whatever the input. A scan also ends, to keep its storage small, with the
// chunk in which it has found `batch` numbers.
//
// The windows and the byte before a number may lie before the block, and
// the chunks never leave it: the input buffer's padding (buffers.hpp) is
// there for that. The byte before the first number, used up already, is
// made a blank, so that nothing before where a scan starts takes part.
//
// Every file here includes nothing: the form's file includes what they
// need (the standard headers, buffers.hpp) before its instructions, and
// these files with them after. None uses the standard library's functions,
// so that nothing a form's code calls is compiled outside it.

namespace stage {

// The rule's pieces, and the sizes the stage works in. (Each step needs the
// ones before it: every include is a block of its own, kept in this order.)
#include "chars.hpp"

#include "number.hpp"

#include "words.hpp"

#include "layout.hpp"

// The steps, in the order the data flows.
#include "classify.hpp"

#include "ends.hpp"

#include "longs.hpp"

#include "convert.hpp"

#include "convert_wide.hpp"

#include "take.hpp"

// The search of a batch.
#include "least.hpp"

} // namespace stage
