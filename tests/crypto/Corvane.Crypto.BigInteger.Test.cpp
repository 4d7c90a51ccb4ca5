#include "Corvane.Crypto.BigInteger.h"

#include "Corvane.Crypto.Support.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/err.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

using BnPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

BnPtr bn(const std::string& hex) {
    BIGNUM* b = nullptr;
    BN_hex2bn(&b, hex.c_str());
    return BnPtr(b, BN_free);
}

std::string bnHex(const BIGNUM* b) {
    char* s = BN_bn2hex(b);
    std::string out = s;
    OPENSSL_free(s);
    // OpenSSL writes "0" as "0" and pads to whole bytes; strip leading zeros after the sign.
    size_t start = out[0] == '-' ? 1 : 0;
    while (out.size() > start + 1 && out[start] == '0')
        out.erase(start, 1);
    return out;
}

PBigInteger big(const std::string& hex) {
    return TBigInteger::CreateFromText(hex, 16);
}

std::string randomHex(std::mt19937_64& rng, int maxWords, bool allowNegative) {
    static const char* digits = "0123456789ABCDEF";
    int words = 1 + int(rng() % uint64_t(maxWords));
    std::string s;
    for (int i = 0; i < words * 8; ++i)
        s += digits[rng() % 16];
    // Sparse patterns (runs of zeros and ones) find carry and normalisation slips.
    if (rng() % 4 == 0)
        for (auto& c : s)
            if (rng() % 3)
                c = rng() % 2 ? '0' : 'F';
    size_t nz = s.find_first_not_of('0');
    s = nz == std::string::npos ? "0" : s.substr(nz);
    if (allowNegative && s != "0" && rng() % 2)
        s = "-" + s;
    return s;
}

std::string errorCodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ECorvaneCryptoError& e) {
        return std::to_string(int(e.ErrorCode)) + ":" + e.Message;
    }
    return "(no error)";
}

} // namespace

TEST(CorvaneCryptoBigIntegerTest, ArithmeticAgreesWithOpenSsl) {
    std::mt19937_64 rng(11);
    BN_CTX* ctx = BN_CTX_new();
    for (int i = 0; i < 3000; ++i) {
        std::string ha = randomHex(rng, 12, true), hb = randomHex(rng, 9, true);
        SCOPED_TRACE(ha + " , " + hb);
        auto a = big(ha), b = big(hb);
        auto oa = bn(ha), ob = bn(hb);
        BnPtr r(BN_new(), BN_free), rem(BN_new(), BN_free);
        BN_add(r.get(), oa.get(), ob.get());
        ASSERT_EQ(TBigInteger::Add(*a, *b)->ToRadixString(16), bnHex(r.get()));
        BN_sub(r.get(), oa.get(), ob.get());
        ASSERT_EQ(TBigInteger::Subtract(*a, *b)->ToRadixString(16), bnHex(r.get()));
        BN_mul(r.get(), oa.get(), ob.get(), ctx);
        ASSERT_EQ(TBigInteger::Multiply(*a, *b)->ToRadixString(16), bnHex(r.get()));
        if (hb != "0") {
            // BN_div truncates toward zero like Divide; BN_nnmod is the least residue.
            BN_div(r.get(), rem.get(), oa.get(), ob.get(), ctx);
            ASSERT_EQ(TBigInteger::Divide(*a, *b)->ToRadixString(16), bnHex(r.get()));
            BN_nnmod(r.get(), oa.get(), ob.get(), ctx);
            ASSERT_EQ(TBigInteger::Modulo(*a, *b)->ToRadixString(16), bnHex(r.get()));
        }
        ASSERT_EQ(TBigInteger::LessThan(*a, *b), BN_cmp(oa.get(), ob.get()) < 0);
        ASSERT_EQ(TBigInteger::SameValue(*a, b.get()), BN_cmp(oa.get(), ob.get()) == 0);
        uint32_t shift = uint32_t(rng() % 100);
        if (!a->IsNegative()) {
            BN_lshift(r.get(), oa.get(), int(shift));
            ASSERT_EQ(TBigInteger::ShiftLeft(*a, shift)->ToRadixString(16), bnHex(r.get()));
            BN_rshift(r.get(), oa.get(), int(shift));
            ASSERT_EQ(TBigInteger::ShiftRight(*a, shift)->ToRadixString(16), bnHex(r.get()));
        }
    }
    BN_CTX_free(ctx);
}

TEST(CorvaneCryptoBigIntegerTest, RadixTextAndBytesRoundTrip) {
    std::mt19937_64 rng(12);
    for (int i = 0; i < 500; ++i) {
        auto v = big(randomHex(rng, 10, true));
        int32_t radix = 2 + int32_t(rng() % 35);
        SCOPED_TRACE(v->ToString() + " radix " + std::to_string(radix));
        auto back = TBigInteger::CreateFromText(v->ToRadixString(radix), radix);
        EXPECT_TRUE(TBigInteger::SameValue(*v, back.get()));
        if (!v->IsNegative()) {
            TBytes bytes;
            v->ToBytes(bytes, -1);
            EXPECT_TRUE(TBigInteger::SameValue(*v, TBigInteger::CreateFromBytes(bytes).get()));
        }
    }
}

