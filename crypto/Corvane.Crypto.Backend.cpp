/*
 * Derives public keys, computes ECDH shared secrets and makes ECDSA signatures on P-256, P-384 and
 * P-521. Hex constants become little-endian 32-bit words, then a prepared context in Montgomery
 * form that is cached and copied into each operation; a second context with the group order as its
 * modulus lets the same routines compute modulo n. Keys are range-checked, multiplied as Jacobian
 * points, brought back to affine form and written out as big-endian bytes or DER. A context needs
 * its Montgomery factor and One before any multiplication or inversion. The modular and point
 * routines choose between results with all-ones or zero masks, so their course does not follow the
 * values.
 */
#include "Corvane.Crypto.Backend.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Rng.h"
#include "Corvane.Crypto.Support.h"
#include "HexDigits.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace Corvane::Crypto::Backend {

namespace {

// Indexed by curve code: 0 is P-256, 1 is P-384 and 2 is P-521. Each row holds the prime, the
// group order, b and the base point's x and y. The coefficient a is not listed because the point
// formulas have a = -3 built in.
const TNistHexParams kCurves[3] = {
    {"FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF",
     "FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551",
     "5AC635D8AA3A93E7B3EBBD55769886BC651D06B0CC53B0F63BCE3C3E27D2604B",
     "6B17D1F2E12C4247F8BCE6E563A440F277037D812DEB33A0F4A13945D898C296",
     "4FE342E2FE1A7F9B8EE7EB4A7C0F9E162BCE33576B315ECECBB6406837BF51F5"},
    {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFF0000000000000000"
     "FFFFFFFF",
     "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC7634D81F4372DDF581A0DB248B0A77AECEC196A"
     "CCC52973",
     "B3312FA7E23EE7E4988E056BE3F82D19181D9C6EFE8141120314088F5013875AC656398D8A2ED19D2A85C8ED"
     "D3EC2AEF",
     "AA87CA22BE8B05378EB1C71EF320AD746E1D3B628BA79B9859F741E082542A385502F25DBF55296C3A545E38"
     "72760AB7",
     "3617DE4A96262C6F5D9E98BF9292DC29F8F41DBD289A147CE9DA3113B5F0B8C00A60B1CE1D7E819D7A431D7C"
     "90EA0E5F"},
    {"01FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
     "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
     "01FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFA51868783BF2F966B7FCC"
     "0148F709A5D03BB5C9B8899C47AEBB6FB71E91386409",
     "0051953EB9618E1C9A1F929A21A0B68540EEA2DA725B99B315F3B8B489918EF109E156193951EC7E937B1652"
     "C0BD3BB1BF073573DF883D2C34F1EF451FD46B503F00",
     "00C6858E06B70404E9CD9E3ECB662395B4429C648139053FB521F828AF606B4D3DBAA14B5E77EFE75928FE1D"
     "C127A2FFA8DE3348B3C1856A429BF97E7E31C2E5BD66",
     "011839296A789A3BC0045C8A5FB42C7D1BD998F54449579B446817AFBD17273E662C97EE72995EF42640C550"
     "B9013FAD0761353C7086A272C24088BE94769FD16650"},
};

// P-521 needs 17 words (544 bits) for 521-bit values but only 66 bytes on the wire, so the word
// count times 4 is not the byte size there. Both tables follow the order of kCurves.
const int32_t kWordCounts[3] = {8, 12, 17};
const int32_t kByteSizes[3] = {32, 48, 66};

[[noreturn]] void fail(const std::string& message) {
    throw ECorvaneCryptoError(message);
}

void wipe(void* p, size_t n) {
    Corvane::Crypto::BigInteger::SecureZero(p, n);
}

// T is deduced with its array bounds, so sizeof covers a whole TNistWords; a pointer argument
// would wipe only the pointer. Use it on plain data only, since a vector would have its own
// bookkeeping overwritten and not its elements.
template <typename T> void wipeAll(T& value) {
    wipe(&value, sizeof value);
}

// All-ones when v is non-zero, without a branch.
uint32_t nonZeroMask(uint32_t v) {
    // Either v or its negation has the top bit set unless v is zero. For v = 1 the negation is
    // FFFFFFFF, the shift leaves 1 and the result is FFFFFFFF; for v = 0 everything stays 0.
    return uint32_t(0) - ((v | (uint32_t(0) - v)) >> 31);
}

// Wipes every listed object when the scope ends, also when an exception leaves it.
template <typename... T> class TWipeGuard {
public:
    // Only references are kept, so declare the guard after the objects it lists: locals are
    // destroyed in reverse order, and the wipe then runs while they still exist.
    explicit TWipeGuard(T&... items) : m_items(items...) {}
    ~TWipeGuard() {
        std::apply([](auto&... item) { (wipeAll(item), ...); }, m_items);
    }

private:
    std::tuple<T&...> m_items;
};

} // namespace

const TNistHexParams& NistCurveText(int32_t Curve) {
    if (Curve < 0 || Curve > 2)
        fail("Unsupported NIST elliptic curve");
    return kCurves[Curve];
}

