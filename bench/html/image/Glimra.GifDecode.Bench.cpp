// GIF decoding next to giflib's DGifSlurp (which stops at colour indices, while ours also
// composites full canvas frames): the suites' single-image files and a 2000 x 2000 picture.
// Run without arguments for the side-by-side table (rounds interleaved, medians and ranges,
// the goal beside each ratio); with --benchmark_... arguments for single benchmarks.

#include "Glimra.GifDecode.h"

#include "SideBySide.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Decodes the same in-memory GIF files with our decoder and with giflib, either as registered
// benchmarks or as rows of a comparison table. Two callbacks connect giflib to strings, one for
// reading through this cursor and one for writing, so no disk access enters the decoding. The
// inputs are two static lists: suite files that giflib itself reads as one image, and one
// generated picture encoded by giflib. The decode-all functions are the shared core that both the
// benchmarks and the table rows call.
struct TMemoryReader {
    const std::string* bytes;
    size_t pos = 0;
};

// Hands out at most what is left and returns that count. At the end of the data it is smaller than
// asked, which giflib takes as a read error. pos never passes the size, so the subtraction cannot
// wrap.
int readMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* reader = static_cast<TMemoryReader*>(gif->UserData);
    size_t n = std::min(size_t(count), reader->bytes->size() - reader->pos);
    std::memcpy(out, reader->bytes->data() + reader->pos, n);
    reader->pos += n;
    return int(n);
}

// The output string travels as user data; returning the full count tells giflib that the write
// succeeded.
int writeMemory(GifFileType* gif, const GifByteType* data, int count) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), size_t(count));
    return count;
}

// Decodes the whole file and returns its number of images, or -1 if giflib cannot open or read it.
// The suite filter relies on that number as well as the benchmark.
int giflibImages(const std::string& bytes) {
    TMemoryReader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readMemory, &error);
    if (gif == nullptr)
        return -1;
    // The count is read before the close, which frees the handle.
    int images = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
    DGifCloseFile(gif, &error);
    return images;
}

// A 2000 x 2000 picture of smooth bands with noise, compressed by giflib's encoder.
std::string largePicture() {
    const int size = 2000;
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeMemory, &error);
    // 256 entries, so each byte value in the raster is a valid index.
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i)
        map->Colors[i] = {GifByteType(i), GifByteType(255 - i), GifByteType(i / 2)};
    gif->SWidth = gif->SHeight = size;
    gif->SColorResolution = 8;
    gif->SColorMap = map;
    SavedImage image{};
    // No colour map of its own, so the image uses the screen's map set above.
    image.ImageDesc = {0, 0, size, size, false, nullptr};
    std::vector<GifByteType> raster(size_t(size) * size);
    // A fixed seed gives the same picture on every run, which keeps results comparable.
    std::mt19937 random(2000);
    // The band value lies in 0 to 63, and about one pixel in eight gets 0 to 191 more, so the sum
    // is at most 254 and fits a byte. At x = 100, y = 50 the band is 6 + 2 = 8.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            raster[size_t(y) * size + x] =
                GifByteType((x / 16 + y / 24) % 64 + (random() % 8 == 0 ? random() % 192 : 0));
    // giflib copies the raster when it makes the saved image, so the vector keeps its own memory
    // and frees it itself.
    image.RasterBits = raster.data();
    GifMakeSavedImage(gif, &image);
    // Writes the file through the callback and, when it succeeds, closes the handle too, so gif
    // must not be used after this call.
    EGifSpew(gif);
    return out;
}

std::vector<std::string> singleImageFiles() {
    std::vector<std::string> files;
    std::string dir = TestSupport::TestDataPath("gif");
    if (dir.empty())
        return files;
    // Files are read into memory here, ahead of the decoding, and in whatever order the directory
    // yields them; both decoders then walk the same list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".gif")
            continue;
        std::string bytes = TestSupport::ReadFile(entry.path().string());
        // Drops animations and also files giflib rejects, which come back as -1. With one image
        // per file neither side does work for further frames.
        if (giflibImages(bytes) == 1)
            files.push_back(bytes);
    }
    return files;
}

void decodeAllOurs(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        // Stream and animation are new for each file, so setting them up and freeing them counts
        // as part of our time.
        TMemoryStream stream(file);
        TGlimraRawAnimation anim;
        benchmark::DoNotOptimize(Glimra::GifDecode::DecodeGif(&stream, anim));
    }
}

void decodeAllGiflib(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        benchmark::DoNotOptimize(giflibImages(file));
}

size_t totalSize(const std::vector<std::string>& files) {
    size_t bytes = 0;
    for (const std::string& file : files)
        bytes += file.size();
    return bytes;
}

void decodeOurs(benchmark::State& state, const std::vector<std::string>& files) {
    for (auto _ : state)
        decodeAllOurs(files);
    // Throughput is in compressed input bytes, the same measure for both decoders, although they
    // produce different output.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(totalSize(files)));
}

void decodeGiflib(benchmark::State& state, const std::vector<std::string>& files) {
    for (auto _ : state)
        decodeAllGiflib(files);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(totalSize(files)));
}

const std::vector<std::string>& suiteFiles() {
    static const std::vector<std::string> files = singleImageFiles();
    return files;
}

const std::vector<std::string>& largeFile() {
    static const std::vector<std::string> files = {largePicture()};
    return files;
}

void SuiteOurs(benchmark::State& state) {
    // After SkipWithError the timed loop does not run a single round, so going on with an empty
    // list is harmless.
    if (suiteFiles().empty())
        state.SkipWithError("GIF suites not found (set VELMORA_TESTDATA_DIR)");
    decodeOurs(state, suiteFiles());
}
void SuiteGiflib(benchmark::State& state) {
    if (suiteFiles().empty())
        state.SkipWithError("GIF suites not found (set VELMORA_TESTDATA_DIR)");
    decodeGiflib(state, suiteFiles());
}
void Large2000Ours(benchmark::State& state) {
    // The picture is encoded while the argument is evaluated, before the loop begins.
    decodeOurs(state, largeFile());
}
void Large2000Giflib(benchmark::State& state) {
    decodeGiflib(state, largeFile());
}

void printTable() {
    std::vector<SideBySide::TRow> rows;
    // Without the suites the table still has the generated picture. The lambdas capture nothing
    // and reach their files through the static lists.
    if (!suiteFiles().empty())
        rows.push_back({"GIF suite files", "giflib", [] { decodeAllOurs(suiteFiles()); },
                        [] { decodeAllGiflib(suiteFiles()); }, 1.0});
    else
        std::printf("GIF suites not found (set VELMORA_TESTDATA_DIR)\n");
    rows.push_back({"GIF 2000x2000", "giflib", [] { decodeAllOurs(largeFile()); },
                    [] { decodeAllGiflib(largeFile()); }, 1.0});
    SideBySide::Compare(rows);
}

} // namespace

BENCHMARK(SuiteOurs);
BENCHMARK(SuiteGiflib);
BENCHMARK(Large2000Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Large2000Giflib)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    return SideBySide::Main(argc, argv, printTable);
}
