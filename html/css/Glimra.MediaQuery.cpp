/*
 * Parses CSS media queries into condition trees and evaluates them against a set of media values.
 * Tokens are grouped into blocks and split at commas; parseQuery turns each group into a query,
 * with ConditionParser recursing through parentheses and parseFeature reading a single feature.
 * The feature table decides which names and values are accepted, and values become plain floats
 * while parsing, so evaluation only compares numbers. Results are three-valued until a query list
 * is matched, where unknown counts as no match.
 */
#include "Glimra.MediaQuery.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <utility>

using namespace Glimra::CssTokenizer;
using namespace Glimra::MediaQuery;
using Glimra::StringId::StringToId;
using Glimra::TextUtils::EqualsLowerAscii;
using Glimra::TextUtils::LowerAscii;

namespace {

using TokenSpan = std::span<TGlimraCssToken* const>;

constexpr uint8_t kRange = 0;
constexpr uint8_t kDiscrete = 1;
constexpr uint8_t kLengthValue = 0;
constexpr uint8_t kRatioValue = 1;
constexpr uint8_t kResolutionValue = 2;
constexpr uint8_t kIntegerValue = 3;
constexpr uint8_t kKeywordValue = 4;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Built once, on first use, and not changed afterwards, so references to its entries stay valid
// for the rest of the program. Names are stored in lower case and looked up as they are, so
// callers lower them first. The transparent comparator lets a string_view be looked up without
// building a string.
const std::map<std::string, TMfInfo, std::less<>>& featureTable() {
    static const std::map<std::string, TMfInfo, std::less<>> table = [] {
        std::map<std::string, TMfInfo, std::less<>> t;
        auto add = [&](const char* name, uint8_t kind, uint8_t type,
                       std::vector<const char*> keywords = {}) {
            TMfInfo info{kind, type, {}, true};
            // Keywords are kept as interned ids, which convertValue compares with the id of the
            // lowered token text.
            for (const char* keyword : keywords)
                info.Keywords.push_back(StringToId(keyword));
            t[name] = info;
        };
        add("width", kRange, kLengthValue);
        add("height", kRange, kLengthValue);
        add("aspect-ratio", kRange, kRatioValue);
        add("orientation", kDiscrete, kKeywordValue, {"portrait", "landscape"});
        add("prefers-color-scheme", kDiscrete, kKeywordValue, {"light", "dark"});
        add("hover", kDiscrete, kKeywordValue, {"none", "hover"});
        add("any-hover", kDiscrete, kKeywordValue, {"none", "hover"});
        add("pointer", kDiscrete, kKeywordValue, {"none", "coarse", "fine"});
        add("any-pointer", kDiscrete, kKeywordValue, {"none", "coarse", "fine"});
        add("prefers-reduced-motion", kDiscrete, kKeywordValue, {"no-preference", "reduce"});
        add("resolution", kRange, kResolutionValue);
        add("color", kRange, kIntegerValue);
        add("color-index", kRange, kIntegerValue);
        add("monochrome", kRange, kIntegerValue);
        add("device-width", kRange, kLengthValue);
        add("device-height", kRange, kLengthValue);
        add("device-aspect-ratio", kRange, kRatioValue);
        return t;
    }();
    return table;
}

// The subtraction swaps true and false, which relies on the two being 0 and 1; unknown has to be
// caught first because its negation is still unknown.
uint8_t notValue(uint8_t v) { return v == kUnknown ? kUnknown : uint8_t(1 - v); }
// False decides the result even beside an unknown operand, so an unrecognised part cannot rescue a
// condition that has already failed.
uint8_t andValue(uint8_t a, uint8_t b) {
    if (a == kFalse || b == kFalse)
        return kFalse;
    return a == kTrue && b == kTrue ? kTrue : kUnknown;
}
uint8_t orValue(uint8_t a, uint8_t b) {
    if (a == kTrue || b == kTrue)
        return kTrue;
    return a == kUnknown || b == kUnknown ? kUnknown : kFalse;
}

bool isIdentNamed(const TGlimraCssToken* token, std::string_view lower) {
    return token && token->Kind == kIdent && EqualsLowerAscii(token->Name, lower);
}

// Functions and blocks inside must not hold bad strings, bad urls or stray closing brackets.
bool passesNestedTest(const TGlimraCssTokenList& tokens) {
    for (const auto& token : tokens) {
        switch (token->Kind) {
        case kBadString:
        case kBadUrl:
        case ')':
        case ']':
        case '}':
            return false;
        default:
            if (token->IsFunctionOrBlock() && !token->Children.empty() &&
                !passesNestedTest(token->Children))
                return false;
        }
    }
    return true;
}

// The pointers are valid only while the token list lives and keeps its tokens; no ownership moves.
std::vector<TGlimraCssToken*> borrow(const TGlimraCssTokenList& tokens) {
    std::vector<TGlimraCssToken*> pointers;
    pointers.reserve(tokens.size());
    for (const auto& token : tokens)
        pointers.push_back(token.get());
    return pointers;
}

// A value as written: one token, or a ratio of two numbers.
struct RawValue {
    // Set whenever readValue returns non-zero, and convertValue dereferences it without a test.
    // Both pointers refer to tokens owned elsewhere.
    const TGlimraCssToken* first = nullptr;
    const TGlimraCssToken* second = nullptr; // the divisor of a ratio
};

bool isNonNegativeNumber(const TGlimraCssToken* token) {
    return token && token->Kind == kNumber && token->Number >= 0;
}

// Reads a value at pos; the number of tokens used, 0 when there is none.
size_t readValue(TokenSpan tokens, size_t pos, RawValue& value) {
    if (pos >= tokens.size())
        return 0;
    const TGlimraCssToken* token = tokens[pos];
    // The ratio is tried before the single number, or "16/9" would be read as 16. With a negative
    // divisor, as in "16/-9", only the 16 is used, and the callers reject the feature because
    // tokens are left over.
    if (isNonNegativeNumber(token) && pos + 2 < tokens.size() && tokens[pos + 1]->Kind == '/' &&
        isNonNegativeNumber(tokens[pos + 2])) {
        value = {token, tokens[pos + 2]};
        return 3;
    }
    if (token->Kind == kNumber || token->Kind == kDimension || token->Kind == kIdent) {
        value = {token, nullptr};
        return 1;
    }
    return 0;
}

// Reads a comparison at pos; the number of tokens used, 0 when there is none.
size_t readOperator(TokenSpan tokens, size_t pos, int32_t& op) {
    if (pos >= tokens.size())
        return 0;
    int32_t kind = tokens[pos]->Kind;
    if (kind == '=') {
        op = '=';
        return 1;
    }
    if (kind != '<' && kind != '>')
        return 0;
    // "<=" arrives as two tokens, '<' and '=', which must be direct neighbours to be joined here;
    // the length returned tells the caller where the next part starts.
    if (pos + 1 < tokens.size() && tokens[pos + 1]->Kind == '=') {
        op = kind == '<' ? kLessEqual : kGreaterEqual;
        return 2;
    }
    op = kind;
    return 1;
}

// Turns a comparison round for swapped operands: "600px <= width" means the same as "width >=
// 600px". Equality reads the same both ways and is returned unchanged.
int32_t flipped(int32_t op) {
    switch (op) {
    case kLessEqual:
        return kGreaterEqual;
    case kGreaterEqual:
        return kLessEqual;
    case '<':
        return '>';
    case '>':
        return '<';
    default:
        return op;
    }
}

// A number without a unit is a length only when it is zero. Font-relative units use fixed factors
// rather than any element's font, so 40em gives 40 * 16 = 640. The result can be written even when
// false is returned.
bool convertLength(const TGlimraCssToken& token, float& out) {
    if (token.Kind == kNumber) {
        out = 0;
        return token.Number == 0;
    }
    if (token.Kind != kDimension)
        return false;
    static const std::map<std::string, double, std::less<>> factors = {
        {"in", 96},   {"cm", 37.79527559055118}, {"mm", 3.7795275590551185},
        {"em", 16},   {"rem", 16},               {"ex", 8},
        {"ch", 8},    {"pt", 1.3333333333333333}, {"pc", 16},
        {"px", 1},    {"vw", 1},                 {"vh", 1},
        {"vmin", 1},  {"vmax", 1}};
    auto it = factors.find(LowerAscii(token.Name));
    if (it == factors.end())
        return false;
    out = float(double(token.Number) * it->second);
    return true;
}

// Converts a raw value to the one float that evaluation compares, according to the feature's value
// type, and fails when the token does not suit that type. A second number is accepted only for
// ratios.
bool convertValue(const RawValue& raw, const TMfInfo& info, float& out) {
    const TGlimraCssToken& token = *raw.first;
    switch (info.ValueType) {
    case kLengthValue:
        return !raw.second && convertLength(token, out);
    case kRatioValue:
        if (!isNonNegativeNumber(&token))
            return false;
        if (!raw.second) {
            out = token.Number;
            return true;
        }
        // "16/9" becomes about 1.7778. A zero divisor gives infinity instead of a division by
        // zero.
        out = raw.second->Number == 0 ? kInfinity : token.Number / raw.second->Number;
        return true;
    case kResolutionValue: {
        if (raw.second)
            return false;
        if (isIdentNamed(&token, "infinite")) {
            out = kInfinity;
            return true;
        }
        if (token.Kind != kDimension || token.Number < 0)
            return false;
        std::string unit = LowerAscii(token.Name);
        // Resolutions are held in dots per inch, so 2dppx becomes 2 * 96 = 192 and 100dpcm becomes
        // 254. A factor of 0 marks an unknown unit.
        double factor = unit == "dpi" ? 1 : unit == "dpcm" ? 2.54 : unit == "dppx" || unit == "x" ? 96 : 0;
        if (factor == 0)
            return false;
        out = float(double(token.Number) * factor);
        return true;
    }
    case kIntegerValue:
        if (raw.second || token.Kind != kNumber)
            return false;
        out = token.Number;
        return true;
    case kKeywordValue: {
        if (raw.second || token.Kind != kIdent)
            return false;
        int32_t id = StringToId(LowerAscii(token.Name));
        for (int32_t keyword : info.Keywords)
            if (keyword == id) {
                // The id travels in the same float field as numeric values; actualValue supplies
                // ids too, so keywords are compared as numbers.
                out = float(id);
                return true;
            }
        return false;
    }
    }
    return false;
}

// A range feature's name token: an ident other than "infinite".
const TMfInfo* rangeFeatureName(const TGlimraCssToken* token, std::string& name) {
    // "infinite" is a resolution value, so excluding it here keeps it from being taken for a
    // feature name in a comparison such as "infinite > resolution".
    if (!token || token->Kind != kIdent || isIdentNamed(token, "infinite"))
        return nullptr;
    name = LowerAscii(token->Name);
    const TMfInfo& info = FeatureInfo(name);
    // Discrete features are refused, as they have no order for '<' or '>' to test. The pointer
    // refers to the static table and needs no release.
    return info.Valid && info.Kind == kRange ? &info : nullptr;
}

// Needs at least one token, since tokens[0] is read at once. The name-first form is tried, then
// the value-first forms. The feature may be partly filled when false is returned, so the caller
// must discard it.
bool parseRangeFeature(TokenSpan tokens, TGlimraMediaFeature& feature) {
    RawValue value, value2;
    int32_t op = 0, op2 = 0;
    std::string name;
    size_t n = tokens.size();
    // name op value
    if (const TMfInfo* info = rangeFeatureName(tokens[0], name)) {
        size_t opLength = readOperator(tokens, 1, op);
        size_t valueLength = opLength ? readValue(tokens, 1 + opLength, value) : 0;
        // The lengths must add up to the whole span, so trailing tokens fail the form. "width >=
        // 600px" has four tokens: one for the name, two for the operator and one for the value.
        if (valueLength && 1 + opLength + valueLength == n &&
            convertValue(value, *info, feature.Value)) {
            feature.Name = name;
            feature.Operator = op;
            return true;
        }
    }
    size_t valueLength = readValue(tokens, 0, value);
    if (!valueLength)
        return false;
    size_t opLength = readOperator(tokens, valueLength, op);
    if (!opLength)
        return false;
    size_t namePos = valueLength + opLength;
    const TMfInfo* info = namePos < n ? rangeFeatureName(tokens[namePos], name) : nullptr;
    if (!info)
        return false;
    // value op name
    if (namePos + 1 == n) {
        if (!convertValue(value, *info, feature.Value))
            return false;
        feature.Name = name;
        // The feature is stored as if its name came first, which is the order evaluateFeature uses
        // when there is no second operator.
        feature.Operator = flipped(op);
        return true;
    }
    // value op name op value, both operators pointing the same way
    size_t op2Length = readOperator(tokens, namePos + 1, op2);
    if (!op2Length)
        return false;
    auto isLess = [](int32_t o) { return o == '<' || o == kLessEqual; };
    auto isGreater = [](int32_t o) { return o == '>' || o == kGreaterEqual; };
    // Both comparisons must run the same way, so "400px < width > 200px" is refused, and so is '='
    // on either side, being neither less nor greater.
    if (!((isLess(op) && isLess(op2)) || (isGreater(op) && isGreater(op2))))
        return false;
    size_t value2Pos = namePos + 1 + op2Length;
    // The second test is needed because readValue returns 0 at the end of the span: for "400px <
    // width <" value2Pos equals n, and 0 + n would pass the first test.
    if (readValue(tokens, value2Pos, value2) + value2Pos != n || value2Pos >= n)
        return false;
    if (!convertValue(value, *info, feature.Value) || !convertValue(value2, *info, feature.Value2))
        return false;
    feature.Name = name;
    // Unlike the single form, the first operator is not flipped: "400px <= width < 800px" keeps
    // 400 with <= and 800 with <, and evaluateFeature puts the first value on the left.
    feature.Operator = op;
    feature.Operator2 = op2;
    return true;
}

bool parseFeature(TokenSpan tokens, TGlimraMediaFeature& feature) {
    if (tokens.empty())
        return false;
    size_t n = tokens.size();
    // A bare name asks whether the feature has anything but its neutral value, so it is stored as
    // "not equal" to 0 or to a neutral keyword.
    if (n == 1) {
        if (tokens[0]->Kind != kIdent)
            return false;
        std::string name = LowerAscii(tokens[0]->Name);
        const TMfInfo& info = FeatureInfo(name);
        if (!info.Valid)
            return false;
        feature.Name = name;
        feature.Value = 0;
        if (info.ValueType == kKeywordValue) {
            int32_t none = StringToId("none");
            int32_t noPreference = StringToId("no-preference");
            feature.Value = float(none);
            // The neutral keyword is "no-preference" for a feature that lists it, otherwise
            // "none". A feature listing neither, such as orientation, is compared with "none" and
            // so holds for both of its keywords.
            for (int32_t keyword : info.Keywords)
                if (keyword == noPreference)
                    feature.Value = float(noPreference);
        }
        feature.Operator = kNotEqual;
        return true;
    }
    if (tokens[0]->Kind == kIdent && tokens[1]->Kind == ':') {
        RawValue value;
        // The test for n == 2 rejects "width:" with no value, where readValue returns 0 and 0 + 2
        // would equal n.
        if (readValue(tokens, 2, value) + 2 != n || n == 2)
            return false;
        std::string name = LowerAscii(tokens[0]->Name);
        int32_t op = '=';
        if (name.size() >= 5 && (name.starts_with("min-") || name.starts_with("max-"))) {
            // The second letter separates "min-" from "max-". "min-width: 600px" is stored as
            // width with >= and 600, the same as "width >= 600px". The prefix is valid only on
            // range features, so "min-hover" fails.
            op = name[1] == 'i' ? kGreaterEqual : kLessEqual;
            name = name.substr(4);
            const TMfInfo& info = FeatureInfo(name);
            if (!info.Valid || info.Kind != kRange)
                return false;
        }
        // Looked up by the name left after any prefix is cut, since the table holds only
        // unprefixed names.
        const TMfInfo& info = FeatureInfo(name);
        if (!info.Valid || !convertValue(value, info, feature.Value))
            return false;
        feature.Name = name;
        feature.Operator = op;
        return true;
    }
    // The shortest comparison is a name, an operator and a value, three tokens.
    return n >= 3 && parseRangeFeature(tokens, feature);
}

// Recursive parser for conditions: parseCondition reads a chain of parenthesised items and
// parseInParens opens each one with a new parser one level deeper. The depth cap keeps heavily
// nested input from exhausting the stack.
class ConditionParser {
public:
    explicit ConditionParser(int32_t depth = 0) : m_depth(depth) {}

