#pragma once
// What the parts of Glimra.Style share: the keyword lists with the positions other code relies
// on, token views and the helpers of the value parsers.

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.h"

#include <string_view>
#include <vector>

namespace Glimra::Style::Internal {

// The keyword lists; a keyword's value is its position, so each list's order is fixed.
inline constexpr std::string_view kDisplayList =
    "none;block;inline;inline-block;inline-table;list-item;table;table-caption;table-cell;"
    "table-column;table-column-group;table-footer-group;table-header-group;table-row;"
    "table-row-group;inline-text;flex;inline-flex;grid;inline-grid;flow-root";
inline constexpr std::string_view kVisibilityList = "visible;hidden;collapse";
inline constexpr std::string_view kUserSelectList = "auto;text;none;all";
inline constexpr std::string_view kPositionList = "static;relative;absolute;fixed;sticky";
inline constexpr std::string_view kFloatList = "none;left;right";
inline constexpr std::string_view kClearList = "none;left;right;both";
inline constexpr std::string_view kOverflowList =
    "visible;hidden;scroll;auto;no-display;no-content";
inline constexpr std::string_view kAppearanceList =
    "none;auto;menulist-button;textfield;button;checkbox;listbox;menulist;meter;progress-bar;"
    "push-button;radio;searchfield;slider-horizontal;square-button;textarea";
inline constexpr std::string_view kBoxSizingList = "content-box;border-box";
inline constexpr std::string_view kTextAlignList =
    "left;right;center;justify;-webkit-center;-webkit-left;-webkit-right";
inline constexpr std::string_view kVerticalAlignList =
    "baseline;sub;super;top;text-top;middle;bottom;text-bottom";
inline constexpr std::string_view kTextTransformList = "none;capitalize;uppercase;lowercase";
inline constexpr std::string_view kWhiteSpaceList = "normal;nowrap;pre;pre-line;pre-wrap";
inline constexpr std::string_view kFontStyleList = "normal;italic";
inline constexpr std::string_view kFontVariantList =
    "normal;small-caps;all-small-caps;petite-caps;all-petite-caps;unicase;titling-caps";
inline constexpr std::string_view kFontWeightList = "normal;bold;bolder;lighter";
inline constexpr std::string_view kListStyleTypeList =
    "none;circle;disc;square;armenian;cjk-ideographic;decimal;decimal-leading-zero;georgian;"
    "hebrew;hiragana;hiragana-iroha;katakana;katakana-iroha;lower-alpha;lower-greek;lower-latin;"
    "lower-roman;upper-alpha;upper-latin;upper-roman";
inline constexpr std::string_view kListStylePositionList = "inside;outside";
inline constexpr std::string_view kBorderStyleList =
    "none;hidden;dotted;dashed;solid;double;groove;ridge;inset;outset";
inline constexpr std::string_view kBorderCollapseList = "collapse;separate";
inline constexpr std::string_view kTableLayoutList = "auto;fixed";
inline constexpr std::string_view kBackgroundAttachmentList = "scroll;fixed";
inline constexpr std::string_view kBackgroundRepeatList = "repeat;repeat-x;repeat-y;no-repeat";
inline constexpr std::string_view kBackgroundBoxList = "border-box;padding-box;content-box";
inline constexpr std::string_view kFlexDirectionList = "row;row-reverse;column;column-reverse";
inline constexpr std::string_view kFlexWrapList = "nowrap;wrap;wrap-reverse";
inline constexpr std::string_view kJustifyContentList =
    "normal;flex-start;flex-end;center;space-between;space-around;start;end;left;right;"
    "space-evenly;stretch";
inline constexpr std::string_view kAlignContentList =
    "flex-start;start;flex-end;end;center;space-between;space-around;stretch;space-evenly";
inline constexpr std::string_view kAlignmentList =
    "auto;normal;stretch;baseline;center;start;end;self-start;self-end;flex-start;flex-end";
inline constexpr std::string_view kCaptionSideList = "top;bottom";
inline constexpr std::string_view kOverflowWrapList = "normal;break-word;anywhere";
inline constexpr std::string_view kTextDecorationStyleList = "solid;double;dotted;dashed;wavy";
inline constexpr std::string_view kTextEmphasisPositionList = "over;under;left;right";

inline constexpr std::string_view kFontSizeKeywords =
    "xx-small;x-small;small;medium;large;x-large;xx-large;smaller;larger";
inline constexpr std::string_view kFlexBasisKeywords =
    "auto;content;fit-content;min-content;max-content";

// The 0-based position of word in a ';'-separated list, -1 when absent.
constexpr int32_t keywordPosition(std::string_view list, std::string_view word) {
    int32_t position = 0;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos)
            end = list.size();
        if (list.substr(start, end - start) == word)
            return position;
        ++position;
        start = end + 1;
    }
    return -1;
}

