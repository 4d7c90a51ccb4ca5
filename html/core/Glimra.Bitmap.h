#pragma once
// The offscreen bitmap: a 32-bit surface of a canvas backend with its own drawing facade. Code
// draws into it once through the facade and then copies it to a window or onto another canvas
// as often as it likes. Works on any backend; by default on the calling thread's shared canvas.

#include "Glimra.Canvas.h"
#include "Glimra.DrawingCanvas.h"

#include <cstdint>
#include <memory>

// Without a surface, idle (surface present) or drawing (facade attached, the canvas drawing
// into the surface). Begins while drawing are refused, not nested. Belongs to the thread that
// made it; nothing raises.
class TGlimraBitmap {
public:
    // Canvas nullptr means the calling thread's shared canvas. No surface yet.
    explicit TGlimraBitmap(TGlimraCanvas* canvas = nullptr);
    // Then SetSize(width, height).
    TGlimraBitmap(int32_t width, int32_t height, TGlimraCanvas* canvas = nullptr);
    ~TGlimraBitmap();
    TGlimraBitmap(const TGlimraBitmap&) = delete;
    TGlimraBitmap& operator=(const TGlimraBitmap&) = delete;

    TGlimraCanvas* Canvas() const { return m_canvas; }
    // The current size keeps pixels and drawing. Any other size ends the drawing, discards the
    // surface and asks the canvas for a new one, which it refuses for a side of 0 or less or
    // more than 67,108,864 pixels (the bitmap then has no surface).
    void SetSize(int32_t width, int32_t height);

    // The facade over the whole surface at Scale; nullptr while drawing, without a surface,
    // with Scale not above 0 or when the canvas cannot draw into the surface.
    TGlimraDrawingCanvas* BeginDrawCore();
    // BeginDrawCore, the surface then cleared to the colour.
    TGlimraDrawingCanvas* BeginDraw(const TGlimraWebColor& color);
    // Sizes the surface for width x height logical pixels at the canvas's device scale (outside
    // 0.1 ... 16 it counts as 1) and begins with Scale = extra scale x device scale (an extra
    // scale outside 0.1 ... 16, NaN included, counts as 1); Scale is put back afterwards. The
    // facade reports the logical size divided by the extra scale.
    TGlimraDrawingCanvas* BeginDrawScaled(TGlimraDeviceContext* dc, int32_t width, int32_t height,
                                          const TGlimraWebColor& color, float extraScale);
    // Detaches the facade and ends the canvas's drawing into the surface; nothing when idle.
    void EndDraw();
    bool Drawing() const { return m_drawing; }

    // EndDraw, then Blit.
    void PaintTo(TGlimraDeviceContext* dc, int32_t x, int32_t y, int32_t w, int32_t h,
                 bool opaque);
    // Copies the surface as it is now into the box: opaque copies (filtered when stretched),
    // otherwise blends by the pixels' alpha. Nothing without a surface.
    void Blit(TGlimraDeviceContext* dc, int32_t x, int32_t y, int32_t w, int32_t h, bool opaque);
    // Draws the surface into the box of a canvas that is drawing a frame.
    void DrawToCanvas(TGlimraCanvas* target, float x, float y, float w, float h, float opacity);

    // 0 or nullptr without a surface. Rows are top-down premultiplied BGRA.
    int32_t Width() const;
    int32_t Height() const;
    int32_t Stride() const;
    uint8_t* Bits() const;
    // Nullptr for a row outside 0 ... Height - 1.
    uint8_t* ScanLine(int32_t row) const;

    float Scale = 1.0f; // device pixels per logical pixel while drawing into the surface

private:
    TGlimraCanvas* m_canvas;
    std::unique_ptr<TGlimraSurface> m_surface;
    TGlimraDrawingCanvas m_facade;
    bool m_drawing = false;
};
