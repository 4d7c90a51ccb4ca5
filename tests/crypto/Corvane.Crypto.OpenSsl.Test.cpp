// The facade against OpenSSL on random keys, IVs, nonces and lengths, once with the processor
// kernels the machine offers and once with the portable code alone.

#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.Cipher.h"
#include "Corvane.Crypto.Cpu.h"

#include "CryptoVectors.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <random>

using CryptoVectors::RandomBytes;

namespace {

// Encrypts with OpenSSL without padding; for AEAD also fills the 16-byte tag.
TBytes opensslEncrypt(const EVP_CIPHER* cipher, const TBytes& key, const TBytes& iv,
                      const TBytes& data, const TBytes* aad = nullptr, TBytes* tag = nullptr) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Initialised in two stages: the cipher first, then key and IV, since the IV length of an AEAD
    // cipher has to be set between the two.
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, cipher, nullptr, nullptr, nullptr), 1);
    if (tag != nullptr)
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_IVLEN, int(iv.size()), nullptr);
    // An empty IV, as the ECB tests pass, becomes a null pointer.
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.data(), iv.empty() ? nullptr : iv.data()),
              1);
    // Without padding the length of the data must be a multiple of the block size in ECB and CBC,
    // which the callers see to.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int len = 0;
    // A null output pointer marks the bytes as associated data. They have to go in before any
    // plaintext.
    if (aad != nullptr && !aad->empty())
        EVP_EncryptUpdate(ctx, nullptr, &len, aad->data(), int(aad->size()));
    TBytes out(data.size() + 32);
    int total = 0;
    if (!data.empty()) {
        EVP_EncryptUpdate(ctx, out.data(), &len, data.data(), int(data.size()));
        total = len;
    }
    // With padding off this adds no bytes, but for an AEAD cipher it completes the tag, so it must
    // come before the tag is fetched.
    EVP_EncryptFinal_ex(ctx, out.data() + total, &len);
    total += len;
    out.resize(size_t(total));
    if (tag != nullptr) {
        tag->resize(16);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, tag->data());
    }
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// Key lengths 16 and 24 are matched and any other selects the 256-bit variant. A mode outside the
// listed ones yields null.
const EVP_CIPHER* aesCipher(size_t keyLength, TCorvaneCryptoCipherMode mode) {
    switch (mode) {
    case cmECB:
        return keyLength == 16 ? EVP_aes_128_ecb() : keyLength == 24 ? EVP_aes_192_ecb()
                                                                     : EVP_aes_256_ecb();
    case cmCBC:
        return keyLength == 16 ? EVP_aes_128_cbc() : keyLength == 24 ? EVP_aes_192_cbc()
                                                                     : EVP_aes_256_cbc();
    case cmCTR:
        return keyLength == 16 ? EVP_aes_128_ctr() : keyLength == 24 ? EVP_aes_192_ctr()
                                                                     : EVP_aes_256_ctr();
    case cmCFB128:
        return keyLength == 16 ? EVP_aes_128_cfb128()
                               : keyLength == 24 ? EVP_aes_192_cfb128() : EVP_aes_256_cfb128();
    case cmAEAD:
        return keyLength == 16 ? EVP_aes_128_gcm() : keyLength == 24 ? EVP_aes_192_gcm()
                                                                     : EVP_aes_256_gcm();
    }
    return nullptr;
}

// Runs the body with the machine's kernels, with them but AVX-512 (the kernels of most other
// machines), and with every feature cleared.
enum class EKernels { All, NoAvx512, Portable };

// Each test runs once per parameter with its own feature record installed for the whole process.
// SetUp swaps the record in and TearDown puts the old one back, so the tests depend on not running
// concurrently in one process.
class CorvaneCryptoOpenSslTest : public testing::TestWithParam<EKernels> {
protected:
    void SetUp() override {
        // Saved before anything can skip, because TearDown also runs after a skip in SetUp and
        // would otherwise install an unset record.
        m_saved = Corvane::Crypto::Backend::Features();
        TCorvaneCryptoCpuFeatures f = m_saved;
        if (GetParam() == EKernels::NoAvx512) {
            if (!f.HasAVX512)
                GTEST_SKIP() << "no AVX-512 to leave out";
            // IFMA is cleared together with AVX-512, since it selects a vector level of its own.
            f.HasAVX512 = f.HasAVX512IFMA = false;
        }
        if (GetParam() == EKernels::Portable)
            f = TCorvaneCryptoCpuFeatures{};
        Corvane::Crypto::Backend::OverrideFeatures(f);
    }
    void TearDown() override { Corvane::Crypto::Backend::OverrideFeatures(m_saved); }

