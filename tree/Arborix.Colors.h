#pragma once
// Colour values as the tree stores them: RGB in the low three bytes, or a system colour (tag
// 0x80000000 plus its index) that the window resolves from its palette when it paints.

#include <cstdint>

using TColor = int32_t;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clSystemColorTag = TColor(0x80000000);
constexpr TColor clWindow = clSystemColorTag | 5;
constexpr TColor clWindowText = clSystemColorTag | 8;
constexpr TColor clHighlight = clSystemColorTag | 13;
constexpr TColor clHighlightText = clSystemColorTag | 14;
constexpr TColor clBtnFace = clSystemColorTag | 15;
constexpr TColor clGrayText = clSystemColorTag | 17;

constexpr bool IsSystemColor(TColor color) {
    return (color & clSystemColorTag) != 0;
}
