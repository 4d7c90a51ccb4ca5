// SSE2 kernels of the lossy decoder: the loop filters sixteen edge segments at a time and the
// colour conversion sixteen pixels at a time. SSE2 is part of every x86-64 processor.

#include "Glimra.WebP.Decoder.Lossy.Internal.h"

#include <emmintrin.h>

#include <cstdlib>
#include <cstring>

namespace {

// The eight samples across an edge, sixteen segments (one a lane), p3 farthest before it.
struct TEdge {
    __m128i P3, P2, P1, P0, Q0, Q1, Q2, Q3;
};

// Each subtraction stops at 0, so one of the two is zero and the OR leaves the distance: for 10
// and 14 they are 0 and 4.
[[gnu::always_inline]] inline __m128i absDiff(__m128i a, __m128i b) {
    return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// All ones in lanes where a <= limit (unsigned).
[[gnu::always_inline]] inline __m128i notAbove(__m128i a, __m128i limit) {
    // SSE2 compares bytes as signed, so the unsigned test is made by a saturating subtraction,
    // which gives 0 exactly where a does not exceed limit.
    return _mm_cmpeq_epi8(_mm_subs_epu8(a, limit), _mm_setzero_si128());
}

const __m128i kSignBit = _mm_set1_epi8(char(0x80));

// Flipping the top bit takes 128 away: 0 becomes -128 and 200 becomes 72. A second flip restores
// the value, so the filters also use it on the way back to unsigned samples.
[[gnu::always_inline]] inline __m128i toSigned(__m128i a) {
    return _mm_xor_si128(a, kSignBit);
}

// Signed bytes shifted right arithmetically by bits.
[[gnu::always_inline]] inline __m128i shiftRightSigned(__m128i a, int bits) {
    // SSE2 has no byte shift. Each byte goes into the upper half of a 16-bit lane, where the shift
    // brings its sign down with it: -5 is -1280 there, and 11 places down it is -1.
    const __m128i lo = _mm_srai_epi16(_mm_unpacklo_epi8(_mm_setzero_si128(), a), 8 + bits);
    const __m128i hi = _mm_srai_epi16(_mm_unpackhi_epi8(_mm_setzero_si128(), a), 8 + bits);
    return _mm_packs_epi16(lo, hi);
}

[[gnu::always_inline]] inline __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// |p0 - q0| x 2 + |p1 - q1| / 2 <= limit.
[[gnu::always_inline]] inline __m128i belowLimit(const TEdge& e, int limit) {
    // The halving runs in 16-bit lanes, so each byte's low bit is cleared first; otherwise the
    // upper byte's low bit would land in the top bit of the lower one.
    const __m128i half =
        _mm_srli_epi16(_mm_and_si128(absDiff(e.P1, e.Q1), _mm_set1_epi8(char(0xFE))), 1);
    // Sums stop at 255 instead of wrapping to a small value that would pass. The decoder's limits
    // are at most 2 x 63 + 63 + 4 = 193, so a saturated lane is still above them.
    const __m128i twice = _mm_adds_epu8(absDiff(e.P0, e.Q0), absDiff(e.P0, e.Q0));
    return notAbove(_mm_adds_epu8(twice, half), _mm_set1_epi8(char(limit)));
}

// Lanes to filter at all. The largest of the six steps between neighbours on the same side
// decides, which needs one compare instead of six; the step across the edge has its own test.
[[gnu::always_inline]] inline __m128i normalMask(const TEdge& e, int interior, int edge) {
    __m128i m = _mm_max_epu8(absDiff(e.P3, e.P2), absDiff(e.P2, e.P1));
    m = _mm_max_epu8(m, absDiff(e.P1, e.P0));
    m = _mm_max_epu8(m, absDiff(e.Q3, e.Q2));
    m = _mm_max_epu8(m, absDiff(e.Q2, e.Q1));
    m = _mm_max_epu8(m, absDiff(e.Q1, e.Q0));
    return _mm_and_si128(notAbove(m, _mm_set1_epi8(char(interior))), belowLimit(e, edge));
}

[[gnu::always_inline]] inline __m128i highVariance(const TEdge& e, int threshold) {
    const __m128i m = _mm_max_epu8(absDiff(e.P1, e.P0), absDiff(e.Q1, e.Q0));
    return _mm_xor_si128(notAbove(m, _mm_set1_epi8(char(threshold))), _mm_set1_epi8(char(0xFF)));
}

// clamp(outer + 3 x (q0 - p0)) on signed samples.
[[gnu::always_inline]] inline __m128i baseAdjust(__m128i p0, __m128i q0, __m128i outer) {
    // d is added three times with saturation, so everything stays in bytes. The additions go in
    // the same direction, so a sum that has hit the end of the range stays there.
    const __m128i d = _mm_subs_epi8(q0, p0);
    return _mm_adds_epi8(_mm_adds_epi8(_mm_adds_epi8(outer, d), d), d);
}

// The common adjustment in the lanes of mask: p0 and q0 move; returns the step a.
[[gnu::always_inline]] inline __m128i commonAdjust(__m128i& p0, __m128i& q0, __m128i outer,
                                                   __m128i mask) {
    // Both steps come from one base but round differently: base 4 gives a = 8 >> 3 = 1 and b = 7
    // >> 3 = 0. The returned a is not masked, so callers must mask what they derive from it.
    const __m128i base = baseAdjust(p0, q0, outer);
    const __m128i a = shiftRightSigned(_mm_adds_epi8(base, _mm_set1_epi8(4)), 3);
    const __m128i b = shiftRightSigned(_mm_adds_epi8(base, _mm_set1_epi8(3)), 3);
    q0 = select(mask, _mm_subs_epi8(q0, a), q0);
    p0 = select(mask, _mm_adds_epi8(p0, b), p0);
    return a;
}

// The outer samples take part in every lane, and P0 and Q0 alone change. Neither an interior limit
// nor the edge variance is looked at.
[[gnu::always_inline]] inline void simpleFilter(TEdge& e, int limit) {
    const __m128i mask = belowLimit(e, limit);
    __m128i p0 = toSigned(e.P0), q0 = toSigned(e.Q0);
    commonAdjust(p0, q0, _mm_subs_epi8(toSigned(e.P1), toSigned(e.Q1)), mask);
    e.P0 = toSigned(p0);
    e.Q0 = toSigned(q0);
}

[[gnu::always_inline]] inline void subblockFilter(TEdge& e,
                                                  const Glimra::WebP::Decoder::TEdgeLimits& l) {
    const __m128i mask = normalMask(e, l.Interior, l.Edge);
    const __m128i hev = highVariance(e, l.HevThreshold);
    __m128i p1 = toSigned(e.P1), p0 = toSigned(e.P0), q0 = toSigned(e.Q0), q1 = toSigned(e.Q1);
    // Where variance is low the outer difference becomes 0, so the base is 3 x (q0 - p0) alone.
    const __m128i outer = _mm_and_si128(hev, _mm_subs_epi8(p1, q1));
    const __m128i a = commonAdjust(p0, q0, outer, mask);
    // Half the inner step, rounded up: a = 3 gives 2. It moves p1 and q1 in the low-variance lanes
    // of mask and nowhere else.
    const __m128i half = shiftRightSigned(_mm_adds_epi8(a, _mm_set1_epi8(1)), 1);
    const __m128i outerMask = _mm_andnot_si128(hev, mask);
    q1 = select(outerMask, _mm_subs_epi8(q1, half), q1);
    p1 = select(outerMask, _mm_adds_epi8(p1, half), p1);
    e.P1 = toSigned(p1);
    e.P0 = toSigned(p0);
    e.Q0 = toSigned(q0);
    e.Q1 = toSigned(q1);
}

// (w x factor + 63) >> 7 on signed bytes, saturated to a signed byte.
[[gnu::always_inline]] inline __m128i weighted(__m128i w, int factor) {
    // With w in -128 to 127 and a factor of at most 27 the product stays within 3456 either way,
    // so 16-bit lanes are enough. For w = 64 and 27: 1728 + 63 = 1791, and 1791 >> 7 = 13.
    const __m128i f = _mm_set1_epi16(int16_t(factor)), round = _mm_set1_epi16(63);
    const __m128i lo = _mm_srai_epi16(_mm_unpacklo_epi8(_mm_setzero_si128(), w), 8);
    const __m128i hi = _mm_srai_epi16(_mm_unpackhi_epi8(_mm_setzero_si128(), w), 8);
    return _mm_packs_epi16(_mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, f), round), 7),
                           _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, f), round), 7));
}

