#pragma once
// The ciphers: AES (FIPS 197) with GCM, DES (FIPS 46-3), triple DES in EDE form and
// ChaCha20-Poly1305 (RFC 8439). The portable code makes no memory access and no branch that
// depends on key or data.

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.SymmetricAlgorithm.h"

#include <cstdint>

class TCipher_Rijndael : public TSymmetricAlgorithm {
public:
    TCipher_Rijndael();
    ~TCipher_Rijndael() override;
    const char* ClassName() const override { return "TCipher_Rijndael"; }

    // In smGCM only a 12-byte nonce: IV := nonce || 00000001.
    void SetIV(const uint8_t* buffer, int32_t offset, int32_t count) override;
    void EncryptBlock(uint8_t* block) override;
    void DecryptBlock(uint8_t* block) override;

    int32_t Rounds = 0;
    uint8_t GhashAccumulator[16]{};
    uint8_t HashSubkey[16]{};
    uint8_t DecryptionRoundKeys[240]{};
    Corvane::Crypto::Backend::TAesBlockKernel EncryptKernel = nullptr;
    Corvane::Crypto::Backend::TAesBlockKernel DecryptKernel = nullptr;
    Corvane::Crypto::Backend::TGhashKernel GhashKernel = nullptr;
    Corvane::Crypto::Backend::TAesCtrKernel CtrKernel = nullptr;
    Corvane::Crypto::Backend::TGhashBlocksKernel GhashBlocksKernel = nullptr;
    Corvane::Crypto::Backend::TAesGcmKernel GcmKernel = nullptr;
    Corvane::Crypto::Backend::TGhashPowers HashPowers{}; // H .. H^8, set when HashPowersReady
    bool HashPowersReady = false;

protected:
    void Init(const uint8_t* key, size_t keyLength, const uint8_t* ivSource) override;
    void PrepareGcm() override;
    void AeadBegin() override;
    void AuthUpdate(const uint8_t* data, size_t count) override;
    void AuthFinish(uint64_t messageLength) override;
    size_t BulkBlockCount(size_t n) override;
    void BulkProcess(uint8_t* data, size_t blocks, bool incrementFirst) override;
    bool BulkAead(const uint8_t* input, uint8_t* output, size_t blocks, bool encrypting) override;
    void IncrementCounter() override;

private:
    void ghashMultiply(uint8_t* x);
    int32_t counterBits() const { return Mode == smGCM ? 32 : 128; }
};

class TCipher_1DES : public TSymmetricAlgorithm {
public:
    TCipher_1DES();
    const char* ClassName() const override { return "TCipher_1DES"; }
    void EncryptBlock(uint8_t* block) override;
    void DecryptBlock(uint8_t* block) override;

protected:
    TCipher_1DES(int32_t keyScheduleSize, TKeySizes keySizes);
    void Init(const uint8_t* key, size_t keyLength, const uint8_t* ivSource) override;
    // Runs the block through the schedule at the given 128-byte slot.
    void desBlock(uint8_t* block, int slot) const;
    // Builds the encryption schedule of key in slot and the decryption one in slot + 1.
    void buildSchedule(const uint8_t* key, int encryptSlot, int decryptSlot);
};

class TCipher_3DES : public TCipher_1DES {
public:
    TCipher_3DES();
    const char* ClassName() const override { return "TCipher_3DES"; }
    void EncryptBlock(uint8_t* block) override;
    void DecryptBlock(uint8_t* block) override;

protected:
    void Init(const uint8_t* key, size_t keyLength, const uint8_t* ivSource) override;
};

class TCipher_Chacha20Poly1305 : public TSymmetricAlgorithm {
public:
    TCipher_Chacha20Poly1305();
    ~TCipher_Chacha20Poly1305() override;
    const char* ClassName() const override { return "TCipher_Chacha20Poly1305"; }
    bool GcmCapable() const override { return true; }

    // Only a 12-byte nonce; the block counter restarts at 0.
    void SetIV(const uint8_t* buffer, int32_t offset, int32_t count) override;
    // Writes the keystream block of the state in IV.
    void EncryptBlock(uint8_t* block) override;
    void DecryptBlock(uint8_t* block) override { EncryptBlock(block); }
    uint32_t Counter() const;

    uint32_t PolyH[5]{}; // accumulator, 26-bit limbs
    uint32_t PolyR[4]{}; // clamped r
    uint32_t PolyS[4]{};
    Corvane::Crypto::Backend::TChaChaBlockKernel BlockKernel = nullptr;
    Corvane::Crypto::Backend::TChaChaBulkKernel BulkKernel = nullptr;
    int32_t BulkStride = 0;
    uint8_t PolyVectorLevel = 0;
    Corvane::Crypto::Backend::TPoly1305PowerTable PolyPowers{}; // powers of r for vector kernels

protected:
    void Init(const uint8_t* key, size_t keyLength, const uint8_t* ivSource) override;
    void AeadBegin() override;
    void AuthUpdate(const uint8_t* data, size_t count) override;
    void AuthFinish(uint64_t messageLength) override;
    size_t BulkBlockCount(size_t n) override;
    void BulkProcess(uint8_t* data, size_t blocks, bool incrementFirst) override;
    bool BulkAead(const uint8_t* input, uint8_t* output, size_t blocks, bool encrypting) override;
    void IncrementCounter() override;

private:
    void setCounter(uint32_t value);
    void polyBlocks(const uint8_t* data, size_t count);
    void bulkXor(uint8_t* data, const uint8_t* input, size_t blocks, bool incrementFirst);
};
