/*
 * Decodes one lossy key frame into BGRA pixels. DecodeLossy checks the input and owns the TFrame
 * that carries the state; decodeFrame parses the fixed header, lets readHeader set up quantisers,
 * probabilities and token partitions, and then goes through the macroblock rows. decodeMacroblock
 * takes modes from the first partition and coefficients from the row's token partition, predicts
 * from samples already in the planes and adds the residual. Loop filter and colour conversion
 * follow one macroblock row behind, because prediction needs the unfiltered row above. Where
 * kernels are enabled they take over most of the transform, filter and conversion work.
 */
#include "Glimra.WebP.Decoder.h"

#include "Glimra.WebP.Decoder.Lossy.Internal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

#include "Glimra.WebP.Decoder.Lossy.Tables.inc"

constexpr uint64_t kMaxPixels = 67108864;

// The values are used as numbers: the trees store them negated, and the first four index the table
// of implied sub-block modes in decodeMacroblock, so their order is fixed.
enum { DC_PRED, V_PRED, H_PRED, TM_PRED, B_PRED };
enum {
    B_DC_PRED,
    B_TM_PRED,
    B_VE_PRED,
    B_HE_PRED,
    B_LD_PRED,
    B_RD_PRED,
    B_VR_PRED,
    B_VL_PRED,
    B_HD_PRED,
    B_HU_PRED
};

// Trees are arrays of pairs, one entry for a 0 bit and one for a 1 bit. A positive entry is the
// index of the next pair; zero or a negative one is a leaf, the value negated. Here a 0 bit ends
// at once with B_PRED and a 1 bit goes on to the pair at 2.
const int8_t kYModeTree[8] = {-B_PRED, 2, 4, 6, -DC_PRED, -V_PRED, -H_PRED, -TM_PRED};
const uint8_t kYModeProbs[4] = {145, 156, 163, 128};
const int8_t kUvModeTree[6] = {-DC_PRED, 2, -V_PRED, 4, -H_PRED, -TM_PRED};
const uint8_t kUvModeProbs[3] = {142, 114, 183};
const int8_t kBModeTree[18] = {-B_DC_PRED, 2,  -B_TM_PRED, 4,  -B_VE_PRED, 6,
                               8,          12, -B_HE_PRED, 10, -B_RD_PRED, -B_VR_PRED,
                               -B_LD_PRED, 14, -B_VL_PRED, 16, -B_HD_PRED, -B_HU_PRED};
const int8_t kSegmentTree[6] = {2, 4, -0, -1, -2, -3};
// Seventeen entries for sixteen positions: after the coefficient at 15, readCoefficients looks up
// entry 16 before its loop ends, and the last 0 keeps that read inside the table.
const uint8_t kBands[17] = {0, 1, 2, 3, 6, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6, 7, 0};
// Turns coding order into raster position: the third coefficient, index 2, goes to 4, the start of
// the second row.
const uint8_t kZigzag[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};
// Probabilities of the extra bits of large values, highest bit first, ended by 0. Three bits here
// add 0 to 7 to a base of 11; the eleven of kCat6 reach 67 + 2047 = 2114.
const uint8_t kCat3[] = {173, 148, 140, 0};
const uint8_t kCat4[] = {176, 155, 140, 135, 0};
const uint8_t kCat5[] = {180, 157, 141, 134, 130, 0};
const uint8_t kCat6[] = {254, 254, 243, 230, 196, 177, 153, 140, 133, 130, 129, 0};

// A range of 1 to 255 left after a decision, shifted up until its top bit is set: the shift
// and the new range less one. Looked up rather than counted, as the lookup is on the critical
// path of every decision and a table read is quicker than counting leading zeros.
constexpr auto kNormalisation = [] {
    struct {
        uint8_t Shift[256] = {}, Range[256] = {};
    } t;
    // A range of 40 needs two shifts to reach 160, so Shift is 2 and Range 159.
    for (int range = 1; range < 256; ++range) {
        int shift = 0;
        while ((range << shift) < 128)
            ++shift;
        t.Shift[range] = uint8_t(shift);
        t.Range[range] = uint8_t((range << shift) - 1);
    }
    return t;
}();
constexpr const uint8_t* kNormalShift = kNormalisation.Shift;
constexpr const uint8_t* kNormalRange = kNormalisation.Range;

// The boolean entropy decoder. The window holds up to 64 bits, refilled seven bytes at a time;
// the byte-wise decoder it stands for compares a 16-bit window and takes one byte after every
// eighth shift. Bits past the end read as 0; the end-of-data flag is set once the shifts pass
// what the partition's bytes hold (more than the one byte of look-ahead taken from past the
// end), and only for a partition that was read.
class BoolDecoder {
public:
    void init(const uint8_t* data, size_t size) {
        m_data = data;
        m_end = data + size;
        m_size = size;
        m_loaded = 0;
        m_value = 0;
        // Minus 8 stands for an empty window; load adds 56, which leaves 48 bits below the first
        // byte.
        m_bits = -8;
        m_range = 254;
        m_read = false;
        load();
    }

    [[gnu::always_inline]] int readBool(int probability) {
        if (m_bits < 0)
            load();
        // m_range holds the range less one, between 127 and 254. With 254 and probability 128 the
        // split is 127: a window of 128 or more is a 1 and leaves range 127, which one shift makes
        // 254, stored as 253; a smaller window is a 0 and leaves range 128.
        const uint32_t split = (m_range * uint32_t(probability)) >> 8;
        const uint32_t value = uint32_t(m_value >> m_bits);
        const bool bit = value > split;
        const uint32_t range = bit ? m_range - split : split + 1;
        // The window itself is not shifted. The part below the split is subtracted in place and
        // m_bits falls instead, which brings the next bits into the compared part.
        m_value -= bit ? uint64_t(split + 1) << m_bits : 0;
        m_range = kNormalRange[range];
        m_bits -= kNormalShift[range];
        return bit;
    }

    // value, negated when a bit of probability one half is set; without a branch, since
    // signs are as good as random.
    [[gnu::always_inline]] int applySign(int value) {
        if (m_bits < 0)
            load();
        // The same decision as readBool(128), since m_range * 128 >> 8 is m_range >> 1.
        const uint32_t split = m_range >> 1;
        const uint32_t window = uint32_t(m_value >> m_bits);
        const uint32_t mask = uint32_t(int32_t(split - window) >> 31); // all ones for a 1 bit
        const uint32_t range = ((m_range - split) & mask) | ((split + 1) & ~mask);
        m_value -= uint64_t((split + 1) & mask) << m_bits;
        m_range = kNormalRange[range];
        m_bits -= kNormalShift[range];
        // With mask all ones this is ~value + 1, which is -value; with mask 0 it is value.
        return (value ^ int(mask)) - int(mask);
    }

    uint32_t literal(int bits) {
        uint32_t value = 0;
        while (bits-- > 0)
            value = (value << 1) | uint32_t(readBool(128));
        return value;
    }

    int signedLiteral(int bits) {
        const int value = int(literal(bits));
        return readBool(128) ? -value : value;
    }

    int tree(const int8_t* tree, const uint8_t* probabilities) {
        int i = 0;
        // Each pair has one probability, found by halving its index. No entry links back to the
        // root at 0, so 0 can serve as a leaf.
        while ((i = tree[i + readBool(probabilities[i >> 1])]) > 0) {
        }
        return -i;
    }

    // Marks the partition as read; the end-of-data flag is never set for one that was not.
    void touch() { m_read = true; }

