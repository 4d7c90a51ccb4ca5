// The still-image loader's own path: WebP from memory or a file, wherever the stream stands, and
// the hand-over to the platform reader.
#include "Glimra.ImageDecode.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A lossless 3 x 1 WebP: red 201, green 3, blue 255 at alpha 128, an opaque pixel and a
// transparent one.
std::string losslessWebP() {
    const uint8_t rgba[] = {201, 3, 255, 128, 10, 20, 30, 255, 50, 60, 70, 0};
    uint8_t* encoded = nullptr;
    // The 12 is the row stride, 3 pixels of 4 bytes. The library allocates the output buffer and
    // returns its length, so the bytes are copied into the string before WebPFree releases the
    // buffer.
    const size_t size = WebPEncodeLosslessRGBA(rgba, 3, 1, 12, &encoded);
    std::string file(reinterpret_cast<const char*>(encoded), size);
    WebPFree(encoded);
    return file;
}

// The WebP path rounds ((c x a + 127) div 255): 101, 2, 128 where truncation gives 100, 1, 128.
const std::vector<uint8_t> kWebPPixels = {128, 2, 101, 128, 30, 20, 10, 255, 0, 0, 0, 0};

std::unique_ptr<TStream> atEnd(std::unique_ptr<TStream> stream) {
    stream->SetPosition(stream->GetSize());
    return stream;
}

class ResetReader : public ::testing::Test {
protected:
    // An installed reader stays in place until it is replaced, and one test below installs a
    // lambda that refers to its own locals. Clearing it after each test keeps a later one from
    // calling into a finished test.
    void TearDown() override { Glimra::ImageDecode::SetPlatformImageReader(nullptr); }
};

using GlimraLoadStillImageTest = ResetReader;

TEST_F(GlimraLoadStillImageTest, DecodesWebPFromMemoryAndFilesAtAnyPosition) {
    TestSupport::TTempDir dir;
    const std::string fileName = dir.File("image.webp");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened for reading below.
    std::ofstream(fileName, std::ios::binary) << losslessWebP();
    // The platform reader must not be asked for a WebP that decodes.
    Glimra::ImageDecode::SetPlatformImageReader([](TStream*, TBytes&, int32_t&, int32_t&) {
        ADD_FAILURE() << "platform reader asked for a WebP";
        return false;
    });
    const struct {
        const char* name;
        std::unique_ptr<TStream> stream;
    } cases[] = {
        {"memory", std::make_unique<TMemoryStream>(losslessWebP())},
        {"memory at its end", atEnd(std::make_unique<TMemoryStream>(losslessWebP()))},
        {"file at its end",
         atEnd(std::make_unique<TFileStream>(fileName, TFileStream::fmOpenRead))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBytes pixels;
        int32_t width = -1, height = -1, stride = -1;
        ASSERT_TRUE(
            Glimra::ImageDecode::LoadStillImage(c.stream.get(), pixels, width, height, stride));
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 1);
        EXPECT_EQ(stride, 12);
        // Bytes come out as blue, green, red, alpha, with the alpha multiplied in. For the first
        // pixel red gives (201 x 128 + 127) div 255 = 101 and green (3 x 128 + 127) div 255 = 2;
        // the transparent pixel becomes four zeros whatever its colour was.
        EXPECT_EQ(pixels, kWebPPixels);
    }
}

