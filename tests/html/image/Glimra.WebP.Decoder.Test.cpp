/*
 * WebP files built by hand check the rules of the lossless bitstream, the container and the
 * animation decoder. A bit writer produces VP8L streams that go straight to DecodeLossless, while
 * libwebp encodes uniform pictures whose payloads are wrapped in chunks and given to the
 * ImageDecode functions. The chunk builders nest: anmf wraps a VP8L payload in a frame, and riff
 * wraps the frames and other chunks in a file. Expected pixels are worked out by hand, and refused
 * input must also leave the output empty.
 */
#include "Glimra.ImageDecode.h"
#include "Glimra.WebP.Decoder.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes bits least significant first.
class BitWriter {
public:
    // Starts a new byte whenever the bit count is a multiple of 8, so fields may straddle bytes:
    // put(1, 1).put(2, 2) leaves 5 in the first byte. count may be at most 32, the width of value.
    // Returning the writer lets the fields of a format be chained in order.
    BitWriter& put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (m_bits % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= uint8_t(((value >> i) & 1) << (m_bits % 8));
            ++m_bits;
        }
        return *this;
    }
    // A simple prefix code of one 8-bit symbol.
    BitWriter& single(uint32_t symbol) { return put(1, 1).put(0, 1).put(1, 1).put(symbol, 8); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_bits = 0;
};

// Starts a VP8L stream: signature, the two sizes less one in 14 bits each, the alpha hint and the
// version, 40 bits in all. The largest size is 16384, stored as 16383; a size of 0 would wrap.
BitWriter header(uint32_t width, uint32_t height, uint32_t version = 0) {
    BitWriter w;
    w.put(0x2F, 8).put(width - 1, 14).put(height - 1, 14).put(1, 1).put(version, 3);
    return w;
}

// Five single-symbol codes: every pixel is the same and takes no bits.
BitWriter& constantCodes(BitWriter& w, uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    // The format reads its five codes in the order green, red, blue, alpha, distance, which
    // differs from the order of the parameters. The writer passed in is extended in place.
    return w.single(g).single(r).single(b).single(a).single(0);
}

struct TLossless {
    bool ok = false;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

TLossless decode(const std::vector<uint8_t>& bytes) {
    TLossless out;
    out.ok = Glimra::WebP::Decoder::DecodeLossless(bytes.data(), bytes.size(), out.rgba, out.width,
                                                   out.height);
    return out;
}

// Builds the body first because the RIFF size counts everything after itself, "WEBP" included. One
// chunk of 3 bytes gives 4 + 8 + 3 + 1 = 16. Each type must have exactly four characters.
std::vector<uint8_t> riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> body = {'W', 'E', 'B', 'P'};
    for (const auto& [type, data] : chunks) {
        body.insert(body.end(), type.begin(), type.end());
        for (int i = 0; i < 4; ++i)
            body.push_back(uint8_t(data.size() >> (8 * i)));
        body.insert(body.end(), data.begin(), data.end());
        // Chunks start at even offsets; the padding byte is not counted in the chunk's own size
        // but is in the RIFF size.
        if (data.size() % 2)
            body.push_back(0);
    }
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(body.size() >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The VP8L payload of a lossless encoding of uniform RGBA pixels.
std::vector<uint8_t> losslessPayload(int width, int height, const uint8_t rgba[4]) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), rgba, rgba + 4);
    uint8_t* encoded = nullptr;
    size_t size = WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &encoded);
    // The encoder's buffer is copied and then released with WebPFree, since libwebp allocated it.
    std::vector<uint8_t> file(encoded, encoded + size);
    WebPFree(encoded);
    Glimra::WebP::Decoder::TChunkRef chunk;
    EXPECT_TRUE(
        Glimra::WebP::Decoder::FindChunk(file.data() + 12, file.size() - 12, "VP8L", chunk));
    // chunk points into the local file vector, so the payload is copied out before that goes away.
    return std::vector<uint8_t>(chunk.Payload, chunk.Payload + chunk.Size);
}