TEST(CorvaneCryptoBigIntegerTest, EdgeCasesOfConversionAndDivision) {
    EXPECT_EQ(TBigInteger::CreateFromText("ff", 16)->ToString(), "255");
    EXPECT_EQ(TBigInteger::CreateFromText(" \tFF ", 16)->ToString(), "255");
    EXPECT_EQ(TBigInteger::CreateFromInt64(-255)->ToRadixString(16), "-FF");
    EXPECT_EQ(TBigInteger::CreateFromInt64(0)->ToRadixString(16), "0");
    EXPECT_EQ(TBigInteger::CreateFromInt64(INT64_MIN)->ToString(), "-9223372036854775808");
    EXPECT_TRUE(TBigInteger::CreateFromInt64(INT64_MIN)->IsNegative());

    TBytes bytes;
    auto v256 = TBigInteger::CreateFromInt64(256);
    v256->ToBytes(bytes, -1);
    EXPECT_EQ(bytes, (TBytes{1, 0}));
    v256->ToBytes(bytes, 4);
    EXPECT_EQ(bytes, (TBytes{0, 0, 1, 0}));
    TBigInteger::CreateFromInt64(0)->ToBytes(bytes, -1);
    EXPECT_EQ(bytes, (TBytes{0}));
    auto one = TBigInteger::CreateFromBytes(TBytes{0, 0, 1});
    EXPECT_EQ(one->DataLength, 1);
    EXPECT_EQ(one->ToString(), "1");
    EXPECT_EQ(TBigInteger::CreateFromBytes(TBytes{1, 2, 3}, 1, 0)->ToString(), "0");

    auto n = [](int64_t v) { return TBigInteger::CreateFromInt64(v); };
    EXPECT_EQ(TBigInteger::Modulo(*n(-7), *n(3))->ToString(), "2");
    EXPECT_EQ(TBigInteger::Modulo(*n(7), *n(-3))->ToString(), "1");
    EXPECT_EQ(TBigInteger::Divide(*n(-7), *n(2))->ToString(), "-3");
    EXPECT_EQ(n(0)->BitLength(), 0);
    EXPECT_EQ(n(1)->BitLength(), 1);
    EXPECT_EQ(n(int64_t(1) << 32)->BitLength(), 33);

    const std::string invalid = "1:One or more input arguments are invalid";
    const struct {
        const char* name;
        std::function<void()> call;
        std::string error;
    } failures[] = {
        {"minus zero", [] { TBigInteger::CreateFromText("-0", 10); },
         "2:Integer underflow produced a negative value"},
        {"radix 37", [] { TBigInteger::CreateFromText("1", 37); }, ""},
        {"digit beyond radix", [] { TBigInteger::CreateFromText("1G", 16); }, invalid},
        {"plus sign", [] { TBigInteger::CreateFromText("+1", 10); }, invalid},
        {"empty", [] { TBigInteger::CreateFromText("  ", 10); }, invalid},
        {"minus alone", [] { TBigInteger::CreateFromText("-", 10); }, invalid},
        {"short output", [&] { v256->ToBytes(bytes, 1); }, invalid},
        {"length zero", [&] { v256->ToBytes(bytes, 0); }, invalid},
        {"bit length of -1", [&] { n(-1)->BitLength(); },
         "2:Integer underflow produced a negative value"},
        {"bad byte range",
         [] {
             TBigInteger::CreateFromBytes(TBytes{1, 2}, 1, 2);
         },
         invalid},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        std::string got = errorCodeOf(f.call);
        if (f.error.empty())
            EXPECT_EQ(got.substr(0, 2), std::to_string(int(seInvalidIntegerRadix)) + ":");
        else
            EXPECT_EQ(got, f.error);
    }
}

TEST(CorvaneCryptoBigIntegerTest, ModularOperationsAgreeWithOpenSsl) {
    std::mt19937_64 rng(13);
    BN_CTX* ctx = BN_CTX_new();
    for (int i = 0; i < 300; ++i) {
        std::string hm = randomHex(rng, 16, false), hb = randomHex(rng, 16, false);
        std::string he = randomHex(rng, 3, false);
        if (hm == "0")
            continue;
        SCOPED_TRACE(hb + " ^ " + he + " mod " + hm);
        auto m = big(hm), b = big(hb), e = big(he);
        auto om = bn(hm), ob = bn(hb), oe = bn(he);
        BnPtr r(BN_new(), BN_free);
        BN_mod_exp(r.get(), ob.get(), oe.get(), om.get(), ctx);
        ASSERT_EQ(TBigInteger::ModPow(*b, *e, *m)->ToRadixString(16), bnHex(r.get()));

        auto bm = TBigInteger::Modulo(*b, *m);
        m->PrepareBarrett();
        auto a2 = TBigInteger::Modulo(*big(randomHex(rng, 16, false)), *m);
        BN_mod_mul(r.get(), bn(bm->ToRadixString(16)).get(), bn(a2->ToRadixString(16)).get(),
                   om.get(), ctx);
        ASSERT_EQ(TBigInteger::MulMod(*bm, *a2, *m)->ToRadixString(16), bnHex(r.get()));

        if (!bm->IsNegativeOrZero()) {
            BIGNUM* inv = BN_mod_inverse(nullptr, bn(bm->ToRadixString(16)).get(), om.get(), ctx);
            if (inv) {
                ASSERT_EQ(TBigInteger::ModInverse(*bm, *m)->ToRadixString(16), bnHex(inv));
                BN_free(inv);
            } else {
                ERR_clear_error();
                EXPECT_NE(errorCodeOf([&] { TBigInteger::ModInverse(*bm, *m); }), "(no error)");
            }
        }
    }
    BN_CTX_free(ctx);
}