TEST_F(GlimraLoadStillImageTest, HandsOtherDataToThePlatformReaderFromTheStart) {
    // The first bytes are still those of a WebP, so the loader can't decide by them alone: when
    // the decode fails it must fall back to the platform reader.
    std::string damaged = losslessWebP();
    damaged.resize(damaged.size() - 4); // the VP8L data ends early
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"damaged WebP", damaged},
        {"short RIFF", "RIFF\4\0\0\0WEB"},
        {"other data", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t positionSeen = -1;
        std::string headSeen;
        // Captures by reference, so the checks after the load see what the reader saw. It is
        // installed anew for each case, as positionSeen and headSeen belong to one pass.
        Glimra::ImageDecode::SetPlatformImageReader(
            [&](TStream* stream, TBytes& pixels, int32_t& width, int32_t& height) {
                positionSeen = stream->GetPosition();
                headSeen.resize(4);
                headSeen.resize(stream->Read(headSeen.data(), 4));
                pixels = {1, 2, 3, 4};
                width = height = 1;
                return true;
            });
        TMemoryStream stream(c.bytes);
        stream.SetPosition(stream.GetSize());
        TBytes pixels;
        int32_t width = 0, height = 0, stride = 0;
        ASSERT_TRUE(Glimra::ImageDecode::LoadStillImage(&stream, pixels, width, height, stride));
        // The stream was left at its end, so 0 proves that the loader moved it back before handing
        // it over.
        EXPECT_EQ(positionSeen, 0);
        EXPECT_EQ(headSeen, c.bytes.substr(0, 4));
        EXPECT_EQ(pixels, (TBytes{1, 2, 3, 4}));
        EXPECT_EQ(stride, 4);
    }
}

// Read fails after the first 12 bytes, as a failing disk would.
class FailingStream : public TStream {
public:
    explicit FailingStream(std::string bytes) : m_bytes(std::move(bytes)) {}
    size_t Read(void* buffer, size_t count) override {
        // The first 12 bytes, the length of a RIFF header with its WEBP tag, can be read, so the
        // format can be recognised and the failure comes with the rest. A request that crosses the
        // limit is cut short: 30 bytes at position 4 give 8.
        if (m_position >= 12)
            throw EStreamError("Stream read error");
        const size_t got = std::min<size_t>(count, 12 - size_t(m_position));
        std::memcpy(buffer, m_bytes.data() + m_position, got);
        m_position += int64_t(got);
        return got;
    }
    void Write(const void*, size_t) override {}
    int64_t GetPosition() const override { return m_position; }
    void SetPosition(int64_t position) override { m_position = position; }
    int64_t GetSize() const override { return int64_t(m_bytes.size()); }

private:
    std::string m_bytes;
    int64_t m_position = 0;
};

TEST_F(GlimraLoadStillImageTest, RefusesNothingAndWhatNoReaderTakes) {
    // Fills the outputs with stale values first, so an empty pixels proves that the loader cleared
    // it on failure. Width, height and stride are not checked afterwards.
    const auto refused = [](TStream* stream) {
        TBytes pixels = {9};
        int32_t width = 7, height = 7, stride = 7;
        EXPECT_FALSE(Glimra::ImageDecode::LoadStillImage(stream, pixels, width, height, stride));
        EXPECT_TRUE(pixels.empty());
    };
    TMemoryStream empty;
    TMemoryStream png(std::string("\x89PNG\r\n\x1a\n", 8));
    std::string damaged = losslessWebP();
    damaged.resize(damaged.size() - 4);
    TMemoryStream damagedWebP(damaged);
    refused(nullptr);
    refused(&empty);
    {
        SCOPED_TRACE("no platform reader installed");
        refused(&png);
        refused(&damagedWebP);
    }
    {
        SCOPED_TRACE("the platform reader refuses or answers a wrong size");
        // Captured by reference: the same reader first refuses and then, once the flag is set,
        // reports success with 4 bytes for a 2 x 1 image that needs 8.
        bool wrongSize = false;
        Glimra::ImageDecode::SetPlatformImageReader(
            [&](TStream*, TBytes& pixels, int32_t& width, int32_t& height) {
                pixels = {1, 2, 3, 4};
                width = 2, height = 1;
                return wrongSize;
            });
        refused(&png);
        wrongSize = true;
        refused(&png);
    }
    {
        SCOPED_TRACE("a stream that fails while the WebP is copied");
        // With no reader to fall back on, the EStreamError thrown by Read has to end as a false
        // return and must not leave the loader.
        Glimra::ImageDecode::SetPlatformImageReader(nullptr);
        FailingStream failing(losslessWebP());
        refused(&failing);
    }
}

} // namespace