    // The seeds are 1234, 2234 and 3234, so each parameter gets different but repeatable data.
    std::mt19937 rng{1234u + 1000u * uint32_t(GetParam())};

private:
    TCorvaneCryptoCpuFeatures m_saved;
};

// Number of random cases per mode, algorithm or hash kind, not per test: the AES mode test runs
// 4000 for each parameter.
constexpr int kCases = 1000;

} // namespace

TEST_P(CorvaneCryptoOpenSslTest, AesModesMatch) {
    for (auto mode : {cmECB, cmCBC, cmCTR, cmCFB128}) {
        for (int i = 0; i < kCases; ++i) {
            const size_t keyLength = 16 + 8 * (rng() % 3);
            const TBytes key = RandomBytes(rng, keyLength);
            // ECB takes no IV, so an empty one goes to both sides.
            const TBytes iv = mode == cmECB ? TBytes{} : RandomBytes(rng, 16);
            size_t length = rng() % 1001;
            // These two modes process whole blocks, so the length is rounded down: 1000 becomes
            // 992. CTR and CFB keep odd lengths and so exercise a partial last block.
            if (mode == cmECB || mode == cmCBC)
                length -= length % 16;
            const TBytes data = RandomBytes(rng, length);
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " case " << i);
            TCorvaneCryptoCipher c(caAES, mode, key);
            const TBytes expected = opensslEncrypt(aesCipher(keyLength, mode), key, iv, data);
            const TBytes encrypted = c.Encrypt(data, iv);
            ASSERT_EQ(encrypted, expected);
            // The same object decrypts after encrypting, which also shows that the first call
            // leaves nothing behind that disturbs the second.
            ASSERT_EQ(c.Decrypt(encrypted, iv), data);
        }
    }
}

TEST_P(CorvaneCryptoOpenSslTest, TripleDesAndDesMatch) {
    for (auto mode : {cmECB, cmCBC}) {
        for (int i = 0; i < kCases; ++i) {
            const int keyKind = int(rng() % 3); // DES, two-key 3DES, three-key 3DES
            const TBytes key = RandomBytes(rng, keyKind == 0 ? 8 : keyKind == 1 ? 16 : 24);
            const TBytes iv = mode == cmECB ? TBytes{} : RandomBytes(rng, 8);
            // Rounded down to the 8-byte DES block, from 0 to 1000 bytes.
            const size_t length = (rng() % 1001) / 8 * 8;
            const TBytes data = RandomBytes(rng, length);
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " case " << i);
            // OpenSSL keeps single DES in its legacy provider; K1 = K2 = K3 is the same cipher.
            TBytes oracleKey = key;
            // Appends the first eight key bytes until there are 24. A DES key becomes K1 K1 K1,
            // where encrypt, decrypt, encrypt collapses to a single DES; a two-key one becomes K1
            // K2 K1. The bytes come from key, as inserting a vector's own range into itself isn't
            // allowed.
            while (oracleKey.size() < 24)
                oracleKey.insert(oracleKey.end(), key.begin(), key.begin() + 8);
            const EVP_CIPHER* cipher = mode == cmECB ? EVP_des_ede3_ecb() : EVP_des_ede3_cbc();
            TCorvaneCryptoCipher c(keyKind == 0 ? caDES : ca3DES, mode, key);
            const TBytes encrypted = c.Encrypt(data, iv);
            ASSERT_EQ(encrypted, opensslEncrypt(cipher, oracleKey, iv, data));
            ASSERT_EQ(c.Decrypt(encrypted, iv), data);
        }
    }
}

