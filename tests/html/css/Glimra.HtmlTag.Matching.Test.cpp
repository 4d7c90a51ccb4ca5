/*
 * Checks how elements match selectors and how those matches turn into styles, generated boxes and
 * restyles. Small documents are built from markup and a stylesheet; then a selector is parsed and
 * matched against an element, or a hover or focus state is changed and the tree restyled. Match
 * results are bit sets: 1 for a match, 2 for one that leans on an assumed state, 0x10 and 0x20 for
 * ::before and ::after. A state change alone does not update styles, so the tests that read Css()
 * after one restyle first.
 */
#include "Glimra.HtmlTag.h"

#include "GlimraFixture.h"
#include "Glimra.CssParser.h"
#include "Glimra.CssSelector.h"
#include "Glimra.CssTokenizer.h"
#include "Glimra.Engine.h"
#include "Glimra.StringId.h"

#include <gtest/gtest.h>

namespace {

// Throws unless the text parses to exactly one selector, so a typo or a top-level comma list fails
// the test instead of quietly matching nothing. Commas inside :is() or :not() stay within one
// selector. The quirks value has to fit the document the selector is matched in.
std::unique_ptr<TGlimraCssSelector> parseSelector(std::string_view text, int32_t quirks = 0) {
    TGlimraCssTokenList tokens = Glimra::CssParser::ParseComponentValueList(
        text, Glimra::CssParser::kBuildComponentValues);
    TGlimraCssSelectorList list = Glimra::CssSelector::ParseSelectorList(tokens, 0, quirks);
    if (list.size() != 1)
        throw std::runtime_error("not one selector: " + std::string(text));
    list[0]->CalcSpecificity();
    // Moved out, so the caller owns the selector after the list is gone.
    return std::move(list[0]);
}

// With states false, state and structural pseudo-classes are taken as met and flagged with 2. The
// temporary selector lives until the call has returned.
int32_t match(TGlimraHtmlTag* element, std::string_view selector, bool states = true) {
    return element->MatchSelector(*parseSelector(selector), states);
}

// The ids of the elements a selector matches itself (no pseudo-element), in document order.
std::string matchedIds(const TGlimraFixtureTree& tree, std::string_view selector) {
    auto parsed = parseSelector(selector);
    std::string ids;
    for (TGlimraElement* element : tree.All()) {
        auto* tag = dynamic_cast<TGlimraHtmlTag*>(element);
        // Elements without an id are passed over, so a selector may match html or body and still
        // give an empty text.
        if (!tag || !tag->Attributes.count("id"))
            continue;
        int32_t result = tag->MatchSelector(*parsed, true);
        if (result != 0 && (result & 0x30) == 0)
            ids += (ids.empty() ? "" : " ") + tag->Attributes.at("id");
    }
    return ids;
}

// Gives whole pixels with the fraction cut off, or "-" when the property holds no length.
std::string lengthOf(const TGlimraHtmlTag* tag, int32_t propertyId) {
    const TGlimraPropertyValue& value = tag->Style.GetProperty(propertyId);
    if (value.Kind != pvkLength)
        return "-";
    return std::to_string(int(value.Length.Value)) + "px";
}

// Generated boxes for tests: plain tags named like the engine's ::before/::after boxes.
TGlimraElement* makeBox(TGlimraDocument* document, bool before) {
    auto box = std::make_unique<TGlimraHtmlTag>(document);
    box->SetTagName(before ? "-tag-before" : "-tag-after");
    // The document takes ownership; the caller only borrows the pointer.
    return document->AddElement(std::move(box));
}

// Puts the program's own factory back afterwards; the engine is set up first, so that the
// first document does not bind the program's factory over the test's.
struct FactoryScope {
    // Declare the scope before the tree: boxes are made while the tree is built, and locals are
    // destroyed in reverse order, so the old factory returns only after the tree is gone. The old
    // factory must be read before the new one is set, or the scope would restore makeBox.
    FactoryScope() {
        Glimra::Engine::Setup();
        previous = Glimra::Element::PseudoElementFactory();
        Glimra::Element::SetPseudoElementFactory(makeBox);
    }
    ~FactoryScope() { Glimra::Element::SetPseudoElementFactory(previous); }
    TGlimraPseudoElementFactory previous = nullptr;
};

// Counts its restyles.
class CountingTag : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ComputeStyle(bool recursive) override {
        ++Computed;
        TGlimraHtmlTag::ComputeStyle(recursive);
    }
    // Runs from construction on and so includes the first build; a test sets it to 0 before the
    // step it measures.
    int Computed = 0;
};

