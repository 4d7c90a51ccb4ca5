// Run under valgrind: secret scalars and exponents are marked undefined, so memcheck reports
// any branch or memory address that depends on them in the curve and secret-power code.

#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.X25519.h"

#include <valgrind/memcheck.h>

#include <cstdio>
#include <cstring>

using namespace Corvane::Crypto::Backend;

namespace {

void fillPattern(uint8_t* p, size_t n, uint8_t seed) {
    for (size_t i = 0; i < n; ++i)
        p[i] = uint8_t(seed * 31 + i * 7);
}

void checkX25519() {
    uint8_t scalar[32], u[32] = {9}, out[32];
    fillPattern(scalar, sizeof scalar, 1);
    VALGRIND_MAKE_MEM_UNDEFINED(scalar, sizeof scalar);
    Corvane::Crypto::X25519ScalarMult(out, scalar, u);
    VALGRIND_MAKE_MEM_DEFINED(out, sizeof out);
}

void checkNist(int32_t curve) {
    TNistCurve c;
    NistLoadCurve(c, curve);
    NistPrepareCurve(c);
    TNistPoint g, r;
    std::memcpy(g.X, c.Gx, sizeof g.X);
    std::memcpy(g.Y, c.Gy, sizeof g.Y);
    std::memcpy(g.Z, c.One, sizeof g.Z);
    uint8_t scalar[68] = {};
    fillPattern(scalar, size_t(c.ByteSize), uint8_t(curve + 2));
    VALGRIND_MAKE_MEM_UNDEFINED(scalar, size_t(c.ByteSize));
    NistScalarMult(c, r, g, scalar);
    // The inversion of a secret-dependent Z must not leak either.
    TNistWords x, y;
    NistToAffine(c, x, y, r);
    VALGRIND_MAKE_MEM_DEFINED(x, sizeof x);
    VALGRIND_MAKE_MEM_DEFINED(y, sizeof y);
}

// The 64-bit P-256 multiplication the key, ECDH and signing paths use, including its
// conversion back to affine coordinates.
void checkP256() {
    TNistCurve c;
    NistLoadCurve(c, 0);
    NistPrepareCurve(c);
    TNistPoint g;
    std::memcpy(g.X, c.Gx, sizeof g.X);
    std::memcpy(g.Y, c.Gy, sizeof g.Y);
    std::memcpy(g.Z, c.One, sizeof g.Z);
    uint8_t scalar[32];
    fillPattern(scalar, sizeof scalar, 7);
    VALGRIND_MAKE_MEM_UNDEFINED(scalar, sizeof scalar);
    TNistWords x, y;
    uint32_t infinite = NistP256Multiply(x, y, g, scalar);
    VALGRIND_MAKE_MEM_DEFINED(&infinite, sizeof infinite);
    VALGRIND_MAKE_MEM_DEFINED(x, sizeof x);
    VALGRIND_MAKE_MEM_DEFINED(y, sizeof y);
    // The same scalar times G by the table of G's multiples.
    infinite = NistP256MultiplyBase(x, y, scalar);
    VALGRIND_MAKE_MEM_DEFINED(&infinite, sizeof infinite);
    VALGRIND_MAKE_MEM_DEFINED(x, sizeof x);
    VALGRIND_MAKE_MEM_DEFINED(y, sizeof y);
    // The nonce inversion modulo n.
    TNistWords nonce = {}, inverse;
    std::memcpy(nonce, scalar, sizeof scalar);
    nonce[7] &= 0x7fffffff;
    NistP256InvertOrder(inverse, nonce);
    VALGRIND_MAKE_MEM_DEFINED(inverse, sizeof inverse);
}

void checkSecretPower() {
    TBytes modulus(128), base(128), exponent(128);
    fillPattern(modulus.data(), modulus.size(), 9);
    modulus[0] |= 0x80;
    modulus.back() |= 1;
    fillPattern(base.data(), base.size(), 3);
    base[0] &= 0x7f;
    fillPattern(exponent.data(), exponent.size(), 5);
    VALGRIND_MAKE_MEM_UNDEFINED(exponent.data(), exponent.size());
    TBytes result = Corvane::Crypto::ModPowSecret(base, exponent, modulus);
    VALGRIND_MAKE_MEM_DEFINED(result.data(), result.size());
}

} // namespace

int main() {
    // The portable code first, then the BMI2/ADX kernels: valgrind runs those instructions
    // although its processor model does not announce ADX, so they are switched on by hand.
    TCorvaneCryptoCpuFeatures portable, adx;
    adx.HasBMI2 = adx.HasADX = true;
    for (const TCorvaneCryptoCpuFeatures& features : {portable, adx}) {
        OverrideFeatures(features);
        checkX25519();
        checkP256();
    }
    OverrideFeatures(portable);
    for (int32_t curve = 0; curve < 3; ++curve)
        checkNist(curve);
    checkSecretPower();
    std::puts("constant-time curve checks ran");
    return 0;
}