TEST_P(CorvaneCryptoOpenSslTest, AeadMatchesAndRejectsTampering) {
    for (auto algorithm : {caAES, caChaCha20Poly1305}) {
        for (int i = 0; i < kCases; ++i) {
            // AES picks 16, 24 or 32 bytes at random; ChaCha20-Poly1305 has one key size, 32.
            const size_t keyLength = algorithm == caAES ? 16 + 8 * (rng() % 3) : 32;
            const TBytes key = RandomBytes(rng, keyLength);
            const TBytes nonce = RandomBytes(rng, 12);
            const TBytes aad = RandomBytes(rng, rng() % 40);
            const TBytes data = RandomBytes(rng, rng() % 1001);
            SCOPED_TRACE(testing::Message() << "algorithm " << int(algorithm) << " case " << i);
            const EVP_CIPHER* cipher = algorithm == caAES ? aesCipher(keyLength, cmAEAD)
                                                          : EVP_chacha20_poly1305();
            TBytes expectedTag;
            const TBytes expected = opensslEncrypt(cipher, key, nonce, data, &aad, &expectedTag);
            TCorvaneCryptoCipher c(algorithm, cmAEAD, key);
            TBytes ct, tag, pt;
            c.Seal(data, nonce, aad, ct, tag);
            ASSERT_EQ(ct, expected);
            ASSERT_EQ(tag, expectedTag);
            ASSERT_TRUE(c.Open(ct, nonce, aad, tag, pt));
            ASSERT_EQ(pt, data);
            TBytes badTag = tag;
            // Flips a single random bit, the smallest possible change to a tag.
            badTag[rng() % 16] ^= uint8_t(1u << (rng() % 8));
            ASSERT_FALSE(c.Open(ct, nonce, aad, badTag, pt));
            // pt still held the plaintext of the successful call, so finding it empty proves that
            // a failed Open clears its output.
            ASSERT_TRUE(pt.empty());
            // A tag cut to its first 12 bytes is rejected although each of those bytes is right:
            // the full 16 are required.
            ASSERT_FALSE(c.Open(ct, nonce, aad, TBytes(tag.begin(), tag.begin() + 12), pt));
            ASSERT_TRUE(pt.empty());
            // An empty ciphertext has no byte to alter, and the modulo by its size would divide by
            // zero.
            if (!ct.empty()) {
                TBytes badCt = ct;
                badCt[rng() % badCt.size()] ^= 0x80;
                ASSERT_FALSE(c.Open(badCt, nonce, aad, tag, pt));
                ASSERT_TRUE(pt.empty());
            }
        }
    }
}

