// Full handshakes per second of our TLS client against openssl s_server on 127.0.0.1, next to
// "openssl s_time -new" on the same server (goal: at least 0.67 of its rate); and a 256 MiB
// HTTPS download from nginx next to curl (goal: at least half its rate). The peers and the
// reference clients run under the tests' own OpenSSL configuration; a suite this machine's
// OpenSSL cannot offer skips its cases.

#include "Corvane.Http.Tls.h"
#include "Corvane.Tls.Verify.h"
#include "Corvane.Transport.Sync.h"
#include "NginxPeer.h"
#include "OpensslServerPeer.h"
#include "TestPki.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <regex>

namespace {

constexpr int64_t kDownloadSize = int64_t(256) << 20;

// A root and leaves for 127.0.0.1 (RSA 2048 and ECDSA P-256), made once with openssl.
struct TBenchPki {
    TestSupport::TTempDir Dir;
    TCorvaneTlsTrustStore Store;

    // The order matters: leaf() signs with root.key and root.pem, so the root comes first, and the
    // store is loaded once root.pem exists. A failing openssl call is printed by run() and does
    // not stop the constructor.
    TBenchPki() {
        run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
             "-subj", "/CN=bench root", "-days", "30", "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign",
             "-keyout", file("root.key"), "-out", file("root.pem")});
        leaf("rsa", {"-newkey", "rsa:2048"});
        leaf("ec", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"});
        Store.LoadPemFile(file("root.pem"));
    }
    std::string file(const std::string& name) const { return Dir.File(name); }
    void run(std::vector<std::string> args) {
        // With the program name put in front, args[1] is the subcommand, such as req or x509,
        // which the error message names.
        args.insert(args.begin(), "openssl");
        if (TestSupport::RunCommand(args) != 0)
            std::fprintf(stderr, "openssl %s failed\n", args[1].c_str());
    }
    void leaf(const std::string& name, const std::vector<std::string>& key) {
        std::vector<std::string> request = {"req", "-nodes", "-subj", "/CN=" + name};
        request.insert(request.end(), key.begin(), key.end());
        request.insert(request.end(),
                       {"-keyout", file(name + ".key"), "-out", file(name + ".csr")});
        run(request);
        TestSupport::WriteFile(file(name + ".ext"),
                               "basicConstraints=critical,CA:FALSE\n"
                               "keyUsage=critical,digitalSignature,keyEncipherment\n"
                               "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n");
        run({"x509", "-req", "-in", file(name + ".csr"), "-CA", file("root.pem"), "-CAkey",
             file("root.key"), "-CAcreateserial", "-days", "30", "-extfile", file(name + ".ext"),
             "-out", file(name + ".pem")});
    }
};

// Built on first use, so all cases share one root and one pair of leaves.
TBenchPki& pki() {
    static TBenchPki instance;
    return instance;
}

// Used both to start s_server and to ask whether OpenSSL can offer the suite, so the check and the
// server cannot drift apart.
std::vector<std::string> suiteArgs(bool tls13) {
    if (tls13)
        return {"-tls1_3", "-groups", "P-256"};
    return {"-tls1_2", "-cipher", "ECDHE-RSA-AES128-GCM-SHA256"};
}

// One s_server per case, kept for the whole run.
TestSupport::TOpensslServerPeer& server(bool tls13) {
    static TestSupport::TOpensslServerPeer servers[2];
    TestSupport::TOpensslServerPeer& peer = servers[tls13 ? 1 : 0];
    // A port of 0 marks a peer not yet started. The TLS 1.2 suite authenticates with RSA, so slot
    // 0 gets the rsa leaf; the TLS 1.3 slot gets the ec leaf.
    if (peer.Port == 0) {
        const std::string name = tls13 ? "ec" : "rsa";
        std::vector<std::string> args = {"-cert", pki().file(name + ".pem"), "-key",
                                         pki().file(name + ".key")};
        const std::vector<std::string> suite = suiteArgs(tls13);
        args.insert(args.end(), suite.begin(), suite.end());
        if (!peer.Start(args, pki().Dir.Path()))
            std::fprintf(stderr, "s_server: %s\n", peer.Error.c_str());
    }
    return peer;
}

// False, with the case skipped, when this machine's OpenSSL cannot offer its suite.
bool offered(benchmark::State& state, bool tls13) {
    const std::string missing = TestSupport::OpensslCannotOffer(suiteArgs(tls13));
    if (!missing.empty())
        state.SkipWithError(missing.c_str());
    return missing.empty();
}

