/*
 * Exercises a document from parsing to destruction: the built-in, author and user sheets, the
 * element tree, look-up by id and name, unit conversion, fonts, media values and rebuilds. Most
 * tests load a short page through a fake container, then read computed values or compare the tree
 * written out as a string. The counting container stands in where a test needs to see what the
 * document asks for or to change the answers between two steps. A change in the container's width
 * or sheets shows in the document only after a restyle, so the order of edit, check and rebuild is
 * part of what is tested.
 */
#include "Glimra.Document.h"

#include "GlimraFakeContainer.h"
#include "Glimra.CssProperties.h"
#include "Glimra.ElMisc.h"
#include "Glimra.ElText.h"
#include "Glimra.Element.h"
#include "Glimra.Engine.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderItem.h"
#include "Glimra.StringId.h"
#include "Glimra.Stylesheet.h"

#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Counts fonts, serves imported sheets and lets a test change the viewport.
class TCountingContainer : public TGlimraFakeContainer {
public:
    // The base call fills in the metrics and its handle is dropped. The running number makes every
    // created font distinct and starts at 1, because 0 is what GetFont gives when there is no
    // font.
    TGlimraFontHandle CreateFont(const TGlimraFontDescription& description,
                                 TGlimraDocument* document, TGlimraFontMetrics& metrics) override {
        TGlimraFakeContainer::CreateFont(description, document, metrics);
        return TGlimraFontHandle(++FontsMade);
    }
    void DeleteFont(TGlimraFontHandle font) override { Deleted.push_back(font); }
    // Reads Width at the time of the call, so a test can change the field after loading and decide
    // when the document gets to see it.
    void GetMediaFeatures(TGlimraMediaValues& media) override {
        TGlimraFakeContainer::GetMediaFeatures(media);
        media.Width = Width;
        ++MediaCalls;
    }
    // An unknown address gives an empty sheet. The base address is the same for every sheet, which
    // lets a test check that it arrives in the document's CssTexts.
    void ImportCss(std::string& cssText, const std::string& url, std::string& baseUrl) override {
        auto found = Sheets.find(url);
        cssText = found == Sheets.end() ? "" : found->second;
        baseUrl = "http://example.test/css/";
    }
    void Link(TGlimraDocument*, TGlimraElement* element) override { Links.push_back(element); }

    int FontsMade = 0;
    // One entry per call, in order, so a font released twice would show as an extra entry.
    std::vector<TGlimraFontHandle> Deleted;
    float Width = 800;
    int MediaCalls = 0;
    std::map<std::string, std::string> Sheets;
    std::vector<TGlimraElement*> Links;
};

// The document goes on using the container after loading, at the latest to release its fonts, so a
// caller must declare the container before the document that uses it.
std::unique_ptr<TGlimraDocument> load(std::string_view html, TGlimraContainer& container,
                                      std::string_view userCss = {}) {
    return TGlimraDocument::CreateFromString(html, &container, "", userCss);
}

// Reports a missing id but still returns null, since an ASSERT can't be used in a function that
// returns a value. A caller that goes on to dereference the result would crash after the message.
TGlimraElement* byId(TGlimraDocument& document, std::string_view id) {
    TGlimraElement* element = document.GetElementById(id);
    EXPECT_NE(element, nullptr) << "no element with id " << id;
    return element;
}

// The element subtree as tag names, text pieces in quotes.
std::string tree(const TGlimraElement* element) {
    std::string out;
    if (const auto* text = dynamic_cast<const TGlimraElText*>(element))
        return (text->IsWhiteSpace() ? "_" : "'" + text->Text.str() + "'");
    if (element->IsComment())
        return "#";
    out = element->GetTagName();
    if (!element->Children().empty()) {
        out += "(";
        for (size_t i = 0; i < element->Children().size(); ++i)
            out += (i ? " " : "") + tree(element->Children()[i]);
        out += ")";
    }
    return out;
}

// Drops the unit, so it fits only values that are known to be in pixels.
float px(const TGlimraCssLength& length) { return length.Value; }

} // namespace

