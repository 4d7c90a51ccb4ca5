/*
 * Exercises TGlimraHtmlTag through its results: class and id names, child lists, parent pointers,
 * computed styles, counters, disabled state and click routing. Tests that need no markup build
 * tags on the stack over a document constructed from nullptr; those that depend on parsing,
 * selectors or events build a TGlimraFixtureTree from HTML and a style sheet. In the counter test
 * a mouse event comes first, then Restyle, and the counters are read after that. The mapper and
 * anonymous box tests read a stored width back through lengthText, so one string covers value,
 * unit and absence.
 */
#include "Glimra.HtmlTag.h"

#include "GlimraFixture.h"
#include "Glimra.ElText.h"
#include "Glimra.StringId.h"

#include <gtest/gtest.h>

using Glimra::StringId::InternName;

namespace {

// The px or percent value the style holds for a property; "-" when it holds none.
std::string lengthText(const TGlimraHtmlTag& tag, int32_t propertyId) {
    const TGlimraPropertyValue& value = tag.Style.GetProperty(propertyId);
    if (value.Kind != pvkLength)
        return "-";
    // std::to_string writes six decimals, so 1.5 arrives as "1.500000" and 30 as "30.000000".
    std::string number = std::to_string(value.Length.Value);
    // The decimal point stops the trimming, so zeros of the whole part survive: "30.000000"
    // becomes "30." and then "30", and "0.000000" becomes "0".
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.')
        number.pop_back();
    // Every unit other than percent reads as px, so a test that stores another unit would need its
    // own suffix here.
    return number + (value.Length.Units == cssUnitsPercentage ? "%" : "px");
}

} // namespace

TEST(GlimraHtmlTagTest, ClassAndIdAttributes) {
    TGlimraDocument document(nullptr);
    TGlimraHtmlTag tag(&document);
    tag.SetAttribute("CLASS", "a b");
    EXPECT_EQ(tag.ClassNames, (std::vector<std::string>{"a", "b"}));
    // The attribute is stored under the spelling it was set with, so "class" falls back to the
    // default here, although the class list was filled from "CLASS".
    EXPECT_EQ(tag.GetAttribute("class", "none"), "none");
    EXPECT_EQ(tag.GetAttribute("CLASS", ""), "a b");

    // Runs of spaces, tabs and newlines separate names. Setting the attribute again replaces the
    // list, while order and duplicates within one value are kept.
    tag.SetAttribute("class", " b\ta\n b ");
    EXPECT_EQ(tag.ClassNames, (std::vector<std::string>{"b", "a", "b"}));
    std::vector<int32_t> ids{InternName("b"), InternName("a"), InternName("b")};
    // ClassIds is held in ascending id order, not in source order, and the repeated b stays in it
    // twice; the expected ids are sorted to match.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(tag.ClassIds, ids);

    // A quoted part counts as one name, with its blank and its quotes kept.
    tag.SetAttribute("class", "\"x y\" z");
    EXPECT_EQ(tag.ClassNames, (std::vector<std::string>{"\"x y\"", "z"}));

    // -1 means that no id was set. An empty id attribute is a different state and gets the id of
    // the empty name.
    EXPECT_EQ(tag.IdNameId, -1);
    tag.SetAttribute("id", "");
    EXPECT_EQ(tag.IdNameId, Glimra::StringId::EmptyNameId());
    tag.SetAttribute("Id", "Main");
    EXPECT_EQ(tag.IdNameId, InternName("Main"));
}

TEST(GlimraHtmlTagTest, QuirksModeLowersClassAndId) {
    // Leaving out the doctype turns quirks mode on. Foo and Bar are then stored as foo and bar, so
    // the lower-case selectors match; with the doctype neither rule applies.
    for (bool quirks : {true, false}) {
        SCOPED_TRACE(quirks ? "quirks" : "no quirks");
        TGlimraFixtureTree tree(std::string(quirks ? "" : "<!DOCTYPE html>") +
                                    "<p id=Foo class=Bar>x</p>",
                                ".bar { display: block } #foo { position: relative }");
        TGlimraHtmlTag* p = tree.First("p");
        // The no-quirks round needs p not to be a block by itself, so a fixture that gave p a
        // default display of block would break this check.
        EXPECT_EQ(p->Css().display == cdBlock, quirks);
        EXPECT_EQ(p->Css().position == cpRelative, quirks);
        EXPECT_EQ(p->ClassNames[0], quirks ? "bar" : "Bar");
    }
}

