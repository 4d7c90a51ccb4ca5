/*
 * Checks how declaration blocks are parsed, merged, cascaded and resolved, by turning the stored
 * values into short text and comparing that with expected strings. valueText writes one value and
 * dump a whole block in name order; the table tests feed lines of data files through both. For
 * var() references FakeElement supplies a small parent chain that the resolver can search. A block
 * is parsed first, then ResolveVariables replaces references, and ResolveDeferred finishes calc()
 * values that had to wait for font or viewport sizes.
 */
#include "Glimra.Style.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

using namespace Glimra::Style;

namespace {

// Six significant digits are enough for the tables and hide the noise of widening a float to
// double: 0.1f prints as 0.1.
std::string numberText(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

// Writes the stored record and not CSS: a keyword appears as its bare position, such as "kw 0", so
// the tables also pin down the numbering.
std::string lengthText(const TGlimraCssLength& l) {
    // Indexed by the unit enum, so a unit added there needs its text at the same position here.
    static const char* const kUnits[] = {"",   "%",   "in",  "cm",  "mm",   "em",    "ex",   "pt",
                                         "pc", "px",  "vw",  "vh",  "vmin", "vmax",  "rem",  "ch",
                                         "fr", "cqw", "cqh", "cqi", "cqb",  "cqmin", "cqmax"};
    if (l.IsPredefined)
        return "kw " + std::to_string(l.Keyword);
    auto part = [](float px, float pct) {
        if (pct == 0)
            return numberText(px) + "px";
        if (px == 0)
            return numberText(pct) + "%";
        return numberText(px) + "px+" + numberText(pct) + "%";
    };
    if (l.IsMath()) {
        static const char* const kKinds[] = {"", "min", "max", "clamp"};
        std::string out = std::string(kKinds[l.MathKind]) + "(" + part(l.Value, l.Percent);
        // ArgCount may be 1 after folding: min(10vmin, 10vmax) ends as "min(10px)" once both
        // arguments are known pixel lengths.
        if (l.ArgCount >= 2)
            out += "," + part(l.Arg2Value, l.Arg2Percent);
        if (l.ArgCount >= 3)
            out += "," + part(l.Arg3Value, l.Arg3Percent);
        return out + ")";
    }
    // Pixels come first and both parts are printed even when one is zero, so the text shows
    // exactly what the record holds.
    if (l.IsCalc())
        return "calc(" + numberText(l.Value) + "px," + numberText(l.Percent) + "%)";
    return numberText(l.Value) + kUnits[l.Units];
}

std::string colorText(TGlimraWebColor c) {
    if (c.IsCurrentColor)
        return "currentcolor";
    // The text takes nine characters and the terminator, which fits the buffer.
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.R, c.G, c.B, c.A);
    return buf;
}

template <typename T, typename F> std::string joined(const std::vector<T>& items, F text) {
    std::string out;
    for (const T& item : items)
        out += (out.empty() ? "" : ",") + text(item);
    return out;
}

// Most kinds carry a prefix, so an integer 1 ("int 1") cannot be mistaken for a number 1 ("num 1")
// or for the text '1'. Lengths and colours are recognisable by their own form.
std::string valueText(const TGlimraPropertyValue& v) {
    std::string out;
    switch (v.Kind) {
    case pvkNone:
        out = "none";
        break;
    case pvkInherit:
        out = "inherit";
        break;
    case pvkInteger:
        out = "int " + std::to_string(v.IntValue);
        break;
    case pvkIntegerList:
        out = "ints " + joined(v.IntList, [](int32_t i) { return std::to_string(i); });
        break;
    case pvkLength:
        out = lengthText(v.Length);
        break;
    case pvkLengthList:
        out = joined(v.LengthList, lengthText);
        break;
    case pvkNumber:
        out = "num " + numberText(v.NumberValue);
        break;
    case pvkColor:
        out = colorText(v.Color);
        break;
    case pvkText:
        out = "text '" + v.Text + "'";
        break;
    case pvkTextList:
        out = "texts " + joined(v.TextList, [](const std::string& s) { return s; });
        break;
    case pvkSizeList:
        out = "sizes " + joined(v.SizeList, [](const TGlimraCssSize& s) {
                  return lengthText(s.Width) + " " + lengthText(s.Height);
              });
        break;
    // The flags tell why a value is still tokens: +var means an unresolved reference, +deferred a
    // calc() that waits for a context. Whitespace does not show in the token text, so a(b c)
    // appears as 'a(bc)'.
    case pvkTokens:
        out = std::string("tokens") + (v.HasVariables ? "+var" : "") +
              (v.Deferred ? "+deferred" : "") + " '" +
              Glimra::CssTokenizer::TokensToText(v.Tokens, 0, -1, false) + "'";
        break;
    }
    return v.Important ? out + " !important" : out;
}

// Every stored value, sorted by property name.
std::string dump(const TGlimraStyle& style) {
    // Sorting by name makes the result independent of the order in which the style stores its
    // properties.
    std::map<std::string, std::string> sorted;
    for (const auto& [id, value] : style.Properties())
        sorted[Glimra::StringId::IdToString(id)] = valueText(value);
    std::string out;
    for (const auto& [name, text] : sorted)
        out += (out.empty() ? "" : " | ") + name + ": " + text;
    // A dash stands for a block that kept nothing, so a dropped declaration still has a visible
    // expected value in the tables.
    return out.empty() ? "-" : out;
}

// The fixed base URL lets the tables show where a base is stored along with a value.
std::string parsed(std::string_view css, const std::string& baseUrl = "base/") {
    TGlimraStyle style;
    style.Parse(css, baseUrl);
    return dump(style);
}

// Each line is CSS, a tab and the expected dump. The first tab splits it, so the CSS must not
// contain one. Blank and # lines are skipped but still counted, which keeps the reported number
// equal to the line in the file.
void runCaseFile(const std::string& name) {
    std::ifstream in(TestSupport::SourceDir() + "/tests/html/css/data/" + name);
    ASSERT_TRUE(in) << name;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << name << ":" << lineNumber;
        std::string css = line.substr(0, tab);
        SCOPED_TRACE(name + ":" + std::to_string(lineNumber) + " " + css);
        EXPECT_EQ(parsed(css), line.substr(tab + 1));
    }
}

} // namespace