inline constexpr int32_t kDisplayInline = keywordPosition(kDisplayList, "inline");
inline constexpr int32_t kDisplayInlineText = keywordPosition(kDisplayList, "inline-text");
inline constexpr int32_t kVisibilityVisible = keywordPosition(kVisibilityList, "visible");
inline constexpr int32_t kListStyleDisc = keywordPosition(kListStyleTypeList, "disc");
inline constexpr int32_t kListStyleOutside = keywordPosition(kListStylePositionList, "outside");
inline constexpr int32_t kAlignContentStretch = keywordPosition(kAlignContentList, "stretch");
inline constexpr int32_t kAlignmentBaseline = keywordPosition(kAlignmentList, "baseline");
inline constexpr int32_t kFontSizeMedium = keywordPosition(kFontSizeKeywords, "medium");
inline constexpr int32_t kOriginPaddingBox = keywordPosition(kBackgroundBoxList, "padding-box");

// The computed style and layout read these positions as numbers.
static_assert(kDisplayInline == 2 && kDisplayInlineText == 15);
static_assert(keywordPosition(kDisplayList, "flow-root") == 20);
static_assert(kVisibilityVisible == 0);
static_assert(kListStyleDisc == 2 && kListStyleOutside == 1);
static_assert(kAlignContentStretch == 7 && kAlignmentBaseline == 3);
static_assert(keywordPosition(kAlignmentList, "flex-end") == 10);
static_assert(keywordPosition(kJustifyContentList, "stretch") == 11);
static_assert(keywordPosition(kBorderStyleList, "outset") == 9);
static_assert(keywordPosition(kOverflowList, "no-content") == 5);
static_assert(keywordPosition(kFontVariantList, "small-caps") == 1);
static_assert(kFontSizeMedium == 3 && kOriginPaddingBox == 1);

// The four sides and the four corners are consecutive ids in box order.
static_assert(sidMarginRight == sidMarginTop + 1 && sidMarginLeft == sidMarginTop + 3);
static_assert(sidPaddingRight == sidPaddingTop + 1 && sidPaddingLeft == sidPaddingTop + 3);
static_assert(sidBorderRightWidth == sidBorderTopWidth + 1 &&
              sidBorderLeftWidth == sidBorderTopWidth + 3);
static_assert(sidBorderRightStyle == sidBorderTopStyle + 1 &&
              sidBorderLeftStyle == sidBorderTopStyle + 3);
static_assert(sidBorderRightColor == sidBorderTopColor + 1 &&
              sidBorderLeftColor == sidBorderTopColor + 3);
static_assert(sidBorderBottomLeftRadiusX == sidBorderTopLeftRadiusX + 3 &&
              sidBorderTopLeftRadiusY == sidBorderTopLeftRadiusX + 4 &&
              sidBorderBottomLeftRadiusY == sidBorderTopLeftRadiusY + 3);

// Position of the lower-cased identifier text in the list, -1 when absent or not an identifier.
int32_t identPosition(const TGlimraCssToken* token, std::string_view list);
bool isIdent(const TGlimraCssToken* token, std::string_view lowerName);
bool isDelim(const TGlimraCssToken* token, int32_t code);
bool isFunction(const TGlimraCssToken* token, std::string_view lowerName);
// Borrowed pointers to the list's tokens.
std::vector<TGlimraCssToken*> viewOf(const TGlimraCssTokenList& list);
// Deep copies of the viewed tokens.
TGlimraCssTokenList cloneView(TGlimraCssTokenView view);
// A var() anywhere, or a math function with a relative unit anywhere.
bool holdsVar(const TGlimraCssTokenList& tokens);
bool holdsRelativeMath(const TGlimraCssTokenList& tokens);

// Makes a calc context current on this thread for the life of the scope.
class CalcContextScope {
public:
    explicit CalcContextScope(const TGlimraCalcContext* context);
    ~CalcContextScope();
    CalcContextScope(const CalcContextScope&) = delete;
    CalcContextScope& operator=(const CalcContextScope&) = delete;

private:
    const TGlimraCalcContext* m_previous;
};

// The shorthand expansions (Glimra.Style.Shorthands.cpp); False stores nothing.
bool parseShorthandValue(TGlimraStyle& style, int32_t id, const TGlimraCssTokenList& value,
                         const std::string& baseUrl, bool important);

} // namespace Glimra::Style::Internal
