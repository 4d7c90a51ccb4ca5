// Compute, after the font: box lengths, borders and radii, outline, offsets, transforms, line
// height, lists, backgrounds and the flex and grid values.

#include "Glimra.CssProperties.h"

#include "Glimra.Container.h"
#include "Glimra.CssProperties.Internal.h"
#include "Glimra.Element.h"
#include "Glimra.Gradient.h"
#include "Glimra.StringId.h"

using namespace Glimra::CssProperties;

namespace {

constexpr uint8_t kBorderNone = 0, kBorderHidden = 1;

// These two serve as initial values. The tables below hold their addresses, so they have to be
// objects that live on, not temporaries.
const TGlimraCssLength kAuto = TGlimraCssLength::CreatePredefined(0);
const TGlimraCssLength kZero = TGlimraCssLength::Create(0, cssUnitsPx);

bool isFlexContainer(uint8_t display) { return display == cdFlex || display == cdInlineFlex; }
bool isGridContainer(uint8_t display) { return display == cdGrid || display == cdInlineGrid; }

// Gives the block-level counterpart of an inline-level display, for children of flex and grid
// containers. Other values come back unchanged, so an item with display none stays hidden.
uint8_t blockifiedItem(uint8_t display) {
    switch (display) {
    case cdInline:
    case cdInlineBlock:
        return cdBlock;
    case cdInlineTable:
        return cdTable;
    case cdInlineFlex:
        return cdFlex;
    case cdInlineGrid:
        return cdGrid;
    default:
        return display;
    }
}

} // namespace

// Needs fontMetrics and a non-null unitContext, so both must be in place before any of the compute
// methods here run.
void TGlimraCssProperties::resolve(TGlimraCssLength& length) const {
    ResolveLength(length, fontMetrics, *unitContext);
}

