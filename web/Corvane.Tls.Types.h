#pragma once
// The vocabulary every part of the TLS client shares: the error with its alert, version codes,
// the cipher-suite table, wiping and constant-time helpers and the byte queue that buffers
// records, handshake messages and application data.

#include "Corvane.Crypto.h"
#include "Exception.h"

#include <cstdint>
#include <string>

// A TLS failure: a fixed English message and the alert description to send (RFC 8446 6.2).
class ECorvaneTlsError : public Exception {
public:
    ECorvaneTlsError(std::string message, uint8_t alert)
        : Exception(std::move(message)), Alert(alert) {}

    uint8_t Alert;
};

// Not in version order: never compare codes with < or >.
enum TCorvaneTlsVersion : uint8_t { tvNone, tvTls12, tvTls13, tvTls11, tvTls10 };

enum TCorvaneTlsKeyExchange : uint8_t { kxNone, kxEcdhe, kxDhe, kxRsa };

// Numbered as the peer key's kind: 1 RSA, 2 EC.
enum TCorvaneTlsAuthentication : uint8_t { auNone, auRsa, auEcdsa };

// One negotiated suite as the record layer and the key schedule need it.
struct TCorvaneTlsCipherSuite {
    uint16_t Code = 0;
    TCorvaneTlsVersion Version = tvNone;
    TCorvaneCryptoCipherAlgorithm Cipher = caAES;
    TCorvaneCryptoHashKind Hash = hkMD5; // PRF (TLS 1.2), HKDF and transcript hash
    int32_t KeyLength = 0;
    int32_t FixedIvLength = 0;              // IV bytes from the key schedule
    int32_t RecordIvLength = 0;             // CBC block length; 0 for AEAD
    TCorvaneCryptoHashKind MacHash = hkMD5; // CBC only
    int32_t MacKeyLength = 0;
    TCorvaneTlsKeyExchange KeyExchange = kxNone;
    bool IsCbc = false;
    TCorvaneTlsAuthentication Authentication = auNone;
};

class TCorvaneTlsRecordProtection;

// Byte FIFO. Bytes that leave it are zeroed before their space is reused or released. Every
// range check raises ECorvaneTlsError with alert 80 and leaves the queue unchanged.
class TCorvaneTlsByteQueue {
public:
    TCorvaneTlsByteQueue() = default;
    TCorvaneTlsByteQueue(const TCorvaneTlsByteQueue&) = delete;
    TCorvaneTlsByteQueue& operator=(const TCorvaneTlsByteQueue&) = delete;
    ~TCorvaneTlsByteQueue();

    int32_t Count() const { return Tail - Head; }
    // Room for n more bytes at the tail: compacts first, then grows by doubling from 256.
    void Reserve(int32_t n);
    void Append(const TBytes& data, int32_t offset, int32_t count);
    // Moves min(count, Count) bytes into buffer[offset...] and returns that number.
    int32_t Read(TBytes& buffer, int32_t offset, int32_t count);
    // dest becomes a copy of count bytes from offset (relative to the head).
    void Peek(TBytes& dest, int32_t offset, int32_t count) const;
    uint8_t ByteAt(int32_t offset) const;
    // Zeroes and drops the first n bytes; an emptied queue starts again at 0.
    void Discard(int32_t n);
    // Zeroes and releases everything.
    void Clear();

    TBytes Data; // its length is the capacity
    int32_t Head = 0;
    int32_t Tail = 0;
};

namespace Corvane::Tls::Types {

// The two-byte wire value; 0 for tvNone and unknown codes.
uint16_t TlsVersionToWire(TCorvaneTlsVersion version);
// False when the code is unknown or not allowed for the version; suite then holds only Code
// and Version.
bool GetCipherSuite(uint16_t code, TCorvaneTlsVersion version, TCorvaneTlsCipherSuite& suite);
// The alert description's name ("handshake_failure" for 40), or null for an unknown number.
const char* TlsAlertName(uint8_t description);
// Zero-fills, then empties.
void WipeBytes(TBytes& bytes);
// False at once for different lengths; otherwise visits every byte.
bool ConstantTimeEquals(const TBytes& a, const TBytes& b);
void CloneBytes(TBytes& dest, const TBytes& source);
// The protection's next sequence number as 8 big-endian bytes.
void SequenceToBytes(const TCorvaneTlsRecordProtection& protection, TBytes& bytes);
void SequenceToBytes(uint64_t sequence, TBytes& bytes);

// Grows data (of which the first used bytes are live) to hold needed bytes: the capacity starts
// at max(capacity, floor) and doubles, but becomes exactly needed once a too-small capacity is
// above exactAbove. The content moves into a zeroed array; the old one is wiped.
void growBuffer(TBytes& data, int64_t used, int64_t needed, int64_t floor, int64_t exactAbove);

} // namespace Corvane::Tls::Types
