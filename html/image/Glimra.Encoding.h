#pragma once
// Inflating zlib data to an exact size, at once or row by row as the data arrives.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Glimra::Encoding {

// True when the zlib stream yields at least expected bytes; output then holds exactly the first
// expected bytes and nothing after them is read. False, with output empty, for empty input,
// an expected size of 0, a stream that ends early or damaged data.
bool InflateBytes(std::span<const uint8_t> compressed, std::vector<uint8_t>& output,
                  size_t expected);

// A zlib stream fed in pieces and inflated into a fixed number of rows of a fixed size; only
// two rows are held at a time. The rows come out exactly as InflateBytes would give them, and
// nothing after the last row is read.
class TGlimraInflateRows {
public:
    // Receives each row as it completes, with the row before it (zeros for the first); may
    // change the row in place, and the change is what the next row sees. False stops with
    // failure.
    using TOnRow = std::function<bool(uint8_t* row, const uint8_t* previous)>;

    TGlimraInflateRows(size_t rowSize, size_t rows, TOnRow onRow);
    ~TGlimraInflateRows();
    TGlimraInflateRows(const TGlimraInflateRows&) = delete;
    TGlimraInflateRows& operator=(const TGlimraInflateRows&) = delete;

    // Inflates the next piece. False once the stream is damaged, ends before the last row or a
    // row was refused; further pieces are then ignored. Pieces after the last row are ignored.
    bool Feed(std::span<const uint8_t> input);
    // All rows came out.
    bool Complete() const { return m_done == m_rows; }

private:
    struct TZlib;
    std::unique_ptr<TZlib> m_zlib;
    size_t m_rowSize, m_rows, m_done = 0, m_filled = 0;
    std::vector<uint8_t> m_row, m_previous;
    TOnRow m_onRow;
    bool m_failed = false;
};

} // namespace Glimra::Encoding
