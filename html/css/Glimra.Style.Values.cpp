// The value grammars of Glimra.Style: lengths and math functions, angles, keywords, colours,
// URLs, positions, box values, fonts, grid tracks and lines, alignment and the bit sets.

#include "Glimra.Style.h"

#include "Glimra.CssParser.h"
#include "Glimra.Style.Internal.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Glimra::CssTokenizer;
using namespace Glimra::Style;
using namespace Glimra::Style::Internal;
using Glimra::TextUtils::IndexInList;
using Glimra::TextUtils::LowerAscii;

namespace {

// Context for em, rem, ex, ch and viewport units inside math functions. CalcContextScope sets it
// for the current thread only; while it is null, CalcEvaluator fails on those units instead of
// guessing a size.
thread_local const TGlimraCalcContext* t_calcContext = nullptr;

// The order is significant: ParseLength casts the list position plus one to TGlimraCssUnits, so
// "%" at 0 becomes 1 and "px" at 8 becomes 9. Adding or moving a unit here means changing the enum
// to match.
constexpr std::string_view kLengthUnits =
    "%;in;cm;mm;em;ex;pt;pc;px;vw;vh;vmin;vmax;rem;ch;fr;cqw;cqh;cqi;cqb;cqmin;cqmax";
// These are the units that CalcEvaluator::dimension resolves through the context. Keep the two in
// step, or holdsRelativeMath will overlook values that depend on it.
constexpr std::string_view kRelativeUnits = "em;rem;ex;ch;vw;vh;vmin;vmax";

// Works in double and limits the result before narrowing, so a long chain of products can't reach
// infinity, and a later subtraction can't turn two infinities into NaN.
float clampPart(double x) {
    return float(std::clamp(x, -1e30, 1e30));
}

// A running result with two separate parts, because the size a percentage refers to isn't known
// while parsing: 100% - 20px is held as Absolute -20 and Percent 100. Absolute is in pixels,
// unless IsNumber is set, when it is a plain number.
struct CalcValue {
    float Absolute = 0;
    float Percent = 0;
    bool IsNumber = false;
};

// calc() arithmetic over one argument list; nested calc() and parentheses recurse.
class CalcEvaluator {
public:
    // Keeps a reference to the token list, which must outlive the evaluator. With numbersArePixels
    // set, a bare 10 is read as 10px, as ParseMathFunction wants; EvaluateCalc passes false and
    // keeps numbers and lengths apart.
    CalcEvaluator(const TGlimraCssTokenList& tokens, bool numbersArePixels)
        : m_tokens(tokens), m_numbersArePixels(numbersArePixels) {}

    void skipWhitespace() {
        while (m_pos < m_tokens.size() && m_tokens[m_pos]->Kind == kWhitespace)
            ++m_pos;
    }
    const TGlimraCssToken* peek() const {
        return m_pos < m_tokens.size() ? m_tokens[m_pos].get() : nullptr;
    }
    void skipToken() { ++m_pos; }

    // Handles + and -, taking each operand from product so that * and / bind tighter: 2px + 3 *
    // 4px gives 14px. It succeeds at the first token that continues neither level and leaves that
    // token unread, which is how ParseMathFunction finds its commas.
    bool sum(CalcValue& out) {
        skipWhitespace();
        if (!product(out))
            return false;
        for (;;) {
            size_t mark = m_pos;
            skipWhitespace();
            const TGlimraCssToken* op = peek();
            if (!isDelim(op, '+') && !isDelim(op, '-')) {
                m_pos = mark;
                return true;
            }
            bool minus = op->Kind == '-';
            ++m_pos;
            skipWhitespace();
            CalcValue right;
            if (!product(right))
                return false;
            // A number and a length can be added only when the number is zero: 0 + 5px gives 5px,
            // while 2 + 5px fails. The result is then a length, whichever side the zero was on.
            if (out.IsNumber != right.IsNumber) {
                const CalcValue& number = out.IsNumber ? out : right;
                if (number.Absolute != 0)
                    return false;
                out.IsNumber = false;
            }
            double sign = minus ? -1.0 : 1.0;
            out.Absolute = clampPart(double(out.Absolute) + sign * right.Absolute);
            out.Percent = clampPart(double(out.Percent) + sign * right.Percent);
        }
    }

private:
    // Applies * and / from left to right, so 12px / 2 * 3 is 18px. The evaluator ends up on the
    // first token that is neither operator, past any whitespace.
    bool product(CalcValue& out) {
        if (!operand(out))
            return false;
        for (;;) {
            skipWhitespace();
            const TGlimraCssToken* op = peek();
            if (!isDelim(op, '*') && !isDelim(op, '/'))
                return true;
            bool divide = op->Kind == '/';
            ++m_pos;
            CalcValue right;
            if (!operand(right))
                return false;
            // The divisor must be a plain number other than zero. Both parts are divided, so (100%
            // - 20px) / 2 becomes 50% - 10px.
            if (divide) {
                if (!right.IsNumber || right.Absolute == 0)
                    return false;
                out.Absolute = clampPart(double(out.Absolute) / right.Absolute);
                out.Percent = clampPart(double(out.Percent) / right.Absolute);
            } else if (right.IsNumber) {
                out.Absolute = clampPart(double(out.Absolute) * right.Absolute);
                out.Percent = clampPart(double(out.Percent) * right.Absolute);
            } else {
                // The right side is a length here, so the left one has to be the plain factor. Its
                // value is saved first because out.Absolute is overwritten before Percent is
                // computed, and the product of 2 * 3px is a length, no longer a number.
                if (!out.IsNumber)
                    return false;
                double factor = out.Absolute;
                out.Absolute = clampPart(factor * right.Absolute);
                out.Percent = clampPart(factor * right.Percent);
                out.IsNumber = false;
            }
        }
    }

