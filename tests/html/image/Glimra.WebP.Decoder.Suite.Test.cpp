// WebP against libwebp: every still image of the suites, the animations against the demuxer's
// composited frames, and the damaged files.

#include "Glimra.ImageDecode.h"
#include "Glimra.WebP.Decoder.Lossy.Internal.h"
#include "Glimra.WebP.Decoder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

// Searches subdirectories too and sorts the paths, because the iteration order of a directory is
// unspecified. The extension match is case-sensitive.
std::vector<std::string> webpFiles(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.path().extension() == ".webp")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The chunk list starts after 12 bytes: "RIFF", a 4-byte size and "WEBP". The length test must
// come first, since size() - 12 would wrap round to a huge value for a shorter string.
bool hasTopLevelChunk(const std::string& bytes, const char* fourCC) {
    Glimra::WebP::Decoder::TChunkRef chunk;
    return bytes.size() >= 12 &&
           Glimra::WebP::Decoder::FindChunk(reinterpret_cast<const uint8_t*>(bytes.data()) + 12,
                                            bytes.size() - 12, fourCC, chunk);
}

// Gives the 16 digest bytes as 32 lowercase hex digits, the form the checksum list is compared in.
std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits and the terminator; a byte of 10 gives "0a", with its leading zero kept.
        char text[3];
        std::snprintf(text, sizeof text, "%02x", digest[i]);
        hex += text;
    }
    return hex;
}

// Swaps the first and third byte of each pixel on a copy, so {50, 100, 200, 128} becomes {200,
// 100, 50, 128}. Writing the bound as i + 3 < size() also covers an empty vector, where size() - 3
// would wrap.
std::vector<uint8_t> toRgba(const std::vector<uint8_t>& bgra) {
    std::vector<uint8_t> rgba = bgra;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    return rgba;
}

// Runs each case with the processor kernels and with the portable code.
class GlimraWebPDecoderKernelsTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { Glimra::WebP::Decoder::SetKernelsEnabled(GetParam()); }
    void TearDown() override { Glimra::WebP::Decoder::SetKernelsEnabled(m_saved); }

private:
    // Initialised while the fixture is constructed, which GoogleTest does before SetUp, so it
    // holds the setting from before the test changed it. A new fixture object is made for each
    // test.
    bool m_saved = Glimra::WebP::Decoder::KernelsEnabled();
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Kernels, GlimraWebPDecoderKernelsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Names the two instances by word, so a failure tells which of the
                             // two code paths it came from.
                             return info.param ? "Kernels" : "Portable";
                         });

TEST_P(GlimraWebPDecoderKernelsTest, StillImagesEqualLibwebp) {
    VELMORA_REQUIRE_TESTDATA("webp", dir);
    // Counts real comparisons, so that a run which skipped nearly everything fails at the end
    // instead of passing with nothing tested.
    size_t compared = 0;
    for (const std::string& path : webpFiles(dir)) {
        if (path.find("derived-invalid") != std::string::npos)
            continue;
        const std::string bytes = TestSupport::ReadFile(path);
        // Animated files keep their image data inside ANMF chunks, so they have neither of these
        // at the top level and are passed over. The space in "VP8 " is part of the four-character
        // code.
        if (!hasTopLevelChunk(bytes, "VP8L") && !hasTopLevelChunk(bytes, "VP8 "))
            continue;
        SCOPED_TRACE(path);
        int theirWidth = 0, theirHeight = 0;
        uint8_t* theirs = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size(), &theirWidth, &theirHeight);
        int32_t width = 0, height = 0;
        std::vector<uint8_t> ours;
        const bool decoded = Glimra::WebP::Decoder::DecodeBGRA(
            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height, ours);
        // Both decoders must agree on refusals as well: libwebp returns null for a file it cannot
        // decode. EXPECT does not stop the test, so the next condition checks both results again
        // before any pixel is read.
        EXPECT_EQ(decoded, theirs != nullptr);
        if (decoded && theirs != nullptr) {
            EXPECT_EQ(width, theirWidth);
            EXPECT_EQ(height, theirHeight);
            // Comparing inside EXPECT_TRUE reports only that the images differ, without printing
            // whole pixel buffers.
            EXPECT_TRUE(toRgba(ours) == std::vector<uint8_t>(theirs, theirs + size_t(theirWidth) *
                                                                                  theirHeight * 4));
            ++compared;
        }
        WebPFree(theirs);
    }
    EXPECT_GT(compared, 130u);
}

