/*
 * Implements arithmetic on short Weierstrass curves over a prime field, with points held as X, Y,
 * Z where the affine point is (X/Z^2, Y/Z^3). MultiplyPoint recodes the scalar into signed digits
 * and combines DoublePoint and AddPoints, then normalizes the result to Z = 1. Verify builds on it
 * after parsing a DER signature, while Sign hands the work to the backend. Field operations reduce
 * modulo the curve's P, which PrepareField must have prepared beforehand.
 */
#include "Corvane.Crypto.EcCryptography.h"

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.Support.h"

namespace {

[[noreturn]] void fail(TCorvaneCryptoErrorCode code) {
    throw ECorvaneCryptoError::CreateCode(code);
}

PBigInteger copyOf(const PBigInteger& v) {
    return v ? TBigInteger::CreateCopy(*v) : nullptr;
}

PBigInteger num(int64_t v) {
    return TBigInteger::CreateFromInt64(v);
}

// There is no direct zero test in use here, so zero is taken as "negative or zero" without
// "negative".
bool isZero(const TBigInteger& v) {
    return v.IsNegativeOrZero() && !v.IsNegative();
}

bool isOne(const TBigInteger& v) {
    return TBigInteger::SameValue(v, num(1).get());
}

const TCorvaneCryptoECPointBI& asPointBI(const TCorvaneCryptoCustomECPoint& point) {
    auto* p = dynamic_cast<const TCorvaneCryptoECPointBI*>(&point);
    if (!p)
        fail(seInvalidInputArgs);
    return *p;
}

// Field arithmetic modulo a prepared prime.
struct TField {
    // Held by reference, so a TField must not outlive the curve's P. The methods below create one
    // on the stack per call.
    const TBigInteger& p;

    PBigInteger mul(const TBigInteger& a, const TBigInteger& b) const {
        return TBigInteger::MulMod(a, b, p);
    }
    PBigInteger sq(const TBigInteger& a) const { return mul(a, a); }
    // a - b lifted into 0 .. p-1 (a, b in 0 .. p-1).
    PBigInteger sub(const TBigInteger& a, const TBigInteger& b) const {
        auto r = TBigInteger::Subtract(a, b);
        return r->IsNegative() ? TBigInteger::Add(*r, p) : std::move(r);
    }
    PBigInteger reduce(const TBigInteger& a) const { return TBigInteger::Modulo(a, p); }
    PBigInteger times(const TBigInteger& a, int64_t k) const {
        return reduce(*TBigInteger::MultiplyInt(a, k));
    }
};

// Infinity is written as (0, 0, 0). Clearing X and Y too lets IsEqual match two such points, since
// it compares all coordinates.
void setInfinity(TCorvaneCryptoECPointBI& point) {
    point.X = num(0);
    point.Y = num(0);
    point.Z = num(0);
}

} // namespace

// Makes deep copies, so later changes to one point don't reach the other. A null source leaves the
// point as it was, and a point of another class throws.
void TCorvaneCryptoECPointBI::Assign(const TCorvaneCryptoCustomECPoint* Source) {
    if (!Source)
        return;
    auto* other = dynamic_cast<const TCorvaneCryptoECPointBI*>(Source);
    if (!other)
        throw EConvertError(std::string("Cannot assign ") + Source->ClassName() + " to " +
                            ClassName());
    if (other == this)
        return;
    X = copyOf(other->X);
    Y = copyOf(other->Y);
    Z = copyOf(other->Z);
}

bool TCorvaneCryptoECPointBI::IsEqual(const TCorvaneCryptoCustomECPoint* Other) const {
    auto* other = dynamic_cast<const TCorvaneCryptoECPointBI*>(Other);
    if (!other)
        return false;
    // A coordinate unset on this side matches anything, so the result can depend on which point is
    // asked. The numbers are compared as stored: one affine point held with two different Z values
    // counts as unequal, a case AddPoints handles itself.
    auto same = [](const PBigInteger& mine, const PBigInteger& theirs) {
        return !mine || (theirs && TBigInteger::SameValue(*mine, theirs.get()));
    };
    return same(X, other->X) && same(Y, other->Y) && same(Z, other->Z);
}

