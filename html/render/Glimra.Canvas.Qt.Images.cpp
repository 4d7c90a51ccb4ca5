// Images and surfaces of the Qt canvas: files, streams, pixels and SVG documents; drawn
// stretched or tiled.
#include "Glimra.Canvas.Qt.h"

#include "Glimra.Canvas.Qt.Internal.h"

#include "Glimra.SvgRenderer.h"

#include "Streams.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

namespace {

// Turns files, streams, raw pixels and SVG bytes into image records owned by the canvas in
// m_images, and paints them or off-screen surfaces through QPainter. Loading tries readImage first
// and falls back to the base class's stream decoders, unless the image was refused as too large.
// SVG data goes to a pluggable renderer instead, which has to be installed through
// SetSvgImageRenderer before an SVG can load. Callers hold plain pointers as handles, and the
// methods that take one look it up with imageRecord before using it. A record lives until
// FreeImage removes it or the canvas goes.
constexpr int64_t kMaxImagePixels = 67108864;
// QImageReader refuses decodes above its allocation limit (128 MB unless raised); a 16-bit
// image at the pixel limit takes 8 bytes a pixel.
constexpr int kAllocationLimitMb = int(kMaxImagePixels * 8 / (1024 * 1024));

// One set of SVG callbacks for the whole process, built on first use, so installing it does not
// depend on the order in which static objects are initialised.
Glimra::Canvas::Qt::TSvgImageRenderer& svgImageRenderer() {
    static Glimra::Canvas::Qt::TSvgImageRenderer renderer;
    return renderer;
}

// The limit equals 8192 x 8192. The product is taken in 64 bits because two int sides, say 65536 x
// 65536, would overflow before the comparison.
bool isDecodableSize(const QSize& size) {
    return size.width() > 0 && size.height() > 0 &&
           int64_t(size.width()) * size.height() <= kMaxImagePixels;
}

// A RIFF file has its tag in bytes 0 to 3, a length in 4 to 7 and the content type in 8 to 11, so
// a head shorter than 12 bytes cannot match.
bool isWebP(const QByteArray& head) {
    return head.size() >= 12 && std::memcmp(head.constData(), "RIFF", 4) == 0 &&
           std::memcmp(head.constData() + 8, "WEBP", 4) == 0;
}

// The image QImageReader decodes from the device, premultiplied; null when it cannot, for WebP
// (which the engine's own decoder reads) and when the size is above the limit. Oversize is
// refused from the header when the format tells the size before decoding, and sets tooLarge:
// such an image is none, whoever else could read it.
QImage readImage(QIODevice& device, bool& tooLarge) {
    tooLarge = false;
    // peek leaves the device at its position, so the reader below still sees the header.
    if (isWebP(device.peek(12)))
        return {};
    QImageReader reader(&device);
    // The content decides the format, so a PNG named .jpg still decodes.
    reader.setDecideFormatFromContent(true);
    // This setting is static in QImageReader: it holds for every reader in the process, not just
    // this one.
    reader.setAllocationLimit(kAllocationLimitMb);
    // Not every format tells its size up front; an invalid size here means unknown, not bad, and
    // the check then waits until after decoding.
    const QSize announced = reader.size();
    if (announced.isValid() && !isDecodableSize(announced)) {
        tooLarge = true;
        return {};
    }
    QImage image;
    // A failed decode leaves tooLarge false, which tells the caller that another decoder may still
    // try.
    if (!reader.read(&image))
        return {};
    if (!isDecodableSize(image.size())) {
        tooLarge = true;
        return {};
    }
    // One pixel format for all decoded bitmaps, the same one CreateImageFromPixels and shiftedTile
    // use.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The dot must come after the last slash: "icons.svg/logo" has no extension here, while
// "icons/logo.SVG" counts as SVG. Only ASCII letters are lowered, so the locale plays no part.
bool hasSvgExtension(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = fileName.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension == ".svg";
}

// The whole file; false when it cannot be opened or read.
bool readFile(const std::string& fileName, std::string& bytes) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return false; // a file too large to hold
    }
    return !in.bad();
}

// Rejects NaN and infinities as well as empty or negative sizes, so that they reach neither the
// pixel snapping nor the scale divisions of the drawing methods.
bool usableRect(float x, float y, float w, float h) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) &&
           w > 0 && h > 0;
}

} // namespace

// Affects every canvas at once. Images already loaded keep the renderer object they were created
// with, but DrawImage passes it to the RenderToRect installed at that moment, so a replacement has
// to accept the older objects.
void Glimra::Canvas::Qt::SetSvgImageRenderer(TSvgImageRenderer renderer) {
    svgImageRenderer() = std::move(renderer);
}

