#pragma once
// The LCL colour vocabulary on Qt: system colours (tag 0x80000000 plus the Windows colour index)
// resolve to the palette of the widget that paints, so a palette change needs no option write.

#include <QColor>
#include <QPalette>

#include <cstdint>
#include <optional>

namespace GUI::Platform::Qt {

// RGB (0x00BBGGRR, as TColor stores it) of a system colour in Palette; nullopt for a value
// without the system tag or an index the table does not hold.
std::optional<int32_t> SystemColorValue(int32_t color, const QPalette& palette);
// Any colour value as a QColor: RGB values directly, system colours through Palette; clNone and
// clDefault, and unknown system indexes, give an invalid QColor.
QColor ToQColor(int32_t color, const QPalette& palette);

} // namespace GUI::Platform::Qt
