// ChaCha20 and Poly1305 in the AEAD construction of RFC 8439. The state lives in the 64-byte
// IV block as sixteen little-endian words: constants, key, block counter, nonce.

#include "Corvane.Crypto.Cipher.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Support.h"

#include <cstring>

using namespace Corvane::Crypto::BigInteger;

namespace {

constexpr uint32_t kLimbMask = 0x3ffffff;

// A little-endian word of a Poly1305 block, inlined on the per-block path.
inline uint32_t word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
constexpr size_t kCounterByte = 48;

inline void quarterRound(uint32_t* x, int a, int b, int c, int d) {
    x[a] += x[b];
    x[d] = RotateLeft32(x[d] ^ x[a], 16);
    x[c] += x[d];
    x[b] = RotateLeft32(x[b] ^ x[c], 12);
    x[a] += x[b];
    x[d] = RotateLeft32(x[d] ^ x[a], 8);
    x[c] += x[d];
    x[b] = RotateLeft32(x[b] ^ x[c], 7);
}

void chachaBlock(uint8_t* out, const uint8_t* stateBytes) {
    uint32_t state[16], x[16];
    for (int i = 0; i < 16; ++i)
        state[i] = x[i] = GetUInt32LE(stateBytes, 4 * size_t(i));
    for (int i = 0; i < 10; ++i) {
        quarterRound(x, 0, 4, 8, 12);
        quarterRound(x, 1, 5, 9, 13);
        quarterRound(x, 2, 6, 10, 14);
        quarterRound(x, 3, 7, 11, 15);
        quarterRound(x, 0, 5, 10, 15);
        quarterRound(x, 1, 6, 11, 12);
        quarterRound(x, 2, 7, 8, 13);
        quarterRound(x, 3, 4, 9, 14);
    }
    for (int i = 0; i < 16; ++i)
        PutUInt32LE(x[i] + state[i], out, 4 * size_t(i));
    SecureZero(state, sizeof state);
    SecureZero(x, sizeof x);
}

} // namespace

TCipher_Chacha20Poly1305::TCipher_Chacha20Poly1305()
    : TSymmetricAlgorithm(64, 64, TKeySizes{256, 256, 0}) {}

TCipher_Chacha20Poly1305::~TCipher_Chacha20Poly1305() {
    SecureZero(PolyH, sizeof PolyH);
    SecureZero(PolyR, sizeof PolyR);
    SecureZero(PolyS, sizeof PolyS);
    SecureZero(PolyPowers, sizeof PolyPowers);
}

void TCipher_Chacha20Poly1305::Init(const uint8_t* key, size_t keyLength,
                                    const uint8_t* ivSource) {
    CheckKeySize(keyLength);
    BlockKernel = Corvane::Crypto::Backend::GetChaChaBlockKernel();
    BulkKernel = Corvane::Crypto::Backend::GetChaChaBulkKernel(BulkStride);
    PolyVectorLevel = Corvane::Crypto::Backend::VectorLevel();
    std::memcpy(IV.data(), "expand 32-byte k", 16);
    std::memcpy(IV.data() + 16, key, 32);
    InitEnd(ivSource);
}

void TCipher_Chacha20Poly1305::SetIV(const uint8_t* buffer, int32_t offset, int32_t count) {
    if (count != 12)
        throw ECorvaneCryptoError("The initialization vector is invalid");
    setCounter(0);
    std::memcpy(IV.data() + 52, buffer + offset, 12);
}

uint32_t TCipher_Chacha20Poly1305::Counter() const { return GetUInt32LE(IV.data(), kCounterByte); }

void TCipher_Chacha20Poly1305::setCounter(uint32_t value) {
    PutUInt32LE(value, IV.data(), kCounterByte);
}

void TCipher_Chacha20Poly1305::IncrementCounter() { setCounter(Counter() + 1); }

