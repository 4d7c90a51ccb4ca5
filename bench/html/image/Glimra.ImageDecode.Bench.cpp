// Animated PNG decoding next to libpng: the PngSuite images as one-frame animations (ours)
// against libpng reading the same images with expand, strip-16, grey-to-RGB and a filler; and
// lossy and lossless WebP next to libwebp on the suites' VP8 and VP8L files.

#include "Glimra.ImageDecode.h"
#include "Glimra.WebP.Decoder.h"

#include "TestSupport.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <webp/decode.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void put32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

uint32_t get32(const std::string& s, size_t pos) {
    return uint32_t(uint8_t(s[pos])) << 24 | uint32_t(uint8_t(s[pos + 1])) << 16 |
           uint32_t(uint8_t(s[pos + 2])) << 8 | uint8_t(s[pos + 3]);
}

std::string chunk(const std::string& type, const std::string& data) {
    std::string out;
    put32(out, uint32_t(data.size()));
    out += type + data;
    std::string body = type + data;
    put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return out;
}

// acTL and fcTL inserted before the first IDAT; empty for interlaced images.
std::string asOneFrameApng(const std::string& png) {
    std::string out = png.substr(0, 8);
    bool controlled = false;
    for (size_t pos = 8; pos + 12 <= png.size();) {
        uint32_t length = get32(png, pos);
        std::string type = png.substr(pos + 4, 4);
        if (type == "IHDR" && png[pos + 8 + 12] != 0)
            return {};
        if (type == "IDAT" && !controlled) {
            std::string actl, fctl;
            put32(actl, 1);
            put32(actl, 0);
            put32(fctl, 0);
            fctl += png.substr(16, 8); // width and height from IHDR
            put32(fctl, 0);
            put32(fctl, 0);
            fctl += std::string("\0\1\0\12\0\0", 6);
            out += chunk("acTL", actl) + chunk("fcTL", fctl);
            controlled = true;
        }
        out += png.substr(pos, 12 + size_t(length));
        pos += 12 + size_t(length);
    }
    return out;
}

struct TPngSet {
    std::vector<std::string> pngs, apngs;
};

const TPngSet& pngSet() {
    static const TPngSet set = [] {
        TPngSet s;
        std::string dir = TestSupport::TestDataPath("pngsuite/png");
        if (dir.empty())
            return s;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".png" || name[0] == 'x')
                continue;
            std::string png = TestSupport::ReadFile(entry.path().string());
            std::string apng = asOneFrameApng(png);
            if (apng.empty())
                continue;
            s.pngs.push_back(png);
            s.apngs.push_back(apng);
        }
        return s;
    }();
    return set;
}

struct TReader {
    const std::string* bytes;
    size_t pos;
};

void readMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<TReader*>(png_get_io_ptr(png));
    if (count > reader->bytes->size() - reader->pos)
        png_error(png, "short read");
    std::memcpy(out, reader->bytes->data() + reader->pos, count);
    reader->pos += count;
}

size_t libpngDecode(const std::string& bytes, std::vector<uint8_t>& pixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    TReader reader{&bytes, 0};
    std::vector<png_bytep> rows;
    size_t size = 0;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, readMemory);
        png_read_info(png, info);
        uint32_t width = png_get_image_width(png, info);
        uint32_t height = png_get_image_height(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        png_read_update_info(png, info);
        pixels.resize(size_t(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y)
            rows.push_back(pixels.data() + size_t(y) * width * 4);
        png_read_image(png, rows.data());
        size = pixels.size();
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return size;
}

void PngSuiteOurs(benchmark::State& state) {
    if (pngSet().apngs.empty())
        state.SkipWithError("PngSuite not found (set VELMORA_TESTDATA_DIR)");
    for (auto _ : state)
        for (const std::string& file : pngSet().apngs) {
            TMemoryStream stream(file);
            TGlimraRawAnimation anim;
            benchmark::DoNotOptimize(Glimra::ImageDecode::DecodeApng(&stream, anim));
        }
}

void PngSuiteLibpng(benchmark::State& state) {
    if (pngSet().pngs.empty())
        state.SkipWithError("PngSuite not found (set VELMORA_TESTDATA_DIR)");
    std::vector<uint8_t> pixels;
    for (auto _ : state)
        for (const std::string& file : pngSet().pngs)
            benchmark::DoNotOptimize(libpngDecode(file, pixels));
}

std::vector<std::string> webpSet(const char* fourCC) {
    std::vector<std::string> out;
    std::string dir = TestSupport::TestDataPath("webp");
    if (dir.empty())
        return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".webp" ||
            entry.path().string().find("derived-invalid") != std::string::npos)
            continue;
        std::string bytes = TestSupport::ReadFile(entry.path().string());
        Glimra::WebP::Decoder::TChunkRef chunk;
        if (bytes.size() > 12 &&
            Glimra::WebP::Decoder::FindChunk(reinterpret_cast<const uint8_t*>(bytes.data()) + 12,
                                             bytes.size() - 12, fourCC, chunk))
            out.push_back(bytes);
    }
    return out;
}

const std::vector<std::string>& losslessSet() {
    static const std::vector<std::string> files = webpSet("VP8L");
    return files;
}

const std::vector<std::string>& lossySet() {
    static const std::vector<std::string> files = webpSet("VP8 ");
    return files;
}

void webpOurs(benchmark::State& state, const std::vector<std::string>& files) {
    if (files.empty())
        state.SkipWithError("WebP suites not found (set VELMORA_TESTDATA_DIR)");
    std::vector<uint8_t> pixels;
    for (auto _ : state)
        for (const std::string& file : files) {
            int32_t width = 0, height = 0;
            benchmark::DoNotOptimize(Glimra::WebP::Decoder::DecodeBGRA(
                reinterpret_cast<const uint8_t*>(file.data()), file.size(), width, height, pixels));
        }
}

void webpLibwebp(benchmark::State& state, const std::vector<std::string>& files) {
    if (files.empty())
        state.SkipWithError("WebP suites not found (set VELMORA_TESTDATA_DIR)");
    for (auto _ : state)
        for (const std::string& file : files) {
            int width = 0, height = 0;
            uint8_t* pixels = WebPDecodeBGRA(reinterpret_cast<const uint8_t*>(file.data()),
                                             file.size(), &width, &height);
            benchmark::DoNotOptimize(pixels);
            WebPFree(pixels);
        }
}

void LossyOurs(benchmark::State& state) {
    webpOurs(state, lossySet());
}
void LossyLibwebp(benchmark::State& state) {
    webpLibwebp(state, lossySet());
}
void LosslessOurs(benchmark::State& state) {
    webpOurs(state, losslessSet());
}
void LosslessLibwebp(benchmark::State& state) {
    webpLibwebp(state, losslessSet());
}

} // namespace

BENCHMARK(PngSuiteOurs);
BENCHMARK(PngSuiteLibpng);
BENCHMARK(LossyOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(LossyLibwebp)->Unit(benchmark::kMillisecond);
BENCHMARK(LosslessOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(LosslessLibwebp)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