// Reads color, fontMetrics and unitContext, which must be final by now. Most values follow one
// pattern: fetch the element's own, inherited or initial value, then resolve it against this
// element's font.
void TGlimraCssProperties::computeBoxes(const TGlimraValueLookup& get) {
    struct LengthField {
        int32_t id;
        TGlimraCssLength P::*field;
        const TGlimraCssLength* initial;
    };
    // Each row ties a property to its member and its initial value, so a further length property
    // needs only a new row. The same member pointer also tells the lookup which field to use.
    const LengthField lengths[] = {
        {sidWidth, &P::width, &kAuto},           {sidHeight, &P::height, &kAuto},
        {sidMinWidth, &P::minWidth, &kAuto},     {sidMinHeight, &P::minHeight, &kAuto},
        {sidMaxWidth, &P::maxWidth, &kAuto},     {sidMaxHeight, &P::maxHeight, &kAuto},
        {sidMarginLeft, &P::marginLeft, &kZero}, {sidMarginRight, &P::marginRight, &kZero},
        {sidMarginTop, &P::marginTop, &kZero},   {sidMarginBottom, &P::marginBottom, &kZero},
        {sidPaddingLeft, &P::paddingLeft, &kZero}, {sidPaddingRight, &P::paddingRight, &kZero},
        {sidPaddingTop, &P::paddingTop, &kZero}, {sidPaddingBottom, &P::paddingBottom, &kZero},
    };
    for (const LengthField& entry : lengths) {
        this->*entry.field = get.Length(entry.id, false, entry.field, *entry.initial);
        resolve(this->*entry.field);
    }

    struct Side {
        TGlimraCssBorderSide P::*side;
        int32_t colorId, styleId, widthId;
    };
    const Side sides[] = {
        {&P::borderLeft, sidBorderLeftColor, sidBorderLeftStyle, sidBorderLeftWidth},
        {&P::borderRight, sidBorderRightColor, sidBorderRightStyle, sidBorderRightWidth},
        {&P::borderTop, sidBorderTopColor, sidBorderTopStyle, sidBorderTopWidth},
        {&P::borderBottom, sidBorderBottomColor, sidBorderBottomStyle, sidBorderBottomWidth},
    };
    const P* parent = get.parent();
    // Colours, styles and widths run as three passes over the same table. The order matters for
    // the last two, because a side's width depends on its final style.
    for (const Side& s : sides) {
        TGlimraCssBorderSide& side = this->*s.side;
        const TGlimraPropertyValue* own = get.own(s.colorId);
        // The keyword currentcolor is replaced by this element's own color here, so a child that
        // inherits the side gets the finished colour and not the keyword.
        if (own && own->Kind == pvkColor)
            side.color = own->Color.IsCurrentColor ? color : own->Color;
        else if (own && own->Kind == pvkInherit && parent)
            side.color = (parent->*s.side).color;
        else
            side.color = color;
    }
    for (const Side& s : sides) {
        TGlimraCssBorderSide& side = this->*s.side;
        const TGlimraPropertyValue* own = get.own(s.styleId);
        if (own && own->Kind == pvkInteger)
            side.style = uint8_t(own->IntValue);
        else
            side.style = own && own->Kind == pvkInherit && parent ? (parent->*s.side).style : 0;
    }
    for (const Side& s : sides) {
        TGlimraCssBorderSide& side = this->*s.side;
        const TGlimraPropertyValue* own = get.own(s.widthId);
        if (own && own->Kind == pvkLength)
            side.width = own->Length;
        else if (own && own->Kind == pvkInherit && parent)
            side.width = (parent->*s.side).width;
        else
            side.width = TGlimraCssLength::Create(3, cssUnitsPx); // medium
        // Comes after the width has been chosen, so it overrides explicit and inherited widths
        // too: a 5px width on a side without a style ends up as 0. Layout and painting can then go
        // by the width alone.
        if (side.style == kBorderNone || side.style == kBorderHidden)
            side.width = TGlimraCssLength::Create(0, cssUnitsNone);
        SnapBorderWidth(side.width, fontMetrics, *unitContext);
    }

    // Read top-left, top-right, bottom-left, bottom-right; kept top-left, top-right,
    // bottom-right, bottom-left.
    struct Corner {
        int32_t id;
        size_t slot;
    };
    // The slot is the index in cornerRadii, with X in the even and Y in the odd place of each
    // pair. The bottom corners are read in the opposite order to their storage: bottom-left fills
    // slots 6 and 7 before bottom-right fills 4 and 5.
    const Corner corners[] = {
        {sidBorderTopLeftRadiusX, 0},     {sidBorderTopLeftRadiusY, 1},
        {sidBorderTopRightRadiusX, 2},    {sidBorderTopRightRadiusY, 3},
        {sidBorderBottomLeftRadiusX, 6},  {sidBorderBottomLeftRadiusY, 7},
        {sidBorderBottomRightRadiusX, 4}, {sidBorderBottomRightRadiusY, 5},
    };
    for (const Corner& corner : corners) {
        const TGlimraPropertyValue* own = get.own(corner.id);
        TGlimraCssLength& radius = cornerRadii[corner.slot];
        if (own && own->Kind == pvkLength)
            radius = own->Length;
        else if (own && own->Kind == pvkInherit && parent)
            radius = parent->cornerRadii[corner.slot];
        else
            radius = kZero;
        resolve(radius);
    }

    outlineStyle = get.Int(sidOutlineStyle, false, &P::outlineStyle, kBorderNone);
    if (outlineStyle != kBorderNone && outlineStyle != kBorderHidden) {
        const TGlimraPropertyValue* own = get.own(sidOutlineWidth);
        TGlimraCssLength width = own && own->Kind == pvkLength
                                     ? own->Length
                                     : TGlimraCssLength::Create(3, cssUnitsPx);
        // The outline width is stored as a plain number, not as a length, so it has to be resolved
        // before GetValue drops the unit.
        resolve(width);
        outlineWidth = width.GetValue();
    } else {
        outlineWidth = 0;
    }
    outlineColor = colorOrCurrent(get, sidOutlineColor, false, &P::outlineColor);

    borderCollapse = get.Int(sidBorderCollapse, true, &P::borderCollapse, 1);
    tableLayout = get.Int(sidTableLayout, false, &P::tableLayout, 0);
    borderSpacingX = get.Length(sidGlimraBorderSpacingX, true, &P::borderSpacingX, kZero);
    borderSpacingY = get.Length(sidGlimraBorderSpacingY, true, &P::borderSpacingY, kZero);
    resolve(borderSpacingX);
    resolve(borderSpacingY);

    const LengthField offsets[] = {{sidLeft, &P::left, &kAuto},
                                   {sidRight, &P::right, &kAuto},
                                   {sidTop, &P::top, &kAuto},
                                   {sidBottom, &P::bottom, &kAuto}};
    for (const LengthField& entry : offsets) {
        this->*entry.field = get.Length(entry.id, false, entry.field, *entry.initial);
        resolve(this->*entry.field);
    }
    // Holds a plain number or the predefined value, not a distance, so it is not resolved like the
    // offsets above.
    zIndex = get.Length(sidZIndex, false, &P::zIndex, kAuto);
}