void TCipher_Chacha20Poly1305::EncryptBlock(uint8_t* block) {
    if (BlockKernel != nullptr) {
        uint32_t state[16];
        for (int i = 0; i < 16; ++i)
            state[i] = GetUInt32LE(IV.data(), 4 * size_t(i));
        const bool done = BlockKernel(block, state);
        SecureZero(state, sizeof state);
        if (done)
            return;
    }
    chachaBlock(block, IV.data());
}

size_t TCipher_Chacha20Poly1305::BulkBlockCount(size_t n) {
    return BulkKernel != nullptr && BulkStride != 0 ? n : 0;
}

void TCipher_Chacha20Poly1305::BulkProcess(uint8_t* data, size_t blocks, bool incrementFirst) {
    bulkXor(data, data, blocks, incrementFirst);
}

bool TCipher_Chacha20Poly1305::BulkAead(const uint8_t* input, uint8_t* output, size_t blocks,
                                        bool encrypting) {
    if (BulkKernel == nullptr || BulkStride == 0)
        return false;
    // In pieces small enough that the authenticator reads them from cache.
    constexpr size_t kPieceBlocks = 256;
    for (size_t done = 0; done < blocks; done += kPieceBlocks) {
        const size_t piece = blocks - done < kPieceBlocks ? blocks - done : kPieceBlocks;
        const uint8_t* source = input + 64 * done;
        uint8_t* target = output + 64 * done;
        if (!encrypting)
            AuthUpdate(source, 64 * piece);
        bulkXor(target, source, piece, true);
        if (encrypting)
            AuthUpdate(target, 64 * piece);
    }
    return true;
}

// data = input XOR the keystream of blocks blocks; input is data or apart from it.
void TCipher_Chacha20Poly1305::bulkXor(uint8_t* data, const uint8_t* input, size_t blocks,
                                       bool incrementFirst) {
    if (incrementFirst)
        IncrementCounter();
    size_t processed = 0;
    if (BulkKernel != nullptr && BulkStride != 0) {
        const size_t stride = size_t(BulkStride);
        uint32_t state[16];
        for (int i = 0; i < 16; ++i)
            state[i] = GetUInt32LE(IV.data(), 4 * size_t(i));
        const size_t whole = blocks / stride * stride;
        if (whole == 0 || BulkKernel(data, input, state, whole))
            processed = whole;
        if (processed == whole && whole < blocks) {
            // The last few blocks run as one full group in a scratch buffer, of which only
            // they are kept.
            const size_t rest = blocks - whole;
            uint8_t spare[8 * 64] = {};
            std::memcpy(spare, input + 64 * whole, 64 * rest);
            const uint32_t first = state[12];
            if (BulkKernel(spare, spare, state, stride)) {
                std::memcpy(data + 64 * whole, spare, 64 * rest);
                state[12] = first + uint32_t(rest);
                processed = blocks;
            }
            SecureZero(spare, sizeof spare);
        }
        // IV keeps the next block's counter, or with incrementFirst the last one used.
        setCounter(state[12] - (incrementFirst ? 1 : 0));
        SecureZero(state, sizeof state);
        if (processed == blocks)
            return;
        if (incrementFirst)
            IncrementCounter();
    }
    // The rest block by block in place.
    if (input != data)
        std::memcpy(data + 64 * processed, input + 64 * processed, 64 * (blocks - processed));
    for (size_t b = processed; b < blocks; ++b) {
        if (incrementFirst && b > processed)
            IncrementCounter();
        xorKeystream(data + 64 * b, 64);
        if (!incrementFirst)
            IncrementCounter();
    }
}

