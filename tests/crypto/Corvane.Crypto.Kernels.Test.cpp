// The processor kernels against independent computations of the same functions.

#include "Corvane.Crypto.Backend.P256.Internal.h"
#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.Cpu.h"

#include "CryptoVectors.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

using namespace Corvane::Crypto::Backend;
using Bytes = std::vector<uint8_t>;
using CryptoVectors::RandomBytes;

namespace {

// FIPS 197 key expansion, round keys as bytes (test reference only).
Bytes expandAesKey(const Bytes& key, int& rounds) {
    static const uint8_t sbox[256] = {
#include "AesSbox.inc"
    };
    // A key of 16, 24 or 32 bytes gives nk = 4, 6 or 8 words and so 10, 12 or 14 rounds. The
    // schedule has one more round key than rounds, which makes 176, 208 or 240 bytes.
    const int nk = int(key.size() / 4);
    rounds = nk + 6;
    Bytes w((rounds + 1) * 16);
    std::memcpy(w.data(), key.data(), key.size());
    uint8_t rcon = 1;
    // The index counts four-byte words, not bytes: a 16-byte key fills words 0 to 3 itself and the
    // loop derives words 4 to 43.
    for (int i = nk; i < 4 * (rounds + 1); ++i) {
        uint8_t t[4];
        std::memcpy(t, &w[4 * (i - 1)], 4);
        if (i % nk == 0) {
            // The rotation overwrites t[0] at once, so its old value is kept aside for t[3].
            uint8_t first = t[0];
            t[0] = uint8_t(sbox[t[1]] ^ rcon);
            t[1] = sbox[t[2]];
            t[2] = sbox[t[3]];
            t[3] = sbox[first];
            // Doubling in GF(2^8): the constant goes 1, 2, 4 up to 0x80, and then 0x80 becomes
            // 0x1b because the bit shifted out is folded back in. A 16-byte key uses ten of them,
            // the last being 0x36.
            rcon = uint8_t(rcon << 1 ^ ((rcon & 0x80) ? 0x1b : 0));
        } else if (nk > 6 && i % nk == 4) {
            // Reached with 32-byte keys alone, since nk = 8 is the one size above 6. The word
            // halfway through each group of eight is substituted without rotation or round
            // constant.
            for (auto& b : t)
                b = sbox[b];
        }
        // Each new word is the word nk places back XORed with the transformed previous word, so
        // the loop must run in ascending order.
        for (int k = 0; k < 4; ++k)
            w[4 * i + k] = w[4 * (i - nk) + k] ^ t[k];
    }
    return w;
}

// Multiplies in the AES field by shift and add: p collects a for each set bit of b while a is
// doubled modulo x^8 + x^4 + x^3 + x + 1. For a = 0x80 and b = 2 the first step adds nothing and
// turns a into 0x1b, the second adds it, and the result is 0x1b.
uint8_t gmul(uint8_t a, uint8_t b) {
    uint8_t p = 0;
    for (int i = 0; i < 8; ++i) {
        if (b & 1)
            p ^= a;
        a = uint8_t(a << 1 ^ ((a & 0x80) ? 0x1b : 0));
        b >>= 1;
    }
    return p;
}

// The equivalent inverse cipher's schedule for the decryption kernel.
Bytes inverseSchedule(const Bytes& enc, int rounds) {
    // Takes the output of expandAesKey and lists the round keys in the order decryption uses them.
    // The first and last are copied unchanged; those in between also go through InvMixColumns,
    // because the equivalent inverse cipher adds the key after that step instead of before it.
    Bytes dec(enc.size());
    std::memcpy(&dec[0], &enc[16 * rounds], 16);
    for (int r = 1; r < rounds; ++r) {
        // Round r of decryption uses encryption key rounds - r: with 10 rounds, r = 1 reads key 9
        // and r = 9 reads key 1.
        const uint8_t* k = &enc[16 * (rounds - r)];
        for (int c = 0; c < 4; ++c) {
            const uint8_t* col = k + 4 * c;
            uint8_t* out = &dec[16 * r + 4 * c];
            // The four rows are rotations of the InvMixColumns coefficients 14, 11, 13, 9. The
            // source column lies in enc and the result in dec, so no input byte is overwritten
            // while later rows still need it.
            out[0] = gmul(col[0], 14) ^ gmul(col[1], 11) ^ gmul(col[2], 13) ^ gmul(col[3], 9);
            out[1] = gmul(col[0], 9) ^ gmul(col[1], 14) ^ gmul(col[2], 11) ^ gmul(col[3], 13);
            out[2] = gmul(col[0], 13) ^ gmul(col[1], 9) ^ gmul(col[2], 14) ^ gmul(col[3], 11);
            out[3] = gmul(col[0], 11) ^ gmul(col[1], 13) ^ gmul(col[2], 9) ^ gmul(col[3], 14);
        }
    }
    std::memcpy(&dec[16 * rounds], &enc[0], 16);
    return dec;
}

// Handles exactly one 16-byte block. The key length picks the cipher, and a length other than 16
// or 24 falls through to AES-256.
Bytes opensslAesEcb(const Bytes& key, const Bytes& block, bool encrypt) {
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0);
    // With padding off the whole block comes out of EVP_CipherUpdate, so there is no final call
    // and the output needs no room for a padding block.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(16);
    int len = 0;
    EVP_CipherUpdate(ctx, out.data(), &len, block.data(), 16);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// The output is sized from the digest itself, so the same helper serves SHA-1 at 20 bytes as well
// as SHA-512 at 64.
Bytes opensslDigest(const EVP_MD* md, const Bytes& data) {
    Bytes out(size_t(EVP_MD_size(md)));
    unsigned len = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr);
    return out;
}

