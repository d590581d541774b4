// Step 4 of the block stage (stage.hpp), one window a register: each
// number's window, the digits after its last byte that is not one, and the
// sign before them, counted by the form's own means. Included inside a
// form's namespace.
//
// What the form supplies for it:
//   window(p)         the 16 bytes from p on
//   splat8(c), sub8   c in every byte; bytes subtracted (modulo 256)
//   above8(a, b)      255 where a > b as unsigned bytes
//   but_not(a, b)     a & ~b
//   digits_at_end(f)  how many of the 16 bytes at the end are not flagged
//   pairs(d)          bytes 0 to 9, each pair (the first the higher digit)
//                     as first * 10 + second, in 16 bits
//   fours(p)          each pair of those as first * 100 + second, in 32 bits
//   eights(a, b)      each pair of the fours of a and then of b as
//                     first * 10000 + second, in 32 bits
//   sixteens(e)       each pair of eights as first * 100000000 + second,
//                     in 64 bits
//   lane64(a, i)      64-bit lane i, 0 or 1

// Sixteen bytes from `before_table + count` on mark the first 16 - `count`
// bytes of a window: those before a number of `count` digits.
struct BeforeTable {
    alignas(16) char bytes[2 * window_size];
};
constexpr BeforeTable make_before_table()
{
    BeforeTable table{};
    for (std::size_t at = 0; at < window_size; ++at) {
        table.bytes[at] = static_cast<char>(0xff);
    }
    return table;
}
inline constexpr BeforeTable before_table = make_before_table();

// The number that ends at `last`, if it is in range; for the rare group
// that holds one that is not.
inline bool convert_alone(const char* block, std::uint32_t last, std::int32_t& value)
{
    const char* const end = block + last;
    std::size_t length = 0;
    while (length < longest && chars::is_digit(*(end - length))) {
        ++length;
    }
    return number::store(value, words::value_ending_at(end, length), *(end - length) == '-');
}

// How the pairs of numbers from one place on came out.
enum class Pairs { all_taken, out_of_range, first_long, second_long, both_long };

// Which of a pair is long, from the digits at the end of each window.
CONSOLE_RARE Pairs which_long(unsigned first, unsigned second)
{
    return second != window_size  ? Pairs::first_long
           : first != window_size ? Pairs::second_long
                                  : Pairs::both_long;
}

// The digits of the window that ends at `last`, less '0' (each 0 to 9, and
// every other byte more, as an unsigned byte), and how many end it.
template <class V> struct Window {
    V less_zeros;
    unsigned digits;
};
template <class V> CONSOLE_STEP Window<V> window_ending_at(const char* last)
{
    const V less_zeros = V::sub8(V::window(last - longest), V::splat8('0'));
    return {less_zeros, V::digits_at_end(V::above8(less_zeros, V::splat8(9)))};
}

// The digits alone: every byte before them cleared.
template <class V> CONSOLE_STEP V digits_of(const Window<V>& window)
{
    return V::but_not(window.less_zeros, V::window(before_table.bytes + window.digits));
}

// Converts the numbers that end at lasts[done, count), two a round, into
// values, up to a pair that holds a long number or a number out of range;
// returns where it stopped.
template <class V>
CONSOLE_STEP std::size_t convert_pairs(const char* block, const std::uint32_t* lasts,
                                       std::size_t done, std::size_t count, std::int32_t* values,
                                       Pairs& result)
{
    for (; done < count; done += 2) {
        const char* const first = block + lasts[done];
        const char* const second = block + lasts[done + 1];
        const Window<V> window_1 = window_ending_at<V>(first);
        const Window<V> window_2 = window_ending_at<V>(second);
        if (window_1.digits == window_size || window_2.digits == window_size) {
            result = which_long(window_1.digits, window_2.digits);
            return done;
        }
        const V magnitudes = V::sixteens(V::eights(V::fours(V::pairs(digits_of(window_1))),
                                                   V::fours(V::pairs(digits_of(window_2)))));
        if (!number::store(values[done], V::lane64(magnitudes, 0),
                           *(first - window_1.digits) == '-')) {
            result = Pairs::out_of_range;
            return done;
        }
        if (!number::store(values[done + 1], V::lane64(magnitudes, 1),
                           *(second - window_2.digits) == '-')) {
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
    const std::uint32_t* const lasts = found.lasts;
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
CONSOLE_STEP std::size_t convert_one_window_each(char* block, Found& found, std::int32_t* values)
{
    for (std::size_t done = 0;;) {
        Pairs result = Pairs::all_taken;
        done = convert_pairs<V>(block, found.lasts, done, found.count, values, result);
        if (result == Pairs::all_taken || result == Pairs::out_of_range) {
            return done;
        }
        const std::size_t stood = ready_long_pair(block, found, done, result, values);
        if (stood < done + 2) {
            return stood;
        }
    }
}
