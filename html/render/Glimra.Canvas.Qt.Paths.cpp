// The current path of the Qt canvas, its fills and strokes, and the gradient brushes.
#include "Glimra.Canvas.Qt.h"

#include "Glimra.Canvas.Qt.Internal.h"

#include <QPainter>

#include <array>
#include <cmath>

using Glimra::CanvasQt::allFinite;
using Glimra::CanvasQt::TBrushUse;

namespace {

// Qt keeps one stop per offset, so a hard colour change (two points at one offset) is spread
// over a tiny distance; offsets outside 0..1 are clamped.
QGradientStops gradientStops(const std::vector<TGlimraColorPoint>& points) {
    constexpr double kStep = 1e-6;
    QGradientStops stops;
    stops.reserve(qsizetype(points.size()));
    // Starts below the valid range so that a first offset of 0 is not taken for a repeat.
    double previous = -1;
    for (const TGlimraColorPoint& point : points) {
        // An offset that is not finite takes the previous point's place, or 0 at the start.
        double offset = std::isfinite(point.Offset) ? std::clamp(double(point.Offset), 0.0, 1.0)
                                                    : (previous < 0 ? 0.0 : previous);
        // Also catches offsets that run backwards: 0.6 followed by 0.3 becomes 0.6 and 0.600001.
        if (offset <= previous)
            offset = previous + kStep;
        stops.append({offset, TGlimraQtCanvas::ToColorF(point.Color)});
        previous = offset;
    }
    // The steps above can push stops past 1, so a pass from the end moves them back below their
    // successor: two points at 1 come out as 0.999999 and 1.
    for (qsizetype i = stops.size(); i-- > 0;) {
        const double limit = i + 1 < stops.size() ? stops[i + 1].first - kStep : 1.0;
        stops[i].first = std::clamp(std::min(stops[i].first, limit), 0.0, 1.0);
    }
    return stops;
}

QTransform layerTransform(const TGlimraGradientBase& layer) {
    const TGlimraMatrix& m = layer.Transform;
    return QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

// Exact comparison, since a cached list may stand in only for the same input. A NaN offset equals
// nothing, so a list holding one is converted each time.
bool sameStops(const std::vector<TGlimraColorPoint>& a, const std::vector<TGlimraColorPoint>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].Offset == b[i].Offset) || a[i].Color.R != b[i].Color.R ||
            a[i].Color.G != b[i].Color.G || a[i].Color.B != b[i].Color.B ||
            a[i].Color.A != b[i].Color.A)
            return false;
    return true;
}

// Long stop lists (repeats laid out as stops) come back shape after shape: the last few
// conversions are kept, per thread as the canvas is.
QGradientStops cachedStops(const std::vector<TGlimraColorPoint>& points) {
    // Lists under 32 points are converted directly without a cache search; those above 65536 are
    // not kept, which bounds the memory the cache can hold.
    constexpr size_t kLeast = 32, kMost = 1 << 16, kEntries = 32;
    if (points.size() < kLeast || points.size() > kMost)
        return gradientStops(points);
    struct TEntry {
        std::vector<TGlimraColorPoint> points;
        QGradientStops stops;
    };
    thread_local std::array<TEntry, kEntries> cache;
    thread_local size_t next = 0;
    // Unused entries are empty and cannot match, because lists that get this far have at least 32
    // points.
    for (const TEntry& entry : cache)
        if (sameStops(entry.points, points))
            return entry.stops;
    // Slots are reused in turn: the 33rd conversion overwrites the first, however recently that
    // one was used.
    TEntry& entry = cache[next++ % kEntries];
    entry.points = points;
    entry.stops = gradientStops(points);
    return entry.stops;
}

// Has to run before the QBrush is built, because the brush takes its own copy of the gradient.
void setStops(QGradient& gradient, const TGlimraGradientBase& layer, TBrushUse use) {
    gradient.setStops(cachedStops(layer.ColorPoints));
    if (use == TBrushUse::Path)
        gradient.setInterpolationMode(QGradient::ComponentInterpolation);
}

} // namespace

