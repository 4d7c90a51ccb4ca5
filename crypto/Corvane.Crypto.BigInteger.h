#pragma once
// Word routines: rotation, byte order, big-endian stores, constant-time difference and the
// wiping of secret material.

#include "Corvane.Crypto.Types.h"

#include <cstddef>
#include <cstdint>

namespace Corvane::Crypto::BigInteger {

inline uint32_t RotateLeft32(uint32_t x, unsigned n) {
    n &= 31;
    return (x << n) | (x >> ((32 - n) & 31));
}
inline uint32_t RotateRight32(uint32_t x, unsigned n) { return RotateLeft32(x, 32 - (n & 31)); }
inline uint64_t RotateRight64(uint64_t x, unsigned n) {
    n &= 63;
    return (x >> n) | (x << ((64 - n) & 63));
}
inline uint32_t ByteSwap32(uint32_t x) { return __builtin_bswap32(x); }
inline uint64_t ByteSwap64(uint64_t x) { return __builtin_bswap64(x); }

// Dest[i] = ByteSwap(Source[i]); Source and Dest may be the same array.
void ByteSwapWords32(const uint32_t* source, uint32_t* dest, size_t count);
void ByteSwapWords64(const uint64_t* source, uint64_t* dest, size_t count);

// Xors count bytes of data into buffer starting at word wordIndex: whole words first (native
// order), then the tail bytes into the bytes that follow. Does nothing for a null buffer.
void XorBytesIntoWords(uint32_t* buffer, size_t wordIndex, const uint8_t* data, size_t count);

// OR of a[i] ^ b[i] over all len bytes: 0 exactly when equal. Always reads every byte.
uint8_t DiffBytes(const uint8_t* a, const uint8_t* b, size_t len);

void PutUInt32BE(uint32_t value, uint8_t* buffer, size_t pos);
void PutUInt64BE(uint64_t value, uint8_t* buffer, size_t pos);
uint32_t GetUInt32BE(const uint8_t* buffer, size_t pos);
uint64_t GetUInt64BE(const uint8_t* buffer, size_t pos);
uint32_t GetUInt32LE(const uint8_t* buffer, size_t pos);
void PutUInt32LE(uint32_t value, uint8_t* buffer, size_t pos);

// Zero-fills memory in a way the compiler cannot drop as a dead store.
void SecureZero(void* data, size_t size);

// Zero-fill, then empty.
void WipeWords(TLongWordArr& words);
void WipeBytes(TBytes& bytes);

} // namespace Corvane::Crypto::BigInteger