    bool endOfData() const {
        // Bits consumed so far: right after init it is 56 - 8 - 48 = 0. An empty partition that
        // was marked as read therefore counts as ended at once.
        const int64_t shifts = int64_t(m_loaded) * 8 - 8 - m_bits;
        return (m_read || m_size > 0) && shifts >= int64_t(m_size) * 8;
    }

private:
    // Inline everywhere, so that a decoder copied into a function's locals stays in registers.
    [[gnu::always_inline]] void load() {
        // Called with fewer than 8 bits left, so there is room for seven bytes. Eight are copied
        // in one read, which is why eight must remain; the swap puts the first on top and the
        // shift drops the eighth, which the next load takes up.
        if (m_end - m_data >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, m_data, 8);
            m_value = (m_value << 56) | (__builtin_bswap64(bytes) >> 8);
            m_data += 7;
            m_loaded += 7;
            m_bits += 56;
            return;
        }
        const TTail tail = loadTail({m_value, m_data, m_end, m_loaded, m_bits});
        m_value = tail.Value;
        m_data = tail.Data;
        m_loaded = tail.Loaded;
        m_bits = tail.Bits;
    }

    struct TTail {
        uint64_t Value;
        const uint8_t* Data;
        const uint8_t* End;
        size_t Loaded;
        int Bits;
    };

    // The last bytes one at a time, then zeros; out of line and by value, so that the common
    // path stays small and the decoder's address never escapes.
    [[gnu::noinline]] static TTail loadTail(TTail t) {
        // m_bits is between -8 and -1 on entry, so this runs seven times and fills the window as
        // far as the fast path does. Loaded also counts the zeros, which is how endOfData can tell
        // that the shifts went past the data.
        while (t.Bits < 48) {
            t.Value = (t.Value << 8) | (t.Data < t.End ? *t.Data++ : 0);
            ++t.Loaded;
            t.Bits += 8;
        }
        return t;
    }

    const uint8_t* m_data = nullptr;
    const uint8_t* m_end = nullptr;
    size_t m_size = 0;
    size_t m_loaded = 0; // bytes taken into the window, zeros past the end included
    uint64_t m_value = 0;
    int m_bits = -8;        // window bits below the 8 compared ones; negative: refill first
    uint32_t m_range = 254; // range - 1
    bool m_read = false;
};

// Leaves new elements uninitialised: every sample of the frame arrays is written by its
// macroblock's reconstruction before anything reads it.
template <typename T> struct TUninitialisedAllocator : std::allocator<T> {
    // Without its own rebind a container could end up with the plain base allocator, which clears
    // new elements. construct uses U without parentheses, so the bytes are left as they are.
    template <typename U> struct rebind { using other = TUninitialisedAllocator<U>; };
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
};

using TSamples = std::vector<uint8_t, TUninitialisedAllocator<uint8_t>>;

struct TQuant {
    int Y1[2], Y2[2], Uv[2]; // DC, AC factors
};

// Written at the end of decodeMacroblock and read later by loopFilterRow. Level 0 means the
// macroblock is not filtered; Inner also enables the edges inside it.
struct TMacroblockFilter {
    uint8_t Level = 0;
    uint8_t Interior = 0;
    uint8_t HevThreshold = 0;
    bool Inner = false;
};

// The sample planes cover whole macroblocks, so strides and plane heights can exceed Width and
// Height; the conversion reads the visible part alone.
struct TFrame {
    int Width = 0, Height = 0;
    int MbWidth = 0, MbHeight = 0;
    // Segmentation
    bool Segmentation = false, UpdateMap = false, AbsoluteDeltas = false;
    // Either values that replace the frame's own or differences added to them, depending on
    // AbsoluteDeltas.
    int SegmentQuant[4] = {}, SegmentFilter[4] = {};
    uint8_t SegmentProbs[3] = {255, 255, 255};
    // Loop filter
    bool SimpleFilter = false;
    int FilterLevel = 0, Sharpness = 0;
    bool FilterDeltas = false;
    int RefDelta[4] = {}, ModeDelta[4] = {};
    // Quantisers and probabilities
    TQuant Quant[4];
    uint8_t CoeffProbs[4][8][3][11];
    bool UseSkip = false;
    uint8_t SkipProb = 0;
    // Partitions
    BoolDecoder First;
    BoolDecoder Tokens[8];
    int PartitionCount = 1;
    // Samples
    int YStride = 0, UvStride = 0;
    TSamples Y, U, V;
    std::vector<uint8_t> ChromaRow, OutputRow; // one output row while it is converted
    std::vector<TMacroblockFilter> Filters;
};

int clampIndex(int q) {
    return std::clamp(q, 0, 127);
}

// data and size start after the first partition, whose decoder must already be set up in f.First.
// Each read moves that decoder, so the reads must keep this order, and values that are not used
// must still be read.
bool readHeader(const uint8_t* data, size_t size, TFrame& f) {
    BoolDecoder& br = f.First;
    if (br.readBool(128) != 0) // colour space
        return false;
    br.readBool(128); // clamping: results are always clamped
    f.Segmentation = br.readBool(128) != 0;
    if (f.Segmentation) {
        f.UpdateMap = br.readBool(128) != 0;
        const bool updateData = br.readBool(128) != 0;
        if (updateData) {
            f.AbsoluteDeltas = br.readBool(128) != 0;
            // When segment data is sent, an absent value becomes 0, whereas the filter deltas
            // further down keep what they had.
            for (int& q : f.SegmentQuant)
                q = br.readBool(128) ? br.signedLiteral(7) : 0;
            for (int& l : f.SegmentFilter)
                l = br.readBool(128) ? br.signedLiteral(6) : 0;
        }
        if (f.UpdateMap)
            for (uint8_t& p : f.SegmentProbs)
                p = br.readBool(128) ? uint8_t(br.literal(8)) : 255;
    }
    f.SimpleFilter = br.readBool(128) != 0;
    f.FilterLevel = int(br.literal(6));
    f.Sharpness = int(br.literal(3));
    f.FilterDeltas = br.readBool(128) != 0;
    if (f.FilterDeltas && br.readBool(128) != 0) {
        for (int& d : f.RefDelta)
            if (br.readBool(128))
                d = br.signedLiteral(6);
        for (int& d : f.ModeDelta)
            if (br.readBool(128))
                d = br.signedLiteral(6);
    }
    f.PartitionCount = 1 << br.literal(2);

    // Token partitions follow the first one, after a table of 3-byte sizes.
    const size_t tableBytes = size_t(3) * size_t(f.PartitionCount - 1);
    if (tableBytes > size)
        return false;
    const uint8_t* part = data + tableBytes;
    size_t left = size - tableBytes;
    for (int i = 0; i < f.PartitionCount; ++i) {
        // The last partition has no size in the table and takes whatever is left. The others have
        // three bytes, low byte first, cut to what remains, so a short file gives short or empty
        // partitions instead of reads past the end.
        size_t partSize = left;
        if (i < f.PartitionCount - 1) {
            const uint8_t* s = data + 3 * i;
            partSize = std::min<size_t>(left, size_t(s[0] | s[1] << 8 | s[2] << 16));
        }
        f.Tokens[i].init(part, partSize);
        part += partSize;
        left -= partSize;
    }

    const int base = int(br.literal(7));
    int deltas[5];
    for (int& d : deltas)
        d = br.readBool(128) ? br.signedLiteral(4) : 0;
    // Without segmentation all four sets come out alike. Indexes are clamped after the delta is
    // added, since the sum can leave 0 to 127.
    for (int s = 0; s < 4; ++s) {
        int q = base;
        if (f.Segmentation)
            q = f.AbsoluteDeltas ? f.SegmentQuant[s] : base + f.SegmentQuant[s];
        TQuant& quant = f.Quant[s];
        quant.Y1[0] = kDcTable[clampIndex(q + deltas[0])];
        quant.Y1[1] = kAcTable[clampIndex(q)];
        quant.Y2[0] = kDcTable[clampIndex(q + deltas[1])] * 2;
        // The table value times about 1.55, with a floor of 8: a table value of 5 would give
        // 507905 >> 16 = 7 and become 8.
        quant.Y2[1] = std::max(8, kAcTable[clampIndex(q + deltas[2])] * 101581 >> 16);
        quant.Uv[0] = kDcTable[std::min(clampIndex(q + deltas[3]), 117)];
        quant.Uv[1] = kAcTable[clampIndex(q + deltas[4])];
    }
    br.readBool(128); // refresh entropy probabilities: one frame only
    std::memcpy(f.CoeffProbs, kDefaultCoeffProbs, sizeof f.CoeffProbs);
    // A flag is read for each probability; those without an update keep the default.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 3; ++k)
                for (int t = 0; t < 11; ++t)
                    if (br.readBool(kCoeffUpdateProbs[i][j][k][t]))
                        f.CoeffProbs[i][j][k][t] = uint8_t(br.literal(8));
    f.UseSkip = br.readBool(128) != 0;
    if (f.UseSkip)
        f.SkipProb = uint8_t(br.literal(8));
    return !br.endOfData();
}

