/*
 * Checks the TLS key derivation functions, the handshake transcript and the signature scheme
 * table. Derived bytes are compared with the openssl kdf and mac commands on random inputs, or
 * with values put together here from simpler calls. Other tests sit on both sides of a size limit
 * and expect a given error message beyond it. The transcript tests follow one object through
 * adding, hashing, replacing and clearing, where a refused message must leave the count unchanged.
 */
#include "Corvane.Tls.Keys.h"

#include "Corvane.Tls.Messages.h"
#include "TlsTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace Corvane::Tls::Keys;

namespace {

// Lowercase letters only, so the label passes the ASCII check and can go into an openssl option as
// it is. The generator is taken by reference so that successive labels differ.
std::string randomLabel(std::mt19937& random, size_t length) {
    std::string label;
    for (size_t i = 0; i < length; ++i)
        label += char('a' + random() % 26);
    return label;
}

// Gives the digest name that openssl expects. Any kind other than the two SHA-2 ones maps to the
// combined MD5-SHA1, so hkMD5 stands for the legacy PRF in these tests.
const char* digestName(TCorvaneCryptoHashKind kind) {
    return kind == hkSHA256 ? "SHA256" : kind == hkSHA384 ? "SHA384" : "MD5-SHA1";
}

} // namespace

TEST(CorvaneTlsKeysTest, HkdfExpandLabelBuildsTheInfoBytes) {
    // With the info bytes known, HKDF-Expand of them must give the same output.
    const TBytes secret(32, 0x0B);
    // The layout is a two-byte output length (00 10 = 16), a label length of 9, the text "tls13
    // key" and a context length of 0. The caller passes only "key"; the six-byte prefix is added
    // by HkdfExpandLabel.
    const TBytes info{0x00, 0x10, 0x09, 0x74, 0x6C, 0x73, 0x31, 0x33, 0x20, 0x6B, 0x65, 0x79, 0x00};
    EXPECT_EQ(HkdfExpandLabel(hkSHA256, secret, "key", {}, 16),
              Corvane::Crypto::HkdfExpand(hkSHA256, secret, info, 16));
}

TEST(CorvaneTlsKeysTest, HkdfExpandLabelAndDeriveSecretEqualOpenssl) {
    // The fixed seed repeats the same labels and lengths on each run, while the secrets and
    // contexts from RandomBytes differ.
    std::mt19937 random(23);
    for (TCorvaneCryptoHashKind kind : {hkSHA256, hkSHA384}) {
        for (int round = 0; round < 6; ++round) {
            const int32_t digest = HashDigestSize(kind);
            // DeriveSecret refuses a secret that is not exactly as long as the digest, so the size
            // follows the hash kind.
            const TBytes secret = Corvane::Crypto::RandomBytes(digest);
            const std::string label = randomLabel(random, 1 + random() % 20);
            const TBytes context = Corvane::Crypto::RandomBytes(int32_t(random() % 64));
            // Up to 300 bytes, well beyond one hash block of 32 or 48, so that expansion over
            // several blocks is compared too.
            const int32_t length = int32_t(1 + random() % 300);
            SCOPED_TRACE(label + " " + std::to_string(length));
            // openssl takes the prefix apart from the label, and the space at its end is part of
            // the hashed bytes.
            const auto openssl = [&](const TBytes& ctx, int32_t len) {
                return TlsTest::ColonHexBytes(TlsTest::Openssl(
                    {"kdf", "-keylen", std::to_string(len), "-kdfopt",
                     std::string("digest:") + digestName(kind), "-kdfopt", "mode:EXPAND_ONLY",
                     "-kdfopt", "hexkey:" + TlsTest::HexText(secret), "-kdfopt", "prefix:tls13 ",
                     "-kdfopt", "label:" + label, "-kdfopt", "hexdata:" + TlsTest::HexText(ctx),
                     "TLS13-KDF"}));
            };
            EXPECT_EQ(HkdfExpandLabel(kind, secret, label, context, length),
                      openssl(context, length));
            const TBytes hash = Corvane::Crypto::RandomBytes(digest);
            // DeriveSecret is label expansion with the transcript hash as context and the digest
            // size as output length, so the same reference command serves.
            EXPECT_EQ(DeriveSecret(kind, secret, label, hash), openssl(hash, digest));
        }
    }
}

