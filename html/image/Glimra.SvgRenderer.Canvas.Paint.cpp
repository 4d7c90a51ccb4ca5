// Gradient and pattern paint of the canvas renderer. Canvas gradients only pad, so repeat and
// reflect of linear gradients are stop lists laid over enough periods to cover the shape;
// patterns clip to the shape and draw tiles, from one offscreen tile image when there are many.
#include "Glimra.SvgRenderer.Canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// A null matrix stands for the identity.
TGlimraPoint mapPoint(const TGlimraMatrix* m, float x, float y) {
    if (!m)
        return {x, y};
    return {m->a * x + m->c * y + m->e, m->b * x + m->d * y + m->f};
}

// The four corners through the inverse of m, as their bounding box; unchanged when m does not
// invert.
void inverseTransformRect(const TGlimraMatrix& m, float& x, float& y, float& w, float& h) {
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    // Written as a negated comparison so that a NaN determinant is turned away as well.
    if (!(std::abs(det) >= 1e-10))
        return;
    TGlimraMatrix inverse;
    TGlimraMatrix::Invert(m, inverse);
    const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    // The first corner replaces these zeros; otherwise the origin would always be part of the box.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        float tx, ty;
        TGlimraMatrix::TransformPoint(inverse, xs[k], ys[k], tx, ty);
        minX = k ? std::min(minX, tx) : tx;
        maxX = k ? std::max(maxX, tx) : tx;
        minY = k ? std::min(minY, ty) : ty;
        maxY = k ? std::max(maxY, ty) : ty;
    }
    x = minX;
    y = minY;
    w = maxX - minX;
    h = maxY - minY;
}

// Needed beside the checks for positive sizes, which infinity would pass.
bool finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

// Appends to the layer's points without clearing them. The opacity goes into each stop's colour,
// not into the layer.
void TGlimraSvgCanvasRenderer::addStops(TGlimraGradientBase& layer, const TGlimraSvgGradient& g,
                                        float opacity) {
    for (const TGlimraSvgGradientStop& stop : g.Stops) {
        TGlimraColorPoint point;
        point.Init(stop.Offset,
                   Glimra::SvgRenderer::ApplyOpacity(stop.Color, opacity, RootState.CurrentColor));
        layer.ColorPoints.push_back(point);
    }
}

