#pragma once
// Protocol Buffers wire format, field by field over a caller's stream: varints, keys, fixed
// 32/64-bit values and length-delimited bytes.

#include "Exception.h"
#include "Streams.h"

#include <cstdint>
#include <vector>

using TBytes = std::vector<uint8_t>;

class EProtobufError : public Exception {
public:
    using Exception::Exception;
};

// Writes to a stream it does not own; stream errors propagate.
class TProtoWriter {
public:
    explicit TProtoWriter(TStream* stream) : Stream(stream) {}
    void WriteVarint(uint64_t value);
    void WriteVarintField(uint32_t fieldNumber, uint64_t value);
    void WriteBytesField(int32_t fieldNumber, const TBytes& bytes);

    TStream* Stream;
};

// Reads from the stream's position on; the stream is not owned. Truncated input throws the
// stream's EStreamError "Stream read error"; a varint of more than ten bytes throws
// EProtobufError "Varint is longer than 10 bytes".
class TProtoReader {
public:
    explicit TProtoReader(TStream* stream) : Stream(stream) {}
    // False at the end of the stream; wire types are handed back unchecked.
    bool ReadTag(uint32_t& fieldNumber, uint32_t& wireType);
    uint64_t ReadVarint();
    uint32_t ReadFixed32();
    uint64_t ReadFixed64();
    // A length beyond the bytes left fails before anything is allocated.
    void ReadBytes(TBytes& bytes);

    TStream* Stream;
};
