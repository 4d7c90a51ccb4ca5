/*
 * Decides whether a server's certificate chain leads to a trusted certificate and belongs to the
 * requested name. Each DER certificate is parsed into a flat record, and TPathSearch links the
 * leaf through received certificates to one in the trust store by names and key identifiers alone.
 * VerifyServerChain then checks that finished path: algorithms, signatures, dates, issuer rights,
 * extensions, leaf usage, name and leaf key. The first failed check supplies the returned text,
 * and an empty string means success, so the order of the checks decides which message is reported.
 * Paths hold plain pointers into the store and the received list, which must both outlive them.
 */
#include "Corvane.Tls.Verify.h"

#include "AsciiCase.h"
#include "Base64.h"
#include "Corvane.Tls.Keys.h"
#include "NetUtil.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

// One certificate with the fields the chain check reads. Layout numbers are those of
// TCorvaneCryptoAsn1Document.
struct TCorvaneTlsCertificate {
    // Tbs is the encoded part that the signature covers. Issuer and Subject are kept as raw
    // encodings and compared byte for byte, so two spellings of the same name do not match.
    TBytes Der, Tbs, Issuer, Subject;
    std::string SignatureAlgorithm;
    TBytes SignatureParameters, TbsSignatureParameters; // whole encodings; empty when absent
    std::string TbsSignatureAlgorithm;
    TBytes Signature;
    TDateTime NotBefore = 0, NotAfter = 0;
    bool HasBasicConstraints = false, IsCa = false;
    int64_t PathLength = -1; // -1: no constraint
    bool HasKeyUsage = false;
    uint32_t KeyUsage = 0; // bit n set for keyUsage bit n (0 digitalSignature)
    bool HasExtKeyUsage = false, ServerAuth = false;
    std::vector<std::string> DnsNames;
    std::vector<TBytes> IpAddresses;
    // Empty when the extension is absent; the path search then does not use them to rule out an
    // issuer.
    TBytes SubjectKeyId, AuthorityKeyId;
    bool UnknownCritical = false;
    bool HasNameConstraints = false; // critical or not; they are not evaluated
};