TEST(GlimraStyleTest, DeclarationTable) {
    runCaseFile("style-declarations.txt");
}

TEST(GlimraStyleTest, ShorthandTable) {
    runCaseFile("style-shorthands.txt");
}

// In the last row the target has three declarations and the merged block one, yet red wins. The
// merged declaration must be ranked after all those of the target and not by its place in its own
// block. Importance still comes first, as the second row shows.
TEST(GlimraStyleTest, MergeRanksTheLaterBlockAfterEverythingOfTheSameImportance) {
    const struct {
        const char* target;
        const char* merged;
        const char* result;
    } cases[] = {
        {"color: blue", "color: red", "color: #FF0000FF"},
        {"color: blue !important", "color: red", "color: #0000FFFF !important"},
        {"color: blue", "color: red !important", "color: #FF0000FF !important"},
        {"color: blue; color: green; color: white", "color: red", "color: #FF0000FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " <- " + c.merged);
        TGlimraStyle target, merged;
        target.Parse(c.target, "");
        merged.Parse(c.merged, "");
        target.Merge(merged);
        EXPECT_EQ(dump(target), c.result);
    }
}

TEST(GlimraStyleTest, MergeDeepCopiesAndLaterDeclarationsStillWin) {
    TGlimraStyle sheetRule, element;
    sheetRule.Parse("--x: a(b c); background-position: 1px 2px", "sheet/");
    element.Parse("width: 1px", "");
    element.Merge(sheetRule);
    // Emptying the source before looking at the target proves that the merged token lists are not
    // shared with it.
    sheetRule.Clear();
    EXPECT_EQ(dump(element), "--x: tokens 'a(bc)' | background-position-x: 1px | "
                             "background-position-y: 2px | width: 1px");
    // A style attribute parsed after the merge ranks after the merged rule.
    element.Parse("background-position: 5px", "");
    EXPECT_EQ(valueText(element.GetProperty(sidBackgroundPositionX)), "5px");
    // Values keep their own lists when the record is copied.
    TGlimraPropertyValue copy = element.GetProperty(Glimra::StringId::StringToId("--x"));
    element.Clear();
    EXPECT_EQ(valueText(copy), "tokens 'a(bc)'");
    // Asking for a property that is not stored yields a value of kind pvkNone, here after Clear.
    EXPECT_EQ(element.GetProperty(sidWidth).Kind, pvkNone);
}

// The last argument of SetProperty is the order. Importance is compared first and the order only
// between values of equal importance, with a tie going to the newer call.
TEST(GlimraStyleTest, SetPropertyKeepsTheWinnerAndFreesTheLoser) {
    TGlimraStyle style;
    style.SetProperty(sidWidth, TGlimraPropertyValue::Number(1, false), 5);
    style.SetProperty(sidWidth, TGlimraPropertyValue::Number(2, false), 4); // earlier: loses
    EXPECT_EQ(valueText(style.GetProperty(sidWidth)), "num 1");
    style.SetProperty(sidWidth, TGlimraPropertyValue::Number(3, false), 5); // equal: wins
    EXPECT_EQ(valueText(style.GetProperty(sidWidth)), "num 3");
    style.SetProperty(sidWidth, TGlimraPropertyValue::Number(4, true), 1);  // important: wins
    style.SetProperty(sidWidth, TGlimraPropertyValue::Number(5, false), 9); // normal: loses
    EXPECT_EQ(valueText(style.GetProperty(sidWidth)), "num 4 !important");
    // The winner keeps the order it was set with, although it replaced a value of order 5 and then
    // beat one of order 9.
    EXPECT_EQ(style.GetProperty(sidWidth).Order, 1);
}

// The spaces around the colour are ignored, and the third call leaves nothing in the dump.
TEST(GlimraStyleTest, AddPropertyTextMapsPresentationalAttributes) {
    TGlimraStyle style;
    style.AddPropertyText(sidBackgroundColor, " #ff0000 ", "", false);
    style.AddPropertyText(sidWidth, "50%", "", false);
    style.AddPropertyText(Glimra::StringId::StringToId("-glimra-border-spacing-x"), "3px", "",
                          false);
    EXPECT_EQ(dump(style), "background-color: #FF0000FF | width: 50%");
}

namespace {

// An element of a small tree: its own block and its parent.
class FakeElement : public TGlimraVariableSource {
public:
    // The parent is held by plain pointer and not owned, so it must outlive the child. The tests
    // declare the parent first for that reason.
    explicit FakeElement(const FakeElement* parent = nullptr) : m_parent(parent) {}

    // Walks from the element up to the root, so the nearest definition hides those above it. The
    // returned pointer leads into that element's Style and holds only while the block keeps the
    // value.
    const TGlimraCssTokenList* FindCustomProperty(int32_t id) const override {
        for (const FakeElement* e = this; e; e = e->m_parent) {
            const TGlimraPropertyValue& value = e->Style.GetProperty(id);
            if (value.Kind == pvkTokens)
                return &value.Tokens;
        }
        return nullptr;
    }
    const TGlimraStyle* OwnStyle() const override { return &Style; }
    const TGlimraVariableSource* ParentSource() const override { return m_parent; }

    TGlimraStyle Style;

private:
    const FakeElement* m_parent;
};

// Only the child block is resolved; the parent merely supplies definitions. The element is passed
// as the source for its own style, so its custom properties are found before those of the parent.
std::string resolved(const std::string& parentCss, const std::string& css, int32_t id) {
    FakeElement parent;
    parent.Style.Parse(parentCss, "parent/");
    FakeElement element(&parent);
    element.Style.Parse(css, "element/");
    element.Style.ResolveVariables(element);
    return valueText(element.Style.GetProperty(id));
}

} // namespace

// On failure the value stays as tokens with +var. Two properties that refer to each other and one
// that refers to itself both end that way. A blank custom property counts as defined and adds
// nothing, so calc(1px var(--e,) + 2px) is 3px. In the calc(2px*3+) row the references are
// replaced but the result does not parse. With 1em the reference is resolved, and the sum waits
// for a font size.
TEST(GlimraStyleTest, ResolveVariablesSubstitutesAndReparses) {
    const struct {
        const char* parentCss;
        const char* css;
        const char* width;
    } cases[] = {
        {"", "--a: 10px; width: var(--a)", "10px"},
        {"--a: 10px", "width: var(--a)", "10px"},
        {"", "width: var(--missing, 5px)", "5px"},
        {"", "width: var(--missing)", "tokens+var 'var(--missing)'"},
        {"--a: 7px", "width: var(--missing, var(--a))", "7px"},
        {"", "--a: var(--b); --b: var(--a); width: var(--a)", "tokens+var 'var(--a)'"},
        {"", "width: var(--w); --w: calc(var(--w) + 1px)", "tokens+var 'var(--w)'"},
        {"", "--a: 2px; width: calc(var(--a) * 3 + var(--zz,))", "tokens+var 'calc(2px*3+)'"},
        {"", "--e: ; width: calc(1px var(--e,) + 2px)", "3px"},
        {"", "--a: 3px; width: var(--a,)", "3px"},
        {"", "--a: 3px; width: var(a)", "tokens+var 'var(a)'"},
        {"", "--a: 3px; width: var(--a x)", "tokens+var 'var(--ax)'"},
        {"", "--a: 1em; width: calc(var(--a) * 2)", "tokens+deferred 'calc(1em*2)'"},
        {"--a: 1px", "--a: 2px; width: var(--a) !important", "2px !important"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parentCss) + " / " + c.css);
        EXPECT_EQ(resolved(c.parentCss, c.css, sidWidth), c.width);
    }
}

