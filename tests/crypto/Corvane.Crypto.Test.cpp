#include "Corvane.Crypto.h"

#include "CryptoVectors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace CryptoVectors;
using namespace Corvane::Crypto;

namespace {

std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ECorvaneCryptoError& e) {
        EXPECT_EQ(e.ErrorCode, seInternalError) << e.Message;
        return e.Message;
    }
    return "(no exception)";
}

const TBytes kAesKey(16, 0x42);

} // namespace

TEST(CorvaneCryptoTest, RejectedArgumentsGiveExactMessages) {
    const auto kind6 = TCorvaneCryptoHashKind(6);
    const TBytes five(5, 0);
    const struct {
        const char* name;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"hash kind 6", [&] { HashBytes(kind6, {}); }, "Unsupported hash algorithm"},
        {"digest length 6", [&] { DigestLength(kind6); }, "Unsupported hash algorithm"},
        {"hmac kind 6", [&] { TCorvaneCryptoHmac h(kind6, {}); }, "Unsupported hash algorithm"},
        {"hkdf kind 6 length 0", [&] { HkdfExpand(kind6, {}, {}, 0); },
         "Unsupported hash algorithm"},
        {"range past end",
         [&] {
             TCorvaneCryptoHash h(hkSHA1);
             h.UpdateRange(five, 5, 1);
         },
         "Buffer range is out of bounds"},
        {"negative size", [&] { HashBuffer(hkSHA1, five.data(), -1); },
         "Buffer size must not be negative"},
        {"nil buffer", [&] { HashBuffer(hkSHA1, nullptr, 5); }, "Buffer must not be nil"},
        {"huge buffer", [&] { CheckBuffer(five.data(), 2147483648LL); },
         "Buffer size exceeds the supported limit"},
        {"DES in AEAD", [&] { TCorvaneCryptoCipher c(caDES, cmAEAD, TBytes(8, 1)); },
         "AEAD mode is not supported by this cipher"},
        {"3DES in CFB128", [&] { TCorvaneCryptoCipher c(ca3DES, cmCFB128, TBytes(16, 1)); },
         "CFB128 mode requires AES"},
        {"ChaCha in CBC",
         [&] { TCorvaneCryptoCipher c(caChaCha20Poly1305, cmCBC, TBytes(32, 1)); },
         "ChaCha20-Poly1305 requires AEAD mode"},
        {"mode 5", [&] { TCorvaneCryptoCipher c(caAES, TCorvaneCryptoCipherMode(5), kAesKey); },
         "Unsupported cipher mode"},
        {"algorithm 4",
         [&] { TCorvaneCryptoCipher c(TCorvaneCryptoCipherAlgorithm(4), cmCBC, kAesKey); },
         "Unsupported cipher algorithm"},
        {"ECB with IV",
         [&] { TCorvaneCryptoCipher(caAES, cmECB, kAesKey).Encrypt(TBytes(16), TBytes(16)); },
         "ECB mode does not use an IV"},
        {"CBC short IV",
         [&] { TCorvaneCryptoCipher(caAES, cmCBC, kAesKey).Encrypt(TBytes(16), TBytes(8)); },
         "Invalid IV or nonce size: expected 16 bytes, received 8"},
        {"AEAD nonce of 16",
         [&] {
             TBytes ct, tag;
             TCorvaneCryptoCipher(caAES, cmAEAD, kAesKey).Seal({}, TBytes(16), {}, ct, tag);
         },
         "Invalid IV or nonce size: expected 12 bytes, received 16"},
        {"CBC partial block",
         [&] { TCorvaneCryptoCipher(caAES, cmCBC, kAesKey).Encrypt(TBytes(15), TBytes(16)); },
         "Input length must be a multiple of the block size"},
        {"Encrypt in AEAD",
         [&] { TCorvaneCryptoCipher(caAES, cmAEAD, kAesKey).Encrypt({}, TBytes(12)); },
         "Call Seal or Open when using AEAD mode"},
        {"Seal in CBC",
         [&] {
             TBytes ct, tag;
             TCorvaneCryptoCipher(caAES, cmCBC, kAesKey).Seal({}, TBytes(12), {}, ct, tag);
         },
         "Cipher is not in AEAD mode"},
        {"Open in CBC",
         [&] {
             TBytes pt;
             (void)TCorvaneCryptoCipher(caAES, cmCBC, kAesKey)
                 .Open({}, TBytes(12), {}, TBytes(16), pt);
         },
         "Cipher is not in AEAD mode"},
        {"HKDF too long", [&] { HkdfExpand(hkSHA256, TBytes(32), {}, 8161); },
         "HKDF output is too long"},
        {"HKDF negative", [&] { HkdfExpand(hkSHA256, TBytes(32), {}, -1); },
         "HKDF output length must not be negative"},
        {"random -1", [&] { RandomBytes(-1); }, "Random byte count must not be negative"},
        {"ASN.1 format 11", [&] { CheckAsn1Format(11); }, "Unsupported ASN.1 format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(c.action), c.message);
    }
}