[[gnu::always_inline]] inline int extraBits(BoolDecoder& br, const uint8_t* probabilities) {
    int value = 0;
    for (; *probabilities != 0; ++probabilities)
        value = value + value + br.readBool(*probabilities);
    return value;
}

// One block's tokens into dequantised coefficients; returns the position after the last one.
[[gnu::always_inline]] inline int readCoefficients(BoolDecoder& br, const uint8_t (*probs)[3][11],
                                                   int context, int first, const int* factors,
                                                   int16_t* out) {
    // out must be zero on entry, as zeros in the stream are skipped and not written. An empty
    // block returns first, so a luma block that starts at 1 returns 1 when it has no coefficients.
    int i = first;
    const uint8_t* p = probs[kBands[i]][context];
    for (; i < 16; ++i) {
        if (!br.readBool(p[0]))
            return i; // end of block
        // Zeros, after which no end of block can come.
        while (!br.readBool(p[1])) {
            // A run of zeros up to the last position ends the block without an end mark, so 16 can
            // be returned although the last coefficients are zero.
            if (++i == 16)
                return 16;
            // Context 0 follows a zero; next makes it 1 after a one and 2 after anything larger.
            p = probs[kBands[i]][0];
        }
        int value;
        int next;
        if (!br.readBool(p[2])) {
            value = 1;
            next = 1;
        } else {
            next = 2;
            if (!br.readBool(p[3])) {
                if (!br.readBool(p[4]))
                    value = 2;
                else
                    value = 3 + br.readBool(p[5]);
            } else if (!br.readBool(p[6])) {
                if (!br.readBool(p[7]))
                    value = 5 + br.readBool(159);
                else
                    value = 7 + 2 * br.readBool(165) + br.readBool(145);
            } else if (!br.readBool(p[8])) {
                // The value ranges join up: 11 to 18 and 19 to 34 here, then 35 to 66 and 67 to
                // 2114.
                value = !br.readBool(p[9]) ? 11 + extraBits(br, kCat3) : 19 + extraBits(br, kCat4);
            } else {
                value = !br.readBool(p[10]) ? 35 + extraBits(br, kCat5) : 67 + extraBits(br, kCat6);
            }
        }
        // The factor goes by position, so a block that starts at 1 uses the AC factor throughout.
        out[kZigzag[i]] = int16_t(br.applySign(value) * factors[i > 0 ? 1 : 0]);
        p = probs[kBands[i + 1]][next];
    }
    return 16;
}

// Spreads the Y2 block over the DC values of the sixteen luma blocks, columns first and then rows.
// With in[0] = 16 alone, each tmp[4 * i] is 16 and all outputs are (16 + 3) >> 3 = 2.
void inverseWalsh(const int16_t* in, int16_t* dcOut) {
    int tmp[16];
    for (int i = 0; i < 4; ++i) {
        const int a1 = in[i] + in[12 + i];
        const int b1 = in[4 + i] + in[8 + i];
        const int c1 = in[4 + i] - in[8 + i];
        const int d1 = in[i] - in[12 + i];
        tmp[i] = a1 + b1;
        tmp[4 + i] = c1 + d1;
        tmp[8 + i] = a1 - b1;
        tmp[12 + i] = d1 - c1;
    }
    for (int i = 0; i < 4; ++i) {
        const int a1 = tmp[4 * i] + tmp[4 * i + 3];
        const int b1 = tmp[4 * i + 1] + tmp[4 * i + 2];
        const int c1 = tmp[4 * i + 1] - tmp[4 * i + 2];
        const int d1 = tmp[4 * i] - tmp[4 * i + 3];
        dcOut[4 * i] = int16_t((a1 + b1 + 3) >> 3);
        dcOut[4 * i + 1] = int16_t((c1 + d1 + 3) >> 3);
        dcOut[4 * i + 2] = int16_t((a1 - b1 + 3) >> 3);
        dcOut[4 * i + 3] = int16_t((d1 - c1 + 3) >> 3);
    }
}

uint8_t clip255(int v) {
    return uint8_t(std::clamp(v, 0, 255));
}

// In 64 bits: damaged data can make the second pass's products pass 32 bits.
int mul1(int a) {
    return int((int64_t(a) * 20091) >> 16) + a;
}

int mul2(int a) {
    return int((int64_t(a) * 35468) >> 16);
}

// Adds the inverse transform of the coefficients to the 4 x 4 prediction at dst.
void inverseDctAdd(const int16_t* in, uint8_t* dst, int stride) {
    // The division by 8 happens once, in the second pass, together with the clip against the
    // prediction already in dst. Working in int lets it take the blocks whose coefficients are too
    // large for the kernel.
    int tmp[16];
    for (int i = 0; i < 4; ++i) {
        const int a = in[i] + in[8 + i];
        const int b = in[i] - in[8 + i];
        const int c = mul2(in[4 + i]) - mul1(in[12 + i]);
        const int d = mul1(in[4 + i]) + mul2(in[12 + i]);
        tmp[i] = a + d;
        tmp[12 + i] = a - d;
        tmp[4 + i] = b + c;
        tmp[8 + i] = b - c;
    }
    for (int i = 0; i < 4; ++i) {
        const int* row = tmp + 4 * i;
        const int a = row[0] + row[2];
        const int b = row[0] - row[2];
        const int c = mul2(row[1]) - mul1(row[3]);
        const int d = mul1(row[1]) + mul2(row[3]);
        uint8_t* out = dst + i * stride;
        out[0] = clip255(out[0] + ((a + d + 4) >> 3));
        out[3] = clip255(out[3] + ((a - d + 4) >> 3));
        out[1] = clip255(out[1] + ((b + c + 4) >> 3));
        out[2] = clip255(out[2] + ((b - c + 4) >> 3));
    }
}

