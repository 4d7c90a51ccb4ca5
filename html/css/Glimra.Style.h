#pragma once
// CSS declaration blocks: declarations turned into typed values keyed by interned property id,
// the importance and order rule, merging in cascade order, inherit on shorthands, and values
// kept as tokens until var() references or font- and viewport-relative calc() can be finished.
// Nothing here throws on bad input: a declaration that does not fit is dropped.
//
// Blocks and the keyword tables are used on the GUI thread; the calc context is per thread.

#include "Glimra.CssLength.h"
#include "Glimra.CssTokenizer.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum TGlimraPropertyValueKind : uint8_t {
    pvkNone,
    pvkInherit,
    pvkInteger,
    pvkIntegerList,
    pvkLength,
    pvkLengthList,
    pvkNumber,
    pvkColor,
    pvkText,
    pvkTextList,
    pvkSizeList,
    pvkTokens,
};

// One stored declaration. A plain value: copies are deep (tokens cloned with their children).
struct TGlimraPropertyValue {
    TGlimraPropertyValueKind Kind = pvkNone;
    bool Important = false;
    bool HasVariables = false; // pvkTokens still holding var() references
    bool Deferred = false;     // pvkTokens whose math needs font or viewport metrics
    int32_t Order = 0;
    int32_t IntValue = 0;
    float NumberValue = 0;
    TGlimraCssLength Length;
    TGlimraWebColor Color;
    // The text of pvkText; for pvkTokens the base URL that url() inside the tokens resolves
    // against.
    std::string Text;
    std::vector<int32_t> IntList;
    std::vector<TGlimraCssLength> LengthList;
    std::vector<std::string> TextList;
    std::vector<TGlimraCssSize> SizeList;
    TGlimraCssTokenList Tokens;

    TGlimraPropertyValue() = default;
    TGlimraPropertyValue(const TGlimraPropertyValue& other);
    TGlimraPropertyValue& operator=(const TGlimraPropertyValue& other);
    TGlimraPropertyValue(TGlimraPropertyValue&&) = default;
    TGlimraPropertyValue& operator=(TGlimraPropertyValue&&) = default;

    static TGlimraPropertyValue Inherit(bool important);
    static TGlimraPropertyValue Integer(int32_t value, bool important);
    static TGlimraPropertyValue IntegerList(std::vector<int32_t> list, bool important);
    static TGlimraPropertyValue CreateLength(const TGlimraCssLength& length, bool important);
    static TGlimraPropertyValue LengthListValue(std::vector<TGlimraCssLength> list, bool important);
    static TGlimraPropertyValue Number(float value, bool important);
    static TGlimraPropertyValue CreateColor(TGlimraWebColor color, bool important);
    static TGlimraPropertyValue CreateText(std::string text, bool important);
    static TGlimraPropertyValue TextListValue(std::vector<std::string> list, bool important);
    static TGlimraPropertyValue SizeListValue(std::vector<TGlimraCssSize> list, bool important);
    static TGlimraPropertyValue TokensValue(TGlimraCssTokenList tokens, std::string baseUrl,
                                            bool important);
};

// What font- and viewport-relative units refer to while a deferred value is finished, in CSS
// pixels. ExHeight or ChWidth of 0 means the metric is missing: such a unit then fails.
struct TGlimraCalcContext {
    float FontSize = 16;
    float RootFontSize = 16;
    float ExHeight = 0;
    float ChWidth = 0;
    float ViewportWidth = 0;
    float ViewportHeight = 0;
};

class TGlimraStyle;

// What var() substitution needs of an element: its custom properties (own or inherited), and
// its style block and parent to find the block that declared one.
class TGlimraVariableSource {
public:
    virtual ~TGlimraVariableSource() = default;
    // The tokens of the named custom property from this element or its nearest ancestor that
    // has one; nullptr when none has it.
    virtual const TGlimraCssTokenList* FindCustomProperty(int32_t id) const = 0;
    // This element's own block; nullptr when it has none.
    virtual const TGlimraStyle* OwnStyle() const = 0;
    // The parent that takes part in substitution; nullptr at the top.
    virtual const TGlimraVariableSource* ParentSource() const = 0;
};

class TGlimraStyle {
public:
    TGlimraStyle() = default;