uint32_t NistHexDigit(char c) {
    const int value = HexDigits::valueOf(c);
    if (value < 0)
        fail("Invalid hexadecimal curve parameter");
    return uint32_t(value);
}

// Works from the end of the text, so the last byte lands in the low bits of R[0]. "0102030405"
// gives R[0] = 02030405 and R[1] = 01. An empty text gives zero, an odd number of digits throws.
void NistParseHex(TNistWords& R, const std::string& Hex) {
    std::memset(R, 0, sizeof R);
    if (Hex.size() % 2 != 0)
        fail("Curve parameters must contain complete bytes");
    size_t byteCount = Hex.size() / 2;
    for (size_t k = 0; k < byteCount; ++k) {
        size_t pos = Hex.size() - 2 * (k + 1);
        uint32_t value = NistHexDigit(Hex[pos]) << 4 | NistHexDigit(Hex[pos + 1]);
        // Bytes beyond the 17 words are checked as hex digits but not stored, which keeps the
        // write inside R.
        if (k / 4 < 17)
            R[k / 4] |= value << (8 * (k % 4));
    }
}

// Fills in plain values only. NistPrepareCurve has to follow before the context is used with
// NistMontMul or as the source of One.
void NistLoadCurve(TNistCurve& C, int32_t Curve) {
    C = TNistCurve{};
    if (Curve < 0 || Curve > 2)
        fail("Unsupported NIST elliptic curve");
    const TNistHexParams& p = kCurves[Curve];
    C.WordCount = kWordCounts[Curve];
    C.ByteSize = kByteSizes[Curve];
    NistParseHex(C.Modulus, p.P);
    NistParseHex(C.Order, p.N);
    NistParseHex(C.B, p.B);
    NistParseHex(C.Gx, p.Gx);
    NistParseHex(C.Gy, p.Gy);
}

uint32_t NistMontFactor(uint32_t LowWord) {
    // An even number has no inverse modulo 2^32, so the factor exists only for odd moduli. All
    // three field primes end in the word FFFFFFFF, which is -1, and so their factor is 1.
    if ((LowWord & 1) == 0)
        fail("Montgomery modulus must be odd");
    return BigInteger::negInverseWord(LowWord);
}

// Run it once per loaded curve: a second run would multiply B and G by the Montgomery radix again.
// Modulus and Order stay plain, which the comparisons and NistPrepareOrder rely on.
void NistPrepareCurve(TNistCurve& C) {
    C.MontFactor = NistMontFactor(C.Modulus[0]);
    TNistWords one = {1};
    NistToMont(C, C.One, one);
    TNistWords t;
    NistToMont(C, t, C.B);
    std::memcpy(C.B, t, sizeof t);
    NistToMont(C, t, C.Gx);
    std::memcpy(C.Gx, t, sizeof t);
    NistToMont(C, t, C.Gy);
    std::memcpy(C.Gy, t, sizeof t);
    wipeAll(t);
}

// Puts n in the place of the field prime, so that multiplication, inversion and addition given Ord
// work modulo n. B and the base point are not set and have no meaning in this context.
void NistPrepareOrder(TNistCurve& Ord, const TNistCurve& C) {
    Ord = TNistCurve{};
    Ord.WordCount = C.WordCount;
    Ord.ByteSize = C.ByteSize;
    std::memcpy(Ord.Modulus, C.Order, sizeof Ord.Modulus);
    Ord.MontFactor = NistMontFactor(Ord.Modulus[0]);
    TNistWords one = {1};
    NistToMont(Ord, Ord.One, one);
}

// Returns a mask, FFFFFFFF for zero and 0 otherwise, so that callers can combine it with others by
// & and ~. The OR runs over every word with no early exit.
uint32_t NistIsZero(const TNistCurve& C, const TNistWords& A) {
    uint32_t acc = 0;
    for (int32_t i = 0; i < C.WordCount; ++i)
        acc |= A[i];
    return ~nonZeroMask(acc);
}

uint32_t NistEqual(const TNistCurve& C, const TNistWords& A, const TNistWords& B) {
    uint32_t acc = 0;
    for (int32_t i = 0; i < C.WordCount; ++i)
        acc |= A[i] ^ B[i];
    return ~nonZeroMask(acc);
}

uint32_t NistSubWords(const TNistCurve& C, TNistWords& R, const TNistWords& A,
                      const TNistWords& B) {
    uint64_t borrow = 0;
    for (int32_t i = 0; i < C.WordCount; ++i) {
        // The 64-bit difference wraps when it goes below zero, which sets bit 32. With A[i] = 0,
        // B[i] = 1 and no borrow, the word is FFFFFFFF and the new borrow is 1. Each index is read
        // before it is written, so R may be A or B.
        uint64_t d = uint64_t(A[i]) - B[i] - borrow;
        R[i] = uint32_t(d);
        borrow = (d >> 32) & 1;
    }
    return uint32_t(borrow);
}

bool NistLess(const TNistCurve& C, const TNistWords& A, const TNistWords& B) {
    TNistWords t;
    uint32_t borrow = NistSubWords(C, t, A, B);
    wipeAll(t);
    return borrow != 0;
}