// The reference sits in a block with base element-base/, but the url() came from --img in the
// parent's block. The base stored beside the image must therefore be sheet-base/, or the relative
// address would point to the wrong place.
TEST(GlimraStyleTest, SubstitutedUrlResolvesAgainstTheDeclaringBlock) {
    FakeElement parent;
    parent.Style.Parse("--img: url(img.png); --plain: 1px", "sheet-base/");
    FakeElement element(&parent);
    element.Style.Parse("background-image: var(--img); width: var(--plain)", "element-base/");
    element.Style.ResolveVariables(element);
    EXPECT_EQ(valueText(element.Style.GetProperty(sidBackgroundImage)), "tokens 'url(img.png)'");
    EXPECT_EQ(valueText(element.Style.GetProperty(sidBackgroundImageBaseurl)),
              "text 'sheet-base/'");
    EXPECT_EQ(valueText(element.Style.GetProperty(sidWidth)), "1px");
}

// Each level uses the one below twice, so --v30 would expand to 2^30 copies of x, more than a
// billion tokens. Substitution has to give up early instead of finishing the work.
TEST(GlimraStyleTest, CustomPropertyBombStopsAtTheTokenBudget) {
    std::string css = "--v0: x;";
    for (int level = 1; level <= 30; ++level)
        css += "--v" + std::to_string(level) + ": var(--v" + std::to_string(level - 1) +
               ") var(--v" + std::to_string(level - 1) + ");";
    css += "content: var(--v30)";
    FakeElement element;
    element.Style.Parse(css, "");
    auto start = std::chrono::steady_clock::now();
    element.Style.ResolveVariables(element);
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The run fails, so content keeps an unresolved token value.
    const TGlimraPropertyValue& content = element.Style.GetProperty(sidContent);
    EXPECT_EQ(content.Kind, pvkTokens);
    EXPECT_TRUE(content.HasVariables);
    // Generous: the budget bounds the work to a few tens of thousands of tokens.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 2000);
}

