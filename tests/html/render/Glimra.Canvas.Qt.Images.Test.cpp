// Images and surfaces of the Qt canvas, offscreen.
#include "Glimra.Canvas.Qt.h"

#include "CanvasQtTestSupport.h"
#include "Glimra.ImageDecode.h"
#include "Glimra.SvgRenderer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/resource.h>
#include <zlib.h>

namespace {

using CanvasQtTest::Pixel;

class GlimraCanvasQtImagesGui : public ::testing::Test {
protected:
    void SetUp() override { CanvasQtTest::EnsureApplication(); }

    static const QImage& bitmapOf(TGlimraImage* image) {
        // The cast is unchecked, so pass only images known to be of this type, after the test has
        // ruled out null.
        return static_cast<TGlimraD2DImage*>(image)->Bitmap;
    }

    TGlimraQtCanvas canvas;
};

std::string pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The bytes are copied out as they are, embedded zeros included, so the string can serve as a
    // file or a stream.
    return bytes.toStdString();
}

// A 10 x 10 image: red in the top-left 5 x 5 quarter, blue elsewhere.
QImage quarterImage() {
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    // The temporary painter is destroyed at the end of this statement, so painting is over before
    // the image is returned.
    QPainter(&image).fillRect(0, 0, 5, 5, Qt::red);
    return image;
}

TEST_F(GlimraCanvasQtImagesGui, PngSuiteDecodesAsPillowDoesPremultiplied) {
    VELMORA_REQUIRE_TESTDATA("pngsuite/png", dir);
    VELMORA_REQUIRE_PACKAGE(
        TestSupport::RunCommand({"/usr/bin/python3", "-c", "import PIL"}) == 0,
        "python3-pil is not installed");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path().string());
    // Directory order is unspecified. The sorted list goes to the script and drives the loop
    // below, which reads the listing and the pixel file in step with it.
    std::sort(files.begin(), files.end());
    TestSupport::TTempDir temp;
    const std::string listing = temp.File("pillow.txt");
    std::vector<std::string> command = {
        "/usr/bin/python3", TestSupport::SourceDir() + "/tests/html/render/pil_pixels.py",
        listing};
    command.insert(command.end(), files.begin(), files.end());
    ASSERT_EQ(TestSupport::RunCommand(command), 0);
    std::istringstream lines(TestSupport::ReadFile(listing));
    // The raw pixels of the decoded images follow one another here without separators; only the
    // sizes in the listing tell where the next one starts.
    const std::string rgba = TestSupport::ReadFile(listing + ".rgba");
    size_t offset = 0, decoded = 0, refused = 0;
    for (const std::string& file : files) {
        std::string name, status;
        ASSERT_TRUE(lines >> name >> status);
        SCOPED_TRACE(name);
        TGlimraImage* image = canvas.LoadImage(file);
        // The x files are broken on purpose; Pillow does not check every CRC.
        if (name[0] == 'x') {
            EXPECT_EQ(image, nullptr);
            ++refused;
        }
        if (status == "failed") {
            EXPECT_EQ(name[0], 'x');
            // A failed entry is taken to have no size and no pixels, so the loop must leave before
            // it reads either.
            continue;
        }
        int width = 0, height = 0;
        ASSERT_TRUE(lines >> width >> height);
        const size_t size = size_t(width) * height * 4;
        ASSERT_LE(offset + size, rgba.size());
        const auto* expected = reinterpret_cast<const uint8_t*>(rgba.data() + offset);
        // The offset moves on before the skips below. If it moved only for compared images, the
        // ones after a skipped file would be checked against the wrong pixels.
        offset += size;
        // Qt's reader ignores the tRNS colour of 16-bit RGB images, which Pillow keys out.
        if (name[0] == 'x' || name == "tbbn2c16.png" || name == "tbgn2c16.png")
            continue;
        ASSERT_NE(image, nullptr);
        const QImage& bitmap = bitmapOf(image);
        ASSERT_EQ(bitmap.width(), width);
        ASSERT_EQ(bitmap.height(), height);
        ASSERT_EQ(bitmap.format(), QImage::Format_ARGB32_Premultiplied);
        int worst = 0;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const uint8_t* straight = expected + (size_t(y) * width + x) * 4;
                const unsigned alpha = straight[3];
                // The reference is straight RGBA, so it is premultiplied here with rounding to
                // nearest: 201 at alpha 128 is 100.9, and (25728 + 127) / 255 gives 101.
                const int want[4] = {int((straight[0] * alpha + 127) / 255),
                                     int((straight[1] * alpha + 127) / 255),
                                     int((straight[2] * alpha + 127) / 255), int(alpha)};
                // The row is read as raw QRgb because QImage::pixel would undo the
                // premultiplication and add its own rounding.
                const int got[4] = {qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x])};
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(want[c] - got[c]));
            }
        }
        // One step of difference is allowed, since two ways of premultiplying can round
        // differently. The worst value is gathered first, so that an image reports one failure
        // rather than one for each pixel.
        EXPECT_LE(worst, 1);
        canvas.FreeImage(image);
        ++decoded;
    }
    // The two counts keep the test from passing on an empty or shortened set of files, where the
    // loop would have compared little or nothing.
    EXPECT_GT(decoded, 150u);
    EXPECT_EQ(refused, 14u);
}

