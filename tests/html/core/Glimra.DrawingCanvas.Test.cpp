// The drawing facade as the tree control relies on it.
#include "Glimra.DrawingCanvas.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

using TTestCanvas = TRecordingCanvas;

// Besides the defaults, this pins down what the setters change beyond their arguments: the
// stroke-only and fill-only helpers switch the other tool off, and SetFont supplies a family when
// it gets none.
TEST(GlimraDrawingCanvasTest, FacadeStartsWithTheListedDefaults) {
    TGlimraDrawingCanvas facade;
    EXPECT_TRUE(TGlimraWebColor::Equal(facade.Pen.Color, TGlimraWebColor::Black()));
    EXPECT_EQ(facade.Pen.Width, 1.0f);
    EXPECT_EQ(facade.Pen.Style, 0);
    EXPECT_TRUE(TGlimraWebColor::Equal(facade.Brush.Color, TGlimraWebColor::White()));
    EXPECT_EQ(facade.Font.Family, "sans-serif");
    EXPECT_EQ(facade.Font.Size, 13.0f);
    // Measuring before a canvas is attached is allowed and gives 0.
    EXPECT_EQ(facade.TextWidth("Tg"), 0.0f);
    TTestCanvas canvas;
    facade.AttachSized(&canvas, 10, 20, 2.0f);
    // Attaching the same canvas again without a size drops the size and scale from AttachSized:
    // Width returns to 0 and Scale to 1.
    facade.Attach(&canvas);
    EXPECT_EQ(facade.Canvas(), &canvas);
    EXPECT_EQ(facade.Width, 0.0f);
    EXPECT_EQ(facade.Scale, 1.0f);
    // The last argument is the pen style. The brush goes to style 1, so later shapes are outlined
    // but not filled.
    facade.SetStrokeOnly({1, 2, 3, 4}, 2.5f, 2);
    EXPECT_EQ(facade.Brush.Style, 1);
    EXPECT_EQ(facade.Pen.Style, 2);
    // This undoes the call before it: the brush is solid again and the pen gets style 3, which
    // draws nothing.
    facade.SetFillOnly({9, 9, 9, 255});
    EXPECT_EQ(facade.Brush.Style, 0);
    EXPECT_EQ(facade.Pen.Style, 3);
    facade.SetFont(nullptr, 11.0f, true, {0, 0, 0, 255});
    EXPECT_EQ(facade.Font.Family, "sans-serif");
    EXPECT_EQ(facade.Font.Style, 1);
}

