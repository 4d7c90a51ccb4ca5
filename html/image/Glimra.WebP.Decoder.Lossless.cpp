/*
 * Turns a lossless WebP bitstream into ARGB pixels or RGBA bytes. The entry points check the size
 * limits and pass one BitReader to decodeStream, which reads in the order the format lays down:
 * transforms, colour cache size, an optional entropy image, the prefix codes and finally the
 * pixels. The transforms are then undone in reverse order. Since every stage goes on where the
 * last one left the shared reader, no read may be added, dropped or moved. Damaged input is
 * reported by returning false, with the reader's end-of-data flag checked at intervals rather than
 * after each read.
 */
#include "Glimra.WebP.Decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

// 2^26 pixels, or 256 MiB at four bytes each. The entry points test it on the image and
// decodeStream tests it again on each coded image before allocating.
constexpr uint64_t kMaxPixels = 67108864;
// PrefixCode::build also masks with a literal 0xFF, so a change here has to be made there too.
constexpr int kRootBits = 8;
constexpr int kMaxTransforms = 4;
constexpr int kCodeLengthCodes = 19;
constexpr int kLengthPrefixes = 24;
constexpr int kDistanceCodes = 40;
// Green, length prefixes and the largest colour cache.
constexpr int kMaxAlphabet = 256 + 24 + (1 << 11);

// Least significant bit first over a 64-bit window; bits past the end read as 0 and set the
// end-of-data flag.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) { fill(); }

    uint32_t readBits(int count) {
        if (count == 0)
            return 0;
        // The widest read asked for here is 18 bits, for a distance, and a refill gives more than
        // 56 while data lasts. A count still short after it means the data has ended.
        if (m_count < count)
            fill();
        uint32_t value = uint32_t(m_window & ((uint64_t(1) << count) - 1));
        skip(count);
        return value;
    }

    uint32_t peek(int count) {
        if (m_count < count)
            fill();
        return uint32_t(m_window & ((uint64_t(1) << count) - 1));
    }

    void skip(int count) {
        // Callers refill first, so this is reached once the data has run out. Emptying the window
        // makes later reads give 0, and the flag stays set, so a caller may test it after a whole
        // group of reads.
        if (count > m_count) {
            m_endOfData = true;
            m_window = 0;
            m_count = 0;
            return;
        }
        m_window >>= count;
        m_count -= count;
    }

    bool endOfData() const { return m_endOfData; }

    // At least one prefix code's worth of bits in the window, as far as the data goes.
    void reserve() {
        // 15 is the longest code: 8 root bits and up to 7 for the second level.
        if (m_count < 15)
            fill();
    }

    // Tops the window up to more than 56 bits while the data lasts.
    void fill() {
        if (m_size - m_pos >= 8) {
            // Whole bytes while the count stays at most 56; the window's bits above the count
            // are the same bytes again, so ORing them over is harmless.
            uint64_t bytes;
            // The first byte must land in the lowest bits, which this load gives on a
            // little-endian processor.
            std::memcpy(&bytes, m_data + m_pos, 8);
            if (m_count <= 56) {
                m_window |= bytes << m_count;
                // Counts just the whole bytes that fit. With 13 bits held, 51 are free, so 6 bytes
                // are taken and the count becomes 61.
                m_pos += size_t(64 - m_count) >> 3;
                m_count += (64 - m_count) & ~7;
            }
            return;
        }
        while (m_count <= 56 && m_pos < m_size) {
            m_window |= uint64_t(m_data[m_pos++]) << m_count;
            m_count += 8;
        }
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    uint64_t m_window = 0;
    int m_count = 0;
    bool m_endOfData = false;
};

struct TPrefixEntry {
    uint8_t Bits = 0;  // bits consumed; for a root entry leading on, the second level's bits
    bool Next = false; // a root entry leading to a second-level table at Value
    uint16_t Value = 0;
};

