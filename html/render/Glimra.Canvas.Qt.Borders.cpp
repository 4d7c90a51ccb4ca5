// CSS border painting of the Qt canvas: uniform borders as one ring, differing sides each in
// its own wedge, dotted and dashed sides as strokes along the border's middle.
#include "Glimra.Canvas.Qt.h"

#include "Glimra.Canvas.Qt.Internal.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

constexpr uint8_t kHidden = 1;
constexpr uint8_t kDotted = 2;
constexpr uint8_t kDashed = 3;
constexpr uint8_t kDouble = 5;
constexpr uint8_t kGroove = 6;
constexpr uint8_t kRidge = 7;

// The sides clockwise from the top; corner i is where side i begins.
std::array<TGlimraBorder*, 4> clockwise(TGlimraBorders& b) {
    // The pointers lead into b itself: writing through them changes b, and they are valid only as
    // long as b lives.
    return {&b.top, &b.right, &b.bottom, &b.left};
}

// The width that is really painted: none, hidden, negative, infinite and NaN widths all count as
// 0, so the geometry below can use the result without further checks.
float borderWidthOf(const TGlimraBorder& side) {
    if (side.style == TGlimraBorder::kStyleNone || side.style == kHidden ||
        !std::isfinite(side.width) || !(side.width > 0))
        return 0;
    return side.width;
}

bool isPatterned(const TGlimraBorder& side) {
    return side.style == kDotted || side.style == kDashed;
}

// The band between the rounded rectangles inset by fractions F0 and F1 of each side's width;
// a negative F1 gives the single figure at F0.
QPainterPath borderRingGeometry(const TGlimraBorders& b, float x, float y, float w, float h,
                                float f0, float f1) {
    QPainterPath path;
    // With the odd-even rule the inner figure cuts a hole into the outer one, which leaves the
    // band.
    path.setFillRule(Qt::OddEvenFill);
    for (float f : {f0, f1}) {
        if (f < 0)
            break;
        const float left = f * borderWidthOf(b.left), top = f * borderWidthOf(b.top);
        const float right = f * borderWidthOf(b.right), bottom = f * borderWidthOf(b.bottom);
        const float iw = w - left - right, ih = h - top - bottom;
        // Borders that use up the box leave no inner figure, and the band becomes a solid shape:
        // sides of 6 and 6 in a box 10 wide give an inner width of -2.
        if (!(iw > 0) || !(ih > 0))
            continue;
        const TGlimraBorderRadii& r = b.radius;
        // An inner curve is the outer one less the inset, never below 0: a radius of 8 inside a
        // side 3 wide gives 5, inside a side 10 wide a square corner.
        const auto less = [](float radius, float inset) { return std::max(0.0f, radius - inset); };
        const TGlimraBorderRadii inner{less(r.topLeftX, left),      less(r.topLeftY, top),
                                       less(r.topRightX, right),    less(r.topRightY, top),
                                       less(r.bottomRightX, right), less(r.bottomRightY, bottom),
                                       less(r.bottomLeftX, left),   less(r.bottomLeftY, bottom)};
        TGlimraQtCanvas::AddRoundedRectFigure(path, x + left, y + top, iw, ih, inner);
    }
    return path;
}

// Dots and dashes; with a length, a whole number of periods fits the side.
QPen borderStrokePen(const TGlimraBorder& side, float length) {
    const double sw = side.width;
    QPen pen(QBrush(TGlimraQtCanvas::ToColorF(side.color)), sw, Qt::SolidLine,
             side.style == kDotted ? Qt::RoundCap : Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    const double dot = Glimra::CanvasQt::kDotLength;
    // Without a usable length the pattern cannot be fitted and a fixed one is taken. Dash patterns
    // count in pen widths, which is why the lengths below are divided by sw.
    if (!(length > 0) || !(sw > 0)) {
        pen.setDashPattern(side.style == kDotted ? QList<qreal>{dot, 2} : QList<qreal>{2, 2});
        return pen;
    }
    // A dotted period aims at two widths, a dashed one at three, then stretches to fit. Dashed,
    // width 4, length 51: 51 / 12 rounds to 4 periods of 12.75, each a dash of 8.5 and a gap of
    // 4.25. Below two periods the whole length is one period.
    const double periods = std::nearbyint(length / ((side.style == kDotted ? 2 : 3) * sw));
    const double period = periods >= 2 ? length / periods : length;
    if (side.style == kDotted) {
        pen.setDashPattern({dot, period / sw});
    } else {
        const double dash = 2 * period / 3 / sw;
        pen.setDashPattern({dash, period / 3 / sw});
        pen.setDashOffset(dash / 2); // half dashes at both ends meet the neighbouring sides
    }
    return pen;
}

} // namespace

