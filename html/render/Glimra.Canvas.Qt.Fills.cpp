// Solid and gradient box fills and the simple shapes of the Qt canvas.
#include "Glimra.Canvas.Qt.h"

#include "Glimra.Canvas.Qt.Internal.h"

#include <QPainter>

#include <cmath>

using Glimra::CanvasQt::allFinite;

QColor TGlimraQtCanvas::ToColorF(const TGlimraWebColor& color) {
    return QColor(color.R, color.G, color.B, color.A);
}

// Adds one closed figure and leaves the fill rule to the caller, so borderRingGeometry can put two
// figures in one path. A corner is round only when both of its radii are positive.
void TGlimraQtCanvas::AddRoundedRectFigure(QPainterPath& path, float x, float y, float w, float h,
                                           const TGlimraBorderRadii& radii) {
    // Each rounded corner is a quarter ellipse, drawn clockwise from the top-left.
    const auto rounded = [](float rx, float ry) { return rx > 0 && ry > 0; };
    // Widened before the addition, so that the far edges are not rounded to float.
    const double right = double(x) + w, bottom = double(y) + h;
    const float tlx = radii.topLeftX, tly = radii.topLeftY, trx = radii.topRightX,
                try_ = radii.topRightY, brx = radii.bottomRightX, bry = radii.bottomRightY,
                blx = radii.bottomLeftX, bly = radii.bottomLeftY;
    path.moveTo(x, y + (rounded(tlx, tly) ? tly : 0));
    // arcTo takes the box of the full ellipse, hence the doubled radii, and counts angles
    // counter-clockwise from the right; the negative sweep goes clockwise. Radii of 8 and 4 give a
    // box of 16 by 8 and an arc from (x, y + 4) to (x + 8, y).
    if (rounded(tlx, tly))
        path.arcTo(QRectF(x, y, 2 * tlx, 2 * tly), 180, -90);
    else
        path.lineTo(x, y);
    if (rounded(trx, try_)) {
        path.lineTo(right - trx, y);
        path.arcTo(QRectF(right - 2 * trx, y, 2 * trx, 2 * try_), 90, -90);
    } else {
        path.lineTo(right, y);
    }
    if (rounded(brx, bry)) {
        path.lineTo(right, bottom - bry);
        path.arcTo(QRectF(right - 2 * brx, bottom - 2 * bry, 2 * brx, 2 * bry), 0, -90);
    } else {
        path.lineTo(right, bottom);
    }
    if (rounded(blx, bly)) {
        path.lineTo(double(x) + blx, bottom);
        path.arcTo(QRectF(x, bottom - 2 * bly, 2 * blx, 2 * bly), 270, -90);
    } else {
        path.lineTo(x, bottom);
    }
    // Closing draws the left edge, back up to the starting point.
    path.closeSubpath();
}

QPainterPath TGlimraQtCanvas::RoundedRectGeometry(float x, float y, float w, float h,
                                                  const TGlimraBorderRadii& radii) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    AddRoundedRectFigure(path, x, y, w, h, radii);
    return path;
}

// The points must come in order round the outline, since each is joined to the next and the last
// back to the first.
QPainterPath TGlimraQtCanvas::QuadGeometry(QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(p0);
    path.lineTo(p1);
    path.lineTo(p2);
    path.lineTo(p3);
    path.closeSubpath();
    return path;
}

void TGlimraQtCanvas::fillPath(const QPainterPath& path, const QBrush& brush) {
    if (m_painter)
        m_painter->fillPath(path, brush);
}

void TGlimraQtCanvas::strokePath(const QPainterPath& path, const QPen& pen) {
    if (m_painter)
        m_painter->strokePath(path, pen);
}

// Fills the box, through its rounded outline when a radius is set, else snapped to pixels.
void TGlimraQtCanvas::fillBox(float x, float y, float w, float h, const TGlimraBorderRadii& radii,
                              const QBrush& brush) {
    if (!m_painter || !allFinite({x, y, w, h}) || !(w > 0) || !(h > 0))
        return;
    // A rounded outline keeps its fractional position; only the plain rectangle goes through
    // PixelSnapRect.
    if (radii.IsRounded())
        fillPath(RoundedRectGeometry(x, y, w, h, radii), brush);
    else
        m_painter->fillRect(PixelSnapRect(x, y, w, h), brush);
}

