#pragma once
// Small value records of the HTML engine (geometry in Single CSS pixels at 96 per inch, font
// metrics, media values, layout constraints and flex helpers) and the binary-content test that
// refuses non-text input before it reaches the HTML parser.

#include "Exception.h"

#include <cstdint>
#include <string_view>

struct TGlimraPoint {
    float x = 0;
    float y = 0;
    static TGlimraPoint Create(float x, float y) { return {x, y}; }
};

struct TGlimraSize {
    float width = 0;
    float height = 0;
    static TGlimraSize Create(float width, float height) { return {width, height}; }
};

struct TGlimraMargins {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    float Width() const { return left + right; }
    float Height() const { return top + bottom; }
    void Clear() { *this = {}; }
};

struct TGlimraPosition {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    static TGlimraPosition Create(float x, float y, float width, float height) {
        return {x, y, width, height};
    }
    void Clear() { *this = {}; }
    void MoveTo(float newX, float newY) {
        x = newX;
        y = newY;
    }
    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    // The right and bottom edges are outside.
    bool Contains(float px, float py) const { return x <= px && px < Right() && y <= py && py < Bottom(); }
    // Overlapping or touching rectangles.
    bool Intersects(const TGlimraPosition& other) const {
        return x <= other.Right() && other.x <= Right() && y <= other.Bottom() && other.y <= Bottom();
    }
    // Snaps the edges to whole pixels (half to even), so right and bottom land on rounded edges.
    void RoundToPixels();
    void Inflate(const TGlimraMargins& margins);
    void Deflate(const TGlimraMargins& margins);
};

struct TGlimraFontMetrics {
    float FontSize = 0;
    float LineHeight = 0;
    float Ascent = 0;
    float Descent = 0;
    float XHeight = 0;
    float ChWidth = 0;
    float SubShift = 0;   // first derived offset, 0.25 x ascent
    float SuperShift = 0; // second derived offset, 0.35 x ascent
    bool Valid = false;

    void DeriveShifts() {
        SubShift = 0.25f * Ascent;
        SuperShift = 0.35f * Ascent;
    }
    bool operator==(const TGlimraFontMetrics&) const = default;
};

struct TGlimraMediaValues {
    uint8_t MediaType = 0;
    float Width = 0;
    float Height = 0;
    float DeviceWidth = 0;
    float DeviceHeight = 0;
    int32_t ColorBits = 0;
    int32_t ColorIndex = 0;
    int32_t MonochromeBits = 0;
    float Resolution = 0; // dots per inch
    uint8_t ColorScheme = 0; // 0 light, 1 dark

    void Clear() { *this = {}; }
};

// A Single with its kind code (0 definite, 1 from a percentage, 2 auto, 3 none).
struct TGlimraTypedValue {
    float Value = 0;
    uint8_t Kind = 0;
};

struct TGlimraLayoutConstraints {
    TGlimraTypedValue Width;
    TGlimraTypedValue RenderWidth;
    TGlimraTypedValue MinWidth;
    TGlimraTypedValue MaxWidth;
    TGlimraTypedValue Height;
    TGlimraTypedValue MinHeight;
    TGlimraTypedValue MaxHeight;
    int32_t ContextIndex = 0;
    int32_t SizeMode = 0; // bit 1 width imposed, bit 2 height imposed, bit 4 measuring

    static constexpr int32_t kMeasuring = 4;

    // Every value 0; width, render width and height auto (2), the four limits none (3).
    static TGlimraLayoutConstraints Init();
    // A copy with the new width, the render width shifted by the same amount and the given
    // size mode, keeping the source's measuring bit.
    static TGlimraLayoutConstraints WithWidth(const TGlimraLayoutConstraints& source, float width,
                                              int32_t mode);
    static TGlimraLayoutConstraints WithSize(const TGlimraLayoutConstraints& source, float width,
                                             float height, int32_t mode);
};

struct TGlimraEdgeCache {
    float Key = 0;
    float Value = 0;
    bool Valid = false;
    bool SecondFlag = false;

    void Clear() { *this = {}; }
    void Invalidate() {
        Valid = false;
        SecondFlag = false;
    }
    void Store(float key, float value) {
        Key = key;
        Value = value;
        Valid = true;
    }
};

struct TGlimraFlexLimit {
    float Value = 0;
    uint8_t Kind = 0; // 0, 1 (fixed) or 2

    void Clear() { *this = {}; }
    static TGlimraFlexLimit Create(float value, uint8_t kind) { return {value, kind}; }
    static TGlimraFlexLimit CreateFixed(float value) { return {value, 1}; }
    float Resolve(float available) const { return Kind == 1 ? Value : available - Value; }
    void Update(float a, float b) {
        if (Kind == 1)
            Value = -a;
        else if (Kind == 2)
            Value = b;
    }
    // Kind 0 only: lowers the target to the value when the value is smaller.
    void ClampBelow(float& target) const {
        if (Kind == 0 && Value < target)
            target = Value;
    }
};

struct TGlimraOptionalSingle {
    float StoredValue = 0;
    bool Flag = false;

    bool IsSet() const { return Flag; }
    // Stores the value and clears the flag: flex layout reads a clear flag as a usable value.
    void SetValue(float value) {
        StoredValue = value;
        Flag = false;
    }
    float Value() const { return StoredValue; }
};

enum TGlimraClickTrigger : uint8_t { ctOnRelease, ctOnPress };
enum TGlimraColorScheme : uint8_t { csAutomatic, csLight, csDark };

// Raised by the HTML view with "Binary content" when its input fails IsBinaryContent.
class EGlimraBinaryContent : public Exception {
public:
    using Exception::Exception;
};

namespace Glimra::Types {

// True when one of the first 4096 bytes is a control byte other than 9 to 13.
bool IsBinaryContent(std::string_view text);

} // namespace Glimra::Types