void TCorvaneCryptoCustomECCryptography::Assign(const TCorvaneCryptoCustomECCryptography* Source) {
    if (!Source)
        return;
    // Class names must match exactly, so even a derived curve class can't be assigned to its base.
    if (std::string(Source->ClassName()) != ClassName())
        throw EConvertError(std::string("Cannot assign ") + Source->ClassName() + " to " +
                            ClassName());
    Initialized = Source->Initialized;
    KeySize = Source->KeySize;
}

TCorvaneCryptoECCryptographyBI::TCorvaneCryptoECCryptographyBI(
    const TCorvaneCryptoECParameters& Params)
    : TCorvaneCryptoCustomECCryptography(Params) {
    P = TBigInteger::CreateFromText(Params.P, 16);
    A = TBigInteger::CreateFromText(Params.A, 16);
    B = TBigInteger::CreateFromText(Params.B, 16);
    N = TBigInteger::CreateFromText(Params.N, 16);
    G = std::make_unique<TCorvaneCryptoECPointBI>();
    G->X = TBigInteger::CreateFromText(Params.Gx, 16);
    G->Y = TBigInteger::CreateFromText(Params.Gy, 16);
    G->Z = num(1);
}

TCorvaneCryptoECCryptographyFp::TCorvaneCryptoECCryptographyFp(
    const TCorvaneCryptoECParameters& Params)
    : TCorvaneCryptoECCryptographyBI(Params) {
    // Called here because during the base constructor the object is not yet of this class, and a
    // call there would not reach this version.
    PrepareField();
}

void TCorvaneCryptoECCryptographyBI::Assign(const TCorvaneCryptoCustomECCryptography* Source) {
    if (!Source)
        return;
    // Runs first because it throws on a class mismatch, before any parameter is replaced.
    TCorvaneCryptoCustomECCryptography::Assign(Source);
    auto* other = dynamic_cast<const TCorvaneCryptoECCryptographyBI*>(Source);
    if (!other || other == this)
        return;
    P = copyOf(other->P);
    A = copyOf(other->A);
    B = copyOf(other->B);
    N = copyOf(other->N);
    G = std::make_unique<TCorvaneCryptoECPointBI>();
    G->Assign(other->G.get());
    // P is now a different number object, so the preparation is run on it again.
    PrepareField();
}

bool TCorvaneCryptoECCryptographyBI::IsEqual(
    const TCorvaneCryptoCustomECCryptography* Other) const {
    auto* other = dynamic_cast<const TCorvaneCryptoECCryptographyBI*>(Other);
    if (!other || std::string(other->ClassName()) != ClassName() || other->KeySize != KeySize)
        return false;
    // Stricter than the point comparison: a parameter missing on either side makes the curves
    // unequal.
    auto same = [](const PBigInteger& a, const PBigInteger& b) {
        return a && b && TBigInteger::SameValue(*a, b.get());
    };
    return same(P, other->P) && same(A, other->A) && same(B, other->B) && same(N, other->N) && G &&
           G->IsEqual(other->G.get());
}

