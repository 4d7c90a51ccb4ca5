#include "Glimra.GradientLayer.h"

void TGlimraColorPoint::Init(float offset, TGlimraWebColor color) {
    Offset = offset;
    Color = color;
    Hint = 0;
    HasHint = false;
}
