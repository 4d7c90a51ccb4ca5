#include "Corvane.Crypto.Hash.h"

#include "Corvane.Crypto.BigInteger.h"

#include <cstring>

using namespace Corvane::Crypto::BigInteger;

namespace {

static constexpr uint32_t kSha256K[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u,
    0x923f82a4u, 0xab1c5ed5u, 0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u,
    0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u, 0xe49b69c1u, 0xefbe4786u,
    0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u,
    0x06ca6351u, 0x14292967u, 0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u,
    0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u, 0xa2bfe8a1u, 0xa81a664bu,
    0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au,
    0x5b9cca4fu, 0x682e6ff3u, 0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u,
    0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u,
};

static constexpr uint64_t kSha512K[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull, 0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull,
    0x3956c25bf348b538ull, 0x59f111f1b605d019ull, 0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull,
    0xd807aa98a3030242ull, 0x12835b0145706fbeull, 0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull,
    0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull, 0x9bdc06a725c71235ull, 0xc19bf174cf692694ull,
    0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull, 0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull, 0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull,
    0x983e5152ee66dfabull, 0xa831c66d2db43210ull, 0xb00327c898fb213full, 0xbf597fc7beef0ee4ull,
    0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull, 0x06ca6351e003826full, 0x142929670a0e6e70ull,
    0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull, 0x4d2c6dfc5ac42aedull, 0x53380d139d95b3dfull,
    0x650a73548baf63deull, 0x766a0abb3c77b2a8ull, 0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull, 0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull,
    0xd192e819d6ef5218ull, 0xd69906245565a910ull, 0xf40e35855771202aull, 0x106aa07032bbd1b8ull,
    0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull, 0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull,
    0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull, 0x5b9cca4f7763e373ull, 0x682e6ff3d6b2b8a3ull,
    0x748f82ee5defb2fcull, 0x78a5636f43172f60ull, 0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull, 0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull,
    0xca273eceea26619cull, 0xd186b8c721c0c207ull, 0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull,
    0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull, 0x113f9804bef90daeull, 0x1b710b35131c471bull,
    0x28db77f523047d84ull, 0x32caab7b40c72493ull, 0x3c9ebe0a15c9bebcull, 0x431d67c49c100d4cull,
    0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull, 0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull,
};

static constexpr uint32_t kSha256Init[8] = {
    0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au, 0x510e527fu, 0x9b05688cu,
    0x1f83d9abu, 0x5be0cd19u,
};

static constexpr uint32_t kSha224Init[8] = {
    0xc1059ed8u, 0x367cd507u, 0x3070dd17u, 0xf70e5939u, 0xffc00b31u, 0x68581511u,
    0x64f98fa7u, 0xbefa4fa4u,
};

static constexpr uint64_t kSha512Init[8] = {
    0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
    0x510e527fade682d1ull, 0x9b05688c2b3e6c1full, 0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull,
};

static constexpr uint64_t kSha384Init[8] = {
    0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull, 0x9159015a3070dd17ull, 0x152fecd8f70e5939ull,
    0x67332667ffc00b31ull, 0x8eb44a8768581511ull, 0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull,
};

static constexpr uint32_t kMd5T[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au,
    0xa8304613u, 0xfd469501u, 0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu,
    0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u, 0xf61e2562u, 0xc040b340u,
    0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u,
    0x676f02d9u, 0x8d2a4c8au, 0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu,
    0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u, 0x289b7ec6u, 0xeaa127fau,
    0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u,
    0xffeff47du, 0x85845dd1u, 0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u,
    0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u,
};

// MD5 and SHA-1 share their first five initial words.
constexpr uint32_t kMdInit[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u,
                                 0xc3d2e1f0u};
constexpr unsigned kMd5Shift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23},
                                      {6, 10, 15, 21}};

} // namespace

// ---- MD family base

THash_MDBase::~THash_MDBase() {
    SecureZero(Block, sizeof Block);
    SecureZero(Words, sizeof Words);
    SecureZero(&Count, sizeof Count);
}

