// Measuring and line breaking a paragraph corpus through the Qt canvas (cold: every text
// measured anew; cached: through the canvas's width cache) next to QFontMetricsF and
// QTextLayout on the same texts, and decoding the PngSuite through the canvas next to
// QImageReader. Run offscreen; the PngSuite comes from VELMORA_TESTDATA_DIR.
#include "Glimra.Canvas.Qt.h"

#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Times the canvas's text and image work beside plain Qt calls that do the matching job. The text
// benchmarks share one generated corpus and a font set up before the timed loop, and report
// paragraphs per second; the image benchmarks share a sorted file list and report files per
// second. Both line breakers use this width, so they face the same wrapping task. The main
// function creates the Qt application before any benchmark runs, as fonts and text layout depend
// on it.
constexpr float kLineWidth = 300;

// 400 paragraphs of 20 to 80 words, some of them with accented letters.
const std::vector<std::string>& corpus() {
    static const std::vector<std::string> paragraphs = [] {
        // The seed is fixed and the standard defines the generator's exact output, so each run
        // gets the same texts. Plain remainders are used below because the results of the standard
        // distributions may differ between libraries.
        std::mt19937 random(2026);
        std::vector<std::string> out;
        for (int p = 0; p < 400; ++p) {
            std::string text;
            // The remainder is 0 to 60, which gives 20 to 80 words.
            const int words = 20 + int(random() % 61);
            for (int w = 0; w < words; ++w) {
                const int letters = 1 + int(random() % 10);
                // About one letter in 15 is an accented one that takes two bytes in UTF-8, so a
                // text's byte size is usually larger than its letter count.
                for (int l = 0; l < letters; ++l)
                    text += random() % 15 == 0 ? "\xC3\xA9" : std::string(1, char('a' + random() % 26));
                text += w + 1 < words ? " " : ".";
            }
            out.push_back(std::move(text));
        }
        return out;
    }();
    return paragraphs;
}

// The size of 14 has to stay in step with the 14 in qtFont.
TGlimraFontDescription sansSerif() {
    TGlimraFontDescription description;
    description.Family = "sans-serif";
    description.Size = 14;
    return description;
}

// Qt takes points here: 14 * 0.75 = 10.5 points, which is 14 px at 96 dots per inch. The
// comparison is like for like only where the canvas resolves sans-serif to this same family.
QFont qtFont() {
    QFont font("DejaVu Sans");
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(14 * 0.75);
    return font;
}

void BM_CanvasMeasureCold(benchmark::State& state) {
    TGlimraQtCanvas canvas;
    TGlimraFontMetrics metrics;
    // The font is looked up once before the loop, so the lookup is not part of the measured time.
    const uint64_t font = canvas.GetFont(sansSerif(), metrics);
    for (auto _ : state)
        for (const std::string& text : corpus())
            benchmark::DoNotOptimize(canvas.MeasureText(text, font));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus().size()));
}
BENCHMARK(BM_CanvasMeasureCold);

// Differs from the cold benchmark only in calling TextWidth instead of MeasureText. The first pass
// over the corpus still has to fill the cache.
void BM_CanvasMeasureCached(benchmark::State& state) {
    TGlimraQtCanvas canvas;
    TGlimraFontMetrics metrics;
    const uint64_t font = canvas.GetFont(sansSerif(), metrics);
    for (auto _ : state)
        for (const std::string& text : corpus())
            benchmark::DoNotOptimize(canvas.TextWidth(text, font));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus().size()));
}
BENCHMARK(BM_CanvasMeasureCached);

void BM_QFontMetricsF(benchmark::State& state) {
    // Built once, like the canvas's font. The conversion from UTF-8 to QString stays inside the
    // loop, since the canvas is also given UTF-8.
    const QFontMetricsF metrics(qtFont());
    for (auto _ : state)
        for (const std::string& text : corpus())
            benchmark::DoNotOptimize(
                metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus().size()));
}
BENCHMARK(BM_QFontMetricsF);

void BM_CanvasBreakLines(benchmark::State& state) {
    TGlimraQtCanvas canvas;
    TGlimraFontMetrics metrics;
    const uint64_t font = canvas.GetFont(sansSerif(), metrics);
    // One vector serves all paragraphs, so its storage can be reused instead of being allocated
    // for each text.
    std::vector<int32_t> ends;
    for (auto _ : state)
        for (const std::string& text : corpus()) {
            canvas.BreakLines(text, font, kLineWidth, false, ends);
            benchmark::DoNotOptimize(ends.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus().size()));
}
BENCHMARK(BM_CanvasBreakLines);

void BM_QTextLayoutBreakLines(benchmark::State& state) {
    const QFont font = qtFont();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<int> lengths;
    for (auto _ : state)
        for (const std::string& text : corpus()) {
            // A new layout for each paragraph means that no shaping result is carried over to the
            // next pass.
            QTextLayout layout(QString::fromUtf8(text.data(), qsizetype(text.size())), font);
            layout.setTextOption(option);
            lengths.clear();
            // Lines may only be created between beginLayout and endLayout.
            layout.beginLayout();
            // createLine returns an invalid line once the text is used up, which ends the loop.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width decides how much text the line takes, so it must be set before
                // textLength is read.
                line.setLineWidth(kLineWidth);
                lengths.push_back(line.textLength());
            }
            layout.endLayout();
            benchmark::DoNotOptimize(lengths.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus().size()));
}
BENCHMARK(BM_QTextLayoutBreakLines);

// The list is gathered once and stays empty when the test data directory is not found; both image
// benchmarks check for that before they start.
const std::vector<std::string>& pngSuite() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        const std::string dir = TestSupport::TestDataPath("pngsuite/png");
        if (dir.empty())
            return out;
        // Names starting with x are left out: in the PngSuite these are the deliberately corrupt
        // files, which would measure error handling rather than decoding.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".png" && entry.path().filename().string()[0] != 'x')
                out.push_back(entry.path().string());
        // Directory iteration has no defined order, so sorting gives both decoders the same
        // sequence on every run.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return files;
}

void BM_CanvasDecodePngSuite(benchmark::State& state) {
    if (pngSuite().empty()) {
        state.SkipWithError("PngSuite not found (set VELMORA_TESTDATA_DIR)");
        return;
    }
    TGlimraQtCanvas canvas;
    for (auto _ : state)
        for (const std::string& file : pngSuite()) {
            TGlimraImage* image = canvas.LoadImage(file);
            benchmark::DoNotOptimize(image);
            // Each loaded image is released in the same pass, so the time covers decoding and
            // freeing, and memory does not grow with the iterations.
            canvas.FreeImage(image);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pngSuite().size()));
}
BENCHMARK(BM_CanvasDecodePngSuite);

void BM_QImageReaderPngSuite(benchmark::State& state) {
    if (pngSuite().empty()) {
        state.SkipWithError("PngSuite not found (set VELMORA_TESTDATA_DIR)");
        return;
    }
    for (auto _ : state)
        for (const std::string& file : pngSuite()) {
            QImageReader reader(QString::fromStdString(file));
            // Files decode to various pixel formats; converting them to one 32-bit premultiplied
            // format is counted in the time.
            QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            benchmark::DoNotOptimize(image.constBits());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pngSuite().size()));
}
BENCHMARK(BM_QImageReaderPngSuite);

} // namespace

// Written out instead of using BENCHMARK_MAIN because the environment must be set before the
// application is constructed, and the application must exist before the benchmarks run.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    // Qt gets a count of its own and sees only the program name, so the benchmark arguments are
    // left untouched for Initialize. The variable must outlive the application, which keeps a
    // reference to it.
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
