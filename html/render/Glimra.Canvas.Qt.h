#pragma once
// The engine's canvas backend on Qt: QPainter over a widget's paint event and over QImage
// targets (surfaces, tile images, export pixels) in Format_ARGB32_Premultiplied. QPainter has
// no layer stack, so opacity, mask and geometry clips are layer images bounded by the current
// clip and composited when they are popped; axis-aligned clips are QPainter clips.

#include "Glimra.Canvas.Qt.TextLayout.h"
#include "Glimra.Canvas.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QTransform>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

class QBrush;
class QPainter;

// The paint event's painter a widget hands to BeginDraw; the canvas never owns it.
class TGlimraDeviceContext {
public:
    explicit TGlimraDeviceContext(QPainter* painter) : Painter(painter) {}
    QPainter* Painter;
};

// A canvas image: pixels, or an SVG document drawn by its renderer at any size. Made and freed
// only by the canvas.
class TGlimraD2DImage : public TGlimraImage {
public:
    ~TGlimraD2DImage() override;

    QImage Bitmap; // Format_ARGB32_Premultiplied; null when the image has no pixels
    std::unique_ptr<TGlimraSvgRendererBase> SvgRenderer;
    int32_t Width = 0; // pixels; an SVG image's intrinsic size rounded
    int32_t Height = 0;
    bool NeedsAspectRatio = false; // an SVG image without an intrinsic size
    float AspectRatio = 0;
};
using PGlimraD2DImage = TGlimraD2DImage*;

namespace Glimra::Canvas::Qt {

// What SVG images need of the renderer that draws SVG on the canvas: one bound to a canvas, and
// drawing its document into a rectangle (uniform scale, centred). Installed once by that
// renderer's unit before SVG images are made; without it SVG images are none.
struct TSvgImageRenderer {
    std::function<std::unique_ptr<TGlimraSvgRendererBase>(TGlimraCanvas& canvas)> Create;
    std::function<void(TGlimraSvgRendererBase& renderer, float x, float y, float w, float h)>
        RenderToRect;
};
void SetSvgImageRenderer(TSvgImageRenderer renderer);

} // namespace Glimra::Canvas::Qt

// An offscreen surface of this backend: its pixels are the image's.
class TGlimraD2DSurface : public TGlimraSurface {
public:
    // A null image (and Bits() nullptr) when the pixels cannot be allocated.
    TGlimraD2DSurface(int32_t width, int32_t height);
    uint8_t* Bits() override;
    void BlitTo(TGlimraDeviceContext* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                bool opaque) override;

    QImage Image;
};

// One canvas belongs to the thread that made it (the GUI thread). Nothing raises; an operation
// that cannot run draws nothing.
class TGlimraQtCanvas : public TGlimraCanvas {
public:
    static constexpr int32_t kMaxSavedStates = 64;
    static constexpr int32_t kMaxClipEntries = 256;

    TGlimraQtCanvas();
    ~TGlimraQtCanvas() override;

    // Frames: SetTargetSize with the client size in device pixels and the scale, BeginDraw
    // with the paint event's painter, drawing in CSS pixels, EndDraw. The painter's own
    // transform is the device origin; its state is saved at BeginDraw and restored at EndDraw.
    void BeginDraw(TGlimraDeviceContext* dc) override;
    void BeginDraw(QPainter* painter);
    void EndDraw() override;
    void SetTargetSize(int32_t width, int32_t height, float scale) override;

    // Surface drawing: the surface's pixels become the target until EndBitmapDraw.
    bool BeginBitmapDraw(TGlimraSurface* surface, float scale) override;
    void EndBitmapDraw() override;
    // Only while a surface is drawn: every pixel of the surface becomes the colour.
    void Clear(const TGlimraWebColor& color) override;
    // Tile images: a transparent image target with an identity transform.
    bool BeginImageDraw(int32_t width, int32_t height) override;
    TGlimraImage* EndImageDraw() override;
    // Export pixels: an image target cleared to the background; drawing goes back to the
    // window target at EndExport.
    void BeginExport(int32_t width, int32_t height, const TGlimraWebColor& background) override;
    void EndExport() override;
    bool GetBitmapData(uint8_t*& pixels, int32_t& width, int32_t& height,
                       int32_t& stride) override;
    void FreeBitmapData(uint8_t* pixels) override;

