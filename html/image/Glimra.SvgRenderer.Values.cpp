/*
 * Reads the numbers, lengths, lists and colors found in SVG attributes, recognises SVG data by its
 * opening text and makes cache keys for image references. The length and list parsers rest on
 * SvgParseNumber, which gives 0 for text it can't read and keeps results within plus or minus
 * 1e15, so they have no error path for bad numbers. ParseLength turns a percentage into a fraction
 * and em into a bare factor; ResolveLength supplies the reference for percentages, and
 * ParseFontSizeValue the font size for both.
 */
#include "Glimra.SvgRenderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kMaxMagnitude = 1e15;
constexpr size_t kMaxListToken = 200;

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isListSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i])
            return false;
    return true;
}

float clampToSingle(double value) {
    return static_cast<float>(std::clamp(value, -kMaxMagnitude, kMaxMagnitude));
}

// The whole text as a decimal number; false when any of it is left over.
bool convertDecimal(std::string_view text, double& value) {
    // from_chars refuses a leading '+', so it is stripped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
    // from_chars would also accept inf and nan; asking for a digit or a point keeps them out.
    if (first >= text.size() || !(isDigit(text[first]) || text[first] == '.'))
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

uint8_t roundChannel(double value) {
    return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0));
}

// Takes commas, blanks and slashes alike as separators, needs at least three components and writes
// color only on success. Color percentages scale to 255. Alpha runs from 0 to 1 unless it has a
// percent sign, so "0.5" and "50%" both give 127.5, which rounds to 128.
bool parseRgb(std::string_view text, TGlimraWebColor& color) {
    size_t pos = text.find('(') + 1;
    double components[4] = {0, 0, 0, 0};
    bool alphaPercent = false;
    int count = 0;
    while (count < 4) {
        while (pos < text.size() &&
               (text[pos] == '\t' || text[pos] == ' ' || text[pos] == ',' || text[pos] == '/'))
            ++pos;
        if (pos >= text.size() || text[pos] == ')')
            break;
        size_t start = pos;
        while (pos < text.size() && (text[pos] == '-' || text[pos] == '.' || isDigit(text[pos])))
            ++pos;
        if (pos == start)
            break;
        double value = Glimra::SvgRenderer::SvgParseNumber(text.substr(start, pos - start));
        if (pos < text.size() && text[pos] == '%') {
            ++pos;
            if (count < 3)
                value = value * 255 / 100;
            else
                alphaPercent = true;
        }
        components[count++] = value;
    }
    if (count < 3)
        return false;
    uint8_t alpha = 255;
    if (count == 4)
        alpha = roundChannel(alphaPercent ? components[3] * 255 / 100 : components[3] * 255);
    color = TGlimraWebColor::Create(roundChannel(components[0]), roundChannel(components[1]),
                                    roundChannel(components[2]), alpha);
    return true;
}

} // namespace

namespace Glimra::SvgRenderer {

// Sizes up the number before converting it, so that huge ones saturate instead of failing: "1e40"
// has one digit before the point plus exponent 40, which makes 41, past the limit of 31, and
// returns 1e15. "1e20" is converted and then clamped to the same value. Leftover characters make
// the result 0, so units must be removed first.
float SvgParseNumber(std::string_view text) {
    int64_t digitsBeforePoint = 0;
    bool seenPoint = false;
    bool significant = false;
    int64_t exponent = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == 'e' || c == 'E') {
            std::string_view digits = text.substr(i + 1, 6);
            long parsed = 0;
            const char* begin = digits.data();
            if (!digits.empty() && digits.front() == '+')
                ++begin;
            auto [end, error] = std::from_chars(begin, digits.data() + digits.size(), parsed);
            if (error == std::errc() && end == digits.data() + digits.size())
                exponent = parsed;
            break;
        }
        if (c == '.')
            seenPoint = true;
        else if (isDigit(c)) {
            if (!seenPoint)
                ++digitsBeforePoint;
            if (c != '0')
                significant = true;
        }
    }
    if (digitsBeforePoint + exponent >= 31) {
        // Zero stays zero whatever its exponent, as in "0e99".
        if (!significant)
            return 0;
        return !text.empty() && text.front() == '-' ? -1e15f : 1e15f;
    }
    if (exponent < -60)
        return 0;
    double value = 0;
    if (!convertDecimal(text, value))
        return 0;
    return clampToSingle(value);
}

