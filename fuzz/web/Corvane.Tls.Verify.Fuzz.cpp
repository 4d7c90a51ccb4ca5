// The chain check on mutated chains: the input is a list of certificates, each behind a
// 2-byte length; the last one is the only trusted root. Every refusal must be one of the
// check's own texts.

#include "Corvane.Tls.Verify.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

static const char* const kRefusals[] = {
    "Server certificate chain is not trusted",
    "Server certificate signature algorithm is not accepted",
    "Server certificate signature is invalid",
    "Server certificate has expired",
    "Server certificate is not yet valid",
    "Server certificate issuer may not sign certificates",
    "Server certificate has an unsupported critical extension",
    "Server certificate is not valid for server authentication",
    "Server certificate does not match the server name",
};

// An empty failure text means the chain was accepted, which is fine for any input.
static bool known(const std::string& failure) {
    if (failure.empty())
        return true;
    for (const char* refusal : kRefusals)
        if (failure == refusal)
            return true;
    // This prefix needs a reason after it: the size test refuses the bare prefix, so a message
    // that ends at the colon still counts as unexpected.
    const std::string badKey = "Invalid server certificate: ";
    return failure.size() > badKey.size() && failure.compare(0, badKey.size(), badKey) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<TBytes> chain;
    size_t at = 0;
    // The loop condition leaves at least the two length bytes, so the subtraction below cannot
    // wrap. Input after the twelfth certificate is ignored.
    while (at + 2 <= size && chain.size() < 12) {
        // A length beyond the end is cut to what is left: 01 00 asks for 256 bytes, but with 10
        // remaining the certificate gets 10.
        const size_t length = std::min<size_t>(size_t(data[at]) << 8 | data[at + 1], size - at - 2);
        chain.emplace_back(data + at + 2, data + at + 2 + length);
        at += 2 + length;
    }
    if (chain.empty())
        return 0;
    // The result of adding the root is dropped on purpose, as the check must also give a known
    // answer when the store refuses it.
    TCorvaneTlsTrustStore store;
    (void)store.AddCertificate(chain.back());
    // A fixed date keeps the outcome tied to the input, so a finding can be replayed on another
    // day.
    const TDateTime now = DateTime::EncodeDateTime(2030, 1, 1);
    for (const char* name : {"server.test", "127.0.0.1"}) {
        const std::string failure =
            Corvane::Tls::Verify::VerifyServerChain(chain, name, now, store);
        if (!known(failure)) {
            std::fprintf(stderr, "unexpected refusal: %s\n", failure.c_str());
            std::abort();
        }
    }
    return 0;
}
