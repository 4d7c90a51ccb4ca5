// The server's public key: read from its certificate, signature checks, RSA key exchange.

#include "Corvane.Tls.Keys.h"

using Corvane::Tls::Keys::BytesLessThan;
using Corvane::Tls::Keys::GetSignatureScheme;
using Corvane::Tls::Types::WipeBytes;

namespace {

// Layouts of the ASN.1 document.
constexpr uint8_t kCertificateLayout = 0;
constexpr uint8_t kRsaPublicKeyLayout = 2;

constexpr const char* kRsaEncryption = "1.2.840.113549.1.1.1";
constexpr const char* kEcPublicKey = "1.2.840.10045.2.1";

// A row's position is also the curve number stored in Curve and handed to EcdsaVerify, so rows
// must not be reordered. pointLength is that of an uncompressed point, one prefix byte and two
// coordinates: 1 + 2 * 32 = 65 for P-256.
struct CurveRow {
    const char* oid;
    size_t pointLength;
    const char* lengthError;
};

constexpr CurveRow kCurves[] = {
    {"1.2.840.10045.3.1.7", 65, "Invalid P-256 certificate public key"},
    {"1.3.132.0.34", 97, "Invalid P-384 certificate public key"},
    {"1.3.132.0.35", 133, "Invalid P-521 certificate public key"},
};

[[noreturn]] void badCertificate(const char* message) {
    throw ECorvaneTlsError(message, 42);
}

// RSA keys below this are refused, as Debian's OpenSSL does at its default security level.
constexpr size_t kMinRsaBits = 2048;

// Counts from the highest set bit of the first byte. 256 bytes starting with 0x40 give 2048 - 1 =
// 2047, which falls below kMinRsaBits. The second loop condition stops after eight shifts when the
// first byte is 0.
size_t bitLength(const TBytes& value) {
    if (value.empty())
        return 0;
    size_t bits = value.size() * 8;
    for (uint8_t top = value[0]; (top & 0x80) == 0 && bits > value.size() * 8 - 8; top <<= 1)
        --bits;
    return bits;
}

// Refuses leading zeros, so that Modulus.size() is the true block length the RSA code below relies
// on. Both numbers must be odd and the exponent at least 3: a single byte 1 fails, while 01 00 01
// passes by its size.
bool acceptableRsaKey(const TBytes& modulus, const TBytes& exponent) {
    if (modulus.size() < 64 || modulus.size() > 1024 || modulus[0] == 0)
        return false;
    if (exponent.empty() || exponent.size() > 8 || exponent[0] == 0)
        return false;
    if ((modulus.back() & 1) == 0 || (exponent.back() & 1) == 0)
        return false;
    return exponent.size() > 1 || exponent[0] >= 3;
}

} // namespace

TCorvaneTlsPeerKey::~TCorvaneTlsPeerKey() {
    WipeBytes(Modulus);
    WipeBytes(Exponent);
    WipeBytes(Point);
}

// Takes the whole certificate. An RSA key is itself an encoded structure inside the key bytes and
// is decoded a second time; an EC key is the bare point.
std::unique_ptr<TCorvaneTlsPeerKey>
TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(const TBytes& certificate) {
    auto key = std::make_unique<TCorvaneTlsPeerKey>();
    TCorvaneCryptoAsn1Document document(kCertificateLayout, certificate);
    const std::string algorithm = document.ReadOid("PublicKeyAlgorithm");
    const TBytes keyBytes = document.ReadBytes("SubjectPublicKey");
    if (algorithm == kRsaEncryption) {
        TCorvaneCryptoAsn1Document rsaKey(kRsaPublicKeyLayout, keyBytes);
        key->Modulus = rsaKey.ReadInteger("PubMod");
        key->Exponent = rsaKey.ReadInteger("PubExp");
        if (!acceptableRsaKey(key->Modulus, key->Exponent))
            badCertificate("Unsupported RSA certificate public key");
        if (bitLength(key->Modulus) < kMinRsaBits)
            badCertificate("RSA certificate public key is shorter than 2048 bits");
        key->Kind = auRsa;
        return key;
    }
    if (algorithm == kEcPublicKey) {
        const std::string curve = document.ReadOid("PublicKeyParameters");
        for (uint8_t index = 0; index < std::size(kCurves); ++index) {
            if (curve != kCurves[index].oid)
                continue;
            // The length check comes first, so reading byte 0 is within bounds. 0x04 marks an
            // uncompressed point, and Point keeps that prefix.
            if (keyBytes.size() != kCurves[index].pointLength)
                badCertificate(kCurves[index].lengthError);
            if (keyBytes[0] != 0x04)
                badCertificate("Compressed EC certificate key is unsupported");
            key->Kind = auEcdsa;
            key->Curve = index;
            key->Point = keyBytes;
            return key;
        }
        badCertificate("Unsupported EC certificate curve");
    }
    badCertificate("Unsupported certificate public-key algorithm");
}

