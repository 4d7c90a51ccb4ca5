// The Qt canvas on image targets: pixel snapping, layers, masks, surfaces and its stacks.
#include "Glimra.Canvas.Qt.h"

#include "CanvasQtTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace CanvasQtTest;

namespace {

// All radii are 0, which stands for square corners.
const TGlimraBorderRadii kSquare{};
const TGlimraWebColor kRed = TGlimraWebColor::Create(255, 0, 0);
const TGlimraWebColor kBlue = TGlimraWebColor::Create(0, 0, 255);

// %g keeps six significant digits, so 1e30f prints as 1e+30 although a float cannot hold that
// number exactly. The expected texts below rely on this.
std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string stacks(const TGlimraQtCanvas& canvas) {
    return "states " + std::to_string(canvas.StateCount()) + " clips " +
           std::to_string(canvas.ClipDepth());
}

// The six numbers stand in the argument order of MultiplyTransform, so "1 0 0 1 5 0" is a shift by
// 5 in x.
std::string transformText(const TGlimraQtCanvas& canvas) {
    const QTransform& m = canvas.Transform();
    return num(m.m11()) + " " + num(m.m12()) + " " + num(m.m21()) + " " + num(m.m22()) + " " +
           num(m.dx()) + " " + num(m.dy());
}

// The channels are given in memory order: blue, green, red, alpha. The caller owns the returned
// image and gives it back with FreeImage.
TGlimraImage* solidImage(TGlimraQtCanvas& canvas, int size, uint8_t b, uint8_t g, uint8_t r,
                         uint8_t a) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < size * size; ++i)
        pixels.insert(pixels.end(), {b, g, r, a});
    return canvas.CreateImageFromPixels(size, size, pixels.data(), size * 4);
}

} // namespace

