#pragma once
// Word routines (rotation, byte order, big-endian stores, constant-time difference, wiping of
// secret material) and TBigInteger, the arbitrary-precision signed integer.

#include "Corvane.Crypto.Types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Corvane::Crypto::BigInteger {

inline uint32_t RotateLeft32(uint32_t x, unsigned n) {
    n &= 31;
    return (x << n) | (x >> ((32 - n) & 31));
}
inline uint32_t RotateRight32(uint32_t x, unsigned n) { return RotateLeft32(x, 32 - (n & 31)); }
inline uint64_t RotateRight64(uint64_t x, unsigned n) {
    n &= 63;
    return (x >> n) | (x << ((64 - n) & 63));
}
inline uint32_t ByteSwap32(uint32_t x) { return __builtin_bswap32(x); }
inline uint64_t ByteSwap64(uint64_t x) { return __builtin_bswap64(x); }

// Adds factor * x[0..count) into t from word at, then carries on through t[tWords - 1], so the
// time does not depend on the values. The caller sizes t so that nothing carries out of it.
inline void mulAddWords(uint32_t* t, size_t tWords, size_t at, uint32_t factor, const uint32_t* x,
                        size_t count) {
    uint64_t carry = 0;
    for (size_t j = 0; j < count; ++j) {
        uint64_t v = uint64_t(factor) * x[j] + t[at + j] + carry;
        t[at + j] = uint32_t(v);
        carry = v >> 32;
    }
    for (size_t j = at + count; j < tWords; ++j) {
        uint64_t v = uint64_t(t[j]) + carry;
        t[j] = uint32_t(v);
        carry = v >> 32;
    }
}

// -1 / odd modulo 2^32, the word factor of a Montgomery reduction (Newton steps, each doubling
// the correct low bits). The caller checks that odd is odd.
inline uint32_t negInverseWord(uint32_t odd) {
    uint32_t x = 1;
    for (int i = 0; i < 5; ++i)
        x = x * (2 - odd * x);
    return uint32_t(0) - x;
}

// Dest[i] = ByteSwap(Source[i]); Source and Dest may be the same array.
void ByteSwapWords32(const uint32_t* source, uint32_t* dest, size_t count);
void ByteSwapWords64(const uint64_t* source, uint64_t* dest, size_t count);

// Xors count bytes of data into buffer starting at word wordIndex: whole words first (native
// order), then the tail bytes into the bytes that follow. Does nothing for a null buffer.
void XorBytesIntoWords(uint32_t* buffer, size_t wordIndex, const uint8_t* data, size_t count);

// OR of a[i] ^ b[i] over all len bytes: 0 exactly when equal. Always reads every byte.
uint8_t DiffBytes(const uint8_t* a, const uint8_t* b, size_t len);

void PutUInt32BE(uint32_t value, uint8_t* buffer, size_t pos);
void PutUInt64BE(uint64_t value, uint8_t* buffer, size_t pos);
uint32_t GetUInt32BE(const uint8_t* buffer, size_t pos);
uint64_t GetUInt64BE(const uint8_t* buffer, size_t pos);
uint32_t GetUInt32LE(const uint8_t* buffer, size_t pos);
void PutUInt32LE(uint32_t value, uint8_t* buffer, size_t pos);

// Zero-fills memory in a way the compiler cannot drop as a dead store.
void SecureZero(void* data, size_t size);

// Zero-fill, then empty.
void WipeWords(TLongWordArr& words);
void WipeBytes(TBytes& bytes);

} // namespace Corvane::Crypto::BigInteger


class TBigInteger;
using PBigInteger = std::unique_ptr<TBigInteger>;

// Arbitrary-precision signed integer in two's complement words, least significant first, with
// the sign word at index DataLength. Operations return new values owned by the caller.
// Failures raise ECorvaneCryptoError with a TCorvaneCryptoErrorCode.
class TBigInteger {
public:
    TBigInteger(); // an empty container: no words, reads as non-negative, BitLength 0
    ~TBigInteger();
    TBigInteger(const TBigInteger&) = delete;
    TBigInteger& operator=(const TBigInteger&) = delete;

