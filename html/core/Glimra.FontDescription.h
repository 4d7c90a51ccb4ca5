#pragma once
// The font request of the HTML engine: what the computed style asks the font cache for, the
// key under which equal requests share one font, and the resolution of a CSS family list to an
// installed face with the generic and legacy names mapped to concrete faces.

#include "Glimra.CssLength.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TGlimraFontDescription {
    std::string Family; // the font-family list as written
    float Size = 0;     // CSS px
    uint8_t Style = 0;  // 0 normal, 1 italic
    // 0 normal, 1 small-caps, 2 all-small-caps, 3 petite-caps, 4 all-petite-caps, 5 unicase,
    // 6 titling-caps
    uint8_t Variant = 0;
    int32_t Weight = 400;
    int32_t DecorationLine = 0;
    TGlimraCssLength DecorationThickness;
    uint8_t DecorationStyle = 0;
    TGlimraWebColor DecorationColor = TGlimraWebColor::CurrentColor();
    std::string EmphasisStyle;
    TGlimraWebColor EmphasisColor = TGlimraWebColor::CurrentColor();
    int32_t EmphasisPosition = 0;

    static TGlimraFontDescription Create() { return {}; }
    // Family, size, style, variant, weight and emphasis; decorations share a font.
    std::string CacheKey() const;
};

namespace Glimra::FontDescription {

// Asks whether a face is installed.
using TFontExistsTest = std::function<bool(const std::string& face)>;

// The first family of the list is "monospace" (quoted or not, any ASCII case).
bool IsMonospace(std::string_view familyList);
// The first name of the list whose mapped face the test accepts; "Segoe UI" when none is, or
// "Arial" (untested) when the test rejects "Segoe UI" too.
std::string ResolveFontFamily(std::string_view familyList, const TFontExistsTest& fontExists);
// The face of a generic family, or the name unchanged.
std::string MapGenericFamily(std::string_view name);
// The face of a legacy family name, or empty.
std::string MapLegacyFamily(std::string_view name);

} // namespace Glimra::FontDescription
