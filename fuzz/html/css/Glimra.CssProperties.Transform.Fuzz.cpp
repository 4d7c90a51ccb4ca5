// Reads any bytes as a transform list and as a transform origin.

#include "Glimra.CssProperties.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)Glimra::CssProperties::ParseTransformList(text);
    TGlimraCssLength x, y;
    Glimra::CssProperties::ParseTransformOrigin(text, x, y);
    return 0;
}