void TGlimraQtCanvas::FillRect(float x, float y, float w, float h, const TGlimraWebColor& color) {
    if (color.A == 0 || !m_painter || !allFinite({x, y, w, h}) || !(w > 0) || !(h > 0))
        return;
    m_painter->fillRect(PixelSnapRect(x, y, w, h), ToColorF(color));
}

void TGlimraQtCanvas::FillRoundedRect(float x, float y, float w, float h,
                                      const TGlimraBorderRadii& radii,
                                      const TGlimraWebColor& color) {
    // Only the transparent colour is handled here; fillBox checks the painter, the coordinates and
    // the size.
    if (color.A != 0)
        fillBox(x, y, w, h, radii, QBrush(ToColorF(color)));
}

void TGlimraQtCanvas::FillLinearGradient(float x, float y, float w, float h,
                                         const TGlimraBorderRadii& radii,
                                         const TGlimraLinearGradientLayer& gradient) {
    QBrush brush;
    // A false result means there is no brush to use, and the box stays unpainted.
    if (Glimra::CanvasQt::linearBrush(gradient, Glimra::CanvasQt::TBrushUse::Box, brush))
        fillBox(x, y, w, h, radii, brush);
}

void TGlimraQtCanvas::FillRadialGradient(float x, float y, float w, float h,
                                         const TGlimraBorderRadii& radii,
                                         const TGlimraRadialGradientLayer& gradient) {
    QBrush brush;
    if (Glimra::CanvasQt::radialBrush(gradient, Glimra::CanvasQt::TBrushUse::Box, brush))
        fillBox(x, y, w, h, radii, brush);
}

// The colour at t of a turn: the end colours outside the points, else interpolated between
// the first pair of neighbours around t, each channel rounded half to even.
static TGlimraWebColor conicColorAt(const std::vector<TGlimraColorPoint>& points, float t) {
    // The list must hold at least one point, as front and back are read without a check.
    if (t < points.front().Offset)
        return points.front().Color;
    if (t > points.back().Offset)
        return points.back().Color;
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        const TGlimraColorPoint& from = points[j];
        const TGlimraColorPoint& to = points[j + 1];
        // Both ends are included and the first match wins, so where two points share an offset the
        // earlier colour is taken at that spot: with points at 0, 0.5 and 0.5, t = 0.5 gives the
        // colour of the second.
        if (!(from.Offset <= t && t <= to.Offset))
            continue;
        const float span = to.Offset - from.Offset;
        // Keeps the division below away from a span of zero or nearly zero.
        if (!(span > 0.0001f))
            return from.Color;
        // Between 0.25 with red 0 and 0.75 with red 200, t = 0.5 gives f = 0.5 and red 100.
        const float f = (t - from.Offset) / span;
        const auto mix = [f](uint8_t a, uint8_t b) {
            return uint8_t(std::clamp(std::nearbyint(a + (float(b) - a) * f), 0.0f, 255.0f));
        };
        return TGlimraWebColor::Create(mix(from.Color.R, to.Color.R), mix(from.Color.G, to.Color.G),
                                       mix(from.Color.B, to.Color.B), mix(from.Color.A, to.Color.A));
    }
    // Reached when no pair encloses t, as with a single point whose offset is exactly t.
    return points.back().Color;
}

