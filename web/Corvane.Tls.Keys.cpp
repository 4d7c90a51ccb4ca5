/*
 * Computes the byte strings a TLS handshake derives from its secrets and messages.
 * TCorvaneTlsTranscript appends messages to one growing buffer and hashes the filled part on
 * request; such a digest then feeds DeriveSecret, FinishedVerifyData or, as a seed, the older
 * PRFs. The TLS 1.3 derivations all go through HkdfExpandLabel, while the TLS 1.0 to 1.2 ones rest
 * on PHash. The free functions keep no state, and input they refuse ends in fail, which throws
 * with a TLS alert code.
 */
#include "Corvane.Tls.Keys.h"

#include "Corvane.Tls.Messages.h"

#include <algorithm>
#include <cstring>

using Corvane::Tls::Types::WipeBytes;

namespace {

constexpr int64_t kMaxTranscript = 33554432;
constexpr int64_t kMaxBytes = 0x7FFFFFFF;

[[noreturn]] void fail(const char* message, uint8_t alert) {
    throw ECorvaneTlsError(message, alert);
}

struct SchemeRow {
    uint16_t code;
    TCorvaneTlsSchemeInfo info;
};

// Columns after the code are Kind, Hash, Curve, IsPss and Tls13Allowed. For example, 0x0503 is
// ECDSA with SHA-384 on curve 1 (P-384) and may be used in TLS 1.3, while 0x0501, RSA with PKCS#1
// v1.5 padding, may not. The SHA-1 rows are barred from TLS 1.3 too.
constexpr SchemeRow kSchemes[] = {
    {0x0201, {1, hkSHA1, 0, false, false}},   {0x0203, {2, hkSHA1, 0, false, false}},
    {0x0401, {1, hkSHA256, 0, false, false}}, {0x0403, {2, hkSHA256, 0, false, true}},
    {0x0501, {1, hkSHA384, 0, false, false}}, {0x0503, {2, hkSHA384, 1, false, true}},
    {0x0601, {1, hkSHA512, 0, false, false}}, {0x0603, {2, hkSHA512, 2, false, true}},
    {0x0804, {1, hkSHA256, 0, true, true}},   {0x0805, {1, hkSHA384, 0, true, true}},
    {0x0806, {1, hkSHA512, 0, true, true}},
};

} // namespace

// ---- Transcript

TCorvaneTlsTranscript::~TCorvaneTlsTranscript() {
    Clear();
}

void TCorvaneTlsTranscript::reserve(int64_t size) {
    const int64_t needed = int64_t(Count) + size;
    if (size < 0 || needed > kMaxTranscript)
        fail("TLS handshake transcript is too large", 50);
    if (int64_t(Data.size()) < needed)
        Corvane::Tls::Types::growBuffer(Data, Count, needed, 1024, 16777216);
}

void TCorvaneTlsTranscript::AddMessage(const TBytes& message) {
    if (message.size() < 4)
        fail("Truncated TLS handshake header", 50);
    // Bytes 1 to 3 hold the body length, high byte first: 14 00 00 0C gives 12, so the whole
    // message must be 16 bytes. A partial message or two joined ones are refused before the buffer
    // changes.
    const size_t length = size_t(message[1]) << 16 | size_t(message[2]) << 8 | message[3];
    if (length != message.size() - 4)
        fail("Invalid TLS handshake message length", 50);
    reserve(int64_t(message.size()));
    std::memcpy(Data.data() + Count, message.data(), message.size());
    Count += int32_t(message.size());
}

TBytes TCorvaneTlsTranscript::GetHash(TCorvaneCryptoHashKind kind) const {
    // Count, not Data.size(), bounds the input; bytes past it are spare capacity and would change
    // the digest.
    return Corvane::Crypto::HashBuffer(kind, Data.data(), Count);
}

