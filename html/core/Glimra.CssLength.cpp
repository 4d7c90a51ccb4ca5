/*
 * Builds CSS lengths from numbers, calc parts, math arguments and keywords, and turns them into
 * pixels. The factory or setter used fixes the kind of a value, and the queries read it back in a
 * set order: keyword, then math, then unit. Percentages are taken of a reference length the caller
 * supplies, and a resolved result stays within the pixel clamp range.
 */
#include "Glimra.CssLength.h"

#include <algorithm>
#include <cmath>

TGlimraCssLength TGlimraCssLength::Create(float value, TGlimraCssUnits units) {
    TGlimraCssLength length;
    length.Value = value;
    length.Units = units;
    return length;
}

// The percent test comes first, so two zero parts give 0 px rather than 0%.
TGlimraCssLength TGlimraCssLength::CreateCalc(float pixels, float percent) {
    if (percent == 0)
        return Create(pixels, cssUnitsPx);
    if (pixels == 0)
        return Create(percent, cssUnitsPercentage);
    TGlimraCssLength length = Create(pixels, cssUnitsCalc);
    length.Percent = percent;
    return length;
}

TGlimraCssLength TGlimraCssLength::CreateMath(TGlimraMathKind kind, const float pixelParts[3],
                                              int32_t highestIndex, const float percentParts[3]) {
    // An index out of range is pulled into 0 .. 2, which keeps ArgCount at 1 to 3. Parts past the
    // index are not read and stay 0.
    highestIndex = std::clamp(highestIndex, 0, 2);
    TGlimraCssLength length = Create(pixelParts[0], cssUnitsCalc);
    length.Percent = percentParts[0];
    length.MathKind = kind;
    length.ArgCount = highestIndex + 1;
    if (highestIndex >= 1) {
        length.Arg2Value = pixelParts[1];
        length.Arg2Percent = percentParts[1];
    }
    if (highestIndex >= 2) {
        length.Arg3Value = pixelParts[2];
        length.Arg3Percent = percentParts[2];
    }
    return length;
}

TGlimraCssLength TGlimraCssLength::CreatePredefined(int32_t keyword) {
    TGlimraCssLength length;
    length.Keyword = keyword;
    length.IsPredefined = true;
    return length;
}

void TGlimraCssLength::SetValue(float value, TGlimraCssUnits units) {
    Value = value;
    Units = units;
    Percent = 0;
    IsPredefined = false;
    MathKind = mkNone;
    ArgCount = 0;
}

void TGlimraCssLength::SetPredefined(int32_t keyword) {
    Keyword = keyword;
    IsPredefined = true;
    Percent = 0;
    MathKind = mkNone;
    ArgCount = 0;
}

bool TGlimraCssLength::UsesPercent() const {
    if (IsPredefined)
        return false;
    // Arguments not in use keep a percent of 0, so all three can be tested whatever ArgCount is.
    if (IsMath())
        return Percent != 0 || Arg2Percent != 0 || Arg3Percent != 0;
    return Units == cssUnitsPercentage || (Units == cssUnitsCalc && Percent != 0);
}

float TGlimraCssLength::resolveAgainst(float reference) const {
    double result;
    if (IsMath()) {
        // Worked in double and narrowed once at the end. An argument of 10 px and 50% against a
        // reference of 200 gives 10 + 50 * 200 / 100 = 110.
        double args[3] = {Value + double(Percent) * reference / 100.0,
                          Arg2Value + double(Arg2Percent) * reference / 100.0,
                          Arg3Value + double(Arg3Percent) * reference / 100.0};
        int32_t count = std::clamp(ArgCount, 1, 3);
        switch (MathKind) {
        case mkMin:
            result = *std::min_element(args, args + count);
            break;
        case mkMax:
            result = *std::max_element(args, args + count);
            break;
        default: // clamp
            // The lower bound wins when the bounds cross: arguments 50, 20, 30 give max(50,
            // min(20, 30)) = 50.
            result = std::max(args[0], std::min(args[1], args[2]));
            break;
        }
    } else if (Units == cssUnitsCalc) {
        result = Value + double(Percent) * reference / 100.0;
    } else if (Units == cssUnitsPercentage) {
        result = double(Value) * reference / 100.0;
    } else {
        result = Value;
    }
    return ClampPixels(float(result));
}

float TGlimraCssLength::ClampPixels(float x) {
    // std::clamp would hand a NaN back, since comparisons with NaN are false.
    if (std::isnan(x))
        return 0;
    return std::clamp(x, -kMaxPixels, kMaxPixels);
}

// The factors rest on 96 px to the inch, so 72 points, 6 picas and 2.54 centimetres each come to
// 96 px.
bool TGlimraCssLength::AbsoluteToPixels(float value, TGlimraCssUnits units, float& px) {
    double factor;
    switch (units) {
    case cssUnitsIn:
        factor = 96.0;
        break;
    case cssUnitsCm:
        factor = 96.0 / 2.54;
        break;
    case cssUnitsMm:
        factor = 96.0 / 25.4;
        break;
    case cssUnitsPt:
        factor = 96.0 / 72.0;
        break;
    case cssUnitsPc:
        factor = 96.0 / 6.0;
        break;
    default:
        px = 0;
        return false;
    }
    px = float(value * factor);
    return true;
}
