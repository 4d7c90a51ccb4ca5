// TBigInteger modular arithmetic: Barrett reduction with a cached constant per modulus,
// modular multiplication, exponentiation and inverse.

#include "Corvane.Crypto.BigInteger.h"

#include "Corvane.Crypto.Support.h"

class TBigIntegerModular {
public:
    static const TBigInteger& mu(const TBigInteger& m) { return *m.m_barrettMu; }
    static bool ready(const TBigInteger& m) { return m.m_barrettReady.load(); }
};

namespace {

[[noreturn]] void fail(TCorvaneCryptoErrorCode code) {
    throw ECorvaneCryptoError::CreateCode(code);
}

// The value formed by words [from, to) of x (zero when the range is empty).
PBigInteger wordRange(const TBigInteger& x, int32_t from, int32_t to) {
    TBytes none;
    auto r = TBigInteger::CreateFromBytes(none);
    if (to > from) {
        r->Data.assign(x.Data.begin() + from, x.Data.begin() + to);
        r->Data.push_back(0);
        r->DataLength = to - from;
        r->Normalize();
    }
    return r;
}

} // namespace

void TBigInteger::PrepareBarrett() const {
    if (m_barrettReady)
        return;
    std::scoped_lock lock(m_lock);
    if (m_barrettReady)
        return;
    const int32_t k = DataLength;
    TBigInteger power;
    power.Data.assign(size_t(2 * k + 2), 0);
    power.Data[size_t(2 * k)] = 1;
    power.DataLength = 2 * k + 1;
    m_barrettMu = Divide(power, *this);
    m_barrettReady = true;
}

PBigInteger TBigInteger::BarrettReduce(const TBigInteger& X, const TBigInteger& M) {
    if (!TBigIntegerModular::ready(M))
        fail(seInvalidInputArgs);
    const int32_t k = M.DataLength;
    const int32_t n = X.DataLength;
    auto q1 = wordRange(X, k - 1, n);
    auto q2 = Multiply(*q1, TBigIntegerModular::mu(M));
    auto q3 = wordRange(*q2, k + 1, q2->DataLength);
    auto r1 = wordRange(X, 0, std::min(k + 1, n));
    auto product = Multiply(*q3, M);
    auto r2 = wordRange(*product, 0, std::min(k + 1, product->DataLength));
    auto r = Subtract(*r1, *r2);
    if (r->IsNegative()) {
        TBigInteger power;
        power.Data.assign(size_t(k + 3), 0);
        power.Data[size_t(k + 1)] = 1;
        power.DataLength = k + 2;
        r = Add(*r, power);
    }
    while (GreaterOrEqual(*r, M))
        r = Subtract(*r, M);
    return r;
}

PBigInteger TBigInteger::MulMod(const TBigInteger& A, const TBigInteger& B, const TBigInteger& M) {
    return BarrettReduce(*Multiply(A, B), M);
}

PBigInteger TBigInteger::ModPow(const TBigInteger& Base, const TBigInteger& Exponent,
                                const TBigInteger& Modulus) {
    if (Exponent.IsNegative() || Base.IsNegative())
        fail(seNegativeExponent);
    PBigInteger negated;
    const TBigInteger* m = &Modulus;
    if (Modulus.IsNegative()) {
        negated = Negate(Modulus);
        m = negated.get();
    }
    m->PrepareBarrett();
    const int32_t bits = Exponent.BitLength();
    auto a = Modulo(Base, *m);
    auto result = Modulo(*CreateFromInt64(1), *m);
    auto reduce = [&](PBigInteger product) {
        return product->DataLength < m->DataLength ? std::move(product)
                                                   : BarrettReduce(*product, *m);
    };
    auto one = CreateFromInt64(1);
    for (int32_t bit = 0; bit < bits; ++bit) {
        if (Exponent.TestBit(uint32_t(bit)))
            result = reduce(Multiply(*result, *a));
        if (bit + 1 == bits)
            break;
        a = reduce(Multiply(*a, *a));
        if (SameValue(*a, one.get()))
            break;
    }
    return result;
}

PBigInteger TBigInteger::ModInverse(const TBigInteger& A, const TBigInteger& M) {
    // Extended Euclid keeping only the coefficient of A, reduced modulo M at each step.
    auto one = CreateFromInt64(1);
    if (SameValue(A, one.get()))
        return one;
    auto r0 = CreateCopy(M);
    auto r1 = Modulo(A, M);
    auto t0 = CreateFromInt64(0);
    auto t1 = CreateFromInt64(1);
    while (!r1->IsNegativeOrZero()) {
        auto q = Divide(*r0, *r1);
        auto r2 = Subtract(*r0, *Multiply(*q, *r1));
        auto t2 = Modulo(*Subtract(*t0, *Multiply(*q, *t1)), M);
        r0 = std::move(r1);
        r1 = std::move(r2);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
    if (!SameValue(*r0, one.get()))
        fail(seValueHasNoInverse);
    return Modulo(*t0, M);
}