// The multi-block paths (counter-mode and GHASH kernels, ChaCha20 and Poly1305 bulk) at every
// length around their group sizes and one long message, on buffers at every offset from 16-byte
// alignment; counters start close to the 64- and 128-bit carries in CTR mode.
TEST_P(CorvaneCryptoOpenSslTest, MultiBlockPathsMatchAtEveryLengthAndOffset) {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    // Around one and two groups of sixteen ChaCha20 blocks, and a packet.
    for (size_t n = 1000; n <= 1100; ++n)
        lengths.push_back(n);
    for (size_t n = 2000; n <= 2100; n += 7)
        lengths.push_back(n);
    lengths.push_back(1500);
    lengths.push_back(65537);
    // Aligned to 16, so the offset added below is the exact misalignment. The longest message plus
    // the largest offset, 15, fits within the 32 spare bytes.
    alignas(16) static uint8_t buffer[65537 + 32];
    for (size_t length : lengths) {
        // The offset follows from the length instead of being looped over, so the consecutive
        // lengths step through all sixteen offsets while the run count stays that of the lengths.
        const size_t offset = length % 16;
        const TBytes data = RandomBytes(rng, length);
        const TBytes aad = RandomBytes(rng, length % 37);
        const size_t keyLength = 16 + 8 * (length % 3);
        SCOPED_TRACE(testing::Message() << "length " << length);
        for (auto kind : {smGCM, smCTR}) {
            const TBytes key = RandomBytes(rng, keyLength);
            TBytes iv = RandomBytes(rng, kind == smGCM ? 12 : 16);
            // Lengths divisible by 4 set bytes 8 to 14 to 0xff for a carry out of the low 64 bits;
            // the other even lengths set bytes 0 to 14 for a wrap of all 128. The last byte b
            // stays random, so the carry comes after 256 - b blocks, and shorter messages end
            // before it.
            if (kind == smCTR && length % 2 == 0)
                std::fill(iv.begin() + (length % 4 == 0 ? 8 : 0), iv.end() - 1, 0xff);
            TCipher_Rijndael c;
            c.SetMode(kind);
            c.SetKey(key);
            c.SetIVBytes(iv);
            // Set in CTR mode too, where the expected bytes don't depend on it, so the ciphertext
            // has to come out the same regardless.
            c.SetAAD(aad);
            TBytes expectedTag;
            const TBytes expected =
                kind == smGCM
                    ? opensslEncrypt(aesCipher(keyLength, cmAEAD), key, iv, data, &aad, &expectedTag)
                    : opensslEncrypt(aesCipher(keyLength, cmCTR), key, iv, data);
            c.Encrypt(data.data(), 0, int32_t(length), buffer, int32_t(offset));
            ASSERT_EQ(TBytes(buffer + offset, buffer + offset + length), expected) << kind;
            if (kind == smGCM) {
                ASSERT_EQ(c.GetTag(), expectedTag);
                // The IV is set again so that decryption starts from the same counter as
                // encryption. The expected tag is supplied before the data, as Decrypt takes no
                // tag argument.
                c.SetIVBytes(iv);
                c.SetExpectedTag(expectedTag.data(), 0, 16);
                // Decrypts in place, whereas the encryption above went from one buffer to another,
                // so both arrangements are covered.
                c.Decrypt(buffer, int32_t(offset), int32_t(length), buffer, int32_t(offset));
                ASSERT_EQ(TBytes(buffer + offset, buffer + offset + length), data);
            }
        }
        const TBytes key = RandomBytes(rng, 32), nonce = RandomBytes(rng, 12);
        TBytes expectedTag;
        const TBytes expected =
            opensslEncrypt(EVP_chacha20_poly1305(), key, nonce, data, &aad, &expectedTag);
        TCipher_Chacha20Poly1305 c;
        // ChaCha20-Poly1305 is driven through the same steps as AES-GCM, smGCM included.
        c.SetMode(smGCM);
        c.SetKey(key);
        c.SetIVBytes(nonce);
        c.SetAAD(aad);
        c.Encrypt(data.data(), 0, int32_t(length), buffer, int32_t(offset));
        ASSERT_EQ(TBytes(buffer + offset, buffer + offset + length), expected);
        ASSERT_EQ(c.GetTag(), expectedTag);
        c.SetIVBytes(nonce);
        c.SetExpectedTag(expectedTag.data(), 0, 16);
        c.Decrypt(buffer, int32_t(offset), int32_t(length), buffer, int32_t(offset));
        ASSERT_EQ(TBytes(buffer + offset, buffer + offset + length), data);
    }
}

// Pairs each hash kind with the OpenSSL function that returns its digest; the function is stored
// and called where the digest is needed.
const struct {
    TCorvaneCryptoHashKind kind;
    const EVP_MD* (*md)();
} kHashKinds[] = {{hkMD5, EVP_md5},       {hkSHA1, EVP_sha1},     {hkSHA224, EVP_sha224},
                  {hkSHA256, EVP_sha256}, {hkSHA384, EVP_sha384}, {hkSHA512, EVP_sha512}};

