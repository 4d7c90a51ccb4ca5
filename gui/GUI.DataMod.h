#pragma once
// The application's data module: the glyph table the accent glyphs start with, the toolbar and
// common image lists and the size rule of its image lists.

#include "GUI.AccentGlyphs.h"

#include <cstdint>
#include <string>
#include <vector>


class TdmDefault {
public:
    // The resource names by glyph number (GLYPH_CLOSE_SVG ... GLYPH_FOLDER_SVG).
    static const std::vector<std::string>& GlyphNames();
    // The toolbar and menu pictures by image index, and the tree and device-box pictures (0
    // group, 1 up or valid, 2 unknown, 3 down or incomplete, 4 hourglass); each image at 16, 24,
    // 32 and 48 pixels, rendered on first use. GUI thread only.
    static TGlyphImageList& ilToolbar();
    static TGlyphImageList& ilCommon();
    // Snaps a requested image width to 16, 24, 32 or 48: below 16 gives 16, otherwise the
    // largest of them not above it; 64 and more stay as asked.
    static void GetWidthForPPI(const TGlyphImageList* list, int32_t imageWidth,
                               int32_t resolution, int32_t& resultWidth);
};
