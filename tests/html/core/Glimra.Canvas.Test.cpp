// The canvas base on a recording backend: caches, bitmap limits, tiling, animations, export
// and the gradient fills of paths.
#include "Glimra.Canvas.h"

#include "ApngTestWriter.h"
#include "GifTestWriter.h"
#include "RecordingCanvas.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

TGlimraFontDescription sans(float size) {
    TGlimraFontDescription description;
    description.Family = "sans-serif";
    description.Size = size;
    return description;
}

size_t count(const TRecordingCanvas& canvas, const std::string& name) {
    return canvas.Named(name).size();
}

} // namespace

TEST(GlimraCanvasTest, IdsCountFromOneInEachProcess) {
    // The threadsafe style runs the test program anew for the child, so its id counter starts
    // fresh. A plain fork would inherit the counter as earlier tests left it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so no canvas of another test has taken an id yet.
    const auto firstTwoIds = [] {
        TRecordingCanvas first;
        TRecordingCanvas second;
        // The exit code carries the result, because the child's memory is not visible to the
        // parent.
        std::exit(first.Id == 1 && second.Id == 2 ? 0 : 1);
    };
    EXPECT_EXIT(firstTwoIds(), testing::ExitedWithCode(0), "");
    // In this process the ids depend on which tests ran before, so only their distance can be
    // checked.
    TRecordingCanvas a, b;
    EXPECT_EQ(b.Id, a.Id + 1);
}

TEST(GlimraCanvasTest, TextWidthMeasuresOnceAndEmptiesAFullFontCache) {
    TRecordingCanvas canvas;
    TGlimraFontMetrics metrics;
    const uint64_t font = canvas.GetFont(sans(13), metrics);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(canvas.TextWidth("Tree", font), 24.0f);
    EXPECT_EQ(canvas.TextWidth("Tree", font), 24.0f);
    // Four letters at 6 px make 24; the second request is answered from the cache without asking
    // the backend.
    EXPECT_EQ(count(canvas, "MeasureText"), 1u);
    // 4095 further texts join "Tree", which fills the font's cache to exactly 4096 entries without
    // emptying it.
    for (int i = 1; i < 4096; ++i)
        canvas.TextWidth("t" + std::to_string(i), font);
    EXPECT_EQ(canvas.TextWidthCache[font].size(), 4096u);
    canvas.TextWidth("Tree", font);
    EXPECT_EQ(count(canvas, "MeasureText"), 4096u);
    // The 4,097th distinct text empties the font's widths before it is stored.
    canvas.TextWidth("one more", font);
    EXPECT_EQ(canvas.TextWidthCache[font].size(), 1u);
    canvas.TextWidth("Tree", font);
    // 4096 measurements so far, one for the new text and one for "Tree", whose width went when the
    // cache was emptied.
    EXPECT_EQ(count(canvas, "MeasureText"), 4098u);
}

TEST(GlimraCanvasTest, TextWidthKeepsEachFontsWidthsApartAndForgetsAFreedFont) {
    TRecordingCanvas canvas;
    TGlimraFontMetrics metrics;
    const uint64_t small = canvas.GetFont(sans(13), metrics);
    const uint64_t large = canvas.GetFont(sans(20), metrics);
    ASSERT_NE(small, large);
    // Three rounds of three fonts and two texts make 18 requests but only 4 distinct pairs. The
    // order switches fonts within a round and repeats the small one between rounds. "Tree" is
    // passed as a view into a longer string, so the lookup has to respect the view's length and
    // not read on to the terminator.
    for (int round = 0; round < 3; ++round)
        for (uint64_t font : {small, large, small}) {
            canvas.TextWidth(std::string_view("Tree bark").substr(0, 4), font);
            canvas.TextWidth("bark", font);
        }
    EXPECT_EQ(count(canvas, "MeasureText"), 4u);
    EXPECT_EQ(canvas.TextWidthCache[small].size(), 2u);
    EXPECT_EQ(canvas.TextWidthCache[large].size(), 2u);
    // Freed right after use: the next measure in that font starts afresh.
    canvas.TextWidth("bark", large);
    canvas.FreeFont(large);
    EXPECT_EQ(canvas.TextWidth("Tree", large), 24.0f);
    // "Tree" had a width in the large font before, so this fifth measurement proves that freeing
    // dropped it. The small font's widths survive, and the count stays at 5 below.
    EXPECT_EQ(count(canvas, "MeasureText"), 5u);
    EXPECT_EQ(canvas.TextWidthCache[large].size(), 1u);
    EXPECT_EQ(canvas.TextWidth("Tree", small), 24.0f);
    EXPECT_EQ(count(canvas, "MeasureText"), 5u);
}

