/*
 * Holds the dark colour table and switches the application over to it. TDarkMode::Enable builds
 * the table from the current palette, stores it in the shared state, then installs TDarkStyle and
 * the dark palette made from it. GetSysColor, the brushes and DrawEdge read the shared state,
 * which fills itself on first use if Enable has not run. After the switch an application-wide
 * event filter gives each window its dark title bar as it is shown.
 */
#include "Windows.DarkMode.h"

#include "GUI.AccentGlyphs.h"
#include "GUI.Platform.Qt.h"

#include <QApplication>
#include <QEvent>
#include <QBrush>
#include <QPainter>
#include <QRect>
#include <QStyleFactory>
#include <QWidget>

#include <memory>

namespace {

using Windows::DarkMode::kDarkColorCount;
using Windows::DarkMode::TDarkColorTable;

// 0xRRGGBB as written in the table; stored as 0x00BBGGRR like every TColor.
constexpr int32_t rgb(uint32_t hex) {
    // Swaps the outer bytes and leaves green in place: 0x2A82DA becomes 0x00DA822A.
    return int32_t(((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16));
}

constexpr int32_t kGradientActiveCaption = 27;
constexpr int32_t kGradientInactiveCaption = 28;

// The position of an entry is the index GetSysColor takes, so entries must not be moved. The zeros
// at 27 and 28 are filled in by DarkColorTable.
constexpr TDarkColorTable kDarkColors = {
    rgb(0x353535), rgb(0x353535), rgb(0x2A82DA), rgb(0x353535), // scroll bar .. inactive caption
    rgb(0x2A2A2A), rgb(0x2A2A2A), rgb(0x141414), rgb(0xFFFFFF), // menu .. menu text
    rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0x353535), rgb(0x353535), // window text .. inactive border
    rgb(0x353535), rgb(0x2A82DA), rgb(0xFFFFFF), rgb(0x353535), // workspace .. button face
    rgb(0x232323), rgb(0xA0A0A0), rgb(0xFFFFFF), rgb(0xFFFFFF), // button shadow .. inactive text
    rgb(0x424242), rgb(0x141414), rgb(0x282828), rgb(0x353535), // button highlight .. tooltip text
    rgb(0xFFFFFF), rgb(0x000000), rgb(0x424242), 0,             // tooltip back .. gradient
    0,             rgb(0x2A82DA), rgb(0x2A2A2A), rgb(0x353535), // gradient .. spare
};

QColor toQColor(int32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

struct TTableState {
    TDarkColorTable Table{};
    bool Filled = false;
    QPalette Replaced; // the palette Enable put the dark one over
};

TTableState& tableState() {
    static TTableState state;
    return state;
}

// A colour may be asked for before Enable runs. The table is then built from the palette of that
// moment and kept until Enable overwrites it.
const TDarkColorTable& currentTable() {
    TTableState& s = tableState();
    if (!s.Filled) {
        s.Table = Windows::DarkMode::DarkColorTable(QApplication::palette());
        s.Filled = true;
    }
    return s.Table;
}

// Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
void drawSide(QPainter& painter, int32_t color, QPoint from, QPoint to) {
    painter.setPen(QPen(toQColor(color), 0));
    painter.drawLine(from, to);
}

// One ring of the frame; Left..Bottom are the ring's pixel coordinates (inclusive).
void drawRing(QPainter& painter, int left, int top, int right, int bottom, bool raised,
              uint32_t flags) {
    // Raised puts the light colour on the left and top, sunken swaps the two. Right and bottom are
    // drawn last, so they own the top-right and bottom-left corner pixels they share with the
    // other sides.
    const int32_t light = Windows::DarkMode::GetSysColor(20);
    const int32_t dark = Windows::DarkMode::GetSysColor(16);
    const int32_t topLeft = raised ? light : dark;
    const int32_t bottomRight = raised ? dark : light;
    if (flags & Windows::DarkMode::BF_LEFT)
        drawSide(painter, topLeft, {left, top}, {left, bottom});
    if (flags & Windows::DarkMode::BF_TOP)
        drawSide(painter, topLeft, {left, top}, {right, top});
    if (flags & Windows::DarkMode::BF_RIGHT)
        drawSide(painter, bottomRight, {right, top}, {right, bottom});
    if (flags & Windows::DarkMode::BF_BOTTOM)
        drawSide(painter, bottomRight, {left, bottom}, {right, bottom});
}

} // namespace

namespace Windows::DarkMode {

TDarkColorTable DarkColorTable(const QPalette& light) {
    TDarkColorTable table = kDarkColors;
    // The two gradient colours come from the palette passed in, so it must be the one in use
    // before the dark palette is set. The high bit marks a system colour index: 27 is looked up as
    // 0x8000001B. A colour that cannot be found becomes 0, black.
    for (int32_t index : {kGradientActiveCaption, kGradientInactiveCaption})
        table[size_t(index)] =
            GUI::Platform::Qt::SystemColorValue(int32_t(0x80000000) | index, light).value_or(0);
    return table;
}

int32_t GetSysColor(int32_t index) {
    if (index < 0 || index >= kDarkColorCount)
        return 0;
    return currentTable()[size_t(index)];
}

// Each brush is made on first request and then kept, so the returned reference stays valid. An
// index out of range gets the black brush, matching the 0 from GetSysColor.
const QBrush& GetSysColorBrush(int32_t index) {
    static std::array<std::unique_ptr<QBrush>, kDarkColorCount> brushes;
    static const QBrush black(Qt::black);
    if (index < 0 || index >= kDarkColorCount)
        return black;
    std::unique_ptr<QBrush>& brush = brushes[size_t(index)];
    if (!brush)
        brush = std::make_unique<QBrush>(toQColor(GetSysColor(index)));
    return *brush;
}

QPalette DarkPalette(const TDarkColorTable& table) {
    auto color = [&table](int32_t index) { return toQColor(table[size_t(index)]); };
    QPalette palette;
    const struct {
        QPalette::ColorRole Role;
        int32_t Index;
    } roles[] = {
        {QPalette::Window, 31},        {QPalette::WindowText, 7},   {QPalette::Base, 5},
        {QPalette::AlternateBase, 5},  {QPalette::Text, 8},         {QPalette::Button, 15},
        {QPalette::ButtonText, 18},    {QPalette::BrightText, 14},  {QPalette::Highlight, 13},
        {QPalette::HighlightedText, 14}, {QPalette::Light, 20},     {QPalette::Midlight, 22},
        {QPalette::Dark, 16},          {QPalette::Mid, 10},         {QPalette::Shadow, 21},
        {QPalette::ToolTipBase, 24},   {QPalette::ToolTipText, 23}, {QPalette::Link, 26},
        {QPalette::LinkVisited, 26},   {QPalette::PlaceholderText, 17},
    };
    for (const auto& entry : roles)
        palette.setColor(QPalette::All, entry.Role, color(entry.Index));
    // This has to follow the loop above, whose QPalette::All also sets the disabled group and
    // would wipe out the grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, color(17));
    return palette;
}

// Draws up to two nested one-pixel rings and, with BF_ADJUST, shrinks rect to the space inside. An
// empty rect is left alone and gives false. If raised and sunken bits are both set for a ring,
// raised wins.
bool DrawEdge(QPainter& painter, QRect& rect, uint32_t edge, uint32_t flags) {
    if (rect.isEmpty())
        return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    int left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    int rings = 0;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER))
        drawRing(painter, left, top, right, bottom, edge & BDR_RAISEDOUTER, flags);
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        drawRing(painter, left + 1, top + 1, right - 1, bottom - 1, edge & BDR_RAISEDINNER,
                 flags);
        // The inner ring lies one pixel in even when no outer ring is drawn, so it takes up two
        // pixels by itself. With all sides and BF_ADJUST, a 100 x 20 rect at 0,0 becomes 96 x 16
        // at 2,2.
        rings = 2;
    } else if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        rings = 1;
    }
    painter.restore();
    if (flags & BF_ADJUST) {
        if (flags & BF_LEFT)
            left += rings;
        if (flags & BF_TOP)
            top += rings;
        if (flags & BF_RIGHT)
            right -= rings;
        if (flags & BF_BOTTOM)
            bottom -= rings;
        rect = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    return true;
}