bool Glimra::CanvasQt::linearBrush(const TGlimraLinearGradientLayer& layer, TBrushUse use,
                                   QBrush& brush) {
    // On failure the brush is left untouched, so callers must check the result before painting.
    if (!layer.CanDraw() ||
        !allFinite({layer.StartPoint.x, layer.StartPoint.y, layer.EndPoint.x, layer.EndPoint.y}))
        return false;
    QLinearGradient gradient(layer.StartPoint.x, layer.StartPoint.y, layer.EndPoint.x,
                             layer.EndPoint.y);
    setStops(gradient, layer, use);
    brush = QBrush(gradient);
    if (use == TBrushUse::Path && layer.HasTransform)
        brush.setTransform(layerTransform(layer));
    return true;
}

bool Glimra::CanvasQt::radialBrush(const TGlimraRadialGradientLayer& layer, TBrushUse use,
                                   QBrush& brush) {
    if (!layer.CanDraw() ||
        !allFinite({layer.Center.x, layer.Center.y, layer.RadiusX, layer.RadiusY}))
        return false;
    // QRadialGradient is circular: a unit circle stretched to the two radii.
    constexpr double kLeast = 1e-4;
    QRadialGradient gradient(QPointF(0, 0), 1);
    setStops(gradient, layer, use);
    brush = QBrush(gradient);
    // Scales first, then moves: with radii 50 and 20 and centre (100, 60), the unit circle's (1,
    // 0) lands on (150, 60) and (0, 1) on (100, 80). The lower bound keeps a zero radius from
    // making the matrix singular.
    QTransform transform = QTransform::fromScale(std::max(kLeast, double(layer.RadiusX)),
                                                 std::max(kLeast, double(layer.RadiusY))) *
                           QTransform::fromTranslate(layer.Center.x, layer.Center.y);
    // Multiplied on the right, so the layer's transform acts on the ellipse already in place.
    // Unlike in linearBrush, a transform is set for boxes too, since the radii and centre live in
    // it.
    if (use == TBrushUse::Path && layer.HasTransform)
        transform *= layerTransform(layer);
    brush.setTransform(transform);
    return true;
}

// Discards a path that was not painted yet, together with the dots noted for it.
void TGlimraQtCanvas::BeginPath() {
    m_path = QPainterPath();
    m_hasPath = true;
    m_figureOpen = false;
    m_hasStart = false;
    m_figureSegments = m_figureDegenerate = false;
    m_dots.clear();
}

// Settles the figure that ends here: if it had segments and none of them moved, its start is kept
// so that strokeFigures can draw its caps. A lone MoveTo has no segments and leaves no dot.
void TGlimraQtCanvas::endFigureDots() {
    if (m_figureSegments && m_figureDegenerate)
        m_dots.push_back(m_start);
    m_figureSegments = m_figureDegenerate = false;
}

// Must run before the segment is added, while from is still the current position. One moving
// segment clears the mark for the rest of the figure: after MoveTo(5, 5), LineTo(5, 5) leaves it
// degenerate, and LineTo(9, 5) ends that for good.
void TGlimraQtCanvas::noteSegment(QPointF from, std::initializer_list<QPointF> points) {
    bool still = true;
    for (const QPointF& p : points)
        still = still && p == from;
    m_figureDegenerate = (m_figureSegments ? m_figureDegenerate : true) && still;
    m_figureSegments = true;
}

void TGlimraQtCanvas::MoveTo(float x, float y) {
    if (!allFinite({x, y}))
        return;
    // MoveTo may start a path without BeginPath; LineTo, BezierTo and ClosePath do nothing without
    // one.
    if (!m_hasPath)
        BeginPath();
    // Comes before m_start is overwritten, because the dot of the previous figure lies at the old
    // start.
    endFigureDots();
    m_path.moveTo(x, y);
    m_figureOpen = true;
    m_start = QPointF(x, y);
    m_hasStart = true;
}

bool TGlimraQtCanvas::reopenFigure() {
    // A segment after a close starts a new figure at the last MoveTo point, as SVG wants.
    if (!m_figureOpen && m_hasStart) {
        // The closed figure is settled on its own, so the segments that follow do not mix with its
        // marks.
        endFigureDots();
        m_path.moveTo(m_start);
        m_figureOpen = true;
    }
    // False when no MoveTo has come since BeginPath; the segment is then dropped.
    return m_figureOpen;
}

