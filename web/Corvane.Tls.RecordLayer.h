#pragma once
// Protection of the records of one direction under one set of traffic keys: TLS 1.3 AEAD,
// TLS 1.2 AES-GCM and ChaCha20-Poly1305, and TLS 1.0 to 1.2 CBC with HMAC (MAC-then-encrypt).

#include "Corvane.Tls.Types.h"

#include <cstdint>
#include <memory>

class TCorvaneTlsRecordProtection {
public:
    // Checks the material against the suite (alert 80 on a mismatch) and keys the cipher.
    // Iv and macKey are copied; the caller wipes its arrays, key included.
    TCorvaneTlsRecordProtection(TCorvaneTlsVersion version, const TCorvaneTlsCipherSuite& suite,
                                const TBytes& key, const TBytes& iv, const TBytes& macKey);
    TCorvaneTlsRecordProtection(const TCorvaneTlsRecordProtection&) = delete;
    TCorvaneTlsRecordProtection& operator=(const TCorvaneTlsRecordProtection&) = delete;
    // Wipes Iv and MacKey; the key goes with the cipher object.
    ~TCorvaneTlsRecordProtection();

    // The whole protected record (header and body) of at most 16,384 plaintext bytes of type
    // 21, 22 or 23. A failure raises ECorvaneTlsError and leaves Sequence unchanged.
    TBytes Seal(uint8_t contentType, const TBytes& plaintext);
    // Authenticates and decrypts a received record given its header fields and body. On
    // failure raises ECorvaneTlsError, leaves Sequence unchanged and plaintext empty. Padding
    // and MAC failures of CBC records give the same "TLS record authentication failed".
    void Open(uint8_t contentType, uint16_t recordVersion, const TBytes& fragment,
              uint8_t& innerType, TBytes& plaintext);

    TCorvaneTlsVersion Version;
    TCorvaneTlsCipherSuite Suite;
    std::unique_ptr<TCorvaneCryptoCipher> CipherObject;
    TBytes Iv;     // AEAD: the static IV; CBC under TLS 1.0: the next record's IV
    TBytes MacKey; // CBC only
    uint64_t Sequence = 0;
    bool SequenceExhausted = false;

private:
    void checkSequence() const;
    void advanceSequence();
    void buildNonce(TBytes& nonce) const;
    TBytes buildRecord(uint8_t contentType, const TBytes& body) const;
    void buildMacInput(uint8_t contentType, uint16_t recordVersion, const uint8_t* data,
                       size_t size, TBytes& input) const;
    TBytes sealCbc(uint8_t contentType, const TBytes& plaintext);
    TBytes sealAead(uint8_t contentType, const TBytes& plaintext);
    void openCbc(uint8_t contentType, uint16_t recordVersion, const TBytes& fragment,
                 TBytes& plaintext);
    void openTls13(uint8_t contentType, uint16_t recordVersion, const TBytes& fragment,
                   uint8_t& innerType, TBytes& plaintext);
    void openTls12Aead(uint8_t contentType, uint16_t recordVersion, const TBytes& fragment,
                       TBytes& plaintext);
};

namespace Corvane::Tls::RecordLayer {

// 0xFF when the decrypted CBC data ends in valid padding (every one of the last pad + 1 bytes
// equals pad), 0 otherwise. Always looks at the last 256 bytes, and its running time and memory
// accesses do not depend on the content.
uint8_t CbcPaddingGood(const TBytes& decrypted);

} // namespace Corvane::Tls::RecordLayer
