// Tokenizing speed on 10 MB of generated HTML, next to gumbo's whole parse of the same bytes.

#include "Glimra.HtmlTokenizer.h"

#include "HtmlBenchInput.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <string>

namespace {

void GlimraTokenize(benchmark::State& state) {
    const std::string& text = HtmlBenchInput::input(state.range(0));
    TGlimraToken token;
    for (auto _ : state) {
        TGlimraTokenizer tokenizer(text);
        size_t tokens = 0;
        do {
            tokenizer.NextToken(token);
            ++tokens;
        } while (token.Kind != tkEndOfFile);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(HtmlBenchInput::label(state.range(0)));
}
BENCHMARK(GlimraTokenize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void GumboParse(benchmark::State& state) {
    const std::string& text = HtmlBenchInput::input(state.range(0));
    for (auto _ : state) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
        benchmark::DoNotOptimize(output);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(HtmlBenchInput::label(state.range(0)));
}
BENCHMARK(GumboParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