// A cell that takes its padding from the table's cellpadding, as table cells do.
class CellTag : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    // Looks for the nearest table ancestor, so in nested tables the inner one decides. A cell
    // outside a table maps no padding here. The base version runs last.
    void ApplyPresentationalAttributes() override {
        const TGlimraElement* table = Parent();
        while (table && table->GetTagId() != sidTable)
            table = table->Parent();
        if (table) {
            std::string padding = table->GetAttribute("cellpadding", "");
            for (int32_t side : {sidPaddingTop, sidPaddingRight, sidPaddingBottom, sidPaddingLeft})
                MapPixelAttribute(side, padding);
        }
        TGlimraHtmlTag::ApplyPresentationalAttributes();
    }
};

} // namespace

TEST(GlimraHtmlTagMatchingTest, CombinatorsTryEveryAncestor) {
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><section id=s><div id=outer><article><div id=inner><p id=p>x</p>"
        "</div></article></div></section><h1 id=h></h1><!--c--><h2 id=a></h2>x<h3 id=b></h3>",
        "");
    TGlimraHtmlTag* p = tree.ById("p");
    // The nearest div is inner, whose parent is the article, so the match has to go on to outer,
    // whose parent is the section. In the next check "> p" pins the div to inner and leaves
    // nothing else to try.
    EXPECT_EQ(match(p, "section > div p"), 1);
    EXPECT_EQ(match(p, "section > div > p"), 0);
    EXPECT_EQ(match(p, "article p"), 1);
    EXPECT_EQ(match(tree.ById("b"), "h2 + h3"), 1); // the text between is skipped
    EXPECT_EQ(match(tree.ById("a"), "h1 + h2"), 0);  // the comment is a sibling
    EXPECT_EQ(match(tree.ById("a"), "h1 ~ h2"), 1);
    EXPECT_EQ(match(tree.ById("b"), "h1 ~ h3"), 1);
    EXPECT_EQ(match(tree.ById("h"), "h2 ~ h1"), 0);
}

TEST(GlimraHtmlTagMatchingTest, StructuralPseudoClasses) {
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><ul><li id=l1>a</li> <li id=l2 class=x></li><li id=l3></li>"
        "<li id=l4 class=x></li><li id=l5 class=x></li><li id=l6></li></ul>"
        "<div><span id=only></span> </div><div><b id=b1></b><i id=i1></i><b id=b2></b></div>",
        "");
    struct Case {
        const char* selector;
        const char* ids;
    };
    // Positions start at 1 and text takes none. 0n+0 gives only 0 and so matches nothing; -n+3
    // gives 3, 2, 1; -2n+4 gives 4, 2 and then 0. With "of .x" only l2, l4 and l5 are counted, so
    // l4 is second from either end.
    const std::vector<Case> cases = {
        {"li:nth-child(0n+0)", ""},
        {"li:nth-child(2n+1)", "l1 l3 l5"},
        {"li:nth-child(-n+3)", "l1 l2 l3"},
        {"li:nth-child(2 of .x)", "l4"},
        {"li:nth-last-child(2 of .x)", "l4"},
        {"li:nth-last-child(2)", "l5"},
        {"li:first-child", "l1"},
        {"li:last-child", "l6"},
        {"span:only-child", "only"},
        {"b:only-of-type", ""},
        {"i:only-of-type", "i1"},
        {"b:first-of-type", "b1"},
        {"b:last-of-type", "b2"},
        {"b:nth-of-type(2)", "b2"},
        {"b:nth-last-of-type(2)", "b1"},
        {"li:nth-child(n+5)", "l5 l6"},
        {"li:nth-child(-2n+4)", "l2 l4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(matchedIds(tree, c.selector), c.ids);
    }
}