// Whole-message SHA with a kernel doing every compression, padding done here.
template <typename Word, typename Kernel>
Bytes shaWithKernel(Kernel kernel, std::vector<Word> state, const Bytes& message, size_t outWords) {
    // The word type selects the SHA family: 32-bit words mean 64-byte blocks with an 8-byte length
    // field, 64-bit words mean 128-byte blocks with a 16-byte one.
    const size_t blockSize = sizeof(Word) == 4 ? 64 : 128;
    const size_t lengthSize = sizeof(Word) == 4 ? 8 : 16;
    Bytes padded = message;
    padded.push_back(0x80);
    // Zeros are added until just the length field is missing from the last block. A 55-byte
    // message needs none (55 + 1 + 8 = 64), while 56 bytes take 63 zeros and spill into a second
    // block.
    while ((padded.size() + lengthSize) % blockSize != 0)
        padded.push_back(0);
    uint64_t bits = uint64_t(message.size()) * 8;
    // The bit count is written big-endian into the last eight bytes. In the 16-byte field the
    // first eight are plain zeros, because shifting a 64-bit value by 64 or more is undefined.
    for (size_t i = 0; i < lengthSize; ++i)
        padded.push_back(i + 8 >= lengthSize ? uint8_t(bits >> (8 * (lengthSize - 1 - i))) : 0);
    // The kernel gets all blocks in one call and updates state in place. EXPECT is used because
    // the ASSERT macros return without a value, which a function returning Bytes can't do.
    EXPECT_TRUE(kernel(state.data(), padded.data(), padded.size() / blockSize));
    Bytes out;
    // Words are written most significant byte first. outWords may be smaller than the state, which
    // is how the truncated digests are cut: 7 of 8 words for SHA-224, 6 of 8 for SHA-384.
    for (size_t i = 0; i < outWords; ++i)
        for (int b = int(sizeof(Word)) - 1; b >= 0; --b)
            out.push_back(uint8_t(state[i] >> (8 * b)));
    return out;
}

// Replaces x by x times h in the GCM field. GCM numbers bits from the top of byte 0, so
// multiplying v by the field variable is a right shift of the whole 16 bytes. Bits of x are read
// up to the last round, hence the separate accumulator z.
void ghashReference(uint8_t* x, const uint8_t* h) {
    uint8_t z[16] = {}, v[16];
    std::memcpy(v, h, 16);
    for (int i = 0; i < 128; ++i) {
        if ((x[i / 8] >> (7 - i % 8)) & 1)
            for (int k = 0; k < 16; ++k)
                z[k] ^= v[k];
        // The bit about to fall off the end is saved before the shift; it decides whether the
        // reduction constant 0xe1 goes into the first byte.
        bool low = v[15] & 1;
        // Runs from the last byte down because each byte takes the low bit of its predecessor,
        // which must not have been shifted yet.
        for (int k = 15; k > 0; --k)
            v[k] = uint8_t(v[k] >> 1 | v[k - 1] << 7);
        v[0] >>= 1;
        if (low)
            v[0] ^= 0xe1;
    }
    std::memcpy(x, z, 16);
}

// Valid for n from 1 to 31; n = 0 would shift by 32, which is undefined. The callers use 16, 12, 8
// and 7.
uint32_t rotl(uint32_t v, int n) {
    return v << n | v >> (32 - n);
}

