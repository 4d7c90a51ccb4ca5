// Transform lists and origins from their texts, with the number and unit helpers they use.

#include "Glimra.CssProperties.h"

#include "Glimra.TextUtils.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace {

constexpr std::string_view kSpaces = " \t\n\r\f";

std::string trimmed(std::string_view text) {
    return Glimra::TextUtils::TrimChars(text, kSpaces);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool Glimra::CssProperties::ParseNumberText(std::string_view text, float& value) {
    std::string number = trimmed(text);
    // Puts a zero before a leading point: ".5" becomes "0.5" and "-.5" becomes "-0.5".
    if (!number.empty() && number[0] == '.')
        number.insert(0, "0");
    else if (number.size() >= 2 && (number[0] == '-' || number[0] == '+') && number[1] == '.')
        number.insert(1, "0");
    // from_chars takes no "+" and would take "inf", "nan" and hexadecimal text.
    std::string_view digits = number;
    if (!digits.empty() && digits[0] == '+')
        digits.remove_prefix(1);
    // Refuses letters other than the exponent's, so "12px" fails here; callers that expect a unit
    // cut it off first with SplitNumberUnit.
    if (digits.empty() || digits.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return false;
    float parsed = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // The character check still lets through text such as "5-3", where from_chars stops after the
    // 5; demanding that it reach the end rejects this. An overflow such as "1e40" comes back as an
    // error. On each failure value keeps what the caller had in it.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

float Glimra::CssProperties::ParseNumberOrZero(std::string_view text) {
    float value = 0;
    return ParseNumberText(trimmed(text), value) ? value : 0;
}

void Glimra::CssProperties::SplitNumberUnit(std::string_view text, std::string& number,
                                            std::string& unit) {
    std::string all = trimmed(text);
    size_t i = 0;
    if (i < all.size() && (all[i] == '-' || all[i] == '+'))
        ++i;
    // Points are not counted here: "1.2.3px" yields the number "1.2.3", which ParseNumberText then
    // refuses.
    while (i < all.size() && (isDigit(all[i]) || all[i] == '.'))
        ++i;
    if (i < all.size() && (all[i] == 'e' || all[i] == 'E')) {
        // j looks ahead while i stays on the e, so the letter goes to the unit unless a digit is
        // found. For "12.5e3px" i moves from 4 to 6, leaving "px"; for "1em" it stays at 1,
        // leaving "em".
        size_t j = i + 1;
        if (j < all.size() && (all[j] == '-' || all[j] == '+'))
            ++j;
        if (j < all.size() && isDigit(all[j])) {
            while (j < all.size() && isDigit(all[j]))
                ++j;
            i = j;
        }
    }
    number = all.substr(0, i);
    unit = trimmed(Glimra::TextUtils::LowerAscii(all.substr(i)));
}

TGlimraCssLength Glimra::CssProperties::ParseLengthText(std::string_view text) {
    // Positions follow TGlimraCssUnits; "none" itself is no unit here.
    constexpr std::string_view kUnits =
        "none;%;in;cm;mm;em;ex;pt;pc;px;vw;vh;vmin;vmax;rem;ch;fr;cqw;cqh;cqi;cqb;cqmin;cqmax";
    std::string number, unit;
    SplitNumberUnit(text, number, unit);
    float value = 0;
    // Words such as "auto" have no leading number, so they end here as 0 px.
    if (!ParseNumberText(number, value))
        return TGlimraCssLength::Create(0, cssUnitsPx);
    int32_t position = Glimra::TextUtils::IndexInList(unit, kUnits, 0, ';');
    // The list position is cast straight to the enum, so "12px" gives 9 and the two orders must
    // change together. Position 0 is the word "none", which becomes px like a unit that is not
    // found.
    return TGlimraCssLength::Create(value, position <= 0 ? cssUnitsPx : TGlimraCssUnits(position));
}

float Glimra::CssProperties::ParseAngleText(std::string_view text) {
    std::string number, unit;
    SplitNumberUnit(text, number, unit);
    // Kept in double so that the factors below are applied before the one rounding to float.
    double value = ParseNumberOrZero(number);
    if (unit == "rad")
        return float(value * 180 / std::numbers::pi);
    if (unit == "turn")
        return float(value * 360);
    if (unit == "grad")
        return float(value * 0.9);
    // Reached by deg, by no unit and by unknown units alike, all read as degrees. Of the converted
    // ones, "0.25turn" and "100grad" both come to 90.
    return float(value);
}

std::vector<std::string> Glimra::CssProperties::SplitArguments(std::string_view text) {
    std::vector<std::string> pieces;
    int32_t depth = 0;
    size_t start = 0;
    // Takes the text from start up to end and moves start past the comma. Since empty pieces are
    // dropped, later arguments move forward: ", 5px" gives "5px" as the first piece.
    auto flush = [&](size_t end) {
        std::string piece = trimmed(text.substr(start, end - start));
        if (!piece.empty())
            pieces.push_back(std::move(piece));
        start = end + 1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')')
            --depth;
        else if (text[i] == ',' && depth <= 0)
            flush(i);
    }
    // The last piece has no comma behind it and would be lost without this call.
    flush(text.size());
    return pieces;
}

namespace {

using namespace Glimra::CssProperties;

TGlimraTransformOp translateOp() {
    TGlimraTransformOp op;
    op.Kind = tkTranslate;
    // Both offsets start at 0 px, so an axis the function does not name adds no shift.
    op.TranslateX = TGlimraCssLength::Create(0, cssUnitsPx);
    op.TranslateY = op.TranslateX;
    return op;
}

TGlimraTransformOp kindOp(TGlimraTransformKind kind) {
    TGlimraTransformOp op;
    op.Kind = kind;
    return op;
}

TGlimraTransformOp scaleOp(float sx, float sy) {
    TGlimraTransformOp op = kindOp(tkScale);
    // Both factors have to be set, because kindOp leaves m at 0 and a scale of 0 would flatten the
    // element.
    op.m[0] = sx;
    op.m[1] = sy;
    return op;
}

// The operation of one function, False when it adds nothing.
bool makeOp(const std::string& name, const std::vector<std::string>& args,
            TGlimraTransformOp& op) {
    size_t n = args.size();
    // Neither helper checks the index, so every branch tests n before it calls them. Names are
    // compared in lower case, which ParseTransformList sees to.
    auto number = [&](size_t i) { return ParseNumberOrZero(args[i]); };
    auto angle = [&](size_t i) { return ParseAngleText(args[i]); };
    if (name == "translate" || name == "translate3d" || name == "translatex") {
        op = translateOp();
        if (n >= 1)
            op.TranslateX = ParseLengthText(args[0]);
        // The z offset of translate3d is ignored, as is a second argument given to translatex.
        if (n >= 2 && name != "translatex")
            op.TranslateY = ParseLengthText(args[1]);
    } else if (name == "translatey") {
        op = translateOp();
        if (n >= 1)
            op.TranslateY = ParseLengthText(args[0]);
    } else if (name == "scale" || name == "scale3d") {
        float sx = n >= 1 ? number(0) : 1;
        // One factor applies to both axes: scale(2) stores 2 and 2, scale(2, 3) stores 2 and 3.
        // Without arguments both are 1, which changes nothing.
        op = scaleOp(sx, n >= 2 ? number(1) : sx);
    } else if (name == "scalex") {
        op = scaleOp(n >= 1 ? number(0) : 1, 1);
    } else if (name == "scaley") {
        op = scaleOp(1, n >= 1 ? number(0) : 1);
    } else if (name == "rotate" || name == "rotatez") {
        op = kindOp(tkRotate);
        // Without an argument the angle stays 0 and the operation is still added.
        if (n >= 1)
            op.m[0] = angle(0);
    } else if (name == "rotate3d") {
        if (n < 4 || number(0) != 0 || number(1) != 0 || number(2) == 0)
            return false; // only a turn about the z axis has a 2-D form
        op = kindOp(tkRotate);
        // Only the sign of z matters, not its size: rotate3d(0, 0, -2, 30deg) is stored as -30
        // degrees.
        op.m[0] = number(2) < 0 ? -angle(3) : angle(3);
    } else if (name == "rotatex" || name == "rotatey") {
        // Seen from the front, a turn about x or y only shortens the other axis.
        op = scaleOp(1, 1);
        // A turn about x scales y, which is m[1], and a turn about y scales m[0]. For
        // rotatex(60deg) the cosine is 0.5, so the height halves and the width keeps its factor 1.
        if (n >= 1)
            op.m[name == "rotatex" ? 1 : 0] = float(std::cos(angle(0) * std::numbers::pi / 180));
    } else if (name == "skew" || name == "skewx") {
        op = kindOp(tkSkew);
        if (n >= 1)
            op.m[0] = angle(0);
        if (n >= 2 && name == "skew")
            op.m[1] = angle(1);
    } else if (name == "skewy") {
        op = kindOp(tkSkew);
        if (n >= 1)
            op.m[1] = angle(0);
    } else if (name == "matrix" || name == "matrix3d") {
        static constexpr size_t kPlane[] = {0, 1, 4, 5, 12, 13}; // a, b, c, d, e, f of 4x4
        bool flat = name == "matrix";
        // Arguments beyond the needed 6 or 16 are ignored; with fewer, the indices read below
        // would run past the end of args.
        if (n < (flat ? 6u : 16u))
            return false;
        op = kindOp(tkMatrix);
        for (size_t i = 0; i < 6; ++i)
            op.m[i] = number(flat ? i : kPlane[i]);
    } else {
        return false;
    }
    return true;
}

} // namespace

TGlimraTransformOps Glimra::CssProperties::ParseTransformList(std::string_view text) {
    // The name and argument slices below are views into this copy, so it must stay unchanged while
    // the loop runs.
    std::string lower = Glimra::TextUtils::LowerAscii(std::string(text));
    TGlimraTransformOps ops;
    size_t i = 0;
    while (i < lower.size()) {
        char c = lower[i];
        // Line breaks are not skipped here; they fall into the name slice, where trimmed removes
        // them.
        if (c == ' ' || c == '\t' || c == ',') {
            ++i;
            continue;
        }
        size_t open = lower.find('(', i);
        // Text without a further parenthesis ends the list, so "none" gives no operations.
        if (open == std::string::npos)
            break;
        std::string name = trimmed(std::string_view(lower).substr(i, open - i));
        // Searches for the parenthesis that matches open, counting nested ones, so that
        // "translate(calc(1px + 2px), 3px)" is not cut at the inner one. If none matches, close
        // ends at the text's size: "rotate(45deg" still reads 45deg, and i then lies past the end
        // and stops the loop.
        size_t close = open + 1;
        int32_t depth = 1;
        for (; close < lower.size(); ++close) {
            if (lower[close] == '(')
                ++depth;
            else if (lower[close] == ')' && --depth == 0)
                break;
        }
        std::string_view arguments = std::string_view(lower).substr(open + 1, close - open - 1);
        TGlimraTransformOp op;
        // A refused function is left out while the rest of the list still counts:
        // "perspective(10px) rotate(5deg)" gives the rotation alone.
        if (makeOp(name, SplitArguments(arguments), op))
            ops.push_back(op);
        i = close + 1;
    }
    return ops;
}

namespace {

TGlimraCssLength originComponent(const std::string& word) {
    // Left and top give the same 0%, right and bottom the same 100%; the caller decides which axis
    // a word belongs to. Other words are read as lengths, so an unknown one becomes 0 px.
    if (word == "left" || word == "top")
        return TGlimraCssLength::Create(0, cssUnitsPercentage);
    if (word == "right" || word == "bottom")
        return TGlimraCssLength::Create(100, cssUnitsPercentage);
    if (word == "center")
        return TGlimraCssLength::Create(50, cssUnitsPercentage);
    return ParseLengthText(word);
}

} // namespace

void Glimra::CssProperties::ParseTransformOrigin(std::string_view text, TGlimraCssLength& x,
                                                 TGlimraCssLength& y) {
    // Set before any reading, so empty text leaves the centre and a single word changes only its
    // own axis.
    x = TGlimraCssLength::Create(50, cssUnitsPercentage);
    y = x;
    std::vector<std::string> words;
    Glimra::TextUtils::SplitTokens(trimmed(Glimra::TextUtils::LowerAscii(std::string(text))),
                                   words, " \t", "", "");
    if (words.empty())
        return;
    if (words.size() == 1) {
        // A single word is the x value unless it can only mean y: "20px" gives 20 px and 50%,
        // "top" gives 50% and 0%.
        if (words[0] == "top" || words[0] == "bottom")
            y = originComponent(words[0]);
        else
            x = originComponent(words[0]);
        return;
    }
    // Words may come in either order when one of them names its axis. "top left" and "center left"
    // are both swapped, the latter giving x 0% and y 50%. A third word is ignored.
    bool swapped = words[0] == "top" || words[0] == "bottom" || words[1] == "left" ||
                   words[1] == "right";
    x = originComponent(words[swapped ? 1 : 0]);
    y = originComponent(words[swapped ? 0 : 1]);
}
