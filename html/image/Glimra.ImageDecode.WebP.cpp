/*
 * Decodes WebP data to BGRA: single images with premultiplied colour, and animations as a list of
 * full-canvas frames. For an animation the whole stream is read into memory and walkChunks steps
 * through its chunks. Each frame's bitstream is wrapped as a small still file, decoded by the same
 * WebP decoder, drawn onto one canvas and added to the list. Damage ends the walk but keeps the
 * frames finished before it.
 */
#include "Glimra.ImageDecode.h"

#include "Glimra.WebP.Decoder.h"

#include <cstring>
#include <new>

namespace {

constexpr int64_t kMaxAnimatedBytes = 2147483647;
// Leaves room for the 30 header bytes that decodeFrame puts in front, so the built file stays
// within 2147483647 bytes.
constexpr size_t kMaxFrameBytes = 2147483617;

uint32_t le24(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

uint32_t le32(const uint8_t* p) {
    return le24(p) | uint32_t(p[3]) << 24;
}

// Lowest byte first: 299, which is 0x12B, is written as 2B 01 00.
void put24(TBytes& out, uint32_t value) {
    for (int i = 0; i < 3; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void put32(TBytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

struct TFrameHeader {
    int64_t X = 0, Y = 0;
    int64_t Width = 0, Height = 0;
    int32_t Duration = 0;
    bool Blend = true, Dispose = false;
};

// The frame's bitstream as a still image of its own size.
bool decodeFrame(const TFrameHeader& header, const uint8_t* data, size_t length, TBytes& pixels) {
    if (length > kMaxFrameBytes)
        return false;
    TBytes image;
    image.reserve(length + 30);
    image.insert(image.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for WEBP, 18 for the VP8X chunk and the
    // frame data, so length + 22.
    put32(image, uint32_t(length + 22));
    image.insert(image.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'});
    put32(image, 10);
    // 0x10 is the alpha flag, which announces that the frame data may begin with an alpha chunk.
    // Three reserved bytes follow.
    image.insert(image.end(), {0x10, 0, 0, 0});
    // The format stores sizes less one, the reverse of the + 1 when they are read in walkChunks.
    put24(image, uint32_t(header.Width - 1));
    put24(image, uint32_t(header.Height - 1));
    image.insert(image.end(), data, data + length);
    int32_t width = 0, height = 0;
    // The bitstream carries a size of its own. It has to match, because the pixels are then drawn
    // with the size from the frame header.
    return Glimra::WebP::Decoder::DecodeBGRA(image.data(), image.size(), width, height, pixels) &&
           width == header.Width && height == header.Height;
}

bool walkChunks(const TBytes& bytes, TGlimraRawAnimation& animation) {
    bool haveCanvas = false, animated = false;
    int32_t canvasWidth = 0, canvasHeight = 0, loopCount = 0;
    TBytes canvas, pixels;
    TGlimraRawAnimFrameArray frames;
    // Starts behind the 12-byte RIFF header. The caller guarantees at least 21 bytes and pos never
    // passes the end, so the unsigned subtraction below cannot wrap.
    size_t pos = 12;
    while (bytes.size() - pos >= 8) {
        const uint8_t* head = bytes.data() + pos;
        const uint32_t size = le32(head + 4);
        if (int32_t(size) < 0 || size > bytes.size() - pos - 8)
            break;
        const uint8_t* payload = head + 8;
        if (std::memcmp(head, "VP8X", 4) == 0 && size >= 10 && !haveCanvas) {
            haveCanvas = true;
            animated = (payload[0] & 0x02) != 0;
            canvasWidth = int32_t(le24(payload + 4)) + 1;
            canvasHeight = int32_t(le24(payload + 7)) + 1;
        } else if (std::memcmp(head, "ANIM", 4) == 0 && size >= 6) {
            // The first four bytes are the background colour, which is not used; disposed areas go
            // through ClearFrameRect instead.
            loopCount = payload[4] | payload[5] << 8;
        } else if (std::memcmp(head, "ANMF", 4) == 0) {
            if (!haveCanvas)
                break;
            if (!animated)
                return false;
            // 16 bytes of frame header and at least one byte of data.
            if (size < 17)
                break;
            TFrameHeader frame;
            // Offsets are stored halved, so a stored 5 means pixel 10.
            frame.X = 2 * int64_t(le24(payload));
            frame.Y = 2 * int64_t(le24(payload + 3));
            frame.Width = int64_t(le24(payload + 6)) + 1;
            frame.Height = int64_t(le24(payload + 9)) + 1;
            frame.Duration = int32_t(le24(payload + 12));
            // A set bit turns blending off, and the frame then replaces the canvas pixels.
            frame.Blend = (payload[15] & 0x02) == 0;
            frame.Dispose = (payload[15] & 0x01) != 0;
            if (frame.X + frame.Width > canvasWidth || frame.Y + frame.Height > canvasHeight)
                break;
            // The canvas is made at the first frame, so a file without frames allocates none.
            if (frames.empty() &&
                !Glimra::AnimatedImage::NewFrameCanvas(canvas, canvasWidth, canvasHeight))
                break;
            if (!decodeFrame(frame, payload + 16, size - 16, pixels))
                break;
            Glimra::AnimatedImage::BlitFrameRect(canvas, canvasWidth, pixels, int32_t(frame.X),
                                                 int32_t(frame.Y), int32_t(frame.Width),
                                                 int32_t(frame.Height), frame.Blend);
            if (!Glimra::AnimatedImage::AddRawFrame(canvas, frame.Duration, frames))
                break;
            // Cleared after the frame was added, so the change shows from the next frame on.
            if (frame.Dispose)
                Glimra::AnimatedImage::ClearFrameRect(canvas, canvasWidth, canvasHeight,
                                                      int32_t(frame.X), int32_t(frame.Y),
                                                      int32_t(frame.Width), int32_t(frame.Height));
        }
        // Chunks are padded to an even length: size 17 gives a step of 26, size 16 a step of 24.
        // If the last padding byte is absent the walk ends, with that chunk already handled.
        const uint64_t step = (uint64_t(8) + size + 1) & ~uint64_t(1);
        if (step > bytes.size() - pos)
            break;
        pos += size_t(step);
    }
    if (!animated || frames.empty())
        return false;
    animation.Width = canvasWidth;
    animation.Height = canvasHeight;
    animation.LoopCount = loopCount;
    animation.Frames = std::move(frames);
    return true;
}

} // namespace

namespace Glimra::ImageDecode {

bool DecodeWebPPremultiplied(const uint8_t* data, int64_t length, int32_t& width, int32_t& height,
                             TBytes& buffer) {
    buffer.clear();
    width = height = 0;
    if (data == nullptr || length <= 0)
        return false;
    if (!Glimra::WebP::Decoder::DecodeBGRA(data, size_t(length), width, height, buffer))
        return false;
    for (size_t i = 0; i + 3 < buffer.size(); i += 4) {
        const uint32_t alpha = buffer[i + 3];
        if (alpha == 255)
            continue;
        // Rounds to nearest: 101 at alpha 128 gives (12928 + 127) / 255 = 51, where truncation
        // would give 50.
        for (int c = 0; c < 3; ++c)
            buffer[i + c] = uint8_t((buffer[i + c] * alpha + 127) / 255);
    }
    return true;
}

void FreeDecodedPixels(TBytes& buffer) {
    TBytes().swap(buffer);
}

bool IsAnimatedWebPStream(TStream* stream) {
    if (stream == nullptr)
        return false;
    const int64_t start = stream->GetPosition();
    // Enough for the RIFF header (12), the first chunk's header (8) and its flags, whose first
    // byte at offset 20 holds the animation bit.
    uint8_t head[24];
    const bool complete = stream->Read(head, sizeof head) == sizeof head;
    stream->SetPosition(start);
    return complete && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0 &&
           std::memcmp(head + 12, "VP8X", 4) == 0 && (head[20] & 0x02) != 0;
}

bool DecodeAnimatedWebP(TStream* stream, TGlimraRawAnimation& animation) {
    animation = TGlimraRawAnimation();
    if (stream == nullptr)
        return false;
    const int64_t start = stream->GetPosition();
    const int64_t available = stream->GetSize() - start;
    // The lower bound also catches a position at or past the end, and makes the signature
    // comparisons below stay inside the buffer.
    if (available > kMaxAnimatedBytes || available < 21)
        return false;
    bool decoded = false;
    try {
        TBytes bytes(static_cast<size_t>(available));
        const size_t got = stream->Read(bytes.data(), bytes.size());
        // Put back before the data is examined, so the position is the same whether decoding
        // succeeds or not.
        stream->SetPosition(start);
        if (got != bytes.size() || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
            std::memcmp(bytes.data() + 8, "WEBP", 4) != 0)
            return false;
        decoded = walkChunks(bytes, animation);
    } catch (const std::bad_alloc&) {
        stream->SetPosition(start);
        decoded = false;
    }
    if (!decoded)
        animation = TGlimraRawAnimation();
    return decoded;
}

} // namespace Glimra::ImageDecode
