/*
 * Turns zlib data into exactly as much output as the caller asked for, either in one call or piece
 * by piece into rows. Both paths run the same loop: hand zlib input once it has used up the last,
 * inflate into the free space, then work out progress from the space left over. Success rests on
 * the amount of output, so a stream that breaks after the last wanted byte still counts as good.
 */
#include "Glimra.Encoding.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace Glimra::Encoding {

bool InflateBytes(std::span<const uint8_t> compressed, std::vector<uint8_t>& output,
                  size_t expected) {
    output.clear();
    if (compressed.empty() || expected == 0)
        return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        output.clear();
        return false;
    }
    // zlib counts in 32 bits: feed and drain in steps below that.
    constexpr size_t kStep = UINT_MAX / 2;
    size_t inPos = 0;
    size_t outPos = 0;
    int status = Z_OK;
    while (outPos < expected) {
        if (zs.avail_in == 0 && inPos < compressed.size()) {
            size_t n = std::min(kStep, compressed.size() - inPos);
            zs.next_in = const_cast<Bytef*>(compressed.data() + inPos);
            zs.avail_in = uInt(n);
            inPos += n;
        }
        // The output grows as data arrives, so a short stream claiming a huge size allocates
        // little.
        if (outPos == output.size()) {
            size_t grown = std::max<size_t>(size_t(65536), output.size() * 2);
            try {
                // With 1,000 bytes in and 1,000,000 expected, the sizes go 65,536, 131,072,
                // 262,144, 524,288, then 1,000,000.
                output.resize(std::min(expected, std::max(grown, compressed.size() * 4)));
            } catch (const std::bad_alloc&) {
                // Here outPos is still below expected, so the shared failure path below frees the
                // zlib state and empties the output.
                break;
            }
        }
        size_t room = std::min(kStep, output.size() - outPos);
        zs.next_out = output.data() + outPos;
        zs.avail_out = uInt(room);
        status = inflate(&zs, Z_NO_FLUSH);
        outPos += room - zs.avail_out;
        if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR))
            break;
        // No progress with all input given: the stream is cut short.
        if (status == Z_BUF_ERROR && zs.avail_in == 0 && inPos == compressed.size())
            break;
    }
    inflateEnd(&zs);
    if (outPos < expected) {
        output.clear();
        output.shrink_to_fit();
        return false;
    }
    return true;
}

// Ready records whether inflateInit succeeded, and so whether the destructor owes an inflateEnd.
struct TGlimraInflateRows::TZlib {
    z_stream Stream{};
    bool Ready = false;
};

TGlimraInflateRows::TGlimraInflateRows(size_t rowSize, size_t rows, TOnRow onRow)
    : m_zlib(std::make_unique<TZlib>()), m_rowSize(rowSize), m_rows(rows), m_row(rowSize),
      m_previous(rowSize, 0), m_onRow(std::move(onRow)) {
    m_zlib->Ready = inflateInit(&m_zlib->Stream) == Z_OK;
    // A row must fit zlib's 32-bit avail_out, and an empty row would count as full without any
    // data.
    m_failed = !m_zlib->Ready || rowSize == 0 || rowSize > UINT_MAX;
}

TGlimraInflateRows::~TGlimraInflateRows() {
    if (m_zlib->Ready)
        inflateEnd(&m_zlib->Stream);
}

bool TGlimraInflateRows::Feed(std::span<const uint8_t> input) {
    constexpr size_t kStep = UINT_MAX / 2;
    z_stream& zs = m_zlib->Stream;
    size_t inPos = 0;
    while (!m_failed && m_done < m_rows) {
        if (zs.avail_in == 0 && inPos < input.size()) {
            const size_t n = std::min(kStep, input.size() - inPos);
            zs.next_in = const_cast<Bytef*>(input.data() + inPos);
            zs.avail_in = uInt(n);
            inPos += n;
        }
        // A partial row carries over between calls: with 100-byte rows, 250 bytes of output
        // complete two rows and leave m_filled at 50, where the next piece goes on.
        zs.next_out = m_row.data() + m_filled;
        zs.avail_out = uInt(m_rowSize - m_filled);
        const int status = inflate(&zs, Z_NO_FLUSH);
        m_filled = m_rowSize - zs.avail_out;
        if (m_filled == m_rowSize) {
            // A whole row counts even when the stream turns out damaged right after it.
            if (!m_onRow(m_row.data(), m_previous.data())) {
                m_failed = true;
                break;
            }
            // The finished row, with any changes the callback made, becomes the previous one, and
            // the older buffer is reused. zlib keeps its own history window, so those changes
            // don't disturb later output.
            m_row.swap(m_previous);
            m_filled = 0;
            ++m_done;
            // Skips the status checks: if rows are still missing after the stream's end, the next
            // inflate call reports it again without filling a row, and that fails.
            continue;
        }
        if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR))
            m_failed = true;
        else if (zs.avail_in == 0 && inPos == input.size())
            break; // this piece is used up: wait for the next
    }
    // The input belongs to the caller, so no pointer into it may outlast this call.
    zs.avail_in = 0;
    zs.next_in = nullptr;
    return !m_failed;
}

} // namespace Glimra::Encoding
