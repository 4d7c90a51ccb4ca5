// AES and its GCM hooks. S-box values are computed (inversion in GF(2^8), then the affine
// map) on eight bytes at a time, so no memory access and no branch depends on key or data.

#include "Corvane.Crypto.Cipher.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Support.h"

#include <cstring>

using namespace Corvane::Crypto::BigInteger;

namespace {

constexpr uint64_t kLanes = 0x0101010101010101ull;

// Doubling in GF(2^8) (reduction 0x11B) of every byte lane.
inline uint64_t xtime64(uint64_t x) {
    return ((x & 0x7f7f7f7f7f7f7f7full) << 1) ^ (((x >> 7) & kLanes) * 0x1b);
}
inline uint32_t xtime32(uint32_t x) {
    return ((x & 0x7f7f7f7fu) << 1) ^ (((x >> 7) & 0x01010101u) * 0x1b);
}

inline uint64_t gfMul64(uint64_t a, uint64_t b) {
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i) {
        r ^= a & (((b >> i) & kLanes) * 0xff);
        a = xtime64(a);
    }
    return r;
}

// x^254 per lane: the multiplicative inverse, with 0 mapping to 0.
inline uint64_t gfInverse64(uint64_t x) {
    const uint64_t x2 = gfMul64(x, x);
    const uint64_t x3 = gfMul64(x2, x);
    const uint64_t x6 = gfMul64(x3, x3);
    const uint64_t x12 = gfMul64(x6, x6);
    uint64_t y = gfMul64(x12, x3); // x^15
    for (int i = 0; i < 4; ++i)
        y = gfMul64(y, y); // x^240
    y = gfMul64(y, x12);   // x^252
    return gfMul64(y, x2); // x^254
}

inline uint64_t rotlLanes(uint64_t x, unsigned k) {
    const uint64_t high = kLanes * ((0xffu << k) & 0xffu);
    const uint64_t low = kLanes * (0xffu >> (8 - k));
    return ((x << k) & high) | ((x >> (8 - k)) & low);
}

inline uint64_t subBytes64(uint64_t x) {
    const uint64_t b = gfInverse64(x);
    return b ^ rotlLanes(b, 1) ^ rotlLanes(b, 2) ^ rotlLanes(b, 3) ^ rotlLanes(b, 4) ^
           (kLanes * 0x63);
}

inline uint64_t invSubBytes64(uint64_t s) {
    const uint64_t b = rotlLanes(s, 1) ^ rotlLanes(s, 3) ^ rotlLanes(s, 6) ^ (kLanes * 0x05);
    return gfInverse64(b);
}

