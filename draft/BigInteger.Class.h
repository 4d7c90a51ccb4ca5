// ---- appended to Corvane.Crypto.BigInteger.h ----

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
    // Quotient truncated toward zero. Throws std::domain_error for a zero divisor.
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