void TGlimraQtCanvas::LineTo(float x, float y) {
    // reopenFigure comes last in the chain because it changes the path; a call with a bad
    // coordinate must not start a new figure.
    if (m_hasPath && allFinite({x, y}) && reopenFigure()) {
        noteSegment(m_path.currentPosition(), {QPointF(x, y)});
        m_path.lineTo(x, y);
    }
}

void TGlimraQtCanvas::BezierTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    if (m_hasPath && allFinite({x1, y1, x2, y2, x3, y3}) && reopenFigure()) {
        // A control point a hair's breadth from its end counts as on it, so the stroke's caps
        // and joins follow the curve rather than the vanishing tangent between the two.
        constexpr double kHair = 1e-3;
        const QPointF from = m_path.currentPosition(), to(x3, y3);
        QPointF c1(x1, y1), c2(x2, y2);
        // With from at (10, 5), a control point at (10.0004, 5) is 0.0004 away and moves onto it.
        if (std::abs(c1.x() - from.x()) + std::abs(c1.y() - from.y()) < kHair)
            c1 = from;
        if (std::abs(c2.x() - to.x()) + std::abs(c2.y() - to.y()) < kHair)
            c2 = to;
        noteSegment(from, {c1, c2, to});
        m_path.cubicTo(c1, c2, to);
    }
}

void TGlimraQtCanvas::ClosePath() {
    if (!m_hasPath || !m_figureOpen)
        return;
    m_path.closeSubpath();
    // m_hasStart stays set so that reopenFigure can go on from the same start. A second close in a
    // row finds no open figure and does nothing.
    m_figureOpen = false;
}

// Painting consumes the path: it is handed over and the canvas is left with none, so a second
// paint call without new path commands draws nothing.
bool TGlimraQtCanvas::takePath(QPainterPath& path, uint8_t fillRule) {
    if (!m_hasPath)
        return false;
    // Settles the last figure, which no later MoveTo would do, before the dots are taken.
    endFigureDots();
    // Kept apart from m_dots for strokeFigures, and valid until the next path is taken.
    m_takenDots = std::move(m_dots);
    m_dots.clear();
    path = std::move(m_path);
    // Only 1 selects even-odd; any other value means winding.
    path.setFillRule(fillRule == 1 ? Qt::OddEvenFill : Qt::WindingFill);
    m_path = QPainterPath();
    m_hasPath = false;
    m_figureOpen = false;
    m_hasStart = false;
    return true;
}

QPen TGlimraQtCanvas::pathStrokePen(const QBrush& brush, float width) const {
    static constexpr Qt::PenCapStyle kCaps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    // Miter falls back to a bevel beyond the limit; clipped miter keeps its clipped point.
    static constexpr Qt::PenJoinStyle kJoins[] = {Qt::SvgMiterJoin, Qt::RoundJoin, Qt::BevelJoin,
                                                  Qt::MiterJoin};
    QPen pen(brush, width, Qt::SolidLine, LineCap < 3 ? kCaps[LineCap] : Qt::FlatCap,
             LineJoin < 4 ? kJoins[LineJoin] : Qt::SvgMiterJoin);
    pen.setMiterLimit(4);
    // A zero or NaN width would spoil the divisions below, so the pen stays solid.
    if (DashPattern.empty() || !(width > 0))
        return pen;
    // Dashes count in stroke widths; an odd list repeats once to make dash-gap pairs.
    QList<qreal> dashes;
    double total = 0;
    // With width 2, {4, 2, 6} becomes 2, 1, 3, 2, 1, 3; a single {4} becomes 2, 2.
    for (size_t round = 0; round < (DashPattern.size() % 2 ? 2 : 1); ++round)
        for (float dash : DashPattern) {
            // One bad value drops the whole pattern: the pen has no dashes set yet and is returned
            // solid.
            if (!std::isfinite(dash) || dash < 0)
                return pen;
            total += dash;
            dashes.append(std::max(double(dash) / width, Glimra::CanvasQt::kDotLength));
        }
    // The total is summed from the raw values, so a list of zeros still counts as no pattern
    // although each entry was raised to the dot length.
    if (!(total > 0) || !std::isfinite(DashOffset))
        return pen;
    pen.setDashPattern(dashes);
    // QPen wants the offset in stroke widths as well: 3 at width 2 is 1.5.
    pen.setDashOffset(double(DashOffset) / width);
    return pen;
}