TEST_F(GlimraCanvasQtImagesGui, WebPGoesThroughTheEngineDecoder) {
    VELMORA_REQUIRE_TESTDATA("webp/libwebp-test-data/alpha_filter_1.webp", file);
    const std::string bytes = TestSupport::ReadFile(file);
    int32_t width = 0, height = 0;
    TBytes expected;
    ASSERT_TRUE(Glimra::ImageDecode::DecodeWebPPremultiplied(
        reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()), width, height,
        expected));
    TMemoryStream stream(bytes);
    // Both ways in, by file and by stream, must give the bytes the engine's decoder gives, without
    // the tolerance that the PNG test allows.
    for (TGlimraImage* image : {canvas.LoadImage(file), canvas.CreateImageFromStream(&stream)}) {
        ASSERT_NE(image, nullptr);
        const QImage& bitmap = bitmapOf(image);
        ASSERT_EQ(bitmap.width(), width);
        ASSERT_EQ(bitmap.height(), height);
        // Rows are compared one at a time because the decoder's rows are packed at width * 4
        // bytes, while QImage finds its own through constScanLine.
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(std::memcmp(bitmap.constScanLine(y), expected.data() + size_t(y) * width * 4,
                                  size_t(width) * 4),
                      0)
                << "row " << y;
    }
}

// The PNG signature and an IHDR chunk claiming the size, then a tiny IDAT and IEND.
std::string pngHeader(uint32_t width, uint32_t height) {
    // Starting from a real 1 x 1 PNG keeps the signature and chunk layout valid, so that only the
    // claimed size is out of the ordinary.
    QImage small(1, 1, QImage::Format_ARGB32);
    small.fill(Qt::red);
    std::string png = pngBytes(small);
    // The width starts at byte 16, after 8 bytes of signature, 4 of length and 4 of chunk type,
    // and the height at 20. Both are big-endian: 8193 is 0x2001 and is stored as 00 00 20 01.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    // The IHDR CRC covers type and data, bytes 12 ... 28.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    // The new checksum replaces the old one at byte 29. With a stale one the file could be refused
    // as damaged, and the size would not be tested.
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

long maxResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is the peak in kilobytes since the process started. It does not fall when
    // memory is freed, so a difference of two readings shows a large allocation even after its
    // release.
    return usage.ru_maxrss;
}

TEST_F(GlimraCanvasQtImagesGui, BadImagesGiveNone) {
    TestSupport::TTempDir dir;
    const std::string png = pngBytes(quarterImage());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"11 bytes of a PNG", png.substr(0, 11)},
        {"a PNG cut in its data", png.substr(0, png.size() - 30)},
        {"no image at all", std::string(200, 'x')},
        {"a header claiming 8193 x 8193", pngHeader(8193, 8193)},
        {"a header claiming 2^31 - 1 rows", pngHeader(1, 0x7FFFFFFF)},
        {"empty", ""},
    };
    // Read after the test images are built, so their cost is not counted. A full decode needs 8193
    // * 8193 * 4 bytes, far over the 100 MB of growth allowed below.
    const long before = maxResidentKb();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("image.png");
        TestSupport::WriteFile(file, c.bytes);
        EXPECT_EQ(canvas.LoadImage(file), nullptr);
        // The same bytes go through the stream path too, so both ways in must refuse them.
        TMemoryStream stream(c.bytes);
        EXPECT_EQ(canvas.CreateImageFromStream(&stream), nullptr);
    }
    // Decoding 8193 x 8193 would have taken 256 MB.
    EXPECT_LT(maxResidentKb() - before, 100 * 1024);
    EXPECT_EQ(canvas.LoadImage(dir.File("missing.png")), nullptr);
    EXPECT_EQ(canvas.CreateImageFromStream(nullptr), nullptr);

    const uint8_t pixels[16] = {};
    EXPECT_EQ(canvas.CreateImageFromPixels(2, 2, nullptr, 8), nullptr);
    EXPECT_EQ(canvas.CreateImageFromPixels(0, 2, pixels, 8), nullptr);
    // A row of two pixels needs 8 bytes, so a stride of 7 is refused.
    EXPECT_EQ(canvas.CreateImageFromPixels(2, 2, pixels, 7), nullptr);
    // The stride fits here and only the size is too large. The buffer holds 16 bytes, so the
    // refusal has to come before any pixel is read.
    EXPECT_EQ(canvas.CreateImageFromPixels(8193, 8193, pixels, 8193 * 4), nullptr);
    // Starting from 1 shows that the zeros are written by the call and not left over.
    float width = 1, height = 1;
    canvas.GetImageSize(nullptr, width, height);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
    int foreign = 0;
    // The canvas must recognise its images by address: this pointer leads to an int, and reading
    // it as an image would be undefined.
    canvas.FreeImage(reinterpret_cast<TGlimraImage*>(&foreign)); // not the canvas's: ignored
}