void TCipher_Chacha20Poly1305::AeadBegin() {
    setCounter(0);
    std::memcpy(WorkBlock.data(), IV.data(), 64);
    EncryptBlock(WorkBlock.data());
    const uint8_t* k = WorkBlock.data();
    PolyR[0] = GetUInt32LE(k, 0) & 0x0fffffff;
    PolyR[1] = GetUInt32LE(k, 4) & 0x0ffffffc;
    PolyR[2] = GetUInt32LE(k, 8) & 0x0ffffffc;
    PolyR[3] = GetUInt32LE(k, 12) & 0x0ffffffc;
    for (int i = 0; i < 4; ++i)
        PolyS[i] = GetUInt32LE(k, 16 + 4 * size_t(i));
    std::memset(PolyH, 0, sizeof PolyH);
    SecureZero(WorkBlock.data(), WorkBlock.size());
    if (PolyVectorLevel != 0) {
        Corvane::Crypto::Backend::TPoly1305LimbKey limbKey = {
            PolyR[0] & kLimbMask,
            ((PolyR[0] >> 26) | (PolyR[1] << 6)) & kLimbMask,
            ((PolyR[1] >> 20) | (PolyR[2] << 12)) & kLimbMask,
            ((PolyR[2] >> 14) | (PolyR[3] << 18)) & kLimbMask,
            PolyR[3] >> 8,
        };
        Corvane::Crypto::Backend::Poly1305PrepareVector(limbKey, PolyPowers, PolyVectorLevel);
        SecureZero(limbKey, sizeof limbKey);
    }
    AuthUpdate(AAD.data(), AAD.size());
}

void TCipher_Chacha20Poly1305::AuthUpdate(const uint8_t* data, size_t count) {
    // The vector kernel takes whole steps from the front; the rest runs here.
    if (PolyVectorLevel != 0 && count >= 32 && count <= size_t(INT32_MAX)) {
        const int32_t taken = Corvane::Crypto::Backend::Poly1305BlocksVector(
            PolyH, PolyPowers, data, int32_t(count), PolyVectorLevel);
        data += taken;
        count -= size_t(taken);
    }
    polyBlocks(data, count);
}

// Poly1305 over count bytes in 16-byte blocks, each with the 2^128 bit; a short last piece is
// zero-padded (the pad16 of the AEAD construction). 26-bit limbs, 64-bit products.
void TCipher_Chacha20Poly1305::polyBlocks(const uint8_t* data, size_t count) {
    const uint32_t r0 = PolyR[0] & kLimbMask;
    const uint32_t r1 = ((PolyR[0] >> 26) | (PolyR[1] << 6)) & kLimbMask;
    const uint32_t r2 = ((PolyR[1] >> 20) | (PolyR[2] << 12)) & kLimbMask;
    const uint32_t r3 = ((PolyR[2] >> 14) | (PolyR[3] << 18)) & kLimbMask;
    const uint32_t r4 = PolyR[3] >> 8;
    const uint32_t s1 = r1 * 5, s2 = r2 * 5, s3 = r3 * 5, s4 = r4 * 5;
    uint32_t h0 = PolyH[0], h1 = PolyH[1], h2 = PolyH[2], h3 = PolyH[3], h4 = PolyH[4];
    uint8_t block[16];
    for (size_t pos = 0; pos < count; pos += 16) {
        const size_t piece = count - pos < 16 ? count - pos : 16;
        std::memset(block, 0, sizeof block);
        std::memcpy(block, data + pos, piece);
        h0 += word(block) & kLimbMask;
        h1 += (word(block + 3) >> 2) & kLimbMask;
        h2 += (word(block + 6) >> 4) & kLimbMask;
        h3 += (word(block + 9) >> 6) & kLimbMask;
        h4 += (word(block + 12) >> 8) | (1u << 24);
        const uint64_t d0 = uint64_t(h0) * r0 + uint64_t(h1) * s4 + uint64_t(h2) * s3 +
                            uint64_t(h3) * s2 + uint64_t(h4) * s1;
        uint64_t d1 = uint64_t(h0) * r1 + uint64_t(h1) * r0 + uint64_t(h2) * s4 +
                      uint64_t(h3) * s3 + uint64_t(h4) * s2;
        uint64_t d2 = uint64_t(h0) * r2 + uint64_t(h1) * r1 + uint64_t(h2) * r0 +
                      uint64_t(h3) * s4 + uint64_t(h4) * s3;
        uint64_t d3 = uint64_t(h0) * r3 + uint64_t(h1) * r2 + uint64_t(h2) * r1 +
                      uint64_t(h3) * r0 + uint64_t(h4) * s4;
        uint64_t d4 = uint64_t(h0) * r4 + uint64_t(h1) * r3 + uint64_t(h2) * r2 +
                      uint64_t(h3) * r1 + uint64_t(h4) * r0;
        h0 = uint32_t(d0) & kLimbMask;
        d1 += d0 >> 26;
        h1 = uint32_t(d1) & kLimbMask;
        d2 += d1 >> 26;
        h2 = uint32_t(d2) & kLimbMask;
        d3 += d2 >> 26;
        h3 = uint32_t(d3) & kLimbMask;
        d4 += d3 >> 26;
        h4 = uint32_t(d4) & kLimbMask;
        h0 += uint32_t(d4 >> 26) * 5;
        h1 += h0 >> 26;
        h0 &= kLimbMask;
    }
    PolyH[0] = h0;
    PolyH[1] = h1;
    PolyH[2] = h2;
    PolyH[3] = h3;
    PolyH[4] = h4;
    SecureZero(block, sizeof block);
}