// Each row sends the same four calls through another pen and brush. FillRect ignores the pen and
// DrawLine the brush, while Rectangle and Circle use both, fill first. A circle becomes the
// ellipse in its bounding box: centre 5, 5 and radius 2 give 3 3 4 4.
TEST(GlimraDrawingCanvasTest, ShapesFollowPenAndBrush) {
    const struct {
        const char* name;
        // Pen styles are 0 solid, 1 dashed, 2 dotted and 3 none; brush 0 fills and 1 is clear. A
        // dashed frame turns the size into corners: x 1 plus width 3 gives the right edge 4, y 2
        // plus height 4 the bottom edge 6.
        uint8_t penStyle, brushStyle;
        std::vector<std::string> calls;
    } cases[] = {
        {"solid pen, solid brush", 0, 0,
         {"DrawLine 1 2 3 4 #000000FF 1 0", "FillRect 1 2 3 4 #FFFFFFFF",
          "FillRect 1 2 3 4 #FFFFFFFF", "DrawRectangle 1 2 3 4 #000000FF 1",
          "FillEllipse 3 3 4 4 #FFFFFFFF", "DrawEllipse 3 3 4 4 #000000FF 1"}},
        // Dashes and dots frame with four lines, clockwise from the top; ellipses stay solid.
        {"dashed pen, clear brush", 1, 1,
         {"DrawLine 1 2 3 4 #000000FF 1 3", "DrawLine 1 2 4 2 #000000FF 1 3",
          "DrawLine 4 2 4 6 #000000FF 1 3", "DrawLine 4 6 1 6 #000000FF 1 3",
          "DrawLine 1 6 1 2 #000000FF 1 3", "DrawEllipse 3 3 4 4 #000000FF 1"}},
        {"dotted pen", 2, 1,
         {"DrawLine 1 2 3 4 #000000FF 1 2", "DrawLine 1 2 4 2 #000000FF 1 2",
          "DrawLine 4 2 4 6 #000000FF 1 2", "DrawLine 4 6 1 6 #000000FF 1 2",
          "DrawLine 1 6 1 2 #000000FF 1 2", "DrawEllipse 3 3 4 4 #000000FF 1"}},
        {"no pen", 3, 0,
         {"FillRect 1 2 3 4 #FFFFFFFF", "FillRect 1 2 3 4 #FFFFFFFF",
          "FillEllipse 3 3 4 4 #FFFFFFFF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        facade.Pen.Style = c.penStyle;
        facade.Brush.Style = c.brushStyle;
        facade.DrawLine(1, 2, 3, 4);
        facade.FillRect(1, 2, 3, 4);
        facade.Rectangle(1, 2, 3, 4);
        facade.Circle(5, 5, 2);
        EXPECT_EQ(canvas.Calls, c.calls);
    }
}

// All the calls go to one canvas, so the expected list also shows which of them add nothing: the
// polyline without a pen and the polygon with a single point. The last polyline has a solid pen
// and is sent as one DrawPolyline call.
TEST(GlimraDrawingCanvasTest, PathsCloseAndStrokeOnlyWithAPen) {
    TRecordingCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    const TGlimraPointF triangle[] = {{0, 0}, {4, 0}, {2, 3}};
    facade.Polygon(triangle, 3);
    // From here the pen is off, so the second polygon ends in FillPath instead of the combined
    // call.
    facade.SetFillOnly(TGlimraWebColor::Create(1, 2, 3));
    facade.Polygon(triangle, 3);
    facade.Polyline(triangle, 3);
    facade.Polygon(triangle, 1);
    facade.SetStrokeOnly(TGlimraWebColor::Create(9, 9, 9), 2, 0);
    facade.Polyline(triangle, 3);
    EXPECT_EQ(canvas.Calls,
              (std::vector<std::string>{
                  "BeginPath", "MoveTo 0 0", "LineTo 4 0", "LineTo 2 3", "ClosePath",
                  "FillAndStrokePath #FFFFFFFF #000000FF 1 0", "BeginPath", "MoveTo 0 0",
                  "LineTo 4 0", "LineTo 2 3", "ClosePath", "FillPath #010203FF 0",
                  "DrawPolyline 0 0 4 0 2 3 #090909FF 2"}));
}

// A font belongs to the canvas that made it, so a facade that moves to another canvas has to ask
// that one for its own, even though the font fields haven't changed.
TEST(GlimraDrawingCanvasTest, FontHandleFollowsTheAttachedCanvas) {
    TRecordingCanvas first, second;
    TGlimraDrawingCanvas facade;
    facade.Attach(&first);
    EXPECT_EQ(facade.TextWidth("abc"), 18.0f);
    // The height uses the font already made for the width; the list below has one entry for
    // sans-serif 13.
    EXPECT_EQ(facade.TextHeight(), 16.0f);
    facade.SetFont("DejaVu Sans", 11, true, TGlimraWebColor::Black());
    facade.TextWidth("abc");
    EXPECT_EQ(first.Named("CreateFont"),
              (std::vector<std::string>{"CreateFont sans-serif 13 400",
                                        "CreateFont DejaVu Sans 11 700"}));
    facade.Attach(&second);
    facade.TextWidth("abc");
    // One font is enough here, since the second canvas is measured with the DejaVu font alone.
    EXPECT_EQ(second.Named("CreateFont").size(), 1u);
    // Without a font the canvas measures nothing.
    TRecordingCanvas fontless;
    fontless.FailFonts = true;
    facade.Attach(&fontless);
    EXPECT_EQ(facade.TextWidth("abc"), 0.0f);
    EXPECT_EQ(facade.MeasureText("abc", 0, TGlimraTextStyle{}).Width, 0.0f);
}

// Each code point is 6 px wide, the ellipsis included. At 40 px "Hello" plus the ellipsis takes
// 36, and one more character would make 42. The accented letter counts as two code points, so with
// the ellipsis it needs 18 px. If nothing fits, the ellipsis comes back alone, even when it is
// wider than the limit, as at 3 px.
TEST(GlimraDrawingCanvasTest, EllipsizeCutsAtGraphemes) {
    TRecordingCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    const struct {
        const char* text;
        float width;
        const char* result;
    } cases[] = {
        {"Hello world", 66, "Hello world"},
        {"Hello world", 40, "Hello\xE2\x80\xA6"},
        // The accent stays with its letter: "e" alone would fit 12 px.
        {"e\xCC\x81tude", 12, "\xE2\x80\xA6"},
        {"e\xCC\x81tude", 18, "e\xCC\x81\xE2\x80\xA6"},
        {"Hello", 3, "\xE2\x80\xA6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(facade.Ellipsize(c.text, c.width), c.result);
    }
}

TEST(GlimraDrawingCanvasTest, TextRectAlignsAndClips) {
    const struct {
        // Horizontal 0 is left, 1 right and 2 centred; vertical 5 is centred, 6 the bottom, and 0
        // stays at the top. The text is 24 by 16 px in a box of 100 by 40 at 10, 20: right gives
        // 10 + 100 - 24 = 86, centred 10 + 76 / 2 = 48 and 20 + 24 / 2 = 32, bottom 20 + 40 - 16 =
        // 44.
        uint8_t horz, vert;
        const char* run;
    } cases[] = {
        {0, 0, "DrawTextRun abcd 1 #000000FF 10 20"},
        {1, 0, "DrawTextRun abcd 1 #000000FF 86 20"},
        {2, 5, "DrawTextRun abcd 1 #000000FF 48 32"},
        {0, 6, "DrawTextRun abcd 1 #000000FF 10 44"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.horz) + "/" + std::to_string(c.vert));
        TRecordingCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        // A style built without DefaultTextStyle already clips, as the PushClipRect check shows.
        TGlimraTextStyle style;
        style.HorzAlign = c.horz;
        style.VertAlign = c.vert;
        facade.TextRect(10, 20, 100, 40, "abcd", style);
        EXPECT_EQ(canvas.Named("DrawTextRun"), (std::vector<std::string>{c.run}));
        EXPECT_EQ(canvas.Named("PushClipRect"),
                  (std::vector<std::string>{"PushClipRect 10 20 100 40"}));
    }
}
