// Every file of the suite drawn at 500 x 500 by the SVG canvas renderer on the Qt canvas
// (offscreen), next to rsvg-convert rendering the same files to PNG with its start-up
// (measured on an empty SVG) taken off; then one generated file of 1,000 shapes painted with
// repeating and reflecting gradients, both ways. The suite comes from VELMORA_TESTDATA_DIR;
// without it, or without rsvg-convert, the runs report an error.
#include "Glimra.SvgRenderer.Canvas.h"

#include "Glimra.Canvas.Qt.h"
#include "Glimra.Engine.Qt.h"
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

constexpr int kSize = 500;

struct TFixture {
    std::string Path;
    std::string Text;
};

const std::vector<TFixture>& fixtures() {
    static const std::vector<TFixture> files = [] {
        std::vector<TFixture> out;
        const std::string dir = TestSupport::TestDataPath("resvg-tests/tests");
        if (dir.empty())
            return out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            if (entry.path().extension() == ".svg")
                out.push_back({entry.path().string(), TestSupport::ReadFile(entry.path())});
        std::sort(out.begin(), out.end(),
                  [](const TFixture& a, const TFixture& b) { return a.Path < b.Path; });
        return out;
    }();
    return files;
}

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
    for (int i = 0; i < 40; ++i) {
        const std::string id = std::to_string(i);
        const char* spread = i % 2 ? "reflect" : "repeat";
        if (i % 4 < 2)
            svg += "<linearGradient id='g" + id + "' x2='0.00" + std::to_string(1 + i % 9) +
                   "' spreadMethod='" + spread + "'>";
        else
            svg += "<linearGradient id='g" + id +
                   "' gradientUnits='userSpaceOnUse' x1='0' "
                   "y1='0' x2='2' y2='" +
                   std::to_string(1 + i % 3) + "' spreadMethod='" + spread + "'>";
        for (int k = 0; k <= 8; ++k)
            svg += "<stop offset='" + std::to_string(k / 8.0) + "' stop-color='#" +
                   "c0f00c"[k % 3 * 2] + std::string("0c0") + "' stop-opacity='" +
                   (k % 2 ? "0.5" : "1") + "'/>";
        svg += "</linearGradient>";
    }
    svg += "</defs>";
    for (int i = 0; i < 1000; ++i) {
        const std::string x = std::to_string(i % 40 * 12), y = std::to_string(i / 40 * 20);
        const std::string fill = "url(#g" + std::to_string(i % 40) + ")";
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
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.SetTargetSize(kSize, kSize, 1);
    canvas.BeginDraw(&painter);
    {
        TGlimraSvgCanvasRenderer renderer(&canvas);
        float w = 0, h = 0;
        if (renderer.LoadFromString(text, w, h))
            renderer.RenderToRect(0, 0, kSize, kSize);
    }
    canvas.EndDraw();
}

// Our side draws every file; with ToPng it also writes the PNG file, as rsvg-convert does.
void canvasRendererSuite(benchmark::State& state, bool toPng) {
    ensureApplication();
    if (fixtures().empty()) {
        state.SkipWithError("resvg-tests not found (set VELMORA_TESTDATA_DIR)");
        return;
    }
    TestSupport::TTempDir dir;
    const QString out = QString::fromStdString(dir.File("out.png"));
    TGlimraQtCanvas canvas;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (const TFixture& fixture : fixtures()) {
            renderOnce(canvas, image, fixture.Text);
            if (toPng)
                image.save(out, "PNG");
        }
        benchmark::DoNotOptimize(image.constBits());
    }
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
    double startup = 1e9;
    for (int i = 0; i < 5; ++i)
        startup = std::min(startup, runRsvg(program, dir.File("empty.svg"), dir.File("out.png")));
    return startup;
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
    for (auto _ : state) {
        double total = 0;
        for (const TFixture& fixture : fixtures())
            total += std::max(0.0, runRsvg(program, fixture.Path, dir.File("out.png")) - startup);
        state.SetIterationTime(total);
    }
    state.counters["startup_ms"] = startup * 1000;
}
BENCHMARK(BM_RsvgConvert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RepeatingGradients_CanvasRenderer(benchmark::State& state) {
    ensureApplication();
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

} // namespace

BENCHMARK_MAIN();
