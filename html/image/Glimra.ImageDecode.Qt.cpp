// Still images through QImageReader.
#include "Glimra.ImageDecode.Qt.h"

#include "Exception.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>

#include <exception>

namespace {

// The frame canvas limit, 8192 x 8192.
constexpr int64_t kMaxPixels = 67108864;
// QImageReader refuses decodes above 128 MB by default; a 16-bit image at the pixel limit takes
// 8 bytes a pixel.
constexpr int kAllocationLimitMb = int(kMaxPixels * 8 / (1024 * 1024));

// Lets QImageReader read a stream in place; a stream that throws reads as an error.
class StreamDevice final : public QIODevice {
public:
    explicit StreamDevice(TStream* stream) : m_stream(stream) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    // The size is read once and the stream rewound, so that position 0 of the device is position 0
    // of the stream. The two must stay in step from here on.
    bool open(OpenMode mode) override {
        try {
            m_size = m_stream->GetSize();
            m_stream->SetPosition(0);
        } catch (const Exception&) {
            return false;
        }
        return QIODevice::open(mode);
    }
    bool seek(qint64 position) override {
        // The base class keeps a position of its own, so it is moved first and the stream then
        // follows to the same place.
        if (!QIODevice::seek(position))
            return false;
        try {
            m_stream->SetPosition(position);
        } catch (const Exception&) {
            return false;
        }
        return true;
    }

protected:
    // An exception must not travel through Qt's code, so it becomes -1, the error value of
    // QIODevice.
    qint64 readData(char* data, qint64 maxSize) override {
        try {
            return qint64(m_stream->Read(data, size_t(maxSize)));
        } catch (const Exception&) {
            return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    TStream* m_stream;
    qint64 m_size = 0;
};

// Limits the area and not the sides: 16384 x 4096 passes just as 8192 x 8192 does. The product is
// formed in 64 bits.
bool withinLimit(const QSize& size) {
    return size.width() > 0 && size.height() > 0 &&
           int64_t(size.width()) * size.height() <= kMaxPixels;
}

} // namespace

bool Glimra::ImageDecode::Qt::ReadStillImage(TStream* stream, TBytes& pixels, int32_t& width,
                                             int32_t& height) {
    TBytes().swap(pixels);
    width = height = 0;
    if (!stream)
        return false;
    StreamDevice device(stream);
    if (!device.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    QImageReader reader(&device);
    // Comes to 512 MB. The setting is static in QImageReader and so applies to every reader in the
    // process.
    reader.setAllocationLimit(kAllocationLimitMb);
    const QSize announced = reader.size();
    // Not every format tells its size up front. An invalid size is let through here and the
    // decoded image is measured after reading.
    if (announced.isValid() && !withinLimit(announced))
        return false;
    QImage image;
    if (!reader.read(&image) || !withinLimit(image.size()))
        return false;
    // One straight-alpha format lets a single loop serve every source. A conversion that fails for
    // lack of memory leaves a null image, caught below.
    if (image.format() != QImage::Format_RGBA64)
        image.convertTo(QImage::Format_RGBA64);
    if (image.isNull())
        return false;
    try {
        pixels.resize(size_t(image.width()) * size_t(image.height()) * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* out = pixels.data();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, out += 4) {
            // Alpha below 256 of 65535 becomes 0, and the pixel is then written as all zeros.
            const unsigned alpha = row[x].alpha() >> 8;
            if (alpha == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            const unsigned red = row[x].red() >> 8, green = row[x].green() >> 8,
                           blue = row[x].blue() >> 8;
            if (alpha == 255) {
                out[0] = uint8_t(blue), out[1] = uint8_t(green), out[2] = uint8_t(red);
            } else {
                // Truncated, not rounded: 200 at alpha 128 gives 25600 / 255 = 100.
                out[0] = uint8_t(blue * alpha / 255);
                out[1] = uint8_t(green * alpha / 255);
                out[2] = uint8_t(red * alpha / 255);
            }
            out[3] = uint8_t(alpha);
        }
    }
    // Set last, so each failure above returns with both sizes still 0.
    width = image.width();
    height = image.height();
    return true;
}

void Glimra::ImageDecode::Qt::InstallStillImageReader() {
    SetPlatformImageReader(&ReadStillImage);
}