TEST(GlimraHtmlTagMatchingTest, GeneratedBoxesCountForSiblingsButNotForPositions) {
    FactoryScope boxes;
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=d><p id=first></p><p id=second></p></div>",
                            "div::before { content: 'x' }");
    TGlimraHtmlTag* div = tree.ById("d");
    TGlimraElement* before = div->GetBeforeBox(false);
    ASSERT_NE(before, nullptr);
    // The box is a real first child, which is why "* + p" matches below, yet :first-child and
    // :nth-child number the p elements as if it were absent.
    EXPECT_EQ(div->Children().front(), before);
    EXPECT_EQ(matchedIds(tree, "p:first-child"), "first");
    EXPECT_EQ(matchedIds(tree, "p:nth-child(2)"), "second");
    EXPECT_EQ(match(tree.ById("first"), "* + p"), 1); // the box precedes the first p
    EXPECT_EQ(matchedIds(tree, "div:empty"), "");
}

TEST(GlimraHtmlTagMatchingTest, PseudoElementsSelectBoxesNotElements) {
    FactoryScope boxes;
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><p id=a>x</p><p id=b>y</p><p id=c>z</p>",
        "#a::before { content: 'A' } #b::after { content: none } ::before { color: red }"
        "#c::after { content: 'C' }");
    TGlimraHtmlTag* a = tree.ById("a");
    // Matched against the p, p::before succeeds and says which box is meant: 1 | 0x10 is 0x11. A
    // ::before with no selector or only * in front gives 0 on the element and matches on the
    // generated box itself.
    EXPECT_EQ(match(a, "p::before"), 1 | 0x10);
    EXPECT_EQ(match(a, "p::after"), 1 | 0x20);
    EXPECT_EQ(match(a, "::before"), 0);
    EXPECT_EQ(match(a, "*::before"), 0);
    ASSERT_NE(a->GetBeforeBox(false), nullptr);
    // Called with false, an element that has no such box gives null.
    EXPECT_EQ(a->GetAfterBox(false), nullptr);
    // The cast holds because makeBox creates a TGlimraHtmlTag.
    EXPECT_EQ(match(static_cast<TGlimraHtmlTag*>(a->GetBeforeBox(false)), "::before"), 1 | 0x10);
    EXPECT_EQ(tree.ById("b")->GetAfterBox(false), nullptr); // content none makes none
    EXPECT_EQ(tree.ById("b")->Children().size(), 1u);
    EXPECT_NE(tree.ById("c")->GetAfterBox(false), nullptr);
}

TEST(GlimraHtmlTagMatchingTest, ContentNoneRemovesAnExistingAfterBox) {
    FactoryScope boxes;
    TGlimraFixtureTree tree("<!DOCTYPE html><p id=p>x</p>", "p::after { content: 'more' }");
    TGlimraHtmlTag* p = tree.ById("p");
    TGlimraElement* box = p->GetAfterBox(false);
    ASSERT_NE(box, nullptr);
    TGlimraStylesheet sheet;
    sheet.ParseText("p::after { content: none }", "", 0, nullptr, true);
    sheet.Finalize();
    // The second sheet meets a box the first one has already made, which is a different case from
    // content none during the build.
    p->MatchStylesheet(sheet);
    EXPECT_EQ(p->GetAfterBox(false), nullptr);
    // The box is read after its removal, so removing it may only detach it from p; the document
    // still has to own it.
    EXPECT_EQ(box->Parent(), nullptr);
    EXPECT_EQ(p->Children().size(), 1u);
}

