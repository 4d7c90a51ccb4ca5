// A hover hit test at 100 points over 10,000 and 20,000 boxes, every other one absolutely
// positioned and the rest floated, laid out at 800 px; next to headless Chromium's time for 100
// elementFromPoint calls on the same page (best of five), measured on this machine by
// tools/chromium-timings/generate.py.

#include "ChromiumTimings.h"
#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"
#include "Glimra.RenderItem.h"

#include <benchmark/benchmark.h>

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

void BM_HitTest_Chromium(benchmark::State& state) {
    if (ChromiumTimings::Report(state, "hit" + std::to_string(state.range(0))))
        state.SetItemsProcessed(state.iterations() * 100);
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
