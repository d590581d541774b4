// The block stage of the reader: the numbers that lie whole in the bytes
// read so far, taken at once. This is its one account; the reader
// (reader.hpp) calls it and reads by the exact rule whatever it leaves.
//
// It runs in three steps, each a function of its own, written once over a
// form of vector register (vectors.hpp):
//   1. classify: each chunk of 64 bytes becomes three masks of one bit a
//      byte, for its digits, its signs and its bytes of no kind the rule
//      knows (neither those nor white space);
//   2. scan: the masks of one chunk, and the digits of the chunk after
//      it, give the last digit of each number in the chunk and whether the
//      rule reads a number otherwise there (a stop); the last digits are
//      written out as places, six without a branch;
//   3. convert: each number is converted from the sixteen bytes that end at
//      its last digit (its window): its digits are those after the last
//      byte that is not one, combined by multiplying and adding neighbours
//      in a vector register, with its sign the byte before them.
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
// A number of sixteen or more characters (zeros in front) fills its window
// with digits: where every digit before the last fifteen is a zero, its
// value is that of the last fifteen, and its sign, from before its first
// digit, is written into the window's first byte (a zero), so that the
// window reads as any other; where one is not, the number is out of range.
// That costs a few steps for each eight zeros, once; the zero is written
// back where the number is not taken.
//
// The windows and the byte before a number may lie before the block, and
// the one-at-a-time path reads sixteen bytes from a number's first digit,
// which may lie past the bytes read: the input buffer's padding (buffers.hpp)
// is there for both. The chunks never leave the block. The byte before the
// first number, used up already, is made a blank, so that nothing before
// where a scan starts takes part; the path that reads a byte at a time
// makes the byte after the bytes read one too.
//
// Every processor without a vector unit (or one the program does not use)
// takes the numbers one at a time, in take_scalar. paths.hpp chooses among
// the forms, in one place.
#pragma once

#include "buffers.hpp"
#include "chars.hpp"
#include "digits.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#if !defined(__GNUC__)
#error "scan.hpp needs GCC or Clang: it counts bits with their builtins"
#endif