// p1 and p2 already include the gradient transform, while the corners are in the gradient's own
// space. Both describe the same parameter t, 0 at the start and 1 at the end, so a range found
// with the corners can be laid out along p1 to p2.
void TGlimraSvgCanvasRenderer::setupLinearGradient(TGlimraLinearGradientLayer& layer,
                                                   const TGlimraSvgGradient& g, TGlimraPoint p1,
                                                   TGlimraPoint p2, const float* cornersX,
                                                   const float* cornersY, float opacity) {
    const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
    // This is the squared length, which is all the check for a degenerate line needs.
    const double length = dx * dx + dy * dy;
    if (!g.HasSpread || g.Spread == 0 || g.Stops.size() < 2 || !(length >= 1e-9)) {
        layer.StartPoint = p1;
        layer.EndPoint = p2;
        addStops(layer, g, opacity);
        return;
    }
    // The parameter range over the corners, in the gradient's own space: only the periods the
    // shape covers, so a shape far from the gradient's start needs no more stops than one
    // beside it, and shapes of one size share their layout.
    const double gx = double(g.X2) - g.X1, gy = double(g.Y2) - g.Y1;
    const double gLength = gx * gx + gy * gy;
    double tmin = INFINITY, tmax = -INFINITY;
    for (int k = 0; k < 4 && gLength >= 1e-12; ++k) {
        // Projects the corner onto the gradient line. For a line from x = 0 to 10 and corners at x
        // = 0 and 25, t runs from 0 to 2.5; lo becomes 0 and hi 3, which makes three periods.
        const double t = (gx * (cornersX[k] - g.X1) + gy * (cornersY[k] - g.Y1)) / gLength;
        if (std::isfinite(t)) {
            tmin = std::min(tmin, t);
            tmax = std::max(tmax, t);
        }
    }
    // Still true when no corner gave a finite t, as the infinities are then in place; one plain
    // period is used.
    if (!(tmin <= tmax)) {
        tmin = 0;
        tmax = 1;
    }
    double lo = std::floor(tmin), hi = std::ceil(tmax);
    // A range that is a single whole number has no width: with tmin and tmax both 2, hi becomes 3.
    if (lo >= hi)
        hi = lo + 1;
    // Too many periods are cut to a window around the middle of the shape; beyond it the gradient
    // pads.
    if (hi - lo > kMaxSpreadPeriods) {
        const double middle = std::floor((tmin + tmax) * 0.5);
        lo = middle - kMaxSpreadPeriods / 2;
        hi = middle + kMaxSpreadPeriods / 2;
    }
    const int32_t periods = int32_t(hi - lo);
    const std::vector<TGlimraColorPoint>* points = spreadStops(g, int64_t(lo), periods, opacity);
    // The stop budget is used up: the gradient is painted with its plain stops, padded instead of
    // repeated.
    if (!points) {
        layer.StartPoint = p1;
        layer.EndPoint = p2;
        addStops(layer, g, opacity);
        return;
    }
    // The line is stretched to the whole periods. With p1.x = 0, dx = 10, lo = -1 and hi = 2 it
    // runs from -10 to 20, and the stop offsets from 0 to 1 are spread over that length.
    layer.StartPoint = {float(p1.x + lo * dx), float(p1.y + lo * dy)};
    layer.EndPoint = {float(p1.x + hi * dx), float(p1.y + hi * dy)};
    // Copied at once, because a later spreadStops call may clear the cache that owns the list.
    layer.ColorPoints.insert(layer.ColorPoints.end(), points->begin(), points->end());
}

// Mixes in the gradient's address, not its stops. The opacity enters by its bit pattern, so no
// precision is lost in a conversion.
size_t TGlimraSvgCanvasRenderer::TSpreadKeyHash::operator()(const TSpreadKey& k) const {
    size_t h = std::hash<const void*>()(k.Gradient);
    for (uint64_t v : {uint64_t(k.Lo), uint64_t(k.Periods),
                       uint64_t(std::bit_cast<uint32_t>(k.Opacity)), uint64_t(k.CurrentColor)})
        h = (h ^ std::hash<uint64_t>()(v)) * 0x9E3779B97F4A7C15ull;
    return h;
}

// Returns a list owned by the cache, valid until the cache is next cleared, or null when the
// remaining budget is too small for a new list.
const std::vector<TGlimraColorPoint>*
TGlimraSvgCanvasRenderer::spreadStops(const TGlimraSvgGradient& g, int64_t lo, int32_t periods,
                                      float opacity) {
    const TGlimraWebColor& current = RootState.CurrentColor;
    // Repeats lay the stops out alike wherever they start; reflections by the first period's
    // parity.
    const TSpreadKey key{&g, g.Spread == 2 ? (lo & 1) : 0, periods, opacity,
                         uint32_t(current.R) << 24 | uint32_t(current.G) << 16 |
                             uint32_t(current.B) << 8 | current.A};
    // A cached list costs nothing from the budget.
    if (const auto found = m_spreadCache.find(key); found != m_spreadCache.end())
        return &found->second;
    const size_t count = g.Stops.size();
    // The cost is one point for each stop in each period: three periods of two stops take 6.
    const int64_t size = int64_t(periods) * int64_t(count);
    if (size > m_spreadBudget)
        return nullptr;
    m_spreadBudget -= size;
    // The cache is emptied as a whole when either limit would be passed, and the point count has
    // to start again with it.
    if (m_spreadCache.size() >= kMaxSpreadCacheLists ||
        m_spreadCachePoints + size > kMaxSpreadCachePoints) {
        m_spreadCache.clear();
        m_spreadCachePoints = 0;
    }
    std::vector<TGlimraColorPoint>& points = m_spreadCache[key];
    m_spreadCachePoints += size;
    points.reserve(size_t(size));
    for (int32_t k = 0; k < periods; ++k) {
        const double base = double(k) / periods;
        // Parity comes from the absolute period number, so the pattern stays put when the covered
        // range shifts. The bit test also works for negative periods: -3 & 1 is 1.
        const bool reversed = g.Spread == 2 && ((lo + k) & 1) != 0;
        for (size_t n = 0; n < count; ++n) {
            const TGlimraSvgGradientStop& stop = g.Stops[reversed ? count - 1 - n : n];
            // A reversed period walks the stops backwards and mirrors their offsets, which keeps
            // them ascending: 0, 0.25, 1 becomes 0, 0.75, 1. With three periods, offset 0.5 of the
            // second lands at 1/3 + 0.5/3 = 0.5.
            const double offset = reversed ? 1 - stop.Offset : stop.Offset;
            TGlimraColorPoint point;
            point.Init(float(base + offset / periods),
                       Glimra::SvgRenderer::ApplyOpacity(stop.Color, opacity, current));
            points.push_back(point);
        }
    }
    return &points;
}

