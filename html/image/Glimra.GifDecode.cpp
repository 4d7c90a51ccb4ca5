#include "Glimra.GifDecode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t kMaxImagePixels = 67108864;
constexpr int kMaxCodes = 4096;
constexpr uint16_t kNoCode = 0xFFFF;
// Bytes past the indices that string copies may scribble on.
constexpr size_t kLzwSlack = 16;

// Reads the stream forwards through a buffer; finish() puts the stream where the decoder
// logically stopped.
class GifReader {
public:
    explicit GifReader(TStream* stream) : m_stream(stream) {}

    bool readByte(uint8_t& value) {
        if (m_pos == m_len && !fill())
            return false;
        value = m_buffer[m_pos++];
        return true;
    }

    // True when all count bytes were read; a short read consumes what was left.
    bool read(void* out, size_t count) {
        auto* dst = static_cast<uint8_t*>(out);
        while (count > 0) {
            if (m_pos == m_len && !fill())
                return false;
            size_t n = std::min(count, m_len - m_pos);
            std::memcpy(dst, m_buffer.data() + m_pos, n);
            m_pos += n;
            dst += n;
            count -= n;
        }
        return true;
    }

    // The next byte without consuming it.
    bool peekByte(uint8_t& value) {
        if (m_pos == m_len && !fill())
            return false;
        value = m_buffer[m_pos];
        return true;
    }

    // Appends up to count bytes to out; true when all of them were there.
    bool append(TBytes& out, size_t count) {
        while (count > 0) {
            if (m_pos == m_len && !fill())
                return false;
            size_t n = std::min(count, m_len - m_pos);
            out.insert(out.end(), m_buffer.data() + m_pos, m_buffer.data() + m_pos + n);
            m_pos += n;
            count -= n;
        }
        return true;
    }

    void skip(size_t count) {
        size_t buffered = m_len - m_pos;
        if (count <= buffered) {
            m_pos += count;
            return;
        }
        // Seeking stops at the end, so a cut file leaves the stream there.
        m_pos = m_len;
        int64_t target = m_stream->GetPosition() + int64_t(count - buffered);
        m_stream->SetPosition(std::min(target, m_stream->GetSize()));
    }

    // Skips sub-blocks, the first of which has the size already read.
    void skipSubBlocks(uint8_t size) {
        while (size != 0) {
            skip(size);
            if (!readByte(size))
                return;
        }
    }

    void skipSubBlocks() {
        uint8_t size;
        if (readByte(size))
            skipSubBlocks(size);
    }

    void finish() {
        if (m_pos < m_len)
            m_stream->SetPosition(m_stream->GetPosition() - int64_t(m_len - m_pos));
        m_pos = m_len = 0;
    }

private:
    bool fill() {
        m_pos = 0;
        m_len = m_stream->Read(m_buffer.data(), m_buffer.size());
        return m_len > 0;
    }

    TStream* m_stream;
    std::array<uint8_t, 16384> m_buffer;
    size_t m_pos = 0;
    size_t m_len = 0;
};

using TGlimraGifColorTable = std::array<uint8_t, 256 * 3>;
using TGlimraGifRowMap = std::vector<int32_t>;

struct TGlimraGifContext {
    GifReader* Stream = nullptr;
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    bool HasGlobalTable = false;
    TGlimraGifColorTable GlobalTable{};
    int32_t LoopCount = 1;
    TBytes Canvas;
    TBytes Saved;
    int32_t Delay = 0;
    int32_t Disposal = 0;
    int32_t TransparentIndex = -1;
    bool HasControl = false;
    TGlimraRawAnimFrameArray Frames;
    // Kept between images so their memory is reused.
    TBytes Data;
    TBytes Indices;

    void clearControl() {
        HasControl = false;
        Delay = 0;
        Disposal = 0;
        TransparentIndex = -1;
    }
};

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

size_t tableBytes(uint8_t packed) {
    return size_t(3) << ((packed & 7) + 1);
}

// A code's string as it was first written to the output: every string is an earlier string
// plus the byte after it, so it still stands in the output where it was formed.
struct LzwEntry {
    uint32_t start;
    uint16_t length;
};

