// TBigInteger: representation, construction, arithmetic, comparisons and conversions.
// Arithmetic works on sign and magnitude and writes results back as two's complement words.

#include "Corvane.Crypto.BigInteger.h"

#include "Corvane.Crypto.Support.h"

#include <algorithm>
#include <cctype>

namespace {

using Magnitude = std::vector<uint32_t>; // least significant first, no zero top words

[[noreturn]] void fail(TCorvaneCryptoErrorCode code) {
    throw ECorvaneCryptoError::CreateCode(code);
}

void trim(Magnitude& m) {
    while (!m.empty() && m.back() == 0)
        m.pop_back();
}

int compareMag(const Magnitude& a, const Magnitude& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

Magnitude addMag(const Magnitude& a, const Magnitude& b) {
    const Magnitude& longer = a.size() >= b.size() ? a : b;
    const Magnitude& shorter = a.size() >= b.size() ? b : a;
    Magnitude r(longer.size() + 1);
    uint64_t carry = 0;
    for (size_t i = 0; i < longer.size(); ++i) {
        uint64_t s = uint64_t(longer[i]) + (i < shorter.size() ? shorter[i] : 0) + carry;
        r[i] = uint32_t(s);
        carry = s >> 32;
    }
    r[longer.size()] = uint32_t(carry);
    trim(r);
    return r;
}

// a - b for a >= b.
Magnitude subMag(const Magnitude& a, const Magnitude& b) {
    Magnitude r(a.size());
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t d = int64_t(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
        borrow = d < 0;
        r[i] = uint32_t(d + (borrow << 32));
    }
    trim(r);
    return r;
}

Magnitude mulMag(const Magnitude& a, const Magnitude& b) {
    if (a.empty() || b.empty())
        return {};
    Magnitude r(a.size() + b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0)
            continue;
        uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            uint64_t t = uint64_t(a[i]) * b[j] + r[i + j] + carry;
            r[i + j] = uint32_t(t);
            carry = t >> 32;
        }
        r[i + b.size()] = uint32_t(carry);
    }
    trim(r);
    return r;
}

Magnitude shiftLeftMag(const Magnitude& a, uint32_t bits) {
    if (a.empty())
        return {};
    const size_t words = bits / 32, rest = bits % 32;
    Magnitude r(a.size() + words + 1);
    for (size_t i = 0; i < a.size(); ++i) {
        uint64_t v = uint64_t(a[i]) << rest;
        r[i + words] |= uint32_t(v);
        r[i + words + 1] |= uint32_t(v >> 32);
    }
    trim(r);
    return r;
}

Magnitude shiftRightMag(const Magnitude& a, uint32_t bits) {
    const size_t words = bits / 32, rest = bits % 32;
    if (words >= a.size())
        return {};
    Magnitude r(a.size() - words);
    for (size_t i = 0; i < r.size(); ++i) {
        uint64_t lo = a[i + words];
        uint64_t hi = i + words + 1 < a.size() ? a[i + words + 1] : 0;
        r[i] = uint32_t(((hi << 32) | lo) >> rest);
    }
    trim(r);
    return r;
}

// Short division in place; returns the remainder.
uint32_t divSmall(Magnitude& a, uint32_t divisor) {
    uint64_t rem = 0;
    for (size_t i = a.size(); i-- > 0;) {
        uint64_t cur = rem << 32 | a[i];
        a[i] = uint32_t(cur / divisor);
        rem = cur % divisor;
    }
    trim(a);
    return uint32_t(rem);
}