TEST(GlimraDocumentTest, BuiltInSheetHoldsTheRulesInOrder) {
    TGlimraStylesheet sheet;
    sheet.ParseText(Glimra::Document::MasterCss(), "", 0, nullptr, true);
    // Both counts are asserted and not merely expected, because the loop below uses the rule
    // number as an index into Styles.
    ASSERT_EQ(sheet.Styles.size(), 89u);
    ASSERT_EQ(sheet.Selectors.size(), 139u);
    // The rightmost type of each rule's first selector, rule by rule.
    const std::string expected =
        "html head meta template title link style script body p b i ins del center a h1 h1 h2 "
        "h3 h4 h5 h6 br br br br span img img img hr table tbody thead tfoot tr td th table "
        "table td td table table table colgroup col caption td tt pre ul ol li ul ul dd dl dt "
        "ul blockquote fieldset legend form option input input input progress button input "
        "textarea address article sub sup small dfn abbr mark q q figure figcaption details "
        "summary summary summary";
    std::istringstream tags(expected);
    // Selectors of one rule stand next to each other and share its Style, so a change of Style
    // marks the next rule. Of the 139 selectors, the 50 that repeat the Style before them are
    // skipped.
    const TGlimraStyle* previous = nullptr;
    size_t rule = 0;
    std::string tag;
    for (const auto& selector : sheet.Selectors) {
        if (selector->Style == previous)
            continue;
        previous = selector->Style;
        ASSERT_TRUE(tags >> tag);
        SCOPED_TRACE("rule " + std::to_string(rule));
        // Ties the two lists together: the rule met n-th among the selectors must also be the n-th
        // entry of Styles.
        EXPECT_EQ(selector->Style, sheet.Styles[rule].get());
        EXPECT_EQ(Glimra::StringId::IdToString(selector->Compound.TagId), tag);
        ++rule;
    }
    EXPECT_EQ(rule, 89u);
}

TEST(GlimraDocumentTest, BuiltInSheetStylesElements) {
    TGlimraFakeContainer container;
    auto document = load("<!DOCTYPE html><html><body>"
                         "<h1 id=h1>a</h1><p id=p>b</p><ul id=ul><li id=li>c</li></ul>"
                         "<table id=table><tr><th id=th>d</th></tr></table>"
                         "<pre id=pre>e</pre><input id=hidden type=hidden><mark id=mark>f</mark>"
                         "<sub id=sub>g</sub><span id=span>h</span><head-less id=x></head-less>"
                         "</body></html>",
                         container);
    // The html element has the head first and the body last. The assertion after it guards against
    // measuring the wrong element.
    TGlimraElement* body = document->Root->Children().back();
    ASSERT_TRUE(body->IsBody());
    EXPECT_EQ(px(body->Css().marginLeft), 8);
    // The default font size is 16, so 32 is twice that for the h1, and the paragraph margin of 16
    // below is one em.
    EXPECT_EQ(byId(*document, "h1")->Css().GetFontSize(), 32);
    EXPECT_EQ(byId(*document, "h1")->Css().fontWeight.Value, 700);
    EXPECT_EQ(px(byId(*document, "p")->Css().marginTop), 16);
    EXPECT_EQ(byId(*document, "ul")->Css().display, cdBlock);
    EXPECT_EQ(px(byId(*document, "ul")->Css().paddingLeft), 40);
    EXPECT_EQ(byId(*document, "li")->Css().display, cdListItem);
    EXPECT_EQ(byId(*document, "table")->Css().display, cdTable);
    EXPECT_EQ(byId(*document, "th")->Css().display, cdTableCell);
    EXPECT_EQ(byId(*document, "th")->Css().fontWeight.Value, 700);
    EXPECT_EQ(byId(*document, "pre")->Css().display, cdBlock);
    EXPECT_EQ(byId(*document, "hidden")->Css().display, cdNone);
    EXPECT_TRUE(TGlimraWebColor::Equal(byId(*document, "mark")->Css().color, TGlimraWebColor::Black()));
    EXPECT_LT(byId(*document, "sub")->Css().GetFontSize(), 16);
    EXPECT_EQ(byId(*document, "span")->Css().display, cdInline);
}

