// Step 5 of the block stage (stage.hpp): the steps in turn, over the bytes
// read. Included inside a form's namespace.

// Step 4 for the numbers found: returns how many are in range before the
// first that is not. Past the last number, the places are filled with the
// last, so that every pair or group is whole; `values` has room for them.
template <class V> CONSOLE_STEP std::size_t convert(char* block, Found& found, std::int32_t* values)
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
        return convert_two_windows_each<V>(block, found, values);
    }
}

// Takes the numbers of block[from, to) as the rule reads them into `values`:
// all of them, up to the first that the rule reads otherwise, or at least
// `batch` where there are more. Moves `from` past the last digit of the
// last one. `block` is the block of an InputBuffer; the byte before `from`,
// used up already, is made a blank, so that no sign or digit before `from`
// takes part. `values` has room for `capacity`.
template <class V>
CONSOLE_STEP Taken take(char* block, std::size_t& from, std::size_t to, std::int32_t* values)
{
    assert(from < to && to <= block_size);
    block[static_cast<std::ptrdiff_t>(from) - 1] = ' '; // from 0, the front padding's last byte
    Found found;                                        // NOLINT: written before it is read
    find_ends<V>(block, from, to, found);
    const std::size_t taken = convert<V>(block, found, values);
    if (taken > 0) {
        from = found.lasts[taken - 1] + 1;
    }
    // The long numbers not taken are left as they were, for the exact rule.
    while (found.shortened_count > 0 && found.shortened[found.shortened_count - 1] >= from) {
        block[found.shortened[--found.shortened_count]] = '0';
    }
    return {taken, found.chunks, found.alone};
}
