#include "Corvane.Crypto.SymmetricAlgorithm.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Rng.h"
#include "Corvane.Crypto.Support.h"

#include <cstring>
#include <string>

using namespace Corvane::Crypto::BigInteger;

TSymmetricAlgorithm::TSymmetricAlgorithm(int32_t blockSize, int32_t keyScheduleSize,
                                         TKeySizes keySizes)
    : LegalKeySizes(keySizes), Feedback(static_cast<size_t>(blockSize)),
      KeySchedule(static_cast<size_t>(keyScheduleSize)), KeyScheduleSize(keyScheduleSize),
      KeySize(keySizes.MaxSize / 8), BlockSize(blockSize), BlockWords(blockSize / 4),
      WorkBlock(static_cast<size_t>(blockSize)), IV(static_cast<size_t>(blockSize)) {}

TSymmetricAlgorithm::~TSymmetricAlgorithm() { Burn(); }

void TSymmetricAlgorithm::Burn() {
    KeySet = false;
    SecureZero(IV.data(), IV.size());
    SecureZero(Feedback.data(), Feedback.size());
    SecureZero(WorkBlock.data(), WorkBlock.size());
    SecureZero(KeySchedule.data(), KeySchedule.size());
    SecureZero(Tag, sizeof Tag);
    WipeBytes(AAD);
    WipeBytes(ExpectedTag);
}

void TSymmetricAlgorithm::SetMode(TSymmetricMode mode) {
    if (mode == Mode)
        return;
    if (mode == smGCM && !GcmCapable())
        throw ECorvaneCryptoError("GCM requires a 128-bit block cipher");
    Mode = mode;
    if (mode == smGCM && KeySet)
        PrepareGcm();
}

void TSymmetricAlgorithm::SetKey(const TBytes& key) {
    KeySize = static_cast<int32_t>(key.size());
    Init(key.data(), key.size(), IV.data());
}

bool TSymmetricAlgorithm::IsLegalKeySize(int32_t bits) const {
    if (LegalKeySizes.SkipSize == 0)
        return bits == LegalKeySizes.MinSize;
    for (int32_t size = LegalKeySizes.MinSize; size <= LegalKeySizes.MaxSize;
         size += LegalKeySizes.SkipSize)
        if (size == bits)
            return true;
    return false;
}

void TSymmetricAlgorithm::CheckKeySize(size_t byteCount) {
    KeySet = false;
    Burn();
    if (byteCount <= size_t(INT32_MAX / 8) && IsLegalKeySize(int32_t(byteCount * 8)))
        return;
    std::string sizes = std::to_string(LegalKeySizes.MinSize);
    if (LegalKeySizes.SkipSize != 0)
        for (int32_t size = LegalKeySizes.MinSize + LegalKeySizes.SkipSize;
             size <= LegalKeySizes.MaxSize; size += LegalKeySizes.SkipSize)
            sizes += ", " + std::to_string(size);
    throw ECorvaneCryptoError::CreateFmtCode(seInvalidInputArgs,
                                             "Invalid key size for %s: expected %s bits",
                                             ClassName(), sizes.c_str());
}

void TSymmetricAlgorithm::InitEnd(const uint8_t* ivSource) {
    if (ivSource != IV.data())
        std::memcpy(IV.data(), ivSource, IV.size());
    Feedback = IV;
    KeySet = true;
    if (Mode == smGCM)
        PrepareGcm();
}

void TSymmetricAlgorithm::SetIV(const uint8_t* buffer, int32_t offset, int32_t count) {
    if (count <= 0 || count > BlockSize)
        throw ECorvaneCryptoError("The initialization vector is invalid");
    std::memcpy(IV.data(), buffer + offset, static_cast<size_t>(count));
    std::memcpy(Feedback.data(), IV.data(), IV.size());
}

void TSymmetricAlgorithm::SetIVBytes(const TBytes& iv) {
    if (!iv.empty())
        SetIV(iv.data(), 0, static_cast<int32_t>(iv.size()));
}

void TSymmetricAlgorithm::SetAAD(const TBytes& aad) {
    SetAADBuffer(aad.data(), 0, static_cast<int32_t>(aad.size()));
}

void TSymmetricAlgorithm::SetAADBuffer(const uint8_t* buffer, int32_t offset, int32_t count) {
    WipeBytes(AAD);
    if (count > 0)
        AAD.assign(buffer + offset, buffer + offset + count);
}

void TSymmetricAlgorithm::SetExpectedTag(const uint8_t* buffer, int32_t offset, int32_t count) {
    WipeBytes(ExpectedTag);
    if (count > 0)
        ExpectedTag.assign(buffer + offset, buffer + offset + count);
}