void THash_MDBase::resetBase(const uint32_t* initial, int wordCount) {
    SecureZero(Block, sizeof Block);
    SecureZero(Words, sizeof Words);
    Count = 0;
    std::memcpy(Words, initial, sizeof(uint32_t) * wordCount);
}

void THash_MDBase::TransformBlocks(const uint8_t* data, uint64_t blocks) {
    for (uint64_t i = 0; i < blocks; ++i)
        Transform(data + 64 * i);
}

void THash_MDBase::HashCore(const uint8_t* buffer, int32_t offset, int32_t count) {
    if (buffer == nullptr || count <= 0)
        return;
    const uint8_t* data = buffer + offset;
    size_t left = static_cast<size_t>(count);
    const size_t used = Count % 64;
    Count += left;
    if (used > 0) {
        const size_t room = 64 - used;
        if (left < room) {
            std::memcpy(Block + used, data, left);
            return;
        }
        std::memcpy(Block + used, data, room);
        Transform(Block);
        data += room;
        left -= room;
    }
    if (left >= 64) {
        TransformBlocks(data, left / 64);
        data += left / 64 * 64;
        left %= 64;
    }
    if (left > 0)
        std::memcpy(Block, data, left);
}

void THash_MDBase::padBlock(bool bigEndianLength) {
    const size_t used = Count % 64;
    Block[used] = 0x80;
    if (used > 55) {
        std::memset(Block + used + 1, 0, 63 - used);
        Transform(Block);
        std::memset(Block, 0, 64);
    } else {
        std::memset(Block + used + 1, 0, 63 - used);
    }
    const uint64_t bits = Count * 8;
    if (bigEndianLength) {
        PutUInt64BE(bits, Block, 56);
    } else {
        PutUInt32LE(uint32_t(bits), Block, 56);
        PutUInt32LE(uint32_t(bits >> 32), Block, 60);
    }
    Transform(Block);
}

void THash_MDBase::Finish() { padBlock(false); }

TBytes THash_MDBase::digestBytes() const {
    TBytes digest(static_cast<size_t>(HashSize()));
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = uint8_t(Words[i / 4] >> (8 * (i % 4)));
    return digest;
}

TBytes THash_MDBase::HashFinal() {
    Finish();
    return digestBytes();
}

// ---- MD5

void THash_MD5::Initialize() { resetBase(kMdInit, 4); }

namespace {

inline uint32_t md5Word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One step a := b + ((a + f(b, c, d) + x + t) <<< s). The sums that do not need b are formed
// first, so only f's last operation, one addition, the rotation and the final addition wait
// for the step before.
template <int Round, unsigned Shift>
inline uint32_t md5Step(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t xt) {
    uint32_t sum = a + xt;
    if constexpr (Round == 0) {
        sum += d ^ (b & (c ^ d));
    } else if constexpr (Round == 1) {
        // (b & d) | (c & ~d): the two terms share no bit, so they can be added one by one.
        sum += c & ~d;
        sum += b & d;
    } else if constexpr (Round == 2) {
        sum += b ^ (c ^ d);
    } else {
        sum += c ^ (b | ~d);
    }
    return b + (sum << Shift | sum >> (32 - Shift));
}

template <int Round, int Step>
inline void md5Steps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t* x) {
    if constexpr (Step < 16) {
        constexpr int i = 16 * Round + Step;
        constexpr int g = Round == 0   ? i
                          : Round == 1 ? (5 * i + 1) % 16
                          : Round == 2 ? (3 * i + 5) % 16
                                       : (7 * i) % 16;
        a = md5Step<Round, kMd5Shift[Round][Step % 4]>(a, b, c, d, x[g] + kMd5T[i]);
        md5Steps<Round, Step + 1>(d, a, b, c, x);
    }
}