[[gnu::always_inline]] inline void macroblockFilter(TEdge& e,
                                                    const Glimra::WebP::Decoder::TEdgeLimits& l) {
    // Macroblock edges are allowed a limit 4 higher than inner ones; the caller passes the inner
    // limit.
    const int edge = l.Edge + 4;
    const __m128i mask = normalMask(e, l.Interior, edge);
    const __m128i hev = highVariance(e, l.HevThreshold);
    __m128i p2 = toSigned(e.P2), p1 = toSigned(e.P1), p0 = toSigned(e.P0);
    __m128i q0 = toSigned(e.Q0), q1 = toSigned(e.Q1), q2 = toSigned(e.Q2);
    const __m128i outer = _mm_subs_epi8(p1, q1);
    // High edge variance: the common adjustment alone.
    __m128i hp0 = p0, hq0 = q0;
    // Works on copies, because the wide filter must start from the unfiltered p0 and q0. Lanes
    // outside this mask leave the copies equal to the originals, so they serve as the fallback of
    // the wide selects.
    commonAdjust(hp0, hq0, outer, _mm_and_si128(mask, hev));
    // Otherwise the wide filter.
    const __m128i w = baseAdjust(p0, q0, outer);
    const __m128i wide = _mm_andnot_si128(hev, mask);
    // The weights fall off with distance from the edge: w = 64 moves p0 and q0 by 13, p1 and q1 by
    // 9, and p2 and q2 by 4.
    const __m128i a0 = weighted(w, 27), a1 = weighted(w, 18), a2 = weighted(w, 9);
    q0 = select(wide, _mm_subs_epi8(q0, a0), hq0);
    p0 = select(wide, _mm_adds_epi8(p0, a0), hp0);
    q1 = select(wide, _mm_subs_epi8(q1, a1), q1);
    p1 = select(wide, _mm_adds_epi8(p1, a1), p1);
    q2 = select(wide, _mm_subs_epi8(q2, a2), q2);
    p2 = select(wide, _mm_adds_epi8(p2, a2), p2);
    e.P2 = toSigned(p2);
    e.P1 = toSigned(p1);
    e.P0 = toSigned(p0);
    e.Q0 = toSigned(q0);
    e.Q1 = toSigned(q1);
    e.Q2 = toSigned(q2);
}

