// Render targets of the Qt canvas: window frames, surfaces, tile images and export pixels.
#include "Glimra.Canvas.Qt.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <cstring>

// Image targets larger than this many pixels are refused.
static constexpr int64_t kMaxTargetPixels = 67108864;

// The product is taken in 64 bits, so large sides cannot overflow: 8192 x 8192 is exactly the
// limit and passes, 8193 x 8192 is refused.
static bool usableImageSize(int32_t width, int32_t height) {
    return width > 0 && height > 0 && int64_t(width) * height <= kMaxTargetPixels;
}

// A refused size or failed allocation leaves Image null; BeginBitmapDraw then returns false for
// this surface.
TGlimraD2DSurface::TGlimraD2DSurface(int32_t width, int32_t height)
    : TGlimraSurface(width, height) {
    if (!usableImageSize(width, height))
        return;
    Image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!Image.isNull()) {
        Image.fill(Qt::transparent);
        Stride = int32_t(Image.bytesPerLine());
    }
}

// The non-const bits() detaches an image that shares its pixels, so a pointer fetched before such
// a call may be stale.
uint8_t* TGlimraD2DSurface::Bits() {
    return Image.isNull() ? nullptr : Image.bits();
}

TGlimraQtCanvas::TGlimraQtCanvas() = default;

// EndDraw returns at once without a frame, so EndExport is still needed for an export begun
// outside one.
TGlimraQtCanvas::~TGlimraQtCanvas() {
    EndDraw();
    EndExport();
    releaseFonts();
}

// Call before BeginDraw, which reads size and scale once for the transform and the clip bounds. An
// unusable scale keeps the previous one.
void TGlimraQtCanvas::SetTargetSize(int32_t width, int32_t height, float scale) {
    m_targetWidth = width;
    m_targetHeight = height;
    if (std::isfinite(scale) && scale > 0)
        SetScale(scale);
}