TEST(CorvaneTlsKeysTest, PrfsEqualOpenssl) {
    std::mt19937 random(24);
    for (TCorvaneCryptoHashKind kind : {hkSHA256, hkSHA384, hkMD5}) {
        for (int round = 0; round < 4; ++round) {
            // Odd lengths too: the legacy PRF shares the middle byte between its halves.
            const TBytes secret = Corvane::Crypto::RandomBytes(int32_t(1 + random() % 60));
            const std::string label = randomLabel(random, 5 + random() % 10);
            const TBytes seed = Corvane::Crypto::RandomBytes(int32_t(random() % 70));
            const int32_t length = int32_t(1 + random() % 200);
            SCOPED_TRACE(std::string(digestName(kind)) + " " + std::to_string(secret.size()));
            // TLS1-PRF has no label option. The PRF works on the label followed by the seed, so
            // both are joined into one hexadecimal seed.
            const TBytes expected = TlsTest::ColonHexBytes(TlsTest::Openssl(
                {"kdf", "-keylen", std::to_string(length), "-kdfopt",
                 std::string("digest:") + digestName(kind), "-kdfopt",
                 "hexsecret:" + TlsTest::HexText(secret), "-kdfopt",
                 "hexseed:" + TlsTest::HexText(TlsTest::Bytes(label)) + TlsTest::HexText(seed),
                 "TLS1-PRF"}));
            // The legacy PRF is a function of its own that combines MD5 and SHA-1; for SHA-256 and
            // SHA-384 the PRF is a single PHash.
            const TBytes ours = kind == hkMD5 ? PrfMd5Sha1(secret, label, seed, length)
                                              : PHash(kind, secret, label, seed, length);
            EXPECT_EQ(ours, expected);
        }
    }
}

TEST(CorvaneTlsKeysTest, PrfLengthsAndSplits) {
    // A length of zero is valid and gives an empty result; only negative lengths are refused.
    EXPECT_TRUE(PHash(hkSHA256, {1}, "l", {}, 0).empty());
    EXPECT_EQ(PHash(hkSHA256, {1}, "l", {}, 100).size(), 100u);
    // The first 32 bytes are the first HMAC block alone: longer output extends it.
    const TBytes longer = PHash(hkSHA256, {1}, "l", {2}, 100);
    EXPECT_EQ(TBytes(longer.begin(), longer.begin() + 32), PHash(hkSHA256, {1}, "l", {2}, 32));
    // A 47-byte secret: MD5 over bytes 0-23, SHA-1 over bytes 23-46.
    TBytes secret(47);
    for (size_t i = 0; i < secret.size(); ++i)
        secret[i] = uint8_t(i);
    // Both halves must be expanded to the full 40 bytes before they are combined, whatever the
    // digest size: MD5 needs three blocks of 16, cut to 40, and SHA-1 exactly two blocks of 20.
    TBytes md5 = PHash(hkMD5, TBytes(secret.begin(), secret.begin() + 24), "x", {}, 40);
    const TBytes sha1 = PHash(hkSHA1, TBytes(secret.begin() + 23, secret.end()), "x", {}, 40);
    for (size_t i = 0; i < md5.size(); ++i)
        md5[i] ^= sha1[i];
    EXPECT_EQ(PrfMd5Sha1(secret, "x", {}, 40), md5);
    EXPECT_TLS_ERROR(PHash(hkSHA256, {1}, "l", {}, -1), "Negative TLS PRF output size", 80);
    EXPECT_TLS_ERROR(PrfMd5Sha1({1}, "l", {}, -1), "Negative TLS PRF output size", 80);
}

