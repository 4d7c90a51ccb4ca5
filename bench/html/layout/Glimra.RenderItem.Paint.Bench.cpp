// Repaints one 800 x 600 screen in the middle of 2,000 and of 8,000 plain paragraphs of about 40
// words each: the time should not grow with the page's length.

#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string paragraphPage(int count) {
    std::string html = "<!DOCTYPE html><html><body>";
    for (int i = 0; i < count; ++i) {
        html += "<p>";
        for (int w = 0; w < 40; ++w)
            html += std::string(size_t(1 + (i + w) % 9), char('a' + (i * 7 + w) % 26)) + ' ';
        html += "</p>";
    }
    return html + "</body></html>";
}

void BM_RepaintScreen_Ours(benchmark::State& state) {
    TGlimraFakeContainer container;
    auto document =
        TGlimraDocument::CreateFromString(paragraphPage(int(state.range(0))), &container, "", "");
    document->Render(800);
    const float middle = document->GetContentHeight() / 2;
    document->Draw(0, 0, -middle, {0, 0, 800, 600});
    for (auto _ : state)
        document->Draw(0, 0, -middle, {0, 0, 800, 600});
}

} // namespace

BENCHMARK(BM_RepaintScreen_Ours)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