    // Parses from pos; on success pos is just past the condition.
    std::unique_ptr<TGlimraMediaCondition> parseCondition(TokenSpan tokens, size_t& pos,
                                                          bool orAllowed) {
        auto condition = std::make_unique<TGlimraMediaCondition>();
        if (pos < tokens.size() && isIdentNamed(tokens[pos], "not")) {
            TGlimraMediaInParens item;
            if (pos + 1 >= tokens.size() || !parseInParens(*tokens[pos + 1], item))
                return nullptr;
            // "not" takes exactly one item and ends the condition, so in "not (hover) and (color)"
            // pos stops at "and" and the callers reject the unused tokens.
            condition->Operator = sidNot;
            condition->Items.push_back(std::move(item));
            pos += 2;
            return condition;
        }
        TGlimraMediaInParens first;
        if (pos >= tokens.size() || !parseInParens(*tokens[pos], first))
            return nullptr;
        condition->Items.push_back(std::move(first));
        ++pos;
        bool usedAnd = false, usedOr = false;
        while (pos < tokens.size()) {
            // The first keyword fixes the kind of the chain: "and" and "or" cannot be mixed at one
            // level without parentheses. The loop stops at the offending keyword with pos on it,
            // and the callers' check for full use of the span turns that into a failure.
            bool isAnd = isIdentNamed(tokens[pos], "and") && !usedOr;
            bool isOr = isIdentNamed(tokens[pos], "or") && orAllowed && !usedAnd;
            if (!isAnd && !isOr)
                break;
            TGlimraMediaInParens item;
            if (pos + 1 >= tokens.size() || !parseInParens(*tokens[pos + 1], item))
                break;
            usedAnd = usedAnd || isAnd;
            usedOr = usedOr || isOr;
            condition->Operator = isAnd ? sidAnd : sidOr;
            condition->Items.push_back(std::move(item));
            pos += 2;
        }
        return condition;
    }

private:
    // Fills item with Kind 0 for a feature, 1 for a nested condition or 2 for content that is well
    // formed but not understood. Kind 2 is still a successful parse and later evaluates to
    // unknown, so one unfamiliar item does not make the whole query malformed.
    bool parseInParens(const TGlimraCssToken& token, TGlimraMediaInParens& item) {
        if (token.Kind == kFunctionValue) {
            item.Kind = 2;
            return token.Children.empty() || passesNestedTest(token.Children);
        }
        if (token.Kind != kParenBlock || m_depth >= TGlimraCssParser::kMaxDepth)
            return false;
        // This vector backs the span and must outlive both parse attempts below.
        std::vector<TGlimraCssToken*> children = borrow(token.Children);
        TokenSpan span(children);
        size_t pos = 0;
        ConditionParser inner(m_depth + 1);
        // The condition is tried first and must use all the tokens. "(width > 1px)" fails as a
        // condition because its first token is no block, and is then read as a feature.
        if (auto nested = inner.parseCondition(span, pos, true); nested && pos == span.size()) {
            item.Kind = 1;
            item.Condition = std::move(nested);
            return true;
        }
        if (parseFeature(span, item.Feature)) {
            item.Kind = 0;
            return true;
        }
        // A failed parseFeature may have left values behind, so they are cleared before the item
        // is marked as not understood.
        item.Feature = {};
        item.Kind = 2;
        return token.Children.empty() || passesNestedTest(token.Children);
    }

