#include "Corvane.Crypto.Hash.h"

#include "Corvane.Crypto.h"
#include "CryptoVectors.h"

#include <gtest/gtest.h>

using namespace CryptoVectors;

namespace {

struct HashFiles {
    TCorvaneCryptoHashKind kind;
    const char* prefix; // below hashes/
};
const HashFiles kShaFiles[] = {
    {hkSHA1, "SHA1/SHA1"},       {hkSHA224, "SHA2/SHA224"}, {hkSHA256, "SHA2/SHA256"},
    {hkSHA384, "SHA2/SHA384"}, {hkSHA512, "SHA2/SHA512"},
};

TBytes messageOf(const TRecord& r) {
    return std::stoi(r.at("Len")) == 0 ? TBytes{} : Hex(r.at("Msg"));
}

} // namespace

TEST(CorvaneCryptoHashTest, NistShortAndLongMessages) {
    VELMORA_REQUIRE_VECTORS();
    for (const auto& f : kShaFiles)
        for (const char* suffix : {"ShortMsg.rsp", "LongMsg.rsp"}) {
            const std::string file = std::string("hashes/") + f.prefix + suffix;
            SCOPED_TRACE(file);
            const auto records = ReadVectorFile(file);
            ASSERT_GT(records.size(), 10u);
            for (const auto& r : records) {
                SCOPED_TRACE(r.at("Len"));
                EXPECT_EQ(ToHex(Corvane::Crypto::HashBytes(f.kind, messageOf(r))), r.at("MD"));
            }
        }
}

TEST(CorvaneCryptoHashTest, Md5Rfc1321Suite) {
    VELMORA_REQUIRE_VECTORS();
    for (const auto& r : ReadVectorFile("hashes/MD5/rfc-1321.txt")) {
        SCOPED_TRACE(r.at("Len"));
        EXPECT_EQ(ToHex(Corvane::Crypto::HashBytes(hkMD5, messageOf(r))), r.at("MD"));
    }
}

// Monte Carlo: each digest hashes the three before it, 1000 times per checkpoint.
TEST(CorvaneCryptoHashTest, NistMonteCarlo) {
    VELMORA_REQUIRE_VECTORS();
    for (const auto& f : kShaFiles) {
        const std::string file = std::string("hashes/") + f.prefix + "Monte.rsp";
        SCOPED_TRACE(file);
        const auto records = ReadVectorFile(file);
        auto hash = Corvane::Crypto::CreateHashAlgorithm(f.kind);
        TBytes seed;
        int checked = 0;
        for (const auto& r : records) {
            if (r.count("Seed")) {
                seed = Hex(r.at("Seed"));
                continue;
            }
            TBytes md[3] = {seed, seed, seed};
            for (int i = 0; i < 1000; ++i) {
                TBytes m = md[0];
                m.insert(m.end(), md[1].begin(), md[1].end());
                m.insert(m.end(), md[2].begin(), md[2].end());
                md[0] = md[1];
                md[1] = md[2];
                md[2] = hash->ComputeHash(m);
            }
            seed = md[2];
            ASSERT_EQ(ToHex(seed), r.at("MD")) << "checkpoint " << r.at("COUNT");
            ++checked;
        }
        EXPECT_EQ(checked, 100);
    }
}

TEST(CorvaneCryptoHashTest, PiecewiseFeedingMatchesOneCall) {
    const TBytes message = PatternBytes(1000, 7);
    for (uint8_t kind = hkMD5; kind <= hkSHA512; ++kind) {
        const TBytes whole = Corvane::Crypto::HashBytes(TCorvaneCryptoHashKind(kind), message);
        for (int32_t piece : {1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 999}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " piece " << piece);
            TCorvaneCryptoHash hash{TCorvaneCryptoHashKind(kind)};
            for (int32_t pos = 0; pos < int32_t(message.size()); pos += piece)
                hash.UpdateRange(message, pos, std::min<int32_t>(piece, 1000 - pos));
            EXPECT_EQ(hash.Final(), whole);
        }
    }
}

TEST(CorvaneCryptoHashTest, ReuseAfterFinishingGivesSameDigest) {
    const TBytes message = PatternBytes(300, 3);
    for (uint8_t kind = hkMD5; kind <= hkSHA512; ++kind) {
        SCOPED_TRACE(int(kind));
        auto hash = Corvane::Crypto::CreateHashAlgorithm(TCorvaneCryptoHashKind(kind));
        const TBytes first = hash->ComputeHash(message);
        EXPECT_EQ(hash->ComputeHash(message), first);
        hash->TransformFinalBlock(message.data(), 0, int32_t(message.size()));
        EXPECT_EQ(hash->HashValue, first);
        EXPECT_EQ(hash->State, 0);
        hash->Initialize();
        hash->TransformBlock(message.data(), 0, 100);
        EXPECT_EQ(hash->State, 1);
        hash->TransformFinalBlock(message.data(), 100, 200);
        EXPECT_EQ(hash->HashValue, first);
    }
}

TEST(CorvaneCryptoHashTest, HashSizesAndCopyingTransformBlock) {
    const struct {
        TCorvaneCryptoHashKind kind;
        int32_t size;
    } cases[] = {{hkMD5, 16},    {hkSHA1, 20},   {hkSHA224, 28},
                 {hkSHA256, 32}, {hkSHA384, 48}, {hkSHA512, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        auto hash = Corvane::Crypto::CreateHashAlgorithm(c.kind);
        EXPECT_EQ(hash->HashSize(), c.size);
        EXPECT_EQ(Corvane::Crypto::DigestLength(c.kind), c.size);
        const TBytes input = {1, 2, 3, 4, 5};
        uint8_t output[8] = {};
        EXPECT_EQ(hash->TransformBlock(input.data(), 1, 3, output, 2), 3);
        EXPECT_EQ(output[2], 2);
        EXPECT_EQ(output[4], 4);
        EXPECT_EQ(output[5], 0);
    }
}

// The classic one-million-'a' message crosses many partial blocks of one update size.
TEST(CorvaneCryptoHashTest, MillionAs) {
    const TBytes chunk(1000, 'a');
    const struct {
        TCorvaneCryptoHashKind kind;
        const char* digest;
    } cases[] = {
        {hkMD5, "7707d6ae4e027c70eea2a935c2296f21"},
        {hkSHA1, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {hkSHA256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {hkSHA512, "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
                   "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        TCorvaneCryptoHash hash(c.kind);
        for (int i = 0; i < 1000; ++i)
            hash.Update(chunk);
        EXPECT_EQ(ToHex(hash.Final()), c.digest);
    }
}