void TGlimraQtCanvas::FillConicGradient(float x, float y, float w, float h,
                                        const TGlimraBorderRadii& radii,
                                        const TGlimraConicGradientLayer& gradient) {
    if (!m_painter || !gradient.CanDraw() || !allFinite({x, y, w, h}) ||
        !allFinite({gradient.Center.x, gradient.Center.y, gradient.StartAngle}))
        return;
    const double cx = gradient.Center.x, cy = gradient.Center.y;
    // The largest distance along one axis from the centre to an edge of the box. The farthest
    // corner is at most 1.42 times as far, so a radius of 1.5 times covers it: a box of 100 by 60
    // around its centre has reach 50 and radius 75, with corners at about 58.3.
    const double reach = std::max({std::abs(x - cx), std::abs(x + double(w) - cx),
                                   std::abs(y - cy), std::abs(y + double(h) - cy)});
    const double radius = std::max(1.0, 1.5 * reach);
    SaveState();
    // The wedges reach beyond the box, so this clip gives the fill its shape. It stands between
    // SaveState and RestoreState so that it ends with this fill.
    PushClipRect(TGlimraPosition::Create(x, y, w, h), radii);
    // Aliased wedges meet without hairline seams.
    QPainter* painter = m_painter;
    painter->setRenderHint(QPainter::Antialiasing, false);
    // One wedge per degree, each in the flat colour at its starting edge; t therefore runs from 0
    // to 359/360 and never reaches 1.
    for (int i = 0; i < 360; ++i) {
        const TGlimraWebColor color = conicColorAt(gradient.ColorPoints, float(i) / 360);
        // Angle 0 points right and y grows downwards, so taking off 90 degrees starts the first
        // wedge at the top and the rest follow clockwise.
        const double a0 = (i + double(gradient.StartAngle) - 90) * M_PI / 180;
        const double a1 = (i + 1 + double(gradient.StartAngle) - 90) * M_PI / 180;
        QPainterPath wedge;
        wedge.moveTo(cx, cy);
        wedge.lineTo(cx + radius * std::cos(a0), cy + radius * std::sin(a0));
        wedge.lineTo(cx + radius * std::cos(a1), cy + radius * std::sin(a1));
        wedge.closeSubpath();
        painter->fillPath(wedge, ToColorF(color));
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    RestoreState();
}

void TGlimraQtCanvas::FillEllipse(float x, float y, float w, float h,
                                  const TGlimraWebColor& color) {
    if (color.A == 0 || !m_painter || !allFinite({x, y, w, h}))
        return;
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(x, y, w, h));
    fillPath(ellipse, ToColorF(color));
}

// A plain stroke: flat caps and clipped miters at limit 10.
static QPen plainPen(const QColor& color, float width) {
    QPen pen(QBrush(color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

void TGlimraQtCanvas::DrawEllipse(float x, float y, float w, float h, const TGlimraWebColor& color,
                                  float width) {
    if (color.A == 0 || !m_painter || !allFinite({x, y, w, h, width}) || !(width > 0))
        return;
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(x, y, w, h));
    strokePath(ellipse, plainPen(ToColorF(color), width));
}

void TGlimraQtCanvas::DrawRectangle(float x, float y, float w, float h,
                                    const TGlimraWebColor& color, float width) {
    if (color.A == 0 || !m_painter || !allFinite({x, y, w, h, width}) || !(width > 0))
        return;
    QPainterPath outline;
    outline.addRect(PixelSnapRect(x, y, w, h));
    // The stroke is centred on the outline, so half the width lies outside the rectangle: a width
    // of 4 reaches 2 beyond it. DrawEllipse behaves the same way.
    strokePath(outline, plainPen(ToColorF(color), width));
}

void TGlimraQtCanvas::DrawDecorationLine(float x1, float y1, float x2, float y2,
                                         const TGlimraWebColor& color, float width,
                                         uint8_t style) {
    if (color.A == 0 || !m_painter || !allFinite({x1, y1, x2, y2, width}) || !(width > 0))
        return;
    QPen pen = plainPen(ToColorF(color), width);
    // Style 2 is dotted and 3 dashed; any other value keeps the plain solid pen. The pattern
    // counts in pen widths and round caps add half a width at each end, so dashes at width 2 look
    // 6 long with gaps of 2.
    if (style == 2 || style == 3) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        // Dots are a zero-length dash with round caps; QPainter drops zero lengths.
        pen.setDashPattern(style == 2 ? QList<qreal>{Glimra::CanvasQt::kDotLength, 2}
                                      : QList<qreal>{2, 2});
    }
    QPainterPath line;
    line.moveTo(x1, y1);
    line.lineTo(x2, y2);
    strokePath(line, pen);
}

void TGlimraQtCanvas::DrawPolyline(const std::vector<float>& points, const TGlimraWebColor& color,
                                   float width) {
    // Two floats make a point and an odd one at the end is ignored: 7 values give 3 points.
    const size_t count = points.size() / 2;
    if (count < 2 || color.A == 0 || !m_painter || !std::isfinite(width) || !(width > 0))
        return;
    QPainterPath line;
    bool started = false;
    for (size_t i = 0; i < count; ++i) {
        const float px = points[2 * i], py = points[2 * i + 1];
        // A point that is not finite is left out and the line runs straight on between its
        // neighbours.
        if (!allFinite({px, py}))
            continue;
        // The first usable point may come after skipped ones, so a flag rather than the index
        // decides where the line begins.
        if (started)
            line.lineTo(px, py);
        else
            line.moveTo(px, py);
        started = true;
    }
    QPen pen(QBrush(ToColorF(color)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    strokePath(line, pen);
}