// Little-endian, as the container stores its 24-bit fields; bits above the 24th are dropped.
void put24(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 3; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Flag 0x02 marks an animation and 0x10 alpha. Sizes are stored less one, so 4 x 4 becomes 03 00
// 00 03 00 00, and the payload is 10 bytes long.
std::vector<uint8_t> vp8x(uint8_t flags, uint32_t width, uint32_t height) {
    std::vector<uint8_t> data = {flags, 0, 0, 0};
    put24(data, width - 1);
    put24(data, height - 1);
    return data;
}

// A 16-byte frame header followed by a complete VP8L chunk with its own padding. Offsets are
// stored halved, so x and y must be even: 3 would come out as 2. In flags, 0x01 clears the frame's
// area after it was shown and 0x02 switches blending off.
std::vector<uint8_t> anmf(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                          uint32_t duration, uint8_t flags, const std::vector<uint8_t>& vp8l) {
    std::vector<uint8_t> data;
    put24(data, x / 2);
    put24(data, y / 2);
    put24(data, width - 1);
    put24(data, height - 1);
    put24(data, duration);
    data.push_back(flags);
    std::vector<uint8_t> chunk = {'V', 'P', '8', 'L'};
    for (int i = 0; i < 4; ++i)
        chunk.push_back(uint8_t(vp8l.size() >> (8 * i)));
    chunk.insert(chunk.end(), vp8l.begin(), vp8l.end());
    if (vp8l.size() % 2)
        chunk.push_back(0);
    data.insert(data.end(), chunk.begin(), chunk.end());
    return data;
}

} // namespace