TEST(GlimraCanvasTest, FontsAreSharedByKeyAndFreedWithTheCanvas) {
    std::vector<std::string> calls;
    {
        TRecordingCanvas canvas;
        TGlimraFontMetrics metrics;
        const uint64_t font = canvas.GetFont(sans(13), metrics);
        EXPECT_EQ(metrics.LineHeight, 16.0f);
        // An equal description gives the same id and no second CreateFont; size 14 is another key,
        // hence two calls in all.
        EXPECT_EQ(canvas.GetFont(sans(13), metrics), font);
        EXPECT_NE(canvas.GetFont(sans(14), metrics), font);
        EXPECT_EQ(count(canvas, "CreateFont"), 2u);
        canvas.TextWidth("x", font);
        canvas.FreeFont(font);
        // Asked with count, since operator[] would insert an empty entry and hide the answer.
        EXPECT_EQ(canvas.TextWidthCache.count(font), 0u);
        // A font the backend cannot make is asked for again, never cached.
        canvas.FailFonts = true;
        EXPECT_EQ(canvas.GetFont(sans(20), metrics), 0u);
        EXPECT_EQ(canvas.GetFont(sans(20), metrics), 0u);
        // Two calls for the cached fonts and one for either failed attempt: remembering a 0 would
        // have left the count at 3.
        EXPECT_EQ(count(canvas, "CreateFont"), 4u);
        canvas.Calls.clear();
        // The fonts are deleted while the canvas is destroyed, when its own Calls can no longer be
        // read. The list that receives them is declared outside the block so that it outlives the
        // canvas.
        canvas.CallsAtEnd = &calls;
    }
    // Both cached fonts are deleted (the freed one too: FreeFont leaves the cache entry).
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("DeleteFont", 0) == 0; }),
              2);
}

TEST(GlimraCanvasTest, CreateBitmapKeepsToTheSizeLimit) {
    // Here bits says whether the backend supplies pixels, asked whether CreateSurface is reached,
    // and made whether a surface comes back. Bad sizes are turned away before the backend is
    // asked. The largest case guards the multiplication: the low 32 bits of 2147483647 *
    // 2147483647 are 1, so a 32-bit product could slip under the limit.
    const struct {
        int32_t width, height;
        bool bits, asked, made;
    } cases[] = {
        {8192, 8192, true, true, true},
        {8193, 8192, true, false, false},
        {0, 10, true, false, false},
        {10, -1, true, false, false},
        {2147483647, 2147483647, true, false, false},
        {16, 16, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TRecordingCanvas canvas;
        canvas.SurfacesHaveBits = c.bits;
        const auto surface = canvas.CreateBitmap(c.width, c.height);
        EXPECT_EQ(count(canvas, "CreateSurface"), c.asked ? 1u : 0u);
        EXPECT_EQ(surface != nullptr, c.made);
        if (surface) {
            EXPECT_EQ(surface->Stride, c.width * 4);
        }
    }
}

TEST(GlimraCanvasTest, RepeatAnchorsTilesAtTheOrigin) {
    // The area spans 10 to 40 both ways and the tiles are 10 px. An origin at 15 needs a column
    // from 5 to cover the left edge, so the columns start at 5, 15, 25 and 35: 4 * 3 = 12 tiles.
    // An origin at 1003 moves back by 100 tiles to 3, and one at -7 moves forward by one tile to
    // 3.
    const struct {
        const char* name;
        float x, y;
        const char* first;
        size_t tiles;
    } cases[] = {
        {"aligned", 10, 10, "DrawImage 1 10 10 10 10", 9},
        {"half a tile later", 15, 10, "DrawImage 1 5 10 10 10", 12},
        {"origin far to the right", 1003, 10, "DrawImage 1 3 10 10 10", 12},
        {"origin above", 10, -7, "DrawImage 1 10 3 10 10", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingCanvas canvas;
        TGlimraImage* image = canvas.CreateImageFromPixels(1, 1, (const uint8_t*)"\0\0\0\0", 4);
        // Making the image is logged too; without clearing, the first call would not be the first
        // tile.
        canvas.Calls.clear();
        canvas.DrawImageRepeat(image, c.x, c.y, 10, 10, 10, 10, 30, 30);
        ASSERT_FALSE(canvas.Calls.empty());
        // The first tile keeps its full 10 x 10 size even where it starts outside the area, and no
        // other call comes before it.
        EXPECT_EQ(canvas.Calls.front(), c.first);
        EXPECT_EQ(canvas.DrawImageCount, c.tiles);
    }
}

TEST(GlimraCanvasTest, RepeatMergesManySmallTilesIntoABlock) {
    TRecordingCanvas canvas;
    TGlimraImage* image = canvas.CreateImageFromPixels(1, 1, (const uint8_t*)"\0\0\0\0", 4);
    canvas.Calls.clear();
    canvas.DrawImageRepeat(image, 0, 0, 1, 1, 0, 0, 100, 100);
    ASSERT_GE(canvas.Calls.size(), 3u);
    EXPECT_EQ(canvas.Calls[0], "BeginImageDraw 102 102");
    EXPECT_EQ(canvas.Calls[1], "MultiplyTransform 1 0 0 1 0 0");
    EXPECT_EQ(canvas.Calls[2], "DrawImage 1 0 0 1 1");
    // The block is 102 tiles each way, two more than the area needs, and its 10,404 tile draws
    // start at index 2, after the begin and the transform.
    EXPECT_EQ(canvas.Calls[2 + 102 * 102 - 1], "DrawImage 1 101 101 1 1");
    const std::vector<std::string> tail(canvas.Calls.end() - 3, canvas.Calls.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"EndImageDraw", "DrawImage 2 0 0 102 102", "FreeImage 2"}));
    // The last one is the finished block drawn as image 2. It has to be freed after that draw, as
    // the order of the tail shows.
    EXPECT_EQ(canvas.DrawImageCount, 102u * 102u + 1);
}

