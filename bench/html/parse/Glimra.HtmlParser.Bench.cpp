// Whole-document parse speed on generated HTML, next to gumbo's parse of the same bytes.

#include "Glimra.HtmlParser.h"

#include "HtmlBenchInput.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

namespace {

// Times two parsers over identical generated text, each building a whole tree and freeing it again
// inside the timed loop. The input is fetched by number before timing starts, and its size and
// label turn the result into a named byte rate.
void GlimraParse(benchmark::State& state) {
    const std::string& text = HtmlBenchInput::input(state.range(0));
    for (auto _ : state) {
        auto document = Glimra::HtmlParser::ParseDocument(text);
        benchmark::DoNotOptimize(document.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(HtmlBenchInput::label(state.range(0)));
}
BENCHMARK(GlimraParse)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void GumboParse(benchmark::State& state) {
    const std::string& text = HtmlBenchInput::input(state.range(0));
    for (auto _ : state) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
        benchmark::DoNotOptimize(output);
        // Freed within the iteration, because the document in GlimraParse is also destroyed at the
        // end of each pass.
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(HtmlBenchInput::label(state.range(0)));
}
// The arguments pick tag-dense, text-dense and table input, and must match those of GlimraParse.
BENCHMARK(GumboParse)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
