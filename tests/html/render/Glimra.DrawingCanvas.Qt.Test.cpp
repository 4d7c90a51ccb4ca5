// The drawing facade over the Qt canvas with DejaVu: what TextRect puts on the pixels agrees
// with its layout, and an empty clipped box leaves the canvas state alone.
#include "Glimra.DrawingCanvas.h"

#include "CanvasQtTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Draws and lays out text through TGlimraDrawingCanvas on a TGlimraQtCanvas and holds the results
// against each other. inkIn reduces a band of rows to a TInk box, which the first test compares
// with the position computed for each line. TCountingQtCanvas sends the same layout along two
// measuring paths, so that the results can be compared and the calls counted. The last test checks
// that the caller's clip survives boxes without area.
struct TInk {
    // The start values lie outside any image, so the first inked pixel replaces all four: a lone
    // pixel at (7, 3) gives Left = Right = 7 and Top = Bottom = 3.
    int Left = 1 << 30, Right = -1, Top = 1 << 30, Bottom = -1; // inclusive; Right -1 when none
};

// The box of the pixels with alpha of at least 128 in rows [top, bottom).
TInk inkIn(const QImage& image, int top, int bottom) {
    TInk ink;
    // The band is clamped to the image, so callers may pass rows beyond it; an empty band returns
    // with Right still -1.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 128) {
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
                ink.Top = std::min(ink.Top, y);
                ink.Bottom = std::max(ink.Bottom, y);
            }
    return ink;
}

// Counts what it measures; without the line widths measured along with the breaks, the facade
// measures every line itself.
class TCountingQtCanvas : public TGlimraQtCanvas {
public:
    explicit TCountingQtCanvas(bool measuredLines) : m_measuredLines(measuredLines) {}
    float MeasureText(const std::string& text, uint64_t font) override {
        ++Measured;
        return TGlimraQtCanvas::MeasureText(text, font);
    }
    bool BreakMeasuredLines(const std::string& text, uint64_t font, float maxWidth,
                            bool rightToLeft, std::vector<int32_t>& lineEnds,
                            std::vector<float>& lineWidths) override {
        if (m_measuredLines)
            return TGlimraQtCanvas::BreakMeasuredLines(text, font, maxWidth, rightToLeft,
                                                       lineEnds, lineWidths);
        // Naming TGlimraCanvas bypasses the Qt override, although the object is a Qt canvas.
        return TGlimraCanvas::BreakMeasuredLines(text, font, maxWidth, rightToLeft, lineEnds,
                                                 lineWidths);
    }
    // Compared at the end of the layout test: the canvas that measures along with the breaks must
    // need fewer than half the calls of the other.
    size_t Measured = 0;

private:
    bool m_measuredLines;
};

class GlimraDrawingCanvasQtGui : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first, as QFontDatabase needs a running QGuiApplication.
        CanvasQtTest::EnsureApplication();
        VELMORA_REQUIRE_PACKAGE(QFontDatabase::hasFamily("DejaVu Sans"),
                                "fonts-dejavu-core is not installed");
    }
};

} // namespace

