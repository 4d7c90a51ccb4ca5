// Every file of the suite drawn at 500 x 500 by the SVG canvas renderer on the Qt canvas
// (offscreen), next to rsvg-convert rendering the same files to PNG with its start-up
// (measured on an empty SVG) taken off; then one generated file of 1,000 shapes painted with
// repeating and reflecting gradients, both ways. The suite comes from VELMORA_TESTDATA_DIR;
// without it, or without rsvg-convert, the runs report an error. Without arguments the sides
// run interleaved in one table; with arguments, as Google Benchmark rows.
#include "Glimra.SvgRenderer.Canvas.h"

#include "Glimra.Canvas.Qt.h"
#include "Glimra.Engine.Qt.h"
#include "SideBySide.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// SVG text is drawn in this process through the canvas renderer, while rsvg-convert is started as
// a separate process for each picture and its measured start-up is subtracted. The suite files are
// read once into a shared list that both sides walk in the same order. The same helpers serve the
// benchmark rows and the interleaved table. Code that draws must call ensureApplication first,
// because main does not create the Qt application.
constexpr int kSize = 500;

// The canvas side draws from Text, already in memory, while rsvg-convert is handed Path and reads
// the file itself.
struct TFixture {
    std::string Path;
    std::string Text;
};

const std::vector<TFixture>& fixtures() {
    static const std::vector<TFixture> files = [] {
        std::vector<TFixture> out;
        const std::string dir = TestSupport::TestDataPath("resvg-tests/tests");
        // An empty path leaves the list empty, and callers test for that to skip the suite instead
        // of timing nothing.
        if (dir.empty())
            return out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            if (entry.path().extension() == ".svg")
                out.push_back({entry.path().string(), TestSupport::ReadFile(entry.path())});
        // Directory iteration has no specified order, so sorting by path gives every run the same
        // sequence.
        std::sort(out.begin(), out.end(),
                  [](const TFixture& a, const TFixture& b) { return a.Path < b.Path; });
        return out;
    }();
    return files;
}

// The first call does the work and later calls find the static already set, so any benchmark can
// call this in any order. argc and argv are static because QGuiApplication refers to them for its
// whole life, and the application is never deleted.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench_svg_render";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Glimra::Engine::InstallQtCanvas();
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// 1,000 shapes over 40 gradients that repeat or reflect many times across each shape.
std::string repeatingGradients() {
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='500' height='500' "
                      "viewBox='0 0 500 500'><defs>";
    // The remainder by 2 picks the spread method and the remainder by 4 picks the coordinate
    // system, so all four combinations occur equally often, ten times each.
    for (int i = 0; i < 40; ++i) {
        const std::string id = std::to_string(i);
        const char* spread = i % 2 ? "reflect" : "repeat";
        // Without gradientUnits the vector is a fraction of the shape's bounding box. Gradient 0
        // has x2 of 0.001 and so runs through 1,000 periods across a shape, and gradient 8 with
        // 0.009 through about 111. The other branch uses vectors a few user units long, so there
        // the number of periods depends on the shape's size.
        if (i % 4 < 2)
            svg += "<linearGradient id='g" + id + "' x2='0.00" + std::to_string(1 + i % 9) +
                   "' spreadMethod='" + spread + "'>";
        else
            svg += "<linearGradient id='g" + id +
                   "' gradientUnits='userSpaceOnUse' x1='0' "
                   "y1='0' x2='2' y2='" +
                   std::to_string(1 + i % 3) + "' spreadMethod='" + spread + "'>";
        // Nine stops sit at even steps of 0.125 from 0 to 1.
        for (int k = 0; k <= 8; ++k)
            svg += "<stop offset='" + std::to_string(k / 8.0) + "' stop-color='#" +
                   "c0f00c"[k % 3 * 2] + std::string("0c0") + "' stop-opacity='" +
                   (k % 2 ? "0.5" : "1") + "'/>";
        svg += "</linearGradient>";
    }
    svg += "</defs>";
    for (int i = 0; i < 1000; ++i) {
        // The shapes form a grid of 40 columns and 25 rows; number 999 lands at x 468, y 480.
        // Columns are 12 apart and the shapes 50 or 60 wide, so neighbours overlap heavily and
        // most pixels are painted several times.
        const std::string x = std::to_string(i % 40 * 12), y = std::to_string(i / 40 * 20);
        const std::string fill = "url(#g" + std::to_string(i % 40) + ")";
        // As 40 is even, a shape's parity matches that of its gradient: rectangles get the
        // reflecting gradients, for stroke as well as fill, and circles the repeating ones.
        if (i % 2)
            svg += "<rect x='" + x + "' y='" + y + "' width='60' height='30' fill='" + fill +
                   "' stroke='" + fill + "' stroke-width='2'/>";
        else
            svg += "<circle cx='" + x + "' cy='" + y + "' r='25' fill='" + fill + "'/>";
    }
    return svg + "</svg>";
}