[[gnu::always_inline]] inline __m128i load8(const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline void store8(uint8_t* p, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

[[gnu::always_inline]] inline __m128i load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline void store16(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// A horizontal edge between the rows above p and p's row: sixteen samples at p (or eight at
// p and eight at p2 when p2 is set).
[[gnu::always_inline]] inline TEdge loadRows(const uint8_t* p, const uint8_t* p2, int stride) {
    __m128i r[8];
    for (int i = 0; i < 8; ++i) {
        // Row 4 is p's own, so r[0] to r[3] are the rows above the edge. With p2 set, p fills the
        // low lanes and p2 the high ones, and one filter run serves both chroma planes.
        const int offset = (i - 4) * stride;
        r[i] = p2 ? _mm_unpacklo_epi64(load8(p + offset), load8(p2 + offset)) : load16(p + offset);
    }
    return {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]};
}

[[gnu::always_inline]] inline void storeRows(const TEdge& e, uint8_t* p, uint8_t* p2, int stride) {
    // The filters leave P3 and Q3 as they were, so the middle six rows are written, starting three
    // above p.
    const __m128i r[6] = {e.P2, e.P1, e.P0, e.Q0, e.Q1, e.Q2};
    for (int i = 0; i < 6; ++i) {
        const int offset = (i - 3) * stride;
        if (p2) {
            store8(p + offset, r[i]);
            store8(p2 + offset, _mm_unpackhi_epi64(r[i], r[i]));
        } else {
            store16(p + offset, r[i]);
        }
    }
}

// A vertical edge left of p: sixteen rows of the eight samples at p - 4 (rows 8 to 15 from p2
// when it is set), transposed so that each sample position is one vector.
[[gnu::always_inline]] inline TEdge loadColumns(const uint8_t* p, const uint8_t* p2, int stride) {
    __m128i rows[16];
    for (int i = 0; i < 16; ++i) {
        const uint8_t* row = p2 && i >= 8 ? p2 + (i - 8) * stride : p + i * stride;
        rows[i] = load8(row - 4);
    }
    // The transpose doubles the run of rows at each stage: t interleaves pairs of rows, u groups
    // of four, v and w groups of eight. Even entries of u hold columns 0 to 3, odd ones columns 4
    // to 7.
    __m128i t[8], u[8];
    for (int i = 0; i < 8; ++i)
        t[i] = _mm_unpacklo_epi8(rows[2 * i], rows[2 * i + 1]);
    for (int i = 0; i < 4; ++i) {
        u[2 * i] = _mm_unpacklo_epi16(t[2 * i], t[2 * i + 1]);
        u[2 * i + 1] = _mm_unpackhi_epi16(t[2 * i], t[2 * i + 1]);
    }
    // v: columns of rows 0 to 7 in pairs; w: the same for rows 8 to 15.
    const __m128i v[4] = {_mm_unpacklo_epi32(u[0], u[2]), _mm_unpackhi_epi32(u[0], u[2]),
                          _mm_unpacklo_epi32(u[1], u[3]), _mm_unpackhi_epi32(u[1], u[3])};
    const __m128i w[4] = {_mm_unpacklo_epi32(u[4], u[6]), _mm_unpackhi_epi32(u[4], u[6]),
                          _mm_unpacklo_epi32(u[5], u[7]), _mm_unpackhi_epi32(u[5], u[7])};
    __m128i c[8];
    for (int i = 0; i < 4; ++i) {
        c[2 * i] = _mm_unpacklo_epi64(v[i], w[i]);
        c[2 * i + 1] = _mm_unpackhi_epi64(v[i], w[i]);
    }
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
}

[[gnu::always_inline]] inline void storeColumns(const TEdge& e, uint8_t* p, uint8_t* p2,
                                                int stride) {
    // The reverse of the transpose in loadColumns. All eight columns are written, the outer two
    // with the values they were loaded with, because a row goes back in one eight-byte store.
    const __m128i c[8] = {e.P3, e.P2, e.P1, e.P0, e.Q0, e.Q1, e.Q2, e.Q3};
    __m128i a[8];
    for (int i = 0; i < 4; ++i) {
        a[2 * i] = _mm_unpacklo_epi8(c[2 * i], c[2 * i + 1]);     // rows 0 to 7
        a[2 * i + 1] = _mm_unpackhi_epi8(c[2 * i], c[2 * i + 1]); // rows 8 to 15
    }
    for (int half = 0; half < 2; ++half) {
        const __m128i b0 = _mm_unpacklo_epi16(a[half], a[2 + half]);
        const __m128i b1 = _mm_unpackhi_epi16(a[half], a[2 + half]);
        const __m128i b2 = _mm_unpacklo_epi16(a[4 + half], a[6 + half]);
        const __m128i b3 = _mm_unpackhi_epi16(a[4 + half], a[6 + half]);
        const __m128i d[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2),
                              _mm_unpacklo_epi32(b1, b3), _mm_unpackhi_epi32(b1, b3)};
        for (int i = 0; i < 8; ++i) {
            const int r = half * 8 + i;
            uint8_t* row = p2 && r >= 8 ? p2 + (r - 8) * stride : p + r * stride;
            const __m128i pair = d[i / 2];
            // Even rows are in the low half of the pair; odd ones must be moved down, as store8
            // writes the low half.
            store8(row - 4, i % 2 == 0 ? pair : _mm_unpackhi_epi64(pair, pair));
        }
    }
}

template <typename Filter>
[[gnu::always_inline]] inline void filterVertical(uint8_t* p, uint8_t* p2, int stride,
                                                  Filter filter) {
    TEdge e = loadColumns(p, p2, stride);
    filter(e);
    storeColumns(e, p, p2, stride);
}

template <typename Filter>
[[gnu::always_inline]] inline void filterHorizontal(uint8_t* p, uint8_t* p2, int stride,
                                                    Filter filter) {
    TEdge e = loadRows(p, p2, stride);
    filter(e);
    storeRows(e, p, p2, stride);
}

// The vertical luma edges of a macroblock with inner edges: its left edge when left is set,
// then the inner edges at columns 4, 8 and 12, on columns transposed once for all of them.
template <typename MbFilter, typename SubFilter>
[[gnu::always_inline]] inline void filterLumaColumns(uint8_t* y, int stride, bool left,
                                                     MbFilter mbFilter, SubFilter subFilter) {
    // Column c is at col[c + 4], so get and put at index k cover the eight samples around the edge
    // at column k, from k - 4 to k + 3.
    __m128i col[20]; // columns -4 .. 15, one vector of sixteen rows each
    auto put = [&](int first, const TEdge& e) {
        const __m128i c[8] = {e.P3, e.P2, e.P1, e.P0, e.Q0, e.Q1, e.Q2, e.Q3};
        std::memcpy(col + first, c, sizeof c);
    };
    auto get = [&](int first) {
        return TEdge{col[first],     col[first + 1], col[first + 2], col[first + 3],
                     col[first + 4], col[first + 5], col[first + 6], col[first + 7]};
    };
    // All loading comes before filtering, since the later load of columns 0 to 3 would otherwise
    // overwrite filtered values.
    put(4, loadColumns(y + 4, nullptr, stride));
    put(12, loadColumns(y + 12, nullptr, stride));
    if (left)
        put(0, loadColumns(y, nullptr, stride)); // columns 0 to 3 again, the same bytes
    // Each result goes back into col before the next edge is fetched: the edge at column 4 must
    // see columns 0 to 2 as the left edge changed them. Without a left edge the first four entries
    // of col stay unset and are not read.
    for (int edge = left ? 0 : 4; edge <= 12; edge += 4) {
        TEdge e = get(edge);
        if (edge == 0)
            mbFilter(e);
        else
            subFilter(e);
        put(edge, e);
    }
    if (left)
        storeColumns(get(0), y, nullptr, stride);
    storeColumns(get(4), y + 4, nullptr, stride);
    storeColumns(get(12), y + 12, nullptr, stride);
}

// A byte in the upper half counts as 256 times itself, so the high word of its product with k is
// (byte x k) >> 8, the same term writePixel computes.
[[gnu::always_inline]] inline __m128i widen(__m128i bytes, bool high) {
    // Each byte into the upper half of a 16-bit lane.
    return high ? _mm_unpackhi_epi8(_mm_setzero_si128(), bytes)
                : _mm_unpacklo_epi8(_mm_setzero_si128(), bytes);
}

// Eight pixels of 16-bit lanes holding Y, U and V x 256; red, green and blue before clipping,
// already shifted down by 6.
[[gnu::always_inline]] inline void toRgb(__m128i y, __m128i u, __m128i v, __m128i& r, __m128i& g,
                                         __m128i& b) {
    // Red and green fit signed lanes at every step: red stays within -14234 to 30814 and green
    // within -10952 to 27710. The caller's pack does the clipping.
    const __m128i luma = _mm_mulhi_epu16(y, _mm_set1_epi16(19077));
    r = _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(luma, _mm_set1_epi16(14234)),
                                     _mm_mulhi_epu16(v, _mm_set1_epi16(26149))),
                       6);
    g = _mm_srai_epi16(_mm_sub_epi16(_mm_sub_epi16(_mm_add_epi16(luma, _mm_set1_epi16(8708)),
                                                   _mm_mulhi_epu16(u, _mm_set1_epi16(6419))),
                                     _mm_mulhi_epu16(v, _mm_set1_epi16(13320))),
                       6);
    // Blue can reach 32920 + 19002 = 51922, past the signed range, so it is worked unsigned. The
    // saturating subtraction already clips at 0, and the largest result, 34237 >> 6 = 534, is
    // small enough for the pack, which reads its input as signed.
    const __m128i blue = _mm_adds_epu16(_mm_mulhi_epu16(u, _mm_set1_epi16(int16_t(33050))), luma);
    b = _mm_srli_epi16(_mm_subs_epu16(blue, _mm_set1_epi16(17685)), 6);
}