TEST(GlimraCanvasTest, RepeatStretchesTilesBeyondAMillion) {
    TRecordingCanvas canvas;
    // With drawing into an image unavailable there is no block to merge into, so the tiles go
    // straight to the canvas and can be counted.
    canvas.ImageDrawWorks = false;
    TGlimraImage* image = canvas.CreateImageFromPixels(1, 1, (const uint8_t*)"\0\0\0\0", 4);
    canvas.DrawImageRepeat(image, 0, 0, 1, 1, 0, 0, 2000, 500);
    // 2002 columns become tiles of 2000 / 998 px; the 502 rows stay.
    EXPECT_EQ(canvas.Named("DrawImage")[0],
              "DrawImage 1 0 0 " + TRecordingCanvas::Num(float(2000.0 / 998)) + " 1");
    // 2002 * 502 is 1,005,004 tiles, just over a million, which is what sets off the stretching.
    // The stretched tiles are about 2.004 px wide; the range leaves room for one column more than
    // 998.
    EXPECT_GE(canvas.DrawImageCount, 998u * 500u);
    EXPECT_LE(canvas.DrawImageCount, 999u * 500u);
}

TEST(GlimraCanvasTest, BadInputDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN has its own cases because a test such as "width <= 0" is false for it and would let it
    // through. An infinite origin cannot be brought back to the area by whole tiles.
    const struct {
        const char* name;
        bool image;
        float x, tileW, areaW, areaH;
    } cases[] = {
        {"nil image", false, 0, 10, 10, 10},         {"empty area", true, 0, 10, 0, 10},
        {"negative area", true, 0, 10, 10, -5},      {"negative tile", true, 0, -1, 10, 10},
        {"NaN tile", true, 0, nan, 10, 10},          {"NaN area", true, 0, 10, nan, 10},
        {"infinite origin", true, -inf, 10, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingCanvas canvas;
        TGlimraImage* image =
            c.image ? canvas.CreateImageFromPixels(1, 1, (const uint8_t*)"\0\0\0\0", 4) : nullptr;
        canvas.DrawImageRepeat(image, c.x, 0, c.tileW, 10, 0, 0, c.areaW, c.areaH);
        EXPECT_EQ(canvas.DrawImageCount, 0u);
    }
    // A 10^9 area ends in about a million tiles, not 10^18.
    TRecordingCanvas canvas;
    canvas.MaxCalls = 100;
    TGlimraImage* image = canvas.CreateImageFromPixels(1, 1, (const uint8_t*)"\0\0\0\0", 4);
    canvas.DrawImageRepeat(image, 0, 0, 1, 1, 0, 0, 1e9f, 1e9f);
    // 65,536 tiles at most to build a 256 x 256 block, then 1,002,001 at most to cover the area
    // with it.
    EXPECT_LE(canvas.DrawImageCount, 256u * 256u + 1001u * 1001u);
    EXPECT_TRUE(canvas.Images.size() == 1u); // the block was freed
}

TEST(GlimraCanvasTest, DecodeAnimatedImageMakesOneImagePerFrame) {
    // Two 1 x 1 frames, red then blue, 50 ms each.
    GifTestWriter::TImage red, blue;
    red.Indices = {0};
    red.HasControl = true;
    // GIF counts delays in hundredths of a second, so 5 is the 50 ms expected from the frame
    // below.
    red.Delay = 5;
    // The copy takes over the control block and the delay; only the colour index differs, pointing
    // at the second palette entry.
    blue = red;
    blue.Indices = {1};
    const std::string gif = GifTestWriter::Header(1, 1, {255, 0, 0, 0, 0, 255}) +
                            GifTestWriter::Image(red) + GifTestWriter::Image(blue) + ";";
    {
        TRecordingCanvas canvas;
        TMemoryStream stream(gif);
        const auto animation = canvas.DecodeAnimatedImage(&stream);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->FrameCount(), 2);
        EXPECT_EQ(animation->GetFrame(1).Delay, 50);
        EXPECT_EQ(canvas.Images.size(), 2u);
        // A frame holds its image as an integer, so it is cast back to a pointer before the canvas
        // can free it.
        for (const TGlimraAnimFrame& frame : animation->Frames)
            canvas.FreeImage(reinterpret_cast<TGlimraImage*>(uintptr_t(frame.Image)));
    }
    {
        // The second frame cannot become an image: the first one is freed, nothing returned.
        TRecordingCanvas canvas;
        canvas.FailImageAt = 2;
        TMemoryStream stream(gif);
        EXPECT_EQ(canvas.DecodeAnimatedImage(&stream), nullptr);
        EXPECT_EQ(count(canvas, "FreeImage"), 1u);
        // No animation comes back to own the first image, so the decoder itself must free it on
        // the way out or it would be lost.
        EXPECT_TRUE(canvas.Images.empty());
    }
}