// Takes B where Mask is all ones and A where it is zero; any other mask would mix bits of both.
// Words from WordCount up are left as they were.
void NistSelect(const TNistCurve& C, TNistWords& R, const TNistWords& A, const TNistWords& B,
                uint32_t Mask) {
    for (int32_t i = 0; i < C.WordCount; ++i)
        R[i] = (A[i] & ~Mask) | (B[i] & Mask);
}

void NistSelectPoint(const TNistCurve& C, TNistPoint& R, const TNistPoint& A, const TNistPoint& B,
                     uint32_t Mask) {
    NistSelect(C, R.X, A.X, B.X, Mask);
    NistSelect(C, R.Y, A.Y, B.Y, Mask);
    NistSelect(C, R.Z, A.Z, B.Z, Mask);
}

// With A and B below the modulus the sum is below twice the modulus, so one subtraction is enough.
// A carry out of the top word means the sum certainly exceeds the modulus, even though the
// remaining words may look smaller and make the subtraction borrow.
void NistAddMod(const TNistCurve& C, TNistWords& R, const TNistWords& A, const TNistWords& B) {
    TNistWords t, u;
    uint64_t carry = 0;
    for (int32_t i = 0; i < C.WordCount; ++i) {
        uint64_t s = uint64_t(A[i]) + B[i] + carry;
        t[i] = uint32_t(s);
        carry = s >> 32;
    }
    uint32_t borrow = NistSubWords(C, u, t, C.Modulus);
    // U when the sum carried out or U did not borrow.
    uint32_t takeU = nonZeroMask(uint32_t(carry)) | (borrow - 1);
    NistSelect(C, R, t, u, takeU);
    wipeAll(t);
    wipeAll(u);
}

void NistSubMod(const TNistCurve& C, TNistWords& R, const TNistWords& A, const TNistWords& B) {
    TNistWords t;
    // The borrow of 1 becomes an all-ones mask, which adds the modulus back. In one word modulo 7,
    // 3 - 5 gives FFFFFFFE, and adding 7 gives 5; the final carry is dropped because it cancels
    // the borrow.
    uint32_t mask = uint32_t(0) - NistSubWords(C, t, A, B);
    uint64_t carry = 0;
    for (int32_t i = 0; i < C.WordCount; ++i) {
        uint64_t s = uint64_t(t[i]) + (C.Modulus[i] & mask) + carry;
        R[i] = uint32_t(s);
        carry = s >> 32;
    }
    wipeAll(t);
}

// R = A B / 2^(32 k) mod M, for operands below M. The full product builds up in t and R is written
// last, so R may be the same array as A or B.
void NistMontMul(const TNistCurve& C, TNistWords& R, const TNistWords& A, const TNistWords& B) {
    const int32_t k = C.WordCount;
    uint32_t t[2 * 17 + 1] = {};
    const size_t tWords = size_t(2 * k + 1);
    for (int32_t i = 0; i < k; ++i)
        BigInteger::mulAddWords(t, tWords, size_t(i), A[i], B, size_t(k));
    // Each row adds the multiple of the modulus that turns t[i] into zero modulo 2^32. The rows
    // must run upwards, because each one changes the words above it. After k rows the low half is
    // zero, and dropping it is the division by 2^(32 k).
    for (int32_t i = 0; i < k; ++i)
        BigInteger::mulAddWords(t, tWords, size_t(i), t[i] * C.MontFactor, C.Modulus, size_t(k));
    TNistWords r = {}, u;
    for (int32_t i = 0; i < k; ++i)
        r[i] = t[k + i];
    uint32_t borrow = NistSubWords(C, u, r, C.Modulus);
    uint32_t takeU = nonZeroMask(t[2 * k]) | (borrow - 1);
    NistSelect(C, R, r, u, takeU);
    // The unused words are cleared because callers copy whole TNistWords arrays.
    for (int32_t i = k; i < 17; ++i)
        R[i] = 0;
    wipeAll(t);
    wipeAll(r);
    wipeAll(u);
}

namespace {

// t = t 2^steps mod m by that many modular doublings on 64-bit limbs: t = t + t mod m, taking
// t - m when the sum carried out or the subtraction did not borrow, as NistAddMod does.
template <int Limbs> void doubleRepeatedly(uint64_t* t, const uint64_t* m, int32_t steps) {
    uint64_t u[Limbs];
    for (int32_t step = 0; step < steps; ++step) {
        uint64_t carry = 0;
#pragma GCC unroll 9
        for (int j = 0; j < Limbs; ++j) {
            const uint64_t v = t[j];
            // The bit shifted out of one limb enters the next, and the last one left in carry
            // stands for 2^(64 Limbs). The result stays below m as long as t starts below m.
            t[j] = v << 1 | carry;
            carry = v >> 63;
        }
        uint64_t borrow = 0;
#pragma GCC unroll 9
        for (int j = 0; j < Limbs; ++j) {
            const unsigned __int128 d = (unsigned __int128)t[j] - m[j] - borrow;
            u[j] = uint64_t(d);
            borrow = uint64_t(d >> 64) & 1;
        }
        // A carry of 1 makes the first term all ones, and a borrow of 0 makes the second all ones;
        // t is kept only when there was no carry and the subtraction borrowed.
        const uint64_t takeU = (uint64_t(0) - carry) | (borrow - 1);
#pragma GCC unroll 9
        for (int j = 0; j < Limbs; ++j)
            t[j] = (t[j] & ~takeU) | (u[j] & takeU);
    }
    wipe(u, sizeof u);
}

} // namespace