// ((x x 20091) >> 16) + x and (x x 35468) >> 16 on 16-bit lanes.
[[gnu::always_inline]] inline __m128i times1(__m128i x) {
    return _mm_add_epi16(_mm_mulhi_epi16(x, _mm_set1_epi16(20091)), x);
}

[[gnu::always_inline]] inline __m128i times2(__m128i x) {
    // 35468 does not fit a signed 16-bit factor, so 35468 - 65536 = -30068 is used and the missing
    // x added back. For x = 1000: -459 + 1000 = 541, the same as 35468000 >> 16.
    return _mm_add_epi16(_mm_mulhi_epi16(x, _mm_set1_epi16(-30068)), x);
}

// The four 4-lane vectors in the low halves, transposed: lane i of result k is lane k of
// input i.
[[gnu::always_inline]] inline void transpose4(__m128i& a, __m128i& b, __m128i& c, __m128i& d) {
    const __m128i ab = _mm_unpacklo_epi16(a, b), cd = _mm_unpacklo_epi16(c, d);
    const __m128i lo = _mm_unpacklo_epi32(ab, cd), hi = _mm_unpackhi_epi32(ab, cd);
    a = lo;
    b = _mm_unpackhi_epi64(lo, lo);
    c = hi;
    d = _mm_unpackhi_epi64(hi, hi);
}

