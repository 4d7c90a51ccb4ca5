#pragma once
// The drawable form of a gradient: one layer's geometry and its ordered colour points, as the
// canvas fills rectangles and paths with it.

#include "Glimra.Matrix.h"
#include "Glimra.Types.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <vector>

struct TGlimraColorPoint {
    float Offset = 0; // 0 and 1 are the ends; repetition gives offsets outside 0..1
    TGlimraWebColor Color;
    float Hint = 0; // the colour hint after this point, as an offset
    bool HasHint = false;

    // Sets offset and colour and clears the hint.
    void Init(float offset, TGlimraWebColor color);
};

// The colour points (ascending offsets) and what travels with them. A layer with fewer than two
// points draws nothing; hints, colour space and hue method never change the pixels.
class TGlimraGradientBase {
public:
    virtual ~TGlimraGradientBase() = default;

    // At least two colour points: anything less draws nothing.
    bool CanDraw() const { return ColorPoints.size() >= 2; }
    // Fading to or from a transparent point keeps the neighbour's colour instead of passing
    // through grey: such a point takes its neighbour's red, green and blue, and one between two
    // others becomes two points at its offset, one per side.
    void SplitTransparentPoints();

    std::vector<TGlimraColorPoint> ColorPoints;
    uint8_t ColorSpace = 0;
    uint8_t HueMethod = 0;
    bool HasTransform = false;
    TGlimraMatrix Transform; // the gradient's own transform (SVG); CSS layers have none
};

class TGlimraLinearGradientLayer : public TGlimraGradientBase {
public:
    TGlimraPoint StartPoint;
    TGlimraPoint EndPoint;
};

class TGlimraRadialGradientLayer : public TGlimraGradientBase {
public:
    TGlimraPoint Center;
    float RadiusX = 0;
    float RadiusY = 0;
};

// Drawn as a fan from StartAngle (0 degrees up, clockwise) over the fill rectangle.
class TGlimraConicGradientLayer : public TGlimraGradientBase {
public:
    TGlimraPoint Center;
    float StartAngle = 0; // degrees
    float Radius = 0;     // centre to the farthest corner of the tile
};