void NistToMont(const TNistCurve& C, TNistWords& R, const TNistWords& A) {
    // The 32 WordCount doublings run on the words in pairs.
    uint64_t t[9] = {}, m[9] = {};
    for (int32_t i = 0; i < C.WordCount; ++i) {
        t[i / 2] |= uint64_t(A[i]) << (32 * (i % 2));
        m[i / 2] |= uint64_t(C.Modulus[i]) << (32 * (i % 2));
    }
    // The count follows the 32-bit words, not the limbs, since NistMontMul divides by 2^(32
    // WordCount). For P-521 that is 2^544, whereas nine full limbs would give 2^576 and values
    // that do not fit NistMontMul.
    const int32_t steps = 32 * C.WordCount;
    // Rounding up makes 8, 12 and 17 words into 4, 6 and 9 limbs; the odd 17th word fills the low
    // half of the ninth.
    switch ((C.WordCount + 1) / 2) {
    case 4:
        doubleRepeatedly<4>(t, m, steps);
        break;
    case 6:
        doubleRepeatedly<6>(t, m, steps);
        break;
    default:
        doubleRepeatedly<9>(t, m, steps);
        break;
    }
    // A has been read into t by now, so R may be A. The words above WordCount end up zero.
    std::memset(R, 0, sizeof(TNistWords));
    for (int32_t i = 0; i < C.WordCount; ++i)
        R[i] = uint32_t(t[i / 2] >> (32 * (i % 2)));
    wipeAll(t);
}

// Multiplying by a plain 1 leaves only the division by the radix that NistMontMul performs.
void NistFromMont(const TNistCurve& C, TNistWords& R, const TNistWords& A) {
    TNistWords one = {1};
    NistMontMul(C, R, A, one);
}

// Raises A to the power M - 2, which is the inverse for a prime M, with A and the result in
// Montgomery form. It squares and multiplies for every bit and picks the product by mask. For the
// exponent 5, binary 101, r goes through A, A^2 and A^5. A zero A gives zero, which
// multiplyToAffine relies on for infinity.
void NistInvert(const TNistCurve& C, TNistWords& R, const TNistWords& A) {
    TNistWords e, two = {2}, r, t;
    NistSubWords(C, e, C.Modulus, two);
    std::memcpy(r, C.One, sizeof r);
    for (int32_t bit = 32 * C.WordCount - 1; bit >= 0; --bit) {
        NistMontMul(C, r, r, r);
        NistMontMul(C, t, r, A);
        uint32_t mask = uint32_t(0) - ((e[bit / 32] >> (bit % 32)) & 1);
        NistSelect(C, r, r, t, mask);
    }
    std::memcpy(R, r, sizeof r);
    wipeAll(e);
    wipeAll(r);
    wipeAll(t);
}

// Reads the big-endian bytes from their end, so a short input is zero-extended at the top. At most
// 68 bytes, the size of 17 words, are used.
void NistBytesToWords(TNistWords& R, const uint8_t* Bytes, int32_t Offset, int32_t Count) {
    std::memset(R, 0, sizeof R);
    for (int32_t k = 0; k < Count && k < 68; ++k) {
        uint32_t byte = Bytes[Offset + Count - 1 - k];
        R[k / 4] |= byte << (8 * (k % 4));
    }
}

// Writes exactly Count bytes with leading zeros kept. Any higher bytes of A are not written, so
// the value must fit.
void NistWordsToBytes(const TNistWords& A, int32_t Count, uint8_t* Dest, int32_t Position) {
    for (int32_t k = 0; k < Count; ++k)
        Dest[Position + Count - 1 - k] = uint8_t(A[k / 4] >> (8 * (k % 4)));
}

int32_t NistBitLength(const TNistCurve& C, const TNistWords& A) {
    // Only the top word is looked at, so the result is exact only when that word is non-zero, as
    // it is for the moduli. For the P-521 order it is 1FF with 23 leading zeros, and 544 - 23
    // gives 521. The zero test is there because __builtin_clz is undefined for 0.
    uint32_t top = A[C.WordCount - 1];
    int32_t leadingZeros = top == 0 ? 32 : __builtin_clz(top);
    return C.WordCount * 32 - leadingZeros;
}

// One subtraction fully reduces only values below twice the modulus. Both uses meet this: a digest
// cut to the bit length of n, and an x coordinate below p, as p is less than 2n on these curves.
void NistReduceOnce(const TNistCurve& Ord, TNistWords& R, const TNistWords& A) {
    TNistWords u;
    uint32_t borrow = NistSubWords(Ord, u, A, Ord.Modulus);
    NistSelect(Ord, R, A, u, borrow - 1);
    wipeAll(u);
}