namespace console::scan {

// A window holds the last digits of a number and the byte before them; at
// most this many digits, the rest of a longer number being zeros.
inline constexpr std::size_t window_size = 16;
inline constexpr std::size_t longest = window_size - 1;
inline constexpr std::size_t chunk_size = 64;
// A scan ends with the chunk in which it has found this many numbers.
inline constexpr std::size_t batch = 192;
// Places written past the last number of a chunk, whatever their number.
inline constexpr std::size_t places_at_once = 6;
// The places and values one scan writes: fewer than `batch` before its
// last chunk, which holds at most 32 numbers and gets at least
// `places_at_once` places written, and up to three more to make the last
// group of four whole.
inline constexpr std::size_t most_in_a_group = 4;
inline constexpr std::size_t capacity = batch - 1 + chunk_size / 2 + most_in_a_group - 1;
static_assert(places_at_once <= chunk_size / 2, "a chunk's places never pass its most numbers");

static_assert(block_size % chunk_size == 0, "chunks never leave the block");
static_assert(block_size < (std::uint64_t{1} << 32), "places are 32-bit");
static_assert(InputBuffer::front >= window_size + 8,
              "a window, and the word before a long number's window, stay in the buffer");
static_assert(InputBuffer::back >= window_size, "sixteen bytes from the last byte read stay in it");
static_assert(InputBuffer::front % chunk_size == 0 && alignof(InputBuffer) % chunk_size == 0,
              "the block starts on a chunk's boundary");

// True when a magnitude with its sign (1 for a minus) lies outside the
// signed 32-bit range.
inline bool out_of_range(std::uint64_t magnitude, std::uint64_t negative)
{
    return magnitude > std::uint64_t{2147483647} + negative;
}

// A magnitude in range, with its sign, without a branch.
inline std::int32_t signed_number(std::uint64_t magnitude, std::uint64_t negative)
{
    const auto number = static_cast<std::int64_t>(magnitude);
    const auto sign = static_cast<std::int64_t>(negative);
    return static_cast<std::int32_t>((number ^ -sign) + sign);
}

// Bit j stands for byte j of a chunk.
struct Masks {
    std::uint64_t digits;
    std::uint64_t signs;
    std::uint64_t others; // of no kind the rule knows
};

// The bits below bit `count` (0 to 64).
inline std::uint64_t bits_below(std::size_t count)
{
    return count == 0 ? 0 : ~std::uint64_t{0} >> (64 - count);
}

// Step 2, a function of the masks alone: the last digit of each number
// taken, and whether the rule reads a number otherwise in this chunk.
struct Marks {
    std::uint64_t ends;
    bool stopped;
};

// `chunk` with only the bytes read set in it, `next_digits` the digits of
// the chunk after it (none past the bytes read), and `last_read` the bit of
// the last byte read, if it lies in this chunk.
inline Marks scan_chunk(const Masks& chunk, std::uint64_t next_digits, std::uint64_t last_read)
{
    const std::uint64_t digits = chunk.digits;
    const std::uint64_t digit_after = (digits >> 1) | (next_digits << 63);
    std::uint64_t ends = digits & ~digit_after;
    // Bytes of no kind the rule knows, a sign not right before a digit, and
    // the last byte read, after which more digits may follow.
    const std::uint64_t lone_signs = chunk.signs & ~digit_after;
    const std::uint64_t stops = chunk.others | lone_signs | last_read;
    if (stops != 0) {
        ends &= (stops & (~stops + 1)) - 1; // the ends before the first stop
    }
    return {ends, stops != 0};
}

// The places of the set bits, plus `base`, from `out` on; returns the end
// of them. `places_at_once` are written whatever their number, so that
// there is no branch for most chunks; a place past the last is written but
// never read. A chunk with none (inside a long number, or blanks) writes
// none.
template <class V>
inline std::uint32_t* write_places(std::uint64_t bits, std::size_t base, std::uint32_t* out)
{
    if (bits == 0) { // a chunk inside a long number
        return out;
    }
    const auto at = static_cast<std::uint32_t>(base);
    std::uint32_t* const end = out + V::count(bits);
    typename V::Bits each{bits};
    for (std::size_t i = 0; i < places_at_once; ++i) {
        out[i] = at + each.next();
    }
    for (out += places_at_once; out < end; ++out) {
        *out = at + each.next();
    }
    return end;
}

// What a scan found: the last digit of each number, and the windows of long
// numbers whose first byte it has made their sign.
struct Found {
    std::array<std::uint32_t, capacity> lasts;
    std::size_t count = 0;
    std::array<std::uint32_t, capacity> shortened;
    std::size_t shortened_count = 0;
};

// Readies the window of the long number whose last digit is at `last` (see
// the top), and notes it in `found`: false where the number is out of range.
__attribute__((always_inline)) inline bool shorten(char* block, std::uint32_t last, Found& found)
{
    char* const first = block + last - longest;
    if (*first != '0') {
        return false;
    }
    // Back over the zeros to the byte before them, eight at a time, the
    // zeros at the end of each eight counted at once: the byte before where
    // the scan started is a blank, so this stops there at last.
    constexpr std::uint64_t zeros = 0x3030303030303030;
    const char* before = first - 1;
    for (;;) {
        const std::uint64_t others = digits::load_eight(before - 7) ^ zeros; // 0 for a zero
        if (others != 0) {
            before -= __builtin_clzll(others) / 8;
            break;
        }
        before -= 8;
    }
    if (chars::is_digit(*before)) {
        return false;
    }
    *first = *before == '-' ? '-' : ' ';
    found.shortened[found.shortened_count++] = last - longest;
    return true;
}

// Step 1: the masks of the chunk at `chunk`, in one of two ways. Where the
// form of register looks bytes up in a table of sixteen, each byte's kinds
// are the bits that the tables of its low and its high four bits share:
// a digit the top bit, a sign the next, and white space two more; a byte
// of no kind has none. Elsewhere, digits are the bytes that adding
// `digit_shift` moves to the bottom of the signed range, tab to carriage
// return likewise by adding `control_shift`, and the signs and the space
// are compared.
inline constexpr unsigned char digit_kind = 0x80;
inline constexpr unsigned char sign_kind = 0x40;
inline constexpr unsigned char space_kind = 0x20;
inline constexpr unsigned char control_kind = 0x10; // tab to carriage return
struct KindTables {
    std::array<unsigned char, 16> low;
    std::array<unsigned char, 16> high;
};
alignas(16) inline constexpr KindTables kind_tables = [] {
    KindTables t{};
    for (int low = 0; low < 16; ++low) {
        t.low[static_cast<std::size_t>(low)] = static_cast<unsigned char>(
            (low <= 9 ? digit_kind : 0) | (low == ('+' & 15) || low == ('-' & 15) ? sign_kind : 0) |
            (low == (' ' & 15) ? space_kind : 0) | (low >= '\t' && low <= '\r' ? control_kind : 0));
    }
    t.high['0' >> 4] = digit_kind;
    t.high['+' >> 4] = sign_kind | space_kind;
    t.high['\t' >> 4] = control_kind;
    return t;
}();
static_assert('+' >> 4 == '-' >> 4 && '+' >> 4 == ' ' >> 4 && '\t' >> 4 == '\r' >> 4 &&
                  '0' >> 4 == '9' >> 4 && ('0' & 15) == 0,
              "each kind lies in one row of sixteen");

inline constexpr signed char digit_shift = 0x80 - '0';
inline constexpr signed char digit_limit = -128 + 10;
inline constexpr signed char control_shift = 0x80 - '\t';
inline constexpr signed char control_limit = -128 + ('\r' - '\t' + 1);
static_assert(static_cast<signed char>('0' + digit_shift) == -128 &&
                  static_cast<signed char>('9' + digit_shift) == digit_limit - 1,
              "the digits, and only they, lie below digit_limit");
static_assert(static_cast<signed char>('\t' + control_shift) == -128 &&
                  static_cast<signed char>('\r' + control_shift) == control_limit - 1,
              "tab to carriage return, and only they, lie below control_limit");

template <class V> inline Masks classify(const char* chunk)
{
    const typename V::Chunk bytes = V::load_chunk(chunk);
    typename V::Chunk digits;
    typename V::Chunk signs;
    typename V::Chunk others;
    for (std::size_t r = 0; r < bytes.size(); ++r) {
        const V x = bytes[r];
        if constexpr (V::looks_up) {
            const V kinds = V::kinds(x, kind_tables.low.data(), kind_tables.high.data());
            digits[r] = kinds;                // the top bit
            signs[r] = V::add8(kinds, kinds); // the next, moved up
            others[r] = V::equal8(kinds, V::splat8(0));
        } else {
            digits[r] = V::less8(V::add8(x, V::splat8(digit_shift)), V::splat8(digit_limit));
            const V control =
                V::less8(V::add8(x, V::splat8(control_shift)), V::splat8(control_limit));
            const V blank = V::either(control, V::equal8(x, V::splat8(' ')));
            signs[r] = V::either(V::equal8(x, V::splat8('+')), V::equal8(x, V::splat8('-')));
            others[r] = V::either(digits[r], V::either(signs[r], blank)); // known, to be flipped
        }
    }
    const std::uint64_t known_or_others = V::gather(others);
    return {V::gather(digits), V::gather(signs), V::looks_up ? known_or_others : ~known_or_others};
}

// What a scan tells of its work, which the tests count: each chunk it
// classifies, and each group of numbers it converts one at a time, as a
// number out of range alone should make it.
struct Unwatched {
    static void classified() {}
    static void one_at_a_time() {}
};

// Steps 1 and 2 over block[from, to): the last digit of each number, and
// the long ones readied. The bytes before `from` count as blanks.
template <class V, class Watch>
inline void find_ends(char* block, std::size_t from, std::size_t to, Found& found)
{
    const auto classify_chunk = [block](std::size_t at) {
        Watch::classified();
        return classify<V>(block + at);
    };
    std::size_t base = from & ~(chunk_size - 1);
    Masks chunk = classify_chunk(base);
    const std::uint64_t before = bits_below(from - base);
    chunk = {chunk.digits & ~before, chunk.signs & ~before, chunk.others & ~before};
    std::uint32_t* const lasts = found.lasts.data();
    std::uint32_t* end = lasts;
    // Every chunk but the last, with the one after it, read in full.
    for (; base + chunk_size < to; base += chunk_size) {
        const Masks next = classify_chunk(base + chunk_size);
        const Marks marks = scan_chunk(chunk, next.digits, 0);
        end = write_places<V>(marks.ends, base, end);
        if (marks.stopped || end - lasts >= static_cast<std::ptrdiff_t>(batch)) {
            found.count = static_cast<std::size_t>(end - lasts);
            return;
        }
        chunk = next;
    }
    // The last: only its bytes read count, and the last of them stops.
    const std::uint64_t read = bits_below(to - base);
    chunk = {chunk.digits & read, chunk.signs & read, chunk.others & read};
    const Marks marks = scan_chunk(chunk, 0, std::uint64_t{1} << (to - 1 - base));
    end = write_places<V>(marks.ends, base, end);
    found.count = static_cast<std::size_t>(end - lasts);
}

// Step 3, one window a register: each number's window, the digits after its
// last byte that is not one, and the sign before them, counted by the
// processor's own means.
alignas(16) inline constexpr std::array<char, 2 * window_size> before_table = [] {
    std::array<char, 2 * window_size> table{};
    for (std::size_t at = 0; at < window_size; ++at) {
        table[at] = static_cast<char>(0xff);
    }
    return table;
}();

template <class V> inline V non_digits(const V& bytes)
{
    return V::less8(V::splat8(digit_limit - 1), V::add8(bytes, V::splat8(digit_shift)));
}

// Stores the number of a magnitude (below 2^63) and a sign, if it is in
// range, for the path that takes a number at a time: the magnitude held to
// the bound on its side and only its low word signed, which costs fewer
// steps where words are 32-bit or the processor has no conditional
// negation. (Each form of register has its own way, in vectors.hpp.)
inline bool store_bounded(std::int32_t& value, std::uint64_t magnitude, bool negative)
{
    if (magnitude > std::uint64_t{2147483647} + static_cast<std::uint64_t>(negative)) {
        return false;
    }
    const auto low = static_cast<std::uint32_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? 0U - low : low);
    return true;
}