// Defined here, where Glimra.SvgRenderer.h is included, because deleting the owned SvgRenderer
// needs its complete type.
TGlimraD2DImage::~TGlimraD2DImage() = default;

void TGlimraD2DSurface::BlitTo(TGlimraDeviceContext* dc, int32_t x, int32_t y, int32_t width,
                               int32_t height, bool opaque) {
    if (!dc || !dc->Painter || Image.isNull() || width <= 0 || height <= 0)
        return;
    QPainter& painter = *dc->Painter;
    // save and restore bracket the change of composition mode and hint, so the target's painter
    // gets its own state back.
    painter.save();
    // Source replaces the target pixels, alpha included; SourceOver lets the target show through
    // transparent parts of the surface.
    painter.setCompositionMode(opaque ? QPainter::CompositionMode_Source
                                      : QPainter::CompositionMode_SourceOver);
    // At equal size the pixels are copied one to one; smoothing is asked for only when the image
    // is stretched.
    if (width == Image.width() && height == Image.height()) {
        painter.drawImage(QPoint(x, y), Image);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(x, y, width, height), Image);
    }
    painter.restore();
}

std::unique_ptr<TGlimraSurface> TGlimraQtCanvas::CreateSurface(int32_t width, int32_t height) {
    return std::make_unique<TGlimraD2DSurface>(width, height);
}

void TGlimraQtCanvas::DrawSurface(TGlimraSurface* surface, float x, float y, float w, float h,
                                  float opacity) {
    // The cast gives null for a null surface and for one of another class, and both end in the
    // return below.
    auto* own = dynamic_cast<TGlimraD2DSurface*>(surface);
    // Written as !(opacity > 0) so that NaN is refused along with zero and negative values.
    if (!m_painter || !own || own->Image.isNull() || !usableRect(x, y, w, h) ||
        !(opacity > 0))
        return;
    const double previous = m_painter->opacity();
    // Multiplies with the opacity already in force: 0.5 inside a group at 0.5 paints at 0.25.
    // Values above 1 count as 1.
    m_painter->setOpacity(previous * std::min(opacity, 1.0f));
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->drawImage(PixelSnapRect(x, y, w, h), own->Image);
    m_painter->setOpacity(previous);
}

// Compares addresses only and never reads through the handle, so null, a freed image or one of
// another canvas is answered with null instead of being dereferenced.
TGlimraD2DImage* TGlimraQtCanvas::imageRecord(TGlimraImage* image) const {
    if (!image)
        return nullptr;
    for (const auto& owned : m_images)
        if (owned.get() == image)
            return owned.get();
    return nullptr;
}

// The list holds owning pointers, so the returned address stays valid when the list grows or other
// images are erased.
TGlimraD2DImage* TGlimraQtCanvas::addImage(std::unique_ptr<TGlimraD2DImage> image) {
    m_images.push_back(std::move(image));
    return m_images.back().get();
}

TGlimraImage* TGlimraQtCanvas::LoadImage(const std::string& fileName) {
    if (hasSvgExtension(fileName))
        return loadSvgFile(fileName);
    {
        // The inner block closes the file before the fallback opens it a second time.
        QFile file(QFile::decodeName(fileName.c_str()));
        if (file.open(QIODevice::ReadOnly)) {
            bool tooLarge = false;
            QImage decoded = readImage(file, tooLarge);
            // Returning here keeps an oversized image from being offered to the stream decoders.
            if (tooLarge)
                return nullptr;
            if (!decoded.isNull()) {
                auto image = std::make_unique<TGlimraD2DImage>();
                image->Width = decoded.width();
                image->Height = decoded.height();
                image->Bitmap = std::move(decoded);
                return addImage(std::move(image));
            }
        }
    }
    // What QImageReader cannot read goes through the stream decoders (WebP among them).
    std::string bytes;
    if (!readFile(fileName, bytes) || bytes.size() < 12)
        return nullptr;
    TMemoryStream stream(std::move(bytes));
    return CreateImageFromStream(&stream);
}

TGlimraImage* TGlimraQtCanvas::loadSvgFile(const std::string& fileName) {
    std::string bytes;
    // CreateSvgImage takes a 32-bit size, so a longer file is refused rather than cut by the cast.
    if (!readFile(fileName, bytes) || bytes.empty() || bytes.size() > size_t(INT32_MAX))
        return nullptr;
    return CreateSvgImage(bytes.data(), int32_t(bytes.size()));
}