    // Reads one value. A nested calc() or a parenthesis is a single token whose content sits in
    // Children, so an inner evaluator with its own position handles it and this one just moves
    // past the token.
    bool operand(CalcValue& out) {
        skipWhitespace();
        const TGlimraCssToken* token = peek();
        if (!token)
            return false;
        ++m_pos;
        // The cases below fill in only the part they need, so the other part and the flag must
        // start from zero and false.
        out = {};
        if (isFunction(token, "calc") || token->Kind == kParenBlock) {
            CalcEvaluator inner(token->Children, m_numbersArePixels);
            return inner.sum(out);
        }
        switch (token->Kind) {
        case kNumber:
            out.Absolute = token->Number;
            out.IsNumber = !m_numbersArePixels;
            return true;
        case kPercentage:
            out.Percent = token->Number;
            return true;
        case kDimension:
            return dimension(token, out);
        default:
            return false;
        }
    }

    // Converts a dimension to pixels, taking 96 pixels to the inch: 12pt is 12 * 96 / 72 = 16px.
    // Absolute units are tested first because they work without a context; the rest fail when
    // there is none. Units such as fr and the container units aren't handled and make the
    // expression fail.
    static bool dimension(const TGlimraCssToken* token, CalcValue& out) {
        std::string unit = LowerAscii(token->Name);
        double value = token->Number;
        double px;
        if (unit == "px")
            px = value;
        else if (unit == "pt")
            px = value * 96 / 72;
        else if (unit == "in")
            px = value * 96;
        else if (unit == "cm")
            px = value * 96 / 2.54;
        else if (unit == "mm")
            px = value * 96 / 25.4;
        else if (unit == "pc")
            px = value * 96 / 6;
        else if (!t_calcContext)
            return false;
        else if (unit == "em")
            px = t_calcContext->FontSize * value;
        else if (unit == "rem")
            px = t_calcContext->RootFontSize * value;
        else if (unit == "ex") {
            // A zero ExHeight makes the whole expression fail rather than letting 1ex count as
            // 0px; ch below follows the same rule with ChWidth.
            if (t_calcContext->ExHeight == 0)
                return false;
            px = t_calcContext->ExHeight * value;
        } else if (unit == "ch") {
            if (t_calcContext->ChWidth == 0)
                return false;
            px = t_calcContext->ChWidth * value;
        } else if (unit == "vw")
            px = t_calcContext->ViewportWidth * value / 100;
        else if (unit == "vh")
            px = t_calcContext->ViewportHeight * value / 100;
        else if (unit == "vmin")
            px =
                std::min(t_calcContext->ViewportWidth, t_calcContext->ViewportHeight) * value / 100;
        else if (unit == "vmax")
            px =
                std::max(t_calcContext->ViewportWidth, t_calcContext->ViewportHeight) * value / 100;
        else
            return false;
        // The unit is gone from here on. Only pixels computed from the current context are kept,
        // so a changed font size or viewport takes effect only if the source tokens are evaluated
        // again.
        out.Absolute = clampPart(px);
        return true;
    }

