/*
 * Decodes, encodes and repairs UTF-8, and sorts code points into the classes needed for grapheme
 * clusters and CJK line breaking. RepairUtf8, AdvanceUtf16Units and NextGraphemeBoundary all walk
 * text through DecodeCodePoint, so they agree on where a sequence ends and what is invalid.
 * Because a correctly written U+FFFD decodes to the same value as bad input, the repair code also
 * looks at the bytes. Character classes come from range comparisons or from searches in constant
 * sorted tables, so there is no mutable state and no required call order.
 */
#include "Glimra.Utf8.h"

#include <algorithm>
#include <iterator>

namespace Glimra::Utf8 {

namespace {

struct CodeRange {
    uint32_t first;
    uint32_t last;
};

// The included ranges must be ascending and must not overlap, because inRanges does a binary
// search on them.
constexpr CodeRange kExtendRanges[] = {
#include "Glimra.Utf8.Extend.inc"
};

// Finds the first range that starts after the code point; only the range just before it can
// contain the value. In kNoBreakBefore, 0x3002 and 0x3004 both lead back to 0x3001-0x3003, which
// holds the first but not the second.
bool inRanges(const CodeRange* begin, const CodeRange* end, uint32_t codePoint) {
    if (begin == end || codePoint < begin->first)
        return false;
    const CodeRange* found = std::upper_bound(
        begin, end, codePoint, [](uint32_t cp, const CodeRange& r) { return cp < r.first; });
    return found != begin && codePoint <= (found - 1)->last;
}

// A sorted range table with its members below 128 kept as bits, so that ASCII needs no search.
template <size_t N> struct RangeSet {
    // Held by reference, so the array must outlive the set.
    const CodeRange (&Ranges)[N];
    uint64_t Ascii[2] = {0, 0};
    constexpr explicit RangeSet(const CodeRange (&ranges)[N]) : Ranges(ranges) {
        // Ranges from 128 up fall straight through the inner loop. For example, ']' is 93 and sets
        // bit 29 of Ascii[1].
        for (const CodeRange& range : ranges)
            for (uint32_t cp = range.first; cp <= range.last && cp < 128; ++cp)
                Ascii[cp >> 6] |= uint64_t(1) << (cp & 63);
    }
    bool Contains(uint32_t cp) const {
        if (cp < 128)
            return (Ascii[cp >> 6] >> (cp & 63)) & 1;
        return inRanges(std::begin(Ranges), std::end(Ranges), cp);
    }
};

// Keep this table ascending and free of overlaps; an entry out of order would make the binary
// search miss characters.
constexpr CodeRange kNoBreakBefore[] = {
    {'!', '!'},       {')', ')'},       {',', ','},       {'.', '.'},       {':', ';'},
    {'?', '?'},       {']', ']'},       {'}', '}'},       {0x2025, 0x2026}, {0x3001, 0x3003},
    {0x3005, 0x3005}, {0x3009, 0x3009}, {0x300B, 0x300B}, {0x300D, 0x300D}, {0x300F, 0x300F},
    {0x3011, 0x3011}, {0x3015, 0x3015}, {0x3017, 0x3017}, {0x3019, 0x3019}, {0x301B, 0x301C},
    {0x301E, 0x301F}, {0x303B, 0x303B}, {0x3041, 0x3041}, {0x3043, 0x3043}, {0x3045, 0x3045},
    {0x3047, 0x3047}, {0x3049, 0x3049}, {0x3063, 0x3063}, {0x3083, 0x3083}, {0x3085, 0x3085},
    {0x3087, 0x3087}, {0x308E, 0x308E}, {0x3095, 0x3096}, {0x309B, 0x309E}, {0x30A0, 0x30A1},
    {0x30A3, 0x30A3}, {0x30A5, 0x30A5}, {0x30A7, 0x30A7}, {0x30A9, 0x30A9}, {0x30C3, 0x30C3},
    {0x30E3, 0x30E3}, {0x30E5, 0x30E5}, {0x30E7, 0x30E7}, {0x30EE, 0x30EE}, {0x30F5, 0x30F6},
    {0x30FB, 0x30FE}, {0x31F0, 0x31FF}, {0xFF01, 0xFF01}, {0xFF09, 0xFF09}, {0xFF0C, 0xFF0C},
    {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF3D, 0xFF3D}, {0xFF5D, 0xFF5D},
    {0xFF60, 0xFF61}, {0xFF63, 0xFF65}, {0xFF67, 0xFF70}, {0xFF9E, 0xFF9F},
};

constexpr CodeRange kNoBreakAfter[] = {
    {'(', '('},       {'[', '['},       {'{', '{'},       {0x3008, 0x3008}, {0x300A, 0x300A},
    {0x300C, 0x300C}, {0x300E, 0x300E}, {0x3010, 0x3010}, {0x3014, 0x3014}, {0x3016, 0x3016},
    {0x3018, 0x3018}, {0x301A, 0x301A}, {0x301D, 0x301D}, {0xFF08, 0xFF08}, {0xFF3B, 0xFF3B},
    {0xFF5B, 0xFF5B}, {0xFF5F, 0xFF5F}, {0xFF62, 0xFF62},
};

constexpr RangeSet kNoBreakBeforeSet(kNoBreakBefore);
constexpr RangeSet kNoBreakAfterSet(kNoBreakAfter);

bool isRegionalIndicator(uint32_t codePoint) {
    return codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF;
}

// The length alone is not enough: a four-byte sequence cut off after three bytes also consumes 3.
bool isWrittenReplacement(std::string_view text, size_t index, size_t length) {
    return length == 3 && text.substr(index, 3) == "\xEF\xBF\xBD";
}

// The length of the valid sequence at the 0-based index, or 0 when it is invalid (a written
// U+FFFD is valid).
size_t validSequenceLength(std::string_view text, size_t index) {
    // DecodeCodePoint counts from 1. With index 4 it starts at position 5, a two-byte sequence
    // moves it to 7, and the length is 7 - 1 - 4 = 2.
    size_t position = index + 1;
    uint32_t codePoint = DecodeCodePoint(text, position);
    size_t length = position - 1 - index;
    return codePoint == kReplacementChar && !isWrittenReplacement(text, index, length) ? 0
                                                                                       : length;
}

} // namespace

uint32_t DecodeCodePoint(std::string_view text, size_t& position) {
    if (position < 1 || position > text.size())
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t index = position - 1;
    uint8_t lead = bytes[index++];
    if (lead < 0x80) {
        position = index + 1;
        return lead;
    }
    int needed;
    uint32_t codePoint;
    // Bounds for the next continuation byte. The leads E0 and F0 raise the lower one to reject
    // overlong forms, ED lowers the upper one to reject surrogates, and F4 lowers it to stay
    // within U+10FFFF.
    uint8_t lower = 0x80, upper = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they end in the last branch together
    // with stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            lower = 0xA0;
        else if (lead == 0xED)
            upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            lower = 0x90;
        else if (lead == 0xF4)
            upper = 0x8F;
    } else {
        position = index + 1;
        return kReplacementChar;
    }
    while (needed-- > 0) {
        // Text that ends too early is handled like a wrong byte. E2 82 41 gives one U+FFFD for the
        // first two bytes, and the next call returns 'A'.
        if (index >= text.size() || bytes[index] < lower || bytes[index] > upper) {
            position = index + 1; // the offending byte starts the next sequence
            return kReplacementChar;
        }
        // E2 82 AC starts with 2, becomes 0x82 and then 0x20AC.
        codePoint = (codePoint << 6) | (bytes[index++] & 0x3F);
        // Only the first continuation byte has narrowed bounds; the later ones take the full
        // range.
        lower = 0x80;
        upper = 0xBF;
    }
    position = index + 1;
    return codePoint;
}