    void Clear();
    // A declaration list such as a style attribute.
    void Parse(std::string_view text, const std::string& baseUrl);
    // Every declaration of a component-value list (a rule's block contents).
    void AddDeclarations(const TGlimraCssTokenList& componentValues, const std::string& baseUrl);
    // The same, moving the values out of the list, which is left empty.
    void AddDeclarations(TGlimraCssTokenList&& componentValues, const std::string& baseUrl);
    // One value text for a property, as presentational attributes give it.
    void AddPropertyText(int32_t propertyId, std::string_view valueText, const std::string& baseUrl,
                         bool important);
    // Interprets one declaration (whitespace already removed) and stores zero or more values.
    void ParseProperty(int32_t propertyId, const TGlimraCssTokenList& value,
                       const std::string& baseUrl, bool important);
    // Stores with the next order number, or the fixed order of a value being re-parsed.
    void AddProperty(int32_t propertyId, TGlimraPropertyValue value);
    // Stores with the given order: an important value beats a normal one, and between equals
    // the later or equal order wins; the loser is dropped.
    void SetProperty(int32_t propertyId, TGlimraPropertyValue value, int32_t order);
    // pvkInherit on the property, or on each longhand of a shorthand.
    void AddInherit(int32_t propertyId, bool important);
    // The stored value, or a pvkNone value. The reference stays valid until the block changes.
    const TGlimraPropertyValue& GetProperty(int32_t propertyId) const;
    // Adds deep copies of the other block's values after this block's own.
    void Merge(const TGlimraStyle& other);

    // Substitutes var() references from the element's custom properties and re-parses the
    // values; a value that cannot be finished stays as tokens with HasVariables.
    void ResolveVariables(const TGlimraVariableSource& element);
    // Re-parses every deferred value with the context; one that still fails stays as tokens.
    void ResolveDeferred(const TGlimraCalcContext& context);
    void ResolveDeferredProperty(int32_t propertyId, const TGlimraCalcContext& context);

    bool HasVariables() const { return m_store && m_store->HasVariables; }
    bool HasDeferred() const { return m_store && m_store->HasDeferred; }
    const std::unordered_map<int32_t, TGlimraPropertyValue>& Properties() const;

private:
    bool parseKeywordProperty(int32_t id, const TGlimraCssTokenList& value, bool important);
    bool parseTableProperty(int32_t id, const TGlimraCssTokenList& value,
                            const std::string& baseUrl, bool important);
    void reparse(int32_t id, const TGlimraCssTokenList& tokens, const std::string& baseUrl,
                 bool important, int32_t order);

    static size_t maskBit(int32_t id) { return size_t(uint32_t(id)) & 255; }
    bool mayHold(int32_t id) const {
        return m_store && (m_store->Present[maskBit(id) >> 6] >> (maskBit(id) & 63)) & 1;
    }

    // The values, shared between copies of a block (the elements that match the same rules
    // share one) until one of them changes.
    struct TStore {
        std::unordered_map<int32_t, TGlimraPropertyValue> Properties;
        // A bit per id modulo 256 for every stored property: most look-ups ask for a property
        // the block does not hold, and are answered without hashing.
        uint64_t Present[4] = {0, 0, 0, 0};
        int32_t OrderCounter = 0;
        bool HasVariables = false;
        bool HasDeferred = false;
    };
    // The store for changing: this block's own, copied first when it is shared.
    TStore& own();

    std::shared_ptr<TStore> m_store; // nullptr while empty
    int32_t m_fixedOrder = 0;
};

// A borrowed run of component values.
using TGlimraCssTokenView = std::span<TGlimraCssToken* const>;