TEST_F(GlimraDrawingCanvasQtGui, TextRectDrawsWhereTheLayoutSays) {
    // As the expectations below read them: horz 0 is left, 1 right, 2 centre; vert 3 is top, 5
    // centre, 6 bottom; style bit 4 underlines and bit 8 strikes out. The right-to-left case with
    // horz 0 still expects this Latin text at the left edge.
    const struct {
        const char* name;
        uint8_t horz, vert, style;
        bool rtl;
    } cases[] = {
        {"left top", 0, 3, 0, false},       {"right centre", 1, 5, 0, false},
        {"centre bottom", 2, 6, 0, false},  {"underlined", 0, 3, 4, false},
        {"struck out", 2, 5, 8, false},     {"right to left", 0, 3, 0, true},
    };
    // The box ends at 190 x 132 inside the 200 x 150 frame, so ink outside it remains visible to
    // the checks.
    const float x = 10, y = 12, w = 180, h = 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraQtCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        facade.SetFont("DejaVu Sans", 16, false, CanvasQtTest::Rgba(0, 0, 0));
        facade.Font.Style = c.style;
        TGlimraTextStyle style;
        Glimra::DrawingCanvas::DefaultTextStyle(style);
        style.HorzAlign = c.horz;
        style.VertAlign = c.vert;
        style.RightToLeft = c.rtl;
        // Repeats the facade's family and size to get the x-height, which places the strike-out
        // below. Change both together.
        TGlimraFontDescription description;
        description.Family = "DejaVu Sans";
        description.Size = 16;
        TGlimraFontMetrics metrics;
        ASSERT_NE(canvas.GetFont(description, metrics), 0u);
        // Keeps the strike-out more than 2 px above the baseline.
        ASSERT_GT(metrics.XHeight, 4);
        const std::string text = "Hamburg\nWide line of text";
        TGlimraTextLayout layout;
        TGlimraTextLayoutLines lines;
        // This layout supplies the expected values; TextRect then makes its own, which must have
        // the same size.
        facade.LayoutText(layout, text, w, h, style, lines);
        // The break comes from the newline. If a line wrapped at 180, the indices below would
        // stand for other lines.
        ASSERT_EQ(lines.size(), 2u);
        ASSERT_GT(layout.LineHeight, 15);
        CanvasQtTest::TFrame frame(canvas, 200, 150);
        TGlimraTextLayout drawn;
        facade.TextRect(drawn, x, y, w, h, text, style);
        const QImage& image = frame.Finish();
        EXPECT_EQ(drawn.Height, layout.Height);
        EXPECT_EQ(drawn.Width, layout.Width);

        // The top edge of the text block. With a height of 40, top alignment gives 12, centre 12 +
        // (120 - 40) / 2 = 52 and bottom 12 + 120 - 40 = 92.
        float top = y;
        if (c.vert == 5)
            top = y + (h - layout.Height) / 2;
        else if (c.vert == 6)
            top = y + h - layout.Height;
        // Nothing above the first line or below the last.
        EXPECT_EQ(inkIn(image, 0, int(std::floor(top))).Right, -1);
        // Rounded away from the text, like the row above it, so that a row shared with the last
        // line is not tested.
        EXPECT_EQ(inkIn(image, int(std::ceil(top + layout.Height)), 150).Right, -1);
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].Text);
            const float lineTop = top + float(i) * layout.LineHeight;
            const float width = lines[i].Width;
            float left = x;
            if (c.horz == 1)
                left = x + w - width;
            else if (c.horz == 2)
                left = x + (w - width) / 2;
            // Both ends are rounded down, so the bands of neighbouring lines meet without sharing
            // a row.
            const TInk ink = inkIn(image, int(std::floor(lineTop)),
                                   int(std::floor(lineTop + layout.LineHeight)));
            ASSERT_NE(ink.Right, -1);
            // Ink does not fill the measured width exactly, because glyphs have side bearings and
            // soft edges; hence the 3 px of tolerance.
            EXPECT_NEAR(ink.Left, left, 3);
            EXPECT_NEAR(ink.Right + 1, left + width, 3);
            // The letters sit on the baseline: capitals reach at most the ascent up.
            EXPECT_GE(ink.Top, int(std::floor(lineTop)));
            // Both lines start with a capital, so their highest ink must lie in the upper half of
            // the ascent.
            EXPECT_LE(ink.Top, lineTop + layout.Ascent * 0.5f);
            if (c.style & 4) { // a full-width underline 2 px below the baseline
                // A single row is probed. With lineTop 12 and ascent 15 it is row 29.
                const int row = int(std::floor(lineTop + layout.Ascent + 2));
                const TInk line = inkIn(image, row, row + 1);
                EXPECT_NEAR(line.Left, left, 1);
                EXPECT_NEAR(line.Right + 1, left + width, 1);
            }
            if (c.style & 8) { // a full-width strike-out half the x-height above the baseline
                // With lineTop 12, ascent 15 and x-height 8 it is row 23. The letters there cannot
                // pass for the line by themselves, since the ink must reach both ends within 1 px.
                const int row = int(std::floor(lineTop + layout.Ascent - 0.5f * metrics.XHeight));
                const TInk line = inkIn(image, row, row + 1);
                EXPECT_NEAR(line.Left, left, 1);
                EXPECT_NEAR(line.Right + 1, left + width, 1);
            }
        }
    }
}