    int32_t m_depth;
};

// Tries the group as a bare condition, then as a media type with an optional condition after
// "and". Either way the whole group must be used.
TGlimraMediaQuery parseQuery(TokenSpan group) {
    TGlimraMediaQuery query;
    size_t pos = 0;
    if (auto condition = ConditionParser().parseCondition(group, pos, true);
        condition && pos == group.size()) {
        query.IsNot = false;
        // A condition without a media type applies to all media, for which 1 is the number given
        // by the list below.
        query.MediaType = 1;
        query.Condition = std::move(condition);
        return query;
    }
    // Kept apart from query, which is already partly filled when a later check fails. Each
    // malformed group returns this untouched default object, so one bad group does not affect the
    // others in the list.
    TGlimraMediaQuery notAll;
    pos = 0;
    bool isNot = false;
    // "not (hover)" was already taken as a condition above; this branch serves "not screen", where
    // the negation covers the type and its condition together. An empty group is passed as a null
    // token, which isIdentNamed answers with false.
    if (isIdentNamed(group.empty() ? nullptr : group[0], "not")) {
        isNot = true;
        ++pos;
    } else if (isIdentNamed(group.empty() ? nullptr : group[0], "only")) {
        ++pos;
    }
    if (pos >= group.size() || group[pos]->Kind != kIdent)
        return notAll;
    std::string type = LowerAscii(group[pos]->Name);
    if (type == "only" || type == "not" || type == "and" || type == "or" || type == "layer")
        return notAll;
    query.IsNot = isNot;
    // The +1 makes "all" 1, "print" 2 and "screen" 3, and turns the -1 for an unlisted type into
    // 0. Evaluate compares against these numbers, so the order of the list matters.
    query.MediaType = Glimra::TextUtils::IndexInList(
                          type, "all;print;screen;tty;tv;projection;handheld;braille;embossed;"
                                "aural;speech", -1, ';') + 1;
    ++pos;
    if (pos == group.size())
        return query;
    if (!isIdentNamed(group[pos], "and"))
        return notAll;
    ++pos;
    // "or" is not allowed at this level, so "screen and (hover) or (color)" stops at "or" and is
    // rejected; inside parentheses it is allowed again.
    auto condition = ConditionParser().parseCondition(group, pos, false);
    if (!condition || pos != group.size())
        return notAll;
    query.Condition = std::move(condition);
    return query;
}

// Values closer than 0.00001 count as equal for the operators that include or exclude equality.
// This lets a ratio stored as a float, such as 16/9, equal 1920 / 1080 computed in double.
bool compare(double actual, int32_t op, double expected) {
    if (std::fabs(actual - expected) < 1e-5) {
        if (op == kLessEqual || op == kGreaterEqual || op == '=')
            return true;
        if (op == kNotEqual)
            return false;
    }
    switch (op) {
    case kLessEqual:
        return actual <= expected;
    case kGreaterEqual:
        return actual >= expected;
    case kNotEqual:
        return actual != expected;
    case '<':
        return actual < expected;
    case '=':
        return actual == expected;
    case '>':
        return actual > expected;
    default:
        return false;
    }
}

// The actual value of a feature; false when the feature has no value (as a zero-height
// aspect ratio without width).
bool actualValue(const std::string& name, const TGlimraMediaValues& values, double& out) {
    auto ratio = [&](float width, float height) {
        if (height != 0) {
            out = double(width) / height;
            return true;
        }
        // A zero height with some width stands for a very wide ratio, large enough to exceed
        // ordinary limits; with no width either there is no ratio, and the feature is false
        // whatever the comparison.
        out = 1e9;
        return width > 0;
    };
    // Each name in featureTable needs a branch here, or the feature parses but is false in
    // evaluation. Keyword branches must yield the same ids that StringToId gives the table's
    // keywords. Equal width and height count as portrait.
    if (name == "width")
        out = values.Width;
    else if (name == "height")
        out = values.Height;
    else if (name == "aspect-ratio")
        return ratio(values.Width, values.Height);
    else if (name == "orientation")
        out = values.Width > values.Height ? sidLandscape : sidPortrait;
    else if (name == "prefers-color-scheme")
        out = values.ColorScheme == 1 ? sidDark : sidLight;
    else if (name == "hover" || name == "any-hover")
        out = StringToId("hover");
    else if (name == "pointer" || name == "any-pointer")
        out = StringToId("fine");
    else if (name == "prefers-reduced-motion")
        out = StringToId("no-preference");
    else if (name == "resolution")
        out = values.Resolution;
    else if (name == "color")
        out = values.ColorBits;
    else if (name == "color-index")
        out = values.ColorIndex;
    else if (name == "monochrome")
        out = values.MonochromeBits;
    else if (name == "device-width")
        out = values.DeviceWidth;
    else if (name == "device-height")
        out = values.DeviceHeight;
    else if (name == "device-aspect-ratio")
        return ratio(values.DeviceWidth, values.DeviceHeight);
    else
        return false;
    return true;
}

bool evaluateFeature(const TGlimraMediaFeature& feature, const TGlimraMediaValues& values) {
    double actual = 0;
    if (!actualValue(feature.Name, values, actual))
        return false;
    // Operator2 is non-zero only for the two-sided form. With 400 <= width < 800 and a width of
    // 640, this tests 400 <= 640 and then 640 < 800.
    if (feature.Operator2 != 0)
        return compare(feature.Value, feature.Operator, actual) &&
               compare(actual, feature.Operator2, feature.Value2);
    return compare(actual, feature.Operator, feature.Value);
}

// Declared ahead because evaluateInParens and evaluateCondition call each other for nested
// conditions.
uint8_t evaluateCondition(const TGlimraMediaCondition& condition, const TGlimraMediaValues& values);

uint8_t evaluateInParens(const TGlimraMediaInParens& item, const TGlimraMediaValues& values) {
    switch (item.Kind) {
    case 0:
        return evaluateFeature(item.Feature, values) ? kTrue : kFalse;
    case 1:
        return item.Condition ? evaluateCondition(*item.Condition, values) : kUnknown;
    default:
        return kUnknown;
    }
}

// Folds the items with three-valued logic and stops once the result can no longer change: at true
// for "or", at false for "and". A single item passes through either fold with its own result.
uint8_t evaluateCondition(const TGlimraMediaCondition& condition,
                          const TGlimraMediaValues& values) {
    if (condition.Operator == sidNot)
        return condition.Items.empty() ? kUnknown
                                       : notValue(evaluateInParens(condition.Items[0], values));
    if (condition.Operator == sidOr) {
        uint8_t result = kFalse;
        for (const auto& item : condition.Items) {
            result = orValue(result, evaluateInParens(item, values));
            if (result == kTrue)
                break;
        }
        return result;
    }
    uint8_t result = kTrue;
    for (const auto& item : condition.Items) {
        result = andValue(result, evaluateInParens(item, values));
        if (result == kFalse)
            break;
    }
    return result;
}

} // namespace