// Edges are snapped rather than sizes, so adjoining boxes stay adjoined: at scale 1.5, x = 1 and w
// = 1 give device edges 2 and 3, and a neighbour at x = 2 starts at 3 as well. A thin box can
// collapse to zero width.
QRectF TGlimraQtCanvas::PixelSnapRect(float x, float y, float w, float h) const {
    const double s = Scale;
    const double left = std::nearbyint(s * x) / s;
    const double top = std::nearbyint(s * y) / s;
    const double right = std::nearbyint(s * (double(x) + w)) / s;
    const double bottom = std::nearbyint(s * (double(y) + h)) / s;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Overwrites the painter, origin and base transform, so callers run saveTarget first; afterwards
// they set m_transform and call applyTransform.
void TGlimraQtCanvas::startImagePainter(QImage& image, std::unique_ptr<QPainter>& painter) {
    painter = std::make_unique<QPainter>(&image);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter = painter.get();
    m_origin = QPoint();
    m_deviceBase = QTransform();
}

// Leaves out the clip bounds, which the surface and tile callers store themselves, and the clip
// depth, which comes back by popping to the floor.
void TGlimraQtCanvas::saveTarget(TTargetContext& context) const {
    context.painter = m_painter;
    context.origin = m_origin;
    context.transform = m_transform;
    context.deviceBase = m_deviceBase;
    context.stateCount = m_stateCount;
    context.clipFloor = m_clipFloor;
    context.width = m_targetWidth;
    context.height = m_targetHeight;
    context.scale = Scale;
}

// Pop the interrupting target's clips before this call, because it replaces the floor they are
// popped to. Restoring the state count also drops saves left open in that target.
void TGlimraQtCanvas::restoreTarget(const TTargetContext& context) {
    m_painter = context.painter;
    m_origin = context.origin;
    m_transform = context.transform;
    m_deviceBase = context.deviceBase;
    m_stateCount = context.stateCount;
    m_clipFloor = context.clipFloor;
    m_targetWidth = context.width;
    m_targetHeight = context.height;
    Scale = context.scale;
    applyTransform();
}

void TGlimraQtCanvas::beginTarget(ETargetKind kind) {
    m_targetOrder.push_back(kind);
}

void TGlimraQtCanvas::endLastTarget() {
    const ETargetKind kind = m_targetOrder.back();
    switch (kind) {
    case tkSurface:
        EndBitmapDraw();
        break;
    case tkTile:
        // Nobody is left to receive this unfinished tile, so its image is dropped.
        FreeImage(EndImageDraw());
        break;
    case tkExport:
        EndExport();
        break;
    }
    // The calls above normally remove their own entry; this removes it if one returned early, so
    // the loops that call this method terminate.
    if (!m_targetOrder.empty() && m_targetOrder.back() == kind)
        m_targetOrder.pop_back();
}

// Callers make sure that the kind is in the list; otherwise every target would be ended.
void TGlimraQtCanvas::endTargetsAfter(ETargetKind kind) {
    while (!m_targetOrder.empty() && m_targetOrder.back() != kind)
        endLastTarget();
}

void TGlimraQtCanvas::endAllTargets() {
    while (!m_targetOrder.empty())
        endLastTarget();
}

void TGlimraQtCanvas::endTarget(ETargetKind kind) {
    for (size_t i = m_targetOrder.size(); i-- > 0;)
        if (m_targetOrder[i] == kind) {
            m_targetOrder.erase(m_targetOrder.begin() + std::ptrdiff_t(i));
            return;
        }
}

// An export counts as active until EndExport, even after GetBitmapData has ended its drawing and
// cleared m_exportActive.
bool TGlimraQtCanvas::targetActive(ETargetKind kind) const {
    for (ETargetKind active : m_targetOrder)
        if (active == kind)
            return true;
    return false;
}

void TGlimraQtCanvas::BeginDraw(TGlimraDeviceContext* dc) {
    BeginDraw(dc ? dc->Painter : nullptr);
}

void TGlimraQtCanvas::BeginDraw(QPainter* painter) {
    // A running frame is ended even when the new painter turns out to be null or inactive.
    if (m_windowPainter)
        EndDraw();
    if (!painter || !painter->isActive())
        return;
    // Surfaces and tiles begun outside a frame cannot span one.
    endAllTargets();
    m_stateCount = 0;
    m_clipDepth = 0;
    m_clipFloor = 0;
    m_layers.clear();
    // Paired with the restore() in EndDraw; the settings below must come after it to be undone
    // there.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(1);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_windowPainter = painter;
    m_painter = painter;
    m_origin = QPoint();
    m_deviceBase = painter->worldTransform();
    m_transform = QTransform::fromScale(Scale, Scale);
    m_clipBounds[0] = QRectF(0, 0, std::max(0, m_targetWidth), std::max(0, m_targetHeight));
    applyTransform();
}

void TGlimraQtCanvas::EndDraw() {
    if (!m_windowPainter)
        return;
    // Nested targets go first so that m_painter is the window's again. With the floor at 0, every
    // clip is then popped, which composites open layers while the window painter is still usable.
    endAllTargets();
    m_clipFloor = 0;
    popClipsToFloor();
    m_stateCount = 0;
    m_windowPainter->restore();
    m_windowPainter = nullptr;
    m_painter = nullptr;
    m_deviceBase = QTransform();
}

bool TGlimraQtCanvas::BeginBitmapDraw(TGlimraSurface* surface, float scale) {
    auto* own = dynamic_cast<TGlimraD2DSurface*>(surface);
    // Surfaces do not nest: a second one is refused until EndBitmapDraw.
    if (m_surface || !own || own->Image.isNull() || !std::isfinite(scale) || !(scale > 0))
        return false;
    saveTarget(m_surfaceContext);
    m_surfaceContext.clipBounds = currentClipBounds();
    m_surface = own;
    beginTarget(tkSurface);
    startImagePainter(own->Image, m_surfacePainter);
    m_targetWidth = own->Width;
    m_targetHeight = own->Height;
    Scale = scale;
    // Clips of the interrupted target stay on the stack below the floor. At depth 3 the floor
    // becomes 3 and bounds entry 3 is borrowed for the surface, which is why its old value was
    // saved above.
    m_clipFloor = m_clipDepth;
    currentClipBounds() = QRectF(0, 0, own->Image.width(), own->Image.height());
    m_transform = QTransform::fromScale(scale, scale);
    applyTransform();
    return true;
}

void TGlimraQtCanvas::EndBitmapDraw() {
    if (!m_surface)
        return;
    endTargetsAfter(tkSurface);
    // Layers composite onto the surface painter, so they are popped before it is destroyed. The
    // depth is then back at the floor, and currentClipBounds() is the borrowed entry again.
    popClipsToFloor();
    m_surfacePainter.reset();
    currentClipBounds() = m_surfaceContext.clipBounds;
    restoreTarget(m_surfaceContext);
    m_surface = nullptr;
    endTarget(tkSurface);
}

void TGlimraQtCanvas::Clear(const TGlimraWebColor& color) {
    if (!m_surface || !m_painter)
        return;
    // Clears the whole layer or surface the painter draws on, whatever the transform and clip.
    m_painter->save();
    m_painter->resetTransform();
    m_painter->setClipping(false);
    // Source mode replaces the alpha too; blending a transparent colour over the pixels would
    // change nothing.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(QRect(0, 0, m_painter->device()->width(), m_painter->device()->height()),
                        ToColorF(color));
    m_painter->restore();
}