// Expects the path from the latest takePath call, because the dots drawn after the stroke come
// from m_takenDots. Flat caps add no length, so a figure that never moves shows nothing with them.
void TGlimraQtCanvas::strokeFigures(const QPainterPath& path, const QPen& pen) {
    strokePath(path, pen);
    const Qt::PenCapStyle cap = pen.capStyle();
    if (m_takenDots.empty() || cap == Qt::FlatCap || !(pen.widthF() > 0))
        return;
    // A square along the x axis or a dot, the stroke width across.
    const double half = pen.widthF() / 2;
    QPainterPath caps;
    // At width 10 a dot at (50, 50) covers 45 to 55 both ways.
    for (const QPointF& at : m_takenDots) {
        if (cap == Qt::SquareCap)
            caps.addRect(QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half));
        else
            caps.addEllipse(at, half, half);
    }
    // With winding fill, overlapping caps join instead of cancelling each other out.
    caps.setFillRule(Qt::WindingFill);
    // The pen's brush is reused so that caps of a gradient stroke carry the same gradient.
    fillPath(caps, pen.brush());
}

void TGlimraQtCanvas::FillPath(const TGlimraWebColor& color, uint8_t fillRule) {
    QPainterPath path;
    // takePath stands first so that the path is consumed even when the colour is transparent and
    // nothing is drawn. The other paint methods keep the same order.
    if (takePath(path, fillRule) && color.A != 0)
        fillPath(path, ToColorF(color));
}

void TGlimraQtCanvas::StrokePath(const TGlimraWebColor& color, float width) {
    QPainterPath path;
    // The fill rule has no bearing on a stroke, so 0 is passed.
    if (takePath(path, 0) && color.A != 0 && std::isfinite(width) && width > 0)
        strokeFigures(path, pathStrokePen(ToColorF(color), width));
}

void TGlimraQtCanvas::FillAndStrokePath(const TGlimraWebColor& fillColor,
                                        const TGlimraWebColor& strokeColor, float width,
                                        uint8_t fillRule) {
    QPainterPath path;
    // The path is taken once and used for both steps, since taking it again would find none. The
    // fill goes first so that the stroke lies over its edge.
    if (!takePath(path, fillRule))
        return;
    if (fillColor.A != 0)
        fillPath(path, ToColorF(fillColor));
    if (strokeColor.A != 0 && std::isfinite(width) && width > 0)
        strokeFigures(path, pathStrokePen(ToColorF(strokeColor), width));
}

// Goes through takePath so that the figure flags and dots are reset exactly as after painting.
void TGlimraQtCanvas::ClearPath() {
    QPainterPath dropped;
    takePath(dropped, 0);
}

void TGlimraQtCanvas::FillPathLinearGradient(const TGlimraLinearGradientLayer& gradient,
                                             uint8_t fillRule) {
    QPainterPath path;
    QBrush brush;
    // When the gradient cannot make a brush, nothing is painted, but the path is still gone.
    if (takePath(path, fillRule) && Glimra::CanvasQt::linearBrush(gradient, TBrushUse::Path, brush))
        fillPath(path, brush);
}

void TGlimraQtCanvas::FillPathRadialGradient(const TGlimraRadialGradientLayer& gradient,
                                             uint8_t fillRule) {
    QPainterPath path;
    QBrush brush;
    if (takePath(path, fillRule) && Glimra::CanvasQt::radialBrush(gradient, TBrushUse::Path, brush))
        fillPath(path, brush);
}

void TGlimraQtCanvas::StrokePathLinearGradient(const TGlimraLinearGradientLayer& gradient,
                                               float width) {
    QPainterPath path;
    QBrush brush;
    // The width is checked before the brush is built, which spares converting the stops for a
    // stroke that cannot show.
    if (takePath(path, 0) && std::isfinite(width) && width > 0 &&
        Glimra::CanvasQt::linearBrush(gradient, TBrushUse::Path, brush))
        strokeFigures(path, pathStrokePen(brush, width));
}

void TGlimraQtCanvas::StrokePathRadialGradient(const TGlimraRadialGradientLayer& gradient,
                                               float width) {
    QPainterPath path;
    QBrush brush;
    if (takePath(path, 0) && std::isfinite(width) && width > 0 &&
        Glimra::CanvasQt::radialBrush(gradient, TBrushUse::Path, brush))
        strokeFigures(path, pathStrokePen(brush, width));
}
