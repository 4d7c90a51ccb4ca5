#include "Corvane.Crypto.BigInteger.h"

#include <cstring>

namespace Corvane::Crypto::BigInteger {

void ByteSwapWords32(const uint32_t* source, uint32_t* dest, size_t count) {
    for (size_t i = 0; i < count; ++i)
        dest[i] = ByteSwap32(source[i]);
}

void ByteSwapWords64(const uint64_t* source, uint64_t* dest, size_t count) {
    for (size_t i = 0; i < count; ++i)
        dest[i] = ByteSwap64(source[i]);
}

void XorBytesIntoWords(uint32_t* buffer, size_t wordIndex, const uint8_t* data, size_t count) {
    if (buffer == nullptr)
        return;
    const size_t whole = count / 4;
    for (size_t i = 0; i < whole; ++i) {
        uint32_t word;
        std::memcpy(&word, data + 4 * i, 4);
        buffer[wordIndex + i] ^= word;
    }
    auto* tail = reinterpret_cast<uint8_t*>(buffer + wordIndex + whole);
    for (size_t i = 0; i < count % 4; ++i)
        tail[i] ^= data[4 * whole + i];
}

uint8_t DiffBytes(const uint8_t* a, const uint8_t* b, size_t len) {
    // volatile keeps the compiler from turning the loop into an early-exit compare.
    volatile uint8_t diff = 0;
    for (size_t i = 0; i < len; ++i)
        diff = diff | (a[i] ^ b[i]);
    return diff;
}

void PutUInt32BE(uint32_t value, uint8_t* buffer, size_t pos) {
    buffer[pos] = uint8_t(value >> 24);
    buffer[pos + 1] = uint8_t(value >> 16);
    buffer[pos + 2] = uint8_t(value >> 8);
    buffer[pos + 3] = uint8_t(value);
}

void PutUInt64BE(uint64_t value, uint8_t* buffer, size_t pos) {
    PutUInt32BE(uint32_t(value >> 32), buffer, pos);
    PutUInt32BE(uint32_t(value), buffer, pos + 4);
}

uint32_t GetUInt32BE(const uint8_t* buffer, size_t pos) {
    return (uint32_t(buffer[pos]) << 24) | (uint32_t(buffer[pos + 1]) << 16) |
           (uint32_t(buffer[pos + 2]) << 8) | uint32_t(buffer[pos + 3]);
}

uint64_t GetUInt64BE(const uint8_t* buffer, size_t pos) {
    return (uint64_t(GetUInt32BE(buffer, pos)) << 32) | GetUInt32BE(buffer, pos + 4);
}

uint32_t GetUInt32LE(const uint8_t* buffer, size_t pos) {
    return uint32_t(buffer[pos]) | (uint32_t(buffer[pos + 1]) << 8) |
           (uint32_t(buffer[pos + 2]) << 16) | (uint32_t(buffer[pos + 3]) << 24);
}

void PutUInt32LE(uint32_t value, uint8_t* buffer, size_t pos) {
    buffer[pos] = uint8_t(value);
    buffer[pos + 1] = uint8_t(value >> 8);
    buffer[pos + 2] = uint8_t(value >> 16);
    buffer[pos + 3] = uint8_t(value >> 24);
}

void SecureZero(void* data, size_t size) {
    if (data != nullptr && size > 0)
        explicit_bzero(data, size);
}

void WipeWords(TLongWordArr& words) {
    SecureZero(words.data(), words.size() * sizeof(uint32_t));
    words.clear();
    words.shrink_to_fit();
}

void WipeBytes(TBytes& bytes) {
    SecureZero(bytes.data(), bytes.size());
    bytes.clear();
    bytes.shrink_to_fit();
}

} // namespace Corvane::Crypto::BigInteger
