// Tokenizing and parsing a generated 1 MB sheet of 10,000 rules, next to the JavaScript
// reference (@csstools/css-tokenizer and css-parser-algorithms) on the same file under Node.

#include "Glimra.CssParser.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>

namespace {

const std::string& sheet() {
    static const std::string css = [] {
        std::string text;
        char rule[256];
        for (int i = 0; i < 10000; ++i) {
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
        TGlimraCssTokenList tokens = Glimra::CssTokenizer::Tokenize(sheet());
        benchmark::DoNotOptimize(Glimra::CssParser::ParseRuleList(tokens, true));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sheet().size()));
}
BENCHMARK(TokenizeAndParseRules)->Unit(benchmark::kMillisecond);

void printReference() {
    std::string node = TestSupport::FindProgram("node");
    if (node.empty()) {
        std::printf("reference: node not found\n");
        return;
    }
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("sheet.css"), sheet());
    std::string output;
    int status = TestSupport::RunCommand(
        {node, VELMORA_CSS_REFERENCE_SCRIPT, dir.File("sheet.css"), "20"}, &output);
    if (status != 0) {
        std::printf("reference: not run (npm install in bench/html/css, or set "
                    "VELMORA_CSS_REFERENCE_MODULES)\n");
        return;
    }
    std::istringstream lines(output);
    std::string name;
    double ms;
    std::printf("reference @csstools (Node), %zu bytes, 10000 rules:\n", sheet().size());
    while (lines >> name >> ms)
        std::printf("  %-40s %8.2f ms\n", name.c_str(), ms);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    printReference();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
