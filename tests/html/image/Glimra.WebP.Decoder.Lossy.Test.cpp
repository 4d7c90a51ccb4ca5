/*
 * Hand-written key frames and pictures encoded by libwebp are run through the lossy decoder. The
 * first test assembles small VP8 payloads bit by bit with an arithmetic encoder and checks which
 * ones decode, the reported size and the first pixel. The second encodes synthetic pictures under
 * varied filter, segment and partition settings, decodes each with libwebp and with DecodeBGRA,
 * and requires equal pixels with the kernels switched on and off. That switch is shared state, so
 * its value is saved before the loop and put back after it.
 */
#include "Glimra.WebP.Decoder.Lossy.Internal.h"
#include "Glimra.WebP.Decoder.h"

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

#include "Glimra.WebP.Decoder.Lossy.Tables.inc"

// The boolean entropy encoder, to write small key frames.
class BoolEncoder {
public:
    // Codes one bit by narrowing the interval that starts at m_bottom and is m_range wide: false
    // keeps the lower part of size split, true takes the rest. From the initial range 255,
    // put(128, true) gives split 128, bottom 128 and range 127, and one shift then makes the range
    // 254. A decoder must use the same probability for the same bit, or everything after it is
    // misread.
    void put(int probability, bool bit) {
        const uint32_t split = 1 + (((m_range - 1) * uint32_t(probability)) >> 8);
        if (bit) {
            m_bottom += split;
            m_range -= split;
        } else {
            m_range = split;
        }
        while (m_range < 128) {
            m_range <<= 1;
            // A carry from the addition to m_bottom climbs with the shifts and is caught at bit
            // 31, just before the next shift would drop it. It belongs to bytes already written.
            if (m_bottom & (1u << 31))
                carry();
            m_bottom <<= 1;
            // The first byte leaves after 24 shifts and later ones after 8 each, which keeps 24
            // bits pending in m_bottom.
            if (--m_bitCount == 0) {
                m_out.push_back(uint8_t(m_bottom >> 24));
                m_bottom &= (1u << 24) - 1;
                m_bitCount = 8;
            }
        }
    }
    // Writes the most significant bit first, each at even odds: literal(10, 7) codes 0001010. The
    // loop condition has already lowered bits when the body uses it as the shift.
    void literal(uint32_t value, int bits) {
        while (bits-- > 0)
            put(128, (value >> bits) & 1);
    }
    // Pushes the pending bits out with 32 padding bits. Call it once, after the last real bit,
    // since later bits would follow the padding.
    std::vector<uint8_t> finish() {
        for (int i = 0; i < 32; ++i)
            put(128, false);
        return m_out;
    }

private:
    // Adds one to the output as if it were one long number: a byte of 0xFF wraps to 0 and passes
    // the carry on, so 12 FF FF becomes 13 00 00.
    void carry() {
        for (size_t i = m_out.size(); i-- > 0;) {
            if (++m_out[i] != 0)
                break;
        }
    }
    uint32_t m_bottom = 0;
    uint32_t m_range = 255;
    int m_bitCount = 24;
    std::vector<uint8_t> m_out;
};

struct TKeyFrame {
    int Width = 1, Height = 1;
    bool ColourSpace = false;
    int PartitionLog2 = 0;
    uint32_t ClaimedPartitionSize = 0; // for all but the last partition
};