// Knuth's Algorithm D: quotient and remainder of magnitudes, divisor non-zero.
void divMod(const Magnitude& a, const Magnitude& b, Magnitude& quotient, Magnitude& remainder) {
    if (compareMag(a, b) < 0) {
        quotient.clear();
        remainder = a;
        return;
    }
    if (b.size() == 1) {
        quotient = a;
        uint32_t r = divSmall(quotient, b[0]);
        remainder = r ? Magnitude{r} : Magnitude{};
        return;
    }
    const int shift = __builtin_clz(b.back());
    Magnitude v = shiftLeftMag(b, uint32_t(shift));
    Magnitude u = shiftLeftMag(a, uint32_t(shift)); // at most one word longer than a
    u.resize(a.size() + 1, 0);
    const size_t n = v.size(), m = u.size() - n;
    quotient.assign(m, 0);
    const uint64_t base = uint64_t(1) << 32;
    for (size_t j = m; j-- > 0;) {
        uint64_t top = uint64_t(u[j + n]) << 32 | u[j + n - 1];
        uint64_t qhat = top / v[n - 1];
        uint64_t rhat = top % v[n - 1];
        while (qhat >= base || qhat * v[n - 2] > ((rhat << 32) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if (rhat >= base)
                break;
        }
        // u[j .. j+n] -= qhat * v
        int64_t borrow = 0;
        uint64_t carry = 0;
        for (size_t i = 0; i < n; ++i) {
            uint64_t p = qhat * v[i] + carry;
            carry = p >> 32;
            int64_t t = int64_t(u[i + j]) - int64_t(uint32_t(p)) - borrow;
            borrow = t < 0;
            u[i + j] = uint32_t(t + (borrow << 32));
        }
        int64_t t = int64_t(u[j + n]) - int64_t(carry) - borrow;
        borrow = t < 0;
        u[j + n] = uint32_t(t + (borrow << 32));
        if (borrow) {
            // The estimate was one too large: add the divisor back.
            --qhat;
            uint64_t c = 0;
            for (size_t i = 0; i < n; ++i) {
                uint64_t s = uint64_t(u[i + j]) + v[i] + c;
                u[i + j] = uint32_t(s);
                c = s >> 32;
            }
            u[j + n] = uint32_t(uint64_t(u[j + n]) + c);
        }
        quotient[j] = uint32_t(qhat);
    }
    trim(quotient);
    u.resize(n);
    trim(u);
    remainder = shiftRightMag(u, uint32_t(shift));
    Corvane::Crypto::BigInteger::WipeWords(u);
    Corvane::Crypto::BigInteger::WipeWords(v);
}

struct Signed {
    bool negative = false;
    Magnitude mag;
};

Signed read(const TBigInteger& x) {
    Signed s;
    const size_t n = size_t(std::max(x.DataLength, 0));
    s.negative = x.IsNegative();
    s.mag.assign(x.Data.begin(), x.Data.begin() + long(std::min(n, x.Data.size())));
    if (s.negative) {
        // magnitude = 2^(32n) - words
        uint64_t carry = 1;
        for (auto& w : s.mag) {
            uint64_t t = uint64_t(~w) + carry;
            w = uint32_t(t);
            carry = t >> 32;
        }
        if (carry)
            s.mag.push_back(1);
    }
    trim(s.mag);
    if (s.mag.empty())
        s.negative = false;
    return s;
}

PBigInteger make(bool negative, Magnitude mag) {
    trim(mag);
    auto r = std::make_unique<TBigInteger>();
    if (mag.empty()) {
        r->Data.assign(2, 0);
        r->DataLength = 1;
        return r;
    }
    if (!negative) {
        r->DataLength = int32_t(mag.size());
        mag.push_back(0);
        r->Data = std::move(mag);
        return r;
    }
    uint64_t carry = 1;
    for (auto& w : mag) {
        uint64_t t = uint64_t(~w) + carry;
        w = uint32_t(t);
        carry = t >> 32;
    }
    r->DataLength = int32_t(mag.size());
    mag.push_back(0xffffffffu);
    r->Data = std::move(mag);
    return r;
}

PBigInteger make(const Signed& s) {
    return make(s.negative, s.mag);
}

Signed addSigned(const Signed& a, const Signed& b) {
    if (a.negative == b.negative)
        return {a.negative, addMag(a.mag, b.mag)};
    int c = compareMag(a.mag, b.mag);
    if (c == 0)
        return {};
    if (c > 0)
        return {a.negative, subMag(a.mag, b.mag)};
    return {b.negative, subMag(b.mag, a.mag)};
}

int compareSigned(const Signed& a, const Signed& b) {
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int c = compareMag(a.mag, b.mag);
    return a.negative ? -c : c;
}

void requireNonZero(const Signed& s) {
    if (s.mag.empty())
        throw Exception("Division by zero");
}

} // namespace

TBigInteger::TBigInteger() = default;

TBigInteger::~TBigInteger() {
    Corvane::Crypto::BigInteger::WipeWords(Data);
}

PBigInteger TBigInteger::CreateFromInt64(int64_t Value) {
    return CreateFromValue(uint64_t(Value), false);
}

