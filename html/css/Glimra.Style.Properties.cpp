// The per-property handlers of TGlimraStyle::ParseProperty.

#include "Glimra.Style.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.Internal.h"

#include <algorithm>
#include <cmath>

using namespace Glimra::CssTokenizer;
using namespace Glimra::Style;
using namespace Glimra::Style::Internal;

namespace {

// What a plain length property accepts, filled in by lengthRule and handed on to ParseLength. The
// keywords are separated by semicolons and their order matters: a matched keyword is kept as its
// index, so a leading "auto" becomes predefined 0.
struct LengthRule {
    uint32_t flags;
    std::string_view keywords;
};

// The single-length properties: flags and keywords.
bool lengthRule(int32_t id, LengthRule& rule) {
    // dp lets negative lengths through, as margins and offsets need; dpn adds the non-negative
    // flag for sizes, padding and gaps.
    constexpr uint32_t dp = lfDimensions | lfPercentages;
    constexpr uint32_t dpn = dp | lfNonNegative;
    switch (id) {
    case sidMarginTop:
    case sidMarginRight:
    case sidMarginBottom:
    case sidMarginLeft:
    case sidTop:
    case sidRight:
    case sidBottom:
    case sidLeft:
        rule = {dp, "auto"};
        return true;
    case sidPaddingTop:
    case sidPaddingRight:
    case sidPaddingBottom:
    case sidPaddingLeft:
        rule = {dpn, {}};
        return true;
    case sidWidth:
    case sidHeight:
    case sidMinWidth:
    case sidMinHeight:
        rule = {dpn, "auto;fit-content;min-content;max-content"};
        return true;
    case sidMaxWidth:
    case sidMaxHeight:
        // "none" has index 0 here, where the width and height list has "auto"; the three sizing
        // keywords keep indexes 1 to 3 in both.
        rule = {dpn, "none;fit-content;min-content;max-content"};
        return true;
    case sidLineHeight:
        rule = {dpn | lfNumbers, "normal"};
        return true;
    case sidFontSize:
        rule = {dpn, kFontSizeKeywords};
        return true;
    case sidTextIndent:
        rule = {dp, {}};
        return true;
    case sidZIndex:
        rule = {lfIntegers, "auto"};
        return true;
    case sidTextDecorationThickness:
        rule = {dpn, "auto;from-font"};
        return true;
    case sidFlexBasis:
        rule = {dpn, kFlexBasisKeywords};
        return true;
    case sidRowGap:
    case sidColumnGap:
        rule = {dpn, "normal"};
        return true;
    default:
        // rule is left unset here, so a caller may read it only after a true result.
        return false;
    }
}

// Ids that a declaration cannot set directly: parseTableProperty reports them as handled and
// stores nothing. Other properties fill them, as when border-spacing writes the X and Y spacing
// ids.
bool isWrittenOnlyByExpansions(int32_t id) {
    switch (id) {
    case sidBackgroundImageBaseurl:
    case sidBackgroundPositionX:
    case sidBackgroundPositionY:
    case sidBackgroundGradient:
    case sidGlimraBorderSpacingX:
    case sidGlimraBorderSpacingY:
    case sidListStyleImageBaseurl:
        return true;
    default:
        // The range covers the X and the Y run of corner ids. An id that declarations may set must
        // not be placed between them, or its values would be dropped.
        return id >= sidBorderTopLeftRadiusX && id <= sidBorderBottomLeftRadiusY;
    }
}

// Reads a number or "number / number", skipping one "auto" before or after it. "16 / 9" gives
// about 1.778; a lone "auto" is not stripped, because of the size test, and is then refused. ratio
// may have been written even on failure, so use it only after a true result.
bool parseAspectRatio(TGlimraCssTokenView list, float& ratio) {
    if (list.size() > 1 && isIdent(list.front(), "auto"))
        list = list.subspan(1);
    else if (list.size() > 1 && isIdent(list.back(), "auto"))
        list = list.first(list.size() - 1);
    if (list.size() == 1 && list[0]->Kind == kNumber) {
        ratio = list[0]->Number;
    } else if (list.size() == 3 && list[0]->Kind == kNumber && isDelim(list[1], '/') &&
               list[2]->Kind == kNumber) {
        // Both sides must be above zero, which rules out a division by zero and also two negatives
        // whose quotient would look valid.
        if (!(list[0]->Number > 0 && list[2]->Number > 0))
            return false;
        ratio = list[0]->Number / list[2]->Number;
    } else {
        return false;
    }
    // The negated comparison makes NaN fail as well, and it catches a quotient that underflowed to
    // 0.
    if (!(ratio > 0))
        return false;
    // Extreme ratios are pulled into range: 1 / 1e9 becomes 1e-7, and a quotient that overflowed
    // to infinity becomes 1e7.
    ratio = std::clamp(ratio, 1e-7f, 1e7f);
    return true;
}

} // namespace