inline uint32_t rotr32(uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

// The state is four columns, each a little-endian word of its four bytes.
struct AesState {
    uint32_t col[4];

    void load(const uint8_t* block) {
        for (int c = 0; c < 4; ++c)
            col[c] = GetUInt32LE(block, 4 * c);
    }
    void store(uint8_t* block) const {
        for (int c = 0; c < 4; ++c)
            PutUInt32LE(col[c], block, 4 * c);
    }
    void addRoundKey(const uint8_t* key) {
        for (int c = 0; c < 4; ++c)
            col[c] ^= GetUInt32LE(key, 4 * c);
    }
    template <uint64_t (*Map)(uint64_t)> void mapBytes() {
        const uint64_t lo = Map(uint64_t(col[0]) | uint64_t(col[1]) << 32);
        const uint64_t hi = Map(uint64_t(col[2]) | uint64_t(col[3]) << 32);
        col[0] = uint32_t(lo);
        col[1] = uint32_t(lo >> 32);
        col[2] = uint32_t(hi);
        col[3] = uint32_t(hi >> 32);
    }
    // Row r moves r columns left (step 1) or right (step 3).
    void shiftRows(int step) {
        uint32_t out[4];
        for (int c = 0; c < 4; ++c)
            out[c] = (col[c] & 0x000000ffu) | (col[(c + step) % 4] & 0x0000ff00u) |
                     (col[(c + 2 * step) % 4] & 0x00ff0000u) |
                     (col[(c + 3 * step) % 4] & 0xff000000u);
        std::memcpy(col, out, sizeof col);
        SecureZero(out, sizeof out);
    }
    void mixColumns() {
        for (auto& w : col) {
            const uint32_t r1 = rotr32(w, 8);
            w = xtime32(w) ^ xtime32(r1) ^ r1 ^ rotr32(w, 16) ^ rotr32(w, 24);
        }
    }
    void invMixColumns() {
        for (auto& w : col) {
            const uint32_t x2 = xtime32(w), x4 = xtime32(x2), x8 = xtime32(x4);
            const uint32_t m14 = x8 ^ x4 ^ x2, m11 = x8 ^ x2 ^ w, m13 = x8 ^ x4 ^ w, m9 = x8 ^ w;
            w = m14 ^ rotr32(m11, 8) ^ rotr32(m13, 16) ^ rotr32(m9, 24);
        }
    }
};

uint64_t subBytesWord(uint64_t x) { return subBytes64(x); }
uint64_t invSubBytesWord(uint64_t x) { return invSubBytes64(x); }

void aesEncrypt(uint8_t* block, const uint8_t* roundKeys, int rounds) {
    AesState s;
    s.load(block);
    s.addRoundKey(roundKeys);
    for (int round = 1; round < rounds; ++round) {
        s.mapBytes<subBytesWord>();
        s.shiftRows(1);
        s.mixColumns();
        s.addRoundKey(roundKeys + 16 * round);
    }
    s.mapBytes<subBytesWord>();
    s.shiftRows(1);
    s.addRoundKey(roundKeys + 16 * rounds);
    s.store(block);
    SecureZero(&s, sizeof s);
}

void aesDecrypt(uint8_t* block, const uint8_t* roundKeys, int rounds) {
    AesState s;
    s.load(block);
    s.addRoundKey(roundKeys + 16 * rounds);
    for (int round = rounds - 1; round >= 1; --round) {
        s.shiftRows(3);
        s.mapBytes<invSubBytesWord>();
        s.addRoundKey(roundKeys + 16 * round);
        s.invMixColumns();
    }
    s.shiftRows(3);
    s.mapBytes<invSubBytesWord>();
    s.addRoundKey(roundKeys);
    s.store(block);
    SecureZero(&s, sizeof s);
}

} // namespace

TCipher_Rijndael::TCipher_Rijndael() : TSymmetricAlgorithm(16, 240, TKeySizes{256, 128, 64}) {}

TCipher_Rijndael::~TCipher_Rijndael() {
    SecureZero(HashSubkey, sizeof HashSubkey);
    SecureZero(DecryptionRoundKeys, sizeof DecryptionRoundKeys);
    SecureZero(GhashAccumulator, sizeof GhashAccumulator);
    SecureZero(HashPowers, sizeof HashPowers);
}

void TCipher_Rijndael::Init(const uint8_t* key, size_t keyLength, const uint8_t* ivSource) {
    CheckKeySize(keyLength);
    const int nk = int(keyLength / 4);
    Rounds = nk + 6;
    const int total = 4 * (Rounds + 1);
    std::memset(KeySchedule.data(), 0, KeySchedule.size());
    uint32_t w[60];
    for (int i = 0; i < nk; ++i)
        w[i] = GetUInt32LE(key, 4 * i);
    uint32_t rcon = 1;
    for (int i = nk; i < total; ++i) {
        uint32_t t = w[i - 1];
        if (i % nk == 0) {
            t = uint32_t(subBytes64(rotr32(t, 8))) ^ rcon;
            rcon = xtime32(rcon) & 0xff;
        } else if (nk > 6 && i % nk == 4) {
            t = uint32_t(subBytes64(t));
        }
        w[i] = w[i - nk] ^ t;
    }
    for (int i = 0; i < total; ++i)
        PutUInt32LE(w[i], KeySchedule.data(), 4 * size_t(i));
    SecureZero(w, sizeof w);

    EncryptKernel = Corvane::Crypto::Backend::GetAesEncryptKernel();
    DecryptKernel = Corvane::Crypto::Backend::GetAesDecryptKernel();
    GhashKernel = Corvane::Crypto::Backend::GetGhashKernel();
    CtrKernel = Corvane::Crypto::Backend::GetAesCtrKernel();
    GhashBlocksKernel = Corvane::Crypto::Backend::GetGhashBlocksKernel();
    GcmKernel = Corvane::Crypto::Backend::GetAesGcmKernel();
    SecureZero(HashPowers, sizeof HashPowers);
    HashPowersReady = false;
    SecureZero(DecryptionRoundKeys, sizeof DecryptionRoundKeys);
    if (DecryptKernel != nullptr) {
        // The equivalent inverse cipher's schedule: round keys reversed, inner ones through
        // InvMixColumns.
        std::memcpy(DecryptionRoundKeys, KeySchedule.data() + 16 * Rounds, 16);
        for (int r = 1; r < Rounds; ++r) {
            AesState s;
            s.load(KeySchedule.data() + 16 * (Rounds - r));
            s.invMixColumns();
            s.store(DecryptionRoundKeys + 16 * r);
            SecureZero(&s, sizeof s);
        }
        std::memcpy(DecryptionRoundKeys + 16 * Rounds, KeySchedule.data(), 16);
    }
    InitEnd(ivSource);
}

