// The drawing facade laying out 10,000 paragraphs with word wrap and ellipsis on the Qt canvas,
// next to QTextLayout wrapping the same texts at the same widths. Run offscreen.
#include "Glimra.Canvas.Qt.h"
#include "Glimra.DrawingCanvas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextLayout>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Two timed loops run over one shared paragraph list, and both step through these widths with an
// index that restarts at zero on every iteration. A given paragraph therefore gets the same width
// on both sides. The list is built once and held in a function static, and main sets up Qt before
// the framework runs either loop, since fonts need a live application object.
constexpr float kWidths[] = {120, 200, 320};
constexpr float kHeight = 5 * 17; // about five lines: long paragraphs end in "…"

// 10,000 paragraphs of 5 to 60 words, some with accented letters, a few with line breaks.
const std::vector<std::string>& corpus() {
    static const std::vector<std::string> paragraphs = [] {
        // The fixed seed makes the texts identical from run to run, so timings can be compared.
        // Any added, removed or reordered draw from this generator changes all the text after it.
        std::mt19937 random(38);
        std::vector<std::string> out;
        for (int p = 0; p < 10000; ++p) {
            std::string text;
            const int words = 5 + int(random() % 56);
            for (int w = 0; w < words; ++w) {
                const int letters = 1 + int(random() % 10);
                for (int l = 0; l < letters; ++l)
                    text += random() % 15 == 0 ? "\xC3\xA9" : std::string(1, char('a' + random() % 26));
                // The last word gets a full stop, so no paragraph ends in a space or a line break.
                text += w + 1 == words ? "." : random() % 40 == 0 ? "\n" : " ";
            }
            out.push_back(std::move(text));
        }
        return out;
    }();
    return paragraphs;
}

void BM_FacadeLayoutText(benchmark::State& state) {
    TGlimraQtCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    facade.SetFont("DejaVu Sans", 14, false, TGlimraWebColor::Black());
    TGlimraTextStyle style;
    Glimra::DrawingCanvas::DefaultTextStyle(style);
    style.EndEllipsis = true;
    TGlimraTextLayout layout;
    TGlimraTextLayoutLines lines;
    for (auto _ : state) {
        // Paragraphs 0, 1, 2, 3 get widths 120, 200, 320, 120. Restarting here matters because
        // 10,000 is not a multiple of 3: a counter carried over would begin the next iteration at
        // 200.
        size_t i = 0;
        for (const std::string& text : corpus()) {
            facade.LayoutText(layout, text, kWidths[i++ % 3], kHeight, style, lines);
            benchmark::DoNotOptimize(lines.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus().size()));
}
BENCHMARK(BM_FacadeLayoutText)->Unit(benchmark::kMillisecond);

void BM_QTextLayoutWrap(benchmark::State& state) {
    QFont font("DejaVu Sans");
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(14);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<int> lengths;
    for (auto _ : state) {
        size_t i = 0;
        for (const std::string& text : corpus()) {
            const qreal width = kWidths[i++ % 3];
            QString paragraph = QString::fromUtf8(text.data(), qsizetype(text.size()));
            // QTextLayout breaks lines at the line separator character, not at '\n', so the breaks
            // must be converted first.
            paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
            QTextLayout layout(paragraph, font);
            layout.setTextOption(option);
            lengths.clear();
            layout.beginLayout();
            // createLine returns an invalid line once the text is used up. The width has to be set
            // before the length is read, because it decides how much text the line takes.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                lengths.push_back(line.textLength());
            }
            layout.endLayout();
            benchmark::DoNotOptimize(lengths.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus().size()));
}
BENCHMARK(BM_QTextLayoutWrap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    // Qt sees only the program name, while the benchmark flags stay in argc for Initialize.
    // QGuiApplication keeps a reference to this variable, so it must live as long as the
    // application.
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