PCorvaneCryptoECPointBI
TCorvaneCryptoECCryptographyBI::MultiplyPoint(const TCorvaneCryptoCustomECPoint& Point,
                                              const TBigInteger& Scalar) const {
    const TCorvaneCryptoECPointBI& point = asPointBI(Point);
    // A non-negative number with bit length 1 can only be 1, so this demands a normalized point.
    // Infinity, with Z = 0, is refused as well.
    if (!point.Z || point.Z->BitLength() != 1)
        fail(seInvalidInputArgs);
    std::vector<int8_t> digits = Corvane::Crypto::EcCryptography::RecodeScalar(Scalar);

    // Digits are odd or zero, so only odd multiples are needed. Adding twice the point at each
    // step fills table[j] with (2j + 1) times the point: 1, 3, 5, up to 15.
    TCorvaneCryptoECPointBI twice;
    DoublePoint(point, twice);
    std::vector<TCorvaneCryptoECPointBI> table(8);
    table[0].Assign(&point);
    for (size_t j = 1; j < table.size(); ++j)
        AddPoints(table[j - 1], twice, table[j]);
    // Entries with Z = 1 let AddPoints take its shorter branches in the main loop. Entries at
    // infinity are skipped because NormalizePoint throws on them.
    if (NeedsNormalizedTable())
        for (auto& entry : table)
            if (!entry.AtInfinity())
                NormalizePoint(entry);

    auto acc = std::make_unique<TCorvaneCryptoECPointBI>();
    bool started = false, negative = false;
    // Goes from the highest digit down, doubling once per digit after the first nonzero one.
    // Leading zeros cost nothing, as there is nothing to double yet.
    for (size_t i = digits.size(); i-- > 0;) {
        if (started) {
            TCorvaneCryptoECPointBI doubled;
            DoublePoint(*acc, doubled);
            acc->Assign(&doubled);
        }
        int d = digits[i];
        if (d == 0)
            continue;
        bool digitNegative = d < 0;
        // Table entries are never negated. Instead the accumulator flips sign, and negative
        // records that it holds minus the true value. For 55, recoded as 64 - 9, it reaches 64
        // times the point, flips to -64, adds 9 to get -55, and is flipped back at the end.
        if (digitNegative != negative) {
            if (started)
                NegatePoint(*acc);
            negative = digitNegative;
        }
        // Maps an odd digit to its table row: 9 / 2 is 4, which holds 9 times the point, and 15
        // gives the last row, 7.
        const TCorvaneCryptoECPointBI& entry = table[size_t(std::abs(d) / 2)];
        if (!started) {
            acc->Assign(&entry);
            started = true;
        } else {
            TCorvaneCryptoECPointBI sum;
            AddPoints(*acc, entry, sum);
            acc->Assign(&sum);
        }
    }
    // A zero scalar has no digits and never starts. Both cases return here because NormalizePoint
    // throws at infinity.
    if (!started || acc->AtInfinity()) {
        setInfinity(*acc);
        return acc;
    }
    if (negative)
        NegatePoint(*acc);
    NormalizePoint(*acc);
    return acc;
}

PCorvaneCryptoECPointBI TCorvaneCryptoECCryptographyBI::DecodePoint(const TBytes& Bytes,
                                                                    int32_t Offset,
                                                                    int32_t Count) const {
    // The offset is compared with the size first, so the unsigned subtraction after it can't wrap
    // around.
    if (Offset < 0 || Count < 0 || size_t(Offset) > Bytes.size() ||
        Bytes.size() - size_t(Offset) < size_t(Count))
        fail(seInvalidEcPointFormat);
    auto point = std::make_unique<TCorvaneCryptoECPointBI>();
    if (Count == 1 && Bytes[size_t(Offset)] == 0) {
        setInfinity(*point);
        return point;
    }
    // Only the uncompressed form is accepted: the byte 0x04 and two coordinates of KeySize bytes,
    // 65 bytes in all for a 32-byte field.
    if (Count != 2 * KeySize + 1 || Bytes[size_t(Offset)] != 0x04)
        fail(seInvalidEcPointFormat);
    point->X = TBigInteger::CreateFromBytes(Bytes, Offset + 1, KeySize);
    point->Y = TBigInteger::CreateFromBytes(Bytes, Offset + 1 + KeySize, KeySize);
    point->Z = num(isZero(*point->X) && isZero(*point->Y) ? 0 : 1);
    // Coordinates must be below P, or x and x + P would encode the same point. The curve equation
    // is checked last and without it a caller could multiply a point that belongs to a different
    // curve.
    if (TBigInteger::GreaterOrEqual(*point->X, *P) || TBigInteger::GreaterOrEqual(*point->Y, *P) ||
        !IsOnCurve(point.get()))
        fail(seInvalidEcPointFormat);
    return point;
}

