// Stand-ins for the text, image and surface operations of the Qt canvas until their own units
// take over: no fonts, images as plain pixel copies, surfaces that cannot be shown.
// FIXME: replaced by Glimra.Canvas.Qt.Text.cpp and Glimra.Canvas.Qt.Images.cpp.
#include "Glimra.Canvas.Qt.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Answers text calls with zeros or nothing, and keeps images as premultiplied ARGB copies owned by
// m_images. CreateImageFromPixels hands out a plain pointer that stays valid until FreeImage
// erases its owner. GetImageSize and DrawImage cast that pointer back, so null or another image
// type gives size 0 and draws nothing.
void TGlimraD2DSurface::BlitTo(TGlimraDeviceContext*, int32_t, int32_t, int32_t, int32_t, bool) {}

float TGlimraQtCanvas::MeasureText(const std::string&, uint64_t) {
    return 0;
}

void TGlimraQtCanvas::DeleteFont(uint64_t) {}

uint64_t TGlimraQtCanvas::CreateFont(const TGlimraFontDescription&, TGlimraFontMetrics& metrics) {
    metrics = {};
    return 0;
}

void TGlimraQtCanvas::DrawText(const std::string&, uint64_t, const TGlimraWebColor&, float, float,
                               float, float) {}

// 96 pixels to 72 points, cut towards zero: 10 points are 13.33 and give 13.
float TGlimraQtCanvas::PtToPx(float points) {
    return std::trunc(points * 96 / 72);
}

std::unique_ptr<TGlimraSurface> TGlimraQtCanvas::CreateSurface(int32_t width, int32_t height) {
    return std::make_unique<TGlimraD2DSurface>(width, height);
}

TGlimraImage* TGlimraQtCanvas::LoadImage(const std::string&) {
    return nullptr;
}

TGlimraImage* TGlimraQtCanvas::CreateImageFromPixels(int32_t width, int32_t height,
                                                     const uint8_t* pixels, int32_t stride) {
    // The area is computed in 64 bits because 65536 x 65536 would not fit in int32_t.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4 ||
        int64_t(width) * height > 67108864)
        return nullptr;
    auto image = std::make_unique<TGlimraD2DImage>();
    // A QImage built on outside memory only refers to it; copy() gives the image its own pixels,
    // so the caller may release the buffer.
    image->Bitmap = QImage(pixels, width, height, stride, QImage::Format_ARGB32_Premultiplied)
                        .copy();
    if (image->Bitmap.isNull())
        return nullptr;
    m_images.push_back(std::move(image));
    return m_images.back().get();
}

void TGlimraQtCanvas::FreeImage(TGlimraImage* image) {
    // Erasing the owner destroys the image, so the pointer must not be used again. A pointer not
    // in the list removes nothing.
    std::erase_if(m_images, [image](const auto& owned) { return owned.get() == image; });
}

void TGlimraQtCanvas::GetImageSize(TGlimraImage* image, float& width, float& height) {
    auto* own = dynamic_cast<TGlimraD2DImage*>(image);
    width = own ? float(own->Bitmap.width()) : 0;
    height = own ? float(own->Bitmap.height()) : 0;
}

void TGlimraQtCanvas::DrawImage(TGlimraImage* image, float x, float y, float w, float h) {
    auto* own = dynamic_cast<TGlimraD2DImage*>(image);
    // Written as !(w > 0) so that NaN is refused too. One infinite or NaN term makes the whole sum
    // non-finite.
    if (!m_painter || !own || own->Bitmap.isNull() || !(w > 0) || !(h > 0) ||
        !std::isfinite(x + y + w + h))
        return;
    m_painter->drawImage(PixelSnapRect(x, y, w, h), own->Bitmap);
}