// Paints the canvas's current path. When the gradient cannot be resolved or has no usable box, the
// path is cleared instead, so it is not left over for the next shape.
void TGlimraSvgCanvasRenderer::paintGradient(const std::string& reference, float opacity,
                                             bool stroke, float width, bool evenOdd) {
    if (reference.empty())
        return;
    TGlimraCanvas& canvas = *m_canvas;
    const TGlimraSvgGradient* g = ResolveGradient(reference);
    if (!g || g->Stops.empty()) {
        canvas.ClearPath();
        return;
    }
    // One stop is a plain colour, so neither geometry nor bounds are needed.
    if (g->Stops.size() == 1) {
        const TGlimraWebColor color = Glimra::SvgRenderer::ApplyOpacity(
            g->Stops.front().Color, opacity, RootState.CurrentColor);
        if (stroke)
            canvas.StrokePath(color, width);
        else
            canvas.FillPath(color, evenOdd ? 1 : 0);
        return;
    }
    const float bx = m_bounds.MinX, by = m_bounds.MinY;
    const float bw = m_bounds.MaxX - m_bounds.MinX, bh = m_bounds.MaxY - m_bounds.MinY;
    // Box units need a box with some extent in both directions, as the unit square is scaled by
    // it. User-space gradients do not depend on this and pass.
    if (!g->UserSpaceOnUse && (!m_bounds.Valid || !(bw >= 0.001f) || !(bh >= 0.001f))) {
        canvas.ClearPath();
        return;
    }
    TGlimraMatrix m;
    const TGlimraMatrix* transform = nullptr;
    if (!g->TransformText.empty()) {
        ParseTransform(m, g->TransformText);
        transform = &m;
    }
    // Maps the unit square onto the shape's box. For a box at 10,20 of size 100 x 50 the point
    // 0.5,0.5 lands on 60,45.
    const auto boxMapping = [&](TGlimraGradientBase& layer) {
        if (g->UserSpaceOnUse)
            return;
        layer.HasTransform = true;
        layer.Transform = TGlimraMatrix{bw, 0, 0, bh, bx, by};
    };
    if (g->Kind == 0) {
        TGlimraLinearGradientLayer layer;
        boxMapping(layer);
        // The corners the spread has to cover, in the gradient's own space: box fractions for
        // bounding-box units, back through the gradient transform when it inverts.
        const float x0 = g->UserSpaceOnUse ? bx : 0, y0 = g->UserSpaceOnUse ? by : 0;
        const float x1 = g->UserSpaceOnUse ? bx + bw : 1, y1 = g->UserSpaceOnUse ? by + bh : 1;
        // Ordered as top left, top right, bottom left, bottom right; when the transform cannot be
        // inverted they are used as they are.
        float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
        TGlimraMatrix inverse;
        if (transform && std::abs(double(m.a) * m.d - double(m.b) * m.c) >= 1e-10 &&
            TGlimraMatrix::Invert(m, inverse))
            for (int k = 0; k < 4; ++k)
                TGlimraMatrix::TransformPoint(inverse, xs[k], ys[k], xs[k], ys[k]);
        // The line's ends go forward through the transform while the corners went back through it,
        // so t means the same for both.
        const TGlimraPoint p1 = mapPoint(transform, g->X1, g->Y1);
        const TGlimraPoint p2 = mapPoint(transform, g->X2, g->Y2);
        setupLinearGradient(layer, *g, p1, p2, xs, ys, opacity);
        if (stroke)
            canvas.StrokePathLinearGradient(layer, width);
        else
            canvas.FillPathLinearGradient(layer, evenOdd ? 1 : 0);
        return;
    }
    TGlimraRadialGradientLayer layer;
    boxMapping(layer);
    layer.Center = mapPoint(transform, g->Cx, g->Cy);
    layer.RadiusX = g->R;
    layer.RadiusY = g->R;
    if (transform) {
        // Each radius grows by the length of the matrix column for its axis: with a scale of 2 and
        // 3, a radius of 5 becomes 10 and 15, while a pure rotation leaves both alone.
        layer.RadiusX *= std::sqrt(m.a * m.a + m.b * m.b);
        layer.RadiusY *= std::sqrt(m.c * m.c + m.d * m.d);
    }
    addStops(layer, *g, opacity);
    if (stroke)
        canvas.StrokePathRadialGradient(layer, width);
    else
        canvas.FillPathRadialGradient(layer, evenOdd ? 1 : 0);
}

