#include "NaturalCompare.h"
#include "NetUtil.VendorLookup.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

// Lookups of random MACs, most of them under registered prefixes.
static void BM_VendorLookup(benchmark::State& state) {
    const TVendorLookup& db = NetUtil::VendorLookup::VendorDB();
    std::mt19937_64 random(1);
    std::vector<uint64_t> macs(4096);
    for (auto& mac : macs)
        mac = random() & 0xFEFFFFFFFFFFULL;
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(db.LookupNumber(macs[i++ & 4095]));
}
BENCHMARK(BM_VendorLookup);

static void BM_CompareNaturalPortNames(benchmark::State& state) {
    std::vector<std::string> names;
    for (int unit = 1; unit <= 4; ++unit)
        for (int port = 1; port <= 48; ++port)
            names.push_back("GigabitEthernet" + std::to_string(unit) + "/0/" +
                            std::to_string(port));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NaturalCompare::CompareNatural(names[i % names.size()],
                                                                names[(i * 7 + 3) % names.size()]));
        ++i;
    }
}
BENCHMARK(BM_CompareNaturalPortNames);

static void BM_ParseAddresses(benchmark::State& state) {
    const std::string texts[] = {"192.168.10.254", "fe80::1c2d:3e4f:5a6b:7c8d%3", "2001:db8::1"};
    size_t i = 0;
    for (auto _ : state) {
        TIPAddr address;
        benchmark::DoNotOptimize(NetUtil::TryStrToIPAddr(texts[i++ % 3], address));
    }
}
BENCHMARK(BM_ParseAddresses);

BENCHMARK_MAIN();
