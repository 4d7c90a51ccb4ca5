#include "Corvane.Crypto.Hmac.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Support.h"

using Corvane::Crypto::BigInteger::WipeBytes;

static THashAlgorithmClass checkedClass(THashAlgorithmClass hashClass) {
    if (hashClass == nullptr)
        throw ECorvaneCryptoError::CreateCode(seInvalidInputArgs);
    return hashClass;
}

THMAC::THMAC(THashAlgorithmClass hashClass, const TBytes& key) : Hash(checkedClass(hashClass)()) {
    BlockSize = Hash->HashSize() >= 33 ? 128 : 64;
    Key = key;
    TBytes keyBlock;
    keyBlock.reserve(static_cast<size_t>(BlockSize));
    if (key.size() <= static_cast<size_t>(BlockSize)) {
        keyBlock.assign(key.begin(), key.end());
    } else {
        Hash->Initialize();
        TBytes digest = Hash->ComputeHash(key);
        keyBlock.assign(digest.begin(), digest.end());
        WipeBytes(digest);
    }
    keyBlock.resize(static_cast<size_t>(BlockSize), 0);
    InnerPad.resize(keyBlock.size());
    OuterPad.resize(keyBlock.size());
    for (size_t i = 0; i < keyBlock.size(); ++i) {
        InnerPad[i] = keyBlock[i] ^ 0x36;
        OuterPad[i] = keyBlock[i] ^ 0x5C;
    }
    WipeBytes(keyBlock);
    Initialize();
}

THMAC::~THMAC() {
    WipeBytes(Key);
    WipeBytes(InnerPad);
    WipeBytes(OuterPad);
    Hash->Initialize();
}

void THMAC::Initialize() {
    Hash->Initialize();
    Started = false;
    State = 0;
}

void THMAC::HashCore(const uint8_t* buffer, int32_t offset, int32_t count) {
    if (!Started) {
        Hash->TransformBlock(InnerPad.data(), 0, BlockSize);
        Started = true;
    }
    if (count > 0)
        Hash->TransformBlock(buffer, offset, count);
}

TBytes THMAC::HashFinal() {
    Hash->TransformFinalBlock(nullptr, 0, 0);
    TBytes inner = Hash->HashValue;
    Hash->Initialize();
    Hash->TransformBlock(OuterPad.data(), 0, BlockSize);
    Hash->TransformFinalBlock(inner.data(), 0, static_cast<int32_t>(inner.size()));
    WipeBytes(inner);
    Started = false;
    return Hash->HashValue;
}