    // Saved states hold the transform and the clip depth; at most 64 are kept, the surplus
    // saves are ignored. The clip stack counts beyond 256 entries but pushes nothing there.
    void SaveState() override;
    void RestoreState() override;
    void PushOpacity(float opacity) override;
    void PopOpacity() override;
    void PushMask(TGlimraImage* mask, float x, float y, float w, float h) override;
    void PopMask() override;
    void PushClipRect(const TGlimraPosition& rect, const TGlimraBorderRadii& radii) override;
    void ClipPath(uint8_t fillRule) override;
    void MultiplyTransform(float a, float b, float c, float d, float e, float f) override;
    void GetTransformScale(float& scaleX, float& scaleY) override;

    void FillRect(float x, float y, float w, float h, const TGlimraWebColor& color) override;
    void FillRoundedRect(float x, float y, float w, float h, const TGlimraBorderRadii& radii,
                         const TGlimraWebColor& color) override;
    void FillLinearGradient(float x, float y, float w, float h, const TGlimraBorderRadii& radii,
                            const TGlimraLinearGradientLayer& gradient) override;
    void FillRadialGradient(float x, float y, float w, float h, const TGlimraBorderRadii& radii,
                            const TGlimraRadialGradientLayer& gradient) override;
    void FillConicGradient(float x, float y, float w, float h, const TGlimraBorderRadii& radii,
                           const TGlimraConicGradientLayer& gradient) override;
    void FillEllipse(float x, float y, float w, float h, const TGlimraWebColor& color) override;
    void DrawEllipse(float x, float y, float w, float h, const TGlimraWebColor& color,
                     float width) override;
    void DrawRectangle(float x, float y, float w, float h, const TGlimraWebColor& color,
                       float width) override;
    void DrawDecorationLine(float x1, float y1, float x2, float y2, const TGlimraWebColor& color,
                            float width, uint8_t style) override;
    void DrawPolyline(const std::vector<float>& points, const TGlimraWebColor& color,
                      float width) override;

    void BeginPath() override;
    void MoveTo(float x, float y) override;
    void LineTo(float x, float y) override;
    void BezierTo(float x1, float y1, float x2, float y2, float x3, float y3) override;
    void ClosePath() override;
    void FillPath(const TGlimraWebColor& color, uint8_t fillRule) override;
    void StrokePath(const TGlimraWebColor& color, float width) override;
    void FillAndStrokePath(const TGlimraWebColor& fillColor, const TGlimraWebColor& strokeColor,
                           float width, uint8_t fillRule) override;
    void ClearPath() override;
    void FillPathLinearGradient(const TGlimraLinearGradientLayer& gradient,
                                uint8_t fillRule) override;
    void FillPathRadialGradient(const TGlimraRadialGradientLayer& gradient,
                                uint8_t fillRule) override;
    void StrokePathLinearGradient(const TGlimraLinearGradientLayer& gradient,
                                  float width) override;
    void StrokePathRadialGradient(const TGlimraRadialGradientLayer& gradient,
                                  float width) override;

    // The flag is not used by this backend.
    void DrawBorders(const TGlimraBorders& borders, const TGlimraPosition& rect,
                     bool flag) override;

    // Fonts and text (Glimra.Canvas.Qt.Text.cpp).
    float MeasureText(const std::string& text, uint64_t font) override;
    void DeleteFont(uint64_t font) override;
    uint64_t CreateFont(const TGlimraFontDescription& description,
                        TGlimraFontMetrics& metrics) override;
    // Fonts from memory stay added for the whole process until RemoveFontData.
    bool AddFontData(const void* data, int32_t size, void*& handle) override;
    void RemoveFontData(void* handle) override;
    // The box does not clip; lines start only at line breaks of the text.
    void DrawText(const std::string& text, uint64_t font, const TGlimraWebColor& color, float x,
                  float y, float layoutWidth, float layoutHeight) override;
    // False for small capitals, an unknown font or a width that is not a number of at least 0.
    bool BreakLines(const std::string& text, uint64_t font, float maxWidth, bool rightToLeft,
                    std::vector<int32_t>& lineEnds) override;
    // Only left to right and for plain Latin text (see TextLayout::GetMeasuredLineEnds).
    bool BreakMeasuredLines(const std::string& text, uint64_t font, float maxWidth,
                            bool rightToLeft, std::vector<int32_t>& lineEnds,
                            std::vector<float>& lineWidths) override;
    void DrawTextRun(const std::string& text, uint64_t font, const TGlimraWebColor& color,
                     float x, float y, bool rightToLeft) override;
    void DrawTextOnBaseline(const std::string& text, uint64_t font,
                            const TGlimraFontMetrics& metrics, const TGlimraWebColor& color,
                            float x, float baselineY) override;
    bool StrokeText(const std::string& text, uint64_t font, const TGlimraFontMetrics& metrics,
                    const TGlimraWebColor& color, float width, float x, float baselineY) override;
    float PtToPx(float points) override;
    // The font behind a handle of this canvas; nullptr for any other value.
    const TGlimraD2DFont* fontRecord(uint64_t handle) const;
    // The image of this canvas behind the pointer; nullptr for any other.
    TGlimraD2DImage* imageRecord(TGlimraImage* image) const;