// Writes X and Y as they stand without looking at Z beyond the infinity test, so the point must be
// normalized. The results of MultiplyPoint and DecodePoint are.
TBytes TCorvaneCryptoECCryptographyBI::EncodePoint(const TCorvaneCryptoCustomECPoint& Point) const {
    const TCorvaneCryptoECPointBI& point = asPointBI(Point);
    if (point.AtInfinity())
        return TBytes{0};
    TBytes x, y;
    point.X->ToBytes(x, KeySize);
    point.Y->ToBytes(y, KeySize);
    TBytes out{0x04};
    out.insert(out.end(), x.begin(), x.end());
    out.insert(out.end(), y.begin(), y.end());
    return out;
}

void TCorvaneCryptoECCryptographyBI::GenerateKey() const {
    throw ECorvaneCryptoError("Use the Corvane.Crypto facade to generate NIST EC keys");
}

void TCorvaneCryptoECCryptographyBI::Sign(TBytes& Signature, const TBytes& Digest,
                                          const TBigInteger& PrivateKey) const {
    // The backend is addressed by curve index, which is derived from the field size: 32, 48 and 66
    // bytes give 0, 1 and 2.
    int32_t curve = KeySize == 32 ? 0 : KeySize == 48 ? 1 : KeySize == 66 ? 2 : -1;
    if (curve < 0)
        throw ECorvaneCryptoError("Unsupported ECDSA curve size");
    TBytes key;
    PrivateKey.ToBytes(key, KeySize);
    // The encoded private key is wiped on both paths, and the backend's exception is passed on
    // unchanged.
    try {
        Corvane::Crypto::Backend::NistSign(Signature, curve, Digest, key);
    } catch (...) {
        Corvane::Crypto::BigInteger::WipeBytes(key);
        throw;
    }
    Corvane::Crypto::BigInteger::WipeBytes(key);
}

bool TCorvaneCryptoECCryptographyBI::Verify(const TBytes& Digest, const TBytes& Signature,
                                            const TCorvaneCryptoCustomECPoint& PublicPoint) const {
    // ECDSA uses the leftmost bits of the digest, as many as N has. Bytes beyond KeySize are
    // dropped first, then the remaining excess is shifted out: 66 bytes are 528 bits, so a 521-bit
    // N needs a shift by 7. A shorter digest is used whole.
    const size_t take = std::min(Digest.size(), size_t(std::max(KeySize, 0)));
    auto e = TBigInteger::CreateFromBytes(Digest, 0, int32_t(take));
    const int32_t excess = int32_t(8 * take) - N->BitLength();
    if (excess > 0)
        e = TBigInteger::ShiftRight(*e, uint32_t(excess));

    TBytes rBytes, sBytes;
    if (!Corvane::Crypto::EcCryptography::ParseDerSignature(Signature, rBytes, sBytes))
        return false;
    auto r = TBigInteger::CreateFromBytes(rBytes);
    auto s = TBigInteger::CreateFromBytes(sBytes);
    // Both values must lie in 1 .. n-1. This also has to come before the inversion, since zero has
    // no inverse.
    if (isZero(*r) || isZero(*s) || TBigInteger::GreaterOrEqual(*r, *N) ||
        TBigInteger::GreaterOrEqual(*s, *N))
        return false;
    // With w = 1/s mod n, the point to check is (e w) G + (r w) Q, where Q is the public point.
    auto w = TBigInteger::ModInverse(*s, *N);
    auto u1 = TBigInteger::Modulo(*TBigInteger::Multiply(*e, *w), *N);
    auto u2 = TBigInteger::Modulo(*TBigInteger::Multiply(*r, *w), *N);
    // u1 G is the point at infinity when the digest is 0 mod n; the sum still decides.
    auto q1 = MultiplyPoint(*G, *u1);
    auto q2 = MultiplyPoint(PublicPoint, *u2);
    if (q2->AtInfinity())
        return false;
    TCorvaneCryptoECPointBI sum;
    AddPoints(*q1, *q2, sum);
    if (sum.AtInfinity())
        return false;
    NormalizePoint(sum);
    // X is a field element below p and can be at or above n, while r is below n. Both are
    // therefore compared modulo n.
    return TBigInteger::SameValue(*TBigInteger::Modulo(*sum.X, *N), r.get());
}

