// Step 3 of the block stage (stage.hpp): numbers longer than their window.
// Included inside a form's namespace.
//
// A number of sixteen or more characters (zeros in front) fills its window
// with digits: where every digit before the last fifteen is a zero, its
// value is that of the last fifteen, and its sign, from before its first
// digit, is written into the window's first byte (a zero), so that the
// window reads as any other; where one is not, the number is out of range.
// That costs a few steps for each eight zeros, once; take.hpp writes the
// zero back where the number is not taken.

// Readies the window of the long number whose last digit is at `last`, and
// notes it in `found`: false where the number is out of range.
CONSOLE_STEP bool shorten(char* block, std::uint32_t last, Found& found)
{
    char* const first = block + last - longest;
    if (*first != '0') {
        return false;
    }
    // Back over the zeros to the byte before them, eight at a time, the
    // zeros at the end of each eight counted at once: the byte before where
    // the scan started is a blank, so this stops there at last.
    const char* before = first - 1;
    for (;;) {
        const std::uint64_t others = words::load_eight(before - 7) ^ words::zeros; // 0 for a zero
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
