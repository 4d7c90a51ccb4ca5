// Character sets: ranges, categories, property tests and the POSIX and escape classes.

#include "RegEx.Unicode.h"

#include <algorithm>

using namespace RegEx::Unicode;

static constexpr uint32_t kMaxCodePoint = 0x10FFFF;
static constexpr uint32_t kAllCategories = 0x7FFFFFFF; // the 30 categories and rcBad
static constexpr uint32_t cat(TRegExCategory c) { return 1u << c; }

void TRegExSet::AddRange(uint32_t low, uint32_t high) {
    if (high > kMaxCodePoint)
        high = kMaxCodePoint;
    if (low > high)
        return;
    for (uint32_t c = low; c <= std::min<uint32_t>(high, 127); c++)
        SetAsciiBit(c);
    if (high < 128)
        return;
    low = std::max<uint32_t>(low, 128);
    // First range that the new one touches or overlaps.
    size_t first = Ranges.size();
    while (first > 0 && Ranges[first - 1].High + 1 >= low)
        first--;
    size_t last = first;
    TRegExRange merged{low, high};
    while (last < Ranges.size() && Ranges[last].Low <= high + 1) {
        merged.Low = std::min(merged.Low, Ranges[last].Low);
        merged.High = std::max(merged.High, Ranges[last].High);
        last++;
    }
    Ranges.erase(Ranges.begin() + first, Ranges.begin() + last);
    Ranges.insert(Ranges.begin() + first, merged);
}

void TRegExSet::AddRangeFolded(uint32_t low, uint32_t high, bool asciiApart) {
    AddRange(low, high);
    const uint32_t top = std::min<uint32_t>(high, 0x1E943);
    for (uint32_t c = low; c <= top; c++) {
        uint32_t orbit[4];
        const int n = CaseOrbit(c, orbit);
        for (int i = 1; i < n; i++) {
            const uint32_t b = orbit[i];
            if (b >= low && b <= high)
                continue;
            if (asciiApart && ((b < 0x80) != (c < 0x80)))
                continue;
            AddRange(b, b);
        }
    }
}

void TRegExSet::AddProperty(TRegExPropertyTest test, bool negated, bool caseless) {
    const uint32_t cased = cat(rcLu) | cat(rcLl) | cat(rcLt);
    if (caseless && test.Kind == pkCategories &&
        (test.Categories == cat(rcLu) || test.Categories == cat(rcLl) ||
         test.Categories == cat(rcLt)))
        test.Categories = cased;
    for (uint32_t c = 0; c < 128; c++)
        if (TestProperty(c, test) != negated)
            SetAsciiBit(c);
    if (test.Kind == pkAny) {
        test.Kind = pkCategories;
        test.Categories = 0x3FFFFFFF;
    }
    if (test.Kind == pkCategories) {
        Categories |= negated ? (~test.Categories & kAllCategories) : test.Categories;
        return;
    }
    test.Negated = negated;
    Properties.push_back(test);
}

namespace {

// One entry of the class table: ASCII bits, categories and ranges from U+0080 up.
struct ClassEntry {
    uint32_t Ascii[4] = {0, 0, 0, 0};
    uint32_t Categories = 0;
    TRegExRanges Ranges;
};

struct ClassTable {
    ClassEntry Entries[16][2][2]; // class, unicode, negated
    ClassTable();
};

void addAscii(ClassEntry& e, uint32_t low, uint32_t high) {
    for (uint32_t c = low; c <= high; c++)
        e.Ascii[c >> 5] |= 1u << (c & 31);
}

TRegExRanges normalise(std::vector<uint32_t> points) {
    std::sort(points.begin(), points.end());
    TRegExRanges out;
    for (const uint32_t c : points) {
        if (c < 128)
            continue;
        if (!out.empty() && out.back().High + 1 >= c)
            out.back().High = std::max(out.back().High, c);
        else
            out.push_back({c, c});
    }
    return out;
}

// Every code point from U+0080 up of each category, as ranges.
std::vector<TRegExRanges> categoryRanges() {
    std::vector<TRegExRanges> out(30);
    for (uint32_t c = 0x80; c <= kMaxCodePoint; c++) {
        TRegExRanges& r = out[GetCategory(c)];
        if (!r.empty() && r.back().High + 1 == c)
            r.back().High = c;
        else
            r.push_back({c, c});
    }
    return out;
}

bool inRanges(const TRegExRanges& ranges, uint32_t c) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                               [](uint32_t v, const TRegExRange& r) { return v < r.Low; });
    return it != ranges.begin() && c <= std::prev(it)->High;
}

