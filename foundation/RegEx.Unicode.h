#pragma once
// Character knowledge of the regular-expression engine: UTF-8 decoding that never fails,
// Unicode 16.0 categories, scripts, binary properties, case folding and orbits, grapheme
// clusters, and the character sets that patterns are built from. All data is compiled in and
// read-only, so every routine here may be called from any thread.

#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

// The general categories in Unicode's order, then the category of an ill-formed byte.
enum TRegExCategory : uint8_t {
    rcLu, rcLl, rcLt, rcLm, rcLo, rcMn, rcMc, rcMe, rcNd, rcNl, rcNo, rcPc, rcPd, rcPs, rcPe,
    rcPi, rcPf, rcPo, rcSm, rcSc, rcSk, rcSo, rcZs, rcZl, rcZp, rcCc, rcCf, rcCs, rcCo, rcCn,
    rcBad
};

enum TRegExPropertyKind : uint8_t {
    pkCategories, pkScript, pkScriptExtensions, pkBinary, pkAny, pkAscii, pkSpace, pkUniversal
};

enum TRegExClass : uint8_t {
    ccAlnum, ccAlpha, ccAscii, ccBlank, ccCntrl, ccDigit, ccGraph, ccLower, ccPrint, ccPunct,
    ccSpace, ccUpper, ccWord, ccXdigit, ccHorizontal, ccVertical
};

struct TRegExRange {
    uint32_t Low = 0;
    uint32_t High = 0;
};
using TRegExRanges = std::vector<TRegExRange>;

struct TRegExPropertyTest {
    TRegExPropertyKind Kind = pkCategories;
    uint32_t Categories = 0; // mask, bit n = category n
    uint8_t Script = 0;
    uint8_t Property = 0;
    bool Negated = false;
};
using TRegExPropertyTests = std::vector<TRegExPropertyTest>;

using TRegExByteSet = std::bitset<256>;

// One character set: ASCII bitmap, ranges, categories and property tests from U+0080 up, and a
// negation of the whole.
struct TRegExSet {
    uint32_t Ascii[4] = {0, 0, 0, 0};
    TRegExRanges Ranges; // from U+0080 up: sorted, disjoint, never adjacent
    uint32_t Categories = 0;
    TRegExPropertyTests Properties;
    bool Negated = false;

    void AddRange(uint32_t low, uint32_t high);
    // Adds the range and every other case of its members; with asciiApart a case variant on the
    // other side of U+0080 is left out.
    void AddRangeFolded(uint32_t low, uint32_t high, bool asciiApart);
    void AddProperty(TRegExPropertyTest test, bool negated, bool caseless);
    void AddClass(TRegExClass cls, bool unicode, bool caseless, bool negated);
    // Membership in the ASCII bits and ranges only.
    bool Contains(uint32_t c) const;
    bool Matches(uint32_t c) const;
    // The bytes a UTF-8 encoding of a member can start with.
    TRegExByteSet FirstBytes() const;

    bool AsciiBit(uint32_t c) const { return (Ascii[c >> 5] >> (c & 31)) & 1; }
    void SetAsciiBit(uint32_t c) { Ascii[c >> 5] |= 1u << (c & 31); }
};
using TRegExSets = std::vector<TRegExSet>;

namespace RegEx::Unicode {

// Code points from here up stand for one ill-formed byte: kBadByteBase + byte.
constexpr uint32_t kBadByteBase = 0x110000;
constexpr uint8_t kScriptUnknown = 170;
constexpr uint8_t kScriptInherited = 168;
constexpr uint8_t kScriptCommon = 169;

enum TGraphemeClass : uint8_t {
    gcCR, gcLF, gcControl, gcExtend, gcPrepend, gcSpacingMark, gcL, gcV, gcT, gcLV, gcLVT,
    gcRegionalIndicator, gcOther, gcZWJ, gcExtendedPictographic
};

// Decodes the sequence at p (p < e) into cp and returns its length; an ill-formed byte b gives
// kBadByteBase + b with length 1.
int DecodeUtf8(const uint8_t* p, const uint8_t* e, uint32_t& cp);
// Decodes the code point that ends at p (s < p).
int DecodeUtf8Back(const uint8_t* s, const uint8_t* p, uint32_t& cp);
// Writes cp into buf and returns the length; a value above U+10FFFF writes its low byte.
int EncodeUtf8(uint32_t cp, uint8_t* buf);
// False with the offset of the first ill-formed sequence; true with offset -1.
bool ValidateUtf8(const uint8_t* bytes, int64_t length, int64_t& offset);

TRegExCategory GetCategory(uint32_t cp);
uint8_t GetGraphemeClass(uint32_t cp);
uint8_t GetScript(uint32_t cp);
bool HasScriptExtension(uint32_t cp, uint8_t script);
bool HasBinaryProperty(uint32_t cp, uint8_t property);
bool IsLineBreak(uint32_t cp);
bool IsWordChar(uint32_t cp, bool unicode);
uint32_t FoldCase(uint32_t cp);
// Stores cp and its other cases (1 to 4 values) and returns how many.
int CaseOrbit(uint32_t cp, uint32_t out[4]);
// End of the extended grapheme cluster that starts at p (p < end). parity is the parity of the
// regional indicators directly before p, or -1 when unknown; it is updated for the next cluster.
int64_t NextGraphemeEnd(const uint8_t* subject, int64_t p, int64_t end, int& parity);

bool TestProperty(uint32_t cp, const TRegExPropertyTest& test);
// 0 found, 1 unknown, 2 not supported.
int ParsePropertyName(std::string_view name, TRegExPropertyTest& test);

} // namespace RegEx::Unicode