    // Images and surfaces (Glimra.Canvas.Qt.Images.cpp). Still images decode with
    // QImageReader (WebP with the engine's decoder); images and surfaces above 67,108,864
    // pixels are refused. Images do not need a frame.
    std::unique_ptr<TGlimraSurface> CreateSurface(int32_t width, int32_t height) override;
    // Draws the surface's current pixels, blended by their alpha and the opacity.
    void DrawSurface(TGlimraSurface* surface, float x, float y, float w, float h,
                     float opacity) override;
    TGlimraImage* LoadImage(const std::string& fileName) override;
    // The pixels (premultiplied BGRA) are copied.
    TGlimraImage* CreateImageFromPixels(int32_t width, int32_t height, const uint8_t* pixels,
                                        int32_t stride) override;
    TGlimraImage* CreateImageFromStream(TStream* stream) override;
    TGlimraImage* CreateSvgImage(const void* data, int32_t size) override;
    TGlimraSvgRendererBase* GetSvgRenderer(TGlimraImage* image) override;
    void FreeImage(TGlimraImage* image) override;
    void GetImageSize(TGlimraImage* image, float& width, float& height) override;
    bool GetImageAspectRatio(TGlimraImage* image, float& ratio) override;
    void DrawImage(TGlimraImage* image, float x, float y, float w, float h) override;
    // Pixel images fill the area with one brush of the tile scaled and anchored at (x, y).
    void DrawImageRepeat(TGlimraImage* image, float x, float y, float tileW, float tileH,
                         float areaX, float areaY, float areaW, float areaH) override;

    // The painter that draws now (a layer's or the target's); nullptr outside drawing.
    QPainter* Painter() const { return m_painter; }
    int32_t TargetWidth() const { return m_targetWidth; }
    int32_t TargetHeight() const { return m_targetHeight; }
    int32_t StateCount() const { return m_stateCount; }
    int32_t ClipDepth() const { return m_clipDepth; }
    int32_t ClipFloor() const { return m_clipFloor; }
    // The current transform, CSS pixels to target device pixels.
    const QTransform& Transform() const { return m_transform; }

    // Edges of s x, s y, s (x + w), s (y + h) rounded half to even, divided by s = Scale.
    QRectF PixelSnapRect(float x, float y, float w, float h) const;
    // The rounded rectangle as one closed figure (arcs only where both radii are above 0).
    static void AddRoundedRectFigure(QPainterPath& path, float x, float y, float w, float h,
                                     const TGlimraBorderRadii& radii);
    static QPainterPath RoundedRectGeometry(float x, float y, float w, float h,
                                            const TGlimraBorderRadii& radii);
    static QPainterPath QuadGeometry(QPointF p0, QPointF p1, QPointF p2, QPointF p3);
    // Straight colour, not premultiplied.
    static QColor ToColorF(const TGlimraWebColor& color);

private:
    enum EClipKind : uint8_t { ckPlaceholder = 0, ckAxisAligned = 1, ckLayer = 2 };
    enum ETargetKind : uint8_t { tkSurface, tkTile, tkExport };

    struct TSavedState {
        QTransform transform;
        int32_t clipDepth = 0;
    };

    // An offscreen layer: drawn into its own image and composited onto the painter below it
    // when popped, through the geometry or the mask when one is set.
    struct TLayer {
        QImage image;
        std::unique_ptr<QPainter> painter;
        QPoint origin; // of the image in target device pixels
        QPainter* below = nullptr;
        QPoint belowOrigin;
        float opacity = 1;
        bool hasGeometry = false;
        QPainterPath geometry; // in target device pixels
        QImage mask;           // alpha is the coverage, the size of the layer image
    };

    // What a surface or tile image takes over from the target it interrupts.
    struct TTargetContext {
        QPainter* painter = nullptr;
        QPoint origin;
        QTransform transform;
        QTransform deviceBase;
        int32_t stateCount = 0;
        int32_t clipFloor = 0;
        int32_t width = 0;
        int32_t height = 0;
        float scale = 1;
        QRectF clipBounds;
    };

