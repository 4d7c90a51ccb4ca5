// Text through the Qt canvas: font handles and caches, frames, the fallbacks of the base.
#include "Glimra.Canvas.Qt.h"

#include "CanvasQtTestSupport.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

namespace {

class GlimraCanvasQtTextCanvasGui : public ::testing::Test {
protected:
    void SetUp() override { CanvasQtTest::EnsureApplication(); }

    uint64_t font(uint8_t variant = 0) {
        TGlimraFontDescription description;
        description.Family = "sans-serif";
        description.Size = 20;
        description.Variant = variant;
        TGlimraFontMetrics metrics;
        return canvas.GetFont(description, metrics);
    }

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
    EXPECT_GT(width, canvas.TextWidth("ab", sans));
    EXPECT_EQ(width, canvas.MeasureText("ab ", sans));
    std::vector<int32_t> ends;
    ASSERT_TRUE(canvas.BreakLines("ab cd", sans, width, false, ends));
    EXPECT_EQ(ends, (std::vector<int32_t>{3, 5}));
    EXPECT_FALSE(canvas.BreakLines("ab cd", font(1), width, false, ends));

    const uint64_t unknown = sans + 1;
    EXPECT_EQ(canvas.MeasureText("ab", unknown), 0.0f);
    EXPECT_FALSE(canvas.BreakLines("ab", unknown, 100, false, ends));
    EXPECT_TRUE(ends.empty());
    canvas.FreeFont(sans);
    EXPECT_EQ(canvas.MeasureText("ab", sans), 0.0f);
    EXPECT_EQ(canvas.PtToPx(9), 12.0f);
}

TEST_F(GlimraCanvasQtTextCanvasGui, DrawingNeedsAFrameAFontAndAColour) {
    const uint64_t sans = font();
    const uint64_t smallCaps = font(1);
    const TGlimraWebColor black = CanvasQtTest::Rgba(0, 0, 0);
    const TGlimraFontMetrics metrics = canvas.FontCache.begin()->second.Metrics;
    // Outside a frame nothing draws and nothing breaks.
    canvas.DrawTextAt("Hi", sans, black, 0, 0);
    EXPECT_FALSE(canvas.StrokeText("Hi", sans, metrics, black, 1, 0, 20));
    const struct {
        const char* name;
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
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        heights[i] = bottom - top + 1;
    }
    EXPECT_NEAR(heights[1], 2 * heights[0], 2);
}

} // namespace
