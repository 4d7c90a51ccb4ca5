// CSS borders on the Qt canvas, read as runs of colours along each side's middle.
#include "Glimra.Canvas.Qt.h"

#include "CanvasQtTestSupport.h"

#include <gtest/gtest.h>

using namespace CanvasQtTest;

namespace {

const TGlimraWebColor kRed = TGlimraWebColor::Create(255, 0, 0);
const TGlimraWebColor kBlue = TGlimraWebColor::Create(0, 0, 255);
constexpr uint8_t kHidden = 1, kDotted = 2, kDashed = 3, kSolid = 4, kDouble = 5, kGroove = 6,
                  kRidge = 7, kInset = 8, kOutset = 9;

TGlimraBorders uniform(float width, uint8_t style, TGlimraWebColor color) {
    return TGlimraBorders::CreateUniform(width, style, color);
}

// Draws the borders of a box at (0, 0) on a W x H frame.
QImage draw(const TGlimraBorders& borders, float w, float h, int frameW, int frameH) {
    TGlimraQtCanvas canvas;
    TFrame frame(canvas, frameW, frameH);
    canvas.DrawBorders(borders, TGlimraPosition::Create(0, 0, w, h), false);
    // The copy keeps the pixels after the frame and its canvas are gone.
    QImage image = frame.Finish();
    // Clips pushed while drawing the borders must be popped again, whichever styles the caller
    // chose.
    EXPECT_EQ(canvas.ClipDepth(), 0);
    return image;
}

} // namespace

TEST(GlimraQtCanvasBordersGui, UniformRingAndWedgesWithDiagonalJoins) {
    TGlimraBorders ring = uniform(10, kSolid, kRed);
    ring.radius = {4, 4, 4, 4, 4, 4, 4, 4};
    QImage image = draw(ring, 100, 60, 100, 60);
    // Row 55 is in the bottom border and just above the 4 px corner rounding, which takes rows 56
    // to 59, so it is red from edge to edge.
    EXPECT_EQ(ColorRunsOfRow(image, 55), "R100");
    EXPECT_EQ(ColorRunsOfRow(image, 30), "R10 .80 R10");
    EXPECT_EQ(PixelText(image, 0, 0), "#00000000"); // outside the rounded corner

    TGlimraBorders wedges = ring;
    wedges.bottom.color = kBlue;
    image = draw(wedges, 100, 60, 100, 60);
    // The joins run from the outer to the inner corners: at 5 px deep they are 5 px in.
    EXPECT_EQ(PixelText(image, 3, 55) + PixelText(image, 7, 55), "#FF0000FF#0000FFFF");
    // The right join mirrors the left one: in row 55 it crosses near x = 95.5, so 92 belongs to
    // the blue bottom and 97 to the red right side.
    EXPECT_EQ(PixelText(image, 92, 55) + PixelText(image, 97, 55), "#0000FFFF#FF0000FF");
    EXPECT_EQ(ColorRunsOfRow(image, 30), "R10 .80 R10");
    // The side borders do not reach column 50, so it shows only the top, the clear middle and the
    // bottom in its own colour.
    EXPECT_EQ(ColorRunsOfColumn(image, 50), "R10 .40 B10");
}

TEST(GlimraQtCanvasBordersGui, DoubleNeedsThreePixels) {
    const struct {
        float width;
        const char* runs;
    } cases[] = {{2, "R2 .36 R2"}, {3, "R1 .1 R1 .34 R1 .1 R1"}};
    // Two pixels cannot hold line, gap and line, so that width comes out solid. Three split into 1
    // + 1 + 1 on both sides and leave 40 - 6 = 34 clear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const QImage image = draw(uniform(c.width, kDouble, kRed), 40, 40, 40, 40);
        EXPECT_EQ(ColorRunsOfColumn(image, 20), c.runs);
    }
}

TEST(GlimraQtCanvasBordersGui, DashedTopFitsWholePeriodsWithHalfDashesAtTheEnds) {
    TGlimraBorders borders;
    // Only the top side is set; the others keep their defaults, which draw nothing.
    borders.top = {2, kDashed, kRed};
    const QImage image = draw(borders, 100, 20, 100, 20);
    const auto runs = RowRuns(image, 1);
    // 17 periods of 100/17 px: 16 whole dashes and a half dash at each end.
    ASSERT_EQ(runs.size(), 18u);
    EXPECT_EQ(runs.front().first, 0);
    EXPECT_EQ(runs.front().second, 2);
    // Start plus length is the first pixel after the run, so 100 means that the last half dash
    // touches the right edge.
    EXPECT_EQ(runs.back().first + runs.back().second, 100);
    EXPECT_EQ(runs.back().second, 2);
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        SCOPED_TRACE(i);
        // A period is about 5.88 px, so dash edges fall between pixels and a dash may cover one
        // pixel more or less than 4.
        EXPECT_NEAR(runs[i].second, 4, 1);
    }
    // The border is 2 px deep: row 0 is inside it, and row 2 is the first one below.
    EXPECT_EQ(PixelText(image, runs[1].first + 1, 0), "#FF0000FF");
    EXPECT_EQ(PixelText(image, runs[1].first + 1, 2), "#00000000");
}

