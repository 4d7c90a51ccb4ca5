/*
 * Turns plaintext into protected TLS records and back for one traffic direction, using the keys
 * given to the constructor. Seal and Open are the entry points: both refuse an exhausted sequence,
 * pick a path by suite and version, and advance Sequence only once the record has succeeded.
 * Sequence feeds the nonce, the additional data or the MAC, so the two peers must handle records
 * in the same order without gaps. The CBC path under TLS 1.0 also carries Iv from one record to
 * the next. Working arrays sit under a scope guard that wipes them even when an error is thrown.
 */
#include "Corvane.Tls.RecordLayer.h"

#include <cstring>

using Corvane::Tls::Types::ConstantTimeEquals;
using Corvane::Tls::Types::SequenceToBytes;
using Corvane::Tls::Types::TlsVersionToWire;
using Corvane::Tls::Types::WipeBytes;

namespace {

// These limits are on body sizes without the 5-byte header. TLS 1.3 allows 256 bytes of growth
// over the plaintext where earlier versions allow 2,048, hence two ciphertext limits.
constexpr size_t kMaxPlaintext = 16384;
constexpr size_t kMaxCiphertext = 16384 + 2048;
constexpr size_t kMaxTls13Ciphertext = 16384 + 256;
constexpr size_t kTagLength = 16;

[[noreturn]] void fail(const char* message, uint8_t alert) {
    throw ECorvaneTlsError(message, alert);
}

// Wipes the arrays it watches when the scope ends, on every path.
class ScopedWipe {
public:
    // Declare the guard after the arrays it watches: locals are destroyed in reverse order, so the
    // wipe then runs while they still exist. An array that is being returned must not be listed.
    template <class... T>
    explicit ScopedWipe(T&... arrays) : m_arrays{&arrays...}, m_count(sizeof...(T)) {
        static_assert(sizeof...(T) <= 8);
    }
    ~ScopedWipe() {
        for (size_t i = 0; i < m_count; ++i)
            WipeBytes(*m_arrays[i]);
    }
    ScopedWipe(const ScopedWipe&) = delete;
    ScopedWipe& operator=(const ScopedWipe&) = delete;

private:
    // Pointers rather than copies, so the wipe reaches the storage an array has at scope end, even
    // if it was assigned after the guard was made.
    TBytes* m_arrays[8];
    size_t m_count;
};

void append(TBytes& to, const TBytes& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Big-endian, high byte first: 0x1234 gives 0x12, 0x34. Bits above the low 16 are dropped
// silently, so callers bound the value first.
void appendUInt16(TBytes& to, size_t value) {
    to.push_back(uint8_t(value >> 8));
    to.push_back(uint8_t(value));
}

// Alert (21), handshake (22) and application data (23). ChangeCipherSpec (20) is refused as
// protected content.
bool validContentType(uint8_t type) {
    return type >= 21 && type <= 23;
}

// All ones when value is negative, else zero; no branch.
uint32_t negativeMask(int32_t value) {
    // The shift isolates the sign bit: -1 gives 1, and 0 - 1 wraps to 0xFFFFFFFF; 5 gives 0 and
    // stays 0.
    return 0u - (uint32_t(value) >> 31);
}

} // namespace

TCorvaneTlsRecordProtection::TCorvaneTlsRecordProtection(TCorvaneTlsVersion version,
                                                         const TCorvaneTlsCipherSuite& suite,
                                                         const TBytes& key, const TBytes& iv,
                                                         const TBytes& macKey)
    : Version(version), Suite(suite) {
    // The size checks come before Iv and MacKey are filled, so these failures leave no key copies
    // behind in the object.
    if (suite.Version != version)
        fail("TLS cipher version mismatch", 80);
    if (int64_t(key.size()) != suite.KeyLength)
        fail("TLS traffic key has the wrong size", 80);
    if (int64_t(iv.size()) != suite.FixedIvLength)
        fail("TLS traffic IV has the wrong size", 80);
    if (suite.IsCbc && int64_t(macKey.size()) != suite.MacKeyLength)
        fail("TLS traffic MAC key has the wrong size", 80);
    if (!suite.IsCbc && !macKey.empty())
        fail("TLS AEAD traffic has an unexpected MAC key", 80);
    Iv = iv;
    MacKey = macKey;
    if (!suite.IsCbc) {
        CipherObject = std::make_unique<TCorvaneCryptoCipher>(suite.Cipher, cmAEAD, key);
        return;
    }
    CipherObject = std::make_unique<TCorvaneCryptoCipher>(suite.Cipher, cmCBC, key);
    // The CBC code uses RecordIvLength both as the IV size and as the block size for padding
    // arithmetic, so the two must agree. Refusing values below 1 also rules out a modulo by zero
    // there.
    if (suite.RecordIvLength < 1 || suite.RecordIvLength != CipherObject->GetBlockSize()) {
        // A constructor that throws does not get its destructor run, so the copies are wiped by
        // hand here.
        WipeBytes(Iv);
        WipeBytes(MacKey);
        fail("TLS CBC block size mismatch", 80);
    }
}

TCorvaneTlsRecordProtection::~TCorvaneTlsRecordProtection() {
    WipeBytes(Iv);
    WipeBytes(MacKey);
}

void TCorvaneTlsRecordProtection::checkSequence() const {
    if (SequenceExhausted)
        fail("TLS record sequence exhausted", 80);
}

// The last number, UINT64_MAX, may still be used once. Instead of wrapping to 0, which would
// repeat a nonce under the same key, the flag is set and checkSequence refuses the next record.
void TCorvaneTlsRecordProtection::advanceSequence() {
    if (Sequence == UINT64_MAX)
        SequenceExhausted = true;
    else
        ++Sequence;
}

// XORs the 64-bit sequence, big-endian, into the last 8 bytes of the static IV, giving a different
// nonce for each sequence number. With a 12-byte Iv and Sequence 0x0102, byte 11 is XORed with
// 0x02, byte 10 with 0x01, and the others stay as they are.
void TCorvaneTlsRecordProtection::buildNonce(TBytes& nonce) const {
    if (Iv.size() < 8)
        fail("TLS traffic IV is too short", 80);
    nonce = Iv;
    uint64_t sequence = Sequence;
    for (size_t i = 0; i < 8; ++i) {
        nonce[nonce.size() - 1 - i] ^= uint8_t(sequence);
        sequence >>= 8;
    }
}

TBytes TCorvaneTlsRecordProtection::buildRecord(uint8_t contentType, const TBytes& body) const {
    // The length field has two bytes, and appendUInt16 would cut a larger size without notice.
    if (body.size() > 65535)
        fail("TLS record fragment is too large", 22);
    TBytes record;
    record.reserve(5 + body.size());
    record.push_back(contentType);
    // TLS 1.3 records carry the TLS 1.2 version number on the wire; Open expects the same value.
    appendUInt16(record, Version == tvTls13 ? 0x0303 : TlsVersionToWire(Version));
    appendUInt16(record, body.size());
    append(record, body);
    return record;
}

// Lays out the HMAC input as sequence, type, version, content length, content. The 13 bytes
// reserved ahead of the data are 8 + 1 + 2 + 2. Sequence is not sent in the record, so a replayed
// or reordered record fails its MAC.
void TCorvaneTlsRecordProtection::buildMacInput(uint8_t contentType, uint16_t recordVersion,
                                                const uint8_t* data, size_t size,
                                                TBytes& input) const {
    if (size > 65535)
        fail("TLS MAC input is too large", 22);
    SequenceToBytes(Sequence, input);
    input.reserve(13 + size);
    input.push_back(contentType);
    appendUInt16(input, recordVersion);
    appendUInt16(input, size);
    input.insert(input.end(), data, data + size);
}

TBytes TCorvaneTlsRecordProtection::Seal(uint8_t contentType, const TBytes& plaintext) {
    checkSequence();
    if (!validContentType(contentType))
        fail("Invalid protected TLS content type", 80);
    if (plaintext.size() > kMaxPlaintext)
        fail("TLS plaintext record is too large", 22);
    // Advancing comes last, so a throw from either path keeps the number for the next attempt.
    TBytes record =
        Suite.IsCbc ? sealCbc(contentType, plaintext) : sealAead(contentType, plaintext);
    advanceSequence();
    return record;
}

TBytes TCorvaneTlsRecordProtection::sealCbc(uint8_t contentType, const TBytes& plaintext) {
    if (Version != tvTls12 && Version != tvTls11 && Version != tvTls10)
        fail("TLS CBC has an invalid version", 80);
    TBytes macInput, mac, buffer, iv, ciphertext, body;
    ScopedWipe wipe(macInput, mac, buffer, iv, ciphertext, body);
    buildMacInput(contentType, TlsVersionToWire(Version), plaintext.data(), plaintext.size(),
                  macInput);
    mac = Corvane::Crypto::HmacBytes(Suite.MacHash, MacKey, macInput);
    if (int64_t(mac.size()) != Suite.MacKeyLength)
        fail("TLS HMAC returned an invalid size", 80);
    const size_t block = size_t(Suite.RecordIvLength);
    // Chooses the smallest padding that fills the last block, counting the length byte itself.
    // With 16-byte blocks, a 20-byte MAC and 10 bytes of plaintext, 30 % 16 is 14, so pad is 1 and
    // two bytes of value 1 bring the total to 32. At 31 bytes pad is 0 and a single zero byte is
    // added.
    const size_t pad = block - 1 - (mac.size() + plaintext.size()) % block;
    buffer.reserve(plaintext.size() + mac.size() + pad + 1);
    append(buffer, plaintext);
    append(buffer, mac);
    buffer.insert(buffer.end(), pad + 1, uint8_t(pad));
    // TLS 1.0 sends no IV: each record is chained to the last ciphertext block of the one before.
    // Iv must therefore be replaced after each sealed record, or the peer decrypts the next first
    // block wrongly.
    if (Version == tvTls10) {
        ciphertext = CipherObject->Encrypt(buffer, Iv);
        TBytes record = buildRecord(contentType, ciphertext);
        WipeBytes(Iv);
        Iv.assign(ciphertext.end() - long(block), ciphertext.end());
        return record;
    }
    // From TLS 1.1 on, each record has a fresh random IV sent in clear ahead of the ciphertext, so
    // Iv is left alone.
    iv = Corvane::Crypto::RandomBytes(int32_t(block));
    ciphertext = CipherObject->Encrypt(buffer, iv);
    body.reserve(iv.size() + ciphertext.size());
    append(body, iv);
    append(body, ciphertext);
    return buildRecord(contentType, body);
}

TBytes TCorvaneTlsRecordProtection::sealAead(uint8_t contentType, const TBytes& plaintext) {
    TBytes inner, nonce, aad, ciphertext, tag, sequence, body;
    ScopedWipe wipe(inner, nonce, aad, ciphertext, tag, sequence, body);
    uint8_t headerType = contentType;
    const TBytes* sealed = &plaintext;
    if (Version == tvTls13) {
        // The real content type travels encrypted as the last inner byte, while the header shows
        // 23 for every TLS 1.3 record. No zero padding is added.
        inner.reserve(plaintext.size() + 1);
        append(inner, plaintext);
        inner.push_back(contentType);
        sealed = &inner;
        buildNonce(nonce);
        aad = {23, 0x03, 0x03};
        // The additional data holds the length as sent, tag included. Three bytes of plaintext
        // make 4 inner bytes and a length of 20, matching the header that buildRecord writes.
        appendUInt16(aad, inner.size() + kTagLength);
        headerType = 23;
    } else if (Version == tvTls12) {
        SequenceToBytes(Sequence, sequence);
        // AES suites form the nonce from the fixed IV followed by the 8-byte sequence, which is
        // also sent ahead of the ciphertext. The other suites XOR the sequence into the IV and
        // send nothing extra.
        if (Suite.Cipher == caAES) {
            nonce = Iv;
            append(nonce, sequence);
        } else {
            buildNonce(nonce);
        }
        aad = sequence;
        aad.push_back(contentType);
        appendUInt16(aad, 0x0303);
        // Under TLS 1.2 the authenticated length is that of the plaintext, without explicit nonce
        // or tag.
        appendUInt16(aad, plaintext.size());
    } else {
        fail("TLS record protection has no version", 80);
    }
    CipherObject->Seal(*sealed, nonce, aad, ciphertext, tag);
    if (tag.size() != kTagLength)
        fail("TLS AEAD returned an invalid tag size", 80);
    // openTls13 and openTls12Aead split a record by fixed offsets from its ends, so a cipher
    // result of another size must not be framed.
    if (ciphertext.size() != sealed->size())
        fail("TLS AEAD returned an invalid ciphertext size", 80);
    if (Version == tvTls12 && Suite.Cipher == caAES)
        append(body, sequence);
    append(body, ciphertext);
    append(body, tag);
    return buildRecord(headerType, body);
}

void TCorvaneTlsRecordProtection::Open(uint8_t contentType, uint16_t recordVersion,
                                       const TBytes& fragment, uint8_t& innerType,
                                       TBytes& plaintext) {
    // Wiped before fragment is read, so the two arguments must be different arrays.
    WipeBytes(plaintext);
    try {
        checkSequence();
        const uint16_t expected = Version == tvTls13 ? 0x0303 : TlsVersionToWire(Version);
        if (recordVersion != expected)
            fail("Invalid protected TLS record version", 70);
        if (Suite.IsCbc) {
            openCbc(contentType, recordVersion, fragment, plaintext);
            innerType = contentType;
        } else if (Version == tvTls13) {
            openTls13(contentType, recordVersion, fragment, innerType, plaintext);
        } else if (Version == tvTls12) {
            openTls12Aead(contentType, recordVersion, fragment, plaintext);
            innerType = contentType;
        } else {
            fail("TLS record protection has no version", 80);
        }
    } catch (...) {
        WipeBytes(plaintext);
        throw;
    }
    // Reached only after authentication, so a rejected record does not use up a number.
    advanceSequence();
}

void TCorvaneTlsRecordProtection::openCbc(uint8_t contentType, uint16_t recordVersion,
                                          const TBytes& fragment, TBytes& plaintext) {
    if (!validContentType(contentType))
        fail("Invalid protected TLS content type", 10);
    if (fragment.size() > kMaxCiphertext)
        fail("TLS CBC record overflow", 22);
    const size_t block = size_t(Suite.RecordIvLength);
    const size_t macLength = size_t(Suite.MacKeyLength);
    TBytes iv, ciphertext, decrypted, received, macInput, expectedMac;
    ScopedWipe wipe(iv, ciphertext, decrypted, received, macInput, expectedMac);
    if (Version == tvTls10) {
        // Under TLS 1.0 the fragment is ciphertext alone, so one whole block is the minimum. Later
        // versions need the IV plus at least one block.
        if (fragment.size() < block || fragment.size() % block != 0)
            fail("Malformed TLS CBC record", 20);
        decrypted = CipherObject->Decrypt(fragment, Iv);
    } else {
        if (fragment.size() < 2 * block || (fragment.size() - block) % block != 0)
            fail("Malformed TLS CBC record", 20);
        iv.assign(fragment.begin(), fragment.begin() + long(block));
        ciphertext.assign(fragment.begin() + long(block), fragment.end());
        decrypted = CipherObject->Decrypt(ciphertext, iv);
    }

    // From here on the decrypted bytes decide nothing by branching: the padding check visits
    // 256 bytes, the MAC is always computed and compared in full, and one error covers both.
    const auto size = int32_t(decrypted.size());
    const uint8_t pad = decrypted.back();
    uint8_t good = Corvane::Tls::RecordLayer::CbcPaddingGood(decrypted);
    // Undoes the layout made by sealCbc: 32 decrypted bytes with pad 1 and a 20-byte MAC leave 32
    // - 1 - 1 - 20 = 10 bytes of content. A forged pad can make this negative; the masks then
    // clear good and set the length to 0, and the work continues on that length.
    int32_t contentLength = size - int32_t(pad) - 1 - int32_t(macLength);
    const uint32_t negative = negativeMask(contentLength);
    good &= uint8_t(~negative);
    contentLength &= int32_t(~negative);

    // The MAC bytes are read from a zero-extended copy so that a bad length stays in bounds.
    decrypted.resize(decrypted.size() + macLength, 0);
    // A 16-byte record with a 20-byte MAC has its length masked to 0, and the loop then reads 20
    // bytes, four of them from the zero extension.
    received.resize(macLength);
    for (size_t i = 0; i < macLength; ++i)
        received[i] = decrypted[size_t(contentLength) + i] & good;
    buildMacInput(contentType, recordVersion, decrypted.data(), size_t(contentLength), macInput);
    expectedMac = Corvane::Crypto::HmacBytes(Suite.MacHash, MacKey, macInput);
    // Stretches the comparison result to 0xFF or 0, so it can be combined with good in a single
    // test.
    const uint8_t macGood = uint8_t(0u - uint32_t(ConstantTimeEquals(expectedMac, received)));
    if ((macGood & good) == 0)
        fail("TLS record authentication failed", 20);
    // Checked after authentication, since the ciphertext limit leaves room for content above
    // 16,384 bytes.
    if (size_t(contentLength) > kMaxPlaintext)
        fail("TLS CBC plaintext overflow", 22);
    plaintext.assign(decrypted.begin(), decrypted.begin() + contentLength);
    // The chained IV moves on only once the record has been accepted, in step with Sequence.
    if (Version == tvTls10) {
        WipeBytes(Iv);
        Iv.assign(fragment.end() - long(block), fragment.end());
    }
}

void TCorvaneTlsRecordProtection::openTls13(uint8_t contentType, uint16_t recordVersion,
                                            const TBytes& fragment, uint8_t& innerType,
                                            TBytes& plaintext) {
    if (fragment.size() < kTagLength)
        fail("Truncated protected TLS record", 20);
    if (contentType != 23)
        fail("Invalid TLS 1.3 outer content type", 10);
    if (fragment.size() > kMaxTls13Ciphertext)
        fail("TLS 1.3 record overflow", 22);
    TBytes ciphertext(fragment.begin(), fragment.end() - kTagLength);
    TBytes tag(fragment.end() - kTagLength, fragment.end());
    TBytes nonce, aad, inner;
    ScopedWipe wipe(ciphertext, tag, nonce, aad, inner);
    buildNonce(nonce);
    aad = {contentType};
    appendUInt16(aad, recordVersion);
    // The full fragment length, tag included, mirrors what sealAead authenticates.
    appendUInt16(aad, fragment.size());
    if (!CipherObject->Open(ciphertext, nonce, aad, tag, inner))
        fail("TLS record authentication failed", 20);
    // Zero padding may follow the content type, so the type is the last nonzero byte. For inner
    // bytes 5, 6, 23, 0, 0 the loop stops with end at 3: type 23, plaintext 5, 6. An inner text of
    // zeros alone has no type and is refused.
    size_t end = inner.size();
    while (end > 0 && inner[end - 1] == 0)
        --end;
    if (end == 0)
        fail("TLS 1.3 inner plaintext has no content type", 10);
    const uint8_t type = inner[end - 1];
    if (!validContentType(type))
        fail("Invalid TLS 1.3 inner content type", 10);
    if (end - 1 > kMaxPlaintext)
        fail("TLS 1.3 plaintext overflow", 22);
    plaintext.assign(inner.begin(), inner.begin() + long(end - 1));
    innerType = type;
}

void TCorvaneTlsRecordProtection::openTls12Aead(uint8_t contentType, uint16_t recordVersion,
                                                const TBytes& fragment, TBytes& plaintext) {
    if (fragment.size() < kTagLength)
        fail("Truncated protected TLS record", 20);
    if (!validContentType(contentType))
        fail("Invalid protected TLS content type", 10);
    if (fragment.size() > kMaxCiphertext)
        fail("TLS 1.2 record overflow", 22);
    TBytes nonce, ciphertext, tag, aad, sequence, opened;
    ScopedWipe wipe(nonce, ciphertext, tag, aad, sequence, opened);
    size_t explicitLength = 0;
    if (Suite.Cipher == caAES) {
        // 24 is the 8-byte explicit nonce plus the 16-byte tag; a record of exactly that size
        // carries empty content.
        if (fragment.size() < 24)
            fail("Truncated TLS 1.2 GCM record", 20);
        explicitLength = 8;
        nonce = Iv;
        nonce.insert(nonce.end(), fragment.begin(), fragment.begin() + 8);
    } else {
        buildNonce(nonce);
    }
    ciphertext.assign(fragment.begin() + long(explicitLength), fragment.end() - kTagLength);
    tag.assign(fragment.end() - kTagLength, fragment.end());
    SequenceToBytes(Sequence, sequence);
    aad = sequence;
    aad.push_back(contentType);
    appendUInt16(aad, recordVersion);
    // The content length is what remains after cutting nonce and tag: a 34-byte AES fragment gives
    // 34 - 8 - 16 = 10.
    appendUInt16(aad, ciphertext.size());
    if (!CipherObject->Open(ciphertext, nonce, aad, tag, opened))
        fail("TLS record authentication failed", 20);
    if (opened.size() > kMaxPlaintext)
        fail("TLS 1.2 plaintext overflow", 22);
    // The caller gets the opened bytes without a copy, and its former array goes to the guard.
    plaintext.swap(opened);
}

namespace Corvane::Tls::RecordLayer {

uint8_t CbcPaddingGood(const TBytes& decrypted) {
    const auto size = int32_t(decrypted.size());
    if (size == 0)
        return 0;
    const uint32_t pad = decrypted[size_t(size - 1)];
    // Collects differences between pad and the bytes it should cover. With pad 1, positions 0 and
    // 1 from the end count; at position 2 the subtraction wraps, its top bit is set, and the byte
    // is masked out.
    uint32_t accumulator = 0;
    for (int32_t i = 0; i < 256; ++i) {
        // Which bytes exist depends on the length only, which the record header shows anyway.
        const uint32_t byte = i < size ? decrypted[size_t(size - 1 - i)] : 0;
        const uint32_t beyondPad = 0u - ((pad - uint32_t(i)) >> 31); // all ones when i > pad
        accumulator |= (byte ^ pad) & ~beyondPad;
    }
    // Set when pad + 1 exceeds the data. It is needed because positions before the start read as 0
    // and cannot be relied on to show the shortage.
    const uint32_t tooShort = negativeMask(size - int32_t(pad) - 1);
    // Zero accumulator and enough bytes: 0xFF.
    const uint32_t accumulatorZero = ((accumulator | (0u - accumulator)) >> 31) ^ 1u;
    return uint8_t((0u - accumulatorZero) & ~tooShort);
}

} // namespace Corvane::Tls::RecordLayer
