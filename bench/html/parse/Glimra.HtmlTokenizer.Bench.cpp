// Tokenizing and parsing 10 MB of generated HTML. gumbo offers no tokenizer on its own, so the
// comparison is whole parse against whole parse (tree built and freed on both sides); our
// tokenizer's time alone is printed beside it for reference.
// Run without arguments for the side-by-side table (rounds interleaved, medians and ranges, the
// goal beside each ratio); with --benchmark_... arguments for single benchmarks.

#include "Glimra.HtmlParser.h"
#include "Glimra.HtmlTokenizer.h"

#include "HtmlBenchInput.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <string>

namespace {

size_t tokenize(const std::string& text) {
    TGlimraToken token;
    TGlimraTokenizer tokenizer(text);
    size_t tokens = 0;
    do {
        tokenizer.NextToken(token);
        ++tokens;
    } while (token.Kind != tkEndOfFile);
    return tokens;
}

void parseOurs(const std::string& text) {
    auto document = Glimra::HtmlParser::ParseDocument(text);
    benchmark::DoNotOptimize(document.get());
}

void parseGumbo(const std::string& text) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
    benchmark::DoNotOptimize(output);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

void GlimraTokenize(benchmark::State& state) {
    const std::string& text = HtmlBenchInput::input(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tokenize(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(HtmlBenchInput::label(state.range(0)));
}
BENCHMARK(GlimraTokenize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void GlimraParse(benchmark::State& state) {
    const std::string& text = HtmlBenchInput::input(state.range(0));
    for (auto _ : state)
        parseOurs(text);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(HtmlBenchInput::label(state.range(0)));
}
BENCHMARK(GlimraParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void GumboParse(benchmark::State& state) {
    const std::string& text = HtmlBenchInput::input(state.range(0));
    for (auto _ : state)
        parseGumbo(text);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(HtmlBenchInput::label(state.range(0)));
}
BENCHMARK(GumboParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void printTable() {
    std::vector<SideBySide::TRow> rows;
    for (int kind : {0, 1}) {
        const std::string* text = &HtmlBenchInput::input(kind);
        rows.push_back({std::string("HTML parse, 10 MB ") + HtmlBenchInput::label(kind), "gumbo",
                        [text] { parseOurs(*text); }, [text] { parseGumbo(*text); }, 1.0});
    }
    SideBySide::Compare(rows);
    for (int kind : {0, 1}) {
        const std::string& text = HtmlBenchInput::input(kind);
        std::vector<double> samples;
        for (int round = 0; round < 7; ++round)
            samples.push_back(SideBySide::timeMs([&text] { tokenize(text); }, 1));
        const SideBySide::TSpread s = SideBySide::spread(samples);
        std::printf("our tokenizer alone, %-14s %.3f [%.3f-%.3f] ms (no gumbo counterpart)\n",
                    HtmlBenchInput::label(kind), s.Median, s.Low, s.High);
    }
}

} // namespace

int main(int argc, char** argv) {
    return SideBySide::Main(argc, argv, printTable);
}