// Compresses whole blocks into the four chaining words.
void md5Blocks(uint32_t* words, const uint8_t* data, uint64_t blocks) {
    uint32_t x[16];
    uint32_t a = words[0], b = words[1], c = words[2], d = words[3];
    for (uint64_t n = 0; n < blocks; ++n, data += 64) {
        for (int i = 0; i < 16; ++i)
            x[i] = md5Word(data + 4 * i);
        const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
        md5Steps<0, 0>(a, b, c, d, x);
        md5Steps<1, 0>(a, b, c, d, x);
        md5Steps<2, 0>(a, b, c, d, x);
        md5Steps<3, 0>(a, b, c, d, x);
        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    words[0] = a;
    words[1] = b;
    words[2] = c;
    words[3] = d;
    SecureZero(x, sizeof x);
}

} // namespace

void THash_MD5::Transform(const uint8_t* block) {
    md5Blocks(Words, block, 1);
}

void THash_MD5::TransformBlocks(const uint8_t* data, uint64_t blocks) {
    md5Blocks(Words, data, blocks);
}

// ---- SHA-1, SHA-224, SHA-256

void THash_SHA::Finish() { padBlock(true); }

TBytes THash_SHA::digestBytes() const {
    TBytes digest(static_cast<size_t>(HashSize()));
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = uint8_t(Words[i / 4] >> (8 * (3 - i % 4)));
    return digest;
}

void THash_SHA1::Initialize() {
    resetBase(kMdInit, 5);
    Kernel = Corvane::Crypto::Backend::GetSha1Kernel();
}

void THash_SHA::TransformBlocks(const uint8_t* data, uint64_t blocks) {
    if (Kernel != nullptr && Kernel(Words, data, blocks))
        return;
    THash_MDBase::TransformBlocks(data, blocks);
}

