// The suite's shape, paint-server and masking files drawn at 500 x 500 by the SVG canvas
// renderer on the Qt canvas (offscreen), next to rsvg-convert rendering the same files to PNG
// with its start-up (measured on an empty SVG) taken off. The files come from
// VELMORA_TESTDATA_DIR; without them, or without rsvg-convert, the runs report an error.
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
        for (const char* group : {"shapes", "paint-servers", "masking"})
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(dir + "/" + group))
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

void BM_CanvasRenderer(benchmark::State& state) {
    ensureApplication();
    if (fixtures().empty()) {
        state.SkipWithError("resvg-tests not found (set VELMORA_TESTDATA_DIR)");
        return;
    }
    TGlimraQtCanvas canvas;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (const TFixture& fixture : fixtures()) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            canvas.SetTargetSize(kSize, kSize, 1);
            canvas.BeginDraw(&painter);
            TGlimraSvgCanvasRenderer renderer(&canvas);
            float w = 0, h = 0;
            if (renderer.LoadFromString(fixture.Text, w, h))
                renderer.RenderToRect(0, 0, kSize, kSize);
            canvas.EndDraw();
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["files"] = double(fixtures().size());
}
BENCHMARK(BM_CanvasRenderer)->Unit(benchmark::kMillisecond);

double runRsvg(const std::string& program, const std::string& in, const std::string& out) {
    const auto start = std::chrono::steady_clock::now();
    TestSupport::RunCommand(
        {program, "-w", std::to_string(kSize), "-h", std::to_string(kSize), "-o", out, in});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// rsvg-convert per file less its start-up on an empty SVG (the least of five runs).
void BM_RsvgConvert(benchmark::State& state) {
    const std::string program = TestSupport::FindProgram("rsvg-convert");
    if (program.empty() || fixtures().empty()) {
        state.SkipWithError("rsvg-convert (librsvg2-bin) or resvg-tests missing");
        return;
    }
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("empty.svg"),
                           "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
    double startup = 1e9;
    for (int i = 0; i < 5; ++i)
        startup = std::min(startup, runRsvg(program, dir.File("empty.svg"), dir.File("out.png")));
    for (auto _ : state) {
        double total = 0;
        for (const TFixture& fixture : fixtures())
            total += std::max(0.0, runRsvg(program, fixture.Path, dir.File("out.png")) - startup);
        state.SetIterationTime(total);
    }
    state.counters["startup_ms"] = startup * 1000;
}
BENCHMARK(BM_RsvgConvert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