TBytes TSymmetricAlgorithm::GetTag() const {
    if (Mode != smGCM)
        throw ECorvaneCryptoError("This operation requires GCM mode");
    return TBytes(Tag, Tag + 16);
}

void TSymmetricAlgorithm::GenerateIV() {
    TBytes iv(static_cast<size_t>(BlockSize));
    Corvane::Crypto::Rng::FillRandom(iv.data(), int64_t(iv.size()));
    SetIVBytes(iv);
    WipeBytes(iv);
}

void TSymmetricAlgorithm::GenerateKey() {
    TBytes key(static_cast<size_t>(KeySize));
    Corvane::Crypto::Rng::FillRandom(key.data(), int64_t(key.size()));
    SetKey(key);
    WipeBytes(key);
}

void TSymmetricAlgorithm::Reset() {
    std::memcpy(WorkBlock.data(), Feedback.data(), Feedback.size());
    std::memcpy(Feedback.data(), IV.data(), IV.size());
}

void TSymmetricAlgorithm::AuthUpdate(const uint8_t*, size_t) {}
void TSymmetricAlgorithm::AuthFinish(uint64_t) {}
size_t TSymmetricAlgorithm::BulkBlockCount(size_t) { return 0; }
void TSymmetricAlgorithm::BulkProcess(uint8_t*, size_t, bool) {}
bool TSymmetricAlgorithm::BulkAead(const uint8_t*, uint8_t*, size_t, bool) {
    return false;
}

void TSymmetricAlgorithm::IncrementCounter() {
    // Branch-free carry: the counter of a secret nonce stays out of the branch predictor.
    uint32_t carry = 1;
    for (size_t i = IV.size(); i-- > 0;) {
        const uint32_t sum = uint32_t(IV[i]) + carry;
        IV[i] = uint8_t(sum);
        carry = sum >> 8;
    }
}

void TSymmetricAlgorithm::checkReady() const {
    if (!KeySet)
        throw ECorvaneCryptoError::CreateFmt("%s is not initialized; set its key first",
                                             ClassName());
}

// True when the authenticated mode can read input and write output in one pass: the same
// place, or apart.
static bool oneAeadPass(const uint8_t* input, const uint8_t* output, int32_t count) {
    return input == output || input + count <= output || output + count <= input;
}

void TSymmetricAlgorithm::Encrypt(const uint8_t* input, int32_t inputOffset, int32_t count,
                                  uint8_t* output, int32_t outputOffset) {
    if (Mode == smGCM && count > 0 &&
        oneAeadPass(input + inputOffset, output + outputOffset, count)) {
        checkReady();
        aeadTransform(input + inputOffset, output + outputOffset, size_t(count), true);
        return;
    }
    if (count > 0 && (input != output || inputOffset != outputOffset))
        std::memmove(output + outputOffset, input + inputOffset, static_cast<size_t>(count));
    encryptInPlace(output + outputOffset, count > 0 ? static_cast<size_t>(count) : 0);
}

void TSymmetricAlgorithm::Decrypt(const uint8_t* input, int32_t inputOffset, int32_t count,
                                  uint8_t* output, int32_t outputOffset) {
    if (Mode == smGCM && count > 0 &&
        oneAeadPass(input + inputOffset, output + outputOffset, count)) {
        checkReady();
        aeadTransform(input + inputOffset, output + outputOffset, size_t(count), false);
        return;
    }
    if (count > 0 && (input != output || inputOffset != outputOffset))
        std::memmove(output + outputOffset, input + inputOffset, static_cast<size_t>(count));
    decryptInPlace(output + outputOffset, count > 0 ? static_cast<size_t>(count) : 0);
}

static void requireWholeBlocks(size_t count, int32_t blockSize) {
    if (count % static_cast<size_t>(blockSize) != 0)
        throw ECorvaneCryptoError("Input length must be a multiple of the block size");
}

void TSymmetricAlgorithm::encryptInPlace(uint8_t* data, size_t count) {
    checkReady();
    const size_t bs = static_cast<size_t>(BlockSize);
    switch (Mode) {
    case smECB:
        requireWholeBlocks(count, BlockSize);
        for (size_t pos = 0; pos < count; pos += bs)
            EncryptBlock(data + pos);
        break;
    case smCBC:
        requireWholeBlocks(count, BlockSize);
        cbcEncrypt(data, count / bs);
        break;
    case smCTR:
        ctrTransform(data, count);
        break;
    case smGCM:
        aeadTransform(data, data, count, true);
        break;
    }
}

