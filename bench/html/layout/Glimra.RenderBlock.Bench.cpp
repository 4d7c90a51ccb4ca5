// Lays out 10,000 and 20,000 sibling blocks, every tenth a float and every fiftieth clearing
// them, at 800 px; next to headless Chromium's time for the same page (a forced offsetHeight
// after the markup was inserted, best of five), measured on this machine by
// tools/chromium-timings/generate.py.

#include "ChromiumTimings.h"
#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// Must build the same markup as the timing page of tools/layout-goldens/generate.py.
std::string blockPage(int count) {
    std::string page = "<!DOCTYPE html><html><head><style>"
                       "html, body { margin: 0; padding: 0 } .b { height: 12px; margin: 3px 0 }"
                       ".f { float: left; width: 30px; height: 7px } .c { clear: both; height: 2px }"
                       "</style></head><body><div>";
    for (int i = 0; i < count; ++i)
        page += i % 10 == 3    ? "<div class=f></div>"
                : i % 50 == 49 ? "<div class=c></div>"
                               : "<div class=b></div>";
    return page + "</div></body></html>";
}

void BM_LayoutBlocks_Ours(benchmark::State& state) {
    TGlimraFakeContainer container;
    auto document =
        TGlimraDocument::CreateFromString(blockPage(int(state.range(0))), &container, "", "");
    for (auto _ : state)
        benchmark::DoNotOptimize(document->Render(800));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LayoutBlocks_Chromium(benchmark::State& state) {
    if (ChromiumTimings::Report(state, "blocks" + std::to_string(state.range(0))))
        state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_LayoutBlocks_Ours)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutBlocks_Chromium)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
