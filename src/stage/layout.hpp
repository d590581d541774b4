// The sizes the block stage works in, and what they ask of the input
// buffer (buffers.hpp). Included inside a form's namespace (stage.hpp).

// A window holds the last digits of a number and the byte before them; at
// most this many digits, the rest of a longer number being zeros.
inline constexpr std::size_t window_size = 16;
inline constexpr std::size_t longest = window_size - 1;
inline constexpr std::size_t chunk_size = 64;
// Places written past the last number of a chunk, whatever their number.
inline constexpr std::size_t places_at_once = 6;
// The numbers converted at once where a register holds two windows.
inline constexpr std::size_t most_in_a_group = 4;
static_assert(places_at_once <= chunk_size / 2, "a chunk's places never pass its most numbers");

static_assert(block_size % chunk_size == 0, "chunks never leave the block");
static_assert(block_size < (std::uint64_t{1} << 32), "places are 32-bit");
static_assert(InputBuffer::front >= window_size + 8,
              "a window, and the word before a long number's window, stay in the buffer");
static_assert(InputBuffer::front % chunk_size == 0 && alignof(InputBuffer) % chunk_size == 0,
              "the block starts on a chunk's boundary");
// A scan ends with the chunk in which it has found `batch` numbers
// (forms.hpp), and writes up to `capacity` places and values: fewer than
// `batch` before its last chunk, which holds at most 32 numbers and gets at
// least `places_at_once` places written, and up to three more to make the
// last group whole.
static_assert(capacity == batch - 1 + chunk_size / 2 + most_in_a_group - 1,
              "room for every place and value a scan writes");