TEST(GlimraStyleTest, SubstitutionStopsPastTheNestingLimits) {
    // 256 custom properties in a chain reach more than 255 nested references.
    for (int chain : {200, 300}) {
        SCOPED_TRACE(chain);
        std::string css = "--p0: 4px;";
        // Each property refers to the one before it. A chain of 200 needs 201 nested references
        // counting the one in width and resolves to 4px; a chain of 300 needs 301 and keeps its
        // tokens.
        for (int i = 1; i <= chain; ++i)
            css += "--p" + std::to_string(i) + ": var(--p" + std::to_string(i - 1) + ");";
        css += "width: var(--p" + std::to_string(chain) + ")";
        FakeElement element;
        element.Style.Parse(css, "");
        element.Style.ResolveVariables(element);
        EXPECT_EQ(valueText(element.Style.GetProperty(sidWidth)),
                  chain == 200 ? "4px" : "tokens+var 'var(--p300)'");
    }
    // A value nested 200 blocks deep used 100 blocks deep goes past 256 levels.
    for (int outer : {40, 100}) {
        SCOPED_TRACE(outer);
        // The levels add up: 200 + 40 = 240 stays within the limit and content becomes text, while
        // 200 + 100 = 300 goes past it and content stays tokens.
        std::string deep = std::string(200, '(') + "1px" + std::string(200, ')');
        std::string use = std::string(outer, '(') + "var(--deep)" + std::string(outer, ')');
        FakeElement element;
        element.Style.Parse("--deep: " + deep + "; content: " + use, "");
        element.Style.ResolveVariables(element);
        EXPECT_EQ(element.Style.GetProperty(sidContent).Kind, outer == 40 ? pvkText : pvkTokens);
    }
}

