#pragma once
// CSS length-like values: a number with a unit, a percentage, a keyword position, a calc() of a
// pixel and a percent part, or min()/max()/clamp() of up to three such parts; resolution to
// pixels against a reference length and the physical-unit conversions.

#include <cstdint>

enum TGlimraCssUnits : uint8_t {
    cssUnitsNone, // a plain number
    cssUnitsPercentage,
    cssUnitsIn,
    cssUnitsCm,
    cssUnitsMm,
    cssUnitsEm,
    cssUnitsEx,
    cssUnitsPt,
    cssUnitsPc,
    cssUnitsPx,
    cssUnitsVw,
    cssUnitsVh,
    cssUnitsVmin,
    cssUnitsVmax,
    cssUnitsRem,
    cssUnitsCh,
    cssUnitsFr,
    cssUnitsCqw,
    cssUnitsCqh,
    cssUnitsCqi,
    cssUnitsCqb,
    cssUnitsCqmin,
    cssUnitsCqmax,
    cssUnitsCalc,
};

enum TGlimraMathKind : uint8_t { mkNone, mkMin, mkMax, mkClamp };

struct TGlimraCssLength {
    // The number in Units; for calc and math values the pixel part of the first argument. Read
    // it through GetValue, which hides it for keywords.
    float Value = 0;
    float Percent = 0; // percent part of a calc or math value
    int32_t Keyword = 0; // position in the property's keyword list when IsPredefined
    TGlimraCssUnits Units = cssUnitsNone;
    bool IsPredefined = false;
    TGlimraMathKind MathKind = mkNone;
    int32_t ArgCount = 0; // math arguments, 1 to 3; 0 without math
    float Arg2Value = 0;
    float Arg3Value = 0;
    float Arg2Percent = 0;
    float Arg3Percent = 0;

    // Opens a minmax() triple in grid track lists.
    static constexpr int32_t kMinMaxMarker = 32766;

    static TGlimraCssLength Create(float value, TGlimraCssUnits units);
    // Pixels alone are px, a percentage alone is a percentage, both make a calc value.
    static TGlimraCssLength CreateCalc(float pixels, float percent);
    // Arguments 0 .. highestIndex of the pixel and percent parts (at most 3).
    static TGlimraCssLength CreateMath(TGlimraMathKind kind, const float pixelParts[3],
                                       int32_t highestIndex, const float percentParts[3]);
    static TGlimraCssLength CreatePredefined(int32_t keyword);

    // Sets the number and unit and clears the percent, keyword flag and math; keeps Keyword.
    void SetValue(float value, TGlimraCssUnits units);
    // Makes it a keyword; keeps Value and Units, which GetValue then hides.
    void SetPredefined(int32_t keyword);

    int32_t Predefined() const { return IsPredefined ? Keyword : 0; }
    float GetValue() const { return IsPredefined ? 0.0f : Value; }
    float PercentPart() const { return Percent; }
    bool IsCalc() const { return Units == cssUnitsCalc && MathKind == mkNone; }
    bool IsMath() const { return MathKind != mkNone; }
    bool UsesPercent() const;

    // Pixels against the reference length for percentages and math; other units come back as
    // their number (no unit conversion); keywords give 0. Clamped by ClampPixels.
    float Resolve(float reference) const {
        if (IsPredefined)
            return 0;
        // A plain number inside the clamp range (not NaN) is its own result.
        if (MathKind == mkNone && Units != cssUnitsCalc && Units != cssUnitsPercentage &&
            Value >= -kMaxPixels && Value <= kMaxPixels)
            return Value;
        return resolveAgainst(reference);
    }

    // 0 for NaN, otherwise x clamped to -10,000,000 .. 10,000,000.
    static float ClampPixels(float x);
    static constexpr float kMaxPixels = 10000000.0f;
    // Inches, centimetres, millimetres, points and picas to px; False (px 0) for other units.
    static bool AbsoluteToPixels(float value, TGlimraCssUnits units, float& px);

    // Every field alike, the hidden ones included.
    bool operator==(const TGlimraCssLength&) const = default;

private:
    // Resolve for percentages, calc and math, and numbers to clamp.
    float resolveAgainst(float reference) const;
};

struct TGlimraCssSize {
    TGlimraCssLength Width;
    TGlimraCssLength Height;

    static TGlimraCssSize Create(const TGlimraCssLength& width, const TGlimraCssLength& height) {
        return {width, height};
    }
    bool operator==(const TGlimraCssSize&) const = default;
};
