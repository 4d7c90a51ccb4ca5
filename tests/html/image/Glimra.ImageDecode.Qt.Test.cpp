// Still images through the desktop toolkit's reader, offscreen.
#include "Glimra.ImageDecode.Qt.h"

#include "ApngTestWriter.h"
#include "LibpngReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

void application() {
    // QGuiApplication keeps references to argc and argv, so both must live as long as it does;
    // hence the statics.
    static int argc = 1;
    static char name[] = "velmora_html_image_tests";
    static char* argv[] = {name, nullptr};
    // The static initialiser runs once, however many tests call this. The environment has to be
    // set before the constructor, which picks the platform plugin; offscreen lets the tests run
    // without a display.
    static QGuiApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
        ::setenv("QT_SCALE_FACTOR", "1", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        return new QGuiApplication(argc, argv); // lives for the whole test binary
    }();
    (void)instance;
}

std::string rgba16(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha) {
    std::string out;
    // High byte first, the order PNG uses for 16-bit samples.
    for (uint16_t value : {red, green, blue, alpha})
        out += {char(value >> 8), char(value & 0xFF)};
    return out;
}

// A 16-bit RGBA PNG whose low bytes would change most channels if they were rounded to 8 bits
// (0x03FF to 4, 0xFF00 to 254, 0x00FF to 1): only the high bytes may count.
std::string png16() {
    // The third pixel has alpha 0x00FF, whose high byte is 0, so all its channels become 0. In the
    // fourth, alpha 1 leaves red at 255 * 1 / 255 = 1 and green at 128 * 1 / 255 = 0.
    const std::string row = rgba16(0xC9FF, 0x03FF, 0x05FF, 0x80FF) + // half transparent
                            rgba16(0x12FF, 0x34FF, 0x56FF, 0xFF00) + // opaque
                            rgba16(0x77FF, 0x88FF, 0x99FF, 0x00FF) + // transparent
                            rgba16(0xFFFF, 0x80FF, 0x00FF, 0x01FF);  // alpha 1
    return ApngTestWriter::Signature() + ApngTestWriter::Ihdr(4, 1, 16, 6) +
           ApngTestWriter::Chunk("IDAT", ApngTestWriter::Compress({row})) +
           ApngTestWriter::Chunk("IEND", "");
}

// Blue, green, red, alpha; colour c x a div 255 with a = 0x80: 201 -> 100, 3 -> 1, 5 -> 2,
// where rounding would give 101, 2, 3.
const std::vector<uint8_t> kPng16Pixels = {2, 1, 100, 128, 0x56, 0x34, 0x12, 255,
                                           0, 0, 0,   0,   0,    0,    1,    1};

class GlimraImageDecodeQtGui : public ::testing::Test {
protected:
    // The application must exist before the reader is put to use. The reader hook is shared by the
    // whole process, so TearDown clears it and later tests do not inherit it.
    void SetUp() override {
        application();
        Glimra::ImageDecode::Qt::InstallStillImageReader();
    }
    void TearDown() override { Glimra::ImageDecode::SetPlatformImageReader(nullptr); }
};

// Takes over the stream and hands it back placed after its last byte. Loading must still succeed,
// which shows that LoadStillImage reads from the start and not from the current position.
std::unique_ptr<TStream> atEnd(std::unique_ptr<TStream> stream) {
    stream->SetPosition(stream->GetSize());
    return stream;
}

TEST_F(GlimraImageDecodeQtGui, SixteenBitPngKeepsHighBytesPremultipliedByTruncation) {
    // Declared before the streams, so the file stream is destroyed first and the folder is removed
    // after the file is closed.
    TestSupport::TTempDir dir;
    const std::string fileName = dir.File("image.png");
    // The temporary ofstream closes at the end of this statement, so the bytes are on disk before
    // the file is opened for reading.
    std::ofstream(fileName, std::ios::binary) << png16();
    const struct {
        const char* name;
        std::unique_ptr<TStream> stream;
    } cases[] = {
        {"memory", std::make_unique<TMemoryStream>(png16())},
        {"memory at its end", atEnd(std::make_unique<TMemoryStream>(png16()))},
        {"file at its end",
         atEnd(std::make_unique<TFileStream>(fileName, TFileStream::fmOpenRead))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBytes pixels;
        int32_t width = 0, height = 0, stride = 0;
        ASSERT_TRUE(
            Glimra::ImageDecode::LoadStillImage(c.stream.get(), pixels, width, height, stride));
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 1);
        EXPECT_EQ(stride, 16);
        EXPECT_EQ(pixels, kPng16Pixels);
    }
}

TEST_F(GlimraImageDecodeQtGui, EightBitImagesKeepTheirBytes) {
    // Two rows: a half-transparent pixel over an opaque one, as 8-bit RGBA.
    const std::string png =
        ApngTestWriter::Signature() + ApngTestWriter::Ihdr(1, 2, 8, 6) +
        ApngTestWriter::Chunk("IDAT",
                              ApngTestWriter::Compress({std::string("\xC9\x03\xFF\x80", 4),
                                                        std::string("\x01\x02\x03\xFF", 4)})) +
        ApngTestWriter::Chunk("IEND", "");
    TMemoryStream stream(png);
    TBytes pixels;
    int32_t width = 0, height = 0, stride = 0;
    ASSERT_TRUE(Glimra::ImageDecode::LoadStillImage(&stream, pixels, width, height, stride));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
    // Blue 255 * 128 / 255 = 128, green 3 * 128 / 255 = 1, red 201 * 128 / 255 = 100. The opaque
    // second row changes only its byte order, and it follows directly, without padding.
    EXPECT_EQ(pixels, (TBytes{128, 1, 100, 128, 3, 2, 1, 255}));
}

