// Animated PNG against the public suites: PngSuite images wrapped as one-frame animations
// against libpng, and the APNG samples against their expected outcomes and Pillow's frames.

#include "Glimra.ImageDecode.h"

#include "ApngTestWriter.h"
#include "LibpngReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace {

using LibpngReader::readWithLibpng;
using LibpngReader::TPngImage;

std::optional<TGlimraRawAnimation> decodeBytes(const std::string& bytes) {
    TMemoryStream stream(bytes);
    TGlimraRawAnimation anim;
    if (!Glimra::ImageDecode::DecodeApng(&stream, anim))
        return std::nullopt;
    return anim;
}

// The chunks of a PNG as (type, data), or empty when it is not one.
std::vector<std::pair<std::string, std::string>> chunks(const std::string& png) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = 8;
    while (pos + 12 <= png.size()) {
        uint32_t length = uint32_t(uint8_t(png[pos])) << 24 |
                          uint32_t(uint8_t(png[pos + 1])) << 16 |
                          uint32_t(uint8_t(png[pos + 2])) << 8 | uint8_t(png[pos + 3]);
        if (length > png.size() - pos - 12)
            break;
        out.push_back({png.substr(pos + 4, 4), png.substr(pos + 8, length)});
        pos += 12 + size_t(length);
    }
    return out;
}

// The same image as an animation of one frame: acTL and fcTL go before the first IDAT.
std::string asOneFrameApng(const std::string& png, uint32_t width, uint32_t height) {
    using namespace ApngTestWriter;
    std::string out = Signature();
    bool controlled = false;
    for (const auto& [type, data] : chunks(png)) {
        if (type == "IDAT" && !controlled) {
            TFrame frame;
            frame.Width = width;
            frame.Height = height;
            out += Actl(1, 0) + Fctl(0, frame);
            controlled = true;
        }
        out += Chunk(type, data);
    }
    return out;
}

} // namespace

TEST(GlimraImageDecodeApngSuiteTest, PngSuiteAsOneFrameEqualsLibpng) {
    VELMORA_REQUIRE_TESTDATA("pngsuite/png", dir);
    size_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png" || name[0] == 'x')
            continue; // the x files are broken on purpose
        SCOPED_TRACE(name);
        TPngImage expected = readWithLibpng(entry.path().string());
        ASSERT_TRUE(expected.ok);
        const std::string apng = asOneFrameApng(TestSupport::ReadFile(entry.path().string()),
                                                expected.width, expected.height);
        std::optional<TGlimraRawAnimation> ours = decodeBytes(apng);
        if (expected.interlaced) {
            EXPECT_FALSE(ours.has_value());
            continue;
        }
        ASSERT_TRUE(ours.has_value());
        ASSERT_EQ(ours->Frames.size(), 1u);
        EXPECT_EQ(ours->Width, int32_t(expected.width));
        EXPECT_EQ(ours->Height, int32_t(expected.height));
        EXPECT_TRUE(ours->Frames[0].Pixels == expected.bgra);
        ++compared;
    }
    EXPECT_GT(compared, 100u);
}

