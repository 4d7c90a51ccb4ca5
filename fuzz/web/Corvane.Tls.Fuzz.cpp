// Arbitrary server bytes into a started TLS client: the first input byte picks the starting
// point (right after the ClientHello, or after a fixed TLS 1.2 ServerHello) and where the rest
// is split into two feeds. Feed must not raise, and at most one fatal alert may leave.

#include "Corvane.Tls.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A TLS 1.2 ServerHello for ECDHE_RSA_WITH_AES_128_GCM_SHA256 with extended master secret.
const uint8_t kServerHello12[] = {
    0x16, 0x03, 0x03, 0x00, 0x35, 0x02, 0x00, 0x00, 0x31, 0x03, 0x03, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x00, 0xC0,
    0x2F, 0x00, 0x00, 0x09, 0x00, 0x17, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x01, 0x00};

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

TBytes drain(TCorvaneTlsClient& client) {
    TBytes out(size_t(client.PendingOutputCount()));
    client.ReadOutput(out, 0, int32_t(out.size()));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    TCorvaneTlsClient client("server.test");
    client.StartHandshake();
    drain(client);
    if (data[0] & 1) {
        TBytes hello(kServerHello12, kServerHello12 + sizeof kServerHello12);
        check(client.Feed(hello, 0, int32_t(hello.size())) == frProgress, "fixed ServerHello");
        check(client.Step() == hsLegacyCertificate, "fixed ServerHello step");
    }
    TBytes input(data + 1, data + size);
    size_t split = input.empty() ? 0 : (size_t(data[0] >> 1) * input.size()) / 127;
    if (split > input.size())
        split = input.size();
    client.Feed(input, 0, int32_t(split));
    client.Feed(input, int32_t(split), int32_t(input.size() - split));
    check(client.State() != csFailed || !client.FailureMessage().empty(), "failure without text");

    // No keys can be agreed on from random bytes, so every record that leaves is plaintext.
    TBytes out = drain(client);
    int fatalAlerts = 0;
    for (size_t at = 0; at + 5 <= out.size();) {
        size_t length = size_t(out[at + 3] << 8 | out[at + 4]);
        check(at + 5 + length <= out.size(), "partial output record");
        if (out[at] == 21 && length == 2 && out[at + 5] == 2)
            ++fatalAlerts;
        at += 5 + length;
    }
    check(fatalAlerts <= 1, "more than one fatal alert");
    check(fatalAlerts == 0 || client.State() == csFailed, "fatal alert without failure");
    return 0;
}
