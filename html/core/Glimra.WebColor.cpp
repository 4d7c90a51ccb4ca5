/*
 * Turns colour text into channel values and back, and does colour arithmetic on them. TryParse is
 * the general entry: it trims, then tries the current-colour keyword, hexadecimal digits and the
 * name table in turn. The table is itself filled through TryParseHex on first use and shared by
 * all later lookups. The parsers write their output only on success, so a caller's default
 * survives a failed parse. The calculations work in double and narrow only at the end.
 */
#include "Glimra.WebColor.h"

#include "Glimra.TextUtils.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

namespace {

struct NamedColor {
    const char* name;
    const char* hex;
};

// Names must be in lower case, because the lookup lowers its text before searching. Only
// "transparent" spells out its alpha; the six-digit entries become opaque.
constexpr NamedColor kNamedColors[] = {
    {"transparent", "00000000"},    {"aliceblue", "F0F8FF"},
    {"antiquewhite", "FAEBD7"},     {"aqua", "00FFFF"},
    {"aquamarine", "7FFFD4"},       {"azure", "F0FFFF"},
    {"beige", "F5F5DC"},            {"bisque", "FFE4C4"},
    {"black", "000000"},            {"blanchedalmond", "FFEBCD"},
    {"blue", "0000FF"},             {"blueviolet", "8A2BE2"},
    {"brown", "A52A2A"},            {"burlywood", "DEB887"},
    {"cadetblue", "5F9EA0"},        {"chartreuse", "7FFF00"},
    {"chocolate", "D2691E"},        {"coral", "FF7F50"},
    {"cornflowerblue", "6495ED"},   {"cornsilk", "FFF8DC"},
    {"crimson", "DC143C"},          {"cyan", "00FFFF"},
    {"darkblue", "00008B"},         {"darkcyan", "008B8B"},
    {"darkgoldenrod", "B8860B"},    {"darkgray", "A9A9A9"},
    {"darkgrey", "A9A9A9"},         {"darkgreen", "006400"},
    {"darkkhaki", "BDB76B"},        {"darkmagenta", "8B008B"},
    {"darkolivegreen", "556B2F"},   {"darkorange", "FF8C00"},
    {"darkorchid", "9932CC"},       {"darkred", "8B0000"},
    {"darksalmon", "E9967A"},       {"darkseagreen", "8FBC8F"},
    {"darkslateblue", "483D8B"},    {"darkslategray", "2F4F4F"},
    {"darkslategrey", "2F4F4F"},    {"darkturquoise", "00CED1"},
    {"darkviolet", "9400D3"},       {"deeppink", "FF1493"},
    {"deepskyblue", "00BFFF"},      {"dimgray", "696969"},
    {"dimgrey", "696969"},          {"dodgerblue", "1E90FF"},
    {"firebrick", "B22222"},        {"floralwhite", "FFFAF0"},
    {"forestgreen", "228B22"},      {"fuchsia", "FF00FF"},
    {"gainsboro", "DCDCDC"},        {"ghostwhite", "F8F8FF"},
    {"gold", "FFD700"},             {"goldenrod", "DAA520"},
    {"gray", "808080"},             {"grey", "808080"},
    {"green", "008000"},            {"greenyellow", "ADFF2F"},
    {"honeydew", "F0FFF0"},         {"hotpink", "FF69B4"},
    {"indianred", "CD5C5C"},        {"indigo", "4B0082"},
    {"ivory", "FFFFF0"},            {"khaki", "F0E68C"},
    {"lavender", "E6E6FA"},         {"lavenderblush", "FFF0F5"},
    {"lawngreen", "7CFC00"},        {"lemonchiffon", "FFFACD"},
    {"lightblue", "ADD8E6"},        {"lightcoral", "F08080"},
    {"lightcyan", "E0FFFF"},        {"lightgoldenrodyellow", "FAFAD2"},
    {"lightgray", "D3D3D3"},        {"lightgrey", "D3D3D3"},
    {"lightgreen", "90EE90"},       {"lightpink", "FFB6C1"},
    {"lightsalmon", "FFA07A"},      {"lightseagreen", "20B2AA"},
    {"lightskyblue", "87CEFA"},     {"lightslategray", "778899"},
    {"lightslategrey", "778899"},   {"lightsteelblue", "B0C4DE"},
    {"lightyellow", "FFFFE0"},      {"lime", "00FF00"},
    {"limegreen", "32CD32"},        {"linen", "FAF0E6"},
    {"magenta", "FF00FF"},          {"maroon", "800000"},
    {"mediumaquamarine", "66CDAA"}, {"mediumblue", "0000CD"},
    {"mediumorchid", "BA55D3"},     {"mediumpurple", "9370DB"},
    {"mediumseagreen", "3CB371"},   {"mediumslateblue", "7B68EE"},
    {"mediumspringgreen", "00FA9A"}, {"mediumturquoise", "48D1CC"},
    {"mediumvioletred", "C71585"},  {"midnightblue", "191970"},
    {"mintcream", "F5FFFA"},        {"mistyrose", "FFE4E1"},
    {"moccasin", "FFE4B5"},         {"navajowhite", "FFDEAD"},
    {"navy", "000080"},             {"oldlace", "FDF5E6"},
    {"olive", "808000"},            {"olivedrab", "6B8E23"},
    {"orange", "FFA500"},           {"orangered", "FF4500"},
    {"orchid", "DA70D6"},           {"palegoldenrod", "EEE8AA"},
    {"palegreen", "98FB98"},        {"paleturquoise", "AFEEEE"},
    {"palevioletred", "DB7093"},    {"papayawhip", "FFEFD5"},
    {"peachpuff", "FFDAB9"},        {"peru", "CD853F"},
    {"pink", "FFC0CB"},             {"plum", "DDA0DD"},
    {"powderblue", "B0E0E6"},       {"purple", "800080"},
    {"rebeccapurple", "663399"},    {"red", "FF0000"},
    {"rosybrown", "BC8F8F"},        {"royalblue", "4169E1"},
    {"saddlebrown", "8B4513"},      {"salmon", "FA8072"},
    {"sandybrown", "F4A460"},       {"seagreen", "2E8B57"},
    {"seashell", "FFF5EE"},         {"sienna", "A0522D"},
    {"silver", "C0C0C0"},           {"skyblue", "87CEEB"},
    {"slateblue", "6A5ACD"},        {"slategray", "708090"},
    {"slategrey", "708090"},        {"snow", "FFFAFA"},
    {"springgreen", "00FF7F"},      {"steelblue", "4682B4"},
    {"tan", "D2B48C"},              {"teal", "008080"},
    {"thistle", "D8BFD8"},          {"tomato", "FF6347"},
    {"turquoise", "40E0D0"},        {"violet", "EE82EE"},
    {"wheat", "F5DEB3"},            {"white", "FFFFFF"},
    {"whitesmoke", "F5F5F5"},       {"yellow", "FFFF00"},
    {"yellowgreen", "9ACD32"},
};
// Catches an entry lost or added by accident; a deliberate change to the table must change this
// count too.
static_assert(std::size(kNamedColors) == 149);

// Returns -1 for anything that is not a hexadecimal digit, which TryParseHex uses to reject the
// text.
int hexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Built once, read-only afterwards; the first occurrence of a name wins.
const std::unordered_map<std::string, TGlimraWebColor>& namedColors() {
    // The initialization of a local static runs once even when several threads arrive together, so
    // readers need no lock.
    static const auto table = [] {
        std::unordered_map<std::string, TGlimraWebColor> colors;
        for (const NamedColor& entry : kNamedColors) {
            TGlimraWebColor color;
            if (TGlimraWebColor::TryParseHex(entry.hex, color))
                colors.emplace(entry.name, color);
        }
        return colors;
    }();
    return table;
}

// Clamping comes before the cast, since converting a double outside the target's range is
// undefined. Halves go to the even neighbour in the default rounding mode.
uint8_t roundChannel(double value) {
    return uint8_t(std::clamp(std::nearbyint(value), 0.0, 255.0));
}

} // namespace