// Copies an earlier stretch of the output forwards. The source ends at or before dst, so the
// 16-byte steps read only bytes this copy does not write; the steps may write up to 15 bytes
// past length, which later strings overwrite.
inline void copyString(uint8_t* out, size_t start, size_t dst, size_t length, size_t capacity) {
    if (dst + ((length + 15) & ~size_t(15)) > capacity) {
        std::memcpy(out + dst, out + start, length);
        return;
    }
    for (size_t done = 0; done < length; done += 16) {
        uint64_t lo, hi;
        std::memcpy(&lo, out + start + done, 8);
        std::memcpy(&hi, out + start + done + 8, 8);
        std::memcpy(out + dst + done, &lo, 8);
        std::memcpy(out + dst + done + 8, &hi, 8);
    }
}

// Decodes LZW codes (least significant bit first) into outSize indices, or fewer when an end
// code comes first. out holds outSize + kLzwSlack bytes. False for a bad code size, a code not
// yet defined, or data that ends before the end code or a full output.
bool decodeLzw(const uint8_t* data, size_t size, int minCodeSize, uint8_t* out, size_t outSize) {
    if (minCodeSize < 2 || minCodeSize > 8)
        return false;
    LzwEntry table[kMaxCodes];
    const size_t capacity = outSize + kLzwSlack;
    const uint32_t clearCode = 1u << minCodeSize;
    const uint32_t endCode = clearCode + 1;
    int width = minCodeSize + 1;
    uint32_t nextCode = clearCode + 2;
    uint32_t previous = kNoCode;
    size_t previousStart = 0;
    size_t previousLength = 0;
    uint64_t bits = 0;
    int bitCount = 0;
    size_t inPos = 0;
    size_t outPos = 0;

    for (;;) {
        if (bitCount < width) {
            if (size - inPos >= 4) {
                uint32_t word;
                std::memcpy(&word, data + inPos, 4);
                bits |= uint64_t(word) << bitCount;
                bitCount += 32;
                inPos += 4;
            } else {
                while (bitCount < width && inPos < size) {
                    bits |= uint64_t(data[inPos++]) << bitCount;
                    bitCount += 8;
                }
                if (bitCount < width)
                    return false;
            }
        }
        uint32_t code = uint32_t(bits) & ((1u << width) - 1);
        bits >>= width;
        bitCount -= width;

        if (code == clearCode) {
            width = minCodeSize + 1;
            nextCode = clearCode + 2;
            previous = kNoCode;
            continue;
        }
        if (code == endCode)
            return outPos > 0;

        const size_t room = outSize - outPos;
        size_t length;
        if (code < clearCode) {
            out[outPos] = uint8_t(code);
            length = 1;
        } else if (code < nextCode) {
            length = table[code].length;
            copyString(out, table[code].start, outPos, std::min(length, room), capacity);
        } else {
            // Only the next code may come before it is defined: the previous string followed
            // by its own first byte.
            if (code != nextCode || previous == kNoCode)
                return false;
            length = previousLength + 1;
            copyString(out, previousStart, outPos, std::min(previousLength, room), capacity);
            if (length <= room)
                out[outPos + previousLength] = out[previousStart];
        }
        const size_t start = outPos;
        if (length >= room)
            return true; // the rest of the data is ignored
        outPos += length;

        if (previous != kNoCode && nextCode < uint32_t(kMaxCodes)) {
            table[nextCode] = {uint32_t(previousStart), uint16_t(previousLength + 1)};
            ++nextCode;
            if (nextCode == (1u << width) && width < 12)
                ++width;
        }
        previous = code;
        previousStart = start;
        previousLength = length;
    }
}

TGlimraGifRowMap rowMap(int32_t height, bool interlaced) {
    TGlimraGifRowMap map;
    map.reserve(size_t(height));
    if (!interlaced) {
        for (int32_t row = 0; row < height; ++row)
            map.push_back(row);
        return map;
    }
    static const int32_t starts[4] = {0, 4, 2, 1};
    static const int32_t steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t row = starts[pass]; row < height; row += steps[pass])
            map.push_back(row);
    return map;
}