// Computes one 64-byte keystream block and leaves state untouched, so a caller that wants the next
// block has to advance word 12 itself.
void chachaReference(const uint32_t state[16], uint8_t out[64]) {
    uint32_t x[16];
    std::memcpy(x, state, sizeof x);
    auto qr = [&](int a, int b, int c, int d) {
        x[a] += x[b], x[d] = rotl(x[d] ^ x[a], 16);
        x[c] += x[d], x[b] = rotl(x[b] ^ x[c], 12);
        x[a] += x[b], x[d] = rotl(x[d] ^ x[a], 8);
        x[c] += x[d], x[b] = rotl(x[b] ^ x[c], 7);
    };
    // Ten passes of a column round and a diagonal round make the 20 rounds. The order matters, as
    // every diagonal mixes words from all four columns.
    for (int i = 0; i < 10; ++i) {
        qr(0, 4, 8, 12), qr(1, 5, 9, 13), qr(2, 6, 10, 14), qr(3, 7, 11, 15);
        qr(0, 5, 10, 15), qr(1, 6, 11, 12), qr(2, 7, 8, 13), qr(3, 4, 9, 14);
    }
    for (int i = 0; i < 16; ++i) {
        // The input state is added back after the rounds. The words are stored in host order,
        // which on these little-endian processors is the order ChaCha20 prescribes.
        uint32_t w = x[i] + state[i];
        std::memcpy(out + 4 * i, &w, 4);
    }
}

// The kernels are tested whenever the processor has them, even with the selection switched off.
const TCorvaneCryptoCpuFeatures& cpu() {
    static const TCorvaneCryptoCpuFeatures f = Corvane::Crypto::Cpu::GetFeatures();
    return f;
}

// A skip in SetUp keeps the test body from running, so the bodies below take SSE2 for granted, as
// the unconditional "sse2" row of the ChaCha test does.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Corvane::Crypto::Cpu::GetFeatures().HasSSE2)
            GTEST_SKIP() << "processor without SSE2";
    }
};

} // namespace

TEST_F(KernelTest, AesBlocksMatchOpenSslForEveryKeyLength) {
    if (!cpu().HasAESNI)
        GTEST_SKIP() << "no AES instructions";
    // Each test seeds its own generator with a constant, so the sequence doesn't depend on which
    // other tests ran or in what order.
    std::mt19937 rng(1);
    for (size_t keySize : {16u, 24u, 32u}) {
        SCOPED_TRACE(keySize);
        for (int i = 0; i < 50; ++i) {
            Bytes key = RandomBytes(rng, keySize), block = RandomBytes(rng, 16);
            int rounds = 0;
            Bytes schedule = expandAesKey(key, rounds);
            Bytes enc = block;
            // The kernels work in place, so enc starts as a copy of the plaintext. ASSERT stops
            // the test when a kernel reports that it did nothing, as the comparison below would
            // then mean little.
            ASSERT_TRUE(AesEncryptBlock(enc.data(), schedule.data(), rounds));
            EXPECT_EQ(enc, opensslAesEcb(key, block, true));
            Bytes dec = enc;
            // Derived from the same encryption schedule. Decryption is checked by getting the
            // original block back from a ciphertext that was already compared with OpenSSL.
            Bytes inverse = inverseSchedule(schedule, rounds);
            ASSERT_TRUE(AesDecryptBlock(dec.data(), inverse.data(), rounds));
            EXPECT_EQ(dec, block);
        }
    }
}

TEST_F(KernelTest, GhashMatchesTheBitwiseProduct) {
    if (!cpu().HasPCLMULQDQ)
        GTEST_SKIP() << "no carry-less multiply";
    std::mt19937 rng(2);
    for (int i = 0; i < 500; ++i) {
        Bytes x = RandomBytes(rng, 16), h = RandomBytes(rng, 16);
        Bytes expected = x;
        ghashReference(expected.data(), h.data());
        ASSERT_TRUE(GhashMultiply(x.data(), h.data()));
        ASSERT_EQ(x, expected);
    }
    // With GCM's bit order the field's 1 is the top bit of the first byte, not the low bit of the
    // last. Multiplying by it must return x unchanged.
    Bytes one(16, 0);
    one[0] = 0x80;
    Bytes x = RandomBytes(rng, 16), kept = x;
    ASSERT_TRUE(GhashMultiply(x.data(), one.data()));
    EXPECT_EQ(x, kept);
}