    const TGlimraCssTokenList& m_tokens;
    bool m_numbersArePixels;
    size_t m_pos = 0;
};

// Turns a position keyword into a percentage and passes other lengths through. The table is
// indexed by the keyword's place in ParsePosition's list, so both must keep the same order;
// bottom, at 3, gives 100%.
TGlimraCssLength positionKeywordAsPercent(const TGlimraCssLength& length) {
    if (!length.IsPredefined)
        return length;
    static constexpr float kPercents[] = {0, 100, 0, 100, 50}; // left right top bottom center
    return TGlimraCssLength::Create(kPercents[std::clamp(length.Keyword, 0, 4)],
                                    cssUnitsPercentage);
}

// Looks for a context-dependent unit at any depth, so the em in calc(1px + (2 * 1em)) is found
// inside the parenthesis.
bool holdsRelativeDimension(const TGlimraCssTokenList& tokens) {
    for (const auto& token : tokens) {
        if (token->Kind == kDimension &&
            IndexInList(LowerAscii(token->Name), kRelativeUnits, -1, ';') >= 0)
            return true;
        if (token->IsFunctionOrBlock() && holdsRelativeDimension(token->Children))
            return true;
    }
    return false;
}

// Quotes only the names that would be ambiguous in the comma-separated list ParseFontFamily
// builds. Quotes inside a name are doubled, so a"b becomes "a""b", and a reader can tell them from
// the closing one.
std::string quoteFamily(const std::string& name) {
    if (name.find_first_of(",\"") == std::string::npos)
        return name;
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

} // namespace

// --- helpers shared by the parts --------------------------------------------------------------

int32_t Glimra::Style::Internal::identPosition(const TGlimraCssToken* token,
                                               std::string_view list) {
    // Null and non-identifier tokens give -1, the same as a word missing from the list, so callers
    // can pass the result of GetToken without a check of their own.
    if (!token || token->Kind != kIdent)
        return -1;
    return IndexInList(token->GetIdentName(), list, -1, ';');
}

bool Glimra::Style::Internal::isIdent(const TGlimraCssToken* token, std::string_view lowerName) {
    return token && token->Kind == kIdent && token->GetIdentName() == lowerName;
}

// A delimiter token has its character code as its Kind, so this one test serves for operators and
// commas alike.
bool Glimra::Style::Internal::isDelim(const TGlimraCssToken* token, int32_t code) {
    return token && token->Kind == code;
}

bool Glimra::Style::Internal::isFunction(const TGlimraCssToken* token, std::string_view lowerName) {
    return token && token->Kind == kFunctionValue &&
           Glimra::TextUtils::EqualsLowerAscii(token->Name, lowerName);
}

// The view borrows its pointers: the tokens still belong to the list and the view is valid only
// while they live. cloneView goes the other way and builds a list of copies.
std::vector<TGlimraCssToken*> Glimra::Style::Internal::viewOf(const TGlimraCssTokenList& list) {
    std::vector<TGlimraCssToken*> view;
    view.reserve(list.size());
    for (const auto& token : list)
        view.push_back(token.get());
    return view;
}

TGlimraCssTokenList Glimra::Style::Internal::cloneView(TGlimraCssTokenView view) {
    TGlimraCssTokenList list;
    list.reserve(view.size());
    for (const TGlimraCssToken* token : view)
        list.push_back(TGlimraCssToken::Clone(token));
    return list;
}

// Searches functions and blocks at every depth, so a var() inside calc() or rgb() counts too.
bool Glimra::Style::Internal::holdsVar(const TGlimraCssTokenList& tokens) {
    for (const auto& token : tokens) {
        if (isFunction(token.get(), "var"))
            return true;
        if (token->IsFunctionOrBlock() && holdsVar(token->Children))
            return true;
    }
    return false;
}

// Only units inside calc(), min(), max() or clamp() count, as those are folded to pixels during
// parsing. A bare 2em gives false because ParseLength keeps its unit, while calc(2em + 1px) gives
// true. Other functions and blocks are searched for math functions nested in them.
bool Glimra::Style::Internal::holdsRelativeMath(const TGlimraCssTokenList& tokens) {
    for (const auto& token : tokens) {
        if (!token->IsFunctionOrBlock())
            continue;
        bool math = isFunction(token.get(), "calc") || isFunction(token.get(), "min") ||
                    isFunction(token.get(), "max") || isFunction(token.get(), "clamp");
        if (math ? holdsRelativeDimension(token->Children) : holdsRelativeMath(token->Children))
            return true;
    }
    return false;
}

// --- lengths ----------------------------------------------------------------------------------

const TGlimraCalcContext* Glimra::Style::CurrentCalcContext() {
    return t_calcContext;
}

namespace Glimra::Style::Internal {
// Makes the context current for the life of the scope.
CalcContextScope::CalcContextScope(const TGlimraCalcContext* context) : m_previous(t_calcContext) {
    // The pointer is borrowed, so the context must outlive the scope. Null is allowed and switches
    // relative units off in math functions.
    t_calcContext = context;
}
CalcContextScope::~CalcContextScope() {
    // Putting back the saved pointer, rather than null, lets scopes nest. They must end in reverse
    // order on the thread that opened them, or a stale context becomes current.
    t_calcContext = m_previous;
}
} // namespace Glimra::Style::Internal

// An index past the end gives null, which ParseLength rejects. ParsePosition can therefore try for
// an optional second value without checking the size.
TGlimraCssToken* Glimra::Style::GetToken(TGlimraCssTokenView list, size_t index) {
    return index < list.size() ? list[index] : nullptr;
}

// Reads one length, number, percentage or math function, as far as the flags allow. Keywords are
// tried first and become a predefined length holding their list position. The out parameter is
// written only on success, so a failed try leaves the caller's value alone.
bool Glimra::Style::ParseLength(const TGlimraCssToken* token, TGlimraCssLength& out, uint32_t flags,
                                std::string_view keywords) {
    if (!token)
        return false;
    bool nonNegative = flags & lfNonNegative;
    if (!keywords.empty() && token->Kind == kIdent) {
        int32_t position = identPosition(token, keywords);
        if (position >= 0) {
            out = TGlimraCssLength::CreatePredefined(position);
            return true;
        }
    }
    switch (token->Kind) {
    case kNumber:
        if ((nonNegative && token->Number < 0) || ((flags & lfIntegers) && token->IsFloat))
            return false;
        // A unitless zero is a valid length whatever the flags say, and it becomes 0px even where
        // plain numbers are allowed.
        if (token->Number == 0) {
            out = TGlimraCssLength::Create(0, cssUnitsPx);
            return true;
        }
        if (!(flags & (lfNumbers | lfIntegers)))
            return false;
        out = TGlimraCssLength::Create(std::clamp(token->Number, -1e9f, 1e9f), cssUnitsNone);
        return true;
    case kPercentage:
        if (!(flags & lfPercentages) || (nonNegative && token->Number < 0))
            return false;
        out = TGlimraCssLength::Create(std::clamp(token->Number, -1e7f, 1e7f), cssUnitsPercentage);
        return true;
    case kDimension: {
        if (!(flags & lfDimensions) || (nonNegative && token->Number < 0))
            return false;
        int32_t unit = IndexInList(LowerAscii(token->Name), kLengthUnits, -1, ';');
        if (unit < 0)
            return false;
        out = TGlimraCssLength::Create(std::clamp(token->Number, -1e7f, 1e7f),
                                       TGlimraCssUnits(unit + 1));
        return true;
    }
    case kFunctionValue:
        if (!(flags & (lfDimensions | lfPercentages)))
            return false;
        if (isFunction(token, "calc"))
            return EvaluateCalc(token->Children, nonNegative, flags & (lfNumbers | lfIntegers),
                                out);
        if (isFunction(token, "min") || isFunction(token, "max") || isFunction(token, "clamp"))
            return ParseMathFunction(token->Name, token->Children, out);
        return false;
    default:
        return false;
    }
}

// Reduces calc() to a pixel part and a percentage part, resolving relative units against the
// current context. Empty arguments, unknown units and a non-zero plain number where none is
// allowed all fail, leaving out unchanged.
bool Glimra::Style::EvaluateCalc(const TGlimraCssTokenList& arguments, bool nonNegative,
                                 bool allowNumber, TGlimraCssLength& out) {
    if (arguments.empty())
        return false;
    CalcValue value;
    CalcEvaluator evaluator(arguments, false);
    if (!evaluator.sum(value))
        return false;
    value.Absolute = std::clamp(value.Absolute, -1e7f, 1e7f);
    value.Percent = std::clamp(value.Percent, -1e7f, 1e7f);
    // Only a result that can't be positive is raised to zero, so calc(-5px) becomes 0. With mixed
    // signs, as in calc(100% - 20px), the outcome depends on the size the percentage refers to, so
    // both parts are kept.
    if (nonNegative && value.Absolute <= 0 && value.Percent <= 0) {
        value.Absolute = 0;
        value.Percent = 0;
    }
    // A plain zero isn't caught here and continues as a zero length, so calc(0) is accepted even
    // where allowNumber is false.
    if (value.IsNumber && value.Absolute != 0) {
        if (!allowNumber)
            return false;
        out = TGlimraCssLength::Create(value.Absolute, cssUnitsNone);
        return true;
    }
    out = TGlimraCssLength::CreateCalc(value.Absolute, value.Percent);
    return true;
}

// Evaluates the arguments of min(), max() or clamp() and packs them into the three pixel and
// percentage slots of one length. An empty argument, such as after a trailing comma, fails because
// sum finds no operand.
bool Glimra::Style::ParseMathFunction(std::string_view name, const TGlimraCssTokenList& arguments,
                                      TGlimraCssLength& out) {
    std::string kindName = LowerAscii(std::string(name));
    TGlimraMathKind kind = kindName == "min"     ? mkMin
                           : kindName == "max"   ? mkMax
                           : kindName == "clamp" ? mkClamp
                                                 : mkNone;
    if (arguments.empty() || kind == mkNone)
        return false;
    std::vector<CalcValue> values;
    CalcEvaluator evaluator(arguments, true);
    for (;;) {
        CalcValue value;
        if (!evaluator.sum(value))
            return false;
        values.push_back(value);
        evaluator.skipWhitespace();
        const TGlimraCssToken* next = evaluator.peek();
        if (!next)
            break;
        if (!isDelim(next, ','))
            return false;
        evaluator.skipToken();
    }
    float pixels[3] = {0, 0, 0};
    float percents[3] = {0, 0, 0};
    size_t count = 0;
    if (kind == mkClamp) {
        // The arguments of clamp() have different roles, so exactly three are needed and their
        // order is kept; the merging done for min() and max() would lose it.
        if (values.size() != 3)
            return false;
        for (const CalcValue& value : values) {
            pixels[count] = value.Absolute;
            percents[count++] = value.Percent;
        }
    } else {
        // Shrinks the argument list to fit three slots. Pure pixel values can be compared now, and
        // so can pure percentages, so only the best of each survives: min(10px, 5px, 50%, 20%)
        // keeps 5px and 20%. Values with both parts can't be ranked yet and are all kept. The
        // order changes, which doesn't matter to min() or max().
        std::vector<CalcValue> kept;
        bool havePixel = false, havePercent = false;
        CalcValue pixel, percent;
        auto better = [kind](float a, float b) { return kind == mkMin ? a < b : a > b; };
        for (const CalcValue& value : values) {
            if (value.Percent != 0 && value.Absolute != 0) {
                // Stored whole, since leaving out either part would change the value. A zero
                // percentage counts as a pixel value in the next branch, so 0% competes with
                // lengths as 0.
                kept.push_back(value);
            } else if (value.Percent == 0) {
                if (!havePixel || better(value.Absolute, pixel.Absolute))
                    pixel = value;
                havePixel = true;
            } else {
                if (!havePercent || better(value.Percent, percent.Percent))
                    percent = value;
                havePercent = true;
            }
        }
        if (havePixel)
            kept.push_back(pixel);
        if (havePercent)
            kept.push_back(percent);
        // Fails when too many mixed values remain. With one pure pixel and one pure percentage
        // survivor there is room for a single mixed one.
        if (kept.size() > 3)
            return false;
        for (const CalcValue& value : kept) {
            pixels[count] = value.Absolute;
            percents[count++] = value.Percent;
        }
    }
    // Passes the index of the last filled slot, not the number of slots: two values give 1. At
    // least one value is present, because the loop above either stored one or returned.
    out = TGlimraCssLength::CreateMath(kind, pixels, int32_t(count) - 1, percents);
    return true;
}

// --- angles, keywords, colours, URLs ----------------------------------------------------------

bool Glimra::Style::ParseAngle(const TGlimraCssToken* token, float& degrees, bool allowPercentage) {
    if (!token)
        return false;
    if (token->Kind == kPercentage && allowPercentage) {
        degrees = token->Number / 100 * 360;
        return true;
    }
    if (token->Kind == kNumber && token->Number == 0) {
        degrees = 0;
        return true;
    }
    if (token->Kind != kDimension)
        return false;
    std::string unit = LowerAscii(token->Name);
    double value = token->Number;
    if (unit == "deg")
        degrees = float(value);
    else if (unit == "grad")
        degrees = float(value * 0.9);
    else if (unit == "rad")
        degrees = float(value * 180 / std::numbers::pi);
    else if (unit == "turn")
        degrees = float(value * 360);
    else
        return false;
    return true;
}

// Adds the list position to base, so a list can map to consecutive values that start anywhere: the
// third word with base 10 gives 12. The out parameter is unchanged on failure.
bool Glimra::Style::ParseKeyword(const TGlimraCssToken* token, int32_t& out,
                                 std::string_view keywords, int32_t base) {
    int32_t position = identPosition(token, keywords);
    if (position < 0)
        return false;
    out = base + position;
    return true;
}

// Dispatches on the token's form: hash, name or colour function. currentcolor is taken out before
// the name lookup because it stands for the element's own colour, not a fixed value.
bool Glimra::Style::ParseColor(const TGlimraCssToken* token, TGlimraWebColor& out) {
    if (!token)
        return false;
    switch (token->Kind) {
    case kHash:
        // The hash token's Name comes without its "#", which TryParseHex is given back here.
        return TGlimraWebColor::TryParseHex("#" + token->Name, out);
    case kIdent: {
        std::string name = token->GetIdentName();
        if (name == "currentcolor") {
            out = TGlimraWebColor::CurrentColor();
            return true;
        }
        return TGlimraWebColor::TryParseName(name, out);
    }
    case kFunctionValue: {
        std::string name = LowerAscii(token->Name);
        if (name != "rgb" && name != "rgba" && name != "hsl" && name != "hsla")
            return false;
        return ParseColorFunction(name, token->Children, out);
    }
    default:
        return false;
    }
}

// Channels are computed in single precision, as the numbers come from the tokenizer: 0.3 x 255
// is then exactly 76.5 and rounds to 76.
static uint8_t roundChannel(float value) {
    // Clamping comes first because converting an out-of-range float to uint8_t is undefined. In
    // the default rounding mode nearbyint sends halves to the even neighbour, so 127.5 becomes
    // 128.
    return uint8_t(std::nearbyint(std::clamp(value, 0.0f, 255.0f)));
}

// Collects up to four components, already scaled, then builds the colour. The same loop serves rgb
// and hsl, with or without alpha in either name, so rgba() may leave alpha out and rgb() may give
// it.
bool Glimra::Style::ParseColorFunction(std::string_view name,
                                       const TGlimraCssTokenList& arguments,
                                       TGlimraWebColor& out) {
    bool hsl = name == "hsl" || name == "hsla";
    // Alpha starts at 255, so three components give an opaque colour.
    float components[4] = {0, 0, 0, 255};
    int count = 0;
    for (const auto& token : arguments) {
        int32_t kind = token->Kind;
        // Separators are skipped wherever they occur, so rgb(1, 2, 3, 0.5) and rgb(1 2 3 / 50%)
        // collect the same four components.
        if (kind == kWhitespace || kind == ',' || kind == '/')
            continue;
        if (count == 4)
            return false;
        float value = token->Number;
        if (kind == kNumber || kind == kPercentage) {
            bool percent = kind == kPercentage;
            // The fourth component is alpha. Both 0.5 and 50% scale to 127.5 here and are rounded
            // only when the colour is created.
            if (count == 3)
                value = std::clamp(percent ? value / 100 * 255 : value * 255, 0.0f, 255.0f);
            else if (hsl && count == 0)
                ; // hue in degrees, reduced below
            else if (hsl)
                value = std::clamp(value, 0.0f, 100.0f);
            else
                value = std::clamp(percent ? value / 100 * 255 : value, 0.0f, 255.0f);
        } else if (kind == kDimension && hsl && count == 0) {
            // Only the hue may carry a unit. ParseAngle replaces value with degrees, so 0.5turn is
            // stored as 180.
            if (!ParseAngle(token.get(), value, false))
                return false;
        } else {
            return false;
        }
        components[count++] = value;
    }
    if (count < 3)
        return false;
    if (!hsl) {
        out = TGlimraWebColor::Create(roundChannel(components[0]), roundChannel(components[1]),
                                      roundChannel(components[2]), roundChannel(components[3]));
        return true;
    }
    // fmod keeps the sign of its argument, so a negative hue needs one more turn: -390 leaves -30,
    // which becomes 330.
    double hue = std::fmod(double(components[0]), 360.0);
    if (hue < 0)
        hue += 360;
    double red, green, blue;
    TGlimraWebColor::HslToRgb(hue, components[1], components[2], red, green, blue);
    out = TGlimraWebColor::Create(roundChannel(float(red * 255)), roundChannel(float(green * 255)),
                                  roundChannel(float(blue * 255)), roundChannel(components[3]));
    return true;
}

// auto gives the same result as currentcolor, so a caller can't tell afterwards which of them was
// written.
bool Glimra::Style::ParseColorOrAuto(const TGlimraCssToken* token, TGlimraWebColor& out) {
    if (ParseColor(token, out))
        return true;
    if (isIdent(token, "auto") || isIdent(token, "currentcolor")) {
        out = TGlimraWebColor::CurrentColor();
        return true;
    }
    return false;
}

// Accepts the two forms the tokenizer delivers: an unquoted address as a kUrl token, and a quoted
// one as a url() or src() function around a string. The output is cleared first, so it is empty
// after a failure.
bool Glimra::Style::ParseUrl(const TGlimraCssToken* token, std::string& out) {
    constexpr std::string_view kTrimmed = " \n\r\t\f";
    out.clear();
    if (!token)
        return false;
    if (token->Kind == kUrl) {
        out = Glimra::TextUtils::TrimChars(token->Name, kTrimmed);
        return true;
    }
    if ((isFunction(token, "url") || isFunction(token, "src")) && token->Children.size() == 1 &&
        token->Children[0]->Kind == kString) {
        out = Glimra::TextUtils::TrimChars(token->Children[0]->Name, kTrimmed);
        return true;
    }
    return false;
}

// none succeeds with an empty address. Callers must look at the return value, not at the string,
// to tell it from a failed parse.
bool Glimra::Style::ParseImageUrl(const TGlimraCssToken* token, std::string& out) {
    if (isIdent(token, "none")) {
        out.clear();
        return true;
    }
    return ParseUrl(token, out);
}

// --- positions and boxes ----------------------------------------------------------------------

bool Glimra::Style::ParsePosition(TGlimraCssTokenView list, size_t& index, TGlimraCssLength& x,
                                  TGlimraCssLength& y, bool toPercentages) {
    constexpr std::string_view kKeywords = "left;right;top;bottom;center";
    constexpr int32_t kLeft = 0, kRight = 1, kTop = 2, kBottom = 3, kCenter = 4;
    constexpr uint32_t kFlags = lfDimensions | lfPercentages;
    if (!ParseLength(GetToken(list, index), x, kFlags, kKeywords))
        return false;
    auto is = [](const TGlimraCssLength& v, int32_t a, int32_t b) {
        return v.IsPredefined && (v.Keyword == a || v.Keyword == b);
    };
    if (ParseLength(GetToken(list, index + 1), y, kFlags, kKeywords)) {
        // Keywords may come in either order, so "top left" is swapped to x = left, y = top, and
        // "center left" to x = left, y = center. A length fixes the order, so nothing is swapped
        // beside one.
        if ((is(x, kTop, kBottom) && y.IsPredefined) || (x.IsPredefined && is(y, kLeft, kRight)))
            std::swap(x, y);
        // Rejects what still sits on the wrong axis: "top 20px" has a vertical keyword as x, and
        // "left right" leaves a horizontal one as y even after the swap.
        if (is(x, kTop, kBottom) || is(y, kLeft, kRight))
            return false;
        index += 2;
    } else {
        // A token that isn't a position value is left for the caller, and the missing axis is
        // centred. A lone vertical keyword was read into x, so the swap turns "top" into x =
        // center, y = top.
        y = TGlimraCssLength::CreatePredefined(kCenter);
        if (is(x, kTop, kBottom))
            std::swap(x, y);
        index += 1;
    }
    if (toPercentages) {
        x = positionKeywordAsPercent(x);
        y = positionKeywordAsPercent(y);
    }
    return true;
}

bool Glimra::Style::ParseBorderWidth(const TGlimraCssToken* token, TGlimraCssLength& out) {
    if (!ParseLength(token, out, lfDimensions | lfNonNegative, "thin;medium;thick"))
        return false;
    // Maps the keyword positions 0, 1 and 2 to 1, 3 and 5 pixels, so callers get a real width and
    // no predefined value.
    if (out.IsPredefined)
        out = TGlimraCssLength::Create(float(out.Keyword * 2 + 1), cssUnitsPx);
    return true;
}

// A single value is used for both. When the second of two values fails, first has already been
// overwritten.
bool Glimra::Style::ParseLengthPair(TGlimraCssTokenView list, TGlimraCssLength& first,
                                    TGlimraCssLength& second, uint32_t flags) {
    if (list.empty() || list.size() > 2 || !ParseLength(list[0], first, flags))
        return false;
    if (list.size() == 1) {
        second = first;
        return true;
    }
    return ParseLength(list[1], second, flags);
}

// Reads one to four values and returns how many there were, or 0 on failure. Filling in the
// remaining sides is left to the caller: entries beyond the count aren't touched, and after a
// failure the earlier ones may have changed.
template <typename T, typename Parse>
static int32_t parseBox(TGlimraCssTokenView list, T out[4], Parse parse) {
    if (list.empty() || list.size() > 4)
        return 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (!parse(list[i], out[i]))
            return 0;
    return int32_t(list.size());
}

int32_t Glimra::Style::ParseBoxLengths(TGlimraCssTokenView list, TGlimraCssLength out[4],
                                       uint32_t flags, std::string_view keywords) {
    return parseBox(list, out, [&](const TGlimraCssToken* token, TGlimraCssLength& length) {
        return ParseLength(token, length, flags, keywords);
    });
}

int32_t Glimra::Style::ParseBoxKeywords(TGlimraCssTokenView list, int32_t out[4],
                                        std::string_view keywords) {
    // ParseKeyword has a further base parameter, while parseBox calls its parser with two
    // arguments, so the lambda bridges the difference.
    return parseBox(list, out, [&](const TGlimraCssToken* token, int32_t& keyword) {
        return ParseKeyword(token, keyword, keywords);
    });
}

int32_t Glimra::Style::ParseBoxColors(TGlimraCssTokenView list, TGlimraWebColor out[4]) {
    return parseBox(list, out, ParseColor);
}

int32_t Glimra::Style::ParseBoxBorderWidths(TGlimraCssTokenView list, TGlimraCssLength out[4]) {
    return parseBox(list, out, ParseBorderWidth);
}

// --- fonts ------------------------------------------------------------------------------------

bool Glimra::Style::ParseFontWeight(const TGlimraCssToken* token, TGlimraCssLength& out) {
    int32_t keyword = identPosition(token, kFontWeightList);
    if (keyword >= 0) {
        out = TGlimraCssLength::CreatePredefined(keyword);
        return true;
    }
    if (!token || token->Kind != kNumber || token->Number < 1 || token->Number > 1000)
        return false;
    out = TGlimraCssLength::Create(token->Number, cssUnitsNone);
    return true;
}

// The CSS-wide words and default are reserved, so they can't serve as author-chosen names.
// ParseFontFamily applies this to each unquoted word, which makes a family such as "My Inherit"
// fail unless it is written as a string.
bool Glimra::Style::IsCustomIdent(const TGlimraCssToken* token) {
    return token && token->Kind == kIdent &&
           IndexInList(token->GetIdentName(), "default;initial;inherit;unset", -1, ';') < 0;
}

// Builds one comma-separated string from the tokens at first onwards. Strings are taken whole,
// while unquoted words are joined by single spaces whatever whitespace stood between them. An
// empty group, from a leading, doubled or trailing comma, fails, and out may then hold the
// families read so far.
bool Glimra::Style::ParseFontFamily(TGlimraCssTokenView list, size_t first, std::string& out) {
    out.clear();
    TGlimraCssTokenView rest = first < list.size() ? list.subspan(first) : TGlimraCssTokenView();
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < rest.size() && rest[end]->Kind != ',')
            ++end;
        TGlimraCssTokenView group = rest.subspan(start, end - start);
        std::string family;
        if (group.size() == 1 && group[0]->Kind == kString) {
            family = group[0]->Name;
        } else {
            bool any = false;
            for (const TGlimraCssToken* token : group) {
                if (token->Kind == kWhitespace)
                    continue;
                if (!IsCustomIdent(token))
                    return false;
                if (any)
                    family += ' ';
                family += token->Name;
                any = true;
            }
            if (!any)
                return false;
        }
        // The start test matters when the first family is an empty string: out is still empty
        // then, yet the second family needs its comma.
        if (!out.empty() || start > 0)
            out += ',';
        out += quoteFamily(family);
        if (end >= rest.size())
            break;
        // After a trailing comma start equals the size of rest. That is still a valid offset for
        // subspan, and the empty group it yields is rejected above.
        start = end + 1;
    }
    return !out.empty();
}