// Needs a current painter, so a tile can only begin inside a frame, surface or export.
bool TGlimraQtCanvas::BeginImageDraw(int32_t width, int32_t height) {
    if (!m_painter || m_tileActive || !usableImageSize(width, height))
        return false;
    m_tileImage = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (m_tileImage.isNull())
        return false;
    // A new QImage has uninitialised pixels.
    m_tileImage.fill(Qt::transparent);
    saveTarget(m_tileContext);
    m_tileContext.clipBounds = currentClipBounds();
    m_tileActive = true;
    beginTarget(tkTile);
    startImagePainter(m_tileImage, m_tilePainter);
    m_targetWidth = width;
    m_targetHeight = height;
    m_clipFloor = m_clipDepth;
    currentClipBounds() = QRectF(0, 0, width, height);
    m_transform = QTransform();
    applyTransform();
    return true;
}

TGlimraImage* TGlimraQtCanvas::EndImageDraw() {
    if (!m_tileActive)
        return nullptr;
    endTargetsAfter(tkTile);
    popClipsToFloor();
    m_tilePainter.reset();
    currentClipBounds() = m_tileContext.clipBounds;
    restoreTarget(m_tileContext);
    m_tileActive = false;
    endTarget(tkTile);
    // CreateImageFromPixels copies the pixels, so the local image may go when this returns.
    QImage image = std::move(m_tileImage);
    m_tileImage = QImage();
    return CreateImageFromPixels(image.width(), image.height(), image.constBits(),
                                 int32_t(image.bytesPerLine()));
}

void TGlimraQtCanvas::BeginExport(int32_t width, int32_t height,
                                  const TGlimraWebColor& background) {
    if (targetActive(tkExport))
        EndExport();
    if (!usableImageSize(width, height))
        return;
    // Allocated before anything is ended, so a failure here leaves the open targets and clips as
    // they are.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    // The export target starts with empty stacks; what is open on the others ends first.
    endAllTargets();
    // Open layers are composited onto the window painter now, since the stacks are emptied below
    // without popping.
    m_clipFloor = 0;
    popClipsToFloor();
    saveTarget(m_exportContext);
    m_exportImage = std::move(image);
    m_exportImage.fill(ToColorF(background));
    beginTarget(tkExport);
    startImagePainter(m_exportImage, m_exportPainter);
    m_exportActive = true;
    m_targetWidth = width;
    m_targetHeight = height;
    m_stateCount = 0;
    m_clipDepth = 0;
    m_clipFloor = 0;
    m_clipBounds[0] = QRectF(0, 0, width, height);
    m_transform = QTransform();
    applyTransform();
}

// Ends only the drawing: the image and its entry in m_targetOrder remain, so the pixels can still
// be read until EndExport. With m_painter null, there is nothing to draw on meanwhile.
void TGlimraQtCanvas::endImageTargetDraw() {
    if (!m_exportActive)
        return;
    endTargetsAfter(tkExport);
    popClipsToFloor();
    m_exportPainter.reset();
    m_exportActive = false;
    m_painter = nullptr;
}

void TGlimraQtCanvas::EndExport() {
    if (!targetActive(tkExport))
        return;
    // Needed beside the same call in endImageTargetDraw, which returns early after GetBitmapData;
    // a surface begun since then is ended here.
    endTargetsAfter(tkExport);
    endImageTargetDraw();
    endTarget(tkExport);
    m_exportImage = QImage();
    // Back to the window target: its painter and transform, with empty stacks.
    m_painter = m_windowPainter ? m_exportContext.painter : nullptr;
    m_origin = QPoint();
    m_transform = m_exportContext.transform;
    m_deviceBase = m_exportContext.deviceBase;
    m_stateCount = 0;
    m_clipDepth = 0;
    m_clipFloor = 0;
    m_clipBounds[0] = QRectF(0, 0, std::max(0, m_targetWidth), std::max(0, m_targetHeight));
    applyTransform();
}

// Finishes the export's drawing, so call it after the last draw; repeated calls return the same
// pixels. On failure the outputs stay null and zero. On success the caller owns the buffer and
// releases it with FreeBitmapData.
bool TGlimraQtCanvas::GetBitmapData(uint8_t*& pixels, int32_t& width, int32_t& height,
                                    int32_t& stride) {
    pixels = nullptr;
    width = height = stride = 0;
    if (!targetActive(tkExport) || m_exportImage.isNull())
        return false;
    endImageTargetDraw();
    const int32_t w = m_exportImage.width(), h = m_exportImage.height();
    auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(w) * 4 * size_t(h)));
    if (!buffer)
        return false;
    // Copying row by row makes the result tightly packed whatever the image's own row length: a
    // width of 100 gives a stride of 400.
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(buffer + size_t(row) * w * 4, m_exportImage.constScanLine(row), size_t(w) * 4);
    pixels = buffer;
    width = w;
    height = h;
    stride = w * 4;
    return true;
}

// Matches the malloc in GetBitmapData; a null pointer is accepted.
void TGlimraQtCanvas::FreeBitmapData(uint8_t* pixels) {
    std::free(pixels);
}