// A canonical prefix code as a two-level table: 8 root bits, then at most one second level.
class PrefixCode {
public:
    // False for lengths above 15, no symbol at all or an over-subscribed code.
    bool build(const int* lengths, int alphabet) {
        // Zero lengths aren't counted, so count[0] stays 0, as the computation of the first codes
        // below needs.
        int count[16] = {};
        int symbols = 0;
        int onlySymbol = 0;
        for (int s = 0; s < alphabet; ++s) {
            if (lengths[s] < 0 || lengths[s] > 15)
                return false;
            if (lengths[s] > 0) {
                ++count[lengths[s]];
                ++symbols;
                onlySymbol = s;
            }
        }
        if (symbols == 0)
            return false;
        m_table.assign(size_t(1) << kRootBits, TPrefixEntry{});
        // A lone symbol takes no bits from the stream, whatever its stated length: every root
        // entry yields it and consumes 0.
        if (symbols == 1) {
            for (auto& entry : m_table)
                entry = {0, false, uint16_t(onlySymbol)};
            return true;
        }
        // left is the number of codes still free at each length. Lengths 1, 2, 2 give 1 and then
        // 0; three codes of length 1 give 2 - 3 = -1 and are refused. This also keeps the codes
        // within their lengths, so the table indices below stay in range.
        int left = 1;
        for (int len = 1; len <= 15; ++len) {
            left = (left << 1) - count[len];
            if (left < 0)
                return false;
        }
        uint32_t next[16] = {};
        uint32_t code = 0;
        for (int len = 1; len <= 15; ++len) {
            // First code of each length, as canonical codes are numbered. For lengths 1, 2, 2 the
            // first code of length 1 is 0 and of length 2 is (0 + 1) << 1 = 2, so the symbols get
            // 0, 10 and 11 in symbol order.
            code = (code + uint32_t(count[len - 1])) << 1;
            next[len] = code;
        }
        // First pass: codes and the depth of each second-level table.
        uint16_t reversed[kMaxAlphabet];
        int subDepth[1 << kRootBits] = {};
        for (int s = 0; s < alphabet; ++s) {
            int len = lengths[s];
            if (len == 0)
                continue;
            // The stream delivers a code's first bit lowest, so the reversed code is what peek
            // sees and can serve as the table index.
            reversed[s] = uint16_t(reverse(next[len]++, len));
            if (len > kRootBits) {
                // Long codes that share their first 8 bits share one second-level table, sized for
                // the longest of them.
                int& depth = subDepth[reversed[s] & 0xFF];
                depth = std::max(depth, len - kRootBits);
            }
        }
        for (int prefix = 0; prefix < (1 << kRootBits); ++prefix) {
            if (subDepth[prefix] == 0)
                continue;
            // The offset is the table size before the resize below. There are at most 256 + 256 *
            // 128 = 33024 entries, so it fits in 16 bits.
            m_table[size_t(prefix)] = {uint8_t(subDepth[prefix]), true, uint16_t(m_table.size())};
            m_table.resize(m_table.size() + (size_t(1) << subDepth[prefix]));
        }
        for (int s = 0; s < alphabet; ++s) {
            int len = lengths[s];
            if (len == 0)
                continue;
            uint32_t rev = reversed[s];
            if (len <= kRootBits) {
                // The bits after a short code can be anything, so each index ending in it gets the
                // entry. A code of length 3 reversed to 5 fills 5, 13, 21 and so on, 32 entries in
                // all.
                for (uint32_t k = rev; k < (1u << kRootBits); k += 1u << len)
                    m_table[k] = {uint8_t(len), false, uint16_t(s)};
                continue;
            }
            // The table no longer grows in this pass, so the reference stays valid while entries
            // are written.
            const TPrefixEntry& root = m_table[rev & 0xFF];
            for (uint32_t k = rev >> kRootBits; k < (1u << root.Bits); k += 1u << (len - kRootBits))
                m_table[size_t(root.Value) + k] = {uint8_t(len - kRootBits), false, uint16_t(s)};
        }
        m_table.shrink_to_fit();
        return true;
    }

    [[gnu::always_inline]] int decode(BitReader& in) const {
        in.reserve();
        // Needs a successful build, as the table is empty before that. Near the end of the data
        // the missing bits are peeked as 0, and the skip that follows sets the flag if the code
        // was longer than what was left.
        const TPrefixEntry& root = m_table[in.peek(kRootBits)];
        if (!root.Next) {
            in.skip(root.Bits);
            return root.Value;
        }
        in.skip(kRootBits);
        const TPrefixEntry& leaf = m_table[size_t(root.Value) + in.peek(root.Bits)];
        in.skip(leaf.Bits);
        return leaf.Value;
    }

private:
    static uint32_t reverse(uint32_t code, int len) {
        uint32_t out = 0;
        // Bit i moves to len - 1 - i: 110 of length 3 becomes 011.
        for (int i = 0; i < len; ++i)
            out |= ((code >> i) & 1) << (len - 1 - i);
        return out;
    }

    std::vector<TPrefixEntry> m_table;
};

// Green with lengths and cache indices, red, blue, alpha, distance.
struct THTreeGroup {
    // The indices match alphabets in decodeStream, which is also the order the codes are read in.
    PrefixCode Codes[5];
};

// Type 0 is the predictor, 1 cross-colour, 2 subtract-green and 3 the palette. For 0 and 1, Bits
// is the log2 of the block side and Data holds one element per block; for 3, Bits is the log2 of
// the pixels packed into one byte and Data is the palette. Width is the width before this
// transform narrows it.
struct TTransform {
    int Type = 0;
    int Bits = 0;
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Data;
};