// True where the window of the number whose last digit is at `last` holds
// digits alone.
inline bool is_long(const char* block, std::uint32_t last)
{
    const char* const first = block + last - longest;
    return digits::leading_digits(digits::load_eight(first)) == 8 &&
           digits::leading_digits(digits::load_eight(first + 8)) == 8;
}

// The number that ends at `last`, if it is in range; for the rare group
// that holds one that is not.
inline bool convert_alone(const char* block, std::uint32_t last, std::int32_t& value)
{
    const char* const end = block + last;
    std::size_t length = 0;
    while (length < longest && chars::is_digit(*(end - length))) {
        ++length;
    }
    return store_bounded(value, digits::value_ending_at(end, length), *(end - length) == '-');
}

// How the pairs of numbers from one place on came out.
enum class Pairs { all_taken, out_of_range, first_long, second_long, both_long };

// The rare steps of the conversion, kept out of its loop, whose registers
// they would take: each file that holds the stage has its own copy, built
// for the processor of that file (zvector.cpp's for the z13).
#define CONSOLE_RARE __attribute__((noinline, cold)) static inline

// Which of a pair is long, from the digits at the end of each window.
CONSOLE_RARE Pairs which_long(unsigned first, unsigned second)
{
    return second != window_size  ? Pairs::first_long
           : first != window_size ? Pairs::second_long
                                  : Pairs::both_long;
}

