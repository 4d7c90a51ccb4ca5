// The offscreen bitmap on the Qt canvas: its pixels across sizes, drawing and copies.
#include "Glimra.Bitmap.h"

#include "CanvasQtTestSupport.h"
#include "Glimra.Canvas.Qt.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

using CanvasQtTest::Pixel;
using CanvasQtTest::Rgba;

class GlimraBitmapQtGui : public ::testing::Test {
protected:
    void SetUp() override { CanvasQtTest::EnsureApplication(); }

    static void fill(TGlimraDrawingCanvas& facade, float x, float y, float w, float h,
                     const TGlimraWebColor& color) {
        facade.SetFillOnly(color);
        facade.FillRect(x, y, w, h);
    }

    // The bitmap's premultiplied BGRA pixel read through ScanLine.
    static QColor scanPixel(const TGlimraBitmap& bitmap, int x, int y) {
        // The bytes lie in the order B, G, R, A, hence the reversed indexes. The colour stays
        // premultiplied, so a full comparison with a straight colour holds only for opaque pixels;
        // the clear ones are checked by alpha alone.
        const uint8_t* p = bitmap.ScanLine(y) + x * 4;
        return QColor(p[2], p[1], p[0], p[3]);
    }

    TGlimraQtCanvas canvas;
};

TEST_F(GlimraBitmapQtGui, SameSizeKeepsPixelsAndDrawingOtherSizesDiscardBoth) {
    TGlimraBitmap bitmap(20, 10, &canvas);
    TGlimraDrawingCanvas* facade = bitmap.BeginDraw(Rgba(255, 255, 255));
    ASSERT_NE(facade, nullptr);
    fill(*facade, 0, 0, 5, 10, Rgba(255, 0, 0));
    // Setting the size it already has must neither end the drawing nor drop the red strip; the
    // blue strip then goes through the same facade pointer.
    bitmap.SetSize(20, 10);
    ASSERT_TRUE(bitmap.Drawing());
    fill(*facade, 15, 0, 5, 10, Rgba(0, 0, 255));
    bitmap.EndDraw();
    EXPECT_EQ(scanPixel(bitmap, 2, 5), QColor(255, 0, 0));
    EXPECT_EQ(scanPixel(bitmap, 10, 5), QColor(255, 255, 255));
    EXPECT_EQ(scanPixel(bitmap, 17, 5), QColor(0, 0, 255));

    ASSERT_NE(bitmap.BeginDraw(Rgba(255, 255, 255)), nullptr);
    EXPECT_EQ(bitmap.BeginDraw(Rgba(0, 0, 0)), nullptr); // the first drawing goes on
    // One more column is enough to replace the surface. The facade pointer from the first
    // BeginDraw can still be asked, but it no longer has a canvas.
    bitmap.SetSize(21, 10);
    EXPECT_FALSE(bitmap.Drawing());
    EXPECT_EQ(facade->Canvas(), nullptr);
    EXPECT_EQ(bitmap.Width(), 21);
    EXPECT_EQ(scanPixel(bitmap, 2, 5).alpha(), 0); // a new, transparent surface
    bitmap.SetSize(0, 0);
    EXPECT_EQ(bitmap.Bits(), nullptr);
    EXPECT_EQ(bitmap.ScanLine(0), nullptr);
}

TEST_F(GlimraBitmapQtGui, ScaledDrawingCoversTheSurface) {
    TGlimraBitmap bitmap(&canvas);
    bitmap.Scale = 1;
    TGlimraDrawingCanvas* facade =
        bitmap.BeginDrawScaled(nullptr, 10, 10, Rgba(0, 0, 0, 0), 2.0f);
    ASSERT_NE(facade, nullptr);
    // The size passed in is in device pixels and the facade's is in units: 10 / 2 = 5.
    EXPECT_EQ(facade->Width, 5.0f);
    EXPECT_EQ(facade->Scale, 2.0f);
    // At scale 2 this covers 10 x 5 pixels, so row 4 is the last green one and row 5 is still
    // clear.
    fill(*facade, 0, 0, 5, 2.5f, Rgba(0, 128, 0));
    bitmap.EndDraw();
    // The scale of 2 belonged to that drawing; the bitmap's own Scale still reads 1.
    EXPECT_EQ(bitmap.Scale, 1.0f);
    EXPECT_EQ(scanPixel(bitmap, 9, 4), QColor(0, 128, 0));
    EXPECT_EQ(scanPixel(bitmap, 9, 5).alpha(), 0);
}

TEST_F(GlimraBitmapQtGui, BlitsKeepWhatLiesUnderTransparentPixels) {
    TGlimraBitmap bitmap(4, 2, &canvas);
    TGlimraDrawingCanvas* facade = bitmap.BeginDraw(Rgba(0, 0, 0, 0));
    ASSERT_NE(facade, nullptr);
    // Only the right half is painted; the left half stays transparent and shows what each blit
    // does to the white below.
    fill(*facade, 2, 0, 2, 2, Rgba(255, 0, 0));
    const struct {
        const char* name;
        bool opaque;
        bool paint; // PaintTo, which ends the drawing, rather than Blit
        QColor left;
    } cases[] = {
        {"blended while drawing", false, false, Qt::white},
        {"copied", true, false, QColor(0, 0, 0, 0)},
        {"painted", false, true, Qt::white},
    };
    // The order matters: the two Blit cases need the drawing still open, and PaintTo ends it, so
    // that case comes last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage window(8, 4, QImage::Format_ARGB32_Premultiplied);
        window.fill(Qt::white);
        {
            // The inner block ends the painter before the window's pixels are read.
            QPainter painter(&window);
            TGlimraDeviceContext dc(&painter);
            if (c.paint)
                bitmap.PaintTo(&dc, 1, 1, 4, 2, c.opaque);
            else
                bitmap.Blit(&dc, 1, 1, 4, 2, c.opaque);
        }
        EXPECT_EQ(bitmap.Drawing(), !c.paint);
        EXPECT_EQ(Pixel(window, 1, 1), c.left);
        // The blit starts at (1, 1), so window pixel (3, 2) is bitmap pixel (2, 1), inside the red
        // half.
        EXPECT_EQ(Pixel(window, 3, 2), QColor(255, 0, 0));
        EXPECT_EQ(Pixel(window, 0, 0), QColor(Qt::white));
    }

    // Onto a canvas frame, with half opacity over blue.
    TGlimraQtCanvas scene;
    CanvasQtTest::TFrame frame(scene, 6, 4);
    scene.FillRect(0, 0, 6, 4, Rgba(0, 0, 255));
    bitmap.DrawToCanvas(&scene, 0, 0, 4, 2, 0.5f);
    const QImage& drawn = frame.Finish();
    EXPECT_EQ(Pixel(drawn, 0, 0), QColor(0, 0, 255));
    // Half of 255 is about 128 for red, and blue keeps the other 127; the tolerance of 2 allows
    // for rounding.
    EXPECT_NEAR(Pixel(drawn, 3, 1).red(), 128, 2);
    EXPECT_NEAR(Pixel(drawn, 3, 1).blue(), 127, 2);
}

} // namespace