std::string TGlimraWebColor::ToHex(TGlimraWebColor color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t channel : {color.R, color.G, color.B, color.A}) {
        // The high four bits come first: 165 is written as "A5".
        text += kDigits[channel >> 4];
        text += kDigits[channel & 15];
    }
    if (color.A == 0)
        text.resize(6);
    return text;
}

// The "#" is optional, so "fff" parses like "#fff". Three or four digits stand for one channel
// each, six or eight for pairs, and the fourth channel is alpha.
bool TGlimraWebColor::TryParseHex(std::string_view text, TGlimraWebColor& color) {
    if (!text.empty() && text[0] == '#')
        text.remove_prefix(1);
    size_t count = text.size();
    if (count != 3 && count != 4 && count != 6 && count != 8)
        return false;
    // Every digit is checked before the colour is assigned. The length test above keeps the count
    // within these eight places.
    int digits[8];
    for (size_t i = 0; i < count; ++i) {
        digits[i] = hexValue(text[i]);
        if (digits[i] < 0)
            return false;
    }
    // Alpha starts opaque and is replaced only when the text has four or eight digits.
    uint8_t channels[4] = {0, 0, 0, 255};
    if (count <= 4) {
        // Multiplying by 17 doubles the digit: "8" gives 136, the same as "88", and "f" gives 255.
        for (size_t i = 0; i < count; ++i)
            channels[i] = uint8_t(digits[i] * 17);
    } else {
        for (size_t i = 0; i < count / 2; ++i)
            channels[i] = uint8_t(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    color = Create(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// The name is matched in any case but not trimmed; surrounding blanks are removed only by
// TryParse.
bool TGlimraWebColor::TryParseName(std::string_view text, TGlimraWebColor& color) {
    const auto& table = namedColors();
    auto found = table.find(Glimra::TextUtils::LowerAscii(std::string(text)));
    if (found == table.end())
        return false;
    color = found->second;
    return true;
}

bool TGlimraWebColor::TryParse(std::string_view text, TGlimraWebColor& color) {
    std::string trimmed = Glimra::TextUtils::TrimChars(text, " \n\r\t\f");
    if (trimmed.empty())
        return false;
    // This keyword has no entry in the name table, so it has to be answered before the two
    // parsers.
    if (Glimra::TextUtils::EqualsLowerAscii(trimmed, "currentcolor")) {
        color = CurrentColor();
        return true;
    }
    // Hexadecimal is tried first, and a name such as "red" falls through because "r" is not a
    // digit.
    return TryParseHex(trimmed, color) || TryParseName(trimmed, color);
}

TGlimraWebColor TGlimraWebColor::Interpolate(TGlimraWebColor from, TGlimraWebColor to,
                                             float factor) {
    // std::clamp would let NaN through, so NaN is made 0 here, which gives the starting colour.
    double t = std::isnan(factor) ? 0.0 : std::clamp(double(factor), 0.0, 1.0);
    // The difference is taken in double, so a falling channel works as well: from 200 to 100 at
    // 0.25 gives 175. Alpha is mixed like the others, without weighting the colours by it.
    auto mix = [t](uint8_t a, uint8_t b) { return roundChannel(a + (double(b) - a) * t); };
    return Create(mix(from.R, to.R), mix(from.G, to.G), mix(from.B, to.B), mix(from.A, to.A));
}

// Runs from 0 for black to 1 for white, as the three weights add up to 1. Alpha plays no part.
float TGlimraWebColor::Luminance(TGlimraWebColor color) {
    auto linear = [](uint8_t channel) {
        double c = channel / 255.0;
        // The sRGB curve is straight near black: channel 10 (0.039) is divided, while channel 11
        // (0.043) already takes the power.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return float(0.2126 * linear(color.R) + 0.7152 * linear(color.G) + 0.0722 * linear(color.B));
}

// Hue is in degrees, saturation and lightness in percent; the results run from 0 to 1 and still
// have to be scaled to bytes.
void TGlimraWebColor::HslToRgb(double hue, double saturation, double lightness, double& red,
                               double& green, double& blue) {
    // Infinity is caught by the size test too; fmod would turn it into NaN, which would spread to
    // all three channels.
    if (std::isnan(hue) || std::fabs(hue) > 1e9)
        hue = 0;
    // fmod keeps the sign, so -30 stays -30 and needs the added turn to become 330.
    hue = std::fmod(hue, 360.0);
    if (hue < 0)
        hue += 360.0;
    double s = std::clamp(std::isnan(saturation) ? 0.0 : saturation / 100.0, 0.0, 1.0);
    double l = std::clamp(std::isnan(lightness) ? 0.0 : lightness / 100.0, 0.0, 1.0);
    // The farthest a channel can lie from the lightness. It shrinks to 0 at lightness 0 and 1, so
    // those give black and white whatever the hue.
    double a = s * std::min(l, 1.0 - l);
    // Each channel follows the same curve around the hue circle, shifted by n twelfths of a turn.
    // For hue 120, saturation 100 and lightness 50, k is 4 for red, 0 for green and 8 for blue,
    // which gives 0, 1 and 0.
    auto channel = [&](double n) {
        double k = std::fmod(n + hue / 30.0, 12.0);
        return l - a * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
    };
    red = channel(0);
    green = channel(8);
    blue = channel(4);
}