// The same for a block whose coefficients past the first may be non-zero only when ac is set;
// a block of zeros leaves the prediction as it is.
void addTransform(const int16_t* in, bool ac, uint8_t* dst, int stride) {
    // A kernel that returns false has not written to dst, so the scalar transform starts from the
    // same prediction.
    if (ac) {
        if (!Glimra::WebP::Decoder::KernelsEnabled() ||
            !Glimra::WebP::Decoder::InverseDctAddSse2(in, dst, stride))
            inverseDctAdd(in, dst, stride);
    } else if (in[0] != 0) {
        // A lone DC goes through both passes unchanged, so each pixel gets the same step: 20 gives
        // 24 >> 3 = 3.
        const int dc = (in[0] + 4) >> 3;
        for (int r = 0; r < 4; ++r, dst += stride)
            for (int c = 0; c < 4; ++c)
                dst[c] = clip255(dst[c] + dc);
    }
}

// Whole-block prediction of size n (16 for luma, 8 for chroma) with the frame's edge rules.
void predictBlock(int mode, uint8_t* dst, int stride, int n, bool haveAbove, bool haveLeft,
                  const uint8_t* above, const uint8_t* left, uint8_t corner) {
    switch (mode) {
    case DC_PRED: {
        // The shift must match the number of samples summed: for luma 32 with both edges, shifted
        // by 5, and 16 with one edge, shifted by 4; chroma has half as many and shifts one less.
        // With neither edge the value stays 128.
        int sum = 0, shift = n == 16 ? 3 : 2;
        int value = 128;
        if (haveAbove && haveLeft) {
            for (int i = 0; i < n; ++i)
                sum += above[i] + left[i];
            value = (sum + n) >> (shift + 2);
        } else if (haveAbove || haveLeft) {
            const uint8_t* edge = haveAbove ? above : left;
            for (int i = 0; i < n; ++i)
                sum += edge[i];
            value = (sum + n / 2) >> (shift + 1);
        }
        for (int r = 0; r < n; ++r)
            std::memset(dst + r * stride, value, size_t(n));
        break;
    }
    // Needs no check for a missing edge, as gatherEdges has filled in a constant where the frame
    // ends.
    case V_PRED:
        for (int r = 0; r < n; ++r)
            std::memcpy(dst + r * stride, above, size_t(n));
        break;
    case H_PRED:
        for (int r = 0; r < n; ++r)
            std::memset(dst + r * stride, left[r], size_t(n));
        break;
    default:
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                dst[r * stride + c] = clip255(left[r] + above[c] - corner);
        break;
    }
}

uint8_t avg3(int x, int y, int z) {
    return uint8_t((x + 2 * y + z + 2) >> 2);
}

uint8_t avg2(int x, int y) {
    return uint8_t((x + y + 1) >> 1);
}

// A 4 x 4 luma prediction from A[-1..7] (corner, above, above-right) and L[0..3].
void predictSubblock(int mode, uint8_t* dst, int stride, const uint8_t* A, const uint8_t* L) {
    uint8_t B[4][4];
    // The edge as one run from the bottom of the left column up, through the corner at E[4] and
    // along the row above, so the diagonal modes can average neighbours without telling the two
    // sides apart.
    const uint8_t E[9] = {L[3], L[2], L[1], L[0], A[-1], A[0], A[1], A[2], A[3]};
    auto avg3p = [](const uint8_t* p) { return avg3(p[-1], p[0], p[1]); };
    auto avg2p = [](const uint8_t* p) { return avg2(p[0], p[1]); };
    switch (mode) {
    case B_DC_PRED: {
        int v = 4;
        for (int i = 0; i < 4; ++i)
            v += A[i] + L[i];
        std::memset(B, v >> 3, sizeof B);
        break;
    }
    case B_TM_PRED:
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                B[r][c] = clip255(L[r] + A[c] - A[-1]);
        break;
    case B_VE_PRED:
        // The average reaches one sample to each side, so column 0 uses the corner and column 3
        // the first above-right sample.
        for (int c = 0; c < 4; ++c)
            B[0][c] = B[1][c] = B[2][c] = B[3][c] = avg3p(A + c);
        break;
    case B_HE_PRED: {
        const uint8_t rows[4] = {avg3(A[-1], L[0], L[1]), avg3(L[0], L[1], L[2]),
                                 avg3(L[1], L[2], L[3]), avg3(L[2], L[3], L[3])};
        for (int r = 0; r < 4; ++r)
            std::memset(B[r], rows[r], 4);
        break;
    }
    case B_LD_PRED:
        // One value for each diagonal from upper right to lower left, moving along the row above.
        // The last one counts A[7] twice, as the edge ends there.
        B[0][0] = avg3p(A + 1);
        B[0][1] = B[1][0] = avg3p(A + 2);
        B[0][2] = B[1][1] = B[2][0] = avg3p(A + 3);
        B[0][3] = B[1][2] = B[2][1] = B[3][0] = avg3p(A + 4);
        B[1][3] = B[2][2] = B[3][1] = avg3p(A + 5);
        B[2][3] = B[3][2] = avg3p(A + 6);
        B[3][3] = avg3(A[6], A[7], A[7]);
        break;
    case B_RD_PRED:
        B[3][0] = avg3p(E + 1);
        B[3][1] = B[2][0] = avg3p(E + 2);
        B[3][2] = B[2][1] = B[1][0] = avg3p(E + 3);
        B[3][3] = B[2][2] = B[1][1] = B[0][0] = avg3p(E + 4);
        B[2][3] = B[1][2] = B[0][1] = avg3p(E + 5);
        B[1][3] = B[0][2] = avg3p(E + 6);
        B[0][3] = avg3p(E + 7);
        break;
    case B_VR_PRED:
        // Steeper than the diagonal: two rows down goes with one column right. Rows 0 and 2 share
        // two-sample averages, rows 1 and 3 three-sample ones; the lower left cells draw on the
        // left column.
        B[3][0] = avg3p(E + 2);
        B[2][0] = avg3p(E + 3);
        B[3][1] = B[1][0] = avg3p(E + 4);
        B[2][1] = B[0][0] = avg2p(E + 4);
        B[3][2] = B[1][1] = avg3p(E + 5);
        B[2][2] = B[0][1] = avg2p(E + 5);
        B[3][3] = B[1][2] = avg3p(E + 6);
        B[2][3] = B[0][2] = avg2p(E + 6);
        B[1][3] = avg3p(E + 7);
        B[0][3] = avg2p(E + 7);
        break;
    case B_VL_PRED:
        B[0][0] = avg2p(A);
        B[1][0] = avg3p(A + 1);
        B[2][0] = B[0][1] = avg2p(A + 1);
        B[1][1] = B[3][0] = avg3p(A + 2);
        B[2][1] = B[0][2] = avg2p(A + 2);
        B[3][1] = B[1][2] = avg3p(A + 3);
        B[2][2] = B[0][3] = avg2p(A + 3);
        B[3][2] = B[1][3] = avg3p(A + 4);
        // The last column departs from the pattern: carrying it on would give avg2p(A + 4) for row
        // 2, but both cells take three-sample averages further along the row.
        B[2][3] = avg3p(A + 5);
        B[3][3] = avg3p(A + 6);
        break;
    case B_HD_PRED:
        B[3][0] = avg2p(E);
        B[3][1] = avg3p(E + 1);
        B[2][0] = B[3][2] = avg2p(E + 1);
        B[2][1] = B[3][3] = avg3p(E + 2);
        B[2][2] = B[1][0] = avg2p(E + 2);
        B[2][3] = B[1][1] = avg3p(E + 3);
        B[1][2] = B[0][0] = avg2p(E + 3);
        B[1][3] = B[0][1] = avg3p(E + 4);
        B[0][2] = avg3p(E + 5);
        B[0][3] = avg3p(E + 6);
        break;
    default: // B_HU_PRED
        B[0][0] = avg2p(L);
        B[0][1] = avg3p(L + 1);
        B[0][2] = B[1][0] = avg2p(L + 1);
        B[0][3] = B[1][1] = avg3p(L + 2);
        B[1][2] = B[2][0] = avg2p(L + 2);
        B[1][3] = B[2][1] = avg3(L[2], L[3], L[3]);
        // Past the lower end of the left column there is nothing to average, so the rest takes its
        // last sample.
        B[2][2] = B[2][3] = B[3][0] = B[3][1] = B[3][2] = B[3][3] = L[3];
        break;
    }
    for (int r = 0; r < 4; ++r)
        std::memcpy(dst + r * stride, B[r], 4);
}