// The shape comes from all four sides but the colour and style from one, so a caller whose sides
// differ must first clip to the wedge of that side.
void TGlimraQtCanvas::fillBorderRing(const TGlimraBorders& borders, float x, float y, float w,
                                     float h, const TGlimraBorder& side) {
    const QBrush brush(ToColorF(side.color));
    // A double side needs a width of 3 for its two lines and the gap to get at least one unit
    // each; a thinner one is filled solid.
    if (side.style == kDouble && side.width >= 3 && m_borderPass == 0) {
        fillPath(borderRingGeometry(borders, x, y, w, h, 0, 1.0f / 3), brush);
        fillPath(borderRingGeometry(borders, x, y, w, h, 2.0f / 3, 1), brush);
    } else if (m_borderPass > 0) {
        // Pass 1 covers the outer half of the width, 0 to 0.5, and pass 2 the inner half, 0.5 to
        // 1.
        const float from = float(m_borderPass - 1) * 0.5f;
        fillPath(borderRingGeometry(borders, x, y, w, h, from, from + 0.5f), brush);
    } else {
        fillPath(borderRingGeometry(borders, x, y, w, h, 0, 1), brush);
    }
}

void TGlimraQtCanvas::drawBorderLine(const TGlimraBorder& side, float x1, float y1, float x2,
                                     float y2) {
    QPainterPath line;
    line.moveTo(x1, y1);
    line.lineTo(x2, y2);
    // The line runs along one axis, so one of the two differences is 0 and the sum is its length.
    strokePath(line, borderStrokePen(side, std::abs(x2 - x1) + std::abs(y2 - y1)));
}