void drawIndices(TGlimraGifContext& ctx, const TGlimraGifColorTable& table, int32_t left,
                 int32_t top, int32_t width, int32_t height, bool interlaced) {
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t bgra[4] = {table[i * 3 + 2], table[i * 3 + 1], table[i * 3], 255};
        std::memcpy(&palette[i], bgra, 4);
    }
    int32_t columns = std::min(width, ctx.ScreenWidth - left);
    if (columns <= 0)
        return;
    const TGlimraGifRowMap map = rowMap(height, interlaced);
    const size_t stride = size_t(ctx.ScreenWidth) * 4;
    const int32_t transparent = ctx.TransparentIndex;
    for (int32_t j = 0; j < height; ++j) {
        int64_t row = int64_t(top) + map[size_t(j)];
        if (row >= ctx.ScreenHeight)
            continue;
        const uint8_t* src = ctx.Indices.data() + size_t(j) * size_t(width);
        uint8_t* dst = ctx.Canvas.data() + size_t(row) * stride + size_t(left) * 4;
        if (transparent < 0) {
            for (int32_t k = 0; k < columns; ++k)
                std::memcpy(dst + size_t(k) * 4, &palette[src[k]], 4);
        } else {
            for (int32_t k = 0; k < columns; ++k)
                if (src[k] != transparent)
                    std::memcpy(dst + size_t(k) * 4, &palette[src[k]], 4);
        }
    }
}

// Reads the data sub-blocks into ctx.Data; stops at a size of 0, the end or a short read.
void readDataSubBlocks(TGlimraGifContext& ctx) {
    TBytes& data = ctx.Data;
    data.clear();
    uint8_t size;
    while (ctx.Stream->readByte(size) && size != 0) {
        if (data.size() + size > data.capacity())
            data.reserve((data.size() + size) * 2);
        if (!ctx.Stream->append(data, size))
            break;
    }
}

// One image after its separator. False ends the frame loop.
bool decodeImage(TGlimraGifContext& ctx) {
    GifReader& in = *ctx.Stream;
    uint8_t descriptor[9];
    if (!in.read(descriptor, sizeof descriptor))
        return false;
    const int32_t left = le16(descriptor);
    const int32_t top = le16(descriptor + 2);
    const int32_t width = le16(descriptor + 4);
    const int32_t height = le16(descriptor + 6);
    const uint8_t packed = descriptor[8];
    const bool hasLocalTable = (packed & 0x80) != 0;
    const bool interlaced = (packed & 0x40) != 0;

    if (width == 0 || height == 0) {
        if (hasLocalTable)
            in.skip(tableBytes(packed));
        uint8_t codeSize;
        if (!in.readByte(codeSize))
            return false;
        in.skipSubBlocks();
        ctx.clearControl();
        return true;
    }
    const size_t pixelCount = size_t(width) * size_t(height);
    if (pixelCount > kMaxImagePixels)
        return false;

    TGlimraGifColorTable table{};
    if (hasLocalTable) {
        if (!in.read(table.data(), tableBytes(packed)))
            return false;
    } else if (ctx.HasGlobalTable) {
        table = ctx.GlobalTable;
    } else {
        return false;
    }

    uint8_t minCodeSize;
    if (!in.readByte(minCodeSize))
        return false;
    readDataSubBlocks(ctx);
    ctx.Indices.assign(pixelCount + kLzwSlack, 0);
    if (!decodeLzw(ctx.Data.data(), ctx.Data.size(), minCodeSize, ctx.Indices.data(), pixelCount))
        return false;

    if (ctx.Disposal == 3)
        Glimra::AnimatedImage::CopyFrameCanvas(ctx.Canvas, ctx.Saved);
    drawIndices(ctx, table, left, top, width, height, interlaced);
    // When nothing but the trailer follows, the canvas itself becomes the last frame.
    uint8_t next;
    bool last = !in.peekByte(next) || next == 0x3B;
    bool added =
        last ? Glimra::AnimatedImage::AddRawFrame(std::move(ctx.Canvas), ctx.Delay, ctx.Frames)
             : Glimra::AnimatedImage::AddRawFrame(ctx.Canvas, ctx.Delay, ctx.Frames);
    if (!added)
        return false;

    if (ctx.Disposal == 2)
        Glimra::AnimatedImage::ClearFrameRect(ctx.Canvas, ctx.ScreenWidth, ctx.ScreenHeight, left,
                                              top, width, height);
    else if (ctx.Disposal == 3)
        Glimra::AnimatedImage::RestoreFrameCanvas(ctx.Canvas, ctx.Saved);
    ctx.clearControl();
    return true;
}