void handshakes(benchmark::State& state, bool tls13) {
    if (!offered(state, tls13))
        return;
    // Asking for the port here starts the server, and builds the certificates it needs, before the
    // timed loop.
    uint16_t port = server(tls13).Port;
    for (auto _ : state) {
        // Each iteration opens a fresh TCP connection and a new transport, so the time covers
        // connect, handshake, one byte written and teardown.
        auto socket = std::make_unique<TCorvaneTcpSocket>();
        socket->Connect("127.0.0.1", port);
        TCorvaneTlsTransport transport(std::move(socket), "127.0.0.1", &pki().Store);
        transport.SetTimeout(10000);
        try {
            transport.Write("x", 1); // runs the handshake
        } catch (const Exception& e) {
            state.SkipWithError(e.Message.c_str());
            break;
        }
    }
    // kIsRate divides the count by the elapsed time, which is wall time as the cases use
    // UseRealTime: 500 iterations in 2 s are shown as 250.
    state.counters["handshakes/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void opensslSTime(benchmark::State& state, bool tls13) {
    if (!offered(state, tls13))
        return;
    uint16_t port = server(tls13).Port;
    for (auto _ : state) {
        std::string out;
        TestSupport::RunCommand({"openssl", "s_time", "-connect",
                                 "127.0.0.1:" + std::to_string(port), "-new", "-time", "3",
                                 tls13 ? "-tls1_3" : "-tls1_2"},
                                &out, {}, {TestSupport::OpensslTestEnvironment()});
        std::smatch match;
        // The match needs a number directly followed by "s": "1500 connections in 1.25s" yields
        // 1500 / 1.25 = 1200. The value goes in as a plain counter, so the library does not divide
        // it by time again.
        if (!std::regex_search(out, match, std::regex(R"((\d+) connections in ([\d.]+)s)"))) {
            state.SkipWithError("s_time printed no rate");
            break;
        }
        state.counters["handshakes/s"] = std::stod(match[1]) / std::stod(match[2]);
    }
}

void BM_Tls13HandshakeP256Ecdsa(benchmark::State& state) {
    handshakes(state, true);
}
BENCHMARK(BM_Tls13HandshakeP256Ecdsa)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpensslSTimeTls13P256Ecdsa(benchmark::State& state) {
    opensslSTime(state, true);
}
// One iteration is enough, since s_time itself runs for 3 seconds and counts the connections it
// made.
BENCHMARK(BM_OpensslSTimeTls13P256Ecdsa)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Tls12HandshakeRsa2048Ecdhe(benchmark::State& state) {
    handshakes(state, false);
}
BENCHMARK(BM_Tls12HandshakeRsa2048Ecdhe)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpensslSTimeTls12Rsa2048Ecdhe(benchmark::State& state) {
    opensslSTime(state, false);
}
BENCHMARK(BM_OpensslSTimeTls12Rsa2048Ecdhe)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A leaf behind self-issued CAs that share one name and key and carry no key identifiers,
// none of them trusted (goal: refused in under 100 ms, with 12 and with 63 of them).
const std::vector<TBytes>& sameNamedChain() {
    static const std::vector<TBytes> chain = TlsTest::TTestPki(pki().Dir.Path()).SameNamedChain(63);
    return chain;
}

void BM_SameNamedChainRefused(benchmark::State& state) {
    const std::vector<TBytes>& all = sameNamedChain();
    // The leaf comes first, then as many CAs as the case asks for: 12 gives 13 certificates and 63
    // gives 64, the most the shared chain has to supply.
    const std::vector<TBytes> chain(all.begin(), all.begin() + 1 + state.range(0));
    for (auto _ : state) {
        const std::string failure = Corvane::Tls::Verify::VerifyServerChain(
            chain, "127.0.0.1", DateTime::Now(), pki().Store);
        // The exact text is compared, so a chain that is accepted, or refused for another reason,
        // ends the case with an error instead of a time that means something else.
        if (failure != "Server certificate chain is not trusted") {
            state.SkipWithError(("unexpected: " + failure).c_str());
            break;
        }
    }
}
BENCHMARK(BM_SameNamedChainRefused)->Arg(12)->Arg(63)->Unit(benchmark::kMillisecond);

TestSupport::TNginxPeer* nginx() {
    static std::unique_ptr<TestSupport::TNginxPeer> instance = [] {
        auto peer = std::make_unique<TestSupport::TNginxPeer>();
        // Calling pki() here creates the certificate files before nginx is started with their
        // paths.
        const std::string servers =
            "server { listen 127.0.0.1:@HTTP_PORT@; root @DIR@/www; access_log off; }\n"
            "server { listen 127.0.0.1:@HTTPS_PORT@ ssl; root @DIR@/www; access_log off;\n"
            "  ssl_certificate " +
            pki().file("ec.pem") + "; ssl_certificate_key " + pki().file("ec.key") + "; }\n";
        if (!peer->Start(servers))
            std::fprintf(stderr, "nginx: %s\n", peer->Error.c_str());
        // truncate sets the length without writing data, so the 268,435,456 bytes read back as
        // zeros and take next to no time to create.
        TestSupport::RunCommand(
            {"truncate", "-s", std::to_string(kDownloadSize), peer->WwwDir() + "/big.bin"});
        return peer;
    }();
    return instance.get();
}

std::string downloadUrl() {
    return "https://127.0.0.1:" + std::to_string(nginx()->HttpsPort()) + "/big.bin";
}

void BM_Https256MiB(benchmark::State& state) {
    nginx();
    for (auto _ : state) {
        TCorvaneHttpsClient client;
        client.TrustStore = &pki().Store;
        client.MaxBodySize = 0;
        // The size is compared too, so a body cut short counts as a failure even when Execute
        // returns true.
        if (!client.Execute("GET", downloadUrl()) || client.Body.GetSize() != kDownloadSize) {
            state.SkipWithError(("GET failed: " + client.LastError).c_str());
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kDownloadSize);
}
BENCHMARK(BM_Https256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Curl256MiB(benchmark::State& state) {
    nginx();
    // curl discards the body to /dev/null, while the case above holds it in client.Body; process
    // start-up is part of curl's time.
    for (auto _ : state)
        if (TestSupport::RunCommand({"curl", "-s", "--noproxy", "*", "--cacert",
                                     pki().file("root.pem"), "-o", "/dev/null", downloadUrl()},
                                    nullptr, {}, {TestSupport::OpensslTestEnvironment()}) != 0)
            state.SkipWithError("curl failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kDownloadSize);
}
BENCHMARK(BM_Curl256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