// Both encodings of the stitched GCM pass equal counter mode followed by GHASH, in both
// directions, in place and into a separate buffer, for every key length, run lengths around the
// group of eight and counters that wrap their low 32 bits inside a run.
TEST_F(KernelTest, StitchedGcmEqualsCounterModeThenGhash) {
    if (!cpu().HasAESNI || !cpu().HasPCLMULQDQ || !cpu().HasSSSE3)
        GTEST_SKIP() << "no AES, carry-less multiply or SSSE3 instructions";
    std::mt19937 rng(6);
    using TGcm = bool (*)(uint8_t*, const uint8_t*, uint64_t, uint8_t*, const uint8_t*, int32_t,
                          bool, uint8_t*, const uint8_t*);
    // The SSE encoding needs no more than the guard above; the AVX one joins the list when the
    // processor also has AVX2.
    std::vector<std::pair<const char*, TGcm>> kernels = {{"sse", AesGcmBlocks}};
    if (cpu().HasAVX2)
        kernels.push_back({"avx", AesGcmBlocksAvx});
    for (const auto& [name, kernel] : kernels)
        for (size_t keySize : {16u, 24u, 32u})
            for (uint64_t blocks = 0; blocks <= 40; ++blocks)
                for (bool encrypting : {true, false}) {
                    SCOPED_TRACE(testing::Message() << name << " key " << keySize << " blocks "
                                                    << blocks << " encrypting " << encrypting);
                    int rounds = 0;
                    const Bytes schedule = expandAesKey(RandomBytes(rng, keySize), rounds);
                    TGhashPowers powers;
                    ASSERT_TRUE(GhashPreparePowers(powers, RandomBytes(rng, 16).data()));
                    Bytes counter = RandomBytes(rng, 16);
                    if (blocks % 3 == 0) { // the low word wraps after 16 blocks
                        // Sets bytes 12 to 14 to 0xff, making the low word 0xfffffff0. A run of 18
                        // blocks thus crosses zero and ends at 2, while the twelve bytes before
                        // must not receive a carry.
                        std::fill(counter.begin() + 12, counter.end() - 1, 0xff);
                        counter[15] = 0xf0;
                    }
                    // The extra leading byte lets the kernels work from offset 1, off 16-byte
                    // alignment. The reference copy drops that byte.
                    const Bytes data = RandomBytes(rng, 16 * blocks + 1);
                    const Bytes x = RandomBytes(rng, 16);

                    Bytes expected(data.begin() + 1, data.end()), expectedX = x,
                        expectedCounter = counter;
                    if (!encrypting) {
                        // GHASH covers the ciphertext. When decrypting, that is the input, so it
                        // has to be hashed before counter mode overwrites it; when encrypting, the
                        // hash follows the counter pass.
                        ASSERT_TRUE(GhashBlocks(expectedX.data(), powers, expected.data(), blocks));
                    }
                    ASSERT_TRUE(AesCtrBlocks(expected.data(), blocks, expectedCounter.data(),
                                             schedule.data(), rounds, 32));
                    if (encrypting) {
                        ASSERT_TRUE(GhashBlocks(expectedX.data(), powers, expected.data(), blocks));
                    }

                    for (bool inPlace : {true, false}) {
                        SCOPED_TRACE(inPlace ? "in place" : "apart");
                        Bytes actual = data, actualX = x, actualCounter = counter; // unaligned + 1
                        // A separate source keeps the kernel from passing by accident through
                        // reading its input from the output buffer's address in the "apart" run.
                        const Bytes source = data;
                        ASSERT_TRUE(kernel(actual.data() + 1,
                                           (inPlace ? actual.data() : source.data()) + 1, blocks,
                                           actualCounter.data(), schedule.data(), rounds,
                                           encrypting, actualX.data(), powers));
                        ASSERT_EQ(Bytes(actual.begin() + 1, actual.end()), expected);
                        ASSERT_EQ(actualX, expectedX);
                        // Data, hash and counter are all compared, because a message handled in
                        // several runs continues from the last two.
                        ASSERT_EQ(actualCounter, expectedCounter);
                    }
                }
}

