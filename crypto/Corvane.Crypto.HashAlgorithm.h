#pragma once
// Base of every message digest: a streaming interface (feed, then finish) and a one-call one.

#include "Corvane.Crypto.Types.h"

#include <cstdint>
#include <memory>

class THashAlgorithm {
public:
    THashAlgorithm() = default;
    THashAlgorithm(const THashAlgorithm&) = delete;
    THashAlgorithm& operator=(const THashAlgorithm&) = delete;
    // Wipes HashValue.
    virtual ~THashAlgorithm();

    // Absorbs count bytes at buffer + offset; a null buffer or count <= 0 does nothing.
    virtual void HashCore(const uint8_t* buffer, int32_t offset, int32_t count) = 0;
    // Pads, finishes and returns the digest.
    virtual TBytes HashFinal() = 0;
    virtual int32_t HashSize() const { return DigestSize(); }
    // Resets to the algorithm's initial state.
    virtual void Initialize() = 0;
    virtual int32_t DigestSize() const { return 0; }

    void TransformBlock(const uint8_t* buffer, int32_t offset, int32_t count);
    // Also copies the bytes to output + outputOffset when that is another place; returns count.
    int32_t TransformBlock(const uint8_t* input, int32_t inputOffset, int32_t count,
                           uint8_t* output, int32_t outputOffset);
    // Feeds the bytes and stores the digest in HashValue; does not re-initialise.
    void TransformFinalBlock(const uint8_t* buffer, int32_t offset, int32_t count);
    // Digest of the bytes; the object is re-initialised afterwards.
    TBytes ComputeHash(const TBytes& data);
    TBytes ComputeHash(const uint8_t* buffer, int32_t offset, int32_t count);

    TBytes HashValue; // digest of the last finish
    int32_t State = 0; // 1 while data is fed, 0 after TransformFinalBlock

protected:
    void setHashValue(TBytes value);
};

// A class reference: makes a fresh, initialised instance.
using THashAlgorithmClass = std::unique_ptr<THashAlgorithm> (*)();

template <class T> std::unique_ptr<THashAlgorithm> CreateHashInstance() {
    return std::make_unique<T>();
}
