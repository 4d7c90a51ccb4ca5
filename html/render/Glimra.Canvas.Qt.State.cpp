// Saved states, the clip stack with its layers and masks, and transforms of the Qt canvas.
#include "Glimra.Canvas.Qt.h"

#include <QPainter>

#include <cmath>

// Keeps the transform, the saved states and the clip stack in step with whichever QPainter is
// being drawn to. Each clip entry is a painter clip, an offscreen layer or a placeholder. Pushing
// a layer redirects m_painter and m_origin to its image, and popClip composites that image onto
// the painter below and switches back. m_transform stays in canvas coordinates throughout, so
// applyTransform must run after a change of matrix, painter or origin. Entries come off in reverse
// order and not below m_clipFloor.
void TGlimraQtCanvas::applyTransform() {
    if (!m_painter)
        return;
    QTransform device = QTransform::fromTranslate(-m_origin.x(), -m_origin.y());
    // m_deviceBase applies to the window painter alone. A layer's image passes through it when
    // compositeLayer draws it to the window, so using it inside the layer too would apply it
    // twice.
    if (m_painter == m_windowPainter)
        device *= m_deviceBase;
    m_painter->setWorldTransform(m_transform * device);
}

// Entry 0 holds the bounds with no clip pushed, and entry n those inside n clips, so the array
// needs kMaxClipEntries + 1 elements. Deeper nesting shares the last one.
QRectF& TGlimraQtCanvas::currentClipBounds() {
    return m_clipBounds[std::min(m_clipDepth, kMaxClipEntries)];
}

void TGlimraQtCanvas::SaveState() {
    if (!m_painter || m_stateCount >= kMaxSavedStates)
        return;
    m_states[m_stateCount] = {m_transform, m_clipDepth};
    ++m_stateCount;
}

void TGlimraQtCanvas::RestoreState() {
    if (!m_painter || m_stateCount == 0)
        return;
    --m_stateCount;
    const TSavedState& saved = m_states[m_stateCount];
    // popClip does nothing at the floor, so without this max a saved depth of 2 under a floor of 3
    // would make the loop below run forever.
    const int32_t depth = std::max(saved.clipDepth, m_clipFloor);
    while (m_clipDepth > depth)
        popClip();
    m_transform = saved.transform;
    applyTransform();
}

// Past kMaxClipEntries only the depth is counted, which keeps later pops paired with their pushes.
// A stored entry starts with the outer bounds; callers that narrow them write currentClipBounds()
// after this call.
void TGlimraQtCanvas::pushKind(uint8_t kind) {
    const QRectF bounds = currentClipBounds();
    if (m_clipDepth < kMaxClipEntries) {
        m_clipKinds[m_clipDepth] = kind;
        m_clipBounds[m_clipDepth + 1] = bounds;
    }
    ++m_clipDepth;
}

void TGlimraQtCanvas::popClip() {
    if (m_clipDepth <= m_clipFloor)
        return;
    --m_clipDepth;
    // The lowered depth is the index of the entry being removed. Entries at or past the limit
    // stored no kind and changed no painter, so there is nothing to undo.
    if (m_clipDepth >= kMaxClipEntries || !m_painter)
        return;
    switch (m_clipKinds[m_clipDepth]) {
    case ckAxisAligned:
        m_painter->restore();
        // restore() also brings back the matrix from the time of the push, so the current one has
        // to be set again.
        applyTransform();
        break;
    case ckLayer:
        if (!m_layers.empty()) {
            std::unique_ptr<TLayer> layer = std::move(m_layers.back());
            m_layers.pop_back();
            // This destroys the layer's painter, leaving m_painter dangling until the next line.
            // The local unique_ptr keeps the layer itself alive until the switch is done.
            compositeLayer(*layer);
            m_painter = layer->below;
            m_origin = layer->belowOrigin;
            applyTransform();
        }
        break;
    default:
        break;
    }
}

void TGlimraQtCanvas::popClipsToFloor() {
    while (m_clipDepth > m_clipFloor)
        popClip();
}

