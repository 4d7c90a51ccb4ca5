// Maps a switch with a 10,000-entry forwarding table served by snmpsim, and times net-snmp's
// snmpbulkwalk -Cr50 of the same tables for comparison.

#include "Common.SNMPInfo.h"
#include "SnmpsimPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

const int kEntries = 10000;
const int kPorts = 48;

std::string bigSwitch() {
    std::string out = "1.3.6.1.2.1.1.3.0|67|100\n";
    const char* columns[] = {"1", "2", "3", "5", "8"};
    for (const char* column : columns)
        for (int port = 1; port <= kPorts; ++port) {
            std::string c = column;
            std::string value = c == "1"   ? "2|" + std::to_string(port)
                                : c == "2" ? "4|port " + std::to_string(port)
                                : c == "3" ? "2|6"
                                : c == "5" ? "66|1000000000"
                                           : "2|1";
            out += "1.3.6.1.2.1.2.2.1." + c + "." + std::to_string(port) + "|" + value + "\n";
        }
    for (int column : {1, 2})
        for (int port = 1; port <= kPorts; ++port)
            out += "1.3.6.1.2.1.17.1.4.1." + std::to_string(column) + "." +
                   std::to_string(port) + "|2|" + std::to_string(port) + "\n";
    for (int column : {2, 3})
        for (int i = 0; i < kEntries; ++i) {
            const std::string index = "2.0." + std::to_string((i >> 16) & 0xFF) + "." +
                                      std::to_string((i >> 8) & 0xFF) + "." +
                                      std::to_string(i & 0xFF) + ".1";
            out += "1.3.6.1.2.1.17.4.3.1." + std::to_string(column) + "." + index + "|2|" +
                   (column == 2 ? std::to_string(1 + i % kPorts) : "3") + "\n";
        }
    return out;
}

TestSupport::TSnmpsimPeer* peer() {
    static std::unique_ptr<TestSupport::TSnmpsimPeer> instance = [] {
        auto p = std::make_unique<TestSupport::TSnmpsimPeer>();
        p->AddFile("big.snmprec", bigSwitch());
        if (!p->Start({}, {}, {}, "big"))
            std::fprintf(stderr, "snmpsim: %s\n", p->Error.c_str());
        return p;
    }();
    return instance.get();
}

void BM_MapForwardingTable(benchmark::State& state) {
    TestSupport::TSnmpsimPeer* agent = peer();
    for (auto _ : state) {
        TSNMPSwitchInfo info;
        info.AuthInfo.HostName = "127.0.0.1";
        info.AuthInfo.Version = snmpV2c;
        info.AuthInfo.Community = "big";
        info.Client->Port = agent->Port();
        info.Query(nullptr);
        if (info.Items.size() != static_cast<size_t>(kEntries))
            state.SkipWithError("unexpected record count");
    }
}
BENCHMARK(BM_MapForwardingTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NetSnmpBulkWalk(benchmark::State& state) {
    TestSupport::TSnmpsimPeer* agent = peer();
    for (auto _ : state) {
        for (const char* root : {"1.3.6.1.2.1.2.2.1", "1.3.6.1.2.1.17.1.4.1",
                                 "1.3.6.1.2.1.17.4.3.1.2", "1.3.6.1.2.1.17.4.3.1.3"})
            agent->RunNetSnmp("snmpbulkwalk", {"-v2c", "-c", "big", "-Cr50", agent->Target(), root},
                              nullptr);
    }
}
BENCHMARK(BM_NetSnmpBulkWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