// Draws one document at 500 x 500 onto a cleared image.
void renderOnce(TGlimraQtCanvas& canvas, QImage& image, const std::string& text) {
    // The image is reused from one document to the next, so without clearing, earlier pictures
    // would show through transparent areas.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.SetTargetSize(kSize, kSize, 1);
    canvas.BeginDraw(&painter);
    {
        // The inner block ends the renderer's life before EndDraw, and the painter, declared
        // outside it, outlives both.
        TGlimraSvgCanvasRenderer renderer(&canvas);
        float w = 0, h = 0;
        // A document that fails to load leaves the image transparent and the suite goes on. The
        // size reported in w and h is not used, since every picture is drawn into the same square.
        if (renderer.LoadFromString(text, w, h))
            renderer.RenderToRect(0, 0, kSize, kSize);
    }
    canvas.EndDraw();
}

// Draws every file of the suite; with a file name it also writes each picture there as PNG,
// as rsvg-convert does.
void drawSuite(TGlimraQtCanvas& canvas, QImage& image, const QString& png) {
    // Every picture is saved under the same name, so each overwrites the last and only the final
    // one remains on disk.
    for (const TFixture& fixture : fixtures()) {
        renderOnce(canvas, image, fixture.Text);
        if (!png.isEmpty())
            image.save(png, "PNG");
    }
    benchmark::DoNotOptimize(image.constBits());
}

void canvasRendererSuite(benchmark::State& state, bool toPng) {
    ensureApplication();
    if (fixtures().empty()) {
        state.SkipWithError("resvg-tests not found (set VELMORA_TESTDATA_DIR)");
        return;
    }
    // The directory object is declared before the loop and lives to the end of the function, so
    // the output path stays usable in every iteration.
    TestSupport::TTempDir dir;
    const QString out = toPng ? QString::fromStdString(dir.File("out.png")) : QString();
    TGlimraQtCanvas canvas;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        drawSuite(canvas, image, out);
    state.counters["files"] = double(fixtures().size());
    state.counters["png"] = toPng;
}

void BM_CanvasRenderer(benchmark::State& state) {
    canvasRendererSuite(state, false);
}
BENCHMARK(BM_CanvasRenderer)->Unit(benchmark::kMillisecond);

void BM_CanvasRendererToPng(benchmark::State& state) {
    canvasRendererSuite(state, true);
}
BENCHMARK(BM_CanvasRendererToPng)->Unit(benchmark::kMillisecond);

