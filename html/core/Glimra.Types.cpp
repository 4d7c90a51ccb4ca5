/*
 * Holds the arithmetic of the rectangle and layout-constraint records, and the scan that tells
 * binary input from text. The rectangle methods change the object in place, while the constraint
 * functions return altered copies and leave their source as it was.
 */
#include "Glimra.Types.h"

#include <cmath>

// Width and height come from the rounded edges: x 10.4 and width 5.3 give edges 10 and 16, so
// width 6, not 5. The old x and y are needed for this and are overwritten last.
void TGlimraPosition::RoundToPixels() {
    float left = std::nearbyint(x);
    float top = std::nearbyint(y);
    width = std::nearbyint(x + width) - left;
    height = std::nearbyint(y + height) - top;
    x = left;
    y = top;
}

void TGlimraPosition::Inflate(const TGlimraMargins& margins) {
    x -= margins.left;
    y -= margins.top;
    width += margins.left + margins.right;
    height += margins.top + margins.bottom;
}

void TGlimraPosition::Deflate(const TGlimraMargins& margins) {
    x += margins.left;
    y += margins.top;
    width -= margins.left + margins.right;
    height -= margins.top + margins.bottom;
}

TGlimraLayoutConstraints TGlimraLayoutConstraints::Init() {
    TGlimraLayoutConstraints constraints;
    constraints.Width.Kind = 2;
    constraints.RenderWidth.Kind = 2;
    constraints.Height.Kind = 2;
    constraints.MinWidth.Kind = 3;
    constraints.MaxWidth.Kind = 3;
    constraints.MinHeight.Kind = 3;
    constraints.MaxHeight.Kind = 3;
    return constraints;
}

TGlimraLayoutConstraints TGlimraLayoutConstraints::WithWidth(const TGlimraLayoutConstraints& source,
                                                             float width, int32_t mode) {
    TGlimraLayoutConstraints constraints = source;
    // The gap between the two widths is kept: 200 and 180 with a new width of 300 give 280. The
    // kind codes stay the source's.
    constraints.RenderWidth.Value = width - (source.Width.Value - source.RenderWidth.Value);
    constraints.Width.Value = width;
    constraints.SizeMode = mode | (source.SizeMode & kMeasuring);
    return constraints;
}

TGlimraLayoutConstraints TGlimraLayoutConstraints::WithSize(const TGlimraLayoutConstraints& source,
                                                            float width, float height,
                                                            int32_t mode) {
    TGlimraLayoutConstraints constraints = WithWidth(source, width, mode);
    constraints.Height.Value = height;
    return constraints;
}

namespace Glimra::Types {

bool IsBinaryContent(std::string_view text) {
    size_t count = text.size() < 4096 ? text.size() : 4096;
    for (size_t i = 0; i < count; ++i) {
        // Without the unsigned cast, bytes from 128 up could be negative where char is signed and
        // would count as control bytes.
        auto byte = uint8_t(text[i]);
        if (byte <= 8 || (byte >= 14 && byte <= 31))
            return true;
    }
    return false;
}

} // namespace Glimra::Types