TEST(GlimraCanvasTest, DecodeAnimatedImagePremultipliesFramesOnce) {
    // One 1 x 1 frame, blue 200 at alpha 128, straight as the file holds it.
    ApngTestWriter::TFrame frame;
    // The pixel's length is given as 4 because it starts with zero bytes, which would otherwise
    // end the string at once.
    const std::string apng =
        ApngTestWriter::Signature() + ApngTestWriter::Ihdr(1, 1, 8, 6) +
        ApngTestWriter::Actl(1, 0) + ApngTestWriter::Fctl(0, frame) +
        ApngTestWriter::Chunk("IDAT", ApngTestWriter::Compress({std::string("\0\0\xC8\x80", 4)})) +
        ApngTestWriter::Chunk("IEND", "");
    TRecordingCanvas canvas;
    TMemoryStream stream(apng);
    const auto animation = canvas.DecodeAnimatedImage(&stream);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(canvas.FirstPixels.size(), 1u);
    // The bytes are blue, green, red, alpha. 200 * 128 / 255 is about 100; premultiplying a second
    // time would give about 50.
    EXPECT_EQ(canvas.FirstPixels[0], (std::vector<uint8_t>{100, 0, 0, 128}));
}

TEST(GlimraCanvasTest, DecodeAnimatedImageRefusesStillImagesAndNothing) {
    // A canvas with one red pixel writes a valid PNG without animation, so the refusal below is
    // about the missing frames and not about a damaged file.
    TRecordingCanvas exporter;
    exporter.ExportPixels = {0, 0, 255, 255};
    exporter.ExportWidth = exporter.ExportHeight = 1;
    TMemoryStream png;
    ASSERT_TRUE(exporter.SavePng(&png));
    // The decoder has to start at the PNG signature; reading on from the end of the written data
    // would return null for the wrong reason.
    png.SetPosition(0);
    TRecordingCanvas canvas;
    EXPECT_EQ(canvas.DecodeAnimatedImage(&png), nullptr);
    EXPECT_EQ(canvas.DecodeAnimatedImage(nullptr), nullptr);
    TMemoryStream empty;
    EXPECT_EQ(canvas.DecodeAnimatedImage(&empty), nullptr);
    // The refusal comes before any image is requested, so there is nothing to free.
    EXPECT_EQ(canvas.ImagesAsked, 0);
}