TEST_F(GlimraCanvasQtImagesGui, PixelsAreCopied) {
    // Two premultiplied BGRA pixels per row, with two bytes of padding.
    uint8_t pixels[20] = {10, 20, 30, 255, 5, 5, 5, 128, 0, 0, 1, 2, 3, 255, 4, 5, 6, 255, 0, 0};
    // The stride is 10: two pixels of 4 bytes and the 2 bytes of padding, so the second row starts
    // at pixels[10].
    TGlimraImage* image = canvas.CreateImageFromPixels(2, 2, pixels, 10);
    ASSERT_NE(image, nullptr);
    // Changed after the image was made; the first pixel must still have its old blue of 10.
    pixels[0] = 99;
    const QImage& bitmap = bitmapOf(image);
    EXPECT_EQ(bitmap.pixel(0, 0), qRgba(30, 20, 10, 255));
    // This pixel is half transparent, so it is read raw: pixel() would return the straight colour,
    // about 10 for each channel instead of the stored 5. The opaque pixels around it read the same
    // both ways.
    EXPECT_EQ(reinterpret_cast<const QRgb*>(bitmap.constScanLine(0))[1], qRgba(5, 5, 5, 128));
    EXPECT_EQ(bitmap.pixel(1, 1), qRgba(6, 5, 4, 255));
    float width = 0, height = 0;
    canvas.GetImageSize(image, width, height);
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(height, 2.0f);
    float ratio = 1;
    // An image made of pixels has a size but no ratio of its own: the call returns false and sets
    // the output to 0.
    EXPECT_FALSE(canvas.GetImageAspectRatio(image, ratio));
    EXPECT_EQ(ratio, 0.0f);
    EXPECT_EQ(canvas.GetSvgRenderer(image), nullptr);
}

TEST_F(GlimraCanvasQtImagesGui, StretchedAndTiledImages) {
    // The temporary stream lives until the end of the full statement, long enough for the decoding
    // inside the call.
    TGlimraImage* image =
        canvas.CreateImageFromStream(std::make_unique<TMemoryStream>(pngBytes(quarterImage())).get());
    ASSERT_NE(image, nullptr);
    CanvasQtTest::TFrame frame(canvas, 100, 100);
    // The first tile is placed at (5, 5), but the area to fill starts at (0, 0), so tiles must
    // also run back from there, to -15.
    canvas.DrawImageRepeat(image, 5, 5, 20, 20, 0, 0, 100, 100);
    const QImage& tiled = frame.Finish();
    // Tiles start at 5 and 25 on both axes: the red quarter covers 5 ... 15 and 25 ... 35.
    for (int at : {6, 13, 26, 33, 46})
        EXPECT_EQ(Pixel(tiled, at, at), QColor(Qt::red)) << at;
    // Pixel 3 is 18 px into the tile that starts at -15, so it proves the backward repeat. The
    // samples keep away from the colour edges, where scaling 10 px up to 20 may blend.
    for (int at : {3, 17, 23, 37})
        EXPECT_EQ(Pixel(tiled, at, at), QColor(Qt::blue)) << at;
    EXPECT_EQ(Pixel(tiled, 99, 99), QColor(Qt::blue));

    TGlimraQtCanvas other;
    CanvasQtTest::TFrame stretched(other, 60, 60);
    TGlimraImage* copy = other.CreateImageFromStream(
        std::make_unique<TMemoryStream>(pngBytes(quarterImage())).get());
    other.DrawImage(copy, 10.4f, 10.4f, 40, 40);
    const QImage& drawn = stretched.Finish();
    // Snapped to (10, 10, 40, 40): red up to about 30, blue below and right of it.
    EXPECT_EQ(Pixel(drawn, 9, 9).alpha(), 0);
    EXPECT_EQ(Pixel(drawn, 11, 11), QColor(Qt::red));
    EXPECT_EQ(Pixel(drawn, 48, 48), QColor(Qt::blue));
    // The image spans 10 to 49, so 9 and 50 are the nearest pixels outside it and must stay clear.
    EXPECT_EQ(Pixel(drawn, 50, 50).alpha(), 0);
    EXPECT_EQ(Pixel(drawn, 11, 48), QColor(Qt::blue));
}

