#include "Corvane.Crypto.h"

#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.Cipher.h"
#include "Corvane.Crypto.Hash.h"
#include "Corvane.Crypto.Rng.h"

#include <cstring>

namespace {

constexpr int64_t kMaxLength = 2147483647;


template <class T> std::unique_ptr<TSymmetricAlgorithm> createCipher() {
    return std::make_unique<T>();
}

// Algorithm mode for each facade mode: CFB128 runs its own loop over the ECB block function.
constexpr TSymmetricMode kAlgorithmMode[] = {smECB, smCBC, smCTR, smECB, smGCM};

} // namespace

namespace Corvane::Crypto {

int32_t DigestLength(TCorvaneCryptoHashKind kind) {
    static const int32_t kLengths[] = {16, 20, 28, 32, 48, 64};
    if (kind > hkSHA512)
        throw ECorvaneCryptoError("Unsupported hash algorithm");
    return kLengths[kind];
}

THashAlgorithmClass HashAlgorithmClass(TCorvaneCryptoHashKind kind) {
    switch (kind) {
    case hkMD5:
        return CreateHashInstance<THash_MD5>;
    case hkSHA1:
        return CreateHashInstance<THash_SHA1>;
    case hkSHA224:
        return CreateHashInstance<THash_SHA2_224>;
    case hkSHA256:
        return CreateHashInstance<THash_SHA2_256>;
    case hkSHA384:
        return CreateHashInstance<THash_SHA2_384>;
    case hkSHA512:
        return CreateHashInstance<THash_SHA2_512>;
    }
    throw ECorvaneCryptoError("Unsupported hash algorithm");
}

std::unique_ptr<THashAlgorithm> CreateHashAlgorithm(TCorvaneCryptoHashKind kind) {
    return HashAlgorithmClass(kind)();
}

std::unique_ptr<TSymmetricAlgorithm>
CreateSymmetricAlgorithm(TCorvaneCryptoCipherAlgorithm algorithm) {
    switch (algorithm) {
    case caAES:
        return createCipher<TCipher_Rijndael>();
    case caDES:
        return createCipher<TCipher_1DES>();
    case ca3DES:
        return createCipher<TCipher_3DES>();
    case caChaCha20Poly1305:
        return createCipher<TCipher_Chacha20Poly1305>();
    }
    throw ECorvaneCryptoError("Unsupported cipher algorithm");
}

uint8_t CheckAsn1Format(uint8_t kind) {
    if (kind > 10)
        throw ECorvaneCryptoError("Unsupported ASN.1 format");
    return kind;
}

void CheckRange(const TBytes& bytes, int32_t offset, int32_t count) {
    const int64_t length = static_cast<int64_t>(bytes.size());
    if (offset < 0 || count < 0 || offset > length || length - offset < count)
        throw ECorvaneCryptoError("Buffer range is out of bounds");
}

void CheckBuffer(const void* buffer, int64_t size) {
    if (size < 0)
        throw ECorvaneCryptoError("Buffer size must not be negative");
    if (size > 0 && buffer == nullptr)
        throw ECorvaneCryptoError("Buffer must not be nil");
    if (size > kMaxLength)
        throw ECorvaneCryptoError("Buffer size exceeds the supported limit");
}

void CheckLength(const TBytes& bytes, const std::string& name) {
    if (bytes.size() > static_cast<uint64_t>(kMaxLength))
        throw ECorvaneCryptoError(name + " size exceeds the supported limit");
}

void CopyBytes(TBytes& target, const TBytes& source) { target = TBytes(source); }

TBytes HashBytes(TCorvaneCryptoHashKind kind, const TBytes& data) {
    TCorvaneCryptoHash hash(kind);
    hash.Update(data);
    return hash.Final();
}

TBytes HashBuffer(TCorvaneCryptoHashKind kind, const void* buffer, int64_t size) {
    TCorvaneCryptoHash hash(kind);
    hash.UpdateBuffer(buffer, size);
    return hash.Final();
}

TBytes HmacBytes(TCorvaneCryptoHashKind kind, const TBytes& key, const TBytes& data) {
    TCorvaneCryptoHmac hmac(kind, key);
    hmac.Update(data);
    return hmac.Final();
}

TBytes HmacDigest(TCorvaneCryptoHashKind kind, const TBytes& key, const TBytes& data) {
    return HmacBytes(kind, key, data);
}

TBytes HkdfExpand(TCorvaneCryptoHashKind kind, const TBytes& prk, const TBytes& info,
                  int32_t length) {
    if (length < 0)
        throw ECorvaneCryptoError("HKDF output length must not be negative");
    TCorvaneCryptoHmac hmac(kind, prk);
    if (int64_t(length) > 255 * int64_t(hmac.GetDigestSize()))
        throw ECorvaneCryptoError("HKDF output is too long");
    TBytes result(static_cast<size_t>(length));
    TBytes previous, block;
    try {
        uint8_t counter = 1;
        size_t filled = 0;
        while (filled < result.size()) {
            hmac.Reset();
            hmac.Update(previous);
            hmac.Update(info);
            hmac.UpdateBuffer(&counter, 1);
            block = hmac.Final();
            const size_t take = std::min(block.size(), result.size() - filled);
            std::memcpy(result.data() + filled, block.data(), take);
            filled += take;
            WipeBytes(previous);
            previous.swap(block);
            if (filled < result.size())
                ++counter;
        }
    } catch (...) {
        WipeBytes(result);
        WipeBytes(previous);
        WipeBytes(block);
        throw;
    }
    WipeBytes(previous);
    WipeBytes(block);
    return result;
}

TBytes RandomBytes(int32_t count) {
    if (count < 0)
        throw ECorvaneCryptoError("Random byte count must not be negative");
    TBytes bytes(static_cast<size_t>(count));
    if (count > 0)
        FillRandomBytes(bytes);
    return bytes;
}

void FillRandomBytes(TBytes& bytes) {
    if (!bytes.empty())
        Corvane::Crypto::Rng::FillRandom(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void WipeBytes(TBytes& bytes) { Corvane::Crypto::BigInteger::WipeBytes(bytes); }

bool SameBytes(const TBytes& a, const TBytes& b) {
    if (a.size() != b.size())
        return false;
    return Corvane::Crypto::BigInteger::DiffBytes(a.data(), b.data(), a.size()) == 0;
}

void StripLeadingZeros(TBytes& dest, const TBytes& source) {
    size_t first = 0;
    while (first < source.size() && source[first] == 0)
        ++first;
    dest.assign(source.begin() + static_cast<std::ptrdiff_t>(first), source.end());
}

bool LessBigEndian(const TBytes& a, const TBytes& b) {
    if (a.size() != b.size())
        return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

int32_t BitLengthBigEndian(const TBytes& bytes) {
    if (bytes.empty())
        return 0;
    int32_t bits = int32_t(8 * (bytes.size() - 1));
    for (uint8_t first = bytes[0]; first != 0; first >>= 1)
        ++bits;
    return bits;
}

} // namespace Corvane::Crypto

using namespace Corvane::Crypto;

// The hash and MAC objects feed and finish their algorithm alike.
static void feedRange(THashAlgorithm& algorithm, const TBytes& bytes, int32_t offset,
                      int32_t count) {
    CheckRange(bytes, offset, count);
    if (count > 0)
        algorithm.TransformBlock(bytes.data(), offset, count);
}

static void feedBuffer(THashAlgorithm& algorithm, const void* buffer, int64_t size) {
    CheckBuffer(buffer, size);
    if (size > 0)
        algorithm.TransformBlock(static_cast<const uint8_t*>(buffer), 0,
                                 static_cast<int32_t>(size));
}

// The digest of what was fed; the algorithm starts over.
static TBytes finishAndRestart(THashAlgorithm& algorithm) {
    algorithm.TransformFinalBlock(nullptr, 0, 0);
    TBytes digest = algorithm.HashValue;
    algorithm.Initialize();
    return digest;
}

// ---- TCorvaneCryptoHash

TCorvaneCryptoHash::TCorvaneCryptoHash(TCorvaneCryptoHashKind kind)
    : Kind(kind), m_algorithm(CreateHashAlgorithm(kind)) {}

void TCorvaneCryptoHash::Update(const TBytes& bytes) {
    UpdateRange(bytes, 0, static_cast<int32_t>(bytes.size()));
}

void TCorvaneCryptoHash::UpdateRange(const TBytes& bytes, int32_t offset, int32_t count) {
    feedRange(*m_algorithm, bytes, offset, count);
}

void TCorvaneCryptoHash::UpdateBuffer(const void* buffer, int64_t size) {
    feedBuffer(*m_algorithm, buffer, size);
}

TBytes TCorvaneCryptoHash::Final() {
    return finishAndRestart(*m_algorithm);
}

int32_t TCorvaneCryptoHash::GetDigestSize() const { return m_algorithm->HashSize(); }

// ---- TCorvaneCryptoHmac

TCorvaneCryptoHmac::TCorvaneCryptoHmac(TCorvaneCryptoHashKind kind, const TBytes& key)
    : Kind(kind), m_hmac(std::make_unique<THMAC>(HashAlgorithmClass(kind), key)) {}

void TCorvaneCryptoHmac::Reset() { m_hmac->Initialize(); }

void TCorvaneCryptoHmac::Update(const TBytes& bytes) {
    UpdateRange(bytes, 0, static_cast<int32_t>(bytes.size()));
}

void TCorvaneCryptoHmac::UpdateRange(const TBytes& bytes, int32_t offset, int32_t count) {
    feedRange(*m_hmac, bytes, offset, count);
}

void TCorvaneCryptoHmac::UpdateBuffer(const void* buffer, int64_t size) {
    feedBuffer(*m_hmac, buffer, size);
}

TBytes TCorvaneCryptoHmac::Final() {
    return finishAndRestart(*m_hmac);
}

int32_t TCorvaneCryptoHmac::GetDigestSize() const { return m_hmac->HashSize(); }

// ---- TCorvaneCryptoCipher

TCorvaneCryptoCipher::TCorvaneCryptoCipher(TCorvaneCryptoCipherAlgorithm algorithm,
                                           TCorvaneCryptoCipherMode mode, const TBytes& key)
    : Algorithm(algorithm), Mode(mode) {
    if (mode > cmAEAD)
        throw ECorvaneCryptoError("Unsupported cipher mode");
    if (algorithm == caChaCha20Poly1305 && mode != cmAEAD)
        throw ECorvaneCryptoError("ChaCha20-Poly1305 requires AEAD mode");
    if (mode == cmAEAD && algorithm != caAES && algorithm != caChaCha20Poly1305)
        throw ECorvaneCryptoError("AEAD mode is not supported by this cipher");
    if (mode == cmCFB128 && algorithm != caAES)
        throw ECorvaneCryptoError("CFB128 mode requires AES");
    // The unique_ptr frees the algorithm if SetMode or SetKey throws.
    auto created = CreateSymmetricAlgorithm(algorithm);
    created->SetMode(kAlgorithmMode[mode]);
    created->SetKey(key);
    m_algorithm = std::move(created);
}

int32_t TCorvaneCryptoCipher::GetBlockSize() const { return m_algorithm->BlockSize; }

void TCorvaneCryptoCipher::CheckIV(const TBytes& iv) const {
    if (Mode == cmECB) {
        if (!iv.empty())
            throw ECorvaneCryptoError("ECB mode does not use an IV");
        return;
    }
    const size_t expected = Mode == cmAEAD ? 12 : static_cast<size_t>(m_algorithm->BlockSize);
    if (iv.size() != expected)
        throw ECorvaneCryptoError::CreateFmt(
            "Invalid IV or nonce size: expected %d bytes, received %d", int(expected),
            int(iv.size() > size_t(INT32_MAX) ? INT32_MAX : iv.size()));
}

TBytes TCorvaneCryptoCipher::Encrypt(const TBytes& data, const TBytes& iv) {
    return transform(data, iv, true);
}

TBytes TCorvaneCryptoCipher::Decrypt(const TBytes& data, const TBytes& iv) {
    return transform(data, iv, false);
}

TBytes TCorvaneCryptoCipher::transform(const TBytes& data, const TBytes& iv, bool encrypting) {
    if (Mode == cmAEAD)
        throw ECorvaneCryptoError("Call Seal or Open when using AEAD mode");
    CheckLength(data, "Cipher input");
    if (Mode == cmCFB128)
        return transformCfb128(data, iv, encrypting);
    CheckIV(iv);
    if ((Mode == cmECB || Mode == cmCBC) &&
        data.size() % static_cast<size_t>(m_algorithm->BlockSize) != 0)
        throw ECorvaneCryptoError("Input length must be a multiple of the block size");
    if (Mode != cmECB)
        m_algorithm->SetIVBytes(iv);
    TBytes result(data);
    const auto count = static_cast<int32_t>(result.size());
    try {
        if (encrypting)
            m_algorithm->Encrypt(result.data(), 0, count, result.data(), 0);
        else
            m_algorithm->Decrypt(result.data(), 0, count, result.data(), 0);
    } catch (...) {
        WipeBytes(result);
        throw;
    }
    return result;
}

TBytes TCorvaneCryptoCipher::transformCfb128(const TBytes& data, const TBytes& iv,
                                             bool encrypting) {
    CheckIV(iv);
    TBytes result(data.size());
    uint8_t shift[16];
    uint8_t keystream[16];
    std::memcpy(shift, iv.data(), 16);
    try {
        for (size_t pos = 0; pos < data.size(); pos += 16) {
            std::memcpy(keystream, shift, 16);
            m_algorithm->EncryptBlock(keystream);
            const size_t piece = std::min<size_t>(16, data.size() - pos);
            if (piece == 16) {
                // A whole block in two words; the next shift register is the ciphertext.
                uint64_t in[2], key[2], out[2];
                std::memcpy(in, data.data() + pos, 16);
                std::memcpy(key, keystream, 16);
                out[0] = in[0] ^ key[0];
                out[1] = in[1] ^ key[1];
                std::memcpy(result.data() + pos, out, 16);
                std::memcpy(shift, encrypting ? out : in, 16);
                Corvane::Crypto::BigInteger::SecureZero(key, sizeof key);
                continue;
            }
            for (size_t i = 0; i < piece; ++i) {
                result[pos + i] = data[pos + i] ^ keystream[i];
                shift[i] = encrypting ? result[pos + i] : data[pos + i];
            }
        }
    } catch (...) {
        Corvane::Crypto::BigInteger::SecureZero(shift, sizeof shift);
        Corvane::Crypto::BigInteger::SecureZero(keystream, sizeof keystream);
        WipeBytes(result);
        throw;
    }
    Corvane::Crypto::BigInteger::SecureZero(shift, sizeof shift);
    Corvane::Crypto::BigInteger::SecureZero(keystream, sizeof keystream);
    return result;
}

// Makes room for size bytes of output in buffer without leaving earlier contents behind:
// storage large enough is kept (its unused tail is wiped), smaller storage is wiped first.
static void prepareOutput(TBytes& buffer, size_t size) {
    if (buffer.capacity() < size) {
        WipeBytes(buffer);
        buffer.reserve(size);
    } else if (buffer.size() > size) {
        Corvane::Crypto::BigInteger::SecureZero(buffer.data() + size, buffer.size() - size);
    }
    buffer.resize(size);
}

void TCorvaneCryptoCipher::Seal(const TBytes& plaintext, const TBytes& nonce, const TBytes& aad,
                                TBytes& ciphertext, TBytes& tag) {
    // The output is written in place unless it is also one of the inputs.
    const bool inPlace = &ciphertext != &plaintext && &ciphertext != &nonce &&
                         &ciphertext != &aad && &ciphertext != &tag;
    if (!inPlace)
        WipeBytes(ciphertext);
    WipeBytes(tag);
    TBytes separate;
    TBytes& result = inPlace ? ciphertext : separate;
    try {
        if (Mode != cmAEAD)
            throw ECorvaneCryptoError("Cipher is not in AEAD mode");
        CheckLength(plaintext, "Cipher plaintext");
        CheckLength(aad, "Cipher additional authenticated data");
        CheckIV(nonce);
        m_algorithm->SetIVBytes(nonce);
        m_algorithm->SetAAD(aad);
        prepareOutput(result, plaintext.size());
        m_algorithm->Encrypt(plaintext.data(), 0, static_cast<int32_t>(plaintext.size()),
                             result.data(), 0);
        tag = m_algorithm->GetTag();
    } catch (...) {
        WipeBytes(result);
        throw;
    }
    if (!inPlace)
        ciphertext = std::move(separate);
}

bool TCorvaneCryptoCipher::Open(const TBytes& ciphertext, const TBytes& nonce, const TBytes& aad,
                                const TBytes& tag, TBytes& plaintext) {
    const bool inPlace = &plaintext != &ciphertext && &plaintext != &nonce &&
                         &plaintext != &aad && &plaintext != &tag;
    if (!inPlace)
        WipeBytes(plaintext);
    TBytes separate;
    TBytes& result = inPlace ? plaintext : separate;
    try {
        if (Mode != cmAEAD)
            throw ECorvaneCryptoError("Cipher is not in AEAD mode");
        CheckLength(ciphertext, "Ciphertext");
        CheckLength(aad, "Cipher additional authenticated data");
        CheckIV(nonce);
        if (tag.size() != 16) {
            WipeBytes(result);
            return false;
        }
        m_algorithm->SetIVBytes(nonce);
        m_algorithm->SetAAD(aad);
        m_algorithm->SetExpectedTag(tag.data(), 0, 16);
        prepareOutput(result, ciphertext.size());
        m_algorithm->Decrypt(ciphertext.data(), 0, static_cast<int32_t>(ciphertext.size()),
                             result.data(), 0);
    } catch (const ECorvaneCryptoAuthenticationError&) {
        WipeBytes(result);
        return false;
    } catch (...) {
        WipeBytes(result);
        throw;
    }
    if (!inPlace)
        plaintext = std::move(separate);
    return true;
}
