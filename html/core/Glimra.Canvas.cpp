/*
 * Supplies what canvas backends have in common: the font and text-width caches, the size limit for
 * bitmaps, gradient fills of paths and tiled images, all built on the drawing calls of the
 * backend. GetFont fills FontCache by description, and TextWidth fills TextWidthCache by font
 * handle. m_lastWidths points into the latter and has to be reset whenever an entry is erased.
 * Much of the rest is default behaviour that draws nothing or reports the feature as absent, which
 * the shared code takes as a signal to fall back or give up.
 */
#include "Glimra.Canvas.h"

#include <atomic>
#include <cmath>

static std::atomic<int32_t> canvasIdCounter{0};

static constexpr int64_t kMaxBitmapPixels = 67108864;
// Tested with "greater than" before a width is added, so a font holds at most 4096 widths.
static constexpr size_t kMaxCachedWidthsPerFont = 4095;

// fetch_add returns the old value, so ids start at 1, and canvases made on different threads get
// different ones.
TGlimraCanvas::TGlimraCanvas() : Id(canvasIdCounter.fetch_add(1) + 1) {}

TGlimraCanvas::~TGlimraCanvas() = default;

// The cache stores fonts as plain numbers, so destroying it frees none of them, and the destructor
// does not call this method.
void TGlimraCanvas::releaseFonts() {
    // FreeFont edits the caches, so take the handles first.
    std::vector<uint64_t> fonts;
    fonts.reserve(FontCache.size());
    for (const auto& entry : FontCache)
        fonts.push_back(entry.second.Font);
    for (uint64_t font : fonts)
        FreeFont(font);
    FontCache.clear();
    TextWidthCache.clear();
    m_lastWidths = nullptr;
}

// Equal descriptions share one handle through their cache key, so freeing a font affects everyone
// who asked for the same description.
uint64_t TGlimraCanvas::GetFont(const TGlimraFontDescription& description,
                                TGlimraFontMetrics& metrics) {
    const std::string key = description.CacheKey();
    auto found = FontCache.find(key);
    if (found == FontCache.end()) {
        TGlimraSharedFont shared;
        shared.Font = CreateFont(description, shared.Metrics);
        // A failure is not cached: the next request for this description tries again.
        if (shared.Font == 0) {
            metrics = shared.Metrics;
            return 0;
        }
        found = FontCache.emplace(key, shared).first;
    }
    metrics = found->second.Metrics;
    return found->second.Font;
}

// Widths are stored under the handle's number, so they must go with the font; otherwise a later
// font given the same number would inherit them. The last-font pointer may refer to the erased
// entry and is dropped too.
void TGlimraCanvas::FreeFont(uint64_t font) {
    TextWidthCache.erase(font);
    m_lastWidths = nullptr;
    DeleteFont(font);
}

float TGlimraCanvas::TextWidth(std::string_view text, uint64_t font) {
    // Runs of text come in one font after another: the last font's widths are at hand.
    if (!m_lastWidths || m_lastFont != font) {
        m_lastWidths = &TextWidthCache[font];
        m_lastFont = font;
    }
    TTextWidths& widths = *m_lastWidths;
    const uint64_t hash = TTextWidths::Hash(text);
    if (const float* found = widths.Find(text, hash))
        return *found;
    const float width = MeasureText(std::string(text), font);
    // A full table is emptied as a whole instead of evicting single entries; texts still in use
    // are simply measured again.
    if (widths.size() > kMaxCachedWidthsPerFont)
        widths.clear();
    widths.Add(text, hash, width);
    return width;
}

std::unique_ptr<TGlimraSurface> TGlimraCanvas::CreateBitmap(int32_t width, int32_t height) {
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. 8192 x
    // 8192 is exactly the limit and is still allowed.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxBitmapPixels)
        return nullptr;
    std::unique_ptr<TGlimraSurface> surface = CreateSurface(width, height);
    // A surface without pixel memory counts as a failure, so callers that get a surface can rely
    // on its Bits() at this point.
    if (surface && !surface->Bits())
        return nullptr;
    return surface;
}

