#pragma once
// The border and corner records of one box, as element painting hands them to the canvas.

#include "Glimra.Types.h"
#include "Glimra.WebColor.h"

#include <cstdint>

struct TGlimraBorder {
    float width = 0; // px
    // Position in the border-style keyword list
    // "none;hidden;dotted;dashed;solid;double;groove;ridge;inset;outset".
    uint8_t style = 0;
    TGlimraWebColor color;

    static constexpr uint8_t kStyleNone = 0;
    static constexpr uint8_t kStyleSolid = 4;
    static constexpr uint8_t kStyleInset = 8;
    static constexpr uint8_t kStyleOutset = 9;

    void Clear() { *this = {}; }
};

struct TGlimraBorderRadii {
    float topLeftX = 0;
    float topLeftY = 0;
    float topRightX = 0;
    float topRightY = 0;
    float bottomRightX = 0;
    float bottomRightY = 0;
    float bottomLeftX = 0;
    float bottomLeftY = 0;

    void Clear() { *this = {}; }
    bool IsRounded() const;
    // Grow or shrink each radius by its two box edges; negative radii become 0.
    void Inflate(const TGlimraMargins& margins);
    void Deflate(const TGlimraMargins& margins);
};

struct TGlimraBorders {
    TGlimraBorder left;
    TGlimraBorder top;
    TGlimraBorder right;
    TGlimraBorder bottom;
    TGlimraBorderRadii radius;

    void Clear() { *this = {}; }
    // The same side on all four edges (the outline).
    static TGlimraBorders CreateUniform(float width, uint8_t style, TGlimraWebColor color);
    bool IsVisible() const;
    // Inset and outset sides become solid sides in a darker or lighter shade: left and top are
    // darkened for inset and lightened for outset, right and bottom the other way round.
    void ApplyInsetOutsetShades();
    // Darkening halves each channel, lightening gives c + 127 - c / 2; alpha stays.
    static void ShadeSide(TGlimraBorder& side, bool lighten);
};
