// Animated PNG decoding next to libpng: the PngSuite images and a 4000 x 3000 photo-like
// picture as one-frame animations (ours) against libpng reading the same images with expand,
// strip-16, grey-to-RGB, a filler and BGR order; and lossy and lossless WebP next to libwebp on
// the suites' VP8 and VP8L files and on the same picture (lossy as cwebp -q 80 makes it).
// Run without arguments for the side-by-side table (rounds interleaved, medians and ranges,
// the goal beside each ratio); with --benchmark_... arguments for single benchmarks.
// VELMORA_IMAGE_KERNELS=off measures the portable code.

#include "Glimra.ImageDecode.h"
#include "Glimra.WebP.Decoder.h"

#include "SideBySide.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Prepares PNG and WebP inputs in memory and decodes them with our code and with the reference
// libraries. Suite files are loaded from the test data; one generated picture is encoded as PNG,
// lossy WebP and lossless WebP, each held in a static. Our PNG side reads animations, so plain
// PNGs are first rewritten as one-frame ones, while libpng gets the untouched files. The decode
// helpers serve both the registered benchmarks and the table, which also checks that both sides
// give the same pixels before it compares times.
void put32(std::string& out, uint32_t value) {
    // Most significant byte first, as PNG stores its numbers: 400 becomes 00 00 01 90.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

// Reads the same big-endian form back. The casts to uint8_t stop a byte of 0x80 or more from being
// sign-extended over the higher ones. The caller must make sure that four bytes are there.
uint32_t get32(const std::string& s, size_t pos) {
    return uint32_t(uint8_t(s[pos])) << 24 | uint32_t(uint8_t(s[pos + 1])) << 16 |
           uint32_t(uint8_t(s[pos + 2])) << 8 | uint8_t(s[pos + 3]);
}

// A PNG chunk is length, type, data and CRC. The length counts the data alone, while the CRC
// covers type and data, so eight bytes of data make a chunk of twenty.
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
    // The eight-byte signature is kept as it is.
    std::string out = png.substr(0, 8);
    bool controlled = false;
    // Twelve bytes is the smallest chunk, one with no data, so a shorter tail ends the loop.
    for (size_t pos = 8; pos + 12 <= png.size();) {
        uint32_t length = get32(png, pos);
        std::string type = png.substr(pos + 4, 4);
        // The interlace method is the last of IHDR's 13 data bytes, at offset 12 after the eight
        // bytes of length and type.
        if (type == "IHDR" && png[pos + 8 + 12] != 0)
            return {};
        // Only the first IDAT gets the control chunks. An fcTL ahead of it makes the ordinary
        // image data the animation's first frame, so the data need not be rewritten.
        if (type == "IDAT" && !controlled) {
            std::string actl, fctl;
            // One frame, and zero plays, which in APNG means looping without end.
            put32(actl, 1);
            put32(actl, 0);
            // Sequence number 0, then the frame's size and its x and y offsets, both 0, so the
            // frame covers the whole canvas. With the six bytes below, the data comes to the 26
            // that an fcTL needs.
            put32(fctl, 0);
            // Offset 16 is the signature's eight bytes plus the length and type of IHDR, which
            // comes first in a PNG.
            fctl += png.substr(16, 8); // width and height from IHDR
            put32(fctl, 0);
            put32(fctl, 0);
            // Delay 1/10 second (\12 is octal for 10), then dispose and blend both 0. The length
            // is passed because the text starts with a zero byte, and a plain C string would end
            // there.
            fctl += std::string("\0\1\0\12\0\0", 6);
            out += chunk("acTL", actl) + chunk("fcTL", fctl);
            controlled = true;
        }
        // Other chunks are copied whole, old CRC included. Widening length to size_t first keeps
        // the addition from wrapping at 32 bits.
        out += png.substr(pos, 12 + size_t(length));
        pos += 12 + size_t(length);
    }
    return out;
}

