// Ten requests of 1,024 devices each to the service stand-in over HTTPS: our exchange next to a
// curl run posting the same ten bodies over its one reused connection.

#include "Corvane.Http.Tls.h"
#include "Corvane.Tls.Verify.h"
#include "FakeService.h"
#include "Nodique.Core.h"
#include "TestCertificates.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kDevices = 10240;

struct Setup {
    TestSupport::TTempDir dir;
    TCorvaneTlsTrustStore roots;
    std::unique_ptr<FakeService> service;
    std::string url;
    bool ready = false;

    Setup() {
        std::string error;
        if (!TestCertificates::Make(dir.Path(), error))
            return;
        roots.LoadPemFile(dir.File("ca.crt"));
        service = std::make_unique<FakeService>(R"({"/api": [{"status": 200}]})",
                                                dir.File("server.crt"), dir.File("server.key"));
        url = "https://127.0.0.1:" + std::to_string(service->Port) + "/api";
        ready = service->Port != 0;
    }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

THWAddr numberedMac(int i) {
    THWAddr mac;
    mac.Bytes = {0x00, 0x1B, 0x21, uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
    return mac;
}

void BM_BatcherTenRequests(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("the service stand-in did not start");
        return;
    }
    auto client = std::make_unique<TCorvaneHttpsClient>();
    client->TrustStore = &s.roots;
    TBatcherThread batcher({s.url, {"", ""}}, std::move(client), {});
    for (auto _ : state) {
        TBatchList items;
        for (int i = 1; i <= kDevices; ++i)
            items.Add(std::make_unique<TBatchItem>(numberedMac(i), TIPAddr{}, "host"));
        batcher.Exchange(items);
        if (items[kDevices - 1]->Result.Source != 1)
            state.SkipWithError("the exchange failed");
    }
}
BENCHMARK(BM_BatcherTenRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlTenRequests(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("the service stand-in did not start");
        return;
    }
    std::string config;
    for (int request = 0; request < kDevices / 1024; ++request) {
        TMultipartBuilder builder;
        for (int i = request * 1024 + 1; i <= (request + 1) * 1024; ++i)
            builder.AddDevice(numberedMac(i), TIPAddr{}, "host");
        TBytes body;
        builder.Build(body);
        std::string file = s.dir.File("body" + std::to_string(request));
        TestSupport::WriteFile(file, std::string(body.begin(), body.end()));
        // Options apply per transfer: each one names the CA again.
        config += (request ? "next\n" : "") + std::string("url = \"") + s.url + "\"\n" +
                  "cacert = \"" + s.dir.File("ca.crt") + "\"\n" + "data-binary = \"@" + file +
                  "\"\n" +
                  "header = \"Content-Type: multipart/form-data; boundary=" + builder.Boundary +
                  "\"\noutput = \"/dev/null\"\n";
    }
    TestSupport::WriteFile(s.dir.File("curl.conf"), config);
    for (auto _ : state)
        if (TestSupport::RunCommand(
                {"curl", "-s", "--noproxy", "*", "-K", s.dir.File("curl.conf")}) != 0)
            state.SkipWithError("curl failed");
}
BENCHMARK(BM_CurlTenRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