TEST(GlimraCanvasTest, PathGradientsClipAndFillTheirArea) {
    // The clip is set before the layer's own transform, so the transform bends the gradient and
    // not the path, and the restore undoes both. The last number of the fill is the count of
    // colour points. With fewer than two points there is no gradient: the path is only dropped by
    // BeginPath, so that later drawing does not pick it up, and a transform is ignored.
    const struct {
        const char* name;
        int points;
        bool transform;
        std::vector<std::string> calls;
    } cases[] = {
        {"plain",
         2,
         false,
         {"SaveState", "ClipPath 1", "FillLinearGradient -1e+06 -1e+06 2e+06 2e+06 2",
          "RestoreState"}},
        {"own transform",
         3,
         true,
         {"SaveState", "ClipPath 1", "MultiplyTransform 2 0 0 3 4 5",
          "FillLinearGradient -1 -1 3 3 3", "RestoreState"}},
        {"one point", 1, false, {"BeginPath"}},
        {"no point", 0, true, {"BeginPath"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingCanvas canvas;
        TGlimraLinearGradientLayer layer;
        for (int i = 0; i < c.points; ++i) {
            layer.ColorPoints.emplace_back();
            layer.ColorPoints.back().Init(float(i), TGlimraWebColor::Black());
        }
        layer.HasTransform = c.transform;
        layer.Transform = {2, 0, 0, 3, 4, 5};
        canvas.FillPathLinearGradient(layer, 1);
        EXPECT_EQ(canvas.Calls, c.calls);
    }
    TRecordingCanvas canvas;
    TGlimraRadialGradientLayer radial;
    radial.ColorPoints.resize(2);
    canvas.FillPathRadialGradient(radial, 0);
    canvas.StrokePathRadialGradient(radial, 2);
    // The radial fill follows the same steps as the linear one, with the second argument passed on
    // to ClipPath. The radial stroke adds only the final BeginPath: it paints nothing here but
    // still uses up the path.
    EXPECT_EQ(canvas.Calls,
              (std::vector<std::string>{"SaveState", "ClipPath 0",
                                        "FillRadialGradient -1e+06 -1e+06 2e+06 2e+06 2",
                                        "RestoreState", "BeginPath"}));
}

namespace {

// Two rows of two pixels: opaque red, half-transparent blue 64 (premultiplied), then
// transparent, opaque white.
TRecordingCanvas& withExportPixels(TRecordingCanvas& canvas) {
    // The bytes of a pixel run blue, green, red, alpha, so opaque red is 0, 0, 255, 255.
    canvas.ExportPixels = {0, 0, 255, 255, 64, 0, 0, 128, 0, 0, 0, 0, 255, 255, 255, 255};
    canvas.ExportWidth = 2;
    canvas.ExportHeight = 2;
    return canvas;
}

// Prints one line per file. With -c the first argument is the option itself, so the file names
// start at index 1.
const char* kPillowDump = R"(
import sys
from PIL import Image
for name in sys.argv[1:]:
    image = Image.open(name)
    print(image.format, image.mode, image.size, list(image.getdata()))
)";

std::string runPillow(const std::vector<std::string>& files, const std::string& outFile) {
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", kPillowDump};
    argv.insert(argv.end(), files.begin(), files.end());
    TestSupport::TChildProcess python(argv, outFile);
    // A run that does not end within 30 seconds counts as failed, like a non-zero exit code; the
    // empty result then fails the caller's comparison.
    if (python.Wait(std::chrono::seconds(30)).value_or(-1) != 0)
        return {};
    return TestSupport::ReadFile(outFile);
}

} // namespace

TEST(GlimraCanvasTest, ExportedFilesReadBackWithPillow) {
    TestSupport::TChildProcess probe({"/usr/bin/python3", "-c", "import PIL"});
    // The default of 1 makes a probe that does not finish count as a missing package.
    VELMORA_REQUIRE_PACKAGE(probe.Wait(std::chrono::seconds(30)).value_or(1) == 0,
                            "python3-pil is not installed");
    TestSupport::TTempDir dir;
    TRecordingCanvas canvas;
    withExportPixels(canvas);
    ASSERT_TRUE(canvas.SaveBmpFile(dir.File("out.bmp")));
    ASSERT_TRUE(canvas.SavePngFile(dir.File("out.png")));
    EXPECT_EQ(canvas.BitmapDataOut, 0);
    // BMP keeps the premultiplied values (Pillow drops the fourth byte of 32-bit BMPs); PNG
    // un-premultiplies the blue pixel to 128.
    EXPECT_EQ(runPillow({dir.File("out.bmp"), dir.File("out.png")}, dir.File("pillow.txt")),
              "BMP RGB (2, 2) [(255, 0, 0), (0, 0, 64), (0, 0, 0), (255, 255, 255)]\n"
              "PNG RGBA (2, 2) [(255, 0, 0, 255), (0, 0, 128, 128), (0, 0, 0, 0), "
              "(255, 255, 255, 255)]\n");
}

TEST(GlimraCanvasTest, BmpRowsRunBottomUp) {
    TRecordingCanvas canvas;
    withExportPixels(canvas);
    TMemoryStream bmp;
    ASSERT_TRUE(canvas.SaveBmp(&bmp));
    // 14 bytes of file header, 40 of info header and 2 * 2 pixels of 4 bytes: 70 in all, which is
    // the low byte of the size field at offset 2. Offset 28 holds the bits per pixel. Rows of
    // 32-bit pixels need no padding.
    ASSERT_EQ(bmp.Data.size(), 54u + 16u);
    EXPECT_EQ(bmp.Data.substr(0, 2), "BM");
    EXPECT_EQ(uint8_t(bmp.Data[2]), 70);
    EXPECT_EQ(uint8_t(bmp.Data[28]), 32);
    // The bottom row (transparent, white) comes first, bytes as they are.
    EXPECT_EQ(bmp.Data.substr(54), std::string("\0\0\0\0\xFF\xFF\xFF\xFF"
                                               "\0\0\xFF\xFF\x40\0\0\x80",
                                               16));
}

TEST(GlimraCanvasTest, ExportWithoutPixelsWritesNothing) {
    TestSupport::TTempDir dir;
    TRecordingCanvas canvas;
    TMemoryStream stream;
    EXPECT_FALSE(canvas.SavePng(&stream));
    EXPECT_FALSE(canvas.SaveBmp(&stream));
    // A failed export must not even leave a header behind, and in the file variant no empty file.
    EXPECT_TRUE(stream.Data.empty());
    EXPECT_FALSE(canvas.SavePngFile(dir.File("none.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.png")));
    // With pixels at hand the next save can fail only over the folder that does not exist.
    withExportPixels(canvas);
    EXPECT_FALSE(canvas.SaveBmpFile(dir.File("missing/folder/out.bmp")));
    EXPECT_EQ(canvas.BitmapDataOut, 0);
}

TEST(GlimraCanvasTest, ImagesFromMissingFilesAreNil) {
    TRecordingCanvas canvas;
    EXPECT_EQ(canvas.CreateImageFromFile("/nonexistent/picture.png"), nullptr);
    EXPECT_EQ(canvas.CreateImageFromStream(nullptr), nullptr);
}

TEST(GlimraCanvasTest, LineStateAndNeutralDefaults) {
    TRecordingCanvas canvas;
    canvas.SetLineStyle(1, 2);
    canvas.SetDash({3, 1}, 0.5f);
    EXPECT_EQ(canvas.LineCap, 1);
    EXPECT_EQ(canvas.LineJoin, 2);
    EXPECT_EQ(canvas.DashPattern, (std::vector<float>{3, 1}));
    EXPECT_EQ(canvas.DashOffset, 0.5f);
    canvas.ClearDash();
    EXPECT_TRUE(canvas.DashPattern.empty());
    EXPECT_EQ(canvas.DashOffset, 0.0f);
    canvas.FillRoundRect(1, 2, 3, 4, 5, TGlimraWebColor::Black());
    TGlimraFontMetrics metrics;
    metrics.Ascent = 12;
    metrics.LineHeight = 16;
    canvas.DrawTextOnBaseline("ab", 7, metrics, TGlimraWebColor::Black(), 3, 20);
    // The text's top is the baseline minus the ascent, 20 - 12 = 8, and its height is the line
    // height. The width of 1e+06 keeps the text from being limited. The single radius 5 arrives as
    // a rounded rectangle call.
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"FillRoundedRect 1 2 3 4 5 #000000FF",
                                                      "DrawText ab 7 #000000FF 3 8 1e+06 16"}));
    // Filled beforehand to show that the default empties the list although it answers false, so no
    // stale line end remains.
    std::vector<int32_t> ends{1};
    EXPECT_FALSE(canvas.BreakLines("a b", 1, 10, false, ends));
    EXPECT_TRUE(ends.empty());
    // Nothing was pushed before, and the default still answers true.
    EXPECT_TRUE(canvas.PopTransform());
    EXPECT_EQ(canvas.Scale, 1.0f);
}