void TCipher_Rijndael::EncryptBlock(uint8_t* block) {
    if (EncryptKernel != nullptr && EncryptKernel(block, KeySchedule.data(), Rounds))
        return;
    aesEncrypt(block, KeySchedule.data(), Rounds);
}

void TCipher_Rijndael::DecryptBlock(uint8_t* block) {
    if (DecryptKernel != nullptr && DecryptKernel(block, DecryptionRoundKeys, Rounds))
        return;
    aesDecrypt(block, KeySchedule.data(), Rounds);
}

void TCipher_Rijndael::SetIV(const uint8_t* buffer, int32_t offset, int32_t count) {
    if (count <= 0 || count > 16 || (Mode == smGCM && count != 12))
        throw ECorvaneCryptoError("The initialization vector is invalid");
    if (Mode != smGCM) {
        TSymmetricAlgorithm::SetIV(buffer, offset, count);
        return;
    }
    std::memcpy(IV.data(), buffer + offset, 12);
    PutUInt32BE(1, IV.data(), 12);
    std::memcpy(Feedback.data(), IV.data(), 16);
}

void TCipher_Rijndael::IncrementCounter() {
    if (Mode != smGCM) {
        TSymmetricAlgorithm::IncrementCounter();
        return;
    }
    PutUInt32BE(GetUInt32BE(IV.data(), 12) + 1, IV.data(), 12);
}

void TCipher_Rijndael::PrepareGcm() {
    if (!KeySet)
        throw ECorvaneCryptoError::CreateFmt("%s is not initialized; set its key first",
                                             ClassName());
    SecureZero(GhashAccumulator, sizeof GhashAccumulator);
    std::memset(HashSubkey, 0, sizeof HashSubkey);
    EncryptBlock(HashSubkey);
    HashPowersReady = GhashBlocksKernel != nullptr &&
                      Corvane::Crypto::Backend::GhashPreparePowers(HashPowers, HashSubkey);
}

size_t TCipher_Rijndael::BulkBlockCount(size_t n) {
    return CtrKernel != nullptr && (Mode == smCTR || Mode == smGCM) ? n : 0;
}

void TCipher_Rijndael::BulkProcess(uint8_t* data, size_t blocks, bool incrementFirst) {
    if (incrementFirst)
        IncrementCounter();
    uint8_t counter[16];
    std::memcpy(counter, IV.data(), 16);
    if (CtrKernel != nullptr &&
        CtrKernel(data, blocks, counter, KeySchedule.data(), Rounds, counterBits())) {
        // The kernel leaves the next unused block; with incrementFirst IV keeps the last used.
        std::memcpy(IV.data(), counter, 16);
        if (incrementFirst) {
            uint32_t borrow = 1;
            for (int i = 15; i >= 16 - counterBits() / 8; --i) {
                const uint32_t difference = uint32_t(IV[size_t(i)]) - borrow;
                IV[size_t(i)] = uint8_t(difference);
                borrow = difference >> 31;
            }
        }
        SecureZero(counter, sizeof counter);
        return;
    }
    SecureZero(counter, sizeof counter);
    for (size_t b = 0; b < blocks; ++b) {
        if (incrementFirst && b > 0)
            IncrementCounter();
        xorKeystream(data + 16 * b, 16);
        if (!incrementFirst)
            IncrementCounter();
    }
}