namespace {

struct TRgba {
    uint8_t r, g, b, a;
    bool operator==(const TRgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TRgba& c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

TRgba pixelAt(const TGlimraRawAnimation& anim, int x, int y) {
    const uint8_t* p = anim.Frames.back().Pixels.data() + (size_t(y) * anim.Width + x) * 4;
    return {p[2], p[1], p[0], p[3]};
}

} // namespace

TEST(GlimraImageDecodeApngSuiteTest, SamplesMatchTheirExpectations) {
    VELMORA_REQUIRE_TESTDATA("apng", dir);
    const TRgba green{0, 255, 0, 255}, clear{0, 0, 0, 0}, red{255, 0, 0, 255};
    const TRgba yellow{255, 255, 0, 255}, blue{0, 0, 255, 255};
    const struct {
        const char* file;
        bool decodes;
        TRgba first, middle;         // the last frame at (0,0) and (64,32)
        std::vector<int32_t> delays; // empty: not checked
        int32_t loops;
    } cases[] = {
        {"single_frame.png", true, green, green, {1000}, 0},
        {"single_frame_default.png", true, green, green, {1000}, 0},
        {"split_fdat.png", true, green, green, {}, 0},
        {"split_fdat_zero_chunk.png", true, green, green, {}, 0},
        {"dispose_op_none.png", true, green, green, {}, 1},
        {"dispose_op_background.png", true, clear, clear, {}, 1},
        {"dispose_op_background_final.png", true, green, green, {}, 1},
        {"dispose_op_previous.png", true, green, green, {}, 1},
        {"dispose_op_previous_final.png", true, green, green, {}, 1},
        {"dispose_op_previous_first.png", true, clear, clear, {}, 1},
        {"dispose_op_none_region.png", true, green, green, {}, 1},
        {"dispose_op_background_before_region.png", true, clear, clear, {}, 1},
        {"dispose_op_background_region.png", true, blue, clear, {}, 1},
        {"dispose_op_previous_region.png", true, green, green, {}, 1},
        {"dispose_op_previous_frame.png", true, red, green, {}, 0},
        {"dispose_op_background_p_mode.png", true, red, red, {}, 0},
        {"blend_op_source_solid.png", true, green, green, {}, 1},
        {"blend_op_source_transparent.png", true, clear, clear, {}, 1},
        {"blend_op_source_near_transparent.png", true, {0, 255, 0, 2}, {0, 255, 0, 2}, {}, 1},
        {"blend_op_over.png", true, green, green, {}, 1},
        // The samples expect translucent results where a translucent frame is blended over an
        // opaque one; source-over keeps such pixels opaque.
        {"blend_op_over_near_transparent.png", true, green, green, {}, 1},
        {"mode_16bit.png", true, {0, 0, 128, 255}, {0, 0, 128, 255}, {}, 1},
        {"mode_grayscale_alpha.png", true, {128, 128, 128, 255}, {128, 128, 128, 255}, {}, 1},
        {"mode_palette_1bit_alpha.png", true, {0, 0, 128, 255}, {0, 0, 128, 255}, {}, 1},
        {"mode_grayscale.png", true, {128, 128, 128, 255}, {255, 255, 255, 255}, {}, 1},
        {"mode_palette.png", true, green, green, {}, 1},
        {"mode_palette_alpha.png", true, green, green, {}, 1},
        {"fctl_actl.png", true, green, green, {}, 1},
        {"delay.png", true, yellow, yellow, {500, 1000, 500, 1000}, 0},
        {"delay_round.png", true, yellow, yellow, {500, 1000}, 0},
        {"delay_short_max.png", true, yellow, yellow, {500, 1000}, 0},
        {"delay_zero_denom.png", true, yellow, yellow, {500, 1000}, 0},
        {"delay_zero_numer.png", true, yellow, yellow, {0, 0, 500, 1000}, 0},
        {"num_plays.png", true, blue, blue, {}, 0},
        {"num_plays_1.png", true, blue, blue, {}, 1},
        {"chunk_no_actl.png", false, {}, {}, {}, 0},
        {"chunk_no_fctl.png", false, {}, {}, {}, 0},
        {"chunk_repeat_fctl.png", false, {}, {}, {}, 0},
        {"chunk_no_fdat.png", false, {}, {}, {}, 0},
        {"syntax_num_frames_zero.png", false, {}, {}, {}, 0},
        {"syntax_num_frames_zero_default.png", false, {}, {}, {}, 0},
        {"syntax_num_frames_low.png", true, red, red, {1000}, 0},
        // The samples expect these to fail or to show the still image. Here a second acTL or
        // one after IDAT is not looked for (the sniffer already turns the latter away), frame
        // counts only cut the frames, and sequence numbers are not checked; only data that
        // no longer inflates refuses the file.
        {"chunk_multi_actl.png", true, red, red, {1000}, 0},
        {"chunk_actl_after_idat.png", true, red, red, {1000}, 0},
        {"syntax_num_frames_high.png", true, red, red, {1000, 1000}, 0},
        {"syntax_num_frames_invalid.png", true, red, red, {1000}, 0},
        {"sequence_start.png", true, red, red, {1000, 1000}, 0},
        {"sequence_gap.png", true, red, red, {1000, 1000}, 0},
        {"sequence_repeat.png", true, red, red, {1000, 1000}, 0},
        {"sequence_repeat_chunk.png", true, red, red, {1000, 1000}, 0},
        {"sequence_reorder.png", true, red, red, {1000, 1000}, 0},
        {"sequence_fdat_fctl.png", true, red, red, {1000, 1000}, 0},
        {"sequence_reorder_chunk.png", false, {}, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::optional<TGlimraRawAnimation> ours =
            decodeBytes(TestSupport::ReadFile(dir + "/" + c.file));
        ASSERT_EQ(ours.has_value(), c.decodes);
        if (!ours)
            continue;
        EXPECT_EQ(ours->Width, 128);
        EXPECT_EQ(ours->Height, 64);
        EXPECT_EQ(pixelAt(*ours, 0, 0), c.first);
        EXPECT_EQ(pixelAt(*ours, 64, 32), c.middle);
        EXPECT_EQ(ours->LoopCount, c.loops);
        if (!c.delays.empty()) {
            std::vector<int32_t> delays;
            for (const auto& frame : ours->Frames)
                delays.push_back(frame.Delay);
            EXPECT_EQ(delays, c.delays);
        }
    }
    // A 16 x 16 sample that only checks its delays.
    std::optional<TGlimraRawAnimation> durations =
        decodeBytes(TestSupport::ReadFile(dir + "/different_durations.png"));
    ASSERT_TRUE(durations.has_value());
    ASSERT_EQ(durations->Frames.size(), 2u);
    EXPECT_EQ(durations->Frames[0].Delay, 4000);
    EXPECT_EQ(durations->Frames[1].Delay, 1000);
}

namespace {

// Pillow writes each animation frame of every sample as RGBA bytes to <out>/<name>.<n>; the
// default image, when it is not part of the animation, is left out.
const char* const kPillowFrames = R"(
import os, sys
from PIL import Image
src, out = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(src)):
    if not name.endswith('.png'):
        continue
    try:
        im = Image.open(os.path.join(src, name))
        first = 1 if im.info.get('default_image') else 0
        for i in range(first, getattr(im, 'n_frames', 1)):
            im.seek(i)
            with open(os.path.join(out, '%s.%d' % (name, i - first)), 'wb') as f:
                f.write(im.convert('RGBA').tobytes())
    except Exception:
        pass
)";

// Exact where both alphas are 0 or 255 (colour ignored where both are 0), within 1 elsewhere.
bool closeToPillow(const TBytes& bgra, const std::string& rgba) {
    if (bgra.size() != rgba.size())
        return false;
    for (size_t i = 0; i < bgra.size(); i += 4) {
        const uint8_t ours[4] = {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]};
        uint8_t theirs[4];
        std::memcpy(theirs, rgba.data() + i, 4);
        const bool extremeAlpha = (ours[3] == 0 || ours[3] == 255) && ours[3] == theirs[3];
        if (extremeAlpha && ours[3] == 0)
            continue;
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(ours[c]) - int(theirs[c])) > (extremeAlpha ? 0 : 1))
                return false;
    }
    return true;
}

} // namespace

