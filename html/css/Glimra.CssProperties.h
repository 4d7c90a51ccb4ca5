#pragma once
// Computed values of one element, and the conversions they need: units, border widths and
// radii, font sizes and weights, transform lists and origins read from their texts.

#include "Glimra.Background.h"
#include "Glimra.Borders.h"
#include "Glimra.CssLength.h"
#include "Glimra.Types.h"
#include "Glimra.WebColor.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

enum TGlimraTransformKind : uint8_t { tkTranslate, tkScale, tkRotate, tkSkew, tkMatrix };

// One 2-D transform function. Fields a kind does not use stay 0.
struct TGlimraTransformOp {
    TGlimraTransformKind Kind = tkTranslate;
    TGlimraCssLength TranslateX;
    TGlimraCssLength TranslateY;
    // scale: sx, sy; rotate: degrees; skew: x and y degrees; matrix: a .. f.
    float m[6] = {0, 0, 0, 0, 0, 0};

    bool operator==(const TGlimraTransformOp&) const = default;
};

using TGlimraTransformOps = std::vector<TGlimraTransformOp>;

// An immutable part of a computed record that copies of the record share; two parts are equal
// when they are the same object or hold equal values.
template <class T> class TGlimraSharedPart {
public:
    TGlimraSharedPart() = default;
    TGlimraSharedPart(std::nullptr_t) {}
    TGlimraSharedPart(std::shared_ptr<const T> part) : m_part(std::move(part)) {}
    TGlimraSharedPart(std::unique_ptr<T> part) : m_part(std::move(part)) {}

    const T* get() const { return m_part.get(); }
    const T* operator->() const { return m_part.get(); }
    const T& operator*() const { return *m_part; }
    explicit operator bool() const { return m_part != nullptr; }

    bool operator==(const TGlimraSharedPart& other) const {
        return m_part == other.m_part || (m_part && other.m_part && *m_part == *other.m_part);
    }
    bool operator==(std::nullptr_t) const { return m_part == nullptr; }

private:
    std::shared_ptr<const T> m_part;
};

class TGlimraContainer;
class TGlimraDocument;
class TGlimraElement;
class TGlimraValueLookup;

// What relative units refer to while one element's style is computed.
struct TGlimraUnitContext {
    TGlimraContainer* Container = nullptr;
    float RootFontSize = 16;
    TGlimraMediaValues MediaValues; // Width and Height are the viewport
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

// The context of one element's computation: its container, the root font size and the
// container's media values.
TGlimraUnitContext GetUnitContext(const TGlimraElement& element);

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

// The px size of a font-size keyword (xx-small .. xx-large, smaller, larger: 0 .. 8). base is the
// default size, or 13 for a monospace family; the absolute keywords of bases 9 to 16 come from
// the legacy size table. Other keywords give the parent size.
float KeywordFontSize(int32_t keyword, float base, float parentSize);
// The size after the monospace correction of an inherited size: 16 / 13 larger when only the
// parent's family is monospace, 13 / 16 when only the element's is.
float CorrectMonospaceSize(float size, bool elementMonospace, bool parentMonospace);
// NaN and negative sizes give 0, sizes above 10,000 give 10,000.
float ClampFontSize(float size);
// A font-weight value (keyword normal, bold, bolder, lighter or a number) against the parent's
// weight.
float ComputeFontWeight(const TGlimraCssLength& weight, float parentWeight);

// A z-index length as an integer: rounded half to even, kept within +-2147483647; auto is 0.
int32_t ZIndexValue(const TGlimraCssLength& length);
// 0 (none) for values at or below 0 and NaN, otherwise clamped to 0.001 .. 1000.
float ClampAspectRatio(float ratio);

} // namespace Glimra::CssProperties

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

// Positions in the keyword list of width, height, min-width and min-height.
enum TGlimraCssWidthKeyword : int32_t { cwAuto, cwFitContent, cwMinContent, cwMaxContent };

// One computed border side: width (px after Compute), style keyword, colour.
struct TGlimraCssBorderSide {
    TGlimraCssLength width = TGlimraCssLength::Create(3, cssUnitsPx);
    uint8_t style = 0; // none
    TGlimraWebColor color;

    bool operator==(const TGlimraCssBorderSide&) const = default;
};