TEST_F(KernelTest, ShaKernelsMatchOpenSsl) {
    std::mt19937 rng(3);
    // 55 and 56 bytes lie on either side of the point where padding needs another 64-byte block;
    // 111 and 112 do the same for 128-byte blocks (111 + 1 + 16 = 128).
    const size_t lengths[] = {0, 1, 55, 56, 64, 111, 112, 128, 1000, 4096};
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        Bytes message = RandomBytes(rng, length);
        if (cpu().HasSHA && cpu().HasSSSE3 && cpu().HasSSE41) {
            EXPECT_EQ(shaWithKernel<uint32_t>(
                          Sha1Blocks, {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0},
                          message, 5),
                      opensslDigest(EVP_sha1(), message));
            EXPECT_EQ(shaWithKernel<uint32_t>(Sha256Blocks,
                                              {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
                                              message, 8),
                      opensslDigest(EVP_sha256(), message));
            // SHA-224 is the SHA-256 compression with other starting values and the last word
            // dropped, so the same kernel serves both. SHA-384 relates to SHA-512 in the same way,
            // with two words dropped.
            EXPECT_EQ(shaWithKernel<uint32_t>(Sha256Blocks,
                                              {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                               0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4},
                                              message, 7),
                      opensslDigest(EVP_sha224(), message));
        }
        if (cpu().HasAVX2 && cpu().HasBMI2) {
            EXPECT_EQ(shaWithKernel<uint64_t>(Sha512Blocks,
                                              {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL,
                                               0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
                                               0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
                                               0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL},
                                              message, 8),
                      opensslDigest(EVP_sha512(), message));
            EXPECT_EQ(shaWithKernel<uint64_t>(Sha512Blocks,
                                              {0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL,
                                               0x9159015a3070dd17ULL, 0x152fecd8f70e5939ULL,
                                               0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL,
                                               0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL},
                                              message, 6),
                      opensslDigest(EVP_sha384(), message));
        }
    }
}

TEST_F(KernelTest, ChaChaKernelsMatchTheReferenceAcrossTheCounterWrap) {
    std::mt19937 rng(4);
    // The large values wrap after 25, 16, 7, 4 and 1 blocks, so the wrap falls inside groups as
    // well as exactly between them. For 0xfffffff9 and groups of four it comes after the third
    // block of the second group.
    const uint32_t counters[] = {0, 1, 0xffffffe7u, 0xfffffff0u, 0xfffffff9u, 0xfffffffcu, 0xffffffffu};
    for (uint32_t counter : counters) {
        SCOPED_TRACE(counter);
        uint32_t state[16];
        for (auto& w : state)
            w = rng();
        state[12] = counter;

        uint8_t block[64], expected[64];
        // The block kernel is handed a copy of the state in the buffer it turns into keystream, so
        // the copy is renewed before the second kernel runs.
        std::memcpy(block, state, 64);
        chachaReference(state, expected);
        ASSERT_TRUE(ChaChaBlock(block, state));
        EXPECT_EQ(0, std::memcmp(block, expected, 64));
        if (cpu().HasAVX512) {
            std::memcpy(block, state, 64);
            ASSERT_TRUE(ChaChaBlockAvx512(block, state));
            EXPECT_EQ(0, std::memcmp(block, expected, 64));
        }

        // Group kernels at two groups; the AVX-512 one at every count up to three groups and
        // a half (its short last groups), each on a buffer one byte off alignment.
        struct Case {
            const char* name;
            TChaChaBulkKernel kernel;
            bool available;
            std::vector<uint64_t> counts;
        };
        std::vector<uint64_t> anyCount;
        for (uint64_t n = 0; n <= 56; ++n)
            anyCount.push_back(n);
        // The 4-block and 8-block kernels get whole groups, 8 and 16 blocks being two of each; the
        // 16-block kernel is tried from 0 to 56 blocks, partial groups included.
        const Case cases[] = {{"sse2", ChaChaBlocks4, true, {8}},
                              {"avx2", ChaChaBlocks8, cpu().HasAVX2, {16}},
                              {"avx512", ChaChaBlocks16, cpu().HasAVX512, anyCount}};
        for (const Case& c : cases) {
            if (!c.available)
                continue;
            for (uint64_t blocks : c.counts) {
                SCOPED_TRACE(testing::Message() << c.name << " blocks " << blocks);
                // One byte before and one after the run act as guards: the first also puts the run
                // off alignment, and both must survive unchanged.
                Bytes data = RandomBytes(rng, size_t(64 * blocks + 2));
                Bytes want = data;
                uint32_t ref[16];
                std::memcpy(ref, state, sizeof ref);
                for (uint64_t b = 0; b < blocks; ++b) {
                    uint8_t ks[64];
                    chachaReference(ref, ks);
                    for (int k = 0; k < 64; ++k)
                        want[size_t(1 + 64 * b + k)] ^= ks[k];
                    // A 32-bit increment that wraps to zero and doesn't carry into word 13, so a
                    // kernel that spilled into the nonce would produce other keystream here.
                    ++ref[12];
                }
                // In place, then from a copy into a buffer of its own.
                const Bytes input = data;
                // Filled with a constant so that output the kernel fails to write shows up. The
                // two guard bytes are copied from data, which lets the whole buffer be compared
                // with want.
                Bytes apart(data.size(), 0x5c);
                apart.front() = data.front();
                apart.back() = data.back();
                for (uint8_t* out : {data.data(), apart.data()}) {
                    uint32_t s[16];
                    std::memcpy(s, state, sizeof s);
                    // The first pass works in place and destroys data, so the second reads from
                    // input, the copy taken before either pass.
                    const uint8_t* in = out == data.data() ? out : input.data();
                    ASSERT_TRUE(c.kernel(out + 1, in + 1, s, blocks));
                    // The kernel must leave the counter ready for the next run. The sum is cut to
                    // 32 bits: 0xffffffff plus 8 blocks gives 7.
                    ASSERT_EQ(s[12], uint32_t(counter + blocks));
                }
                ASSERT_EQ(data, want); // the bytes around the run stay as they were
                ASSERT_EQ(apart, want);
            }
        }
    }
}

