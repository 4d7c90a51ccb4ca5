/*
 * Checks how computed lengths become pixels and how the results are kept within limits. The length
 * tests set up font metrics and a unit context with easily told apart numbers, then compare both
 * the returned pixels and the length rewritten in place. Corner radii, z-index and aspect ratio
 * are checked for capping, rounding and input that is negative or not a number.
 */
#include "Glimra.CssProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Glimra::CssProperties;

TEST(GlimraCssPropertiesUnitsTest, LengthsToPixels) {
    // Every size here differs from the others, so a unit that reads the wrong one shows up: 2em is
    // 40, 2ex is 18, 2ch is 22 and 2rem is 24.
    TGlimraFontMetrics metrics;
    metrics.FontSize = 20;
    metrics.XHeight = 9;
    metrics.ChWidth = 11;
    TGlimraUnitContext context;
    context.RootFontSize = 12;
    context.MediaValues.Width = 800;
    context.MediaValues.Height = 600;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The container units cqi and cqb give the same 80 and 60 as vw and vh here. Results are held
    // within 1e7 either way, so 1e9em, which would be 2e10 pixels, ends at 1e7, and NaN becomes 0.
    // Percentages, fr and plain numbers pass through with their number unchanged, and a predefined
    // value gives 0.
    const struct {
        TGlimraCssLength length;
        float pixels;
        bool staysUnit; // ResolveLength keeps the unit (and the number)
    } cases[] = {
        {TGlimraCssLength::Create(2, cssUnitsEm), 40, false},
        {TGlimraCssLength::Create(2, cssUnitsEx), 18, false},
        {TGlimraCssLength::Create(2, cssUnitsCh), 22, false},
        {TGlimraCssLength::Create(2, cssUnitsRem), 24, false},
        {TGlimraCssLength::Create(10, cssUnitsVw), 80, false},
        {TGlimraCssLength::Create(10, cssUnitsVh), 60, false},
        {TGlimraCssLength::Create(10, cssUnitsVmin), 60, false},
        {TGlimraCssLength::Create(10, cssUnitsVmax), 80, false},
        {TGlimraCssLength::Create(10, cssUnitsCqi), 80, false},
        {TGlimraCssLength::Create(10, cssUnitsCqb), 60, false},
        {TGlimraCssLength::Create(1, cssUnitsIn), 96, false},
        {TGlimraCssLength::Create(12, cssUnitsPt), 16, false},
        {TGlimraCssLength::Create(1e9f, cssUnitsEm), 1e7f, false},
        {TGlimraCssLength::Create(50, cssUnitsPercentage), 50, true},
        {TGlimraCssLength::Create(3, cssUnitsFr), 3, true},
        {TGlimraCssLength::Create(1.5f, cssUnitsNone), 1.5f, true},
        {TGlimraCssLength::CreateCalc(5, 10), 5, true},
        {TGlimraCssLength::CreatePredefined(1), 0, true},
        {TGlimraCssLength::Create(7, cssUnitsPx), 7, false},
        {TGlimraCssLength::Create(nan, cssUnitsPx), 0, false},
        {TGlimraCssLength::Create(-3e7f, cssUnitsPx), -1e7f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length.Value << " unit " << int(c.length.Units));
        EXPECT_FLOAT_EQ(LengthToPixels(c.length, metrics, context), c.pixels);
        // ResolveLength rewrites its argument, so it works on a copy and the table row stays
        // available for comparison.
        TGlimraCssLength resolved = c.length;
        ResolveLength(resolved, metrics, context);
        if (c.staysUnit) {
            EXPECT_EQ(resolved.Units, c.length.Units);
            EXPECT_EQ(resolved.IsPredefined, c.length.IsPredefined);
        } else {
            EXPECT_EQ(resolved.Units, cssUnitsPx);
            EXPECT_FLOAT_EQ(resolved.Value, c.pixels);
        }
    }
}

