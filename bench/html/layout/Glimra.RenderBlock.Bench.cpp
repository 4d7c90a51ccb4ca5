// Lays out 10,000 and 20,000 sibling blocks, every tenth a float and every fiftieth clearing
// them, at 800 px; next to headless Chromium's time for the same page (a forced offsetHeight
// after the markup was inserted, best of five), recorded by tools/layout-goldens/generate.py.

#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <fstream>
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

// The recorded milliseconds of "timing blocksN", or a negative number.
double recordedChromium(int count) {
    std::ifstream in(VELMORA_LAYOUT_GOLDENS);
    std::string line, key = "timing blocks" + std::to_string(count) + " ";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size()));
    return -1;
}

void BM_LayoutBlocks_Chromium(benchmark::State& state) {
    double ms = recordedChromium(int(state.range(0)));
    if (ms < 0) {
        state.SkipWithError("no recorded Chromium time; run tools/layout-goldens/generate.py");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("recorded");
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
