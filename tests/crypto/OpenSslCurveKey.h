#pragma once
// An OpenSSL key pair on one of the NIST curves (0 P-256, 1 P-384, 2 P-521), the independent
// side of the elliptic-curve checks.

#include "Corvane.Crypto.Types.h"

#include <openssl/ec.h>

#include <memory>

// Private key bytes of each curve; a public key is 1 + 2 * this (uncompressed point).
inline constexpr int kOsslCurveSizes[3] = {32, 48, 66};

struct TOsslCurveKey {
    std::unique_ptr<EC_KEY, decltype(&EC_KEY_free)> key{nullptr, EC_KEY_free};
    TBytes priv;
    TBytes pub;

    // A fresh random key pair.
    explicit TOsslCurveKey(int curve);

    // The ECDH secret with the peer's uncompressed public point.
    TBytes sharedWith(const TBytes& peerPub) const;
    // An ECDSA signature of the digest, DER encoded.
    TBytes sign(const TBytes& digest) const;
    bool verifies(const TBytes& digest, const TBytes& der) const;
};