PBigInteger TBigInteger::CreateFromValue(uint64_t Value, bool AsUnsigned) {
    bool negative = !AsUnsigned && int64_t(Value) < 0;
    uint64_t magnitude = negative ? uint64_t(0) - Value : Value;
    PBigInteger r = make(negative, Magnitude{uint32_t(magnitude), uint32_t(magnitude >> 32)});
    r->Data.resize(std::max<size_t>(r->Data.size(), 3), r->Data.back());
    return r;
}

PBigInteger TBigInteger::CreateCopy(const TBigInteger& Source) {
    auto r = std::make_unique<TBigInteger>();
    r->Data = Source.Data;
    r->DataLength = Source.DataLength;
    return r;
}

PBigInteger TBigInteger::CreateFromText(const std::string& Text, int32_t Radix) {
    std::string text = Text;
    for (auto& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) < 33)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) < 33)
        --last;
    text = text.substr(first, last - first);
    if (Radix < 2 || Radix > 36)
        fail(seInvalidIntegerRadix);
    if (text.empty() || text == "-")
        fail(seInvalidInputArgs);
    bool minus = text[0] == '-';
    size_t pos = minus ? 1 : 0;
    while (pos < text.size() && text[pos] == '0')
        ++pos;
    Magnitude value;
    for (size_t i = pos; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : 99;
        if (digit >= Radix)
            fail(seInvalidInputArgs);
        // value = value * Radix + digit
        uint64_t carry = uint64_t(digit);
        for (auto& w : value) {
            uint64_t t = uint64_t(w) * uint64_t(Radix) + carry;
            w = uint32_t(t);
            carry = t >> 32;
        }
        if (carry)
            value.push_back(uint32_t(carry));
    }
    trim(value);
    // A minus sign before a value that does not come out negative (zero) is refused.
    if (minus && value.empty())
        fail(seNegativeUnderflow);
    return make(minus, value);
}

PBigInteger TBigInteger::CreateFromBytes(const TBytes& Bytes) {
    return CreateFromBytes(Bytes, 0, int32_t(Bytes.size()));
}

PBigInteger TBigInteger::CreateFromBytes(const TBytes& Bytes, int32_t Offset, int32_t Count) {
    if (Offset < 0 || Count < 0 || size_t(Offset) > Bytes.size() ||
        Bytes.size() - size_t(Offset) < size_t(Count))
        fail(seInvalidInputArgs);
    Magnitude mag((size_t(Count) + 3) / 4, 0);
    for (int32_t k = 0; k < Count; ++k) {
        uint32_t byte = Bytes[size_t(Offset + Count - 1 - k)];
        mag[size_t(k) / 4] |= byte << (8 * (k % 4));
    }
    return make(false, std::move(mag));
}

PBigInteger TBigInteger::Add(const TBigInteger& A, const TBigInteger& B) {
    return make(addSigned(read(A), read(B)));
}

PBigInteger TBigInteger::Subtract(const TBigInteger& A, const TBigInteger& B) {
    Signed b = read(B);
    if (!b.mag.empty())
        b.negative = !b.negative;
    return make(addSigned(read(A), b));
}

PBigInteger TBigInteger::Negate(const TBigInteger& A) {
    Signed a = read(A);
    return make(!a.negative && !a.mag.empty(), a.mag);
}

PBigInteger TBigInteger::Multiply(const TBigInteger& A, const TBigInteger& B) {
    Signed a = read(A), b = read(B);
    return make(a.negative != b.negative, mulMag(a.mag, b.mag));
}

PBigInteger TBigInteger::MultiplyInt(const TBigInteger& A, int64_t N) {
    return Multiply(A, *CreateFromInt64(N));
}

PBigInteger TBigInteger::Divide(const TBigInteger& A, const TBigInteger& B) {
    Signed a = read(A), b = read(B);
    requireNonZero(b);
    Magnitude q, r;
    divMod(a.mag, b.mag, q, r);
    return make(a.negative != b.negative, q);
}

PBigInteger TBigInteger::Modulo(const TBigInteger& A, const TBigInteger& B) {
    Signed a = read(A), b = read(B);
    requireNonZero(b);
    Magnitude q, r;
    divMod(a.mag, b.mag, q, r);
    if (a.negative && !r.empty())
        r = subMag(b.mag, r);
    return make(false, r);
}

PBigInteger TBigInteger::ShiftLeft(const TBigInteger& A, uint32_t Bits) {
    Signed a = read(A);
    return make(a.negative, shiftLeftMag(a.mag, Bits));
}