// Reads the code lengths in one of two forms, then builds the table. The short form names one or
// two symbols directly; the long form sends the lengths themselves under a small prefix code.
// Symbols not mentioned keep length 0 and have no code.
bool readCode(BitReader& in, int alphabet, PrefixCode& code) {
    int lengths[kMaxAlphabet] = {};
    if (in.readBits(1) != 0) {
        const int symbols = int(in.readBits(1)) + 1;
        const int firstBits = in.readBits(1) != 0 ? 8 : 1;
        const int first = int(in.readBits(firstBits));
        if (first >= alphabet)
            return false;
        lengths[first] = 1;
        if (symbols == 2) {
            const int second = int(in.readBits(8));
            if (second >= alphabet)
                return false;
            // If both symbols are the same, one length is set and build makes it a code that takes
            // no bits.
            lengths[second] = 1;
        }
    } else {
        // The lengths of the length code come in this order, so those left out at the end stay 0.
        // The count runs from 4 to 19, which is the whole table.
        static const int order[kCodeLengthCodes] = {17, 18, 0, 1,  2,  3,  4,  5,  16, 6,
                                                    7,  8,  9, 10, 11, 12, 13, 14, 15};
        int codeLengths[kCodeLengthCodes] = {};
        const int count = 4 + int(in.readBits(4));
        for (int i = 0; i < count; ++i)
            codeLengths[order[i]] = int(in.readBits(3));
        PrefixCode lengthCode;
        if (!lengthCode.build(codeLengths, kCodeLengthCodes))
            return false;
        int maxSymbols = alphabet;
        if (in.readBits(1) != 0) {
            const int bits = 2 + 2 * int(in.readBits(3));
            // Limits the length symbols read, not the alphabet entries filled: a repeat counts as
            // one. Entries not reached keep length 0.
            maxSymbols = 2 + int(in.readBits(bits));
            if (maxSymbols > alphabet)
                return false;
        }
        int symbol = 0;
        // A repeat that comes before any non-zero length repeats 8.
        int previous = 8;
        while (symbol < alphabet) {
            if (maxSymbols-- == 0)
                break;
            if (in.endOfData())
                return false;
            const int c = lengthCode.decode(in);
            if (c < 16) {
                lengths[symbol++] = c;
                // Zeros don't replace it, so after 5, 0 a symbol 16 repeats 5.
                if (c != 0)
                    previous = c;
                continue;
            }
            int repeat, value = 0;
            // 16 repeats the last non-zero length 3 to 6 times, 17 writes 3 to 10 zeros and 18
            // writes 11 to 138.
            if (c == 16) {
                repeat = 3 + int(in.readBits(2));
                value = previous;
            } else if (c == 17) {
                repeat = 3 + int(in.readBits(3));
            } else {
                repeat = 11 + int(in.readBits(7));
            }
            // A repeat has to end within the alphabet; without this test the fill could run past
            // the lengths array.
            if (symbol + repeat > alphabet)
                return false;
            std::fill_n(lengths + symbol, repeat, value);
            symbol += repeat;
        }
    }
    // Past the end the reader gives zeros, which could still add up to a valid code, so the flag
    // decides.
    if (in.endOfData())
        return false;
    return code.build(lengths, alphabet);
}

// Shared by lengths and distances: small values have a prefix of their own, larger ones a range
// picked out by extra bits. Prefix 5 has 1 extra bit and offset 3 << 1 = 6, so it gives 7 or 8.
// Length prefixes reach 4096, distance prefixes 1048576.
uint32_t prefixValue(BitReader& in, int prefix) {
    if (prefix < 4)
        return uint32_t(prefix) + 1;
    const int extraBits = (prefix - 2) >> 1;
    const uint32_t offset = (2 + uint32_t(prefix & 1)) << extraBits;
    return offset + in.readBits(extraBits) + 1;
}

