/*
 * Turns values into big-endian TLS wire bytes and back, checking sizes before bytes move. The
 * writer appends to a growing buffer through Reserve and hands it over with TakeBytes, which
 * leaves it empty for reuse; the reader advances Position towards Limit and passes each read
 * through Require first. Errors are exceptions carrying an alert, 80 for misuse of the writer and
 * 50 for input that does not fit. The two builders at the end use a writer to frame handshake
 * messages and records.
 */
#include "Corvane.Tls.Messages.h"

#include <cstring>

namespace {

constexpr int32_t kMaxBytes = 0x7FFFFFFF;
constexpr size_t kMaxPlaintext = 16384;

[[noreturn]] void misuse(const char* message) {
    throw ECorvaneTlsError(message, 80);
}
[[noreturn]] void malformed(const char* message) {
    throw ECorvaneTlsError(message, 50);
}

bool validRange(size_t size, int32_t offset, int32_t count) {
    // Comparing count with the space left avoids a sum that could overflow: size 10, offset 8,
    // count 3 fails since 3 > 2. An offset equal to size is valid with count 0.
    return offset >= 0 && count >= 0 && size_t(offset) <= size &&
           size_t(count) <= size - size_t(offset);
}

} // namespace

// ---- Writer

TCorvaneTlsWriter::~TCorvaneTlsWriter() {
    Corvane::Tls::Types::WipeBytes(Data);
    Count = 0;
}

void TCorvaneTlsWriter::Reserve(int32_t n) {
    if (n < 0)
        misuse("Negative TLS message growth");
    // Subtracts instead of adding, because Count + n could overflow int32_t.
    if (kMaxBytes - Count < n)
        misuse("TLS message size overflow");
    const int64_t needed = int64_t(Count) + n;
    if (int64_t(Data.size()) < needed)
        Corvane::Tls::Types::growBuffer(Data, Count, needed, 64, (int64_t(1) << 30) - 1);
}

void TCorvaneTlsWriter::WriteUInt8(uint8_t value) {
    Reserve(1);
    Data[size_t(Count++)] = value;
}

void TCorvaneTlsWriter::WriteUInt16(uint16_t value) {
    Reserve(2);
    Data[size_t(Count)] = uint8_t(value >> 8);
    Data[size_t(Count) + 1] = uint8_t(value);
    Count += 2;
}

void TCorvaneTlsWriter::WriteUInt24(uint32_t value) {
    if (value > 0xFFFFFF)
        misuse("TLS uint24 value is out of range");
    Reserve(3);
    Data[size_t(Count)] = uint8_t(value >> 16);
    Data[size_t(Count) + 1] = uint8_t(value >> 8);
    Data[size_t(Count) + 2] = uint8_t(value);
    Count += 3;
}

void TCorvaneTlsWriter::WriteBytes(const TBytes& bytes) {
    if (bytes.size() > size_t(kMaxBytes))
        misuse("TLS message input range is out of bounds");
    WriteBytesRange(bytes, 0, int32_t(bytes.size()));
}

void TCorvaneTlsWriter::WriteBytesRange(const TBytes& bytes, int32_t offset, int32_t count) {
    if (!validRange(bytes.size(), offset, count))
        misuse("TLS message input range is out of bounds");
    Reserve(count);
    // An empty array may have a null data(), which memcpy must not be given even for zero bytes.
    if (count > 0)
        std::memcpy(Data.data() + Count, bytes.data() + offset, size_t(count));
    Count += count;
}

void TCorvaneTlsWriter::WriteVector8(const TBytes& bytes) {
    if (bytes.size() > 255)
        misuse("TLS vector8 is too long");
    // Room for prefix and data is claimed at once, so a failure to grow leaves no lone length byte
    // behind.
    Reserve(int32_t(1 + bytes.size()));
    WriteUInt8(uint8_t(bytes.size()));
    WriteBytes(bytes);
}

void TCorvaneTlsWriter::WriteVector16(const TBytes& bytes) {
    if (bytes.size() > 65535)
        misuse("TLS vector16 is too long");
    Reserve(int32_t(2 + bytes.size()));
    WriteUInt16(uint16_t(bytes.size()));
    WriteBytes(bytes);
}

