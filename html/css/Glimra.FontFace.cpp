/*
 * Turns the contents of a @font-face block into an entry, and separately digs the family name out
 * of the bytes of a font file. ParseFontFace has the block split into declarations and hands each
 * known descriptor's value to its own parser, which writes straight into the entry; the entry is
 * judged complete after the last declaration. ReadFontFamilyName walks the file's table directory
 * to its name table and decodes the chosen record to UTF-8. The byte readers do no bounds checks,
 * so the offsets are checked before they are called.
 */
#include "Glimra.FontFace.h"

#include "Glimra.CssParser.h"
#include "Glimra.TextUtils.h"
#include "Glimra.Utf8.h"

#include <cmath>

using namespace Glimra::CssTokenizer;
using Glimra::TextUtils::LowerAscii;

namespace {

// Matches regrouped component values, not the flat kFunction token; lower must already be in lower
// case.
bool isFunctionNamed(const TGlimraCssToken& token, std::string_view lower) {
    return token.Kind == kFunctionValue && Glimra::TextUtils::EqualsLowerAscii(token.Name, lower);
}

void parseFamily(const TGlimraCssTokenList& value, std::string& family) {
    if (value.empty())
        return;
    // A quoted family is one token and is complete here. An unquoted one may be several idents,
    // which the loop joins with single spaces whatever the spacing in the sheet: Open, whitespace,
    // Sans gives "Open Sans".
    family = Glimra::FontFace::Unquote(value[0]->Name);
    if (value[0]->Kind != kIdent)
        return;
    for (size_t i = 1; i < value.size(); ++i) {
        if (value[i]->Kind == kWhitespace)
            continue;
        // The first token that is neither ident nor whitespace, such as a comma, ends the name, so
        // the rest of a list is ignored.
        if (value[i]->Kind != kIdent)
            break;
        family += ' ';
        family += value[i]->Name;
    }
}

// Leaves weight as it was when the value is not understood, so the default of 400 or an earlier
// valid declaration survives.
void parseWeight(const TGlimraCssTokenList& value, int32_t& weight) {
    if (value.empty())
        return;
    const TGlimraCssToken& token = *value[0];
    std::string name = LowerAscii(token.Name);
    if (name == "normal") {
        weight = 400;
        return;
    }
    if (name == "bold") {
        weight = 700;
        return;
    }
    int64_t candidate = 0;
    // Nine digits at most keep std::stoll from throwing on overflow; the empty name is excluded
    // because it would throw too.
    bool digits = !name.empty() && name.size() <= 9;
    for (char c : name)
        digits = digits && c >= '0' && c <= '9';
    if (digits)
        candidate = std::stoll(name);
    // The range is tested before rounding, so 0.6 is refused although it would round to 1, while
    // 450.5 becomes 450.
    if (token.Kind == kNumber && token.Number >= 1 && token.Number <= 1000)
        candidate = int64_t(std::nearbyint(double(token.Number))); // ties to even
    if (candidate >= 1 && candidate <= 1000)
        weight = int32_t(candidate);
}

// The Macintosh Roman characters 0x80 to 0xFF.
constexpr uint16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

std::string decodeMacRoman(std::span<const uint8_t> bytes) {
    std::string text;
    // Bytes below 0x80 are ASCII and stand for themselves; the table starts at 0x80, so 0x8E reads
    // entry 14, U+00E9.
    for (uint8_t byte : bytes)
        Glimra::Utf8::AppendCodePoint(text, byte < 0x80 ? byte : kMacRoman[byte - 0x80]);
    return text;
}

// UTF-16BE to UTF-8: surrogate pairs joined, lone surrogates U+FFFD, an odd last byte dropped.
std::string decodeUtf16BigEndian(std::span<const uint8_t> bytes) {
    std::string text;
    size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        uint32_t unit = uint32_t(bytes[2 * i]) << 8 | bytes[2 * i + 1];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            // A high surrogate joins the unit after it only if that is a low one: D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Otherwise the second unit is left for the
            // next round, where it is decoded by itself.
            uint32_t low = uint32_t(bytes[2 * i + 2]) << 8 | bytes[2 * i + 3];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                Glimra::Utf8::AppendCodePoint(text, 0x10000 + ((unit - 0xD800) << 10) +
                                                        (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;
        Glimra::Utf8::AppendCodePoint(text, unit);
    }
    return text;
}

// Big-endian, as sfnt files store numbers. The caller must make sure that at + 1 lies inside data,
// or at + 3 for read32.
uint32_t read16(std::span<const uint8_t> data, size_t at) {
    return uint32_t(data[at]) << 8 | data[at + 1];
}
uint32_t read32(std::span<const uint8_t> data, size_t at) {
    return read16(data, at) << 16 | read16(data, at + 2);
}

} // namespace

namespace Glimra::FontFace {

std::unique_ptr<TGlimraFontFaceEntry> ParseFontFace(const TGlimraCssTokenList& contents,
                                                    const std::string& baseUrl) {
    TGlimraCssRawDeclarationList declarations;
    TGlimraCssRawRuleList nestedRules;
    Glimra::CssParser::ParseDeclarationList(contents, declarations, nestedRules);
    auto entry = std::make_unique<TGlimraFontFaceEntry>();
    entry->BaseUrl = baseUrl;
    for (const TGlimraCssRawDeclaration& declaration : declarations) {
        const std::string name = LowerAscii(declaration.Name);
        if (name == "font-family") {
            parseFamily(declaration.Value, entry->Family);
        } else if (name == "src") {
            ParseSources(declaration.Value, entry->Sources);
        } else if (name == "font-weight") {
            parseWeight(declaration.Value, entry->Weight);
        } else if (name == "font-style" && !declaration.Value.empty()) {
            std::string style = LowerAscii(declaration.Value[0]->Name);
            // Unlike the weight, an unknown style word resets the style to normal. Just the first
            // token counts, so the angle in "oblique 10deg" is dropped.
            entry->Style = style == "italic" || style == "oblique" ? 1 : 0;
        }
    }
    // Tested after the loop because the descriptors may come in any order.
    if (entry->Family.empty() || entry->Sources.empty())
        return nullptr;
    return entry;
}

void ParseSources(const TGlimraCssTokenList& tokens, std::vector<TGlimraFontFaceSrc>& sources) {
    size_t i = 0;
    while (i < tokens.size()) {
        const TGlimraCssToken& token = *tokens[i];
        TGlimraFontFaceSrc source;
        if (token.Kind == kUrl) {
            source.Url = token.Name;
        } else if (isFunctionNamed(token, "url") && !token.Children.empty()) {
            // A url token carries its address in Name, whereas the function form carries it in its
            // first child.
            source.Url = Unquote(token.Children[0]->Name);
        } else {
            ++i;
            continue;
        }
        ++i;
        while (i < tokens.size() && tokens[i]->Kind == kWhitespace)
            ++i;
        if (i < tokens.size() && isFunctionNamed(*tokens[i], "format") &&
            !tokens[i]->Children.empty()) {
            source.Format = LowerAscii(Unquote(tokens[i]->Children[0]->Name));
            ++i;
        }
        sources.push_back(std::move(source));
        // Skips whatever follows the source up to its comma, so one list item cannot yield two
        // sources. The step past the comma may leave i one beyond the size, which the loop
        // condition tolerates.
        while (i < tokens.size() && tokens[i]->Kind != ',')
            ++i;
        ++i;
    }
}

std::string Unquote(std::string_view text) {
    // The length test keeps a lone quotation mark from being taken as both ends of a pair.
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

std::string ReadFontFamilyName(std::span<const uint8_t> data) {
    const size_t size = data.size();
    if (size < 12)
        return {};
    const uint32_t tableCount = read16(data, 4);
    size_t table = 0;
    for (uint32_t i = 0; i < tableCount; ++i) {
        // The directory follows a 12-byte header, 16 bytes per table, with the table's offset at
        // byte 8 of its record.
        size_t record = 12 + size_t(i) * 16;
        if (record + 16 > size)
            return {};
        if (data[record] == 'n' && data[record + 1] == 'a' && data[record + 2] == 'm' &&
            data[record + 3] == 'e') {
            table = read32(data, record + 8);
            break;
        }
    }
    // Zero means that no name table was found. Subtracting after the comparison avoids the
    // overflow that adding to an offset from the file could cause.
    if (table == 0 || table > size || size - table < 6)
        return {};
    const uint32_t recordCount = read16(data, table + 2);
    // String offsets in the records count from here, not from the start of the file.
    const size_t storage = table + read16(data, table + 4);
    std::string name;
    bool taken = false;
    for (uint32_t i = 0; i < recordCount; ++i) {
        size_t record = table + 6 + size_t(i) * 12;
        // A record list cut short ends the search but keeps a Macintosh name already found.
        if (record + 12 > size)
            break;
        uint32_t platform = read16(data, record);
        uint32_t encoding = read16(data, record + 2);
        uint32_t nameId = read16(data, record + 6);
        size_t length = read16(data, record + 8);
        size_t start = storage + read16(data, record + 10);
        if (nameId != 1 || start > size || length > size - start)
            continue;
        std::span<const uint8_t> bytes = data.subspan(start, length);
        // The Windows record wins at once, wherever it stands. A Macintosh one is merely
        // remembered, the first of them, while the search goes on.
        if (platform == 3 && encoding == 1)
            return decodeUtf16BigEndian(bytes);
        if (platform == 1 && encoding == 0 && !taken) {
            name = decodeMacRoman(bytes);
            taken = true;
        }
    }
    return name;
}

} // namespace Glimra::FontFace