// A type numbered above 3, or 0 for an unlisted one, does not match, so "not tv" is true. The
// negation is applied last, over type and condition together: "not screen and (min-width: 600px)"
// holds on a screen 500 wide. An unknown result stays unknown when negated.
uint8_t TGlimraMediaQuery::Evaluate(const TGlimraMediaValues& values) const {
    bool typeMatches = MediaType == 1 || ((MediaType == 2 || MediaType == 3) &&
                                          MediaType == int32_t(values.MediaType));
    uint8_t result = kFalse;
    if (typeMatches)
        result = Condition ? andValue(kTrue, evaluateCondition(*Condition, values)) : kTrue;
    return IsNot ? notValue(result) : result;
}

std::unique_ptr<TGlimraMediaQueryList> TGlimraMediaQueryList::Parse(
    const TGlimraCssTokenList& tokens) {
    // The parsing step below rewrites its list in place, so it works on a copy and leaves the
    // caller's tokens alone.
    TGlimraCssTokenList copy;
    Glimra::CssParser::CopyTokens(tokens, copy);
    Glimra::CssParser::ParseComponentValueList(
        copy, Glimra::CssParser::kBuildComponentValues | Glimra::CssParser::kRemoveWhitespace,
        [](const TGlimraCssToken* before, const TGlimraCssToken* after) {
            // "< =" must not read as "<=".
            return before && after && (before->Kind == '<' || before->Kind == '>') &&
                   after->Kind == '=';
        });
    auto list = std::make_unique<TGlimraMediaQueryList>();
    // No tokens means no queries, and Matches treats such a list as true, so an empty media list
    // applies everywhere.
    if (copy.empty())
        return list;
    // Blocks are built before the split, so a comma inside parentheses does not end a group. The
    // groups refer to tokens in the copy, which must stay alive through this loop.
    for (const auto& group : Glimra::CssParser::SplitByComma(copy))
        list->Queries.push_back(parseQuery(TokenSpan(group)));
    return list;
}