// Pixel distance of a distance code: the first 120 are nearby pixels as (dx, dy).
int64_t pixelDistance(uint32_t code, int32_t width) {
    // A positive dx points left and dy points up: (1, 1) is width + 1 pixels back, the upper-left
    // neighbour, and (-1, 1) is width - 1 back, the upper-right one.
    static const int8_t neighbours[120][2] = {
        {0, 1},  {1, 0},  {1, 1},  {-1, 1}, {0, 2},  {2, 0},  {1, 2},  {-1, 2}, {2, 1},  {-2, 1},
        {2, 2},  {-2, 2}, {0, 3},  {3, 0},  {1, 3},  {-1, 3}, {3, 1},  {-3, 1}, {2, 3},  {-2, 3},
        {3, 2},  {-3, 2}, {0, 4},  {4, 0},  {1, 4},  {-1, 4}, {4, 1},  {-4, 1}, {3, 3},  {-3, 3},
        {2, 4},  {-2, 4}, {4, 2},  {-4, 2}, {0, 5},  {3, 4},  {-3, 4}, {4, 3},  {-4, 3}, {5, 0},
        {1, 5},  {-1, 5}, {5, 1},  {-5, 1}, {2, 5},  {-2, 5}, {5, 2},  {-5, 2}, {4, 4},  {-4, 4},
        {3, 5},  {-3, 5}, {5, 3},  {-5, 3}, {0, 6},  {6, 0},  {1, 6},  {-1, 6}, {6, 1},  {-6, 1},
        {2, 6},  {-2, 6}, {6, 2},  {-6, 2}, {4, 5},  {-4, 5}, {5, 4},  {-5, 4}, {3, 6},  {-3, 6},
        {6, 3},  {-6, 3}, {0, 7},  {7, 0},  {1, 7},  {-1, 7}, {5, 5},  {-5, 5}, {7, 1},  {-7, 1},
        {4, 6},  {-4, 6}, {6, 4},  {-6, 4}, {2, 7},  {-2, 7}, {7, 2},  {-7, 2}, {3, 7},  {-3, 7},
        {7, 3},  {-7, 3}, {5, 6},  {-5, 6}, {6, 5},  {-6, 5}, {8, 0},  {4, 7},  {-4, 7}, {7, 4},
        {-7, 4}, {8, 1},  {8, 2},  {6, 6},  {-6, 6}, {8, 3},  {5, 7},  {-5, 7}, {7, 5},  {-7, 5},
        {8, 4},  {6, 7},  {-6, 7}, {7, 6},  {-7, 6}, {8, 5},  {7, 7},  {-7, 7}, {8, 6},  {8, 7}};
    // Codes above 120 are plain distances, starting with 121 for 1.
    if (code > 120)
        return int64_t(code) - 120;
    const int8_t* offset = neighbours[code - 1];
    // In narrow images an offset can come out at 0 or below: (-1, 1) with width 1 gives 0, which
    // becomes 1.
    return std::max<int64_t>(1, offset[0] + int64_t(offset[1]) * width);
}

int32_t subSize(int32_t size, int bits) {
    // Rounds up so that a partial block at the edge counts: size 10 with 4-pixel blocks gives 13
    // >> 2 = 3. The sum is 64-bit so that it can't overflow.
    return int32_t((int64_t(size) + (int64_t(1) << bits) - 1) >> bits);
}

// Declared ahead because it and readTransform call each other. Sub-images are read with isMain
// false, which rules out transforms and an entropy image of their own, so the recursion goes one
// level deep.
bool decodeStream(BitReader& in, int32_t width, int32_t height, bool isMain,
                  std::vector<uint32_t>& pixels);

// Byte-wise sum modulo 256.
uint32_t addPixels(uint32_t a, uint32_t b) {
    // Alternate bytes are added apart so that each carry falls into an unused byte and is masked
    // off: 0xFF + 0x02 gives 0x01 and leaves the neighbouring channel alone.
    return (((a & 0xFF00FF00) + (b & 0xFF00FF00)) & 0xFF00FF00) |
           (((a & 0x00FF00FF) + (b & 0x00FF00FF)) & 0x00FF00FF);
}

bool readTransform(BitReader& in, int32_t& width, int32_t height, TTransform& transform) {
    transform.Type = int(in.readBits(2));
    // Taken before a palette narrows width, because undoing the palette needs the full width.
    transform.Width = width;
    transform.Height = height;
    switch (transform.Type) {
    case 0:
    case 1:
        transform.Bits = int(in.readBits(3)) + 2;
        return decodeStream(in, subSize(width, transform.Bits), subSize(height, transform.Bits),
                            false, transform.Data);
    case 2:
        return true;
    default: {
        const int colours = int(in.readBits(8)) + 1;
        // Few colours let several indices share a byte: up to 2 colours pack 8 pixels, up to 4
        // pack 4, up to 16 pack 2.
        transform.Bits = colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3;
        std::vector<uint32_t> palette;
        if (!decodeStream(in, colours, 1, false, palette))
            return false;
        // Palette entries are stored as differences from the one before.
        for (size_t i = 1; i < palette.size(); ++i)
            palette[i] = addPixels(palette[i], palette[i - 1]);
        // Padded to every value an index can take, so that an index beyond the coded colours gives
        // transparent black instead of reading outside the palette.
        palette.resize(size_t(1) << (8 >> transform.Bits), 0);
        transform.Data = std::move(palette);
        // Transforms read later, and the pixels themselves, use the packed width: 10 pixels of a
        // two-colour image become 2.
        width = subSize(width, transform.Bits);
        return true;
    }
    }
}