// One pass of the transform over four lanes.
[[gnu::always_inline]] inline void transformPass(__m128i& x0, __m128i& x1, __m128i& x2,
                                                 __m128i& x3) {
    const __m128i a = _mm_add_epi16(x0, x2), b = _mm_sub_epi16(x0, x2);
    const __m128i c = _mm_sub_epi16(times2(x1), times1(x3));
    const __m128i d = _mm_add_epi16(times1(x1), times2(x3));
    x0 = _mm_add_epi16(a, d);
    x1 = _mm_add_epi16(b, c);
    x2 = _mm_sub_epi16(b, c);
    x3 = _mm_sub_epi16(a, d);
}

} // namespace

namespace Glimra::WebP::Decoder {

// Returns false with dst untouched when a coefficient lies outside -2048 to 2048, and the caller
// then uses the scalar transform. A pass grows values by at most about 3.85 times, so 2048 becomes
// at most about 7880 and then 30321, which still fits 16 bits.
bool InverseDctAddSse2(const int16_t* in, uint8_t* dst, int stride) {
    const __m128i lo = load16(reinterpret_cast<const uint8_t*>(in));
    const __m128i hi = load16(reinterpret_cast<const uint8_t*>(in + 8));
    const __m128i limit = _mm_set1_epi16(2048), negativeLimit = _mm_set1_epi16(-2048);
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi16(_mm_max_epi16(lo, hi), limit),
                                         _mm_cmplt_epi16(_mm_min_epi16(lo, hi), negativeLimit));
    if (_mm_movemask_epi8(outside) != 0)
        return false;
    // Columns in lanes, then rows in lanes.
    __m128i x0 = lo, x1 = _mm_unpackhi_epi64(lo, lo), x2 = hi, x3 = _mm_unpackhi_epi64(hi, hi);
    // The first pass carries stray values in the upper four lanes; transpose4 reads the low halves
    // alone, so they drop out.
    transformPass(x0, x1, x2, x3);
    transpose4(x0, x1, x2, x3);
    transformPass(x0, x1, x2, x3);
    // Output columns with rows in lanes, turned into rows.
    transpose4(x0, x1, x2, x3);
    const __m128i rows[4] = {x0, x1, x2, x3};
    const __m128i four = _mm_set1_epi16(4);
    for (int r = 0; r < 4; ++r) {
        uint8_t* row = dst + r * stride;
        int32_t pixels;
        std::memcpy(&pixels, row, 4);
        const __m128i p = _mm_unpacklo_epi8(_mm_cvtsi32_si128(pixels), _mm_setzero_si128());
        const __m128i sum = _mm_add_epi16(p, _mm_srai_epi16(_mm_add_epi16(rows[r], four), 3));
        pixels = _mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
        std::memcpy(row, &pixels, 4);
    }
    return true;
}