TEST(GlimraWebPDecoderTest, LosslessBitstreamRules) {
    BitWriter plain = header(1, 1);
    // Three zero bits: no transform, no colour cache, no grouping of prefix codes. The codes
    // follow directly.
    plain.put(0, 1).put(0, 1).put(0, 1);
    constantCodes(plain, 0x80, 0xC8, 0x64, 0x32);
    BitWriter version1 = header(1, 1, 1);
    version1.put(0, 3);
    constantCodes(version1, 1, 2, 3, 4);
    BitWriter fourTransforms = header(1, 1);
    // Each round undoes the subtraction by adding green, 10, to red and blue: 1 + 4 x 10 = 41 and
    // 2 + 4 x 10 = 42, the values expected below.
    for (int i = 0; i < 4; ++i)
        fourTransforms.put(1, 1).put(2, 2); // subtract green
    fourTransforms.put(0, 1).put(0, 1).put(0, 1);
    constantCodes(fourTransforms, 255, 1, 10, 2);
    BitWriter fiveTransforms = header(1, 1);
    for (int i = 0; i < 5; ++i)
        fiveTransforms.put(1, 1).put(2, 2);
    fiveTransforms.put(0, 1).put(0, 1).put(0, 1);
    constantCodes(fiveTransforms, 255, 1, 10, 2);
    BitWriter cache12 = header(1, 1);
    // A set cache flag is followed by its size in 4 bits. The format allows 1 to 11, so 12 here
    // and 0 in the next stream lie just outside either end.
    cache12.put(0, 1).put(1, 1).put(12, 4).put(0, 1);
    constantCodes(cache12, 1, 2, 3, 4);
    BitWriter cache0 = header(1, 1);
    cache0.put(0, 1).put(1, 1).put(0, 4).put(0, 1);
    constantCodes(cache0, 1, 2, 3, 4);
    // 1000 pixels of a two-symbol green code need 1000 bits that are not there.
    BitWriter cut = header(1000, 1);
    cut.put(0, 1).put(0, 1).put(0, 1);
    // A simple code with two symbols: the flags say simple, two symbols, first symbol in 8 bits.
    // Unlike the single-symbol codes, it costs one bit for each pixel.
    cut.put(1, 1).put(1, 1).put(1, 1).put(0x10, 8).put(0x20, 8);
    cut.single(0).single(0).single(0).single(0);
    // Colour indexing with 3 colours, 4 pixels to a byte: the fourth index is past the palette.
    BitWriter palette = header(4, 1);
    // Transform type 3 is colour indexing, and its palette size is stored less one, so 2 means
    // three colours.
    palette.put(1, 1).put(3, 2).put(2, 8);
    palette.put(0, 1); // palette stream: no cache
    // Palette entries are stored as differences from the one before. The same value three times
    // therefore gives multiples: red 0x20, 0x40, 0x60. The index past the end yields transparent
    // black.
    constantCodes(palette, 0x10, 0x20, 0x30, 0x40);
    palette.put(0, 1).put(0, 1).put(0, 1);
    constantCodes(palette, 0, 0, 0xE4, 0); // indices 0, 1, 2, 3
    // Two colours pack eight pixels to a byte: the coded 2048 x 16384 would pass, the
    // 16384 x 16384 image it unpacks to is over the pixel limit.
    BitWriter hugePalette = header(16384, 16384);
    // The 1 stands for two colours. The full image has 2^28 pixels, the coded one only 2^25.
    hugePalette.put(1, 1).put(3, 2).put(1, 8);
    hugePalette.put(0, 1);
    constantCodes(hugePalette, 0x10, 0x20, 0x30, 0x40);
    hugePalette.put(0, 1).put(0, 1).put(0, 1);
    constantCodes(hugePalette, 0, 0, 0, 0);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> rgba; // empty: refused
    } cases[] = {
        {"single-symbol codes take no pixel bits", plain.bytes(), {0xC8, 0x64, 0x32, 0x80}},
        {"palette image over the pixel limit", hugePalette.bytes(), {}},
        {"version 1", version1.bytes(), {}},
        {"four transforms", fourTransforms.bytes(), {41, 10, 42, 255}},
        {"a fifth transform", fiveTransforms.bytes(), {}},
        {"colour cache of 12 bits", cache12.bytes(), {}},
        {"colour cache of 0 bits", cache0.bytes(), {}},
        {"stream cut before its pixels", cut.bytes(), {}},
        {"palette index past the colours",
         palette.bytes(),
         {0x20, 0x30, 0x40, 0x10, 0x40, 0x60, 0x80, 0x20, 0x60, 0x90, 0xC0, 0x30, 0, 0, 0, 0}},
        {"wrong signature", {0x2E, 0, 0, 0, 0}, {}},
        {"too short", {0x2F, 0, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLossless out = decode(c.bytes);
        // An empty expectation means refusal, and the next check then also requires that no pixels
        // were left in the output.
        EXPECT_EQ(out.ok, !c.rgba.empty());
        EXPECT_EQ(out.rgba, c.rgba);
    }
}

TEST(GlimraWebPDecoderTest, ContainerAndPremultipliedOutput) {
    const uint8_t half[4] = {200, 100, 50, 128};
    const std::vector<uint8_t> payload = losslessPayload(3, 2, half);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        bool decodes;
    } cases[] = {
        {"VP8L alone", riff({{"VP8L", payload}}), true},
        {"VP8 and VP8L: lossless wins", riff({{"VP8 ", {1, 2, 3, 4}}, {"VP8L", payload}}), true},
        {"after other chunks", riff({{"ICCP", {1, 2, 3}}, {"VP8L", payload}}), true},
        {"no image chunk", riff({{"ICCP", {1, 2, 3}}}), false},
        {"chunk running past the end",
         [&] {
             std::vector<uint8_t> f = riff({{"VP8L", payload}});
             // Even if one of the three bytes is padding, the chunk's size field now claims more
             // than the file holds.
             f.resize(f.size() - 3);
             return f;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t width = 0, height = 0;
        TBytes buffer;
        EXPECT_EQ(Glimra::ImageDecode::DecodeWebPPremultiplied(
                      c.file.data(), int64_t(c.file.size()), width, height, buffer),
                  c.decodes);
        if (!c.decodes) {
            EXPECT_TRUE(buffer.empty());
            continue;
        }
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 2);
        // 3 x 2 pixels of 4 bytes. ASSERT, because the next check reads the first four.
        ASSERT_EQ(buffer.size(), 24u);
        // (c x 128 + 127) div 255, blue first.
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4),
                  (std::vector<uint8_t>{25, 50, 100, 128}));
        Glimra::ImageDecode::FreeDecodedPixels(buffer);
        EXPECT_TRUE(buffer.empty());
    }
    int32_t width = 0, height = 0;
    TBytes buffer;
    // A null pointer with a length and a valid pointer with length 0 must both be refused.
    EXPECT_FALSE(Glimra::ImageDecode::DecodeWebPPremultiplied(nullptr, 10, width, height, buffer));
    EXPECT_FALSE(
        Glimra::ImageDecode::DecodeWebPPremultiplied(payload.data(), 0, width, height, buffer));
}

