// RSA signature checks (PKCS#1 v1.5 and PSS) and modular powers with public and secret
// exponents.

#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Functions.h"
#include "Corvane.Crypto.Support.h"

#include <algorithm>
#include <vector>

namespace Corvane::Crypto {

namespace {

[[noreturn]] void fail(const char* message) {
    throw ECorvaneCryptoError(message);
}

TCorvaneCryptoHashKind hashKind(uint8_t kind) {
    if (kind > hkSHA512)
        fail("Unsupported hash algorithm");
    return TCorvaneCryptoHashKind(kind);
}

// Wipes a limb array when the scope ends, on every path.
struct TLimbWipe {
    TLongWordArr& words;
    ~TLimbWipe() { Corvane::Crypto::BigInteger::WipeWords(words); }
};

// Montgomery arithmetic modulo an odd public modulus in 64-bit limbs (least significant first),
// for powers with a public exponent: everything is public, so it may branch on values.
class TPublicMontgomery {
public:
    explicit TPublicMontgomery(const TBytes& modulus)
        : m_modulus(modulus), m_size(modulus.size()), m_limbs((modulus.size() + 7) / 8),
          m_n(fromBytes(modulus)) {
        uint64_t inverse = 1; // Newton's iteration doubles the correct low bits each step
        for (int i = 0; i < 6; ++i)
            inverse *= 2 - m_n[0] * inverse;
        m_factor = 0 - inverse;
    }

    // Base^Exponent mod the modulus as big-endian bytes of the modulus's length; Base is below
    // the modulus and Exponent is not zero.
    TBytes power(const TBytes& base, const TBytes& exponent) const {
        const TLimbs b = fromBytes(base);
        TLimbs baseM(m_limbs), x(m_limbs);
        // A chain or a server key checks several signatures under one modulus in a row.
        thread_local TBytes cachedModulus;
        thread_local TLimbs cachedRSquared;
        if (cachedModulus != m_modulus) {
            cachedRSquared = rSquared();
            cachedModulus = m_modulus;
        }
        multiply(baseM, b, cachedRSquared);
        // Left to right over the exponent's bits, from the one below the top bit.
        size_t first = 0;
        while (exponent[first] == 0)
            ++first;
        int top = 7;
        while (((exponent[first] >> top) & 1) == 0)
            --top;
        x = baseM;
        for (size_t k = first; k < exponent.size(); ++k)
            for (int bit = k == first ? top - 1 : 7; bit >= 0; --bit) {
                square(x, x);
                if ((exponent[k] >> bit) & 1)
                    multiply(x, x, baseM);
            }
        TLimbs one(m_limbs, 0);
        one[0] = 1;
        multiply(x, x, one);
        TBytes out(m_size);
        for (size_t k = 0; k < m_size; ++k)
            out[m_size - 1 - k] = uint8_t(x[k / 8] >> (8 * (k % 8)));
        return out;
    }

private:
    using TLimbs = std::vector<uint64_t>;
    using u128 = unsigned __int128;

    TLimbs fromBytes(const TBytes& bytes) const {
        TLimbs limbs(m_limbs, 0);
        for (size_t k = 0; k < bytes.size() && k < 8 * m_limbs; ++k)
            limbs[k / 8] |= uint64_t(bytes[bytes.size() - 1 - k]) << (8 * (k % 8));
        return limbs;
    }

    bool belowModulus(const uint64_t* a) const {
        for (size_t i = m_limbs; i-- > 0;)
            if (a[i] != m_n[i])
                return a[i] < m_n[i];
        return false;
    }

    void subtractModulus(uint64_t* a) const {
        uint64_t borrow = 0;
        for (size_t i = 0; i < m_limbs; ++i) {
            const u128 d = u128(a[i]) - m_n[i] - borrow;
            a[i] = uint64_t(d);
            borrow = uint64_t(d >> 64) & 1;
        }
    }

    // a := 2 a mod n for a below n.
    void twice(TLimbs& a) const {
        uint64_t carry = 0;
        for (auto& limb : a) {
            const uint64_t next = limb >> 63;
            limb = limb << 1 | carry;
            carry = next;
        }
        if (carry != 0 || !belowModulus(a.data()))
            subtractModulus(a.data());
    }