TEST_P(GlimraWebPDecoderKernelsTest, ImagesMatchTheReferenceChecksums) {
    VELMORA_REQUIRE_TESTDATA("webp/libwebp-test-data", dir);
    std::map<std::string, std::string> sums;
    std::ifstream list(dir + "/libwebp_tests.md5");
    std::string sum, name;
    // Each line holds a checksum and then a file name. If the list cannot be opened the map stays
    // empty, every image is skipped and the count at the end fails the test.
    while (list >> sum >> name)
        sums[name] = sum;
    size_t checked = 0;
    for (const std::string& path : webpFiles(dir)) {
        const std::string file = std::filesystem::path(path).filename().string();
        const std::string bytes = TestSupport::ReadFile(path);
        // The lookup uses count() because operator[] would insert an empty checksum for an
        // unlisted name. Listed names are the image's file name with ".pam" added.
        if (sums.count(file + ".pam") == 0 ||
            (!hasTopLevelChunk(bytes, "VP8L") && !hasTopLevelChunk(bytes, "VP8 ")))
            continue;
        SCOPED_TRACE(file);
        int32_t width = 0, height = 0;
        std::vector<uint8_t> ours;
        ASSERT_TRUE(Glimra::WebP::Decoder::DecodeBGRA(
            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height, ours));
        const std::vector<uint8_t> rgba = toRgba(ours);
        // The checksum covers a whole PAM file, header included, so every character and line break
        // of this text matters as much as the pixels. For a 3 x 2 image 24 bytes of RGBA follow
        // the header.
        const std::string pam = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " +
                                std::to_string(height) +
                                "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" +
                                std::string(rgba.begin(), rgba.end());
        EXPECT_EQ(md5Hex(pam), sums[file + ".pam"]);
        ++checked;
    }
    EXPECT_GT(checked, 90u);
}

namespace {

// Frames against the demuxer: exact where alpha is 0 or 255, within 2 where blended.
void compareWithDemuxer(const std::string& path) {
    SCOPED_TRACE(path);
    const std::string bytes = TestSupport::ReadFile(path);
    TMemoryStream stream(bytes);
    ASSERT_TRUE(Glimra::ImageDecode::IsAnimatedWebPStream(&stream));
    TGlimraRawAnimation ours;
    ASSERT_TRUE(Glimra::ImageDecode::DecodeAnimatedWebP(&stream, ours));
    // The sniff and the decode share one stream: the decode has to start at the file's first byte,
    // and afterwards the position must be back at 0.
    EXPECT_EQ(stream.GetPosition(), 0);

    // WebPData only points at bytes, which therefore has to outlive the decoder.
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr);
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    EXPECT_EQ(ours.Width, int32_t(info.canvas_width));
    EXPECT_EQ(ours.Height, int32_t(info.canvas_height));
    EXPECT_EQ(ours.LoopCount, int32_t(info.loop_count));
    // This has to be an ASSERT, because the loop below indexes ours.Frames by the demuxer's frame
    // number.
    ASSERT_EQ(ours.Frames.size(), size_t(info.frame_count));
    int previousTime = 0;
    for (size_t i = 0; WebPAnimDecoderHasMoreFrames(decoder); ++i) {
        SCOPED_TRACE(i);
        // The frame buffer belongs to the decoder and is overwritten by the next call, so it is
        // compared at once and not freed here.
        uint8_t* theirs = nullptr;
        int timestamp = 0;
        ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &theirs, &timestamp));
        // The demuxer reports the time at which a frame ends, counted from the start. Delays of 70
        // and 80 arrive as 70 and 150, and 150 - 70 gives back 80.
        EXPECT_EQ(ours.Frames[i].Delay, timestamp - previousTime);
        previousTime = timestamp;
        const std::vector<uint8_t> rgba = toRgba(ours.Frames[i].Pixels);
        size_t mismatches = 0;
        for (size_t p = 0; p < rgba.size(); p += 4) {
            // Exact comparison applies only if both sides have the same alpha of 0 or 255. With
            // 255 against 254 the pixel counts as blended and each channel, alpha included, may
            // differ by 2.
            const bool extreme =
                (rgba[p + 3] == 0 || rgba[p + 3] == 255) && rgba[p + 3] == theirs[p + 3];
            // Colour under full transparency is invisible and may differ between the decoders.
            if (extreme && rgba[p + 3] == 0)
                continue;
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(rgba[p + c]) - int(theirs[p + c])) > (extreme ? 0 : 2))
                    ++mismatches;
        }
        EXPECT_EQ(mismatches, 0u);
    }
    WebPAnimDecoderDelete(decoder);
}

} // namespace

TEST(GlimraWebPDecoderSuiteTest, AnimationsEqualTheDemuxer) {
    VELMORA_REQUIRE_TESTDATA("webp", dir);
    for (const char* file : {"image-webp/images/animated/random_lossless.webp",
                             "image-webp/images/animated/random_lossy.webp", "pillow/iss634.webp"})
        compareWithDemuxer(dir + "/" + file);
}

