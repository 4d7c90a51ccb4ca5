// DES and triple DES. Each S-box lookup reads the whole combined S-box/permutation table and
// keeps the wanted entry through a mask, so memory accesses never depend on key or data.

#include "Corvane.Crypto.Cipher.h"

#include "Corvane.Crypto.BigInteger.h"

#include <array>
#include <cstring>

using namespace Corvane::Crypto::BigInteger;

namespace {

constexpr uint8_t kSBox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, 3,  13, 4, 7,  15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5, 0,  14, 7,  11, 10, 4,  13, 1, 5, 8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3,  4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15, 13, 8, 11, 5,  6, 15,
     0,  3,  4,  7,  2,  12, 1,  10, 14, 9,  10, 6,  9,  0,  12, 11, 7,  13, 15, 1, 3,  14,
     5,  2,  8,  4,  3,  15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4, 7,
     13, 1,  5,  0,  15, 10, 3,  9,  8,  6,  4,  2,  1,  11, 10, 13, 7,  8, 15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0,  11, 3,  8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                             62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                             57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                             61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                              10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                              63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                              14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                              23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                              41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                              44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Bytes of one schedule: 16 rounds of eight 6-bit groups.
constexpr size_t kScheduleBytes = 128;

using SpTables = std::array<std::array<uint32_t, 64>, 8>;

// S-box j's output for each raw 6-bit input, placed at its nibble and passed through P.
constexpr SpTables makeSpTables() {
    SpTables sp{};
    for (int j = 0; j < 8; ++j)
        for (uint32_t x = 0; x < 64; ++x) {
            const uint32_t row = ((x >> 4) & 2) | (x & 1);
            const uint32_t column = (x >> 1) & 15;
            const uint32_t placed = uint32_t(kSBox[j][row * 16 + column]) << (28 - 4 * j);
            uint32_t out = 0;
            for (int k = 0; k < 32; ++k)
                out |= ((placed >> (32 - kP[k])) & 1) << (31 - k);
            sp[j][x] = out;
        }
    return sp;
}
constexpr SpTables kSp = makeSpTables();

constexpr std::array<uint8_t, 64> makeInverse(const uint8_t (&perm)[64]) {
    std::array<uint8_t, 64> inv{};
    for (int i = 0; i < 64; ++i)
        inv[perm[i] - 1] = uint8_t(i + 1);
    return inv;
}
constexpr std::array<uint8_t, 64> kFP = makeInverse(kIP);

// Output bit i (from the top) is input bit table[i] (1-based from the top).
uint64_t permute64(uint64_t in, const uint8_t* table) {
    uint64_t out = 0;
    for (int i = 0; i < 64; ++i)
        out = (out << 1) | ((in >> (64 - table[i])) & 1);
    return out;
}

uint32_t spLookup(int box, uint32_t input) {
    uint32_t result = 0;
    for (uint32_t e = 0; e < 64; ++e) {
        const uint32_t equal = (((e ^ input) - 1) >> 31) & 1; // 1 exactly when e == input
        result |= kSp[box][e] & (0 - equal);
    }
    return result;
}

uint32_t feistel(uint32_t r, const uint8_t* groups) {
    const uint32_t t = (r >> 1) | (r << 31); // bit 32 in front of bit 1
    uint32_t out = 0;
    for (int j = 0; j < 7; ++j)
        out |= spLookup(j, ((t >> (26 - 4 * j)) & 0x3f) ^ groups[j]);
    out |= spLookup(7, (((t & 0xf) << 2) | (t >> 30)) ^ groups[7]);
    return out;
}

} // namespace

TCipher_1DES::TCipher_1DES() : TSymmetricAlgorithm(8, 256, TKeySizes{64, 64, 0}) {}

TCipher_1DES::TCipher_1DES(int32_t keyScheduleSize, TKeySizes keySizes)
    : TSymmetricAlgorithm(8, keyScheduleSize, keySizes) {}

void TCipher_1DES::buildSchedule(const uint8_t* key, int encryptSlot, int decryptSlot) {
    // Parity bits (the lowest bit of each key byte) are not part of PC-1 and are ignored.
    uint8_t cd[56];
    for (int i = 0; i < 56; ++i) {
        const int bit = kPC1[i] - 1;
        cd[i] = (key[bit / 8] >> (7 - bit % 8)) & 1;
    }
    uint8_t* encrypt = KeySchedule.data() + kScheduleBytes * size_t(encryptSlot);
    uint8_t* decrypt = KeySchedule.data() + kScheduleBytes * size_t(decryptSlot);
    uint8_t rotated[56];
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kShifts[round]; ++s) {
            std::memcpy(rotated, cd, 56);
            for (int i = 0; i < 28; ++i) {
                cd[i] = rotated[(i + 1) % 28];
                cd[28 + i] = rotated[28 + (i + 1) % 28];
            }
        }
        for (int g = 0; g < 8; ++g) {
            uint8_t group = 0;
            for (int b = 0; b < 6; ++b)
                group = uint8_t(group << 1 | cd[kPC2[6 * g + b] - 1]);
            encrypt[8 * round + g] = group;
            decrypt[8 * (15 - round) + g] = group;
        }
    }
    SecureZero(cd, sizeof cd);
    SecureZero(rotated, sizeof rotated);
}

void TCipher_1DES::Init(const uint8_t* key, size_t keyLength, const uint8_t* ivSource) {
    CheckKeySize(keyLength);
    buildSchedule(key, 0, 1);
    InitEnd(ivSource);
}

void TCipher_1DES::desBlock(uint8_t* block, int slot) const {
    const uint8_t* schedule = KeySchedule.data() + kScheduleBytes * size_t(slot);
    uint64_t bits = permute64(GetUInt64BE(block, 0), kIP);
    uint32_t left = uint32_t(bits >> 32), right = uint32_t(bits);
    for (int round = 0; round < 16; ++round) {
        const uint32_t next = left ^ feistel(right, schedule + 8 * round);
        left = right;
        right = next;
    }
    bits = permute64(uint64_t(right) << 32 | left, kFP.data());
    PutUInt64BE(bits, block, 0);
    SecureZero(&bits, sizeof bits);
    SecureZero(&left, sizeof left);
    SecureZero(&right, sizeof right);
}

void TCipher_1DES::EncryptBlock(uint8_t* block) { desBlock(block, 0); }
void TCipher_1DES::DecryptBlock(uint8_t* block) { desBlock(block, 1); }

TCipher_3DES::TCipher_3DES() : TCipher_1DES(768, TKeySizes{192, 128, 64}) {}

void TCipher_3DES::Init(const uint8_t* key, size_t keyLength, const uint8_t* ivSource) {
    CheckKeySize(keyLength);
    const uint8_t* k1 = key;
    const uint8_t* k2 = key + 8;
    const uint8_t* k3 = keyLength == 24 ? key + 16 : key;
    // Slots: encrypt K1, decrypt K2, encrypt K3, decrypt K3, encrypt K2, decrypt K1.
    buildSchedule(k1, 0, 5);
    buildSchedule(k2, 4, 1);
    buildSchedule(k3, 2, 3);
    InitEnd(ivSource);
}

void TCipher_3DES::EncryptBlock(uint8_t* block) {
    desBlock(block, 0);
    desBlock(block, 1);
    desBlock(block, 2);
}

void TCipher_3DES::DecryptBlock(uint8_t* block) {
    desBlock(block, 3);
    desBlock(block, 4);
    desBlock(block, 5);
}
