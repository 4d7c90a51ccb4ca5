#pragma once
// What the parts of the Qt canvas share: value checks, gradient brushes and stroke values.

#include "Glimra.GradientLayer.h"

#include <QBrush>
#include <QImage>

#include <cmath>
#include <initializer_list>

namespace Glimra::CanvasQt {

// The dash length that stands for a dot: QPainter draws nothing for a zero-length dash.
constexpr double kDotLength = 1e-3;

inline bool allFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Box fills blend premultiplied colours and ignore the layer's transform; path fills and
// strokes take the layer's transform (when it has one) and blend the stops' colours and
// alphas apart, so a stop's colour shows even where its neighbour is faint.
enum class TBrushUse { Box, Path };

// The layer's brush; false when it has fewer than two colour points or bad geometry.
bool linearBrush(const TGlimraLinearGradientLayer& layer, TBrushUse use, QBrush& brush);
bool radialBrush(const TGlimraRadialGradientLayer& layer, TBrushUse use, QBrush& brush);

// The image moved right and down by fractions of a pixel (0 to 1), wrapping round, each pixel
// a blend of its neighbours.
QImage shiftedTile(const QImage& source, double fx, double fy);

} // namespace Glimra::CanvasQt
