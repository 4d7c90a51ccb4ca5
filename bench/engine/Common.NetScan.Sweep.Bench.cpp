// Sweep rate over a namespace LAN: a /20 (or /16) with 3000 live hosts. At most 128 queries are
// in flight and an unanswered one takes 1000 ms, so 128 addresses per second is the ceiling;
// "ceiling" prints the share of it reached. Needs root (network namespaces).

#include "Common.NetScan.h"

#include "NetnsLan.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include <unistd.h>

namespace {

constexpr int kLiveHosts = 3000;
constexpr double kCeilingPerSecond = 128.0;

std::string hostText(uint32_t base, uint32_t offset) {
    return NetUtil::IPv4ToStr(NetUtil::SwapByteOrder32(NetUtil::SwapByteOrder32(base) + offset));
}

void BM_SweepRange(benchmark::State& state) {
    const int prefix = int(state.range(0));
    const uint32_t count = 1u << (32 - prefix);
    const uint32_t base = NetUtil::StrToIPv4(prefix == 16 ? "198.19.0.0" : "198.19.16.0");
    TestSupport::TNetnsLan lan;
    if (!lan.Start(2, 70)) {
        state.SkipWithError(lan.Error.c_str());
        return;
    }
    // h1 is .1 of the range; h2 answers ARP for kLiveHosts addresses from .2 on.
    if (!lan.Ip({"-n", lan.Namespace(1), "addr", "add",
                 hostText(base, 1) + "/" + std::to_string(prefix), "dev", "eth0"})) {
        state.SkipWithError(lan.Error.c_str());
        return;
    }
    TestSupport::TTempDir dir;
    std::string batch;
    for (uint32_t k = 0; k < kLiveHosts; ++k)
        batch += "addr add " + hostText(base, 2 + k) + "/32 dev eth0\n";
    TestSupport::WriteFile(dir.File("batch"), batch);
    if (!lan.Ip({"-n", lan.Namespace(2), "-batch", dir.File("batch")})) {
        state.SkipWithError(lan.Error.c_str());
        return;
    }
    TIPAddrList addresses;
    for (uint32_t k = 1; k + 1 < count; ++k)
        addresses.push_back(NetUtil::StrToIPAddr(hostText(base, k)));

    for (auto _ : state) {
        std::string result = lan.RunInside(
            1,
            [&] {
                int found = 0, reports = 0;
                TNeighbourSweep sweep;
                sweep.OnProgress = [&](const TIPAddr&, const THWAddr& mac, int32_t, int32_t) {
                    ++reports;
                    found += NetUtil::IsEmptyMAC(mac) ? 0 : 1;
                };
                auto start = std::chrono::steady_clock::now();
                sweep.Execute(addresses, nullptr);
                double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::ostringstream out;
                out << reports << " " << found << " " << seconds;
                return out.str();
            },
            int(count / 100 + 120) * 1000);
        std::istringstream in(result);
        int reports = 0, found = 0;
        double seconds = 0;
        if (!(in >> reports >> found >> seconds) || seconds <= 0) {
            state.SkipWithError(result.c_str());
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["addresses"] = reports;
        state.counters["found"] = found;
        state.counters["per_second"] = reports / seconds;
        state.counters["ceiling"] = reports / seconds / kCeilingPerSecond;
    }
}
BENCHMARK(BM_SweepRange)
    ->Arg(20)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