// Converts the numbers that end at lasts[done, count), two a round, into
// values, up to a pair that holds a long number or a number out of range;
// returns where it stopped.
template <class V>
inline std::size_t convert_pairs(const char* block, const std::uint32_t* lasts, std::size_t done,
                                 std::size_t count, std::int32_t* values, Pairs& result)
{
    for (; done < count; done += 2) {
        const char* const first = block + lasts[done];
        const char* const second = block + lasts[done + 1];
        // Each byte of a window less '0': the digits become 0 to 9, and every
        // other byte more, as an unsigned byte.
        const V zeros = V::splat8('0');
        const V nine = V::splat8(9);
        const V window_1 = V::sub8(V::window(first - longest), zeros);
        const V window_2 = V::sub8(V::window(second - longest), zeros);
        const unsigned count_1 = V::digits_at_end(V::above8(window_1, nine));
        const unsigned count_2 = V::digits_at_end(V::above8(window_2, nine));
        if (count_1 == window_size || count_2 == window_size) {
            result = which_long(count_1, count_2);
            return done;
        }
        // Sixteen bytes from `before_table.data() + count` on mark the
        // first 16 - `count` bytes of a window: those before a number of
        // `count` digits.
        const V digits_1 = V::but_not(window_1, V::window(before_table.data() + count_1));
        const V digits_2 = V::but_not(window_2, V::window(before_table.data() + count_2));
        const V magnitudes =
            V::sixteens(V::eights(V::fours(V::pairs(digits_1)), V::fours(V::pairs(digits_2))));
        if (!V::store(values[done], V::lane64(magnitudes, 0), *(first - count_1) == '-')) {
            result = Pairs::out_of_range;
            return done;
        }
        if (!V::store(values[done + 1], V::lane64(magnitudes, 1), *(second - count_2) == '-')) {
            result = Pairs::out_of_range;
            return done + 1;
        }
    }
    result = Pairs::all_taken;
    return count;
}

