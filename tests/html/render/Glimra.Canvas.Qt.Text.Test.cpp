// Text through the Qt canvas: font handles and caches, frames, the fallbacks of the base.
#include "Glimra.Canvas.Qt.h"

#include "CanvasQtTestSupport.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <cmath>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own canvas
// and no font handles carry over. The application is ensured in SetUp, before a test body asks for
// a font.
class GlimraCanvasQtTextCanvasGui : public ::testing::Test {
protected:
    void SetUp() override { CanvasQtTest::EnsureApplication(); }

    // The description differs between calls in the variant alone, so a repeated call with the same
    // variant gives back the same handle. The metrics are dropped here; a test that needs them
    // reads the font cache.
    uint64_t font(uint8_t variant = 0) {
        TGlimraFontDescription description;
        description.Family = "sans-serif";
        description.Size = 20;
        description.Variant = variant;
        TGlimraFontMetrics metrics;
        return canvas.GetFont(description, metrics);
    }

    // Relies on a frame starting fully transparent: one pixel with non-zero alpha is enough to
    // count as drawn.
    static bool anyInk(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    }

    TGlimraQtCanvas canvas;
};

TEST_F(GlimraCanvasQtTextCanvasGui, HandlesMeasureBreakAndFree) {
    const uint64_t sans = font();
    ASSERT_NE(sans, 0u);
    EXPECT_EQ(font(), sans); // cached by description
    const float width = canvas.TextWidth("ab ", sans);
    // A trailing space counts towards the width, which the line breaking below depends on.
    EXPECT_GT(width, canvas.TextWidth("ab", sans));
    EXPECT_EQ(width, canvas.MeasureText("ab ", sans));
    std::vector<int32_t> ends;
    ASSERT_TRUE(canvas.BreakLines("ab cd", sans, width, false, ends));
    // Ends are exclusive byte offsets, and a space belongs to the line it closes: "ab " fills the
    // width exactly and ends at 3, "cd" ends at 5.
    EXPECT_EQ(ends, (std::vector<int32_t>{3, 5}));
    EXPECT_FALSE(canvas.BreakLines("ab cd", font(1), width, false, ends));

    // Relies on handles not being consecutive numbers, as a small-caps font has been made by now
    // as well.
    const uint64_t unknown = sans + 1;
    EXPECT_EQ(canvas.MeasureText("ab", unknown), 0.0f);
    EXPECT_FALSE(canvas.BreakLines("ab", unknown, 100, false, ends));
    EXPECT_TRUE(ends.empty());
    canvas.FreeFont(sans);
    // A freed handle behaves like an unknown one and measures 0.
    EXPECT_EQ(canvas.MeasureText("ab", sans), 0.0f);
    // 9 pt at 96 px and 72 pt to the inch is 9 * 96 / 72 = 12 px.
    EXPECT_EQ(canvas.PtToPx(9), 12.0f);
}

// BreakMeasuredLines must give the same ends as BreakLines. Each width it reports must be the one
// MeasureText gives for that line alone without its trailing spaces; a negative width means it is
// not known.
TEST_F(GlimraCanvasQtTextCanvasGui, MeasuredLinesCarryTheWidthsOfTheirTextsAlone) {
    const uint64_t sans = font();
    ASSERT_NE(sans, 0u);
    const struct {
        const char* name;
        std::string text;
        float width;
        std::string known; // per line: "y" with a width, "-" without
    } cases[] = {
        {"kerned words", "Wave To AVA Tay, yes. Type WAVY", 80, "yyyyyy"},
        {"runs of spaces", "ab   cd    ef  ", 40, "yyy"},
        {"accents and a no-break space", "caf\xC3\xA9 \xC3\xA0\xC2\xA0la cr\xC3\xA8me", 70, "yyy"},
        {"a word wider than the box", "abcdefghijklmnopqrstuvwxyz abc defgh", 100, "----y"},
        {"after a hyphen", "well-known facts", 75, "--y"},
        {"a combining mark at the end", "cafe\xCC\x81 au lait", 60, "-yy"},
        {"one line", "fits well", 500, "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> ends, plainEnds;
        std::vector<float> widths;
        ASSERT_TRUE(canvas.BreakMeasuredLines(c.text, sans, c.width, false, ends, widths));
        ASSERT_TRUE(canvas.BreakLines(c.text, sans, c.width, false, plainEnds));
        EXPECT_EQ(ends, plainEnds);
        // Fatal, because the loop below indexes the widths by line.
        ASSERT_EQ(widths.size(), ends.size());
        // Gains one character per line, so the final comparison checks the number of lines too.
        std::string known;
        int32_t start = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            std::string line = c.text.substr(size_t(start), size_t(ends[i] - start));
            start = ends[i];
            // Strips spaces and control bytes. The cast keeps bytes of multi-byte sequences above
            // 127; as signed chars they would be negative and be cut off. A no-break space stays
            // for the same reason.
            while (!line.empty() && uint8_t(line.back()) < 33)
                line.pop_back();
            SCOPED_TRACE(line);
            known += widths[i] >= 0 ? "y" : "-";
            if (widths[i] >= 0) {
                // Exact equality, with no tolerance: a caller may use the reported width in place
                // of a measurement.
                EXPECT_EQ(widths[i], canvas.MeasureText(line, sans));
            }
        }
        EXPECT_EQ(known, c.known);
    }

    const struct {
        const char* name;
        std::string text;
        uint64_t font;
        float width;
        bool rightToLeft;
    } refused[] = {
        {"a tab", "ab\tcd ef", sans, 30, false},
        {"a soft hyphen", "ab\xC2\xAD" "cd ef", sans, 30, false},
        {"a control character", "ab\x01 cd", sans, 30, false},
        {"Greek", "\xCE\xB1\xCE\xB2 \xCE\xB3", sans, 30, false},
        {"invalid UTF-8", "ab \xFF cd", sans, 30, false},
        {"right to left", "ab cd", sans, 30, true},
        {"small capitals", "ab cd", font(1), 30, false},
        {"no width", "ab cd", sans, std::nanf(""), false},
        {"an unknown font", "ab cd", sans + 1, 30, false},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Both vectors start with an element, so finding them empty proves that the refusal
        // cleared them.
        std::vector<int32_t> ends{1};
        std::vector<float> widths{1};
        EXPECT_FALSE(canvas.BreakMeasuredLines(c.text, c.font, c.width, c.rightToLeft, ends,
                                               widths));
        EXPECT_TRUE(ends.empty());
        EXPECT_TRUE(widths.empty());
    }
}

