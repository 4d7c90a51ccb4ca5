// The facade's corner masks, polygons, font list, decorations and detached calls, on the
// recording canvas.
#include "Glimra.DrawingCanvas.h"

#include "FixedAdvanceCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Calls = std::vector<std::string>;

// A radius that isn't above 0, NaN included, and an empty mask end in the same two calls as a
// plain rectangle. Otherwise the radius is capped at half the short side: 9 on a 40 by 10 box
// becomes min(9, 10 / 2) = 5. Mask 10 is 2 | 8, which between them pick the top-right and
// bottom-left corners. A square corner adds no curve to the outline path.
TEST(GlimraDrawingCanvasShapesTest, RoundRectCornersFallsBackAndCapsTheRadius) {
    const struct {
        const char* name;
        float radius;
        uint8_t mask;
        // The comparison covers order as well as content: the fill has to come before the outline,
        // or it would paint over the inner half of the stroke.
        Calls calls;
    } cases[] = {
        {"radius 0", 0, 15, {"FillRect 10 20 40 10 #FFFFFFFF", "DrawRectangle 10 20 40 10 #000000FF 1"}},
        {"negative radius", -1, 15,
         {"FillRect 10 20 40 10 #FFFFFFFF", "DrawRectangle 10 20 40 10 #000000FF 1"}},
        {"NaN radius", std::numeric_limits<float>::quiet_NaN(), 15,
         {"FillRect 10 20 40 10 #FFFFFFFF", "DrawRectangle 10 20 40 10 #000000FF 1"}},
        {"mask 0", 4, 0, {"FillRect 10 20 40 10 #FFFFFFFF", "DrawRectangle 10 20 40 10 #000000FF 1"}},
        // Above half the short side: a stadium with radius 5.
        {"stadium", 9, 15,
         {"FillRoundedRect 10 20 40 10 5 5 5 5 #FFFFFFFF", "BeginPath", "MoveTo 15 20",
          "LineTo 45 20", "BezierTo 47.7614 20 50 22.2386 50 25", "LineTo 50 25",
          "BezierTo 50 27.7614 47.7614 30 45 30", "LineTo 15 30",
          "BezierTo 12.2386 30 10 27.7614 10 25", "LineTo 10 25",
          "BezierTo 10 22.2386 12.2386 20 15 20", "ClosePath", "StrokePath #000000FF 1"}},
        // Top-right and bottom-left only: the other corners are square.
        {"mask 10", 4, 10,
         {"FillRoundedRect 10 20 40 10 0 4 0 4 #FFFFFFFF", "BeginPath", "MoveTo 10 20",
          "LineTo 46 20", "BezierTo 48.2091 20 50 21.7909 50 24", "LineTo 50 30",
          "LineTo 14 30", "BezierTo 11.7909 30 10 28.2091 10 26", "LineTo 10 20", "ClosePath",
          "StrokePath #000000FF 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new canvas and facade for each row keep recorded calls and pen state from leaking into
        // the next one.
        TFixedAdvanceCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        facade.RoundRectCorners(10, 20, 40, 10, c.radius, c.mask);
        EXPECT_EQ(canvas.Calls, c.calls);
    }
}

TEST(GlimraDrawingCanvasShapesTest, OutlinesAndSegmentsFollowThePen) {
    const TGlimraPointF points[] = {{0, 0}, {4, 0}, {4, 3}};
    const struct {
        const char* name;
        // Pen 1 is dashed and 3 draws nothing; brush 0 fills and 1 doesn't. The canvas numbers its
        // dash styles differently: pen 1 reaches DrawLine as a trailing 3.
        uint8_t pen, brush;
        Calls calls;
    } cases[] = {
        // A dashed rounded outline is stroked solid; a dashed polyline restarts per segment.
        {"dash", 1, 1,
         {"BeginPath", "MoveTo 0 0", "LineTo 4 0", "LineTo 4 3", "ClosePath",
          "StrokePath #000000FF 1", "DrawLine 0 0 4 0 #000000FF 1 3",
          "DrawLine 4 0 4 3 #000000FF 1 3", "BeginPath", "MoveTo 3 0", "LineTo 7 0",
          "BezierTo 8.65685 0 10 1.34315 10 3", "LineTo 10 3",
          "BezierTo 10 4.65685 8.65685 6 7 6", "LineTo 3 6", "BezierTo 1.34315 6 0 4.65685 0 3",
          "LineTo 0 3", "BezierTo 0 1.34315 1.34315 0 3 0", "ClosePath",
          "StrokePath #000000FF 1", "DrawEllipse 0 0 10 6 #000000FF 1"}},
        {"fill only", 3, 0,
         {"BeginPath", "MoveTo 0 0", "LineTo 4 0", "LineTo 4 3", "ClosePath",
          "FillPath #FFFFFFFF 0", "FillRoundedRect 0 0 10 6 3 3 3 3 #FFFFFFFF",
          "FillEllipse 0 0 10 6 #FFFFFFFF"}},
        {"neither", 3, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFixedAdvanceCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        facade.Pen.Style = c.pen;
        facade.Brush.Style = c.brush;
        facade.Polygon(points, 3);
        // An open line has no inside, so the brush plays no part: the fill-only row holds no call
        // for it.
        facade.Polyline(points, 3);
        // Radius 4 is capped to 3 because the box is 6 high, so the top edge runs from x = 3 to x
        // = 7 and FillRoundedRect gets four threes.
        facade.RoundRect(0, 0, 10, 6, 4);
        facade.Ellipse(0, 0, 10, 6);
        // Fewer than two points draw nothing.
        facade.Polygon(points, 1);
        facade.Polygon(points, 0);
        facade.Polyline(points, 1);
        EXPECT_EQ(canvas.Calls, c.calls);
    }
}

// Two points are the fewest that still draw. With both a pen and a brush the path is filled and
// stroked by one combined call, not by two paths.
TEST(GlimraDrawingCanvasShapesTest, TwoPointPolygonIsAClosedPath) {
    TFixedAdvanceCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    const TGlimraPointF points[] = {{1, 1}, {5, 5}};
    facade.Polygon(points, 2);
    EXPECT_EQ(canvas.Calls, (Calls{"BeginPath", "MoveTo 1 1", "LineTo 5 5", "ClosePath",
                                   "FillAndStrokePath #FFFFFFFF #000000FF 1 0"}));
}

TEST(GlimraDrawingCanvasShapesTest, DetachedFacadeDoesNothing) {
    TFixedAdvanceCanvas canvas;
    TGlimraDrawingCanvas facade;
    // A real canvas is attached first, so a facade that held on to it after Detach would leave
    // calls in the recorder.
    facade.AttachSized(&canvas, 100, 50, 2);
    facade.Detach();
    EXPECT_EQ(facade.Canvas(), nullptr);
    const TGlimraPointF points[] = {{0, 0}, {4, 0}, {4, 3}};
    facade.Save();
    facade.ClipRect(0, 0, 5, 5);
    facade.DrawLine(0, 0, 1, 1);
    facade.FillRect(0, 0, 1, 1);
    facade.Rectangle(0, 0, 1, 1);
    facade.RoundRect(0, 0, 10, 10, 2);
    facade.RoundRectCorners(0, 0, 10, 10, 2, 5);
    facade.Ellipse(0, 0, 1, 1);
    facade.Circle(0, 0, 1);
    facade.Polygon(points, 3);
    facade.Polyline(points, 3);
    TRecordingImage image(1, 2, 2);
    facade.DrawImage(&image, 0, 0, 1, 1);
    facade.TextOut(0, 0, "abc");
    facade.TextRect(0, 0, 50, 50, "abc", TGlimraTextStyle{});
    facade.Restore();
    EXPECT_EQ(facade.TextWidth("abc"), 0);
    EXPECT_EQ(facade.TextHeight(), 0);
    // Even at 1 px the text comes back whole: without a canvas its width is 0, which fits.
    EXPECT_EQ(facade.Ellipsize("abc", 1), "abc");
    EXPECT_EQ(facade.FitPrefix("abc", 0, 3, 1, {}), 3u); // everything measures 0
    TGlimraTextLayout layout;
    // The layout and the lines start with stale values, so the zeros below prove that LayoutText
    // resets its outputs before it gives up.
    layout.LineCount = 7;
    TGlimraTextLayoutLines lines(2);
    facade.LayoutText(layout, "abc", 10, 10, TGlimraTextStyle{}, lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(layout.LineCount, 0);
    EXPECT_EQ(layout.LineHeight, 0);
    // The streamed front() runs only when the check fails, and then the list has at least one
    // entry.
    EXPECT_TRUE(canvas.Calls.empty()) << canvas.Calls.front();
}

// SetFont replaces the whole style instead of merging it: the flags 2 | 4 | 8 are gone after the
// first call, and bold leaves exactly 1. An empty family name falls back to sans-serif. None of
// this needs a canvas.
TEST(GlimraDrawingCanvasShapesTest, SetFontResetsStyleAndFamily) {
    TGlimraDrawingCanvas facade;
    facade.Font.Style = 2 | 4 | 8;
    facade.SetFont("", 11, false, TGlimraWebColor::Create(1, 2, 3));
    EXPECT_EQ(facade.Font.Family, "sans-serif");
    EXPECT_EQ(facade.Font.Style, 0);
    EXPECT_EQ(facade.Font.Size, 11);
    facade.SetFont("DejaVu Serif", 12, true, TGlimraWebColor::Black());
    EXPECT_EQ(facade.Font.Family, "DejaVu Serif");
    EXPECT_EQ(facade.Font.Style, 1);
}

// The list is keyed by family, size and the style bits that change the font, here 1 and 2. It
// holds four entries and replaces the one added first, even if that one was used a moment ago.
TEST(GlimraDrawingCanvasShapesTest, FontListKeepsFourFontsPerCanvas) {
    TFixedAdvanceCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    // Measuring is what makes the facade look up a font for the fields just set.
    auto use = [&](const char* family, float size, uint8_t style) {
        facade.Font.Family = family;
        facade.Font.Size = size;
        facade.Font.Style = style;
        facade.TextWidth("x");
    };
    use("A", 10, 0);
    use("A", 10, 4 | 8); // underline and strike-out share the font
    use("A", 10, 1);
    use("A", 10, 2);
    use("B", 10, 0);
    // Five lookups give four fonts, which fills the list exactly.
    EXPECT_EQ(canvas.Named("CreateFont").size(), 4u);
    // Without the canvas's own cache every lookup the list misses makes a backend font.
    canvas.FontCache.clear();
    canvas.Calls.clear();
    use("A", 10, 0);
    use("a", 10, 0); // families compare case-sensitively; replaces the oldest entry, A 10
    use("A", 10, 1);
    // Adding "a" pushed this font out, so it is made again, while the bold A before it was still
    // in the list and made no call.
    use("A", 10, 0);
    EXPECT_EQ(canvas.Named("CreateFont"), (Calls{"CreateFont a 10 400", "CreateFont A 10 400"}));
    // Detaching and coming back to the same canvas keeps the list; another canvas empties it.
    facade.Detach();
    facade.Attach(&canvas);
    use("B", 10, 0);
    // The calls weren't cleared since the last check, so a new font for B would have raised the
    // count to 3.
    EXPECT_EQ(canvas.Named("CreateFont").size(), 2u);
    TFixedAdvanceCanvas other;
    facade.Attach(&other);
    use("B", 10, 0);
    EXPECT_EQ(other.Named("CreateFont"), (Calls{"CreateFont B 10 400"}));
    TFixedAdvanceCanvas fontless;
    fontless.FailFonts = true;
    facade.Attach(&fontless);
    // When the backend can't make a font, measuring gives 0 and drawing is skipped.
    EXPECT_EQ(facade.TextWidth("abc"), 0);
    facade.TextOut(1, 1, "abc");
    EXPECT_TRUE(fontless.Named("DrawText").empty());
}

// The lines run from x to x plus the text width: three letters of 6 px give 10 to 28. For text at
// y = 20 the underline lies at 37 and the strike-out at 31, and the underline is drawn first.
TEST(GlimraDrawingCanvasShapesTest, TextOutDrawsDecorationsOverTheTextWidth) {
    const struct {
        uint8_t style;
        Calls lines;
    } cases[] = {
        {0, {}},
        {4, {"DrawLine 10 37 28 37 #102030FF 1 0"}},
        {8, {"DrawLine 10 31 28 31 #102030FF 1 0"}},
        {1 | 4 | 8, {"DrawLine 10 37 28 37 #102030FF 1 0", "DrawLine 10 31 28 31 #102030FF 1 0"}},
    };
    for (const auto& c : cases) {
        // A uint8_t would print as a character, so it is widened to show the number.
        SCOPED_TRACE(int(c.style));
        TFixedAdvanceCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        // A colour unlike the black default pen shows that the decorations take the font's colour.
        facade.Font.Color = TGlimraWebColor::Create(0x10, 0x20, 0x30);
        facade.Font.Style = c.style;
        facade.TextOut(10, 20, "abc");
        EXPECT_EQ(canvas.Named("DrawText"),
                  (Calls{"DrawText abc 1 #102030FF 10 20 1e+06 1e+06"}));
        EXPECT_EQ(canvas.Named("DrawLine"), c.lines);
        canvas.Calls.clear();
        facade.TextOut(10, 20, ""); // no width: no decorations
        EXPECT_TRUE(canvas.Named("DrawLine").empty());
    }
}
