/*
 * Draws the tree's glyphs from filled shapes and pen lines sized by the given rectangle, so they
 * scale with it. Each draw method builds a GlyphFrame before it draws; the frame clips to the
 * rectangle, works out a centred square and tells whether there is room to draw at all. Small
 * helpers then set brush and pen, and the frame puts the old ones back when it goes out of scope.
 * Colours are a fixed blue, a colour from the caller, or grey levels that DarkMode selects.
 */
#include "Arborix.Rendering.h"

#include <algorithm>

namespace {

const TGlimraWebColor kBlue = TGlimraWebColor::Create(0, 120, 215);

TGlimraWebColor grey(uint8_t level, uint8_t alpha = 255) {
    return TGlimraWebColor::Create(level, level, level, alpha);
}

// The glyph square centred in a rectangle; pen, brush and canvas state are restored when the
// frame goes.
class GlyphFrame {
public:
    // Pen and brush are copied before the size check, because the destructor puts them back for an
    // invalid frame too. A rectangle 40 wide and 20 high at (0, 0) gives S = 20, X0 = 10, Y0 = 0
    // and the centre (20, 10).
    GlyphFrame(TGlimraDrawingCanvas& canvas, const TArborixRect& rect)
        : m_canvas(canvas), m_pen(canvas.Pen), m_brush(canvas.Brush) {
        // The edges become floats before the subtraction, so edges far apart cannot overflow an
        // integer. A reversed rectangle gives a negative size and is not valid.
        Width = float(rect.Right) - float(rect.Left);
        Height = float(rect.Bottom) - float(rect.Top);
        Valid = Width >= 1 && Height >= 1;
        if (!Valid)
            return;
        Left = float(rect.Left);
        Top = float(rect.Top);
        S = std::min(Width, Height);
        X0 = Left + (Width - S) * 0.5f;
        Y0 = Top + (Height - S) * 0.5f;
        CX = X0 + S / 2;
        CY = Y0 + S / 2;
        canvas.Save();
        canvas.ClipRect(Left, Top, Width, Height);
    }
    ~GlyphFrame() {
        // Runs only if the constructor got as far as Save, which keeps the two calls balanced.
        if (Valid)
            m_canvas.Restore();
        m_canvas.Pen = m_pen;
        m_canvas.Brush = m_brush;
    }
    GlyphFrame(const GlyphFrame&) = delete;
    GlyphFrame& operator=(const GlyphFrame&) = delete;

    bool Valid = false;
    float Left = 0, Top = 0, Width = 0, Height = 0;
    float S = 0, X0 = 0, Y0 = 0, CX = 0, CY = 0;

private:
    TGlimraDrawingCanvas& m_canvas;
    TGlimraPen m_pen;
    TGlimraBrush m_brush;
};

void fillTriangle(TGlimraDrawingCanvas& canvas, TGlimraWebColor color, TGlimraPointF a,
                  TGlimraPointF b, TGlimraPointF c) {
    canvas.SetFillOnly(color);
    const TGlimraPointF points[] = {a, b, c};
    canvas.Polygon(points, 3);
}

void setFillAndPen(TGlimraDrawingCanvas& canvas, TGlimraWebColor fill, TGlimraWebColor pen,
                   float width) {
    canvas.Brush.Color = fill;
    canvas.Brush.Style = 0;
    canvas.Pen.Color = pen;
    canvas.Pen.Width = width;
    canvas.Pen.Style = 0;
}

} // namespace

