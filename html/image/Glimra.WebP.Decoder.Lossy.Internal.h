#pragma once
// What the lossy decoder shares with its SSE2 kernels. Every kernel computes exactly what the
// portable code computes.

#include <cstdint>

namespace Glimra::WebP::Decoder {

// Filter limits of one macroblock: the edge limit of its inner edges (its macroblock edges
// take 4 more), the interior limit and the high-edge-variance threshold.
struct TEdgeLimits {
    int Edge = 0;
    int Interior = 0;
    int HevThreshold = 0;
};

// The normal loop filter on one macroblock: y, u and v point at its first samples. left and
// top filter its left and top macroblock edges, inner its inner edges.
void FilterMacroblockSse2(uint8_t* y, uint8_t* u, uint8_t* v, int yStride, int uvStride,
                          const TEdgeLimits& limits, bool left, bool top, bool inner);

// The simple loop filter on one macroblock's luma.
void FilterMacroblockSimpleSse2(uint8_t* y, int yStride, const TEdgeLimits& limits, bool left,
                                bool top, bool inner);

// Adds the inverse transform of a 4 x 4 block to the prediction at dst; false, with nothing
// done, when a coefficient lies outside -2048 .. 2048, where 16-bit sums could overflow.
bool InverseDctAddSse2(const int16_t* in, uint8_t* dst, int stride);

// Chroma of one output row, one sample a pixel, from its nearer and farther chroma rows; the
// first and last pixels are left to the caller. Returns the first pixel not written.
int UpsampleRowSse2(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* out);

// Pixels 0 .. count - 1 of a row of luma and per-pixel chroma to blue, green, red, alpha 255;
// returns the first pixel not converted.
int ConvertRowSse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int count, uint8_t* bgra);

// Whether the decoders use their processor kernels: on unless the environment variable
// VELMORA_IMAGE_KERNELS is "off"; tests switch them to check both paths.
bool KernelsEnabled();
void SetKernelsEnabled(bool enabled);

} // namespace Glimra::WebP::Decoder
