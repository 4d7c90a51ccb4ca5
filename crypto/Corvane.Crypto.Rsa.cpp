// RSA signature checks (PKCS#1 v1.5 and PSS) and modular powers with public and secret
// exponents.

#include "Corvane.Crypto.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Functions.h"
#include "Corvane.Crypto.Support.h"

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

struct TByteWipe {
    TBytes& bytes;
    ~TByteWipe() { WipeBytes(bytes); }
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