namespace {

constexpr uint8_t kCertificateLayout = 0, kPssLayout = 4, kBasicConstraintsLayout = 5,
                  kKeyUsageLayout = 6, kExtKeyUsageLayout = 7, kGeneralNamesLayout = 8,
                  kSubjectKeyIdLayout = 9, kAuthorityKeyIdLayout = 10;
// Counts the whole path, leaf and anchor included.
constexpr size_t kMaxPath = 10;
constexpr const char* kDefaultBundle = "/etc/ssl/certs/ca-certificates.crt";

constexpr uint32_t kDigitalSignature = 1u << 0, kKeyEncipherment = 1u << 2, kKeyCertSign = 1u << 5;

const char* const kNotTrusted = "Server certificate chain is not trusted";
const char* const kAlgorithmRefused = "Server certificate signature algorithm is not accepted";
const char* const kBadSignature = "Server certificate signature is invalid";

// What the tag, length and content of one encoded element are; false when it does not fit.
bool splitElement(const TBytes& raw, uint8_t& tag, TBytes& content) {
    if (raw.size() < 2)
        return false;
    tag = raw[0];
    size_t header = 2, length = raw[1];
    // Long form: the low seven bits say how many length bytes follow. 82 01 00 means two bytes
    // with the value 256. A count of 0 is the indefinite form, which DER does not allow, and more
    // than four bytes are refused.
    if (length & 0x80) {
        const size_t count = length & 0x7F;
        if (count == 0 || count > 4 || raw.size() < 2 + count)
            return false;
        length = 0;
        for (size_t i = 0; i < count; ++i)
            length = length << 8 | raw[2 + i];
        header += count;
    }
    // The element must fill raw exactly; both truncated content and trailing bytes fail. The
    // subtraction cannot wrap because the header was already checked to fit.
    if (length != raw.size() - header)
        return false;
    content.assign(raw.begin() + long(header), raw.end());
    return true;
}

int64_t smallInteger(const TBytes& bytes) {
    // Longer values saturate instead of overflowing; as a path length that amounts to no practical
    // limit. Shorter ones are read as unsigned big-endian, so 01 00 gives 256 and no bytes give 0.
    if (bytes.size() > 4)
        return INT32_MAX;
    int64_t value = 0;
    for (uint8_t b : bytes)
        value = value << 8 | b;
    return value;
}

// Copies one extension into the record. An ECorvaneCryptoError raised here is caught in
// parseCertificate and makes the whole certificate unreadable, even when the extension is not
// critical.
void readExtension(TCorvaneTlsCertificate& cert, const std::string& id, const TBytes& value,
                   bool critical) {
    if (id == "2.5.29.19") {
        TCorvaneCryptoAsn1Document doc(kBasicConstraintsLayout, value);
        cert.HasBasicConstraints = true;
        cert.IsCa = doc.ReadBoolean("CA", false);
        // When the field is absent, PathLength keeps its -1, which is different from a limit of 0.
        if (doc.IsPresent("PathLenConstraint"))
            cert.PathLength = smallInteger(doc.ReadInteger("PathLenConstraint"));
    } else if (id == "2.5.29.15") {
        TCorvaneCryptoAsn1Document doc(kKeyUsageLayout, value);
        const TBytes bits = doc.ReadBytes("KeyUsage");
        cert.HasKeyUsage = true;
        // ASN.1 numbers bits from the top of the first byte, while KeyUsage numbers them from the
        // lowest. A first byte of 0xA0 has bits 0 and 2 set and becomes 0x05. Bytes that are not
        // there count as zero bits.
        for (size_t bit = 0; bit < 16 && bit / 8 < bits.size(); ++bit)
            if (bits[bit / 8] & (0x80 >> (bit % 8)))
                cert.KeyUsage |= 1u << bit;
    } else if (id == "2.5.29.37") {
        TCorvaneCryptoAsn1Document doc(kExtKeyUsageLayout, value);
        cert.HasExtKeyUsage = true;
        // The OID is id-kp-serverAuth. Any other purpose leaves ServerAuth false, and the leaf
        // check then refuses the certificate because HasExtKeyUsage is set.
        for (int32_t i = 0; i < doc.GetItemCount("KeyPurposes"); ++i)
            if (doc.ReadItemOid("KeyPurposes", i, "") == "1.3.6.1.5.5.7.3.1")
                cert.ServerAuth = true;
    } else if (id == "2.5.29.17") {
        TCorvaneCryptoAsn1Document doc(kGeneralNamesLayout, value);
        for (int32_t i = 0; i < doc.GetItemCount("GeneralNames"); ++i) {
            uint8_t tag = 0;
            TBytes content;
            if (!splitElement(doc.ReadItemRaw("GeneralNames", i, ""), tag, content))
                throw ECorvaneCryptoError::CreateCode(seInvalidDataFormat);
            // 0x82 is the context tag of a dNSName and 0x87 that of an iPAddress. Other kinds of
            // name are skipped without an error.
            if (tag == 0x82)
                cert.DnsNames.emplace_back(content.begin(), content.end());
            else if (tag == 0x87)
                cert.IpAddresses.push_back(content);
        }
    } else if (id == "2.5.29.14") {
        cert.SubjectKeyId =
            TCorvaneCryptoAsn1Document(kSubjectKeyIdLayout, value).ReadBytes("KeyIdentifier");
    } else if (id == "2.5.29.35") {
        TCorvaneCryptoAsn1Document doc(kAuthorityKeyIdLayout, value);
        cert.AuthorityKeyId = doc.ReadBytes("AuthorityKeyIdentifier");
    } else if (critical) {
        // Name constraints and policies among them: what is not understood must not be
        // ignored when it is marked critical.
        cert.UnknownCritical = true;
    }
    // Tested apart from the chain above so that it is noted whether critical or not. A critical
    // one sets both flags, and VerifyServerChain reports the critical extension first.
    if (id == "2.5.29.30")
        cert.HasNameConstraints = true;
}

// Null when the bytes are not a certificate we can read.
std::unique_ptr<TCorvaneTlsCertificate> parseCertificate(const TBytes& der) {
    // Fills the record field by field. The error for an unreadable field is turned into null here,
    // so a caller can skip one bad certificate without handling exceptions.
    auto cert = std::make_unique<TCorvaneTlsCertificate>();
    try {
        TCorvaneCryptoAsn1Document doc(kCertificateLayout, der);
        cert->Der = der;
        cert->Tbs = doc.ReadRaw("TBSCertificate");
        cert->Issuer = doc.ReadRaw("Issuer");
        cert->Subject = doc.ReadRaw("Subject");
        cert->SignatureAlgorithm = doc.ReadOid("OuterSignatureAlgorithm");
        cert->SignatureParameters = doc.ReadRaw("OuterSignatureParameters");
        cert->TbsSignatureAlgorithm = doc.ReadOid("TbsSignatureAlgorithm");
        cert->TbsSignatureParameters = doc.ReadRaw("TbsSignatureParameters");
        cert->Signature = doc.ReadBytes("SignatureValue");
        cert->NotBefore = doc.ReadDateTime("NotBefore");
        cert->NotAfter = doc.ReadDateTime("NotAfter");
        std::vector<std::string> seen;
        for (int32_t i = 0; i < doc.GetItemCount("Extensions"); ++i) {
            const std::string id = doc.ReadItemOid("Extensions", i, "ExtnID");
            // An extension may appear only once.
            if (std::find(seen.begin(), seen.end(), id) != seen.end())
                return nullptr;
            seen.push_back(id);
            readExtension(*cert, id, doc.ReadItemBytes("Extensions", i, "ExtnValue"),
                          doc.ReadItemBoolean("Extensions", i, "Critical", false));
        }
    } catch (const ECorvaneCryptoError&) {
        return nullptr;
    }
    return cert;
}

// One is filled per signed link of the path by acceptedAlgorithm and later consumed by
// signatureValid. saltLength matters only for kind 2.
struct SignatureAlgorithm {
    uint8_t kind = 0; // 1 RSA PKCS#1 v1.5, 2 RSA PSS, 3 ECDSA
    TCorvaneCryptoHashKind hash = hkSHA256;
    int32_t saltLength = 0;
};

// The three OIDs are SHA-256, SHA-384 and SHA-512. On false, hash is left as it was.
bool hashOfOid(const std::string& oid, TCorvaneCryptoHashKind& hash) {
    if (oid == "2.16.840.1.101.3.4.2.1")
        hash = hkSHA256;
    else if (oid == "2.16.840.1.101.3.4.2.2")
        hash = hkSHA384;
    else if (oid == "2.16.840.1.101.3.4.2.3")
        hash = hkSHA512;
    else
        return false;
    return true;
}

// PSS with SHA-2, MGF1 over the same hash and the usual trailer; SHA-1 defaults are refused.
bool readPssParameters(const TBytes& parameters, SignatureAlgorithm& algorithm) {
    try {
        TCorvaneCryptoAsn1Document doc(kPssLayout, parameters);
        if (!doc.IsPresent("PssHashOid") || !hashOfOid(doc.ReadOid("PssHashOid"), algorithm.hash))
            return false;
        // Has no initial value: the comparison below reads it only after hashOfOid returned true,
        // so the order of the conditions matters.
        TCorvaneCryptoHashKind maskHash;
        if (!doc.IsPresent("PssMaskGenOid") ||
            doc.ReadOid("PssMaskGenOid") != "1.2.840.113549.1.1.8" ||
            !doc.IsPresent("PssMaskHashOid") ||
            !hashOfOid(doc.ReadOid("PssMaskHashOid"), maskHash) || maskHash != algorithm.hash)
            return false;
        // 20 is the standard's default for an absent field. The salt length is handed on to
        // RsaVerify rather than judged here.
        algorithm.saltLength = doc.IsPresent("PssSaltLength")
                                   ? int32_t(smallInteger(doc.ReadInteger("PssSaltLength")))
                                   : 20;
        return !doc.IsPresent("PssTrailerField") || doc.ReadInteger("PssTrailerField") == TBytes{1};
    } catch (const ECorvaneCryptoError&) {
        return false;
    }
}

// The DER encoding of NULL: tag 5 with length 0.
const TBytes kDerNull{0x05, 0x00};

// MD5, SHA-1 and everything else outside SHA-2 with RSA or ECDSA are refused.
bool acceptedAlgorithm(const TCorvaneTlsCertificate& cert, SignatureAlgorithm& algorithm) {
    // Judges the outer algorithm fields, which the signature does not cover; signatureValid ties
    // them to the signed copy.
    const std::string& oid = cert.SignatureAlgorithm;
    const TBytes& parameters = cert.SignatureParameters;
    const struct {
        const char* oid;
        uint8_t kind;
        TCorvaneCryptoHashKind hash;
    } kAlgorithms[] = {
        {"1.2.840.113549.1.1.11", 1, hkSHA256}, {"1.2.840.113549.1.1.12", 1, hkSHA384},
        {"1.2.840.113549.1.1.13", 1, hkSHA512}, {"1.2.840.10045.4.3.2", 3, hkSHA256},
        {"1.2.840.10045.4.3.3", 3, hkSHA384},   {"1.2.840.10045.4.3.4", 3, hkSHA512},
    };
    for (const auto& row : kAlgorithms) {
        if (oid != row.oid)
            continue;
        algorithm.kind = row.kind;
        algorithm.hash = row.hash;
        // RSA takes NULL (or nothing), ECDSA nothing.
        return parameters.empty() || (row.kind == 1 && parameters == kDerNull);
    }
    // The PSS OID names no hash, so unlike the table rows it needs its parameters read to learn
    // the hash and the salt length.
    if (oid == "1.2.840.113549.1.1.10") {
        algorithm.kind = 2;
        return readPssParameters(parameters, algorithm);
    }
    return false;
}

// "" when the key was read; otherwise the failure text.
std::string issuerKey(const TCorvaneTlsCertificate& issuer,
                      std::unique_ptr<TCorvaneTlsPeerKey>& key) {
    // Catches the base Exception, so every failure of that type becomes a message for the caller.
    // An empty result means that key has been set.
    try {
        key = TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(issuer.Der);
        return {};
    } catch (const Exception& error) {
        return "Invalid server certificate: " + error.Message;
    }
}

bool signatureValid(const TCorvaneTlsCertificate& cert, const SignatureAlgorithm& algorithm,
                    const TCorvaneTlsPeerKey& key) {
    // The algorithm is stated twice, and only the copy inside Tbs is signed. Requiring both to be
    // equal keeps the unsigned outer one from being changed on its own.
    if (cert.TbsSignatureAlgorithm != cert.SignatureAlgorithm ||
        cert.TbsSignatureParameters != cert.SignatureParameters)
        return false;
    try {
        const TBytes digest = Corvane::Crypto::HashBytes(algorithm.hash, cert.Tbs);
        // The key's type must suit the algorithm before its fields are used: an ECDSA signature
        // under an RSA key fails here without calling EcdsaVerify.
        if (algorithm.kind == 3)
            return key.Kind == auEcdsa &&
                   Corvane::Crypto::EcdsaVerify(key.Curve, digest, cert.Signature, key.Point);
        if (key.Kind != auRsa)
            return false;
        // For PSS the padding argument is 1 with the salt length from the parameters; for PKCS#1
        // v1.5 it is 0 with a salt length of -1.
        return Corvane::Crypto::RsaVerify(algorithm.hash, algorithm.kind == 2 ? 1 : 0, digest,
                                          cert.Signature, key.Modulus, key.Exponent,
                                          algorithm.kind == 2 ? algorithm.saltLength : -1);
    } catch (const ECorvaneCryptoError&) {
        return false;
    }
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = AsciiCase::lower(c);
    return text;
}

// A left-most "*" stands for exactly one label and needs two labels after it; no partial
// wildcards.
bool dnsNameMatches(const std::string& patternText, const std::string& hostText) {
    const std::string pattern = lowerCase(patternText), host = lowerCase(hostText);
    if (pattern.empty() || host.empty())
        return false;
    if (pattern.rfind("*.", 0) == 0) {
        // For "*.a.b" the rest is "a.b". Host "x.a.b" matches, but "y.x.a.b" does not, since the
        // text after its first dot is "x.a.b". "*.b" is refused because its rest has no dot.
        const std::string rest = pattern.substr(2);
        if (rest.find('*') != std::string::npos || rest.find('.') == std::string::npos)
            return false;
        const size_t dot = host.find('.');
        return dot != std::string::npos && dot > 0 && host.substr(dot + 1) == rest;
    }
    return pattern.find('*') == std::string::npos && pattern == host;
}

// An IP literal is compared only with the address entries and a host name only with the DNS
// entries. The subject's common name is not consulted. An empty address stands for a malformed
// literal and matches nothing.
bool nameMatches(const TCorvaneTlsCertificate& leaf, const std::string& serverName) {
    TBytes address;
    if (Corvane::Tls::Verify::IpLiteralBytes(serverName, address)) {
        for (const TBytes& candidate : leaf.IpAddresses)
            if (!address.empty() && candidate == address)
                return true;
        return false;
    }
    for (const std::string& pattern : leaf.DnsNames)
        if (dnsNameMatches(pattern, serverName))
            return true;
    return false;
}

// The subject index narrows the candidates, and the full encoding decides, so a different
// certificate under a trusted name does not count.
bool inStore(const TCorvaneTlsTrustStore& store, const TCorvaneTlsCertificate& cert) {
    for (const TCorvaneTlsCertificate* candidate : store.BySubject(cert.Subject))
        if (candidate->Der == cert.Der)
            return true;
    return false;
}

// The search for a path from the leaf to a store certificate, trying store roots before
// received certificates at each step. Each received certificate is parsed once; a candidate
// whose search failed is not searched again with the same or less room, and the number of
// candidates tried per chain is capped, so same-named certificates cannot make it explode.
class TPathSearch {
public:
    // kMaxPath + 1 marks a candidate without a recorded failure: Build compares it with lengths of
    // at most kMaxPath, so it does not cause a skip.
    TPathSearch(const std::vector<std::unique_ptr<TCorvaneTlsCertificate>>& received,
                const TCorvaneTlsTrustStore& store)
        : m_received(received), m_store(store), m_failedAt(received.size(), kMaxPath + 1) {}