TEST(GlimraHtmlTagMatchingTest, EmptyLangDisabledAndAttributeOperators) {
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><html lang=en-GB><body><div id=space> </div><div id=comment><!--c-->"
        "</div><div id=full><b></b></div><p id=fr lang=fr></p>"
        "<a id=en1 hreflang=en></a><a id=en2 hreflang=en-US></a><a id=en3 hreflang=english></a>"
        "<a id=pdf href=report.PDF title='a b  c'></a><input id=on><input id=off disabled>"
        "</body></html>",
        "");
    struct Case {
        const char* selector;
        const char* ids;
    };
    // An empty operand matches nothing with ~=, ^=, $= and *=. |= takes the value alone or
    // followed by a hyphen, so en and en-US but not english, while ^= takes all three. ~= compares
    // whole words, so "a b" equals none of a, b and c. A comment leaves a div empty, a space does
    // not. The last selector does match html and b, but they have no id and are not listed.
    const std::vector<Case> cases = {
        {"div:empty", "comment"},
        {"p:lang(en)", "fr"}, // the root's language decides
        {"p:lang(fr)", ""},
        {"[hreflang|=en]", "en1 en2"},
        {"[hreflang~='']", ""},
        {"[hreflang^='']", ""},
        {"[hreflang$='']", ""},
        {"[hreflang*='']", ""},
        {"[href$='.pdf' i]", "pdf"},
        {"[href$='.pdf']", ""},
        {"[title~=b]", "pdf"},
        {"[title~='a b']", ""},
        {"[hreflang^=en]", "en1 en2 en3"},
        {"[hreflang*=gl]", "en3"},
        {"[hreflang=EN i]", "en1"},
        {"[hreflang]", "en1 en2 en3"},
        {"input:disabled", "off"},
        {"input:enabled", "on"},
        {"div:not(:empty)", "space full"},
        {":is(#space, #full)", "space full"},
        {"div:where(:empty)", "comment"},
        {":not(div, p, a, input, body)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(matchedIds(tree, c.selector), c.ids);
    }
}

TEST(GlimraHtmlTagMatchingTest, QuirksModeMatchesAnyCase) {
    // Without a doctype the document is in quirks mode, where ids and classes ignore case.
    // Selectors parsed with 1 go with this tree, those parsed with 0 with the strict one.
    TGlimraFixtureTree quirks("<p id=Main class=Note>x</p>", "");
    TGlimraFixtureTree strict("<!DOCTYPE html><p id=Main class=Note>x</p>", "");
    TGlimraHtmlTag* q = quirks.First("p");
    TGlimraHtmlTag* s = strict.First("p");
    EXPECT_EQ(q->MatchSelector(*parseSelector("#MAIN.NOTE", 1), true), 1);
    EXPECT_EQ(q->MatchSelector(*parseSelector("#main.note", 1), true), 1);
    EXPECT_EQ(s->MatchSelector(*parseSelector("#main", 0), true), 0);
    EXPECT_EQ(s->MatchSelector(*parseSelector("#Main.Note", 0), true), 1);
}

TEST(GlimraHtmlTagMatchingTest, StatesAreAssumedWhileCollecting) {
    TGlimraFixtureTree tree("<!DOCTYPE html><p id=p><span id=s>x</span></p>",
                            "p:hover > span { position: relative }");
    TGlimraHtmlTag* span = tree.ById("s");
    // 1 | 2 means a match that holds only if the assumed hover comes true; a selector without such
    // a part gives plain 1. With real states the same selector gives 0, as nothing is hovered yet.
    EXPECT_EQ(match(span, "p:hover > span", false), 1 | 2);
    EXPECT_EQ(match(span, "p > span", false), 1);
    EXPECT_EQ(match(span, ":first-child", false), 1 | 2); // structural ones too
    EXPECT_EQ(match(span, "p:hover > span"), 0);
    EXPECT_EQ(span->Css().position, cpStatic);
    // The rule is kept with Applies false, so that the restyle after the hover finds it and can
    // turn it on.
    ASSERT_TRUE(span->MatchedRules());
    ASSERT_EQ(span->MatchedRules()->size(), 1u);
    EXPECT_FALSE((*span->MatchedRules())[0].Applies);

    EXPECT_TRUE(span->OnMouseOver()); // hovers the chain up to the root
    EXPECT_TRUE(tree.ById("p")->HasState(sidHover));
    EXPECT_FALSE(span->OnMouseOver());
    EXPECT_TRUE(tree.Restyle());
    EXPECT_EQ(span->Css().position, cpRelative);
    EXPECT_TRUE((*span->MatchedRules())[0].Applies);
    EXPECT_FALSE(tree.Restyle()); // nothing changed since

    EXPECT_TRUE(span->OnMouseLeave());
    EXPECT_TRUE(tree.Restyle());
    EXPECT_EQ(span->Css().position, cpStatic);
}

