#pragma once
// The LCL colour vocabulary on Qt: system colours (tag 0x80000000 plus the Windows colour index)
// resolve to the palette of the widget that paints, so a palette change needs no option write.

#include <QColor>
#include <QCursor>
#include <QPalette>
#include <QPoint>

class QImage;

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace GUI::Platform::Qt {

// LCL colour values with a meaning of their own: clNone and clDefault both mean "inherit from
// the parent"; clForm is the form background (system colour 31).
constexpr int32_t clNone = 0x1FFFFFFF;
constexpr int32_t clDefault = 0x20000000;
constexpr int32_t clForm = int32_t(0x8000001F);

// RGB (0x00BBGGRR, as TColor stores it) of a system colour in Palette; nullopt for a value
// without the system tag or an index the table does not hold.
std::optional<int32_t> SystemColorValue(int32_t color, const QPalette& palette);
// Once set (dark mode), system colours 0..31 take their RGB from Table instead of the palette.
// Nullopt goes back to the palette. GUI thread, before painting starts.
void SetSystemColorTable(const std::optional<std::array<int32_t, 32>>& table);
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
// Runs Call and hands what it throws to ReportException, for handlers called from Qt.
void Guarded(const std::function<void()>& call);

// The pixels of Image as premultiplied ARGB, row after row: what the tree's image lists take.
std::vector<uint8_t> ImageListBytes(const QImage& image);

// Windows virtual-key codes for Qt keys (letters and digits keep their codes); 0 for a key
// without one.
uint16_t KeyToVirtualKey(int key);
// Shift 1, Alt 2, Ctrl 4, as the LCL's shift state bits.
uint32_t ShiftStateOf(::Qt::KeyboardModifiers modifiers);
// Cursor kinds: 0 arrow, 1 hand, 2 I-beam, 3 cross, 4 move; any other kind is the arrow.
::Qt::CursorShape CursorOfKind(int32_t kind);

// Counts presses of one button that follow each other within the double-click interval and a
// few pixels: 1 single, 2 double, 3 triple, 4 quadruple, then 1 again.
class TClickCounter {
public:
    // timeMs: the event's timestamp; intervalMs: the platform's double-click interval.
    int32_t Press(uint64_t timeMs, QPoint position, int32_t intervalMs);
    void Reset() { m_count = 0; }

private:
    int32_t m_count = 0;
    uint64_t m_lastTime = 0;
    QPoint m_lastPosition;
};

} // namespace GUI::Platform::Qt