void TGlimraCanvas::FillRoundRect(float x, float y, float w, float h, float radius,
                                  const TGlimraWebColor& color) {
    const TGlimraBorderRadii radii{radius, radius, radius, radius, radius, radius, radius, radius};
    FillRoundedRect(x, y, w, h, radii, color);
}

void TGlimraCanvas::DrawTextAt(const std::string& text, uint64_t font, const TGlimraWebColor& color,
                               float x, float y) {
    DrawText(text, font, color, x, y, 1000000, 1000000);
}

// Without an override CreateBitmap yields nullptr, and a TGlimraBitmap on such a canvas stays
// without a surface.
std::unique_ptr<TGlimraSurface> TGlimraCanvas::CreateSurface(int32_t, int32_t) {
    return nullptr;
}

// The default has no pixels to export, which makes SavePng and SaveBmp return false before they
// write anything.
bool TGlimraCanvas::GetBitmapData(uint8_t*& pixels, int32_t& width, int32_t& height,
                                  int32_t& stride) {
    pixels = nullptr;
    width = height = stride = 0;
    return false;
}

void TGlimraCanvas::FreeBitmapData(uint8_t*) {}

float TGlimraCanvas::GetDeviceScale() {
    return 1.0f;
}

// False makes TGlimraBitmap::BeginDrawCore return nullptr, so nobody draws into a surface the
// backend cannot target.
bool TGlimraCanvas::BeginBitmapDraw(TGlimraSurface*, float) {
    return false;
}

void TGlimraCanvas::EndBitmapDraw() {}
void TGlimraCanvas::Clear(const TGlimraWebColor&) {}
void TGlimraCanvas::DrawSurface(TGlimraSurface*, float, float, float, float, float) {}
void TGlimraCanvas::PushOpacity(float) {}
void TGlimraCanvas::PopOpacity() {}
void TGlimraCanvas::PushMask(TGlimraImage*, float, float, float, float) {}
void TGlimraCanvas::PopMask() {}

void TGlimraCanvas::SetLineStyle(uint8_t cap, uint8_t join) {
    LineCap = cap;
    LineJoin = join;
}

void TGlimraCanvas::SetDash(const std::vector<float>& dashes, float offset) {
    DashPattern = dashes;
    DashOffset = offset;
}

void TGlimraCanvas::ClearDash() {
    DashPattern.clear();
    DashOffset = 0;
}

bool TGlimraCanvas::AddFontData(const void*, int32_t, void*& handle) {
    handle = nullptr;
    return false;
}

void TGlimraCanvas::RemoveFontData(void*) {}

bool TGlimraCanvas::BreakLines(const std::string&, uint64_t, float, bool,
                               std::vector<int32_t>& lineEnds) {
    // Emptied even on failure, so a caller that reuses the vector does not read the line ends of
    // an earlier text.
    lineEnds.clear();
    return false;
}

bool TGlimraCanvas::BreakMeasuredLines(const std::string&, uint64_t, float, bool,
                                       std::vector<int32_t>& lineEnds,
                                       std::vector<float>& lineWidths) {
    lineEnds.clear();
    lineWidths.clear();
    return false;
}

void TGlimraCanvas::DrawTextRun(const std::string& text, uint64_t font,
                                const TGlimraWebColor& color, float x, float y, bool) {
    DrawTextAt(text, font, color, x, y);
}

void TGlimraCanvas::DrawTextOnBaseline(const std::string& text, uint64_t font,
                                       const TGlimraFontMetrics& metrics,
                                       const TGlimraWebColor& color, float x, float baselineY) {
    // DrawText takes the top of the box, so the ascent is subtracted: baseline 100 with ascent 12
    // starts at 88.
    DrawText(text, font, color, x, baselineY - metrics.Ascent, 1000000, metrics.LineHeight);
}

bool TGlimraCanvas::StrokeText(const std::string&, uint64_t, const TGlimraFontMetrics&,
                               const TGlimraWebColor&, float, float, float) {
    return false;
}

bool TGlimraCanvas::GetImageAspectRatio(TGlimraImage*, float& ratio) {
    ratio = 0;
    return false;
}

