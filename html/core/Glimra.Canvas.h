#pragma once
// The engine's one drawing interface: the abstract canvas every drawing in the GUI goes through,
// with what the base itself does (font and text-width caches, tiled images, animated-image
// decoding, PNG and BMP export, gradient fills of paths, line style and dash state), and the
// abstract offscreen surface.

#include "Glimra.AnimatedImage.h"
#include "Glimra.Borders.h"
#include "Glimra.FontDescription.h"
#include "Glimra.GradientLayer.h"
#include "Glimra.TextWidths.h"
#include "Glimra.Types.h"
#include "Glimra.WebColor.h"

#include "Streams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TGlimraDeviceContext; // the window surface a paint event draws on
class TGlimraSvgRendererBase;

// An image made by a canvas; each backend derives its own. Freed by the canvas that made it.
class TGlimraImage {
public:
    virtual ~TGlimraImage() = default;
};

// An offscreen 32-bit pixel surface made by TGlimraCanvas::CreateSurface.
class TGlimraSurface {
public:
    TGlimraSurface(int32_t width, int32_t height)
        : Width(width), Height(height), Stride(width * 4) {}
    virtual ~TGlimraSurface() = default;
    TGlimraSurface(const TGlimraSurface&) = delete;
    TGlimraSurface& operator=(const TGlimraSurface&) = delete;

    // Top-down rows of premultiplied BGRA; nullptr when making the surface failed.
    virtual uint8_t* Bits() = 0;
    // Opaque copies (stretched with filtering when the size differs); otherwise the pixels are
    // blended by their premultiplied alpha.
    virtual void BlitTo(TGlimraDeviceContext* dc, int32_t x, int32_t y, int32_t width,
                        int32_t height, bool opaque) = 0;
    virtual uintptr_t DCHandle() { return 0; }
    virtual uintptr_t BitmapHandle() { return 0; }

    int32_t Width;
    int32_t Height;
    int32_t Stride; // bytes per row
};

struct TGlimraSharedFont {
    uint64_t Font = 0;
    TGlimraFontMetrics Metrics;
};

// Coordinates are CSS pixels in the current user space; texts are UTF-8. Nothing raises for bad
// input: nil fonts and images, empty, negative or non-finite rectangles and transparent colours
// draw nothing, and creation answers nullptr or false. One thread uses a canvas.
class TGlimraCanvas {
public:
    // Takes the next process-wide id (the first canvas gets 1).
    TGlimraCanvas();
    virtual ~TGlimraCanvas();
    TGlimraCanvas(const TGlimraCanvas&) = delete;
    TGlimraCanvas& operator=(const TGlimraCanvas&) = delete;

    // The cached font for the description, created on first use and kept until the canvas
    // goes; 0 when the backend cannot make it.
    uint64_t GetFont(const TGlimraFontDescription& description, TGlimraFontMetrics& metrics);
    // Drops the font's text widths and deletes it.
    void FreeFont(uint64_t font);
    // MeasureText, cached per font and text; a font's cache is emptied above 4095 texts.
    float TextWidth(std::string_view text, uint64_t font);
    // Nullptr unless both sizes are positive and the area is at most 67,108,864 pixels, or
    // when the backend's surface has no pixels.
    std::unique_ptr<TGlimraSurface> CreateBitmap(int32_t width, int32_t height);
    void FillRoundRect(float x, float y, float w, float h, float radius,
                       const TGlimraWebColor& color);
    // DrawText in a 1,000,000 x 1,000,000 box.
    void DrawTextAt(const std::string& text, uint64_t font, const TGlimraWebColor& color, float x,
                    float y);