// Paints in the cheapest way that fits: groove and ridge split into two recursive passes, sides
// that look alike become one ring, and otherwise each side is drawn by itself, clipped to a wedge
// where its shape needs it. A null painter or a rectangle that is not finite draws nothing.
void TGlimraQtCanvas::DrawBorders(const TGlimraBorders& source, const TGlimraPosition& rect,
                                  bool) {
    const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    if (!m_painter || !Glimra::CanvasQt::allFinite({x, y, w, h}))
        return;
    // The copy is changed further down, and sides points into it, so the loops see those changes
    // while the caller's borders stay as they were.
    TGlimraBorders borders = source;
    std::array<TGlimraBorder*, 4> sides = clockwise(borders);
    bool anyWidth = false, grooveOrRidge = false, insetOrOutset = false;
    for (const TGlimraBorder* side : sides) {
        anyWidth = anyWidth || side->width != 0;
        grooveOrRidge = grooveOrRidge || side->style == kGroove || side->style == kRidge;
        insetOrOutset = insetOrOutset || side->style == TGlimraBorder::kStyleInset ||
                        side->style == TGlimraBorder::kStyleOutset;
    }
    if (!anyWidth)
        return;
    // The nested calls run with a pass number set and with groove and ridge replaced, so the
    // recursion is one level deep.
    if (m_borderPass == 0 && grooveOrRidge) {
        // Groove is inset outside and outset inside; ridge the other way round.
        for (int pass = 1; pass <= 2; ++pass) {
            // Each pass needs a fresh copy, because the loop overwrites the groove and ridge
            // styles that the second pass must still find.
            TGlimraBorders shaded = borders;
            for (TGlimraBorder* side : clockwise(shaded)) {
                const bool outerHalf = pass == 1;
                if (side->style == kGroove)
                    side->style = outerHalf ? TGlimraBorder::kStyleInset
                                            : TGlimraBorder::kStyleOutset;
                else if (side->style == kRidge)
                    side->style = outerHalf ? TGlimraBorder::kStyleOutset
                                            : TGlimraBorder::kStyleInset;
            }
            // fillBorderRing reads the pass to pick its half. It must return to 0 afterwards, or
            // later borders would be painted at half width.
            m_borderPass = pass;
            DrawBorders(shaded, rect, false);
            m_borderPass = 0;
        }
        return;
    }
    if (insetOrOutset)
        borders.ApplyInsetOutsetShades();

    bool patterned = false, uniform = true;
    const TGlimraBorder* first = nullptr;
    for (const TGlimraBorder* side : sides) {
        // Sides that paint nothing do not count against uniformity, so a lone bottom border still
        // takes the ring path.
        if (borderWidthOf(*side) <= 0)
            continue;
        patterned = patterned || isPatterned(*side);
        if (!first)
            first = side;
        else if (side->style != first->style ||
                 TGlimraWebColor::NotEqual(side->color, first->color))
            uniform = false;
    }
    if (!first)
        return;
    if (uniform && !patterned) {
        fillBorderRing(borders, x, y, w, h, *first);
        return;
    }

    const float widths[4] = {borderWidthOf(borders.top), borderWidthOf(borders.right),
                             borderWidthOf(borders.bottom), borderWidthOf(borders.left)};
    const float L = widths[3], T = widths[0], R = widths[1], B = widths[2];
    const QPointF outer[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    const QPointF inner[4] = {
        {x + L, y + T}, {x + w - R, y + T}, {x + w - R, y + h - B}, {x + L, y + h - B}};
    // Each inner corner pushed along the line from its outer corner to the box's middle, so
    // neighbouring wedges meet on the diagonal.
    QPointF extended[4];
    // The smaller factor wins, so the point stops at the first middle line it meets. In a box of
    // 100 by 40 with left 10 and top 5 the factors are 50 / 10 = 5 and 20 / 5 = 4, which puts the
    // point at (40, 20). The 0.001 limits keep sides without width out of the divisions.
    for (int i = 0; i < 4; ++i) {
        const double dx = std::abs(inner[i].x() - outer[i].x());
        const double dy = std::abs(inner[i].y() - outer[i].y());
        double f = 1;
        if (dx > 0.001)
            f = std::max(1.0, (w / 2.0) / dx);
        if (dy > 0.001 && (f == 1 || (h / 2.0) / dy < f))
            f = std::max(1.0, (h / 2.0) / dy);
        extended[i] = outer[i] + f * (inner[i] - outer[i]);
    }

    const bool rounded = borders.radius.IsRounded();
    QPainterPath middle;
    bool haveMiddle = false;
    for (int i = 0; i < 4; ++i) {
        const TGlimraBorder& side = *sides[i];
        if (borderWidthOf(side) <= 0)
            continue;
        const int j = (i + 1) % 4;
        const bool sidePatterned = isPatterned(side);
        // These sides cannot be a plain quad or line: they follow curves, a split band or half a
        // width, so the ring is painted through a clip.
        const bool wedge = rounded || side.style == kDouble || m_borderPass > 0;
        if (!wedge && side.style == kDotted) {
            const QPointF from = (outer[i] + inner[i]) / 2, to = (outer[j] + inner[j]) / 2;
            drawBorderLine(side, float(from.x()), float(from.y()), float(to.x()), float(to.y()));
            continue;
        }
        if (!wedge && side.style == kDashed) {
            const QPointF mid = (outer[i] + inner[i]) / 2;
            const bool horizontal = i % 2 == 0;
            const QPointF from = horizontal ? QPointF(outer[i].x(), mid.y())
                                            : QPointF(mid.x(), outer[i].y());
            const QPointF to = horizontal ? QPointF(outer[j].x(), mid.y())
                                          : QPointF(mid.x(), outer[j].y());
            // Dashes run from outer corner to outer corner and overlap the neighbours there. That
            // shows only when the sides differ or the colour is translucent, so only then is the
            // trapezoid clip worth its cost.
            const bool clip = !uniform || side.color.A != 255;
            if (clip) {
                const QPainterPath trapezoid = QuadGeometry(outer[i], outer[j], inner[j], inner[i]);
                pushGeometryLayer(&trapezoid, 1.0f);
            }
            drawBorderLine(side, float(from.x()), float(from.y()), float(to.x()), float(to.y()));
            if (clip)
                popClip();
            continue;
        }
        if (!wedge) {
            fillPath(QuadGeometry(outer[i], outer[j], inner[j], inner[i]),
                     QBrush(ToColorF(side.color)));
            continue;
        }
        const QPainterPath area = QuadGeometry(outer[i], outer[j], extended[j], extended[i]);
        // Read before the push, which moves the depth on; it is then the index for checking what
        // kind of entry was made.
        const int depth = m_clipDepth;
        pushGeometryLayer(&area, 1.0f);
        if (depth < kMaxClipEntries && m_clipKinds[depth] == ckLayer) {
            if (!sidePatterned) {
                fillBorderRing(borders, x, y, w, h, side);
            } else {
                // The line through the middle of the border is the same for every patterned side,
                // so it is built once, on first use.
                if (!haveMiddle) {
                    middle = borderRingGeometry(borders, x, y, w, h, 0.5f, -1);
                    haveMiddle = true;
                }
                // The path goes round the whole box, not along one side, so no length is given and
                // the fixed pattern applies.
                strokePath(middle, borderStrokePen(side, 0));
            }
        }
        // Each push needs its pop, even when the entry was not a layer and nothing was painted.
        popClip();
    }
}
