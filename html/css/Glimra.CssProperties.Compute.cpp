// Compute: the record filled from the element's declared style, its parent's record, the font
// and the viewport.

#include "Glimra.CssProperties.h"

#include "Glimra.CssProperties.Internal.h"

#include "Glimra.Container.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.FontDescription.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.h"

#include <cmath>

using namespace Glimra::CssProperties;

namespace {

constexpr int32_t kFontSizeMedium = 3;
constexpr int32_t kFloatNone = 0;

// Gives null for an element that is not a TGlimraHtmlTag. The lookup accepts that and treats every
// property as undeclared, so such an element gets inherited values and defaults.
TGlimraStyle* styleOf(TGlimraElement& element) {
    auto* tag = dynamic_cast<TGlimraHtmlTag*>(&element);
    return tag ? &tag->Style : nullptr;
}

// Floats, absolute positioning and the root turn inline-level boxes into block-level ones.
uint8_t blockified(uint8_t display, bool listItemToo) {
    switch (display) {
    case cdInlineTable:
        return cdTable;
    case cdInline:
    case cdInlineBlock:
        return cdBlock;
    case cdListItem:
        // Only the root passes true here, so a floated or absolutely positioned list item stays a
        // list item.
        return listItemToo ? uint8_t(cdBlock) : display;
    default:
        // The test relies on the order of the enum: whatever lies from cdTableCaption to
        // cdTableRowGroup becomes a block. A value outside the range and the cases above comes
        // back unchanged.
        return display >= cdTableCaption && display <= cdTableRowGroup ? uint8_t(cdBlock) : display;
    }
}

// The width container units of a font size refer to: the nearest ancestor with a px width, or
// a px max width above 0; the viewport otherwise.
float containerWidth(const TGlimraElement& element, float viewportWidth) {
    // The walk starts at the parent, since an element's font size cannot refer to its own width.
    // The nearest match wins: with a 300px parent inside an 800px grandparent the result is 300.
    for (const TGlimraElement* e = element.Parent(); e; e = e->Parent()) {
        const P& css = e->Css();
        // A px width ends the search even at 0 or below, and then the viewport width is used. A
        // max width of 0 is passed over instead and the walk goes on upwards.
        if (!css.width.IsPredefined && css.width.Units == cssUnitsPx)
            return css.width.Value > 0 ? css.width.Value : viewportWidth;
        if (!css.maxWidth.IsPredefined && css.maxWidth.Units == cssUnitsPx &&
            css.maxWidth.Value > 0)
            return css.maxWidth.Value;
    }
    return viewportWidth;
}

float fontSizeOf(const TGlimraCssLength& value, const TGlimraElement& element,
                 const std::string& family, float defaultSize, float parentSize,
                 const TGlimraUnitContext& context) {
    if (value.IsPredefined) {
        // Keywords start from 13 for a monospace family, so medium gives 13 there, while other
        // families start from the container's default size.
        float base = Glimra::FontDescription::IsMonospace(family) ? 13 : defaultSize;
        return KeywordFontSize(value.Keyword, base, parentSize);
    }
    if (value.Units == cssUnitsPercentage)
        return value.Resolve(parentSize);
    float viewportWidth = context.MediaValues.Width, viewportHeight = context.MediaValues.Height;
    switch (value.Units) {
    case cssUnitsCqw:
    case cssUnitsCqi:
        // With a container 400 wide, a value of 5 gives 5 * 400 / 100 = 20.
        return value.Value * containerWidth(element, viewportWidth) / 100;
    case cssUnitsCqh:
    case cssUnitsCqb:
        // Height units take the viewport height directly; no ancestor is searched for them.
        return value.Value * viewportHeight / 100;
    case cssUnitsCqmin:
        return value.Value * std::min(containerWidth(element, viewportWidth), viewportHeight) / 100;
    case cssUnitsCqmax:
        return value.Value * std::max(containerWidth(element, viewportWidth), viewportHeight) / 100;
    default: {
        TGlimraFontMetrics parentMetrics;
        parentMetrics.FontSize = parentMetrics.XHeight = parentSize;
        return LengthToPixels(value, parentMetrics, context);
    }
    }
}

} // namespace

