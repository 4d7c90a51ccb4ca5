/*
 * Checks the border arithmetic on plain values: how inset and outset sides become two solid
 * shades, how corner radii shrink and grow, and when a set of borders counts as visible.
 */
#include "Glimra.Borders.h"

#include <gtest/gtest.h>

// The dark shade is half the channel and the light one is halfway to 255, both rounded down: 200
// gives 100 and 227, 1 gives 0 and 128. Inset puts the dark shade on the left and top, outset on
// the right and bottom. Alpha stays as it was.
TEST(GlimraBordersTest, InsetAndOutsetBecomeShadedSolidSides) {
    const struct {
        uint8_t style;
        uint8_t channel;
        uint8_t leading;  // left and top
        uint8_t trailing; // right and bottom
    } cases[] = {
        {TGlimraBorder::kStyleInset, 200, 100, 227},  {TGlimraBorder::kStyleOutset, 200, 227, 100},
        {TGlimraBorder::kStyleInset, 0, 0, 127},      {TGlimraBorder::kStyleOutset, 255, 255, 127},
        {TGlimraBorder::kStyleInset, 1, 0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.channel));
        TGlimraBorders borders = TGlimraBorders::CreateUniform(
            2, c.style, TGlimraWebColor::Create(c.channel, c.channel, c.channel, 90));
        borders.ApplyInsetOutsetShades();
        for (const TGlimraBorder* side : {&borders.left, &borders.top}) {
            EXPECT_EQ(side->style, TGlimraBorder::kStyleSolid);
            EXPECT_EQ(side->color.R, c.leading);
            EXPECT_EQ(side->color.B, c.leading);
            EXPECT_EQ(side->color.A, 90);
        }
        for (const TGlimraBorder* side : {&borders.right, &borders.bottom}) {
            EXPECT_EQ(side->style, TGlimraBorder::kStyleSolid);
            EXPECT_EQ(side->color.G, c.trailing);
        }
    }
    // Other styles keep both style and colour.
    TGlimraBorders dashed = TGlimraBorders::CreateUniform(1, 3, TGlimraWebColor::White());
    dashed.ApplyInsetOutsetShades();
    EXPECT_EQ(dashed.left.style, 3);
    EXPECT_EQ(dashed.left.color.R, 255);
}

TEST(GlimraBordersTest, RadiiNeverGoNegative) {
    TGlimraBorderRadii radii{4, 4, 4, 4, 4, 4, 4, 4};
    EXPECT_TRUE(radii.IsRounded());
    radii.Deflate({1, 10, 2, 3}); // left, right, top, bottom
    // Horizontal radii lose the left or right width, vertical ones the top or bottom: 4 - 1 = 3,
    // while 4 - 10 stops at 0.
    const float expected[8] = {3, 2, 0, 2, 0, 1, 3, 1};
    const float actual[8] = {radii.topLeftX,     radii.topLeftY,     radii.topRightX,
                             radii.topRightY,    radii.bottomRightX, radii.bottomRightY,
                             radii.bottomLeftX,  radii.bottomLeftY};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(actual[i], expected[i]) << i;
    radii.Inflate({1, 1, 1, 1});
    // Grows from the stored 0, not from -6.
    EXPECT_EQ(radii.topRightX, 1);
    radii.Deflate({100, 100, 100, 100});
    EXPECT_FALSE(radii.IsRounded());

    TGlimraBorders borders;
    EXPECT_FALSE(borders.IsVisible());
    // One side with a width is enough.
    borders.bottom.width = 0.5f;
    EXPECT_TRUE(borders.IsVisible());
    borders.Clear();
    EXPECT_FALSE(borders.IsVisible());
}
