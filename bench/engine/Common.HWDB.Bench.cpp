// Recording one mapping run in the MAC history: 10,000 devices in one transaction.

#include "Common.HWDB.h"

#include "TestSupport.h"

#include <benchmark/benchmark.h>

namespace {

class TPlainItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override { return {}; }
};

} // namespace

static void AddMapping(benchmark::State& state) {
    TMappingTree tree(MappingItemClass<TPlainItem>());
    for (int32_t i = 0; i < int32_t(state.range(0)); ++i) {
        auto line = std::make_unique<TMappingList>();
        auto item = tree.NewItem();
        item->MAC.Bytes = {0x00, 0x1A, uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i), 0x01};
        item->IPAddr = NetUtil::IPv4ToIPAddr(NetUtil::SwapByteOrder32(0x0A000000u + uint32_t(i)));
        line->Items.push_back(std::move(item));
        tree.Add(TLineInfo{TGUID{}, i + 1}, std::move(line));
    }
    TestSupport::TTempDir dir;
    TDeviceList devices;
    for (auto _ : state) {
        THWDBFile db(dir.File("bench.db"));
        db.AddMapping(tree, "switch", devices);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(AddMapping)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
