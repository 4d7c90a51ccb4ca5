#pragma once
// The SVG renderer on the engine canvas: paths recorded while they are built so a shape can be
// painted more than once, solid, gradient and pattern paint, group layers, clips and image
// masks, images (data: URIs and nested SVG) and text runs, and the fit of a document into a
// rectangle.

#include "Glimra.Canvas.h"
#include "Glimra.SvgRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum TPathOp : uint8_t { poMoveTo = 0, poLineTo = 1, poCurveTo = 2, poClosePath = 3 };

// One recorded path operation: a move or line uses the first point, a curve all three.
struct TPathEntry {
    TPathOp Op = poMoveTo;
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;
};

// Draws on a canvas it does not own; without a canvas (nullptr) images, fonts and text do
// nothing. One thread uses a renderer, the one that uses its canvas.
class TGlimraSvgCanvasRenderer : public TGlimraSvgRendererBase {
public:
    static constexpr int32_t kMaxPatternDepth = 3;
    static constexpr int32_t kMaxPatternTiles = 100000;
    static constexpr int32_t kMaxOffscreenSide = 4096;
    static constexpr int32_t kMaxSpreadPeriods = 256;
    // Colour points that spread stop lists may lay out in one drawing of the document; past
    // it, repeating and reflecting gradients are drawn padded.
    static constexpr int64_t kMaxSpreadPoints = 1 << 20;
    // What the cache of laid-out stop lists may hold, in lists and in colour points.
    static constexpr size_t kMaxSpreadCacheLists = 512;
    static constexpr int64_t kMaxSpreadCachePoints = 1 << 19;

    explicit TGlimraSvgCanvasRenderer(TGlimraCanvas* canvas);
    ~TGlimraSvgCanvasRenderer() override;
    TGlimraSvgCanvasRenderer(const TGlimraSvgCanvasRenderer&) = delete;
    TGlimraSvgCanvasRenderer& operator=(const TGlimraSvgCanvasRenderer&) = delete;

    void MoveTo(float x, float y) override;
    void LineTo(float x, float y) override;
    void CubicTo(float x1, float y1, float x2, float y2, float x, float y) override;
    void ClosePath() override;
    void Save() override;
    void Restore() override;
    void MultiplyTransform(const TGlimraMatrix& m) override;
    void PaintPath(const TGlimraSvgState& state) override;
    void PushLayer(float opacity) override;
    void PopLayer() override;
    void ClipToPath(bool evenOdd) override;
    // Pushes a canvas mask only when the image loads; PopMask stays paired either way.
    void PushImageMask(const std::string& href, float x, float y, float w, float h) override;
    void PopMask() override;
    void PaintTextRun(const std::string& text, float x, float y,
                      const TGlimraSvgState& state) override;
    float MeasureText(const std::string& text, const TGlimraSvgState& state) override;
    void DrawImage(const std::string& href, float x, float y, float w, float h) override;
    void ReleaseResources() override;
    void Clear() override;

    // Draws the loaded document into the rectangle: a usable viewBox is scaled uniformly,
    // centred and (unless overflow is visible) clipped; without one the document is drawn in
    // its own units from (x, y). The canvas state is the same afterwards.
    void RenderToRect(float x, float y, float width, float height);

    // The canvas image of an href, made once and cached: a data: URI is decoded (SVG text
    // becomes a vector image, anything else a bitmap), other hrefs go to the canvas's loader.
    // Nullptr when nothing loads; failures are not remembered.
    TGlimraImage* GetImage(const std::string& href);
    // Makes the cached font match the state's family, size (within 0.01), weight and style.
    void EnsureFont(const TGlimraSvgState& state);

    TGlimraCanvas* Canvas() const { return m_canvas; }
    uint64_t Font() const { return m_font; }
    const TGlimraFontMetrics& FontMetrics() const { return m_fontMetrics; }
    int32_t PatternDepth() const { return m_patternDepth; }
    size_t MaskDepth() const { return m_maskStack.size(); }
    const std::vector<TPathEntry>& PathEntries() const { return *m_pathEntries; }

    struct TBounds {
        float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
        bool Valid = false;
    };
    const TBounds& Bounds() const { return m_bounds; }

private:
    void extendBounds(float x, float y);
    void resetPath();
    void replayPath();
    void replayAndFill(const TGlimraSvgState& state);
    void replayAndStroke(const TGlimraSvgState& state);
    void replayAndStrokeGradient(const TGlimraSvgState& state);
    // Paint servers (Glimra.SvgRenderer.Canvas.Paint.cpp).
    void fillWithGradient(const TGlimraSvgState& state, bool evenOdd);
    void strokeWithGradient(const TGlimraSvgState& state);
    void paintGradient(const std::string& reference, float opacity, bool stroke, float width,
                       bool evenOdd);
    void addStops(TGlimraGradientBase& layer, const TGlimraSvgGradient& g, float opacity);
    void setupLinearGradient(TGlimraLinearGradientLayer& layer, const TGlimraSvgGradient& g,
                             TGlimraPoint p1, TGlimraPoint p2, const float* cornersX,
                             const float* cornersY, float opacity);
    // The stop list laid over the periods lo .. lo + periods, from the cache or made once.
    const std::vector<TGlimraColorPoint>* spreadStops(const TGlimraSvgGradient& g, int64_t lo,
                                                      int32_t periods, float opacity);
    void paintPattern(const TGlimraSvgState& state, bool evenOdd);
    void renderPatternContent(const TDOMElement* pattern);
    // Text (Glimra.SvgRenderer.Canvas.Text.cpp).
    void fillStrokeText(const std::string& text, float x, float y, bool fill, bool stroke,
                        TGlimraWebColor fillColor, TGlimraWebColor strokeColor, float width,
                        bool strokeFirst);
    TGlimraWebColor gradientFirstColor(const std::string& reference);
    void freeImageCache();

    TGlimraCanvas* m_canvas;
    uint64_t m_font = 0;
    TGlimraFontMetrics m_fontMetrics;
    std::string m_fontFamily;
    float m_fontSize = 0;
    int32_t m_fontWeight = 0;
    bool m_fontItalic = false;
    bool m_fontKeyed = false;
    TBounds m_bounds;
    std::unique_ptr<std::unordered_map<std::string, TGlimraImage*>> m_imageCache;
    int32_t m_patternDepth = 0;
    int32_t m_tileBudget = 0;
    std::vector<bool> m_maskStack;
    std::unique_ptr<std::vector<TPathEntry>> m_pathEntries;
    struct TSpreadKey {
        const TGlimraSvgGradient* Gradient;
        int64_t Lo;
        int32_t Periods;
        float Opacity;
        uint32_t CurrentColor;
        bool operator==(const TSpreadKey&) const = default;
    };
    struct TSpreadKeyHash {
        size_t operator()(const TSpreadKey& k) const;
    };
    std::unordered_map<TSpreadKey, std::vector<TGlimraColorPoint>, TSpreadKeyHash> m_spreadCache;
    int64_t m_spreadCachePoints = 0;
    int64_t m_spreadBudget = kMaxSpreadPoints;
};

namespace Glimra::SvgRenderer {

// A colour with its alpha multiplied by the opacity (clamped to 0..1, not a number 0), rounded
// half to even; a currentcolor-marked colour takes the current colour first.
TGlimraWebColor ApplyOpacity(TGlimraWebColor color, float opacity,
                             const TGlimraWebColor& currentColor);

} // namespace Glimra::SvgRenderer
