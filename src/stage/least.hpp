// The search of a batch of numbers taken: the least, if it is less than
// the smallest so far, and the place of its first occurrence, over a
// vector register of 32-bit lanes. Included inside a form's namespace.
//
// What the form supplies for it: its width in `bytes`, and
//   ints(p), splat32(x), least32(a, b), least_across(a) (the least in every
//   lane), first32(a), equal32(a, b) (a bit a lane where they are equal,
//   the first lane's the lowest)

// The least of values[0, count) if it is less than `bound`, with its first
// place; otherwise {bound, count}: as the values would come out one at a
// time, each taking the lead when strictly less than the smallest before
// it. The least of each lane first, the least of the lanes then, and its
// first place from a mask.
template <class V>
CONSOLE_STEP Least below(const std::int32_t* values, std::size_t count, std::int32_t bound)
{
    constexpr std::size_t width = V::bytes / sizeof(std::int32_t);
    const std::size_t whole = count - count % width;
    V lanes = V::splat32(bound);
    for (std::size_t at = 0; at < whole; at += width) {
        lanes = V::least32(lanes, V::ints(values + at));
    }
    std::int32_t smallest = V::first32(V::least_across(lanes));
    for (std::size_t at = whole; at < count; ++at) {
        smallest = values[at] < smallest ? values[at] : smallest;
    }
    if (smallest >= bound) {
        return {bound, count};
    }
    const V wanted = V::splat32(smallest);
    for (std::size_t at = 0; at < whole; at += width) {
        const unsigned equal = V::equal32(V::ints(values + at), wanted);
        if (equal != 0) {
            return {smallest, at + static_cast<std::size_t>(__builtin_ctz(equal))};
        }
    }
    std::size_t at = whole;
    while (values[at] != smallest) {
        ++at;
    }
    return {smallest, at};
}