void TCorvaneCryptoECCryptographyFp::PrepareField() const {
    if (!P)
        fail(seEcNotInitialized);
    P->PrepareBarrett();
}

void TCorvaneCryptoECCryptographyFp::NegatePoint(TCorvaneCryptoECPointBI& Point) const {
    // The negative of (x, y) is (x, p - y). Y = 0 is left alone because p - 0 would be p, outside
    // the range 0 .. p-1 that the field operations expect.
    if (Point.Y && !isZero(*Point.Y) && !Point.AtInfinity())
        Point.Y = TBigInteger::Subtract(*P, *Point.Y);
}

// Divides X by Z^2 and Y by Z^3 with a single inversion, the costliest step. With p = 7, X = 5 and
// Z = 2, the inverse is 4, its square is 2, and X becomes 10 mod 7 = 3.
void TCorvaneCryptoECCryptographyFp::NormalizePoint(TCorvaneCryptoECPointBI& Point) const {
    if (Point.AtInfinity())
        fail(sePointAtInfinity);
    if (isOne(*Point.Z))
        return;
    TField f{*P};
    auto zi = TBigInteger::ModInverse(*Point.Z, *P);
    auto zi2 = f.sq(*zi);
    Point.X = f.mul(*Point.X, *zi2);
    Point.Y = f.mul(*f.mul(*Point.Y, *zi2), *zi);
    Point.Z = num(1);
}

// Tests y^2 = x^3 + A x + B on X and Y alone. Z is not read, so the answer is meaningful only for
// affine coordinates.
bool TCorvaneCryptoECCryptographyFp::IsOnCurve(const TCorvaneCryptoECPointBI* Point) const {
    if (!P || !A || !B)
        throw ECorvaneCryptoError("The EC curve is not initialized");
    if (!Point || !Point->X || !Point->Y)
        return false;
    TField f{*P};
    auto lhs = f.reduce(*TBigInteger::Multiply(*Point->Y, *Point->Y));
    auto x3 = TBigInteger::ModPow(*Point->X, *num(3), *P);
    auto ax = f.reduce(*TBigInteger::Multiply(*A, *Point->X));
    auto rhs = f.reduce(*TBigInteger::Add(*TBigInteger::Add(*x3, *ax), *B));
    return TBigInteger::SameValue(*lhs, rhs.get());
}

void TCorvaneCryptoECCryptographyFp::DoublePoint(const TCorvaneCryptoECPointBI& Point,
                                                 TCorvaneCryptoECPointBI& Result) const {
    if (Point.AtInfinity()) {
        setInfinity(Result);
        return;
    }
    TField f{*P};
    // Z = 1 saves the computation of Z^4 and one product. MultiplyPoint's first doubling always
    // takes this path.
    const bool zIsOne = isOne(*Point.Z);
    auto x2 = f.sq(*Point.X);
    PBigInteger m;
    if (zIsOne) {
        m = f.reduce(*TBigInteger::Add(*f.times(*x2, 3), *A));
    } else {
        auto z4 = f.sq(*f.sq(*Point.Z));
        m = f.reduce(*TBigInteger::Add(*f.times(*x2, 3), *f.mul(*A, *z4)));
    }
    auto z = zIsOne ? f.times(*Point.Y, 2) : f.times(*f.mul(*Point.Y, *Point.Z), 2);
    auto y2 = f.sq(*Point.Y);
    // With m = 3 X^2 + A Z^4, s = 4 X Y^2 and t = 8 Y^4, the result is x = m^2 - 2 s, y = m (s -
    // x) - t and z = 2 Y Z.
    auto s = f.times(*f.mul(*Point.X, *y2), 4);
    auto t = f.times(*f.sq(*y2), 8);
    auto x = f.sub(*f.sq(*m), *f.times(*s, 2));
    auto y = f.sub(*f.mul(*m, *f.sub(*s, *x)), *t);
    // Stored only after all reads of Point, so Result may be the same object.
    Result.X = std::move(x);
    Result.Y = std::move(y);
    Result.Z = std::move(z);
}

