#include "General.Protobuf.h"

void TProtoWriter::WriteVarint(uint64_t value) {
    while (value >= 0x80) {
        uint8_t byte = uint8_t(value | 0x80);
        Stream->WriteBuffer(&byte, 1);
        value >>= 7;
    }
    uint8_t byte = uint8_t(value);
    Stream->WriteBuffer(&byte, 1);
}

void TProtoWriter::WriteVarintField(uint32_t fieldNumber, uint64_t value) {
    WriteVarint(uint64_t(fieldNumber) * 8 + 0);
    WriteVarint(value);
}

void TProtoWriter::WriteBytesField(int32_t fieldNumber, const TBytes& bytes) {
    WriteVarint(uint64_t(uint32_t(fieldNumber)) * 8 + 2);
    WriteVarint(bytes.size());
    if (!bytes.empty())
        Stream->WriteBuffer(bytes.data(), bytes.size());
}

bool TProtoReader::ReadTag(uint32_t& fieldNumber, uint32_t& wireType) {
    fieldNumber = 0;
    wireType = 0;
    if (Stream->GetPosition() >= Stream->GetSize())
        return false;
    uint64_t key = ReadVarint();
    fieldNumber = uint32_t(key >> 3);
    wireType = uint32_t(key & 7);
    return true;
}

uint64_t TProtoReader::ReadVarint() {
    uint64_t value = 0;
    for (int i = 0; i < 10; ++i) {
        uint8_t byte;
        Stream->ReadBuffer(&byte, 1);
        value |= uint64_t(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            return value;
    }
    throw EProtobufError("Varint is longer than 10 bytes");
}

uint32_t TProtoReader::ReadFixed32() {
    uint8_t bytes[4];
    Stream->ReadBuffer(bytes, sizeof bytes);
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

uint64_t TProtoReader::ReadFixed64() {
    uint8_t bytes[8];
    Stream->ReadBuffer(bytes, sizeof bytes);
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

void TProtoReader::ReadBytes(TBytes& bytes) {
    uint64_t length = ReadVarint();
    int64_t left = Stream->GetSize() - Stream->GetPosition();
    if (left < 0 || length > uint64_t(left))
        throw EStreamError("Stream read error");
    bytes.assign(size_t(length), 0);
    if (length > 0)
        Stream->ReadBuffer(bytes.data(), bytes.size());
}