    // path starts as {leaf}; on success its last entry is the anchor.
    bool Build(std::vector<const TCorvaneTlsCertificate*>& path) {
        // Refers to the certificate, not to the vector slot, so it stays valid when the push_back
        // calls below reallocate path.
        const TCorvaneTlsCertificate& current = *path.back();
        // Also applies to the leaf: if it is in the store itself, the path has one entry and there
        // is no signature to check.
        if (inStore(m_store, current))
            return true;
        if (path.size() >= kMaxPath)
            return false;
        // A missing identifier on either side does not rule an issuer out. This only chooses
        // candidates; whether the key really signed the certificate is checked on the finished
        // path.
        auto keyFits = [&](const TCorvaneTlsCertificate& issuer) {
            return current.AuthorityKeyId.empty() || issuer.SubjectKeyId.empty() ||
                   issuer.SubjectKeyId == current.AuthorityKeyId;
        };
        // Contents are compared as well as pointers because the same certificate may be sent twice
        // or be in the store too. This also ends loops in which two certificates name each other
        // as issuer.
        auto inPath = [&](const TCorvaneTlsCertificate& cert) {
            for (const auto* p : path)
                if (p == &cert || p->Der == cert.Der)
                    return true;
            return false;
        };
        for (const TCorvaneTlsCertificate* root : m_store.BySubject(current.Issuer)) {
            if (keyFits(*root) && !inPath(*root)) {
                path.push_back(root);
                return true;
            }
        }
        for (size_t i = 0; i < m_received.size(); ++i) {
            const TCorvaneTlsCertificate& candidate = *m_received[i];
            if (candidate.Subject != current.Issuer || !keyFits(candidate) || inPath(candidate))
                continue;
            // It failed before from this depth or a shallower one, with as much room or more.
            if (m_failedAt[i] <= path.size() + 1)
                continue;
            // The count is shared by all recursion levels and is not reset, so once the cap is
            // passed the remaining levels give up at their next candidate too.
            if (++m_tried > kMaxCandidates)
                return false;
            path.push_back(&candidate);
            if (Build(path))
                return true;
            path.pop_back();
            // After the pop this is the position the candidate held. If it failed as entry 4, it
            // is skipped as entry 4 or later but tried again as entry 3, where one more
            // certificate fits behind it.
            m_failedAt[i] = path.size() + 1;
        }
        return false;
    }

private:
    static constexpr size_t kMaxCandidates = 256;
    const std::vector<std::unique_ptr<TCorvaneTlsCertificate>>& m_received;
    const TCorvaneTlsTrustStore& m_store;
    std::vector<size_t> m_failedAt; // the path length at which a candidate's search failed
    size_t m_tried = 0;
};

} // namespace