    static PBigInteger CreateFromInt64(int64_t Value);
    static PBigInteger CreateFromValue(uint64_t Value, bool AsUnsigned);
    static PBigInteger CreateCopy(const TBigInteger& Source);
    // seInvalidIntegerRadix, seInvalidInputArgs, seNegativeUnderflow, sePositiveOverflow.
    static PBigInteger CreateFromText(const std::string& Text, int32_t Radix);
    static PBigInteger CreateFromBytes(const TBytes& Bytes);
    // seInvalidInputArgs for a range outside the array.
    static PBigInteger CreateFromBytes(const TBytes& Bytes, int32_t Offset, int32_t Count);

    static PBigInteger Add(const TBigInteger& A, const TBigInteger& B);
    static PBigInteger Subtract(const TBigInteger& A, const TBigInteger& B);
    static PBigInteger Negate(const TBigInteger& A);
    static PBigInteger Multiply(const TBigInteger& A, const TBigInteger& B);
    static PBigInteger MultiplyInt(const TBigInteger& A, int64_t N);
    // Quotient truncated toward zero. Throws Exception "Division by zero" for a zero divisor
    // (Modulo too).
    static PBigInteger Divide(const TBigInteger& A, const TBigInteger& B);
    // Least non-negative residue modulo abs(B).
    static PBigInteger Modulo(const TBigInteger& A, const TBigInteger& B);
    static PBigInteger ShiftLeft(const TBigInteger& A, uint32_t Bits);
    static PBigInteger ShiftRight(const TBigInteger& A, uint32_t Bits);
    static bool SameValue(const TBigInteger& A, const TBigInteger* B);
    static bool GreaterThan(const TBigInteger& A, const TBigInteger& B);
    static bool LessThan(const TBigInteger& A, const TBigInteger& B);
    static bool GreaterOrEqual(const TBigInteger& A, const TBigInteger& B);

    // Modular arithmetic. The modulus caches its Barrett constants on first use; any thread
    // may reduce by a shared modulus.
    void PrepareBarrett() const;
    // X mod M for 0 <= X < 2^(64k + 1), k = M.DataLength; seInvalidInputArgs when M is not
    // prepared.
    static PBigInteger BarrettReduce(const TBigInteger& X, const TBigInteger& M);
    static PBigInteger MulMod(const TBigInteger& A, const TBigInteger& B, const TBigInteger& M);
    // seNegativeExponent for a negative base or exponent.
    static PBigInteger ModPow(const TBigInteger& Base, const TBigInteger& Exponent,
                              const TBigInteger& Modulus);
    // seValueHasNoInverse when A and M are not coprime.
    static PBigInteger ModInverse(const TBigInteger& A, const TBigInteger& M);

    bool IsNegative() const;
    bool IsNegativeOrZero() const;
    bool IsOdd() const;
    int32_t LowWord() const;
    bool TestBit(uint32_t Index) const;
    // seNegativeUnderflow for a negative value.
    int32_t BitLength() const;
    std::string ToString() const { return ToRadixString(10); }
    std::string ToRadixString(int32_t Radix) const;
    // Big-endian magnitude in Length bytes, or the minimal length for -1.
    void ToBytes(TBytes& Bytes, int32_t Length) const;
    void SetZero();
    void Normalize();
    void Assign(const TBigInteger& Source);

    TLongWordArr Data;
    int32_t DataLength = 0;

private:
    void dropBarrett();
    friend class TBigIntegerModular;

    // The Barrett constant floor(2^(64k) / value), computed once under the lock; reductions
    // only read it, so they run in parallel.
    mutable std::mutex m_lock;
    mutable std::atomic<bool> m_barrettReady{false};
    mutable PBigInteger m_barrettMu;
};