// The computed values of one element, refilled from its declared style whenever the element's
// style is computed. Layout, painting and the element classes read the fields directly; keyword
// fields hold positions in the properties' keyword lists. Elements with equal values share one
// record (TGlimraCssPool), so a record in use is never changed in place.
class TGlimraCssProperties {
public:
    TGlimraCssProperties();
    ~TGlimraCssProperties();
    TGlimraCssProperties(const TGlimraCssProperties&) = default;
    TGlimraCssProperties& operator=(const TGlimraCssProperties&) = default;
    TGlimraCssProperties(TGlimraCssProperties&&) = default;
    TGlimraCssProperties& operator=(TGlimraCssProperties&&) = default;

    // Every value alike; the shared parts are compared by what they hold.
    bool operator==(const TGlimraCssProperties&) const = default;

    // Fills the record from the element's declared style and its parent's record; document may
    // be nullptr (no font then, and metrics derived from the size).
    void Compute(TGlimraElement& element, TGlimraDocument* document);

    float GetFontSize() const { return fontSize.Value; }
    void SetFontSize(float px) { fontSize = TGlimraCssLength::Create(px, cssUnitsNone); }
    // The larger of the font's line height and the used line height (NaN metrics win).
    float GetLineHeight() const;
    int32_t GetZIndex() const { return Glimra::CssProperties::ZIndexValue(zIndex); }
    bool HasTransform() const { return !transformOps.empty(); }
    // The computed borders as the painter's record, radii left at 0.
    TGlimraBorders BordersFromComputed() const;
    bool IsBorderVisible() const;

    uint8_t position = cpStatic;
    uint8_t display = cdInline;
    uint8_t visibility = 0;
    uint8_t userSelect = 0;
    uint8_t textAlign = 0;
    uint8_t overflow = 0; // the vertical value
    uint8_t overflowX = 0;
    uint8_t whiteSpace = 0;
    uint8_t appearance = 0;
    uint8_t boxSizing = 0;
    uint8_t verticalAlign = 0;
    uint8_t floating = 0; // the float property
    uint8_t clear = 0;
    uint8_t textTransform = 0;
    uint8_t overflowWrap = 0;
    uint8_t borderCollapse = 1; // separate
    uint8_t tableLayout = 0;
    uint8_t captionSide = 0;
    uint8_t listStyleType = 2;     // disc
    uint8_t listStylePosition = 1; // outside
    uint8_t fontStyle = 0;
    uint8_t fontVariant = 0;
    uint8_t flexDirection = 0;
    uint8_t flexWrap = 0;
    uint8_t justifyContent = 1; // flex-start
    uint8_t alignItems = 2;
    uint8_t alignSelf = 0;
    uint8_t alignContent = 7; // stretch
    uint8_t justifyItems = 1;
    uint8_t justifySelf = 0;
    TGlimraCssLength width, height, minWidth, minHeight, maxWidth, maxHeight;
    TGlimraCssLength textIndent;
    TGlimraCssLength borderSpacingX, borderSpacingY;
    TGlimraCssLength fontSize;   // plain px number
    TGlimraCssLength fontWeight; // plain number
    TGlimraCssLength textDecorationThickness;
    TGlimraCssLength zIndex;
    TGlimraCssLength flexBasis;
    TGlimraCssLength rowGap, columnGap;
    TGlimraSharedPart<std::vector<TGlimraCssLength>> gridTemplateColumns;
    TGlimraSharedPart<std::vector<TGlimraCssLength>> gridTemplateRows;
    TGlimraCssLength gridColumnStart, gridColumnEnd, gridRowStart, gridRowEnd;
    TGlimraCssLength marginLeft, marginRight, marginTop, marginBottom;
    TGlimraCssLength paddingLeft, paddingRight, paddingTop, paddingBottom;
    TGlimraCssBorderSide borderLeft, borderTop, borderRight, borderBottom;
    // top-left x, y, top-right x, y, bottom-right x, y, bottom-left x, y
    TGlimraCssLength cornerRadii[8];
    TGlimraCssLength left, top, right, bottom;
    float outlineWidth = 0;
    uint8_t outlineStyle = 0;
    TGlimraWebColor outlineColor;
    TGlimraWebColor color = TGlimraWebColor::Black();
    TGlimraWebColor textDecorationColor;
    TGlimraWebColor textEmphasisColor;
    float opacity = 1;
    float flexGrow = 0;
    float flexShrink = 1;
    float aspectRatio = 0; // none
    int32_t textDecorationLine = 0; // 1 underline, 2 overline, 4 line-through
    int32_t order = 0;
    uint64_t font = 0; // belongs to the document's font cache
    std::string fontFamily;
    TGlimraFontMetrics fontMetrics;
    uint8_t textDecorationStyle = 0;
    std::string textEmphasisStyle;
    int32_t textEmphasisPosition = 0;
    TGlimraSharedPart<TGlimraBackground> background;
    std::string listStyleImage;
    std::string listStyleImageBaseUrl;
    std::string content;
    std::string cursor = "auto";
    std::string transform;
    std::string transformOrigin;
    TGlimraTransformOps transformOps;
    TGlimraCssLength transformOriginX = TGlimraCssLength::Create(50, cssUnitsPercentage);
    TGlimraCssLength transformOriginY = TGlimraCssLength::Create(50, cssUnitsPercentage);
    TGlimraCssLength lineHeight = TGlimraCssLength::CreatePredefined(0); // normal
    float usedLineHeight = 0;
    const TGlimraUnitContext* unitContext = nullptr; // only while Compute runs

private:
    void adjustDisplay(const TGlimraElement& element);
    void computeFont(TGlimraElement& element, TGlimraDocument* document,
                     const TGlimraValueLookup& get);
    void buildFont(TGlimraDocument* document);
    TGlimraWebColor colorOrCurrent(const TGlimraValueLookup& get, int32_t id, bool inherited,
                                   TGlimraWebColor TGlimraCssProperties::*field) const;
    void resolve(TGlimraCssLength& length) const;
    void computeBoxes(const TGlimraValueLookup& get);
    void computeLineHeight(const TGlimraValueLookup& get);
    void computeMisc(TGlimraElement& element, const TGlimraValueLookup& get);
    void computeBackground(const TGlimraValueLookup& get);
    void fillBackground(const TGlimraValueLookup& get, TGlimraBackground& b) const;
    void computeFlexAndGrid(const TGlimraElement& element, const TGlimraValueLookup& get);
};

