// 1,000 keep-alive GETs of a small page from nginx on 127.0.0.1 with our client, next to one
// curl run fetching the same 1,000 URLs over its one reused connection.

#include "Corvane.Http.Sync.h"
#include "NginxPeer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRequests = 1000;

// Started by the first call and shared by both cases until exit. A failed start is printed but not
// thrown, so it shows up later as failing requests.
TestSupport::TNginxPeer* server() {
    static std::unique_ptr<TestSupport::TNginxPeer> instance = [] {
        auto peer = std::make_unique<TestSupport::TNginxPeer>();
        if (!peer->Start("server { listen 127.0.0.1:@PORT0@; root @DIR@/www; access_log off; }"))
            std::fprintf(stderr, "nginx: %s\n", peer->Error.c_str());
        TestSupport::WriteFile(peer->WwwDir() + "/index.html",
                               "<html><body>velmora test page</body></html>\n");
        return peer;
    }();
    return instance.get();
}

// The query string makes each URL different while the path still names the same small page.
std::string pageUrl(int i) {
    return "http://127.0.0.1:" + std::to_string(server()->HttpPort()) +
           "/index.html?n=" + std::to_string(i);
}

void BM_HttpClient1000KeepAliveGets(benchmark::State& state) {
    // Starts the peer before the timed loop, so its start-up is not counted.
    server();
    for (auto _ : state) {
        // A new client per iteration, so no connection carries over from one iteration to the
        // next.
        TCorvaneHttpClient client;
        client.KeepAlive = true;
        for (int i = 0; i < kRequests; ++i) {
            client.Reset();
            if (!client.Execute("GET", pageUrl(i)) || client.GetStatusCode() != 200) {
                state.SkipWithError(("GET failed: " + client.LastError).c_str());
                break;
            }
        }
    }
}
BENCHMARK(BM_HttpClient1000KeepAliveGets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Curl1000KeepAliveGets(benchmark::State& state) {
    const std::string config = server()->Dir() + "/curl.conf";
    std::string lines;
    // curl pairs each url entry with an output entry; without one the page would go to standard
    // output. Writing the file before the loop keeps it out of the timing.
    for (int i = 0; i < kRequests; ++i)
        lines += "url = \"" + pageUrl(i) + "\"\noutput = \"/dev/null\"\n";
    TestSupport::WriteFile(config, lines);
    for (auto _ : state)
        if (TestSupport::RunCommand({"curl", "-s", "--noproxy", "*", "-K", config}) != 0)
            state.SkipWithError("curl failed");
}
BENCHMARK(BM_Curl1000KeepAliveGets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