    // r = a b / R mod n (R = 2^(64 limbs)); r may be a or b. Each row adds a b[i] and m n in
    // one pass with two carry chains; t stays below 2n, so its top word is 0 or 1.
    void multiply(TLimbs& r, const TLimbs& a, const TLimbs& b) const {
        if (m_kernel != nullptr &&
            m_kernel(r.data(), a.data(), b.data(), m_n.data(), m_factor, m_limbs, m_scratch.data()))
            return;
        const size_t n = m_limbs;
        TLimbs scratch(n + 1, 0);
        // Plain pointers: the loops then keep them in registers.
        uint64_t* __restrict t = scratch.data();
        const uint64_t* __restrict ap = a.data();
        const uint64_t* __restrict np = m_n.data();
        const uint64_t factor = m_factor;
        for (size_t i = 0; i < n; ++i) {
            const uint64_t bi = b[i];
            u128 product = u128(ap[0]) * bi + t[0];
            uint64_t productCarry = uint64_t(product >> 64);
            const uint64_t m = uint64_t(product) * factor;
            u128 reduction = u128(m) * np[0] + uint64_t(product);
            uint64_t reductionCarry = uint64_t(reduction >> 64);
#pragma GCC unroll 4
            for (size_t j = 1; j < n; ++j) {
                product = u128(ap[j]) * bi + t[j] + productCarry;
                productCarry = uint64_t(product >> 64);
                reduction = u128(m) * np[j] + uint64_t(product) + reductionCarry;
                reductionCarry = uint64_t(reduction >> 64);
                t[j - 1] = uint64_t(reduction);
            }
            const u128 top = u128(t[n]) + productCarry + reductionCarry;
            t[n - 1] = uint64_t(top);
            t[n] = uint64_t(top >> 64);
        }
        if (t[n] != 0 || !belowModulus(t))
            subtractModulus(t);
        std::copy(t, t + n, r.begin());
    }

    // r = a^2 / R mod n: the cross products once, doubled, plus the squares, then a separate
    // reduction; about a quarter fewer products than multiply(r, a, a).
    void square(TLimbs& r, const TLimbs& a) const {
        if (m_kernel != nullptr &&
            m_kernel(r.data(), a.data(), a.data(), m_n.data(), m_factor, m_limbs, m_scratch.data()))
            return;
        const size_t n = m_limbs;
        TLimbs scratch(2 * n, 0);
        uint64_t* __restrict t = scratch.data();
        const uint64_t* __restrict ap = a.data();
        const uint64_t* __restrict np = m_n.data();
        for (size_t i = 0; i + 1 < n; ++i) {
            const uint64_t ai = ap[i];
            uint64_t carry = 0;
#pragma GCC unroll 4
            for (size_t j = i + 1; j < n; ++j) {
                const u128 s = u128(ai) * ap[j] + t[i + j] + carry;
                t[i + j] = uint64_t(s);
                carry = uint64_t(s >> 64);
            }
            t[i + n] = carry;
        }
        for (size_t k = 2 * n; k-- > 1;)
            t[k] = t[k] << 1 | t[k - 1] >> 63;
        t[0] <<= 1;
        uint64_t carry = 0;
        for (size_t i = 0; i < n; ++i) {
            u128 s = u128(ap[i]) * ap[i] + t[2 * i] + carry;
            t[2 * i] = uint64_t(s);
            s = u128(t[2 * i + 1]) + uint64_t(s >> 64);
            t[2 * i + 1] = uint64_t(s);
            carry = uint64_t(s >> 64);
        }
        // Montgomery reduction of the 2n-word square; overflow holds the word at 2n.
        uint64_t overflow = 0;
        const uint64_t factor = m_factor;
        for (size_t i = 0; i < n; ++i) {
            const uint64_t m = t[i] * factor;
            uint64_t rowCarry = 0;
#pragma GCC unroll 4
            for (size_t j = 0; j < n; ++j) {
                const u128 s = u128(m) * np[j] + t[i + j] + rowCarry;
                t[i + j] = uint64_t(s);
                rowCarry = uint64_t(s >> 64);
            }
            const u128 s = u128(t[i + n]) + rowCarry + overflow;
            t[i + n] = uint64_t(s);
            overflow = uint64_t(s >> 64);
        }
        if (overflow != 0 || !belowModulus(t + n))
            subtractModulus(t + n);
        std::copy(t + n, t + 2 * n, r.begin());
    }