void TTreeRenderer::DrawExpandButton(TGlimraDrawingCanvas& canvas, const TArborixRect& rect,
                                     bool expanded, bool hot) {
    GlyphFrame f(canvas, rect);
    if (!f.Valid)
        return;
    // Style 1 is a bare triangle, pointing down when expanded and right when collapsed. With S =
    // 16 the inset is 2, so it spans 12 by 12.
    if (ButtonStyle == 1) {
        const TGlimraWebColor color = hot ? kBlue : grey(DarkMode ? 200 : 64);
        const float inset = f.S * 0.125f;
        if (expanded)
            fillTriangle(canvas, color, {f.X0 + inset, f.Y0 + inset},
                         {f.X0 + f.S - inset, f.Y0 + inset}, {f.CX, f.Y0 + f.S - inset});
        else
            fillTriangle(canvas, color, {f.X0 + inset, f.Y0 + inset},
                         {f.X0 + inset, f.Y0 + f.S - inset}, {f.X0 + f.S - inset, f.CY});
        return;
    }
    const TGlimraWebColor fill = DarkMode ? grey(hot ? 60 : 45) : grey(hot ? 255 : 240);
    const TGlimraWebColor border = hot ? kBlue : grey(DarkMode ? 100 : 173);
    const TGlimraWebColor sign = DarkMode ? grey(hot ? 255 : 200) : grey(0);
    const float inset = f.S / 13;
    // A scale of zero or less counts as 1. The pen is never thinner than 1 / scale: S = 6.5 at
    // scale 1 would give 0.5 and is raised to 1.
    const float scale = canvas.Scale > 0 ? canvas.Scale : 1.0f;
    const float penWidth = std::max(1 / scale, f.S / 13);
    setFillAndPen(canvas, fill, border, penWidth);
    canvas.RoundRect(f.X0 + inset, f.Y0 + inset, f.S - 2 * inset, f.S - 2 * inset, f.S / 6.5f);
    canvas.SetStrokeOnly(sign, penWidth, 0);
    // This line is the minus sign and is drawn in both states; the second one crosses it to make a
    // plus when collapsed.
    canvas.DrawLine(f.X0 + f.S / 3, f.CY, f.X0 + f.S - f.S / 3, f.CY);
    if (!expanded)
        canvas.DrawLine(f.CX, f.Y0 + f.S / 3, f.CX, f.Y0 + f.S - f.S / 3);
}

void TTreeRenderer::DrawSortGlyph(TGlimraDrawingCanvas& canvas, const TArborixRect& rect,
                                  bool descending) {
    GlyphFrame f(canvas, rect);
    if (!f.Valid)
        return;
    const float cx = f.Left + f.Width / 2, cy = f.Top + f.Height / 2;
    const float halfWidth = f.Width / 2.2f;
    // The sign turns the triangle over. At height 14 the ascending value is 4 and the apex lies 4
    // above the centre; descending gives -4 and puts it 4 below.
    const float halfHeight = descending ? -f.Height / 3.5f : f.Height / 3.5f;
    fillTriangle(canvas, grey(DarkMode ? 180 : 128), {cx, cy - halfHeight},
                 {cx - halfWidth, cy + halfHeight}, {cx + halfWidth, cy + halfHeight});
}

void TTreeRenderer::DrawColumnDropMark(TGlimraDrawingCanvas& canvas, const TArborixRect& rect,
                                       bool pointsLeft) {
    GlyphFrame f(canvas, rect);
    if (!f.Valid)
        return;
    setFillAndPen(canvas, grey(DarkMode ? 45 : 240, 220), kBlue, f.S / 12);
    canvas.RoundRect(f.X0 + f.S / 12, f.Y0 + f.S / 12, f.S * 5 / 6, f.S * 5 / 6, f.S / 6);
    // The sign of u picks the side of the apex. With S = 35 and pointsLeft, u is 10: the apex lies
    // 5 left of the centre, the base 5 right of it, reaching 10 up and down.
    const float u = pointsLeft ? f.S / 3.5f : -f.S / 3.5f;
    fillTriangle(canvas, kBlue, {f.CX - u / 2, f.CY}, {f.CX + u / 2, f.CY - u},
                 {f.CX + u / 2, f.CY + u});
}

