#pragma once
// HMAC (RFC 2104) over any hash class; itself a hash algorithm, fed and finished the same way.

#include "Corvane.Crypto.HashAlgorithm.h"

#include <memory>

class TKeyedHashAlgorithm : public THashAlgorithm {
public:
    TBytes Key; // copy of the key given at construction
};

class THMAC : public TKeyedHashAlgorithm {
public:
    // Throws ECorvaneCryptoError (seInvalidInputArgs) for a null hash class. Any key length.
    THMAC(THashAlgorithmClass hashClass, const TBytes& key);
    // Wipes the key and both pads, clears the inner hash.
    ~THMAC() override;

    void Initialize() override;
    void HashCore(const uint8_t* buffer, int32_t offset, int32_t count) override;
    TBytes HashFinal() override;
    int32_t HashSize() const override { return Hash->HashSize(); }

    std::unique_ptr<THashAlgorithm> Hash;
    bool Started = false;
    TBytes InnerPad;
    TBytes OuterPad;
    int32_t BlockSize = 64; // 128 for digests of 33 bytes or more (SHA-384, SHA-512)
};
