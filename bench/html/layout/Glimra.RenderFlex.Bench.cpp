// Lays out 10,000 and 20,000 wrapped flex items, a 100 x 100 grid and flex containers nested 1
// to 8 deep (each measures its content, so the work grows with the depth) at 800 px; next to
// headless Chromium's time for the same pages (a forced offsetHeight after the markup was
// inserted, best of five), measured on this machine by tools/chromium-timings/generate.py.

#include "ChromiumTimings.h"
#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Must build the same markup as the timing pages of tools/flexgrid-goldens/generate.py.
std::string page(const std::string& body) {
    return "<!DOCTYPE html><html><head><style>"
           "html, body { margin: 0; padding: 0 } "
           ".w { display: flex; flex-wrap: wrap; width: 800px } "
           ".i { width: 37px; height: 10px; margin: 1px; flex-grow: 1 } "
           ".g { display: grid; width: 800px; grid-template-columns: repeat(100, 1fr) } "
           ".c { height: 5px } "
           ".n { display: flex } .l { width: 10px; height: 10px }"
           "</style></head><body><div>" +
           body + "</div></body></html>";
}

std::string repeated(const char* markup, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += markup;
    return text;
}

std::string flexPage(int count) {
    return page("<div class=w>" + repeated("<div class=i></div>", count) + "</div>");
}

std::string gridPage() {
    return page("<div class=g>" + repeated("<div class=c></div>", 10000) + "</div>");
}

std::string nestedPage(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text = "<div class=n>" + text + "<div class=l></div></div>";
    return page(text);
}

void layOut(benchmark::State& state, const std::string& markup, int64_t items) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(markup, &container, "", "");
    for (auto _ : state)
        benchmark::DoNotOptimize(document->Render(800));
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_LayoutFlexWrap_Ours(benchmark::State& state) {
    layOut(state, flexPage(int(state.range(0))), state.range(0));
}

void BM_LayoutGrid100x100_Ours(benchmark::State& state) { layOut(state, gridPage(), 10000); }

void BM_LayoutFlexNested_Ours(benchmark::State& state) {
    layOut(state, nestedPage(int(state.range(0))), state.range(0));
}

void reportChromium(benchmark::State& state, const std::string& name, int64_t items) {
    if (ChromiumTimings::Report(state, name))
        state.SetItemsProcessed(state.iterations() * items);
}

void BM_LayoutFlexWrap_Chromium(benchmark::State& state) {
    reportChromium(state, "flex" + std::to_string(state.range(0)), state.range(0));
}

void BM_LayoutGrid100x100_Chromium(benchmark::State& state) {
    reportChromium(state, "grid100x100", 10000);
}

void BM_LayoutFlexNested_Chromium(benchmark::State& state) {
    reportChromium(state, "nested" + std::to_string(state.range(0)), state.range(0));
}

} // namespace

BENCHMARK(BM_LayoutFlexWrap_Ours)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutFlexWrap_Chromium)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutGrid100x100_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutGrid100x100_Chromium)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutFlexNested_Ours)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutFlexNested_Chromium)
    ->DenseRange(1, 8)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