TEST_F(KernelTest, PolyVectorAbsorptionEqualsOneBlockAtATime) {
    std::mt19937 rng(5);
    // Random keys, and the largest clamped r with all-ones blocks for the widest sums.
    for (int trial = 0; trial < 3; ++trial)
    for (uint8_t level : {uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(4)}) {
        if ((level == 2 && !cpu().HasAVX2) || (level == 3 && !cpu().HasAVX512) ||
            (level == 4 && !cpu().HasAVX512IFMA))
            continue;
        SCOPED_TRACE(testing::Message() << "level " << int(level) << " trial " << trial);
        TPoly1305LimbKey key = {};
        // Four limbs of 26 bits and a top limb of 20 bits make 124 bits, as clamping clears the
        // top four bits of r. Trial 2 sets all of them, giving r = 2^124 - 1.
        for (int j = 0; j < 5; ++j)
            key[j] = trial == 2 ? (j == 4 ? 0xfffffu : 0x3ffffffu)
                                : rng() & (j == 4 ? 0xfffffu : 0x3ffffffu);
        TPoly1305PowerTable table;
        Poly1305PrepareVector(key, table, level);
        const int32_t length = 1000;
        Bytes data = trial == 2 ? Bytes(size_t(length), 0xff) : RandomBytes(rng, size_t(length));
        // A nonzero start shows that the kernel folds the incoming accumulator into the first
        // block rather than starting from zero.
        TPoly1305Limbs viaKernel = {1, 2, 3, 4, 5};
        int32_t taken = Poly1305BlocksVector(viaKernel, table, data.data(), length, level);
        const int32_t step = level == 1 ? 32 : level == 2 ? 64 : 128;
        // The vector code takes whole steps and returns the bytes it consumed: of 1000 bytes, 992
        // at level 1, 960 at level 2 and 896 at levels 3 and 4. The reference below covers just
        // those bytes.
        EXPECT_EQ(taken, length / step * step);

        // Horner's rule one block at a time, in the same limbs.
        TPoly1305Limbs expected = {1, 2, 3, 4, 5}, r;
        std::memcpy(r, key, sizeof r);
        for (int32_t offset = 0; offset < taken; offset += 16) {
            const uint8_t* p = data.data() + offset;
            auto word = [&](int i) {
                uint32_t w;
                std::memcpy(&w, p + 4 * i, 4);
                return w;
            };
            // Cuts 128 bits into 26-bit limbs starting at bits 0, 26, 52, 78 and 104. Limb 2, for
            // instance, starts at bit 20 of word 1. The top limb holds 24 message bits, and 1 <<
            // 24 above them is the 2^128 marker of a full block.
            uint32_t m[5] = {word(0) & 0x3ffffff, (word(0) >> 26 | word(1) << 6) & 0x3ffffff,
                             (word(1) >> 20 | word(2) << 12) & 0x3ffffff,
                             (word(2) >> 14 | word(3) << 18) & 0x3ffffff,
                             (word(3) >> 8) | (1u << 24)};
            TPoly1305Limbs sum;
            for (int k = 0; k < 5; ++k)
                sum[k] = expected[k] + m[k];
            Poly1305MulLimbs(expected, sum, r);
        }
        // Compare as numbers mod 2^130 - 5 (limb shapes may differ).
        auto value = [](const TPoly1305Limbs& l) {
            unsigned __int128 lo = 0;
            uint64_t carry[6] = {};
            for (int k = 0; k < 5; ++k)
                carry[k] = l[k];
            // Moves the excess of each limb into the next one, so that different splits of the
            // same number come out alike.
            for (int k = 0; k < 4; ++k)
                carry[k + 1] += carry[k] >> 26, carry[k] &= 0x3ffffff;
            // What overflows the top limb has weight 2^130, which is 5 modulo the prime, so it
            // re-enters at limb 0 times 5. That may push limb 0 past 26 bits again, hence one more
            // carry into limb 1.
            carry[0] += (carry[4] >> 26) * 5, carry[4] &= 0x3ffffff;
            carry[1] += carry[0] >> 26, carry[0] &= 0x3ffffff;
            for (int k = 4; k >= 0; --k)
                lo = lo << 26 | carry[k];
            return lo; // low 128 bits suffice to tell the values apart here
        };
        EXPECT_TRUE(value(viaKernel) == value(expected));
    }
}