[[gnu::always_inline]] inline bool decodePixelRun(BitReader& in, int32_t width, int32_t height,
                                                  int cacheBits,
                                                  const std::vector<THTreeGroup>& groups,
                                                  const std::vector<uint32_t>& entropy,
                                                  int entropyBits, std::vector<uint32_t>& pixels) {
    const size_t total = size_t(width) * size_t(height);
    pixels.assign(total, 0);
    std::vector<uint32_t> cache(cacheBits > 0 ? size_t(1) << cacheBits : 0, 0);
    const uint32_t cacheSize = uint32_t(cache.size());
    const int cacheShift = 32 - cacheBits;
    auto remember = [&](uint32_t pixel) {
        // The slot is the top cacheBits bits of the product. Without a cache the shift would be
        // 32, which is undefined, so the test has to come first.
        if (cacheSize != 0)
            cache[(0x1E35A7BDu * pixel) >> cacheShift] = pixel;
    };
    const int32_t entropyWidth = entropyBits ? subSize(width, entropyBits) : 0;
    // Without an entropy image the first group serves all pixels.
    const uint32_t blockMask = entropyBits ? (1u << entropyBits) - 1 : ~0u;
    auto groupAt = [&](int32_t x, int32_t y) {
        return entropy[size_t(y >> entropyBits) * size_t(entropyWidth) + size_t(x >> entropyBits)];
    };
    const THTreeGroup* group = &groups[0];
    size_t pos = 0;
    int32_t x = 0, y = 0;
    while (pos < total) {
        // The zeros read past the end would go on decoding into pixels, so each step tests the
        // flag.
        if (in.endOfData())
            return false;
        // The group can change just where a block begins, and that includes the start of each row.
        // The index is in range because decodeStream makes one group more than the largest index.
        if (!entropy.empty() && (uint32_t(x) & blockMask) == 0)
            group = &groups[groupAt(x, y)];
        const int green = group->Codes[0].decode(in);
        // Symbols 0 to 255 are a green value, 256 to 279 a length prefix, and those from 280 on a
        // colour cache index.
        if (green < 256) {
            const uint32_t red = uint32_t(group->Codes[1].decode(in));
            const uint32_t blue = uint32_t(group->Codes[2].decode(in));
            const uint32_t alpha = uint32_t(group->Codes[3].decode(in));
            const uint32_t pixel = alpha << 24 | red << 16 | uint32_t(green) << 8 | blue;
            pixels[pos++] = pixel;
            remember(pixel);
            if (++x == width) {
                x = 0;
                ++y;
            }
        } else if (green < 256 + kLengthPrefixes) {
            const uint32_t length = prefixValue(in, green - 256);
            // The length's extra bits come before the distance symbol, so the length has to be
            // complete by now.
            const int distanceSymbol = group->Codes[4].decode(in);
            const int64_t distance = pixelDistance(prefixValue(in, distanceSymbol), width);
            // A copy may neither start before the first pixel nor run past the last. At pos 0
            // every copy fails, as the distance is at least 1.
            if (uint64_t(distance) > pos || length > total - pos)
                return false;
            uint32_t* to = pixels.data() + pos;
            const uint32_t* from = to - distance;
            // An overlapping copy has to repeat what it has just written: distance 2 and length 5
            // after A B give A B A B A. copy_n doesn't allow that overlap, and distance 1 is a
            // plain fill.
            if (distance == 1)
                std::fill_n(to, length, from[0]);
            else if (uint64_t(distance) >= length)
                std::copy_n(from, length, to);
            else
                for (uint32_t i = 0; i < length; ++i) // overlapping: pixel by pixel
                    to[i] = from[i];
            // Copied pixels enter the cache as well, in order, since later cache indices count on
            // them.
            if (cacheSize != 0)
                for (uint32_t i = 0; i < length; ++i)
                    remember(to[i]);
            pos += length;
            x = int32_t(pos % size_t(width));
            y = int32_t(pos / size_t(width));
            // A copy can end in the middle of a block, where the test at the top of the loop
            // wouldn't pick the group. After the last pixel, y would lie outside the entropy
            // image.
            if (!entropy.empty() && pos < total)
                group = &groups[groupAt(x, y)];
        } else {
            const uint32_t index = uint32_t(green - 256 - kLengthPrefixes);
            if (index >= cacheSize)
                return false;
            const uint32_t pixel = cache[index];
            pixels[pos++] = pixel;
            remember(pixel);
            if (++x == width) {
                x = 0;
                ++y;
            }
        }
    }
    // The last pixel may itself have used bits past the end.
    return !in.endOfData();
}