TGlimraImage* TGlimraQtCanvas::CreateImageFromStream(TStream* stream) {
    if (!stream)
        return nullptr;
    QByteArray bytes;
    try {
        const int64_t size = stream->GetSize();
        if (size <= 0 || size > int64_t(INT32_MAX))
            return nullptr;
        // GetSize is only the expected length; the buffer is trimmed to what really arrived after
        // the loop.
        bytes.resize(qsizetype(size));
        // Reads from the start wherever the caller left the position.
        stream->SetPosition(0);
        qsizetype done = 0;
        // Read may deliver less than asked, so the loop goes on from the bytes already stored;
        // zero bytes ends it early.
        while (done < bytes.size()) {
            const size_t got = stream->Read(bytes.data() + done, size_t(bytes.size() - done));
            if (got == 0)
                break;
            done += qsizetype(got);
        }
        bytes.resize(done);
    } catch (const std::exception&) {
        return nullptr; // a stream that fails while read, or too large to copy
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    bool tooLarge = false;
    QImage decoded = readImage(buffer, tooLarge);
    if (tooLarge)
        return nullptr;
    if (!decoded.isNull()) {
        auto image = std::make_unique<TGlimraD2DImage>();
        image->Width = decoded.width();
        image->Height = decoded.height();
        image->Bitmap = std::move(decoded);
        return addImage(std::move(image));
    }
    // The base class gets the stream itself, not the copy made above.
    return TGlimraCanvas::CreateImageFromStream(stream);
}

TGlimraImage* TGlimraQtCanvas::CreateImageFromPixels(int32_t width, int32_t height,
                                                     const uint8_t* pixels, int32_t stride) {
    // The stride is in bytes and may include padding: a 10-pixel row needs at least 40.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4 ||
        int64_t(width) * height > kMaxImagePixels)
        return nullptr;
    auto image = std::make_unique<TGlimraD2DImage>();
    // A QImage built on outside memory only refers to it; copy() makes the record independent of
    // the caller's buffer. A failed allocation shows up as a null image.
    image->Bitmap =
        QImage(pixels, width, height, stride, QImage::Format_ARGB32_Premultiplied).copy();
    if (image->Bitmap.isNull())
        return nullptr;
    image->Width = width;
    image->Height = height;
    return addImage(std::move(image));
}

TGlimraImage* TGlimraQtCanvas::CreateSvgImage(const void* data, int32_t size) {
    const auto& maker = svgImageRenderer();
    if (!data || size <= 0 || !maker.Create)
        return nullptr;
    // The renderer is created for this canvas, which is why RenderToRect later gets no canvas
    // argument.
    std::unique_ptr<TGlimraSvgRendererBase> renderer = maker.Create(*this);
    float width = 0, height = 0;
    if (!renderer ||
        !renderer->LoadFromBytes(static_cast<const uint8_t*>(data), size, width, height))
        return nullptr;
    auto image = std::make_unique<TGlimraD2DImage>();
    // The clamp keeps the rounded value within int32_t, and a size that is not finite becomes 0:
    // 149.6 gives 150, NaN gives 0.
    image->Width = std::isfinite(width) ? int32_t(std::lround(std::clamp(width, 0.0f, 1e9f))) : 0;
    image->Height =
        std::isfinite(height) ? int32_t(std::lround(std::clamp(height, 0.0f, 1e9f))) : 0;
    // Without a size of its own the document offers only its ratio, which GetImageAspectRatio then
    // reports. Both values are read before the renderer is moved into the record.
    image->NeedsAspectRatio = !renderer->HasIntrinsicSize();
    image->AspectRatio = renderer->AspectRatio();
    image->SvgRenderer = std::move(renderer);
    return addImage(std::move(image));
}

// Null for bitmap images too; the record keeps ownership of the renderer.
TGlimraSvgRendererBase* TGlimraQtCanvas::GetSvgRenderer(TGlimraImage* image) {
    TGlimraD2DImage* own = imageRecord(image);
    return own ? own->SvgRenderer.get() : nullptr;
}

void TGlimraQtCanvas::FreeImage(TGlimraImage* image) {
    // Destroys the record and with it the bitmap or SVG renderer. Null or an unknown handle
    // matches nothing.
    std::erase_if(m_images, [image](const auto& owned) { return owned.get() == image; });
}

void TGlimraQtCanvas::GetImageSize(TGlimraImage* image, float& width, float& height) {
    const TGlimraD2DImage* own = imageRecord(image);
    width = own ? float(own->Width) : 0;
    height = own ? float(own->Height) : 0;
}

bool TGlimraQtCanvas::GetImageAspectRatio(TGlimraImage* image, float& ratio) {
    const TGlimraD2DImage* own = imageRecord(image);
    ratio = 0;
    // False with a ratio of 0 for unknown images and for those that need no ratio.
    if (!own || !own->NeedsAspectRatio)
        return false;
    ratio = own->AspectRatio;
    return true;
}

