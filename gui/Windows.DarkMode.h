#pragma once
// Dark appearance for the whole program: the dark system-colour table, a dark palette on the
// Fusion style, the dark painters of the controls and the dark title bar. Switched on once at
// start-up, never off.

#include <QObject>
#include <QPalette>
#include <QProxyStyle>

#include <QImage>

#include <array>
#include <optional>
#include <cstdint>

class QBrush;
class QPainter;
class QRect;
class QWidget;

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

// The colour with its HSV value scaled by Percent / 100 (limited to 1) or by 100 / Percent;
// below 100 each turns into the other with 10000 div Percent; 0 or less keeps the colour.
int32_t Lighter(int32_t color, int32_t percent);
int32_t Darker(int32_t color, int32_t percent);

// The check-box and radio-button pictures.
enum TDarkGlyph { dgCheckOn, dgCheckOff, dgRadioOn, dgRadioOff };

// The largest of 32, 28, 24, 20 and 16 that fits Rect both ways; 16 when none does.
int32_t DarkGlyphSize(const QRect& rect);
// Glyph at Size (one of the five), grey for Disabled; a null image for another size.
QImage DarkGlyphImage(TDarkGlyph glyph, int32_t size, bool disabled);
// The glyph of the size for Rect, centred in it (a small rectangle is overhung).
void DrawDarkGlyph(QPainter& painter, const QRect& rect, TDarkGlyph glyph, bool disabled);
// A pressed box shows the state it is about to take.
void DrawCheckBox(QPainter& painter, const QRect& rect, bool checked, bool pressed,
                  bool disabled);
void DrawRadioButton(QPainter& painter, const QRect& rect, bool checked, bool disabled);
void DrawGroupBoxFrame(QPainter& painter, const QRect& rect);

// Width (base) and height of a spin-button arrow in a half of HalfSize; Vertical for up and
// down arrows.
QSize SpinArrowSize(QSize halfSize, bool vertical);
enum TSpinArrow { saUp, saDown, saLeft, saRight };
// One half of a spin button: the face, two rounded frames and the arrow.
void DrawSpinHalf(QPainter& painter, const QRect& rect, TSpinArrow arrow, bool enabled);

// A tab of the top row; LeftEdge for the leftmost tab, RightEdge for the rightmost.
void DrawTabItem(QPainter& painter, const QRect& rect, bool leftEdge, bool rightEdge,
                 bool selected, bool hot);
void DrawTabPane(QPainter& painter, const QRect& rect);
// A header section (Divider: the two lines at its right edge); the empty area has none.
void DrawHeaderItem(QPainter& painter, const QRect& rect, bool hot, bool divider);

// The parts of a popup menu item.
void DrawMenuItemBack(QPainter& painter, const QRect& rect, bool hot);
void DrawMenuSeparator(QPainter& painter, const QRect& rect);
void DrawMenuCheck(QPainter& painter, const QRect& rect);
void DrawMenuSubmenuArrow(QPainter& painter, const QRect& rect);
void DrawMenuBarBack(QPainter& painter, const QRect& rect);
void DrawMenuBarItemBack(QPainter& painter, const QRect& rect, bool hot);

enum TToolButtonState { tbNormal, tbHot, tbPressed, tbDisabled, tbChecked, tbHotChecked };
// A tool-bar button's face; DropDown adds the triangle of a split button's arrow part.
void DrawToolBarButton(QPainter& painter, const QRect& rect, TToolButtonState state,
                       bool dropDown);

// The six squares of a status bar's size grip in Rect's bottom-right corner.
void DrawSizeGrip(QPainter& painter, const QRect& rect);
void DrawTrackBarChannel(QPainter& painter, const QRect& rect);
// The frame band (Band pixels wide) of a scroll box with a single border; the inside is left.
void DrawScrollBoxFrame(QPainter& painter, const QRect& rect, int band);
void DrawProgressFrame(QPainter& painter, const QRect& rect);

// Marks the window as wanting dark decoration; on X11 a top-level window with a caption gets
// _GTK_THEME_VARIANT=dark. True when the property was set.
bool DarkTitleBar(QWidget* window);
// The window's own controls already follow the application's dark style; a top-level window
// gets the dark title bar too.
void SetWindowDarkTheme(QWidget* window);

// The palette dark mode was switched on over, while its style is the application's; nothing
// before that or once another style took over.
std::optional<QPalette> ReplacedPalette();

// The Fusion style under dark mode; the controls that draw themselves dark hook in here.
class TDarkStyle : public QProxyStyle {
public:
    explicit TDarkStyle(const TDarkColorTable& table);
    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawMenuBarItem(const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const;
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

protected:
    // Shown top-level windows get the dark title bar.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_enabled = false;
};