// The formulas for a = -3 need no special case for infinity: with Z = 0, Z3 = Y^2 - Y^2 - 0 is
// zero again. Results are gathered in locals first, so R may be P.
void NistPointDouble(const TNistCurve& C, TNistPoint& R, const TNistPoint& P) {
    TNistWords delta, gamma, beta, alpha, t1, t2, x3, y3, z3;
    TWipeGuard guard(delta, gamma, beta, alpha, t1, t2, x3, y3, z3);
    NistMontMul(C, delta, P.Z, P.Z);
    NistMontMul(C, gamma, P.Y, P.Y);
    NistMontMul(C, beta, P.X, gamma);
    NistSubMod(C, t1, P.X, delta);
    NistAddMod(C, t2, P.X, delta);
    NistMontMul(C, alpha, t1, t2);
    NistAddMod(C, t1, alpha, alpha);
    NistAddMod(C, alpha, t1, alpha); // alpha = 3 (X - delta)(X + delta)
    // X3 = alpha^2 - 8 beta
    NistMontMul(C, x3, alpha, alpha);
    NistAddMod(C, t1, beta, beta); // 2 beta
    // t1 has to keep 4 beta from here on, because Y3 uses it after X3 is known.
    NistAddMod(C, t1, t1, t1);     // 4 beta
    NistAddMod(C, t2, t1, t1);     // 8 beta
    NistSubMod(C, x3, x3, t2);
    // Z3 = (Y + Z)^2 - gamma - delta
    NistAddMod(C, z3, P.Y, P.Z);
    NistMontMul(C, z3, z3, z3);
    NistSubMod(C, z3, z3, gamma);
    NistSubMod(C, z3, z3, delta);
    // Y3 = alpha (4 beta - X3) - 8 gamma^2
    NistSubMod(C, t1, t1, x3);
    NistMontMul(C, y3, alpha, t1);
    NistMontMul(C, t2, gamma, gamma);
    NistAddMod(C, t2, t2, t2);
    NistAddMod(C, t2, t2, t2);
    NistAddMod(C, t2, t2, t2);
    NistSubMod(C, y3, y3, t2);
    std::memcpy(R.X, x3, sizeof x3);
    std::memcpy(R.Y, y3, sizeof y3);
    std::memcpy(R.Z, z3, sizeof z3);
}

// Computes the general sum, the doubling and infinity each time, then selects by mask, so it
// handles equal, opposite and infinite inputs without branching on them.
void NistPointAdd(const TNistCurve& C, TNistPoint& R, const TNistPoint& P, const TNistPoint& Q) {
    TNistWords z1z1, z2z2, u1, u2, s1, s2, h, r, hh, hhh, v, t;
    TNistPoint sum, dbl, inf;
    TWipeGuard guard(z1z1, z2z2, u1, u2, s1, s2, h, r, hh, hhh, v, t, sum, dbl, inf);
    NistMontMul(C, z1z1, P.Z, P.Z);
    NistMontMul(C, z2z2, Q.Z, Q.Z);
    NistMontMul(C, u1, P.X, z2z2);
    NistMontMul(C, u2, Q.X, z1z1);
    NistMontMul(C, t, Q.Z, z2z2);
    NistMontMul(C, s1, P.Y, t);
    NistMontMul(C, t, P.Z, z1z1);
    NistMontMul(C, s2, Q.Y, t);
    // h and r compare the two x and y values at a common Z. h = 0 means the same x, and then r = 0
    // tells equal points from opposite ones. The general formula fails there, as h = 0 makes Z3
    // zero.
    NistSubMod(C, h, u2, u1);
    NistSubMod(C, r, s2, s1);
    NistMontMul(C, hh, h, h);
    NistMontMul(C, hhh, h, hh);
    NistMontMul(C, v, u1, hh);
    // X3 = R^2 - HHH - 2V
    NistMontMul(C, sum.X, r, r);
    NistSubMod(C, sum.X, sum.X, hhh);
    NistSubMod(C, sum.X, sum.X, v);
    NistSubMod(C, sum.X, sum.X, v);
    // Y3 = R (V - X3) - S1 HHH
    NistSubMod(C, t, v, sum.X);
    NistMontMul(C, sum.Y, r, t);
    NistMontMul(C, t, s1, hhh);
    NistSubMod(C, sum.Y, sum.Y, t);
    // Z3 = Z1 Z2 H
    NistMontMul(C, t, P.Z, Q.Z);
    NistMontMul(C, sum.Z, t, h);

    NistPointDouble(C, dbl, P);
    // Infinity is written as (0, 1, 0); only Y is set here, so this relies on a default TNistPoint
    // having zero X and Z.
    std::memcpy(inf.Y, C.One, sizeof inf.Y);

    uint32_t hZero = NistIsZero(C, h);
    uint32_t rZero = NistIsZero(C, r);
    NistSelectPoint(C, sum, sum, inf, hZero & ~rZero);
    NistSelectPoint(C, sum, sum, dbl, hZero & rZero);
    // The checks for infinite inputs must come last, since h and r say nothing useful then. With P
    // = (0, 1, 0) and a finite Q, h is 0 and r is not, so infinity was selected above, and this
    // line replaces it with Q.
    NistSelectPoint(C, sum, sum, Q, NistIsZero(C, P.Z));
    NistSelectPoint(C, sum, sum, P, NistIsZero(C, Q.Z));
    R = sum;
}