// ---- Trust store

TCorvaneTlsTrustStore::TCorvaneTlsTrustStore() = default;
// Destroying the stored certificates needs their complete type, which is defined in this source,
// so the destructor is defined here as well.
TCorvaneTlsTrustStore::~TCorvaneTlsTrustStore() = default;

bool TCorvaneTlsTrustStore::AddCertificate(const TBytes& der) {
    auto cert = parseCertificate(der);
    if (!cert)
        return false;
    // The index names the slot that the next line fills, so this must come before push_back. The
    // subject must also be read before cert is moved away.
    m_bySubject.emplace(cert->Subject, m_certificates.size());
    m_certificates.push_back(std::move(cert));
    return true;
}

// Returns how many certificates were added. Text outside the markers is ignored, a block that
// cannot be decoded or parsed is skipped, and a block without an end marker stops the scan.
int32_t TCorvaneTlsTrustStore::AddPem(const std::string& text) {
    static const std::string kBegin = "-----BEGIN CERTIFICATE-----";
    static const std::string kEnd = "-----END CERTIFICATE-----";
    int32_t added = 0;
    size_t at = 0;
    while ((at = text.find(kBegin, at)) != std::string::npos) {
        const size_t start = at + kBegin.size();
        const size_t end = text.find(kEnd, start);
        if (end == std::string::npos)
            break;
        std::string base64;
        for (size_t i = start; i < end; ++i)
            if (text[i] != '\n' && text[i] != '\r' && text[i] != ' ' && text[i] != '\t')
                base64 += text[i];
        TBytes der;
        if (Base64::Decode(base64, der) && AddCertificate(der))
            ++added;
        at = end + kEnd.size();
    }
    return added;
}

