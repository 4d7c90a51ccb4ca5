#pragma once
// The geometry of one background paint layer, as painting hands it to the container.

#include "Glimra.Borders.h"
#include "Glimra.Types.h"

#include <cstdint>

// The geometry of one paint layer.
struct TGlimraBackgroundLayer {
    TGlimraPosition BorderBox;
    TGlimraBorderRadii Radii; // the element's corner radii against the border box
    TGlimraPosition ClipBox;
    TGlimraPosition TileRect; // the first tile; empty for the colour layer
    uint8_t Attachment = 0;   // 0 scroll, 1 fixed
    uint8_t Repeat = 0;       // 0 repeat, 1 repeat-x, 2 repeat-y, 3 no-repeat
    bool IsRoot = false;

    void Init() { *this = {}; }
};
