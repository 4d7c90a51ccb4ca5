// Builds and lays out pages of 10,000 and 20,000 list items, each with a ::before box whose
// content is counters() of the nested list numbers, at 800 px; next to headless Chromium's
// time for the same page (markup inserted and a forced offsetHeight, best of five), recorded
// by tools/image-goldens/generate.py.

#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// Must build the same markup as the counters page of tools/image-goldens/generate.py: items
// in lists of 100 inside an outer list.
std::string listPage(int count) {
    std::string page = "<!DOCTYPE html><html><head><style>"
                       "html, body { margin: 0; padding: 0 } ol { counter-reset: item }"
                       " li { counter-increment: item; display: block }"
                       " li li::before { content: counters(item, \".\", upper-roman) \" \" }"
                       "</style></head><body><ol>";
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0)
            page += i == 0 ? "<li><ol>" : "</ol></li><li><ol>";
        page += "<li>item</li>";
    }
    return page + "</ol></li></ol></body></html>";
}

void BM_GeneratedCounters_Ours(benchmark::State& state) {
    TGlimraFakeContainer container;
    const std::string page = listPage(int(state.range(0)));
    for (auto _ : state) {
        auto document = TGlimraDocument::CreateFromString(page, &container, "", "");
        benchmark::DoNotOptimize(document->Render(800));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The recorded milliseconds of "timing countersN", or a negative number.
double recordedChromium(int count) {
    std::ifstream in(VELMORA_IMAGE_GOLDENS);
    std::string line, key = "timing counters" + std::to_string(count) + " ";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size()));
    return -1;
}

void BM_GeneratedCounters_Chromium(benchmark::State& state) {
    double ms = recordedChromium(int(state.range(0)));
    if (ms < 0) {
        state.SkipWithError("no recorded Chromium time; run tools/image-goldens/generate.py");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("recorded");
}

} // namespace

BENCHMARK(BM_GeneratedCounters_Ours)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratedCounters_Chromium)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