// --- grid -------------------------------------------------------------------------------------

static size_t firstComma(const TGlimraCssTokenList& children) {
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->Kind == ',')
            return i;
    return children.size();
}

// Appends one entry for a plain size and three for minmax(): a marker, the minimum and the
// maximum. Code that walks the tracks must take the two entries after a marker together with it.
bool Glimra::Style::ParseTrackSize(const TGlimraCssToken* token,
                                   std::vector<TGlimraCssLength>& tracks) {
    constexpr uint32_t kFlags = lfDimensions | lfPercentages | lfNonNegative;
    constexpr std::string_view kKeywords = "auto;min-content;max-content";
    TGlimraCssLength track;
    if (isFunction(token, "minmax")) {
        const TGlimraCssTokenList& args = token->Children;
        size_t comma = firstComma(args);
        if (comma == 0 || comma + 1 >= args.size())
            return false;
        TGlimraCssLength minimum, maximum;
        // Both bounds are parsed before anything is appended, so a bad maximum can't leave a
        // marker without its pair.
        if (!ParseLength(args[0].get(), minimum, kFlags, kKeywords) ||
            !ParseLength(args[comma + 1].get(), maximum, kFlags, kKeywords))
            return false;
        tracks.push_back(TGlimraCssLength::CreatePredefined(TGlimraCssLength::kMinMaxMarker));
        tracks.push_back(minimum);
        tracks.push_back(maximum);
        return true;
    }
    if (!ParseLength(token, track, kFlags, kKeywords))
        return false;
    tracks.push_back(track);
    return true;
}

