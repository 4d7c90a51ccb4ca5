// Unit conversion of computed lengths, border widths, corner radii and clamped numbers.

#include "Glimra.CssProperties.h"

#include <algorithm>
#include <cmath>

float Glimra::CssProperties::LengthToPixels(const TGlimraCssLength& length,
                                            const TGlimraFontMetrics& metrics,
                                            const TGlimraUnitContext& context) {
    if (length.IsPredefined)
        return 0;
    // The arithmetic runs in double and is rounded to float once, at the clamp.
    double value = length.Value;
    double width = context.MediaValues.Width, height = context.MediaValues.Height;
    double pixels = value;
    switch (length.Units) {
    case cssUnitsEm:
        pixels = value * metrics.FontSize;
        break;
    case cssUnitsEx:
        pixels = value * metrics.XHeight;
        break;
    case cssUnitsCh:
        pixels = value * metrics.ChWidth;
        break;
    case cssUnitsRem:
        pixels = value * context.RootFontSize;
        break;
    case cssUnitsVw:
    case cssUnitsCqw:
    case cssUnitsCqi:
        pixels = value * width / 100;
        break;
    case cssUnitsVh:
    case cssUnitsCqh:
    case cssUnitsCqb:
        pixels = value * height / 100;
        break;
    // In a viewport of 800 by 600, 10vmin is 60 and 10vmax is 80.
    case cssUnitsVmin:
    case cssUnitsCqmin:
        pixels = value * std::min(width, height) / 100;
        break;
    case cssUnitsVmax:
    case cssUnitsCqmax:
        pixels = value * std::max(width, height) / 100;
        break;
    case cssUnitsIn:
    case cssUnitsCm:
    case cssUnitsMm:
    case cssUnitsPt:
    case cssUnitsPc: {
        float physical = 0;
        TGlimraCssLength::AbsoluteToPixels(length.Value, length.Units, physical);
        pixels = physical;
        break;
    }
    // Units without a case keep the stored number, which still passes through the clamp below.
    default:
        break;
    }
    return TGlimraCssLength::ClampPixels(float(pixels));
}

static bool keepsUnit(TGlimraCssUnits units) {
    // A unit left off this list is converted by ResolveLength. If percentages were missing, 50%
    // would come out of LengthToPixels as a plain 50 and be stored as 50 px.
    return units == cssUnitsNone || units == cssUnitsPercentage || units == cssUnitsPx ||
           units == cssUnitsFr || units == cssUnitsCalc;
}

void Glimra::CssProperties::ResolveLength(TGlimraCssLength& length,
                                          const TGlimraFontMetrics& metrics,
                                          const TGlimraUnitContext& context) {
    if (length.IsPredefined)
        return;
    // Pixels are handled apart because keepsUnit also lists them, and they would otherwise go by
    // unclamped.
    if (length.Units == cssUnitsPx) {
        length.Value = TGlimraCssLength::ClampPixels(length.Value);
        return;
    }
    if (!keepsUnit(length.Units))
        length.SetValue(LengthToPixels(length, metrics, context), cssUnitsPx);
}

void Glimra::CssProperties::SnapBorderWidth(TGlimraCssLength& length,
                                            const TGlimraFontMetrics& metrics,
                                            const TGlimraUnitContext& context) {
    if (length.IsPredefined || length.Units == cssUnitsPercentage)
        return;
    float v = LengthToPixels(length, metrics, context);
    // A hairline must not vanish, so 0.3 becomes 1, while 2.7 becomes 2 and 0 stays 0. The result
    // is always labelled px, so a unitless 2 turns into 2 px.
    length.SetValue(v > 0 && v < 1 ? 1 : std::floor(v), cssUnitsPx);
}

TGlimraBorderRadii Glimra::CssProperties::ResolveBorderRadii(const TGlimraCssLength radii[8],
                                                             float width, float height) {
    TGlimraBorderRadii r;
    // Even indices are x radii and go with the width, odd ones are y radii and go with the height.
    r.topLeftX = radii[0].Resolve(width);
    r.topLeftY = radii[1].Resolve(height);
    r.topRightX = radii[2].Resolve(width);
    r.topRightY = radii[3].Resolve(height);
    r.bottomRightX = radii[4].Resolve(width);
    r.bottomRightY = radii[5].Resolve(height);
    r.bottomLeftX = radii[6].Resolve(width);
    r.bottomLeftY = radii[7].Resolve(height);
    // Has to come last, since the cap compares resolved numbers with half the box.
    CapRadii(r, width, height);
    return r;
}

static void capCorner(float& x, float& y, float width, float height) {
    x = std::max(x, 0.0f);
    y = std::max(y, 0.0f);
    if (!(x > width / 2 || y > height / 2))
        return;
    // One factor shrinks both radii, so the corner keeps its shape. In a box of 100 by 40 with
    // radii 30 and 30, x allows 50 / 30 and y allows 20 / 30; the smaller gives 20 and 20. A
    // radius of 0 is kept out of the divisions.
    double f = x > 0 ? (width / 2.0) / x : 1;
    if (y > 0)
        f = std::min(f, (height / 2.0) / y);
    x = float(x * f);
    y = float(y * f);
}

void Glimra::CssProperties::CapRadii(TGlimraBorderRadii& radii, float width, float height) {
    capCorner(radii.topLeftX, radii.topLeftY, width, height);
    capCorner(radii.topRightX, radii.topRightY, width, height);
    capCorner(radii.bottomRightX, radii.bottomRightY, width, height);
    capCorner(radii.bottomLeftX, radii.bottomLeftY, width, height);
}

int32_t Glimra::CssProperties::ZIndexValue(const TGlimraCssLength& length) {
    if (length.IsPredefined)
        return 0;
    double value = length.Value;
    // NaN would fail both range tests below and reach the integer cast, whose result is then
    // undefined.
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because a value outside int32_t cannot be converted.
    // The lower one gives -2147483647, so the range is symmetric.
    if (value >= 2147483648.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647;
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return int32_t(std::nearbyint(value));
}

float Glimra::CssProperties::ClampAspectRatio(float ratio) {
    // Written as a negated test so that NaN also lands here, which std::clamp would not catch.
    if (!(ratio > 0))
        return 0;
    // The lower limit keeps a tiny positive ratio from turning into 0, which stands for none.
    return std::clamp(ratio, 0.001f, 1000.0f);
}
