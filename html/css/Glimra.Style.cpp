/*
 * Turns CSS declarations into typed property values and keeps them in a block whose storage is
 * shared between copies until one of them is written to. Text or component values are split into
 * declarations; ParseProperty interprets each one, and its results pass through AddProperty to
 * SetProperty, where importance and then order decide which value stays. Values with var() or with
 * math that needs metrics are kept as tokens and parsed again later through the same path. Writers
 * go through own(), which detaches shared storage first. Merge and AddPropertyText also remember
 * recent results per thread, so that equal changes to one block end in one shared result.
 */
#include "Glimra.Style.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.Internal.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <cmath>

using namespace Glimra::CssTokenizer;
using namespace Glimra::Style;
using namespace Glimra::Style::Internal;

// --- values -----------------------------------------------------------------------------------

TGlimraPropertyValue::TGlimraPropertyValue(const TGlimraPropertyValue& other)
    : Kind(other.Kind), Important(other.Important), HasVariables(other.HasVariables),
      Deferred(other.Deferred), Order(other.Order), IntValue(other.IntValue),
      NumberValue(other.NumberValue), Length(other.Length), Color(other.Color), Text(other.Text),
      IntList(other.IntList), LengthList(other.LengthList), TextList(other.TextList),
      SizeList(other.SizeList) {
    // Tokens are held through pointers, so CopyTokens duplicates them instead of the initialiser
    // list. A new field has to be added to that list by hand, or copies silently lose it.
    Glimra::CssParser::CopyTokens(other.Tokens, Tokens);
}