// Collects what relative units need: the container, the root font size and the media values. It
// reads the records of the ancestors, so those must be computed before the element's own.
TGlimraUnitContext Glimra::CssProperties::GetUnitContext(const TGlimraElement& element) {
    TGlimraUnitContext context;
    TGlimraDocument* document = element.Document();
    context.Container = document ? document->GetContainer() : nullptr;
    context.RootFontSize = context.Container ? context.Container->GetDefaultFontSize() : 16;
    // For the root element itself this is null, so its root-relative units use the container's
    // default size, or 16 without a container. Its own size is not known yet at this point.
    const TGlimraElement* root = element.Parent();
    while (root && root->Parent())
        root = root->Parent();
    // A root record whose size is still 0 does not replace the default, which keeps root-relative
    // lengths from collapsing to 0.
    if (root && root->Css().GetFontSize() > 0)
        context.RootFontSize = root->Css().GetFontSize();
    context.MediaValues.Clear();
    if (context.Container)
        context.Container->GetMediaFeatures(context.MediaValues);
    return context;
}

// The parent's record must be complete before this runs, because inherited properties are copied
// from it. The steps below build on each other: plain values, display fix-up, font, deferred
// values, then boxes and the rest.
void TGlimraCssProperties::Compute(TGlimraElement& element, TGlimraDocument* document) {
    const TGlimraUnitContext context = GetUnitContext(element);
    // Points at a local, so the helpers may use unitContext only while this call runs; it is reset
    // at the end to leave no dangling pointer in the record.
    unitContext = &context;
    const P* parent = element.Parent() ? &element.Parent()->Css() : nullptr;
    TGlimraValueLookup get(styleOf(element), parent);

    // Comes before the other colors because colorOrCurrent puts this value in place of the current
    // color.
    color = get.Color(sidColor, true, &P::color, TGlimraWebColor::Black());
    position = get.Int(sidPosition, false, &P::position, cpStatic);
    display = get.Int(sidDisplay, false, &P::display, cdInline);
    visibility = get.Int(sidVisibility, true, &P::visibility, 0);
    userSelect = get.Int(sidUserSelect, true, &P::userSelect, 0);
    floating = get.Int(sidFloat, false, &P::floating, kFloatNone);
    clear = get.Int(sidClear, false, &P::clear, 0);
    appearance = get.Int(sidAppearance, false, &P::appearance, 0);
    boxSizing = get.Int(sidBoxSizing, false, &P::boxSizing, 0);
    overflow = get.Int(sidOverflow, false, &P::overflow, 0);
    // The default is the overflow value read just above, so a lone overflow declaration also sets
    // the horizontal one. Swapping the two lines would use a stale value.
    overflowX = get.Int(sidOverflowX, false, &P::overflowX, overflow);
    textAlign = get.Int(sidTextAlign, true, &P::textAlign, 0);
    verticalAlign = get.Int(sidVerticalAlign, false, &P::verticalAlign, 0);
    textTransform = get.Int(sidTextTransform, true, &P::textTransform, 0);
    whiteSpace = get.Int(sidWhiteSpace, true, &P::whiteSpace, 0);
    overflowWrap = get.Int(sidOverflowWrap, true, &P::overflowWrap, 0);
    captionSide = get.Int(sidCaptionSide, true, &P::captionSide, 0);

    // Must precede computeFont, which looks at the final display and floating values to decide
    // whether decorations propagate.
    adjustDisplay(element);
    computeFont(element, document, get);
    // Deferred values may depend on the element's own font metrics, so they wait until computeFont
    // has filled them. Font size is the exception and is resolved earlier, inside computeFont,
    // against the parent's size.
    if (get.style())
        get.style()->ResolveDeferred({fontMetrics.FontSize, context.RootFontSize,
                                      fontMetrics.XHeight, fontMetrics.ChWidth,
                                      context.MediaValues.Width, context.MediaValues.Height});
    computeBoxes(get);
    computeMisc(element, get);
    computeBackground(get);
    computeFlexAndGrid(element, get);
    unitContext = nullptr;
}