    // R^2 mod n without a division: R mod n by doubling the top power of two below n, the
    // Montgomery form of 2^t (R 2^t) by t more doublings, then squarings until 2^(64 limbs);
    // t is kept near 128, where a doubling costs far less than a squaring.
    TLimbs rSquared() const {
        size_t bits = 64 * m_limbs;
        while (((m_n[(bits - 1) / 64] >> ((bits - 1) % 64)) & 1) == 0)
            --bits;
        TLimbs a(m_limbs, 0);
        a[(bits - 1) / 64] = uint64_t(1) << ((bits - 1) % 64);
        for (size_t k = bits - 1; k < 64 * m_limbs; ++k)
            twice(a);
        size_t t = 64 * m_limbs, squarings = 0;
        while (t % 2 == 0 && t > 128) {
            t /= 2;
            ++squarings;
        }
        for (size_t k = 0; k < t; ++k)
            twice(a);
        for (size_t k = 0; k < squarings; ++k)
            square(a, a);
        return a;
    }

    TBytes m_modulus;
    size_t m_size;
    size_t m_limbs;
    TLimbs m_n;
    uint64_t m_factor = 0;
    mutable TLimbs m_scratch = TLimbs(2 * m_limbs); // the kernel's
    Corvane::Crypto::Backend::TMontgomeryKernel m_kernel =
        Corvane::Crypto::Backend::GetMontgomeryKernel();
};

} // namespace

TBytes RsaDigestInfoPrefix(uint8_t HashKind) {
    static const char* const prefixes[] = {
        "3020300c06082a864886f70d020505000410",   "3021300906052b0e03021a05000414",
        "302d300d06096086480165030402040500041c", "3031300d060960864801650304020105000420",
        "3041300d060960864801650304020205000430", "3051300d060960864801650304020305000440",
    };
    return Corvane::Crypto::Functions::HexToBytes(prefixes[hashKind(HashKind)]);
}

TBytes Mgf1(uint8_t HashKind, const TBytes& Seed, int32_t MaskLength) {
    TCorvaneCryptoHashKind kind = hashKind(HashKind);
    if (MaskLength < 0)
        fail("Mask length must not be negative");
    TBytes mask;
    TBytes input = Seed;
    input.resize(Seed.size() + 4);
    for (uint32_t counter = 0; mask.size() < size_t(MaskLength); ++counter) {
        Corvane::Crypto::BigInteger::PutUInt32BE(counter, input.data(), Seed.size());
        TBytes block = HashBytes(kind, input);
        mask.insert(mask.end(), block.begin(), block.end());
        WipeBytes(block);
    }
    mask.resize(size_t(MaskLength));
    WipeBytes(input);
    return mask;
}

bool EmsaPkcs1v15Verify(uint8_t HashKind, const TBytes& Digest, const TBytes& EncodedMessage) {
    TCorvaneCryptoHashKind kind = hashKind(HashKind);
    if (int32_t(Digest.size()) != DigestLength(kind))
        return false;
    TBytes t = RsaDigestInfoPrefix(HashKind);
    t.insert(t.end(), Digest.begin(), Digest.end());
    const int64_t padding = int64_t(EncodedMessage.size()) - int64_t(t.size()) - 3;
    if (padding < 8) {
        WipeBytes(t);
        return false;
    }
    TBytes expected{0x00, 0x01};
    expected.insert(expected.end(), size_t(padding), 0xff);
    expected.push_back(0x00);
    expected.insert(expected.end(), t.begin(), t.end());
    bool same = SameBytes(expected, EncodedMessage);
    WipeBytes(t);
    WipeBytes(expected);
    return same;
}

bool EmsaPssVerify(uint8_t HashKind, const TBytes& Digest, const TBytes& EncodedMessage,
                   int32_t ModulusBits, int32_t SaltLength) {
    TCorvaneCryptoHashKind kind = hashKind(HashKind);
    const int32_t hLen = DigestLength(kind);
    if (int32_t(Digest.size()) != hLen)
        return false;
    const int32_t saltLength = SaltLength == -1 ? hLen : SaltLength;
    if (saltLength < 0)
        return false;
    const int32_t emBits = ModulusBits - 1;
    const int32_t emLen = (emBits + 7) / 8;
    if (emLen < 1 || int32_t(EncodedMessage.size()) < emLen)
        return false;
    const size_t extra = EncodedMessage.size() - size_t(emLen);
    for (size_t i = 0; i < extra; ++i)
        if (EncodedMessage[i] != 0)
            return false;
    const uint8_t* em = EncodedMessage.data() + extra;
    if (em[emLen - 1] != 0xbc)
        return false;
    const int32_t dbLen = emLen - hLen - 1;
    if (dbLen < 0 || dbLen - saltLength - 1 < 0)
        return false;
    const int32_t clearBits = 8 * emLen - emBits;
    const uint8_t topMask = uint8_t(0xff >> clearBits);
    if (em[0] & ~topMask)
        return false;
    TBytes h(em + dbLen, em + dbLen + hLen);
    TBytes db = Mgf1(HashKind, h, dbLen);
    TByteWipe wipeDb{db};
    for (int32_t i = 0; i < dbLen; ++i)
        db[size_t(i)] ^= em[i];
    db[0] &= topMask;
    const int32_t zeros = dbLen - saltLength - 1;
    for (int32_t i = 0; i < zeros; ++i)
        if (db[size_t(i)] != 0)
            return false;
    if (db[size_t(zeros)] != 0x01)
        return false;
    TBytes message(8, 0);
    message.insert(message.end(), Digest.begin(), Digest.end());
    message.insert(message.end(), db.end() - saltLength, db.end());
    TBytes h2 = HashBytes(kind, message);
    bool same = SameBytes(h, h2);
    WipeBytes(message);
    WipeBytes(h2);
    return same;
}

bool RsaVerify(uint8_t HashKind, uint8_t Padding, const TBytes& Digest, const TBytes& Signature,
               const TBytes& Modulus, const TBytes& Exponent, int32_t SaltLength) {
    hashKind(HashKind);
    TBytes modulus, exponent;
    StripLeadingZeros(modulus, Modulus);
    StripLeadingZeros(exponent, Exponent);
    if (modulus.empty() || exponent.empty() || Signature.size() != modulus.size())
        return false;
    if ((modulus.back() & 1) == 0 || (exponent.back() & 1) == 0 ||
        (exponent.size() == 1 && exponent[0] < 3))
        return false;
    TBytes signature;
    StripLeadingZeros(signature, Signature);
    if (!LessBigEndian(signature, modulus))
        return false;
    TBytes em = ModPowPublic(Signature, exponent, modulus);
    TByteWipe wipeEm{em};
    switch (Padding) {
    case 0:
        return EmsaPkcs1v15Verify(HashKind, Digest, em);
    case 1:
        return EmsaPssVerify(HashKind, Digest, em, BitLengthBigEndian(modulus), SaltLength);
    default:
        return false;
    }
}

TBytes ModPowPublic(const TBytes& Base, const TBytes& Exponent, const TBytes& Modulus) {
    if (Modulus.empty() || Exponent.empty())
        fail("Exponent and modulus must not be empty");
    // Odd moduli from 3 up, bases below them and non-zero exponents take the fixed-limb
    // Montgomery path; the rest (and the values it leaves out) the general one.
    TBytes modulus, exponent, base;
    StripLeadingZeros(modulus, Modulus);
    StripLeadingZeros(exponent, Exponent);
    StripLeadingZeros(base, Base);
    if (!modulus.empty() && (modulus.back() & 1) != 0 && (modulus.size() > 1 || modulus[0] > 1) &&
        !exponent.empty() && LessBigEndian(base, modulus)) {
        TBytes value = TPublicMontgomery(modulus).power(base, exponent);
        value.insert(value.begin(), Modulus.size() - value.size(), 0);
        return value;
    }
    auto m = TBigInteger::CreateFromBytes(Modulus);
    if (m->IsNegativeOrZero())
        fail("Modulus must be positive");
    auto result = TBigInteger::ModPow(*TBigInteger::CreateFromBytes(Base),
                                      *TBigInteger::CreateFromBytes(Exponent), *m);
    TBytes out;
    result->ToBytes(out, int32_t(Modulus.size()));
    return out;
}

TLongWordArr BytesToLimbs(const TBytes& Bytes, int32_t LimbCount) {
    if (Bytes.size() > size_t(4) * size_t(std::max(LimbCount, 0)))
        fail("Integer is wider than the modulus");
    TLongWordArr limbs(size_t(LimbCount), 0);
    for (size_t k = 0; k < Bytes.size(); ++k)
        limbs[k / 4] |= uint32_t(Bytes[Bytes.size() - 1 - k]) << (8 * (k % 4));
    return limbs;
}

bool LimbsLess(const TLongWordArr& A, const TLongWordArr& B) {
    for (size_t i = A.size(); i-- > 0;) {
        uint32_t b = i < B.size() ? B[i] : 0;
        if (A[i] != b)
            return A[i] < b;
    }
    return false;
}

uint32_t MontgomeryNPrime(uint32_t N0) {
    if ((N0 & 1) == 0)
        fail("Modulus must be odd");
    return BigInteger::negInverseWord(N0);
}

TLongWordArr MontgomeryMultiply(const TLongWordArr& A, const TLongWordArr& B, const TLongWordArr& N,
                                uint32_t NPrime) {
    const size_t s = N.size();
    if (s == 0 || A.size() != s || B.size() != s)
        fail("Invalid Montgomery operand size");
    TLongWordArr t(2 * s + 1, 0);
    TLimbWipe wipeT{t};
    for (size_t i = 0; i < s; ++i)
        BigInteger::mulAddWords(t.data(), t.size(), i, A[i], B.data(), s);
    for (size_t i = 0; i < s; ++i)
        BigInteger::mulAddWords(t.data(), t.size(), i, t[i] * NPrime, N.data(), s);
    TLongWordArr result(s);
    uint64_t borrow = 0;
    TLongWordArr d(s);
    TLimbWipe wipeD{d};
    for (size_t i = 0; i < s; ++i) {
        uint64_t v = uint64_t(t[s + i]) - N[i] - borrow;
        d[i] = uint32_t(v);
        borrow = (v >> 32) & 1;
    }
    // D when the product overflowed or the subtraction did not borrow, selected by mask.
    uint32_t overflow = t[2 * s] != 0;
    uint32_t takeD = uint32_t(0) - (overflow | uint32_t(borrow ^ 1));
    for (size_t i = 0; i < s; ++i)
        result[i] = (d[i] & takeD) | (t[s + i] & ~takeD);
    return result;
}

TLongWordArr MontgomeryRSquared(const TLongWordArr& N) {
    const size_t s = N.size();
    TLongWordArr r(s, 0), d(s);
    TLimbWipe wipeD{d};
    r[0] = 1;
    for (size_t step = 0; step < 64 * s; ++step) {
        uint32_t carryOut = r[s - 1] >> 31;
        for (size_t i = s; i-- > 1;)
            r[i] = r[i] << 1 | r[i - 1] >> 31;
        r[0] <<= 1;
        uint64_t borrow = 0;
        for (size_t i = 0; i < s; ++i) {
            uint64_t v = uint64_t(r[i]) - N[i] - borrow;
            d[i] = uint32_t(v);
            borrow = (v >> 32) & 1;
        }
        uint32_t takeD = uint32_t(0) - (carryOut | uint32_t(borrow ^ 1));
        for (size_t i = 0; i < s; ++i)
            r[i] = (d[i] & takeD) | (r[i] & ~takeD);
    }
    return r;
}

TBytes ModPowMontgomery(const TBytes& Base, const TBytes& Exponent, const TBytes& Modulus) {
    const int32_t s = int32_t((Modulus.size() + 3) / 4);
    if (s == 0)
        fail("Modulus must not be empty");
    TLongWordArr n = BytesToLimbs(Modulus, s);
    TLongWordArr a = BytesToLimbs(Base, s);
    TLimbWipe wipeA{a};
    TLongWordArr e = BytesToLimbs(Exponent, s);
    TLimbWipe wipeE{e};
    if (!LimbsLess(a, n))
        fail("Base must be smaller than the modulus");
    const uint32_t nPrime = MontgomeryNPrime(n[0]);
    TLongWordArr r2 = MontgomeryRSquared(n);
    TLimbWipe wipeR2{r2};
    TLongWordArr one(size_t(s), 0);
    one[0] = 1;
    TLongWordArr aM = MontgomeryMultiply(a, r2, n, nPrime);
    TLimbWipe wipeAm{aM};
    TLongWordArr x = MontgomeryMultiply(one, r2, n, nPrime);
    TLimbWipe wipeX{x};
    for (int32_t bit = 32 * s - 1; bit >= 0; --bit) {
        TLongWordArr t = MontgomeryMultiply(x, x, n, nPrime);
        TLongWordArr u = MontgomeryMultiply(t, aM, n, nPrime);
        uint32_t mask = uint32_t(0) - ((e[size_t(bit / 32)] >> (bit % 32)) & 1);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (u[i] & mask) | (t[i] & ~mask);
        Corvane::Crypto::BigInteger::WipeWords(t);
        Corvane::Crypto::BigInteger::WipeWords(u);
    }
    TLongWordArr y = MontgomeryMultiply(x, one, n, nPrime);
    TLimbWipe wipeY{y};
    TBytes out(Modulus.size(), 0);
    for (size_t k = 0; k < out.size(); ++k)
        out[out.size() - 1 - k] = uint8_t(y[k / 4] >> (8 * (k % 4)));
    return out;
}

TBytes ModPowSecret(const TBytes& Base, const TBytes& SecretExponent, const TBytes& Modulus) {
    if (SecretExponent.empty())
        fail("Secret exponent must not be empty");
    return ModPowMontgomery(Base, SecretExponent, Modulus);
}

} // namespace Corvane::Crypto
