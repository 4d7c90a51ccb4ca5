#include "Corvane.Crypto.Hmac.h"

#include "Corvane.Crypto.Hash.h"
#include "Corvane.Crypto.h"
#include "CryptoVectors.h"

#include <gtest/gtest.h>

using namespace CryptoVectors;

TEST(CorvaneCryptoHmacTest, Rfc2202And4231) {
    VELMORA_REQUIRE_VECTORS();
    const struct {
        TCorvaneCryptoHashKind kind;
        const char* file;
    } files[] = {
        {hkMD5, "HMAC/rfc-2202-md5.txt"},       {hkSHA1, "HMAC/rfc-2202-sha1.txt"},
        {hkSHA224, "HMAC/rfc-4231-sha224.txt"}, {hkSHA256, "HMAC/rfc-4231-sha256.txt"},
        {hkSHA384, "HMAC/rfc-4231-sha384.txt"}, {hkSHA512, "HMAC/rfc-4231-sha512.txt"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const auto records = ReadVectorFile(f.file);
        ASSERT_GE(records.size(), 5u);
        for (const auto& r : records) {
            SCOPED_TRACE(r.at("Key").size() / 2);
            EXPECT_EQ(ToHex(Corvane::Crypto::HmacBytes(f.kind, Hex(r.at("Key")), Hex(r.at("Msg")))),
                      r.at("MD"));
        }
    }
}

TEST(CorvaneCryptoHmacTest, EmptyMessageAndShortKey) {
    // HMAC-SHA256("key", "") from RFC 4231's construction, checked against openssl dgst.
    EXPECT_EQ(ToHex(Corvane::Crypto::HmacBytes(hkSHA256, {'k', 'e', 'y'}, {})),
              "5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0");
    EXPECT_EQ(ToHex(Corvane::Crypto::HmacBytes(hkMD5, {}, {})), "74e6f7298a9c2d168935f58c001bad88");
}

TEST(CorvaneCryptoHmacTest, ObjectRestartsWithSameKey) {
    const TBytes key = PatternBytes(200, 1); // longer than both block sizes: hashed first
    const TBytes m1 = PatternBytes(77, 2), m2 = PatternBytes(300, 3);
    for (uint8_t kind = hkMD5; kind <= hkSHA512; ++kind) {
        SCOPED_TRACE(int(kind));
        const auto k = TCorvaneCryptoHashKind(kind);
        TCorvaneCryptoHmac hmac(k, key);
        hmac.Update(m1);
        EXPECT_EQ(hmac.Final(), Corvane::Crypto::HmacBytes(k, key, m1));
        hmac.Update(m2);
        EXPECT_EQ(hmac.Final(), Corvane::Crypto::HmacBytes(k, key, m2));
        hmac.Update(m1);
        hmac.Reset();
        hmac.Update(m2);
        EXPECT_EQ(hmac.Final(), Corvane::Crypto::HmacDigest(k, key, m2));
    }
}

TEST(CorvaneCryptoHmacTest, BlockSizeFollowsDigestSizeAndNullClassIsRefused) {
    THMAC sha384(CreateHashInstance<THash_SHA2_384>, {});
    EXPECT_EQ(sha384.HashSize(), 48);
    EXPECT_EQ(sha384.BlockSize, 128);
    THMAC sha224(CreateHashInstance<THash_SHA2_224>, {});
    EXPECT_EQ(sha224.HashSize(), 28);
    EXPECT_EQ(sha224.BlockSize, 64);
    try {
        THMAC bad(nullptr, {});
        FAIL() << "no exception";
    } catch (const ECorvaneCryptoError& e) {
        EXPECT_EQ(e.Message, "One or more input arguments are invalid");
        EXPECT_EQ(e.ErrorCode, seInvalidInputArgs);
    }
}