TEST_F(GlimraDrawingCanvasQtGui, MeasuredLinesLayOutAsLinesMeasuredOneByOne) {
    // Words with kerned pairs, hyphens, accents (composed and with a combining mark), runs of
    // spaces and the odd word longer than the narrowest box.
    const char* const words[] = {"AVAT", "Type", "WAVY", "office", "To", "well-known", "y,",
                                 "caf\xC3\xA9", "cafe\xCC\x81", "r\xC3\xB4le", "a",
                                 "Lorem", "ipsum", "dolor.", "x", "supercalifragilistic"};
    // The generator's sequence is fixed by the standard, and plain remainders keep it so; the std
    // distributions may differ between libraries.
    std::mt19937 random(45);
    std::vector<std::string> paragraphs;
    for (int p = 0; p < 200; ++p) {
        std::string text;
        // 1 to 30 words.
        const int count = 1 + int(random() % 30);
        for (int w = 0; w < count; ++w) {
            text += words[random() % std::size(words)];
            // One draw in nine gives two spaces; otherwise a second draw gives a newline once in
            // 25. The last word gets a separator too, so paragraphs end in white space.
            text += random() % 9 == 0 ? "  " : random() % 25 == 0 ? "\n" : " ";
        }
        paragraphs.push_back(text);
    }
    // The boxes mix narrow and wide, a fractional width, zero and non-zero heights, and ellipsis
    // on and off, so that Truncated and Overflow are compared under different limits.
    const struct {
        float width, height;
        bool ellipsis;
    } boxes[] = {{37, 0, false}, {120, 85, true}, {200.3f, 0, true}, {320, 51, false}};
    TCountingQtCanvas measured(true), alone(false);
    TGlimraDrawingCanvas facade, plain;
    facade.Attach(&measured);
    plain.Attach(&alone);
    for (TGlimraDrawingCanvas* f : {&facade, &plain})
        f->SetFont("DejaVu Sans", 14, false, CanvasQtTest::Rgba(0, 0, 0));
    for (const auto& box : boxes) {
        TGlimraTextStyle style;
        Glimra::DrawingCanvas::DefaultTextStyle(style);
        style.EndEllipsis = box.ellipsis;
        for (const std::string& text : paragraphs) {
            SCOPED_TRACE(text + " in " + std::to_string(box.width));
            TGlimraTextLayout a, b;
            TGlimraTextLayoutLines linesA, linesB;
            facade.LayoutText(a, text, box.width, box.height, style, linesA);
            plain.LayoutText(b, text, box.width, box.height, style, linesB);
            // Fatal, because the loop below indexes linesB by the size of linesA.
            ASSERT_EQ(linesA.size(), linesB.size());
            for (size_t i = 0; i < linesA.size(); ++i) {
                EXPECT_EQ(linesA[i].Text, linesB[i].Text);
                // Compared exactly, without tolerance: a width measured along with the breaks must
                // equal that of the line measured alone.
                EXPECT_EQ(linesA[i].Width, linesB[i].Width);
            }
            EXPECT_EQ(a.Width, b.Width);
            EXPECT_EQ(a.Height, b.Height);
            EXPECT_EQ(a.Truncated, b.Truncated);
            EXPECT_EQ(a.Overflow, b.Overflow);
        }
    }
    // The lines came measured with their breaks.
    EXPECT_LT(measured.Measured * 2, alone.Measured);
}

TEST_F(GlimraDrawingCanvasQtGui, ClippedEmptyBoxLeavesTheCanvasStateAlone) {
    TGlimraQtCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    CanvasQtTest::TFrame frame(canvas, 40, 40);
    // The caller's own state. A surplus Restore inside TextRect would drop this clip and let blue
    // reach (15, 5); a surplus Save would make the Restore below pop the wrong level and keep
    // green from (35, 35).
    facade.Save();
    facade.ClipRect(0, 0, 10, 10);
    TGlimraTextLayout layout;
    facade.TextRect(layout, 0, 0, 0, 30, "Text", TGlimraTextStyle{});
    facade.TextRect(layout, 0, 0, 30, 0, "Text", TGlimraTextStyle{});
    // From the second call, whose box has a width but no height: the text is still laid out.
    EXPECT_EQ(layout.LineCount, 1);
    // Still clipped to the caller's 10 x 10; after the caller's Restore nothing clips.
    facade.SetFillOnly(CanvasQtTest::Rgba(0, 0, 255));
    facade.FillRect(0, 0, 40, 20);
    facade.Restore();
    facade.SetFillOnly(CanvasQtTest::Rgba(0, 255, 0));
    facade.FillRect(0, 20, 40, 20);
    const QImage& image = frame.Finish();
    EXPECT_EQ(CanvasQtTest::PixelText(image, 5, 5), "#0000FFFF");
    EXPECT_EQ(CanvasQtTest::PixelText(image, 15, 5), "#00000000");
    EXPECT_EQ(CanvasQtTest::PixelText(image, 35, 35), "#00FF00FF");
}