void TGlimraSvgCanvasRenderer::fillWithGradient(const TGlimraSvgState& state, bool evenOdd) {
    paintGradient(state.FillUrl, state.FillOpacity, false, 0, evenOdd);
}

void TGlimraSvgCanvasRenderer::strokeWithGradient(const TGlimraSvgState& state) {
    paintGradient(state.StrokeUrl, state.StrokeOpacity, true, state.StrokeWidth, false);
}

// Children are styled from RootState, not from the shape being filled. Text nodes between the
// elements are passed over.
void TGlimraSvgCanvasRenderer::renderPatternContent(const TDOMElement* pattern) {
    if (!pattern)
        return;
    for (const TDOMNode* child = pattern->FirstChild; child; child = child->NextSibling)
        if (const TDOMElement* element = dynamic_cast<const TDOMElement*>(child))
            RenderElement(element, ComputeStyle(element, RootState));
}

// Fills the current path with tiles. Every check that can give up comes before SaveState, so the
// state, clip and opacity pushed later are always undone at the end.
void TGlimraSvgCanvasRenderer::paintPattern(const TGlimraSvgState& state, bool evenOdd) {
    TGlimraCanvas& canvas = *m_canvas;
    TGlimraSvgPatternInfo info;
    if (!ResolvePattern(state.FillUrl, info) || !m_bounds.Valid) {
        canvas.ClearPath();
        return;
    }
    // At the depth limit the content is no longer drawn, which ends the recursion of patterns that
    // use themselves; an image is tried instead.
    const bool vector = info.HasContent && m_patternDepth < kMaxPatternDepth;
    TGlimraImage* image = nullptr;
    if (!vector && !info.ImageHref.empty())
        image = GetImage(info.ImageHref);
    float bx = m_bounds.MinX, by = m_bounds.MinY;
    float bw = m_bounds.MaxX - m_bounds.MinX, bh = m_bounds.MaxY - m_bounds.MinY;
    if ((!vector && !image) || !(bw > 0) || !(bh > 0)) {
        canvas.ClearPath();
        return;
    }
    float px = info.X, py = info.Y, pw = info.Width, ph = info.Height;
    // Values are fractions of the shape's box: for a box at x = 10, 200 wide, an X of 0.1 and a
    // Width of 0.25 give px = 30 and pw = 50.
    if (!info.UserSpaceUnits) {
        px = bx + bw * info.X;
        py = by + bh * info.Y;
        pw = bw * info.Width;
        ph = bh * info.Height;
    }
    if (!(pw > 0) || !(ph > 0) || !finite({px, py, pw, ph})) {
        canvas.ClearPath();
        return;
    }
    canvas.SaveState();
    canvas.ClipPath(evenOdd ? 1 : 0);
    const bool layered = state.FillOpacity < 1;
    if (layered)
        canvas.PushOpacity(state.FillOpacity);
    // Content units scale the tile's content; kept for the paint after the box is moved.
    const float contentW = bw, contentH = bh;
    // Tiles are drawn under the pattern transform, so the area to cover has to be brought back
    // into the pattern's space.
    if (info.HasTransform) {
        const TGlimraMatrix& m = info.Transform;
        canvas.MultiplyTransform(m.a, m.b, m.c, m.d, m.e, m.f);
        inverseTransformRect(m, bx, by, bw, bh);
    }
    // Whole tiles covering the box, counted from px. With bx = 10, bw = 100, px = 0 and pw = 30, i
    // runs from 0 up to but not including 4, and the area spans 0 to 120.
    const double i0 = std::floor((double(bx) - px) / pw);
    const double i1 = std::ceil((double(bx) + bw - px) / pw);
    const double j0 = std::floor((double(by) - py) / ph);
    const double j1 = std::ceil((double(by) + bh - py) / ph);
    const double columns = std::max(0.0, i1 - i0), rows = std::max(0.0, j1 - j0);
    const double tiles = columns * rows;
    const float areaX = float(px + i0 * pw), areaY = float(py + j0 * ph);
    const float areaW = float(columns * pw), areaH = float(rows * ph);
    // Nested patterns share one tile budget, so a pattern that paints with itself stays bounded.
    if (m_patternDepth == 0)
        m_tileBudget = kMaxPatternTiles;
    // The first test also turns away NaN and huge counts, which keeps the cast to int32_t in
    // range. Calling this spends the budget, so it must be asked once for each tile loop.
    const auto tileLoopAllowed = [&] {
        if (!(tiles <= kMaxPatternTiles) || tiles > m_tileBudget)
            return false;
        m_tileBudget -= int32_t(tiles);
        return true;
    };
    if (vector) {
        ++m_patternDepth;
        // Drawing the content records paths and bounds of its own. The shape's are set aside here
        // and put back afterwards.
        std::unique_ptr<std::vector<TPathEntry>> savedEntries = std::move(m_pathEntries);
        const TBounds savedBounds = m_bounds;
        m_pathEntries = std::make_unique<std::vector<TPathEntry>>();
        m_bounds = {};
        // A view box takes precedence over box-relative content. A view box 10 wide in a tile 50
        // wide scales by 5, and its origin is moved to the tile's corner.
        const auto contentTransform = [&] {
            if (info.HasViewBox) {
                const float sx = pw / info.ViewBoxWidth, sy = ph / info.ViewBoxHeight;
                canvas.MultiplyTransform(sx, 0, 0, sy, -info.ViewBoxX * sx, -info.ViewBoxY * sy);
            } else if (info.ContentBoundingBox) {
                canvas.MultiplyTransform(contentW, 0, 0, contentH, 0, 0);
            }
        };
        TGlimraImage* tile = nullptr;
        float sx = 1, sy = 1;
        // Read after the pattern transform was applied, so the tile's resolution includes it.
        canvas.GetTransformScale(sx, sy);
        sx = std::max(sx, canvas.GetDeviceScale());
        sy = std::max(sy, canvas.GetDeviceScale());
        // The tile is drawn once at the scale it shows at, rounded to whole device pixels so
        // that repeating it resamples as little as possible.
        const auto side = [](double v) {
            return int32_t(
                std::clamp(std::round(std::isfinite(v) ? v : 1.0), 1.0, double(kMaxOffscreenSide)));
        };
        // Four tiles or fewer are drawn directly. If no offscreen image can be made, tile stays
        // null and the loop below takes over.
        if (tiles > 4) {
            const int32_t w = side(double(sx) * pw), h = side(double(sy) * ph);
            if (canvas.BeginImageDraw(w, h)) {
                // Makes up for the rounding so that the content still fills the image: a tile of
                // 33.4 at scale 1 gets 33 pixels and is scaled by 33 / 33.4.
                canvas.MultiplyTransform(float(w / double(pw)), 0, 0, float(h / double(ph)), 0, 0);
                contentTransform();
                renderPatternContent(info.ContentElement);
                tile = canvas.EndImageDraw();
            }
        }
        if (tile) {
            canvas.DrawImageRepeat(tile, px, py, pw, ph, areaX, areaY, areaW, areaH);
            // The tile was made here and is released here; the image from GetImage is not.
            canvas.FreeImage(tile);
        } else if (tileLoopAllowed()) {
            for (double j = j0; j < j1; ++j)
                for (double i = i0; i < i1; ++i) {
                    canvas.SaveState();
                    canvas.MultiplyTransform(1, 0, 0, 1, float(px + i * pw), float(py + j * ph));
                    canvas.BeginPath();
                    canvas.MoveTo(0, 0);
                    canvas.LineTo(pw, 0);
                    canvas.LineTo(pw, ph);
                    canvas.LineTo(0, ph);
                    canvas.ClosePath();
                    // Content that reaches beyond its tile is cut at the edge, so it does not run
                    // into the neighbours.
                    canvas.ClipPath(0);
                    contentTransform();
                    renderPatternContent(info.ContentElement);
                    canvas.RestoreState();
                }
        }
        m_pathEntries = std::move(savedEntries);
        m_bounds = savedBounds;
        --m_patternDepth;
    } else {
        float ox = info.ImageX, oy = info.ImageY, ow = info.ImageWidth, oh = info.ImageHeight;
        if (info.HasViewBox) {
            const float sx = pw / info.ViewBoxWidth, sy = ph / info.ViewBoxHeight;
            ox = sx * (info.ImageX - info.ViewBoxX);
            oy = sy * (info.ImageY - info.ViewBoxY);
            ow = sx * info.ImageWidth;
            oh = sy * info.ImageHeight;
        } else if (info.ContentBoundingBox && info.ImageWidth <= 1.01f &&
                   info.ImageHeight <= 1.01f) {
            // A size of about 1 or less is read as a fraction of the tile: a width of 1 in a tile
            // 50 wide gives 50.
            ox = pw * info.ImageX;
            oy = ph * info.ImageY;
            ow = pw * info.ImageWidth;
            oh = ph * info.ImageHeight;
        }
        // An image without a usable size fills the whole tile.
        if (!(ow > 0) || !(oh > 0)) {
            ox = oy = 0;
            ow = pw;
            oh = ph;
        }
        // An image that matches its tile is repeated in a single call and spends no tile budget;
        // otherwise each copy is placed on its own.
        if (std::abs(ox) < 0.001f && std::abs(oy) < 0.001f && std::abs(ow - pw) < 0.001f &&
            std::abs(oh - ph) < 0.001f) {
            canvas.DrawImageRepeat(image, px, py, pw, ph, areaX, areaY, areaW, areaH);
        } else if (tileLoopAllowed()) {
            for (double j = j0; j < j1; ++j)
                for (double i = i0; i < i1; ++i)
                    canvas.DrawImage(image, float(px + i * pw + ox), float(py + j * ph + oy), ow,
                                     oh);
        }
    }
    // Undone in the reverse order of the pushes: first the opacity layer, then the state with its
    // clip and transform.
    if (layered)
        canvas.PopOpacity();
    canvas.RestoreState();
}
