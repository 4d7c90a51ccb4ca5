#include "Corvane.Crypto.HashAlgorithm.h"

#include "Corvane.Crypto.BigInteger.h"

#include <cstring>

using Corvane::Crypto::BigInteger::WipeBytes;

THashAlgorithm::~THashAlgorithm() { WipeBytes(HashValue); }

void THashAlgorithm::setHashValue(TBytes value) {
    WipeBytes(HashValue);
    HashValue = std::move(value);
}

void THashAlgorithm::TransformBlock(const uint8_t* buffer, int32_t offset, int32_t count) {
    State = 1;
    HashCore(buffer, offset, count);
}

int32_t THashAlgorithm::TransformBlock(const uint8_t* input, int32_t inputOffset, int32_t count,
                                       uint8_t* output, int32_t outputOffset) {
    State = 1;
    HashCore(input, inputOffset, count);
    if (output != nullptr && count > 0 && (output != input || outputOffset != inputOffset))
        std::memmove(output + outputOffset, input + inputOffset, static_cast<size_t>(count));
    return count;
}

void THashAlgorithm::TransformFinalBlock(const uint8_t* buffer, int32_t offset, int32_t count) {
    HashCore(buffer, offset, count);
    setHashValue(HashFinal());
    State = 0;
}

TBytes THashAlgorithm::ComputeHash(const TBytes& data) {
    return ComputeHash(data.data(), 0, static_cast<int32_t>(data.size()));
}

TBytes THashAlgorithm::ComputeHash(const uint8_t* buffer, int32_t offset, int32_t count) {
    HashCore(buffer, offset, count);
    setHashValue(HashFinal());
    Initialize();
    return HashValue;
}