TEST(GlimraQtCanvasBordersGui, ShortDottedSideDrawsOnePeriod) {
    const struct {
        float height;
        const char* middle; // the pixel halfway along the side
    } cases[] = {
        {10, "#00000000"}, // 10 / 8 rounds to one period: dots only at the ends
        {16, "#FF0000FF"}, // two periods: a dot in the middle too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        TGlimraBorders borders;
        borders.left = {4, kDotted, kRed};
        const QImage image = draw(borders, 40, c.height, 40, 20);
        // Column 2 runs through the 4 px wide side and column 6 lies beyond it. With height 10 the
        // middle is y = 5, between the two end dots; with 16 it is y = 8, where the second period
        // starts.
        EXPECT_EQ(PixelText(image, 2, int(c.height / 2)), c.middle);
        EXPECT_EQ(PixelText(image, 2, int(c.height) - 1), "#FF0000FF");
        EXPECT_EQ(PixelText(image, 6, int(c.height / 2)), "#00000000");
    }
}

TEST(GlimraQtCanvasBordersGui, GrooveRidgeInsetOutsetShades) {
    const TGlimraWebColor base = TGlimraWebColor::Create(200, 100, 50);
    // Dark is half of each channel, 200, 100, 50 to 100, 50, 25. Light goes halfway to 255, so 200
    // becomes 227 and 50 becomes 152.
    const std::string dark = "#643219FF", light = "#E3B198FF";
    const struct {
        uint8_t style;
        std::string topOuter, topInner, bottomOuter, bottomInner;
    } cases[] = {
        {kGroove, dark, light, light, dark},
        {kRidge, light, dark, dark, light},
        {kInset, dark, dark, light, light},
        {kOutset, light, light, dark, dark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        const QImage image = draw(uniform(4, c.style, base), 40, 40, 40, 40);
        // A 4 px side splits into two 2 px bands: rows 0 and 3 sample the outer and inner band of
        // the top, rows 39 and 36 those of the bottom. Groove and ridge change shade between the
        // bands, inset and outset only between the sides.
        EXPECT_EQ(PixelText(image, 20, 0), c.topOuter);
        EXPECT_EQ(PixelText(image, 20, 3), c.topInner);
        EXPECT_EQ(PixelText(image, 20, 39), c.bottomOuter);
        EXPECT_EQ(PixelText(image, 20, 36), c.bottomInner);
        EXPECT_EQ(PixelText(image, 20, 20), "#00000000");
    }
}

TEST(GlimraQtCanvasBordersGui, HiddenAndZeroSidesAreSkipped) {
    TGlimraBorders borders = uniform(4, kSolid, kRed);
    // Either reason alone is enough to skip a side: the top keeps its width of 4 but is hidden,
    // the bottom keeps its solid style but has no width.
    borders.top.style = kHidden;
    borders.bottom.width = 0;
    borders.right.color = kBlue;
    const QImage image = draw(borders, 40, 40, 40, 40);
    EXPECT_EQ(ColorRunsOfColumn(image, 20), ".40");
    EXPECT_EQ(ColorRunsOfRow(image, 20), "R4 .32 B4");
}

TEST(GlimraQtCanvasBordersGui, BordersWiderThanHalfTheBoxFillIt) {
    // Two sides of 30 px want 60 of the 40 px, and the box is filled without a gap or paint
    // missing. In the next case the box has no width, so its 4 px borders draw nothing at all.
    EXPECT_EQ(ColorRunsOfRow(draw(uniform(30, kSolid, kRed), 40, 40, 40, 40), 20), "R40");
    EXPECT_EQ(ColorRunsOfRow(draw(uniform(4, kSolid, kRed), 0, 40, 40, 40), 20), ".40");
    EXPECT_EQ(ColorRunsOfRow(draw(TGlimraBorders{}, 40, 40, 40, 40), 0), ".40");
}
