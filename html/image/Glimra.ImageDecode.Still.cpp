// Still images for the canvas.
#include "Glimra.ImageDecode.h"

// FIXME: no still-image reader is in yet; every stream is refused.
bool Glimra::ImageDecode::LoadStillImage(TStream*, TBytes& pixels, int32_t& width, int32_t& height,
                                         int32_t& stride) {
    pixels.clear();
    width = height = stride = 0;
    return false;
}