void TCorvaneTlsWriter::TakeBytes(TBytes& bytes) {
    // Data.size() is the capacity, so the spare tail is cut off first. After the swap Data holds
    // the caller's former bytes, which are wiped.
    Data.resize(size_t(Count));
    bytes.swap(Data);
    Corvane::Tls::Types::WipeBytes(Data);
    Count = 0;
}

// ---- Reader

TCorvaneTlsReader::TCorvaneTlsReader(const TBytes& data) : Data(data) {
    if (data.size() > size_t(kMaxBytes))
        malformed("TLS message range is out of bounds");
    Limit = int32_t(data.size());
}

TCorvaneTlsReader::TCorvaneTlsReader(const TBytes& data, int32_t offset, int32_t count)
    : Data(data) {
    if (!validRange(data.size(), offset, count))
        malformed("TLS message range is out of bounds");
    Position = offset;
    Limit = offset + count;
}

void TCorvaneTlsReader::Require(int32_t n) const {
    if (n < 0 || n > Remaining())
        malformed("Truncated TLS message");
}

uint32_t TCorvaneTlsReader::readNumber(int32_t size) {
    // The check comes before any move, so a short read leaves Position as it was.
    Require(size);
    uint32_t value = 0;
    // High byte first: 01 02 gives 1 << 8 | 2 = 258.
    for (int32_t i = 0; i < size; ++i)
        value = value << 8 | Data[size_t(Position + i)];
    Position += size;
    return value;
}

uint8_t TCorvaneTlsReader::ReadUInt8() {
    return uint8_t(readNumber(1));
}
uint16_t TCorvaneTlsReader::ReadUInt16() {
    return uint16_t(readNumber(2));
}
uint32_t TCorvaneTlsReader::ReadUInt24() {
    return readNumber(3);
}
uint32_t TCorvaneTlsReader::ReadUInt32() {
    return readNumber(4);
}

void TCorvaneTlsReader::ReadBytes(TBytes& bytes, int32_t n) {
    Require(n);
    bytes.assign(Data.begin() + Position, Data.begin() + Position + n);
    Position += n;
}

void TCorvaneTlsReader::readVector(TBytes& bytes, int32_t lengthSize) {
    // readNumber has already moved past the length when the data proves too short, so Position
    // goes back to the length field; a vector is consumed whole or not at all.
    const int32_t start = Position;
    const auto length = int32_t(readNumber(lengthSize));
    try {
        ReadBytes(bytes, length);
    } catch (const ECorvaneTlsError&) {
        Position = start;
        throw;
    }
}

void TCorvaneTlsReader::ReadVector8(TBytes& bytes) {
    readVector(bytes, 1);
}
void TCorvaneTlsReader::ReadVector16(TBytes& bytes) {
    readVector(bytes, 2);
}
void TCorvaneTlsReader::ReadVector24(TBytes& bytes) {
    readVector(bytes, 3);
}

void TCorvaneTlsReader::ExpectEnd() const {
    if (Remaining() != 0)
        malformed("Trailing data in TLS message");
}

namespace Corvane::Tls::Messages {

TBytes BuildHandshakeMessage(uint8_t handshakeType, const TBytes& body) {
    // The length field has 24 bits, so 16777215 bytes is the largest body.
    if (body.size() >= (size_t(1) << 24))
        malformed("TLS handshake message is too large");
    TCorvaneTlsWriter writer;
    writer.WriteUInt8(handshakeType);
    writer.WriteUInt24(uint32_t(body.size()));
    writer.WriteBytes(body);
    TBytes message;
    writer.TakeBytes(message);
    return message;
}

TBytes BuildPlaintextRecord(uint8_t contentType, const TBytes& fragment, uint16_t version) {
    // 16384 is the TLS limit for a plaintext fragment, and alert 22 is record_overflow. The limit
    // also keeps the size within the 16-bit length field.
    if (fragment.size() > kMaxPlaintext)
        throw ECorvaneTlsError("TLS plaintext record is too large", 22);
    TCorvaneTlsWriter writer;
    writer.WriteUInt8(contentType);
    writer.WriteUInt16(version);
    writer.WriteUInt16(uint16_t(fragment.size()));
    writer.WriteBytes(fragment);
    TBytes record;
    writer.TakeBytes(record);
    return record;
}

} // namespace Corvane::Tls::Messages