// The reader is worked on as a copy in locals, which the compiler keeps in registers.
bool decodePixels(BitReader& reader, int32_t width, int32_t height, int cacheBits,
                  const std::vector<THTreeGroup>& groups, const std::vector<uint32_t>& entropy,
                  int entropyBits, std::vector<uint32_t>& pixels) {
    BitReader in = reader;
    const bool decoded =
        decodePixelRun(in, width, height, cacheBits, groups, entropy, entropyBits, pixels);
    // The caller goes on reading after a sub-image, so the position has to be handed back.
    reader = in;
    return decoded;
}

uint32_t average2(uint32_t a, uint32_t b) {
    // Per-byte average rounded down, from a + b = 2 * (a & b) + (a ^ b). The mask clears each
    // byte's low bit so that the shift doesn't carry it into the next byte: 5 and 8 give 12 >> 1 =
    // 6.
    return (((a ^ b) & 0xFEFEFEFE) >> 1) + (a & b);
}

int channel(uint32_t pixel, int shift) {
    return int((pixel >> shift) & 0xFF);
}

// Takes whichever neighbour is nearer to left + top - topLeft, summed over all four channels; a
// tie goes to top. With one channel at 10, 20 and 18 the estimate is 12, at 2 from left and 8 from
// top, so left is chosen.
uint32_t select(uint32_t left, uint32_t top, uint32_t topLeft) {
    int toLeft = 0, toTop = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int estimate = channel(left, shift) + channel(top, shift) - channel(topLeft, shift);
        toLeft += std::abs(estimate - channel(left, shift));
        toTop += std::abs(estimate - channel(top, shift));
    }
    return toLeft < toTop ? left : top;
}

uint32_t clampAddSubtractFull(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |=
            uint32_t(std::clamp(channel(a, shift) + channel(b, shift) - channel(c, shift), 0, 255))
            << shift;
    return out;
}

uint32_t clampAddSubtractHalf(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = channel(a, shift);
        // The division rounds towards zero, which a shift would not: 10 and 13 give 10 + -3 / 2 =
        // 9.
        out |= uint32_t(std::clamp(ca + (ca - channel(b, shift)) / 2, 0, 255)) << shift;
    }
    return out;
}

uint32_t predict(int mode, uint32_t left, uint32_t top, uint32_t topRight, uint32_t topLeft) {
    switch (mode) {
    case 1:
        return left;
    case 2:
        return top;
    case 3:
        return topRight;
    case 4:
        return topLeft;
    case 5:
        return average2(average2(left, topRight), top);
    case 6:
        return average2(left, topLeft);
    case 7:
        return average2(left, top);
    case 8:
        return average2(topLeft, top);
    case 9:
        return average2(top, topRight);
    case 10:
        return average2(average2(left, topLeft), average2(top, topRight));
    case 11:
        return select(left, top, topLeft);
    case 12:
        return clampAddSubtractFull(left, top, topLeft);
    case 13:
        return clampAddSubtractHalf(average2(left, top), topLeft);
    default:
        return 0xFF000000;
    }
}

// Pixels x .. end - 1 of a row (x at least 1) with one prediction mode.
template <int Mode> void predictRun(uint32_t* row, const uint32_t* above, size_t x, size_t end) {
    // Has to go from left to right, as row[x - 1] must already hold its final value.
    for (; x < end; ++x)
        row[x] = addPixels(row[x], predict(Mode, row[x - 1], above[x], above[x + 1], above[x - 1]));
}

using TPredictRun = void (*)(uint32_t*, const uint32_t*, size_t, size_t);

// Sixteen entries cover every value of the 4-bit mode; 0, 14 and 15 predict opaque black. Picking
// the function once per block keeps the mode switch out of the pixel loop.
const TPredictRun kPredictRuns[16] = {
    predictRun<0>,  predictRun<1>,  predictRun<2>,  predictRun<3>,  predictRun<4>,  predictRun<5>,
    predictRun<6>,  predictRun<7>,  predictRun<8>,  predictRun<9>,  predictRun<10>, predictRun<11>,
    predictRun<12>, predictRun<13>, predictRun<14>, predictRun<15>,
};

// Works in place from the top row down, since each prediction uses finished pixels. The edges have
// fixed predictors whatever the block's mode: opaque black for the first pixel, left for the rest
// of the first row and top for the first column.
void undoPredictor(const TTransform& t, std::vector<uint32_t>& pixels) {
    const size_t width = size_t(t.Width);
    const size_t blocks = size_t(subSize(t.Width, t.Bits));
    const size_t blockMask = (size_t(1) << t.Bits) - 1;
    if (width == 0 || t.Height < 1)
        return;
    uint32_t* row = pixels.data();
    row[0] = addPixels(row[0], 0xFF000000);
    for (size_t x = 1; x < width; ++x)
        row[x] = addPixels(row[x], row[x - 1]);
    for (size_t y = 1; y < size_t(t.Height); ++y) {
        row += width;
        // Past the right edge the pixel above-right is the first of this row.
        const uint32_t* above = row - width;
        row[0] = addPixels(row[0], above[0]);
        const uint32_t* modes = t.Data.data() + (y >> t.Bits) * blocks;
        for (size_t x = 1; x < width;) {
            // First pixel of the next block, or the row's end: with 4-pixel blocks, x = 1 gives 4.
            const size_t end = std::min(width, (x | blockMask) + 1);
            // The mode is in the low four bits of the element's green byte.
            kPredictRuns[(modes[x >> t.Bits] >> 8) & 0xF](row, above, x, end);
            x = end;
        }
    }
}