// Sets two results: usedLineHeight is the pixel height for this element, and lineHeight is what
// children inherit. They differ when a factor was given. At font size 20 a factor of 1.5 gives 30
// pixels, yet lineHeight stays 1.5, so a child at size 10 gets 15.
void TGlimraCssProperties::computeLineHeight(const TGlimraValueLookup& get) {
    lineHeight =
        get.Length(sidLineHeight, true, &P::lineHeight, TGlimraCssLength::CreatePredefined(0));
    float size = GetFontSize();
    // The predefined value stays in lineHeight as it is, so a child that inherits it takes the
    // line height of its own font.
    if (lineHeight.IsPredefined) {
        usedLineHeight = fontMetrics.LineHeight;
    } else if (lineHeight.Units == cssUnitsNone) {
        usedLineHeight = size * lineHeight.Value; // children multiply the factor again
    } else {
        // Percentages refer to the font size, so they are worked out here. 150% at size 20 becomes
        // 30 pixels, and storing that as a pixel length makes a child at size 10 inherit 30, not
        // 15.
        usedLineHeight = lineHeight.Units == cssUnitsPercentage
                             ? size * lineHeight.Value / 100
                             : LengthToPixels(lineHeight, fontMetrics, *unitContext);
        usedLineHeight = TGlimraCssLength::ClampPixels(usedLineHeight);
        lineHeight = TGlimraCssLength::Create(usedLineHeight, cssUnitsPx);
    }
}

void TGlimraCssProperties::computeMisc(TGlimraElement&, const TGlimraValueLookup& get) {
    content = get.Text(sidContent, false, &P::content, {});
    cursor = get.Text(sidCursor, true, &P::cursor, "auto");
    transform = get.Text(sidTransform, false, &P::transform, {});
    // The parsed forms are derived from the text just fetched, so transform and transformOps, and
    // likewise the origin and its two parts, must be updated together.
    transformOps = ParseTransformList(transform);
    transformOrigin = get.Text(sidTransformOrigin, false, &P::transformOrigin, {});
    ParseTransformOrigin(transformOrigin, transformOriginX, transformOriginY);
    textIndent = get.Length(sidTextIndent, true, &P::textIndent, kZero);
    resolve(textIndent);
    computeLineHeight(get);
    listStyleType = get.Int(sidListStyleType, true, &P::listStyleType, 2);
    listStylePosition = get.Int(sidListStylePosition, true, &P::listStylePosition, 1);
    listStyleImage = get.Text(sidListStyleImage, true, &P::listStyleImage, {});
    // Without an image the base URL keeps its previous value, so it has a meaning only beside a
    // non-empty listStyleImage.
    if (!listStyleImage.empty()) {
        listStyleImageBaseUrl =
            get.Text(sidListStyleImageBaseurl, true, &P::listStyleImageBaseUrl, {});
        // A context without a container still gets its computed values; only the load request is
        // left out.
        if (unitContext->Container)
            unitContext->Container->LoadImage(listStyleImage, listStyleImageBaseUrl, true);
    }
    order = get.Int32(sidOrder, false, &P::order, 0);
    opacity = get.Number(sidOpacity, false, &P::opacity, 1);
    aspectRatio = ClampAspectRatio(get.Number(sidAspectRatio, false, &P::aspectRatio, 0));
}

// The background of elements that set none of the background properties, shared by them all.
static const std::shared_ptr<const TGlimraBackground>& initialBackground() {
    // Built on the first call and then handed out by reference. Its entries must equal what
    // fillBackground produces when no background property is set, or the comparison in
    // computeBackground would fail and each such element would hold a copy of its own.
    static const std::shared_ptr<const TGlimraBackground> initial = [] {
        auto b = std::make_shared<TGlimraBackground>();
        b->PositionsX.push_back(TGlimraCssLength::Create(0, cssUnitsPercentage));
        b->PositionsY.push_back(TGlimraCssLength::Create(0, cssUnitsPercentage));
        b->Sizes.push_back({kAuto, kAuto});
        b->Attachments = {0};
        b->Repeats = {0};
        b->Clips = {0};
        b->Origins = {1};
        return b;
    }();
    return initial;
}

