// Step 1 of the block stage (stage.hpp): each chunk of 64 bytes as three
// masks, a bit a byte. Included inside a form's namespace.

// Bit j stands for byte j of a chunk.
struct Masks {
    std::uint64_t digits;
    std::uint64_t signs;
    std::uint64_t others; // of no kind the rule knows
};

// The registers of one chunk, in whatever order of bytes the form's
// `load_chunk` gives them and its `gather` undoes.
template <class V> struct Chunk {
    static constexpr std::size_t size = chunk_size / V::bytes;
    V r[size];
};

// The way of most forms: each byte's kinds are the bits that two tables of
// sixteen give it, the one for its low four bits and the one for its high
// four (the form's `kinds` looks them up and ands them): a digit the top
// bit, a sign the next, and white space two more; a byte of no kind has
// none.
inline constexpr unsigned char digit_kind = 0x80;
inline constexpr unsigned char sign_kind = 0x40;
inline constexpr unsigned char space_kind = 0x20;
inline constexpr unsigned char control_kind = 0x10; // tab to carriage return
static_assert(sign_kind == digit_kind >> 1, "a sign's bit, moved up by one, is a digit's");

struct KindTables {
    alignas(16) unsigned char low[16];
    alignas(16) unsigned char high[16];
};
constexpr KindTables make_kind_tables()
{
    KindTables t{};
    for (int low = 0; low < 16; ++low) {
        t.low[low] = static_cast<unsigned char>(
            (low <= 9 ? digit_kind : 0) | (low == ('+' & 15) || low == ('-' & 15) ? sign_kind : 0) |
            (low == (' ' & 15) ? space_kind : 0) | (low >= '\t' && low <= '\r' ? control_kind : 0));
    }
    t.high['0' >> 4] = digit_kind;
    t.high['+' >> 4] = sign_kind | space_kind;
    t.high['\t' >> 4] = control_kind;
    return t;
}
inline constexpr KindTables kind_tables = make_kind_tables();
static_assert('+' >> 4 == '-' >> 4 && '+' >> 4 == ' ' >> 4 && '\t' >> 4 == '\r' >> 4 &&
                  '0' >> 4 == '9' >> 4 && ('0' & 15) == 0,
              "each kind lies in one row of sixteen");

// The masks of the chunk at `at`, from each byte's kinds.
template <class V> CONSOLE_STEP Masks classify_by_tables(const char* at)
{
    const Chunk<V> bytes = V::load_chunk(at);
    Chunk<V> digits;
    Chunk<V> signs;
    Chunk<V> others;
    for (std::size_t r = 0; r < Chunk<V>::size; ++r) {
        const V kinds = V::kinds(bytes.r[r]);
        digits.r[r] = kinds;                // the top bit
        signs.r[r] = V::add8(kinds, kinds); // the next, moved up
        others.r[r] = V::equal8(kinds, V::splat8(0));
    }
    return {V::gather(digits), V::gather(signs), V::gather(others)};
}