int colourDelta(int8_t transform, int8_t colour) {
    // The factor is signed with 5 fraction bits, so 32 stands for 1. The shift rounds down: -1
    // times 1 gives -1, not 0.
    return (int(transform) * int(colour)) >> 5;
}

void undoCrossColour(const TTransform& t, std::vector<uint32_t>& pixels) {
    const size_t width = size_t(t.Width);
    const size_t blocks = size_t(subSize(t.Width, t.Bits));
    const size_t blockMask = (size_t(1) << t.Bits) - 1;
    for (size_t y = 0; y < size_t(t.Height); ++y) {
        uint32_t* row = pixels.data() + y * width;
        const uint32_t* elements = t.Data.data() + (y >> t.Bits) * blocks;
        for (size_t x = 0; x < width;) {
            const size_t end = std::min(width, (x | blockMask) + 1);
            const uint32_t element = elements[x >> t.Bits];
            const int8_t greenToRed = int8_t(element & 0xFF);
            const int8_t greenToBlue = int8_t((element >> 8) & 0xFF);
            const int8_t redToBlue = int8_t((element >> 16) & 0xFF);
            for (; x < end; ++x) {
                uint32_t& pixel = row[x];
                const int8_t green = int8_t((pixel >> 8) & 0xFF);
                int red = int((pixel >> 16) & 0xFF);
                int blue = int(pixel & 0xFF);
                red = (red + colourDelta(greenToRed, green)) & 0xFF;
                // Uses the red restored just above, so red has to be done first. Bytes are taken
                // as signed here: 200 counts as -56.
                blue =
                    (blue + colourDelta(greenToBlue, green) + colourDelta(redToBlue, int8_t(red))) &
                    0xFF;
                pixel = (pixel & 0xFF00FF00) | uint32_t(red) << 16 | uint32_t(blue);
            }
        }
    }
}

void undoSubtractGreen(std::vector<uint32_t>& pixels) {
    for (uint32_t& pixel : pixels) {
        const uint32_t green = (pixel >> 8) & 0xFF;
        // Adds green to red and blue at once, modulo 256; the outer mask drops the carries.
        pixel =
            (pixel & 0xFF00FF00) | (((pixel & 0x00FF00FF) + (green << 16 | green)) & 0x00FF00FF);
    }
}

void undoColourIndexing(const TTransform& t, std::vector<uint32_t>& pixels) {
    const size_t width = size_t(t.Width);
    const size_t packedWidth = size_t(subSize(t.Width, t.Bits));
    const int bitsPerIndex = 8 >> t.Bits;
    const uint32_t indexMask = (1u << bitsPerIndex) - 1;
    const uint32_t perByteMask = (1u << t.Bits) - 1;
    // The rows get wider when unpacked, so this can't be done in place.
    std::vector<uint32_t> out(width * size_t(t.Height));
    for (size_t y = 0; y < size_t(t.Height); ++y)
        for (size_t x = 0; x < width; ++x) {
            // The packed indices sit in the green byte, the leftmost pixel in the lowest bits.
            // With 4 pixels to a byte, pixel 5 is in word 1 at bit 2.
            const uint32_t packed = (pixels[y * packedWidth + (x >> t.Bits)] >> 8) & 0xFF;
            const uint32_t index =
                (packed >> ((x & perByteMask) * size_t(bitsPerIndex))) & indexMask;
            out[y * width + x] = t.Data[index];
        }
    pixels = std::move(out);
}

