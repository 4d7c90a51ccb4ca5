#pragma once
// CSS <image> values as the engine keeps them after parsing: none, a URL, or one of the six
// gradient functions with its prelude, colour stops and hints. Parsing never throws; input that
// does not fit gives no image.

#include "Glimra.CssLength.h"
#include "Glimra.CssTokenizer.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One colour stop, or a colour hint between two stops.
class TGlimraGradientColorStop {
public:
    TGlimraGradientColorStop() = default;
    explicit TGlimraGradientColorStop(TGlimraWebColor color) : Color(color) {}
    TGlimraGradientColorStop(TGlimraWebColor color, const TGlimraCssLength& position)
        : Color(color), Position(position), HasPosition(true) {}
    TGlimraGradientColorStop(TGlimraWebColor color, float angleDeg)
        : Color(color), AngleDeg(angleDeg), HasAngle(true) {}
    static TGlimraGradientColorStop Hint(const TGlimraCssLength& position);
    static TGlimraGradientColorStop Hint(float angleDeg);

    bool IsHint = false;
    TGlimraWebColor Color; // may carry the currentcolor flag; hints have none
    TGlimraCssLength Position;
    bool HasPosition = false; // linear and radial
    float AngleDeg = 0;
    bool HasAngle = false; // conic
};

// Bits of TGlimraGradient::PositionFlags.
inline constexpr int32_t kGradientLeft = 1;
inline constexpr int32_t kGradientRight = 2;
inline constexpr int32_t kGradientTop = 4;
inline constexpr int32_t kGradientBottom = 8;
inline constexpr int32_t kGradientCenterX = 16;
inline constexpr int32_t kGradientCenterY = 32;
inline constexpr int32_t kGradientLengthX = 64;
inline constexpr int32_t kGradientLengthY = 128;

// Radial shapes and extents.
inline constexpr uint8_t kGradientCircle = 1;
inline constexpr uint8_t kGradientEllipse = 2;
inline constexpr uint8_t kExtentExplicit = 0;
inline constexpr uint8_t kExtentClosestCorner = 1;
inline constexpr uint8_t kExtentClosestSide = 2;
inline constexpr uint8_t kExtentFarthestCorner = 3;
inline constexpr uint8_t kExtentFarthestSide = 4;

class TGlimraGradient {
public:
    TGlimraGradient() = default;
    explicit TGlimraGradient(int32_t kind);

    // The six families' interned function names; each repeating form follows its plain form.
    bool IsLinear() const;
    bool IsRadial() const;
    bool IsConic() const;
    bool IsRepeating() const;

    int32_t Kind = 0;
    // Linear: the corner of a "to" with two sides (else 0). Radial and conic: where "at" put
    // the centre (kGradient* bits), centre/centre unless given.
    int32_t PositionFlags = 0;
    float Angle = 180; // linear, degrees
    std::vector<TGlimraGradientColorStop> ColorStops;
    TGlimraCssLength PositionX = TGlimraCssLength::CreatePredefined(0);
    TGlimraCssLength PositionY = TGlimraCssLength::CreatePredefined(0);
    uint8_t Shape = kGradientEllipse;
    uint8_t Extent = kExtentFarthestCorner;
    TGlimraCssLength SizeX = TGlimraCssLength::CreatePredefined(0);
    TGlimraCssLength SizeY = TGlimraCssLength::CreatePredefined(0);
    float FromAngle = 0; // conic, degrees
    uint8_t ColorSpace = 8; // 1-based in kGradientColorSpaces; oklab
    uint8_t HueMethod = 1;  // 1-based in kGradientHueMethods; shorter
};

inline constexpr std::string_view kGradientColorSpaces =
    "srgb;srgb-linear;display-p3;a98-rgb;prophoto-rgb;rec2020;lab;oklab;xyz;xyz-d50;xyz-d65;"
    "hsl;hwb;lch;oklch";
inline constexpr std::string_view kGradientHueMethods = "shorter;longer;increasing;decreasing";

namespace Glimra::Gradient {

// The CSS <image> value; kept apart from the canvas's image handle of the same name.
class TGlimraImage {
public:
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kUrl = 1;
    static constexpr uint8_t kGradient = 2;

    // Nothing to draw: none, an empty URL, or a gradient that is missing, unnamed or stopless.
    bool IsEmpty() const;

    uint8_t Kind = kNone;
    std::string Url;
    std::unique_ptr<TGlimraGradient> Gradient;
};

// One component value of background-image: "none", a URL or a gradient function; nullptr for
// anything else.
std::unique_ptr<TGlimraImage> ParseImage(const TGlimraCssToken* value);
// A gradient function; False, with Gradient reset, when it does not fit.
bool ParseGradient(const TGlimraCssToken* value, std::unique_ptr<TGlimraGradient>& gradient);

} // namespace Glimra::Gradient