void TSymmetricAlgorithm::decryptInPlace(uint8_t* data, size_t count) {
    checkReady();
    const size_t bs = static_cast<size_t>(BlockSize);
    switch (Mode) {
    case smECB:
        requireWholeBlocks(count, BlockSize);
        for (size_t pos = 0; pos < count; pos += bs)
            DecryptBlock(data + pos);
        break;
    case smCBC:
        requireWholeBlocks(count, BlockSize);
        cbcDecrypt(data, count / bs);
        break;
    case smCTR:
        ctrTransform(data, count);
        break;
    case smGCM:
        aeadTransform(data, data, count, false);
        break;
    }
}

void TSymmetricAlgorithm::cbcEncrypt(uint8_t* data, size_t blocks) {
    const size_t bs = static_cast<size_t>(BlockSize);
    const uint8_t* chain = Feedback.data();
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t* block = data + b * bs;
        for (size_t i = 0; i < bs; ++i)
            block[i] ^= chain[i];
        EncryptBlock(block);
        chain = block;
    }
    if (blocks > 0)
        std::memcpy(Feedback.data(), data + (blocks - 1) * bs, bs);
}

void TSymmetricAlgorithm::cbcDecrypt(uint8_t* data, size_t blocks) {
    const size_t bs = static_cast<size_t>(BlockSize);
    // Feedback holds the previous ciphertext block; WorkBlock saves the current one.
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t* block = data + b * bs;
        std::memcpy(WorkBlock.data(), block, bs);
        DecryptBlock(block);
        for (size_t i = 0; i < bs; ++i)
            block[i] ^= Feedback[i];
        std::swap(Feedback, WorkBlock);
    }
}

void TSymmetricAlgorithm::xorKeystream(uint8_t* data, size_t count) {
    std::memcpy(WorkBlock.data(), IV.data(), WorkBlock.size());
    EncryptBlock(WorkBlock.data());
    for (size_t i = 0; i < count; ++i)
        data[i] ^= WorkBlock[i];
}

void TSymmetricAlgorithm::ctrTransform(uint8_t* data, size_t count) {
    const size_t bs = static_cast<size_t>(BlockSize);
    const size_t bulk = BulkBlockCount(count / bs);
    if (bulk > 0)
        BulkProcess(data, bulk, false);
    for (size_t pos = bulk * bs; pos < count; pos += bs) {
        xorKeystream(data + pos, count - pos < bs ? count - pos : bs);
        IncrementCounter();
    }
    SecureZero(WorkBlock.data(), WorkBlock.size());
}

void TSymmetricAlgorithm::aeadTransform(const uint8_t* input, uint8_t* data, size_t count,
                                        bool encrypting) {
    const size_t bs = static_cast<size_t>(BlockSize);
    AeadBegin();
    const size_t bulk = BulkBlockCount(count / bs);
    // A one-pass kernel takes the whole run at once. Otherwise bulk work goes in pieces small
    // enough that the authenticator reads them from cache; the piece is a multiple of every
    // bulk kernel's stride, and each piece is copied to the output first and transformed there.
    constexpr size_t kPieceBlocks = 256;
    const bool onePass = bulk > 0 && BulkAead(input, data, bulk, encrypting);
    for (size_t done = onePass ? bulk : 0; done < bulk; done += kPieceBlocks) {
        const size_t blocks = bulk - done < kPieceBlocks ? bulk - done : kPieceBlocks;
        uint8_t* piece = data + done * bs;
        const uint8_t* source = input + done * bs;
        if (BulkAead(source, piece, blocks, encrypting))
            continue;
        if (source != piece)
            std::memcpy(piece, source, blocks * bs);
        if (encrypting) {
            BulkProcess(piece, blocks, true);
            AuthUpdate(piece, blocks * bs);
        } else {
            AuthUpdate(piece, blocks * bs);
            BulkProcess(piece, blocks, true);
        }
    }
    if (input != data && bulk * bs < count)
        std::memcpy(data + bulk * bs, input + bulk * bs, count - bulk * bs);
    for (size_t pos = bulk * bs; pos < count; pos += bs) {
        const size_t piece = count - pos < bs ? count - pos : bs;
        if (!encrypting)
            AuthUpdate(data + pos, piece);
        IncrementCounter();
        xorKeystream(data + pos, piece);
        if (encrypting)
            AuthUpdate(data + pos, piece);
    }
    SecureZero(WorkBlock.data(), WorkBlock.size());
    AuthFinish(count);
    if (encrypting)
        return;
    const bool authentic =
        ExpectedTag.size() == 16 && DiffBytes(ExpectedTag.data(), Tag, 16) == 0;
    if (!authentic)
        throw ECorvaneCryptoAuthenticationError("Ciphertext authentication failed");
}
