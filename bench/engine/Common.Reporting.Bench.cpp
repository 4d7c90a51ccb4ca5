// Merging a large switch into the result, and writing and reading large reports.

#include "Common.Reporting.h"
#include "Reporting.CSV.h"
#include "Reporting.HTML.h"
#include "Reporting.TXT.h"
#include "ReportTree.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ReportTree;

void BM_MergeAndResolve(benchmark::State& state) {
    const uint32_t devices = uint32_t(state.range(0));
    const TRouterInfoList pairs = makePairs(devices);
    for (auto _ : state) {
        state.PauseTiming();
        TSwitchInfoList list = makeRecords(devices, 48);
        TMappingTree tree(MappingItemClass<TBenchItem>());
        state.ResumeTiming();
        tree.AddSwitchResults(list, TGUID{});
        tree.ResolveAddresses(pairs);
        benchmark::DoNotOptimize(tree.Count());
    }
}
BENCHMARK(BM_MergeAndResolve)->Arg(10000)->Unit(benchmark::kMillisecond);

template <class TWriter> void BM_ExportTable(benchmark::State& state) {
    auto tree = makeTree(10000);
    for (auto _ : state) {
        TMemoryStream stream;
        {
            TWriter writer(stream);
            tree->Export(writer);
        }
        benchmark::DoNotOptimize(stream.Data.size());
    }
}
BENCHMARK_TEMPLATE(BM_ExportTable, TCSVReportWriter)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ExportTable, THTMLReportWriter)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ExportTable, TTextReportWriter)->Unit(benchmark::kMillisecond);

void BM_JsonReport(benchmark::State& state) {
    auto tree = makeTree(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->JSONText().size());
}
BENCHMARK(BM_JsonReport)->Unit(benchmark::kMillisecond);

void BM_XmlReport(benchmark::State& state) {
    auto tree = makeTree(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->XMLText().size());
}
BENCHMARK(BM_XmlReport)->Unit(benchmark::kMillisecond);

void BM_LoadXmlReport(benchmark::State& state) {
    const std::string text = makeTree(10000)->XMLText();
    TMappingTree tree(MappingItemClass<TBenchItem>());
    for (auto _ : state) {
        tree.LoadFromXMLText(text);
        benchmark::DoNotOptimize(tree.Count());
    }
}
BENCHMARK(BM_LoadXmlReport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