TEST_F(GlimraCanvasQtTextCanvasGui, DrawingNeedsAFrameAFontAndAColour) {
    const uint64_t sans = font();
    const uint64_t smallCaps = font(1);
    const TGlimraWebColor black = CanvasQtTest::Rgba(0, 0, 0);
    // Needs the font calls above, which fill the cache. The first entry may belong to either font;
    // both have the same family and size.
    const TGlimraFontMetrics metrics = canvas.FontCache.begin()->second.Metrics;
    // Outside a frame nothing draws and nothing breaks.
    canvas.DrawTextAt("Hi", sans, black, 0, 0);
    EXPECT_FALSE(canvas.StrokeText("Hi", sans, metrics, black, 1, 0, 20));
    const struct {
        const char* name;
        // The lambdas capture the handles, colour and metrics by reference, so they must run while
        // these locals live.
        std::function<void()> draw;
        bool ink;
    } cases[] = {
        {"text", [&] { canvas.DrawTextAt("Hi", sans, black, 2, 2); }, true},
        {"a transparent colour", [&] { canvas.DrawTextAt("Hi", sans, {}, 2, 2); }, false},
        {"an unknown font", [&] { canvas.DrawTextAt("Hi", sans + 1, black, 2, 2); }, false},
        {"a run", [&] { canvas.DrawTextRun("Hi", sans, black, 2, 2, true); }, true},
        {"a small-caps run drawn as text",
         [&] { canvas.DrawTextRun("Hi", smallCaps, black, 2, 2, false); }, true},
        {"on a baseline",
         [&] { canvas.DrawTextOnBaseline("Hi", sans, metrics, black, 2, 30); }, true},
        {"stroked", [&] { EXPECT_TRUE(canvas.StrokeText("Hi", sans, metrics, black, 1, 2, 30)); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame for each case keeps the ink of one from counting for the next. Drawing has
        // to happen between its construction and Finish.
        CanvasQtTest::TFrame frame(canvas, 60, 40);
        c.draw();
        EXPECT_EQ(anyInk(frame.Finish()), c.ink);
    }
}

TEST_F(GlimraCanvasQtTextCanvasGui, TextFollowsTheCanvasScale) {
    const uint64_t sans = font();
    const TGlimraWebColor black = CanvasQtTest::Rgba(0, 0, 0);
    int heights[2] = {};
    for (int i = 0; i < 2; ++i) {
        CanvasQtTest::TFrame frame(canvas, 120, 120, i == 0 ? 1.0f : 2.0f);
        canvas.DrawTextAt("H", sans, black, 0, 0);
        const QImage& image = frame.Finish();
        int top = -1, bottom = -1;
        // Only pixels more than half opaque count, so faint antialiased edges do not stretch the
        // height. Rows run downwards: the first hit stays the top and the last one becomes the
        // bottom.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        heights[i] = bottom - top + 1;
    }
    // Edges may round differently at the two scales, hence the two pixels of slack.
    EXPECT_NEAR(heights[1], 2 * heights[0], 2);
}

} // namespace