// A shared, counted reference to a computed record in one word (an element holds one).
// Records are made writable; only a holder that alone counts one may change it.
class TGlimraCssBlock {
public:
    TGlimraCssBlock() = default;
    TGlimraCssBlock(const TGlimraCssBlock& other) : m_node(other.m_node) { retain(); }
    TGlimraCssBlock(TGlimraCssBlock&& other) noexcept : m_node(other.m_node) {
        other.m_node = nullptr;
    }
    TGlimraCssBlock& operator=(const TGlimraCssBlock& other) {
        TGlimraCssBlock copy(other);
        std::swap(m_node, copy.m_node);
        return *this;
    }
    TGlimraCssBlock& operator=(TGlimraCssBlock&& other) noexcept {
        std::swap(m_node, other.m_node);
        return *this;
    }
    ~TGlimraCssBlock() { release(); }

    // A new record, counted once.
    static TGlimraCssBlock Make(TGlimraCssProperties css);

    const TGlimraCssProperties& operator*() const { return m_node->Css; }
    const TGlimraCssProperties* operator->() const { return &m_node->Css; }
    const TGlimraCssProperties* get() const { return m_node ? &m_node->Css : nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    long use_count() const { return m_node ? m_node->Refs.load(std::memory_order_acquire) : 0; }
    // The record to change in place; only for a holder whose use_count is 1.
    TGlimraCssProperties& Writable() const { return m_node->Css; }
    bool operator==(const TGlimraCssBlock& other) const { return m_node == other.m_node; }

private:
    struct TNode {
        explicit TNode(TGlimraCssProperties&& css) : Css(std::move(css)) {}
        std::atomic<int32_t> Refs{1};
        TGlimraCssProperties Css;
    };
    TNode* m_node = nullptr;

    void retain() const {
        if (m_node)
            m_node->Refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() {
        if (m_node && m_node->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_node;
        m_node = nullptr;
    }
};

// The computed records of one document, each kept once: a computation hands its result in and
// gets back the equal record already in use, or its own result, now pooled. Records no element
// uses any more are dropped from time to time. One thread only, as the document.
class TGlimraCssPool {
public:
    TGlimraCssBlock Share(TGlimraCssProperties&& computed);
    size_t Count() const { return m_blocks.size(); }

    // The last text run's record as derived from its parent's and its own earlier one: the
    // other runs of that parent take it without deriving it again.
    struct TDerived {
        TGlimraCssBlock Parent, Before, After;
    };
    TDerived LastText;

    // The records of new elements and new text runs: the initial values, and those with a
    // text run's display and zero borders.
    static const TGlimraCssBlock& Initial();
    static const TGlimraCssBlock& InitialText();
    // A hash of the values that tell records apart most often; equal records hash alike.
    static size_t Hash(const TGlimraCssProperties& css);

private:
    void sweep();

    std::unordered_multimap<size_t, TGlimraCssBlock> m_blocks;
    size_t m_sweepAt = 1024;
};