// A key frame whose macroblocks are all skipped with DC prediction everywhere.
std::vector<uint8_t> keyFrame(const TKeyFrame& k) {
    // The header fields have no tags or lengths, so the order of these calls is the format itself;
    // moving one changes the meaning of all that follow.
    BoolEncoder e;
    e.put(128, k.ColourSpace);
    e.put(128, false); // clamping
    e.put(128, false); // segmentation
    e.put(128, false); // filter type
    e.literal(0, 6);   // filter level
    e.literal(0, 3);   // sharpness
    e.put(128, false); // filter deltas
    e.literal(uint32_t(k.PartitionLog2), 2);
    e.literal(10, 7); // base quantiser
    for (int i = 0; i < 5; ++i)
        e.put(128, false);
    e.put(128, false); // refresh entropy
    // One "no update" flag for each of the 4 x 8 x 3 x 11 = 1056 coefficient probabilities, each
    // coded with its own table probability. The default probabilities stay in force.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j)
            for (int c = 0; c < 3; ++c)
                for (int t = 0; t < 11; ++t)
                    e.put(kCoeffUpdateProbs[i][j][c][t], false);
    e.put(128, true);  // skip flags used
    // The value written here has to equal the 200 used for the skip bit of every macroblock below.
    e.literal(200, 8); // skip probability
    // Rounds up to whole 16 x 16 blocks: 33 x 17 gives 3 x 2 = 6, and a width of 0 gives none.
    const int macroblocks = ((k.Width + 15) / 16) * ((k.Height + 15) / 16);
    for (int m = 0; m < macroblocks; ++m) {
        e.put(200, true);  // skipped
        e.put(145, true);  // not 4x4
        e.put(156, false); // DC or V
        e.put(163, false); // DC
        e.put(142, false); // chroma DC
    }
    const std::vector<uint8_t> first = e.finish();
    // Bit 0 clear marks a key frame, and the first partition's length starts at bit 5. A length of
    // 100 gives 0xC90, stored as 90 0C 00.
    const uint32_t tag = uint32_t(first.size()) << 5 | 1u << 4; // key frame, shown
    const uint8_t head[10] = {uint8_t(tag),
                              uint8_t(tag >> 8),
                              uint8_t(tag >> 16),
                              0x9D,
                              0x01,
                              0x2A,
                              uint8_t(k.Width),
                              uint8_t(k.Width >> 8),
                              uint8_t(k.Height),
                              uint8_t(k.Height >> 8)};
    std::vector<uint8_t> out(head, head + 10);
    for (uint8_t b : first)
        out.push_back(b);
    // The last partition has no size entry, so PartitionLog2 3 writes seven sizes and 0 writes
    // none. No coefficient data follows, because skipped macroblocks have none.
    for (int p = 1; p < (1 << k.PartitionLog2); ++p)
        for (int b = 0; b < 3; ++b)
            out.push_back(uint8_t(k.ClaimedPartitionSize >> (8 * b)));
    return out;
}

} // namespace

