/*
 * Checks the arithmetic that turns font keywords into numbers: sizes, the monospace adjustment,
 * size limits and weights. Each test feeds fixed inputs to free functions and compares the
 * returned floats, so no state is shared. The local enums supply the keyword numbers, which makes
 * their order significant.
 */
#include "Glimra.CssProperties.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Glimra::CssProperties;

TEST(GlimraCssPropertiesFontTest, KeywordSizes) {
    enum { xxSmall, xSmall, small, medium, large, xLarge, xxLarge, smaller, larger };
    // A base that rounds to 9 through 16 reads a table, and the others scale: large at 16.4 counts
    // as 16 and gives 18, while 16.6 counts as 17 and gives 16.6 * 6 / 5. Smaller and larger
    // divide or multiply the parent by 1.2; an unknown keyword returns the parent.
    const struct {
        int32_t keyword;
        float base, parent, size;
    } cases[] = {
        {large, 16, 16, 18},     {large, 13, 16, 16}, // the monospace row
        {large, 20, 16, 24},     {medium, 20, 16, 20},  {xxSmall, 16, 16, 9},
        {xSmall, 15, 16, 10},    {small, 12, 16, 10},   {xLarge, 9, 16, 14},
        {xxLarge, 16, 16, 32},   {xxSmall, 20, 0, 12},  {xSmall, 20, 0, 15},
        {small, 18, 0, 16},      {xLarge, 20, 0, 30},   {xxLarge, 20, 0, 40},
        {small, 8, 0, 64 / 9.0f}, {large, 16.4f, 0, 18}, {large, 16.6f, 0, 16.6f * 6 / 5},
        {smaller, 16, 15, 12.5f}, {larger, 16, 15, 18},  {9, 16, 11, 11},
        {-1, 16, 11, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keyword " << c.keyword << " base " << c.base);
        EXPECT_FLOAT_EQ(KeywordFontSize(c.keyword, c.base, c.parent), c.size);
    }
}

TEST(GlimraCssPropertiesFontTest, MonospaceCorrectionAndClamp) {
    EXPECT_FLOAT_EQ(CorrectMonospaceSize(16, true, false), 13);
    EXPECT_FLOAT_EQ(CorrectMonospaceSize(13, false, true), 16);
    EXPECT_FLOAT_EQ(CorrectMonospaceSize(13, true, true), 13);
    EXPECT_FLOAT_EQ(CorrectMonospaceSize(20, false, false), 20);
    // NaN compares unequal to everything, so this passes only if NaN really becomes 0.
    EXPECT_FLOAT_EQ(ClampFontSize(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ(ClampFontSize(-3), 0);
    EXPECT_FLOAT_EQ(ClampFontSize(1e9f), 10000);
    EXPECT_FLOAT_EQ(ClampFontSize(12.5f), 12.5f);
}

TEST(GlimraCssPropertiesFontTest, Weights) {
    enum { normal, bold, bolder, lighter };
    // The parent is rounded before bolder picks its step: 599.4 gives 700, but 599.6 counts as 600
    // and gives 900.
    const struct {
        int32_t keyword; // -1: the number 550
        float parent, weight;
    } cases[] = {
        {normal, 900, 400}, {bold, 100, 700},    {bolder, 500, 700},  {bolder, 399, 400},
        {bolder, 599.4f, 700}, {bolder, 599.6f, 900}, {bolder, 600, 900}, {lighter, 700, 400},
        {lighter, 599, 100}, {lighter, 800, 700}, {lighter, 100, 100}, {-1, 100, 550},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keyword " << c.keyword << " parent " << c.parent);
        TGlimraCssLength weight = c.keyword < 0 ? TGlimraCssLength::Create(550, cssUnitsNone)
                                                : TGlimraCssLength::CreatePredefined(c.keyword);
        EXPECT_FLOAT_EQ(ComputeFontWeight(weight, c.parent), c.weight);
    }
}

} // namespace
