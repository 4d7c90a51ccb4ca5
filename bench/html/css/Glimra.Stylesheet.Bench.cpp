// Parsing and finalising a generated sheet of 10,000 style rules, a tenth of them inside
// nested @media blocks, next to css-tree under Node parsing the same text (selectors and at-rule
// preludes; css-tree leaves the declaration values raw, we parse them).

#include "Glimra.Stylesheet.h"
#include "NodeReference.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Generates one sheet text, held in a static, and measures how long our parser takes to read and
// finalise it. The same string goes to a Node reference, which main runs and prints before the
// registered benchmark starts. Building the text is never part of the measured time, because it is
// fetched ahead of the loop.
const std::string& sheetText() {
    static const std::string text = [] {
        std::string out;
        char rule[512];
        const char* selectors[] = {
            "#main-%d .item > a:hover", "ul.nav li:nth-child(2n+%d)", "div.card%d p::before",
            ":is(h1, h2, .title%d) + p", "input[type=checkbox]:checked ~ label.l%d",
            "table tr:not(.skip%d) td", "*.x%d", "[data-k%d~=\"v\" i]", "p#x%d.y", "a%d b c"};
        for (int i = 0; i < 10000; ++i) {
            // The full i goes into the selector, so no two selectors are alike.
            std::snprintf(rule, sizeof rule, selectors[i % 10], i);
            // Copied out because the next call writes the declarations into the same buffer.
            std::string selector = rule;
            std::snprintf(rule, sizeof rule,
                          " { color: #%06x; margin: %dpx auto; display: %s }\n",
                          (i * 7919) & 0xFFFFFF, i % 17, i % 2 ? "block" : "flex");
            // The wrapped rules are those made from the last template, "a%d b c". For i = 9 the
            // result is a rule for a9 b c inside a landscape query, itself inside one for
            // min-width 309px; the two closing braces after the rule end the two queries.
            if (i % 10 == 9)
                out += "@media screen and (min-width: " + std::to_string(300 + i % 700) +
                       "px) { @media (orientation: landscape) { " + selector + rule + "} }\n";
            else
                out += selector + rule;
        }
        return out;
    }();
    return text;
}

void ParseAndFinalizeSheet(benchmark::State& state) {
    const std::string& text = sheetText();
    for (auto _ : state) {
        // A new sheet per round, since parsing adds to the object. Finalize follows ParseText
        // within the timed part, so a round covers the whole way from text to a finished sheet.
        TGlimraStylesheet sheet;
        sheet.ParseText(text, "base/", 0, nullptr, true);
        sheet.Finalize();
        benchmark::DoNotOptimize(sheet.Selectors.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // Counts style rules; the @media blocks around a tenth of them are not included.
    state.counters["rules"] = 10000;
}
BENCHMARK(ParseAndFinalizeSheet)->Unit(benchmark::kMillisecond);

void printReference() {
    BenchSupport::PrintNodeReference(VELMORA_SHEET_REFERENCE_SCRIPT, sheetText(), "5",
                                     "reference css-tree (Node), the same 10000-rule sheet:");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Runs to its end before the benchmarks begin, so the Node process does not compete with them
    // for the processor.
    printReference();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