// Readies the long numbers of the pair at found.lasts[done]; returns the
// numbers of all that stand where one of them is out of range (`done`, or
// `done + 1` with the first converted), or `done + 2`.
CONSOLE_RARE std::size_t ready_long_pair(char* block, Found& found, std::size_t done, Pairs result,
                                         std::int32_t* values)
{
    const std::uint32_t* const lasts = found.lasts.data();
    if (result != Pairs::second_long && !shorten(block, lasts[done], found)) {
        return done;
    }
    // Past the last number, the second is the first again.
    if (result != Pairs::first_long && done + 1 < found.count &&
        !shorten(block, lasts[done + 1], found)) {
        return convert_alone(block, lasts[done], values[done]) ? done + 1 : done;
    }
    return done + 2;
}

// The numbers that end at found.lasts[0, found.count) as values, two a
// round; returns how many are in range before the first that is not. A
// pair that holds a long number has its window readied, and is converted
// again.
template <class V>
inline std::size_t convert_one_window_each(char* block, Found& found, std::int32_t* values)
{
    const std::uint32_t* const lasts = found.lasts.data();
    for (std::size_t done = 0;;) {
        Pairs result = Pairs::all_taken;
        done = convert_pairs<V>(block, lasts, done, found.count, values, result);
        if (result == Pairs::all_taken || result == Pairs::out_of_range) {
            return done;
        }
        const std::size_t stood = ready_long_pair(block, found, done, result, values);
        if (stood < done + 2) {
            return stood;
        }
    }
}

// Step 3, two windows a register: the pairs of windows, what lies before
// their numbers, their signs and their range in the same registers. Two
// registers of windows hold the first and the third number in `low`, the
// second and the fourth in `high`, so that they come out in order.
template <class V> struct Windows {
    V low;
    V high;
};

// The bytes of each window that its number does not hold: every byte up to
// the last that is not a digit.
template <class V> inline Windows<V> before_the_numbers(const Windows<V>& window)
{
    return {V::or_of_higher(non_digits(window.low)), V::or_of_higher(non_digits(window.high))};
}

// The number's digits (the bytes not `before`) combined in pairs, fours and
// eights, as digits::value_of_eight does in a word; the two halves of a
// window then make one 64-bit lane.
template <class V> inline V magnitudes(const Windows<V>& window, const Windows<V>& before)
{
    const V zeros = V::splat8('0');
    const auto fours = [&zeros](const V& bytes, const V& other) {
        return V::fours(V::pairs(V::but_not(V::sub8(bytes, zeros), other)));
    };
    return V::sixteens(V::eights(fours(window.low, before.low), fours(window.high, before.high)));
}

// Each number's sign, 255 for a minus and 0 for none, in its 64-bit lane:
// the sign is the byte right before the first digit, the only byte before
// the number whose next byte is the number's.
template <class V> inline V negative(const Windows<V>& window, const Windows<V>& before)
{
    const V minus = V::splat8('-');
    const auto signs = [&minus](const V& bytes, const V& other) {
        return V::sum_bytes(V::but_not(V::equal8(bytes, minus), V::bytes_down(other)));
    };
    return V::low_lanes(signs(window.low, before.low), signs(window.high, before.high));
}

// The windows of the group of numbers that end at lasts[0, most_in_a_group).
template <class V> inline Windows<V> windows_of_group(const char* block, const std::uint32_t* lasts)
{
    const auto from = [block, lasts](std::size_t number) {
        return block + lasts[number] - longest;
    };
    return {V::windows_at(from(0), from(2)), V::windows_at(from(1), from(3))};
}

