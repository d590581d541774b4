// A source of bytes for the reader in-process: given bytes, handed out in
// pieces of given sizes, as a slow writer or a pipe delivers them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace testing_pieces {

// The bytes and how they are cut, shared by the source and the check.
struct Feed {
    std::string_view bytes;
    std::vector<std::size_t> pieces; // sizes, used in turn; 0 is taken as 1
    std::size_t next_piece = 0;
    std::size_t delivered = 0;  // bytes handed out so far
    std::size_t last_start = 0; // where the last request began
    bool ended = false;         // the end has been reported
    bool asked_after_end = false;
};

// A source that hands out the next piece per read, as a slow writer would.
class Pieces {
public:
    explicit Pieces(Feed& feed) : feed_(&feed) {}
    std::size_t read(char* data, std::size_t size)
    {
        Feed& f = *feed_;
        if (f.ended) {
            f.asked_after_end = true;
        }
        f.last_start = f.delivered;
        if (f.delivered == f.bytes.size()) {
            f.ended = true;
            return 0;
        }
        std::size_t piece = f.pieces.empty() ? size : f.pieces[f.next_piece++ % f.pieces.size()];
        piece = std::max<std::size_t>(1, std::min({piece, size, f.bytes.size() - f.delivered}));
        f.bytes.copy(data, piece, f.delivered);
        f.delivered += piece;
        return piece;
    }

private:
    Feed* feed_;
};

} // namespace testing_pieces
