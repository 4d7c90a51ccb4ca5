#include "RegEx.Unicode.h"

#include "RegEx.Unicode.Tables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace T = RegEx::Unicode::Tables;

namespace RegEx::Unicode {

int DecodeUtf8(const uint8_t* p, const uint8_t* e, uint32_t& cp) {
    const uint8_t b = p[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int need;
    uint32_t value;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        value = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        value = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        cp = kBadByteBase + b;
        return 1;
    }
    if (e - p <= need) {
        cp = kBadByteBase + b;
        return 1;
    }
    for (int i = 1; i <= need; i++) {
        const uint8_t c = p[i];
        if (c < lo || c > hi) {
            cp = kBadByteBase + b;
            return 1;
        }
        lo = 0x80;
        hi = 0xBF;
        value = (value << 6) | (c & 0x3F);
    }
    cp = value;
    return need + 1;
}

int DecodeUtf8Back(const uint8_t* s, const uint8_t* p, uint32_t& cp) {
    const uint8_t* q = p - 1;
    for (int steps = 0; steps < 3 && q > s && (*q & 0xC0) == 0x80; steps++)
        q--;
    uint32_t value;
    const int length = DecodeUtf8(q, p, value);
    if (q + length == p) {
        cp = value;
        return length;
    }
    cp = kBadByteBase + p[-1];
    return 1;
}

int EncodeUtf8(uint32_t cp, uint8_t* buf) {
    if (cp < 0x80) {
        buf[0] = uint8_t(cp);
        return 1;
    }
    if (cp < 0x800) {
        buf[0] = uint8_t(0xC0 | (cp >> 6));
        buf[1] = uint8_t(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        buf[0] = uint8_t(0xE0 | (cp >> 12));
        buf[1] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
        buf[2] = uint8_t(0x80 | (cp & 0x3F));
        return 3;
    }
    if (cp <= 0x10FFFF) {
        buf[0] = uint8_t(0xF0 | (cp >> 18));
        buf[1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
        buf[2] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
        buf[3] = uint8_t(0x80 | (cp & 0x3F));
        return 4;
    }
    buf[0] = uint8_t(cp & 0xFF);
    return 1;
}

bool ValidateUtf8(const uint8_t* bytes, int64_t length, int64_t& offset) {
    const uint8_t* end = bytes + length;
    for (const uint8_t* p = bytes; p < end;) {
        if (*p < 0x80) {
            p++;
            continue;
        }
        uint32_t cp;
        const int n = DecodeUtf8(p, end, cp);
        if (cp >= kBadByteBase) {
            offset = p - bytes;
            return false;
        }
        p += n;
    }
    offset = -1;
    return true;
}

static uint64_t propertyRecord(uint32_t cp) {
    const uint32_t s1 = T::PropStage1[cp >> 9];
    const uint32_t s2 = T::PropStage2[s1 * 32 + ((cp >> 4) & 31)];
    return T::PropRecords[T::PropStage3[s2 * 16 + (cp & 15)]];
}

TRegExCategory GetCategory(uint32_t cp) {
    if (cp > 0x10FFFF)
        return rcBad;
    return TRegExCategory((propertyRecord(cp) >> 55) & 31);
}

uint8_t GetGraphemeClass(uint32_t cp) {
    if (cp > 0x10FFFF)
        return gcControl;
    return uint8_t(propertyRecord(cp) >> 60);
}

uint8_t GetScript(uint32_t cp) {
    if (cp > 0x10FFFF)
        return kScriptUnknown;
    const uint32_t s1 = T::ScriptStage1[cp >> 9];
    const uint32_t s2 = T::ScriptStage2[s1 * 32 + ((cp >> 4) & 31)];
    return T::ScriptStage3[s2 * 16 + (cp & 15)];
}

bool HasScriptExtension(uint32_t cp, uint8_t script) {
    const int32_t count = T::ScxRangeCount;
    if (cp < T::ScxRanges[0].Low || cp > T::ScxRanges[count - 1].High)
        return false;
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const auto& r = T::ScxRanges[mid];
        if (cp < r.Low)
            hi = mid - 1;
        else if (cp > r.High)
            lo = mid + 1;
        else {
            const uint8_t* set = T::ScxSets + r.SetOffset;
            return std::find(set + 1, set + 1 + set[0], script) != set + 1 + set[0];
        }
    }
    return false;
}

bool HasBinaryProperty(uint32_t cp, uint8_t property) {
    if (cp > 0x10FFFF || property > 54)
        return false;
    return (propertyRecord(cp) >> property) & 1;
}

bool IsLineBreak(uint32_t cp) {
    return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

bool IsWordChar(uint32_t cp, bool unicode) {
    if (cp < 0x80)
        return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
               cp == '_';
    if (!unicode)
        return false;
    constexpr uint32_t wordCategories = 1u << rcLu | 1u << rcLl | 1u << rcLt | 1u << rcLm |
                                        1u << rcLo | 1u << rcMn | 1u << rcNd | 1u << rcNl |
                                        1u << rcNo | 1u << rcPc;
    return (wordCategories >> GetCategory(cp)) & 1;
}

static int caseIndex(uint32_t cp) {
    const uint32_t s1 = T::CaseStage1[cp >> 10];
    const uint32_t s2 = T::CaseStage2[s1 * 64 + ((cp >> 4) & 63)];
    return T::CaseStage3[s2 * 16 + (cp & 15)];
}

uint32_t FoldCase(uint32_t cp) {
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp > 0x10FFFF)
        return cp;
    return uint32_t(int32_t(cp) + T::FoldDelta[caseIndex(cp)]);
}

int CaseOrbit(uint32_t cp, uint32_t out[4]) {
    out[0] = cp;
    if (cp > 0x10FFFF)
        return 1;
    int count = 1;
    uint32_t c = cp;
    while (count < 4) {
        c = uint32_t(int32_t(c) + T::OrbitDelta[caseIndex(c)]);
        if (c == cp)
            break;
        out[count++] = c;
    }
    return count;
}

// Right-hand classes each left-hand grapheme class joins with (bit = class).
static constexpr uint16_t bit(int c) { return uint16_t(1u << c); }
static constexpr uint16_t kExtendLike = bit(gcExtend) | bit(gcSpacingMark) | bit(gcZWJ);
static constexpr uint16_t kJoins[15] = {
    /* CR */ bit(gcLF),
    /* LF */ 0,
    /* Control */ 0,
    /* Extend */ kExtendLike,
    /* Prepend */ uint16_t(0x7FFF & ~(bit(gcCR) | bit(gcLF) | bit(gcControl))),
    /* SpacingMark */ kExtendLike,
    /* L */ uint16_t(kExtendLike | bit(gcL) | bit(gcV) | bit(gcLV) | bit(gcLVT)),
    /* V */ uint16_t(kExtendLike | bit(gcV) | bit(gcT)),
    /* T */ uint16_t(kExtendLike | bit(gcT)),
    /* LV */ uint16_t(kExtendLike | bit(gcV) | bit(gcT)),
    /* LVT */ uint16_t(kExtendLike | bit(gcT)),
    /* Regional_Indicator */ uint16_t(kExtendLike | bit(gcRegionalIndicator)),
    /* Other */ kExtendLike,
    /* ZWJ */ uint16_t(kExtendLike | bit(gcExtendedPictographic)),
    /* Extended_Pictographic */ kExtendLike,
};

int64_t NextGraphemeEnd(const uint8_t* subject, int64_t p, int64_t end, int& parity) {
    const uint8_t* e = subject + end;
    uint32_t cp;
    int64_t r = p + DecodeUtf8(subject + p, e, cp);
    uint8_t x = GetGraphemeClass(cp);
    bool pictZwj = false;
    int64_t n = x == gcRegionalIndicator ? 1 : 0;
    int64_t xStart = p;
    while (r < end) {
        const int len = DecodeUtf8(subject + r, e, cp);
        const uint8_t y = GetGraphemeClass(cp);
        if (!((kJoins[x] >> y) & 1))
            break;
        if (x == gcZWJ && y == gcExtendedPictographic && !pictZwj)
            break;
        if (x == gcRegionalIndicator && y == gcRegionalIndicator) {
            int64_t before;
            if (parity >= 0 && n > 0) {
                before = n + parity - 1;
            } else {
                before = 0;
                int64_t q = xStart;
                while (q > 0) {
                    uint32_t prev;
                    const int back = DecodeUtf8Back(subject, subject + q, prev);
                    if (GetGraphemeClass(prev) != gcRegionalIndicator)
                        break;
                    q -= back;
                    before++;
                }
                if (xStart == p)
                    parity = int(before % 2);
            }
            if (before % 2 == 1)
                break;
            if (n > 0)
                n++;
        }
        pictZwj = y == gcZWJ && x == gcExtendedPictographic;
        xStart = r;
        r += len;
        if (!(y == gcExtend && x == gcExtendedPictographic))
            x = y;
    }
    parity = (parity >= 0 && n > 0) ? int((n + parity) % 2) : -1;
    return r;
}

bool TestProperty(uint32_t c, const TRegExPropertyTest& test) {
    if (c >= 0x110000)
        return false;
    switch (test.Kind) {
    case pkCategories:
        return (test.Categories >> GetCategory(c)) & 1;
    case pkScript:
        return GetScript(c) == test.Script;
    case pkScriptExtensions:
        return GetScript(c) == test.Script || HasScriptExtension(c, test.Script);
    case pkBinary:
        return HasBinaryProperty(c, test.Property);
    case pkAny:
        return true;
    case pkAscii:
        return c < 0x80;
    case pkSpace: {
        if (c == 0x09 || c == 0x180E || IsLineBreak(c))
            return true;
        const TRegExCategory cat = GetCategory(c);
        return cat == rcZs || cat == rcZl || cat == rcZp;
    }
    case pkUniversal:
        return c == '$' || c == '@' || c == '`' || (c >= 0xA0 && !(c >= 0xD800 && c <= 0xDFFF));
    }
    return false;
}

static int findName(const std::string& name) {
    int lo = 0, hi = T::PropertyNameCount - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int cmp = std::strcmp(name.c_str(), T::PropertyNames[mid].Name);
        if (cmp == 0)
            return mid;
        if (cmp < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

int ParsePropertyName(std::string_view text, TRegExPropertyTest& test) {
    constexpr int kFound = 0, kUnknown = 1, kUnsupported = 2;
    std::string normal;
    size_t separator = std::string::npos;
    for (const char ch : text) {
        const uint8_t b = uint8_t(ch);
        if ((b >= 0x09 && b <= 0x0D) || b == ' ' || b == '-' || b == '_')
            continue;
        if (b < 0x26 || b > 0x7A)
            return kUnknown;
        if ((b == ':' || b == '=') && separator == std::string::npos)
            separator = normal.size();
        normal.push_back(char(b >= 'A' && b <= 'Z' ? b + 32 : b));
    }
    if (normal.size() >= 49)
        return kUnknown;
    std::string prefix, value = normal;
    const bool hasPrefix = separator != std::string::npos;
    if (hasPrefix) {
        prefix = normal.substr(0, separator);
        value = normal.substr(separator + 1);
    }
    if (hasPrefix && (prefix == "bc" || prefix == "bidiclass"))
        return findName("bidi" + value) >= 0 ? kUnsupported : kUnknown;
    if (prefix == "script")
        prefix = "sc";
    else if (prefix == "scriptextensions")
        prefix = "scx";
    if (hasPrefix && prefix != "sc" && prefix != "scx")
        return kUnknown;
    const int at = findName(value);
    if (at < 0)
        return kUnknown;
    const uint16_t v = T::PropertyNames[at].Value;
    const int kind = (v & 0x8000) ? -1 : v >> 8;
    if (hasPrefix && kind != pkScript)
        return kUnknown;
    if (kind == 15)
        return kUnsupported;
    test = TRegExPropertyTest{};
    if (kind < 0) {
        test.Kind = pkCategories;
        test.Categories = T::CategoryMasks[v & 0xFF];
        return kFound;
    }
    test.Kind = TRegExPropertyKind(kind);
    test.Script = uint8_t(v & 0xFF);
    test.Property = uint8_t(v & 0xFF);
    if (kind == pkScript && prefix != "sc") {
        const uint8_t s = test.Script;
        if ((T::ScxUsed[s >> 5] >> (s & 31)) & 1)
            test.Kind = pkScriptExtensions;
    }
    return kFound;
}

} // namespace RegEx::Unicode
