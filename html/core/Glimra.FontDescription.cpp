/*
 * Builds the key under which equal font requests meet and turns a CSS family list into one face
 * name. ResolveFontFamily walks the list in order and sends each name through the generic table
 * first, then through the legacy table if the test rejects the first result. The first accepted
 * face ends the search.
 */
#include "Glimra.FontDescription.h"

#include "Glimra.TextUtils.h"

#include <charconv>
#include <iterator>
#include <vector>

std::string TGlimraFontDescription::CacheKey() const {
    // to_chars is locale-independent and gives the shortest text that reads back to the size.
    char size[32];
    // to_chars writes no terminating null, so the text is appended up to written.ptr.
    auto written = std::to_chars(size, size + sizeof size, Size);
    // With Family "Arial" and Size 13.5 the key starts "Arial:sz=13.5:st=0:va=0:w=400". A new
    // field that changes the font must be added here, or different requests would share one key.
    std::string key = Family;
    key += ":sz=";
    key.append(size, written.ptr);
    key += ":st=" + std::to_string(Style);
    key += ":va=" + std::to_string(Variant);
    key += ":w=" + std::to_string(Weight);
    key += ":ephs=" + EmphasisStyle;
    key += ":ephc=" + TGlimraWebColor::ToHex(EmphasisColor);
    key += ":ephp=" + std::to_string(EmphasisPosition);
    return key;
}

namespace Glimra::FontDescription {

namespace {

struct FaceMapping {
    const char* name;
    const char* face;
};

constexpr FaceMapping kGenericFamilies[] = {
    {"monospace", "Consolas"},   {"sans-serif", "Segoe UI"}, {"serif", "Times New Roman"},
    {"cursive", "Comic Sans MS"}, {"fantasy", "Impact"},      {"system-ui", "Segoe UI"},
};

constexpr FaceMapping kLegacyFamilies[] = {
    {"courier", "Courier New"},
    {"helvetica", "Arial"},
    {"times", "Times New Roman"},
    {"ms sans serif", "Microsoft Sans Serif"},
    {"ms serif", "Times New Roman"},
};

const char* lookUp(std::string_view name, const FaceMapping* begin, const FaceMapping* end) {
    for (const FaceMapping* entry = begin; entry != end; ++entry)
        if (TextUtils::EqualsLowerAscii(name, entry->name))
            return entry->face;
    return nullptr;
}

} // namespace

bool IsMonospace(std::string_view familyList) {
    size_t start = familyList.find_first_not_of(" \t\"'");
    if (start == std::string_view::npos)
        return false;
    size_t end = familyList.find_first_of(",\"'", start);
    // Without a closing comma or quote, end is npos and substr clamps the large count to the rest
    // of the text. "'Monospace', serif" yields Monospace and matches; "Courier, monospace" yields
    // Courier and does not.
    std::string first = TextUtils::TrimChars(familyList.substr(start, end - start), " \t");
    return TextUtils::EqualsLowerAscii(first, "monospace");
}

std::string MapGenericFamily(std::string_view name) {
    const char* face = lookUp(name, std::begin(kGenericFamilies), std::end(kGenericFamilies));
    return face ? face : std::string(name);
}

std::string MapLegacyFamily(std::string_view name) {
    const char* face = lookUp(name, std::begin(kLegacyFamilies), std::end(kLegacyFamilies));
    return face ? face : std::string();
}

std::string ResolveFontFamily(std::string_view familyList, const TFontExistsTest& fontExists) {
    std::vector<std::string> names;
    size_t start = 0;
    while (true) {
        size_t comma = familyList.find(',', start);
        names.push_back(TextUtils::TrimChars(
            familyList.substr(start, comma == std::string_view::npos ? comma : comma - start),
            " \t\n\r\f"));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    for (std::string& name : names) {
        // A quoted name loses its first and last characters. An empty pair of quotes becomes an
        // empty name, which is skipped below like the gap left by a stray comma.
        if (name.size() > 1 && (name[0] == '"' || name[0] == '\''))
            name = name.substr(1, name.size() - 2);
        std::string mapped = MapGenericFamily(name);
        if (mapped.empty())
            continue;
        if (fontExists(mapped))
            return mapped;
        // Tried only after the name itself failed, so an installed Helvetica wins over its
        // substitute Arial.
        std::string legacy = MapLegacyFamily(mapped);
        if (!legacy.empty() && fontExists(legacy))
            return legacy;
    }
    return fontExists("Segoe UI") ? "Segoe UI" : "Arial";
}

} // namespace Glimra::FontDescription