void StepBack(std::string_view text, size_t& position) {
    while (position > 1) {
        --position;
        // A position beyond the end is walked down to the last byte before any byte is read.
        if (position > text.size())
            continue;
        // Continuation bytes are skipped until an ASCII or lead byte is found; in valid text that
        // is where DecodeCodePoint would start.
        uint8_t byte = uint8_t(text[position - 1]);
        if (byte < 0x80 || byte > 0xBF)
            break;
    }
}

void AppendCodePoint(std::string& text, uint32_t codePoint) {
    if (codePoint < 0x80) {
        text.push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        // U+00E9 becomes C3 A9: the upper bits give 3, the lower six give 0x29.
        text.push_back(char(0xC0 | (codePoint >> 6)));
        text.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            return;
        text.push_back(char(0xE0 | (codePoint >> 12)));
        text.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint <= 0x10FFFF) {
        text.push_back(char(0xF0 | (codePoint >> 18)));
        text.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        text.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

// The first loop only looks for an invalid sequence, so valid text costs no second buffer. The
// second loop continues from the first bad sequence, with everything before it copied unchanged.
std::string RepairUtf8(std::string text) {
    size_t index = 0;
    size_t size = text.size();
    while (index < size) {
        if (uint8_t(text[index]) < 0x80) {
            ++index;
            continue;
        }
        size_t length = validSequenceLength(text, index);
        if (length == 0)
            break;
        index += length;
    }
    if (index == size)
        return text;

    std::string repaired;
    // In the worst case every byte is invalid and grows to the three bytes of U+FFFD, so appending
    // never reallocates; the surplus is released at the end.
    repaired.reserve(size * 3);
    repaired.append(text, 0, index);
    while (index < size) {
        size_t position = index + 1;
        uint32_t codePoint = DecodeCodePoint(text, position);
        size_t length = position - 1 - index;
        if (codePoint == kReplacementChar && !isWrittenReplacement(text, index, length))
            repaired.append("\xEF\xBF\xBD");
        else
            repaired.append(text, index, length);
        index += length;
    }
    repaired.shrink_to_fit();
    return repaired;
}

size_t AdvanceUtf16Units(std::string_view text, size_t position, int64_t count) {
    while (count > 0 && position >= 1 && position <= text.size()) {
        uint32_t codePoint = DecodeCodePoint(text, position);
        // The count is signed because a code point above U+FFFF may take it from 1 to -1, which
        // ends the loop after the whole code point. An invalid sequence counts as one unit.
        count -= codePoint > 0xFFFF ? 2 : 1;
    }
    return position;
}

size_t NextGraphemeBoundary(std::string_view text, size_t position) {
    if (position < 1 || position > text.size())
        return position;
    uint32_t previous = DecodeCodePoint(text, position);
    bool startsWithIndicator = isRegionalIndicator(previous);
    bool pairDone = false;
    // The boundary trails the read position: it moves only once the code point just read is known
    // to belong to the cluster.
    size_t boundary = position;
    while (position <= text.size()) {
        uint32_t next = DecodeCodePoint(text, position);
        bool joins;
        // Regional indicators pair up into flags. Of three in a row, the second joins the first,
        // and the third finds pairDone set and starts a new cluster.
        if (isRegionalIndicator(next)) {
            joins = startsWithIndicator && !pairDone;
            pairDone = true;
        } else {
            // After U+200D the next code point joins whatever its class, which keeps joined emoji
            // together.
            joins = IsGraphemeExtend(next) || previous == 0x200D ||
                    IsHangulContinuation(previous, next) || (previous == '\r' && next == '\n');
        }
        if (!joins)
            break;
        boundary = position;
        previous = next;
    }
    return boundary;
}

TGlimraHangulType GetHangulType(uint32_t cp) {
    if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0xA960 && cp <= 0xA97C))
        return htLeading;
    if ((cp >= 0x1160 && cp <= 0x11A7) || (cp >= 0xD7B0 && cp <= 0xD7C6))
        return htVowel;
    if ((cp >= 0x11A8 && cp <= 0x11FF) || (cp >= 0xD7CB && cp <= 0xD7FB))
        return htTrailing;
    // Precomposed syllables come in blocks of 28, the first without a trailing consonant: 0xAC00
    // and 0xAC1C are htLV, 0xAC01 is htLVT.
    if (cp >= 0xAC00 && cp <= 0xD7A3)
        return (cp - 0xAC00) % 28 == 0 ? htLV : htLVT;
    if (cp == 0x302E || cp == 0x302F)
        return htToneMark;
    return htNone;
}