// Neighbouring edges share samples, so a filter reads what an earlier one wrote, and any order but
// left, inner vertical, top, inner horizontal would give other pixels. U and V go through
// together, eight segments each.
void FilterMacroblockSse2(uint8_t* y, uint8_t* u, uint8_t* v, int yStride, int uvStride,
                          const TEdgeLimits& limits, bool left, bool top, bool inner) {
    auto mbEdge = [&](TEdge& e) { macroblockFilter(e, limits); };
    auto subEdge = [&](TEdge& e) { subblockFilter(e, limits); };
    // With inner edges the left luma edge is filtered inside filterLumaColumns, so it must not be
    // filtered again here.
    if (inner)
        filterLumaColumns(y, yStride, left, mbEdge, subEdge);
    else if (left)
        filterVertical(y, nullptr, yStride, mbEdge);
    if (left)
        filterVertical(u, v, uvStride, mbEdge);
    if (inner)
        filterVertical(u + 4, v + 4, uvStride, subEdge);
    if (top) {
        filterHorizontal(y, nullptr, yStride, mbEdge);
        filterHorizontal(u, v, uvStride, mbEdge);
    }
    if (inner) {
        for (int i = 4; i < 16; i += 4)
            filterHorizontal(y + i * yStride, nullptr, yStride, subEdge);
        filterHorizontal(u + 4 * uvStride, v + 4 * uvStride, uvStride, subEdge);
    }
}

