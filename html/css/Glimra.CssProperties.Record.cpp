// The computed record's initial values and the getters that combine fields.

#include "Glimra.CssProperties.h"

#include <algorithm>
#include <cmath>

// The empty background of records not computed yet.
static const std::shared_ptr<const TGlimraBackground>& emptyBackground() {
    // Built on the first call and kept for the whole run, so new records share one object instead
    // of allocating their own. TGlimraSharedPart compares pointers first, so two untouched
    // backgrounds are equal without looking inside.
    static const std::shared_ptr<const TGlimraBackground> empty =
        std::make_shared<const TGlimraBackground>();
    return empty;
}

TGlimraCssProperties::TGlimraCssProperties() : background(emptyBackground()) {
    // Keyword 0 has no meaning of its own; the property holding it decides, such as auto for width
    // or none for maxWidth.
    const TGlimraCssLength autoKeyword = TGlimraCssLength::CreatePredefined(0);
    const TGlimraCssLength zero = TGlimraCssLength::Create(0, cssUnitsPx);
    width = height = minWidth = minHeight = autoKeyword;
    maxWidth = maxHeight = autoKeyword; // none is keyword 0 of the maxima
    textIndent = borderSpacingX = borderSpacingY = zero;
    // Stored without a unit, the form SetFontSize also writes, since GetFontSize hands out Value
    // as it is.
    fontSize = TGlimraCssLength::Create(16, cssUnitsNone);
    fontWeight = TGlimraCssLength::Create(400, cssUnitsNone);
    textDecorationThickness = zIndex = flexBasis = autoKeyword;
    rowGap = columnGap = zero;
    gridColumnStart = gridColumnEnd = gridRowStart = gridRowEnd = autoKeyword;
    marginLeft = marginRight = marginTop = marginBottom = zero;
    paddingLeft = paddingRight = paddingTop = paddingBottom = zero;
    for (TGlimraCssLength& radius : cornerRadii)
        radius = zero;
    left = top = right = bottom = autoKeyword;
    textDecorationColor = textEmphasisColor = TGlimraWebColor::CurrentColor();
}

TGlimraCssProperties::~TGlimraCssProperties() = default;

float TGlimraCssProperties::GetLineHeight() const {
    // The result of std::max with a NaN depends on the argument order, so that case is answered
    // before it.
    if (std::isnan(fontMetrics.LineHeight))
        return fontMetrics.LineHeight;
    return std::max(fontMetrics.LineHeight, usedLineHeight);
}

static TGlimraBorder borderOf(const TGlimraCssBorderSide& side) {
    TGlimraBorder border;
    // The number is taken without conversion, so the side's width must already be in px.
    border.width = side.width.GetValue();
    border.style = side.style;
    border.color = side.color;
    return border;
}

TGlimraBorders TGlimraCssProperties::BordersFromComputed() const {
    TGlimraBorders borders;
    borders.left = borderOf(borderLeft);
    borders.top = borderOf(borderTop);
    borders.right = borderOf(borderRight);
    borders.bottom = borderOf(borderBottom);
    return borders;
}

bool TGlimraCssProperties::IsBorderVisible() const {
    // Looks at the widths alone; style and colour play no part.
    return borderLeft.width.GetValue() != 0 || borderTop.width.GetValue() != 0 ||
           borderRight.width.GetValue() != 0 || borderBottom.width.GetValue() != 0;
}
