#pragma once
// X25519 scalar multiplication on Curve25519 (Montgomery ladder, constant time).

#include <cstdint>

namespace Corvane::Crypto {

// Writes X25519(scalar, u) into out. The scalar is clamped on a private copy; u's top bit is
// ignored and non-canonical values are reduced. Every intermediate is wiped before returning.
void X25519ScalarMult(uint8_t out[32], const uint8_t scalar[32], const uint8_t u[32]);

} // namespace Corvane::Crypto