void TGlimraQtCanvas::pushLayerEntry(std::unique_ptr<TLayer> layer, const QRectF& bounds) {
    // Nothing outside the clip can show, so the layer image covers only the clip's pixels.
    const QRect pixels = bounds.toAlignedRect().intersected(currentClipBounds().toAlignedRect());
    layer->below = m_painter;
    layer->belowOrigin = m_origin;
    // toAlignedRect rounds outwards: bounds from x = 10.5 to 30.5 give columns 10 to 31, an image
    // 21 pixels wide with origin x = 10. Canvas x = 10 is then column 0 of the image.
    layer->origin = pixels.topLeft();
    if (!pixels.isEmpty())
        layer->image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    // Also true when QImage could not allocate the pixels. The entry is still pushed, so its pop
    // finds a layer as usual, and opacity 0 makes compositeLayer skip it.
    if (layer->image.isNull()) {
        // An empty layer draws nowhere: a 1 x 1 image clipped away.
        layer->image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        layer->image.fill(Qt::transparent);
        layer->painter = std::make_unique<QPainter>(&layer->image);
        layer->painter->setClipRect(QRect(0, 0, 0, 0));
        layer->opacity = 0;
    } else {
        layer->image.fill(Qt::transparent);
        layer->painter = std::make_unique<QPainter>(&layer->image);
    }
    layer->painter->setRenderHint(QPainter::Antialiasing);
    layer->painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter = layer->painter.get();
    m_origin = layer->origin;
    applyTransform();
    const QRectF inside = pixels.isEmpty() ? QRectF() : bounds.intersected(QRectF(pixels));
    m_layers.push_back(std::move(layer));
    pushKind(ckLayer);
    currentClipBounds() = inside;
}

void TGlimraQtCanvas::pushGeometryLayer(const QPainterPath* geometry, float opacity) {
    if (!hasRoom() || !std::isfinite(opacity)) {
        // A placeholder changes nothing on the painter but gives the matching pop something to
        // remove; otherwise that pop would take an outer clip.
        pushKind(ckPlaceholder);
        return;
    }
    auto layer = std::make_unique<TLayer>();
    layer->opacity = std::clamp(opacity, 0.0f, 1.0f);
    QRectF bounds = currentClipBounds();
    if (geometry) {
        layer->hasGeometry = true;
        // Mapped now, so later transform changes inside the layer do not move the clip shape.
        layer->geometry = m_transform.map(*geometry);
        bounds = bounds.intersected(layer->geometry.boundingRect());
    }
    pushLayerEntry(std::move(layer), bounds);
}

void TGlimraQtCanvas::compositeLayer(TLayer& layer) {
    // A QImage takes one painter at a time, so the layer's own must end before masking opens
    // another on the same image.
    layer.painter.reset();
    if (!layer.below || layer.opacity <= 0)
        return;
    if (layer.hasGeometry || !layer.mask.isNull()) {
        QImage coverage = layer.mask;
        if (layer.hasGeometry) {
            coverage = QImage(layer.image.size(), QImage::Format_ARGB32_Premultiplied);
            coverage.fill(Qt::transparent);
            QPainter shape(&coverage);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.translate(-layer.origin.x(), -layer.origin.y());
            shape.fillPath(layer.geometry, Qt::black);
        }
        QPainter masking(&layer.image);
        // DestinationIn multiplies the layer by the coverage's alpha: a pixel at alpha 200 under
        // coverage 128 ends near 100, and one without coverage disappears.
        masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        masking.drawImage(0, 0, coverage);
    }
    QPainter& below = *layer.below;
    below.save();
    QTransform device = QTransform::fromTranslate(-layer.belowOrigin.x(), -layer.belowOrigin.y());
    if (layer.below == m_windowPainter)
        device *= m_deviceBase;
    // The layer's pixels already include m_transform, so only the lower target's origin and device
    // matrix apply here.
    below.setWorldTransform(device);
    below.setOpacity(layer.opacity);
    below.setCompositionMode(QPainter::CompositionMode_SourceOver);
    below.drawImage(layer.origin, layer.image);
    below.restore();
}

void TGlimraQtCanvas::PushOpacity(float opacity) {
    pushGeometryLayer(nullptr, opacity);
}

// Removes the top entry whatever its kind, so pushes and pops must nest strictly.
void TGlimraQtCanvas::PopOpacity() {
    popClip();
}

void TGlimraQtCanvas::PopMask() {
    popClip();
}

// The mask's red channel becomes its alpha.
static QImage redAsAlpha(const QImage& source) {
    // The format gives one QRgb per pixel for the loop below. Red is premultiplied here, so it
    // already carries the source's alpha: full red at alpha 128 yields a mask alpha of 128.
    QImage mask = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mask.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            row[x] = qRgba(0, 0, 0, qRed(row[x]));
    }
    return mask;
}

