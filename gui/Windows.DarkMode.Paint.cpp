/*
 * Paints the pieces of dark controls, from check boxes and tabs to menus and tool buttons, with a
 * painter and a rectangle given by the caller. Many colours are shades of one face colour, made by
 * Lighter and Darker; others come from GetSysColor or are fixed. Check box and radio glyphs are
 * embedded PNG pictures in five sizes, decoded once and kept in a cache. Functions that change the
 * painter's pen, brush, hints or clip save and restore it, so calls can follow one another in any
 * order.
 */
#include "Windows.DarkMode.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace Resources {
// These return the picture data that DarkGlyphImage decodes as PNG; the number is the size under
// which glyphBytes lists them.
std::string_view CHECK_ON_16();
std::string_view CHECK_ON_20();
std::string_view CHECK_ON_24();
std::string_view CHECK_ON_28();
std::string_view CHECK_ON_32();
std::string_view CHECK_OFF_16();
std::string_view CHECK_OFF_20();
std::string_view CHECK_OFF_24();
std::string_view CHECK_OFF_28();
std::string_view CHECK_OFF_32();
std::string_view RADIO_ON_16();
std::string_view RADIO_ON_20();
std::string_view RADIO_ON_24();
std::string_view RADIO_ON_28();
std::string_view RADIO_ON_32();
std::string_view RADIO_OFF_16();
std::string_view RADIO_OFF_20();
std::string_view RADIO_OFF_24();
std::string_view RADIO_OFF_28();
std::string_view RADIO_OFF_32();
} // namespace Resources