TEST(CorvaneCryptoTest, HashObjectStartsOverAfterFinal) {
    TCorvaneCryptoHash hash(hkSHA256);
    hash.Update({'a', 'b', 'c'});
    EXPECT_EQ(ToHex(hash.Final()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ToHex(hash.Final()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const TBytes five(5, 1);
    EXPECT_NO_THROW(hash.UpdateRange(five, 5, 0));
    EXPECT_NO_THROW(hash.UpdateBuffer(nullptr, 0));
    EXPECT_EQ(hash.GetDigestSize(), 32);
    EXPECT_EQ(ToHex(HashBuffer(hkMD5, "abc", 3)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(CorvaneCryptoTest, EmptyAndShortDataThroughEveryMode) {
    EXPECT_TRUE(TCorvaneCryptoCipher(caAES, cmCBC, kAesKey).Encrypt({}, TBytes(16)).empty());
    EXPECT_EQ(TCorvaneCryptoCipher(caAES, cmCTR, kAesKey).Encrypt({7}, TBytes(16)).size(), 1u);
    EXPECT_EQ(TCorvaneCryptoCipher(caAES, cmCFB128, kAesKey).Encrypt({7}, TBytes(16)).size(), 1u);
    TCorvaneCryptoCipher cfb(caAES, cmCFB128, PatternBytes(32, 1));
    const TBytes iv = PatternBytes(16, 2);
    for (size_t length = 0; length <= 40; ++length) {
        SCOPED_TRACE(length);
        const TBytes data = PatternBytes(length, uint32_t(length));
        const TBytes ct = cfb.Encrypt(data, iv);
        EXPECT_EQ(ct.size(), length);
        EXPECT_EQ(cfb.Decrypt(ct, iv), data);
    }
    const struct {
        TCorvaneCryptoCipherAlgorithm algorithm;
        size_t key;
        int32_t block;
    } sizes[] = {{caAES, 32, 16}, {caDES, 8, 8}, {ca3DES, 24, 8}, {caChaCha20Poly1305, 32, 64}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(int(s.algorithm));
        const auto mode = s.algorithm == caChaCha20Poly1305 ? cmAEAD : cmCBC;
        EXPECT_EQ(TCorvaneCryptoCipher(s.algorithm, mode, TBytes(s.key, 5)).GetBlockSize(),
                  s.block);
    }
}

TEST(CorvaneCryptoTest, OpenFailsWithEmptyPlaintext) {
    for (auto algorithm : {caAES, caChaCha20Poly1305}) {
        SCOPED_TRACE(int(algorithm));
        TCorvaneCryptoCipher c(algorithm, cmAEAD, PatternBytes(32, 9));
        const TBytes nonce = PatternBytes(12, 1), aad = PatternBytes(13, 2);
        const TBytes plain = PatternBytes(100, 3);
        TBytes ct, tag;
        c.Seal(plain, nonce, aad, ct, tag);
        TBytes pt = {1, 2, 3};
        EXPECT_TRUE(c.Open(ct, nonce, aad, tag, pt));
        EXPECT_EQ(pt, plain);
        EXPECT_FALSE(c.Open(ct, nonce, aad, TBytes(tag.begin(), tag.begin() + 15), pt));
        EXPECT_TRUE(pt.empty());
        TBytes flipped = ct;
        flipped[50] ^= 0x01;
        pt = {1};
        EXPECT_FALSE(c.Open(flipped, nonce, aad, tag, pt));
        EXPECT_TRUE(pt.empty());
        TBytes badAad = aad;
        badAad[0] ^= 0x80;
        EXPECT_FALSE(c.Open(ct, nonce, badAad, tag, pt));
        EXPECT_TRUE(pt.empty());
        // A failed Open leaves the object usable.
        EXPECT_TRUE(c.Open(ct, nonce, aad, tag, pt));
    }
}

TEST(CorvaneCryptoTest, SealAndOpenReuseOutputBuffers) {
    // Outputs that already hold data, shorter, equal or longer, end exactly as fresh ones.
    for (auto algorithm : {caAES, caChaCha20Poly1305}) {
        TCorvaneCryptoCipher c(algorithm, cmAEAD, PatternBytes(algorithm == caAES ? 16 : 32, 9));
        const TBytes nonce = PatternBytes(12, 1), aad = PatternBytes(13, 2);
        for (size_t length : {0, 1, 64, 1000, 20000}) {
            const TBytes plain = PatternBytes(length, 3);
            TBytes freshCt, freshTag;
            c.Seal(plain, nonce, aad, freshCt, freshTag);
            for (size_t previous : {0, 1, 63, 1000, 1001, 40000}) {
                SCOPED_TRACE(std::to_string(int(algorithm)) + " " + std::to_string(length) +
                             " over " + std::to_string(previous));
                TBytes ct(previous, 0xee), tag(7, 0xee);
                c.Seal(plain, nonce, aad, ct, tag);
                EXPECT_EQ(ct, freshCt);
                EXPECT_EQ(tag, freshTag);
                TBytes pt(previous, 0xdd);
                EXPECT_TRUE(c.Open(ct, nonce, aad, tag, pt));
                EXPECT_EQ(pt, plain);
                TBytes bad = tag;
                bad[0] ^= 1;
                EXPECT_FALSE(c.Open(ct, nonce, aad, bad, pt));
                EXPECT_TRUE(pt.empty());
                ct.assign(previous, 0xee);
                EXPECT_THROW(c.Seal(plain, TBytes(8), aad, ct, tag), ECorvaneCryptoError);
                EXPECT_TRUE(ct.empty());
                EXPECT_TRUE(tag.empty());
            }
        }
    }
}

TEST(CorvaneCryptoTest, HkdfExpandRfc5869AndLimits) {
    VELMORA_REQUIRE_VECTORS();
    const struct {
        TCorvaneCryptoHashKind kind;
        const char* file;
    } files[] = {{hkSHA256, "KDF/rfc-5869-HKDF-SHA256.txt"}, {hkSHA1, "KDF/rfc-5869-HKDF-SHA1.txt"}};
    for (const auto& f : files)
        for (const auto& r : ReadVectorFile(f.file, true)) {
            SCOPED_TRACE(std::string(f.file) + " " + r.at("OKM"));
            const TBytes info = r.at("info").empty() ? TBytes{} : Hex(r.at("info"));
            EXPECT_EQ(ToHex(HkdfExpand(f.kind, Hex(r.at("PRK")), info, std::stoi(r.at("L")))),
                      r.at("OKM"));
        }
    EXPECT_EQ(HkdfExpand(hkSHA256, TBytes(32, 1), {}, 8160).size(), 8160u);
    EXPECT_TRUE(HkdfExpand(hkSHA256, TBytes(32, 1), {}, 0).empty());
}

TEST(CorvaneCryptoTest, ByteArrayRoutines) {
    EXPECT_FALSE(SameBytes({1, 2}, {1, 2, 3}));
    EXPECT_TRUE(SameBytes({}, {}));
    EXPECT_TRUE(SameBytes({1, 2, 3}, {1, 2, 3}));
    EXPECT_FALSE(SameBytes({1, 2, 3}, {1, 2, 4}));
    TBytes stripped;
    StripLeadingZeros(stripped, {0, 0, 5, 0});
    EXPECT_EQ(stripped, (TBytes{5, 0}));
    StripLeadingZeros(stripped, {0, 0});
    EXPECT_TRUE(stripped.empty());
    EXPECT_TRUE(LessBigEndian({5}, {1, 0}));
    EXPECT_FALSE(LessBigEndian({1, 2}, {1, 2}));
    EXPECT_TRUE(LessBigEndian({1, 2}, {1, 3}));
    EXPECT_EQ(BitLengthBigEndian({1, 0}), 9);
    EXPECT_EQ(BitLengthBigEndian({0x80}), 8);
    EXPECT_EQ(BitLengthBigEndian({}), 0);
    TBytes secret = {1, 2, 3};
    WipeBytes(secret);
    EXPECT_TRUE(secret.empty());
    TBytes target = {9};
    CopyBytes(target, {1, 2});
    EXPECT_EQ(target, (TBytes{1, 2}));
}

TEST(CorvaneCryptoTest, RandomBytes) {
    EXPECT_TRUE(RandomBytes(0).empty());
    const TBytes a = RandomBytes(32), b = RandomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    TBytes empty;
    EXPECT_NO_THROW(FillRandomBytes(empty));
    TBytes filled(64, 0);
    FillRandomBytes(filled);
    EXPECT_NE(filled, TBytes(64, 0));
}