// Both authenticated ciphers from input to output in place, apart, and overlapping either way
// (output a little before or after the input), on messages of several bulk pieces.
TEST_P(CorvaneCryptoOpenSslTest, AeadMatchesInPlaceApartAndOverlapping) {
    const size_t lengths[] = {1, 17, 4095, 4096, 4097, 20000, 70001};
    // 100000 exceeds the longest message, so input and output lie fully apart. The small shifts
    // overlap by all but a few bytes, and 4096 in either direction equals one of the lengths,
    // where the two regions just touch.
    const long shifts[] = {0, 100000, -5, 5, -4096, 4096}; // output offset - input offset
    std::vector<uint8_t> buffer(300000);
    for (size_t length : lengths)
        for (long shift : shifts)
            for (bool chacha : {false, true}) {
                SCOPED_TRACE(testing::Message() << "length " << length << " shift " << shift
                                                << (chacha ? " ChaCha20" : " AES"));
                const TBytes data = RandomBytes(rng, length), aad = RandomBytes(rng, 13);
                const TBytes key = RandomBytes(rng, chacha ? 32 : 16), iv = RandomBytes(rng, 12);
                TBytes expectedTag;
                const TBytes expected =
                    opensslEncrypt(chacha ? EVP_chacha20_poly1305() : EVP_aes_128_gcm(), key, iv,
                                   data, &aad, &expectedTag);
                std::unique_ptr<TSymmetricAlgorithm> c;
                if (chacha)
                    c = std::make_unique<TCipher_Chacha20Poly1305>();
                else
                    c = std::make_unique<TCipher_Rijndael>();
                c->SetMode(smGCM);
                c->SetKey(key);
                c->SetIVBytes(iv);
                c->SetAAD(aad);
                // The shift can be negative, so the sum is formed in signed arithmetic. Input
                // starts between 10000 and 10015, which puts the lowest output at 5904 and the
                // highest end at 180016, inside the 300000-byte buffer.
                const size_t in = 10000 + rng() % 16, out = size_t(long(in) + shift);
                std::copy(data.begin(), data.end(), buffer.begin() + long(in));
                // With overlapping regions this call destroys part of its own input, so the
                // comparison uses the expected bytes computed beforehand.
                c->Encrypt(buffer.data(), int32_t(in), int32_t(length), buffer.data(),
                           int32_t(out));
                ASSERT_EQ(TBytes(buffer.begin() + long(out), buffer.begin() + long(out + length)),
                          expected);
                ASSERT_EQ(c->GetTag(), expectedTag);
                // And back the other way round.
                c->SetIVBytes(iv);
                c->SetExpectedTag(expectedTag.data(), 0, 16);
                // Input and output change places, so a shift of 5 while encrypting becomes -5
                // while decrypting.
                c->Decrypt(buffer.data(), int32_t(out), int32_t(length), buffer.data(),
                           int32_t(in));
                ASSERT_EQ(TBytes(buffer.begin() + long(in), buffer.begin() + long(in + length)),
                          data);
            }
}

TEST_P(CorvaneCryptoOpenSslTest, HashesAndHmacsMatch) {
    for (const auto& k : kHashKinds)
        for (int i = 0; i < kCases; ++i) {
            SCOPED_TRACE(testing::Message() << "kind " << int(k.kind) << " case " << i);
            const TBytes data = RandomBytes(rng, rng() % 1001);
            // Lengths up to 199 cover keys longer than the 64-byte and 128-byte hash blocks, which
            // HMAC hashes first instead of using them directly.
            const TBytes key = RandomBytes(rng, rng() % 200);
            TBytes expected(EVP_MAX_MD_SIZE);
            unsigned length = 0;
            EVP_Digest(data.data(), data.size(), expected.data(), &length, k.md(), nullptr);
            expected.resize(length);
            ASSERT_EQ(Corvane::Crypto::HashBytes(k.kind, data), expected);
            // Brings the buffer back to full size after the resize and clears the plain digest, so
            // that it can't be mistaken for HMAC output.
            expected.assign(EVP_MAX_MD_SIZE, 0);
            HMAC(k.md(), key.data(), int(key.size()), data.data(), data.size(), expected.data(),
                 &length);
            expected.resize(length);
            ASSERT_EQ(Corvane::Crypto::HmacBytes(k.kind, key, data), expected);
        }
}