bool decodeStream(BitReader& in, int32_t width, int32_t height, bool isMain,
                  std::vector<uint32_t>& pixels) {
    std::vector<TTransform> transforms;
    int32_t codedWidth = width;
    if (isMain) {
        while (in.readBits(1) != 0) {
            // Tested before adding, so a fifth transform fails the stream.
            if (transforms.size() == kMaxTransforms)
                return false;
            transforms.emplace_back();
            if (!readTransform(in, codedWidth, height, transforms.back()))
                return false;
        }
    }
    int cacheBits = 0;
    if (in.readBits(1) != 0) {
        cacheBits = int(in.readBits(4));
        // 11 bits is the most that kMaxAlphabet, and with it the arrays in readCode and build, has
        // room for.
        if (cacheBits < 1 || cacheBits > 11)
            return false;
    }
    std::vector<uint32_t> entropy;
    int entropyBits = 0;
    size_t groupCount = 1;
    // isMain has to be tested first: sub-images don't carry this bit, and reading it would shift
    // everything after it.
    if (isMain && in.readBits(1) != 0) {
        entropyBits = int(in.readBits(3)) + 2;
        if (!decodeStream(in, subSize(codedWidth, entropyBits), subSize(height, entropyBits), false,
                          entropy))
            return false;
        for (uint32_t& meta : entropy) {
            // Red and green together hold the index: 0xFF000200 gives group 2.
            meta = (meta >> 8) & 0xFFFF; // the group index
            groupCount = std::max<size_t>(groupCount, meta + 1);
        }
    }
    const int alphabets[5] = {256 + kLengthPrefixes + (cacheBits ? 1 << cacheBits : 0), 256, 256,
                              256, kDistanceCodes};
    std::vector<THTreeGroup> groups(groupCount);
    for (auto& group : groups)
        for (int i = 0; i < 5; ++i)
            if (!readCode(in, alphabets[i], group.Codes[i]))
                return false;
    // Stands before decodePixels because that allocates the whole image. It covers sub-images too,
    // whose sizes come from the stream.
    if (in.endOfData() || uint64_t(codedWidth) * uint64_t(height) > kMaxPixels)
        return false;
    if (!decodePixels(in, codedWidth, height, cacheBits, groups, entropy, entropyBits, pixels))
        return false;
    // The transform read last is undone first. With a palette followed by a predictor, the
    // predictor works on packed rows and the palette then widens them to the full width.
    for (auto t = transforms.rbegin(); t != transforms.rend(); ++t) {
        switch (t->Type) {
        case 0:
            undoPredictor(*t, pixels);
            break;
        case 1:
            undoCrossColour(*t, pixels);
            break;
        case 2:
            undoSubtractGreen(pixels);
            break;
        default:
            undoColourIndexing(*t, pixels);
            break;
        }
    }
    return true;
}

} // namespace

namespace Glimra::WebP::Decoder {

// For a stream without the signature and size header; the caller supplies the size. On failure
// argb is left empty, and running out of memory counts as a failure.
bool DecodeLosslessStream(const uint8_t* data, size_t size, int32_t width, int32_t height,
                          std::vector<uint32_t>& argb) {
    argb.clear();
    if (width < 1 || height < 1 || uint64_t(width) * uint64_t(height) > kMaxPixels)
        return false;
    BitReader in(data, size);
    try {
        if (decodeStream(in, width, height, true, argb))
            return true;
    } catch (const std::bad_alloc&) {
    }
    argb.clear();
    return false;
}

bool DecodeLosslessArgb(const uint8_t* data, size_t size, std::vector<uint32_t>& argb,
                        int32_t& width, int32_t& height) {
    argb.clear();
    width = height = 0;
    // One signature byte and 32 header bits: 14 for width - 1, 14 for height - 1, 1 alpha hint and
    // 3 for the version, which must be 0.
    if (data == nullptr || size < 5 || data[0] != 0x2F)
        return false;
    BitReader in(data + 1, size - 1);
    width = int32_t(in.readBits(14)) + 1;
    height = int32_t(in.readBits(14)) + 1;
    in.readBits(1); // alpha always comes from the pixels
    // Both sides can reach 16384, which makes 2^28 pixels, so the limit is needed even for a
    // well-formed header. From here on a failure empties argb but leaves width and height as read.
    if (in.readBits(3) != 0 || uint64_t(width) * uint64_t(height) > kMaxPixels)
        return false;
    try {
        if (decodeStream(in, width, height, true, argb))
            return true;
    } catch (const std::bad_alloc&) {
    }
    argb.clear();
    return false;
}

bool DecodeLossless(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int32_t& width,
                    int32_t& height) {
    pixels.clear();
    std::vector<uint32_t> argb;
    if (!DecodeLosslessArgb(data, size, argb, width, height))
        return false;
    try {
        pixels.resize(argb.size() * 4);
    } catch (const std::bad_alloc&) {
        pixels.clear();
        return false;
    }
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t p = argb[i];
        // Written out as red, green, blue, alpha: 0xFF102030 becomes 10 20 30 FF in hex. Using
        // shifts makes the result independent of the processor's byte order.
        pixels[i * 4] = uint8_t(p >> 16);
        pixels[i * 4 + 1] = uint8_t(p >> 8);
        pixels[i * 4 + 2] = uint8_t(p);
        pixels[i * 4 + 3] = uint8_t(p >> 24);
    }
    return true;
}

} // namespace Glimra::WebP::Decoder
