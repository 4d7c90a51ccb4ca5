// Merging a large switch into the result, and writing and reading large reports.

#include "Common.Reporting.h"
#include "Reporting.CSV.h"
#include "Reporting.HTML.h"
#include "Reporting.TXT.h"

#include <benchmark/benchmark.h>


namespace {

class TBenchItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override { return DeviceDesc; }
};

THWAddr macOf(uint32_t n) {
    THWAddr mac;
    mac.Bytes = {0x02, 0x42, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    return mac;
}

// `devices` records over `ports` ports (so uplinks carry many MACs), each up with a VLAN.
TSwitchInfoList makeRecords(uint32_t devices, uint32_t ports) {
    TSwitchInfoList list;
    for (uint32_t i = 0; i < devices; ++i) {
        auto item = std::make_unique<TSwitchInfoItem>();
        item->IfIndex = int32_t(1 + i % ports);
        item->IfDescr = "GigabitEthernet1/0/" + std::to_string(item->IfIndex);
        item->OperStatus = 1;
        item->AdminStatus = 1;
        item->Speed = 1000000000;
        item->MAC = macOf(i);
        item->MacVlan = int32_t(1 + i % 4);
        item->PortVlans = {{1, "default"}, {10, "office"}};
        list.push_back(std::move(item));
    }
    return list;
}

TRouterInfoList makePairs(uint32_t count) {
    TRouterInfoList pairs;
    for (uint32_t i = 0; i < count; ++i)
        pairs.AddUnique(macOf(i), NetUtil::IPv4ToIPAddr(NetUtil::SwapByteOrder32(0x0A000000 + i)));
    return pairs;
}

std::unique_ptr<TMappingTree> makeTree(uint32_t ports) {
    auto tree = std::make_unique<TMappingTree>(MappingItemClass<TBenchItem>());
    TSwitchInfoList list = makeRecords(ports, ports);
    tree->AddSwitchResults(list, TGUID{});
    tree->ResolveAddresses(makePairs(ports));
    tree->OnAcceptColumn = [](const std::string&, int32_t&) { return true; };
    return tree;
}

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
