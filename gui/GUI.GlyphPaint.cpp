#include "GUI.GlyphPaint.h"

#include "GUI.Platform.Qt.h"
#include "Glimra.Bitmap.h"
#include "Glimra.ControlBase.h"

#include <QGuiApplication>
#include <QRect>

#include <algorithm>
#include <cstring>

namespace GUI::GlyphPaint {

TGlimraWebColor ColorToWebColor(TColor color, uint8_t alpha) {
    const uint32_t rgb = uint32_t(GUI::Platform::Qt::ColorToRGB(int32_t(color), QGuiApplication::palette()));
    TGlimraWebColor result;
    result.R = uint8_t(rgb & 0xFF);
    result.G = uint8_t((rgb >> 8) & 0xFF);
    result.B = uint8_t((rgb >> 16) & 0xFF);
    result.A = alpha;
    return result;
}

QImage ToLclBitmap(const TGlimraBitmap& bitmap) {
    const int32_t width = bitmap.Width();
    const int32_t height = bitmap.Height();
    if (width <= 0 || height <= 0 || !bitmap.Bits())
        return {};
    // ARGB32 is B, G, R, A in memory on little-endian machines, like the surface.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = bitmap.ScanLine(y);
        uint8_t* to = image.scanLine(y);
        std::memcpy(to, from, size_t(width) * 4);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = to + x * 4;
            const uint32_t a = pixel[3];
            if (a == 0 || a == 255)
                continue;
            for (int c = 0; c < 3; ++c)
                pixel[c] = uint8_t(std::min<uint32_t>(255, (pixel[c] * 255u + a / 2) / a));
        }
    }
    return image;
}

TGlimraDrawingCanvas* BeginControlBitmap(TGlimraBitmap& bitmap, TGlimraDeviceContext* dc,
                                         const QWidget* control, const QRect& rect) {
    TGlimraWebColor transparent;
    transparent.A = 0;
    return bitmap.BeginDrawScaled(dc, rect.width(), rect.height(), transparent,
                                  Glimra::ControlBase::GetControlScale(control));
}

void EndControlBitmap(TGlimraBitmap& bitmap, TGlimraDeviceContext* dc, const QRect& rect) {
    bitmap.PaintTo(dc, rect.x(), rect.y(), rect.width(), rect.height(), false);
}

} // namespace GUI::GlyphPaint