// Luma alone is filtered. simpleFilter takes its limit as given, so the 4 extra for macroblock
// edges is added here.
void FilterMacroblockSimpleSse2(uint8_t* y, int yStride, const TEdgeLimits& limits, bool left,
                                bool top, bool inner) {
    auto mbEdge = [&](TEdge& e) { simpleFilter(e, limits.Edge + 4); };
    auto subEdge = [&](TEdge& e) { simpleFilter(e, limits.Edge); };
    if (left)
        filterVertical(y, nullptr, yStride, mbEdge);
    if (inner)
        for (int i = 4; i < 16; i += 4)
            filterVertical(y + i, nullptr, yStride, subEdge);
    if (top)
        filterHorizontal(y, nullptr, yStride, mbEdge);
    if (inner)
        for (int i = 4; i < 16; i += 4)
            filterHorizontal(y + i * yStride, nullptr, yStride, subEdge);
}

// Returns the first pixel after those written; pixel 0 is left to the caller. At width 17 the last
// pair is 8, so one pass writes pixels 1 to 16 and 17 is returned; at width 16 no pass runs and
// the result is 1.
int UpsampleRowSse2(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* out) {
    // Pixels 2j - 1 and 2j from chroma columns j - 1 and j, eight values of j at a time.
    const int lastPair = (width - 1) / 2;
    int j = 1;
    const __m128i zero = _mm_setzero_si128(), eight = _mm_set1_epi16(8);
    for (; j + 7 <= lastPair; j += 8) {
        const __m128i n0 = _mm_unpacklo_epi8(load8(nearer + j - 1), zero);
        const __m128i n1 = _mm_unpacklo_epi8(load8(nearer + j), zero);
        const __m128i f0 = _mm_unpacklo_epi8(load8(farther + j - 1), zero);
        const __m128i f1 = _mm_unpacklo_epi8(load8(farther + j), zero);
        const __m128i avg =
            _mm_add_epi16(_mm_add_epi16(n0, n1), _mm_add_epi16(_mm_add_epi16(f0, f1), eight));
        // n0 is the nearest sample for the odd pixel, and the result equals (9 n0 + 3 n1 + 3 f0 +
        // f1 + 8) >> 4. The even pixel swaps the two columns.
        const __m128i odd = _mm_srli_epi16(
            _mm_add_epi16(
                _mm_srli_epi16(_mm_add_epi16(avg, _mm_slli_epi16(_mm_add_epi16(n1, f0), 1)), 3),
                n0),
            1);
        const __m128i even = _mm_srli_epi16(
            _mm_add_epi16(
                _mm_srli_epi16(_mm_add_epi16(avg, _mm_slli_epi16(_mm_add_epi16(n0, f1), 1)), 3),
                n1),
            1);
        const __m128i packed = _mm_packus_epi16(odd, even); // odd values, then even ones
        store16(out + 2 * j - 1, _mm_unpacklo_epi8(packed, _mm_unpackhi_epi64(packed, packed)));
    }
    return 2 * j - 1;
}