struct TMacroblockContext {
    // These flags carry over from row to row, while decodeFrame clears the left ones at the start
    // of each row. LeftNonZero uses the same layout of nine.
    std::vector<uint8_t> AboveNonZero; // per macroblock column: 4 Y, 2 U, 2 V, 1 Y2 flags
    uint8_t LeftNonZero[9] = {};
    std::vector<uint8_t> AboveModes; // sub-block modes of the row above, 4 per column
    uint8_t LeftModes[4] = {};
    // Coefficients of the 16 luma and 8 chroma blocks; all zero between macroblocks, each
    // macroblock clearing what it wrote.
    int16_t Coeffs[24][16] = {};
};

// Edge samples of a block at (x, y) in a plane: above row (n + extra), left column, corner.
void gatherEdges(const TSamples& plane, int stride, int x, int y, int n, int aboveCount,
                 uint8_t* above, uint8_t* left, uint8_t& corner) {
    // Outside the frame the row above reads as 127 and the left column as 129. The corner goes
    // with the row above on the first row, 127 even at x = 0, and with the left column on later
    // rows.
    if (y == 0) {
        std::memset(above, 127, size_t(aboveCount));
        corner = 127;
    } else {
        std::memcpy(above, plane.data() + size_t(y - 1) * stride + x, size_t(n));
        corner = x == 0 ? 129 : plane[size_t(y - 1) * stride + x - 1];
    }
    if (x == 0) {
        std::memset(left, 129, size_t(n));
    } else {
        for (int i = 0; i < n; ++i)
            left[i] = plane[size_t(y + i) * stride + x - 1];
    }
}

// Running out of data does not stop a macroblock, as missing bits read as 0; decodeFrame checks
// for that after the row.
bool decodeMacroblock(TFrame& f, TMacroblockContext& ctx, int mbx, int mby) {
    // The decoders are worked on as copies in locals, which the compiler keeps in registers.
    BoolDecoder br = f.First;
    // Rows take the partitions in turn: with four of them, row 5 uses partition 1.
    BoolDecoder& tokenPartition = f.Tokens[mby % f.PartitionCount];
    int segment = 0;
    if (f.Segmentation && f.UpdateMap)
        segment = br.tree(kSegmentTree, f.SegmentProbs);
    const bool skip = f.UseSkip && br.readBool(f.SkipProb);
    const int yMode = br.tree(kYModeTree, kYModeProbs);
    uint8_t subModes[16];
    uint8_t* aboveModes = ctx.AboveModes.data() + size_t(mbx) * 4;
    if (yMode == B_PRED) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // The modes above and to the left choose the probabilities. Both arrays are
                // updated after each sub-block, so the next one sees its neighbour inside the same
                // macroblock, and at the end they hold the bottom row and the right column.
                const int a = aboveModes[c];
                const int l = ctx.LeftModes[r];
                const int mode = br.tree(kBModeTree, kBModeProbs[a][l]);
                subModes[r * 4 + c] = uint8_t(mode);
                aboveModes[c] = uint8_t(mode);
                ctx.LeftModes[r] = uint8_t(mode);
            }
    } else {
        // Neighbours may predict by sub-block, so a whole-block mode leaves its sub-block
        // counterpart as their context.
        static const uint8_t implied[4] = {B_DC_PRED, B_VE_PRED, B_HE_PRED, B_TM_PRED};
        std::memset(aboveModes, implied[yMode], 4);
        std::memset(ctx.LeftModes, implied[yMode], 4);
    }
    const int uvMode = br.tree(kUvModeTree, kUvModeProbs);
    // The copy must go back, or the next macroblock would read the same bits again.
    f.First = br;

    // Residuals.
    int16_t(&coeffs)[24][16] = ctx.Coeffs;
    bool ac[24] = {}; // coefficients past the first may be non-zero
    uint8_t* above = ctx.AboveNonZero.data() + size_t(mbx) * 9;
    uint8_t* left = ctx.LeftNonZero;
    const TQuant& q = f.Quant[f.Segmentation ? segment : 0];
    bool anyNonZero = false;
    if (!skip) {
        BoolDecoder tokens = tokenPartition;
        tokens.touch();
        int firstY = 0;
        // Selects the probability set: 0 for luma without its DC, 1 for Y2, 2 for chroma, 3 for
        // luma with its DC.
        int yType = 3;
        if (yMode != B_PRED) {
            int16_t y2[16] = {};
            const int n =
                readCoefficients(tokens, f.CoeffProbs[1], above[8] + left[8], 0, q.Y2, y2);
            above[8] = left[8] = n > 0;
            int16_t dc[16];
            // The DC values go in before the luma blocks are read, which then start at position 1
            // and leave position 0 alone.
            inverseWalsh(y2, dc);
            for (int i = 0; i < 16; ++i)
                coeffs[i][0] = dc[i];
            firstY = 1;
            yType = 0;
        }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const int n = readCoefficients(tokens, f.CoeffProbs[yType], above[c] + left[r],
                                               firstY, q.Y1, coeffs[r * 4 + c]);
                // n > 1 asks whether anything past position 0 may be set, while the context flag
                // asks whether the block had tokens of its own, hence firstY. An empty block
                // starting at 1 returns 1 and sets neither.
                ac[r * 4 + c] = n > 1;
                above[c] = left[r] = n > firstY;
            }
        for (int plane = 0; plane < 2; ++plane)
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c) {
                    const int a = 4 + plane * 2 + c;
                    const int l = 4 + plane * 2 + r;
                    const int n = readCoefficients(tokens, f.CoeffProbs[2], above[a] + left[l], 0,
                                                   q.Uv, coeffs[16 + plane * 4 + r * 2 + c]);
                    ac[16 + plane * 4 + r * 2 + c] = n > 1;
                    above[a] = left[l] = n > 0;
                }
        // Covers the DC values from Y2 too, so a macroblock whose luma blocks have no tokens can
        // still count as non-zero.
        int16_t any = 0;
        for (const auto& block : coeffs)
            for (int16_t v : block)
                any |= v;
        anyNonZero = any != 0;
        tokenPartition = tokens;
    } else {
        // The Y2 flags stay as they were for B_PRED, which has no Y2 block: the next macroblock
        // with one must see the last that had one.
        std::memset(above, 0, 8);
        std::memset(left, 0, 8);
        if (yMode != B_PRED)
            above[8] = left[8] = 0;
    }

    // Prediction and reconstruction.
    const int x = mbx * 16, y = mby * 16;
    uint8_t* yDst = f.Y.data() + size_t(y) * f.YStride + x;
    uint8_t edgeAbove[32], edgeLeft[16], corner;
    if (yMode != B_PRED) {
        // Predicted in one piece, so all residuals can be added afterwards. The sub-block branch
        // must finish each block before the next is predicted from it.
        gatherEdges(f.Y, f.YStride, x, y, 16, 16, edgeAbove, edgeLeft, corner);
        predictBlock(yMode, yDst, f.YStride, 16, mby > 0, mbx > 0, edgeAbove, edgeLeft, corner);
        for (int b = 0; b < 16; ++b)
            addTransform(coeffs[b], ac[b], yDst + (b / 4) * 4 * f.YStride + (b % 4) * 4, f.YStride);
    } else {
        // The above-right samples of the macroblock: from the row above, 127 on the first
        // row, the last sample of the row above repeated in the last column.
        uint8_t aboveRight[4];
        if (mby == 0)
            std::memset(aboveRight, 127, 4);
        else if (mbx == f.MbWidth - 1)
            std::memset(aboveRight, f.Y[size_t(y - 1) * f.YStride + x + 15], 4);
        else
            std::memcpy(aboveRight, f.Y.data() + size_t(y - 1) * f.YStride + x + 16, 4);
        for (int b = 0; b < 16; ++b) {
            const int r = b / 4, c = b % 4;
            const int bx = x + c * 4, by = y + r * 4;
            uint8_t edge[9]; // corner, 4 above, 4 above-right
            uint8_t* A = edge + 1;
            uint8_t L[4];
            if (by == 0) {
                std::memset(edge, 127, sizeof edge);
            } else {
                const uint8_t* row = f.Y.data() + size_t(by - 1) * f.YStride;
                edge[0] = bx == 0 ? 129 : row[bx - 1];
                // For rows 1 to 3 of the macroblock the row above is its own, already
                // reconstructed. What lies right of its last column belongs to a macroblock not
                // yet decoded, hence aboveRight.
                std::memcpy(A, row + bx, 4);
                // Sub-blocks of the last column take the macroblock's above-right samples.
                if (c < 3)
                    std::memcpy(A + 4, row + bx + 4, 4);
                else
                    std::memcpy(A + 4, aboveRight, 4);
            }
            if (bx == 0)
                std::memset(L, 129, 4);
            else
                for (int i = 0; i < 4; ++i)
                    L[i] = f.Y[size_t(by + i) * f.YStride + bx - 1];
            uint8_t* dst = f.Y.data() + size_t(by) * f.YStride + bx;
            predictSubblock(subModes[b], dst, f.YStride, A, L);
            addTransform(coeffs[b], ac[b], dst, f.YStride);
        }
    }
    const int cx = mbx * 8, cy = mby * 8;
    for (int plane = 0; plane < 2; ++plane) {
        TSamples& samples = plane == 0 ? f.U : f.V;
        gatherEdges(samples, f.UvStride, cx, cy, 8, 8, edgeAbove, edgeLeft, corner);
        uint8_t* dst = samples.data() + size_t(cy) * f.UvStride + cx;
        predictBlock(uvMode, dst, f.UvStride, 8, mby > 0, mbx > 0, edgeAbove, edgeLeft, corner);
        for (int b = 0; b < 4; ++b)
            addTransform(coeffs[16 + plane * 4 + b], ac[16 + plane * 4 + b],
                         dst + (b / 2) * 4 * f.UvStride + (b % 2) * 4, f.UvStride);
    }

    // ac tells how much can have been written: without it, position 0 at most, so the rest need
    // not be cleared.
    for (int b = 0; b < 24; ++b) {
        if (ac[b])
            std::memset(coeffs[b], 0, sizeof coeffs[b]);
        else
            coeffs[b][0] = 0;
    }

    // Filter strength.
    int level = f.FilterLevel;
    // A segment level replaces the frame's or is added to it; the deltas come on top, and the sum
    // is clamped last.
    if (f.Segmentation)
        level = f.AbsoluteDeltas ? f.SegmentFilter[segment] : level + f.SegmentFilter[segment];
    if (f.FilterDeltas) {
        level += f.RefDelta[0];
        if (yMode == B_PRED)
            level += f.ModeDelta[0];
    }
    level = std::clamp(level, 0, 63);
    int interior = level;
    // At level 40 and sharpness 5 the interior limit is 40 >> 2 = 10, then cut to 9 - 5 = 4. It
    // does not fall below 1, even at level 0.
    if (f.Sharpness > 0) {
        interior >>= f.Sharpness > 4 ? 2 : 1;
        interior = std::min(interior, 9 - f.Sharpness);
    }
    interior = std::max(interior, 1);
    TMacroblockFilter& filter = f.Filters[size_t(mby) * f.MbWidth + mbx];
    filter.Level = uint8_t(level);
    filter.Interior = uint8_t(interior);
    filter.HevThreshold = level >= 40 ? 2 : level >= 15 ? 1 : 0;
    // Inner edges are skipped when the macroblock was predicted whole and got no residual.
    filter.Inner = yMode == B_PRED || anyNonZero;
    return true;
}