// Appends the tracks in order, with repeat() written out in full. A nested repeat() fails because
// ParseTrackSize doesn't know it. On failure the tracks read so far remain in the vector.
bool Glimra::Style::ParseTrackList(TGlimraCssTokenView list,
                                   std::vector<TGlimraCssLength>& tracks) {
    constexpr double kMaxRepeat = 1000;
    for (const TGlimraCssToken* token : list) {
        if (!isFunction(token, "repeat")) {
            if (!ParseTrackSize(token, tracks))
                return false;
            continue;
        }
        const TGlimraCssTokenList& args = token->Children;
        size_t comma = firstComma(args);
        if (comma == 0 || comma + 1 >= args.size())
            return false;
        const TGlimraCssToken* count = args[0].get();
        if (count->Kind != kNumber || count->IsFloat || count->Number < 1)
            return false;
        // Limits a single repeat() to 1000 rounds. The comparison is made before the cast, since a
        // float too large for size_t would make the conversion undefined.
        size_t repeat = size_t(std::min(double(count->Number), kMaxRepeat));
        size_t first = tracks.size();
        for (size_t i = comma + 1; i < args.size(); ++i)
            if (!ParseTrackSize(args[i].get(), tracks))
                return false;
        // Counts entries, not tracks, so marker groups are copied whole: repeat(2, 10px minmax(0,
        // 1fr)) has once = 4 and adds 8 entries in all.
        size_t once = tracks.size() - first;
        for (size_t copy = 1; copy < repeat; ++copy)
            for (size_t i = 0; i < once; ++i)
                tracks.push_back(tracks[first + i]);
    }
    return true;
}

