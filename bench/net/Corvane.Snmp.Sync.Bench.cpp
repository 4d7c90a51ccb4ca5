// Walks a 10,000-row forwarding table from snmpsim next to net-snmp's snmpbulkwalk -Cr50 of
// the same table, and times password-to-key per algorithm next to OpenSSL hashing the same
// megabyte (OpenSSL only as a yardstick).

#include "Corvane.Snmp.Sync.h"
#include "SnmpsimPeer.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 10000;
constexpr const char* kFdbEntry = "1.3.6.1.2.1.17.4.3.1";

std::string forwardingTable() {
    std::string out = "1.3.6.1.2.1.1.3.0|67|100\n";
    for (int i = 0; i < kRows; ++i)
        out += std::string(kFdbEntry) + ".2.2.66." + std::to_string((i >> 16) & 0xFF) + "." +
               std::to_string((i >> 8) & 0xFF) + "." + std::to_string(i & 0xFF) + "|2|" +
               std::to_string(1 + i % 48) + "\n";
    return out;
}

TestSupport::TSnmpsimPeer* agent() {
    static std::unique_ptr<TestSupport::TSnmpsimPeer> instance = [] {
        auto peer = std::make_unique<TestSupport::TSnmpsimPeer>();
        peer->AddFile("big.snmprec", forwardingTable());
        if (!peer->Start({}, {}, {}, "big"))
            std::fprintf(stderr, "snmpsim: %s\n", peer->Error.c_str());
        return peer;
    }();
    return instance.get();
}

void BM_WalkTable10kRows(benchmark::State& state) {
    TestSupport::TSnmpsimPeer* sim = agent();
    for (auto _ : state) {
        TCorvaneSnmpClient client;
        client.SetHost("127.0.0.1");
        client.Port = sim->Port();
        client.Community = "big";
        client.SetMaxRepetitions(50);
        int32_t rows = client.WalkTable(kFdbEntry, {2},
                                        [](uint32_t, const std::string&, TCorvaneSnmpVarBind&) {
                                            return true;
                                        });
        if (rows != kRows)
            state.SkipWithError(("walk delivered " + std::to_string(rows) + " rows: " +
                                 client.LastError)
                                    .c_str());
    }
}
BENCHMARK(BM_WalkTable10kRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SnmpbulkwalkCr50_10kRows(benchmark::State& state) {
    TestSupport::TSnmpsimPeer* sim = agent();
    for (auto _ : state) {
        std::string out;
        if (sim->RunNetSnmp("snmpbulkwalk",
                            {"-v2c", "-c", "big", "-Cr50", "-Oq", sim->Target(),
                             std::string(kFdbEntry) + ".2"},
                            &out) != 0)
            state.SkipWithError("snmpbulkwalk failed");
    }
}
BENCHMARK(BM_SnmpbulkwalkCr50_10kRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

const TCorvaneSnmpAuthType kAuths[] = {satMd5,    satSha1,   satSha224,
                                       satSha256, satSha384, satSha512};

void BM_PasswordToKey(benchmark::State& state) {
    TCorvaneSnmpAuthType auth = kAuths[state.range(0)];
    state.SetLabel(Corvane::Snmp::Usm::AuthTypeName(auth));
    for (auto _ : state)
        benchmark::DoNotOptimize(Corvane::Snmp::Usm::PasswordToKey(auth, "authpass-benchmark"));
}
BENCHMARK(BM_PasswordToKey)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_OpenSslHash1MiB(benchmark::State& state) {
    const EVP_MD* (*const digests[])() = {EVP_md5,    EVP_sha1,   EVP_sha224,
                                           EVP_sha256, EVP_sha384, EVP_sha512};
    state.SetLabel(Corvane::Snmp::Usm::AuthTypeName(kAuths[state.range(0)]));
    std::string block(1048576, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = "authpass-benchmark"[i % 18];
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state)
        EVP_Digest(block.data(), block.size(), digest, &length, digests[state.range(0)](), nullptr);
}
BENCHMARK(BM_OpenSslHash1MiB)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
