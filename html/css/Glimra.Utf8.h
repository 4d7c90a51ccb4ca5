#pragma once
// Unicode helpers on UTF-8 byte strings: strict decoding and encoding of one code point,
// repairing invalid text, UTF-16 offsets, grapheme-cluster boundaries and the character classes
// of CJK line breaking. Positions are 1-based byte indexes; one past the last byte is the end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Glimra::Utf8 {

inline constexpr uint32_t kReplacementChar = 0xFFFD;

// Decodes the code point at the position and moves the position past it. An invalid sequence
// gives U+FFFD and consumes only its maximal invalid subpart (at least one byte). Returns 0,
// leaving the position alone, when the position is past the end (a NUL byte also gives 0).
uint32_t DecodeCodePoint(std::string_view text, size_t& position);

// Moves the position back to the first byte of the previous code point; stays at 1.
void StepBack(std::string_view text, size_t& position);

// Appends the code point's UTF-8 form; a surrogate or a value above U+10FFFF appends nothing.
void AppendCodePoint(std::string& text, uint32_t codePoint);

// The text itself (moved, not copied) when it is valid UTF-8; otherwise a copy with each
// invalid sequence replaced by U+FFFD. A written U+FFFD counts as valid.
std::string RepairUtf8(std::string text);

// The position reached after count UTF-16 code units' worth of code points (two for a code
// point above U+FFFF, never splitting one), or the end of the text.
size_t AdvanceUtf16Units(std::string_view text, size_t position, int64_t count);

// The position just after the grapheme cluster that starts at the position; a position below 1
// or past the end comes back unchanged.
size_t NextGraphemeBoundary(std::string_view text, size_t position);

enum TGlimraHangulType : uint8_t {
    htNone,
    htLeading,  // L
    htVowel,    // V
    htTrailing, // T
    htLV,
    htLVT,
    htToneMark,
};

TGlimraHangulType GetHangulType(uint32_t codePoint);
// True when next continues the Hangul syllable block that previous belongs to.
bool IsHangulContinuation(uint32_t previous, uint32_t next);
// Grapheme_Cluster_Break Extend, SpacingMark or ZWJ.
bool IsGraphemeExtend(uint32_t codePoint);

// 0 other, 1 Chinese and Japanese, 2 Korean.
int GetCjkClass(uint32_t codePoint);
// GetCjkClass, with zero-width and ideographic spaces, compatibility ideographs, halfwidth kana
// and the supplementary ideographic planes added as class 1.
int GetCjkBreakClass(uint32_t codePoint);
// Characters that may not begin a line (closing punctuation, small kana, prolonged sound marks).
bool IsNoBreakBefore(uint32_t codePoint);
// Opening brackets that may not end a line.
bool IsNoBreakAfter(uint32_t codePoint);

} // namespace Glimra::Utf8
