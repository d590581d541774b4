// Step 2 of the block stage (stage.hpp): from the masks, the last digit of
// each number, written out as places, and where the scan stops. Included
// inside a form's namespace.

// The bits below bit `count` (0 to 64).
CONSOLE_STEP std::uint64_t bits_below(std::size_t count)
{
    return count == 0 ? 0 : ~std::uint64_t{0} >> (64 - count);
}

// The last digit of each number taken in a chunk, and whether the rule
// reads a number otherwise in it: a function of the masks alone.
struct Marks {
    std::uint64_t ends;
    bool stopped;
};

// `chunk` with only the bytes read set in it, `next_digits` the digits of
// the chunk after it (none past the bytes read), and `last_read` the bit of
// the last byte read, if it lies in this chunk.
CONSOLE_STEP Marks scan_chunk(const Masks& chunk, std::uint64_t next_digits,
                              std::uint64_t last_read)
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

// What a scan found: the last digit of each number, the windows of long
// numbers whose first byte it has made their sign (longs.hpp), and what it
// did to find them, which the tests count: each chunk it classified, and
// each group of numbers it converted one at a time (as a number out of
// range alone should make it).
struct Found {
    std::uint32_t lasts[capacity];
    std::size_t count = 0;
    std::uint32_t shortened[capacity];
    std::size_t shortened_count = 0;
    std::uint32_t chunks = 0;
    std::uint32_t alone = 0;
};

// The places of the set bits, plus `base`, from `out` on; returns the end
// of them. `places_at_once` are written whatever their number, so that
// there is no branch for most chunks; a place past the last is written but
// never read. A chunk with none (inside a long number, or blanks) writes
// none.
template <class V>
CONSOLE_STEP std::uint32_t* write_places(std::uint64_t bits, std::size_t base, std::uint32_t* out)
{
    if (bits == 0) {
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

// The chunks a scan classified, each once, from the one at `first` to the
// one at `last`.
CONSOLE_STEP std::uint32_t chunks_from(std::size_t first, std::size_t last)
{
    return static_cast<std::uint32_t>((last - first) / chunk_size + 1);
}

// Masks with only the bits of `keep` set.
CONSOLE_STEP Masks only(const Masks& chunk, std::uint64_t keep)
{
    return {chunk.digits & keep, chunk.signs & keep, chunk.others & keep};
}

// Steps 1 and 2 over block[from, to): the last digit of each number. The
// bytes before `from` count as blanks.
template <class V>
CONSOLE_STEP void find_ends(const char* block, std::size_t from, std::size_t to, Found& found)
{
    const std::size_t first = from & ~(chunk_size - 1);
    std::size_t base = first;
    Masks chunk = only(V::classify(block + base), ~bits_below(from - base));
    std::uint32_t* const lasts = found.lasts;
    std::uint32_t* end = lasts;
    // Every chunk but the last, with the one after it, read in full.
    for (; base + chunk_size < to; base += chunk_size) {
        const Masks next = V::classify(block + base + chunk_size);
        const Marks marks = scan_chunk(chunk, next.digits, 0);
        end = write_places<V>(marks.ends, base, end);
        if (marks.stopped || end - lasts >= static_cast<std::ptrdiff_t>(batch)) {
            found.count = static_cast<std::size_t>(end - lasts);
            found.chunks = chunks_from(first, base + chunk_size);
            return;
        }
        chunk = next;
    }
    // The last: only its bytes read count, and the last of them stops.
    chunk = only(chunk, bits_below(to - base));
    const Marks marks = scan_chunk(chunk, 0, std::uint64_t{1} << (to - 1 - base));
    end = write_places<V>(marks.ends, base, end);
    found.count = static_cast<std::size_t>(end - lasts);
    found.chunks = chunks_from(first, base);
}