// Works on text rather than on a parsed block. Spacing outside the reference survives, VAR is
// matched without regard to case, and without a source the text comes back unchanged.
TEST(GlimraStyleTest, ExpandVariablesKeepsSpacing) {
    FakeElement element;
    element.Style.Parse("--c: red", "");
    EXPECT_EQ(ExpandVariables("fill:  VAR(--c) ; x", &element), "fill:  red ; x");
    EXPECT_EQ(ExpandVariables("no refs  here", &element), "no refs  here");
    EXPECT_EQ(ExpandVariables("var(--c)", nullptr), "var(--c)");
}

// The context starts with the font size and the root font size and ends with the viewport width
// and height. In the fifth row 10vw of 300 is 30px and 1rem is 20px, which gives 50px, while the
// 50% stays. With a zero ex size 1ex remains deferred. In the margin rows one calc() defers the
// whole shorthand, yet each side later gets its own value.
TEST(GlimraStyleTest, ResolveDeferredUsesTheCalcContext) {
    const struct {
        const char* css;
        int32_t id;
        TGlimraCalcContext context;
        const char* result;
    } cases[] = {
        {"font-size: calc(2em + 1px)", sidFontSize, {10, 16, 0, 0, 0, 0}, "21px"},
        {"width: calc(2em)", sidWidth, {16, 16, 0, 0, 0, 0}, "32px"},
        {"width: calc(1ex)", sidWidth, {16, 16, 0, 0, 0, 0}, "tokens+deferred 'calc(1ex)'"},
        {"width: calc(1ex + 1ch)", sidWidth, {16, 16, 8, 4, 0, 0}, "12px"},
        {"width: calc(10vw + 1rem + 50%)", sidWidth, {16, 20, 0, 0, 300, 100}, "calc(50px,50%)"},
        {"width: min(10vmin, 10vmax)", sidWidth, {16, 16, 0, 0, 300, 100}, "min(10px)"},
        {"margin: calc(1em) 2px", sidMarginRight, {5, 16, 0, 0, 0, 0}, "2px"},
        {"margin: calc(1em) 2px !important", sidMarginTop, {5, 16, 0, 0, 0, 0}, "5px !important"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.css);
        TGlimraStyle style;
        style.Parse(c.css, "");
        // Confirms that parsing alone did not settle the value; otherwise the row would not test
        // the deferred path.
        EXPECT_TRUE(style.HasDeferred());
        style.ResolveDeferred(c.context);
        EXPECT_EQ(valueText(style.GetProperty(c.id)), c.result);
        // No context may stay set after the call, or later parsing could pick up the sizes of
        // another element.
        EXPECT_EQ(CurrentCalcContext(), nullptr);
    }
}