TEST(GlimraHtmlTagMatchingTest, FocusCarriesFocusWithinUpTheChain) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=d><p id=p><input id=i></p></div>", "");
    TGlimraHtmlTag* input = tree.ById("i");
    // Returns whether the state changed. Focus itself is set on the input alone, while
    // focus-within is set on the input and its ancestors.
    EXPECT_TRUE(input->SetPseudoClassState(sidFocus, true));
    for (const char* id : {"i", "p", "d"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(tree.ById(id)->HasState(sidFocusWithin));
    }
    EXPECT_TRUE(tree.First("html")->HasState(sidFocusWithin));
    EXPECT_FALSE(tree.ById("p")->HasState(sidFocus));
    // A copy, compared after the repeated call: setting a state that is already set must not add
    // its id again.
    std::vector<int32_t> states = tree.ById("d")->StateIds;
    EXPECT_FALSE(input->SetPseudoClassState(sidFocus, true));
    EXPECT_EQ(tree.ById("d")->StateIds, states);
    // The html element has the state too but no id, so it is not listed.
    EXPECT_EQ(matchedIds(tree, ":focus-within"), "d p i");
    EXPECT_TRUE(input->SetPseudoClassState(sidFocus, false));
    EXPECT_EQ(matchedIds(tree, ":focus-within"), "");
}

TEST(GlimraHtmlTagMatchingTest, OnlyElementsWithAffectedRulesRestyle) {
    // The tag name is ignored, so each element made through this factory is a CountingTag, which
    // the static casts below rely on.
    auto factory = [](const std::string&, TGlimraDocument* document) {
        return std::unique_ptr<TGlimraElement>(std::make_unique<CountingTag>(document));
    };
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=a><b id=b>x</b></div><div id=c><i id=d>"
                            "</i></div>",
                            "#a:hover { position: relative } i { position: absolute }", {},
                            factory);
    for (TGlimraElement* element : tree.All())
        if (auto* counting = dynamic_cast<CountingTag*>(element))
            counting->Computed = 0;
    // Hovers a and its ancestors, html included. Only a has a rule that hangs on hover, so its
    // style and that of b below it are computed again, each once.
    tree.ById("a")->OnMouseOver();
    EXPECT_TRUE(tree.Restyle());
    EXPECT_EQ(tree.ById("a")->Css().position, cpRelative);
    EXPECT_EQ(static_cast<CountingTag*>(tree.ById("a"))->Computed, 1);
    EXPECT_EQ(static_cast<CountingTag*>(tree.ById("b"))->Computed, 1); // recomputed under a
    EXPECT_EQ(static_cast<CountingTag*>(tree.ById("c"))->Computed, 0);
    EXPECT_EQ(static_cast<CountingTag*>(tree.ById("d"))->Computed, 0);
    EXPECT_EQ(static_cast<CountingTag*>(tree.First("html"))->Computed, 0);
}

