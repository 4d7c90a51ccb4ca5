/*
 * Reads the text forms used by SVG animation attributes (numbers, clock times, semicolon lists,
 * number lists with units), writes numbers back as text and solves timing curves. ParseNumber and
 * ParseValueList both rest on scanNumber, ParseClockValue adds signs, suffixes and colon forms on
 * top of ParseNumber, and ParseTimeList runs SplitSemicolons and ParseClockValue over a whole
 * list. No state is kept between calls. Input that cannot be read yields false, an empty list or a
 * skipped item, and the limits below bound how large a number or a list can get.
 */
#include "Glimra.SvgAnimation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double kMaxMagnitude = 1e15;
// In seconds. Finite clock values are capped here in both directions; "indefinite" alone goes
// beyond, as infinity.
constexpr double kMaxClock = 1e7;
constexpr size_t kMaxListItems = 1024;
constexpr size_t kMaxValueNumbers = 4096;
// Applies to begin and end lists alike. ParseTimeList sorts before cutting, so the earliest times
// survive.
constexpr size_t kMaxBegins = 16;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lowerChar(c);
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

double clampMagnitude(double value) {
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -kMaxMagnitude, kMaxMagnitude);
}

// One number starting at pos; pos moves past it. An "e" not followed by digits is left alone
// (it may start a unit such as "em").
bool scanNumber(std::string_view text, size_t& pos, double& value) {
    size_t p = pos;
    const size_t n = text.size();
    bool negative = false;
    // The sign is read by hand because std::from_chars does not accept a leading plus.
    if (p < n && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    const size_t mantissa = p;
    size_t digits = 0;
    while (p < n && isDigit(text[p]))
        ++p, ++digits;
    if (p < n && text[p] == '.') {
        ++p;
        while (p < n && isDigit(text[p]))
            ++p, ++digits;
    }
    // Digits on one side of the point are enough: ".5" and "5." are numbers, "." alone is not.
    if (digits == 0)
        return false;
    bool negativeExponent = false;
    if (p < n && (text[p] == 'e' || text[p] == 'E')) {
        size_t q = p + 1;
        bool minus = false;
        if (q < n && (text[q] == '+' || text[q] == '-'))
            minus = text[q++] == '-';
        if (q < n && isDigit(text[q])) {
            while (q < n && isDigit(text[q]))
                ++q;
            p = q;
            negativeExponent = minus;
        }
    }
    double magnitude = 0;
    const auto result = std::from_chars(text.data() + mantissa, text.data() + p, magnitude);
    // from_chars leaves magnitude untouched when the number is out of range, so the sign of the
    // exponent decides: "1e-400" becomes 0 and "1e400" becomes kMaxMagnitude.
    if (result.ec == std::errc::result_out_of_range)
        magnitude = negativeExponent ? 0 : kMaxMagnitude;
    else if (result.ec != std::errc() || result.ptr != text.data() + p)
        return false;
    value = clampMagnitude(negative ? -magnitude : magnitude);
    pos = p;
    return true;
}

// Expects lower case. The empty unit counts as known, which is what lets plain numbers through
// ParseValueList.
bool knownUnit(const std::string& unit) {
    static const char* const units[] = {"",   "%",  "px", "pt", "pc", "mm",
                                        "cm", "in", "em", "rem", "deg"};
    for (const char* known : units)
        if (unit == known)
            return true;
    return false;
}

// "digits" or, when fraction is allowed, "digits.digits".
bool parseClockPart(std::string_view part, bool fraction, double& value) {
    size_t pos = 0;
    while (pos < part.size() && isDigit(part[pos]))
        ++pos;
    if (pos == 0)
        return false;
    if (pos < part.size()) {
        if (!fraction || part[pos] != '.' || pos + 1 == part.size())
            return false;
        for (size_t i = pos + 1; i < part.size(); ++i)
            if (!isDigit(part[i]))
                return false;
    }
    // Digits alone can still overflow a double; from_chars then reports an error and the part is
    // refused.
    return std::from_chars(part.data(), part.data() + part.size(), value).ec == std::errc();
}

} // namespace

