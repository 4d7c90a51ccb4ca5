/*
 * Pins down a CSS length value: which form it takes when built, how it resolves to pixels against
 * a reference, what its setters leave behind and how absolute units convert. Resolving handles
 * percentages, math functions and bounds but does no unit conversion, which is a separate static
 * call. Resolved pixels are compared exactly; only the unit conversion gets a tolerance.
 */
#include "Glimra.CssLength.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GlimraCssLengthTest, CreateCalcPicksTheSimplestForm) {
    // A calc form is kept only when both parts are non-zero. With one part zero the length
    // collapses to a plain percentage or pixel value, and with both zero it becomes 0 px, not 0%.
    const struct {
        float pixels, percent;
        TGlimraCssUnits units;
        float value;
        bool isCalc;
    } cases[] = {
        {0, 50, cssUnitsPercentage, 50, false},
        {10, 0, cssUnitsPx, 10, false},
        {10, 50, cssUnitsCalc, 10, true},
        {0, 0, cssUnitsPx, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " + " + std::to_string(c.percent) + "%");
        TGlimraCssLength length = TGlimraCssLength::CreateCalc(c.pixels, c.percent);
        EXPECT_EQ(length.Units, c.units);
        EXPECT_EQ(length.GetValue(), c.value);
        EXPECT_EQ(length.IsCalc(), c.isCalc);
        EXPECT_EQ(length.UsesPercent(), c.percent != 0);
    }
}

TEST(GlimraCssLengthTest, ResolveAgainstAReference) {
    // The parts and percents arrays pair up by index, so these two describe the arguments 10px,
    // 50% and 30px. Against 100 the middle one is 50, so clamp gives 30, max 50 and min 10;
    // against 10 it is 5, and clamp raises it to 10.
    const float clampParts[3] = {10, 0, 30};
    const float clampPercents[3] = {0, 50, 0};
    // The count passed with this array is 0 for one argument, as it is 2 for three. The zeros
    // behind the 7 are padding and must not take part, or min would give 0.
    const float one[3] = {7, 0, 0};
    const float none[3] = {0, 0, 0};
    // Results are held within plus and minus 1e7, infinities included, and NaN becomes 0. The
    // bound applies after the percentage: 150% of 1e7 would be 1.5e7 and comes out as 1e7.
    const struct {
        const char* name;
        TGlimraCssLength length;
        float reference;
        float px;
    } cases[] = {
        {"50%", TGlimraCssLength::Create(50, cssUnitsPercentage), 200, 100},
        {"calc(10px + 50%)", TGlimraCssLength::CreateCalc(10, 50), 200, 110},
        {"3em is not converted", TGlimraCssLength::Create(3, cssUnitsEm), 200, 3},
        {"keyword", TGlimraCssLength::CreatePredefined(5), 200, 0},
        {"min of one", TGlimraCssLength::CreateMath(mkMin, one, 0, none), 100, 7},
        {"clamp high", TGlimraCssLength::CreateMath(mkClamp, clampParts, 2, clampPercents), 100,
         30},
        {"clamp low", TGlimraCssLength::CreateMath(mkClamp, clampParts, 2, clampPercents), 10, 10},
        {"max", TGlimraCssLength::CreateMath(mkMax, clampParts, 2, clampPercents), 100, 50},
        {"min", TGlimraCssLength::CreateMath(mkMin, clampParts, 2, clampPercents), 100, 10},
        {"1e9px", TGlimraCssLength::Create(1e9f, cssUnitsPx), 0, 10000000},
        {"-1e9px", TGlimraCssLength::Create(-1e9f, cssUnitsPx), 0, -10000000},
        {"NaN", TGlimraCssLength::Create(NAN, cssUnitsPx), 0, 0},
        {"12.5px", TGlimraCssLength::Create(12.5f, cssUnitsPx), 200, 12.5f},
        {"1e7px, the bound", TGlimraCssLength::Create(1e7f, cssUnitsPx), 0, 1e7f},
        {"just above the bound", TGlimraCssLength::Create(std::nextafter(1e7f, 2e7f), cssUnitsPx),
         0, 1e7f},
        {"just below minus the bound",
         TGlimraCssLength::Create(std::nextafter(-1e7f, -2e7f), cssUnitsPx), 0, -1e7f},
        {"infinity", TGlimraCssLength::Create(INFINITY, cssUnitsPx), 0, 1e7f},
        {"minus infinity", TGlimraCssLength::Create(-INFINITY, cssUnitsEm), 0, -1e7f},
        {"150% of a huge reference", TGlimraCssLength::Create(150, cssUnitsPercentage), 1e7f,
         1e7f},
        {"NaN percent", TGlimraCssLength::Create(NAN, cssUnitsPercentage), 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.length.Resolve(c.reference), c.px);
    }
    // -0 keeps its sign, as the clamp leaves it.
    EXPECT_TRUE(std::signbit(TGlimraCssLength::Create(-0.0f, cssUnitsPx).Resolve(0)));
}

TEST(GlimraCssLengthTest, SettersKeepWhatTheyShould) {
    TGlimraCssLength length = TGlimraCssLength::CreateCalc(10, 50);
    // Setting a keyword only covers the number: GetValue answers 0 while the field and its unit
    // stay as they were.
    length.SetPredefined(3);
    EXPECT_TRUE(length.IsPredefined);
    EXPECT_EQ(length.Predefined(), 3);
    EXPECT_EQ(length.GetValue(), 0);    // hidden
    EXPECT_EQ(length.Value, 10);        // kept
    EXPECT_EQ(length.Units, cssUnitsCalc);
    EXPECT_FALSE(length.UsesPercent());
    // The reverse holds too: a new value clears the flag, so Predefined answers 0, but the Keyword
    // field still holds 3.
    length.SetValue(4, cssUnitsPt);
    EXPECT_FALSE(length.IsPredefined);
    EXPECT_EQ(length.Predefined(), 0);
    EXPECT_EQ(length.Keyword, 3);
    EXPECT_EQ(length.GetValue(), 4);
    // A calc unit without a percent part does not use percentages.
    EXPECT_FALSE(TGlimraCssLength::Create(5, cssUnitsCalc).UsesPercent());
}

TEST(GlimraCssLengthTest, AbsoluteUnitsToPixels) {
    const struct {
        float value;
        TGlimraCssUnits units;
        bool converted;
        float px;
    } cases[] = {
        {1, cssUnitsIn, true, 96},   {72, cssUnitsPt, true, 96},  {1, cssUnitsPc, true, 16},
        {2.54f, cssUnitsCm, true, 96}, {25.4f, cssUnitsMm, true, 96}, {10, cssUnitsPx, false, 0},
        {1, cssUnitsEm, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " unit " + std::to_string(c.units));
        // Starting at -1 shows that a refused unit, such as px or em, still sets the output to 0
        // instead of leaving it alone.
        float px = -1;
        EXPECT_EQ(TGlimraCssLength::AbsoluteToPixels(c.value, c.units, px), c.converted);
        EXPECT_NEAR(px, c.px, 1e-4);
    }
}