// True means only that the file could be opened; the number of certificates found in it is not
// reported.
bool TCorvaneTlsTrustStore::LoadPemFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    AddPem(text.str());
    return true;
}

const TCorvaneTlsTrustStore& TCorvaneTlsTrustStore::System() {
    // Loaded on the first call and kept for the life of the process, so later changes to the
    // variable or the bundle have no effect. If the bundle cannot be opened, the store stays empty
    // and every chain is reported as not trusted.
    static const std::unique_ptr<TCorvaneTlsTrustStore> store = [] {
        auto loaded = std::make_unique<TCorvaneTlsTrustStore>();
        const char* file = std::getenv("SSL_CERT_FILE");
        // A variable that is set but empty counts as unset.
        loaded->LoadPemFile(file != nullptr && *file != 0 ? file : kDefaultBundle);
        return loaded;
    }();
    return *store;
}

// The pointers are borrowed from the store and end with it. Certificates that share a subject are
// all returned, and the list is empty when there is none.
std::vector<const TCorvaneTlsCertificate*>
TCorvaneTlsTrustStore::BySubject(const TBytes& subject) const {
    std::vector<const TCorvaneTlsCertificate*> found;
    const auto [first, last] = m_bySubject.equal_range(subject);
    for (auto it = first; it != last; ++it)
        found.push_back(m_certificates[it->second].get());
    return found;
}