TBytes TCorvaneTlsTranscript::GetLegacyHash() const {
    TBytes md5 = GetHash(hkMD5);
    TBytes sha1 = GetHash(hkSHA1);
    TBytes result = Corvane::Tls::Keys::ConcatBytes(md5, sha1);
    WipeBytes(md5);
    WipeBytes(sha1);
    return result;
}

void TCorvaneTlsTranscript::ReplaceWithMessageHash(TCorvaneCryptoHashKind kind) {
    // The digest has to be taken before Clear erases the messages it covers. With SHA-256 the new
    // transcript is a 4-byte header of type 254 plus 32 bytes, 36 in all.
    TBytes digest = GetHash(kind);
    TBytes message = Corvane::Tls::Messages::BuildHandshakeMessage(254, digest);
    WipeBytes(digest);
    Clear();
    AddMessage(message);
    WipeBytes(message);
}

void TCorvaneTlsTranscript::Clear() {
    WipeBytes(Data);
    Count = 0;
}

namespace Corvane::Tls::Keys {

TBytes LabelToBytes(const std::string& label) {
    TBytes bytes(label.begin(), label.end());
    for (uint8_t c : bytes)
        if (c >= 0x80)
            fail("TLS label is not ASCII", 80);
    return bytes;
}

TBytes ConcatBytes(const TBytes& a, const TBytes& b) {
    if (int64_t(a.size()) + int64_t(b.size()) > kMaxBytes)
        fail("TLS byte string size overflow", 80);
    TBytes result;
    result.reserve(a.size() + b.size());
    result.insert(result.end(), a.begin(), a.end());
    result.insert(result.end(), b.begin(), b.end());
    return result;
}

int32_t HashDigestSize(TCorvaneCryptoHashKind kind) {
    return TCorvaneCryptoHash(kind).GetDigestSize();
}

bool BytesLessThan(const TBytes& a, const TBytes& b) {
    // Length decides first, so the order is numeric only for numbers without leading zeros: 00 02
    // would rank above 05.
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

TBytes HkdfExpandLabel(TCorvaneCryptoHashKind kind, const TBytes& secret, const std::string& label,
                       const TBytes& context, int32_t length) {
    if (length < 0 || length >= 65536)
        fail("TLS 1.3 HKDF output size is out of range", 80);
    // HKDF-Expand numbers its blocks with one byte, so it yields at most 255 digests: 8160 bytes
    // for SHA-256.
    if (int64_t(length) > 255 * int64_t(HashDigestSize(kind)))
        fail("TLS 1.3 HKDF output is too long", 80);
    if (context.size() >= 256)
        fail("TLS 1.3 HKDF context is too long", 80);
    TBytes fullLabel = LabelToBytes("tls13 " + label);
    if (fullLabel.size() >= 256)
        fail("TLS 1.3 HKDF label is too long", 80);
    // The info input is the 16-bit output length, then label and context, each behind a one-byte
    // length. For "finished" with SHA-256 that is 00 20, 0E, the 14 bytes of "tls13 finished", and
    // 00.
    TCorvaneTlsWriter writer;
    writer.WriteUInt16(uint16_t(length));
    writer.WriteVector8(fullLabel);
    writer.WriteVector8(context);
    TBytes info;
    writer.TakeBytes(info);
    TBytes result = Corvane::Crypto::HkdfExpand(kind, secret, info, length);
    WipeBytes(info);
    return result;
}

TBytes DeriveSecret(TCorvaneCryptoHashKind kind, const TBytes& secret, const std::string& label,
                    const TBytes& transcriptHash) {
    const int32_t digest = HashDigestSize(kind);
    if (int64_t(secret.size()) != digest)
        fail("TLS 1.3 secret has the wrong size", 80);
    if (int64_t(transcriptHash.size()) != digest)
        fail("TLS 1.3 transcript hash has the wrong size", 80);
    return HkdfExpandLabel(kind, secret, label, transcriptHash, digest);
}

TBytes FinishedVerifyData(TCorvaneCryptoHashKind kind, const TBytes& baseKey,
                          const TBytes& transcriptHash) {
    const int32_t digest = HashDigestSize(kind);
    if (int64_t(baseKey.size()) != digest)
        fail("TLS 1.3 traffic secret has the wrong size", 80);
    if (int64_t(transcriptHash.size()) != digest)
        fail("TLS 1.3 transcript hash has the wrong size", 80);
    // The finished key is derived with an empty context; the transcript hash enters only as the
    // HMAC message.
    TBytes finishedKey = HkdfExpandLabel(kind, baseKey, "finished", {}, digest);
    TBytes result;
    try {
        result = Corvane::Crypto::HmacBytes(kind, finishedKey, transcriptHash);
    } catch (...) {
        WipeBytes(finishedKey);
        throw;
    }
    WipeBytes(finishedKey);
    return result;
}

TBytes PHash(TCorvaneCryptoHashKind kind, const TBytes& secret, const std::string& label,
             const TBytes& seed, int32_t length) {
    if (length < 0)
        fail("Negative TLS PRF output size", 80);
    TBytes labelSeed, a, input, block, result;
    try {
        labelSeed = ConcatBytes(LabelToBytes(label), seed);
        // Reserving the full size up front keeps insert from reallocating, which would leave
        // unwiped copies of secret output in freed memory.
        result.reserve(size_t(length));
        if (length > 0)
            a = Corvane::Crypto::HmacBytes(kind, secret, labelSeed);
        // At the start of a pass a holds A(i), the first being HMAC(label + seed). Each pass
        // outputs HMAC(a + label + seed) and then advances a to HMAC(a). With SHA-256 and length
        // 48 the first pass gives 32 bytes and the second is cut to 16.
        while (result.size() < size_t(length)) {
            input = ConcatBytes(a, labelSeed);
            block = Corvane::Crypto::HmacBytes(kind, secret, input);
            WipeBytes(input);
            const size_t take = std::min(block.size(), size_t(length) - result.size());
            result.insert(result.end(), block.begin(), block.begin() + long(take));
            WipeBytes(block);
            TBytes next = Corvane::Crypto::HmacBytes(kind, secret, a);
            WipeBytes(a);
            a.swap(next);
        }
    } catch (...) {
        for (TBytes* bytes : {&labelSeed, &a, &input, &block, &result})
            WipeBytes(*bytes);
        throw;
    }
    for (TBytes* bytes : {&labelSeed, &a, &input, &block})
        WipeBytes(*bytes);
    return result;
}

TBytes PrfMd5Sha1(const TBytes& secret, const std::string& label, const TBytes& seed,
                  int32_t length) {
    if (length < 0)
        fail("Negative TLS PRF output size", 80);
    // An odd-sized secret shares its middle byte between the halves: 5 bytes give half = 3, so
    // bytes 0-2 and 2-4. An empty secret gives two empty halves.
    const size_t half = (secret.size() + 1) / 2;
    TBytes first(secret.begin(), secret.begin() + long(half));
    TBytes second(secret.end() - long(half), secret.end());
    TBytes md5, sha1;
    try {
        md5 = PHash(hkMD5, first, label, seed, length);
        sha1 = PHash(hkSHA1, second, label, seed, length);
    } catch (...) {
        for (TBytes* bytes : {&first, &second, &md5, &sha1})
            WipeBytes(*bytes);
        throw;
    }
    for (size_t i = 0; i < md5.size(); ++i)
        md5[i] ^= sha1[i];
    for (TBytes* bytes : {&first, &second, &sha1})
        WipeBytes(*bytes);
    return md5;
}

bool GetSignatureScheme(uint16_t code, TCorvaneTlsSchemeInfo& info) {
    // Reset first, so an unknown code leaves the defaults and not values from an earlier lookup.
    info = TCorvaneTlsSchemeInfo{};
    for (const SchemeRow& row : kSchemes) {
        if (row.code == code) {
            info = row.info;
            return true;
        }
    }
    return false;
}

} // namespace Corvane::Tls::Keys