// The left edge is scaled first and then rounded: 10.3 * 2 = 20.6 goes to 21 and 10.3 * 1.5 =
// 15.45 to 15. Ties go to the even neighbour, so 10.5 gives 10 but 11.5 gives 12.
TEST(GlimraQtCanvasGui, BoxFillsSnapToDevicePixelsHalfToEven) {
    const struct {
        const char* name;
        float scale;
        float x;
        int firstPixel;
    } cases[] = {
        {"10.3 at scale 1", 1, 10.3f, 10},
        {"10.5 ties to even", 1, 10.5f, 10},
        {"11.5 ties to even", 1, 11.5f, 12},
        {"10.3 at scale 2", 2, 10.3f, 21},
        {"10.3 at scale 1.5", 1.5f, 10.3f, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraQtCanvas canvas;
        TFrame frame(canvas, 80, 20, c.scale);
        canvas.FillRoundedRect(c.x, 2, 20, 4, kSquare, kRed);
        const QImage& image = frame.Finish();
        // The box spans 2 to 6 in y, so this row runs through its middle and rounding of the top
        // or bottom edge cannot change the result.
        const int y = int(4 * c.scale);
        // The pixel before the edge must be fully clear and the edge pixel fully red; an edge that
        // was antialiased instead of snapped would tint one of them.
        EXPECT_EQ(PixelText(image, c.firstPixel - 1, y), "#00000000");
        EXPECT_EQ(PixelText(image, c.firstPixel, y), "#FF0000FF");
    }
}

TEST(GlimraQtCanvasGui, OpacityGroupBlendsOverlapsAsOneLayer) {
    TGlimraQtCanvas canvas;
    TFrame frame(canvas, 40, 10);
    canvas.FillRect(0, 0, 40, 10, TGlimraWebColor::White());
    // The two fills overlap from x 10 to 20. With the opacity applied to each fill on its own, the
    // overlap would keep a quarter of the white and show green 64; as one group it shows 128 like
    // the rest.
    canvas.PushOpacity(0.5f);
    canvas.FillRect(0, 0, 20, 10, kRed);
    canvas.FillRect(10, 0, 20, 10, kRed);
    canvas.PopOpacity();
    const QImage& image = frame.Finish();
    // The three pixels lie under the first fill only, under both fills and under the second fill
    // only.
    EXPECT_EQ(PixelText(image, 5, 5), PixelText(image, 15, 5));
    EXPECT_EQ(PixelText(image, 25, 5), PixelText(image, 15, 5));
    const QColor blended = Pixel(image, 15, 5);
    EXPECT_NEAR(blended.green(), 128, 1);
    EXPECT_EQ(blended.red(), 255);
    EXPECT_EQ(PixelText(image, 35, 5), "#FFFFFFFF");
}

TEST(GlimraQtCanvasGui, MaskRedChannelIsCoverage) {
    TGlimraQtCanvas canvas;
    TFrame frame(canvas, 40, 10);
    // Red is 128 while alpha is 255, so a canvas that took coverage from alpha would leave the
    // fill opaque and fail the check.
    TGlimraImage* mask = solidImage(canvas, 4, 0, 0, 128, 255);
    ASSERT_NE(mask, nullptr);
    // The 4 by 4 image is stretched over 20 by 10, and nothing is painted outside that rectangle
    // while the mask is on.
    canvas.PushMask(mask, 0, 0, 20, 10);
    EXPECT_EQ(canvas.ClipDepth(), 1);
    canvas.FillRect(0, 0, 40, 10, kBlue);
    canvas.PopMask();
    EXPECT_EQ(canvas.ClipDepth(), 0);
    const QImage& image = frame.Finish();
    EXPECT_NEAR(Pixel(image, 10, 5).alpha(), 128, 1);
    // Only alpha is halved; the colour read back is still full blue.
    EXPECT_EQ(Pixel(image, 10, 5).blue(), 255);
    EXPECT_EQ(PixelText(image, 30, 5), "#00000000"); // outside the mask's rectangle
    canvas.FreeImage(mask);
}

TEST(GlimraQtCanvasGui, MaskWithoutImageStillNeedsItsPop) {
    TGlimraQtCanvas canvas;
    TFrame frame(canvas, 20, 10);
    // A null image masks nothing but is counted all the same. If it were not, the caller's PopMask
    // would take off an entry pushed by someone else.
    canvas.PushMask(nullptr, 0, 0, 20, 10);
    canvas.FillRect(0, 0, 20, 10, kBlue);
    EXPECT_EQ(canvas.ClipDepth(), 1);
    canvas.PopMask();
    EXPECT_EQ(canvas.ClipDepth(), 0);
    EXPECT_EQ(PixelText(frame.Finish(), 5, 5), "#0000FFFF");
}

// While a surface is the target, the clip entries pushed before it belong to the window. The floor
// is the clip depth at BeginBitmapDraw, here 1, and pops stop there until EndBitmapDraw.
TEST(GlimraQtCanvasGui, SurfaceDrawingNeverPopsBelowItsFloor) {
    TGlimraQtCanvas canvas;
    std::unique_ptr<TGlimraSurface> surface = canvas.CreateBitmap(16, 16);
    ASSERT_NE(surface, nullptr);
    TFrame frame(canvas, 40, 20);
    // Saved at clip depth 0, before the clip is pushed. A restore that ignored the floor would go
    // back to 0 and lose the window's clip.
    canvas.SaveState();
    canvas.PushClipRect(TGlimraPosition::Create(0, 0, 10, 20), kSquare);
    ASSERT_TRUE(canvas.BeginBitmapDraw(surface.get(), 1));
    EXPECT_FALSE(canvas.BeginBitmapDraw(surface.get(), 1)); // one surface at a time
    EXPECT_EQ(canvas.ClipFloor(), 1);
    // Raises the depth to 2. The restore below takes this entry off again, which is why the red
    // fill after it arrives with full alpha.
    canvas.PushOpacity(0.5f);
    canvas.RestoreState(); // the window's saved state: may not pop the window's clip
    EXPECT_EQ(canvas.ClipDepth(), 1);
    canvas.FillRect(0, 0, 16, 16, kRed); // the window's clip does not reach the surface
    // Left open on purpose of the check: EndBitmapDraw itself has to pop what was pushed on the
    // surface, from 2 back to 1.
    canvas.PushClipRect(TGlimraPosition::Create(0, 0, 4, 4), kSquare);
    canvas.EndBitmapDraw();
    EXPECT_EQ(canvas.ClipDepth(), 1);
    EXPECT_EQ(canvas.ClipFloor(), 0);
    // The window's clip of 10 pixels is in force again, so blue reaches x 5 but not x 15.
    canvas.FillRect(0, 0, 40, 20, kBlue);
    const QImage& image = frame.Finish();
    EXPECT_EQ(PixelText(image, 5, 5), "#0000FFFF");
    EXPECT_EQ(PixelText(image, 15, 5), "#00000000");
    // QImage uses the surface's memory without copying it, so the surface must stay alive while
    // the image is read. Pixel (12, 12) lies outside the window's clip, which shows that the clip
    // did not apply there.
    const QImage pixels(surface->Bits(), 16, 16, surface->Stride,
                        QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(PixelText(pixels, 12, 12), "#FF0000FF");
}

TEST(GlimraQtCanvasGui, ClearWorksOnlyOnSurfaces) {
    TGlimraQtCanvas canvas;
    std::unique_ptr<TGlimraSurface> surface = canvas.CreateBitmap(8, 8);
    ASSERT_NE(surface, nullptr);
    TFrame frame(canvas, 8, 8);
    // On the window this has no effect, so the frame stays transparent.
    canvas.Clear(kRed);
    // The scale of 2 does not limit Clear: the last pixel, (7, 7), is blue as well.
    ASSERT_TRUE(canvas.BeginBitmapDraw(surface.get(), 2));
    canvas.Clear(kBlue);
    canvas.EndBitmapDraw();
    EXPECT_EQ(PixelText(frame.Finish(), 4, 4), "#00000000");
    const QImage pixels(surface->Bits(), 8, 8, surface->Stride,
                        QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(PixelText(pixels, 7, 7), "#0000FFFF");
}

TEST(GlimraQtCanvasGui, TileImagesAndExportPixels) {
    TGlimraQtCanvas canvas;
    TGlimraWebColor green = TGlimraWebColor::Create(0, 255, 0);
    EXPECT_FALSE(canvas.BeginImageDraw(4, 4)); // no target outside a frame
    // An export is a target of its own, so drawing works here without a frame.
    canvas.BeginExport(6, 4, green);
    ASSERT_TRUE(canvas.BeginImageDraw(4, 4));
    // Only one image can be drawn at a time; the second call is refused and the first image stays
    // the target.
    EXPECT_FALSE(canvas.BeginImageDraw(4, 4));
    // Fills only the left two of the tile's four columns; the other two stay transparent and let
    // the green background through later.
    canvas.FillRect(0, 0, 2, 4, kRed);
    TGlimraImage* tile = canvas.EndImageDraw();
    ASSERT_NE(tile, nullptr);
    float w = 0, h = 0;
    canvas.GetImageSize(tile, w, h);
    EXPECT_EQ(num(w) + "x" + num(h), "4x4");
    canvas.DrawImage(tile, 0, 0, 4, 4);
    // Freed before the pixels are read, so DrawImage must not need the tile any more once it has
    // returned.
    canvas.FreeImage(tile);
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
    ASSERT_TRUE(canvas.GetBitmapData(pixels, width, height, stride));
    // The stride is 6 pixels of 4 bytes, with no padding.
    EXPECT_EQ(std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(stride),
              "6 4 24");
    const QImage image(pixels, width, height, stride, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(PixelText(image, 1, 1), "#FF0000FF");
    EXPECT_EQ(PixelText(image, 3, 1), "#00FF00FF"); // the tile's transparent half
    EXPECT_EQ(PixelText(image, 5, 1), "#00FF00FF");
    // The QImage above reads this memory directly, so it is released only after the last pixel
    // check.
    canvas.FreeBitmapData(pixels);
    canvas.EndExport();
    // With the export ended there is no target left, so the call fails and there is nothing to
    // free.
    EXPECT_FALSE(canvas.GetBitmapData(pixels, width, height, stride));
}

TEST(GlimraQtCanvasGui, StackAndShapeCases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A case runs its calls inside an open 64 by 48 frame and returns a text. If it has a probe,
    // the text read from the finished image is appended, and expected holds both parts together.
    const struct {
        const char* name;
        std::function<std::string(TGlimraQtCanvas&)> run;
        const char* expected;
        std::function<std::string(const QImage&)> probe = nullptr;
    } cases[] = {
        {"RestoreState without SaveState keeps clips and transform",
         [](TGlimraQtCanvas& c) {
             // With no saved state the restore is ignored as a whole: neither the clip nor the
             // scale is undone.
             c.PushClipRect(TGlimraPosition::Create(0, 0, 10, 10), kSquare);
             c.MultiplyTransform(2, 0, 0, 2, 0, 0);
             c.RestoreState();
             return stacks(c) + " / " + transformText(c);
         },
         "states 0 clips 1 / 2 0 0 2 0 0"},
        {"save, save, clip, opacity, restore: both popped, the second save's transform",
         [](TGlimraQtCanvas& c) {
             // The first save holds the identity, the second the shift by 5. One restore takes the
             // second, drops the scale of 3 and pops both entries pushed since, leaving one state.
             c.SaveState();
             c.MultiplyTransform(1, 0, 0, 1, 5, 0);
             c.SaveState();
             c.PushClipRect(TGlimraPosition::Create(0, 0, 10, 10), kSquare);
             c.PushOpacity(0.5f);
             c.MultiplyTransform(3, 0, 0, 3, 0, 0);
             c.RestoreState();
             return stacks(c) + " / " + transformText(c);
         },
         "states 1 clips 0 / 1 0 0 1 5 0"},
        {"the 65th save is ignored and each restore takes the next outer state",
         [](TGlimraQtCanvas& c) {
             // Save number i, counted from 0, stores dx = i, so the 64 kept states hold 0 to 63
             // while dx itself ends at 65. The first restore therefore gives 63, not 64.
             for (int i = 0; i < 65; ++i) {
                 c.SaveState();
                 c.MultiplyTransform(1, 0, 0, 1, 1, 0);
             }
             std::string text = stacks(c);
             c.RestoreState();
             text += " / dx " + num(c.Transform().dx());
             // After the restore above 63 states are left, so the last of these 64 restores finds
             // none and changes nothing.
             for (int i = 0; i < 64; ++i)
                 c.RestoreState();
             return text + " / dx " + num(c.Transform().dx()) + " " + stacks(c);
         },
         "states 64 clips 0 / dx 63 / dx 0 states 0 clips 0"},
        {"the 257th clip pushes nothing and pops in balance",
         [](TGlimraQtCanvas& c) {
             c.SaveState();
             for (int i = 0; i < 256; ++i)
                 c.PushClipRect(TGlimraPosition::Create(0, 0, 20, 20), kSquare);
             // Over the limit of 256 this clip has no effect but is counted, so that its pop, or
             // the restore below, still balances.
             c.PushClipRect(TGlimraPosition::Create(0, 0, 1, 1), kSquare);
             std::string text = stacks(c);
             c.RestoreState();
             for (int i = 0; i < 257; ++i)
                 c.PushOpacity(1);
             text += " / " + stacks(c);
             // One pop more than there were pushes; the last one finds the stack empty and the
             // count stays at 0.
             for (int i = 0; i < 258; ++i)
                 c.PopOpacity();
             return text + " / " + stacks(c);
         },
         "states 1 clips 257 / states 0 clips 257 / states 0 clips 0"},
        {"MultiplyTransform with NaN, infinity or an overflowing product changes nothing",
         [nan, inf](TGlimraQtCanvas& c) {
             // Accepted, as 1e30 fits a float, whose largest value is about 3.4e38. The calls
             // after it must leave this matrix as it is.
             c.MultiplyTransform(1e30f, 0, 0, 1e30f, 0, 0);
             c.MultiplyTransform(nan, 0, 0, 1, 0, 0);
             c.MultiplyTransform(1, 0, 0, 1, inf, 0);
             // 1e30 * 1e30 = 1e60 is beyond the float range, so the call is dropped. The next one
             // fails in the same way, as the current scale multiplies its shift.
             c.MultiplyTransform(1e30f, 0, 0, 1, 0, 0);
             c.MultiplyTransform(1, 0, 0, 1, 1e30f, 1e30f);
             return transformText(c);
         },
         "1e+30 0 0 1e+30 0 0"},
        {"GetTransformScale of scale(2, 3) and of a quarter turn",
         [](TGlimraQtCanvas& c) {
             float sx = 0, sy = 0;
             c.MultiplyTransform(2, 0, 0, 3, 0, 0);
             c.GetTransformScale(sx, sy);
             std::string text = num(sx) + " " + num(sy);
             // Takes the scale back to 1 in both directions before the quarter turn.
             c.MultiplyTransform(0.5f, 0, 0, 1.0f / 3, 0, 0);
             // A quarter turn has 0 in both scale fields of the matrix, so the scale must come
             // from the lengths of the transformed axes, which are 1.
             c.MultiplyTransform(0, 1, -1, 0, 0, 0);
             c.GetTransformScale(sx, sy);
             // 1.0f / 3 is not exact, so the result is rounded to six decimals before it is
             // compared.
             return text + " / " + num(std::round(sx * 1e6) / 1e6) + " " +
                    num(std::round(sy * 1e6) / 1e6);
         },
         "2 3 / 1 1"},
        {"one-stop linear, radial and conic gradients draw nothing",
         [](TGlimraQtCanvas& c) {
             TGlimraColorPoint only;
             only.Init(0.5f, kRed);
             TGlimraLinearGradientLayer linear;
             linear.EndPoint = {64, 0};
             linear.ColorPoints = {only};
             TGlimraRadialGradientLayer radial;
             radial.Center = {32, 24};
             radial.RadiusX = radial.RadiusY = 30;
             radial.ColorPoints = {only};
             TGlimraConicGradientLayer conic;
             conic.Center = {32, 24};
             conic.ColorPoints = {only};
             c.FillLinearGradient(0, 0, 64, 48, kSquare, linear);
             c.FillRadialGradient(0, 0, 64, 48, kSquare, radial);
             c.FillConicGradient(0, 0, 64, 48, kSquare, conic);
             // The triangle checks the path variant as well. Pixel (60, 4) lies well inside it,
             // while (32, 24) is on its slanted edge.
             c.BeginPath();
             c.MoveTo(0, 0);
             c.LineTo(64, 0);
             c.LineTo(64, 48);
             c.FillPathLinearGradient(linear, 0);
             return std::string();
         },
         "#00000000 #00000000",
         [](const QImage& image) {
             return PixelText(image, 32, 24) + " " + PixelText(image, 60, 4);
         }},
        {"conic points ending at 0.8 paint the last colour to the full turn",
         [](TGlimraQtCanvas& c) {
             TGlimraConicGradientLayer conic;
             conic.Center = {32, 24};
             // The turn starts at the top and runs clockwise, so the probed pixels up and left of
             // the centre lie in its last fifth, behind the blue point.
             conic.ColorPoints.resize(2);
             conic.ColorPoints[0].Init(0, kRed);
             conic.ColorPoints[1].Init(0.8f, kBlue);
             c.FillConicGradient(0, 0, 64, 48, kSquare, conic);
             return std::string();
         },
         "#0000FFFF #0000FFFF", // at 0.85 and 0.9 of the turn
         [](const QImage& image) {
             return PixelText(image, 20, 15) + " " + PixelText(image, 23, 12);
         }},
        {"conic points starting at 0.2 paint the first colour before 0.2",
         [](TGlimraQtCanvas& c) {
             TGlimraConicGradientLayer conic;
             conic.Center = {32, 24};
             conic.ColorPoints.resize(2);
             // The probed pixel lies up and right of the centre, before the first point, and must
             // show pure red rather than a blend with blue.
             conic.ColorPoints[0].Init(0.2f, kRed);
             conic.ColorPoints[1].Init(1, kBlue);
             c.FillConicGradient(0, 0, 64, 48, kSquare, conic);
             return std::string();
         },
         "#FF0000FF", // at 0.1 of the turn
         [](const QImage& image) { return PixelText(image, 41, 12); }},
        {"a polyline of three Singles draws nothing",
         [](TGlimraQtCanvas& c) {
             // The values are x, y pairs, so three of them make one whole point and no segment.
             c.DrawPolyline({10, 10, 30}, kRed, 6);
             return std::string();
         },
         "#00000000", [](const QImage& image) { return PixelText(image, 12, 10); }},
        {"a polyline of four Singles is one segment with round caps",
         [](TGlimraQtCanvas& c) {
             // The round cap has half the width, 3, as its radius and reaches back to x 7. Pixel 8
             // is therefore red and pixel 5 clear; a flat cap would leave pixel 8 clear too.
             c.DrawPolyline({10, 10, 30, 10}, kRed, 6);
             return std::string();
         },
         "#FF0000FF #FF0000FF #00000000",
         [](const QImage& image) {
             return PixelText(image, 20, 10) + " " + PixelText(image, 8, 10) + " " +
                    PixelText(image, 5, 10);
         }},
        {"LineTo after ClosePath starts a new figure at the MoveTo point",
         [](TGlimraQtCanvas& c) {
             c.MoveTo(10, 10);
             c.LineTo(30, 10);
             c.LineTo(30, 30);
             c.ClosePath();
             // ClosePath moves the current point back to (10, 10), so this line runs straight down
             // through (10, 30). From the last corner, (30, 30), it would pass (20, 35) instead.
             c.LineTo(10, 40);
             c.StrokePath(kRed, 2);
             return std::string();
         },
         "#FF0000FF #00000000",
         [](const QImage& image) {
             return PixelText(image, 10, 30) + " " + PixelText(image, 20, 35);
         }},
        {"a zero-width clip with radii is an empty axis-aligned clip",
         [](TGlimraQtCanvas& c) {
             const TGlimraBorderRadii round{5, 5, 5, 5, 5, 5, 5, 5};
             // An empty rectangle still has to clip everything away. Treating it as no clip would
             // let the red fill through.
             c.PushClipRect(TGlimraPosition::Create(10, 10, 0, 20), round);
             c.FillRect(0, 0, 64, 48, kRed);
             return stacks(c) + " ";
         },
         "states 0 clips 1 #00000000", [](const QImage& image) { return PixelText(image, 10, 20); }},
        {"a corner with only one radius above 0 stays square",
         [](TGlimraQtCanvas& c) {
             // The radii go in pairs, one pair to a corner. The first two pairs hold a 0 each and
             // leave the top corners square; only the third, at the bottom right, rounds its
             // corner.
             const TGlimraBorderRadii oneSided{12, 0, 0, 12, 12, 12, 0, 0};
             c.FillRoundedRect(0, 0, 64, 48, oneSided, kRed);
             return std::string();
         },
         "#FF0000FF #FF0000FF #00000000",
         [](const QImage& image) {
             return PixelText(image, 0, 0) + " " + PixelText(image, 63, 0) + " " +
                    PixelText(image, 63, 47);
         }},
        {"decoration styles: 1 and 4 solid, 3 dashed, 2 dotted",
         [](TGlimraQtCanvas& c) {
             // Over a length of 60 at width 2, dashes repeat every 8 pixels, so 7.5 periods show 8
             // runs, and dots repeat every 4, which gives 15.
             const uint8_t styles[] = {1, 4, 3, 2};
             for (int i = 0; i < 4; ++i)
                 c.DrawDecorationLine(2, 4 + 10 * i, 62, 4 + 10 * i, kRed, 2, styles[i]);
             return std::string();
         },
         "1 1 8 15", // periods of two widths each way, round caps on dashes and dots
         [](const QImage& image) {
             std::string text;
             for (int i = 0; i < 4; ++i)
                 text += (i ? " " : "") + std::to_string(RowRuns(image, 4 + 10 * i).size());
             return text;
         }},
        {"dash (4, 2) at width 2 gives 4-pixel dashes and 2-pixel gaps",
         [](TGlimraQtCanvas& c) {
             // Dash lengths count in canvas units, while a Qt pen measures its pattern in pen
             // widths. Passed on undivided, 4 would become 8 pixels at width 2.
             c.SetDash({4, 2}, 0);
             c.MoveTo(0, 5);
             c.LineTo(40, 5);
             c.StrokePath(kRed, 2);
             return std::string();
         },
         "0+4 6+4 12+4 18+4 24+4 30+4 36+4",
         [](const QImage& image) {
             std::string text;
             // The line at y 5 with width 2 covers rows 4 and 5, so row 4 shows the dashes in
             // full.
             for (const auto& [start, length] : RowRuns(image, 4))
                 text += (text.empty() ? "" : " ") + std::to_string(start) + "+" +
                         std::to_string(length);
             return text;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraQtCanvas canvas;
        TFrame frame(canvas, 64, 48);
        std::string result = c.run(canvas);
        const QImage& image = frame.Finish();
        if (c.probe)
            result += c.probe(image);
        EXPECT_EQ(result, c.expected);
        // Holds for the cases that leave clips open too, as the end of the frame unwinds both
        // stacks.
        EXPECT_EQ(stacks(canvas), "states 0 clips 0");
    }
}

TEST(GlimraQtCanvasGui, ClipsBeyondTheLimitDoNotClip) {
    TGlimraQtCanvas canvas;
    TFrame frame(canvas, 20, 20);
    // These 256 clips cover the whole frame and fill the stack without hiding anything. The 1 by 1
    // clip after them would hide pixel (10, 10) if it took effect.
    for (int i = 0; i < 256; ++i)
        canvas.PushClipRect(TGlimraPosition::Create(0, 0, 20, 20), kSquare);
    canvas.PushClipRect(TGlimraPosition::Create(0, 0, 1, 1), kSquare);
    canvas.FillRect(0, 0, 20, 20, kRed);
    EXPECT_EQ(PixelText(frame.Finish(), 10, 10), "#FF0000FF");
}

TEST(GlimraQtCanvasGui, RoundedClipIsAntialiasedLayer) {
    TGlimraQtCanvas canvas;
    TFrame frame(canvas, 40, 40);
    // Radii of half the side turn the clip into a circle around (20, 20), which leaves pixel (1,
    // 1) outside.
    const TGlimraBorderRadii round{20, 20, 20, 20, 20, 20, 20, 20};
    canvas.PushClipRect(TGlimraPosition::Create(0, 0, 40, 40), round);
    canvas.FillRect(0, 0, 40, 40, kRed);
    canvas.RestoreState(); // no saved state: the clip stays until the frame ends
    EXPECT_EQ(canvas.ClipDepth(), 1);
    const QImage& image = frame.Finish();
    EXPECT_EQ(PixelText(image, 1, 1), "#00000000");
    EXPECT_EQ(PixelText(image, 20, 20), "#FF0000FF");
    // The near corner of the pixel is about 21.2 from the centre and the far one about 19.8, with
    // a radius of 20, so its coverage must lie strictly between none and full.
    const int edge = Pixel(image, 5, 5).alpha(); // the circle passes through this pixel
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST(GlimraQtCanvasGui, ClipPathNeedsAPathAndEndsAtRestore) {
    TGlimraQtCanvas canvas;
    TFrame frame(canvas, 40, 20);
    canvas.ClipPath(0); // no path: nothing pushed
    EXPECT_EQ(canvas.ClipDepth(), 0);
    // Saved before the clip is pushed, so that the restore can take it off; no pop call is made
    // for it in this test.
    canvas.SaveState();
    canvas.MoveTo(0, 0);
    canvas.LineTo(20, 0);
    canvas.LineTo(20, 20);
    canvas.LineTo(0, 20);
    canvas.ClipPath(1);
    EXPECT_EQ(canvas.ClipDepth(), 1);
    canvas.FillRect(0, 0, 40, 10, kRed);
    canvas.RestoreState();
    EXPECT_EQ(canvas.ClipDepth(), 0);
    // Reaches x 30 only because the clip to the left half ended with the restore.
    canvas.FillRect(0, 10, 40, 10, kBlue);
    const QImage& image = frame.Finish();
    EXPECT_EQ(PixelText(image, 10, 5), "#FF0000FF");
    EXPECT_EQ(PixelText(image, 30, 5), "#00000000");
    EXPECT_EQ(PixelText(image, 30, 15), "#0000FFFF");
}

TEST(GlimraQtCanvasGui, DrawingOutsideFramesDoesNothing) {
    TGlimraQtCanvas canvas;
    // Not counted without a target, unlike the push below, and the transform set further down is
    // dropped as well, so the scale stays 1.
    canvas.SaveState();
    canvas.PushOpacity(0.5f);
    canvas.FillRect(0, 0, 10, 10, kRed);
    canvas.MultiplyTransform(2, 0, 0, 2, 0, 0);
    float sx = 0, sy = 0;
    canvas.GetTransformScale(sx, sy);
    // The push is counted, as outside any target it has nothing to push on.
    EXPECT_EQ(num(sx) + " " + num(sy) + " " + stacks(canvas), "1 1 states 0 clips 1");
    // Starting a frame resets the count, so a push left over from outside does not reach into it.
    TFrame frame(canvas, 4, 4);
    EXPECT_EQ(stacks(canvas), "states 0 clips 0");
}