PBigInteger TBigInteger::ShiftRight(const TBigInteger& A, uint32_t Bits) {
    Signed a = read(A);
    if (!a.negative)
        return make(false, shiftRightMag(a.mag, Bits));
    // Arithmetic shift of a negative value rounds toward minus infinity.
    Magnitude shifted = shiftRightMag(a.mag, Bits);
    if (compareMag(shiftLeftMag(shifted, Bits), a.mag) != 0)
        shifted = addMag(shifted, Magnitude{1});
    return make(true, shifted);
}

bool TBigInteger::SameValue(const TBigInteger& A, const TBigInteger* B) {
    if (!B)
        return false;
    Signed a = read(A), b = read(*B);
    return a.negative == b.negative && a.mag == b.mag;
}

bool TBigInteger::GreaterThan(const TBigInteger& A, const TBigInteger& B) {
    return compareSigned(read(A), read(B)) > 0;
}

bool TBigInteger::LessThan(const TBigInteger& A, const TBigInteger& B) {
    return compareSigned(read(A), read(B)) < 0;
}

bool TBigInteger::GreaterOrEqual(const TBigInteger& A, const TBigInteger& B) {
    return compareSigned(read(A), read(B)) >= 0;
}

bool TBigInteger::IsNegative() const {
    return DataLength >= 0 && Data.size() > size_t(DataLength) &&
           Data[size_t(DataLength)] == 0xffffffffu;
}

bool TBigInteger::IsNegativeOrZero() const {
    return IsNegative() || DataLength == 0 || (DataLength == 1 && Data[0] == 0);
}

bool TBigInteger::IsOdd() const {
    return DataLength >= 1 && (Data[0] & 1);
}

int32_t TBigInteger::LowWord() const {
    return DataLength == 0 ? 0 : int32_t(Data[0]);
}

bool TBigInteger::TestBit(uint32_t Index) const {
    if (Index / 32 >= uint32_t(std::max(DataLength, 0)))
        return false;
    return (Data[Index / 32] >> (Index % 32)) & 1;
}

int32_t TBigInteger::BitLength() const {
    if (DataLength == 0)
        return 0;
    if (IsNegative())
        fail(seNegativeUnderflow);
    int32_t n = DataLength;
    while (n > 1 && Data[size_t(n - 1)] == 0)
        --n;
    uint32_t top = Data[size_t(n - 1)];
    if (n == 1 && top == 0)
        return 0;
    return 32 * (n - 1) + (32 - __builtin_clz(top));
}

std::string TBigInteger::ToRadixString(int32_t Radix) const {
    if (Radix < 2 || Radix > 36)
        fail(seInvalidIntegerRadix);
    Signed s = read(*this);
    if (s.mag.empty())
        return "0";
    static const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text;
    while (!s.mag.empty())
        text.push_back(digits[divSmall(s.mag, uint32_t(Radix))]);
    if (s.negative)
        text.push_back('-');
    std::reverse(text.begin(), text.end());
    return text;
}

void TBigInteger::ToBytes(TBytes& Bytes, int32_t Length) const {
    if (Length < 1 && Length != -1)
        fail(seInvalidInputArgs);
    const int32_t bits = BitLength();
    const int32_t needed = (bits + 7) / 8;
    if (bits == 0) {
        Bytes.assign(size_t(Length == -1 ? 1 : Length), 0);
        return;
    }
    if (Length == -1)
        Length = needed;
    if (Length < needed)
        fail(seInvalidInputArgs);
    Bytes.assign(size_t(Length), 0);
    for (int32_t k = 0; k < needed; ++k)
        Bytes[size_t(Length - 1 - k)] = uint8_t(Data[size_t(k / 4)] >> (8 * (k % 4)));
}

void TBigInteger::SetZero() {
    dropBarrett();
    Corvane::Crypto::BigInteger::WipeWords(Data);
    Data.assign(2, 0);
    DataLength = 1;
}

void TBigInteger::Normalize() {
    if (IsNegative())
        return;
    while (DataLength > 1 && Data[size_t(DataLength - 1)] == 0)
        --DataLength;
}

void TBigInteger::Assign(const TBigInteger& Source) {
    if (&Source == this)
        return;
    dropBarrett();
    Data = Source.Data;
    DataLength = Source.DataLength;
}

void TBigInteger::dropBarrett() {
    std::scoped_lock lock(m_lock);
    m_barrettReady = false;
    m_barrettMu.reset();
}