TEST(GlimraHtmlTagMatchingTest, RestyleKeepsTheFirstBuildsOrder) {
    auto factory = [](const std::string& tag, TGlimraDocument* document) {
        // Null for the other tags leaves their creation to the tree. Both returns name the base
        // pointer type, because a lambda must have one return type.
        if (tag == "td")
            return std::unique_ptr<TGlimraElement>(std::make_unique<CellTag>(document));
        return std::unique_ptr<TGlimraElement>();
    };
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><table cellpadding=5><tr><td id=cell>x</td><td id=wide>y</td></tr>"
        "</table>",
        "tr:hover td { position: relative } #wide { padding-left: 9px }",
        "td { padding: 1px }", factory);
    TGlimraHtmlTag* cell = tree.ById("cell");
    TGlimraHtmlTag* wide = tree.ById("wide");
    // Three sources stack up: the td rule gives 1px, the table's cellpadding 5px and the #wide
    // rule 9px. The plain cell ends at 5, the wide one at 9.
    EXPECT_EQ(lengthOf(cell, sidPaddingLeft), "5px");
    EXPECT_EQ(lengthOf(wide, sidPaddingLeft), "9px");
    tree.First("tr")->OnMouseOver();
    // The restyle has to replay the sources in the same order. With the td rule after the
    // attribute, cell would fall to 1px; with the attribute after the #wide rule, wide would fall
    // to 5px.
    EXPECT_TRUE(tree.Restyle());
    EXPECT_EQ(cell->Css().position, cpRelative);
    EXPECT_EQ(lengthOf(cell, sidPaddingLeft), "5px");
    EXPECT_EQ(lengthOf(cell, sidPaddingTop), "5px");
    EXPECT_EQ(lengthOf(wide, sidPaddingLeft), "9px"); // the author rule still beats the attribute
    tree.First("table")->OnMouseOver();
    tree.First("table")->ApplyMatchedRules(); // a restyle from higher up changes nothing
    EXPECT_EQ(lengthOf(cell, sidPaddingLeft), "5px");
    EXPECT_EQ(lengthOf(wide, sidPaddingLeft), "9px");
}

TEST(GlimraHtmlTagMatchingTest, DeepChainsMatchRestyleAndFree) {
    // Deeper than the parser nests, so the chain is built by hand.
    auto document = std::make_unique<TGlimraDocument>(nullptr);
    auto make = [&](std::string_view tag) {
        auto element = std::make_unique<TGlimraHtmlTag>(document.get());
        element->SetTagName(tag);
        return static_cast<TGlimraHtmlTag*>(document->AddElement(std::move(element)));
    };
    TGlimraHtmlTag* root = make("body");
    document->Root = root;
    TGlimraHtmlTag* parent = root;
    for (int i = 0; i < 1000; ++i) {
        TGlimraHtmlTag* div = make("div");
        parent->AppendChild(div);
        parent = div;
    }
    TGlimraHtmlTag* leaf = make("p");
    parent->AppendChild(leaf);
    TGlimraStylesheet sheet;
    // The section rule matches nothing and the hover rule does not apply yet, so the leaf starts
    // without a float.
    sheet.ParseText("div div div div p { position: relative } div:hover > div { float: left }"
                    "section p { float: right }",
                    "", 0, nullptr, true);
    sheet.Finalize();
    // The passes go from the root over the whole chain, with ComputeStyle last so that Css()
    // reflects what the first two put in place.
    root->MatchStylesheet(sheet);
    root->ApplyPresentationalAttributes();
    root->ComputeStyle(true);
    EXPECT_EQ(leaf->Css().position, cpRelative);
    EXPECT_EQ(leaf->Css().floating, 0);
    EXPECT_EQ(match(leaf, "body > div p"), 1);
    // Hovers the chain above the leaf as well. The last div has a hovered div as its parent and
    // floats; body is no div and stays at 0.
    leaf->OnMouseOver();
    EXPECT_TRUE(root->UpdateStateStyles());
    EXPECT_EQ(parent->Css().floating, 1);
    EXPECT_EQ(root->Css().floating, 0);
    leaf->OnMouseLeave();
    EXPECT_TRUE(root->UpdateStateStyles());
    EXPECT_EQ(parent->Css().floating, 0);
    // Drops the 1000 divs and the p from the document and leaves only body, so parent and leaf
    // must not be used after this.
    root->ClearChildren();
    EXPECT_EQ(document->Elements.size(), 1u);
    // Locals die in reverse order, so without this the sheet would be destroyed before the
    // document whose elements were matched with it.
    document.reset();
}