    virtual float MeasureText(const std::string& text, uint64_t font) = 0;
    virtual void DeleteFont(uint64_t font) = 0;
    virtual std::unique_ptr<TGlimraSurface> CreateSurface(int32_t width, int32_t height);
    // Copies the export target's pixels (top-down premultiplied BGRA, stride width x 4) into a
    // buffer the caller hands back to FreeBitmapData.
    virtual bool GetBitmapData(uint8_t*& pixels, int32_t& width, int32_t& height, int32_t& stride);
    virtual void FreeBitmapData(uint8_t* pixels);
    // Starts a frame over the size of SetTargetSize: empty state and clip stacks, transform a
    // scaling by Scale.
    virtual void BeginDraw(TGlimraDeviceContext* dc) = 0;
    virtual void EndDraw() = 0;
    virtual float GetDeviceScale();
    // False when already drawing into a surface or the surface is not the backend's.
    virtual bool BeginBitmapDraw(TGlimraSurface* surface, float scale);
    virtual void EndBitmapDraw();
    virtual void Clear(const TGlimraWebColor& color);
    virtual void DrawSurface(TGlimraSurface* surface, float x, float y, float w, float h,
                             float opacity);
    // Pushes the transform and the depth of the clip stack (clips, masks, layers).
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void PushOpacity(float opacity);
    virtual void PopOpacity();
    // The mask's red channel is the coverage; a nil mask or empty rectangle masks nothing but
    // still needs its PopMask.
    virtual void PushMask(TGlimraImage* mask, float x, float y, float w, float h);
    virtual void PopMask();
    virtual void SetLineStyle(uint8_t cap, uint8_t join);
    virtual void SetDash(const std::vector<float>& dashes, float offset);
    virtual void ClearDash();
    virtual void PushClipRect(const TGlimraPosition& rect, const TGlimraBorderRadii& radii) = 0;
    virtual void FillRect(float x, float y, float w, float h, const TGlimraWebColor& color) = 0;
    virtual void FillRoundedRect(float x, float y, float w, float h,
                                 const TGlimraBorderRadii& radii, const TGlimraWebColor& color) = 0;
    virtual void FillLinearGradient(float x, float y, float w, float h,
                                    const TGlimraBorderRadii& radii,
                                    const TGlimraLinearGradientLayer& gradient) = 0;
    virtual void FillRadialGradient(float x, float y, float w, float h,
                                    const TGlimraBorderRadii& radii,
                                    const TGlimraRadialGradientLayer& gradient) = 0;
    virtual void FillConicGradient(float x, float y, float w, float h,
                                   const TGlimraBorderRadii& radii,
                                   const TGlimraConicGradientLayer& gradient) = 0;
    // The flag is the caller's and is handed through unchanged.
    virtual void DrawBorders(const TGlimraBorders& borders, const TGlimraPosition& rect,
                             bool flag) = 0;
    virtual uint64_t CreateFont(const TGlimraFontDescription& description,
                                TGlimraFontMetrics& metrics) = 0;
    virtual bool AddFontData(const void* data, int32_t size, void*& handle);
    virtual void RemoveFontData(void* handle);
    virtual void DrawText(const std::string& text, uint64_t font, const TGlimraWebColor& color,
                          float x, float y, float layoutWidth, float layoutHeight) = 0;
    // For each line the 0-based byte offset just after it (trailing spaces and break included).
    virtual bool BreakLines(const std::string& text, uint64_t font, float maxWidth,
                            bool rightToLeft, std::vector<int32_t>& lineEnds);
    // BreakLines with each line's width without its trailing characters below U+0021, equal to
    // TextWidth of that text alone, or -1 where the canvas cannot say so. False, with no ends,
    // where the canvas does not measure lines along with breaking them (the default).
    virtual bool BreakMeasuredLines(const std::string& text, uint64_t font, float maxWidth,
                                    bool rightToLeft, std::vector<int32_t>& lineEnds,
                                    std::vector<float>& lineWidths);
    virtual void DrawTextRun(const std::string& text, uint64_t font, const TGlimraWebColor& color,
                             float x, float y, bool rightToLeft);
    virtual void DrawTextOnBaseline(const std::string& text, uint64_t font,
                                    const TGlimraFontMetrics& metrics, const TGlimraWebColor& color,
                                    float x, float baselineY);
    virtual bool StrokeText(const std::string& text, uint64_t font,
                            const TGlimraFontMetrics& metrics, const TGlimraWebColor& color,
                            float width, float x, float baselineY);
    // Points x 96 / 72, truncated to a whole number.
    virtual float PtToPx(float points) = 0;
    // A ".svg" name (any case) becomes an SVG image.
    virtual TGlimraImage* LoadImage(const std::string& fileName) = 0;
    virtual TGlimraImage* CreateImageFromPixels(int32_t width, int32_t height,
                                                const uint8_t* pixels, int32_t stride) = 0;
    virtual void FreeImage(TGlimraImage* image) = 0;
    // 0 x 0 for nullptr.
    virtual void GetImageSize(TGlimraImage* image, float& width, float& height) = 0;
    virtual bool GetImageAspectRatio(TGlimraImage* image, float& ratio);
    virtual void DrawImage(TGlimraImage* image, float x, float y, float w, float h) = 0;
    // Tiles anchored at (x, y) over the area, which is not clipped here.
    virtual void DrawImageRepeat(TGlimraImage* image, float x, float y, float tileW, float tileH,
                                 float areaX, float areaY, float areaW, float areaH);
    // A still image decoded to premultiplied BGRA; nullptr when decoding fails.
    virtual TGlimraImage* CreateImageFromStream(TStream* stream);
    virtual TGlimraImage* CreateImageFromFile(const std::string& fileName);
    virtual TGlimraImage* CreateSvgImage(const void* data, int32_t size);
    virtual TGlimraSvgRendererBase* GetSvgRenderer(TGlimraImage* image);
    // A GIF, animated PNG or animated WebP as canvas images, one per frame, owned by the
    // caller (free the frames with FreeImage); nullptr for anything else or a failure.
    virtual std::unique_ptr<TGlimraAnimatedImage> DecodeAnimatedImage(TStream* stream);
    // False while an image is already open.
    virtual bool BeginImageDraw(int32_t width, int32_t height);
    // The drawn image, freed by the caller with FreeImage.
    virtual TGlimraImage* EndImageDraw();
    virtual void GetTransformScale(float& scaleX, float& scaleY);
    virtual void BeginExport(int32_t width, int32_t height, const TGlimraWebColor& background) = 0;
    virtual void EndExport() = 0;
    // A truecolour PNG with alpha of the export target; false without export pixels.
    virtual bool SavePng(TStream* stream);
    virtual bool SavePngFile(const std::string& fileName);
    // A 32-bit bottom-up BMP of the premultiplied pixels; false without export pixels.
    virtual bool SaveBmp(TStream* stream);
    virtual bool SaveBmpFile(const std::string& fileName);
    virtual void FillEllipse(float x, float y, float w, float h, const TGlimraWebColor& color) = 0;
    virtual void DrawEllipse(float x, float y, float w, float h, const TGlimraWebColor& color,
                             float width) = 0;
    virtual void DrawRectangle(float x, float y, float w, float h, const TGlimraWebColor& color,
                               float width) = 0;
    // Style 2 dotted, 3 dashed (both with round caps), anything else solid.
    virtual void DrawDecorationLine(float x1, float y1, float x2, float y2,
                                    const TGlimraWebColor& color, float width, uint8_t style) = 0;
    // Points are x, y pairs; nothing below two points.
    virtual void DrawPolyline(const std::vector<float>& points, const TGlimraWebColor& color,
                              float width) = 0;
    virtual void BeginPath();
    virtual void MoveTo(float x, float y);
    virtual void LineTo(float x, float y);
    virtual void BezierTo(float x1, float y1, float x2, float y2, float x3, float y3);
    virtual void ClosePath();
    // Fill rule 1 even-odd, anything else non-zero; the path is consumed.
    virtual void FillPath(const TGlimraWebColor& color, uint8_t fillRule);
    virtual void StrokePath(const TGlimraWebColor& color, float width);
    virtual void FillAndStrokePath(const TGlimraWebColor& fillColor,
                                   const TGlimraWebColor& strokeColor, float width,
                                   uint8_t fillRule);
    virtual void ClearPath();
    virtual void ClipPath(uint8_t fillRule);
    // Clips to the path and fills the gradient over it.
    virtual void FillPathLinearGradient(const TGlimraLinearGradientLayer& gradient,
                                        uint8_t fillRule);
    virtual void FillPathRadialGradient(const TGlimraRadialGradientLayer& gradient,
                                        uint8_t fillRule);
    // Gradient strokes are not drawn by the base: the path is dropped.
    virtual void StrokePathLinearGradient(const TGlimraLinearGradientLayer& gradient, float width);
    virtual void StrokePathRadialGradient(const TGlimraRadialGradientLayer& gradient, float width);
    // The matrix applies first, then the previous transform; a non-finite value changes
    // nothing.
    virtual void MultiplyTransform(float a, float b, float c, float d, float e, float f);
    virtual bool PopTransform();
    virtual void SetTargetSize(int32_t width, int32_t height, float scale);
    virtual void SetScale(float scale);

    using TTextWidths = TGlimraTextWidths;
    std::unordered_map<uint64_t, TTextWidths> TextWidthCache;
    std::unordered_map<std::string, TGlimraSharedFont> FontCache;
    const int32_t Id;
    float Scale = 1.0f;             // device-pixel scale
    uint8_t LineCap = 0;            // 0 butt, 1 round, 2 square
    uint8_t LineJoin = 0;           // 0 miter, 1 round, 2 bevel
    std::vector<float> DashPattern; // empty: solid
    float DashOffset = 0;

protected:
    // Frees every cached font through the backend. A backend calls it first in its destructor,
    // while its DeleteFont still runs.
    void releaseFonts();

private:
    // The widths of the font measured last; reset whenever TextWidthCache loses an entry.
    uint64_t m_lastFont = 0;
    TTextWidths* m_lastWidths = nullptr;
};
