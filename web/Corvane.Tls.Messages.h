#pragma once
// The TLS wire format: big-endian integers and length-prefixed vectors, written into a growing
// buffer or read from a byte range with a bounds check before every read, plus the framing of
// handshake messages and plaintext records.

#include "Corvane.Tls.Types.h"

#include <cstdint>

// Appends fields to a buffer it owns and wipes when freed. Checks guard against misuse by the
// program and raise ECorvaneTlsError with alert 80; a refused write leaves the writer as it was.
class TCorvaneTlsWriter {
public:
    TCorvaneTlsWriter() = default;
    TCorvaneTlsWriter(const TCorvaneTlsWriter&) = delete;
    TCorvaneTlsWriter& operator=(const TCorvaneTlsWriter&) = delete;
    ~TCorvaneTlsWriter();

    // Room for n more bytes: from 64, doubling.
    void Reserve(int32_t n);
    void WriteUInt8(uint8_t value);
    void WriteUInt16(uint16_t value);
    // The low three bytes; a value above 0xFFFFFF is refused.
    void WriteUInt24(uint32_t value);
    void WriteBytes(const TBytes& bytes);
    void WriteBytesRange(const TBytes& bytes, int32_t offset, int32_t count);
    // A 1-byte length (at most 255 bytes), then the bytes.
    void WriteVector8(const TBytes& bytes);
    // A 2-byte length (at most 65,535 bytes), then the bytes.
    void WriteVector16(const TBytes& bytes);
    // Hands the Count bytes written over and leaves the writer empty for reuse.
    void TakeBytes(TBytes& bytes);

    TBytes Data; // its length is the capacity
    int32_t Count = 0;
};

// Reads a range of the caller's array, which must outlive the reader and stay unchanged while
// it reads. Malformed data raises ECorvaneTlsError with alert 50; a failed read leaves Position
// where it was.
class TCorvaneTlsReader {
public:
    explicit TCorvaneTlsReader(const TBytes& data);
    // "TLS message range is out of bounds" for a range outside the array.
    TCorvaneTlsReader(const TBytes& data, int32_t offset, int32_t count);
    TCorvaneTlsReader(TBytes&&) = delete;
    TCorvaneTlsReader(TBytes&&, int32_t, int32_t) = delete;

    // "Truncated TLS message" unless n >= 0 and n bytes remain.
    void Require(int32_t n) const;
    int32_t Remaining() const { return Limit - Position; }
    uint8_t ReadUInt8();
    uint16_t ReadUInt16();
    uint32_t ReadUInt24();
    uint32_t ReadUInt32();
    void ReadBytes(TBytes& bytes, int32_t n);
    void ReadVector8(TBytes& bytes);
    void ReadVector16(TBytes& bytes);
    void ReadVector24(TBytes& bytes);
    // "Trailing data in TLS message" when bytes remain.
    void ExpectEnd() const;

    const TBytes& Data;
    int32_t Position = 0;
    int32_t Limit = 0;

private:
    uint32_t readNumber(int32_t size);
    void readVector(TBytes& bytes, int32_t lengthSize);
};

namespace Corvane::Tls::Messages {

// Type, 3-byte body length, body; a body of 2^24 bytes or more is refused (alert 50).
TBytes BuildHandshakeMessage(uint8_t handshakeType, const TBytes& body);
// Type, wire version, 2-byte length, fragment; over 16,384 bytes is refused (alert 22).
TBytes BuildPlaintextRecord(uint8_t contentType, const TBytes& fragment, uint16_t version);

} // namespace Corvane::Tls::Messages