namespace Glimra::SvgAnimation {

bool ParseNumber(std::string_view text, double& value) {
    if (text.empty() || text.size() > 64)
        return false;
    // At most four characters may follow the last "e", its sign included: "1e-400" passes,
    // "1e-4000" is refused.
    const size_t e = text.find_last_of("eE");
    if (e != std::string_view::npos && text.size() - e - 1 > 4)
        return false;
    size_t pos = 0;
    double parsed = 0;
    // The whole text has to be used up, so "5px" and "1e" fail. The output is written only on
    // success.
    if (!scanNumber(text, pos, parsed) || pos != text.size())
        return false;
    value = parsed;
    return true;
}

// Accepts "indefinite", two or three colon-separated parts, or a number with an optional h, min, s
// or ms suffix; a bare number counts as seconds. The output is written only on success.
bool ParseClockValue(std::string_view text, double& seconds) {
    text = trim(text);
    if (lower(text) == "indefinite") {
        seconds = std::numeric_limits<double>::infinity();
        return true;
    }
    double sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    double value = 0;
    if (text.find(':') != std::string_view::npos) {
        std::vector<std::string_view> parts;
        size_t start = 0;
        for (size_t colon; (colon = text.find(':', start)) != std::string_view::npos;
             start = colon + 1)
            parts.push_back(text.substr(start, colon - start));
        parts.push_back(text.substr(start));
        if (parts.size() != 2 && parts.size() != 3)
            return false;
        for (size_t i = 0; i < parts.size(); ++i) {
            double part = 0;
            if (!parseClockPart(parts[i], i + 1 == parts.size(), part))
                return false;
            // Each step moves the earlier parts up by a factor of 60: "01:02:03.5" gives 1, then
            // 62, then 3723.5. Parts are not limited to 59.
            value = value * 60 + part;
        }
    } else {
        const std::string lowered = lower(text);
        double scale = 1;
        size_t suffix = 0;
        // "ms" must be tested before "s", since it ends with "s" too; "1500ms" gives 1.5.
        if (lowered.ends_with("ms"))
            scale = 0.001, suffix = 2;
        else if (lowered.ends_with("min"))
            scale = 60, suffix = 3;
        else if (lowered.ends_with("h"))
            scale = 3600, suffix = 1;
        else if (lowered.ends_with("s"))
            scale = 1, suffix = 1;
        const std::string_view number = text.substr(0, text.size() - suffix);
        // One sign was already removed above. A second one, as in "+-5s", has to be refused here
        // because ParseNumber would accept it.
        if (number.empty() || number.front() == '+' || number.front() == '-' ||
            !ParseNumber(number, value))
            return false;
        value *= scale;
    }
    seconds = sign * std::min(value, kMaxClock);
    return true;
}

// Items are trimmed, and empty ones in the middle are kept so that positions still line up: "a;;b"
// gives three items, "a;b;" two. Empty text, or kMaxListItems semicolons and more, gives an empty
// list.
std::vector<std::string> SplitSemicolons(std::string_view text) {
    std::vector<std::string> items;
    if (static_cast<size_t>(std::count(text.begin(), text.end(), ';')) >= kMaxListItems)
        return items;
    size_t start = 0;
    while (true) {
        const size_t semicolon = text.find(';', start);
        const std::string_view item = text.substr(
            start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start);
        items.emplace_back(trim(item));
        if (semicolon == std::string_view::npos)
            break;
        start = semicolon + 1;
    }
    if (!items.empty() && items.back().empty())
        items.pop_back();
    return items;
}

// Unreadable and indefinite items are skipped. The result is ascending, which the binary searches
// over begins and the search for the first later end in IntervalSpan depend on.
std::vector<double> ParseTimeList(std::string_view text) {
    std::vector<double> times;
    for (const std::string& item : SplitSemicolons(text)) {
        double t = 0;
        if (ParseClockValue(item, t) && std::isfinite(t))
            times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    if (times.size() > kMaxBegins)
        times.resize(kMaxBegins);
    return times;
}

// Numbers are parted by blanks or commas and must all carry the same unit: "10px, 20px" gives 10
// and 20 with "px", while "10px 20" fails. After a failure the outputs may hold a partial result,
// so callers have to discard them.
bool ParseValueList(std::string_view text, std::vector<double>& numbers, std::string& unit) {
    numbers.clear();
    unit.clear();
    size_t pos = 0;
    while (true) {
        while (pos < text.size() && (isBlank(text[pos]) || text[pos] == ','))
            ++pos;
        if (pos == text.size())
            break;
        double value = 0;
        if (!scanNumber(text, pos, value))
            return false;
        const size_t start = pos;
        while (pos < text.size() && (isLetter(text[pos]) || text[pos] == '%'))
            ++pos;
        const std::string written = lower(text.substr(start, pos - start));
        if (!knownUnit(written) || (!numbers.empty() && written != unit))
            return false;
        unit = written;
        numbers.push_back(value);
        if (numbers.size() > kMaxValueNumbers)
            return false;
    }
    return !numbers.empty();
}

// Writes up to nine significant digits, independent of the locale. Non-finite values and those
// smaller than 1e-9 in size print as "0", which also avoids "-0".
std::string FormatNumber(double value) {
    if (!std::isfinite(value) || std::fabs(value) < 1e-9)
        return "0";
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    return std::string(text, result.ptr);
}

// Bisects for the parameter t at which the curve's x coordinate reaches the given x, then returns
// the y coordinate at that t. X1 and X2 must lie in 0..1, where x never falls as t grows;
// prepareAnimation clamps them. The result may leave 0..1 when Y1 or Y2 does.
double SolveKeySpline(const TGlimraSvgKeySpline& spline, double x) {
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    auto bezier = [](double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double low = 0, high = 1, t = x;
    // Forty halvings narrow the interval to below 1e-12, so the loop ends even if the tolerance is
    // never met.
    for (int i = 0; i < 40; ++i) {
        t = (low + high) / 2;
        const double at = bezier(spline.X1, spline.X2, t);
        if (std::fabs(at - x) < 1e-7)
            break;
        if (at < x)
            low = t;
        else
            high = t;
    }
    return bezier(spline.Y1, spline.Y2, t);
}

} // namespace Glimra::SvgAnimation