void TGlimraCssProperties::adjustDisplay(const TGlimraElement& element) {
    // The order of the tests matters. An inline element that is both floated and absolutely
    // positioned takes the second branch: the float is dropped and the display becomes block.
    if (display == cdNone) {
        floating = kFloatNone;
    } else if (position == cpAbsolute || position == cpFixed) {
        floating = kFloatNone;
        display = blockified(display, false);
    } else if (floating != kFloatNone) {
        display = blockified(display, false);
    } else if (!element.Parent()) {
        display = blockified(display, true);
    } else if (element.IsReplaced() && display == cdInline) {
        // Reached only by replaced elements that are in flow and have a parent; the earlier
        // branches have already made the others blocks or hidden them.
        display = cdInlineBlock;
    }
}

void TGlimraCssProperties::computeFont(TGlimraElement& element, TGlimraDocument* document,
                                       const TGlimraValueLookup& get) {
    const TGlimraUnitContext& context = *unitContext;
    TGlimraContainer* container = context.Container;
    const P* parent = get.parent();
    // The family is settled first, since whether it is monospace affects both the keyword base and
    // the size correction below.
    fontFamily = get.Text(sidFontFamily, true, &P::fontFamily,
                          container ? container->GetDefaultFontName() : std::string("serif"));
    float defaultSize = container ? container->GetDefaultFontSize() : 16;
    float parentSize = parent ? parent->GetFontSize() : defaultSize;
    // Has to run before the size is read. The two zeros hold the places of the x-height and
    // character width, which are unknown until the font is built.
    if (get.style())
        get.style()->ResolveDeferredProperty(sidFontSize,
                                             {parentSize, context.RootFontSize, 0, 0,
                                              context.MediaValues.Width,
                                              context.MediaValues.Height});
    TGlimraCssLength value = get.Length(sidFontSize, true, &P::fontSize,
                                        TGlimraCssLength::CreatePredefined(kFontSizeMedium));
    float size = fontSizeOf(value, element, fontFamily, defaultSize, parentSize, context);
    const TGlimraPropertyValue* own = get.own(sidFontSize);
    bool ownLength = own && own->Kind == pvkLength;
    // Corrects only a size taken over from the parent, not one declared as a length here or given
    // by a keyword. A monospace child inheriting 16 from a serif parent ends up at 13.
    if (parent && !value.IsPredefined && !ownLength)
        size = CorrectMonospaceSize(size, Glimra::FontDescription::IsMonospace(fontFamily),
                                    Glimra::FontDescription::IsMonospace(parent->fontFamily));
    SetFontSize(ClampFontSize(size));

    TGlimraCssLength weight = get.Length(sidFontWeight, true, &P::fontWeight,
                                         TGlimraCssLength::CreatePredefined(0));
    fontStyle = get.Int(sidFontStyle, true, &P::fontStyle, 0);
    fontVariant = get.Int(sidFontVariant, true, &P::fontVariant, 0);

    // Decorations reach every in-flow descendant but atomic inlines, floats and positioned boxes.
    bool propagates = display != cdInlineBlock && display != cdInlineTable &&
                      display != cdInlineFlex && floating == kFloatNone &&
                      position != cpAbsolute && position != cpFixed;
    textDecorationLine = get.Int32(sidTextDecorationLine, propagates, &P::textDecorationLine, 0);
    // Lines add up: the parent's bits are kept beside the element's own, so a declared 0 does not
    // remove a line drawn by an ancestor.
    if (propagates && parent)
        textDecorationLine |= parent->textDecorationLine;
    if (textDecorationLine != 0) {
        textDecorationThickness =
            get.Length(sidTextDecorationThickness, propagates, &P::textDecorationThickness,
                       TGlimraCssLength::CreatePredefined(0));
        textDecorationStyle =
            get.Int(sidTextDecorationStyle, propagates, &P::textDecorationStyle, 0);
        textDecorationColor = colorOrCurrent(get, sidTextDecorationColor, propagates,
                                             &P::textDecorationColor);
    } else {
        textDecorationThickness = TGlimraCssLength::CreatePredefined(0);
        // Left unresolved on purpose of inheritance: a child that adds a line of its own and
        // declares no color inherits this marker, and colorOrCurrent turns it into the child's
        // text color.
        textDecorationColor = TGlimraWebColor::CurrentColor();
    }

    textEmphasisStyle = get.Text(sidTextEmphasisStyle, true, &P::textEmphasisStyle, {});
    textEmphasisPosition =
        get.Int32(sidTextEmphasisPosition, true, &P::textEmphasisPosition, 0);
    textEmphasisColor = colorOrCurrent(get, sidTextEmphasisColor, true, &P::textEmphasisColor);
    if (parent) {
        if (textEmphasisStyle.empty() || textEmphasisStyle == "initial" ||
            textEmphasisStyle == "unset")
            textEmphasisStyle = parent->textEmphasisStyle;
        if (TGlimraWebColor::Equal(textEmphasisColor, TGlimraWebColor::CurrentColor()))
            textEmphasisColor = parent->textEmphasisColor;
        textEmphasisPosition |= parent->textEmphasisPosition;
    }
    // Stored as a plain number, so a relative weight is applied once and does not compound. Bolder
    // under a parent of 400 gives 700, and a child without a weight inherits 700 unchanged.
    fontWeight = TGlimraCssLength::Create(
        ComputeFontWeight(weight, parent ? parent->fontWeight.Value : 400), cssUnitsNone);
    // Comes last because the description is made from the size, weight, decoration and emphasis
    // fields set above.
    buildFont(document);
}

