#include "GUI.DataMod.h"

const std::vector<std::string>& TdmDefault::GlyphNames() {
    static const std::vector<std::string> names = {
        "GLYPH_CLOSE_SVG",       "GLYPH_CHEVRON_LEFT_SVG", "GLYPH_CHEVRON_RIGHT_SVG",
        "GLYPH_NEW_SVG",         "GLYPH_MINUS_SVG",        "GLYPH_FILTER_SVG",
        "GLYPH_SETTINGS_SVG",    "GLYPH_INFO_SVG",         "GLYPH_PLAY_FILLED_SVG",
        "GLYPH_STOP_FILLED_SVG", "GLYPH_SEARCH_SVG",       "GLYPH_SAVE_SVG",
        "GLYPH_FOLDER_SVG",
    };
    return names;
}

void TdmDefault::GetWidthForPPI(const TGlyphImageList*, int32_t, int32_t, int32_t& resultWidth) {
    if (resultWidth >= 64)
        return;
    int32_t snapped = 16;
    for (int32_t width : {24, 32, 48})
        if (width <= resultWidth)
            snapped = width;
    resultWidth = snapped;
}