// Long messages at odd offsets, fed in random pieces: the whole-block runs come straight from
// unaligned caller memory.
TEST_P(CorvaneCryptoOpenSslTest, HashesMatchWhenFedInPiecesAtAnyOffset) {
    for (const auto& k : kHashKinds)
        for (int i = 0; i < 50; ++i) {
            SCOPED_TRACE(testing::Message() << "kind " << int(k.kind) << " case " << i);
            const size_t offset = rng() % 16, length = rng() % 20000;
            const TBytes buffer = RandomBytes(rng, offset + length);
            TBytes expected(EVP_MAX_MD_SIZE);
            unsigned size = 0;
            EVP_Digest(buffer.data() + offset, length, expected.data(), &size, k.md(), nullptr);
            expected.resize(size);
            auto hash = Corvane::Crypto::CreateHashAlgorithm(k.kind);
            for (size_t fed = 0; fed < length;) {
                // A piece may come out as 0, in which case an empty block is fed and the loop
                // draws again. The minimum keeps the last piece within the message.
                const size_t piece = std::min<size_t>(length - fed, rng() % 3000);
                hash->TransformBlock(buffer.data(), int32_t(offset + fed), int32_t(piece));
                fed += piece;
            }
            // Ends the message with no further bytes, so the whole input has gone through
            // TransformBlock and the final call does the padding alone.
            hash->TransformFinalBlock(buffer.data(), 0, 0);
            ASSERT_EQ(hash->HashValue, expected);
        }
}

// Powers with public exponents (what RSA verification runs) against BN_mod_exp: odd moduli of
// every limb count up to 4096 bits, with and without their top bits, and the usual exponents.
TEST_P(CorvaneCryptoOpenSslTest, PublicPowersMatchOpenSsl) {
    using Bn = std::unique_ptr<BIGNUM, decltype(&BN_free)>;
    auto bn = [](const TBytes& bytes) {
        return Bn(BN_bin2bn(bytes.data(), int(bytes.size()), nullptr), BN_free);
    };
    // Scratch space for BN_mod_exp, created once and reused for every case.
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
    for (int i = 0; i < 300; ++i) {
        // The first hundred sizes are fixed at 1, 3, 5 up to 199 bytes; the rest are random, up to
        // 512 bytes or 4096 bits.
        const size_t size = i < 100 ? 1 + size_t(i) * 2 : 1 + rng() % 512;
        TBytes modulus = RandomBytes(rng, size);
        // Even cases have the top bit set. Odd ones just make the first byte nonzero, so the
        // modulus may have leading zero bits, yet its byte length stays exact and the remainder
        // taken below never divides by zero.
        modulus[0] |= i % 2 == 0 ? 0x80 : 0x01;
        modulus.back() |= 1;
        // A one-byte modulus of 1 would reduce every power to 0, so it is raised to 3, which is
        // still odd.
        if (size == 1 && modulus[0] < 3)
            modulus[0] = 3;
        TBytes base = RandomBytes(rng, size);
        // A first byte smaller than that of the modulus makes the whole base smaller, whatever the
        // remaining bytes are.
        base[0] = uint8_t(base[0] % modulus[0]);
        // The exponents are big-endian: 3, then 1, 0, 1 for 65537, then a random one of at most
        // eight bytes and never longer than the modulus.
        const TBytes exponents[] = {TBytes{3}, TBytes{1, 0, 1},
                                    RandomBytes(rng, 1 + rng() % std::min<size_t>(size, 8))};
        for (const TBytes& exponent : exponents) {
            SCOPED_TRACE(testing::Message() << "case " << i << ", " << size << " bytes");
            Bn m = bn(modulus), b = bn(base), e = bn(exponent), r(BN_new(), BN_free);
            ASSERT_EQ(BN_mod_exp(r.get(), b.get(), e.get(), m.get(), ctx.get()), 1);
            TBytes expected(size);
            // Pads with zeros on the left to the width of the modulus, so a small result also has
            // to come back from ModPowPublic at full length.
            BN_bn2binpad(r.get(), expected.data(), int(size));
            ASSERT_EQ(Corvane::Crypto::ModPowPublic(base, exponent, modulus), expected);
        }
    }
}

// Runs every test of the suite three times. The function supplies the suffix of the test names,
// which must be unique within the suite and may hold neither spaces nor dashes.
INSTANTIATE_TEST_SUITE_P(Kernels, CorvaneCryptoOpenSslTest,
                         testing::Values(EKernels::All, EKernels::NoAvx512, EKernels::Portable),
                         [](const testing::TestParamInfo<EKernels>& info) {
                             return info.param == EKernels::All        ? "WithKernels"
                                    : info.param == EKernels::NoAvx512 ? "WithoutAvx512"
                                                                       : "Portable";
                         });