void TCorvaneCryptoECCryptographyFp::AddPoints(const TCorvaneCryptoECPointBI& P1,
                                               const TCorvaneCryptoECPointBI& P2,
                                               TCorvaneCryptoECPointBI& Result) const {
    // The addition formula breaks down for equal points because its x difference is 0, so they go
    // to DoublePoint. Two points at infinity written as zeros also end up there and stay at
    // infinity.
    if (&P1 == &P2 || P1.IsEqual(&P2)) {
        DoublePoint(P1, Result);
        return;
    }
    if (P1.AtInfinity()) {
        Result.Assign(&P2);
        return;
    }
    if (P2.AtInfinity()) {
        Result.Assign(&P1);
        return;
    }
    TField f{*P};
    const bool z1One = isOne(*P1.Z), z2One = isOne(*P2.Z);
    PBigInteger u1, s1, u2, s2;
    // Scales both points to a common denominator: u1 = X1 Z2^2 and s1 = Y1 Z2^3, and the reverse
    // for u2 and s2. Where a Z is 1 the scaling is a plain copy.
    if (z2One) {
        u1 = TBigInteger::CreateCopy(*P1.X);
        s1 = TBigInteger::CreateCopy(*P1.Y);
    } else {
        auto z2sq = f.sq(*P2.Z);
        u1 = f.mul(*P1.X, *z2sq);
        s1 = f.mul(*P1.Y, *f.mul(*z2sq, *P2.Z));
    }
    if (z1One) {
        u2 = TBigInteger::CreateCopy(*P2.X);
        s2 = TBigInteger::CreateCopy(*P2.Y);
    } else {
        auto z1sq = f.sq(*P1.Z);
        u2 = f.mul(*P2.X, *z1sq);
        s2 = f.mul(*P2.Y, *f.mul(*z1sq, *P1.Z));
    }
    auto w = f.sub(*u1, *u2);
    auto r = f.sub(*s1, *s2);
    // Equal x after scaling means the points are equal or opposite. Equal y too is the same point
    // stored with another Z, so it is doubled. Otherwise the two cancel out to infinity.
    if (isZero(*w)) {
        if (isZero(*r))
            DoublePoint(P1, Result);
        else
            setInfinity(Result);
        return;
    }
    auto t = TBigInteger::Add(*u1, *u2); // below 2p
    auto m = TBigInteger::Add(*s1, *s2); // below 2p
    PBigInteger z;
    if (z1One && z2One)
        z = TBigInteger::CreateCopy(*w);
    else if (z1One)
        z = f.mul(*P2.Z, *w);
    else if (z2One)
        z = f.mul(*P1.Z, *w);
    else
        z = f.mul(*f.mul(*P1.Z, *P2.Z), *w);
    auto w2 = f.sq(*w);
    auto tw2 = f.mul(*t, *w2);
    auto x = f.sub(*f.sq(*r), *tw2);
    auto v = f.sub(*tw2, *f.times(*x, 2));
    auto w3 = f.mul(*w2, *w);
    auto y = f.sub(*f.mul(*v, *r), *f.mul(*m, *w3));
    // The formula yields twice the y coordinate, so it must be halved modulo p. Adding the odd p
    // makes an odd value even without changing it modulo p: with p = 7, 3 becomes 10, then 5, and
    // 2 * 5 = 10 is again 3. The half stays below p.
    if (y->IsOdd())
        y = TBigInteger::Add(*y, *P);
    Result.X = std::move(x);
    Result.Y = TBigInteger::ShiftRight(*y, 1);
    Result.Z = std::move(z);
}

