#pragma once
// Computed values of one element, and the value conversions they need: transform lists and
// origins read from their texts, and the numbers and units inside them.

#include "Glimra.Borders.h"
#include "Glimra.CssLength.h"
#include "Glimra.Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TGlimraTransformKind : uint8_t { tkTranslate, tkScale, tkRotate, tkSkew, tkMatrix };

// One 2-D transform function. Fields a kind does not use stay 0.
struct TGlimraTransformOp {
    TGlimraTransformKind Kind = tkTranslate;
    TGlimraCssLength TranslateX;
    TGlimraCssLength TranslateY;
    // scale: sx, sy; rotate: degrees; skew: x and y degrees; matrix: a .. f.
    float m[6] = {0, 0, 0, 0, 0, 0};
};

using TGlimraTransformOps = std::vector<TGlimraTransformOp>;

class TGlimraContainer;

// What relative units refer to while one element's style is computed.
struct TGlimraUnitContext {
    const TGlimraContainer* Container = nullptr;
    float RootFontSize = 16;
    TGlimraMediaValues MediaValues; // Width and Height are the viewport
};

class TGlimraElement;
class TGlimraDocument;

// Positions in the display keyword list.
enum TGlimraDisplay : uint8_t {
    cdNone,
    cdBlock,
    cdInline,
    cdInlineBlock,
    cdInlineTable,
    cdListItem,
    cdTable,
    cdTableCaption,
    cdTableCell,
    cdTableColumn,
    cdTableColumnGroup,
    cdTableFooterGroup,
    cdTableHeaderGroup,
    cdTableRow,
    cdTableRowGroup,
    cdInlineText,
    cdFlex,
    cdInlineFlex,
    cdGrid,
    cdInlineGrid,
    cdFlowRoot,
};

// Positions in the position keyword list.
enum TGlimraCssPosition : uint8_t { cpStatic, cpRelative, cpAbsolute, cpFixed, cpSticky };

class TGlimraCssProperties {
public:
    // Fills the record from the element's declared style and its parent's record; document may
    // be nullptr.
    void Compute(const TGlimraElement& element, TGlimraDocument* document);

    uint8_t position = cpStatic;
    uint8_t display = cdInline;
    uint8_t overflow = 0; // visible
    uint8_t overflowX = 0;
    uint8_t floating = 0; // none; the float property
    uint8_t listStyleType = 2; // disc
    std::string content;
    std::string cursor = "auto";
};

namespace Glimra::CssProperties {

// The 2-D operations of a transform text in order; unknown functions and those with too few
// arguments are skipped, 3-D ones reduced to their 2-D effect. Never fails.
TGlimraTransformOps ParseTransformList(std::string_view text);
// x and y of a transform-origin text; 50% where the text says nothing.
void ParseTransformOrigin(std::string_view text, TGlimraCssLength& x, TGlimraCssLength& y);

// A number with an optional unit; a bare number or an unknown unit is px, bad text 0 px.
TGlimraCssLength ParseLengthText(std::string_view text);
// The whole trimmed text as a decimal number (".5", "-.5" allowed); False otherwise.
bool ParseNumberText(std::string_view text, float& value);
float ParseNumberOrZero(std::string_view text);
// Splits "12.5e3px" into the number and the lower-cased unit. An exponent is only taken when a
// digit follows it, so "1em" is 1 with the unit em.
void SplitNumberUnit(std::string_view text, std::string& number, std::string& unit);
// Degrees of deg, rad, turn and grad (no unit: degrees); 0 for bad text.
float ParseAngleText(std::string_view text);
// Pieces between commas outside parentheses, trimmed, empty ones dropped.
std::vector<std::string> SplitArguments(std::string_view text);

// Pixels of a length: font units against the metrics, rem against the root size, viewport and
// container units against the viewport, physical units at 96 per inch. Keywords give 0;
// numbers, percentages, px, fr and calc come back as stored. Clamped by ClampPixels.
float LengthToPixels(const TGlimraCssLength& length, const TGlimraFontMetrics& metrics,
                     const TGlimraUnitContext& context);
// Turns every unit that needs no layout into px; keywords, numbers, percentages, fr and calc
// stay; NaN and huge px values are clamped.
void ResolveLength(TGlimraCssLength& length, const TGlimraFontMetrics& metrics,
                   const TGlimraUnitContext& context);
// Border widths land on whole pixels: below 1 but above 0 gives 1, anything else its floor.
// Keywords and percentages stay.
void SnapBorderWidth(TGlimraCssLength& length, const TGlimraFontMetrics& metrics,
                     const TGlimraUnitContext& context);

// Radii of the eight computed corner lengths (top-left x, y, top-right x, y, bottom-right x, y,
// bottom-left x, y) against the box, then capped.
TGlimraBorderRadii ResolveBorderRadii(const TGlimraCssLength radii[8], float width, float height);
// Negative radii become 0; a corner reaching past half the box shrinks, keeping its own ratio.
// Each corner is capped alone, not by one factor for the whole box.
void CapRadii(TGlimraBorderRadii& radii, float width, float height);

// A z-index length as an integer: rounded half to even, kept within +-2147483647; auto is 0.
int32_t ZIndexValue(const TGlimraCssLength& length);
// 0 (none) for values at or below 0 and NaN, otherwise clamped to 0.001 .. 1000.
float ClampAspectRatio(float ratio);

} // namespace Glimra::CssProperties