// Tries the id in four steps: the length rules, the ids closed to declarations, the cases below,
// then the shorthands. The result tells whether the id is known, not whether the value was good: a
// single-length value that fails to parse stores nothing and still returns true.
bool TGlimraStyle::parseTableProperty(int32_t id, const TGlimraCssTokenList& value,
                                      const std::string& baseUrl, bool important) {
    // list is only a view over this vector, so the vector must outlive each use of list.
    std::vector<TGlimraCssToken*> tokens = viewOf(value);
    TGlimraCssTokenView list(tokens);
    // Null unless the value is exactly one token. The branches that read its fields directly test
    // it first.
    const TGlimraCssToken* one = list.size() == 1 ? list[0] : nullptr;
    TGlimraCssLength length;
    TGlimraWebColor color;

    LengthRule rule;
    if (lengthRule(id, rule)) {
        if (ParseLength(one, length, rule.flags, rule.keywords))
            AddProperty(id, TGlimraPropertyValue::CreateLength(length, important));
        return true;
    }
    if (isWrittenOnlyByExpansions(id))
        return true;
    switch (id) {
    case sidBorderTopWidth:
    case sidBorderRightWidth:
    case sidBorderBottomWidth:
    case sidBorderLeftWidth:
    case sidOutlineWidth:
        if (ParseBorderWidth(one, length))
            AddProperty(id, TGlimraPropertyValue::CreateLength(length, important));
        return true;
    case sidOutlineStyle: {
        int32_t style = 0;
        if (ParseKeyword(one, style, kBorderStyleList))
            AddProperty(id, TGlimraPropertyValue::Integer(style, important));
        return true;
    }
    case sidColor:
        // currentcolor means the element's own color, the very value being set here, so it is
        // stored as inherit. The other color properties have no such circle and leave the word to
        // their parser.
        if (isIdent(one, "currentcolor"))
            AddProperty(id, TGlimraPropertyValue::Inherit(important));
        else if (ParseColor(one, color))
            AddProperty(id, TGlimraPropertyValue::CreateColor(color, important));
        return true;
    case sidBackgroundColor:
    case sidOutlineColor:
    case sidBorderTopColor:
    case sidBorderRightColor:
    case sidBorderBottomColor:
    case sidBorderLeftColor:
        if (ParseColor(one, color))
            AddProperty(id, TGlimraPropertyValue::CreateColor(color, important));
        return true;
    case sidTextDecorationColor:
    case sidTextEmphasisColor:
        if (ParseColorOrAuto(one, color))
            AddProperty(id, TGlimraPropertyValue::CreateColor(color, important));
        return true;
    case sidFontWeight:
        if (ParseFontWeight(one, length))
            AddProperty(id, TGlimraPropertyValue::CreateLength(length, important));
        return true;
    case sidFontFamily: {
        std::string families;
        if (ParseFontFamily(list, 0, families))
            AddProperty(id, TGlimraPropertyValue::CreateText(std::move(families), important));
        return true;
    }
    case sidListStyleImage: {
        std::string url;
        if (ParseImageUrl(one, url)) {
            // The image and its base URL are stored together with the same importance, so that a
            // relative address stays paired with the base it belongs to.
            AddProperty(id, TGlimraPropertyValue::CreateText(std::move(url), important));
            AddProperty(sidListStyleImageBaseurl,
                        TGlimraPropertyValue::CreateText(baseUrl, important));
        }
        return true;
    }
    case sidFlexGrow:
    case sidFlexShrink:
        // A negative factor is dropped, not clamped, so it stores nothing.
        if (one && one->Kind == kNumber && one->Number >= 0)
            AddProperty(id, TGlimraPropertyValue::Number(one->Number, important));
        return true;
    case sidOpacity:
        // Out-of-range opacity is clamped rather than refused: 1.5 becomes 1, and 150% is cut to
        // 100 and divided to give 1.
        if (one && one->Kind == kNumber)
            AddProperty(
                id, TGlimraPropertyValue::Number(std::clamp(one->Number, 0.0f, 1.0f), important));
        else if (one && one->Kind == kPercentage)
            AddProperty(id, TGlimraPropertyValue::Number(
                                std::clamp(one->Number, 0.0f, 100.0f) / 100.0f, important));
        return true;
    case sidOrder:
        // The clamp runs in double because a float cannot hold 2147483647: it would round up to
        // 2147483648, which does not fit int32_t. An order of 3000000000 is stored as 2147483647.
        if (one && one->Kind == kNumber && !one->IsFloat)
            AddProperty(id, TGlimraPropertyValue::Integer(
                                int32_t(std::clamp(std::nearbyint(double(one->Number)),
                                                   -2147483648.0, 2147483647.0)),
                                important));
        return true;
    case sidAspectRatio: {
        float ratio = 0;
        if (parseAspectRatio(list, ratio))
            AddProperty(id, TGlimraPropertyValue::Number(ratio, important));
        return true;
    }
    case sidGridColumnStart:
    case sidGridColumnEnd:
    case sidGridRowStart:
    case sidGridRowEnd:
        // The whole list is passed, since a grid line can take several tokens, as in "span 2".
        if (ParseGridLine(list, length))
            AddProperty(id, TGlimraPropertyValue::CreateLength(length, important));
        return true;
    case sidAlignItems:
    case sidAlignSelf:
    case sidJustifyItems:
    case sidJustifySelf: {
        int32_t alignment = 0;
        if (ParseAlignment(id, list, alignment))
            AddProperty(id, TGlimraPropertyValue::Integer(alignment, important));
        return true;
    }
    case sidTextDecorationLine:
        // There is no failure path here: whatever ParseDecorationLine returns is stored, and the
        // emphasis position below works the same way.
        AddProperty(id, TGlimraPropertyValue::Integer(ParseDecorationLine(list), important));
        return true;
    case sidTextEmphasisPosition:
        AddProperty(id,
                    TGlimraPropertyValue::Integer(int32_t(ParseEmphasisPosition(list)), important));
        return true;
    case sidContent:
    case sidCursor:
    case sidTransform:
    case sidTransformOrigin:
    case sidTextEmphasisStyle:
    case sidFill:
    case sidStroke:
    case sidStrokeWidth:
    case sidFillOpacity:
    case sidStrokeOpacity:
    case sidFillRule:
        // These values are kept as text with no check at this point, so a reader of the property
        // has to interpret them and cope with malformed input.
        AddProperty(id,
                    TGlimraPropertyValue::CreateText(TokensToText(value, 0, -1, true), important));
        return true;
    case sidCounterReset:
    case sidCounterIncrement: {
        std::vector<std::string> texts;
        for (const auto& token : value)
            texts.push_back(token->ToText(false));
        AddProperty(id, TGlimraPropertyValue::TextListValue(std::move(texts), important));
        return true;
    }
    case sidGridTemplateColumns:
    case sidGridTemplateRows: {
        // "none" is stored as one predefined length while real tracks are stored as a length list,
        // so readers must expect both kinds of value.
        if (isIdent(one, "none")) {
            AddProperty(id, TGlimraPropertyValue::CreateLength(
                                TGlimraCssLength::CreatePredefined(0), important));
            return true;
        }
        std::vector<TGlimraCssLength> tracks;
        if (ParseTrackList(list, tracks) && !tracks.empty())
            AddProperty(id, TGlimraPropertyValue::LengthListValue(std::move(tracks), important));
        return true;
    }
    case sidBorderSpacing: {
        TGlimraCssLength second;
        // The pair goes to the X and Y ids and nothing is stored under border-spacing itself.
        // Percentages are not among the accepted flags.
        if (ParseLengthPair(list, length, second, lfDimensions | lfNonNegative)) {
            AddProperty(sidGlimraBorderSpacingX,
                        TGlimraPropertyValue::CreateLength(length, important));
            AddProperty(sidGlimraBorderSpacingY,
                        TGlimraPropertyValue::CreateLength(second, important));
        }
        return true;
    }
    case sidBorderTopLeftRadius:
    case sidBorderTopRightRadius:
    case sidBorderBottomRightRadius:
    case sidBorderBottomLeftRadius: {
        TGlimraCssLength second;
        if (ParseLengthPair(list, length, second, lfDimensions | lfPercentages | lfNonNegative)) {
            // The offset of the corner, such as 2 for bottom right, selects its X and Y ids, so
            // all three runs of ids must list the corners in the same order.
            int32_t corner = id - sidBorderTopLeftRadius;
            AddProperty(sidBorderTopLeftRadiusX + corner,
                        TGlimraPropertyValue::CreateLength(length, important));
            AddProperty(sidBorderTopLeftRadiusY + corner,
                        TGlimraPropertyValue::CreateLength(second, important));
        }
        return true;
    }
    default:
        return parseShorthandValue(*this, id, value, baseUrl, important);
    }
}