namespace Corvane::Crypto::EcCryptography {

// Rewrites the scalar as digits, lowest first, each 0 or odd between -15 and 15, whose sum of
// digit times 2^i is the scalar. A nonzero digit is normally followed by at least four zeros, so
// few additions are needed. For example 55 becomes -9 at position 0 and 1 at position 6.
std::vector<int8_t> RecodeScalar(const TBigInteger& Scalar) {
    const int32_t length = Scalar.BitLength(); // raises for a negative scalar
    std::vector<int8_t> digits(size_t(length) + 1, 0);
    int32_t w = 0;
    for (uint32_t b = 0; b < 5; ++b)
        w |= int32_t(Scalar.TestBit(b)) << b;
    int32_t i = 0;
    for (;;) {
        if (w == 0 && i + 5 >= length)
            break;
        int32_t d = 0;
        if (w & 1) {
            // Taking w - 32 for the upper half leaves a carry of 32 in the window, which later
            // appears as a higher digit.
            d = w >= 16 ? w - 32 : w;
            // Near the top, a positive digit avoids lengthening the result. For 23, -9 would need
            // a further digit at position 5 for 32, while 7 leaves 16 and gives 7 and 1 at
            // position 4.
            if (i + 5 >= length)
                d = w & 15;
            if ((d & 1) == 0 || d < -15 || d > 15 || (w - d != 0 && w - d != 16 && w - d != 32))
                fail(seWnafFailure);
            w -= d;
        }
        // The recoding takes at most one digit more than the scalar has bits, which is the size
        // digits was given. This guards the write below.
        if (i >= length + 1)
            fail(seWnafFailure);
        digits[size_t(i)] = int8_t(d);
        ++i;
        // Moves the window up one bit: what is left is halved and the next scalar bit enters with
        // weight 16. A carried 32 becomes 16, so 32 is the largest value that can occur.
        w = w / 2 + 16 * int32_t(Scalar.TestBit(uint32_t(i + 4)));
        if (w > 32)
            fail(seWnafFailure);
    }
    // Cuts off the unused tail. A zero scalar leaves an empty vector.
    digits.resize(size_t(i));
    return digits;
}

namespace {

// Reads DER elements from front to back. A failed read may already have moved pos, so the cursor
// is of no further use after false.
struct TDerCursor {
    const TBytes& data;
    size_t pos = 0;

    bool length(size_t& out) {
        if (pos >= data.size())
            return false;
        uint8_t first = data[pos++];
        if (first < 0x80) {
            out = first;
            return true;
        }
        // Lengths of one or two extra bytes are enough for ECDSA signatures. The indefinite form
        // 0x80 is refused too.
        if (first != 0x81 && first != 0x82)
            return false;
        size_t count = first - 0x80;
        if (data.size() - pos < count || data[pos] == 0)
            return false;
        out = 0;
        for (size_t k = 0; k < count; ++k)
            out = out << 8 | data[pos++];
        // DER demands the shortest form, so a long form below 128 fails: 0x81 0x80 is 128 and
        // passes, 0x81 0x7F does not. Leading zero bytes were refused above.
        return out >= 128;
    }

    bool integer(TBytes& value) {
        size_t len = 0;
        if (pos >= data.size() || data[pos++] != 0x02 || !length(len) || len == 0 ||
            data.size() - pos < len)
            return false;
        const uint8_t* p = data.data() + pos;
        if (p[0] & 0x80)
            return false; // negative
        // A leading zero is allowed only to keep the next byte's top bit from being read as a
        // sign. 00 80 is 128 and passes, while 00 7F and a lone 00 fail.
        if (p[0] == 0 && (len < 2 || !(p[1] & 0x80)))
            return false; // not minimal
        // The sign byte is dropped, so value holds the bare magnitude.
        size_t skip = p[0] == 0 ? 1 : 0;
        value.assign(p + skip, p + len);
        pos += len;
        return true;
    }
};

} // namespace

// Accepts exactly one SEQUENCE of two INTEGERs. R may already be filled when S fails, so the
// outputs count only if the result is true.
bool ParseDerSignature(const TBytes& Signature, TBytes& R, TBytes& S) {
    if (Signature.size() < 2 || Signature[0] != 0x30)
        return false;
    TDerCursor cursor{Signature, 1};
    size_t sequenceLength = 0;
    // The stated length must cover precisely the bytes that remain, which rules out both truncated
    // input and trailing data.
    if (!cursor.length(sequenceLength) || Signature.size() - cursor.pos != sequenceLength)
        return false;
    return cursor.integer(R) && cursor.integer(S) && cursor.pos == Signature.size();
}

} // namespace Corvane::Crypto::EcCryptography
