// The paint box offscreen: buffer life, logical size at 144 dpi in both modes, the zero-size
// fallback and a throwing handler.
#include "Glimra.PaintBox.h"

#include "CanvasQtTestSupport.h"
#include "Exception.h"
#include "GUI.Platform.Qt.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Paints the box into images and checks both the pixels and what the paint handler was handed. The
// recorder stores its observations in this record and in a sender variable, which the tests read
// once the frame is over. Direct and buffered painting get the same checks where possible, since
// the canvas belongs to the box in one mode and is the engine's shared one in the other. After a
// frame, the canvas must have no painter left and the buffer must not be drawing.
struct TSeen {
    int Calls = 0;
    // Minus one cannot pass for a measured size; the zero-size test expects a width of 0, which a
    // zero default would satisfy without any call.
    float Width = -1, Height = -1, Scale = -1;
    TGlimraCanvas* Canvas = nullptr;
};

// Records what the handler sees and fills the logical square (0, 0, 50, 50) red.
TGlimraPaintEvent recorder(TSeen& seen, TGlimraPaintBox*& sender) {
    // Both variables are captured by reference, so they must outlive the last paint that uses this
    // handler.
    return [&seen, &sender](TGlimraPaintBox* box, TGlimraDrawingCanvas* canvas) {
        ++seen.Calls;
        sender = box;
        seen.Width = canvas->Width;
        seen.Height = canvas->Height;
        seen.Scale = canvas->Scale;
        // Read during the call, because the facade may be detached once the frame ends.
        seen.Canvas = canvas->Canvas();
        canvas->SetFillOnly(CanvasQtTest::Rgba(255, 0, 0));
        canvas->FillRect(0, 0, 50, 50);
    };
}

} // namespace

TEST(GlimraPaintBoxGui, StartsWhiteAndUnbuffered) {
    CanvasQtTest::EnsureApplication();
    TGlimraPaintBox box;
    EXPECT_EQ(box.Color(), 0xFFFFFF);
    EXPECT_EQ(box.width(), 200);
    EXPECT_EQ(box.height(), 150);
    EXPECT_FALSE(box.Buffered());
    EXPECT_TRUE(box.OwnsCanvas());
    // Without a handler only the background shows.
    box.resize(20, 10);
    const QImage image = box.grab().toImage();
    EXPECT_EQ(CanvasQtTest::PixelText(image, 0, 0), "#FFFFFFFF");
    EXPECT_EQ(CanvasQtTest::PixelText(image, 19, 9), "#FFFFFFFF");
}

TEST(GlimraPaintBoxGui, BufferExistsExactlyWhileBuffered) {
    CanvasQtTest::EnsureApplication();
    TGlimraPaintBox box;
    // Covers both switches as well as setting the same value twice in a row, which must neither
    // drop nor wrongly create a buffer.
    for (bool value : {true, true, false, false, true, false, true}) {
        SCOPED_TRACE(value);
        box.SetBuffered(value);
        EXPECT_EQ(box.Buffered(), value);
        EXPECT_EQ(box.Buffer() != nullptr, value);
        // A buffered box borrows the engine's shared canvas, so it must not claim ownership of it.
        EXPECT_EQ(box.OwnsCanvas(), !value);
        if (value) {
            EXPECT_EQ(box.Canvas(), Glimra::Engine::SharedCanvas());
            EXPECT_EQ(box.Buffer()->Canvas(), box.Canvas());
        } else {
            EXPECT_NE(box.Canvas(), Glimra::Engine::SharedCanvas());
        }
    }
}