void TCipher_Rijndael::ghashMultiply(uint8_t* x) {
    if (GhashKernel != nullptr && GhashKernel(x, HashSubkey))
        return;
    // Bit 0 of the field element is the top bit of byte 0; the two words hold bytes 0-7 and
    // 8-15 big-endian, so a right shift of the element is a right shift of the pair.
    uint64_t z0 = 0, z1 = 0;
    uint64_t v0 = GetUInt64BE(HashSubkey, 0), v1 = GetUInt64BE(HashSubkey, 8);
    const uint64_t x0 = GetUInt64BE(x, 0), x1 = GetUInt64BE(x, 8);
    for (int i = 0; i < 128; ++i) {
        const uint64_t bit = i < 64 ? (x0 >> (63 - i)) & 1 : (x1 >> (127 - i)) & 1;
        const uint64_t take = 0 - bit;
        z0 ^= v0 & take;
        z1 ^= v1 & take;
        const uint64_t reduce = 0 - (v1 & 1);
        v1 = (v1 >> 1) | (v0 << 63);
        v0 = (v0 >> 1) ^ (0xe100000000000000ull & reduce);
    }
    PutUInt64BE(z0, x, 0);
    PutUInt64BE(z1, x, 8);
    SecureZero(&z0, sizeof z0);
    SecureZero(&z1, sizeof z1);
    SecureZero(&v0, sizeof v0);
    SecureZero(&v1, sizeof v1);
}

void TCipher_Rijndael::AeadBegin() {
    std::memcpy(Tag, IV.data(), 16);
    EncryptBlock(Tag);
    SecureZero(GhashAccumulator, sizeof GhashAccumulator);
    AuthUpdate(AAD.data(), AAD.size());
}

bool TCipher_Rijndael::BulkAead(const uint8_t* input, uint8_t* output, size_t blocks,
                                bool encrypting) {
    if (GcmKernel == nullptr || !HashPowersReady || Mode != smGCM)
        return false;
    uint8_t counter[16];
    std::memcpy(counter, IV.data(), 16);
    PutUInt32BE(GetUInt32BE(counter, 12) + 1, counter, 12);
    const bool done = GcmKernel(output, input, blocks, counter, KeySchedule.data(), Rounds,
                                encrypting, GhashAccumulator, HashPowers);
    if (done) // IV keeps the last counter used
        PutUInt32BE(GetUInt32BE(counter, 12) - 1, IV.data(), 12);
    SecureZero(counter, sizeof counter);
    return done;
}

void TCipher_Rijndael::AuthUpdate(const uint8_t* data, size_t count) {
    if (HashPowersReady && count >= 16 &&
        GhashBlocksKernel(GhashAccumulator, HashPowers, data, count / 16)) {
        data += count / 16 * 16;
        count %= 16;
    }
    if (HashPowersReady && count > 0) {
        // A short last piece counts zero-padded to a whole block.
        uint8_t padded[16] = {};
        std::memcpy(padded, data, count);
        const bool done = GhashBlocksKernel(GhashAccumulator, HashPowers, padded, 1);
        SecureZero(padded, sizeof padded);
        if (done)
            return;
    }
    for (size_t pos = 0; pos < count; pos += 16) {
        const size_t piece = count - pos < 16 ? count - pos : 16;
        for (size_t i = 0; i < piece; ++i)
            GhashAccumulator[i] ^= data[pos + i];
        ghashMultiply(GhashAccumulator);
    }
}

void TCipher_Rijndael::AuthFinish(uint64_t messageLength) {
    uint8_t lengths[16];
    PutUInt64BE(uint64_t(AAD.size()) * 8, lengths, 0);
    PutUInt64BE(messageLength * 8, lengths, 8);
    AuthUpdate(lengths, 16);
    for (int i = 0; i < 16; ++i)
        Tag[i] ^= GhashAccumulator[i];
}
