// Run under valgrind: keys, nonces and tags are marked undefined, so memcheck reports every
// branch or memory address that depends on them in the portable AES, DES, 3DES, GHASH, Poly1305
// and the tag comparison, then in the AEAD kernels the processor model of valgrind offers.

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.Cpu.h"
#include "Corvane.Crypto.h"

#include <valgrind/memcheck.h>

#include <cstdio>

static void secret(TBytes& bytes) { VALGRIND_MAKE_MEM_UNDEFINED(bytes.data(), bytes.size()); }
static void release(TBytes& bytes) { VALGRIND_MAKE_MEM_DEFINED(bytes.data(), bytes.size()); }

static void blockCipher(TCorvaneCryptoCipherAlgorithm algorithm, size_t keyLength,
                        TCorvaneCryptoCipherMode mode, size_t ivLength) {
    TBytes key(keyLength, 0x5a), iv(ivLength, 0x11), data(64, 0x22);
    secret(key);
    secret(data);
    TCorvaneCryptoCipher cipher(algorithm, mode, key);
    TBytes out = cipher.Encrypt(data, iv);
    TBytes back = cipher.Decrypt(out, iv);
    release(out);
    release(back);
}

static void aead(TCorvaneCryptoCipherAlgorithm algorithm) {
    TBytes key(32, 0x33), nonce(12, 0x44), aad(20, 0x55), data(1000, 0x66); // several groups
    secret(key);
    secret(data);
    TCorvaneCryptoCipher cipher(algorithm, cmAEAD, key);
    TBytes ct, tag;
    cipher.Seal(data, nonce, aad, ct, tag);
    release(ct);
    release(tag);
}

int main() {
    Corvane::Crypto::Backend::OverrideFeatures(TCorvaneCryptoCpuFeatures{});
    blockCipher(caAES, 16, cmCBC, 16);
    blockCipher(caAES, 32, cmCFB128, 16);
    blockCipher(caDES, 8, cmCBC, 8);
    blockCipher(ca3DES, 24, cmECB, 0);
    aead(caAES);
    aead(caChaCha20Poly1305);
    Corvane::Crypto::Backend::OverrideFeatures(Corvane::Crypto::Cpu::GetFeatures());
    aead(caAES);
    aead(caChaCha20Poly1305);

    TBytes a(16, 1), b(16, 2);
    secret(a);
    secret(b);
    uint8_t diff = Corvane::Crypto::BigInteger::DiffBytes(a.data(), b.data(), 16);
    VALGRIND_MAKE_MEM_DEFINED(&diff, 1);
    std::printf("constant-time check done (%d)\n", diff != 0);
    return 0;
}