TEST_F(GlimraImageDecodeQtGui, PngSuiteEqualsLibpngPremultipliedByTruncation) {
    VELMORA_REQUIRE_TESTDATA("pngsuite/png", dir);
    size_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png" || name[0] == 'x')
            continue; // the x files are broken on purpose
        // Qt's reader ignores the tRNS colour of 16-bit RGB images; libpng keys it out.
        if (name == "tbbn2c16.png" || name == "tbgn2c16.png")
            continue;
        SCOPED_TRACE(name);
        LibpngReader::TPngImage expected = LibpngReader::readWithLibpng(entry.path().string());
        ASSERT_TRUE(expected.ok);
        // libpng delivers straight alpha, so the expected colours are multiplied here with the
        // same integer division the reader must match. Alpha 255 leaves a colour as it is, alpha 0
        // makes it 0.
        for (size_t i = 0; i < expected.bgra.size(); i += 4) {
            const unsigned alpha = expected.bgra[i + 3];
            for (size_t c = 0; c < 3; ++c)
                expected.bgra[i + c] = uint8_t(expected.bgra[i + c] * alpha / 255);
        }
        TFileStream file(entry.path().string(), TFileStream::fmOpenRead);
        TBytes pixels;
        int32_t width = 0, height = 0, stride = 0;
        ASSERT_TRUE(Glimra::ImageDecode::LoadStillImage(&file, pixels, width, height, stride));
        EXPECT_EQ(width, int32_t(expected.width));
        EXPECT_EQ(height, int32_t(expected.height));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole images. Equal vectors
        // also mean equal sizes, so padded rows would fail.
        EXPECT_TRUE(pixels == expected.bgra);
        ++compared;
    }
    // Without this, an empty or wrong folder would pass with nothing compared.
    EXPECT_GT(compared, 150u);
}

// Read fails past the PNG header, as a failing disk would.
class FailingStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    size_t Read(void* buffer, size_t count) override {
        // The signature and IHDR take 8 + 25 = 33 bytes, so they can still be read. A read that
        // would end past byte 40 throws before it copies anything: at position 33, seven bytes
        // work and eight do not.
        if (GetPosition() + int64_t(count) > 40)
            throw EStreamError("Stream read error");
        return TMemoryStream::Read(buffer, count);
    }
};

TEST_F(GlimraImageDecodeQtGui, RefusesWhatItCannotRead) {
    std::string damagedWebP;
    {
        const uint8_t rgba[] = {1, 2, 3, 128};
        uint8_t* encoded = nullptr;
        const size_t size = WebPEncodeLosslessRGBA(rgba, 1, 1, 4, &encoded);
        // Drops the last four bytes while the header still states the full size. The bytes are
        // copied here, so the encoder's buffer can be freed right after.
        damagedWebP.assign(reinterpret_cast<const char*>(encoded), size - 4);
        WebPFree(encoded);
    }
    // Writes any size into the header but only four bytes of pixels, so huge dimensions can be
    // tested with a tiny file.
    const auto header = [](uint32_t width, uint32_t height) {
        return ApngTestWriter::Signature() + ApngTestWriter::Ihdr(width, height, 8, 6) +
               ApngTestWriter::Chunk("IDAT", ApngTestWriter::Compress({std::string(4, '\0')})) +
               ApngTestWriter::Chunk("IEND", "");
    };
    // 8193 x 8192 is one column more than 2^26 pixels, which take 256 MiB at four bytes each. The
    // PNG cut at 50 bytes keeps its header and nine bytes of IDAT data. The throwing stream must
    // end in a plain false, as an escaping exception would fail the test.
    const struct {
        const char* name;
        std::unique_ptr<TStream> stream;
    } cases[] = {
        {"damaged WebP", std::make_unique<TMemoryStream>(damagedWebP)},
        {"no image", std::make_unique<TMemoryStream>(std::string(64, 'x'))},
        {"PNG cut short", std::make_unique<TMemoryStream>(png16().substr(0, 50))},
        {"8193 x 8192 pixels", std::make_unique<TMemoryStream>(header(8193, 8192))},
        {"2^31 - 1 rows", std::make_unique<TMemoryStream>(header(1, 0x7FFFFFFF))},
        {"stream failing while read", std::make_unique<FailingStream>(png16())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with one byte so that the check for empty proves the buffer was cleared on
        // failure.
        TBytes pixels = {9};
        int32_t width = 0, height = 0, stride = 0;
        EXPECT_FALSE(
            Glimra::ImageDecode::LoadStillImage(c.stream.get(), pixels, width, height, stride));
        EXPECT_TRUE(pixels.empty());
    }
}

} // namespace
