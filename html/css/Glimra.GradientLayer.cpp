/*
 * Sets up a layer's colour points and prepares its fully transparent ones for drawing, by giving
 * them the colour of the point they fade to or from.
 */
#include "Glimra.GradientLayer.h"

#include <cstddef>

void TGlimraColorPoint::Init(float offset, TGlimraWebColor color) {
    Offset = offset;
    Color = color;
    Hint = 0;
    HasHint = false;
}

void TGlimraGradientBase::SplitTransparentPoints() {
    std::vector<TGlimraColorPoint>& points = ColorPoints;
    auto transparentLike = [](TGlimraWebColor color) { return TGlimraWebColor::WithAlpha(color, 0); };
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].Color.A != 0)
            continue;
        if (i == 0) {
            if (points.size() > 1)
                points[0].Color = transparentLike(points[1].Color);
        } else if (i + 1 == points.size()) {
            points[i].Color = transparentLike(points[i - 1].Color);
        } else {
            // Red, transparent at 0.5, blue becomes two points at 0.5 with alpha 0, the first red,
            // the second blue. Without the extra step the loop would meet the second one and split
            // it again.
            TGlimraColorPoint before;
            before.Init(points[i].Offset, transparentLike(points[i - 1].Color));
            points[i].Color = transparentLike(points[i + 1].Color);
            points.insert(points.begin() + std::ptrdiff_t(i), before);
            ++i; // past the pair
        }
    }
}