TEST(GlimraWebPDecoderLossyTest, SmallKeyFrames) {
    const struct {
        const char* name;
        TKeyFrame frame;
        bool decodes;
    } cases[] = {
        {"1 x 1", {}, true},
        {"33 x 17", {33, 17}, true},
        {"colour space 1", {1, 1, true}, false},
        {"8 partitions claiming more than there is", {40, 40, false, 3, 0xFFFFFF}, true},
        {"zero width", {0, 4}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> payload = keyFrame(c.frame);
        std::vector<uint8_t> bgra;
        int32_t width = 0, height = 0;
        ASSERT_EQ(
            Glimra::WebP::Decoder::DecodeLossy(payload.data(), payload.size(), bgra, width, height),
            c.decodes);
        // The size is expected for refused frames too: the zero width case must report 0 and 4.
        EXPECT_EQ(width, c.frame.Width);
        EXPECT_EQ(height, c.frame.Height);
        if (!c.decodes) {
            EXPECT_TRUE(bgra.empty());
            continue;
        }
        // No neighbours: luma and chroma predict 128, which converts to 130 in every colour.
        ASSERT_EQ(bgra.size(), size_t(width) * size_t(height) * 4);
        // With neutral chroma, 1.164 x (128 - 16) is about 130.4, hence 130 in blue, green and
        // red.
        EXPECT_EQ(std::vector<uint8_t>(bgra.begin(), bgra.begin() + 4),
                  (std::vector<uint8_t>{130, 130, 130, 255}));
    }

    std::vector<uint8_t> inter = keyFrame({});
    // The same 1 x 1 frame decodes in the table above, so this one bit, which marks an inter
    // frame, is what causes the refusal.
    inter[0] |= 1;
    std::vector<uint8_t> bgra;
    int32_t width = 0, height = 0;
    EXPECT_FALSE(
        Glimra::WebP::Decoder::DecodeLossy(inter.data(), inter.size(), bgra, width, height));
}

namespace {

// The fields go into WebPConfig as they are. Partitions is a base-2 logarithm there, so 3 asks for
// eight.
struct TEncoding {
    int Width, Height;
    float Quality;
    int FilterType, FilterStrength, Sharpness, Segments, Partitions;
};

int appendBytes(const uint8_t* data, size_t size, const WebPPicture* picture) {
    static_cast<std::string*>(picture->custom_ptr)
        ->append(reinterpret_cast<const char*>(data), size);
    // A return of 0 would make libwebp abort the encoding.
    return 1;
}

// A noisy picture with smooth parts and hard edges, encoded by libwebp with the given settings.
std::string encodedPicture(const TEncoding& e) {
    std::vector<uint8_t> rgb(size_t(e.Width) * e.Height * 3);
    // The seed depends on the size alone, and the standard fixes the output of mt19937, so a given
    // size gets the same noise on each run.
    std::mt19937 random(uint32_t(e.Width * 7919 + e.Height));
    for (int y = 0; y < e.Height; ++y)
        for (int x = 0; x < e.Width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double smooth = 128 + 100 * std::sin(0.05 * x * (c + 1) + 0.03 * y);
                const int block = ((x / 24 + y / 16) % 3 == 0) ? 60 : 0;
                // The sum can reach 228 + 60 + 15 = 303, which does not fit a byte without the
                // clamp.
                rgb[(size_t(y) * e.Width + x) * 3 + c] =
                    uint8_t(std::clamp(smooth + block + int(random() % 31) - 15, 0.0, 255.0));
            }
    WebPConfig config;
    WebPPicture picture;
    std::string out;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        return out;
    config.quality = e.Quality;
    config.filter_type = e.FilterType;
    config.filter_strength = e.FilterStrength;
    config.filter_sharpness = e.Sharpness;
    config.segments = e.Segments;
    config.partitions = e.Partitions;
    picture.width = e.Width;
    picture.height = e.Height;
    picture.writer = appendBytes;
    picture.custom_ptr = &out;
    // The writer may have appended part of a file before a failure, so the string is emptied;
    // callers take empty as failure.
    if (!WebPPictureImportRGB(&picture, rgb.data(), e.Width * 3) || !WebPEncode(&config, &picture))
        out.clear();
    WebPPictureFree(&picture);
    return out;
}

} // namespace

// Pictures of odd sizes through both loop filters, several sharpness levels, segments and
// partitions: the kernels and the portable code each give libwebp's pixels.
TEST(GlimraWebPDecoderLossyTest, EncodedPicturesEqualLibwebpWithAndWithoutKernels) {
    const TEncoding cases[] = {
        {1, 1, 80, 1, 60, 0, 4, 0},     {17, 9, 80, 0, 60, 0, 1, 0},
        {333, 217, 80, 1, 60, 0, 4, 3}, {333, 217, 80, 0, 100, 7, 4, 2},
        {64, 64, 5, 1, 100, 3, 4, 1},   {250, 130, 100, 1, 20, 5, 2, 0},
        {129, 257, 40, 0, 40, 2, 3, 3}, {48, 33, 60, 1, 0, 0, 4, 0},
    };
    const bool saved = Glimra::WebP::Decoder::KernelsEnabled();
    for (const TEncoding& e : cases) {
        SCOPED_TRACE(std::to_string(e.Width) + " x " + std::to_string(e.Height) + " filter " +
                     std::to_string(e.FilterType) + " strength " +
                     std::to_string(e.FilterStrength) + " sharpness " +
                     std::to_string(e.Sharpness));
        const std::string file = encodedPicture(e);
        ASSERT_FALSE(file.empty());
        const auto* data = reinterpret_cast<const uint8_t*>(file.data());
        int theirWidth = 0, theirHeight = 0;
        uint8_t* theirs = WebPDecodeBGRA(data, file.size(), &theirWidth, &theirHeight);
        ASSERT_NE(theirs, nullptr);
        // Copied so that libwebp's buffer can be released before any later assertion leaves the
        // test.
        const std::vector<uint8_t> expected(theirs, theirs + size_t(theirWidth) * theirHeight * 4);
        WebPFree(theirs);
        for (bool kernels : {true, false}) {
            SCOPED_TRACE(kernels ? "kernels" : "portable");
            Glimra::WebP::Decoder::SetKernelsEnabled(kernels);
            int32_t width = 0, height = 0;
            std::vector<uint8_t> ours;
            ASSERT_TRUE(Glimra::WebP::Decoder::DecodeBGRA(data, file.size(), width, height, ours));
            EXPECT_EQ(width, e.Width);
            EXPECT_EQ(height, e.Height);
            EXPECT_TRUE(ours == expected);
        }
    }
    Glimra::WebP::Decoder::SetKernelsEnabled(saved);
}
