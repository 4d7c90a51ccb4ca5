#pragma once
// Certificates for TLS peers, made with the openssl command in a test's private folder.

#include <string>

namespace TestCertificates {

// Writes into folder (created): ca.crt/ca.key (a test CA), server.crt/.key (signed by it, for
// IP 127.0.0.1 and localhost), otherhost.crt/.key (signed by it, for other.test only) and
// stranger.crt/.key (self-signed for 127.0.0.1). False with error set when openssl failed.
bool Make(const std::string& folder, std::string& error);

} // namespace TestCertificates