// Fills a new object and then picks which one to keep: the shared initial one, the current one if
// nothing changed, or the new one. Keeping an equal object preserves its address for whoever
// shares it. Image loads are requested while filling, so they happen even if the new object is
// then dropped.
void TGlimraCssProperties::computeBackground(const TGlimraValueLookup& get) {
    auto computed = std::make_unique<TGlimraBackground>();
    fillBackground(get, *computed);
    if (*computed == *initialBackground())
        background = initialBackground();
    else if (!(background && *background == *computed))
        background = std::move(computed);
}

void TGlimraCssProperties::fillBackground(const TGlimraValueLookup& get,
                                          TGlimraBackground& b) const {
    const P* parent = get.parent();
    // A parent whose background has not been computed counts as transparent, the same as no parent
    // at all.
    TGlimraWebColor parentColor =
        parent && parent->background ? parent->background->Color : TGlimraWebColor::Transparent();
    if (const TGlimraPropertyValue* own = get.own(sidBackgroundColor)) {
        if (own->Kind == pvkColor)
            b.Color = own->Color.IsCurrentColor ? color : own->Color;
        else if (own->Kind == pvkInherit)
            b.Color = parentColor;
    }
    // Works on a copy of the list, so resolving against this element's font leaves the property
    // value as it was.
    auto lengths = [&](int32_t id) {
        const TGlimraPropertyValue* own = get.own(id);
        std::vector<TGlimraCssLength> list;
        if (own && own->Kind == pvkLengthList)
            list = own->LengthList;
        else
            list.push_back(TGlimraCssLength::Create(0, cssUnitsPercentage));
        for (TGlimraCssLength& length : list)
            resolve(length);
        return list;
    };
    // Each list keeps its own length and is not padded to the number of images: two images with
    // one position give a PositionsX of size 1. Readers must index each list by its own size.
    b.PositionsX = lengths(sidBackgroundPositionX);
    b.PositionsY = lengths(sidBackgroundPositionY);
    const TGlimraPropertyValue* sizes = get.own(sidBackgroundSize);
    if (sizes && sizes->Kind == pvkSizeList)
        b.Sizes = sizes->SizeList;
    else
        b.Sizes.push_back({kAuto, kAuto});
    for (TGlimraCssSize& size : b.Sizes) {
        resolve(size.Width);
        resolve(size.Height);
    }
    auto keywords = [&](int32_t id, int32_t initial) {
        const TGlimraPropertyValue* own = get.own(id);
        if (own && own->Kind == pvkIntegerList)
            return own->IntList;
        return std::vector<int32_t>{initial};
    };
    b.Attachments = keywords(sidBackgroundAttachment, 0);
    b.Repeats = keywords(sidBackgroundRepeat, 0);
    b.Clips = keywords(sidBackgroundClip, 0);
    b.Origins = keywords(sidBackgroundOrigin, 1);
    const TGlimraPropertyValue* baseUrl = get.own(sidBackgroundImageBaseurl);
    // Must be set before the image loop, which passes it along with each load request.
    b.BaseUrl = baseUrl && baseUrl->Kind == pvkText ? baseUrl->Text : std::string();
    const TGlimraPropertyValue* images = get.own(sidBackgroundImage);
    if (!images || images->Kind != pvkTokens)
        return;
    for (const auto& token : images->Tokens) {
        auto image = Glimra::Gradient::ParseImage(token.get());
        if (!image)
            continue;
        if (image->Kind == Glimra::Gradient::TGlimraImage::kUrl && unitContext->Container)
            unitContext->Container->LoadImage(image->Url, b.BaseUrl, true);
        if (TGlimraGradient* gradient = image->Gradient.get()) {
            resolve(gradient->PositionX);
            resolve(gradient->PositionY);
            resolve(gradient->SizeX);
            resolve(gradient->SizeY);
            // A stop without a position has no length to resolve, and HasPosition must stay false
            // so that later code can tell it from a stop placed at zero.
            for (TGlimraGradientColorStop& stop : gradient->ColorStops)
                if (stop.HasPosition)
                    resolve(stop.Position);
        }
        b.Images.push_back(std::move(image));
    }
}