    bool hasRoom() const { return m_painter && m_clipDepth < kMaxClipEntries; }
    void pushKind(uint8_t kind);
    void popClip();
    void popClipsToFloor();
    // A layer bounded by the current clip (and the geometry's bounds); kind 0 without room.
    // A clip without its geometry pushes a placeholder.
    void pushGeometryLayer(const QPainterPath* geometry, float opacity);
    void pushLayerEntry(std::unique_ptr<TLayer> layer, const QRectF& bounds);
    void compositeLayer(TLayer& layer);
    void applyTransform();
    QRectF& currentClipBounds();
    // Image targets in the order they began; ending one first ends those begun after it.
    void beginTarget(ETargetKind kind);
    void endTarget(ETargetKind kind);
    void endTargetsAfter(ETargetKind kind);
    void endAllTargets();
    void endLastTarget();
    bool targetActive(ETargetKind kind) const;
    void saveTarget(TTargetContext& context) const;
    void restoreTarget(const TTargetContext& context);
    // Starts drawing on an owned image target; resets the painter's state.
    void startImagePainter(QImage& image, std::unique_ptr<QPainter>& painter);
    void endImageTargetDraw();

    // Solid fills and strokes, with the target's antialiasing.
    void fillPath(const QPainterPath& path, const QBrush& brush);
    void fillBox(float x, float y, float w, float h, const TGlimraBorderRadii& radii,
                 const QBrush& brush);
    void strokePath(const QPainterPath& path, const QPen& pen);
    // strokePath of a path from the path operations, with the caps of its zero-length
    // subpaths, which QPainter leaves out.
    void strokeFigures(const QPainterPath& path, const QPen& pen);
    QPen pathStrokePen(const QBrush& brush, float width) const;
    bool takePath(QPainterPath& path, uint8_t fillRule);
    // True when a figure is open for the next segment, reopened after a close.
    bool reopenFigure();
    void noteSegment(QPointF from, std::initializer_list<QPointF> points);
    void endFigureDots();

    void fillBorderRing(const TGlimraBorders& borders, float x, float y, float w, float h,
                        const TGlimraBorder& side);
    void drawBorderLine(const TGlimraBorder& side, float x1, float y1, float x2, float y2);

    int32_t m_targetWidth = 800;
    int32_t m_targetHeight = 600;

    QPainter* m_painter = nullptr;       // current painter: the top layer's or the target's
    QPainter* m_windowPainter = nullptr; // the frame's painter between BeginDraw and EndDraw
    QPoint m_origin;                     // of m_painter's device in target device pixels
    QTransform m_transform;              // CSS pixels to target device pixels
    QTransform m_deviceBase;             // the window painter's own transform

    std::array<TSavedState, kMaxSavedStates> m_states;
    int32_t m_stateCount = 0;
    std::array<uint8_t, kMaxClipEntries> m_clipKinds{};
    int32_t m_clipDepth = 0; // may exceed 256
    int32_t m_clipFloor = 0;
    // Device bounds of the clip after n entries; the last one stands for every deeper level.
    std::array<QRectF, kMaxClipEntries + 1> m_clipBounds;
    std::vector<std::unique_ptr<TLayer>> m_layers;

    TGlimraD2DSurface* m_surface = nullptr;
    std::unique_ptr<QPainter> m_surfacePainter;
    TTargetContext m_surfaceContext;

    QImage m_tileImage;
    std::unique_ptr<QPainter> m_tilePainter;
    bool m_tileActive = false;
    TTargetContext m_tileContext;

    QImage m_exportImage;
    std::unique_ptr<QPainter> m_exportPainter;
    bool m_exportActive = false; // drawing into the export image
    TTargetContext m_exportContext;
    std::vector<ETargetKind> m_targetOrder;

    QPainterPath m_path;
    bool m_hasPath = false;
    bool m_figureOpen = false;
    bool m_hasStart = false;
    QPointF m_start;
    // Figures of segments that all end where they start (QPainterPath drops such segments):
    // the current one's state, and their points in the current and in the last taken path.
    bool m_figureSegments = false;
    bool m_figureDegenerate = false;
    std::vector<QPointF> m_dots;
    std::vector<QPointF> m_takenDots;

    // Fonts made by this canvas, by handle; DeleteFont drops them.
    std::unordered_map<uint64_t, std::unique_ptr<TGlimraD2DFont>> m_fonts;

    TGlimraD2DImage* addImage(std::unique_ptr<TGlimraD2DImage> image);
    TGlimraImage* loadSvgFile(const std::string& fileName);

    // Images made by this canvas; FreeImage drops them.
    std::vector<std::unique_ptr<TGlimraD2DImage>> m_images;

    int32_t m_borderPass = 0; // 1 or 2 during the two passes of groove and ridge sides
};
