// The offscreen bitmap's states, sizes and scales on a canvas that records surface drawing.
#include "Glimra.Bitmap.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A recording canvas that can refuse surface drawing, at a settable device scale.
class TSurfaceCanvas : public TRecordingCanvas {
public:
    bool BeginBitmapDraw(TGlimraSurface* surface, float scale) override {
        // A refusal returns before the base is reached, so the log holds only the refused line and
        // the base's drawing state stays untouched.
        if (RefuseDrawing) {
            Add("BeginBitmapDraw refused");
            return false;
        }
        return TRecordingCanvas::BeginBitmapDraw(surface, scale);
    }
    float GetDeviceScale() override { return DeviceScale; }
    void DrawSurface(TGlimraSurface* surface, float x, float y, float w, float h,
                     float opacity) override {
        // The surface is logged by its width, not its address, which lets a test name the expected
        // line in advance.
        Add("DrawSurface " + std::to_string(surface->Width) + " " + Rect(x, y, w, h) + " " +
            Num(opacity));
    }

    float DeviceScale = 1.0f;
    bool RefuseDrawing = false;
};

TEST(GlimraBitmapTest, SizesAndSurfaces) {
    // The limit is on the product, not on a side: 8192 x 8192 is exactly 67,108,864 pixels and
    // passes, while one more row makes 67,117,056 and leaves the bitmap without a surface.
    const struct {
        const char* name;
        int32_t width, height;
        bool surface;
    } cases[] = {
        {"ordinary", 30, 20, true},
        {"one pixel", 1, 1, true},
        {"zero width", 0, 20, false},
        {"negative height", 30, -1, false},
        {"8192 x 8192", 8192, 8192, true},
        {"one row more than 67,108,864 pixels", 8192, 8193, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSurfaceCanvas canvas;
        canvas.SurfacesHaveBits = true;
        TGlimraBitmap bitmap(c.width, c.height, &canvas);
        // A refused size reads back as 0 x 0 with stride 0, not as the numbers asked for, so
        // callers can tell from Width alone that there are no pixels.
        EXPECT_EQ(bitmap.Width(), c.surface ? c.width : 0);
        EXPECT_EQ(bitmap.Height(), c.surface ? c.height : 0);
        EXPECT_EQ(bitmap.Stride(), c.surface ? c.width * 4 : 0);
        EXPECT_EQ(bitmap.Bits() != nullptr, c.surface);
        EXPECT_EQ(bitmap.ScanLine(0) != nullptr, c.surface);
        EXPECT_EQ(bitmap.ScanLine(-1), nullptr);
        // One row past the end gives null. Without a surface row 0 is already past the end.
        EXPECT_EQ(bitmap.ScanLine(c.surface ? c.height : 0), nullptr);
        if (c.surface) {
            // Rows lie top down with no padding: for 30 x 20 the stride is 120 bytes and the last
            // row starts 19 * 120 = 2280 bytes in.
            EXPECT_EQ(bitmap.ScanLine(c.height - 1),
                      bitmap.Bits() + size_t(c.height - 1) * size_t(c.width) * 4);
        }
        EXPECT_EQ(bitmap.BeginDraw(TGlimraWebColor::White()) != nullptr, c.surface);
    }

    // A canvas whose surfaces come without pixels leaves the bitmap without a surface.
    TSurfaceCanvas canvas;
    canvas.SurfacesHaveBits = false;
    TGlimraBitmap bitmap(10, 10, &canvas);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.BeginDrawCore(), nullptr);
    // 0 x 0 on a fresh bitmap asks for nothing.
    TSurfaceCanvas fresh;
    TGlimraBitmap empty(&fresh);
    empty.SetSize(0, 0);
    EXPECT_TRUE(fresh.Named("CreateSurface").empty());
}