bool Glimra::Style::ParseGridLine(TGlimraCssTokenView list, TGlimraCssLength& out) {
    auto integer = [](const TGlimraCssToken* token) {
        return token && token->Kind == kNumber && !token->IsFloat;
    };
    if (list.size() == 1 && isIdent(list[0], "auto")) {
        out = TGlimraCssLength::CreatePredefined(0);
        return true;
    }
    if (list.size() == 1 && integer(list[0]) && list[0]->Number != 0) {
        float n = list[0]->Number;
        out = TGlimraCssLength::Create(n, n > 0 ? cssUnitsNone : cssUnitsFr);
        return true;
    }
    if (list.size() == 2 && isIdent(list[0], "span") && integer(list[1]) && list[1]->Number > 0) {
        out = TGlimraCssLength::Create(-list[1]->Number, cssUnitsNone);
        return true;
    }
    return false;
}

// --- alignment and bit sets -------------------------------------------------------------------

bool Glimra::Style::ParseAlignment(int32_t propertyId, TGlimraCssTokenView list, int32_t& out) {
    if (list.empty() || list.size() > 2)
        return false;
    for (const TGlimraCssToken* token : list)
        if (token->Kind != kIdent)
            return false;
    if (propertyId == sidAlignItems && isIdent(list[0], "auto"))
        return false;
    if (list.size() == 1) {
        out = identPosition(list[0], kAlignmentList);
        return out >= 0;
    }
    std::string a = list[0]->GetIdentName(), b = list[1]->GetIdentName();
    // Moves baseline into b so that "baseline last" and "last baseline" take the same path.
    if (a == "baseline")
        std::swap(a, b);
    if (b == "baseline" && (a == "first" || a == "last")) {
        out = kAlignmentBaseline + (a == "first" ? 256 : 512);
        return true;
    }
    if (IndexInList(b, "center;start;end;self-start;self-end;flex-start;flex-end", -1, ';') < 0 ||
        (a != "safe" && a != "unsafe"))
        return false;
    // This second lookup doesn't check for -1, so each word in the list tested above must also be
    // in kAlignmentList.
    out = IndexInList(b, kAlignmentList, -1, ';') + (a == "safe" ? 2048 : 1024);
    return true;
}

// Sets 1 for underline, 2 for overline and 4 for line-through, so "underline line-through" gives
// 5. none sits at position 0 and adds no bit. Unknown tokens are ignored, so this can't report an
// error.
int32_t Glimra::Style::ParseDecorationLine(TGlimraCssTokenView list) {
    int32_t bits = 0;
    for (const TGlimraCssToken* token : list) {
        int32_t position = identPosition(token, "none;underline;overline;line-through");
        if (position > 0)
            bits |= 1 << (position - 1);
    }
    return bits;
}

uint32_t Glimra::Style::ParseEmphasisPosition(TGlimraCssTokenView list) {
    // Indexed by position in kTextEmphasisPositionList, which must therefore have no more than
    // four words. The first word has a bit of its own, so a result of 0 means that no listed word
    // was found.
    static constexpr uint32_t kBits[] = {0x80000000u, 1, 2, 4};
    uint32_t bits = 0;
    for (const TGlimraCssToken* token : list) {
        int32_t position = identPosition(token, kTextEmphasisPositionList);
        if (position >= 0)
            bits |= kBits[position];
    }
    return bits;
}