// The two lists run in parallel: the same index is the same image, once as found and once with
// animation chunks.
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
            // PngSuite's names beginning with x are its deliberately corrupt files.
            if (entry.path().extension() != ".png" || name[0] == 'x')
                continue;
            std::string png = TestSupport::ReadFile(entry.path().string());
            std::string apng = asOneFrameApng(png);
            // An interlaced image is left out of both lists, so that libpng is not timed on files
            // our side does not get.
            if (apng.empty())
                continue;
            s.pngs.push_back(png);
            s.apngs.push_back(apng);
        }
        return s;
    }();
    return set;
}

// The cursor libpng reads through; pos must not exceed the size, which the callback keeps true.
struct TReader {
    const std::string* bytes;
    size_t pos;
};

void readMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<TReader*>(png_get_io_ptr(png));
    // A libpng read callback has no return value for a short read. png_error does not return: it
    // jumps back to the setjmp in libpngDecode.
    if (count > reader->bytes->size() - reader->pos)
        png_error(png, "short read");
    std::memcpy(out, reader->bytes->data() + reader->pos, count);
    reader->pos += count;
}

// Decodes to four bytes per pixel and returns the number of bytes, or 0 if libpng reports an
// error. The caller's buffer can be passed again for the next file, so its memory is reused.
size_t libpngDecode(const std::string& bytes, std::vector<uint8_t>& pixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    TReader reader{&bytes, 0};
    std::vector<png_bytep> rows;
    size_t size = 0;
    // Errors inside libpng land here with a non-zero value and skip the block. size is set only by
    // the block's last statement, so it is still 0 then.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, readMemory);
        png_read_info(png, info);
        uint32_t width = png_get_image_width(png, info);
        uint32_t height = png_get_image_height(png, info);
        // Together these bring every colour type to 8-bit blue, green, red, alpha: palettes and
        // low-depth grey are expanded, 16-bit samples cut to 8, grey is spread over three
        // channels, and images without alpha get 0xFF as the fourth byte.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        // Must follow the transformations and come before the rows are read, because it applies
        // them to the row layout. The stride of width * 4 below depends on it.
        png_read_update_info(png, info);
        pixels.resize(size_t(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y)
            rows.push_back(pixels.data() + size_t(y) * width * 4);
        // libpng writes straight into pixels through the row pointers, so the vector must not be
        // resized after they are taken.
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
    // Kept outside the loop, so the buffer soon stops growing and allocation hardly counts for
    // libpng here.
    std::vector<uint8_t> pixels;
    for (auto _ : state)
        for (const std::string& file : pngSet().pngs)
            benchmark::DoNotOptimize(libpngDecode(file, pixels));
}

// Collects the WebP files that contain a chunk of the given type, so that lossy and lossless
// decoding can be timed apart.
std::vector<std::string> webpSet(const char* fourCC) {
    std::vector<std::string> out;
    std::string dir = TestSupport::TestDataPath("webp");
    if (dir.empty())
        return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        // Paths with "derived-invalid" anywhere in them are left out, directory names included.
        if (entry.path().extension() != ".webp" ||
            entry.path().string().find("derived-invalid") != std::string::npos)
            continue;
        std::string bytes = TestSupport::ReadFile(entry.path().string());
        Glimra::WebP::Decoder::TChunkRef chunk;
        // The chunks start after the 12-byte RIFF header. The size test comes first because the
        // subtraction would wrap for a shorter file.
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
    // The trailing space belongs to the type: chunk names have four characters.
    static const std::vector<std::string> files = webpSet("VP8 ");
    return files;
}

void webpOurs(benchmark::State& state, const std::vector<std::string>& files) {
    if (files.empty())
        state.SkipWithError("WebP suites not found (set VELMORA_TESTDATA_DIR)");
    // One buffer serves all files and rounds on our side, while libwebp allocates its result on
    // each call.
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
            // The memory belongs to libwebp and must go back through its own function; a failed
            // decode gives null, which is accepted.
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

// A photo-like picture, blue, green, red: smooth shading in all three channels, fine detail
// and grain, so that neither encoder finds long runs.
std::vector<uint8_t> photoPicture(int width, int height) {
    std::vector<uint8_t> bgr(size_t(width) * height * 3);
    // The seed is fixed, so the grain is the same on each run.
    std::mt19937 random(4000);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // u and v run from 0 to just under 1 across the picture, so the shading keeps its
            // shape at any size, while the detail below uses pixel positions and keeps its scale.
            const double u = x / double(width), v = y / double(height);
            const double shade[3] = {
                120 + 90 * std::sin(6.1 * u + 2.3 * v) * std::cos(3.7 * v),
                110 + 80 * std::sin(4.3 * v + 1.1) * std::cos(5.2 * u - 0.4),
                130 + 70 * std::cos(7.9 * u * v + 2.0 * u),
            };
            const double detail =
                24 * std::sin(0.21 * x + 0.05 * y) * std::sin(0.17 * y - 0.03 * x);
            // From -12 to 12, and shared by the three channels of a pixel. The cast comes before
            // the subtraction, which would wrap on an unsigned value.
            const int grain = int(random() % 25) - 12;
            uint8_t* p = bgr.data() + (size_t(y) * width + x) * 3;
            // Each channel adds its own -3 to 3. The lowest possible sum is 30 - 24 - 12 - 3 = -9,
            // so the clamp is needed before the conversion to a byte; the highest is 210 + 39 =
            // 249.
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(
                    std::clamp(shade[c] + detail + grain + int(random() % 7) - 3, 0.0, 255.0));
        }
    return bgr;
}

constexpr int kPictureWidth = 4000, kPictureHeight = 3000;

const std::vector<uint8_t>& picture() {
    static const std::vector<uint8_t> bgr = photoPicture(kPictureWidth, kPictureHeight);
    return bgr;
}

// libwebp calls this for each piece of output; returning 1 lets the encoder go on, 0 would stop
// it.
int appendToString(const uint8_t* data, size_t size, const WebPPicture* picture) {
    static_cast<std::string*>(picture->custom_ptr)
        ->append(reinterpret_cast<const char*>(data), size);
    return 1;
}

// The picture through libwebp's encoder: lossy with cwebp's defaults at -q 80, or lossless
// with cwebp -lossless's.
std::string encodeWebP(bool lossless) {
    WebPConfig config;
    WebPPicture pic;
    std::string out;
    // Both calls fill their structure with defaults, so they must come before the fields are set.
    // They fail if the library does not fit the headers.
    if (!WebPConfigInit(&config) || !WebPPictureInit(&pic))
        return out;
    config.lossless = lossless ? 1 : 0;
    // For lossless encoding this number sets the effort spent on compression, not the loss.
    config.quality = lossless ? 75 : 80;
    // Lossless encoding needs the pixels kept as ARGB; otherwise the import converts them to YUV,
    // which already loses colour detail.
    pic.use_argb = lossless ? 1 : 0;
    pic.width = kPictureWidth;
    pic.height = kPictureHeight;
    pic.writer = appendToString;
    pic.custom_ptr = &out;
    // An import or encoding error leaves an empty string, with no half-written file behind.
    if (!WebPPictureImportBGR(&pic, picture().data(), kPictureWidth * 3) ||
        !WebPEncode(&config, &pic))
        out.clear();
    WebPPictureFree(&pic);
    return out;
}

void writeToString(png_structp png, png_bytep data, png_size_t count) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), count);
}

