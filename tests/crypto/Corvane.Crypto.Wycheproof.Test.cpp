// Wycheproof suites for AES-GCM, ChaCha20-Poly1305, HMAC, HKDF, ECDSA and X25519 through the
// facade, once with the processor kernels the machine offers and once with the portable code.

#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Backend.h"

#include "CryptoVectors.h"
#include "TestSupport.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

using namespace CryptoVectors;

namespace {

std::unique_ptr<TJsonDocument> loadSuite(const std::string& folder, const std::string& name) {
    auto doc = std::make_unique<TJsonDocument>();
    doc->LoadFromUtf8(TestSupport::ReadFile(folder + "/testvectors_v1/" + name));
    return doc;
}

std::string text(const TJsonNode* node, const char* member) {
    return node->FindMember(member)->Text;
}

TBytes bytes(const TJsonNode* node, const char* member) { return Hex(text(node, member)); }

template <class Body> int forEachTest(const TJsonDocument& doc, Body body) {
    int count = 0;
    for (auto* group = doc.Root()->FindMember("testGroups")->FirstChild(); group;
         group = group->NextSibling())
        for (auto* test = group->FindMember("tests")->FirstChild(); test;
             test = test->NextSibling()) {
            SCOPED_TRACE("tcId " + text(test, "tcId") + " " + text(test, "comment"));
            body(group, test, text(test, "result"));
            ++count;
        }
    return count;
}

// The parameter: true for the portable code alone.
class CorvaneCryptoWycheproofTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        m_saved = Corvane::Crypto::Backend::Features();
        if (GetParam())
            Corvane::Crypto::Backend::OverrideFeatures(TCorvaneCryptoCpuFeatures{});
    }
    void TearDown() override { Corvane::Crypto::Backend::OverrideFeatures(m_saved); }

private:
    TCorvaneCryptoCpuFeatures m_saved;
};

} // namespace

TEST_P(CorvaneCryptoWycheproofTest, AeadSuites) {
    VELMORA_REQUIRE_TESTDATA("wycheproof", folder);
    const struct {
        const char* file;
        TCorvaneCryptoCipherAlgorithm algorithm;
    } suites[] = {{"aes_gcm_test.json", caAES},
                  {"chacha20_poly1305_test.json", caChaCha20Poly1305}};
    for (const auto& s : suites) {
        SCOPED_TRACE(s.file);
        auto doc = loadSuite(folder, s.file);
        int run = 0;
        forEachTest(*doc, [&](const TJsonNode* group, const TJsonNode* test,
                              const std::string& result) {
            // The facade speaks 96-bit nonces, 128-bit tags and the standard key sizes only.
            const size_t keyBits = std::stoul(text(group, "keySize"));
            if (text(group, "ivSize") != "96" || text(group, "tagSize") != "128" ||
                (keyBits != 128 && keyBits != 192 && keyBits != 256))
                return;
            TCorvaneCryptoCipher c(s.algorithm, cmAEAD, bytes(test, "key"));
            const TBytes nonce = bytes(test, "iv"), aad = bytes(test, "aad");
            const TBytes msg = bytes(test, "msg"), ct = bytes(test, "ct"), tag = bytes(test, "tag");
            TBytes pt;
            const bool opened = c.Open(ct, nonce, aad, tag, pt);
            if (result == "valid") {
                EXPECT_TRUE(opened);
                EXPECT_EQ(pt, msg);
                TBytes sealed, sealedTag;
                c.Seal(msg, nonce, aad, sealed, sealedTag);
                EXPECT_EQ(sealed, ct);
                EXPECT_EQ(sealedTag, tag);
            } else if (result == "invalid") {
                EXPECT_FALSE(opened);
                EXPECT_TRUE(pt.empty());
            }
            ++run;
        });
        EXPECT_GT(run, 50);
    }
}

TEST_P(CorvaneCryptoWycheproofTest, HmacSuites) {
    VELMORA_REQUIRE_TESTDATA("wycheproof", folder);
    const struct {
        const char* file;
        TCorvaneCryptoHashKind kind;
    } suites[] = {{"hmac_sha1_test.json", hkSHA1},
                  {"hmac_sha256_test.json", hkSHA256},
                  {"hmac_sha512_test.json", hkSHA512}};
    for (const auto& s : suites) {
        SCOPED_TRACE(s.file);
        auto doc = loadSuite(folder, s.file);
        EXPECT_GT(forEachTest(*doc,
                              [&](const TJsonNode* group, const TJsonNode* test,
                                  const std::string& result) {
                                  const size_t tagBytes = std::stoul(text(group, "tagSize")) / 8;
                                  TBytes mac = Corvane::Crypto::HmacBytes(
                                      s.kind, bytes(test, "key"), bytes(test, "msg"));
                                  mac.resize(tagBytes); // truncated MACs compare their prefix
                                  EXPECT_EQ(mac == bytes(test, "tag"), result == "valid");
                              }),
                  50);
    }
}