bool IsHangulContinuation(uint32_t previous, uint32_t next) {
    TGlimraHangulType before = GetHangulType(previous);
    TGlimraHangulType after = GetHangulType(next);
    // A precomposed syllable acts like its last part: htLV takes what a vowel takes, htLVT what a
    // trailing consonant takes. So 0x11A8 continues 0xAC00, while the vowel 0x1161 does not
    // continue 0xAC01.
    switch (before) {
    case htLeading:
        return after == htLeading || after == htVowel || after == htLV || after == htLVT;
    case htVowel:
    case htLV:
        return after == htVowel || after == htTrailing || after == htToneMark;
    case htTrailing:
    case htLVT:
        return after == htTrailing || after == htToneMark;
    default:
        return false;
    }
}

bool IsGraphemeExtend(uint32_t codePoint) {
    return inRanges(std::begin(kExtendRanges), std::end(kExtendRanges), codePoint);
}

int GetCjkClass(uint32_t cp) {
    if (cp <= 0x10FF)
        return 0;
    if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
        (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0xFF01 && cp <= 0xFF60) ||
        (cp >= 0xFFE0 && cp <= 0xFFE6))
        return 1;
    // Compatibility and halfwidth jamo do not combine into blocks, so GetHangulType gives htNone
    // for them and they are listed here.
    if (GetHangulType(cp) != htNone || (cp >= 0x3130 && cp <= 0x318F) ||
        (cp >= 0xFFA0 && cp <= 0xFFDC))
        return 2;
    return 0;
}

int GetCjkBreakClass(uint32_t cp) {
    int cjkClass = GetCjkClass(cp);
    if (cjkClass != 0)
        return cjkClass;
    // Only code points that GetCjkClass leaves at 0 arrive here; halfwidth 0xFF76, for example,
    // changes from 0 to 1.
    if (cp == 0x200B || cp == 0x3000 || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFF66 && cp <= 0xFF9F) || (cp >= 0x20000 && cp <= 0x3FFFF))
        return 1;
    return 0;
}

bool IsNoBreakBefore(uint32_t cp) { return kNoBreakBeforeSet.Contains(cp); }

bool IsNoBreakAfter(uint32_t cp) { return kNoBreakAfterSet.Contains(cp); }

} // namespace Glimra::Utf8
