#pragma once
// The application's data module: the glyph table the accent glyphs start with and the size
// rule of its image lists.

#include <cstdint>
#include <string>
#include <vector>

class TGlyphImageList;

class TdmDefault {
public:
    // The resource names by glyph number (GLYPH_CLOSE_SVG ... GLYPH_FOLDER_SVG).
    static const std::vector<std::string>& GlyphNames();
    // Snaps a requested image width to 16, 24, 32 or 48: below 16 gives 16, otherwise the
    // largest of them not above it; 64 and more stay as asked.
    static void GetWidthForPPI(const TGlyphImageList* list, int32_t imageWidth,
                               int32_t resolution, int32_t& resultWidth);
};