// Records what the canvas asks of an SVG image's renderer.
class TStubSvgRenderer : public TGlimraSvgRendererBase {
public:
    // The path and state calls do nothing, as the test draws through the installed callback and
    // looks only at the rectangle passed to it.
    void MoveTo(float, float) override {}
    void LineTo(float, float) override {}
    void CubicTo(float, float, float, float, float, float) override {}
    void ClosePath() override {}
    void Save() override {}
    void Restore() override {}
    void MultiplyTransform(const TGlimraMatrix&) override {}
    void PaintPath(const TGlimraSvgState&) override {}
    void PushLayer(float) override {}
    void PopLayer() override {}
    void ClipToPath(bool) override {}
    void PushImageMask(const std::string&, float, float, float, float) override {}
    void PopMask() override {}
    float MeasureText(const std::string&, const TGlimraSvgState&) override { return 0; }

    // Filled by the render callback, one {x, y, w, h} entry for each time the canvas draws the
    // image.
    std::vector<std::vector<float>> Rendered;
};

TEST_F(GlimraCanvasQtImagesGui, SvgImagesUseTheInstalledRenderer) {
    TestSupport::TTempDir dir;
    const std::string sized = "<svg xmlns='http://www.w3.org/2000/svg' width='40.4' height='19.6'/>";
    const std::string unsized = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 10'/>";
    TestSupport::WriteFile(dir.File("sized.SVG"), sized);
    TestSupport::WriteFile(dir.File("unsized.svg"), unsized);
    TestSupport::WriteFile(dir.File("empty.svg"), "");

    EXPECT_EQ(canvas.LoadImage(dir.File("sized.SVG")), nullptr); // no renderer installed yet
    TGlimraCanvas* boundTo = nullptr;
    // The renderer is installed for no particular canvas, so it outlasts this one; the last line
    // of the test clears it again. The first callback creates a renderer for a canvas, the second
    // draws with it.
    Glimra::Canvas::Qt::SetSvgImageRenderer(
        {[&boundTo](TGlimraCanvas& target) {
             boundTo = &target;
             return std::make_unique<TStubSvgRenderer>();
         },
         [](TGlimraSvgRendererBase& renderer, float x, float y, float w, float h) {
             static_cast<TStubSvgRenderer&>(renderer).Rendered.push_back({x, y, w, h});
         }});

    // The extension is in capitals, so the file type must be recognised whatever the case.
    TGlimraImage* image = canvas.LoadImage(dir.File("sized.SVG"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(boundTo, &canvas);
    float width = 0, height = 0, ratio = 1;
    canvas.GetImageSize(image, width, height);
    // The size is rounded to whole pixels: 40.4 goes down to 40 and 19.6 up to 20.
    EXPECT_EQ(width, 40.0f);
    EXPECT_EQ(height, 20.0f);
    EXPECT_FALSE(canvas.GetImageAspectRatio(image, ratio));
    // The cast holds because the factory installed above makes nothing but stubs.
    auto* renderer = static_cast<TStubSvgRenderer*>(canvas.GetSvgRenderer(image));
    ASSERT_NE(renderer, nullptr);
    {
        // The frame is closed at the end of this block, so the record is read after the drawing
        // has ended.
        CanvasQtTest::TFrame frame(canvas, 50, 50);
        canvas.DrawImage(image, 1, 2, 30, 40);
    }
    // Exactly one call with the requested rectangle: the image's own 40 x 20 size does not change
    // it.
    EXPECT_EQ(renderer->Rendered, (std::vector<std::vector<float>>{{1, 2, 30, 40}}));

    TGlimraImage* viewBoxOnly = canvas.LoadImage(dir.File("unsized.svg"));
    ASSERT_NE(viewBoxOnly, nullptr);
    // With only a viewBox there is no size to report but there is a ratio, 30 / 10 = 3.
    EXPECT_TRUE(canvas.GetImageAspectRatio(viewBoxOnly, ratio));
    EXPECT_FLOAT_EQ(ratio, 3.0f);
    EXPECT_EQ(canvas.LoadImage(dir.File("empty.svg")), nullptr);
    EXPECT_EQ(canvas.LoadImage(dir.File("missing.svg")), nullptr);
    // A length of 0 is refused even with valid data, and the next call shows the reverse, a length
    // without data.
    EXPECT_EQ(canvas.CreateSvgImage(sized.data(), 0), nullptr);
    EXPECT_EQ(canvas.CreateSvgImage(nullptr, 10), nullptr);
    Glimra::Canvas::Qt::SetSvgImageRenderer({});
}

TEST_F(GlimraCanvasQtImagesGui, SurfacesBlitAndDraw) {
    // A surface: left half transparent, right half half-transparent red (premultiplied 128).
    std::unique_ptr<TGlimraSurface> surface = canvas.CreateBitmap(4, 2);
    ASSERT_NE(surface, nullptr);
    auto& image = static_cast<TGlimraD2DSurface&>(*surface).Image;
    image.fill(Qt::transparent);
    // Painted over transparent pixels, the colour is stored premultiplied as (128, 0, 0, 128).
    QPainter(&image).fillRect(2, 0, 2, 2, QColor(255, 0, 0, 128));
    const struct {
        const char* name;
        bool opaque;
        int w, h;
        QColor left, right;
    } cases[] = {
        {"blended", false, 4, 2, Qt::white, QColor(255, 127, 127)},
        {"copied", true, 4, 2, QColor(0, 0, 0, 0), QColor(255, 0, 0, 128)},
        {"copied stretched", true, 8, 4, QColor(0, 0, 0, 0), QColor(255, 0, 0, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage window(10, 10, QImage::Format_ARGB32_Premultiplied);
        window.fill(Qt::white);
        {
            QPainter painter(&window);
            TGlimraDeviceContext dc(&painter);
            surface->BlitTo(&dc, 1, 1, c.w, c.h, c.opaque);
        }
        // The blit starts at x = 1, so column c.w is its last: 4 for the plain cases and 8 for the
        // stretched one.
        const QColor left = Pixel(window, 1, 1), right = Pixel(window, c.w, 1);
        // Alpha is compared first, and the colour only where it is not zero, as a fully
        // transparent pixel has no meaningful colour.
        EXPECT_EQ(left.alpha(), c.left.alpha());
        if (c.left.alpha() != 0) {
            EXPECT_EQ(left, c.left);
        }
        // Blended over white, red stays at 255 while green keeps 127 / 255 of the white, hence
        // (255, 127, 127). A copy replaces the white, so the half-transparent red arrives
        // unchanged.
        EXPECT_NEAR(right.red(), c.right.red(), 1);
        EXPECT_NEAR(right.green(), c.right.green(), 1);
        EXPECT_NEAR(right.alpha(), c.right.alpha(), 1);
        EXPECT_EQ(Pixel(window, 0, 0), QColor(Qt::white));
        EXPECT_EQ(Pixel(window, c.w + 1, c.h + 1), QColor(Qt::white));
    }

    CanvasQtTest::TFrame frame(canvas, 10, 10);
    canvas.FillRect(0, 0, 10, 10, CanvasQtTest::Rgba(0, 0, 255));
    canvas.DrawSurface(surface.get(), 0, 0, 4, 2, 0.5f);
    // An opacity that is not a number must draw nothing: (3, 4) lies under the red half and is
    // still blue below.
    canvas.DrawSurface(surface.get(), 0, 4, 4, 2, std::numeric_limits<float>::quiet_NaN());
    const QImage& drawn = frame.Finish();
    const QColor over = Pixel(drawn, 3, 0);
    EXPECT_NEAR(over.red(), 64, 2); // a quarter of red over blue
    EXPECT_NEAR(over.blue(), 191, 2);
    EXPECT_EQ(Pixel(drawn, 0, 0), QColor(Qt::blue));
    EXPECT_EQ(Pixel(drawn, 3, 4), QColor(Qt::blue));
}

} // namespace