// In quirks mode a table does not take over the font size around it: the body's 20 stops at the
// table, which falls back to 16. With a doctype the 20 is inherited.
TEST(GlimraDocumentTest, QuirksModeAddsTheTableFontRule) {
    struct Case {
        const char* name;
        const char* doctype;
        float tableSize;
    };
    const Case cases[] = {
        {"quirks", "", 16},
        {"no quirks", "<!DOCTYPE html>", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        auto document = load(std::string(c.doctype) +
                                 "<body style='font-size:20px'><table id=t><tr><td>x</td></tr>"
                                 "</table></body>",
                             container);
        EXPECT_EQ(byId(*document, "t")->Css().GetFontSize(), c.tableSize);
    }
}

TEST(GlimraDocumentTest, AuthorAndUserSheetsCascadeAfterTheBuiltInSheet) {
    TCountingContainer container;
    // Both rules here meet a competing one in the user sheet, so the result shows which sheet is
    // applied last.
    container.Sheets["site.css"] = "p { margin-top: 3px } em { color: #010203 }";
    auto document = load("<!DOCTYPE html><head>"
                         "<link rel=STYLESHEET href=site.css><link rel=icon href=x.ico>"
                         "<style>p { margin-bottom: 5px } h1 { font-size: 10px }</style>"
                         "<style media='(min-width: 1000px)'>p { margin-left: 7px }</style>"
                         "</head><body><p id=p>a</p><h1 id=h>b</h1><em id=e>c</em></body>",
                         container, "em { color: #0a0b0c } p { margin-top: 4px }");
    // One text for the linked sheet and one for each style element, in document order. The third
    // keeps its media list, and the "rel" value is matched without regard to case.
    ASSERT_EQ(document->CssTexts.size(), 3u);
    EXPECT_EQ(document->CssTexts[0].BaseUrl, "http://example.test/css/");
    EXPECT_EQ(document->CssTexts[2].Media, "(min-width: 1000px)");
    // Only a link that is no style sheet is passed on to the container; the first one was imported
    // instead.
    ASSERT_EQ(container.Links.size(), 1u);
    EXPECT_EQ(container.Links[0]->GetAttribute("rel", ""), "icon");
    TGlimraElement* p = byId(*document, "p");
    EXPECT_EQ(px(p->Css().marginTop), 4); // the user sheet comes after the author sheet
    EXPECT_EQ(px(p->Css().marginBottom), 5);
    EXPECT_EQ(px(p->Css().marginLeft), 0); // media list not matched at 800 px
    EXPECT_EQ(byId(*document, "h")->Css().GetFontSize(), 10);
    // The user sheet's #0a0b0c is 10, 11, 12 in decimal and wins over #010203 from the linked
    // sheet.
    EXPECT_TRUE(TGlimraWebColor::Equal(byId(*document, "e")->Css().color, TGlimraWebColor::Create(10, 11, 12)));
}

TEST(GlimraDocumentTest, TitleRules) {
    TCountingContainer container;
    auto document = load("<html><head><title id=first>One</title><title id=second>Two</title>"
                         "</head><body><svg><title id=svg>Three</title></svg></body></html>",
                         container);
    TGlimraElement* first = byId(*document, "first");
    // The first title becomes the document's title and the only one with the special class. A
    // later one, or one inside an svg, is built as a plain tag and leaves the caption alone.
    EXPECT_EQ(document->TitleElement, first);
    EXPECT_NE(dynamic_cast<TGlimraElTitle*>(first), nullptr);
    for (const char* id : {"second", "svg"}) {
        SCOPED_TRACE(id);
        TGlimraElement* other = byId(*document, id);
        EXPECT_EQ(dynamic_cast<TGlimraElTitle*>(other), nullptr);
        EXPECT_NE(dynamic_cast<TGlimraHtmlTag*>(other), nullptr);
    }
    EXPECT_EQ(container.Caption, "One");
    EXPECT_FALSE(document->IgnoreTitle);
}

TEST(GlimraDocumentTest, TextIsSplitOutsideScriptStyleAndTitle) {
    TGlimraFakeContainer container;
    auto document = load("<html><head><title id=t>a b</title><style id=s>p {}  b {}</style>"
                         "<script id=c>x = 1;  y</script></head>"
                         "<body><p id=p>one two<!--c--></p></body></html>",
                         container);
    // The text of a title stays in one piece, while the same kind of text in the p further down is
    // split into words and spaces.
    EXPECT_EQ(tree(byId(*document, "t")), "title('a b')");
    // Style and script keep their text out of the children; style keeps no id.
    const TGlimraElementList& head = byId(*document, "t")->Parent()->Children();
    ASSERT_EQ(head.size(), 3u);
    auto* style = dynamic_cast<TGlimraElStyle*>(head[1]);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(tree(style), "style");
    // The style text is kept whole, with its double space, since splitting it as page text would
    // serve no layout and the sheet is parsed from it.
    ASSERT_EQ(style->TextChildren.size(), 1u);
    EXPECT_EQ(tree(style->TextChildren[0]), "'p {}  b {}'");
    EXPECT_EQ(document->GetElementById("s"), nullptr);
    auto* script = dynamic_cast<TGlimraElScript*>(head[2]);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(tree(script), "script");
    EXPECT_EQ(script->Text, "x = 1;  y");
    EXPECT_EQ(tree(byId(*document, "p")), "p('one' _ 'two' #)");
}

TEST(GlimraDocumentTest, WithoutAContainerTextStaysWhole) {
    auto document = TGlimraDocument::CreateFromString("<p id=p>one two</p>", nullptr, "", "");
    EXPECT_EQ(tree(document->GetElementById("p")), "p('one two')");
    TGlimraFontMetrics metrics;
    TGlimraFontDescription description;
    // A size above zero is needed here: a zero size gives handle 0 even with a container, so the
    // check would not show that the missing container is the reason.
    description.Size = 12;
    EXPECT_EQ(document->GetFont(description, metrics), 0u);
}

// A text made up of white space alone is one space node either way, even for a line break, a tab
// and a space together. What depends on the container is the splitting of mixed text: without one,
// " two three" stays a single piece with its leading space.
TEST(GlimraDocumentTest, WhiteSpaceNodesAreSpacesWithOrWithoutAContainer) {
    const struct {
        const char* html;
        bool container;
        const char* tree;
    } cases[] = {
        {"<p id=p><b>one</b> <b>two</b></p>", true, "p(b('one') _ b('two'))"},
        {"<p id=p><b>one</b> <b>two</b></p>", false, "p(b('one') _ b('two'))"},
        {"<p id=p><b>one</b> two three</p>", false, "p(b('one') ' two three')"},
        {"<p id=p>\n\t </p>", false, "p(_)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.html) + (c.container ? " with a container" : " alone"));
        TGlimraFakeContainer container;
        auto document =
            TGlimraDocument::CreateFromString(c.html, c.container ? &container : nullptr, "", "");
        EXPECT_EQ(tree(document->GetElementById("p")), c.tree);
    }
}

TEST(GlimraDocumentTest, BuildsTheLastTopLevelElementAsRoot) {
    TGlimraFakeContainer container;
    auto empty = TGlimraDocument::CreateFromString("", &container, "", "");
    ASSERT_NE(empty->Root, nullptr); // the parser always makes html
    EXPECT_EQ(empty->Root->GetTagName(), "html");
    EXPECT_EQ(tree(empty->Root), "html(head body)");
    // Made by the constructor instead of the parser, so it has no root. Measuring and rendering
    // then give 0, and a rebuild does nothing instead of following a null root.
    TGlimraDocument bare(&container);
    EXPECT_EQ(bare.Root, nullptr);
    EXPECT_EQ(bare.Render(500), 0);
    EXPECT_EQ(bare.MeasureWidth(500), 0);
    bare.Rebuild();
    EXPECT_EQ(bare.GetRenderRoot(), nullptr);
}

TEST(GlimraDocumentTest, IdLookUpLowersOnlyInQuirksMode) {
    struct Case {
        const char* name;
        const char* doctype;
        bool found;
    };
    const Case cases[] = {{"quirks", "", true}, {"no quirks", "<!DOCTYPE html>", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        auto document = load(std::string(c.doctype) + "<div id=main></div>", container);
        // The page has the id in lower case. "Main" finds it only where the look-up lowers the
        // name it was asked for, while the exact name on the next line works in both modes.
        EXPECT_EQ(document->GetElementById("Main") != nullptr, c.found);
        EXPECT_NE(document->GetElementById("main"), nullptr);
    }
}

TEST(GlimraDocumentTest, FindElementFallsBackToTheExactName) {
    TGlimraFakeContainer container;
    auto document = load("<!DOCTYPE html><a name=Top id=anchor></a><a name=top></a>"
                         "<div id=top></div>",
                         container);
    // An id goes before a name: the anchor named "top" stands earlier in the page, yet the div
    // with that id is returned.
    EXPECT_EQ(document->FindElement("top"), document->GetElementById("top"));
    // No element has the id "Top", so the name decides, and it must match in case. That is why
    // "TOP" finds nothing. An empty name finds nothing either.
    TGlimraElement* named = document->FindElement("Top");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named, document->GetElementById("anchor"));
    EXPECT_EQ(document->FindElement("TOP"), nullptr);
    EXPECT_EQ(document->FindElement(""), nullptr);
}

TEST(GlimraDocumentTest, LangMatchesTheRootLanguage) {
    struct Case {
        const char* lang; // nullptr: no attribute
        bool matches;
    };
    // The language matches without regard to case, either whole or up to a hyphen. "en-GB"
    // therefore matches "en", but "eng" does not, since a letter follows the prefix, and "e" is
    // too short.
    const Case cases[] = {{"EN", true},  {"en-GB", true}, {"en-us", true},
                          {"eng", false}, {"e", false},   {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang ? c.lang : "(none)");
        TGlimraFakeContainer container;
        std::string html = c.lang ? "<html lang='" + std::string(c.lang) + "'>" : "<html>";
        auto document = load(html, container);
        EXPECT_EQ(document->LangMatches("en"), c.matches);
    }
}

TEST(GlimraDocumentTest, ToPixelsConvertsEveryUnit) {
    TGlimraFakeContainer container;
    TGlimraDocument document(&container);
    // Set directly because there is no page to load. With 800 by 600, ten vmin are 60 and ten vmax
    // are 80.
    document.Media.Width = 800;
    document.Media.Height = 600;
    TGlimraFontMetrics metrics;
    // Three different values, so a unit that used the wrong metric would show: 2em is 40, 2ex is
    // 18 and 2ch is 22.
    metrics.FontSize = 20;
    metrics.XHeight = 9;
    metrics.ChWidth = 11;
    struct Case {
        float value;
        TGlimraCssUnits units;
        float pixels;
    };
    // Percentages are taken of the 300 passed in, so 50 gives 150. Points go by 96 per 72, so 3pt
    // are 4 pixels. Without a root element a rem is 16. The last entry shows the upper limit: a
    // billion pixels come back as ten million.
    const Case cases[] = {
        {2, cssUnitsRem, 32},   {1, cssUnitsPc, 16},    {10, cssUnitsVmin, 60},
        {10, cssUnitsVmax, 80}, {10, cssUnitsVw, 80},   {10, cssUnitsCqh, 60},
        {50, cssUnitsPercentage, 150}, {1, cssUnitsIn, 96}, {2.54f, cssUnitsCm, 96},
        {25.4f, cssUnitsMm, 96}, {2, cssUnitsEm, 40},   {2, cssUnitsEx, 18},
        {3, cssUnitsPt, 4},     {2, cssUnitsCh, 22},    {7, cssUnitsPx, 7},
        {3, cssUnitsFr, 3},     {1e9f, cssUnitsPx, 10000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " unit " + std::to_string(int(c.units)));
        EXPECT_FLOAT_EQ(document.ToPixels(TGlimraCssLength::Create(c.value, c.units), metrics, 300),
                        c.pixels);
    }
    // These lengths have no plain number to convert. A keyword gives 0, a calc value gives its
    // pixel part alone, and a value that is not a number becomes 0 instead of spreading through
    // the layout.
    EXPECT_EQ(document.ToPixels(TGlimraCssLength::CreatePredefined(1), metrics, 300), 0);
    EXPECT_EQ(document.ToPixels(TGlimraCssLength::CreateCalc(5, 50), metrics, 300), 5);
    EXPECT_EQ(document.ToPixels(TGlimraCssLength::Create(NAN, cssUnitsPx), metrics, 300), 0);
}

TEST(GlimraDocumentTest, RemUsesTheRootFontSize) {
    TGlimraFakeContainer container;
    auto document = load("<html style='font-size:10px'>", container);
    // The metrics are empty and the base is 0, so the 20 can only come from the root: 2 times its
    // 10px, not 2 times the default 16.
    EXPECT_EQ(document->ToPixels(TGlimraCssLength::Create(2, cssUnitsRem), {}, 0), 20);
}

TEST(GlimraDocumentTest, FontsAreSharedByCacheKeyAndReleasedOnce) {
    TCountingContainer container;
    {
        // Lives in an inner block so that its destruction, which releases the fonts, has happened
        // by the time Deleted is counted.
        TGlimraDocument document(&container);
        TGlimraFontDescription description;
        description.Family = "serif";
        description.Size = 12;
        TGlimraFontMetrics metrics;
        TGlimraFontHandle first = document.GetFont(description, metrics);
        EXPECT_EQ(metrics.FontSize, 12);
        // A fresh object shows that a request answered from the cache fills in the metrics too,
        // and not just the handle.
        TGlimraFontMetrics again;
        EXPECT_EQ(document.GetFont(description, again), first);
        EXPECT_EQ(again.Ascent, metrics.Ascent);
        description.Size = 13;
        EXPECT_NE(document.GetFont(description, metrics), first);
        description.Size = 0;
        // A value that can't be right, so the check two lines on proves that a size of 0 resets
        // the metrics instead of leaving them untouched.
        metrics.FontSize = 99;
        EXPECT_EQ(document.GetFont(description, metrics), 0u);
        EXPECT_EQ(metrics.FontSize, 0);
        // Five requests made two fonts, for the sizes 12 and 13. The repeated request was shared
        // and the zero size never reached the container.
        EXPECT_EQ(container.FontsMade, 2);
    }
    // One release for each font made, however often it was handed out.
    EXPECT_EQ(container.Deleted.size(), 2u);
}

TEST(GlimraDocumentTest, EachKeyFieldMakesItsOwnFont) {
    using TChange = void (*)(TGlimraFontDescription&);
    struct Case {
        const char* field;
        TChange change;
        bool ownFont;
    };
    // Each change alters one field of the same plain description. The decoration line is the
    // exception: it is not part of the key, so both descriptions share one font.
    const Case cases[] = {
        {"Family", [](TGlimraFontDescription& d) { d.Family = "sans-serif"; }, true},
        {"Size", [](TGlimraFontDescription& d) { d.Size = 12.5f; }, true},
        {"Style", [](TGlimraFontDescription& d) { d.Style = 1; }, true},
        {"Variant", [](TGlimraFontDescription& d) { d.Variant = 1; }, true},
        {"Weight", [](TGlimraFontDescription& d) { d.Weight = 700; }, true},
        {"EmphasisStyle", [](TGlimraFontDescription& d) { d.EmphasisStyle = "dot"; }, true},
        {"EmphasisColor",
         [](TGlimraFontDescription& d) { d.EmphasisColor = TGlimraWebColor::Create(1, 2, 3); },
         true},
        {"EmphasisPosition", [](TGlimraFontDescription& d) { d.EmphasisPosition = 1; }, true},
        {"DecorationLine", [](TGlimraFontDescription& d) { d.DecorationLine = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TCountingContainer container;
        TGlimraDocument document(&container);
        TGlimraFontDescription plain;
        plain.Family = "serif";
        plain.Size = 12;
        TGlimraFontDescription changed = plain;
        c.change(changed);
        TGlimraFontMetrics metrics;
        // Asked in turns, so that each request follows the other one.
        TGlimraFontHandle a = document.GetFont(plain, metrics);
        TGlimraFontHandle b = document.GetFont(changed, metrics);
        EXPECT_EQ(document.GetFont(plain, metrics), a);
        EXPECT_EQ(document.GetFont(changed, metrics), b);
        // Compares the handles as well as the number of fonts made, so neither a shared handle nor
        // a needless second font can go unnoticed.
        EXPECT_EQ(a != b, c.ownFont);
        EXPECT_EQ(container.FontsMade, c.ownFont ? 2 : 1);
    }
}

TEST(GlimraDocumentTest, UpdateBracketsRebuildOnceAtTheOutermostEnd) {
    TGlimraFakeContainer container;
    auto document = load("<div id=d></div>", container);
    int changes = 0;
    document->OnChange = [&](TGlimraDocument* sender) {
        EXPECT_EQ(sender, document.get());
        ++changes;
    };
    document->BeginUpdate();
    document->BeginUpdate();
    // The replacement and the request on the next line both call for a rebuild, yet they must end
    // in one change.
    document->SetElementHtml(document->GetElementById("d"), "<b>x</b>");
    document->RequestRebuild();
    // Closes the inner bracket only. The rebuild stays pending until the outer one is closed.
    document->EndUpdate();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(document->RebuildPending);
    document->EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(document->RebuildPending);
    document->EndUpdate(); // unbalanced: nothing
    EXPECT_EQ(changes, 1);
    // With no bracket open the rebuild takes place at once, which also shows that the surplus
    // EndUpdate did not leave the nesting count below zero.
    document->RequestRebuild();
    EXPECT_EQ(changes, 2);
}

TEST(GlimraDocumentTest, SetElementHtmlReplacesChildrenAndRestyles) {
    TGlimraFakeContainer container;
    auto document = load("<!DOCTYPE html><style>.big { font-size: 30px }</style>"
                         "<div id=d><p>old</p></div>",
                         container);
    TGlimraElement* div = byId(*document, "d");
    size_t before = document->Elements.size();
    document->SetElementHtml(div, "<span class=big id=s>new</span> <em>x</em>");
    EXPECT_EQ(tree(div), "div(span('new') _ em('x'))");
    // Two elements go, the p and its text. Five come in: the span, its text, the space, the em and
    // its text.
    EXPECT_EQ(document->Elements.size(), before - 2 + 5);
    // No bracket is open, so the new children already have their styles when the call returns.
    EXPECT_EQ(byId(*document, "s")->Css().GetFontSize(), 30);
    // Empty text is a valid replacement and leaves the element without children.
    document->SetElementHtml(div, "");
    EXPECT_EQ(tree(div), "div");
    document->SetElementHtml(nullptr, "<p>"); // nothing
}

TEST(GlimraDocumentTest, RebuildFollowsChangedStyleTexts) {
    TCountingContainer container;
    container.Sheets["site.css"] = "p { color: #010203 }";
    auto document = load("<!DOCTYPE html><link rel=stylesheet href=site.css>"
                         "<style>p { margin-top: 3px }</style><p id=p>x</p><div id=d></div>",
                         container);
    TGlimraElStyle* style = nullptr;
    for (const auto& element : document->Elements)
        if (auto* found = dynamic_cast<TGlimraElStyle*>(element.get()))
            style = found;
    ASSERT_NE(style, nullptr);
    // Looks the paragraph up anew on each use, so no check depends on a pointer kept across a
    // rebuild.
    auto p = [&] { return byId(*document, "p"); };
    ASSERT_TRUE(TGlimraWebColor::Equal(p()->Css().color, TGlimraWebColor::Create(1, 2, 3)));
    container.Sheets["site.css"] = "p { color: #0a0b0c }";
    // The edit has nothing to do with the paragraph, yet the imported sheet is read again and its
    // new colour must reach the whole page.
    document->SetElementHtml(byId(*document, "d"), "<b>y</b>");
    EXPECT_TRUE(TGlimraWebColor::Equal(p()->Css().color, TGlimraWebColor::Create(10, 11, 12)));
    EXPECT_EQ(px(p()->Css().marginTop), 3);
    // The same texts, one with a media attribute now: its rule is guarded.
    style->SetAttribute("media", "(min-width: 1000px)");
    document->Rebuild();
    // At 800 the guarded rule no longer applies, so the margin goes from 3 back to the 16 of the
    // built-in sheet. The text of the style element is unchanged, so the media attribute has to
    // count when deciding what to parse again.
    EXPECT_EQ(px(p()->Css().marginTop), 16);
    EXPECT_TRUE(TGlimraWebColor::Equal(p()->Css().color, TGlimraWebColor::Create(10, 11, 12)));
}

TEST(GlimraDocumentTest, ParsedSheetsAreSharedOnlyWithoutMediaRules) {
    struct Case {
        const char* userCss;
        bool shared;
    };
    const Case cases[] = {
        {"p { margin-top: 4px }", true},
        {"@media (min-width: 1000px) { p { margin-top: 9px } }", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userCss);
        // The first document is wide and in quirks mode, the second narrow with a doctype, the
        // third narrow and in quirks mode. Comparing first with third keeps the mode equal and
        // varies the width alone.
        TCountingContainer wide, narrow;
        wide.Width = 1200;
        auto first = load("<p id=p>x</p>", wide, c.userCss);
        auto second = load("<!DOCTYPE html><p id=p>x</p>", narrow, c.userCss);
        auto third = load("<p id=p>y</p>", narrow, c.userCss);
        EXPECT_EQ(first->MasterSheet == third->MasterSheet, true); // both in quirks mode
        EXPECT_EQ(first->MasterSheet == second->MasterSheet, false);
        // Sheet pointers are compared, not contents. A sheet with a media rule must not be shared,
        // because its result depends on the container: the same text gives 9 at a width of 1200
        // and leaves the built-in 16 at 800.
        EXPECT_EQ(first->UserSheet == third->UserSheet, c.shared);
        EXPECT_EQ(px(byId(*first, "p")->Css().marginTop), c.shared ? 4 : 9);
        EXPECT_EQ(px(byId(*third, "p")->Css().marginTop), c.shared ? 4 : 16);
    }
}

TEST(GlimraDocumentTest, SetElementHtmlWithoutTagNameParsesAsDivContent) {
    TGlimraFakeContainer container;
    auto document = load("<table><tr><td id=cell></td></tr></table>", container);
    // In a div context the table-only tags are dropped; in the td they would make a table row.
    std::unique_ptr<TGlimraHtmlTag> box = TGlimraHtmlTag::CreateAnonymous(document->Root, "");
    // The document takes over ownership; the returned pointer serves as the handle for the rest of
    // the test.
    TGlimraElement* anonymous = document->AddElement(std::move(box));
    document->BeginUpdate(); // a rebuild would free the anonymous box
    document->SetElementHtml(anonymous, "<tr><td>x</td></tr>");
    // The row and cell tags are gone and only the text is left. The tag name in front of the
    // bracket is empty because the box is anonymous.
    EXPECT_EQ(tree(anonymous), "('x')");
    // From here on the anonymous pointer must not be used. The next check goes to the table of the
    // page, which must still have its row.
    document->EndUpdate();
    EXPECT_EQ(document->GetElementById("cell")->Parent()->GetTagName(), "tr");
}

TEST(GlimraDocumentTest, RebuildDropsGeneratedAndAnonymousBoxes) {
    Glimra::Engine::Setup();
    // Kept so that it can be put back: the factory is not tied to one document, and a replacement
    // left in place would be used by later tests in the same process.
    const TGlimraPseudoElementFactory programFactory = Glimra::Element::PseudoElementFactory();
    Glimra::Element::SetPseudoElementFactory([](TGlimraDocument* document, bool before) {
        auto box = std::make_unique<TGlimraHtmlTag>(document);
        box->SetTagName(before ? "-tag-before" : "-tag-after");
        return document->AddElement(std::move(box));
    });
    TGlimraFakeContainer container;
    auto document = load("<!DOCTYPE html><q id=q>x</q><div><span style='display:table-cell'>"
                         "c</span></div>",
                         container);
    // Counts over everything the document holds, not just the tree, so boxes that were detached
    // but not freed would be counted too.
    auto count = [&](auto predicate) {
        int n = 0;
        for (const auto& element : document->Elements)
            n += predicate(*element) ? 1 : 0;
        return n;
    };
    auto generated = [](const TGlimraElement& e) {
        return e.GetTagId() == sidTagBefore || e.GetTagId() == sidTagAfter;
    };
    auto anonymous = [](const TGlimraElement& e) { return e.IsAnonymous; };
    EXPECT_EQ(count(generated), 2);
    // Row, row group and table around the cell, and the block around q's line.
    EXPECT_EQ(count(anonymous), 4);
    // Marks every box of the first build. The counts alone could not tell kept boxes from new
    // ones, but a box made by the rebuild has no such attribute.
    for (const auto& element : document->Elements)
        if (generated(*element) || anonymous(*element))
            element->SetAttribute("data-old", "1");
    // The rebuild must drop the anchor as well, setting the element to null and the index to -1,
    // even though q itself stays in the document.
    document->AnchorElement = byId(*document, "q");
    document->AnchorIndex = 3;
    document->Rebuild();
    Glimra::Element::SetPseudoElementFactory(programFactory);
    EXPECT_EQ(count(generated), 2);
    EXPECT_EQ(count(anonymous), 4);
    for (const auto& element : document->Elements)
        EXPECT_EQ(element->GetAttribute("data-old", ""), "");
    EXPECT_EQ(document->AnchorElement, nullptr);
    EXPECT_EQ(document->AnchorIndex, -1);
    // The text stands between exactly one box on each side, so the old pair was taken out before
    // the new one went in.
    EXPECT_EQ(tree(byId(*document, "q")), "q(-tag-before 'x' -tag-after)");
}

TEST(GlimraDocumentTest, MediaIsRefreshedOnlyAtCreationAndRebuild) {
    TCountingContainer container;
    auto document = load("<!DOCTYPE html><style>@media (min-width: 1000px) {"
                         " p { margin-top: 9px } }</style><p id=p>x</p>",
                         container);
    const TGlimraCssLength tenVw = TGlimraCssLength::Create(10, cssUnitsVw);
    // Ten hundredths of the 800 read at creation.
    EXPECT_EQ(document->ToPixels(tenVw, {}, 0), 80);
    container.Width = 900;
    // The width did change, but 900 is still below the 1000 of the query, so no rule changes sides
    // and the answer is no. The pixel value below also stays at 80, as the stored width is still
    // the old one.
    EXPECT_FALSE(document->MediaChanged());
    EXPECT_EQ(document->ToPixels(tenVw, {}, 0), 80);
    container.Width = 1200;
    // 1200 crosses the limit. The call only answers the question: the stored width and the
    // paragraph's margin stay as they were until the rebuild, which then gives 120 and 9.
    EXPECT_TRUE(document->MediaChanged());
    EXPECT_EQ(document->Media.Width, 800);
    EXPECT_EQ(px(byId(*document, "p")->Css().marginTop), 16);
    document->Rebuild();
    EXPECT_EQ(document->ToPixels(tenVw, {}, 0), 120);
    EXPECT_EQ(px(byId(*document, "p")->Css().marginTop), 9);
}

TEST(GlimraDocumentTest, RemovingAnElementClearsEveryReference) {
    TGlimraFakeContainer container;
    auto document = load("<div id=d><b id=b>x</b></div>", container);
    TGlimraElement* div = byId(*document, "d");
    TGlimraElement* bold = byId(*document, "b");
    // The references are spread over the div and its child, so the test covers the removed element
    // itself as well as one that goes with it.
    document->Hover = bold;
    document->Focused = div;
    document->Selected[bold] = true;
    document->WordElement = bold;
    // Detached from its parent first and then removed from the document. After that both pointers
    // are dangling, so the checks look only at the document's own fields.
    div->Parent()->RemoveChild(div);
    document->RemoveElement(div);
    EXPECT_EQ(document->Hover, nullptr);
    EXPECT_EQ(document->Focused, nullptr);
    EXPECT_EQ(document->WordElement, nullptr);
    EXPECT_TRUE(document->Selected.empty());
    EXPECT_EQ(document->GetElementById("b"), nullptr);
}

TEST(GlimraDocumentTest, DeeplyNestedDivsBuildStyleAndFree) {
    TGlimraFakeContainer container;
    std::string html;
    // At this depth, recursion with a sizeable stack frame per level could exhaust the stack, so
    // every pass over the tree is put to the test: building, styling, layout, rebuilding and
    // freeing.
    for (int i = 0; i < 100000; ++i)
        html += "<div style='padding:1px'>";
    html += "x";
    auto document = load(html, container);
    ASSERT_NE(document->GetRenderRoot(), nullptr);
    // Each level's padding adds to the width the content needs.
    EXPECT_GT(document->Render(400), 400);
    document->Rebuild();
    // Frees the tree inside the test body, so a crash on the way down is seen as part of this step
    // and not at the end of the scope.
    document.reset();
}
