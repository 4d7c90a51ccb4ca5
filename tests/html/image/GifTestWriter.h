#pragma once
// Builds small GIF files for tests: literal-only LZW codes, so the code table grows (and fills)
// exactly as a decoder's does without a clear code.

#include <cstdint>
#include <string>
#include <vector>

namespace GifTestWriter {

struct TImage {
    uint16_t Left = 0, Top = 0, Width = 1, Height = 1;
    std::vector<uint8_t> Indices;    // Width x Height, in data order
    std::vector<uint8_t> LocalTable; // RGB triples; empty for none (size rounded up to 2^n)
    bool Interlaced = false;
    int MinCodeSize = 8;
    bool HasControl = false;
    int Disposal = 0;
    int Delay = 0; // hundredths of a second
    int Transparent = -1;
    // Encoded LZW data replacing the generated one (when not empty).
    std::string RawData;
    bool EndCode = true;
};

// Literal codes for the indices, starting with a clear code and ending with the end code.
inline std::string EncodeLzw(const std::vector<uint8_t>& indices, int minCodeSize,
                             bool endCode = true) {
    std::string out;
    uint64_t bits = 0;
    int bitCount = 0;
    int width = minCodeSize + 1;
    auto emit = [&](uint32_t code) {
        bits |= uint64_t(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            out.push_back(char(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    const uint32_t clear = 1u << minCodeSize;
    uint32_t next = clear + 2;
    emit(clear);
    bool havePrevious = false;
    for (uint8_t index : indices) {
        emit(index);
        if (havePrevious && next < 4096) {
            ++next;
            if (next == (1u << width) && width < 12)
                ++width;
        }
        havePrevious = true;
    }
    if (endCode)
        emit(clear + 1);
    if (bitCount > 0)
        out.push_back(char(bits & 0xFF));
    return out;
}

inline void put16(std::string& out, uint16_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

// Data as sub-blocks of up to 255 bytes and the terminator.
inline std::string SubBlocks(const std::string& data) {
    std::string out;
    for (size_t pos = 0; pos < data.size(); pos += 255) {
        size_t n = std::min<size_t>(255, data.size() - pos);
        out.push_back(char(n));
        out.append(data, pos, n);
    }
    out.push_back('\0');
    return out;
}

// Bits of a colour table size field: the table holds 2^(bits + 1) entries.
inline uint8_t tableBits(size_t entries) {
    uint8_t bits = 0;
    while ((size_t(2) << bits) < entries)
        ++bits;
    return bits;
}

inline std::string tableBytes(const std::vector<uint8_t>& rgb) {
    size_t entries = size_t(2) << tableBits(rgb.size() / 3);
    std::string out(rgb.begin(), rgb.end());
    out.resize(entries * 3, '\0');
    return out;
}

inline std::string Header(uint16_t width, uint16_t height, const std::vector<uint8_t>& global) {
    std::string out = "GIF89a";
    put16(out, width);
    put16(out, height);
    out.push_back(char(global.empty() ? 0 : 0x80 | tableBits(global.size() / 3)));
    out.push_back('\0');
    out.push_back('\0');
    if (!global.empty())
        out += tableBytes(global);
    return out;
}

inline std::string Loop(uint16_t count) {
    std::string out = "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    put16(out, count);
    out.push_back('\0');
    return out;
}

inline std::string Image(const TImage& image) {
    std::string out;
    if (image.HasControl) {
        out += "\x21\xF9\x04";
        out.push_back(char((image.Disposal << 2) | (image.Transparent >= 0 ? 1 : 0)));
        put16(out, uint16_t(image.Delay));
        out.push_back(char(image.Transparent >= 0 ? image.Transparent : 0));
        out.push_back('\0');
    }
    out.push_back(',');
    put16(out, image.Left);
    put16(out, image.Top);
    put16(out, image.Width);
    put16(out, image.Height);
    uint8_t packed = image.Interlaced ? 0x40 : 0;
    if (!image.LocalTable.empty())
        packed |= 0x80 | tableBits(image.LocalTable.size() / 3);
    out.push_back(char(packed));
    if (!image.LocalTable.empty())
        out += tableBytes(image.LocalTable);
    out.push_back(char(image.MinCodeSize));
    out +=
        SubBlocks(image.RawData.empty() ? EncodeLzw(image.Indices, image.MinCodeSize, image.EndCode)
                                        : image.RawData);
    return out;
}

} // namespace GifTestWriter