// Walks over a byte order mark, blanks, processing instructions, comments and a DOCTYPE, and
// returns true only if "<svg" comes next, in any letter case. pos never passes the end of the
// text, so text.size() - pos can't wrap around.
bool IsSvgText(std::string_view text) {
    if (text.size() < 4)
        return false;
    size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    auto skipPast = [&](std::string_view what) {
        size_t found = text.find(what, pos);
        pos = found == std::string_view::npos ? text.size() : found + what.size();
    };
    while (true) {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        if (text.size() - pos >= 4 && text[pos] == '<' && lower(text[pos + 1]) == 's' &&
            lower(text[pos + 2]) == 'v' && lower(text[pos + 3]) == 'g')
            return true;
        if (text.size() - pos < 2 || text[pos] != '<')
            return false;
        std::string_view rest = text.substr(pos);
        if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<!")) {
            // A DOCTYPE: ">" ends it only outside quotes, comments and the internal subset.
            pos += 2;
            int32_t depth = 0;
            bool ended = false;
            while (pos < text.size()) {
                char c = text[pos];
                if (c == '"' || c == '\'') {
                    size_t close = text.find(c, pos + 1);
                    pos = close == std::string_view::npos ? text.size() : close + 1;
                } else if (text.substr(pos).starts_with("<!--")) {
                    skipPast("-->");
                } else if (c == '[') {
                    ++depth;
                    ++pos;
                } else if (c == ']') {
                    depth = std::max(0, depth - 1);
                    ++pos;
                } else if (c == '>' && depth == 0) {
                    ++pos;
                    ended = true;
                    break;
                } else {
                    ++pos;
                }
            }
            if (!ended)
                return false;
        } else {
            return false;
        }
    }
}

// Looks at the first 4096 bytes at most, so a longer prologue makes the answer false.
bool IsSvgStream(const uint8_t* data, int32_t size) {
    if (!data || size <= 0)
        return false;
    return IsSvgText(std::string_view(reinterpret_cast<const char*>(data),
                                      static_cast<size_t>(std::min<int32_t>(size, 4096))));
}

// Short or ordinary references serve as their own key. A data URI over 256 bytes shrinks to its
// length and two different 32-bit hashes, so a clash needs all three to agree.
std::string SvgImageCacheKey(const std::string& href) {
    if (href.size() <= 256 || !href.starts_with("data:"))
        return href;
    uint32_t fnv = 0x811C9DC5u;
    uint32_t djb = 5381;
    for (unsigned char byte : href) {
        fnv = (fnv ^ byte) * 16777619u;
        djb = djb * 33 + byte;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%08X%08X", fnv, djb);
    return "data:" + std::to_string(href.size()) + ":" + digits;
}

} // namespace Glimra::SvgRenderer

using Glimra::SvgRenderer::SvgParseNumber;

// Returns pixels for absolute units, a fraction for a percentage and the bare number for em and
// rem: "2in" gives 192, "50%" gives 0.5 and "1.5em" gives 1.5.
float TGlimraSvgRendererBase::ParseLength(std::string_view text) {
    text = trim(text);
    if (text.empty())
        return 0;
    if (text.size() > 1 && text.back() == '%')
        return SvgParseNumber(text.substr(0, text.size() - 1)) / 100;
    static const struct {
        std::string_view suffix;
        double factor;
    } units[] = {{"px", 1},  {"cm", 37.795277}, {"mm", 3.7795277}, {"in", 96},
                 {"pt", 1.3333334f}, {"pc", 16}, {"em", 1}};
    double factor = 1;
    // Tested ahead of the table, where "1.5rem" would match em and leave "1.5r", which reads as 0.
    if (text.size() > 2 && text.ends_with("rem")) {
        text.remove_suffix(3);
    } else if (text.size() > 2) {
        for (const auto& unit : units)
            if (text.ends_with(unit.suffix)) {
                text.remove_suffix(2);
                factor = unit.factor;
                break;
            }
    }
    return clampToSingle(static_cast<double>(SvgParseNumber(text)) * factor);
}

// A percentage is taken of reference, so "25%" of 200 gives 50; other text goes to ParseLength.
float TGlimraSvgRendererBase::ResolveLength(std::string_view text, float reference) {
    text = trim(text);
    if (text.size() >= 2 && text.back() == '%')
        return clampToSingle(static_cast<double>(reference) *
                             SvgParseNumber(text.substr(0, text.size() - 1)) / 100);
    return ParseLength(text);
}

// The first nonblank character alone decides the result, which lets words such as inherit leave a
// property as it was. value is set to 0 even when the result is false, so callers must test the
// result before using it.
bool TGlimraSvgRendererBase::TryParseLength(std::string_view text, float& value) {
    value = 0;
    size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos >= text.size())
        return false;
    char c = text[pos];
    if (!(c == '+' || c == '-' || c == '.' || isDigit(c)))
        return false;
    value = ParseLength(text);
    return true;
}

// The normalized diagonal that SVG percentages refer to when they are neither horizontal nor
// vertical. A 300 by 400 viewport gives sqrt(125000), about 353.6.
float TGlimraSvgRendererBase::ViewportDiagonal() const {
    double w = ViewportWidth;
    double h = ViewportHeight;
    return static_cast<float>(std::sqrt((w * w + h * h) / 2));
}