void TGlimraQtCanvas::DrawImage(TGlimraImage* image, float x, float y, float w, float h) {
    TGlimraD2DImage* own = imageRecord(image);
    if (!m_painter || !own || !usableRect(x, y, w, h))
        return;
    // An SVG record has no bitmap, so this branch returns even when no RenderToRect is installed.
    if (own->SvgRenderer) {
        if (svgImageRenderer().RenderToRect)
            svgImageRenderer().RenderToRect(*own->SvgRenderer, x, y, w, h);
        return;
    }
    if (own->Bitmap.isNull())
        return;
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->drawImage(PixelSnapRect(x, y, w, h), own->Bitmap);
}

void TGlimraQtCanvas::DrawImageRepeat(TGlimraImage* image, float x, float y, float tileW,
                                      float tileH, float areaX, float areaY, float areaW,
                                      float areaH) {
    TGlimraD2DImage* own = imageRecord(image);
    if (!m_painter || !own)
        return;
    if (own->SvgRenderer) {
        // Only bitmaps can serve as a texture brush; SVG tiles are left to the base class.
        TGlimraCanvas::DrawImageRepeat(image, x, y, tileW, tileH, areaX, areaY, areaW, areaH);
        return;
    }
    if (own->Bitmap.isNull() || !usableRect(x, y, tileW, tileH) ||
        !usableRect(areaX, areaY, areaW, areaH))
        return;
    // Maps image pixels to canvas units: a 32-pixel image with tileW 16 is scaled by 0.5 and
    // placed at x, y.
    QTransform tile(double(tileW) / own->Bitmap.width(), 0, 0, double(tileH) / own->Bitmap.height(),
                    x, y);
    QBrush brush(own->Bitmap);
    // A tile at one device pixel per image pixel that starts between device pixels is moved
    // there inside the image, so its edges keep their coverage rather than snapping to whole
    // pixels.
    const QTransform world = m_painter->combinedTransform();
    // Qt applies the left factor first, so this goes from image pixels through canvas units to
    // device pixels. With the 0.5 scale above and a world scale of 2, the result is a pure
    // translation.
    const QTransform device = tile * world;
    if (device.type() <= QTransform::TxTranslate && world.isInvertible()) {
        const double fx = device.dx() - std::floor(device.dx());
        const double fy = device.dy() - std::floor(device.dy());
        // With x = 10.25 and a world scale of 2 the tile starts at device 20.5: fx is 0.5 and goes
        // into the image, while the brush starts at 20. Offsets below a thousandth count as whole.
        if (fx > 1e-3 || fy > 1e-3) {
            brush = QBrush(Glimra::CanvasQt::shiftedTile(own->Bitmap, fx, fy));
            // The painter applies the world transform again when filling, so its inverse is put in
            // to leave just the whole-pixel translation.
            tile = QTransform::fromTranslate(std::floor(device.dx()), std::floor(device.dy())) *
                   world.inverted();
        }
    }
    brush.setTransform(tile);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->fillRect(PixelSnapRect(areaX, areaY, areaW, areaH), brush);
}

QImage Glimra::CanvasQt::shiftedTile(const QImage& source, double fx, double fy) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull() || w <= 0 || h <= 0)
        return image;
    // Weights in 1/256: each pixel takes from itself and its left, upper and upper-left
    // neighbours, wrapping round at the edges.
    const int ax = int(std::lround(fx * 256)), ay = int(std::lround(fy * 256));
    // The four weights sum to 65536. For fx 0.25 and fy 0.5, ax is 64 and ay 128, giving 24576,
    // 8192, 24576 and 8192.
    const int weights[4] = {(256 - ax) * (256 - ay), ax * (256 - ay), (256 - ax) * ay, ax * ay};
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(image.constScanLine(y));
        // Adding h before the remainder makes row 0 take the last row as its upper neighbour, so
        // adjoining tiles meet without a seam.
        const auto* above = reinterpret_cast<const uint8_t*>(image.constScanLine((y + h - 1) % h));
        auto* target = reinterpret_cast<uint8_t*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int left = (x + w - 1) % w;
            for (int c = 0; c < 4; ++c) {
                const int sum = weights[0] * row[4 * x + c] + weights[1] * row[4 * left + c] +
                                weights[2] * above[4 * x + c] + weights[3] * above[4 * left + c];
                // Adding half of 65536 rounds to nearest; as the weights sum to 65536, the result
                // cannot exceed 255.
                target[4 * x + c] = uint8_t((sum + 32768) >> 16);
            }
        }
    }
    return out;
}