// Extract is one HMAC keyed with the salt (zeros of the hash length when empty).
TEST_P(CorvaneCryptoWycheproofTest, HkdfSuites) {
    VELMORA_REQUIRE_TESTDATA("wycheproof", folder);
    const struct {
        const char* file;
        TCorvaneCryptoHashKind kind;
    } suites[] = {{"hkdf_sha1_test.json", hkSHA1},
                  {"hkdf_sha256_test.json", hkSHA256},
                  {"hkdf_sha512_test.json", hkSHA512}};
    for (const auto& s : suites) {
        SCOPED_TRACE(s.file);
        auto doc = loadSuite(folder, s.file);
        EXPECT_GT(forEachTest(*doc,
                              [&](const TJsonNode*, const TJsonNode* test,
                                  const std::string& result) {
                                  TBytes salt = bytes(test, "salt");
                                  if (salt.empty())
                                      salt.assign(size_t(Corvane::Crypto::DigestLength(s.kind)), 0);
                                  const TBytes prk =
                                      Corvane::Crypto::HmacBytes(s.kind, salt, bytes(test, "ikm"));
                                  const int32_t size = std::stoi(text(test, "size"));
                                  if (result == "valid")
                                      EXPECT_EQ(Corvane::Crypto::HkdfExpand(
                                                    s.kind, prk, bytes(test, "info"), size),
                                                bytes(test, "okm"));
                                  else
                                      EXPECT_THROW(Corvane::Crypto::HkdfExpand(
                                                       s.kind, prk, bytes(test, "info"), size),
                                                   ECorvaneCryptoError);
                              }),
                  20);
    }
}

namespace {

// A DER INTEGER of big-endian bytes, minimal and non-negative.
TBytes derInteger(TBytes value) {
    while (value.size() > 1 && value[0] == 0)
        value.erase(value.begin());
    if (value.empty() || value[0] & 0x80)
        value.insert(value.begin(), 0);
    TBytes out{0x02, uint8_t(value.size())};
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

} // namespace

// ECDSA verification over the DER suites and, for P-384, the r || s suite re-encoded as DER
// (its wrong-length signatures have no DER form and are left out).
TEST_P(CorvaneCryptoWycheproofTest, EcdsaSuites) {
    VELMORA_REQUIRE_TESTDATA("wycheproof", folder);
    const struct {
        const char* file;
        uint8_t curve;
        TCorvaneCryptoHashKind kind;
        size_t rawHalf; // 0 for DER signatures
    } suites[] = {{"ecdsa_secp256r1_sha256_test.json", 0, hkSHA256, 0},
                  {"ecdsa_secp384r1_sha384_p1363_test.json", 1, hkSHA384, 48},
                  {"ecdsa_secp521r1_sha512_test.json", 2, hkSHA512, 0}};
    for (const auto& s : suites) {
        SCOPED_TRACE(s.file);
        auto doc = loadSuite(folder, s.file);
        int run = 0;
        forEachTest(*doc, [&](const TJsonNode* group, const TJsonNode* test,
                              const std::string& result) {
            const TBytes key = bytes(group->FindMember("publicKey"), "uncompressed");
            TBytes sig = bytes(test, "sig");
            if (s.rawHalf != 0) {
                if (sig.size() != 2 * s.rawHalf) {
                    EXPECT_EQ(result, "invalid");
                    return;
                }
                const auto middle = sig.begin() + ptrdiff_t(s.rawHalf);
                TBytes body = derInteger(TBytes(sig.begin(), middle));
                const TBytes second = derInteger(TBytes(middle, sig.end()));
                body.insert(body.end(), second.begin(), second.end());
                sig = {0x30, uint8_t(body.size())};
                sig.insert(sig.end(), body.begin(), body.end());
            }
            const TBytes digest = Corvane::Crypto::HashBytes(s.kind, bytes(test, "msg"));
            EXPECT_EQ(Corvane::Crypto::EcdsaVerify(s.curve, digest, sig, key), result == "valid");
            ++run;
        });
        EXPECT_GT(run, 100);
    }
}

// Every X25519 case: the shared secret, or the refusal of an all-zero one (small-order peers).
TEST_P(CorvaneCryptoWycheproofTest, X25519Suite) {
    VELMORA_REQUIRE_TESTDATA("wycheproof", folder);
    auto doc = loadSuite(folder, "x25519_test.json");
    const int run =
        forEachTest(*doc, [&](const TJsonNode*, const TJsonNode* test, const std::string& result) {
            const TBytes priv = bytes(test, "private"), pub = bytes(test, "public");
            const TBytes shared = bytes(test, "shared");
            if (shared == TBytes(32, 0)) {
                EXPECT_EQ(CryptoErrorOf([&] { Corvane::Crypto::X25519SharedSecret(priv, pub); }),
                          "X25519 produced an all-zero secret");
                return;
            }
            EXPECT_NE(result, "invalid");
            EXPECT_EQ(Corvane::Crypto::X25519SharedSecret(priv, pub), shared);
        });
    EXPECT_GT(run, 500);
}

INSTANTIATE_TEST_SUITE_P(Kernels, CorvaneCryptoWycheproofTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Portable" : "WithKernels";
                         });
