/*
 * Checks TCorvaneTlsPeerKey against the openssl command-line tool: public keys are read out of
 * certificates, then used to verify signatures and to encrypt a premaster secret. The fixture
 * makes its keys and certificates once and holds them in static members, which the tests read
 * through key(). Signatures come from sign(), which runs openssl on the private key file, while
 * rsaCertificate() wraps chosen RSA numbers that need no private key behind them. The helpers
 * share one temporary directory, so the suite setup must have run before they are called.
 */
#include "Corvane.Tls.Keys.h"

#include "TestSupport.h"
#include "TlsTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using TlsTest::Openssl;

namespace {

// Keys and self-signed certificates made once for the suite.
class CorvaneTlsPeerKeyTest : public testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, so key generation is not
    // repeated per test. The directory has to exist first because the key and certificate files
    // are written into it.
    static void SetUpTestSuite() {
        dir = std::make_unique<TestSupport::TTempDir>();
        const std::map<std::string, std::vector<std::string>> options = {
            {"rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"}},
            {"p256", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"}},
            {"p384", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"}},
            {"p521", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-521"}},
            {"ed25519", {"-algorithm", "ED25519"}},
            {"k256", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:secp256k1"}},
        };
        keys = new std::map<std::string, TlsTest::TTestKey>();
        for (const auto& [name, option] : options)
            (*keys)[name] = TlsTest::MakeKey(dir->Path(), name, option);
        // The P-256 key again with its point compressed.
        const std::string compressed = dir->File("compressed.key");
        // Only the encoding of the public point changes: a compressed P-256 point takes 33 bytes
        // (a sign byte and X) instead of 65. The certificate made from it holds the same key in a
        // form that the refusal test expects to be rejected.
        Openssl(
            {"ec", "-in", (*keys)["p256"].KeyPath, "-conv_form", "compressed", "-out", compressed});
        Openssl({"req", "-x509", "-new", "-key", compressed, "-subj", "/CN=c", "-days", "2",
                 "-outform", "DER", "-out", dir->File("compressed.der")});
        (*keys)["compressed"] = {compressed, TlsTest::ReadBytes(dir->File("compressed.der"))};
    }
    static void TearDownTestSuite() {
        // The map is held by a plain pointer, so it has to be deleted by hand here.
        delete keys;
        keys = nullptr;
        dir.reset();
    }

    // at() throws on an unknown name, where operator[] would insert an empty entry and hand the
    // test an empty certificate.
    static const TlsTest::TTestKey& key(const std::string& name) { return keys->at(name); }

    // Signs data with openssl pkeyutl over its digest (or over data itself when digest is
    // empty); extra are further pkeyutl options.
    static TBytes sign(const std::string& name, const std::string& digest, const TBytes& data,
                       const std::vector<std::string>& extra = {}) {
        // The file names are fixed, so each call overwrites the files of the one before. This
        // works because the signature is read into memory before the method returns.
        const std::string in = dir->File("in.bin"), signed_ = dir->File("sig.bin");
        TlsTest::WriteBytes(in, data);
        std::vector<std::string> args{"pkeyutl",         "-sign", "-inkey",
                                      key(name).KeyPath, "-out",  signed_};
        // pkeyutl signs a finished digest here, so the data is hashed first. Naming the digest
        // makes PKCS#1 padding wrap it in a DigestInfo; without that option the input is padded as
        // it stands, which the legacy RSA form needs.
        if (!digest.empty()) {
            const std::string hashed = dir->File("digest.bin");
            Openssl({"dgst", "-" + digest, "-binary", "-out", hashed, in});
            args.insert(args.end(), {"-in", hashed, "-pkeyopt", "digest:" + digest});
        } else {
            args.insert(args.end(), {"-in", in});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        Openssl(args);
        return TlsTest::ReadBytes(signed_);
    }

    // A certificate around an RSA public key of our choosing (hexadecimal integers).
    static TBytes rsaCertificate(const std::string& modulusHex, const std::string& exponent) {
        // The template puts 0x before the modulus but inserts the exponent as given, so that one
        // may be decimal (65537) or bring its own 0x. The signature is a single zero byte: these
        // certificates serve only to have their key read.
        return TlsTest::GenerateDer(dir->Path(), R"(asn1=SEQUENCE:cert
[cert]
tbs=SEQUENCE:tbs
alg=SEQUENCE:sigalg
sig=FORMAT:HEX,BITSTRING:00
[tbs]
version=EXPLICIT:0,INTEGER:2
serial=INTEGER:1
sigalg=SEQUENCE:sigalg
issuer=SEQUENCE:name
validity=SEQUENCE:validity
subject=SEQUENCE:name
spki=SEQUENCE:spki
[sigalg]
oid=OID:sha256WithRSAEncryption
null=NULL
[name]
rdn=SET:rdn
[rdn]
cn=SEQUENCE:cn
[cn]
type=OID:commonName
value=UTF8:test
[validity]
notBefore=UTCTIME:260101000000Z
notAfter=UTCTIME:360101000000Z
[spki]
alg=SEQUENCE:rsaalg
key=BITWRAP,SEQUENCE:rsakey
[rsaalg]
oid=OID:rsaEncryption
null=NULL
[rsakey]
n=INTEGER:0x)" + modulusHex + R"(
e=INTEGER:)" + exponent + "\n");
    }

    // Static because GoogleTest creates a new fixture object for each test, while the files and
    // keys must last for the whole suite.
    static std::unique_ptr<TestSupport::TTempDir> dir;
    static std::map<std::string, TlsTest::TTestKey>* keys;
};

std::unique_ptr<TestSupport::TTempDir> CorvaneTlsPeerKeyTest::dir;
std::map<std::string, TlsTest::TTestKey>* CorvaneTlsPeerKeyTest::keys = nullptr;

} // namespace

TEST_F(CorvaneTlsPeerKeyTest, ReadsKeysFromCertificates) {
    auto rsa = TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(key("rsa").Certificate);
    EXPECT_EQ(rsa->Kind, 1);
    // openssl prints "Modulus=" and then the hexadecimal digits, so the value starts after the
    // equals sign.
    std::string modulus = Openssl({"rsa", "-in", key("rsa").KeyPath, "-noout", "-modulus"});
    // In DER a 2048-bit modulus has a leading 00 byte, since its top bit is set. openssl prints
    // the number without it, so equality also shows that Modulus holds no sign byte.
    EXPECT_EQ(TlsTest::HexText(rsa->Modulus),
              TlsTest::HexText(TlsTest::ColonHexBytes(modulus.substr(modulus.find('=') + 1))));
    EXPECT_EQ(rsa->Exponent, (TBytes{0x01, 0x00, 0x01}));

    const struct {
        const char* name;
        uint8_t curve;
        // An uncompressed point is one tag byte and two coordinates: 1 + 2*32 = 65, 1 + 2*48 = 97,
        // and 1 + 2*66 = 133, as 521 bits round up to 66 bytes.
        size_t point;
    } curves[] = {{"p256", 0, 65}, {"p384", 1, 97}, {"p521", 2, 133}};
    for (const auto& c : curves) {
        SCOPED_TRACE(c.name);
        auto ec = TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(key(c.name).Certificate);
        EXPECT_EQ(ec->Kind, 2);
        EXPECT_EQ(ec->Curve, c.curve);
        // Fatal on a mismatch, because the next check reads the first byte, which an empty point
        // does not have. That byte, 0x04, marks the uncompressed form.
        ASSERT_EQ(ec->Point.size(), c.point);
        EXPECT_EQ(ec->Point[0], 0x04);
    }
}

TEST_F(CorvaneTlsPeerKeyTest, RefusesKeysOutsideTheLimits) {
    const std::string m2048 = "C" + std::string(510, '5') + "1"; // odd, 256 bytes
    // Each RSA row breaks one rule and keeps the other number acceptable. Two size limits show in
    // the messages: 126 hex digits (504 bits) are unsupported, while 256 digits (1024 bits) are
    // called too short. The 2047-bit modulus also fills 256 bytes, but its first digit 4 leaves
    // the top bit clear, so bits must be counted, not bytes. The nine-byte exponent is odd, so its
    // length alone is at fault.
    const struct {
        const char* name;
        // A function, so that the certificate is built inside the loop, under the trace that names
        // the case.
        std::function<TBytes()> certificate;
        const char* message;
    } cases[] = {
        {"Ed25519", [] { return key("ed25519").Certificate; },
         "Unsupported certificate public-key algorithm"},
        {"secp256k1", [] { return key("k256").Certificate; }, "Unsupported EC certificate curve"},
        {"compressed P-256", [] { return key("compressed").Certificate; },
         "Invalid P-256 certificate public key"},
        {"504-bit modulus",
         [] { return rsaCertificate("8" + std::string(124, '0') + "1", "65537"); },
         "Unsupported RSA certificate public key"},
        {"exponent 1", [&] { return rsaCertificate(m2048, "1"); },
         "Unsupported RSA certificate public key"},
        {"even modulus", [&] { return rsaCertificate(m2048.substr(0, 511) + "2", "65537"); },
         "Unsupported RSA certificate public key"},
        {"even exponent", [&] { return rsaCertificate(m2048, "65538"); },
         "Unsupported RSA certificate public key"},
        {"nine-byte exponent", [&] { return rsaCertificate(m2048, "0x010000000000000001"); },
         "Unsupported RSA certificate public key"},
        {"1024-bit modulus",
         [] { return rsaCertificate("C" + std::string(254, '5') + "1", "65537"); },
         "RSA certificate public key is shorter than 2048 bits"},
        {"2047-bit modulus",
         [] { return rsaCertificate("4" + std::string(510, '0') + "1", "65537"); },
         "RSA certificate public key is shorter than 2048 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TLS_ERROR(TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(c.certificate()), c.message,
                         42);
    }
    // The smallest accepted modulus and exponent: 2048 bits, 3.
    EXPECT_NO_THROW(TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(
        rsaCertificate("8" + std::string(510, '0') + "1", "3")));
    // A certificate that is not one raises the ASN.1 reader's error.
    EXPECT_THROW(TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo({0x30, 0x03, 0x02, 0x01, 0x01}),
                 ECorvaneCryptoError);
}

TEST_F(CorvaneTlsPeerKeyTest, VerifiesSignaturesMadeByOpenssl) {
    const TBytes data = TlsTest::Bytes("server key exchange parameters");
    // The TLS PSS schemes use a salt as long as the digest, so openssl has to be told the length.
    const std::vector<std::string> pss{"-pkeyopt", "rsa_padding_mode:pss", "-pkeyopt",
                                       "rsa_pss_saltlen:digest"};
    // The key, digest and options decide how openssl signs; the scheme and tls13 decide only how
    // the result is verified. Keeping them apart lets a row pair a genuine signature with a scheme
    // that must not accept it.
    const struct {
        const char* key;
        uint16_t scheme;
        bool tls13;
        const char* digest;
        std::vector<std::string> options;
        bool valid;
    } cases[] = {
        {"rsa", 0x0401, false, "sha256", {}, true},
        {"rsa", 0x0401, true, "sha256", {}, false}, // PKCS#1 never signs a TLS 1.3 handshake
        {"rsa", 0x0501, false, "sha384", {}, true},
        {"rsa", 0x0601, false, "sha512", {}, true},
        {"rsa", 0x0201, false, "sha1", {}, true},
        {"rsa", 0x0201, true, "sha1", {}, false},
        {"rsa", 0x0804, true, "sha256", pss, true},
        {"rsa", 0x0805, false, "sha384", pss, true},
        {"rsa", 0x0806, true, "sha512", pss, true},
        {"rsa", 0x0804, true, "sha256", {}, false},  // PKCS#1 signature under a PSS scheme
        {"rsa", 0x0403, false, "sha256", {}, false}, // scheme of another kind
        {"rsa", 0x0807, false, "sha256", {}, false}, // unknown scheme
        {"p256", 0x0403, true, "sha256", {}, true},
        {"p384", 0x0503, true, "sha384", {}, true},
        {"p521", 0x0603, true, "sha512", {}, true},
        {"p384", 0x0403, false, "sha256", {}, true}, // TLS 1.2: any of the three curves
        {"p384", 0x0403, true, "sha256", {}, false}, // TLS 1.3: the scheme's curve only
        {"p256", 0x0203, false, "sha1", {}, true},
        {"p256", 0x0203, true, "sha1", {}, false},
        {"p256", 0x0804, false, "sha256", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.key << " " << std::hex << c.scheme << " tls13 " << c.tls13);
        auto peer = TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(key(c.key).Certificate);
        TBytes signature = sign(c.key, c.digest, data, c.options);
        // A refusal is expected as false, not as an exception, even for an unknown scheme or one
        // of the other key kind.
        EXPECT_EQ(peer->VerifySignature(c.scheme, data, signature, c.tls13), c.valid);
        // A refused row would return false after further changes too, so altering it would show
        // nothing.
        if (!c.valid)
            continue;
        TBytes otherData = data;
        // Flips the lowest bit of the first byte, turning 's' (0x73) into 'r' (0x72). The
        // signature is still intact here, so only the data can cause the refusal.
        otherData[0] ^= 1;
        EXPECT_FALSE(peer->VerifySignature(c.scheme, otherData, signature, c.tls13));
        // In an RSA signature this is byte 128 of 256. In an ECDSA signature the middle may fall
        // in a number or in the DER framing around it, and both must give false.
        signature[signature.size() / 2] ^= 0x10;
        EXPECT_FALSE(peer->VerifySignature(c.scheme, data, signature, c.tls13));
    }
}

TEST_F(CorvaneTlsPeerKeyTest, VerifiesLegacySignatures) {
    const TBytes data = TlsTest::Bytes("client and server random, then params");
    TBytes md5sha1 = Corvane::Crypto::HashBytes(hkMD5, data);
    const TBytes sha1 = Corvane::Crypto::HashBytes(hkSHA1, data);
    // The order matters: 16 bytes of MD5 come first, then 20 bytes of SHA-1.
    md5sha1.insert(md5sha1.end(), sha1.begin(), sha1.end());

    auto rsa = TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(key("rsa").Certificate);
    TBytes signature = sign("rsa", "", md5sha1); // raw PKCS#1 type 1 over the 36 bytes
    EXPECT_TRUE(rsa->VerifyLegacySignature(data, signature));
    EXPECT_FALSE(rsa->VerifyLegacySignature(TlsTest::Bytes("other"), signature));
    // With a DigestInfo (an ordinary SHA-1 signature) it is not the legacy form.
    EXPECT_FALSE(rsa->VerifyLegacySignature(data, sign("rsa", "sha1", data)));
    // One byte short, 255 instead of 256: a signature has to be as long as the modulus.
    EXPECT_FALSE(rsa->VerifyLegacySignature(data, TBytes(signature.begin() + 1, signature.end())));
    EXPECT_FALSE(rsa->VerifyLegacySignature(data, rsa->Modulus)); // not below the modulus
    signature[7] ^= 1;
    EXPECT_FALSE(rsa->VerifyLegacySignature(data, signature));

    auto ec = TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(key("p521").Certificate);
    // EC keys use no MD5 part in the legacy form; the signature is plain ECDSA over SHA-1.
    TBytes ecSignature = sign("p521", "sha1", data);
    EXPECT_TRUE(ec->VerifyLegacySignature(data, ecSignature));
    // The third byte from the end lies inside the last integer, so the DER stays well formed and
    // the changed value itself has to be refused.
    ecSignature[ecSignature.size() - 3] ^= 1;
    EXPECT_FALSE(ec->VerifyLegacySignature(data, ecSignature));
}

TEST_F(CorvaneTlsPeerKeyTest, EncryptsThePremasterForOpensslToDecrypt) {
    auto rsa = TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(key("rsa").Certificate);
    const TBytes premaster = Corvane::Crypto::RandomBytes(48);
    const TBytes ciphertext = rsa->EncryptPremaster(premaster);
    ASSERT_EQ(ciphertext.size(), 256u);
    const std::string in = dir->File("premaster.enc");
    TlsTest::WriteBytes(in, ciphertext);
    // pkeyutl removes PKCS#1 v1.5 padding by default, so this yields the bare premaster. It may
    // contain zero bytes, hence the comparison through iterators.
    const std::string decrypted =
        Openssl({"pkeyutl", "-decrypt", "-inkey", key("rsa").KeyPath, "-in", in});
    EXPECT_EQ(TBytes(decrypted.begin(), decrypted.end()), premaster);

    // Without padding removal the whole block comes back: 00 02, the PS bytes, 00, then the
    // message. With 48 message bytes, PS takes 256 - 3 - 48 = 205 bytes at index 2 to 206, and the
    // separator is at 207.
    const std::string raw = Openssl({"pkeyutl", "-decrypt", "-inkey", key("rsa").KeyPath, "-in", in,
                                     "-pkeyopt", "rsa_padding_mode:none"});
    ASSERT_EQ(raw.size(), 256u);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 2);
    EXPECT_EQ(std::count(raw.begin() + 2, raw.begin() + 207, '\0'), 0); // 205 non-zero PS bytes
    EXPECT_EQ(raw[207], 0);

    // The padding needs at least 11 bytes (three fixed and eight PS bytes), so a 256-byte modulus
    // leaves room for 245; 246 is the first size refused and 245 the last accepted.
    EXPECT_TLS_ERROR((void)rsa->EncryptPremaster(TBytes(246)),
                     "RSA key-exchange plaintext is too long", 80);
    EXPECT_EQ(rsa->EncryptPremaster(TBytes(245, 1)).size(), 256u);
    auto ec = TCorvaneTlsPeerKey::FromSubjectPublicKeyInfo(key("p256").Certificate);
    EXPECT_TLS_ERROR((void)ec->EncryptPremaster(premaster), "RSA key exchange requires an RSA key",
                     47);
}