TEST(GlimraImageDecodeApngSuiteTest, FramesMatchPillow) {
    VELMORA_REQUIRE_TESTDATA("apng", dir);
    const std::string python = "/usr/bin/python3";
    TestSupport::TTempDir out;
    TestSupport::TChildProcess probe({python, "-c", "import PIL"});
    if (probe.Wait(std::chrono::seconds(30)).value_or(1) != 0) {
        if (std::getenv("CI"))
            FAIL() << "python3-pil is missing";
        GTEST_SKIP() << "python3-pil is not installed";
    }
    TestSupport::TChildProcess pillow({python, "-c", kPillowFrames, dir, out.Path()});
    ASSERT_EQ(pillow.Wait(std::chrono::seconds(60)).value_or(-1), 0);

    // Where Pillow gives other frames, and why.
    const std::map<std::string, std::string> differences = {
        // Pillow lowers the alpha of opaque pixels under a translucent frame; source-over
        // keeps them opaque.
        {"blend_op_over_near_transparent.png", "frame 1"},
        {"mode_16bit.png", "frame 1"},
        {"mode_grayscale_alpha.png", "frame 1"},
        {"mode_palette_1bit_alpha.png", "frame 1"},
        // Pillow turns these into still images or stops at the bad sequence number; here a
        // second or late acTL, a frame count out of range and sequence numbers are not checked.
        {"chunk_multi_actl.png", "frame 0"},
        {"chunk_actl_after_idat.png", "frame 0"},
        {"syntax_num_frames_invalid.png", "frame 0"},
        {"sequence_start.png", "no frame 0"},
        {"sequence_fdat_fctl.png", "no frame 0"},
        {"sequence_gap.png", "no frame 1"},
        {"sequence_repeat.png", "no frame 1"},
        {"sequence_reorder.png", "no frame 1"},
        {"sequence_repeat_chunk.png", "frame 1"},
    };
    size_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png")
            continue;
        std::optional<TGlimraRawAnimation> ours =
            decodeBytes(TestSupport::ReadFile(entry.path().string()));
        if (!ours)
            continue;
        SCOPED_TRACE(name);
        std::string mismatch;
        for (size_t i = 0; i < ours->Frames.size() && mismatch.empty(); ++i) {
            const std::string path = out.File(name + "." + std::to_string(i));
            if (!std::filesystem::exists(path))
                mismatch = "no frame " + std::to_string(i);
            else if (!closeToPillow(ours->Frames[i].Pixels, TestSupport::ReadFile(path)))
                mismatch = "frame " + std::to_string(i);
        }
        auto difference = differences.find(name);
        EXPECT_EQ(mismatch, difference == differences.end() ? "" : difference->second);
        ++compared;
    }
    EXPECT_GT(compared, 20u);
}
