#pragma once
// The LCL colour vocabulary on Qt: system colours (tag 0x80000000 plus the Windows colour index)
// resolve to the palette of the widget that paints, so a palette change needs no option write.

#include <QColor>
#include <QPalette>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

namespace GUI::Platform::Qt {

// LCL colour values with a meaning of their own: clNone and clDefault both mean "inherit from
// the parent"; clForm is the form background (system colour 31).
constexpr int32_t clNone = 0x1FFFFFFF;
constexpr int32_t clDefault = 0x20000000;
constexpr int32_t clForm = int32_t(0x8000001F);

// RGB (0x00BBGGRR, as TColor stores it) of a system colour in Palette; nullopt for a value
// without the system tag or an index the table does not hold.
std::optional<int32_t> SystemColorValue(int32_t color, const QPalette& palette);
// Any colour value as a QColor: RGB values directly, system colours through Palette; clNone and
// clDefault, and unknown system indexes, give an invalid QColor.
QColor ToQColor(int32_t color, const QPalette& palette);
// The LCL's ColorToRGB: system colours through Palette (0 for an index the table does not
// hold), any other value as its low three bytes.
int32_t ColorToRGB(int32_t color, const QPalette& palette);

// Exceptions stop at Qt's frames: a paint or input handler catches them and hands them here.
// The hook (GUI thread only) shows them; without one the message goes to the Qt log.
void SetExceptionHook(std::function<void(const std::exception&)> hook);
void ReportException(const std::exception& error);

} // namespace GUI::Platform::Qt