TEST(GlimraHtmlTagTest, TreeEditsRefuseWhatTheyCannotDo) {
    TGlimraDocument document(nullptr);
    // The tags live on the stack, so the tree calls below may link and unlink them but must not
    // delete them.
    TGlimraHtmlTag parent(&document), other(&document), a(&document), b(&document),
        stranger(&document);
    EXPECT_FALSE(parent.AppendChild(nullptr));
    EXPECT_TRUE(parent.AppendChild(&a));
    EXPECT_TRUE(other.AppendChild(&stranger));
    // The reference child belongs to other, so the insert is refused. The refusal has to come
    // before any change: parent still holds just a, and b has no parent.
    EXPECT_FALSE(parent.InsertChildBefore(&b, &stranger));
    EXPECT_EQ(parent.Children(), (TGlimraElementList{&a}));
    EXPECT_EQ(b.Parent(), nullptr);
    // A null child is refused even with a valid reference child, whereas a null reference child
    // below means the end of the list.
    EXPECT_FALSE(parent.InsertChildBefore(nullptr, &a));
    EXPECT_TRUE(parent.InsertChildBefore(&b, &a));
    EXPECT_EQ(parent.Children(), (TGlimraElementList{&b, &a}));
    EXPECT_TRUE(parent.InsertChildBefore(&stranger, nullptr)); // appends, re-parents
    EXPECT_EQ(stranger.Parent(), &parent);
    // Removal works only through the actual parent, here parent and not other.
    EXPECT_FALSE(other.RemoveChild(&a));
    EXPECT_FALSE(parent.RemoveChild(nullptr));
    EXPECT_TRUE(parent.RemoveChild(&a));
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(parent.Children(), (TGlimraElementList{&b, &stranger}));
}

TEST(GlimraHtmlTagTest, ClearChildrenAndSetTextHandElementsToTheDocument) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=d><b>x<i>y</i></b>z</div>", "");
    TGlimraHtmlTag* div = tree.ById("d");
    // The document also counts elements outside the div, so the checks compare differences from
    // this number instead of totals.
    size_t before = tree.Document->Elements.size();
    div->SetText("new text");
    // Five elements leave the document: b, its text x, i, its text y, and the text z. One new text
    // element comes in.
    EXPECT_EQ(tree.Document->Elements.size(), before - 5 + 1);
    ASSERT_EQ(div->Children().size(), 1u);
    EXPECT_TRUE(div->Children()[0]->IsText());
    std::string text;
    div->GetTextContent(text);
    EXPECT_EQ(text, "new text");
    // Empty text clears the children without making an empty text element, so the count ends at
    // five below the start.
    div->SetText("");
    EXPECT_TRUE(div->Children().empty());
    EXPECT_EQ(tree.Document->Elements.size(), before - 5);
}

// Boxes made from the same text share its parsed block: a change to one box's style must stay
// with that box, and more texts than are kept at once must each give their own display.
TEST(GlimraHtmlTagTest, AnonymousBoxesKeepTheirOwnStyles) {
    TGlimraDocument document(nullptr);
    TGlimraHtmlTag div(&document);
    div.SetTagName("div");
    auto first = TGlimraHtmlTag::CreateAnonymous(&div, "display: table-row");
    auto second = TGlimraHtmlTag::CreateAnonymous(&div, "display: table-row");
    // The second box exists before this change and the third is made after it, so the test covers
    // a box that already shares the parsed block as well as one that picks it up later.
    first->Style.AddPropertyText(sidWidth, "7px", "", false);
    // The added width is a declared value; computing again must keep the display that came from
    // the shared text.
    first->ComputeStyle(false);
    second->ComputeStyle(false);
    auto third = TGlimraHtmlTag::CreateAnonymous(&div, "display: table-row");
    EXPECT_EQ(lengthText(*first, sidWidth), "7px");
    for (const TGlimraHtmlTag* box : {first.get(), second.get(), third.get()})
        EXPECT_EQ(box->Css().display, cdTableRow);
    EXPECT_EQ(lengthText(*second, sidWidth), "-");
    EXPECT_EQ(lengthText(*third, sidWidth), "-");

    const std::pair<const char*, uint8_t> displays[] = {
        {"display:block", cdBlock},         {"display:table", cdTable},
        {"display:table-cell", cdTableCell}, {"display:inline", cdInline},
        {"display:flex", cdFlex},           {"display:grid", cdGrid},
        {"display:table-row-group", cdTableRowGroup}, {"display:inline-block", cdInlineBlock},
        {"display:list-item", cdListItem},  {"display:none", cdNone},
    };
    // The second round asks for each text again after the nine others were used, so blocks that
    // were dropped in between and blocks that were kept must both give the right display.
    for (int round = 0; round < 2; ++round)
        for (const auto& [text, display] : displays) {
            SCOPED_TRACE(text);
            // The display can be read without a ComputeStyle call, so CreateAnonymous has to
            // compute the style itself. The temporary box lives until the end of the statement,
            // which is long enough for the comparison.
            EXPECT_EQ(TGlimraHtmlTag::CreateAnonymous(&div, text)->Css().display, display);
        }
}