// Reads ByteSize big-endian bytes from the top bit down, doubling and adding at every bit and
// keeping the sum only for a 1 bit. For a scalar ending in 101 the accumulator goes from infinity
// to P, 2P and 4P + P = 5P.
void NistScalarMult(const TNistCurve& C, TNistPoint& R, const TNistPoint& P,
                    const uint8_t* Scalar) {
    TNistPoint acc, d, s;
    TWipeGuard guard(acc, d, s);
    // acc starts at infinity, which needs the default X and Z to be zero; NistPointDouble keeps it
    // there through leading zero bits.
    std::memcpy(acc.Y, C.One, sizeof acc.Y);
    for (int32_t i = 0; i < C.ByteSize; ++i) {
        for (int b = 7; b >= 0; --b) {
            NistPointDouble(C, d, acc);
            NistPointAdd(C, s, d, P);
            uint32_t mask = uint32_t(0) - ((uint32_t(Scalar[i]) >> b) & 1);
            NistSelectPoint(C, acc, d, s, mask);
        }
    }
    R = acc;
}

// Divides by Z^2 and Z^3 with a single inversion. X and Y stay in Montgomery form, and both become
// zero when Z is zero.
void NistToAffine(const TNistCurve& C, TNistWords& X, TNistWords& Y, const TNistPoint& P) {
    TNistWords zi, zi2, zi3;
    TWipeGuard guard(zi, zi2, zi3);
    NistInvert(C, zi, P.Z);
    NistMontMul(C, zi2, zi, zi);
    NistMontMul(C, zi3, zi2, zi);
    NistMontMul(C, X, P.X, zi2);
    NistMontMul(C, Y, P.Y, zi3);
}

// Tests y^2 = x^3 - 3x + b. X, Y and C.B must all be in Montgomery form, so C has to be a prepared
// curve.
bool NistIsOnCurve(const TNistCurve& C, const TNistWords& X, const TNistWords& Y) {
    TNistWords lhs, rhs, t;
    TWipeGuard guard(lhs, rhs, t);
    NistMontMul(C, lhs, Y, Y);
    NistMontMul(C, t, X, X);
    NistMontMul(C, rhs, t, X);
    NistAddMod(C, t, X, X);
    NistAddMod(C, t, t, X);
    NistSubMod(C, rhs, rhs, t);
    NistAddMod(C, rhs, rhs, C.B);
    return NistEqual(C, lhs, rhs) != 0;
}

void NistLoadPrivateKey(const TNistCurve& C, TNistWords& D, const TBytes& PrivateKey) {
    if (int32_t(PrivateKey.size()) != C.ByteSize)
        fail("EC private key must be " + std::to_string(C.ByteSize) + " bytes");
    NistBytesToWords(D, PrivateKey.data(), 0, C.ByteSize);
    // Both range tests go into one mask, so the branch below shows only whether the key lies in 1
    // to n - 1, not which bound it missed.
    uint32_t valid = ~NistIsZero(C, D);
    TNistWords t;
    valid &= uint32_t(0) - NistSubWords(C, t, D, C.Order); // D < n
    wipeAll(t);
    if (valid == 0) {
        // D belongs to the caller, so the rejected key is cleared before the exception leaves.
        wipeAll(D);
        fail("EC private key is outside the valid range");
    }
}

void NistLoadPublicKey(const TNistCurve& C, TNistPoint& P, const TBytes& PublicKey) {
    // The length is tested first, so an empty key never reaches PublicKey[0]. The form is 04, then
    // x, then y, for example 65 bytes on P-256.
    if (int32_t(PublicKey.size()) != 2 * C.ByteSize + 1 || PublicKey[0] != 0x04)
        fail("EC public key must be an uncompressed point");
    TNistWords x, y;
    TWipeGuard guard(x, y);
    NistBytesToWords(x, PublicKey.data(), 1, C.ByteSize);
    NistBytesToWords(y, PublicKey.data(), 1 + C.ByteSize, C.ByteSize);
    // NistToMont expects values below the modulus, and without this test x and x + p could both
    // stand for the same coordinate.
    if (!NistLess(C, x, C.Modulus) || !NistLess(C, y, C.Modulus))
        fail("EC public key coordinates are outside the field");
    P = TNistPoint{};
    NistToMont(C, P.X, x);
    NistToMont(C, P.Y, y);
    std::memcpy(P.Z, C.One, sizeof P.Z);
    // This comes after the conversion because the curve test works on Montgomery values. P has
    // already been written when it throws.
    if (!NistIsOnCurve(C, P.X, P.Y))
        fail("EC public key is not on the selected curve");
}

