#pragma once
// What the parts of the Qt canvas share: value checks, gradient brushes and stroke values.

#include "Glimra.GradientLayer.h"

#include <QBrush>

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

// The layer's brush; false when it has fewer than two colour points or bad geometry. With
// WithTransform the layer's own transform (when it has one) maps the brush.
bool linearBrush(const TGlimraLinearGradientLayer& layer, bool withTransform, QBrush& brush);
bool radialBrush(const TGlimraRadialGradientLayer& layer, bool withTransform, QBrush& brush);

} // namespace Glimra::CanvasQt