namespace {

using namespace Windows::DarkMode;

// Largest first, because DarkGlyphSize takes the first size that fits.
constexpr int32_t kGlyphSizes[] = {32, 28, 24, 20, 16};

QColor darkColor(int32_t index) {
    // The value holds red in its lowest byte and blue in the third, the reverse of QRgb.
    const int32_t value = GetSysColor(index);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The same byte order for a colour that is already computed: 0xFF8000 becomes red 0, green 128,
// blue 255.
QColor lcl(int32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The face every dark control starts from.
int32_t face() {
    return GetSysColor(15);
}

QColor lighter(int32_t percent) {
    return lcl(Lighter(face(), percent));
}

QColor darker(int32_t percent) {
    return lcl(Darker(face(), percent));
}

// Scales the HSV value of Color by Factor, limited to 1; hue and saturation stay, so every
// channel scales by the same ratio.
int32_t scaleValue(int32_t color, double factor) {
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    const int value = std::max({r, g, b});
    // Black has no ratio to scale by and would divide by zero; it stays black at any factor.
    if (value == 0)
        return color & 0xFFFFFF;
    // The limit comes from the largest channel, so none overflows and the hue holds: (100, 40, 20)
    // by 3 is held to 2.55 and gives (255, 102, 51).
    const double ratio = std::min(factor, 255.0 / value);
    auto channel = [ratio](int c) { return int(std::lround(c * ratio)) & 0xFF; };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

std::string_view glyphBytes(TDarkGlyph glyph, int32_t size) {
    using TReader = std::string_view (*)();
    // Holds functions rather than data, so a picture is fetched only when it is asked for.
    static const std::map<std::pair<int, int32_t>, TReader> table = {
        {{dgCheckOn, 16}, Resources::CHECK_ON_16},   {{dgCheckOn, 20}, Resources::CHECK_ON_20},
        {{dgCheckOn, 24}, Resources::CHECK_ON_24},   {{dgCheckOn, 28}, Resources::CHECK_ON_28},
        {{dgCheckOn, 32}, Resources::CHECK_ON_32},   {{dgCheckOff, 16}, Resources::CHECK_OFF_16},
        {{dgCheckOff, 20}, Resources::CHECK_OFF_20}, {{dgCheckOff, 24}, Resources::CHECK_OFF_24},
        {{dgCheckOff, 28}, Resources::CHECK_OFF_28}, {{dgCheckOff, 32}, Resources::CHECK_OFF_32},
        {{dgRadioOn, 16}, Resources::RADIO_ON_16},   {{dgRadioOn, 20}, Resources::RADIO_ON_20},
        {{dgRadioOn, 24}, Resources::RADIO_ON_24},   {{dgRadioOn, 28}, Resources::RADIO_ON_28},
        {{dgRadioOn, 32}, Resources::RADIO_ON_32},   {{dgRadioOff, 16}, Resources::RADIO_OFF_16},
        {{dgRadioOff, 20}, Resources::RADIO_OFF_20}, {{dgRadioOff, 24}, Resources::RADIO_OFF_24},
        {{dgRadioOff, 28}, Resources::RADIO_OFF_28}, {{dgRadioOff, 32}, Resources::RADIO_OFF_32},
    };
    auto found = table.find({int(glyph), size});
    // A size that is not in the table gives an empty view, which ends as a null image and draws
    // nothing.
    return found == table.end() ? std::string_view() : found->second();
}

// Every pixel's colour becomes its grey value; alpha stays.
QImage greyed(const QImage& source) {
    // This format is not premultiplied, so the channels can be mixed without regard to alpha, and
    // each scan line is an array of QRgb.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // The weights add up to 1, so white stays 255 and the result needs no limit; pure
            // green becomes 182.
            const int grey = int(std::lround(0.0721 * qBlue(p) + 0.7154 * qGreen(p) +
                                             0.2125 * qRed(p)));
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    return image;
}

// Outline (and fill) of a rounded rectangle whose corner ellipse is Corner pixels wide, with
// one-pixel lines inside Rect.
void roundRect(QPainter& painter, const QRect& rect, int corner, const QColor& pen,
               const QColor* fill) {
    if (rect.width() < 1 || rect.height() < 1)
        return;
    painter.save();
    painter.setPen(QPen(pen, 1));
    painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    if (corner <= 0) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so both are
        // reduced to stay inside.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Half a pixel inwards puts the line on pixel centres, which keeps the straight sides
        // sharp under antialiasing.
        const QRectF inner = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
        // The corner is a diameter while Qt wants radii, hence the halves.
        painter.drawRoundedRect(inner, corner / 2.0, corner / 2.0);
    }
    painter.restore();
}

void hLine(QPainter& painter, const QColor& color, int x1, int x2, int y) {
    // Both ends are painted: x1 = 2 and x2 = 5 fill four pixels.
    painter.fillRect(QRect(QPoint(x1, y), QPoint(x2, y)), color);
}

void vLine(QPainter& painter, const QColor& color, int x, int y1, int y2) {
    painter.fillRect(QRect(QPoint(x, y1), QPoint(x, y2)), color);
}

} // namespace

namespace Windows::DarkMode {

// Percent is a factor on the brightness: 150 makes the colour 1.5 times as bright, and zero or
// less leaves it alone.
int32_t Lighter(int32_t color, int32_t percent) {
    if (percent <= 0)
        return color;
    // Below 100 the direction turns round: 50 becomes Darker by 200, which halves. The quotient is
    // at least 101 for 1 to 99, so the two functions cannot call each other endlessly.
    if (percent < 100)
        return Darker(color, 10000 / percent);
    return scaleValue(color, percent / 100.0);
}

int32_t Darker(int32_t color, int32_t percent) {
    if (percent <= 0)
        return color;
    if (percent < 100)
        return Lighter(color, 10000 / percent);
    // The reciprocal of Lighter's factor: 200 halves the brightness.
    return scaleValue(color, 100.0 / percent);
}

// Both sides must hold the glyph: a 23 by 30 rectangle gets size 20. Below 16 the answer is still
// 16.
int32_t DarkGlyphSize(const QRect& rect) {
    for (int32_t size : kGlyphSizes)
        if (size <= rect.width() && size <= rect.height())
            return size;
    return 16;
}

QImage DarkGlyphImage(TDarkGlyph glyph, int32_t size, bool disabled) {
    // A plain static map without a lock, so callers must stay on one thread. Greyed and normal
    // pictures have separate entries.
    static std::map<std::tuple<int, int32_t, bool>, QImage> cache;
    const auto key = std::make_tuple(int(glyph), size, disabled);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    const std::string_view bytes = glyphBytes(glyph, size);
    QImage image;
    if (!bytes.empty())
        image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "PNG");
    // Both branches end in the same ARGB32 format, whatever the PNG used.
    if (!image.isNull())
        image = disabled ? greyed(image) : image.convertToFormat(QImage::Format_ARGB32);
    // A null image is stored too, so a picture that could not be read is not tried again on every
    // paint.
    cache.emplace(key, image);
    return image;
}

void DrawDarkGlyph(QPainter& painter, const QRect& rect, TDarkGlyph glyph, bool disabled) {
    const int32_t size = DarkGlyphSize(rect);
    const QImage image = DarkGlyphImage(glyph, size, disabled);
    if (image.isNull())
        return;
    // Centred; in a 12 by 12 rectangle the 16-pixel glyph starts at -2 and hangs over by 2 on each
    // side.
    painter.drawImage(QPoint(rect.x() + (rect.width() - size) / 2,
                             rect.y() + (rect.height() - size) / 2),
                      image);
}

void DrawCheckBox(QPainter& painter, const QRect& rect, bool checked, bool pressed,
                  bool disabled) {
    // While pressed, the box shows the state that it would change to; a disabled box ignores the
    // press.
    const bool shown = disabled || !pressed ? checked : !checked;
    DrawDarkGlyph(painter, rect, shown ? dgCheckOn : dgCheckOff, disabled);
}

void DrawRadioButton(QPainter& painter, const QRect& rect, bool checked, bool disabled) {
    DrawDarkGlyph(painter, rect, checked ? dgRadioOn : dgRadioOff, disabled);
}

void DrawGroupBoxFrame(QPainter& painter, const QRect& rect) {
    // No fill is given, so whatever lies inside the frame stays visible.
    roundRect(painter, rect, 10, darkColor(20), nullptr);
}

// The result is base by height of the triangle for either direction; the caller swaps the axes for
// left and right arrows. The two are tied by base = 2 * height - 1, which lets each line lose one
// pixel at both ends and finish in a single one.
QSize SpinArrowSize(QSize halfSize, bool vertical) {
    int base = vertical ? halfSize.width() / 2 : halfSize.height() / 2;
    int height = vertical ? halfSize.height() / 2 : halfSize.width() / 2;
    // Too flat for the base, the height decides: a vertical half of 30 by 8 starts with 15 and 4
    // and becomes 7 by 4.
    if ((base + 1) / 2.0 > height) {
        base = 2 * height - 1;
        height = (base + 1) / 2;
    } else {
        // Otherwise the base decides: 20 by 12 starts with 10 and 6, 5.5 rounds to 6, and the
        // result is 11 by 6.
        height = int(std::nearbyint((base + 1) / 2.0)); // halves to even
        base = 2 * height - 1;
    }
    // The smallest arrow, 5 by 3, keeps the same relation but may be larger than half of a tiny
    // button.
    height = std::max(height, 3);
    base = std::max(base, 5);
    return {base, height};
}

void DrawSpinHalf(QPainter& painter, const QRect& rect, TSpinArrow arrow, bool enabled) {
    painter.fillRect(rect, lcl(face()));
    roundRect(painter, rect, 4, QColor(38, 38, 38), nullptr);
    // A second, lighter outline directly inside the dark one.
    roundRect(painter, rect.adjusted(1, 1, -1, -1), 4, QColor(92, 92, 92), nullptr);
    const bool vertical = arrow == saUp || arrow == saDown;
    const QSize size = SpinArrowSize(rect.size(), vertical);
    const int base = size.width(), height = size.height();
    const QColor color = darkColor(enabled ? 18 : 17);
    // One line per row (or column), from the base to the apex.
    if (vertical) {
        const int x0 = rect.x() + (rect.width() - base) / 2;
        const int y0 = rect.y() + (rect.height() - height) / 2;
        // An arrow of 11 by 6 gets lines of 11, 9, 7, 5, 3 and 1 pixels.
        for (int i = 0; i < height && base - 2 * i > 0; ++i) {
            // The widest line is at the bottom for an up arrow and at the top for a down arrow.
            const int y = arrow == saUp ? y0 + height - 1 - i : y0 + i;
            hLine(painter, color, x0 + i, x0 + base - 1 - i, y);
        }
    } else {
        const int x0 = rect.x() + (rect.width() - height) / 2;
        const int y0 = rect.y() + (rect.height() - base) / 2;
        for (int i = 0; i < height && base - 2 * i > 0; ++i) {
            // Likewise, a left arrow has its widest line on the right.
            const int x = arrow == saLeft ? x0 + height - 1 - i : x0 + i;
            vLine(painter, color, x, y0 + i, y0 + base - 1 - i);
        }
    }
}

void DrawTabItem(QPainter& painter, const QRect& rect, bool leftEdge, bool rightEdge,
                 bool selected, bool hot) {
    QRect fill = rect;
    // Leaves one pixel free on the left, top and right and two at the bottom, where the existing
    // background shows.
    if (selected)
        fill = rect.adjusted(0, 0, 0, -1).adjusted(1, 1, -1, -1);
    // Selected takes precedence over hot, so the current tab does not change under the mouse.
    painter.fillRect(fill, lighter(selected ? 176 : hot ? 200 : 117));
    const QColor line = lighter(160);
    const int left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
    if (leftEdge)
        vLine(painter, line, left, top, bottom);
    // A selected tab between others marks both of its sides, stopping one pixel above the bottom.
    if (selected && !leftEdge && !rightEdge) {
        vLine(painter, line, left, top, bottom - 1);
        vLine(painter, line, right - 1, top, bottom - 1);
    }
    // An unselected tab draws its right line and leaves the left one to its neighbour, except at
    // the left edge.
    if (!selected)
        vLine(painter, line, right, top, bottom);
    hLine(painter, line, left, right, top);
}

void DrawTabPane(QPainter& painter, const QRect& rect) {
    const QColor fill = lcl(face());
    roundRect(painter, rect, 0, lighter(160), &fill);
}

void DrawHeaderItem(QPainter& painter, const QRect& rect, bool hot, bool divider) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    // Runs from top to bottom, slightly darker below; hot raises both ends by 50 points.
    gradient.setColorAt(0, lighter(hot ? 174 : 124));
    gradient.setColorAt(1, lighter(hot ? 166 : 116));
    painter.fillRect(rect, gradient);
    if (divider) {
        // A darker line on the last column with a light one beside it makes the divider look
        // engraved.
        vLine(painter, lighter(104), rect.right(), rect.top(), rect.bottom());
        vLine(painter, lighter(158), rect.right() - 1, rect.top(), rect.bottom());
    }
    // Drawn last, so the top and bottom lines run across the ends of the divider.
    hLine(painter, lighter(164), rect.left(), rect.right(), rect.top());
    hLine(painter, darker(140), rect.left(), rect.right(), rect.bottom());
}

void DrawMenuItemBack(QPainter& painter, const QRect& rect, bool hot) {
    painter.fillRect(rect, hot ? darkColor(29) : QColor(45, 45, 45));
}

void DrawMenuSeparator(QPainter& painter, const QRect& rect) {
    DrawMenuItemBack(painter, rect, false);
    // With an even height this is the upper of the two middle rows: row 3 of 0 to 7.
    hLine(painter, QColor(112, 112, 112), rect.left(), rect.right(), rect.center().y());
}

void DrawMenuCheck(QPainter& painter, const QRect& rect) {
    const QColor back(81, 81, 81);
    // The outline has the colour of an idle menu item, so it shows only on a highlighted one.
    roundRect(painter, rect.adjusted(1, 1, -1, -1), 6, QColor(45, 45, 45), &back);
    // A tick in the middle of the box, half its size.
    const qreal side = std::min(rect.width(), rect.height()) / 2.0;
    // Taken from a QRectF, because the centre of a QRect is rounded to whole pixels.
    const QPointF c = QRectF(rect).center();
    QPainterPath tick;
    // In a box of 24 the side is 12: the tick runs from 6 left of the centre, through 2 left and 4
    // down, to 6 right and 4 up.
    tick.moveTo(c.x() - side / 2, c.y());
    tick.lineTo(c.x() - side / 6, c.y() + side / 3);
    tick.lineTo(c.x() + side / 2, c.y() - side / 3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0xD4, 0xD4, 0xD4), std::max(1.0, side / 6), Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    painter.restore();
}

void DrawMenuSubmenuArrow(QPainter& painter, const QRect& rect) {
    const qreal side = std::min(rect.width(), rect.height()) / 2.0;
    const QPointF c = QRectF(rect).center();
    QPainterPath chevron;
    // In a box of 16 the arrow is 4 wide and 8 high, with its point to the right.
    chevron.moveTo(c.x() - side / 4, c.y() - side / 2);
    chevron.lineTo(c.x() + side / 4, c.y());
    chevron.lineTo(c.x() - side / 4, c.y() + side / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(111, 111, 111), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
    painter.restore();
}

void DrawMenuBarBack(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, darkColor(30));
}

void DrawMenuBarItemBack(QPainter& painter, const QRect& rect, bool hot) {
    // An idle item has the bar's own colour and so blends into DrawMenuBarBack.
    painter.fillRect(rect, hot ? QColor(65, 65, 65) : darkColor(30));
}

void DrawToolBarButton(QPainter& painter, const QRect& rect, TToolButtonState state,
                       bool dropDown) {
    // Checked, disabled and normal buttons start from the plain face.
    painter.fillRect(rect, state == tbHot       ? lighter(116)
                           : state == tbPressed ? darker(116)
                                                : lcl(face()));
    if (state != tbNormal) {
        // The two-pixel margin is exactly the room that the two outlines below take up.
        if (state == tbChecked)
            painter.fillRect(rect.adjusted(2, 2, -2, -2), lighter(146));
        if (state != tbDisabled) {
            roundRect(painter, rect, 6, darker(140), nullptr);
            roundRect(painter, rect.adjusted(1, 1, -1, -1), 6, lighter(140), nullptr);
        }
    }
    if (dropDown) {
        // A 22 by 22 button gives 5: the triangle runs from (5, 8) to (15, 8) with its point at
        // (10, 13). Small buttons still get 2.
        const int s = std::max(2, std::min(rect.width(), rect.height()) / 4);
        const QPoint c = rect.center();
        const int y = c.y() - s / 2;
        const QColor color = state == tbDisabled ? darkColor(17) : QColor(0xD4, 0xD4, 0xD4);
        const QPoint corners[] = {{c.x() - s, y}, {c.x() + s, y}, {c.x(), y + s}};
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(color);
        painter.setBrush(color);
        painter.drawPolygon(corners, 3);
        painter.restore();
    }
}

void DrawSizeGrip(QPainter& painter, const QRect& rect) {
    // Computed as x plus width, one past the last pixel, unlike QRect::right().
    const int right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
    const QColor color = darkColor(17);
    // Column i holds i squares counted from the bottom, six in all, as a staircase rising to the
    // right. Squares of 4 at a step of 6 leave gaps of 2.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= i; ++j)
            painter.fillRect(right - 24 + 6 * i, bottom - 6 * j, 4, 4, color);
}

void DrawTrackBarChannel(QPainter& painter, const QRect& rect) {
    const QColor fill = lcl(face());
    roundRect(painter, rect, 6, darkColor(16), &fill);
}

void DrawScrollBoxFrame(QPainter& painter, const QRect& rect, int band) {
    if (band < 1 || rect.width() < 1 || rect.height() < 1)
        return;
    painter.save();
    QRegion ring(rect);
    // When the rectangle is not wider or higher than two bands, the inner part is empty and the
    // whole area counts as frame.
    ring -= QRegion(rect.adjusted(band, band, -band, -band));
    // Intersecting keeps any clip the caller has already set.
    painter.setClipRegion(ring, Qt::IntersectClip);
    const QColor fill = darkColor(20);
    // Fills the full rectangle; the clip is what protects the content inside the band.
    roundRect(painter, rect, 0, darkColor(16), &fill);
    painter.restore();
}

void DrawProgressFrame(QPainter& painter, const QRect& rect) {
    // Paints the empty trough with its border; the filled part is not drawn here.
    const QColor fill = lcl(face());
    roundRect(painter, rect, 0, darkColor(16), &fill);
}

} // namespace Windows::DarkMode