// Returns false for an unknown scheme, a scheme for another key type and a crypto error alike, so
// the caller sees one kind of failure.
bool TCorvaneTlsPeerKey::VerifySignature(uint16_t scheme, const TBytes& data,
                                         const TBytes& signature, bool isTls13) const {
    TCorvaneTlsSchemeInfo info;
    if (!GetSignatureScheme(scheme, info) || info.Kind != Kind)
        return false;
    // TLS 1.3 ties each ECDSA scheme to one curve. In TLS 1.2 the scheme fixes only the hash, so
    // the curve is not compared there.
    if (isTls13 && (!info.Tls13Allowed || (Kind == auEcdsa && info.Curve != Curve)))
        return false;
    try {
        const TBytes digest = Corvane::Crypto::HashBytes(info.Hash, data);
        // For PSS the salt is as long as the digest, as TLS requires; -1 is passed for PKCS#1
        // v1.5, which has no salt.
        if (Kind == auRsa)
            return Corvane::Crypto::RsaVerify(info.Hash, info.IsPss ? 1 : 0, digest, signature,
                                              Modulus, Exponent,
                                              info.IsPss ? int32_t(digest.size()) : -1);
        return Corvane::Crypto::EcdsaVerify(Curve, digest, signature, Point);
    } catch (const ECorvaneCryptoError&) {
        return false;
    }
}

// Checks signatures from before TLS 1.2, which carry no scheme. ECDSA signs a SHA-1 digest; RSA
// signs MD5 followed by SHA-1, 36 bytes without the usual hash identifier, so the padding is taken
// apart here.
bool TCorvaneTlsPeerKey::VerifyLegacySignature(const TBytes& data, const TBytes& signature) const {
    try {
        if (Kind == auEcdsa)
            return Corvane::Crypto::EcdsaVerify(Curve, Corvane::Crypto::HashBytes(hkSHA1, data),
                                                signature, Point);
        if (Kind != auRsa)
            return false;
        const size_t k = Modulus.size();
        if (signature.size() != k || !BytesLessThan(signature, Modulus))
            return false;
        const TBytes encoded = Corvane::Crypto::ModPowPublic(signature, Exponent, Modulus);
        TBytes expected = Corvane::Crypto::HashBytes(hkMD5, data);
        const TBytes sha1 = Corvane::Crypto::HashBytes(hkSHA1, data);
        expected.insert(expected.end(), sha1.begin(), sha1.end());
        // 47 is the smallest block that fits: 3 fixed bytes, 8 of padding and the 36 digest bytes.
        if (encoded.size() != k || k < 47 || encoded[0] != 0x00 || encoded[1] != 0x01)
            return false;
        size_t at = 2;
        while (at < k && encoded[at] == 0xFF)
            ++at;
        // Padding starts at index 2, so at least 8 bytes of 0xFF put the separator at 10 or later.
        // In a 256-byte block it must be at 219, leaving 220 to 255 for the digests.
        if (at < 10 || at >= k || encoded[at] != 0x00)
            return false;
        // Compares everything after the separator, so short padding followed by extra bytes fails
        // on length.
        return TBytes(encoded.begin() + long(at) + 1, encoded.end()) == expected;
    } catch (const ECorvaneCryptoError&) {
        return false;
    }
}

// Builds a PKCS#1 v1.5 encryption block: 00 02, nonzero random padding, 00, plaintext. With a
// 256-byte modulus and 48 bytes of plaintext the padding is 256 - 48 - 3 = 205 bytes.
TBytes TCorvaneTlsPeerKey::EncryptPremaster(const TBytes& plaintext) const {
    if (Kind != auRsa)
        throw ECorvaneTlsError("RSA key exchange requires an RSA key", 47);
    const size_t k = Modulus.size();
    // 11 is the 3 fixed bytes plus the minimum of 8 padding bytes.
    if (plaintext.size() + 11 > k)
        throw ECorvaneTlsError("RSA key-exchange plaintext is too long", 80);
    TBytes padding, encoded, fresh;
    try {
        padding = Corvane::Crypto::RandomBytes(int32_t(k - plaintext.size() - 3));
        // The receiver takes the first zero after the 02 as the end of the padding, so each zero
        // drawn is replaced.
        for (uint8_t& byte : padding) {
            while (byte == 0) {
                fresh = Corvane::Crypto::RandomBytes(1);
                byte = fresh[0];
            }
        }
        // Reserving the full size keeps the vector from reallocating, which would leave copies of
        // its contents that the wipes below do not reach.
        encoded.reserve(k);
        encoded.push_back(0x00);
        encoded.push_back(0x02);
        encoded.insert(encoded.end(), padding.begin(), padding.end());
        encoded.push_back(0x00);
        encoded.insert(encoded.end(), plaintext.begin(), plaintext.end());
        TBytes result = Corvane::Crypto::ModPowPublic(encoded, Exponent, Modulus);
        WipeBytes(padding);
        WipeBytes(encoded);
        WipeBytes(fresh);
        return result;
    } catch (const ECorvaneCryptoError& error) {
        // The buffers are wiped on this path too, before the error goes on as a TLS error.
        WipeBytes(padding);
        WipeBytes(encoded);
        WipeBytes(fresh);
        throw ECorvaneTlsError("RSA key exchange failed: " + error.Message, 80);
    }
}