// An element can be a container, an item, or both, and each group of values is read only for the
// role that applies. Outside that role the fields are left as they were, so check display before
// relying on them. The parent's display comes from its element, so the parent has to be computed
// first.
void TGlimraCssProperties::computeFlexAndGrid(const TGlimraElement& element,
                                              const TGlimraValueLookup& get) {
    auto gaps = [&] {
        rowGap = get.Length(sidRowGap, false, &P::rowGap, kZero);
        columnGap = get.Length(sidColumnGap, false, &P::columnGap, kZero);
        resolve(rowGap);
        resolve(columnGap);
    };
    if (isFlexContainer(display)) {
        flexDirection = get.Int(sidFlexDirection, false, &P::flexDirection, 0);
        flexWrap = get.Int(sidFlexWrap, false, &P::flexWrap, 0);
        justifyContent = get.Int(sidJustifyContent, false, &P::justifyContent, 1);
        alignItems = get.Int(sidAlignItems, false, &P::alignItems, 1);
        alignContent = get.Int(sidAlignContent, false, &P::alignContent, 7);
        gaps();
    }
    alignSelf = get.Int(sidAlignSelf, false, &P::alignSelf, 0);
    const TGlimraElement* parentElement = element.Parent();
    // The root has no parent and gets cdNone, which makes it neither a flex nor a grid item.
    uint8_t parentDisplay = parentElement ? parentElement->Css().display : uint8_t(cdNone);
    if (isFlexContainer(parentDisplay)) {
        flexGrow = get.Number(sidFlexGrow, false, &P::flexGrow, 0);
        flexShrink = get.Number(sidFlexShrink, false, &P::flexShrink, 1);
        flexBasis = get.Length(sidFlexBasis, false, &P::flexBasis, kAuto);
        // Only zero may be written without a unit, so "flex-basis: 5" becomes auto while
        // "flex-basis: 0" stays zero. The test looks at the units as fetched and therefore comes
        // before resolve.
        if (!flexBasis.IsPredefined && flexBasis.Units == cssUnitsNone && flexBasis.Value != 0)
            flexBasis = kAuto;
        resolve(flexBasis);
        // The grid test below sees the changed display, but it accepts both forms: an inline-grid
        // inside a flex container becomes grid and still gets its tracks.
        display = blockifiedItem(display);
    }
    if (isGridContainer(display)) {
        auto tracks = [&](int32_t id, TGlimraSharedPart<std::vector<TGlimraCssLength>>& list) {
            const TGlimraPropertyValue* own = get.own(id);
            // Without a track list of its own the element keeps whatever the field already holds;
            // nothing is reset here.
            if (!own || own->Kind != pvkLengthList)
                return;
            // The lengths are resolved in a private copy, which then replaces the shared part as a
            // whole, so other holders of the old list see no change.
            auto resolved = std::make_unique<std::vector<TGlimraCssLength>>(own->LengthList);
            for (TGlimraCssLength& length : *resolved)
                resolve(length);
            list = std::move(resolved);
        };
        tracks(sidGridTemplateColumns, gridTemplateColumns);
        tracks(sidGridTemplateRows, gridTemplateRows);
        justifyItems = get.Int(sidJustifyItems, false, &P::justifyItems, 1);
        alignItems = get.Int(sidAlignItems, false, &P::alignItems, 1);
        alignContent = get.Int(sidAlignContent, false, &P::alignContent, 7);
        justifyContent = get.Int(sidJustifyContent, false, &P::justifyContent, 1);
        gaps();
    }
    if (isGridContainer(parentDisplay)) {
        // These name grid lines, not distances, so they are stored without being resolved.
        gridColumnStart = get.Length(sidGridColumnStart, false, &P::gridColumnStart, kAuto);
        gridColumnEnd = get.Length(sidGridColumnEnd, false, &P::gridColumnEnd, kAuto);
        gridRowStart = get.Length(sidGridRowStart, false, &P::gridRowStart, kAuto);
        gridRowEnd = get.Length(sidGridRowEnd, false, &P::gridRowEnd, kAuto);
        alignSelf = get.Int(sidAlignSelf, false, &P::alignSelf, 0);
        justifySelf = get.Int(sidJustifySelf, false, &P::justifySelf, 0);
        // Comes last because the container tests above work on this element's display, while the
        // item tests use the parent's.
        display = blockifiedItem(display);
    }
}