TGlimraImage* TGlimraCanvas::CreateSvgImage(const void*, int32_t) {
    return nullptr;
}

TGlimraSvgRendererBase* TGlimraCanvas::GetSvgRenderer(TGlimraImage*) {
    return nullptr;
}

// False sends DrawImageRepeat on to drawing its tiles one by one.
bool TGlimraCanvas::BeginImageDraw(int32_t, int32_t) {
    return false;
}

TGlimraImage* TGlimraCanvas::EndImageDraw() {
    return nullptr;
}

void TGlimraCanvas::GetTransformScale(float& scaleX, float& scaleY) {
    scaleX = 1;
    scaleY = 1;
}

void TGlimraCanvas::BeginPath() {}
void TGlimraCanvas::MoveTo(float, float) {}
void TGlimraCanvas::LineTo(float, float) {}
void TGlimraCanvas::BezierTo(float, float, float, float, float, float) {}
void TGlimraCanvas::ClosePath() {}
void TGlimraCanvas::FillPath(const TGlimraWebColor&, uint8_t) {}
void TGlimraCanvas::StrokePath(const TGlimraWebColor&, float) {}
void TGlimraCanvas::FillAndStrokePath(const TGlimraWebColor&, const TGlimraWebColor&, float,
                                      uint8_t) {}

void TGlimraCanvas::ClearPath() {
    BeginPath();
}

void TGlimraCanvas::ClipPath(uint8_t) {}

// The gradient's own transform maps its unit square, drawn with a unit of margin; without one
// a rectangle far larger than any target stands in for "everywhere".
template <class TLayer, class TFill>
static void fillPathWithGradient(TGlimraCanvas& canvas, const TLayer& gradient, uint8_t fillRule,
                                 TFill fill) {
    if (!gradient.CanDraw()) {
        // The path is used up even when the gradient draws nothing; left in place, it would become
        // part of the next shape.
        canvas.ClearPath();
        return;
    }
    const TGlimraBorderRadii square{};
    canvas.SaveState();
    // The clip is set before the gradient's transform is applied, so that transform does not touch
    // the shape, and inside SaveState so that RestoreState removes it again.
    canvas.ClipPath(fillRule);
    if (gradient.HasTransform) {
        const TGlimraMatrix& m = gradient.Transform;
        canvas.MultiplyTransform(m.a, m.b, m.c, m.d, m.e, m.f);
        fill(-1, -1, 3, 3, square);
    } else {
        fill(-1000000, -1000000, 2000000, 2000000, square);
    }
    canvas.RestoreState();
}

void TGlimraCanvas::FillPathLinearGradient(const TGlimraLinearGradientLayer& gradient,
                                           uint8_t fillRule) {
    fillPathWithGradient(*this, gradient, fillRule,
                         [&](float x, float y, float w, float h, const TGlimraBorderRadii& r) {
                             FillLinearGradient(x, y, w, h, r, gradient);
                         });
}

void TGlimraCanvas::FillPathRadialGradient(const TGlimraRadialGradientLayer& gradient,
                                           uint8_t fillRule) {
    fillPathWithGradient(*this, gradient, fillRule,
                         [&](float x, float y, float w, float h, const TGlimraBorderRadii& r) {
                             FillRadialGradient(x, y, w, h, r, gradient);
                         });
}

// A backend without gradient strokes draws nothing but still drops the path, as a finished stroke
// would.
void TGlimraCanvas::StrokePathLinearGradient(const TGlimraLinearGradientLayer&, float) {
    ClearPath();
}

void TGlimraCanvas::StrokePathRadialGradient(const TGlimraRadialGradientLayer&, float) {
    ClearPath();
}

void TGlimraCanvas::MultiplyTransform(float, float, float, float, float, float) {}

bool TGlimraCanvas::PopTransform() {
    return true;
}

void TGlimraCanvas::SetTargetSize(int32_t, int32_t, float) {}

void TGlimraCanvas::SetScale(float scale) {
    Scale = scale;
}

