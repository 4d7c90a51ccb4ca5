// Name resolution rate over a namespace LAN: 256 addresses behind a gateway whose DNS server
// (dnsmasq) synthesises their PTR names; each address ends with its DNS answer, so the run
// should take well under 2 s. Needs root (network namespaces).

#include "Common.NameResolver.h"

#include "NetnsLan.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

namespace {

void BM_Resolve256(benchmark::State& state) {
    TestSupport::TNetnsLan lan;
    if (!lan.Start(2, 71)) {
        state.SkipWithError(lan.Error.c_str());
        return;
    }
    TestSupport::TTempDir dir;
    if (!lan.Ip(
            {"-n", lan.Namespace(1), "route", "add", "198.18.72.0/24", "via", lan.Address(2)})) {
        state.SkipWithError(lan.Error.c_str());
        return;
    }
    TestSupport::TChildProcess dnsmasq(
        lan.ExecArgv(2, {TestSupport::FindProgram("dnsmasq"), "--keep-in-foreground", "--no-resolv",
                         "--no-hosts", "--no-poll", "--user=root",
                         "--pid-file=", "--bind-interfaces", "--listen-address=" + lan.Address(2),
                         "--port=53", "--synth-domain=lab.test,198.18.72.0/24,host-"}),
        dir.File("dnsmasq.out"));
    TestSupport::WriteFile(dir.File("resolv.conf"), "nameserver " + lan.Address(2) + "\n");
    TIPAddrList addresses;
    for (int k = 0; k < 256; ++k)
        addresses.push_back(NetUtil::StrToIPAddr("198.18.72." + std::to_string(k)));

    for (auto _ : state) {
        std::string result = lan.RunInside(
            1,
            [&] {
                int named = 0;
                TNameResolver resolver;
                resolver.OnResolved = [&](const TResolvedName& name, int32_t, int32_t) {
                    named += name.Rank == 1 ? 1 : 0;
                };
                auto start = std::chrono::steady_clock::now();
                resolver.Execute(addresses, nullptr);
                double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::ostringstream out;
                out << named << " " << seconds;
                return out.str();
            },
            60000, dir.File("resolv.conf"));
        std::istringstream in(result);
        int named = 0;
        double seconds = 0;
        if (!(in >> named >> seconds) || seconds <= 0) {
            state.SkipWithError(result.c_str());
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["named"] = named;
        state.counters["per_second"] = 256 / seconds;
    }
    dnsmasq.Stop();
}
BENCHMARK(BM_Resolve256)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