// The exact complement of a positive entry over U+0000-U+10FFFF and rcBad. A category that the
// complement mask keeps but whose members partly lie in the positive ranges is replaced by the
// members outside those ranges.
ClassEntry complement(const ClassEntry& positive, const std::vector<TRegExRanges>& byCategory) {
    ClassEntry out;
    for (int i = 0; i < 4; i++)
        out.Ascii[i] = ~positive.Ascii[i];
    out.Categories = ~positive.Categories & kAllCategories;
    std::vector<uint32_t> explicitPoints;
    std::vector<bool> partial(30, false);
    for (const auto& r : positive.Ranges)
        for (uint32_t c = r.Low; c <= r.High; c++) {
            const TRegExCategory k = GetCategory(c);
            if ((out.Categories >> k) & 1)
                partial[k] = true;
        }
    for (int k = 0; k < 30; k++) {
        if (!partial[k])
            continue;
        out.Categories &= ~(1u << k);
        for (const auto& r : byCategory[k])
            for (uint32_t c = r.Low; c <= r.High; c++)
                if (!inRanges(positive.Ranges, c))
                    explicitPoints.push_back(c);
    }
    out.Ranges = normalise(std::move(explicitPoints));
    return out;
}

ClassTable::ClassTable() {
    const std::vector<TRegExRanges> byCategory = categoryRanges();
    const uint32_t letters = cat(rcLu) | cat(rcLl) | cat(rcLt) | cat(rcLm) | cat(rcLo);
    const uint32_t numbers = cat(rcNd) | cat(rcNl) | cat(rcNo);
    const uint32_t marks = cat(rcMn) | cat(rcMc) | cat(rcMe);
    const uint32_t puncts = cat(rcPc) | cat(rcPd) | cat(rcPs) | cat(rcPe) | cat(rcPi) |
                            cat(rcPf) | cat(rcPo);
    const uint32_t symbols = cat(rcSm) | cat(rcSc) | cat(rcSk) | cat(rcSo);
    const std::vector<uint32_t> blanks = {0xA0,   0x1680, 0x180E, 0x2000, 0x2001, 0x2002,
                                          0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                          0x2009, 0x200A, 0x202F, 0x205F, 0x3000};
    std::vector<uint32_t> formats; // Cf without the invisible bidi marks and U+180E
    for (const auto& r : byCategory[rcCf])
        for (uint32_t c = r.Low; c <= r.High; c++)
            if (c != 0x061C && c != 0x180E && !(c >= 0x2066 && c <= 0x2069))
                formats.push_back(c);

    for (int unicode = 0; unicode < 2; unicode++) {
        auto entry = [&](TRegExClass c) -> ClassEntry& { return Entries[c][unicode][0]; };
        addAscii(entry(ccAlnum), '0', '9');
        addAscii(entry(ccAlnum), 'A', 'Z');
        addAscii(entry(ccAlnum), 'a', 'z');
        addAscii(entry(ccAlpha), 'A', 'Z');
        addAscii(entry(ccAlpha), 'a', 'z');
        addAscii(entry(ccAscii), 0, 127);
        addAscii(entry(ccBlank), 9, 9);
        addAscii(entry(ccBlank), ' ', ' ');
        addAscii(entry(ccCntrl), 0, 0x1F);
        addAscii(entry(ccCntrl), 0x7F, 0x7F);
        addAscii(entry(ccDigit), '0', '9');
        addAscii(entry(ccGraph), 0x21, 0x7E);
        addAscii(entry(ccLower), 'a', 'z');
        addAscii(entry(ccPrint), 0x20, 0x7E);
        addAscii(entry(ccPunct), 0x21, 0x2F);
        addAscii(entry(ccPunct), 0x3A, 0x40);
        addAscii(entry(ccPunct), 0x5B, 0x60);
        addAscii(entry(ccPunct), 0x7B, 0x7E);
        addAscii(entry(ccSpace), 9, 13);
        addAscii(entry(ccSpace), ' ', ' ');
        addAscii(entry(ccUpper), 'A', 'Z');
        addAscii(entry(ccWord), '0', '9');
        addAscii(entry(ccWord), 'A', 'Z');
        addAscii(entry(ccWord), 'a', 'z');
        addAscii(entry(ccWord), '_', '_');
        addAscii(entry(ccXdigit), '0', '9');
        addAscii(entry(ccXdigit), 'A', 'F');
        addAscii(entry(ccXdigit), 'a', 'f');
        addAscii(entry(ccHorizontal), 9, 9);
        addAscii(entry(ccHorizontal), ' ', ' ');
        entry(ccHorizontal).Ranges = normalise(blanks);
        addAscii(entry(ccVertical), 10, 13);
        entry(ccVertical).Ranges = normalise({0x85, 0x2028, 0x2029});
        if (unicode) {
            entry(ccAlnum).Categories = letters | numbers;
            entry(ccAlpha).Categories = letters;
            entry(ccBlank).Ranges = normalise(blanks);
            entry(ccCntrl).Categories = cat(rcCc);
            entry(ccDigit).Categories = cat(rcNd);
            entry(ccGraph).Categories = letters | marks | numbers | puncts | symbols;
            entry(ccGraph).Ranges = normalise(formats);
            entry(ccLower).Categories = cat(rcLl);
            entry(ccPrint).Categories = letters | marks | numbers | puncts | symbols | cat(rcZs);
            std::vector<uint32_t> printFormats = formats;
            printFormats.push_back(0x180E);
            entry(ccPrint).Ranges = normalise(printFormats);
            entry(ccPunct).Categories = puncts;
            entry(ccSpace).Categories = cat(rcZs) | cat(rcZl) | cat(rcZp);
            entry(ccSpace).Ranges = normalise({0x85, 0x180E});
            entry(ccUpper).Categories = cat(rcLu);
            entry(ccWord).Categories = letters | cat(rcMn) | numbers | cat(rcPc);
            entry(ccXdigit).Ranges = {{0xFF10, 0xFF19}, {0xFF21, 0xFF26}, {0xFF41, 0xFF46}};
        }
        for (int c = 0; c < 16; c++) {
            const ClassEntry& positive = Entries[c][unicode][0];
            if (positive.Categories == 0 && positive.Ranges.empty()) {
                ClassEntry& n = Entries[c][unicode][1];
                for (int i = 0; i < 4; i++)
                    n.Ascii[i] = ~positive.Ascii[i];
                n.Categories = cat(rcBad);
                n.Ranges = {{0x80, kMaxCodePoint}};
            } else {
                Entries[c][unicode][1] = complement(positive, byCategory);
            }
        }
    }
}