int u2s(int v) {
    return v - 128;
}

int clamp127(int v) {
    return std::clamp(v, -128, 127);
}

uint8_t s2u(int v) {
    return uint8_t(clamp127(v) + 128);
}

// The filters on one segment across an edge; p[-step * k] are before, p[step * k] after.
int commonAdjust(bool outerTaps, uint8_t* p, int step) {
    // All four samples are read before any is written. For 100, 100, 108, 108 without outer taps a
    // is 3 x 8 = 24, so b = 27 >> 3 = 3 and a = 28 >> 3 = 3, and the inner pair becomes 103, 105.
    const int p1 = u2s(p[-2 * step]), p0 = u2s(p[-step]), q0 = u2s(p[0]), q1 = u2s(p[step]);
    int a = clamp127((outerTaps ? clamp127(p1 - q1) : 0) + 3 * (q0 - p0));
    // b must be taken first, as the next line overwrites the a it is based on.
    const int b = clamp127(a + 3) >> 3;
    a = clamp127(a + 4) >> 3;
    p[0] = s2u(q0 - a);
    p[-step] = s2u(p0 + b);
    return a;
}

bool edgeBelowLimit(const uint8_t* p, int step, int limit) {
    return std::abs(p[-step] - p[0]) * 2 + std::abs(p[-2 * step] - p[step]) / 2 <= limit;
}

bool normalFilterYes(const uint8_t* p, int step, int interior, int edge) {
    const int p3 = p[-4 * step], p2 = p[-3 * step], p1 = p[-2 * step], p0 = p[-step];
    const int q0 = p[0], q1 = p[step], q2 = p[2 * step], q3 = p[3 * step];
    return edgeBelowLimit(p, step, edge) && std::abs(p3 - p2) <= interior &&
           std::abs(p2 - p1) <= interior && std::abs(p1 - p0) <= interior &&
           std::abs(q3 - q2) <= interior && std::abs(q2 - q1) <= interior &&
           std::abs(q1 - q0) <= interior;
}

bool highEdgeVariance(const uint8_t* p, int step, int threshold) {
    return std::abs(p[-2 * step] - p[-step]) > threshold || std::abs(p[step] - p[0]) > threshold;
}

void subblockFilter(uint8_t* p, int step, const TMacroblockFilter& f, int edge) {
    if (!normalFilterYes(p, step, f.Interior, edge))
        return;
    // Has to be decided before commonAdjust, which changes p0 and q0.
    const bool hev = highEdgeVariance(p, step, f.HevThreshold);
    const int p1 = u2s(p[-2 * step]), q1 = u2s(p[step]);
    const int a = (commonAdjust(hev, p, step) + 1) >> 1;
    if (!hev) {
        p[step] = s2u(q1 - a);
        p[-2 * step] = s2u(p1 + a);
    }
}