// Returns wall-clock seconds for the whole command, which includes starting the process, reading
// the input and writing the PNG. Callers take the start-up off themselves.
double runRsvg(const std::string& program, const std::string& in, const std::string& out) {
    const auto start = std::chrono::steady_clock::now();
    TestSupport::RunCommand(
        {program, "-w", std::to_string(kSize), "-h", std::to_string(kSize), "-o", out, in});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The least of five rsvg-convert runs on an empty SVG.
double rsvgStartup(const std::string& program, TestSupport::TTempDir& dir) {
    TestSupport::WriteFile(dir.File("empty.svg"),
                           "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
    // The starting value is far above any real run, so the first measurement replaces it. The
    // minimum is used because other activity on the machine can only lengthen a run.
    double startup = 1e9;
    for (int i = 0; i < 5; ++i)
        startup = std::min(startup, runRsvg(program, dir.File("empty.svg"), dir.File("out.png")));
    return startup;
}

// Seconds rsvg-convert takes for the suite, each file less the start-up.
double rsvgSuite(const std::string& program, TestSupport::TTempDir& dir, double startup) {
    // Clamping happens per file. With a start-up of 20 ms, a run of 18 ms counts as 0 rather than
    // -2 ms, so it cannot cancel time spent on other files.
    double total = 0;
    for (const TFixture& fixture : fixtures())
        total += std::max(0.0, runRsvg(program, fixture.Path, dir.File("out.png")) - startup);
    return total;
}

// rsvg-convert per file less its start-up on an empty SVG (the least of five runs).
void BM_RsvgConvert(benchmark::State& state) {
    const std::string program = TestSupport::FindProgram("rsvg-convert");
    if (program.empty() || fixtures().empty()) {
        state.SkipWithError("rsvg-convert (librsvg2-bin) or resvg-tests missing");
        return;
    }
    TestSupport::TTempDir dir;
    const double startup = rsvgStartup(program, dir);
    // The framework's own clock would include process start-up, so the corrected seconds are
    // passed in through SetIterationTime. That works only with UseManualTime on the registration.
    for (auto _ : state)
        state.SetIterationTime(rsvgSuite(program, dir, startup));
    state.counters["startup_ms"] = startup * 1000;
}
BENCHMARK(BM_RsvgConvert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RepeatingGradients_CanvasRenderer(benchmark::State& state) {
    ensureApplication();
    // The document is generated before the loop, so the timing covers clearing, parsing and
    // drawing but not building the string.
    const std::string text = repeatingGradients();
    TGlimraQtCanvas canvas;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        renderOnce(canvas, image, text);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["shapes"] = 1000;
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_RepeatingGradients_CanvasRenderer)->Unit(benchmark::kMillisecond);

void BM_RepeatingGradients_RsvgConvert(benchmark::State& state) {
    const std::string program = TestSupport::FindProgram("rsvg-convert");
    if (program.empty()) {
        state.SkipWithError("rsvg-convert (librsvg2-bin) not installed");
        return;
    }
    TestSupport::TTempDir dir;
    const std::string text = repeatingGradients();
    TestSupport::WriteFile(dir.File("in.svg"), text);
    // Start-up is measured just before the loop, in the same temporary directory and by the same
    // helper as the suite benchmark.
    const double startup = rsvgStartup(program, dir);
    for (auto _ : state)
        state.SetIterationTime(
            std::max(0.0, runRsvg(program, dir.File("in.svg"), dir.File("out.png")) - startup));
    state.counters["startup_ms"] = startup * 1000;
    state.counters["shapes"] = 1000;
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_RepeatingGradients_RsvgConvert)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The three workloads interleaved with rsvg-convert in one table.
void printTable() {
    // Without the program there is nothing to compare with, so the function returns before
    // creating the application or any files.
    const std::string program = TestSupport::FindProgram("rsvg-convert");
    if (program.empty()) {
        std::printf("rsvg-convert not installed (librsvg2-bin)\n");
        return;
    }
    ensureApplication();
    TestSupport::TTempDir dir;
    const double startup = rsvgStartup(program, dir);
    std::printf("rsvg-convert start-up %.1f ms, taken off every run; %zu suite files\n",
                startup * 1000, fixtures().size());
    TGlimraQtCanvas canvas;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    const QString png = QString::fromStdString(dir.File("ours.png"));
    const std::string gradients = repeatingGradients();
    TestSupport::WriteFile(dir.File("gradients.svg"), gradients);
    std::vector<SideBySide::TRow> rows;
    if (!fixtures().empty()) {
        SideBySide::TRow drawn{"SVG suite drawn, no PNG", "rsvg",
                               [&] { drawSuite(canvas, image, {}); }, {}, 1.0};
        // This callable returns its own seconds, already less the start-up, which timing the call
        // from outside could not give. The callables capture locals by reference, so the rows must
        // not be used after this function returns.
        drawn.TheirsTimed = [&] { return rsvgSuite(program, dir, startup); };
        // The copy keeps TheirsTimed, so rsvg-convert writes PNG files in both rows and only our
        // side differs.
        SideBySide::TRow written = drawn;
        written.Name = "SVG suite drawn, written as PNG";
        written.Ours = [&] { drawSuite(canvas, image, png); };
        rows.push_back(drawn);
        rows.push_back(written);
    } else {
        std::printf("resvg-tests not found (set VELMORA_TESTDATA_DIR)\n");
    }
    SideBySide::Compare(rows, 5);
    // This file's goal is a time of its own, not a ratio.
    const SideBySide::TSamples repeating = SideBySide::Interleave(
        {[&] { renderOnce(canvas, image, gradients); }, {}},
        {{}, [&] {
             return std::max(0.0, runRsvg(program, dir.File("gradients.svg"), dir.File("out.png")) -
                                      startup);
         }},
        5, 0.05);
    // The samples are in seconds and become milliseconds here. The loop is bounded by the count of
    // our samples, so Theirs must hold at least as many.
    std::vector<double> oursMs, theirMs;
    for (size_t i = 0; i < repeating.Ours.size(); ++i) {
        oursMs.push_back(1000 * repeating.Ours[i]);
        theirMs.push_back(1000 * repeating.Theirs[i]);
    }
    // Only the median is held against the 1000 ms goal; the low and high values are printed to
    // show the spread.
    const SideBySide::TSpread a = SideBySide::spread(oursMs), b = SideBySide::spread(theirMs);
    std::printf("%-34s ours %.1f [%.1f-%.1f] ms, rsvg-convert %.1f [%.1f-%.1f] ms; goal under "
                "1000 ms: %s\n",
                "SVG 1,000 repeating gradients", a.Median, a.Low, a.High, b.Median, b.Low, b.High,
                a.Median < 1000 ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv) {
    return SideBySide::Main(argc, argv, printTable);
}