TEST(GlimraWebPDecoderSuiteTest, DamagedFilesFailCleanly) {
    VELMORA_REQUIRE_TESTDATA("webp/derived-invalid", dir);
    // Frames decoded before the damage may stay.
    const std::map<std::string, size_t> framesKept = {
        {"anim_canvas_16M_squared.webp", 0},
        {"anim_frame_outside_canvas.webp", 0},
        {"anim_truncated_in_second_frame.webp", 1},
    };
    for (const std::string& path : webpFiles(dir)) {
        const std::string file = std::filesystem::path(path).filename().string();
        SCOPED_TRACE(file);
        const std::string bytes = TestSupport::ReadFile(path);
        int32_t width = 0, height = 0;
        TBytes pixels;
        // The RIFF size field is not checked, so a too large one still decodes.
        const bool still = file == "riff_size_too_big.webp";
        EXPECT_EQ(Glimra::ImageDecode::DecodeWebPPremultiplied(
                      reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()), width,
                      height, pixels),
                  still);
        EXPECT_EQ(pixels.empty(), !still);
        // Each file also goes through the animation decoder, whatever its kind, so still images
        // must be refused there without leaving frames behind.
        TMemoryStream stream(bytes);
        TGlimraRawAnimation anim;
        const bool animated = Glimra::ImageDecode::DecodeAnimatedWebP(&stream, anim);
        auto kept = framesKept.find(file);
        const size_t frames = kept == framesKept.end() ? 0 : kept->second;
        // One kept frame already counts as success: the file cut in its second frame returns true
        // with the first frame.
        EXPECT_EQ(animated, frames > 0);
        EXPECT_EQ(anim.Frames.size(), frames);
    }
}

namespace {

// The file with one byte changed at the offset (from the start of the chunk's payload).
std::string editChunk(std::string bytes, const char* fourCC, size_t offset, uint8_t value) {
    Glimra::WebP::Decoder::TChunkRef chunk;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_TRUE(Glimra::WebP::Decoder::FindChunk(data + 12, bytes.size() - 12, fourCC, chunk));
    bytes[size_t(chunk.Payload - data) + offset] = char(value);
    return bytes;
}

} // namespace

TEST(GlimraWebPDecoderSuiteTest, LossyEditsAndAlphaRules) {
    VELMORA_REQUIRE_TESTDATA("webp/libwebp-test-data", dir);
    const std::string lossy = TestSupport::ReadFile(dir + "/test.webp");
    const std::string withAlpha = TestSupport::ReadFile(dir + "/lossy_alpha1.webp");
    Glimra::WebP::Decoder::TChunkRef vp8;
    ASSERT_TRUE(Glimra::WebP::Decoder::FindChunk(
        reinterpret_cast<const uint8_t*>(lossy.data()) + 12, lossy.size() - 12, "VP8 ", vp8));
    // Turns the payload pointer into an offset in the file, used below to cut the token data in
    // half while the chunk's size field still claims all of it.
    const size_t payloadStart =
        size_t(vp8.Payload - reinterpret_cast<const uint8_t*>(lossy.data()));
    // Byte 0 of a VP8 payload holds the inter frame bit, and bytes 3 to 5 hold the start code 9D
    // 01 2A. Clearing the VP8X flags removes the alpha bit, 0x10, and the low two bits of the
    // first ALPH byte choose the compression, where only 0 and 1 are defined. The last two edits
    // must give an opaque picture rather than a refusal.
    const struct {
        const char* name;
        std::string file;
        int alpha; // -1: refused; 255: opaque; 0: alpha varies
    } cases[] = {
        {"key frame", lossy, 255},
        {"inter frame", editChunk(lossy, "VP8 ", 0, uint8_t(vp8.Payload[0] | 1)), -1},
        {"bad start code", editChunk(lossy, "VP8 ", 3, 0), -1},
        {"token data cut", lossy.substr(0, payloadStart + vp8.Size / 2), -1},
        {"alpha as stored", withAlpha, 0},
        {"alpha flag clear", editChunk(withAlpha, "VP8X", 0, 0x00), 255},
        {"ALPH compression 2", editChunk(withAlpha, "ALPH", 0, 0x02), 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t width = 0, height = 0;
        std::vector<uint8_t> pixels;
        const bool decoded = Glimra::WebP::Decoder::DecodeBGRA(
            reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), width, height, pixels);
        ASSERT_EQ(decoded, c.alpha >= 0);
        if (!decoded) {
            EXPECT_TRUE(pixels.empty());
            continue;
        }
        bool opaque = true;
        for (size_t i = 3; i < pixels.size(); i += 4)
            opaque &= pixels[i] == 255;
        // For the cases marked 0 this demands at least one pixel whose alpha is below 255.
        EXPECT_EQ(opaque, c.alpha == 255);
    }
}
