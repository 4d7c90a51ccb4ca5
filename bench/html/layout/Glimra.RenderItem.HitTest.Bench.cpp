// A hover hit test at 100 points over 10,000 and 20,000 boxes, every other one absolutely
// positioned and the rest floated, laid out at 800 px; next to headless Chromium's time for 100
// elementFromPoint calls on the same page (best of five), recorded by
// tools/layout-goldens/generate.py.

#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"
#include "Glimra.RenderItem.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// Must build the same markup and points as the hit timing page of
// tools/layout-goldens/generate.py.
std::string hitPage(int count) {
    std::string page = "<!DOCTYPE html><html><head><style>"
                       "html, body { margin: 0; padding: 0 }"
                       " .p { position: absolute; width: 20px; height: 20px }"
                       " .f { float: left; width: 15px; height: 15px }"
                       "</style></head><body><pre id=out></pre>";
    for (int i = 0; i < count; ++i)
        page += i % 2 == 0 ? "<div class=p style=\"left:" + std::to_string(i * 7 % 780) +
                                 "px; top:" + std::to_string(i * 13 % 580) + "px\"></div>"
                           : std::string("<div class=f></div>");
    return page + "</body></html>";
}

void BM_HitTest_Ours(benchmark::State& state) {
    TGlimraFakeContainer container;
    auto document =
        TGlimraDocument::CreateFromString(hitPage(int(state.range(0))), &container, "", "");
    document->Render(800);
    TGlimraRenderItem* root = document->GetRenderRoot();
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) {
            float x = float(i * 37 % 800) + 0.5f, y = float(i * 53 % 600) + 0.5f;
            benchmark::DoNotOptimize(root->HitTest(x, y, x, y));
        }
    state.SetItemsProcessed(state.iterations() * 100);
}

// The recorded milliseconds of "timing hitN", or a negative number.
double recordedChromium(int count) {
    std::ifstream in(VELMORA_LAYOUT_GOLDENS);
    std::string line, key = "timing hit" + std::to_string(count) + " ";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size()));
    return -1;
}

void BM_HitTest_Chromium(benchmark::State& state) {
    double ms = recordedChromium(int(state.range(0)));
    if (ms < 0) {
        state.SkipWithError("no recorded Chromium time; run tools/layout-goldens/generate.py");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000);
    state.SetItemsProcessed(state.iterations() * 100);
    state.SetLabel("recorded");
}

} // namespace

BENCHMARK(BM_HitTest_Ours)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTest_Chromium)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