TEST(GlimraPaintBoxGui, HandlerDrawsInLogicalPixelsInBothModes) {
    CanvasQtTest::EnsureApplication();
    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "direct");
        QWidget form;
        form.resize(200, 100);
        // 144 dpi against the usual 96 gives the scale of 1.5 expected below.
        Glimra::ControlBase::SetPixelsPerInch(&form, 144);
        // The form is the parent and deletes the box.
        auto* box = new TGlimraPaintBox(&form);
        box->SetBuffered(buffered);
        box->setGeometry(0, 0, 150, 90); // 100 x 60 logical pixels
        // The colour value holds blue in its high byte, while the pixel texts below list red,
        // green, blue, alpha.
        box->SetColor(0x00FF0000);       // blue
        TSeen seen;
        TGlimraPaintBox* sender = nullptr;
        box->OnPaint = recorder(seen, sender);
        const QImage image = box->grab().toImage();
        // One grab must lead to exactly one handler call, in buffered mode too.
        EXPECT_EQ(seen.Calls, 1);
        EXPECT_EQ(sender, box);
        EXPECT_EQ(seen.Width, 100);
        EXPECT_EQ(seen.Height, 60);
        EXPECT_EQ(seen.Scale, 1.5f);
        // 50 logical pixels cover 75 device pixels.
        EXPECT_EQ(CanvasQtTest::PixelText(image, 74, 74), "#FF0000FF");
        // Column 75 is the first one right of the red square, which ends at 74, so an error of one
        // pixel in the scaling shows here.
        EXPECT_EQ(CanvasQtTest::PixelText(image, 75, 10), "#0000FFFF");
        EXPECT_EQ(CanvasQtTest::PixelText(image, 10, 75), "#0000FFFF");
        EXPECT_EQ(CanvasQtTest::PixelText(image, 149, 89), "#0000FFFF");
        if (buffered) {
            EXPECT_NE(seen.Canvas, nullptr);
            // The buffer is measured in device pixels, although the handler saw a width of 100.
            EXPECT_EQ(box->Buffer()->Width(), 150);
            EXPECT_FALSE(box->Buffer()->Drawing());
        }
        // The canvas is free again after the frame.
        EXPECT_EQ(static_cast<TGlimraQtCanvas*>(box->Canvas())->Painter(), nullptr);
    }
}

TEST(GlimraPaintBoxGui, ZeroSizedBufferedBoxPaintsDirectly) {
    CanvasQtTest::EnsureApplication();
    TGlimraPaintBox box;
    box.SetBuffered(true);
    box.resize(0, 40);
    TSeen seen;
    TGlimraPaintBox* sender = nullptr;
    box.OnPaint = recorder(seen, sender);
    // Called directly, since a grab at width 0 has no pixels to render.
    box.PaintCanvas();
    EXPECT_EQ(seen.Calls, 1);
    EXPECT_EQ(seen.Canvas, box.Canvas()); // the control's own facade, not the buffer's
    EXPECT_EQ(seen.Width, 0);
    // The buffer object still exists in this mode but stays empty.
    EXPECT_EQ(box.Buffer()->Width(), 0);
    EXPECT_FALSE(box.Buffer()->Drawing());
}

TEST(GlimraPaintBoxGui, ThrowingHandlerEndsDrawingAndRestoresTheScale) {
    CanvasQtTest::EnsureApplication();
    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "direct");
        QWidget form;
        form.resize(100, 100);
        Glimra::ControlBase::SetPixelsPerInch(&form, 144);
        auto* box = new TGlimraPaintBox(&form);
        box->SetBuffered(buffered);
        box->setGeometry(0, 0, 60, 60);
        TGlimraCanvas* canvas = box->Canvas();
        // Differs from the form's 1.5, so a scale left over from the frame would be noticed.
        canvas->SetScale(1.25f);
        TGlimraDrawingCanvas* handed = nullptr;
        box->OnPaint = [&handed](TGlimraPaintBox*, TGlimraDrawingCanvas* facade) {
            // Stored before the throw so that the facade can be examined after the frame.
            handed = facade;
            throw Exception("handler failed");
        };
        std::string reported;
        // The exception is raised inside Qt's paint handling, so the test learns of it through
        // this hook and not from a catch around grab().
        GUI::Platform::Qt::SetExceptionHook(
            [&reported](const std::exception& error) { reported = error.what(); });
        box->grab();
        // The hook refers to a local string of this loop pass and has to be removed before that
        // goes out of scope.
        GUI::Platform::Qt::SetExceptionHook(nullptr);
        EXPECT_EQ(reported, "handler failed");
        EXPECT_EQ(static_cast<TGlimraQtCanvas*>(canvas)->Painter(), nullptr);
        ASSERT_NE(handed, nullptr);
        EXPECT_EQ(handed->Canvas(), nullptr); // detached
        // Only the direct mode compares the scale; the buffered mode checks that the buffer's
        // drawing has ended.
        if (buffered)
            EXPECT_FALSE(box->Buffer()->Drawing());
        else
            EXPECT_EQ(canvas->Scale, 1.25f);
        // The next frame paints normally.
        TSeen seen;
        TGlimraPaintBox* sender = nullptr;
        box->OnPaint = recorder(seen, sender);
        // Proves that the failed frame left nothing behind that blocks painting: the new handler
        // runs once and its red reaches the image.
        const QImage image = box->grab().toImage();
        EXPECT_EQ(seen.Calls, 1);
        EXPECT_EQ(CanvasQtTest::PixelText(image, 10, 10), "#FF0000FF");
    }
}
