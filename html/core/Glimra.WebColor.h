#pragma once
// The colour value of the HTML engine (R, G, B, A bytes, not premultiplied, plus a currentcolor
// marker) with the CSS named colours, hexadecimal and name parsers, HSL conversion,
// interpolation and relative luminance. Passed by value everywhere.

#include <cstdint>
#include <string>
#include <string_view>

struct TGlimraWebColor {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;
    // The CSS keyword currentcolor; the channels then hold opaque black and the user of the
    // value substitutes the element's colour.
    bool IsCurrentColor = false;

    static TGlimraWebColor Create(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r, g, b, a, false};
    }
    static TGlimraWebColor Transparent() { return {0, 0, 0, 0, false}; }
    static TGlimraWebColor Black() { return {0, 0, 0, 255, false}; }
    static TGlimraWebColor White() { return {255, 255, 255, 255, false}; }
    static TGlimraWebColor CurrentColor() { return {0, 0, 0, 255, true}; }
    static TGlimraWebColor WithAlpha(TGlimraWebColor color, uint8_t alpha) {
        return {color.R, color.G, color.B, alpha, false};
    }

    // Compares the channels only, not the currentcolor marker.
    static bool Equal(TGlimraWebColor a, TGlimraWebColor b) {
        return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
    }
    static bool NotEqual(TGlimraWebColor a, TGlimraWebColor b) { return !Equal(a, b); }
    // The channels and the currentcolor marker.
    bool operator==(const TGlimraWebColor&) const = default;

    // "RRGGBBAA" in upper case, or "RRGGBB" when alpha is 0.
    static std::string ToHex(TGlimraWebColor color);

    // The parsers return False on bad text and leave the output undefined.
    // 3, 4, 6 or 8 hexadecimal digits, with or without a leading "#".
    static bool TryParseHex(std::string_view text, TGlimraWebColor& color);
    // A CSS named colour, ignoring ASCII case.
    static bool TryParseName(std::string_view text, TGlimraWebColor& color);
    // Trimmed text: currentcolor, then hexadecimal digits, then a name.
    static bool TryParse(std::string_view text, TGlimraWebColor& color);

    // Each channel from + (to - from) x factor, rounded half to even; factor clamped to 0 .. 1.
    static TGlimraWebColor Interpolate(TGlimraWebColor from, TGlimraWebColor to, float factor);
    // Relative luminance of the sRGB channels, 0 .. 1.
    static float Luminance(TGlimraWebColor color);
    // Hue in degrees, saturation and lightness in percent; the channels come out in 0 .. 1.
    static void HslToRgb(double hue, double saturation, double lightness, double& red,
                         double& green, double& blue);
};
