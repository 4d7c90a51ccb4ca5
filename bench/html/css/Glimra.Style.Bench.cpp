// Parsing 100,000 mixed declarations (10,000 style blocks of ten) into declaration blocks, next
// to css-tree under Node (parse with values, then lexer.matchDeclaration) on the same text.

#include "Glimra.Style.h"
#include "NodeReference.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Generates ten thousand style blocks once, keeps them in a static list, and feeds the same text
// to our parser and to the Node reference. The reference runs first, from main, and prints its own
// timings; the registered benchmark then parses block by block. If the reference cannot run, a
// message is printed and our benchmark still goes ahead.
const std::vector<std::string>& blocks() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        char block[1024];
        for (int i = 0; i < 10000; ++i) {
            // Each block holds ten declarations, and the arguments follow the order of the
            // placeholders. For i = 1 the text has color #001eef, margin 1px, display block, an
            // 11px font, img1.png, a 2px border and opacity 0.1. The image number is i itself, so
            // no two blocks are equal. From i = 2119 the product passes 0xFFFFFF, and the mask
            // keeps the colour at six digits.
            std::snprintf(
                block, sizeof block,
                "color: #%06x; margin: 0 %dpx 2.5em auto; width: calc(100%% - %dpx); "
                "display: %s; font: italic bold %dpx/1.5 \"Segoe UI\", Arial, sans-serif; "
                "background: url(img%d.png) center / cover no-repeat, rgb(%d %d 0 / 50%%); "
                "border: %dpx solid rgba(0, 0, 0, 0.3); padding: %d%% 4px; "
                "flex: 1 1 %dpx; opacity: 0.%d",
                (i * 7919) & 0xFFFFFF, i % 17, i % 31,
                i % 3 == 0 ? "flex" : (i % 3 == 1 ? "block" : "inline-block"), 10 + i % 8, i,
                i % 256, (i * 3) % 256, 1 + i % 3, i % 10, i % 50, i % 10);
            out.push_back(block);
        }
        return out;
    }();
    return list;
}

void ParseDeclarationBlocks(benchmark::State& state) {
    size_t bytes = 0;
    // Summing the sizes also builds the list before the timed loop starts.
    for (const std::string& block : blocks())
        bytes += block.size();
    for (auto _ : state) {
        for (const std::string& block : blocks()) {
            // A new object for each block, so declarations do not pile up from one block to the
            // next; its construction and destruction are part of the time.
            TGlimraStyle style;
            style.Parse(block, "base/");
            benchmark::DoNotOptimize(style.Properties().size());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    // 10,000 blocks of ten; to be changed together with the generator.
    state.counters["declarations"] = 100000;
}
BENCHMARK(ParseDeclarationBlocks)->Unit(benchmark::kMillisecond);

void printReference() {
    std::string text;
    // One block per line: the generated text has no line breaks of its own.
    for (const std::string& block : blocks())
        text += block + "\n";
    BenchSupport::PrintNodeReference(
        VELMORA_STYLE_REFERENCE_SCRIPT, text, "5",
        "reference css-tree (Node), 100000 declarations in 10000 blocks:");
}

} // namespace

int main(int argc, char** argv) {
    // Initialize takes the library's own flags out of argv, so it comes before everything else.
    benchmark::Initialize(&argc, argv);
    printReference();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
