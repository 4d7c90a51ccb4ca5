#pragma once
// MD5 (RFC 1321), SHA-1, SHA-224, SHA-256, SHA-384 and SHA-512 (FIPS 180-4).

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.HashAlgorithm.h"

#include <cstdint>

// 64-byte blocks and 32-bit words; finishing with a little-endian length.
class THash_MDBase : public THashAlgorithm {
public:
    ~THash_MDBase() override;
    void HashCore(const uint8_t* buffer, int32_t offset, int32_t count) override;
    TBytes HashFinal() override;

    uint64_t Count = 0;  // bytes absorbed
    uint8_t Block[64]{}; // partial block
    uint32_t Words[8]{}; // chaining words

protected:
    // Compresses one block into Words.
    virtual void Transform(const uint8_t* block) = 0;
    // Compresses whole blocks straight from the caller's memory.
    virtual void TransformBlocks(const uint8_t* data, uint64_t blocks);
    // Pads with the length and compresses the last block(s).
    virtual void Finish();
    // The digest bytes from Words after Finish.
    virtual TBytes digestBytes() const;
    void resetBase(const uint32_t* initial, int wordCount);
    void padBlock(bool bigEndianLength);
};

class THash_MD5 : public THash_MDBase {
public:
    THash_MD5() { Initialize(); }
    void Initialize() override;
    int32_t DigestSize() const override { return 16; }

protected:
    void Transform(const uint8_t* block) override;
    void TransformBlocks(const uint8_t* data, uint64_t blocks) override;
};

// Big-endian finishing, and the processor kernel SHA-1 and SHA-256 hand whole blocks to.
class THash_SHA : public THash_MDBase {
public:
    Corvane::Crypto::Backend::TSha32BlocksKernel Kernel = nullptr;

protected:
    void Finish() override;
    TBytes digestBytes() const override;
    void TransformBlocks(const uint8_t* data, uint64_t blocks) override;
};

class THash_SHA1 : public THash_SHA {
public:
    THash_SHA1() { Initialize(); }
    void Initialize() override;
    int32_t DigestSize() const override { return 20; }

protected:
    void Transform(const uint8_t* block) override;
};

class THash_SHA2_256 : public THash_SHA {
public:
    THash_SHA2_256() { Initialize(); }
    void Initialize() override;
    int32_t DigestSize() const override { return 32; }

protected:
    void Transform(const uint8_t* block) override;
};

class THash_SHA2_224 : public THash_SHA2_256 {
public:
    THash_SHA2_224() { Initialize(); }
    void Initialize() override;
    int32_t DigestSize() const override { return 28; }
};

// 128-byte blocks and 64-bit words.
class THash_SHA2_512 : public THashAlgorithm {
public:
    THash_SHA2_512() { Initialize(); }
    ~THash_SHA2_512() override;
    void HashCore(const uint8_t* buffer, int32_t offset, int32_t count) override;
    TBytes HashFinal() override;
    void Initialize() override;
    int32_t DigestSize() const override { return 64; }

    uint8_t Block[128]{};
    uint64_t Words[8]{};
    uint64_t Count = 0;
    Corvane::Crypto::Backend::TSha64BlocksKernel Kernel = nullptr;

protected:
    void compressBlocks(const uint8_t* data, uint64_t blocks);
};

class THash_SHA2_384 : public THash_SHA2_512 {
public:
    THash_SHA2_384() { Initialize(); }
    void Initialize() override;
    int32_t DigestSize() const override { return 48; }
};