TEST(GlimraHtmlTagTest, DebugNamesAndTagNames) {
    TGlimraDocument document(nullptr);
    TGlimraHtmlTag div(&document);
    div.SetTagName("DIV");
    // The tag name is matched without regard to case: DIV gets the fixed id, and the debug name
    // shows it lowered.
    EXPECT_EQ(div.GetTagId(), sidDiv);
    EXPECT_EQ(div.GetDebugName(), "div [html_tag]");
    auto anonymous = TGlimraHtmlTag::CreateAnonymous(&div, "display: block");
    EXPECT_EQ(anonymous->GetDebugName(), "anon [html_tag]");
    EXPECT_EQ(anonymous->GetTagName(), "");
    // The link is one-way: the box knows the div as its parent, but the div does not list it as a
    // child. The caller holds the box through the returned pointer.
    EXPECT_EQ(anonymous->Parent(), &div);
    EXPECT_TRUE(div.Children().empty());
    EXPECT_EQ(anonymous->Css().display, cdBlock);
    TGlimraElText text("a\tb\n", &document);
    // Control characters are written as escapes, which keeps a debug name on one line.
    EXPECT_EQ(text.GetDebugName(), "text: \"a\\tb\\n\"");
}

TEST(GlimraHtmlTagTest, AttributeMappers) {
    TGlimraDocument document(nullptr);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. They all
        // write sidWidth, the property that the loop reads back.
        void (*map)(TGlimraHtmlTag&, std::string_view);
        const char* text;
        const char* result;
    };
    auto pixel = [](TGlimraHtmlTag& t, std::string_view s) { t.MapPixelAttribute(sidWidth, s); };
    auto pixelOr = [](TGlimraHtmlTag& t, std::string_view s) {
        t.MapPixelAttributeOrDefault(sidWidth, s, 1);
    };
    auto length = [](TGlimraHtmlTag& t, std::string_view s) {
        t.MapLengthAttribute(sidWidth, s);
    };
    auto nonZero = [](TGlimraHtmlTag& t, std::string_view s) {
        t.MapNonZeroLengthAttribute(sidWidth, s);
    };
    // For " 12px " the blanks are skipped, the digits give 12 and the rest is ignored. A sign or a
    // letter in front leaves no number, so nothing is stored, or the default 1 where there is one.
    const std::vector<Case> cases = {
        {"pixel takes leading digits", pixel, " 12px ", "12px"},
        {"pixel refuses a sign", pixel, "-12", "-"},
        {"pixel refuses words", pixel, "wide", "-"},
        {"pixel or default", pixelOr, "wide", "1px"},
        {"pixel or default with a number", pixelOr, "7", "7px"},
        {"length percent", length, "50%", "50%"},
        {"length refuses negatives", length, "-5", "-"},
        {"length fraction", length, "1.5", "1.5px"},
        {"length zero", length, "0", "0px"},
        {"non-zero refuses zero", nonZero, "0", "-"},
        {"non-zero takes others", nonZero, "30", "30px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tag for each row keeps a refused value from finding the width of the row before.
        TGlimraHtmlTag tag(&document);
        c.map(tag, c.text);
        EXPECT_EQ(lengthText(tag, sidWidth), c.result);
    }
}

TEST(GlimraHtmlTagTest, AlignMapsOnlyLowerCaseCenterLeftAndRight) {
    TGlimraDocument document(nullptr);
    struct Case {
        const char* text;
        int32_t keyword; // -1: nothing stored
    };
    // text-align keywords: left right center justify -webkit-center -webkit-left -webkit-right
    // Other letter cases reach the parser as they are, which reads the plain keywords.
    for (const Case& c : std::vector<Case>{{"center", 4}, {"left", 5}, {"right", 6},
                                           {"CENTER", 2}, {"Left", 0}, {"rIGHT", 1},
                                           {"justify", 3}, {"middle", -1}}) {
        SCOPED_TRACE(c.text);
        TGlimraHtmlTag tag(&document);
        // "center" is stored as 4, -webkit-center, while "CENTER" is left to the parser, which
        // gives 2, the plain center.
        tag.MapAlignAttribute(c.text);
        const TGlimraPropertyValue& value = tag.Style.GetProperty(sidTextAlign);
        // "middle" is no text-align keyword, so no integer is stored and the row compares -1.
        EXPECT_EQ(value.Kind == pvkInteger ? value.IntValue : -1, c.keyword);
    }
}

