// The font-size keywords with the legacy size table, the monospace correction and weights.

#include "Glimra.CssProperties.h"

#include <cmath>

namespace {

// Rows for base sizes 9 to 16; columns xx-small .. xx-large.
constexpr float kKeywordSizes[8][7] = {
    {9, 9, 9, 9, 11, 14, 18},    {9, 9, 9, 10, 12, 15, 20},   {9, 9, 9, 11, 13, 17, 22},
    {9, 9, 10, 12, 14, 18, 24},  {9, 9, 10, 13, 16, 20, 26},  {9, 9, 11, 14, 17, 21, 28},
    {9, 10, 12, 15, 17, 23, 30}, {9, 10, 13, 16, 18, 24, 32},
};

// These follow the seven table columns, 0 to 6, and scale the parent's size instead of the base:
// larger under a parent of 20 gives 24.
constexpr int32_t kSmaller = 7, kLarger = 8;

} // namespace

float Glimra::CssProperties::KeywordFontSize(int32_t keyword, float base, float parentSize) {
    if (keyword == kSmaller)
        return parentSize / 1.2f;
    if (keyword == kLarger)
        return parentSize * 1.2f;
    // An unknown keyword keeps the parent's size, and the check also guards the column index
    // below.
    if (keyword < 0 || keyword > 6)
        return parentSize;
    // A base of 16 selects row 7, where medium (column 3) is 16; a base of 13 selects row 4 and
    // gives 13.
    double row = std::nearbyint(double(base) - 9);
    if (row >= 0 && row <= 7)
        return kKeywordSizes[size_t(row)][keyword];
    // Bases that round to less than 9 or more than 16 have no row and are scaled by fixed factors:
    // base 20 with keyword 4 gives 24.
    switch (keyword) {
    case 0:
        return base * 3 / 5;
    case 1:
        return base * 3 * 0.25f;
    case 2:
        return base * 8 / 9;
    case 3:
        return base;
    case 4:
        return base * 6 / 5;
    case 5:
        return base * 3 * 0.5f;
    default:
        return base + base;
    }
}

float Glimra::CssProperties::CorrectMonospaceSize(float size, bool elementMonospace,
                                                  bool parentMonospace) {
    if (elementMonospace == parentMonospace)
        return size;
    // The two factors undo each other: 16 becomes 13 on entering monospace text and 16 again on
    // leaving it.
    return parentMonospace ? size * 16 / 13 : size * 13 * 0.0625f;
}

float Glimra::CssProperties::ClampFontSize(float size) {
    // Written as a negation so that NaN, which fails every comparison, also ends up as 0.
    if (!(size >= 0))
        return 0;
    return size > 10000 ? 10000 : size;
}

float Glimra::CssProperties::ComputeFontWeight(const TGlimraCssLength& weight,
                                               float parentWeight) {
    constexpr int32_t kNormal = 0, kBold = 1, kBolder = 2;
    if (!weight.IsPredefined)
        return weight.Value;
    double parent = std::nearbyint(parentWeight);
    switch (weight.Keyword) {
    case kNormal:
        return 400;
    case kBold:
        return 700;
    case kBolder:
        // Bolder under 400 gives 700, and under 700 gives 900.
        return parent < 400 ? 400 : parent < 600 ? 700 : 900;
    default: // lighter
        return parent < 600 ? 100 : parent < 800 ? 400 : 700;
    }
}