TGlimraPropertyValue& TGlimraPropertyValue::operator=(const TGlimraPropertyValue& other) {
    if (this != &other) {
        // The copy is completed before the target is touched, so an exception while copying leaves
        // the old value whole. The assignment after it picks the move operator; without one it
        // would call this function again without end.
        TGlimraPropertyValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Sets only what all kinds have in common; the factories below fill the one field that belongs to
// their kind. Order is left alone because SetProperty stamps it when the value is stored.
static TGlimraPropertyValue makeValue(TGlimraPropertyValueKind kind, bool important) {
    TGlimraPropertyValue value;
    value.Kind = kind;
    value.Important = important;
    return value;
}

TGlimraPropertyValue TGlimraPropertyValue::Inherit(bool important) {
    return makeValue(pvkInherit, important);
}
TGlimraPropertyValue TGlimraPropertyValue::Integer(int32_t number, bool important) {
    TGlimraPropertyValue value = makeValue(pvkInteger, important);
    value.IntValue = number;
    return value;
}
TGlimraPropertyValue TGlimraPropertyValue::IntegerList(std::vector<int32_t> list, bool important) {
    TGlimraPropertyValue value = makeValue(pvkIntegerList, important);
    value.IntList = std::move(list);
    return value;
}
TGlimraPropertyValue TGlimraPropertyValue::CreateLength(const TGlimraCssLength& length,
                                                        bool important) {
    TGlimraPropertyValue value = makeValue(pvkLength, important);
    value.Length = length;
    return value;
}
TGlimraPropertyValue TGlimraPropertyValue::LengthListValue(std::vector<TGlimraCssLength> list,
                                                           bool important) {
    TGlimraPropertyValue value = makeValue(pvkLengthList, important);
    value.LengthList = std::move(list);
    return value;
}
TGlimraPropertyValue TGlimraPropertyValue::Number(float number, bool important) {
    TGlimraPropertyValue value = makeValue(pvkNumber, important);
    value.NumberValue = number;
    return value;
}
TGlimraPropertyValue TGlimraPropertyValue::CreateColor(TGlimraWebColor color, bool important) {
    TGlimraPropertyValue value = makeValue(pvkColor, important);
    value.Color = color;
    return value;
}
TGlimraPropertyValue TGlimraPropertyValue::CreateText(std::string text, bool important) {
    TGlimraPropertyValue value = makeValue(pvkText, important);
    value.Text = std::move(text);
    return value;
}
TGlimraPropertyValue TGlimraPropertyValue::TextListValue(std::vector<std::string> list,
                                                         bool important) {
    TGlimraPropertyValue value = makeValue(pvkTextList, important);
    value.TextList = std::move(list);
    return value;
}
TGlimraPropertyValue TGlimraPropertyValue::SizeListValue(std::vector<TGlimraCssSize> list,
                                                         bool important) {
    TGlimraPropertyValue value = makeValue(pvkSizeList, important);
    value.SizeList = std::move(list);
    return value;
}
// The base URL travels in Text, where declaringBaseUrl and the re-parse read it back. HasVariables
// and Deferred stay unset here; ParseProperty sets the one that applies before storing the value.
TGlimraPropertyValue TGlimraPropertyValue::TokensValue(TGlimraCssTokenList tokens,
                                                       std::string baseUrl, bool important) {
    TGlimraPropertyValue value = makeValue(pvkTokens, important);
    value.Tokens = std::move(tokens);
    value.Text = std::move(baseUrl);
    return value;
}

// --- tables -----------------------------------------------------------------------------------

std::string_view Glimra::Style::KeywordList(int32_t propertyId) {
    // The position of a word in its list is the integer that gets stored, so reordering a list
    // changes the meaning of stored values. Having a list does not make a property a plain keyword
    // property: font-weight and the background properties have one but are absent from
    // isKeywordProperty.
    switch (propertyId) {
    case sidDisplay:
        return kDisplayList;
    case sidVisibility:
        return kVisibilityList;
    case sidUserSelect:
        return kUserSelectList;
    case sidPosition:
        return kPositionList;
    case sidFloat:
        return kFloatList;
    case sidClear:
        return kClearList;
    // There is no case for sidOverflowY because ParseProperty turns it into sidOverflow before any
    // lookup.
    case sidOverflow:
    case sidOverflowX:
        return kOverflowList;
    case sidAppearance:
        return kAppearanceList;
    case sidBoxSizing:
        return kBoxSizingList;
    case sidTextAlign:
        return kTextAlignList;
    case sidVerticalAlign:
        return kVerticalAlignList;
    case sidTextTransform:
        return kTextTransformList;
    case sidWhiteSpace:
        return kWhiteSpaceList;
    case sidFontStyle:
        return kFontStyleList;
    case sidFontVariant:
        return kFontVariantList;
    case sidFontWeight:
        return kFontWeightList;
    case sidListStyleType:
        return kListStyleTypeList;
    case sidListStylePosition:
        return kListStylePositionList;
    // The four sides, the outline and the two shorthands share one list, so a given style word has
    // the same number in all of them.
    case sidBorderTopStyle:
    case sidBorderRightStyle:
    case sidBorderBottomStyle:
    case sidBorderLeftStyle:
    case sidOutlineStyle:
    case sidBorderStyle:
    case sidBorder:
        return kBorderStyleList;
    case sidBorderCollapse:
        return kBorderCollapseList;
    case sidTableLayout:
        return kTableLayoutList;
    case sidBackgroundAttachment:
        return kBackgroundAttachmentList;
    case sidBackgroundRepeat:
        return kBackgroundRepeatList;
    case sidBackgroundOrigin:
    case sidBackgroundClip:
        return kBackgroundBoxList;
    case sidFlexDirection:
        return kFlexDirectionList;
    case sidFlexWrap:
        return kFlexWrapList;
    case sidJustifyContent:
        return kJustifyContentList;
    case sidAlignContent:
        return kAlignContentList;
    case sidAlignItems:
    case sidAlignSelf:
    case sidJustifyItems:
    case sidJustifySelf:
        return kAlignmentList;
    case sidCaptionSide:
        return kCaptionSideList;
    case sidOverflowWrap:
        return kOverflowWrapList;
    case sidTextDecorationStyle:
        return kTextDecorationStyleList;
    case sidTextEmphasisPosition:
        return kTextEmphasisPositionList;
    default:
        return {};
    }
}

namespace {

struct ShorthandEntry {
    int32_t shorthand;
    std::vector<int32_t> longhands;
};

// Built on the first call and constant afterwards. ShorthandLonghands hands out spans into these
// vectors, so the table must not change once it exists.
const std::vector<ShorthandEntry>& shorthandTable() {
    static const std::vector<ShorthandEntry> table = [] {
        std::vector<ShorthandEntry> t = {
            {sidFont,
             {sidFontStyle, sidFontVariant, sidFontWeight, sidFontSize, sidLineHeight,
              sidFontFamily}},
            {sidBackground,
             {sidBackgroundColor, sidBackgroundPositionX, sidBackgroundPositionY,
              sidBackgroundRepeat, sidBackgroundAttachment, sidBackgroundImage, sidBackgroundSize,
              sidBackgroundOrigin, sidBackgroundClip}},
            {sidListStyle,
             {sidListStyleImage, sidListStyleImageBaseurl, sidListStylePosition, sidListStyleType}},
            {sidMargin, {sidMarginTop, sidMarginRight, sidMarginBottom, sidMarginLeft}},
            {sidPadding, {sidPaddingTop, sidPaddingRight, sidPaddingBottom, sidPaddingLeft}},
            {sidBorderWidth,
             {sidBorderTopWidth, sidBorderRightWidth, sidBorderBottomWidth, sidBorderLeftWidth}},
            {sidBorderStyle,
             {sidBorderTopStyle, sidBorderRightStyle, sidBorderBottomStyle, sidBorderLeftStyle}},
            {sidBorderColor,
             {sidBorderTopColor, sidBorderRightColor, sidBorderBottomColor, sidBorderLeftColor}},
            {sidFlex, {sidFlexGrow, sidFlexShrink, sidFlexBasis}},
            {sidFlexFlow, {sidFlexDirection, sidFlexWrap}},
            {sidGap, {sidRowGap, sidColumnGap}},
            {sidGridColumn, {sidGridColumnStart, sidGridColumnEnd}},
            {sidGridRow, {sidGridRowStart, sidGridRowEnd}},
            {sidOutline, {sidOutlineWidth, sidOutlineStyle, sidOutlineColor}},
            {sidTextDecoration,
             {sidTextDecorationColor, sidTextDecorationLine, sidTextDecorationStyle,
              sidTextDecorationThickness}},
            {sidTextEmphasis, {sidTextEmphasisStyle, sidTextEmphasisColor}},
        };
        // Relies on the ids of the four sides being consecutive, in the same side order for the
        // shorthand, width, style and colour. Side 1, for instance, joins sidBorderTop + 1 with
        // sidBorderTopWidth + 1, sidBorderTopStyle + 1 and sidBorderTopColor + 1. Renumbering one
        // group alone would mix up sides.
        for (int32_t side = 0; side < 4; ++side)
            t.push_back(
                {sidBorderTop + side,
                 {sidBorderTopWidth + side, sidBorderTopStyle + side, sidBorderTopColor + side}});
        ShorthandEntry border{sidBorder, {}};
        // Gives border twelve longhands: four widths, then four styles, then four colours.
        for (int32_t first :
             {int32_t(sidBorderTopWidth), int32_t(sidBorderTopStyle), int32_t(sidBorderTopColor)})
            for (int32_t side = 0; side < 4; ++side)
                border.longhands.push_back(first + side);
        t.push_back(std::move(border));
        return t;
    }();
    return table;
}

// Properties whose whole value is one word from KeywordList. ParseProperty sends them to
// parseKeywordProperty and tries nothing else afterwards, so a property that also takes lengths or
// several words must not be listed. A new entry needs a list in KeywordList as well.
bool isKeywordProperty(int32_t id) {
    switch (id) {
    case sidDisplay:
    case sidVisibility:
    case sidUserSelect:
    case sidPosition:
    case sidFloat:
    case sidClear:
    case sidAppearance:
    case sidBoxSizing:
    case sidOverflow:
    case sidOverflowX:
    case sidTextAlign:
    case sidVerticalAlign:
    case sidTextTransform:
    case sidWhiteSpace:
    case sidFontStyle:
    case sidFontVariant:
    case sidTextDecorationStyle:
    case sidListStyleType:
    case sidListStylePosition:
    case sidBorderTopStyle:
    case sidBorderRightStyle:
    case sidBorderBottomStyle:
    case sidBorderLeftStyle:
    case sidBorderCollapse:
    case sidTableLayout:
    case sidFlexDirection:
    case sidFlexWrap:
    case sidJustifyContent:
    case sidAlignContent:
    case sidCaptionSide:
    case sidOverflowWrap:
        return true;
    default:
        return false;
    }
}

// With a minimum of 2 a bare -- passes; with 3 at least one character must follow the dashes.
// ParseProperty uses the first for its test of empty values and the second before it stores
// anything.
bool isCustomName(std::string_view name, size_t minLength) {
    return name.size() >= minLength && name.substr(0, 2) == "--";
}

} // namespace

// An empty span means that the property is no shorthand, which is how AddInherit tells the two
// apart. The span stays valid for the life of the program, as the table is static.
std::span<const int32_t> Glimra::Style::ShorthandLonghands(int32_t propertyId) {
    for (const ShorthandEntry& entry : shorthandTable())
        if (entry.shorthand == propertyId)
            return entry.longhands;
    return {};
}

// --- the block --------------------------------------------------------------------------------

void TGlimraStyle::Clear() { m_store.reset(); }

// Gives storage that this block alone holds: new if there was none, a copy if others hold it too.
// Any other shared_ptr counts as a holder, including those in the memos, which is what keeps
// remembered blocks unchanged. References taken from the block before this call may point into the
// old storage afterwards.
TGlimraStyle::TStore& TGlimraStyle::own() {
    if (!m_store)
        m_store = std::make_shared<TStore>();
    else if (m_store.use_count() != 1)
        m_store = std::make_shared<TStore>(*m_store);
    return *m_store;
}

const std::unordered_map<int32_t, TGlimraPropertyValue>& TGlimraStyle::Properties() const {
    static const std::unordered_map<int32_t, TGlimraPropertyValue> none;
    return m_store ? m_store->Properties : none;
}

namespace {

void addDeclarations(TGlimraStyle& style, TGlimraCssRawDeclarationList& declarations,
                     const std::string& baseUrl) {
    for (TGlimraCssRawDeclaration& declaration : declarations) {
        // ParseProperty judges values by their token count, so a leftover space would make a
        // single keyword look like two or more tokens.
        Glimra::CssParser::RemoveWhitespace(declaration.Value);
        // The parser has lowered every name but a custom property's.
        std::string_view name = declaration.Name;
        // The prefixed names are mapped before the id lookup, so they compete with user-select in
        // the cascade as one property.
        if (name == "-webkit-user-select" || name == "-moz-user-select" ||
            name == "-ms-user-select")
            name = "user-select";
        int32_t id = Glimra::StringId::StringToId(name);
        style.ParseProperty(id, declaration.Value, baseUrl, declaration.Important);
    }
}

} // namespace

// Adds to what the block already holds; call Clear first to start afresh. Later declarations get
// higher orders and so win over earlier ones of equal importance.
void TGlimraStyle::Parse(std::string_view text, const std::string& baseUrl) {
    TGlimraCssRawDeclarationList declarations;
    TGlimraCssRawRuleList nestedRules; // nested rules have no place in a declaration block
    Glimra::CssParser::ParseDeclarationList(Glimra::CssTokenizer::Tokenize(text), declarations,
                                            nestedRules);
    addDeclarations(*this, declarations, baseUrl);
}

void TGlimraStyle::AddDeclarations(const TGlimraCssTokenList& componentValues,
                                   const std::string& baseUrl) {
    TGlimraCssRawDeclarationList declarations;
    TGlimraCssRawRuleList nestedRules;
    Glimra::CssParser::ParseDeclarationList(componentValues, declarations, nestedRules);
    addDeclarations(*this, declarations, baseUrl);
}

// For callers that are done with their tokens: the list is handed over to the parser as an rvalue.
void TGlimraStyle::AddDeclarations(TGlimraCssTokenList&& componentValues,
                                   const std::string& baseUrl) {
    TGlimraCssRawDeclarationList declarations;
    TGlimraCssRawRuleList nestedRules;
    Glimra::CssParser::ParseDeclarationList(std::move(componentValues), declarations, nestedRules);
    addDeclarations(*this, declarations, baseUrl);
}

namespace {

// The last changes made to blocks, for the elements after the first that match the same rules
// and have the same attributes: they take the result instead of changing their block again.
// An entry keeps the blocks it names alive, so an address is never mistaken for a later
// block's; the key is the block changed and what was added (a block or a value text).
template <class TStore, class TKey> struct ChangeMemo {
    struct Entry {
        std::shared_ptr<TStore> Into;
        TKey Key;
        std::shared_ptr<TStore> Result;
        // Into is null when the changed block was empty, so a null pointer cannot mark a free
        // entry; this flag does.
        bool Used = false;
    };
    static constexpr size_t kEntries = 32;
    Entry Entries[kEntries];
    // Slot written next. The entries form a ring: after slot 31 comes (31 + 1) % 32 = 0, so the
    // oldest entry is overwritten first.
    size_t Next = 0;

    // The returned pointer is good only until the next remember, which may overwrite that entry.
    const Entry* find(const std::shared_ptr<TStore>& into, const TKey& key) const {
        for (const Entry& entry : Entries)
            if (entry.Used && entry.Into == into && entry.Key == key)
                return &entry;
        return nullptr;
    }
    void remember(std::shared_ptr<TStore> into, TKey key, std::shared_ptr<TStore> result) {
        Entries[Next] = {std::move(into), std::move(key), std::move(result), true};
        Next = (Next + 1) % kEntries;
    }
};

// A value text added to a block: property, text, base URL, importance.
struct AddedText {
    int32_t PropertyId = 0;
    std::string Text, BaseUrl;
    bool Important = false;
    // Compares all fields. Whatever else can influence the parse must either become a field here
    // or switch the memo off, as AddPropertyText does for a fixed order and a calc context;
    // otherwise a hit would return the result of a different change.
    bool operator==(const AddedText&) const = default;
};

} // namespace

void TGlimraStyle::AddPropertyText(int32_t propertyId, std::string_view valueText,
                                   const std::string& baseUrl, bool important) {
    // One memo per thread, so looking up and storing entries needs no lock.
    static thread_local ChangeMemo<TStore, AddedText> memo;
    AddedText added{propertyId, std::string(valueText), baseUrl, important};
    // Under a calc context the same text may parse differently.
    const bool memoUsable = m_fixedOrder == 0 && !CurrentCalcContext();
    if (memoUsable)
        if (const auto* entry = memo.find(m_store, added)) {
            // The whole result is taken over, order counter included, just as if the text had been
            // parsed again.
            m_store = entry->Result;
            return;
        }
    // Holding the old block here raises its use count, so own() copies it instead of writing into
    // it. Without this reference the block used as the memo's key could be changed in place, and
    // the key would no longer describe the state before the change.
    std::shared_ptr<TStore> into = m_store;
    TGlimraCssTokenList value = Glimra::CssParser::ParseComponentValueList(
        valueText, Glimra::CssParser::kBuildComponentValues | Glimra::CssParser::kRemoveWhitespace);
    ParseProperty(propertyId, value, baseUrl, important);
    if (memoUsable)
        memo.remember(std::move(into), std::move(added), m_store);
}

void TGlimraStyle::AddProperty(int32_t propertyId, TGlimraPropertyValue value) {
    // Normally each value gets the next number: with the counter at 4 it is stored with order 5.
    // During a re-parse the fixed order is used and the counter does not move, so all longhands of
    // that value share one order.
    int32_t order = m_fixedOrder != 0 ? m_fixedOrder : ++own().OrderCounter;
    SetProperty(propertyId, std::move(value), order);
}

// Stores the value unless the one already there wins. Importance is compared first and order only
// between equals: an important value of order 3 replaces a normal one of order 9, while a normal
// value never replaces an important one.
void TGlimraStyle::SetProperty(int32_t propertyId, TGlimraPropertyValue value, int32_t order) {
    value.Order = order;
    TStore& store = own();
    // These flags are only ever raised here, even for a value rejected further down. They say that
    // such a value may be present, not that one is.
    store.HasVariables = store.HasVariables || value.HasVariables;
    store.HasDeferred = store.HasDeferred || value.Deferred;
    auto found = store.Properties.find(propertyId);
    if (found == store.Properties.end()) {
        store.Properties.emplace(propertyId, std::move(value));
        // Present is a bit set in 64-bit words: maskBit 70 means word 1, bit 6. It must be updated
        // together with the map, since GetProperty consults mayHold before it searches.
        store.Present[maskBit(propertyId) >> 6] |= uint64_t(1) << (maskBit(propertyId) & 63);
        return;
    }
    const TGlimraPropertyValue& stored = found->second;
    if (stored.Important && !value.Important)
        return;
    // Equal orders let the new value through. The re-parse depends on that, because it writes the
    // result over the stored tokens with the very same order.
    if (stored.Important == value.Important && order < stored.Order)
        return;
    found->second = std::move(value);
}

// A shorthand is never stored as inherit itself; each of its longhands gets the value, so a later
// declaration can override a single one of them.
void TGlimraStyle::AddInherit(int32_t propertyId, bool important) {
    std::span<const int32_t> longhands = ShorthandLonghands(propertyId);
    if (longhands.empty()) {
        AddProperty(propertyId, TGlimraPropertyValue::Inherit(important));
        return;
    }
    for (int32_t longhand : longhands)
        AddProperty(longhand, TGlimraPropertyValue::Inherit(important));
}

// A property that is not set yields a shared default value, so the result can be read without a
// check. The reference may not outlive the next change to the block, which can replace the value
// or the storage. mayHold has to be false for an empty block, as m_store is dereferenced right
// after it.
const TGlimraPropertyValue& TGlimraStyle::GetProperty(int32_t propertyId) const {
    static const TGlimraPropertyValue none;
    if (!mayHold(propertyId))
        return none;
    auto found = m_store->Properties.find(propertyId);
    return found == m_store->Properties.end() ? none : found->second;
}

// Adds the other block's values as if they had been declared after those already here. Important
// values in this block still withstand normal ones from the other.
void TGlimraStyle::Merge(const TGlimraStyle& other) {
    if (&other == this || !other.m_store)
        return;
    if (!m_store && m_fixedOrder == 0) {
        // Into an empty block a merge gives the other block's values and orders unchanged.
        m_store = other.m_store;
        return;
    }
    static thread_local ChangeMemo<TStore, std::shared_ptr<TStore>> memo;
    if (m_fixedOrder == 0)
        if (const auto* entry = memo.find(m_store, other.m_store)) {
            m_store = entry->Result;
            return;
        }
    // Keeps the old storage shared, so own() below has to copy it. That protects the memo key, and
    // also the loop when both blocks share one storage: it then reads the old map while the new
    // one is written.
    std::shared_ptr<TStore> into = m_store;
    const int32_t base = own().OrderCounter;
    // Orders are shifted by this block's counter. With a base of 10, the other block's order 3
    // becomes 13, later than the orders handed out here, and the sequence within the other block
    // is kept.
    for (const auto& [id, value] : other.m_store->Properties)
        SetProperty(id, value, base + value.Order);
    // Moves the counter past the merged orders: 10 plus the other's 4 gives 14, so the next
    // AddProperty gets 15.
    m_store->OrderCounter += other.m_store->OrderCounter;
    if (m_fixedOrder == 0)
        memo.remember(std::move(into), other.m_store, m_store);
}

// --- interpreting one declaration -------------------------------------------------------------

void TGlimraStyle::ParseProperty(int32_t propertyId, const TGlimraCssTokenList& value,
                                 const std::string& baseUrl, bool important) {
    const std::string& name = Glimra::StringId::IdToString(propertyId);
    // Only a custom property may be empty; for other properties the declaration is dropped and an
    // earlier value stays.
    if (value.empty() && !isCustomName(name, 2))
        return;
    // This test comes before all others because nothing about the value can be judged until its
    // references are replaced. The tokens are stored under the property as written, even a
    // shorthand, and are split up when they are parsed again. By then the value may turn out to
    // need metrics, so variables have to be resolved before deferred math.
    if (holdsVar(value)) {
        TGlimraCssTokenList copy;
        Glimra::CssParser::CopyTokens(value, copy);
        TGlimraPropertyValue tokens =
            TGlimraPropertyValue::TokensValue(std::move(copy), baseUrl, important);
        tokens.HasVariables = true;
        AddProperty(propertyId, std::move(tokens));
        return;
    }
    // With a calc context present the math can be worked out now, so the value goes on to normal
    // parsing.
    if (!CurrentCalcContext() && holdsRelativeMath(value)) {
        TGlimraCssTokenList copy;
        Glimra::CssParser::CopyTokens(value, copy);
        TGlimraPropertyValue tokens =
            TGlimraPropertyValue::TokensValue(std::move(copy), baseUrl, important);
        tokens.Deferred = true;
        AddProperty(propertyId, std::move(tokens));
        return;
    }
    if (value.size() == 1 && isIdent(value[0].get(), "inherit")) {
        AddInherit(propertyId, important);
        return;
    }
    // Aliases are folded into one id from here on, so that both spellings overwrite each other.
    // propertyId keeps the name as written for the custom property case at the end.
    int32_t id = propertyId;
    switch (id) {
    case sidWordWrap:
        id = sidOverflowWrap;
        break;
    case sidGridGap:
        id = sidGap;
        break;
    case sidGridRowGap:
        id = sidRowGap;
        break;
    case sidGridColumnGap:
        id = sidColumnGap;
        break;
    case sidFontVariantCaps:
        id = sidFontVariant;
        break;
    default:
        break;
    }
    // sidOverflow holds the vertical axis and sidOverflowX the horizontal one. Thus overflow:
    // hidden scroll stores hidden in sidOverflowX and scroll in sidOverflow, while overflow-y
    // touches sidOverflow alone.
    if (id == sidOverflow || id == sidOverflowY) {
        if (value.size() == 2) {
            if (id == sidOverflowY)
                return;
            int32_t x = identPosition(value[0].get(), kOverflowList);
            int32_t y = identPosition(value[1].get(), kOverflowList);
            // Both words are checked before either is stored, so one bad word drops the whole
            // declaration rather than half of it.
            if (x < 0 || y < 0)
                return;
            AddProperty(sidOverflowX, TGlimraPropertyValue::Integer(x, important));
            AddProperty(sidOverflow, TGlimraPropertyValue::Integer(y, important));
            return;
        }
        // A single word applies to both axes: the horizontal one is stored here and the vertical
        // one by the keyword path below.
        if (id == sidOverflow && value.size() == 1) {
            int32_t x = identPosition(value[0].get(), kOverflowList);
            if (x >= 0)
                AddProperty(sidOverflowX, TGlimraPropertyValue::Integer(x, important));
        }
        id = sidOverflow;
    }
    if (isKeywordProperty(id)) {
        parseKeywordProperty(id, value, important);
        return;
    }
    if (parseTableProperty(id, value, baseUrl, important))
        return;
    // Reached when no parser took the value. A custom property keeps its tokens as they are, to be
    // copied wherever a var() names it; any other property is dropped here.
    if (isCustomName(name, 3) && (value.empty() || Glimra::CssParser::IsValidValue(value, 0))) {
        TGlimraCssTokenList copy;
        Glimra::CssParser::CopyTokens(value, copy);
        AddProperty(propertyId,
                    TGlimraPropertyValue::TokensValue(std::move(copy), baseUrl, important));
    }
}

// Stores the word's position in its list as an integer. On False nothing has been stored, so an
// earlier declaration of the property remains in force.
bool TGlimraStyle::parseKeywordProperty(int32_t id, const TGlimraCssTokenList& value,
                                        bool important) {
    if (value.size() != 1 || value[0]->Kind != kIdent)
        return false;
    std::string word = value[0]->GetIdentName();
    int32_t position = Glimra::TextUtils::IndexInList(word, KeywordList(id), -1, ';');
    // Only display and visibility have an initial value here; for the other keyword properties the
    // word is refused.
    if (word == "initial") {
        if (id == sidDisplay)
            position = kDisplayInline;
        else if (id == sidVisibility)
            position = kVisibilityVisible;
        else
            return false;
    } else if (id == sidFontStyle && word == "oblique") {
        // Stored as position 1 of the font-style list, so oblique and the word at that position
        // cannot be told apart later.
        position = 1;
    }
    if (position < 0)
        return false;
    // inline-text marks text nodes; an element styled so would be taken for one.
    if (id == sidDisplay && position == kDisplayInlineText)
        return false;
    // All variants past position 1 collapse into it: a word at position 3 is stored as 1, leaving
    // just the values 0 and 1.
    if (id == sidFontVariant && position > 1)
        position = 1;
    AddProperty(id, TGlimraPropertyValue::Integer(position, important));
    return true;
}