TEST(CorvaneTlsKeysTest, DerivationLimits) {
    const TBytes s32(32, 1), s48(48, 1);
    // HKDF yields at most 255 blocks, so SHA-256 ends at 255 * 32 = 8160 bytes. The context length
    // is a single byte, hence 255, and the label shares such a byte with its six-byte prefix: 249
    // + 6 = 255. 65536 exceeds both the block limit and the two-byte length field, and the message
    // shows that the range is checked first. In the size rows only one argument is wrong, so the
    // message must name that one.
    const struct {
        const char* name;
        // The call is stored and run later, so that an exception arises inside the checking macro
        // and not while the table is built.
        std::function<void()> call;
        const char* message; // empty: accepted
    } cases[] = {
        {"8160 bytes", [&] { (void)HkdfExpandLabel(hkSHA256, s32, "k", {}, 8160); }, ""},
        {"8161 bytes", [&] { (void)HkdfExpandLabel(hkSHA256, s32, "k", {}, 8161); },
         "TLS 1.3 HKDF output is too long"},
        {"negative", [&] { (void)HkdfExpandLabel(hkSHA256, s32, "k", {}, -1); },
         "TLS 1.3 HKDF output size is out of range"},
        {"65536", [&] { (void)HkdfExpandLabel(hkSHA384, s48, "k", {}, 65536); },
         "TLS 1.3 HKDF output size is out of range"},
        {"context 255", [&] { (void)HkdfExpandLabel(hkSHA256, s32, "k", TBytes(255), 8); }, ""},
        {"context 256", [&] { (void)HkdfExpandLabel(hkSHA256, s32, "k", TBytes(256), 8); },
         "TLS 1.3 HKDF context is too long"},
        {"label 249", [&] { (void)HkdfExpandLabel(hkSHA256, s32, std::string(249, 'a'), {}, 8); },
         ""},
        {"label 250", [&] { (void)HkdfExpandLabel(hkSHA256, s32, std::string(250, 'a'), {}, 8); },
         "TLS 1.3 HKDF label is too long"},
        {"label not ASCII", [&] { (void)HkdfExpandLabel(hkSHA256, s32, "k\xC3\xA9", {}, 8); },
         "TLS label is not ASCII"},
        {"secret size", [&] { (void)DeriveSecret(hkSHA384, s32, "d", s48); },
         "TLS 1.3 secret has the wrong size"},
        {"transcript hash size", [&] { (void)DeriveSecret(hkSHA256, s32, "d", s48); },
         "TLS 1.3 transcript hash has the wrong size"},
        {"finished base key", [&] { (void)FinishedVerifyData(hkSHA256, s48, s32); },
         "TLS 1.3 traffic secret has the wrong size"},
        {"finished hash", [&] { (void)FinishedVerifyData(hkSHA384, s48, s32); },
         "TLS 1.3 transcript hash has the wrong size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.message == 0)
            EXPECT_NO_THROW(c.call());
        else
            EXPECT_TLS_ERROR(c.call(), c.message, 80);
    }
}

TEST(CorvaneTlsKeysTest, FinishedVerifyDataIsHmacUnderTheFinishedKey) {
    const TBytes base = Corvane::Crypto::RandomBytes(48), hash = Corvane::Crypto::RandomBytes(48);
    // The finished key is expanded from the base secret with the label "finished" and an empty
    // context, and is as long as the digest, 48 bytes for SHA-384.
    const TBytes finishedKey = TlsTest::ColonHexBytes(
        TlsTest::Openssl({"kdf", "-keylen", "48", "-kdfopt", "digest:SHA384", "-kdfopt",
                          "mode:EXPAND_ONLY", "-kdfopt", "hexkey:" + TlsTest::HexText(base),
                          "-kdfopt", "prefix:tls13 ", "-kdfopt", "label:finished", "TLS13-KDF"}));
    // The transcript hash reaches openssl through standard input. The string is built from a
    // range, so zero bytes in the hash are kept.
    const TBytes mac = TlsTest::ColonHexBytes(
        TlsTest::Openssl({"mac", "-digest", "SHA384", "-macopt",
                          "hexkey:" + TlsTest::HexText(finishedKey), "-in", "/dev/stdin", "HMAC"},
                         std::string(hash.begin(), hash.end())));
    EXPECT_EQ(FinishedVerifyData(hkSHA384, base, hash), mac);
}

TEST(CorvaneTlsKeysTest, TranscriptKeepsMessagesAndHashesThem) {
    TCorvaneTlsTranscript transcript;
    // A transcript without messages hashes like empty input; it is not an error.
    EXPECT_EQ(transcript.GetHash(hkSHA256), Corvane::Crypto::HashBytes(hkSHA256, {}));
    const TBytes legacy = transcript.GetLegacyHash();
    ASSERT_EQ(legacy.size(), 36u);
    EXPECT_EQ(TBytes(legacy.begin(), legacy.begin() + 16), Corvane::Crypto::HashBytes(hkMD5, {}));
    EXPECT_EQ(TBytes(legacy.begin() + 16, legacy.end()), Corvane::Crypto::HashBytes(hkSHA1, {}));

    // The builder puts a four-byte header before the body, so this message has 2004 bytes.
    const TBytes hello = Corvane::Tls::Messages::BuildHandshakeMessage(1, TBytes(2000, 7));
    const TBytes server = Corvane::Tls::Messages::BuildHandshakeMessage(2, {1, 2});
    transcript.AddMessage(hello);
    // Data is a buffer that can be larger than its content; Count tells how many bytes are in use,
    // and hashing must stop there.
    EXPECT_EQ(transcript.Data.size(), 2048u); // from 1024, doubling
    transcript.AddMessage(server);
    TBytes all = hello;
    all.insert(all.end(), server.begin(), server.end());
    EXPECT_EQ(transcript.GetHash(hkSHA384), Corvane::Crypto::HashBytes(hkSHA384, all));

    // Taken before the replacement, which discards the messages this digest covers.
    const TBytes digest = transcript.GetHash(hkSHA256);
    transcript.ReplaceWithMessageHash(hkSHA256);
    // A four-byte header and a 32-byte SHA-256 digest make 36. The header holds type FE and the
    // length 00 00 20, which is 32.
    ASSERT_EQ(transcript.Count, 36);
    EXPECT_EQ(TBytes(transcript.Data.begin(), transcript.Data.begin() + 4),
              (TBytes{0xFE, 0x00, 0x00, 0x20}));
    EXPECT_EQ(TBytes(transcript.Data.begin() + 4, transcript.Data.begin() + 36), digest);

    // The first message is shorter than a header; the second announces five body bytes but brings
    // four. Both must be refused before anything is appended, as the unchanged count confirms.
    EXPECT_TLS_ERROR(transcript.AddMessage({1, 0, 0}), "Truncated TLS handshake header", 50);
    EXPECT_TLS_ERROR(transcript.AddMessage({1, 0, 0, 5, 1, 2, 3, 4}),
                     "Invalid TLS handshake message length", 50);
    EXPECT_EQ(transcript.Count, 36);
    transcript.Clear();
    EXPECT_EQ(transcript.Count, 0);
    EXPECT_TRUE(transcript.Data.empty());
}

TEST(CorvaneTlsKeysTest, TranscriptStopsAt32MiB) {
    TCorvaneTlsTranscript transcript;
    // A body of 2^24 - 1 bytes is the longest that a three-byte length can express. With headers
    // the two messages take 16777219 + 16777213 = 33554432 bytes, exactly 2^25.
    const TBytes first = Corvane::Tls::Messages::BuildHandshakeMessage(11, TBytes((1 << 24) - 1));
    const TBytes rest = Corvane::Tls::Messages::BuildHandshakeMessage(11, TBytes((1 << 24) - 7));
    transcript.AddMessage(first);
    transcript.AddMessage(rest);
    EXPECT_EQ(transcript.Count, 1 << 25);
    // Even a bare header with an empty body, the smallest valid message, no longer fits: the limit
    // itself is allowed, but nothing above it.
    EXPECT_TLS_ERROR(transcript.AddMessage({20, 0, 0, 0}), "TLS handshake transcript is too large",
                     50);
    EXPECT_EQ(transcript.Count, 1 << 25);
}

TEST(CorvaneTlsKeysTest, ByteStringHelpers) {
    const struct {
        TBytes a, b;
        // The order is lexicographic: the first differing byte decides, so {2, 0} is not below
        // {1}. A prefix comes before the longer string, and equal strings are not less, which
        // keeps the order strict.
        bool less;
    } cases[] = {{{1}, {1, 0}, true},     {{2, 0}, {1}, false},    {{1, 2}, {1, 3}, true},
                 {{1, 3}, {1, 2}, false}, {{1, 2}, {1, 2}, false}, {{}, {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(TlsTest::HexText(c.a) + " " + TlsTest::HexText(c.b));
        EXPECT_EQ(BytesLessThan(c.a, c.b), c.less);
    }
    EXPECT_EQ(ConcatBytes({1}, {2, 3}), (TBytes{1, 2, 3}));
    EXPECT_EQ(LabelToBytes("key"), (TBytes{'k', 'e', 'y'}));
    EXPECT_EQ(HashDigestSize(hkSHA512), 64);
}

TEST(CorvaneTlsKeysTest, SignatureSchemeTable) {
    const struct {
        uint16_t code;
        bool found;
        uint8_t kind;
        TCorvaneCryptoHashKind hash;
        // Uses the numbers of the peer key's Curve: 0, 1 and 2 for P-256, P-384 and P-521. RSA
        // rows hold 0 as well, so the value means something only when kind is 2.
        uint8_t curve;
        bool pss, tls13;
    } cases[] = {
        {0x0201, true, 1, hkSHA1, 0, false, false},   {0x0203, true, 2, hkSHA1, 0, false, false},
        {0x0401, true, 1, hkSHA256, 0, false, false}, {0x0403, true, 2, hkSHA256, 0, false, true},
        {0x0501, true, 1, hkSHA384, 0, false, false}, {0x0503, true, 2, hkSHA384, 1, false, true},
        {0x0601, true, 1, hkSHA512, 0, false, false}, {0x0603, true, 2, hkSHA512, 2, false, true},
        {0x0804, true, 1, hkSHA256, 0, true, true},   {0x0805, true, 1, hkSHA384, 0, true, true},
        {0x0806, true, 1, hkSHA512, 0, true, true},   {0x0807, false, 0, hkMD5, 0, false, false},
        {0x0809, false, 0, hkMD5, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        // A new object for each row, so no value is carried over from the row before. For unknown
        // codes the fields must still read as zero, hkMD5 and false.
        TCorvaneTlsSchemeInfo info;
        EXPECT_EQ(GetSignatureScheme(c.code, info), c.found);
        EXPECT_EQ(info.Kind, c.kind);
        EXPECT_EQ(info.Hash, c.hash);
        EXPECT_EQ(info.Curve, c.curve);
        EXPECT_EQ(info.IsPss, c.pss);
        EXPECT_EQ(info.Tls13Allowed, c.tls13);
    }
}
