// Step 4 of the block stage (stage.hpp), two windows a register: the pairs
// of windows, the bytes of their numbers, their signs and their range in
// the same registers. Included inside a form's namespace.
//
// What the form supplies for it, each half of a register a window:
//   windows_at(p, q)    16 bytes from p on in the low half, from q on in the high
//   above_nine(a)       each byte above 9, as an unsigned byte, not zero; every
//                       other byte zero
//   or_of_higher(a)     each byte or-ed with every byte above it in its half
//   zeros(a)            255 in each byte that is zero
//   both(a, b)          a & b
//   bytes_down(a)       each half's bytes moved down by one, a zero in at the top
//   sum_bytes(a)        each half's bytes added up, in its low 64 bits
//   low_lanes(a, b)     the low 64 bits of each half of a, then of b
//   negate_where(a, f)  each 64-bit lane negated where f's is 255
//   any_first_byte(a, b)  true where the first byte of a half of a or b is
//                       flagged
//   first_bytes(a, b)   a bit for the first byte of each half of a and b
//                       that is flagged: a's low half, b's, a's high half, b's
//   in_range(m, f)      true when every 64-bit magnitude m is at most
//                       number::most of its sign (f's lane, 255 for a minus)
//   store_low32(p, a)   the low 32 bits of each 64-bit lane, in order, to p
// and splat8, sub8, equal8, pairs, fours, eights and sixteens as
// convert.hpp says, in each half.

// Two registers of windows hold the first and the third number of a group
// in `low`, the second and the fourth in `high`, so that they come out in
// order.
template <class V> struct Windows {
    V low;
    V high;
};

// What a group's windows tell: each byte less '0' (a digit 0 to 9, any
// other byte more, as an unsigned byte), and the bytes of each number,
// 255 from its first digit to the end of its window, where every byte is a
// digit.
template <class V> struct Group {
    Windows<V> less_zeros;
    Windows<V> held;
};

template <class V> CONSOLE_STEP V held_of(const V& less_zeros)
{
    return V::zeros(V::or_of_higher(V::above_nine(less_zeros)));
}

// The windows of the group of numbers that end at lasts[0, most_in_a_group).
template <class V>
CONSOLE_STEP Windows<V> windows_of_group(const char* block, const std::uint32_t* lasts)
{
    const char* const from = block - longest;
    return {V::windows_at(from + lasts[0], from + lasts[2]),
            V::windows_at(from + lasts[1], from + lasts[3])};
}

template <class V> CONSOLE_STEP Group<V> group_of(const Windows<V>& window)
{
    const Windows<V> less_zeros{V::sub8(window.low, V::splat8('0')),
                                V::sub8(window.high, V::splat8('0'))};
    return {less_zeros, {held_of(less_zeros.low), held_of(less_zeros.high)}};
}

// A window's digits combined in pairs and fours.
template <class V> CONSOLE_STEP V fours_of(const V& less_zeros, const V& held)
{
    return V::fours(V::pairs(V::both(less_zeros, held)));
}

// Each number's magnitude in its 64-bit lane: the fours combined in eights,
// as words::value_of_eight does in a word, and the two halves of a window
// then make one lane.
template <class V> CONSOLE_STEP V magnitudes(const Group<V>& group)
{
    return V::sixteens(V::eights(fours_of(group.less_zeros.low, group.held.low),
                                 fours_of(group.less_zeros.high, group.held.high)));
}

// 255 in each half's low 64 bits where its number has a minus: the sign is
// the byte right before the first digit, the only byte not of the number
// whose next byte is.
template <class V> CONSOLE_STEP V minus_of(const V& bytes, const V& held)
{
    return V::sum_bytes(V::both(V::equal8(bytes, V::splat8('-')), V::bytes_down(held)));
}

// Each number's sign, 255 for a minus and 0 for none, in its 64-bit lane.
template <class V> CONSOLE_STEP V negative(const Windows<V>& window, const Group<V>& group)
{
    return V::low_lanes(minus_of(window.low, group.held.low),
                        minus_of(window.high, group.held.high));
}

// Which windows of the group hold digits alone (long numbers), a bit a number.
template <class V> unsigned long_numbers_of_group(const char* block, const std::uint32_t* lasts)
{
    const Group<V> group = group_of(windows_of_group<V>(block, lasts));
    return V::first_bytes(group.held.low, group.held.high);
}

// Converts the group of numbers that end at lasts[0, most_in_a_group);
// false where a window holds digits alone (a long number).
template <class V>
CONSOLE_STEP bool convert_group(const char* block, const std::uint32_t* lasts, std::int32_t* values,
                                bool& in_range)
{
    const Windows<V> window = windows_of_group<V>(block, lasts);
    const Group<V> group = group_of(window);
    if (V::any_first_byte(group.held.low, group.held.high)) {
        return false;
    }
    const V magnitude = magnitudes(group);
    const V sign = negative(window, group);
    in_range = V::in_range(magnitude, sign);
    if (in_range) {
        V::store_low32(values, V::negate_where(magnitude, sign));
    }
    return true;
}

// Readies the long numbers of the group of numbers found.lasts[done, end);
// returns `end` where all are in range, or else the numbers before the
// first that is not, converted one at a time. Past the last number, the
// last stands again, readied already.
template <class V>
CONSOLE_STEP std::size_t ready_long_group(char* block, Found& found, std::size_t done,
                                          std::size_t end, std::int32_t* values)
{
    const unsigned longs = long_numbers_of_group<V>(block, found.lasts + done);
    for (std::size_t number = done; number < end; ++number) {
        if ((longs >> (number - done) & 1) != 0 && !shorten(block, found.lasts[number], found)) {
            for (std::size_t before = done; before < number; ++before) {
                if (!convert_alone(block, found.lasts[before], values[before])) {
                    return before;
                }
            }
            return number;
        }
    }
    return end;
}

// The numbers of the group found.lasts[done, end) one at a time, for a
// group that holds one out of range: returns `end`, or the first out of
// range, before which the numbers stand.
CONSOLE_STEP std::size_t convert_group_alone(const char* block, Found& found, std::size_t done,
                                             std::size_t end, std::int32_t* values)
{
    ++found.alone;
    for (std::size_t number = done; number < end; ++number) {
        if (!convert_alone(block, found.lasts[number], values[number])) {
            return number;
        }
    }
    return end;
}

// The numbers that end at found.lasts[0, found.count) as values, a group a
// round; returns how many are in range before the first that is not.
template <class V>
CONSOLE_STEP std::size_t convert_two_windows_each(char* block, Found& found, std::int32_t* values)
{
    constexpr std::size_t group = 2 * V::windows;
    static_assert(group == most_in_a_group);
    for (std::size_t done = 0; done < found.count; done += group) {
        const std::size_t end = done + group < found.count ? done + group : found.count;
        bool in_range = false;
        if (__builtin_expect(!convert_group<V>(block, found.lasts + done, values + done, in_range),
                             0)) {
            const std::size_t stood = ready_long_group<V>(block, found, done, end, values);
            if (stood < end) {
                return stood;
            }
            convert_group<V>(block, found.lasts + done, values + done, in_range);
        }
        if (__builtin_expect(!in_range, 0)) {
            const std::size_t stood = convert_group_alone(block, found, done, end, values);
            if (stood < end) {
                return stood;
            }
        }
    }
    return found.count;
}