// Which windows of the group hold digits alone (long numbers), a bit a number.
template <class V>
inline unsigned long_numbers_of_group(const char* block, const std::uint32_t* lasts)
{
    const Windows<V> before = before_the_numbers(windows_of_group<V>(block, lasts));
    return V::long_windows(before.low, before.high);
}

// Converts the group of numbers that end at lasts[0, most_in_a_group);
// false where a window holds digits alone (a long number).
template <class V>
inline bool convert_group(const char* block, const std::uint32_t* lasts, std::int32_t* values,
                          bool& in_range)
{
    const Windows<V> window = windows_of_group<V>(block, lasts);
    const Windows<V> before = before_the_numbers(window);
    if (!V::starts_before(before.low, before.high)) {
        return false;
    }
    const V magnitude = magnitudes(window, before);
    const V sign = negative(window, before);
    in_range = V::in_range(magnitude, sign);
    if (in_range) {
        V::store_low32(values, V::negate_where(magnitude, sign));
    }
    return true;
}

// One loop, whose rare ways out (long numbers, one out of range) the
// compiler keeps apart best this way, out of the registers of the rest.
template <class V, class Watch>
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
inline std::size_t convert_two_windows_each(char* block, Found& found, std::int32_t* values)
{
    constexpr std::size_t group = 2 * V::windows;
    static_assert(group == most_in_a_group);
    const std::uint32_t* const lasts = found.lasts.data();
    for (std::size_t done = 0; done < found.count; done += group) {
        const std::size_t end = std::min(found.count, done + group);
        bool in_range = false;
        if (!convert_group<V>(block, lasts + done, values + done, in_range)) {
            // Its long numbers readied, the group holds none: up to the
            // first out of range, whose numbers before it stand. Past the
            // last number, the last stands again, readied already.
            const unsigned longs = long_numbers_of_group<V>(block, lasts + done);
            for (std::size_t number = done; number < end; ++number) {
                if ((longs >> (number - done) & 1) != 0 && !shorten(block, lasts[number], found)) {
                    for (std::size_t before = done; before < number; ++before) {
                        if (!convert_alone(block, lasts[before], values[before])) {
                            return before;
                        }
                    }
                    return number;
                }
            }
            convert_group<V>(block, lasts + done, values + done, in_range);
        }
        if (!in_range) {
            Watch::one_at_a_time();
            for (std::size_t number = done; number < end; ++number) {
                if (!convert_alone(block, lasts[number], values[number])) {
                    return number; // out of range: the numbers before it stand
                }
            }
        }
    }
    return found.count;
}

// Step 3 for the numbers found: returns how many are in range before the
// first that is not. Past the last number, the places are filled with the
// last, so that every group is whole; `values` has room for them.
template <class V, class Watch>
inline std::size_t convert(char* block, Found& found, std::int32_t* values)
{
    constexpr std::size_t group = 2 * V::windows;
    static_assert(group <= most_in_a_group, "the places past the last fit the capacity");
    if (found.count == 0) {
        return 0;
    }
    for (std::size_t pad = found.count; pad % group != 0; ++pad) {
        found.lasts[pad] = found.lasts[found.count - 1];
    }
    if constexpr (V::windows == 1) {
        return convert_one_window_each<V>(block, found, values);
    } else {
        return convert_two_windows_each<V, Watch>(block, found, values);
    }
}

// Takes the numbers of block[from, to) as the rule reads them into `values`:
// all of them, up to the first that the rule reads otherwise, or at least
// `batch` where there are more. Returns how many, and moves `from` past the
// last digit of the last one. `block` is the block of an InputBuffer; the
// byte before `from`, used up already, is made a blank, so that no sign or
// digit before `from` takes part. `values` has room for `capacity`.
template <class V, class Watch = Unwatched>
inline std::size_t take(char* block, std::size_t& from, std::size_t to, std::int32_t* values)
{
    assert(from < to && to <= block_size);
    block[static_cast<std::ptrdiff_t>(from) - 1] = ' '; // from 0, the front padding's last byte
    Found found;                                        // NOLINT: written before it is read
    find_ends<V, Watch>(block, from, to, found);
    const std::size_t taken = convert<V, Watch>(block, found, values);
    if (taken > 0) {
        from = found.lasts[taken - 1] + 1;
    }
    // The long numbers not taken are left as they were, for the exact rule.
    while (found.shortened_count > 0 && found.shortened[found.shortened_count - 1] >= from) {
        block[found.shortened[--found.shortened_count]] = '0';
    }
    return taken;
}