TEST(CorvaneCryptoBigIntegerTest, ModularEdgeCases) {
    auto n = [](int64_t v) { return TBigInteger::CreateFromInt64(v); };
    EXPECT_EQ(TBigInteger::ModPow(*n(4), *n(13), *n(497))->ToString(), "445");
    EXPECT_EQ(TBigInteger::ModPow(*n(5), *n(0), *n(7))->ToString(), "1");
    EXPECT_EQ(TBigInteger::ModPow(*n(5), *n(3), *n(1))->ToString(), "0");
    EXPECT_EQ(TBigInteger::ModPow(*n(5), *n(3), *n(-7))->ToString(),
              TBigInteger::ModPow(*n(5), *n(3), *n(7))->ToString());
    EXPECT_EQ(TBigInteger::ModInverse(*n(1), *n(9))->ToString(), "1");
    EXPECT_EQ(TBigInteger::ModInverse(*n(3), *n(7))->ToString(), "5");
    const std::string noInverse = std::to_string(int(seValueHasNoInverse)) + ":";
    EXPECT_EQ(errorCodeOf([&] { TBigInteger::ModInverse(*n(2), *n(4)); }).substr(0, 2), noInverse);
    EXPECT_EQ(errorCodeOf([&] { TBigInteger::ModInverse(*n(4), *n(6)); }).substr(0, 2), noInverse);
    EXPECT_EQ(errorCodeOf([&] { TBigInteger::ModPow(*n(-2), *n(3), *n(7)); }).substr(0, 2),
              std::to_string(int(seNegativeExponent)) + ":");
    auto fresh = n(97);
    EXPECT_EQ(errorCodeOf([&] { TBigInteger::BarrettReduce(*n(1000), *fresh); }),
              "1:One or more input arguments are invalid");
}

TEST(CorvaneCryptoBigIntegerTest, BarrettReduceIsExactAtItsBounds) {
    // P-256 field prime; products of a value below 2p and one below p exceed 2^512.
    auto p = big("FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF");
    p->PrepareBarrett();
    auto twoPMinus1 =
        TBigInteger::Subtract(*TBigInteger::ShiftLeft(*p, 1), *TBigInteger::CreateFromInt64(1));
    auto pMinus1 = TBigInteger::Subtract(*p, *TBigInteger::CreateFromInt64(1));
    auto product = TBigInteger::Multiply(*twoPMinus1, *pMinus1);
    EXPECT_TRUE(TBigInteger::SameValue(*TBigInteger::BarrettReduce(*product, *p),
                                       TBigInteger::Modulo(*product, *p).get()));
    std::mt19937_64 rng(14);
    for (int i = 0; i < 2000; ++i) {
        auto x =
            TBigInteger::Modulo(*big(randomHex(rng, 17, false)),
                                *TBigInteger::ShiftLeft(*TBigInteger::CreateFromInt64(1), 513));
        ASSERT_TRUE(TBigInteger::SameValue(*TBigInteger::BarrettReduce(*x, *p),
                                           TBigInteger::Modulo(*x, *p).get()));
    }
}

TEST(CorvaneCryptoBigIntegerTest, ThreadsShareAPreparedModulus) {
    auto m = big("C7634D81F4372DDF581A0DB248B0A77AECEC196ACCC52973FFFFFFFF");
    auto worker = [&](uint64_t seed, bool* ok) {
        std::mt19937_64 rng(seed);
        *ok = true;
        for (int i = 0; i < 300; ++i) {
            auto a = TBigInteger::Modulo(*big(randomHex(rng, 7, false)), *m);
            auto b = TBigInteger::Modulo(*big(randomHex(rng, 7, false)), *m);
            auto want = TBigInteger::Modulo(*TBigInteger::Multiply(*a, *b), *m);
            m->PrepareBarrett();
            *ok &= TBigInteger::SameValue(*TBigInteger::MulMod(*a, *b, *m), want.get());
        }
    };
    bool ok1 = false, ok2 = false;
    { std::jthread t1(worker, 1, &ok1), t2(worker, 2, &ok2); }
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}