namespace Glimra::Style {

// Length flags for ParseLength.
inline constexpr uint32_t lfDimensions = 1;
inline constexpr uint32_t lfPercentages = 2;
inline constexpr uint32_t lfNumbers = 4;
inline constexpr uint32_t lfIntegers = 8;
inline constexpr uint32_t lfNonNegative = 16;

// The keyword list of a property (';'-separated; a keyword's value is its position); empty when
// the property has none.
std::string_view KeywordList(int32_t propertyId);
// The longhands that inherit on a shorthand sets, in order; empty for other ids.
std::span<const int32_t> ShorthandLonghands(int32_t propertyId);

// The calc context of this thread while a deferred value is re-parsed; nullptr otherwise.
const TGlimraCalcContext* CurrentCalcContext();

// The value parsers return False (or a count of 0) and leave the output undefined when the
// input does not fit; a nullptr token never fits.
TGlimraCssToken* GetToken(TGlimraCssTokenView list, size_t index);
bool ParseLength(const TGlimraCssToken* token, TGlimraCssLength& out, uint32_t flags,
                 std::string_view keywords = {});
bool EvaluateCalc(const TGlimraCssTokenList& arguments, bool nonNegative, bool allowNumber,
                  TGlimraCssLength& out);
bool ParseMathFunction(std::string_view name, const TGlimraCssTokenList& arguments,
                       TGlimraCssLength& out);
// Degrees, not normalised.
bool ParseAngle(const TGlimraCssToken* token, float& degrees, bool allowPercentage);
bool ParseKeyword(const TGlimraCssToken* token, int32_t& out, std::string_view keywords,
                  int32_t base = 0);
bool ParseColor(const TGlimraCssToken* token, TGlimraWebColor& out);
// rgb(), rgba(), hsl(), hsla() with the lower-cased name.
bool ParseColorFunction(std::string_view name, const TGlimraCssTokenList& arguments,
                        TGlimraWebColor& out);
// A colour, or "auto" and "currentcolor" as the currentcolor marker.
bool ParseColorOrAuto(const TGlimraCssToken* token, TGlimraWebColor& out);
bool ParseUrl(const TGlimraCssToken* token, std::string& out);
// "none" gives an empty text.
bool ParseImageUrl(const TGlimraCssToken* token, std::string& out);
// One or two position values from index, which advances by what was used.
bool ParsePosition(TGlimraCssTokenView list, size_t& index, TGlimraCssLength& x,
                   TGlimraCssLength& y, bool toPercentages);
bool ParseBorderWidth(const TGlimraCssToken* token, TGlimraCssLength& out);
bool ParseLengthPair(TGlimraCssTokenView list, TGlimraCssLength& first, TGlimraCssLength& second,
                     uint32_t flags);
// One to four values; the count read, 0 when the list is empty, too long or a value fails.
int32_t ParseBoxLengths(TGlimraCssTokenView list, TGlimraCssLength out[4], uint32_t flags,
                        std::string_view keywords = {});
int32_t ParseBoxKeywords(TGlimraCssTokenView list, int32_t out[4], std::string_view keywords);
int32_t ParseBoxColors(TGlimraCssTokenView list, TGlimraWebColor out[4]);
int32_t ParseBoxBorderWidths(TGlimraCssTokenView list, TGlimraCssLength out[4]);
bool ParseFontWeight(const TGlimraCssToken* token, TGlimraCssLength& out);
// Family names joined with ","; a name holding "," or '"' is quoted.
bool ParseFontFamily(TGlimraCssTokenView list, size_t first, std::string& out);
bool IsCustomIdent(const TGlimraCssToken* token);
// Appends one track (three entries for minmax()).
bool ParseTrackSize(const TGlimraCssToken* token, std::vector<TGlimraCssLength>& tracks);
bool ParseTrackList(TGlimraCssTokenView list, std::vector<TGlimraCssLength>& tracks);
bool ParseGridLine(TGlimraCssTokenView list, TGlimraCssLength& out);
bool ParseAlignment(int32_t propertyId, TGlimraCssTokenView list, int32_t& out);
int32_t ParseDecorationLine(TGlimraCssTokenView list);
uint32_t ParseEmphasisPosition(TGlimraCssTokenView list);

// Substitution limits of one var() run.
inline constexpr int32_t kVarTokenBudget = 65536;
inline constexpr int32_t kVarMaxDepth = 256;
inline constexpr int32_t kVarMaxNesting = 255;

// True when the arguments name a custom property, optionally followed by "," and a valid
// fallback.
bool IsValidVarReference(const TGlimraCssTokenList& arguments);
// The text with var() references replaced from the element's custom properties; the text
// unchanged without "var(" or without an element.
std::string ExpandVariables(std::string_view text, const TGlimraVariableSource* element);

} // namespace Glimra::Style
