#pragma once
// The check of a server's certificate chain: a path from the leaf to a trusted root, each link
// signed by the next, within its validity and allowed to sign, the leaf fit for server
// authentication and matching the server name. Revocation is not checked.

#include "Corvane.Tls.Types.h"
#include "DateTime.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct TCorvaneTlsCertificate;

// Trusted roots, indexed by subject name. Certificates it cannot read are left out.
class TCorvaneTlsTrustStore {
public:
    TCorvaneTlsTrustStore();
    ~TCorvaneTlsTrustStore();
    TCorvaneTlsTrustStore(const TCorvaneTlsTrustStore&) = delete;
    TCorvaneTlsTrustStore& operator=(const TCorvaneTlsTrustStore&) = delete;

    // False (and nothing added) for bytes that are not a certificate.
    bool AddCertificate(const TBytes& der);
    // Every "BEGIN CERTIFICATE" block of a PEM text; returns how many were added.
    int32_t AddPem(const std::string& text);
    // False when the file cannot be read.
    bool LoadPemFile(const std::string& path);
    size_t Count() const { return m_certificates.size(); }

    // The operating system's roots: the PEM bundle named by SSL_CERT_FILE, else
    // /etc/ssl/certs/ca-certificates.crt; read once, on first use, from any thread.
    static const TCorvaneTlsTrustStore& System();

    // Roots whose subject is this DER name.
    std::vector<const TCorvaneTlsCertificate*> BySubject(const TBytes& subject) const;
    bool Contains(const TBytes& der) const;

private:
    std::vector<std::unique_ptr<TCorvaneTlsCertificate>> m_certificates;
    std::multimap<TBytes, size_t> m_bySubject;
};

namespace Corvane::Tls::Verify {

// Checks the chain as received (leaf first, the rest in any order, extras ignored) for
// serverName at now against the store. Empty when it passes, otherwise the failure message;
// every failure is a bad_certificate (alert 42).
std::string VerifyServerChain(const std::vector<TBytes>& chain, const std::string& serverName,
                              TDateTime now, const TCorvaneTlsTrustStore& store);
// The same against the system's roots.
std::string VerifyServerChain(const std::vector<TBytes>& chain, const std::string& serverName,
                              TDateTime now);

// True when name is an IP literal (any name with a colon, or four dotted decimal groups of at
// most 255); bytes becomes its 4 or 16 address bytes, or stays empty for a colon name that is
// not a valid IPv6 address.
bool IpLiteralBytes(const std::string& name, TBytes& bytes);

} // namespace Corvane::Tls::Verify
