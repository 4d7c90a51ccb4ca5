/*
 * Turns the renderer's path, state, layer, clip and mask calls into canvas calls. Path steps go to
 * the canvas and, in parallel, into m_pathEntries and m_bounds, so PaintPath can lay the same
 * outline down again for a second paint. PaintPath and ClipToPath end a path and empty both
 * records, which keeps one shape from running into the next. RenderToRect sets up the placement
 * and then hands control to RenderDocument. Without a canvas the path is still recorded, but
 * nothing is drawn.
 */
#include "Glimra.SvgRenderer.Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

void translate(TGlimraCanvas& canvas, float x, float y) {
    canvas.MultiplyTransform(1, 0, 0, 1, x, y);
}

} // namespace

// The marker is resolved first, so the opacity scales the current colour's own alpha. An alpha of
// 255 at opacity 0.5 gives 127.5 and rounds to 128, while 85 gives 42.5 and rounds to 42.
TGlimraWebColor Glimra::SvgRenderer::ApplyOpacity(TGlimraWebColor color, float opacity,
                                                  const TGlimraWebColor& currentColor) {
    if (color.IsCurrentColor)
        color = TGlimraWebColor::WithAlpha(currentColor, currentColor.A);
    const float factor = opacity > 0 ? std::min(opacity, 1.0f) : 0.0f;
    const float alpha = std::nearbyint(float(color.A) * factor);
    return TGlimraWebColor::Create(color.R, color.G, color.B,
                                   uint8_t(std::clamp(alpha, 0.0f, 255.0f)));
}

// The path list is made here and later only emptied, never released, so the other methods use it
// without a null check.
TGlimraSvgCanvasRenderer::TGlimraSvgCanvasRenderer(TGlimraCanvas* canvas)
    : m_canvas(canvas), m_pathEntries(std::make_unique<std::vector<TPathEntry>>()) {}

// The font is freed here because ReleaseResources leaves it alone. The canvas is not owned and has
// to outlive the renderer for these calls.
TGlimraSvgCanvasRenderer::~TGlimraSvgCanvasRenderer() {
    if (m_font && m_canvas)
        m_canvas->FreeFont(m_font);
    m_font = 0;
    // The base's destructor would only reach its own ReleaseResources.
    TGlimraSvgCanvasRenderer::Clear();
}

// The first point sets all four edges. Growing from the zeros of an empty box instead would
// stretch a shape at (50, 60) back to the origin.
void TGlimraSvgCanvasRenderer::extendBounds(float x, float y) {
    if (!m_bounds.Valid) {
        m_bounds = {x, y, x, y, true};
        return;
    }
    m_bounds.MinX = std::min(m_bounds.MinX, x);
    m_bounds.MinY = std::min(m_bounds.MinY, y);
    m_bounds.MaxX = std::max(m_bounds.MaxX, x);
    m_bounds.MaxY = std::max(m_bounds.MaxY, y);
}

void TGlimraSvgCanvasRenderer::resetPath() {
    m_pathEntries->clear();
    m_bounds = {};
}

void TGlimraSvgCanvasRenderer::MoveTo(float x, float y) {
    if (m_canvas)
        m_canvas->MoveTo(x, y);
    extendBounds(x, y);
    m_pathEntries->push_back({poMoveTo, x, y});
}

void TGlimraSvgCanvasRenderer::LineTo(float x, float y) {
    if (m_canvas)
        m_canvas->LineTo(x, y);
    extendBounds(x, y);
    m_pathEntries->push_back({poLineTo, x, y});
}

// Control points count towards the bounds, so the box holds the whole curve but may be larger.
// From (0, 0) through (0, 100) and (100, 100) to (100, 0) the box is 100 high, while the curve
// reaches only 75.
void TGlimraSvgCanvasRenderer::CubicTo(float x1, float y1, float x2, float y2, float x, float y) {
    if (m_canvas)
        m_canvas->BezierTo(x1, y1, x2, y2, x, y);
    extendBounds(x1, y1);
    extendBounds(x2, y2);
    extendBounds(x, y);
    m_pathEntries->push_back({poCurveTo, x1, y1, x2, y2, x, y});
}

void TGlimraSvgCanvasRenderer::ClosePath() {
    if (m_canvas)
        m_canvas->ClosePath();
    m_pathEntries->push_back({poClosePath});
}

