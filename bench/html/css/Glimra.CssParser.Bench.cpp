// Tokenizing and parsing a generated 1 MB sheet of 10,000 rules, next to the JavaScript
// reference (@csstools/css-tokenizer and css-parser-algorithms) on the same file under Node.

#include "Glimra.CssParser.h"
#include "NodeReference.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const std::string& sheet() {
    // The text is built on the first call and kept. That call comes from printReference, before
    // any benchmark starts, so building it is never part of a measurement.
    static const std::string css = [] {
        std::string text;
        char rule[256];
        for (int i = 0; i < 10000; ++i) {
            // Rule 20 gets the color #026aac, a margin of 3px and a width of calc(100% - 20px).
            // The mask keeps the color at six digits, since the product passes 0xFFFFFF for the
            // later rules.
            std::snprintf(rule, sizeof rule,
                          ".item-%d > a:hover, #n%d { color: #%06x; margin: 0 %dpx 2.5em; "
                          "width: calc(100%% - %dpx) }\n",
                          i, i, (i * 7919) & 0xFFFFFF, i % 17, i % 31);
            text += rule;
        }
        return text;
    }();
    return css;
}

// The token list is a temporary, so freeing it is part of the measured time.
void Tokenize(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Glimra::CssTokenizer::Tokenize(sheet()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sheet().size()));
}
BENCHMARK(Tokenize)->Unit(benchmark::kMillisecond);

// The same work as the reference's parseListOfComponentValues.
void TokenizeAndBuildComponentValues(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Glimra::CssParser::ParseComponentValueList(
            sheet(), Glimra::CssParser::kBuildComponentValues));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sheet().size()));
}
BENCHMARK(TokenizeAndBuildComponentValues)->Unit(benchmark::kMillisecond);

void TokenizeAndParseRules(benchmark::State& state) {
    for (auto _ : state) {
        // Tokens are made anew in each pass, so the time beyond that of Tokenize is the cost of
        // building the rules.
        TGlimraCssTokenList tokens = Glimra::CssTokenizer::Tokenize(sheet());
        benchmark::DoNotOptimize(Glimra::CssParser::ParseRuleList(tokens, true));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sheet().size()));
}
BENCHMARK(TokenizeAndParseRules)->Unit(benchmark::kMillisecond);

void printReference() {
    char heading[96];
    std::snprintf(heading, sizeof heading,
                  "reference @csstools (Node), %zu bytes, 10000 rules:", sheet().size());
    // The script gets the very text the benchmarks above parse, so the times refer to the same
    // input.
    BenchSupport::PrintNodeReference(VELMORA_CSS_REFERENCE_SCRIPT, sheet(), "20", heading);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    printReference();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