// Parses der only to get the subject for the index; unreadable bytes give false.
bool TCorvaneTlsTrustStore::Contains(const TBytes& der) const {
    const auto cert = parseCertificate(der);
    return cert && inStore(*this, *cert);
}

namespace Corvane::Tls::Verify {

std::string VerifyServerChain(const std::vector<TBytes>& chain, const std::string& serverName,
                              TDateTime now, const TCorvaneTlsTrustStore& store) {
    if (chain.empty())
        return kNotTrusted;
    const auto leaf = parseCertificate(chain[0]);
    if (!leaf)
        return kNotTrusted;
    // Holds everything after the leaf. Unreadable entries are dropped instead of failing the
    // chain, and the order in which the server sent them does not matter for correctness because
    // issuers are found by name.
    std::vector<std::unique_ptr<TCorvaneTlsCertificate>> received;
    for (size_t i = 1; i < chain.size(); ++i)
        if (auto cert = parseCertificate(chain[i]))
            received.push_back(std::move(cert));
    std::vector<const TCorvaneTlsCertificate*> path{leaf.get()};
    if (!TPathSearch(received, store).Build(path))
        return kNotTrusted;

    // A path of leaf, intermediate and root has 3 entries and 2 links. The anchor's own signature
    // is not checked, as its trust comes from being in the store.
    const size_t links = path.size() - 1; // path[i] is signed by path[i + 1]
    std::vector<SignatureAlgorithm> algorithms(links);
    // All algorithms are judged before any signature is verified, so a refused one anywhere in the
    // path takes precedence over a bad signature.
    for (size_t i = 0; i < links; ++i)
        if (!acceptedAlgorithm(*path[i], algorithms[i]))
            return kAlgorithmRefused;
    for (size_t i = 0; i < links; ++i) {
        std::unique_ptr<TCorvaneTlsPeerKey> key;
        if (std::string failure = issuerKey(*path[i + 1], key); !failure.empty())
            return failure;
        if (!signatureValid(*path[i], algorithms[i], *key))
            return kBadSignature;
    }
    // Covers the anchor as well. Both ends of the validity period are inclusive, and now must use
    // the same time base as the parsed dates.
    for (const TCorvaneTlsCertificate* cert : path) {
        if (now > cert->NotAfter)
            return "Server certificate has expired";
        if (now < cert->NotBefore)
            return "Server certificate is not yet valid";
    }
    // Starts at 1 because the leaf signs nothing here. For a path of leaf, two intermediates and
    // root, the root has i = 3 and 2 intermediates below it, so its PathLength must be at least 2
    // or absent.
    for (size_t i = 1; i < path.size(); ++i) {
        const TCorvaneTlsCertificate& issuer = *path[i];
        // Without a key usage extension the key is not restricted; with one, the keyCertSign bit
        // is required. Basic constraints, in contrast, must be present, even on the anchor.
        const bool mayUseKey = !issuer.HasKeyUsage || (issuer.KeyUsage & kKeyCertSign) != 0;
        // Intermediates below this issuer, the leaf not counted.
        const bool roomLeft = issuer.PathLength < 0 || int64_t(i - 1) <= issuer.PathLength;
        if (!issuer.HasBasicConstraints || !issuer.IsCa || !mayUseKey || !roomLeft)
            return "Server certificate issuer may not sign certificates";
    }
    for (const TCorvaneTlsCertificate* cert : path)
        if (cert->UnknownCritical)
            return "Server certificate has an unsupported critical extension";
    // Without evaluating them, a constrained CA could vouch for any name.
    for (const TCorvaneTlsCertificate* cert : path)
        if (cert->HasNameConstraints)
            return "Server certificate has unsupported name constraints";
    // Absent extensions set no limit. If key usage is present, either digitalSignature or
    // keyEncipherment is enough.
    if ((leaf->HasExtKeyUsage && !leaf->ServerAuth) ||
        (leaf->HasKeyUsage && (leaf->KeyUsage & (kDigitalSignature | kKeyEncipherment)) == 0))
        return "Server certificate is not valid for server authentication";
    if (!nameMatches(*leaf, serverName))
        return "Server certificate does not match the server name";
    // The key is read only to prove that it can be; it is dropped on return, and the empty text
    // from issuerKey becomes the success result.
    std::unique_ptr<TCorvaneTlsPeerKey> leafKey;
    return issuerKey(*leaf, leafKey);
}

std::string VerifyServerChain(const std::vector<TBytes>& chain, const std::string& serverName,
                              TDateTime now) {
    return VerifyServerChain(chain, serverName, now, TCorvaneTlsTrustStore::System());
}

// The result tells whether name is to be treated as an IP literal, not whether it is well formed.
bool IpLiteralBytes(const std::string& name, TBytes& bytes) {
    bytes.clear();
    // A host name cannot contain a colon, so such a name is not handed on to DNS matching. If it
    // does not parse, the result is true with empty bytes, which nameMatches refuses.
    if (name.find(':') != std::string::npos) {
        TIn6_addr address;
        if (NetUtil::TryStrToIPv6(name, address))
            bytes.assign(address.begin(), address.end());
        return true;
    }
    TBytes groups;
    size_t at = 0;
    while (groups.size() < 4) {
        size_t digits = 0;
        uint32_t value = 0;
        // Takes up to four digits so that a group that is too long is seen and refused below, and
        // value stays small enough not to overflow.
        while (at < name.size() && name[at] >= '0' && name[at] <= '9' && digits < 4) {
            value = value * 10 + uint32_t(name[at++] - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        groups.push_back(uint8_t(value));
        // A dot is required and consumed after the first three groups only, so a trailing dot or a
        // fifth group is left over and fails the final length check. The name then counts as a DNS
        // name.
        if (groups.size() < 4 && (at >= name.size() || name[at++] != '.'))
            return false;
    }
    if (at != name.size())
        return false;
    bytes = groups;
    return true;
}

} // namespace Corvane::Tls::Verify
