// The shorthand expansions and the per-layer background properties of Glimra.Style. Unless a
// routine says otherwise, longhands are stored only once the whole value has been read.

#include "Glimra.Style.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.Internal.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <functional>

using namespace Glimra::CssTokenizer;
using namespace Glimra::Style;
using namespace Glimra::Style::Internal;
using V = TGlimraPropertyValue;

namespace {

constexpr uint32_t kDpn = lfDimensions | lfPercentages | lfNonNegative;

// One to four values onto four consecutive ids: top, right, bottom, left (or the corners).
void expandBox(TGlimraStyle& style, int32_t firstId, int32_t count,
               const std::function<V(int32_t index)>& make) {
    // Maps each side to the value it takes, following the CSS box rule. One value gives 0,0,0,0;
    // two give 0,1,0,1; three give 0,1,2,1 with left copying right; four give 0,1,2,3. No index
    // reaches count, so make is asked only for values that were parsed.
    const int32_t pick[4] = {0, count >= 2 ? 1 : 0, count >= 3 ? 2 : 0,
                             count == 4 ? 3 : (count >= 2 ? 1 : 0)};
    for (int32_t side = 0; side < 4; ++side)
        style.AddProperty(firstId + side, make(pick[side]));
}

// Shared by margin, padding and the one-axis radius shorthands. The values are parsed as a group
// first, so a bad one leaves all four longhands as they were.
bool boxLengths(TGlimraStyle& style, int32_t firstId, TGlimraCssTokenView list, uint32_t flags,
                std::string_view keywords, bool important) {
    TGlimraCssLength values[4];
    int32_t count = ParseBoxLengths(list, values, flags, keywords);
    if (count == 0)
        return false;
    // The lambda captures values by reference, which is fine because expandBox calls it before
    // returning and does not keep it.
    expandBox(style, firstId, count,
              [&](int32_t i) { return V::CreateLength(values[i], important); });
    return true;
}

// The starting values are what an omitted part resets to: 3px, style index 0 and the current
// color. "border: solid" therefore still writes a width and a color.
struct BorderSide {
    TGlimraCssLength Width = TGlimraCssLength::Create(3, cssUnitsPx);
    int32_t Style = 0;
    TGlimraWebColor Color = TGlimraWebColor::CurrentColor();
};

// Accepts width, style and color in any order, each at most once. side may be partly filled when
// this returns false, so callers store it only on true.
bool parseBorderSide(TGlimraCssTokenView list, BorderSide& side) {
    bool haveWidth = false, haveStyle = false, haveColor = false;
    for (const TGlimraCssToken* token : list) {
        // Each flag closes its branch after the first match, so a second width falls through to
        // the other branches and, matching none, fails the whole value.
        if (!haveWidth && ParseBorderWidth(token, side.Width))
            haveWidth = true;
        else if (!haveStyle && ParseKeyword(token, side.Style, kBorderStyleList))
            haveStyle = true;
        else if (!haveColor && ParseColor(token, side.Color))
            haveColor = true;
        else
            return false;
    }
    return true;
}

// Writes all three parts, given or defaulted, so a side shorthand also overrides parts that it did
// not mention.
void storeSide(TGlimraStyle& style, int32_t widthId, int32_t styleId, int32_t colorId,
               const BorderSide& side, bool important) {
    style.AddProperty(widthId, V::CreateLength(side.Width, important));
    style.AddProperty(styleId, V::Integer(side.Style, important));
    style.AddProperty(colorId, V::CreateColor(side.Color, important));
}

// Reads horizontal radii before an optional slash and vertical radii after it. Each half has its
// own count: "10px 20px / 5px" alternates 10px and 20px on the X ids and puts 5px on all four Y
// ids. Nothing is stored until both halves have parsed.
bool parseBorderRadius(TGlimraStyle& style, TGlimraCssTokenView list, bool important) {
    size_t slash = 0;
    while (slash < list.size() && !isDelim(list[slash], '/'))
        ++slash;
    TGlimraCssLength x[4], y[4];
    int32_t xCount = ParseBoxLengths(list.first(slash), x, kDpn);
    if (xCount == 0)
        return false;
    int32_t yCount = xCount;
    if (slash < list.size()) {
        yCount = ParseBoxLengths(list.subspan(slash + 1), y, kDpn);
        if (yCount == 0)
            return false;
    } else {
        // Without a slash the vertical radii equal the horizontal ones. yCount already equals
        // xCount, so entries beyond the parsed count are copied but not used.
        std::copy(x, x + 4, y);
    }
    expandBox(style, sidBorderTopLeftRadiusX, xCount,
              [&](int32_t i) { return V::CreateLength(x[i], important); });
    expandBox(style, sidBorderTopLeftRadiusY, yCount,
              [&](int32_t i) { return V::CreateLength(y[i], important); });
    return true;
}

// --- backgrounds ------------------------------------------------------------------------------

// A size from index: cover or contain alone, or a width with an optional height.
bool parseBackgroundSizeValue(TGlimraCssTokenView list, size_t& index, TGlimraCssSize& size) {
    TGlimraCssLength width, height;
    if (!ParseLength(GetToken(list, index), width, kDpn, "auto;cover;contain"))
        return false;
    // Indexes 1 and 2 are cover and contain in the keyword list above, so reordering that list
    // would break this test. Both dimensions get the keyword, and a second value is not looked
    // for.
    if (width.IsPredefined && (width.Keyword == 1 || width.Keyword == 2)) {
        size = {width, width};
        index += 1;
        return true;
    }
    // The height list holds only "auto", so in "50% cover" the second word is not consumed and the
    // longhand then fails on the leftover token.
    if (ParseLength(GetToken(list, index + 1), height, kDpn, "auto")) {
        index += 2;
    } else {
        // A missing height means auto, index 0 of the list. "50%" gives 50% by auto and moves
        // index by one, where "10px 20px" moves it by two.
        height = TGlimraCssLength::CreatePredefined(0);
        index += 1;
    }
    size = {width, height};
    return true;
}

// Reads a position and, after a slash, a size. A size cannot come without a position before it,
// and once the slash is there the size is required.
bool parsePositionAndSize(TGlimraCssTokenView list, size_t& index, TGlimraCssLength& x,
                          TGlimraCssLength& y, TGlimraCssSize& size) {
    if (!ParsePosition(list, index, x, y, true))
        return false;
    if (isDelim(GetToken(list, index), '/')) {
        ++index;
        return parseBackgroundSizeValue(list, index, size);
    }
    // With no slash both dimensions are auto, the same default that parseBackgroundLayer starts
    // from.
    size = {TGlimraCssLength::CreatePredefined(0), TGlimraCssLength::CreatePredefined(0)};
    return true;
}

// Tells whether a token can be the image of a background layer: "none", a URL or one of the listed
// gradient functions. The URL text is thrown away, as only the match counts, and the function name
// is lowered first so that its case does not matter.
bool isImageToken(const TGlimraCssToken* token) {
    std::string url;
    if (isIdent(token, "none") || ParseUrl(token, url))
        return true;
    return token->Kind == kFunctionValue &&
           Glimra::TextUtils::IndexInList(
               Glimra::TextUtils::LowerAscii(token->Name),
               "linear-gradient;repeating-linear-gradient;radial-gradient;"
               "repeating-radial-gradient;conic-gradient;repeating-conic-gradient",
               -1, ';') >= 0;
}

// Parallel lists, where entry i of each describes layer i. parseBackgroundLayer appends to all
// eight at once and only after its layer has parsed, which keeps them the same length.
struct Layers {
    TGlimraCssTokenList Images;
    std::vector<TGlimraCssLength> X, Y;
    std::vector<TGlimraCssSize> Sizes;
    std::vector<int32_t> Repeat, Attachment, Origin, Clip;
};

// Parses one comma-separated layer, with its parts in any order and each allowed once, except that
// two box keywords may appear. Parts left out keep the defaults set below, so the shorthand resets
// them.
bool parseBackgroundLayer(TGlimraCssTokenView layer, bool last, Layers& layers,
                          TGlimraWebColor& color) {
    bool haveColor = false, havePosition = false, haveRepeat = false, haveAttachment = false;
    int32_t boxes = 0;
    std::unique_ptr<TGlimraCssToken> image;
    TGlimraCssLength x = TGlimraCssLength::Create(0, cssUnitsPercentage), y = x;
    TGlimraCssSize size{TGlimraCssLength::CreatePredefined(0),
                        TGlimraCssLength::CreatePredefined(0)};
    int32_t repeat = 0, attachment = 0, origin = kOriginPaddingBox, clip = 0, keyword = 0;
    TGlimraWebColor layerColor = TGlimraWebColor::Transparent();
    size_t index = 0;
    while (index < layer.size()) {
        const TGlimraCssToken* token = layer[index];
        // Only the last layer may carry a color, as CSS demands, so in earlier layers this branch
        // is closed. It stands first, so a token that parses as a color is not offered to the
        // branches below.
        if (last && !haveColor && ParseColor(token, layerColor)) {
            haveColor = true;
        } else if (!image && isImageToken(token)) {
            image = TGlimraCssToken::Clone(token);
        } else if (!havePosition && parsePositionAndSize(layer, index, x, y, size)) {
            havePosition = true;
            continue; // the index has moved past the position and size
        } else if (!haveRepeat && ParseKeyword(token, keyword, kBackgroundRepeatList)) {
            // keyword is scratch space: it is copied only after a match, so a failed attempt
            // cannot disturb the default of repeat, attachment or a box.
            repeat = keyword;
            haveRepeat = true;
        } else if (!haveAttachment && ParseKeyword(token, keyword, kBackgroundAttachmentList)) {
            attachment = keyword;
            haveAttachment = true;
        } else if (boxes < 2 && ParseKeyword(token, keyword, kBackgroundBoxList)) {
            // The first box sets both origin and clip, and a second one replaces only clip.
            // "padding-box content-box" ends with origin padding-box and clip content-box.
            if (boxes++ == 0)
                origin = keyword;
            clip = keyword;
        } else {
            return false;
        }
        ++index;
    }
    // A layer without an image, such as a plain color, still needs an entry, or the images of
    // later layers would line up with the wrong positions and sizes.
    if (!image) {
        image = std::make_unique<TGlimraCssToken>(kIdent, "none");
        image->SourceText = "none";
    }
    layers.Images.push_back(std::move(image));
    layers.X.push_back(x);
    layers.Y.push_back(y);
    layers.Sizes.push_back(size);
    layers.Repeat.push_back(repeat);
    layers.Attachment.push_back(attachment);
    layers.Origin.push_back(origin);
    layers.Clip.push_back(clip);
    // Earlier layers leave color alone, so the caller's value comes from the last layer, or is
    // transparent when that layer names none.
    if (last)
        color = layerColor;
    return true;
}

// Expands the background shorthand. Every layer is collected in a local Layers first, so one bad
// layer discards the whole declaration. On success all ten properties are written, which means
// "background: red" also resets image, position, size and the rest.
bool parseBackground(TGlimraStyle& style, const TGlimraCssTokenList& value,
                     const std::string& baseUrl, bool important) {
    auto groups = Glimra::CssParser::SplitByComma(value);
    Layers layers;
    TGlimraWebColor color = TGlimraWebColor::Transparent();
    for (size_t i = 0; i < groups.size(); ++i)
        if (!parseBackgroundLayer(groups[i], i + 1 == groups.size(), layers, color))
            return false;
    style.AddProperty(sidBackgroundColor, V::CreateColor(color, important));
    style.AddProperty(sidBackgroundImage, V::TokensValue(std::move(layers.Images), {}, important));
    // One base URL serves all the layers, since they come from the same declaration.
    style.AddProperty(sidBackgroundImageBaseurl, V::CreateText(baseUrl, important));
    style.AddProperty(sidBackgroundPositionX, V::LengthListValue(std::move(layers.X), important));
    style.AddProperty(sidBackgroundPositionY, V::LengthListValue(std::move(layers.Y), important));
    style.AddProperty(sidBackgroundSize, V::SizeListValue(std::move(layers.Sizes), important));
    style.AddProperty(sidBackgroundRepeat, V::IntegerList(std::move(layers.Repeat), important));
    style.AddProperty(sidBackgroundAttachment,
                      V::IntegerList(std::move(layers.Attachment), important));
    style.AddProperty(sidBackgroundOrigin, V::IntegerList(std::move(layers.Origin), important));
    style.AddProperty(sidBackgroundClip, V::IntegerList(std::move(layers.Clip), important));
    return true;
}

// The per-layer longhands: every comma-separated layer must parse.
bool parseBackgroundLayerList(TGlimraStyle& style, int32_t id, const TGlimraCssTokenList& value,
                              const std::string& baseUrl, bool important) {
    auto groups = Glimra::CssParser::SplitByComma(value);
    // Empty layers, as left by a doubled comma, are refused before the cases below look at any
    // group.
    for (const auto& group : groups)
        if (group.empty())
            return false;
    switch (id) {
    case sidBackgroundImage: {
        TGlimraCssTokenList images;
        for (const auto& group : groups) {
            if (group.size() != 1)
                return false;
            // The tokens belong to value, which is const here, so the stored list needs its own
            // copies.
            images.push_back(TGlimraCssToken::Clone(group[0]));
        }
        style.AddProperty(id, V::TokensValue(std::move(images), {}, important));
        style.AddProperty(sidBackgroundImageBaseurl, V::CreateText(baseUrl, important));
        return true;
    }
    case sidBackgroundPosition: {
        std::vector<TGlimraCssLength> xs, ys;
        for (const auto& group : groups) {
            size_t index = 0;
            TGlimraCssLength x, y;
            // Tokens left over after the position make the layer invalid; without the index test
            // they would be ignored silently.
            if (!ParsePosition(group, index, x, y, true) || index != group.size())
                return false;
            xs.push_back(x);
            ys.push_back(y);
        }
        // There is no stored value under background-position itself: the two axes go to separate
        // ids, as the background shorthand does, so readers find them in one place.
        style.AddProperty(sidBackgroundPositionX, V::LengthListValue(std::move(xs), important));
        style.AddProperty(sidBackgroundPositionY, V::LengthListValue(std::move(ys), important));
        return true;
    }
    case sidBackgroundSize: {
        std::vector<TGlimraCssSize> sizes;
        for (const auto& group : groups) {
            size_t index = 0;
            TGlimraCssSize size;
            if (!parseBackgroundSizeValue(group, index, size) || index != group.size())
                return false;
            sizes.push_back(size);
        }
        style.AddProperty(id, V::SizeListValue(std::move(sizes), important));
        return true;
    }
    // Handles repeat, attachment, origin and clip, which take one keyword per layer. KeywordList
    // chooses the words from the id, so a further property of this kind needs a list there and a
    // case in parseShorthandValue.
    default: {
        std::vector<int32_t> keywords;
        for (const auto& group : groups) {
            int32_t keyword = 0;
            if (group.size() != 1 || !ParseKeyword(group[0], keyword, KeywordList(id)))
                return false;
            keywords.push_back(keyword);
        }
        style.AddProperty(id, V::IntegerList(std::move(keywords), important));
        return true;
    }
    }
}

// --- lists, fonts, decorations ----------------------------------------------------------------

bool parseListStyle(TGlimraStyle& style, TGlimraCssTokenView list, const std::string& baseUrl,
                    bool important) {
    // These defaults apply to whatever the value leaves out: a disc placed outside, with no image.
    int32_t type = kListStyleDisc, position = kListStyleOutside, nones = 0;
    bool haveType = false, havePosition = false, haveImage = false;
    std::string image;
    for (const TGlimraCssToken* token : list) {
        // "none" fits both the type and the image, so it is only counted here and is assigned
        // after the loop, once it is known which of the two was given. It must be tested before
        // the type keywords.
        if (isIdent(token, "none"))
            ++nones;
        else if (!haveType && ParseKeyword(token, type, kListStyleTypeList))
            haveType = true;
        else if (!havePosition && ParseKeyword(token, position, kListStylePositionList))
            havePosition = true;
        else if (!haveImage && ParseImageUrl(token, image))
            haveImage = true;
        else
            return false;
    }
    // A single "none" goes to whichever part is still open. "none square" keeps the square and has
    // no image, "none url(a.png)" keeps the image with type 0, and if both parts are given there
    // is nothing left for it to mean.
    if (nones == 1) {
        if (haveType && haveImage)
            return false;
        if (!haveType)
            type = 0;
        else
            image.clear();
    } else if (nones == 2) {
        // Two of them stand for type and image together, so neither may also be given explicitly.
        if (haveType || haveImage)
            return false;
        type = 0;
    } else if (nones > 2) {
        return false;
    }
    style.AddProperty(sidListStyleType, V::Integer(type, important));
    style.AddProperty(sidListStylePosition, V::Integer(position, important));
    style.AddProperty(sidListStyleImage, V::CreateText(image, important));
    style.AddProperty(sidListStyleImageBaseurl, V::CreateText(baseUrl, important));
    return true;
}

// Reads optional style, variant and weight, then a required size, an optional line height after a
// slash, and a required family. For "italic bold 12px/1.5 serif" the loop takes two tokens, the
// size is at index 2, and the family starts at index 5.
bool parseFont(TGlimraStyle& style, TGlimraCssTokenView list, bool important) {
    int32_t fontStyle = 0, variant = 0;
    TGlimraCssLength weight = TGlimraCssLength::CreatePredefined(0);
    TGlimraCssLength size = TGlimraCssLength::CreatePredefined(kFontSizeMedium);
    TGlimraCssLength lineHeight = TGlimraCssLength::CreatePredefined(0);
    std::string family;
    if (list.size() == 1 && (list[0]->Kind == kIdent || list[0]->Kind == kString) &&
        Glimra::TextUtils::IndexInList(list[0]->Name,
                                       "caption;icon;menu;message-box;small-caption;status-bar", -1,
                                       ';') >= 0) {
        // A system font keyword is stored as the family name, and the other five longhands get
        // their defaults.
        family = list[0]->Name;
    } else {
        size_t index = 0;
        bool haveStyle = false, haveVariant = false, haveWeight = false;
        // At most three tokens can come before the size, one each for style, variant and weight,
        // in any order.
        for (int32_t taken = 0; taken < 3 && index < list.size(); ++taken) {
            const TGlimraCssToken* token = list[index];
            // "normal" could belong to any of the three and is the default of each, so it changes
            // nothing; it still uses up a turn and is stepped over below.
            if (isIdent(token, "normal")) {
            } else if (!haveStyle && (isIdent(token, "italic") || isIdent(token, "oblique"))) {
                fontStyle = 1;
                haveStyle = true;
            } else if (!haveVariant && ParseKeyword(token, variant, kFontVariantList)) {
                // Any variant index above 1 is folded to 1, so only 0 or 1 is stored.
                variant = std::min(variant, 1);
                haveVariant = true;
            } else if (!haveWeight && ParseFontWeight(token, weight)) {
                haveWeight = true;
            } else {
                // The first token that fits none of the three must be the size, so index stays on
                // it.
                break;
            }
            ++index;
        }
        if (!ParseLength(GetToken(list, index), size, kDpn, kFontSizeKeywords))
            return false;
        ++index;
        if (isDelim(GetToken(list, index), '/')) {
            if (!ParseLength(GetToken(list, index + 1), lineHeight,
                             lfDimensions | lfPercentages | lfNumbers, "normal"))
                return false;
            index += 2;
        }
        if (!ParseFontFamily(list, index, family))
            return false;
    }
    // All six are written, so anything the shorthand left out goes back to its default.
    style.AddProperty(sidFontStyle, V::Integer(fontStyle, important));
    style.AddProperty(sidFontVariant, V::Integer(variant, important));
    style.AddProperty(sidFontWeight, V::CreateLength(weight, important));
    style.AddProperty(sidFontSize, V::CreateLength(size, important));
    style.AddProperty(sidLineHeight, V::CreateLength(lineHeight, important));
    style.AddProperty(sidFontFamily, V::CreateText(family, important));
    return true;
}

// Stores as it reads and never fails.
void parseTextDecoration(TGlimraStyle& style, TGlimraCssTokenView list, bool important) {
    // Starting from 0 means that a value naming no line, such as a lone color, does not keep an
    // older underline from this style.
    style.AddProperty(sidTextDecorationLine, V::Integer(0, important));
    bool haveColor = false, haveThickness = false, haveStyle = false, haveLine = false;
    std::vector<TGlimraCssToken*> lineTokens;
    for (TGlimraCssToken* token : list) {
        TGlimraWebColor color;
        TGlimraCssLength thickness;
        int32_t decorationStyle = 0;
        if (ParseColorOrAuto(token, color)) {
            style.AddProperty(sidTextDecorationColor, V::CreateColor(color, important));
            haveColor = true;
        } else if (ParseLength(token, thickness, kDpn, "auto;from-font")) {
            style.AddProperty(sidTextDecorationThickness, V::CreateLength(thickness, important));
            haveThickness = true;
        } else if (ParseKeyword(token, decorationStyle, kTextDecorationStyleList)) {
            style.AddProperty(sidTextDecorationStyle, V::Integer(decorationStyle, important));
            haveStyle = true;
        } else {
            // Tokens that are not a color, thickness or style are collected instead of refused,
            // because the line can be several words: "underline overline red" leaves two for
            // ParseDecorationLine to combine.
            lineTokens.push_back(token);
            haveLine = haveLine || identPosition(token, "underline;overline;line-through") >= 0;
        }
    }
    if (!lineTokens.empty())
        style.AddProperty(sidTextDecorationLine,
                          V::Integer(ParseDecorationLine(lineTokens), important));
    // Parts not given depend on haveLine. With a real line they reset to their initial values;
    // without one they inherit. So "underline" alone gets the current color, while "none" takes
    // color, thickness and style from the parent.
    if (!haveColor)
        style.AddProperty(sidTextDecorationColor,
                          haveLine ? V::CreateColor(TGlimraWebColor::CurrentColor(), important)
                                   : V::Inherit(important));
    if (!haveThickness)
        style.AddProperty(sidTextDecorationThickness,
                          haveLine
                              ? V::CreateLength(TGlimraCssLength::CreatePredefined(0), important)
                              : V::Inherit(important));
    if (!haveStyle)
        style.AddProperty(sidTextDecorationStyle,
                          haveLine ? V::Integer(0, important) : V::Inherit(important));
}

// Splits colors from everything else and joins the other tokens with single spaces: "filled dot
// red" stores the color red and the style text "filled dot". A part that does not appear is not
// written.
void parseTextEmphasis(TGlimraStyle& style, TGlimraCssTokenView list, bool important) {
    std::string text;
    for (const TGlimraCssToken* token : list) {
        TGlimraWebColor color;
        if (ParseColorOrAuto(token, color)) {
            style.AddProperty(sidTextEmphasisColor, V::CreateColor(color, important));
        } else if (token->Kind != kWhitespace) {
            if (!text.empty())
                text += ' ';
            text += token->Name;
        }
    }
    if (!text.empty())
        style.AddProperty(sidTextEmphasisStyle, V::CreateText(text, important));
}

// --- flex and grid ----------------------------------------------------------------------------

bool parseFlex(TGlimraStyle& style, TGlimraCssTokenView list, bool important) {
    if (list.empty() || list.size() > 3)
        return false;
    // An omitted grow or shrink is 1 and an omitted basis is 0%, not auto, so "flex: 2" becomes 2
    // 1 0%.
    float grow = 1, shrink = 1;
    TGlimraCssLength basis = TGlimraCssLength::Create(0, cssUnitsPercentage);
    const TGlimraCssLength autoBasis = TGlimraCssLength::CreatePredefined(0);
    // Reads list[i] with no bounds check, so every use below tests list.size() first.
    auto number = [&](size_t i) { return list[i]->Kind == kNumber && list[i]->Number >= 0; };
    TGlimraCssLength b[3];
    bool isBasis[3] = {false, false, false};
    // All tokens are tried as a basis up front; slots past the end of the list stay false.
    for (size_t i = 0; i < list.size(); ++i)
        isBasis[i] = ParseLength(list[i], b[i], kDpn, kFlexBasisKeywords);
    int32_t ident =
        list[0]->Kind == kIdent ? Glimra::StringId::StringToId(list[0]->GetIdentName()) : -1;
    // The three words are fixed sets with an auto basis: initial is 0 1 auto, auto is 1 1 auto and
    // none is 0 0 auto. They come before the basis test, which would otherwise be free to claim
    // "auto" with other factors.
    if (list.size() == 1 && (ident == sidInitial || ident == sidAuto || ident == sidNone)) {
        grow = ident == sidAuto ? 1 : 0;
        shrink = ident == sidNone ? 0 : 1;
        basis = autoBasis;
    } else if (list.size() == 1 && number(0)) {
        // Numbers are tried before a basis, so a bare 0 is a grow factor and not a zero length.
        grow = list[0]->Number;
    } else if (list.size() == 1 && isBasis[0]) {
        basis = b[0];
    } else if (list.size() == 2 && number(0) && number(1)) {
        // Two numbers are grow and shrink. "1 0" turns shrinking off instead of setting a zero
        // basis.
        grow = list[0]->Number;
        shrink = list[1]->Number;
    } else if (list.size() == 2 && number(0) && isBasis[1]) {
        grow = list[0]->Number;
        basis = b[1];
    } else if (list.size() == 2 && isBasis[0] && number(1)) {
        // The basis may come first or last but not between the two numbers, so "1 100px 1" matches
        // no branch and is refused.
        grow = list[1]->Number;
        basis = b[0];
    } else if (list.size() == 3 && number(0) && number(1) && isBasis[2]) {
        grow = list[0]->Number;
        shrink = list[1]->Number;
        basis = b[2];
    } else if (list.size() == 3 && isBasis[0] && number(1) && number(2)) {
        grow = list[1]->Number;
        shrink = list[2]->Number;
        basis = b[0];
    } else {
        return false;
    }
    style.AddProperty(sidFlexGrow, V::Number(grow, important));
    style.AddProperty(sidFlexShrink, V::Number(shrink, important));
    style.AddProperty(sidFlexBasis, V::CreateLength(basis, important));
    return true;
}

// Takes a direction and a wrap keyword in either order, each at most once. The one left out is
// stored as index 0, and a repeated one fails the value before anything is written.
bool parseFlexFlow(TGlimraStyle& style, TGlimraCssTokenView list, bool important) {
    int32_t direction = 0, wrap = 0, keyword = 0;
    bool haveDirection = false, haveWrap = false;
    for (const TGlimraCssToken* token : list) {
        if (!haveDirection && ParseKeyword(token, keyword, kFlexDirectionList)) {
            direction = keyword;
            haveDirection = true;
        } else if (!haveWrap && ParseKeyword(token, keyword, kFlexWrapList)) {
            wrap = keyword;
            haveWrap = true;
        } else {
            return false;
        }
    }
    style.AddProperty(sidFlexDirection, V::Integer(direction, important));
    style.AddProperty(sidFlexWrap, V::Integer(wrap, important));
    return true;
}

// Each side is stored or dropped on its own.
bool parseGridLineShorthand(TGlimraStyle& style, int32_t startId, TGlimraCssTokenView list,
                            bool important) {
    size_t slash = 0;
    while (slash < list.size() && !isDelim(list[slash], '/'))
        ++slash;
    if (slash == list.size()) {
        // With no slash the value sets only the start line, and the end line becomes predefined 0.
        // The tokens are cloned because list only views the caller's, and going back through
        // ParseProperty applies the longhand's own parsing.
        style.ParseProperty(startId, cloneView(list), {}, important);
        style.AddProperty(startId + 1,
                          V::CreateLength(TGlimraCssLength::CreatePredefined(0), important));
        return true;
    }
    // A slash with nothing on one side drops the declaration before either line is touched.
    if (slash == 0 || slash + 1 == list.size())
        return false;
    // For "1 / span 2" the start gets "1" and the end gets "span 2". A bad end does not undo a
    // start that was already stored.
    style.ParseProperty(startId, cloneView(list.first(slash)), {}, important);
    style.ParseProperty(startId + 1, cloneView(list.subspan(slash + 1)), {}, important);
    return true;
}

} // namespace