// Converts whole groups of sixteen and returns how many pixels that covers: for 40 pixels it
// returns 32 and the caller finishes the other 8.
int ConvertRowSse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int count, uint8_t* bgra) {
    int x = 0;
    const __m128i opaque = _mm_set1_epi8(char(0xFF));
    for (; x + 16 <= count; x += 16) {
        const __m128i ys = load16(y + x), us = load16(u + x), vs = load16(v + x);
        __m128i r[2], g[2], b[2];
        for (int half = 0; half < 2; ++half)
            toRgb(widen(ys, half), widen(us, half), widen(vs, half), r[half], g[half], b[half]);
        const __m128i R = _mm_packus_epi16(r[0], r[1]);
        const __m128i G = _mm_packus_epi16(g[0], g[1]);
        const __m128i B = _mm_packus_epi16(b[0], b[1]);
        // Interleaving bytes and then byte pairs puts each pixel in memory as blue, green, red,
        // alpha.
        const __m128i bgLo = _mm_unpacklo_epi8(B, G), bgHi = _mm_unpackhi_epi8(B, G);
        const __m128i raLo = _mm_unpacklo_epi8(R, opaque), raHi = _mm_unpackhi_epi8(R, opaque);
        uint8_t* out = bgra + size_t(x) * 4;
        store16(out, _mm_unpacklo_epi16(bgLo, raLo));
        store16(out + 16, _mm_unpackhi_epi16(bgLo, raLo));
        store16(out + 32, _mm_unpacklo_epi16(bgHi, raHi));
        store16(out + 48, _mm_unpackhi_epi16(bgHi, raHi));
    }
    return x;
}

namespace {

// Kernels are on unless the variable is exactly "off"; unset or any other text leaves them on.
bool kernelsFromEnvironment() {
    const char* setting = std::getenv("VELMORA_IMAGE_KERNELS");
    return !(setting && std::strcmp(setting, "off") == 0);
}

bool g_kernels = kernelsFromEnvironment();

} // namespace

bool KernelsEnabled() {
    return g_kernels;
}

// The decoder asks for the setting again at each filtered row and each batch of converted rows, so
// a change applies from the next of these on.
void SetKernelsEnabled(bool enabled) {
    g_kernels = enabled;
}

} // namespace Glimra::WebP::Decoder