void macroblockFilter(uint8_t* p, int step, const TMacroblockFilter& f, int edge) {
    if (!normalFilterYes(p, step, f.Interior, edge))
        return;
    // With high variance p0 and q0 alone move; otherwise three samples on each side do, by about
    // 27, 18 and 9 parts in 128 of w.
    if (highEdgeVariance(p, step, f.HevThreshold)) {
        commonAdjust(true, p, step);
        return;
    }
    const int p2 = u2s(p[-3 * step]), p1 = u2s(p[-2 * step]), p0 = u2s(p[-step]);
    const int q0 = u2s(p[0]), q1 = u2s(p[step]), q2 = u2s(p[2 * step]);
    const int w = clamp127(clamp127(p1 - q1) + 3 * (q0 - p0));
    int a = clamp127((27 * w + 63) >> 7);
    p[0] = s2u(q0 - a);
    p[-step] = s2u(p0 + a);
    a = clamp127((18 * w + 63) >> 7);
    p[step] = s2u(q1 - a);
    p[-2 * step] = s2u(p1 + a);
    a = clamp127((9 * w + 63) >> 7);
    p[2 * step] = s2u(q2 - a);
    p[-3 * step] = s2u(p2 + a);
}

// Filters length segments along an edge starting at p; across is the step over the edge,
// along the step between segments.
template <typename Filter>
void filterEdge(uint8_t* p, int across, int along, int length, Filter filter) {
    // across becomes the filter's step: for a vertical edge it is 1 and along is the stride, for a
    // horizontal one the reverse.
    for (int i = 0; i < length; ++i)
        filter(p + i * along, across);
}

// The loop filter on one macroblock row. Rows are filtered in order, each once the row below
// it is reconstructed: prediction reads unfiltered samples of the row above, and filtering a
// row changes only it and the three sample rows above it.
void loopFilterRow(TFrame& f, int mby) {
    // A frame level of 0 turns the filter off for the whole frame, even where a segment or delta
    // gives a macroblock its own level.
    if (f.FilterLevel == 0)
        return;
    const bool kernels = Glimra::WebP::Decoder::KernelsEnabled();
    for (int mbx = 0; mbx < f.MbWidth; ++mbx) {
        const TMacroblockFilter& mf = f.Filters[size_t(mby) * f.MbWidth + mbx];
        if (mf.Level == 0)
            continue;
        // Level 20 with interior 20 gives 60 for inner edges and 64 for macroblock edges. The
        // kernels get the inner value and add the 4 themselves.
        const int edge = 2 * mf.Level + mf.Interior;
        const int ys = f.YStride, uvs = f.UvStride;
        uint8_t* y = f.Y.data() + size_t(mby) * 16 * ys + mbx * 16;
        uint8_t* u = f.U.data() + size_t(mby) * 8 * uvs + mbx * 8;
        uint8_t* v = f.V.data() + size_t(mby) * 8 * uvs + mbx * 8;
        if (kernels) {
            const Glimra::WebP::Decoder::TEdgeLimits limits{edge, mf.Interior, mf.HevThreshold};
            if (f.SimpleFilter)
                Glimra::WebP::Decoder::FilterMacroblockSimpleSse2(y, ys, limits, mbx > 0, mby > 0,
                                                                  mf.Inner);
            else
                Glimra::WebP::Decoder::FilterMacroblockSse2(y, u, v, ys, uvs, limits, mbx > 0,
                                                            mby > 0, mf.Inner);
            continue;
        }
        if (f.SimpleFilter) {
            auto simple = [](int limit) {
                return [limit](uint8_t* p, int step) {
                    if (edgeBelowLimit(p, step, limit))
                        commonAdjust(true, p, step);
                };
            };
            if (mbx > 0)
                filterEdge(y, 1, ys, 16, simple(edge + 4));
            if (mf.Inner)
                for (int i = 4; i < 16; i += 4)
                    filterEdge(y + i, 1, ys, 16, simple(edge));
            if (mby > 0)
                filterEdge(y, ys, 1, 16, simple(edge + 4));
            if (mf.Inner)
                for (int i = 4; i < 16; i += 4)
                    filterEdge(y + i * ys, ys, 1, 16, simple(edge));
            continue;
        }
        auto mbEdge = [&](uint8_t* p, int step) { macroblockFilter(p, step, mf, edge + 4); };
        auto subEdge = [&](uint8_t* p, int step) { subblockFilter(p, step, mf, edge); };
        // The same order of edges as in the kernels, with macroblocks from left to right. Edges on
        // the frame border have no samples beyond them and are skipped.
        if (mbx > 0) {
            filterEdge(y, 1, ys, 16, mbEdge);
            filterEdge(u, 1, uvs, 8, mbEdge);
            filterEdge(v, 1, uvs, 8, mbEdge);
        }
        if (mf.Inner) {
            for (int i = 4; i < 16; i += 4)
                filterEdge(y + i, 1, ys, 16, subEdge);
            filterEdge(u + 4, 1, uvs, 8, subEdge);
            filterEdge(v + 4, 1, uvs, 8, subEdge);
        }
        if (mby > 0) {
            filterEdge(y, ys, 1, 16, mbEdge);
            filterEdge(u, uvs, 1, 8, mbEdge);
            filterEdge(v, uvs, 1, 8, mbEdge);
        }
        if (mf.Inner) {
            for (int i = 4; i < 16; i += 4)
                filterEdge(y + i * ys, ys, 1, 16, subEdge);
            filterEdge(u + 4 * uvs, uvs, 1, 8, subEdge);
            filterEdge(v + 4 * uvs, uvs, 1, 8, subEdge);
        }
    }
}

// Values carry 6 fraction bits, so 0 to 16383 shift down to 0 to 255; one mask test catches both
// ends.
int clip8(int v) {
    return (v & ~16383) == 0 ? v >> 6 : v < 0 ? 0 : 255;
}

void writePixel(uint8_t* out, int y, int u, int v) {
    // For y = 16 and u = v = 128 blue is 1192 + 16525 - 17685 = 32, which clip8 shifts down to 0;
    // y = 235 gives 16352, which becomes 255.
    const int luma = (y * 19077) >> 8;
    out[0] = uint8_t(clip8(luma + ((u * 33050) >> 8) - 17685));
    out[1] = uint8_t(clip8(luma - ((u * 6419) >> 8) - ((v * 13320) >> 8) + 8708));
    out[2] = uint8_t(clip8(luma + ((v * 26149) >> 8) - 14234));
    out[3] = 255;
}

// Chroma for pixel x of a row whose nearer chroma row is n and farther one f.
int upsample(const uint8_t* n, const uint8_t* f, int x, int width) {
    // The first pixel, and the last of an even width, have chroma on one side only, so they mix
    // just the two rows, 3 to 1.
    if (x == 0)
        return (3 * n[0] + f[0] + 2) >> 2;
    const int j = (x + 1) >> 1;
    if ((x & 1) && x == width - 1) // last pixel of an even width
        return (3 * n[j - 1] + f[j - 1] + 2) >> 2;
    // Pixels 3 and 4 both lie between columns 1 and 2; pixel 3 is nearer to 1 and pixel 4 to 2.
    const int a = (x & 1) ? j - 1 : j; // nearer column
    const int b = (x & 1) ? j : j - 1;
    const int avg = n[a] + n[b] + f[a] + f[b] + 8;
    const int diagonal = (avg + 2 * (n[b] + f[a])) >> 3;
    return (diagonal + n[a]) >> 1;
}