float TGlimraSvgRendererBase::ParseFontSizeValue(std::string_view text, float inheritedSize) {
    std::string_view body = text;
    while (!body.empty() && isBlank(body.back()))
        body.remove_suffix(1);
    // ParseLength turns % and em into a factor, so both just need the inherited size: "150%" and
    // "1.5em" of 16 give 24. The test looks at the last two letters and so catches rem as well.
    bool relative = (!body.empty() && body.back() == '%') ||
                    (body.size() >= 2 && lower(body[body.size() - 2]) == 'e' &&
                     lower(body.back()) == 'm');
    float length = ParseLength(text);
    return relative ? clampToSingle(static_cast<double>(length) * inheritedSize) : length;
}

// Numbers need no separator between them: a sign or a second point starts the next one, so "10-5"
// gives 10 and -5, and "1.5.5" gives 1.5 and 0.5. Old contents are replaced. During the loop
// values.size() is just room to write in, and count is the real length until the final resize.
void TGlimraSvgRendererBase::ParseNumberList(std::vector<float>& values, std::string_view text) {
    values.clear();
    size_t count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (isListSeparator(c)) {
            ++pos;
            continue;
        }
        size_t start = pos;
        if (c == '+' || c == '-')
            ++pos;
        bool point = false;
        while (pos < text.size() && (isDigit(text[pos]) || (text[pos] == '.' && !point))) {
            point = point || text[pos] == '.';
            ++pos;
        }
        if (pos == start) {
            ++pos; // starts no token
            continue;
        }
        if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
            size_t digit = pos + 1;
            if (digit < text.size() && (text[digit] == '+' || text[digit] == '-'))
                ++digit;
            // The 'e' belongs to the number only when digits follow: "2e3" is 2000, while "2em"
            // ends at 2.
            if (digit < text.size() && isDigit(text[digit])) {
                pos = digit;
                while (pos < text.size() && isDigit(text[pos]))
                    ++pos;
            }
        }
        // A longer token is cut for the conversion, but pos is already past all of it, so its tail
        // isn't read as another number.
        std::string_view token = text.substr(start, std::min(pos - start, kMaxListToken));
        if (token == "+" || token == "-" || token == ".")
            continue;
        if (count == values.size())
            values.resize(values.empty() ? 8 : values.size() * 2);
        values[count++] = SvgParseNumber(token);
    }
    values.resize(count);
}

void TGlimraSvgRendererBase::ParseViewBox(std::string_view text, float& x, float& y, float& w,
                                          float& h) {
    // All four are zeroed first, so a short list leaves the rest at 0: "0 0 24" gives w 24 and h
    // 0.
    float* outputs[4] = {&x, &y, &w, &h};
    for (float* out : outputs)
        *out = 0;
    size_t pos = 0;
    for (float* out : outputs) {
        while (pos < text.size() && isListSeparator(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        size_t start = pos;
        while (pos < text.size() && !isListSeparator(text[pos]))
            ++pos;
        *out = ParseLength(text.substr(start, pos - start));
    }
}

// A negative entry or nothing but zeros gives an empty array. An odd count is doubled so that
// dashes and gaps pair up: 5,3,2 becomes 5,3,2,5,3,2.
void TGlimraSvgRendererBase::ParseDashArray(std::vector<float>& values, std::string_view text) {
    ParseNumberList(values, text);
    bool anyNonZero = false;
    for (float v : values) {
        if (v < 0) {
            values.clear();
            return;
        }
        anyNonZero = anyNonZero || v != 0;
    }
    if (!anyNonZero) {
        values.clear();
        return;
    }
    if (values.size() % 2 == 1) {
        size_t n = values.size();
        values.resize(2 * n);
        // begin() is taken after the resize, which may have moved the storage.
        std::copy_n(values.begin(), n, values.begin() + static_cast<ptrdiff_t>(n));
    }
}

// Writes color only on success. The variable named in var() is not looked up; its fallback is used
// instead, so "var(--a, var(--b, red))" becomes "var(--b, red)" and then "red". A var() without a
// fallback fails.
bool TGlimraSvgRendererBase::ParseColor(std::string_view text, TGlimraWebColor& color) {
    // Each round peels one var() to its fallback; the text shrinks every time.
    while (true) {
        text = trim(text);
        if (text.empty() || text == "none")
            return false;
        if (!startsWithNoCase(text, "var("))
            break;
        int32_t depth = 1;
        size_t comma = std::string_view::npos;
        // Starts just behind "var(", at depth 1, so a comma inside nested parentheses isn't taken
        // for the one before the fallback.
        for (size_t i = 4; i < text.size() && depth >= 1; ++i) {
            if (text[i] == '(')
                ++depth;
            else if (text[i] == ')')
                --depth;
            else if (text[i] == ',' && depth == 1) {
                comma = i;
                break;
            }
        }
        if (comma == std::string_view::npos)
            return false;
        text = trim(text.substr(comma + 1));
        if (!text.empty() && text.back() == ')')
            text.remove_suffix(1);
    }
    if (startsWithNoCase(text, "rgb(") || startsWithNoCase(text, "rgba("))
        return parseRgb(text, color);
    TGlimraWebColor parsed;
    if (!TGlimraWebColor::TryParse(text, parsed))
        return false;
    color = parsed;
    return true;
}