// Products and squares of field elements below p, random ones and those next to 0, 1 and p, by
// the BMI2/ADX kernels and the portable code.
TEST_F(KernelTest, P256FieldKernelsMatchThePortableProducts) {
    if (!cpu().HasBMI2 || !cpu().HasADX)
        GTEST_SKIP() << "no BMI2 and ADX";
    using namespace Corvane::Crypto::Backend::P256Field;
    // Limbs run from least to most significant. The lowest limb of the P-256 prime is all ones, so
    // subtracting 1 or 2 from it needs no borrow.
    const u64 pMinus[3][4] = {{kP256[0] - 1, kP256[1], kP256[2], kP256[3]},
                              {kP256[0] - 2, kP256[1], kP256[2], kP256[3]},
                              {0, 0, 0, kP256[3] - 1}};
    std::vector<std::array<u64, 4>> values = {{0, 0, 0, 0}, {1, 0, 0, 0}, {~u64(0), 0, 0, 0}};
    for (const auto& v : pMinus)
        values.push_back({v[0], v[1], v[2], v[3]});
    std::mt19937_64 rng(11);
    for (int i = 0; i < 2000; ++i) {
        std::array<u64, 4> v = {rng(), rng(), rng(), rng()};
        // A top limb smaller than that of p puts the value below p whatever the other three hold,
        // so the all-ones limbs set next keep the precondition.
        v[3] %= kP256[3]; // below p
        if (i % 5 == 0)
            v[0] = v[1] = ~u64(0); // long carry chains
        values.push_back(v);
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const auto& a = values[i];
        // Pairs each value with a different part of the list: value 0 meets entry 3, which is p -
        // 1. There are 2006 values and 7 shares no factor with that, so every value also serves
        // once as the second operand.
        const auto& b = values[(i * 7 + 3) % values.size()];
        u64 expected[4], got[4];
        p256Mul(expected, a.data(), b.data());
        p256MulAdx(got, a.data(), b.data());
        // Compares limbs bit for bit, so both versions have to return the same representative and
        // not merely congruent numbers.
        ASSERT_EQ(0, std::memcmp(expected, got, sizeof got)) << "product " << i;
        p256Sqr(expected, a.data());
        p256SqrAdx(got, a.data());
        ASSERT_EQ(0, std::memcmp(expected, got, sizeof got)) << "square " << i;
    }
}