// Chroma and colour of one row through the kernels; the scalar code does the ends.
void convertRowWithKernels(const uint8_t* luma, const uint8_t* uN, const uint8_t* uF,
                           const uint8_t* vN, const uint8_t* vF, int width, uint8_t* u, uint8_t* v,
                           uint8_t* dst) {
    // Both planes have the same width, so both calls stop at the same pixel and one x serves for
    // both. The kernel starts at pixel 1, so pixel 0 is set here.
    int x = Glimra::WebP::Decoder::UpsampleRowSse2(uN, uF, width, u);
    Glimra::WebP::Decoder::UpsampleRowSse2(vN, vF, width, v);
    u[0] = uint8_t(upsample(uN, uF, 0, width));
    v[0] = uint8_t(upsample(vN, vF, 0, width));
    for (; x < width; ++x) {
        u[x] = uint8_t(upsample(uN, uF, x, width));
        v[x] = uint8_t(upsample(vN, vF, x, width));
    }
    x = Glimra::WebP::Decoder::ConvertRowSse2(luma, u, v, width, dst);
    for (; x < width; ++x)
        writePixel(dst + size_t(x) * 4, luma[x], u[x], v[x]);
}

// Converts the output rows after those already in out, up to row end (exclusive). Rows are
// converted in a small buffer and appended, so the output is written once.
void convertRows(TFrame& f, std::vector<uint8_t>& out, int end) {
    const int chromaRows = (f.Height + 1) / 2;
    const bool kernels = Glimra::WebP::Decoder::KernelsEnabled();
    std::vector<uint8_t>& chroma = f.ChromaRow;
    std::vector<uint8_t>& row = f.OutputRow;
    chroma.resize(size_t(f.Width) * 2);
    row.resize(size_t(f.Width) * 4);
    // The size of out is the progress counter, so it must hold whole rows of this frame and
    // nothing else. A call whose rows are already done adds nothing.
    for (int y = int(out.size() / row.size()); y < std::min(end, f.Height); ++y) {
        int nearRow, farRow;
        if (y == 0) {
            nearRow = farRow = 0;
        } else if (y & 1) {
            // Rows 5 and 6 both lie between chroma rows 2 and 3: row 5 is nearer to 2, row 6 to 3.
            // The last row of an even height has no chroma row below it and uses the last one
            // twice.
            nearRow = y / 2;
            farRow = std::min(y / 2 + 1, chromaRows - 1);
        } else {
            nearRow = y / 2;
            farRow = y / 2 - 1;
        }
        const uint8_t* uN = f.U.data() + size_t(nearRow) * f.UvStride;
        const uint8_t* uF = f.U.data() + size_t(farRow) * f.UvStride;
        const uint8_t* vN = f.V.data() + size_t(nearRow) * f.UvStride;
        const uint8_t* vF = f.V.data() + size_t(farRow) * f.UvStride;
        const uint8_t* luma = f.Y.data() + size_t(y) * f.YStride;
        uint8_t* dst = row.data();
        if (kernels) {
            convertRowWithKernels(luma, uN, uF, vN, vF, f.Width, chroma.data(),
                                  chroma.data() + f.Width, dst);
        } else {
            for (int x = 0; x < f.Width; ++x)
                writePixel(dst + size_t(x) * 4, luma[x], upsample(uN, uF, x, f.Width),
                           upsample(vN, vF, x, f.Width));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

bool decodeFrame(const uint8_t* data, size_t size, TFrame& f, std::vector<uint8_t>& pixels) {
    // Three bytes, low byte first: bit 0 is clear for a key frame, and the size of the first
    // partition starts at bit 5.
    const uint32_t tag = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16;
    if ((tag & 1) != 0)
        return false; // not a key frame
    const size_t firstSize = tag >> 5;
    if (data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A)
        return false;
    f.Width = (data[6] | data[7] << 8) & 0x3FFF;
    f.Height = (data[8] | data[9] << 8) & 0x3FFF;
    // The caller has made sure of ten bytes, so the subtraction cannot wrap.
    if (firstSize > size - 10)
        return false;
    f.First.init(data + 10, firstSize);
    f.First.touch();
    if (!readHeader(data + 10 + firstSize, size - 10 - firstSize, f))
        return false;
    // Checked before any plane is sized, so the header cannot ask for more than kMaxPixels.
    if (f.Width == 0 || f.Height == 0 || uint64_t(f.Width) * uint64_t(f.Height) > kMaxPixels)
        return false;
    f.MbWidth = (f.Width + 15) / 16;
    f.MbHeight = (f.Height + 15) / 16;
    f.YStride = f.MbWidth * 16;
    f.UvStride = f.MbWidth * 8;
    pixels.clear();
    // Room for the whole picture at once, so the rows convertRows appends do not move the buffer.
    pixels.reserve(size_t(f.Width) * size_t(f.Height) * 4);
    f.Y.resize(size_t(f.YStride) * size_t(f.MbHeight) * 16);
    f.U.resize(size_t(f.UvStride) * size_t(f.MbHeight) * 8);
    f.V.resize(f.U.size());
    f.Filters.assign(size_t(f.MbWidth) * size_t(f.MbHeight), TMacroblockFilter{});
    TMacroblockContext ctx;
    ctx.AboveNonZero.assign(size_t(f.MbWidth) * 9, 0);
    // Above the frame the neighbours count as B_DC_PRED and as having no coefficients.
    ctx.AboveModes.assign(size_t(f.MbWidth) * 4, B_DC_PRED);
    for (int mby = 0; mby < f.MbHeight; ++mby) {
        std::memset(ctx.LeftNonZero, 0, sizeof ctx.LeftNonZero);
        std::memset(ctx.LeftModes, B_DC_PRED, sizeof ctx.LeftModes);
        for (int mbx = 0; mbx < f.MbWidth; ++mbx)
            decodeMacroblock(f, ctx, mbx, mby);
        // Checked once a row: reading past the end yields zeros, so the row completes and the
        // frame is then rejected.
        if (f.First.endOfData() || f.Tokens[mby % f.PartitionCount].endOfData())
            return false;
        // One row behind, while the rows are still in the cache; then the output rows that
        // no later filtering can change (filtering the next row reaches three sample rows up
        // and chroma rows are shared by neighbouring output rows).
        if (mby > 0) {
            loopFilterRow(f, mby - 1);
            // At mby = 1 this converts rows 0 to 5. Row 5 needs chroma rows 2 and 3, while
            // filtering the next macroblock row changes chroma from row 5 and luma from row 13 on.
            convertRows(f, pixels, 16 * (mby - 1) + 6);
        }
    }
    loopFilterRow(f, f.MbHeight - 1);
    convertRows(f, pixels, f.Height);
    return true;
}

} // namespace

namespace Glimra::WebP::Decoder {

bool DecodeLossy(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int32_t& width,
                 int32_t& height) {
    // Cleared first, so that a refused input leaves no old pixels or sizes behind.
    pixels.clear();
    width = height = 0;
    if (data == nullptr || size < 10)
        return false;
    auto frame = std::make_unique<TFrame>();
    bool decoded = false;
    try {
        decoded = decodeFrame(data, size, *frame, pixels);
    } catch (const std::bad_alloc&) {
        decoded = false;
    }
    // The size is reported even when decoding fails after the size fields were read; the pixels
    // are then empty.
    width = frame->Width;
    height = frame->Height;
    if (!decoded)
        pixels.clear();
    return decoded;
}

} // namespace Glimra::WebP::Decoder