const ClassTable& classTable() {
    static const ClassTable table;
    return table;
}

} // namespace

void TRegExSet::AddClass(TRegExClass cls, bool unicode, bool caseless, bool negated) {
    if (!unicode && caseless && (cls == ccUpper || cls == ccLower))
        cls = ccAlpha;
    const ClassEntry& e = classTable().Entries[cls][unicode ? 1 : 0][negated ? 1 : 0];
    for (int i = 0; i < 4; i++)
        Ascii[i] |= e.Ascii[i];
    Categories |= e.Categories;
    for (const auto& r : e.Ranges)
        AddRange(r.Low, r.High);
}

bool TRegExSet::Contains(uint32_t c) const {
    if (c < 0x80)
        return AsciiBit(c);
    return inRanges(Ranges, c);
}

bool TRegExSet::Matches(uint32_t c) const {
    if (c < 0x80)
        return AsciiBit(c) != Negated;
    bool hit = ((Categories >> GetCategory(c)) & 1) || inRanges(Ranges, c);
    if (!hit)
        for (const auto& test : Properties)
            if (TestProperty(c, test) != test.Negated)
                return !Negated;
    return hit != Negated;
}

TRegExByteSet TRegExSet::FirstBytes() const {
    TRegExByteSet out;
    for (uint32_t c = 0; c < 128; c++)
        if (AsciiBit(c) != Negated)
            out.set(c);
    bool anyNegatedTest = false;
    for (const auto& t : Properties)
        anyNegatedTest |= t.Negated;
    if (Negated || ((Categories >> rcBad) & 1) || anyNegatedTest) {
        for (int b = 0x80; b < 256; b++)
            out.set(b);
        return out;
    }
    if (Categories != 0 || !Properties.empty())
        for (int b = 0xC2; b <= 0xF4; b++)
            out.set(b);
    for (const auto& r : Ranges) {
        uint8_t lo[4], hi[4];
        EncodeUtf8(r.Low, lo);
        EncodeUtf8(r.High, hi);
        for (int b = lo[0]; b <= hi[0]; b++)
            out.set(b);
    }
    return out;
}