TEST(GlimraHtmlTagTest, DisabledFollowsFieldsetsAndTheirFirstLegend) {
    // A disabled fieldset disables the inputs inside it except those in its first legend. The
    // exception counts for that fieldset alone: nested sits in the first legend of an enabled
    // inner fieldset, but the outer one still disables it.
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><fieldset disabled><legend><input id=first></legend>"
        "<legend><input id=second></legend><input id=body>"
        "<fieldset><legend><input id=nested></legend></fieldset></fieldset>"
        "<fieldset disabled><legend><fieldset disabled><legend><input id=deep></legend>"
        "</fieldset></legend></fieldset>"
        "<input id=own disabled=''><input id=free><div id=div disabled></div>",
        "");
    struct Case {
        const char* id;
        bool disabled;
    };
    // deep is exempt twice, being in the first legend of both disabled fieldsets. The empty
    // attribute on own still disables it, while on a div the attribute has no effect.
    for (const Case& c : std::vector<Case>{{"first", false}, {"second", true}, {"body", true},
                                           {"nested", true}, {"deep", false}, {"own", true},
                                           {"free", false}, {"div", false}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(tree.ById(c.id)->IsDisabled(), c.disabled);
    }
}

TEST(GlimraHtmlTagTest, ClickBubblesUntilTheContainerHandlesIt) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=outer><p id=inner><b id=b>x</b></p></div>",
                            "");
    TGlimraHtmlTag* b = tree.ById("b");
    EXPECT_TRUE(b->OnClick());
    std::vector<TGlimraElement*> offered = tree.Container.Clicks;
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), b);
    // The click climbs through the ancestors, but the document root itself must not be offered to
    // the container.
    EXPECT_EQ(std::find(offered.begin(), offered.end(), tree.Document->Root), offered.end());
    // The container keeps appending to Clicks, so the list has to be emptied before the exact
    // comparison below.
    tree.Container.Clicks.clear();
    tree.Container.HandledClick = tree.ById("inner");
    EXPECT_TRUE(b->OnClick());
    // The container handles the click at inner, so outer is not offered it.
    EXPECT_EQ(tree.Container.Clicks, (std::vector<TGlimraElement*>{b, tree.ById("inner")}));
}

TEST(GlimraHtmlTagTest, CounterResetChangeKeepsIncrementsMadeSince) {
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><div id=d><span></span><span></span></div>",
        "div { counter-reset: c 3 } div:hover { counter-reset: c 5 } "
        "span { counter-increment: c } div:active { counter-reset: other }");
    TGlimraHtmlTag* div = tree.ById("d");
    int32_t c = Glimra::StringId::StringToId("c");
    // The counters may be absent, and the lines below dereference them, hence the assertion that
    // ends the test.
    ASSERT_TRUE(div->Counters());
    EXPECT_EQ(div->Counters()->at(c), 5); // 3 and two increments
    div->OnMouseOver();
    EXPECT_TRUE(tree.Restyle());
    // The reset value rises from 3 to 5 and that difference is added to the current count: 5 + 2 =
    // 7. Leaving takes the 2 off again. Setting the counter to the bare reset value would lose
    // both increments.
    EXPECT_EQ(div->Counters()->at(c), 7);
    div->OnMouseLeave();
    EXPECT_TRUE(tree.Restyle());
    EXPECT_EQ(div->Counters()->at(c), 5);
    // A reset that disappears takes the counter with it.
    int32_t other = Glimra::StringId::StringToId("other");
    div->OnMouseDown();
    tree.Restyle();
    // The :active rule replaces the whole counter-reset list, so other appears in place of the
    // reset of c.
    EXPECT_EQ(div->Counters()->count(other), 1u);
    div->OnMouseUp(false);
    tree.Restyle();
    EXPECT_EQ(div->Counters()->count(other), 0u);
    // at() throws for a missing counter, so this also checks that c is back, with both increments.
    EXPECT_EQ(div->Counters()->at(c), 5);
}

TEST(GlimraHtmlTagTest, CustomPropertiesInherit) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=a><p id=b><span id=c></span></p></div>",
                            "#a { --gap: 4px } #b { --other: 1 }");
    int32_t gap = Glimra::StringId::StringToId("--gap");
    const TGlimraCssTokenList* tokens = tree.ById("c")->FindCustomProperty(gap);
    ASSERT_NE(tokens, nullptr);
    // The pointers are equal, so the inherited value is the token list of a itself and not a copy.
    // The custom property that b declares does not hide the one from further up.
    EXPECT_EQ(tokens, tree.ById("a")->FindCustomProperty(gap));
    EXPECT_EQ(tree.ById("c")->FindCustomProperty(Glimra::StringId::StringToId("--none")), nullptr);
}