TEST(GlimraCssPropertiesUnitsTest, BorderWidthsSnap) {
    TGlimraFontMetrics metrics;
    metrics.FontSize = 10;
    TGlimraUnitContext context;
    // A width above 0 but below 1 pixel rises to 1 so that the border does not vanish, and larger
    // ones round down: 0.25em at font size 10 is 2.5 and gives 2. A percentage is left alone, and
    // a unitless 0 becomes 0px.
    const struct {
        TGlimraCssLength width;
        float px;
        TGlimraCssUnits units;
    } cases[] = {
        {TGlimraCssLength::Create(0.5f, cssUnitsPx), 1, cssUnitsPx},
        {TGlimraCssLength::Create(2.7f, cssUnitsPx), 2, cssUnitsPx},
        {TGlimraCssLength::Create(0, cssUnitsNone), 0, cssUnitsPx},
        {TGlimraCssLength::Create(0.25f, cssUnitsEm), 2, cssUnitsPx},
        {TGlimraCssLength::Create(0.01f, cssUnitsEm), 1, cssUnitsPx},
        {TGlimraCssLength::Create(10, cssUnitsPercentage), 10, cssUnitsPercentage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width.Value);
        TGlimraCssLength width = c.width;
        SnapBorderWidth(width, metrics, context);
        EXPECT_FLOAT_EQ(width.Value, c.px);
        EXPECT_EQ(width.Units, c.units);
    }
}

TEST(GlimraCssPropertiesUnitsTest, CornersAreCappedOneByOne) {
    // Each corner has two entries, horizontal then vertical, running clockwise from the top left.
    TGlimraCssLength radii[8];
    for (auto& r : radii)
        r = TGlimraCssLength::Create(80, cssUnitsPx);
    // A corner may take at most half the box on each axis, here 50 by 20. Both its radii shrink by
    // the same factor, the smaller of 50/80 and 20/80, so 80 by 80 becomes 20 by 20.
    TGlimraBorderRadii round = ResolveBorderRadii(radii, 100, 40);
    EXPECT_FLOAT_EQ(round.topLeftX, 20);
    EXPECT_FLOAT_EQ(round.topLeftY, 20);
    EXPECT_FLOAT_EQ(round.bottomLeftX, 20);
    EXPECT_FLOAT_EQ(round.bottomRightY, 20);
    // top-left 80 x 10, top-right 50% x 50%, bottom-right -5 x 5, bottom-left 0 x 30.
    radii[1] = TGlimraCssLength::Create(10, cssUnitsPx);
    radii[2] = radii[3] = TGlimraCssLength::Create(50, cssUnitsPercentage);
    radii[4] = TGlimraCssLength::Create(-5, cssUnitsPx);
    radii[5] = TGlimraCssLength::Create(5, cssUnitsPx);
    radii[6] = TGlimraCssLength::Create(0, cssUnitsPx);
    radii[7] = TGlimraCssLength::Create(30, cssUnitsPx);
    // radii[0] is still 80 from the loop. The top left shrinks by 50/80, which takes its vertical
    // 10 to 6.25, while the bottom left shrinks by 20/30 without affecting its neighbours. The
    // negative radius counts as 0 and leaves its partner at 5.
    TGlimraBorderRadii mixed = ResolveBorderRadii(radii, 100, 40);
    EXPECT_FLOAT_EQ(mixed.topLeftX, 50);
    EXPECT_FLOAT_EQ(mixed.topLeftY, 6.25f);
    EXPECT_FLOAT_EQ(mixed.topRightX, 50);
    EXPECT_FLOAT_EQ(mixed.topRightY, 20);
    EXPECT_FLOAT_EQ(mixed.bottomRightX, 0);
    EXPECT_FLOAT_EQ(mixed.bottomRightY, 5);
    EXPECT_FLOAT_EQ(mixed.bottomLeftX, 0);
    EXPECT_FLOAT_EQ(mixed.bottomLeftY, 20);
}

TEST(GlimraCssPropertiesUnitsTest, ClampedNumbers) {
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The limits are
    // symmetric, stopping at -2147483647. A float cannot hold 2147483647 exactly; the nearest is
    // 2147483648, which no longer fits an int32_t.
    const struct {
        float value;
        int32_t z;
    } zs[] = {{3000000000.0f, 2147483647}, {-3000000000.0f, -2147483647}, {2.5f, 2},
              {3.5f, 4}, {-2.5f, -2}, {7, 7}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : zs) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ZIndexValue(TGlimraCssLength::Create(c.value, cssUnitsNone)), c.z);
    }
    EXPECT_EQ(ZIndexValue(TGlimraCssLength::CreatePredefined(0)), 0);
    // Positive ratios are held between 0.001 and 1000. Zero, negative and NaN ratios give 0 and
    // are not raised to the lower limit.
    const struct {
        float ratio;
        float clamped;
    } ratios[] = {{0.0001f, 0.001f}, {5000, 1000}, {0, 0}, {-1, 0}, {1.5f, 1.5f},
                  {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : ratios) {
        SCOPED_TRACE(c.ratio);
        EXPECT_FLOAT_EQ(ClampAspectRatio(c.ratio), c.clamped);
    }
}

} // namespace
