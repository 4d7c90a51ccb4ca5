/*
 * Each function returns one piece of the file as a byte string, and the caller joins the pieces in
 * file order, starting with the signature. The header, animation and frame chunks all go through
 * Chunk, which adds length and checksum. Compressed rows go either into a plain Chunk or, with a
 * sequence number, into Fdat. Nothing here checks order, numbering or sizes, so a test can also
 * build malformed files.
 */
#pragma once
// Builds small PNG and APNG files for tests: chunks with their CRCs, frames as unfiltered rows
// compressed by zlib.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ApngTestWriter {

inline void put32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

inline std::string Chunk(const std::string& type, const std::string& data) {
    std::string out;
    // The length counts the data alone, while the CRC covers type and data: 8 data bytes give
    // length 8, a CRC over 12 bytes and a chunk of 20.
    put32(out, uint32_t(data.size()));
    std::string body = type + data;
    out += body;
    put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return out;
}

inline std::string Signature() {
    return std::string("\x89PNG\r\n\x1a\n", 8);
}

inline std::string Ihdr(uint32_t width, uint32_t height, int depth, int type, int interlace = 0) {
    std::string data;
    put32(data, width);
    put32(data, height);
    data += {char(depth), char(type), 0, 0, char(interlace)};
    return Chunk("IHDR", data);
}

inline std::string Actl(uint32_t frames, uint32_t plays) {
    std::string data;
    put32(data, frames);
    put32(data, plays);
    return Chunk("acTL", data);
}

struct TFrame {
    uint32_t Width = 1, Height = 1, X = 0, Y = 0;
    uint16_t DelayNum = 1, DelayDen = 10;
    uint8_t Dispose = 0, Blend = 0;
};

inline std::string Fctl(uint32_t sequence, const TFrame& f) {
    std::string data;
    // In APNG, fcTL and fdAT chunks draw their sequence numbers from one shared counter, so the
    // caller must count across both kinds.
    put32(data, sequence);
    put32(data, f.Width);
    put32(data, f.Height);
    put32(data, f.X);
    put32(data, f.Y);
    data += {char(f.DelayNum >> 8),   char(f.DelayNum & 0xFF), char(f.DelayDen >> 8),
             char(f.DelayDen & 0xFF), char(f.Dispose),         char(f.Blend)};
    return Chunk("fcTL", data);
}

// Bytes compressed as one zlib stream.
inline std::string CompressRaw(const std::string& raw, int level = 6) {
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    // compress2 replaces size, at first the worst-case bound, with the length really written; the
    // resize below depends on that.
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), level);
    out.resize(size);
    return out;
}

// Rows of raw sample bytes, each given filter type 0, compressed.
inline std::string Compress(const std::vector<std::string>& rows, int level = 6) {
    std::string raw;
    for (const std::string& row : rows)
        raw += '\0' + row;
    return CompressRaw(raw, level);
}

// Bytes as lower-case hexadecimal pairs.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::string Fdat(uint32_t sequence, const std::string& compressed) {
    std::string data;
    put32(data, sequence);
    return Chunk("fdAT", data + compressed);
}

} // namespace ApngTestWriter
