/*
 * Translates between LCL or Windows conventions and Qt: colours, keys, shift bits, cursors, image
 * bytes and click counts. Both colour converters send tagged values through SystemColorValue,
 * which asks the optional table first and the palette second. Guarded wraps handlers called by Qt
 * and passes a caught std::exception to ReportException, which uses the installed hook or else the
 * Qt log. The hook and the table are process-wide state without locking, while the key, cursor and
 * image conversions depend only on their arguments.
 */
#include "GUI.Platform.Qt.h"

#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace {

// One row per index, searched from the top by SystemColorValue. Index 25 has no row, so without a
// table it resolves to nullopt.
struct SystemColorRole {
    int32_t index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Windows colour indexes against the palette roles that play their part.
constexpr SystemColorRole kSystemColors[] = {
    {0, QPalette::Active, QPalette::Window},           // COLOR_SCROLLBAR
    {1, QPalette::Active, QPalette::Window},           // COLOR_BACKGROUND
    {2, QPalette::Active, QPalette::Highlight},        // COLOR_ACTIVECAPTION
    {3, QPalette::Inactive, QPalette::Highlight},      // COLOR_INACTIVECAPTION
    {4, QPalette::Active, QPalette::Window},           // COLOR_MENU
    {5, QPalette::Active, QPalette::Base},             // COLOR_WINDOW
    {6, QPalette::Active, QPalette::Shadow},           // COLOR_WINDOWFRAME
    {7, QPalette::Active, QPalette::WindowText},       // COLOR_MENUTEXT
    {8, QPalette::Active, QPalette::Text},             // COLOR_WINDOWTEXT
    {9, QPalette::Active, QPalette::HighlightedText},  // COLOR_CAPTIONTEXT
    {10, QPalette::Active, QPalette::Mid},             // COLOR_ACTIVEBORDER
    {11, QPalette::Inactive, QPalette::Mid},           // COLOR_INACTIVEBORDER
    {12, QPalette::Active, QPalette::Dark},            // COLOR_APPWORKSPACE
    {13, QPalette::Active, QPalette::Highlight},       // COLOR_HIGHLIGHT
    {14, QPalette::Active, QPalette::HighlightedText}, // COLOR_HIGHLIGHTTEXT
    {15, QPalette::Active, QPalette::Button},          // COLOR_BTNFACE
    {16, QPalette::Active, QPalette::Dark},            // COLOR_BTNSHADOW
    {17, QPalette::Disabled, QPalette::Text},          // COLOR_GRAYTEXT
    {18, QPalette::Active, QPalette::ButtonText},      // COLOR_BTNTEXT
    {19, QPalette::Inactive, QPalette::WindowText},    // COLOR_INACTIVECAPTIONTEXT
    {20, QPalette::Active, QPalette::Light},           // COLOR_BTNHIGHLIGHT
    {21, QPalette::Active, QPalette::Shadow},          // COLOR_3DDKSHADOW
    {22, QPalette::Active, QPalette::Midlight},        // COLOR_3DLIGHT
    {23, QPalette::Active, QPalette::ToolTipText},     // COLOR_INFOTEXT
    {24, QPalette::Active, QPalette::ToolTipBase},     // COLOR_INFOBK
    {26, QPalette::Active, QPalette::Link},            // COLOR_HOTLIGHT
    {27, QPalette::Active, QPalette::Highlight},       // COLOR_GRADIENTACTIVECAPTION
    {28, QPalette::Inactive, QPalette::Highlight},     // COLOR_GRADIENTINACTIVECAPTION
    {29, QPalette::Active, QPalette::Highlight},       // COLOR_MENUHILIGHT
    {30, QPalette::Active, QPalette::Window},          // COLOR_MENUBAR
    {31, QPalette::Active, QPalette::Window},          // the LCL's COLOR_FORM
};

constexpr int32_t kSystemTag = int32_t(0x80000000);
constexpr int32_t kNone = GUI::Platform::Qt::clNone;
constexpr int32_t kDefault = GUI::Platform::Qt::clDefault;

std::function<void(const std::exception&)>& exceptionHook() {
    static std::function<void(const std::exception&)> hook;
    return hook;
}

std::optional<std::array<int32_t, 32>>& systemColorTable() {
    static std::optional<std::array<int32_t, 32>> table;
    return table;
}

// Red goes into the low byte and blue into the third, the reverse of QRgb: red 0x11, green 0x22,
// blue 0x33 gives 0x00332211. Alpha is dropped.
int32_t toColorValue(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

namespace GUI::Platform::Qt {

std::optional<int32_t> SystemColorValue(int32_t color, const QPalette& palette) {
    if ((color & kSystemTag) == 0)
        return std::nullopt;
    // Only the low byte counts as the index: 0x8000001F gives 31. A set table answers for 0 to 31
    // without a look at the palette, 25 included; higher indexes fall through to the search, which
    // has no row for them.
    const int32_t index = color & 0xFF;
    if (systemColorTable() && index < 32)
        return (*systemColorTable())[size_t(index)];
    for (const SystemColorRole& entry : kSystemColors)
        if (entry.index == index)
            return toColorValue(palette.color(entry.group, entry.role));
    return std::nullopt;
}

void SetSystemColorTable(const std::optional<std::array<int32_t, 32>>& table) {
    systemColorTable() = table;
}

QColor ToQColor(int32_t color, const QPalette& palette) {
    // These two carry no system tag, so they must be caught first: taken as plain RGB, clNone
    // (0x1FFFFFFF) would turn white and clDefault (0x20000000) black.
    if (color == kNone || color == kDefault)
        return {};
    int32_t value = color;
    if (color & kSystemTag) {
        const std::optional<int32_t> resolved = SystemColorValue(color, palette);
        if (!resolved)
            return {};
        value = *resolved;
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Unlike ToQColor, this has no inherit case: clNone comes out as 0xFFFFFF and clDefault as 0. An
// unresolved system index also gives 0, so the result alone does not tell it from black.
int32_t ColorToRGB(int32_t color, const QPalette& palette) {
    if (color & kSystemTag)
        return SystemColorValue(color, palette).value_or(0);
    return color & 0xFFFFFF;
}

void SetExceptionHook(std::function<void(const std::exception&)> hook) {
    exceptionHook() = std::move(hook);
}

void ReportException(const std::exception& error) {
    if (exceptionHook())
        exceptionHook()(error);
    else
        qWarning("%s", error.what());
}

// Only exceptions derived from std::exception are caught; anything else passes on to the caller.
void Guarded(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        ReportException(error);
    }
}

std::vector<uint8_t> ImageListBytes(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const size_t rowBytes = size_t(image.width()) * 4;
    std::vector<uint8_t> bytes(rowBytes * size_t(image.height()));
    // Copied row by row so that the result is tightly packed whatever stride QImage uses. A 3x2
    // image gives 12 bytes a row and 24 in all; a null image gives an empty vector.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(bytes.data() + size_t(y) * rowBytes, image.constScanLine(y), rowBytes);
    return bytes;
}

uint16_t KeyToVirtualKey(int key) {
    // Inside this namespace a bare Qt names GUI::Platform::Qt, hence the leading colons. Qt's
    // codes for capital letters and digits equal the Windows ones.
    if ((key >= ::Qt::Key_A && key <= ::Qt::Key_Z) || (key >= ::Qt::Key_0 && key <= ::Qt::Key_9))
        return uint16_t(key);
    if (key >= ::Qt::Key_F1 && key <= ::Qt::Key_F24)
        return uint16_t(112 + (key - ::Qt::Key_F1));
    switch (key) {
    case ::Qt::Key_Backspace:
        return 8;
    case ::Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; Windows has one code for both.
    case ::Qt::Key_Backtab:
        return 9;
    case ::Qt::Key_Clear:
        return 12;
    case ::Qt::Key_Return:
    case ::Qt::Key_Enter:
        return 13;
    case ::Qt::Key_Shift:
        return 16;
    case ::Qt::Key_Control:
        return 17;
    case ::Qt::Key_Alt:
        return 18;
    case ::Qt::Key_Pause:
        return 19;
    case ::Qt::Key_CapsLock:
        return 20;
    case ::Qt::Key_Escape:
        return 27;
    case ::Qt::Key_Space:
        return 32;
    case ::Qt::Key_PageUp:
        return 33;
    case ::Qt::Key_PageDown:
        return 34;
    case ::Qt::Key_End:
        return 35;
    case ::Qt::Key_Home:
        return 36;
    case ::Qt::Key_Left:
        return 37;
    case ::Qt::Key_Up:
        return 38;
    case ::Qt::Key_Right:
        return 39;
    case ::Qt::Key_Down:
        return 40;
    case ::Qt::Key_Insert:
        return 45;
    case ::Qt::Key_Delete:
        return 46;
    case ::Qt::Key_Menu:
        return 93;
    default:
        return 0;
    }
}

uint32_t ShiftStateOf(::Qt::KeyboardModifiers modifiers) {
    uint32_t state = 0;
    if (modifiers & ::Qt::ShiftModifier)
        state |= 1;
    if (modifiers & ::Qt::AltModifier)
        state |= 2;
    if (modifiers & ::Qt::ControlModifier)
        state |= 4;
    return state;
}

::Qt::CursorShape CursorOfKind(int32_t kind) {
    switch (kind) {
    case 1:
        return ::Qt::PointingHandCursor;
    case 2:
        return ::Qt::IBeamCursor;
    case 3:
        return ::Qt::CrossCursor;
    case 4:
        return ::Qt::SizeAllCursor;
    default:
        return ::Qt::ArrowCursor;
    }
}

int32_t TClickCounter::Press(uint64_t timeMs, QPoint position, int32_t intervalMs) {
    constexpr int32_t kSlop = 4; // pixels a follow-up press may stray
    // A backwards timestamp starts over, and testing it first keeps the unsigned subtraction from
    // wrapping. The distance is measured from the previous press, not the first, as |dx| + |dy|: 2
    // and 2 still follows, 3 and 2 does not.
    const bool follows = m_count > 0 && timeMs >= m_lastTime &&
                         timeMs - m_lastTime <= uint64_t(std::max(intervalMs, 0)) &&
                         (position - m_lastPosition).manhattanLength() <= kSlop;
    // With an interval of 500, presses at 0, 300, 700, 1000 and 1200 ms on one spot give 1, 2, 3,
    // 4 and 1. The fifth starts a new series, so a sixth in time gives 2.
    m_count = follows && m_count < 4 ? m_count + 1 : 1;
    m_lastTime = timeMs;
    m_lastPosition = position;
    return m_count;
}

} // namespace GUI::Platform::Qt