TEST(GlimraBitmapTest, DrawsOnceAtATime) {
    TSurfaceCanvas canvas;
    canvas.SurfacesHaveBits = true;
    TGlimraBitmap bitmap(40, 20, &canvas);
    bitmap.Scale = 2;
    TGlimraDrawingCanvas* facade = bitmap.BeginDraw(TGlimraWebColor::White());
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->Canvas(), &canvas);
    // The facade's size is in units before scaling: the 40 x 20 pixel surface at scale 2 gives 20
    // x 10.
    EXPECT_EQ(facade->Width, 20.0f);
    EXPECT_EQ(facade->Height, 10.0f);
    EXPECT_EQ(facade->Scale, 2.0f);
    // While a drawing is open both ways of beginning return null, and neither reaches the canvas:
    // the log checked below has a single BeginBitmapDraw.
    EXPECT_EQ(bitmap.BeginDraw(TGlimraWebColor::White()), nullptr);
    EXPECT_EQ(bitmap.BeginDrawCore(), nullptr);
    bitmap.SetSize(40, 20); // the same size: still drawing
    EXPECT_TRUE(bitmap.Drawing());
    EXPECT_EQ(facade->Canvas(), &canvas);
    bitmap.SetSize(41, 20); // another size ends the drawing
    EXPECT_FALSE(bitmap.Drawing());
    // The facade object can still be asked after its drawing has ended, but it no longer leads to
    // a canvas, so code that kept the pointer has to check for null.
    EXPECT_EQ(facade->Canvas(), nullptr);
    EXPECT_EQ(canvas.Named("BeginBitmapDraw"), (std::vector<std::string>{"BeginBitmapDraw 40 20 2"}));
    EXPECT_EQ(canvas.Named("Clear"), (std::vector<std::string>{"Clear #FFFFFFFF"}));
    EXPECT_EQ(canvas.Named("EndBitmapDraw").size(), 1u);
    // Two surfaces for three sizes given: the repeated 40 x 20 kept the surface it had.
    EXPECT_EQ(canvas.Named("CreateSurface"),
              (std::vector<std::string>{"CreateSurface 40 20", "CreateSurface 41 20"}));

    // The bitmap has a valid 41 x 20 surface and no open drawing here, so the null comes from the
    // scale alone. NaN needs its own case because it compares false with everything.
    for (float scale : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(scale);
        bitmap.Scale = scale;
        EXPECT_EQ(bitmap.BeginDrawCore(), nullptr);
    }
    bitmap.Scale = 1;
    canvas.RefuseDrawing = true;
    EXPECT_EQ(bitmap.BeginDraw(TGlimraWebColor::White()), nullptr);
    // A refusal by the canvas must not leave the bitmap marked as drawing, or the BeginDrawCore
    // below would be turned away as a second one.
    EXPECT_FALSE(bitmap.Drawing());

    canvas.RefuseDrawing = false;
    ASSERT_NE(bitmap.BeginDrawCore(), nullptr);
    bitmap.PaintTo(nullptr, 0, 0, 41, 20, true); // ends the drawing first
    EXPECT_FALSE(bitmap.Drawing());
    TSurfaceCanvas target;
    bitmap.DrawToCanvas(&target, 1, 2, 3, 4, 0.5f);
    EXPECT_EQ(target.Named("DrawSurface"), (std::vector<std::string>{"DrawSurface 41 1 2 3 4 0.5"}));
    bitmap.EndDraw(); // idle: nothing
    // One end came from the resize and one from PaintTo; DrawToCanvas and the idle EndDraw added
    // none.
    EXPECT_EQ(canvas.Named("EndBitmapDraw").size(), 2u);
}

TEST(GlimraBitmapTest, ScaledDrawingKeepsScale) {
    // The device scale enlarges the surface, the extra scale only shrinks the facade's units. With
    // 1.5 and 2, 4 x 4 becomes a 6 x 6 surface, drawn at scale 3 and so 6 / 3 = 2 units wide. With
    // 1.5 alone, 5 x 3 is 7.5 x 4.5 pixels, which round to the even 8 and 4.
    const struct {
        const char* name;
        float deviceScale, extraScale;
        int32_t width, height;
        const char* surface; // the CreateSurface call, empty for none
        float facadeWidth, facadeScale;
    } cases[] = {
        {"plain", 1, 1, 30, 10, "CreateSurface 30 10", 30, 1},
        {"extra scale 2", 1, 2, 30, 10, "CreateSurface 30 10", 15, 2},
        {"extra scale 0 counts as 1", 1, 0, 30, 10, "CreateSurface 30 10", 30, 1},
        {"extra scale -1 counts as 1", 1, -1, 30, 10, "CreateSurface 30 10", 30, 1},
        {"extra scale NaN counts as 1", 1, std::numeric_limits<float>::quiet_NaN(), 30, 10,
         "CreateSurface 30 10", 30, 1},
        {"extra scale 20 counts as 1", 1, 20, 30, 10, "CreateSurface 30 10", 30, 1},
        {"device scale 1.5, halves to even", 1.5f, 1, 5, 3, "CreateSurface 8 4", 8 / 1.5f, 1.5f},
        {"device scale 1.5 and extra 2", 1.5f, 2, 4, 4, "CreateSurface 6 6", 2, 3},
        {"device scale NaN counts as 1", std::numeric_limits<float>::quiet_NaN(), 1, 30, 10,
         "CreateSurface 30 10", 30, 1},
        {"device scale 17 counts as 1", 17, 1, 30, 10, "CreateSurface 30 10", 30, 1},
        {"zero height", 1, 1, 30, 0, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSurfaceCanvas canvas;
        canvas.SurfacesHaveBits = true;
        canvas.DeviceScale = c.deviceScale;
        TGlimraBitmap bitmap(&canvas);
        // A value that none of the cases expects on the facade, so the check below shows that the
        // scaled drawing leaves the bitmap's own Scale alone, whether it succeeds or not.
        bitmap.Scale = 0.75f;
        TGlimraDrawingCanvas* facade =
            bitmap.BeginDrawScaled(nullptr, c.width, c.height, TGlimraWebColor::White(),
                                   c.extraScale);
        EXPECT_EQ(bitmap.Scale, 0.75f);
        if (!*c.surface) {
            EXPECT_EQ(facade, nullptr);
            EXPECT_TRUE(canvas.Named("CreateSurface").empty());
            continue;
        }
        ASSERT_NE(facade, nullptr);
        EXPECT_EQ(canvas.Named("CreateSurface"), (std::vector<std::string>{c.surface}));
        EXPECT_FLOAT_EQ(facade->Width, c.facadeWidth);
        EXPECT_FLOAT_EQ(facade->Scale, c.facadeScale);
        // The first scaled drawing is still open, so a second one is refused even with the same
        // size.
        EXPECT_EQ(bitmap.BeginDrawScaled(nullptr, c.width, c.height, TGlimraWebColor::White(), 1),
                  nullptr);
    }
}

TEST(GlimraBitmapTest, DefaultsToTheSharedCanvas) {
    TGlimraBitmap bitmap;
    EXPECT_EQ(bitmap.Canvas(), Glimra::Engine::SharedCanvas());
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Bits(), nullptr);
    bitmap.Blit(nullptr, 0, 0, 1, 1, false); // no surface: nothing
}

} // namespace
