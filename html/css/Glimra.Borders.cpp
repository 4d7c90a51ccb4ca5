/*
 * Adjusts and tests the border records that painting works with. Corner radii move with the box
 * edge they follow, and both directions end in the same clamp, so neither leaves a negative
 * radius. Inset and outset sides are rewritten as solid ones, so a second shading pass finds
 * nothing left to change.
 */
#include "Glimra.Borders.h"

#include <algorithm>

bool TGlimraBorderRadii::IsRounded() const {
    for (float r : {topLeftX, topLeftY, topRightX, topRightY, bottomRightX, bottomRightY,
                    bottomLeftX, bottomLeftY})
        if (r > 0)
            return true;
    return false;
}

static void clampRadii(TGlimraBorderRadii& radii) {
    for (float* r : {&radii.topLeftX, &radii.topLeftY, &radii.topRightX, &radii.topRightY,
                     &radii.bottomRightX, &radii.bottomRightY, &radii.bottomLeftX,
                     &radii.bottomLeftY})
        *r = std::max(*r, 0.0f);
}

void TGlimraBorderRadii::Inflate(const TGlimraMargins& m) {
    topLeftX += m.left;
    topLeftY += m.top;
    topRightX += m.right;
    topRightY += m.top;
    bottomRightX += m.right;
    bottomRightY += m.bottom;
    bottomLeftX += m.left;
    bottomLeftY += m.bottom;
    clampRadii(*this);
}

// Not always undone by Inflate: a radius of 10 less an edge of 12 clamps to 0, and inflating by 12
// then gives 12.
void TGlimraBorderRadii::Deflate(const TGlimraMargins& m) {
    topLeftX -= m.left;
    topLeftY -= m.top;
    topRightX -= m.right;
    topRightY -= m.top;
    bottomRightX -= m.right;
    bottomRightY -= m.bottom;
    bottomLeftX -= m.left;
    bottomLeftY -= m.bottom;
    clampRadii(*this);
}

TGlimraBorders TGlimraBorders::CreateUniform(float width, uint8_t style, TGlimraWebColor color) {
    TGlimraBorders borders;
    borders.left = borders.top = borders.right = borders.bottom = {width, style, color};
    return borders;
}

bool TGlimraBorders::IsVisible() const {
    return left.width != 0 || top.width != 0 || right.width != 0 || bottom.width != 0;
}

void TGlimraBorders::ShadeSide(TGlimraBorder& side, bool lighten) {
    auto shade = [lighten](uint8_t c) {
        // Both results fit a byte. For c = 100 lightening gives 100 + 127 - 50 = 177 and darkening
        // 50; for c = 255 lightening gives 255 + 127 - 127 = 255.
        return uint8_t(lighten ? c + 127 - c / 2 : c / 2);
    };
    side.color.R = shade(side.color.R);
    side.color.G = shade(side.color.G);
    side.color.B = shade(side.color.B);
    side.style = TGlimraBorder::kStyleSolid;
}

void TGlimraBorders::ApplyInsetOutsetShades() {
    auto apply = [](TGlimraBorder& side, bool leadingEdge) {
        if (side.style == TGlimraBorder::kStyleInset)
            ShadeSide(side, !leadingEdge);
        else if (side.style == TGlimraBorder::kStyleOutset)
            ShadeSide(side, leadingEdge);
    };
    apply(left, true);
    apply(top, true);
    apply(right, false);
    apply(bottom, false);
}
