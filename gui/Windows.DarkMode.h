#pragma once
// Dark appearance for the whole program: the dark system-colour table, a dark palette on the
// Fusion style, and the dark edge painter. Switched on once at start-up, never off.

#include <QObject>
#include <QPalette>
#include <QProxyStyle>

#include <array>
#include <cstdint>

class QBrush;
class QPainter;
class QRect;

namespace Windows::DarkMode {

constexpr int32_t kDarkColorCount = 32;
using TDarkColorTable = std::array<int32_t, kDarkColorCount>;

// Edge kinds and border flags of DrawEdge.
constexpr uint32_t BDR_RAISEDOUTER = 0x1;
constexpr uint32_t BDR_SUNKENOUTER = 0x2;
constexpr uint32_t BDR_RAISEDINNER = 0x4;
constexpr uint32_t BDR_SUNKENINNER = 0x8;
constexpr uint32_t BF_LEFT = 0x1;
constexpr uint32_t BF_TOP = 0x2;
constexpr uint32_t BF_RIGHT = 0x4;
constexpr uint32_t BF_BOTTOM = 0x8;
constexpr uint32_t BF_RECT = 0xF;
constexpr uint32_t BF_ADJUST = 0x2000;

// The dark table (0x00BBGGRR per system colour index); the gradient captions (27, 28) keep
// their values in Light.
TDarkColorTable DarkColorTable(const QPalette& light);
// Entry Index of the table in use once dark mode is on (of DarkColorTable(standard Fusion)
// before); 0 for an index outside 0..31.
int32_t GetSysColor(int32_t index);
// One solid brush per entry, made on first request and kept for the process; a black brush
// for other indexes. GUI thread only.
const QBrush& GetSysColorBrush(int32_t index);

// The palette whose roles carry the table's colours; disabled text is grey text (17).
QPalette DarkPalette(const TDarkColorTable& table);

// Draws the dark frame of Rect with one-pixel lines: the outer edge, then the inner one a pixel
// further in; raised is light (20) at left and top and dark (16) at right and bottom, sunken
// the other way round; only the sides in Flags. With BF_ADJUST Rect becomes the inside. False
// (nothing drawn) for an empty Rect.
bool DrawEdge(QPainter& painter, QRect& rect, uint32_t edge, uint32_t flags);

// The Fusion style under dark mode; the controls that draw themselves dark hook in here.
class TDarkStyle : public QProxyStyle {
public:
    explicit TDarkStyle(const TDarkColorTable& table);
    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;
    using QProxyStyle::polish;

private:
    TDarkColorTable m_table;
};

} // namespace Windows::DarkMode

// Owned by the main window; Enable switches the application over once.
class TDarkMode : public QObject {
public:
    explicit TDarkMode(QObject* owner);

    // Qt draws every control itself, so dark mode is always there.
    bool Available() const { return true; }
    // Installs the dark table, and TDarkStyle with its palette; does nothing when already on.
    // GUI thread, before the main window is shown.
    void Enable();
    bool Enabled() const { return m_enabled; }

private:
    bool m_enabled = false;
};