// Replaced holds a default palette until Enable runs, so it is handed out only while the
// application's style is a TDarkStyle.
std::optional<QPalette> ReplacedPalette() {
    if (!dynamic_cast<const TDarkStyle*>(QApplication::style()))
        return std::nullopt;
    return tableState().Replaced;
}

} // namespace Windows::DarkMode

TDarkMode::TDarkMode(QObject* owner) : QObject(owner) {}

void TDarkMode::Enable() {
    using namespace Windows::DarkMode;
    if (m_enabled)
        return;
    // The table and the saved palette must both be taken before setStyle and setPalette, since
    // those change what QApplication::palette() returns. The shared table also has to be in place
    // before the style starts painting.
    const TDarkColorTable table = DarkColorTable(QApplication::palette());
    tableState().Table = table;
    tableState().Filled = true;
    tableState().Replaced = QApplication::palette();
    GUI::Platform::Qt::SetSystemColorTable(table);
    // QApplication takes ownership of the style.
    QApplication::setStyle(new TDarkStyle(table));
    QApplication::setPalette(DarkPalette(table));
    m_enabled = true;
    // Glyphs drawn for the light palette are drawn again in the dark one.
    GUI::AccentGlyphs::RefreshGlyphs();
    // The filter catches windows shown from now on, while the loop covers those already visible,
    // whose Show event has passed.
    qApp->installEventFilter(this);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            SetWindowDarkTheme(window);
}

bool TDarkMode::eventFilter(QObject* watched, QEvent* event) {
    // Show arrives again each time a hidden window returns; setting the property anew just
    // replaces the same value. The event is not consumed, so the widget still receives it.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow())
            Windows::DarkMode::SetWindowDarkTheme(widget);
    }
    return QObject::eventFilter(watched, event);
}