// The picture as an 8-bit truecolour PNG at zlib's default level.
std::string encodePng() {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in any call below comes back here and takes the else branch, which throws away what
    // had been written.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, writeToString, nullptr);
        // Not interlaced, which matters because asOneFrameApng returns nothing for interlaced
        // images.
        png_set_IHDR(png, info, kPictureWidth, kPictureHeight, 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The picture's rows are stored blue first and PNG stores red first, so libpng swaps them
        // while writing.
        png_set_bgr(png);
        png_write_info(png, info);
        for (int y = 0; y < kPictureHeight; ++y)
            png_write_row(png, picture().data() + size_t(y) * kPictureWidth * 3);
        png_write_end(png, info);
    } else {
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

const std::string& lossyPicture() {
    static const std::string bytes = encodeWebP(false);
    return bytes;
}

const std::string& losslessPicture() {
    static const std::string bytes = encodeWebP(true);
    return bytes;
}

const std::string& pngPicture() {
    static const std::string bytes = encodePng();
    return bytes;
}

void decodeOurs(const std::string& file, std::vector<uint8_t>& pixels) {
    int32_t width = 0, height = 0;
    benchmark::DoNotOptimize(Glimra::WebP::Decoder::DecodeBGRA(
        reinterpret_cast<const uint8_t*>(file.data()), file.size(), width, height, pixels));
}

void decodeLibwebp(const std::string& file) {
    int width = 0, height = 0;
    uint8_t* pixels =
        WebPDecodeBGRA(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &width, &height);
    benchmark::DoNotOptimize(pixels);
    WebPFree(pixels);
}

// The row keeps the pointer, not a copy, so the list must outlive it; printTable passes statics.
// Our side starts each run with an empty buffer and reuses it from file to file.
SideBySide::TRow webpRow(const std::string& name, const std::vector<std::string>* files) {
    return {name, "libwebp",
            [files] {
                std::vector<uint8_t> pixels;
                for (const std::string& file : *files)
                    decodeOurs(file, pixels);
            },
            [files] {
                for (const std::string& file : *files)
                    decodeLibwebp(file);
            }};
}

void decodeApng(TMemoryStream& stream) {
    // The stream is used again for each run and the previous decode has moved its position, so it
    // goes back to the start first.
    stream.SetPosition(0);
    TGlimraRawAnimation anim;
    benchmark::DoNotOptimize(Glimra::ImageDecode::DecodeApng(&stream, anim));
}

// Whether ours gives the reference's bytes on a file.
bool sameWebP(const std::string& file) {
    std::vector<uint8_t> ours;
    int32_t width = 0, height = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    const bool decoded = Glimra::WebP::Decoder::DecodeBGRA(data, file.size(), width, height, ours);
    int theirWidth = 0, theirHeight = 0;
    uint8_t* theirs = WebPDecodeBGRA(data, file.size(), &theirWidth, &theirHeight);
    // The order of the tests matters: a failed decode or a different size must end the comparison
    // before memcmp touches the two buffers.
    const bool same = decoded && theirs != nullptr && width == theirWidth &&
                      height == theirHeight && std::memcmp(ours.data(), theirs, ours.size()) == 0;
    // Freed only after the comparison, and also when the answer is no.
    WebPFree(theirs);
    return same;
}

// Compares our single frame with libpng's pixels for the same image. The frame count is tested
// before Frames[0] is read, and comparing the vectors covers size as well as content.
bool samePng(TMemoryStream& apng, const std::string& png) {
    apng.SetPosition(0);
    TGlimraRawAnimation anim;
    std::vector<uint8_t> theirs;
    return Glimra::ImageDecode::DecodeApng(&apng, anim) && libpngDecode(png, theirs) > 0 &&
           anim.Frames.size() == 1 && anim.Frames[0].Pixels == theirs;
}

void printTable() {
    // These are static because the captureless lambdas below name some of them directly and the
    // WebP rows hold pointers to others. Filling them here also gets the encoding done before
    // anything is compared.
    static const std::vector<std::string> lossy4000 = {lossyPicture()};
    static const std::vector<std::string> lossless4000 = {losslessPicture()};
    static std::vector<std::string> suite;
    suite = lossySet();
    suite.insert(suite.end(), losslessSet().begin(), losslessSet().end());
    static const std::string png4000 = pngPicture();
    static TMemoryStream apng4000(asOneFrameApng(png4000));
    static std::vector<TMemoryStream> suiteApngs;
    for (const std::string& file : pngSet().apngs)
        suiteApngs.emplace_back(file);

    std::printf("inputs: lossy %zu bytes, lossless %zu bytes, PNG %zu bytes (%d x %d); %zu WebP "
                "suite files, %zu PngSuite files\n",
                lossy4000[0].size(), lossless4000[0].size(), png4000.size(), kPictureWidth,
                kPictureHeight, suite.size(), suiteApngs.size());
    // A mismatch is only printed; the timing goes ahead, so this line has to be read before the
    // ratios mean anything.
    std::printf("same output as the reference: lossy %s, lossless %s, PNG %s\n",
                sameWebP(lossy4000[0]) ? "yes" : "NO", sameWebP(lossless4000[0]) ? "yes" : "NO",
                samePng(apng4000, png4000) ? "yes" : "NO");
    std::vector<SideBySide::TRow> rows = {
        webpRow("WebP lossy 4000x3000 (q 80)", &lossy4000),
        webpRow("WebP lossless 4000x3000", &lossless4000),
    };
    if (!suite.empty())
        rows.push_back(webpRow("WebP suite files", &suite));
    // Kept in a variable because the same row is used again for the memory comparison at the end.
    SideBySide::TRow png = {"PNG 4000x3000 photo-like", "libpng", [] { decodeApng(apng4000); },
                            [] {
                                // A new buffer on each run, as our side also makes a new animation
                                // every time.
                                std::vector<uint8_t> pixels;
                                benchmark::DoNotOptimize(libpngDecode(png4000, pixels));
                            }};
    rows.push_back(png);
    if (!suiteApngs.empty())
        rows.push_back({"PngSuite files", "libpng",
                        [] {
                            // By reference, since decoding moves the position of the stored
                            // streams.
                            for (TMemoryStream& stream : suiteApngs)
                                decodeApng(stream);
                        },
                        [] {
                            std::vector<uint8_t> pixels;
                            for (const std::string& file : pngSet().pngs)
                                benchmark::DoNotOptimize(libpngDecode(file, pixels));
                        },
                        1.0});
    else
        std::printf("PngSuite not found (set VELMORA_TESTDATA_DIR)\n");
    if (suite.empty())
        std::printf("WebP suites not found (set VELMORA_TESTDATA_DIR)\n");
    SideBySide::Compare(rows);
    // rows holds a copy made earlier, so this goal applies to the memory comparison alone.
    png.Goal = 1.5;
    SideBySide::CompareMemory(png);
}

void Lossy4000Ours(benchmark::State& state) {
    // The buffer lives across rounds, so after the first one its memory is already there.
    std::vector<uint8_t> pixels;
    for (auto _ : state)
        decodeOurs(lossyPicture(), pixels);
}
void Lossy4000Libwebp(benchmark::State& state) {
    for (auto _ : state)
        decodeLibwebp(lossyPicture());
}
void Lossless4000Ours(benchmark::State& state) {
    std::vector<uint8_t> pixels;
    for (auto _ : state)
        decodeOurs(losslessPicture(), pixels);
}
void Lossless4000Libwebp(benchmark::State& state) {
    for (auto _ : state)
        decodeLibwebp(losslessPicture());
}
void Png4000Ours(benchmark::State& state) {
    // Encoding and rewriting the picture happen before the loop; each round only rewinds this
    // stream and decodes.
    TMemoryStream stream(asOneFrameApng(pngPicture()));
    for (auto _ : state)
        decodeApng(stream);
}
void Png4000Libpng(benchmark::State& state) {
    std::vector<uint8_t> pixels;
    // libpng reads the plain file here, without the 58 bytes of animation chunks that our side has
    // to parse.
    for (auto _ : state)
        benchmark::DoNotOptimize(libpngDecode(pngPicture(), pixels));
}

} // namespace

BENCHMARK(PngSuiteOurs);
BENCHMARK(PngSuiteLibpng);
BENCHMARK(LossyOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(LossyLibwebp)->Unit(benchmark::kMillisecond);
BENCHMARK(LosslessOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(LosslessLibwebp)->Unit(benchmark::kMillisecond);
BENCHMARK(Lossy4000Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Lossy4000Libwebp)->Unit(benchmark::kMillisecond);
BENCHMARK(Lossless4000Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Lossless4000Libwebp)->Unit(benchmark::kMillisecond);
BENCHMARK(Png4000Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Png4000Libpng)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return SideBySide::Main(argc, argv, printTable);
}