// Commas act as "or": one query that is definitely true is enough. An unknown result is not a
// match, and this is where the three values shrink to two.
bool TGlimraMediaQueryList::Matches(const TGlimraMediaValues& values) const {
    if (Queries.empty())
        return true;
    for (const auto& query : Queries)
        if (query.Evaluate(values) == kTrue)
            return true;
    return false;
}

// The raw pointer must be taken before the move empties the parameter. The list must not be null,
// since Evaluate dereferences each stored pointer.
void TGlimraMediaQueryListList::Add(std::unique_ptr<TGlimraMediaQueryList> list) {
    m_lists.push_back(list.get());
    m_owned.push_back(std::move(list));
}

// Only ownership is handed over: m_lists keeps its pointers and Evaluate still reads through them,
// so the receiver has to keep the lists alive as long as this object is evaluated. A second call
// returns nothing unless lists were added in between.
std::vector<std::unique_ptr<TGlimraMediaQueryList>> TGlimraMediaQueryListList::ReleaseLists() {
    return std::exchange(m_owned, {});
}

// The lists are joined as "and", while the queries inside each one are alternatives. Without any
// lists the result is true.
bool TGlimraMediaQueryListList::Evaluate(const TGlimraMediaValues& values) const {
    for (const TGlimraMediaQueryList* list : m_lists)
        if (!list->Matches(values))
            return false;
    return true;
}

// Returns whether the outcome differs from the stored one, not whether the lists match. The new
// outcome is stored, so calling again with the same values and lists returns false.
bool TGlimraMediaQueryListList::ApplyMediaFeatures(const TGlimraMediaValues& values) {
    bool matched = Evaluate(values);
    bool changed = matched != m_matched;
    m_matched = matched;
    return changed;
}

namespace Glimra::MediaQuery {

std::unique_ptr<TGlimraMediaQueryList> ParseMediaQueryList(std::string_view text) {
    TGlimraCssTokenList tokens = Tokenize(text);
    return TGlimraMediaQueryList::Parse(tokens);
}

// Returns a shared entry for names not in the table instead of failing; callers check Valid before
// using the rest. Both results are static, so the reference may be kept.
const TMfInfo& FeatureInfo(std::string_view name) {
    static const TMfInfo unknown;
    const auto& table = featureTable();
    auto it = table.find(name);
    return it == table.end() ? unknown : it->second;
}

} // namespace Glimra::MediaQuery
