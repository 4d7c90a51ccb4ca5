// Lays out one paragraph of 1 MB and one of 2 MB (words of one to nine letters) at 800 px with
// the square test font's metrics; next to headless Chromium's time for the same text in its
// default font (a forced offsetHeight after the text was inserted, best of five), measured on
// this machine by tools/chromium-timings/generate.py. The text is split into word and space elements as the
// document does with a container.

#include "ChromiumTimings.h"
#include "InlineFixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Must build the same text as the timing page of tools/inline-goldens/generate.py.
std::string paragraph(size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        if (i)
            text += ' ';
        text.append(size_t(1 + i % 9), char('a' + i % 26));
    }
    return text;
}

void BM_LayoutText_Ours(benchmark::State& state) {
    TSquareFontContainer container;
    std::string page = "<!DOCTYPE html><html><head><style>html, body { margin: 0; padding: 0;"
                       " font-size: 10px }</style></head><body><div style='width:800px'>" +
                       paragraph(size_t(state.range(0)) << 20) + "</div></body></html>";
    auto document = TGlimraDocument::CreateFromString(page, &container, "", "");
    for (auto _ : state)
        benchmark::DoNotOptimize(document->Render(800));
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}

void BM_LayoutText_Chromium(benchmark::State& state) {
    if (ChromiumTimings::Report(state, "text" + std::to_string(state.range(0)) + "mb"))
        state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}

} // namespace

BENCHMARK(BM_LayoutText_Ours)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutText_Chromium)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