void THash_SHA1::Transform(const uint8_t* block) {
    if (Kernel != nullptr && Kernel(Words, block, 1))
        return;
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = GetUInt32BE(block, 4 * i);
    for (int i = 16; i < 80; ++i)
        w[i] = RotateLeft32(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = Words[0], b = Words[1], c = Words[2], d = Words[3], e = Words[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdcu;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6u;
        }
        const uint32_t t = RotateLeft32(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft32(b, 30);
        b = a;
        a = t;
    }
    Words[0] += a;
    Words[1] += b;
    Words[2] += c;
    Words[3] += d;
    Words[4] += e;
    SecureZero(w, sizeof w);
}

void THash_SHA2_256::Initialize() {
    resetBase(kSha256Init, 8);
    Kernel = Corvane::Crypto::Backend::GetSha256Kernel();
}

void THash_SHA2_224::Initialize() {
    resetBase(kSha224Init, 8);
    Kernel = Corvane::Crypto::Backend::GetSha256Kernel();
}

void THash_SHA2_256::Transform(const uint8_t* block) {
    if (Kernel != nullptr && Kernel(Words, block, 1))
        return;
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = GetUInt32BE(block, 4 * i);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 =
            RotateRight32(w[i - 15], 7) ^ RotateRight32(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 =
            RotateRight32(w[i - 2], 17) ^ RotateRight32(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t s[8];
    std::memcpy(s, Words, sizeof s);
    for (int i = 0; i < 64; ++i) {
        const uint32_t sum1 = RotateRight32(s[4], 6) ^ RotateRight32(s[4], 11) ^
                              RotateRight32(s[4], 25);
        const uint32_t ch = (s[4] & s[5]) ^ (~s[4] & s[6]);
        const uint32_t t1 = s[7] + sum1 + ch + kSha256K[i] + w[i];
        const uint32_t sum0 = RotateRight32(s[0], 2) ^ RotateRight32(s[0], 13) ^
                              RotateRight32(s[0], 22);
        const uint32_t maj = (s[0] & s[1]) ^ (s[0] & s[2]) ^ (s[1] & s[2]);
        const uint32_t t2 = sum0 + maj;
        s[7] = s[6];
        s[6] = s[5];
        s[5] = s[4];
        s[4] = s[3] + t1;
        s[3] = s[2];
        s[2] = s[1];
        s[1] = s[0];
        s[0] = t1 + t2;
    }
    for (int i = 0; i < 8; ++i)
        Words[i] += s[i];
    SecureZero(w, sizeof w);
    SecureZero(s, sizeof s);
}

// ---- SHA-384, SHA-512

THash_SHA2_512::~THash_SHA2_512() {
    SecureZero(Block, sizeof Block);
    SecureZero(Words, sizeof Words);
    SecureZero(&Count, sizeof Count);
}

void THash_SHA2_512::Initialize() {
    SecureZero(Block, sizeof Block);
    Count = 0;
    std::memcpy(Words, kSha512Init, sizeof Words);
    Kernel = Corvane::Crypto::Backend::GetSha512Kernel();
}

void THash_SHA2_384::Initialize() {
    SecureZero(Block, sizeof Block);
    Count = 0;
    std::memcpy(Words, kSha384Init, sizeof Words);
    Kernel = Corvane::Crypto::Backend::GetSha512Kernel();
}

void THash_SHA2_512::compressBlocks(const uint8_t* data, uint64_t blocks) {
    if (Kernel != nullptr && Kernel(Words, data, blocks))
        return;
    uint64_t w[80];
    uint64_t s[8];
    for (uint64_t b = 0; b < blocks; ++b) {
        const uint8_t* block = data + 128 * b;
        for (int i = 0; i < 16; ++i)
            w[i] = GetUInt64BE(block, 8 * i);
        for (int i = 16; i < 80; ++i) {
            const uint64_t s0 =
                RotateRight64(w[i - 15], 1) ^ RotateRight64(w[i - 15], 8) ^ (w[i - 15] >> 7);
            const uint64_t s1 =
                RotateRight64(w[i - 2], 19) ^ RotateRight64(w[i - 2], 61) ^ (w[i - 2] >> 6);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::memcpy(s, Words, sizeof s);
        for (int i = 0; i < 80; ++i) {
            const uint64_t sum1 = RotateRight64(s[4], 14) ^ RotateRight64(s[4], 18) ^
                                  RotateRight64(s[4], 41);
            const uint64_t ch = (s[4] & s[5]) ^ (~s[4] & s[6]);
            const uint64_t t1 = s[7] + sum1 + ch + kSha512K[i] + w[i];
            const uint64_t sum0 = RotateRight64(s[0], 28) ^ RotateRight64(s[0], 34) ^
                                  RotateRight64(s[0], 39);
            const uint64_t maj = (s[0] & s[1]) ^ (s[0] & s[2]) ^ (s[1] & s[2]);
            s[7] = s[6];
            s[6] = s[5];
            s[5] = s[4];
            s[4] = s[3] + t1;
            s[3] = s[2];
            s[2] = s[1];
            s[1] = s[0];
            s[0] = t1 + sum0 + maj;
        }
        for (int i = 0; i < 8; ++i)
            Words[i] += s[i];
    }
    SecureZero(w, sizeof w);
    SecureZero(s, sizeof s);
}

void THash_SHA2_512::HashCore(const uint8_t* buffer, int32_t offset, int32_t count) {
    if (buffer == nullptr || count <= 0)
        return;
    const uint8_t* data = buffer + offset;
    size_t left = static_cast<size_t>(count);
    const size_t used = Count % 128;
    Count += left;
    if (used > 0) {
        const size_t room = 128 - used;
        if (left < room) {
            std::memcpy(Block + used, data, left);
            return;
        }
        std::memcpy(Block + used, data, room);
        compressBlocks(Block, 1);
        data += room;
        left -= room;
    }
    if (left >= 128) {
        compressBlocks(data, left / 128);
        data += left / 128 * 128;
        left %= 128;
    }
    if (left > 0)
        std::memcpy(Block, data, left);
}

TBytes THash_SHA2_512::HashFinal() {
    const size_t used = Count % 128;
    Block[used] = 0x80;
    std::memset(Block + used + 1, 0, 127 - used);
    if (used > 111) {
        compressBlocks(Block, 1);
        std::memset(Block, 0, 128);
    }
    PutUInt64BE(0, Block, 112);
    PutUInt64BE(Count * 8, Block, 120);
    compressBlocks(Block, 1);
    TBytes digest(static_cast<size_t>(HashSize()));
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = uint8_t(Words[i / 8] >> (8 * (7 - i % 8)));
    return digest;
}