void readGraphicControl(TGlimraGifContext& ctx) {
    GifReader& in = *ctx.Stream;
    uint8_t size;
    if (!in.readByte(size))
        return;
    if (size != 4) {
        in.skipSubBlocks(size);
        return;
    }
    uint8_t body[5]; // packed, delay low, delay high, transparent index, terminator
    if (!in.read(body, sizeof body))
        return;
    ctx.HasControl = true;
    ctx.Disposal = (body[0] >> 2) & 7;
    ctx.Delay = int32_t(le16(body + 1)) * 10;
    ctx.TransparentIndex = (body[0] & 1) != 0 ? body[3] : -1;
}

void readApplication(TGlimraGifContext& ctx) {
    GifReader& in = *ctx.Stream;
    uint8_t size;
    if (!in.readByte(size))
        return;
    if (size != 11) {
        in.skipSubBlocks(size);
        return;
    }
    uint8_t name[11];
    if (!in.read(name, sizeof name))
        return;
    if (std::memcmp(name, "NETSCAPE2.0", 11) != 0) {
        in.skipSubBlocks();
        return;
    }
    while (in.readByte(size) && size != 0) {
        if (size != 3) {
            in.skip(size);
            continue;
        }
        uint8_t loop[3];
        if (!in.read(loop, sizeof loop))
            return;
        if (loop[0] == 1)
            ctx.LoopCount = le16(loop + 1);
    }
}

void readExtension(TGlimraGifContext& ctx) {
    uint8_t label;
    if (!ctx.Stream->readByte(label))
        return;
    if (label == 0xF9)
        readGraphicControl(ctx);
    else if (label == 0xFF)
        readApplication(ctx);
    else
        ctx.Stream->skipSubBlocks();
}

bool decodeFrames(GifReader& in, TGlimraGifContext& ctx, TGlimraRawAnimation& animation) {
    uint8_t screen[7];
    if (!in.read(screen, sizeof screen))
        return false;
    // The background colour index and the aspect ratio are not used: the canvas starts
    // transparent and disposal to background clears to transparent.
    ctx.Stream = &in;
    ctx.ScreenWidth = le16(screen);
    ctx.ScreenHeight = le16(screen + 2);
    if ((screen[4] & 0x80) != 0) {
        if (!in.read(ctx.GlobalTable.data(), tableBytes(screen[4])))
            return false;
        ctx.HasGlobalTable = true;
    }
    if (!Glimra::AnimatedImage::NewFrameCanvas(ctx.Canvas, ctx.ScreenWidth, ctx.ScreenHeight))
        return false;

    uint8_t introducer;
    bool more = true;
    while (more && in.readByte(introducer)) {
        switch (introducer) {
        case 0x00:
            break;
        case 0x21:
            readExtension(ctx);
            break;
        case 0x2C:
            try {
                more = decodeImage(ctx);
            } catch (const std::bad_alloc&) {
                more = false;
            }
            break;
        default: // the trailer or anything unknown
            more = false;
            break;
        }
    }
    if (ctx.Frames.empty())
        return false;
    animation.Width = ctx.ScreenWidth;
    animation.Height = ctx.ScreenHeight;
    animation.LoopCount = ctx.LoopCount;
    animation.Frames = std::move(ctx.Frames);
    return true;
}

} // namespace

namespace Glimra::GifDecode {

bool IsGifStream(TStream* stream) {
    if (stream == nullptr)
        return false;
    int64_t start = stream->GetPosition();
    char signature[6];
    size_t got = stream->Read(signature, sizeof signature);
    stream->SetPosition(start);
    return got == sizeof signature &&
           (std::memcmp(signature, "GIF87a", 6) == 0 || std::memcmp(signature, "GIF89a", 6) == 0);
}

bool DecodeGif(TStream* stream, TGlimraRawAnimation& animation) {
    animation = TGlimraRawAnimation();
    if (stream == nullptr)
        return false;
    int64_t start = stream->GetPosition();
    GifReader in(stream);
    char signature[6];
    if (!in.read(signature, sizeof signature)) {
        in.finish();
        return false;
    }
    if (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0) {
        in.finish();
        stream->SetPosition(start);
        return false;
    }
    TGlimraGifContext ctx;
    bool decoded = decodeFrames(in, ctx, animation);
    in.finish();
    return decoded;
}

} // namespace Glimra::GifDecode