TEST(GlimraWebPDecoderTest, SniffsAnimatedWebP) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        bool animated;
    } cases[] = {
        {"animation flag", riff({{"VP8X", vp8x(0x02, 4, 4)}}), true},
        {"still with alpha", riff({{"VP8X", vp8x(0x10, 4, 4)}}), false},
        {"no VP8X", riff({{"VP8L", {0x2F, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}), false},
        {"cut short",
         [] {
             std::vector<uint8_t> f = riff({{"VP8X", vp8x(0x02, 4, 4)}});
             // The file has 30 bytes and its flags byte is at offset 20, so the animation bit is
             // still there. The answer must be no all the same, because the VP8X chunk is
             // incomplete.
             f.resize(23);
             return f;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two foreign bytes come first and the stream is set past them. The sniff must therefore
        // read from the current position, not from 0, and return to it.
        std::string bytes = "ab" + std::string(c.file.begin(), c.file.end());
        TMemoryStream stream(bytes);
        stream.SetPosition(2);
        EXPECT_EQ(Glimra::ImageDecode::IsAnimatedWebPStream(&stream), c.animated);
        EXPECT_EQ(stream.GetPosition(), 2);
    }
}

TEST(GlimraWebPDecoderTest, AnimationFramesComposite) {
    const uint8_t red[4] = {255, 0, 0, 255}, clear[4] = {0, 0, 0, 0}, green[4] = {0, 255, 0, 255};
    const std::vector<uint8_t> red4 = losslessPayload(4, 2, red);
    const std::vector<uint8_t> clear2 = losslessPayload(2, 2, clear);
    const std::vector<uint8_t> green2 = losslessPayload(2, 2, green);
    // The position must be back at the start after a failed decode as well as a successful one.
    auto decodeAnimation = [](const std::vector<uint8_t>& file, TGlimraRawAnimation& anim) {
        std::string bytes(file.begin(), file.end());
        TMemoryStream stream(bytes);
        bool ok = Glimra::ImageDecode::DecodeAnimatedWebP(&stream, anim);
        EXPECT_EQ(stream.GetPosition(), 0);
        return ok;
    };
    // Reads the alpha bytes of the first row only, at 3, 7, 11 and 15, which assumes a canvas 4
    // pixels wide. X is opaque, a dot is transparent and a question mark is anything between.
    auto alphaRow = [](const TGlimraRawAnimFrame& frame) {
        std::string out;
        for (size_t i = 3; i < 16; i += 4)
            out += frame.Pixels[i] == 255 ? 'X' : frame.Pixels[i] == 0 ? '.' : '?';
        return out;
    };
    // Four bytes of background colour, then the loop count 3 in 16 bits, low byte first.
    std::vector<uint8_t> anim = {0, 0, 0, 0, 3, 0};
    // Reused by all three decodes, so each must replace what the one before left in it.
    TGlimraRawAnimation decoded;
    // A frame without blending replaces pixels with its transparent ones; the third overhangs.
    ASSERT_TRUE(decodeAnimation(riff({{"VP8X", vp8x(0x12, 4, 2)},
                                      {"ANIM", anim},
                                      {"ANMF", anmf(0, 0, 4, 2, 70, 0, red4)},
                                      {"ANMF", anmf(2, 0, 2, 2, 80, 0x02, clear2)},
                                      {"ANMF", anmf(4, 0, 2, 2, 90, 0, green2)}}),
                                decoded));
    // The third frame starts at x = 4 on a canvas 4 wide. It is dropped, yet the call succeeds
    // with the two frames before it.
    ASSERT_EQ(decoded.Frames.size(), 2u);
    EXPECT_EQ(decoded.LoopCount, 3);
    EXPECT_EQ(decoded.Width, 4);
    EXPECT_EQ(decoded.Frames[1].Delay, 80);
    EXPECT_EQ(alphaRow(decoded.Frames[0]), "XXXX");
    // The second frame covers columns 2 and 3. Blended, its transparent pixels would have left the
    // red there and given XXXX.
    EXPECT_EQ(alphaRow(decoded.Frames[1]), "XX..");
    // Blending keeps what is under a transparent frame; dispose clears after the frame.
    ASSERT_TRUE(decodeAnimation(riff({{"VP8X", vp8x(0x02, 4, 2)},
                                      {"ANMF", anmf(0, 0, 4, 2, 10, 0x01, red4)},
                                      {"ANMF", anmf(2, 0, 2, 2, 10, 0, clear2)}}),
                                decoded));
    ASSERT_EQ(decoded.Frames.size(), 2u);
    // This file has no ANIM chunk, and the count must then be 0, not the 3 from the previous
    // decode.
    EXPECT_EQ(decoded.LoopCount, 0);
    // The red frame fills the canvas and is cleared after display, so the transparent frame is
    // blended onto nothing.
    EXPECT_EQ(alphaRow(decoded.Frames[1]), "....");
    // ANMF in a file without the animation flag fails at once.
    EXPECT_FALSE(decodeAnimation(
        riff({{"VP8X", vp8x(0x10, 4, 2)}, {"ANMF", anmf(0, 0, 4, 2, 10, 0, red4)}}), decoded));
    // The two frames of the previous decode must be gone after the failure.
    EXPECT_TRUE(decoded.Frames.empty());
}