// Calls the canvas directly instead of this class's MoveTo and LineTo, which would append to the
// list being walked and record the outline twice.
void TGlimraSvgCanvasRenderer::replayPath() {
    if (!m_canvas)
        return;
    for (const TPathEntry& entry : *m_pathEntries)
        switch (entry.Op) {
        case poMoveTo:
            m_canvas->MoveTo(entry.X1, entry.Y1);
            break;
        case poLineTo:
            m_canvas->LineTo(entry.X1, entry.Y1);
            break;
        case poCurveTo:
            m_canvas->BezierTo(entry.X1, entry.Y1, entry.X2, entry.Y2, entry.X3, entry.Y3);
            break;
        case poClosePath:
            m_canvas->ClosePath();
            break;
        }
}

void TGlimraSvgCanvasRenderer::Save() {
    if (m_canvas)
        m_canvas->SaveState();
}

void TGlimraSvgCanvasRenderer::Restore() {
    if (m_canvas)
        m_canvas->RestoreState();
}

void TGlimraSvgCanvasRenderer::MultiplyTransform(const TGlimraMatrix& m) {
    if (m_canvas)
        m_canvas->MultiplyTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

// Like the two stroke helpers below, relies on PaintPath having checked m_canvas.
void TGlimraSvgCanvasRenderer::replayAndFill(const TGlimraSvgState& state) {
    replayPath();
    m_canvas->FillPath(
        Glimra::SvgRenderer::ApplyOpacity(state.FillColor, state.FillOpacity, state.CurrentColor),
        state.EvenOdd ? 1 : 0);
}

void TGlimraSvgCanvasRenderer::replayAndStroke(const TGlimraSvgState& state) {
    replayPath();
    m_canvas->StrokePath(Glimra::SvgRenderer::ApplyOpacity(state.StrokeColor, state.StrokeOpacity,
                                                           state.CurrentColor),
                         state.StrokeWidth);
}

void TGlimraSvgCanvasRenderer::replayAndStrokeGradient(const TGlimraSvgState& state) {
    replayPath();
    strokeWithGradient(state);
}

// Picks one paint route from the fill and stroke settings. The first paint uses the outline
// already on the canvas, and a second one must replay it first. The record is emptied on every way
// out, also without a canvas, so the next shape starts clean.
void TGlimraSvgCanvasRenderer::PaintPath(const TGlimraSvgState& state) {
    if (!m_canvas) {
        resetPath();
        return;
    }
    TGlimraCanvas& canvas = *m_canvas;
    const bool evenOdd = state.EvenOdd;
    if (state.HasStroke) {
        canvas.SetLineStyle(state.LineCap, state.LineJoin);
        if (!state.DashArray.empty())
            canvas.SetDash(state.DashArray, state.DashOffset);
    }
    // The canvas has no blend groups: a blended shape keeps only its stroke.
    const bool fillSkipped = state.BlendMode != 0;
    // The conditional yields a temporary string, and binding it to the const reference keeps it
    // alive to the end of the method.
    const std::string& fillRef = fillSkipped ? std::string() : state.FillUrl;
    const bool hasStrokeRef = state.HasStroke && !state.StrokeUrl.empty();
    // For use after a pattern or gradient fill only: both branches replay the outline before
    // stroking it.
    const auto strokeAfter = [&] {
        if (!state.HasStroke)
            return;
        if (hasStrokeRef)
            replayAndStrokeGradient(state);
        else
            replayAndStroke(state);
    };
    const TGlimraWebColor fill =
        Glimra::SvgRenderer::ApplyOpacity(state.FillColor, state.FillOpacity, state.CurrentColor);
    const TGlimraWebColor stroke = Glimra::SvgRenderer::ApplyOpacity(
        state.StrokeColor, state.StrokeOpacity, state.CurrentColor);
    if (!fillRef.empty() && IsPatternRef(fillRef)) {
        paintPattern(state, evenOdd);
        strokeAfter();
    } else if (!fillRef.empty()) {
        fillWithGradient(state, evenOdd);
        strokeAfter();
    } else if (state.HasFill && !fillSkipped) {
        if (state.HasStroke && !hasStrokeRef) {
            // Stroking first takes two paints with a replay in between; the usual order needs a
            // single combined call.
            if (state.StrokeFirst) {
                canvas.StrokePath(stroke, state.StrokeWidth);
                replayAndFill(state);
            } else {
                canvas.FillAndStrokePath(fill, stroke, state.StrokeWidth, evenOdd ? 1 : 0);
            }
        } else {
            canvas.FillPath(fill, evenOdd ? 1 : 0);
            if (hasStrokeRef)
                replayAndStrokeGradient(state);
        }
    } else if (hasStrokeRef) {
        // Nothing has been painted yet, so the stroke takes the outline on the canvas without a
        // replay.
        strokeWithGradient(state);
    } else if (state.HasStroke) {
        canvas.StrokePath(stroke, state.StrokeWidth);
    } else {
        // Reached when nothing is painted, for example a blended shape without a stroke. The
        // outline must still leave the canvas, or it would join the next shape.
        canvas.ClearPath();
    }
    // Line style and dash are canvas settings and would otherwise carry over to later strokes.
    canvas.SetLineStyle(0, 0);
    canvas.ClearDash();
    resetPath();
}

void TGlimraSvgCanvasRenderer::PushLayer(float opacity) {
    if (m_canvas)
        m_canvas->PushOpacity(opacity);
}

void TGlimraSvgCanvasRenderer::PopLayer() {
    if (m_canvas)
        m_canvas->PopOpacity();
}

void TGlimraSvgCanvasRenderer::ClipToPath(bool evenOdd) {
    if (m_canvas) {
        // A clip without outlines is an empty area: it hides what it clips.
        if (m_pathEntries->empty())
            m_canvas->BeginPath();
        m_canvas->ClipPath(evenOdd ? 1 : 0);
    }
    resetPath();
}

// Records whether a canvas mask was really pushed, so a failed image leaves a false entry and
// PopMask then leaves the canvas alone.
void TGlimraSvgCanvasRenderer::PushImageMask(const std::string& href, float x, float y, float w,
                                             float h) {
    TGlimraImage* image = GetImage(href);
    m_maskStack.push_back(image != nullptr);
    if (image)
        m_canvas->PushMask(image, x, y, w, h);
}

void TGlimraSvgCanvasRenderer::PopMask() {
    if (m_maskStack.empty())
        return;
    const bool pushed = m_maskStack.back();
    m_maskStack.pop_back();
    if (pushed && m_canvas)
        m_canvas->PopMask();
}

// The spread cache is keyed by raw gradient pointers, so it goes together with the document: a new
// gradient at a reused address could otherwise match an old list.
void TGlimraSvgCanvasRenderer::Clear() {
    TGlimraSvgRendererBase::Clear();
    resetPath();
    m_spreadCache.clear();
    m_spreadCachePoints = 0;
}

void TGlimraSvgCanvasRenderer::RenderToRect(float x, float y, float width, float height) {
    if (!m_canvas)
        return;
    TGlimraCanvas& canvas = *m_canvas;
    // The budget is refilled for each drawing, so one costly pass does not limit the next.
    m_spreadBudget = kMaxSpreadPoints;
    float vx, vy, vw, vh;
    ViewBox(vx, vy, vw, vh);
    canvas.SaveState();
    translate(canvas, x, y);
    if (vw > 0.01f && vh > 0.01f) {
        // The smaller ratio makes the whole viewBox fit. A 50 by 50 viewBox in a 200 by 100
        // rectangle gets s = min(4, 2) = 2, dx = (200 - 100) * 0.5 = 50 and dy = 0.
        const float s = std::min(width / vw, height / vh);
        const float dx = (width - s * vw) * 0.5f, dy = (height - s * vh) * 0.5f;
        // The centring shift comes before the scale because dx and dy are in units of the target
        // rectangle.
        if (std::abs(dx) > 0.01f || std::abs(dy) > 0.01f)
            translate(canvas, dx, dy);
        canvas.MultiplyTransform(s, 0, 0, s, 0, 0);
        // The clip is set after the scale but before the origin shift, so it starts at (0, 0) and
        // is vw by vh in document units.
        if (!OverflowVisible())
            canvas.PushClipRect(TGlimraPosition::Create(0, 0, vw, vh), TGlimraBorderRadii{});
    }
    // Moves the viewBox origin to the corner. Coming after the scale, the shift is in document
    // units: with vx = 10, a point at x = 10 lands on the left edge.
    if (std::abs(vx) > 0.01f || std::abs(vy) > 0.01f)
        translate(canvas, -vx, -vy);
    RenderDocument();
    canvas.RestoreState();
}