void NistDigestToScalar(const TNistCurve& Ord, TNistWords& E, const TBytes& Digest) {
    TBytes bytes(Digest.begin(),
                 Digest.begin() + std::min<size_t>(Digest.size(), size_t(Ord.ByteSize)));
    int32_t bitLength = NistBitLength(Ord, Ord.Modulus);
    // P-521 gives 66 * 8 - 521 = 7 for a digest of 66 bytes or more, and -9 for one of 64 bytes,
    // which is used unshifted. For the other two curves it is never above 0.
    int32_t excess = int32_t(bytes.size()) * 8 - bitLength;
    if (excess > 0) {
        // Shift the big-endian number right by the excess bits.
        for (int32_t step = 0; step < excess; ++step) {
            uint8_t carry = 0;
            for (auto& b : bytes) {
                uint8_t next = uint8_t(b & 1);
                b = uint8_t(b >> 1 | carry << 7);
                carry = next;
            }
        }
    }
    TNistWords w;
    NistBytesToWords(w, bytes.data(), 0, int32_t(bytes.size()));
    NistReduceOnce(Ord, E, w);
    wipeAll(w);
    wipe(bytes.data(), bytes.size());
}

// Gives the content of a DER INTEGER without tag and length. Leading zero bytes go, but the loop
// stops at the last byte so that zero is still encoded as 00.
TBytes NistDerInteger(const TNistWords& A, int32_t ByteSize) {
    TBytes raw(static_cast<size_t>(ByteSize));
    NistWordsToBytes(A, ByteSize, raw.data(), 0);
    size_t first = 0;
    while (first + 1 < raw.size() && raw[first] == 0)
        ++first;
    TBytes out;
    // DER integers are signed, so a set top bit needs a zero byte in front: 80 becomes 00 80.
    if (raw[first] & 0x80)
        out.push_back(0);
    out.insert(out.end(), raw.begin() + long(first), raw.end());
    return out;
}