void TTreeRenderer::DrawNodeDropMark(TGlimraDrawingCanvas& canvas, const TArborixRect& rect,
                                     bool atTop, TGlimraWebColor color) {
    GlyphFrame f(canvas, rect);
    if (!f.Valid)
        return;
    const float w = f.Width;
    // Half the width as a limit keeps the two end tips from crossing, and the height keeps them
    // inside the clip. A rectangle of 100 by 20 gives tips 6 deep and a bar 2 thick between them.
    const float d = std::min({6.0f, f.Height, w / 2});
    const float y = atTop ? f.Top : float(rect.Bottom);
    const float dir = atTop ? 1.0f : -1.0f;
    canvas.SetFillOnly(color);
    const TGlimraPointF points[] = {
        {f.Left, y},
        {f.Left + w, y},
        {f.Left + w, y + d * dir},
        {f.Left + w - d, y + d * dir / 3},
        {f.Left + d, y + d * dir / 3},
        {f.Left, y + d * dir},
    };
    canvas.Polygon(points, 6);
}

void TTreeRenderer::DrawCheckGlyph(TGlimraDrawingCanvas& canvas, const TArborixRect& rect,
                                   int32_t imageIndex) {
    if (imageIndex < 1 || imageIndex > 24)
        return;
    GlyphFrame f(canvas, rect);
    if (!f.Valid)
        return;
    // Grey levels by kind: normal, hot, pressed, disabled.
    static constexpr uint8_t kFill[2][4] = {{255, 255, 240, 224}, {220, 230, 200, 190}};
    static constexpr uint8_t kBorder[2][4] = {{192, 160, 150, 192}, {160, 180, 170, 150}};
    static constexpr uint8_t kMark[2][4] = {{44, 0, 44, 160}, {44, 0, 44, 120}};
    // The range check above keeps this within 0 to 3. Index 14 gives 1, hot, and index 16 gives 3,
    // disabled.
    const int kind = (imageIndex - 1) % 4;
    const int palette = DarkMode ? 1 : 0;
    const uint8_t alpha = kind == 3 ? 128 : 255;
    setFillAndPen(canvas, grey(kFill[palette][kind], alpha), grey(kBorder[palette][kind], alpha),
                  f.S * 0.0625f);
    if (imageIndex > 8)
        canvas.RoundRect(f.X0 + f.S / 8, f.Y0 + f.S / 8, f.S * 0.75f, f.S * 0.75f, f.S / 5);
    else
        canvas.Circle(f.CX, f.CY, f.S * 13 / 32);
    const TGlimraWebColor mark = grey(kMark[palette][kind], alpha);
    // Indexes 5 to 8 get a dot, 13 to 16 a tick and 17 to 20 a dash; the others keep the bare
    // outline.
    if (imageIndex >= 5 && imageIndex <= 8) {
        canvas.SetFillOnly(mark);
        canvas.Circle(f.CX, f.CY, f.S / 4);
    } else if (imageIndex >= 13 && imageIndex <= 16) {
        canvas.SetStrokeOnly(mark, f.S / 9, 0);
        const TGlimraPointF tick[] = {{f.X0 + 0.30f * f.S, f.Y0 + 0.49f * f.S},
                                      {f.X0 + 0.45f * f.S, f.Y0 + 0.64f * f.S},
                                      {f.X0 + 0.69f * f.S, f.Y0 + 0.37f * f.S}};
        canvas.Polyline(tick, 3);
    } else if (imageIndex >= 17 && imageIndex <= 20) {
        canvas.SetStrokeOnly(mark, f.S / 10, 0);
        canvas.DrawLine(f.X0 + 0.28f * f.S, f.CY, f.X0 + 0.72f * f.S, f.CY);
    }
}

bool Arborix::Rendering::IsWindowDark(TColor windowColor) {
    // Red sits in the lowest byte, then green, then blue. Pure green gives 0.7152 and counts as
    // light, pure red gives 0.2126 and counts as dark.
    const double r = windowColor & 0xFF, g = (windowColor >> 8) & 0xFF,
                 b = (windowColor >> 16) & 0xFF;
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255 < 0.5;
}
