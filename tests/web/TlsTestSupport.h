#pragma once
// Helpers of the TLS tests: the openssl command line as an oracle, keys and certificates made
// at test time, and a check of the error text and alert a call raises.

#include "Corvane.Tls.Types.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TlsTest {

// Runs "openssl args..." and returns its standard output; throws when it fails.
std::string Openssl(const std::vector<std::string>& args, const std::string& stdinText = {});
// Bytes of "9C:97:83..." (openssl kdf output); whitespace ignored.
TBytes ColonHexBytes(const std::string& text);
std::string HexText(const TBytes& bytes);
TBytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const TBytes& bytes);
TBytes Bytes(const std::string& text);

// A private key (PEM at keyPath) and a self-signed certificate for it (DER).
struct TTestKey {
    std::string KeyPath;
    TBytes Certificate;
};
// keyOptions are genpkey's algorithm options, such as {"-algorithm", "EC", "-pkeyopt",
// "ec_paramgen_curve:P-256"}.
TTestKey MakeKey(const std::string& dir, const std::string& name,
                 const std::vector<std::string>& keyOptions);
// A DER certificate written with openssl asn1parse -genconf from a configuration text.
TBytes GenerateDer(const std::string& dir, const std::string& config);

// The message and alert call raises, or "no error".
struct TRaised {
    std::string Message;
    int Alert = -1;
};
TRaised Raised(const std::function<void()>& call);

} // namespace TlsTest

// Expects call to raise ECorvaneTlsError with exactly this message and alert.
#define EXPECT_TLS_ERROR(call, message, alert)                                                     \
    do {                                                                                           \
        const ::TlsTest::TRaised raised = ::TlsTest::Raised([&] { call; });                        \
        EXPECT_EQ(raised.Message, message);                                                        \
        EXPECT_EQ(raised.Alert, alert);                                                            \
    } while (false)