TBytes NistDerSignature(const TNistWords& R, const TNistWords& S, int32_t ByteSize) {
    TBytes r = NistDerInteger(R, ByteSize);
    TBytes s = NistDerInteger(S, ByteSize);
    size_t content = 2 + r.size() + 2 + s.size();
    TBytes out{0x30};
    // Lengths from 128 up take the prefix 81. P-256 reaches at most 2 + 33 + 2 + 33 = 70, while
    // P-521 can reach 2 + 66 + 2 + 66 = 136, written 81 88. One length byte is therefore enough.
    if (content >= 128)
        out.push_back(0x81);
    out.push_back(uint8_t(content));
    out.push_back(0x02);
    out.push_back(uint8_t(r.size()));
    out.insert(out.end(), r.begin(), r.end());
    out.push_back(0x02);
    out.push_back(uint8_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

namespace {

// The prepared curve of each code (and its order context), made once from the constant texts.
struct TPreparedCurve {
    TNistCurve Curve, Order;
};

TPreparedCurve prepare(int32_t Curve) {
    TPreparedCurve p;
    NistLoadCurve(p.Curve, Curve);
    NistPrepareCurve(p.Curve);
    NistPrepareOrder(p.Order, p.Curve);
    return p;
}

const TPreparedCurve& preparedCurve(int32_t Curve) {
    if (Curve < 0 || Curve > 2)
        fail("Unsupported NIST elliptic curve");
    // The first call prepares all three curves, and C++ runs this initialization once even when
    // threads race. Callers copy the entry, so their wipe guards clear the copy and not this
    // shared table.
    static const TPreparedCurve curves[3] = {prepare(0), prepare(1), prepare(2)};
    return curves[Curve];
}

// The affine Scalar x P (Montgomery form) into X, Y; false at infinity, with X and Y zero.
// isBasePoint: P is G, which P-256 multiplies by a table of its multiples. P-256 runs on 64-bit
// limbs, the other curves on the word arrays.
bool multiplyToAffine(const TNistCurve& C, TNistWords& X, TNistWords& Y, const TNistPoint& P,
                      const uint8_t* Scalar, bool isBasePoint) {
    // Eight words means P-256. Its routines report infinity with a non-zero result, so comparing
    // with 0 turns that into this function's true for a finite point.
    if (C.WordCount == 8)
        return (isBasePoint ? NistP256MultiplyBase(X, Y, Scalar)
                            : NistP256Multiply(X, Y, P, Scalar)) == 0;
    TNistPoint r;
    TWipeGuard guard(r);
    NistScalarMult(C, r, P, Scalar);
    // At infinity Z is zero and so are X and Y after the inversion.
    NistToAffine(C, X, Y, r);
    return NistIsZero(C, r.Z) == 0;
}

} // namespace

void NistPublicKey(TBytes& Result, int32_t Curve, const TBytes& PrivateKey) {
    TNistCurve c;
    TNistWords d, x, y;
    TNistPoint g;
    uint8_t scalar[68];
    TWipeGuard guard(c, d, x, y, g, scalar);
    c = preparedCurve(Curve).Curve;
    // This also checks the key's length, so it must run before the copy into the fixed 68-byte
    // scalar.
    NistLoadPrivateKey(c, d, PrivateKey);
    std::memcpy(g.X, c.Gx, sizeof g.X);
    std::memcpy(g.Y, c.Gy, sizeof g.Y);
    std::memcpy(g.Z, c.One, sizeof g.Z);
    std::memcpy(scalar, PrivateKey.data(), size_t(c.ByteSize));
    // The scalar is between 1 and n - 1 and G has order n, so infinity is not expected here; the
    // test guards against a wrong result being encoded.
    if (!multiplyToAffine(c, x, y, g, scalar, true))
        fail("EC public-key derivation produced the point at infinity");
    NistFromMont(c, x, x);
    NistFromMont(c, y, y);
    Result.assign(size_t(2 * c.ByteSize + 1), 0);
    Result[0] = 0x04;
    NistWordsToBytes(x, c.ByteSize, Result.data(), 1);
    NistWordsToBytes(y, c.ByteSize, Result.data(), 1 + c.ByteSize);
}

void NistSharedSecret(TBytes& Result, int32_t Curve, const TBytes& PrivateKey,
                      const TBytes& PeerPublicKey) {
    TNistCurve c;
    TNistWords d, x, y;
    TNistPoint peer;
    uint8_t scalar[68];
    TWipeGuard guard(c, d, x, y, peer, scalar);
    c = preparedCurve(Curve).Curve;
    NistLoadPrivateKey(c, d, PrivateKey);
    // The peer's point is checked for range and curve before the private scalar is applied to it.
    NistLoadPublicKey(c, peer, PeerPublicKey);
    std::memcpy(scalar, PrivateKey.data(), size_t(c.ByteSize));
    if (!multiplyToAffine(c, x, y, peer, scalar, false))
        fail("ECDH produced the point at infinity");
    NistFromMont(c, x, x);
    // The result is the bare x coordinate at full width with leading zeros kept, and no key
    // derivation is applied.
    Result.assign(size_t(c.ByteSize), 0);
    NistWordsToBytes(x, c.ByteSize, Result.data(), 0);
}

void NistSign(TBytes& Signature, int32_t Curve, const TBytes& Digest, const TBytes& PrivateKey) {
    TNistCurve c, ord;
    TNistWords d, e, k, x, y, r, s, dm, em, km, rm, kinv, t;
    TNistPoint g;
    uint8_t nonce[68];
    TWipeGuard guard(c, ord, d, e, k, x, y, r, s, dm, em, km, rm, kinv, t, g, nonce);
    c = preparedCurve(Curve).Curve;
    ord = preparedCurve(Curve).Order;
    NistLoadPrivateKey(c, d, PrivateKey);
    NistDigestToScalar(ord, e, Digest);
    // d and e do not change between attempts, so their Montgomery forms modulo n are made once,
    // outside the loop.
    NistToMont(ord, dm, d);
    NistToMont(ord, em, e);
    std::memcpy(g.X, c.Gx, sizeof g.X);
    std::memcpy(g.Y, c.Gy, sizeof g.Y);
    std::memcpy(g.Z, c.One, sizeof g.Z);

    const int32_t bitLength = NistBitLength(ord, ord.Modulus);
    // Clears the bits above the length of n. For P-521 this is FF >> 7 = 01; without it only about
    // one 528-bit draw in 128 would fall below n. For P-256 and P-384 the mask is FF.
    const uint8_t topMask = uint8_t(0xFF >> (8 * c.ByteSize - bitLength));
    for (int attempt = 0; attempt < 128; ++attempt) {
        Corvane::Crypto::Rng::FillRandom(nonce, c.ByteSize);
        nonce[0] &= topMask;
        NistBytesToWords(k, nonce, 0, c.ByteSize);
        // An out-of-range nonce is drawn again and not reduced modulo n, which would make some
        // values more likely than others.
        if (NistIsZero(ord, k) || !NistLess(ord, k, ord.Modulus))
            continue;
        // At infinity x is zero, so r is zero and the next attempt follows.
        multiplyToAffine(c, x, y, g, nonce, true);
        // x leaves the field's Montgomery form first, since r is the plain coordinate taken modulo
        // n, and the two contexts have different moduli.
        NistFromMont(c, x, x);
        NistReduceOnce(ord, r, x);
        if (NistIsZero(ord, r))
            continue;
        NistToMont(ord, km, k);
        NistToMont(ord, rm, r);
        // Either branch must leave the inverse in Montgomery form modulo n, as NistMontMul below
        // multiplies it with another such value.
        if (c.WordCount == 8)
            NistP256InvertOrder(kinv, km);
        else
            NistInvert(ord, kinv, km);
        // Computes s = k^-1 (e + r d) mod n. Factors in Montgomery form give a product in the same
        // form, so a single conversion at the end yields s. A zero r or s is not a valid signature
        // and leads to a new nonce.
        NistMontMul(ord, t, rm, dm);
        NistAddMod(ord, t, em, t);
        NistMontMul(ord, t, kinv, t);
        NistFromMont(ord, s, t);
        if (NistIsZero(ord, s))
            continue;
        Signature = NistDerSignature(r, s, c.ByteSize);
        return;
    }
    fail("Unable to generate an ECDSA nonce");
}

} // namespace Corvane::Crypto::Backend