// The digits of a number in range: the rest are zeros in front.
inline constexpr std::size_t most_digits_in_range = 10;

// How many digits (at most sixteen) stand from `first` on; sixteen bytes
// from there on may reach into the padding.
inline std::size_t digits_from(const char* first)
{
    std::size_t count = digits::leading_digits(digits::load_eight(first));
    if (count == 8) {
        count += digits::leading_digits(digits::load_eight(first + 8));
    }
    return count;
}

// The zeros in front of a number, from `first` on, count for nothing: the
// place of its first digit that is not one, or of its last digit, as far
// as the bytes before `end` tell; eight at a time, then one at a time.
inline const char* past_zeros(const char* first, const char* end)
{
    constexpr std::uint64_t zeros = 0x3030303030303030;
    const char* q = first;
    while (end - q > 8 && digits::load_eight(q) == zeros && chars::is_digit(q[8])) {
        q += 8;
    }
    while (end - q > 1 && q[0] == '0' && chars::is_digit(q[1])) {
        ++q;
    }
    return q;
}

// The digits of one number from `first` on, a number at a time, in one of
// two ways: counted eight at a time and converted at once, where eight
// bytes at any place load as one word; or a byte at a time, where each byte
// is loaded on its own anyway. Each gives the magnitude and the place after
// the digits, or nothing where the exact rule is to read the number: one
// that runs into `end`, or one out of range.
inline const char* digits_in_words(const char* first, const char* end, std::uint64_t& magnitude)
{
    const char* q = first;
    std::size_t count = digits_from(q);
    if (count > most_digits_in_range) { // zeros in front, or out of range
        q = past_zeros(q, end);
        count = digits_from(q);
    }
    if (count == 0 || count > most_digits_in_range || count >= static_cast<std::size_t>(end - q)) {
        return nullptr;
    }
    magnitude = digits::value_ending_at(q + count - 1, count);
    return q + count;
}

// A byte that is no digit stands at `end`.
inline const char* digits_in_bytes(const char* first, const char* end, std::uint64_t& magnitude)
{
    const char* q = first;
    while (q[0] == '0' && chars::is_digit(q[1])) {
        ++q; // zeros in front
    }
    const char* const digits = q;
    std::uint32_t nine = 0; // the first nine digits, which fit a word
    while (q - digits < 9 && chars::is_digit(*q)) {
        nine = nine * 10 + static_cast<std::uint32_t>(*q++ - '0');
    }
    magnitude = nine;
    if (chars::is_digit(*q)) { // the tenth, the last a number in range has
        magnitude = magnitude * 10 + static_cast<std::uint32_t>(*q++ - '0');
        if (chars::is_digit(*q)) {
            return nullptr;
        }
    }
    return q == digits || q == end ? nullptr : q;
}

// The same as the block stage, a number at a time, without a vector unit,
// for every processor. It reads nothing before `from`, and so writes
// nothing there either; it may make the byte at `to` a blank.
inline std::size_t take_scalar(char* block, std::size_t& from, std::size_t to, std::int32_t* values)
{
    assert(from < to && to <= block_size);
    const char* p = block + from;
    const char* const end = block + to;
    if constexpr (!words_at_any_place) {
        block[to] = ' '; // past the bytes read, in the block or its padding
    }
    std::size_t taken = 0;
    while (taken < batch) {
        const char* q = p;
        while (q != end && chars::is_blank(*q)) {
            ++q;
        }
        if (q == end) {
            break;
        }
        const bool negative = *q == '-';
        q += static_cast<int>(chars::is_sign(*q));
        std::uint64_t magnitude = 0;
        const char* const after = words_at_any_place ? digits_in_words(q, end, magnitude)
                                                     : digits_in_bytes(q, end, magnitude);
        if (after == nullptr || !store_bounded(values[taken], magnitude, negative)) {
            break;
        }
        ++taken;
        p = after;
    }
    from = static_cast<std::size_t>(p - block);
    return taken;
}

} // namespace console::scan