void TGlimraQtCanvas::PushMask(TGlimraImage* mask, float x, float y, float w, float h) {
    auto* image = dynamic_cast<TGlimraD2DImage*>(mask);
    const bool usable = hasRoom() && image && !image->Bitmap.isNull() && w > 0 && h > 0 &&
                        std::isfinite(x) && std::isfinite(y) && std::isfinite(w) &&
                        std::isfinite(h);
    if (!usable) {
        pushKind(ckPlaceholder);
        return;
    }
    const QRectF area(x, y, w, h);
    const QRectF bounds = currentClipBounds().intersected(m_transform.mapRect(area));
    auto layer = std::make_unique<TLayer>();
    const QTransform transform = m_transform;
    pushLayerEntry(std::move(layer), bounds);
    TLayer& pushed = *m_layers.back();
    // The clipped area was empty, and compositeLayer returns before it would read a mask.
    if (pushed.opacity <= 0)
        return;
    // Outside the rectangle the mask covers nothing.
    pushed.mask = QImage(pushed.image.size(), QImage::Format_ARGB32_Premultiplied);
    pushed.mask.fill(Qt::transparent);
    QPainter painter(&pushed.mask);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(transform *
                              QTransform::fromTranslate(-pushed.origin.x(), -pushed.origin.y()));
    // The mask is rendered at push time, so the layer does not refer to the source image
    // afterwards.
    painter.drawImage(area, redAsAlpha(image->Bitmap));
}

void TGlimraQtCanvas::PushClipRect(const TGlimraPosition& rect, const TGlimraBorderRadii& radii) {
    if (!m_painter)
        return;
    for (float v : {rect.x, rect.y, rect.width, rect.height})
        if (!std::isfinite(v)) {
            pushKind(ckPlaceholder);
            return;
        }
    if (rect.width > 0 && rect.height > 0 &&
        (radii.topLeftX > 0 || radii.topRightX > 0 || radii.bottomRightX > 0 ||
         radii.bottomLeftX > 0)) {
        const QPainterPath shape =
            RoundedRectGeometry(rect.x, rect.y, rect.width, rect.height, radii);
        // Rounded corners become an antialiased layer shape; plain rectangles below use the
        // painter's own clip and need no image.
        pushGeometryLayer(&shape, 1.0f);
        return;
    }
    if (!hasRoom()) {
        pushKind(ckPlaceholder);
        return;
    }
    const QRectF snapped = PixelSnapRect(rect.x, rect.y, rect.width, rect.height);
    // Paired with the restore() in popClip, which is what removes this clip again.
    m_painter->save();
    m_painter->setClipRect(snapped, Qt::IntersectClip);
    const QRectF bounds = currentClipBounds().intersected(m_transform.mapRect(snapped));
    pushKind(ckAxisAligned);
    currentClipBounds() = bounds;
}

void TGlimraQtCanvas::ClipPath(uint8_t fillRule) {
    if (!m_painter)
        return;
    QPainterPath path;
    if (!hasRoom()) {
        // The path stays current until the next BeginPath.
        return;
    }
    if (!takePath(path, fillRule))
        return;
    // RestoreState removes this entry when it pops back to the saved depth.
    pushGeometryLayer(&path, 1.0f);
}

void TGlimraQtCanvas::MultiplyTransform(float a, float b, float c, float d, float e, float f) {
    if (!m_painter)
        return;
    for (float v : {a, b, c, d, e, f})
        if (!std::isfinite(v))
            return;
    const QTransform& m = m_transform;
    // The new matrix acts before the existing one: with a scale of 2 in place, a translation of e
    // = 10 gives dx = 0 + 10 * 2 = 20.
    const float m11 = float(a * m.m11() + b * m.m21()), m12 = float(a * m.m12() + b * m.m22());
    const float m21 = float(c * m.m11() + d * m.m21()), m22 = float(c * m.m12() + d * m.m22());
    const float dx = float(m.dx() + e * m.m11() + f * m.m21());
    const float dy = float(m.dy() + e * m.m12() + f * m.m22());
    // Finite factors can still overflow: scaling by 1e30 twice gives 1e60, beyond float. The
    // previous transform then stays.
    for (float v : {m11, m12, m21, m22, dx, dy})
        if (!std::isfinite(v))
            return;
    m_transform = QTransform(m11, m12, m21, m22, dx, dy);
    applyTransform();
}

void TGlimraQtCanvas::GetTransformScale(float& scaleX, float& scaleY) {
    if (!m_painter) {
        scaleX = scaleY = 1;
        return;
    }
    scaleX = float(std::hypot(m_transform.m11(), m_transform.m21()));
    scaleY = float(std::hypot(m_transform.m12(), m_transform.m22()));
}