TGlimraWebColor TGlimraCssProperties::colorOrCurrent(const TGlimraValueLookup& get, int32_t id,
                                                     bool inherited,
                                                     TGlimraWebColor P::*field) const {
    TGlimraWebColor value = get.Color(id, inherited, field, TGlimraWebColor::CurrentColor());
    // The stored result is already a concrete color, so descendants that inherit it keep this
    // element's color rather than their own.
    return value.IsCurrentColor ? color : value;
}

void TGlimraCssProperties::buildFont(TGlimraDocument* document) {
    TGlimraFontDescription description;
    description.Family = fontFamily;
    // Only the font request is rounded; the record keeps the fraction. A size of 13.6 asks for a
    // font of 14 while GetFontSize still reports the computed size.
    description.Size = std::nearbyint(GetFontSize());
    description.Style = fontStyle;
    description.Variant = fontVariant;
    description.Weight = int32_t(std::nearbyint(fontWeight.Value));
    description.DecorationLine = textDecorationLine;
    description.DecorationThickness = textDecorationThickness;
    description.DecorationStyle = textDecorationStyle;
    description.DecorationColor = textDecorationColor;
    description.EmphasisStyle = textEmphasisStyle;
    description.EmphasisColor = textEmphasisColor;
    description.EmphasisPosition = textEmphasisPosition;
    if (document) {
        font = document->GetFont(description, fontMetrics);
        return;
    }
    // Without a document the metrics come from the size alone.
    font = 0;
    float size = GetFontSize();
    fontMetrics = {};
    // Uses the unrounded size: 20 gives a line height of 20, and an x-height and character width
    // of 10.
    fontMetrics.FontSize = fontMetrics.LineHeight = size;
    fontMetrics.XHeight = fontMetrics.ChWidth = size * 0.5f;
}