// The last step of parseTableProperty. A true result means only that the id belongs to a shorthand
// or layered property: the helpers' own results are ignored, so a refused value is reported just
// like a stored one. Only an unknown id returns false.
bool Glimra::Style::Internal::parseShorthandValue(TGlimraStyle& style, int32_t id,
                                                  const TGlimraCssTokenList& value,
                                                  const std::string& baseUrl, bool important) {
    std::vector<TGlimraCssToken*> tokens = viewOf(value);
    TGlimraCssTokenView list(tokens);
    // parseGridLineShorthand finds the end line as startId + 1, so renumbering that splits these
    // pairs must stop the build.
    static_assert(sidGridColumnEnd == sidGridColumnStart + 1 &&
                  sidGridRowEnd == sidGridRowStart + 1);
    switch (id) {
    case sidMargin:
        boxLengths(style, sidMarginTop, list, lfDimensions | lfPercentages, "auto", important);
        return true;
    case sidPadding:
        boxLengths(style, sidPaddingTop, list, kDpn, {}, important);
        return true;
    case sidBorderRadiusX:
        boxLengths(style, sidBorderTopLeftRadiusX, list, kDpn, {}, important);
        return true;
    case sidBorderRadiusY:
        boxLengths(style, sidBorderTopLeftRadiusY, list, kDpn, {}, important);
        return true;
    case sidBorderWidth: {
        TGlimraCssLength widths[4];
        // A count of 0 means the value did not parse, and then no side is written. The style and
        // color cases below follow the same pattern.
        if (int32_t count = ParseBoxBorderWidths(list, widths))
            expandBox(style, sidBorderTopWidth, count,
                      [&](int32_t i) { return V::CreateLength(widths[i], important); });
        return true;
    }
    case sidBorderStyle: {
        int32_t styles[4];
        if (int32_t count = ParseBoxKeywords(list, styles, kBorderStyleList))
            expandBox(style, sidBorderTopStyle, count,
                      [&](int32_t i) { return V::Integer(styles[i], important); });
        return true;
    }
    case sidBorderColor: {
        TGlimraWebColor colors[4];
        if (int32_t count = ParseBoxColors(list, colors))
            expandBox(style, sidBorderTopColor, count,
                      [&](int32_t i) { return V::CreateColor(colors[i], important); });
        return true;
    }
    case sidGap: {
        TGlimraCssLength gaps[4];
        if (int32_t count = ParseBoxLengths(list, gaps, kDpn, "normal")) {
            // The first value is the row gap and the second the column gap: "10px 20px" gives 10px
            // between rows and 20px between columns, while a single value serves both.
            style.AddProperty(sidRowGap, V::CreateLength(gaps[0], important));
            style.AddProperty(sidColumnGap, V::CreateLength(gaps[count >= 2 ? 1 : 0], important));
        }
        return true;
    }
    case sidBorder: {
        BorderSide side;
        // Adding i to three first ids relies on width, style and color each having consecutive ids
        // in the order top, right, bottom, left.
        if (parseBorderSide(list, side))
            for (int32_t i = 0; i < 4; ++i)
                storeSide(style, sidBorderTopWidth + i, sidBorderTopStyle + i,
                          sidBorderTopColor + i, side, important);
        return true;
    }
    case sidBorderTop:
    case sidBorderRight:
    case sidBorderBottom:
    case sidBorderLeft: {
        BorderSide side;
        // The longhand ids are looked up by name, so border-top yields border-top-width,
        // border-top-style and border-top-color. This works only while the names follow that
        // pattern.
        const std::string& name = Glimra::StringId::IdToString(id);
        if (parseBorderSide(list, side))
            storeSide(style, Glimra::StringId::StringToId(name + "-width"),
                      Glimra::StringId::StringToId(name + "-style"),
                      Glimra::StringId::StringToId(name + "-color"), side, important);
        return true;
    }
    case sidOutline: {
        BorderSide side;
        // The outline takes the same parts and defaults as a border side but has only one set of
        // ids.
        if (parseBorderSide(list, side))
            storeSide(style, sidOutlineWidth, sidOutlineStyle, sidOutlineColor, side, important);
        return true;
    }
    case sidBorderRadius:
        parseBorderRadius(style, list, important);
        return true;
    case sidBackground:
        // value is passed here in place of list, because the background helpers split the token
        // list by commas themselves.
        parseBackground(style, value, baseUrl, important);
        return true;
    case sidBackgroundImage:
    case sidBackgroundPosition:
    case sidBackgroundSize:
    case sidBackgroundRepeat:
    case sidBackgroundAttachment:
    case sidBackgroundOrigin:
    case sidBackgroundClip:
        parseBackgroundLayerList(style, id, value, baseUrl, important);
        return true;
    case sidListStyle:
        parseListStyle(style, list, baseUrl, important);
        return true;
    case sidFont:
        parseFont(style, list, important);
        return true;
    case sidTextDecoration:
        parseTextDecoration(style, list, important);
        return true;
    case sidTextEmphasis:
        parseTextEmphasis(style, list, important);
        return true;
    case sidFlex:
        parseFlex(style, list, important);
        return true;
    case sidFlexFlow:
        parseFlexFlow(style, list, important);
        return true;
    case sidGridColumn:
        parseGridLineShorthand(style, sidGridColumnStart, list, important);
        return true;
    case sidGridRow:
        parseGridLineShorthand(style, sidGridRowStart, list, important);
        return true;
    default:
        return false;
    }
}