TEST(CorvaneCryptoBackendKernelTest, SelectionFollowsTheFeatureRecord) {
    // The feature record is shared by the whole process. The checks below are all EXPECT, which
    // carry on after a failure, so the restoring call at the end is still reached.
    const TCorvaneCryptoCpuFeatures saved = Features();
    TCorvaneCryptoCpuFeatures none;
    OverrideFeatures(none);
    // Starts at a value no kernel reports, so the later 0 proves that the getter writes the stride
    // even when it returns null.
    int32_t stride = -1;
    EXPECT_EQ(GetAesEncryptKernel(), nullptr);
    EXPECT_EQ(GetGhashKernel(), nullptr);
    EXPECT_EQ(GetSha256Kernel(), nullptr);
    EXPECT_EQ(GetSha512Kernel(), nullptr);
    EXPECT_EQ(GetMontgomeryKernel(), nullptr);
    EXPECT_EQ(GetChaChaBulkKernel(stride), nullptr);
    EXPECT_EQ(stride, 0);

    TCorvaneCryptoCpuFeatures sse2;
    sse2.HasSSE2 = true;
    sse2.HasSHA = true; // without SSSE3 and SSE4.1 the SHA kernels stay off
    OverrideFeatures(sse2);
    EXPECT_EQ(GetChaChaBulkKernel(stride), ChaChaBlocks4);
    EXPECT_EQ(stride, 4);
    EXPECT_EQ(GetSha1Kernel(), nullptr);

    // Each record is built on an earlier one: this one still has SSE2 and SHA set, so the change
    // of kernel comes from AVX2 alone.
    TCorvaneCryptoCpuFeatures avx2 = sse2;
    avx2.HasAVX2 = true;
    OverrideFeatures(avx2);
    EXPECT_EQ(GetChaChaBulkKernel(stride), ChaChaBlocks8);
    EXPECT_EQ(stride, 8);
    EXPECT_EQ(GetSha512Kernel(), nullptr); // needs BMI2 as well

    TCorvaneCryptoCpuFeatures bmi2 = none;
    bmi2.HasBMI2 = true;
    OverrideFeatures(bmi2);
    EXPECT_EQ(GetMontgomeryKernel(), nullptr); // needs ADX as well
    bmi2.HasADX = true;
    OverrideFeatures(bmi2);
    EXPECT_EQ(GetMontgomeryKernel(), MontgomeryMultiply);

    TCorvaneCryptoCpuFeatures avx512 = avx2;
    avx512.HasAVX512 = true;
    OverrideFeatures(avx512);
    EXPECT_EQ(GetChaChaBulkKernel(stride), ChaChaBlocks16);
    // A stride of 1 tells callers that any block count will do, in line with the AVX-512 kernel
    // being run above on every count from 0 to 56.
    EXPECT_EQ(stride, 1);
    EXPECT_EQ(GetChaChaBlockKernel(), ChaChaBlockAvx512);
    EXPECT_EQ(VectorLevel(), 3);
    avx512.HasAVX512IFMA = true;
    OverrideFeatures(avx512);
    EXPECT_EQ(VectorLevel(), 4);
    EXPECT_EQ(GetChaChaBulkKernel(stride), ChaChaBlocks16);
    avx512.HasAVX2 = false; // not a real processor; the AVX-512 paths also use AVX2
    OverrideFeatures(avx512);
    // SSE2 is still set in this record, so selection drops to the 4-block kernel instead of
    // returning none.
    EXPECT_EQ(GetChaChaBulkKernel(stride), ChaChaBlocks4);
    EXPECT_EQ(VectorLevel(), 1);
    OverrideFeatures(saved);
}

TEST(CorvaneCryptoBackendKernelTest, PolyVectorRoundsLengthsToWholeSteps) {
    TPoly1305LimbKey key = {5, 7, 11, 13, 17};
    TPoly1305PowerTable table;
    // The table isn't initialised beforehand, so the zeros found below were written by this call.
    Poly1305PrepareVector(key, table, 0);
    for (uint32_t w : table)
        EXPECT_EQ(w, 0u);
    EXPECT_EQ(key[5], 35u); // 5 * r1 refreshed even at level 0
    TPoly1305Limbs acc = {};
    Bytes data(100, 0x5a);
    EXPECT_EQ(Poly1305BlocksVector(acc, table, data.data(), 100, 0), 0);
    Poly1305PrepareVector(key, table, 1);
    EXPECT_EQ(Poly1305BlocksVector(acc, table, data.data(), 31, 1), 0);
    // Higher levels run real vector instructions, so they are tried when the current feature
    // record allows them. Just the returned lengths are checked here; the accumulator simply
    // carries on from call to call.
    if (VectorLevel() >= 2) {
        Poly1305PrepareVector(key, table, 2);
        EXPECT_EQ(Poly1305BlocksVector(acc, table, data.data(), 100, 2), 64);
    }
    for (uint8_t level : {uint8_t(3), uint8_t(4)}) {
        if (VectorLevel() < level)
            continue;
        Poly1305PrepareVector(key, table, level);
        // 100 bytes are less than one 128-byte step, so nothing is taken; 300 bytes hold two steps
        // and give 256.
        EXPECT_EQ(Poly1305BlocksVector(acc, table, data.data(), 100, level), 0);
        Bytes longer(300, 0x5a);
        EXPECT_EQ(Poly1305BlocksVector(acc, table, longer.data(), 300, level), 256);
    }
}