void TCipher_Chacha20Poly1305::AuthFinish(uint64_t messageLength) {
    uint8_t lengths[16];
    const uint64_t aadLength = AAD.size();
    for (int i = 0; i < 8; ++i) {
        lengths[i] = uint8_t(aadLength >> (8 * i));
        lengths[8 + i] = uint8_t(messageLength >> (8 * i));
    }
    polyBlocks(lengths, 16);

    uint32_t h0 = PolyH[0], h1 = PolyH[1], h2 = PolyH[2], h3 = PolyH[3], h4 = PolyH[4];
    h2 += h1 >> 26;
    h1 &= kLimbMask;
    h3 += h2 >> 26;
    h2 &= kLimbMask;
    h4 += h3 >> 26;
    h3 &= kLimbMask;
    h0 += (h4 >> 26) * 5;
    h4 &= kLimbMask;
    h1 += h0 >> 26;
    h0 &= kLimbMask;
    // g = h + 5 - 2^130; keep g when it is not negative, i.e. when h >= p.
    uint32_t g0 = h0 + 5;
    uint32_t g1 = h1 + (g0 >> 26);
    g0 &= kLimbMask;
    uint32_t g2 = h2 + (g1 >> 26);
    g1 &= kLimbMask;
    uint32_t g3 = h3 + (g2 >> 26);
    g2 &= kLimbMask;
    uint32_t g4 = h4 + (g3 >> 26) - (1u << 26);
    g3 &= kLimbMask;
    const uint32_t keepG = (g4 >> 31) - 1;
    h0 = (h0 & ~keepG) | (g0 & keepG);
    h1 = (h1 & ~keepG) | (g1 & keepG);
    h2 = (h2 & ~keepG) | (g2 & keepG);
    h3 = (h3 & ~keepG) | (g3 & keepG);
    h4 = (h4 & ~keepG) | (g4 & keepG);
    const uint32_t w0 = h0 | (h1 << 26);
    const uint32_t w1 = (h1 >> 6) | (h2 << 20);
    const uint32_t w2 = (h2 >> 12) | (h3 << 14);
    const uint32_t w3 = (h3 >> 18) | (h4 << 8);
    uint64_t f = uint64_t(w0) + PolyS[0];
    PutUInt32LE(uint32_t(f), Tag, 0);
    f = uint64_t(w1) + PolyS[1] + (f >> 32);
    PutUInt32LE(uint32_t(f), Tag, 4);
    f = uint64_t(w2) + PolyS[2] + (f >> 32);
    PutUInt32LE(uint32_t(f), Tag, 8);
    f = uint64_t(w3) + PolyS[3] + (f >> 32);
    PutUInt32LE(uint32_t(f), Tag, 12);
    SecureZero(PolyH, sizeof PolyH);
}
