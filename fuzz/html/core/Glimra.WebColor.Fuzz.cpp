// Feeds any text to the colour parsers and the legacy colour normaliser.

#include "Glimra.TextUtils.h"
#include "Glimra.WebColor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TGlimraWebColor color;
    if (TGlimraWebColor::TryParse(text, color)) {
        // What parses as hexadecimal formats back and parses to the same colour.
        TGlimraWebColor again;
        if (!color.IsCurrentColor && color.A != 0 &&
            (!TGlimraWebColor::TryParseHex(TGlimraWebColor::ToHex(color), again) ||
             !TGlimraWebColor::Equal(color, again)))
            std::abort();
    }
    (void)TGlimraWebColor::TryParseName(text, color);
    (void)TGlimraWebColor::TryParse(Glimra::TextUtils::NormalizeLegacyColor(text), color);
    return 0;
}
