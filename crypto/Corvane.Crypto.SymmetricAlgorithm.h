#pragma once
// Base of every cipher: key, IV and tag state, key-size checks, and the modes of operation
// (ECB, CBC, CTR and one authenticated mode) around a cipher's block function.

#include "Corvane.Crypto.Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Legal key sizes in bits: MinSize, MinSize + SkipSize, ... up to MaxSize (only MinSize when
// SkipSize is 0).
struct TKeySizes {
    int32_t MaxSize = 0;
    int32_t MinSize = 0;
    int32_t SkipSize = 0;
};

// smGCM is the authenticated mode: GCM for a 128-bit block cipher, RFC 8439 AEAD for ChaCha20.
enum TSymmetricMode : uint8_t { smECB, smCBC, smCTR, smGCM };

class TSymmetricAlgorithm {
public:
    TSymmetricAlgorithm(const TSymmetricAlgorithm&) = delete;
    TSymmetricAlgorithm& operator=(const TSymmetricAlgorithm&) = delete;
    // Burns all key, IV, tag and data state.
    virtual ~TSymmetricAlgorithm();

    // The class name used in messages ("TCipher_Rijndael").
    virtual const char* ClassName() const = 0;

    // "GCM requires a 128-bit block cipher" for smGCM on a cipher that cannot do it.
    void SetMode(TSymmetricMode mode);
    TSymmetricMode GetMode() const { return Mode; }
    // Throws "Invalid key size for %s: expected %s bits" (seInvalidInputArgs) for an illegal
    // length; the object is then left without a key and with wiped state.
    void SetKey(const TBytes& key);
    bool IsLegalKeySize(int32_t bits) const;
    // Sets the first count bytes of the IV; "The initialization vector is invalid" for a count
    // of 0 or above the block size (ciphers add their nonce rules).
    virtual void SetIV(const uint8_t* buffer, int32_t offset, int32_t count);
    // Does nothing for an empty array.
    void SetIVBytes(const TBytes& iv);
    void SetAAD(const TBytes& aad);
    void SetAADBuffer(const uint8_t* buffer, int32_t offset, int32_t count);
    void SetExpectedTag(const uint8_t* buffer, int32_t offset, int32_t count);
    // A copy of the 16-byte tag; "This operation requires GCM mode" outside smGCM.
    TBytes GetTag() const;

    // Copy input to output when they are different places, then work in place on the output.
    // "%s is not initialized; set its key first" without a key. ECB and CBC refuse a trailing
    // partial block. In smGCM decryption a mismatching tag raises
    // ECorvaneCryptoAuthenticationError; the decrypted bytes are then already in the output.
    void Encrypt(const uint8_t* input, int32_t inputOffset, int32_t count, uint8_t* output,
                 int32_t outputOffset);
    void Decrypt(const uint8_t* input, int32_t inputOffset, int32_t count, uint8_t* output,
                 int32_t outputOffset);

    // Random IV or key from the system random source.
    virtual void GenerateIV();
    virtual void GenerateKey();
    virtual int32_t GetIVSize() const { return BlockSize; }
    virtual bool GcmCapable() const { return BlockSize == 16; }
    // Feedback := IV.
    virtual void Reset();

    // Encrypts or decrypts one block in place.
    virtual void EncryptBlock(uint8_t* block) = 0;
    virtual void DecryptBlock(uint8_t* block) = 0;

    // Wipes key schedule, IV, feedback, work block, tag, AAD and expected tag; clears KeySet.
    void Burn();

    TKeySizes LegalKeySizes;
    TBytes Feedback;
    bool KeySet = false;
    TSymmetricMode Mode = smCBC;
    TBytes KeySchedule;
    int32_t KeyScheduleSize = 0;
    int32_t KeySize = 0; // bytes
    int32_t BlockSize = 0;
    int32_t BlockWords = 0;
    TBytes WorkBlock;
    TBytes IV; // IV or counter block (the whole cipher state for ChaCha20)
    uint8_t Tag[16]{};
    TBytes AAD;
    TBytes ExpectedTag;

protected:
    TSymmetricAlgorithm(int32_t blockSize, int32_t keyScheduleSize, TKeySizes keySizes);

    // Authenticated-mode hooks; the base does nothing.
    virtual void PrepareGcm() {}
    virtual void AeadBegin() {}
    virtual void AuthUpdate(const uint8_t* data, size_t count);
    virtual void AuthFinish(uint64_t messageLength);
    // Whole blocks a bulk kernel takes of n; 0 without one.
    virtual size_t BulkBlockCount(size_t n);
    virtual void BulkProcess(uint8_t* data, size_t blocks, bool incrementFirst);
    // Both halves of the authenticated mode over whole blocks in one pass (the counter as
    // BulkProcess with incrementFirst, then AuthUpdate), from input into output (the same place
    // or apart); false leaves them to those two and output untouched.
    virtual bool BulkAead(const uint8_t* input, uint8_t* output, size_t blocks, bool encrypting);
    // Checks the key size, builds the key schedule, then calls InitEnd(ivSource).
    virtual void Init(const uint8_t* key, size_t keyLength, const uint8_t* ivSource) = 0;
    // IV + 1 as one big-endian number of BlockSize bytes.
    virtual void IncrementCounter();

    void CheckKeySize(size_t byteCount);
    void InitEnd(const uint8_t* ivSource);
    // One keystream block for the current counter XORed into count bytes of data.
    void xorKeystream(uint8_t* data, size_t count);

private:
    void checkReady() const;
    void encryptInPlace(uint8_t* data, size_t count);
    void decryptInPlace(uint8_t* data, size_t count);
    void cbcEncrypt(uint8_t* data, size_t blocks);
    void cbcDecrypt(uint8_t* data, size_t blocks);
    void ctrTransform(uint8_t* data, size_t count);
    // From input into output, which is input itself or does not overlap it.
    void aeadTransform(const uint8_t* input, uint8_t* output, size_t count, bool encrypting);
};

// A class reference: makes a fresh algorithm with no key.
using TSymmetricAlgorithmClass = std::unique_ptr<TSymmetricAlgorithm> (*)();