// Takes one of three ways by the number of tiles: few are drawn directly, many are first gathered
// into a block that is tiled by a recursive call, and where no block can be made an extreme number
// is reduced by enlarging the tiles. No clip is set here, so tiles at the border reach beyond the
// area.
void TGlimraCanvas::DrawImageRepeat(TGlimraImage* image, float x, float y, float tileW, float tileH,
                                    float areaX, float areaY, float areaW, float areaH) {
    // The negated comparisons also reject NaN; infinite values are caught by the loop below.
    if (!image || !(tileW > 0) || !(tileH > 0) || !(areaW > 0) || !(areaH > 0))
        return;
    for (float v : {x, y, tileW, tileH, areaX, areaY, areaW, areaH})
        if (!std::isfinite(v))
            return;
    double tw = tileW, th = tileH;
    // Upper estimates of the columns and rows; the 2 allows for tiles cut off at either edge.
    const double nx = areaW / tw + 2, ny = areaH / th + 2;
    if (nx * ny > 4096) {
        // Many small tiles: draw a block of them once and tile with the block.
        const double bx = std::ceil(std::max(1.0, std::min({nx, 256.0, 256 / tw})));
        const double by = std::ceil(std::max(1.0, std::min({ny, 256.0, 256 / th})));
        float sx = 1, sy = 1;
        GetTransformScale(sx, sy);
        // The block gets as many pixels as it will cover under the current transform, so it stays
        // sharp when enlarged; a scale below 1 counts as 1, and a side is limited to 4096 pixels.
        const double pw =
            std::ceil(std::min(4096.0, std::max(1.0, std::max(1.0, double(sx)) * bx * tw)));
        const double ph =
            std::ceil(std::min(4096.0, std::max(1.0, std::max(1.0, double(sy)) * by * th)));
        // A block of a single tile would make the recursive call repeat itself unchanged; with
        // more than one, the tile grows at every level.
        if (bx * by > 1 && BeginImageDraw(int32_t(pw), int32_t(ph))) {
            // Fits the tiles exactly to the rounded-up pixel size, so no gap shows at the block's
            // edge: 103 tiles of 2.5 are 257.5 units, stretched to 258 pixels at scale 1.
            MultiplyTransform(float(pw / (bx * tw)), 0, 0, float(ph / (by * th)), 0, 0);
            for (int32_t j = 0; j < int32_t(by); ++j)
                for (int32_t i = 0; i < int32_t(bx); ++i)
                    DrawImage(image, float(i * tw), float(j * th), tileW, tileH);
            if (TGlimraImage* block = EndImageDraw()) {
                DrawImageRepeat(block, x, y, float(bx * tw), float(by * th), areaX, areaY, areaW,
                                areaH);
                FreeImage(block);
            }
            return;
        }
    }
    if (nx * ny > 1000000) {
        // Stretch the image so that about a thousand tiles cover each long axis.
        if (nx > 1000)
            tw = double(areaW) / 998;
        if (ny > 1000)
            th = double(areaH) / 998;
    }
    // The part of a tile that lies before the area's edge. fmod keeps the sign of its first
    // operand, hence the correction: with x = 0, tw = 30 and areaX = -10 it gives -0.33, corrected
    // to 0.67, and startX becomes -30.
    double fx = std::fmod((double(areaX) - x) / tw, 1.0);
    if (fx < 0)
        fx += 1;
    double fy = std::fmod((double(areaY) - y) / th, 1.0);
    if (fy < 0)
        fy += 1;
    const double startX = areaX - fx * tw, startY = areaY - fy * th;
    // Counts from the shifted start, so the partly hidden first tile is included: in that example
    // a width of 100 gives (-10 + 100 + 30) / 30 = 4 columns, from -30 to 90.
    const int64_t cols = int64_t(std::ceil((double(areaX) + areaW - startX) / tw));
    const int64_t rows = int64_t(std::ceil((double(areaY) + areaH - startY) / th));
    // Each position is computed from its index rather than by repeated addition, so rounding
    // errors do not build up across the area.
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t c = 0; c < cols; ++c)
            DrawImage(image, float(startX + c * tw), float(startY + r * th), float(tw), float(th));
}
