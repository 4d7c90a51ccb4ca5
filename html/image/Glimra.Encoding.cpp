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
                output.resize(std::min(expected, std::max(grown, compressed.size() * 4)));
            } catch (const std::bad_alloc&) {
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

} // namespace Glimra::Encoding
