#pragma once
// A certificate authority made at test time with the openssl command line: self-signed roots,
// and certificates issued by "openssl ca" with chosen extensions, keys, digests and validity.

#include "Corvane.Crypto.Types.h"

#include <string>
#include <vector>

namespace TlsTest {

struct TPkiCert {
    std::string Name, KeyPath, PemPath;
    TBytes Der;
};

struct TIssueOptions {
    // "ec" (P-256), "p384", "p521", "rsa" (2048 bits), "rsa1024", "rsa3072", "k256" (secp256k1)
    std::string Key = "ec";
    std::string Start = "20250101000000Z", End = "20450101000000Z";
    std::string Digest = "sha256";
    std::vector<std::string> SignatureOptions; // openssl ca -sigopt values
};

class TTestPki {
public:
    explicit TTestPki(std::string dir);

    // A self-signed CA (cA, keyCertSign) valid from 2025 to 2045.
    TPkiCert Root(const std::string& name, const std::string& key = "ec");
    // extensions: lines of an openssl extension section ("basicConstraints=critical,CA:TRUE").
    TPkiCert Issue(const std::string& name, const TPkiCert& issuer, const std::string& extensions,
                   const TIssueOptions& options = {});
    // A leaf for server.test and 127.0.0.1 followed by count self-issued CAs that share one
    // name and key and carry no key identifiers, so that any of them may issue any other.
    std::vector<TBytes> SameNamedChain(int count);
    // A PEM file holding the given certificates, for openssl verify.
    std::string PemFile(const std::string& name, const std::vector<const TPkiCert*>& certs);

    static const char* const kCaExtensions;
    static const char* const kLeafExtensions; // server.test, 127.0.0.1, serverAuth

private:
    std::string newKey(const std::string& name, const std::string& key);

    std::string m_dir;
    int m_counter = 0;
};

} // namespace TlsTest
