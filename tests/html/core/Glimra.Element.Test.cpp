/*
 * Checks counters, generated boxes, style predicates and the creation of render items, mostly on
 * small pages parsed from a string with a stylesheet beside it. A test looks its element up by id,
 * calls a method on it and compares the result with a value worked out from the markup. The
 * pseudo-element factory and the grid class are hooks shared by the whole program, so a test that
 * replaces one has to put the old one back before it ends. A few checks use bare elements or plain
 * addresses instead of a page.
 */
#include "Glimra.Element.h"

#include "GlimraFixture.h"
#include "Glimra.ElText.h"
#include "Glimra.Engine.h"
#include "Glimra.RenderItem.h"
#include "Glimra.StringId.h"

#include <gtest/gtest.h>

namespace {

// Looks only at the element's own counters, not at its ancestors', so a test can tell which
// element a counter was created on. The result -999 means "no such counter here" and is far from
// any value counted in these tests, so it can't be mistaken for a counter that stands at 0.
int32_t counterValue(const TGlimraElement* element, std::string_view name) {
    int32_t id = Glimra::StringId::StringToId(name);
    if (!element->Counters() || !element->Counters()->count(id))
        return -999;
    return element->Counters()->at(id);
}

// Generated boxes for tests: plain tags named like the engine's ::before/::after boxes.
TGlimraElement* makeBox(TGlimraDocument* document, bool before) {
    auto box = std::make_unique<TGlimraHtmlTag>(document);
    box->SetTagName(before ? "-tag-before" : "-tag-after");
    // The document takes over the box; the caller gets a bare pointer that it must not delete.
    return document->AddElement(std::move(box));
}

// Puts the program's own factory back afterwards; the engine is set up first, so that the
// first document does not bind the program's factory over the test's.
struct FactoryScope {
    explicit FactoryScope(TGlimraPseudoElementFactory factory) {
        Glimra::Engine::Setup();
        // Has to be read before the next line overwrites it, or the destructor would put the
        // test's own factory back.
        previous = Glimra::Element::PseudoElementFactory();
        Glimra::Element::SetPseudoElementFactory(factory);
    }
    // Runs on an early return from a failed ASSERT as well, so the replacement can't leak into
    // later tests.
    ~FactoryScope() { Glimra::Element::SetPseudoElementFactory(previous); }
    TGlimraPseudoElementFactory previous = nullptr;
};

} // namespace

TEST(GlimraElementTest, CountersTextJoinsEveryLevelOutermostFirst) {
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><ol><li>a<ol><li>b<li>c<ol><li>d<li>e<li id=t>f</ol></ol></ol>",
        "ol { counter-reset: item } li { counter-increment: item }");
    // Each ol opens a new "item" at 0 and each li adds 1 to the innermost one. The outer list has
    // reached 1 at "a", the middle one 2 at "c" and the inner one 3 at "f", which gives 1, 2, 3
    // from the outside in.
    TGlimraHtmlTag* target = tree.ById("t");
    EXPECT_EQ(target->CountersText({"item", "\".\""}), "1.2.3");
    // The separator is passed with its quotes, single or double, and the style name may have
    // blanks and tabs around it.
    EXPECT_EQ(target->CountersText({"item", "'-'", " upper-roman\t"}), "I-II-III");
    // Without a separator the result is empty, while a counter that nobody has set, as in the next
    // check, still reads as a single 0.
    EXPECT_EQ(target->CountersText({"item"}), "");
    EXPECT_EQ(target->CountersText({"missing", "."}), "0");
    // CounterText gives the innermost level alone, so the 1 and 2 of the outer lists don't appear.
    EXPECT_EQ(target->CounterText("item", ""), "3");
}

TEST(GlimraElementTest, CounterTextFormatsInListStyles) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=d></div>", "div { counter-reset: n 4 }");
    TGlimraHtmlTag* div = tree.ById("d");
    struct Case {
        const char* style;
        const char* text;
    };
    // The value is 4 throughout: the fourth letter is D or δ, and the leading-zero style pads to
    // two digits. An empty or unknown style falls back to decimal, and so does disc, which has no
    // number to show.
    for (const Case& c : std::vector<Case>{{"", "4"},
                                           {"no-such-style", "4"},
                                           {"lower-roman", "iv"},
                                           {"upper-alpha", "D"},
                                           {"decimal-leading-zero", "04"},
                                           {"lower-greek", "δ"},
                                           {"disc", "4"}}) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(div->CounterText("n", c.style), c.text);
    }
    // A counter that was never set counts as 0, and since Roman numerals have no zero, the plain
    // digit is expected.
    EXPECT_EQ(div->CounterText("unset", "lower-roman"), "0");
}

TEST(GlimraElementTest, IncrementWithoutCounterCreatesItOnTheParent) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=p><span id=a></span><span id=b></span>"
                            "<span id=c></span></div>",
                            "");
    // The first call finds no "n" in scope and creates it on the parent at 1. The siblings then
    // find that same counter and raise it to 2 and 3; had it been created on the span itself, each
    // sibling would start anew.
    for (const char* id : {"a", "b", "c"})
        tree.ById(id)->IncrementCounter(Glimra::StringId::StringToId("n"), 1);
    EXPECT_EQ(counterValue(tree.ById("p"), "n"), 3);
    EXPECT_EQ(counterValue(tree.ById("a"), "n"), -999);
    EXPECT_EQ(tree.ById("c")->CounterText("n", ""), "3");

    TGlimraDocument document(nullptr);
    TGlimraElement lonely(&document);
    // With no parent to hold the counter, it has to land on the element itself.
    lonely.IncrementCounter(Glimra::StringId::StringToId("n"), 5);
    EXPECT_EQ(counterValue(&lonely, "n"), 5);
}

TEST(GlimraElementTest, GeneratedBoxCountsOnItsGrandparent) {
    // Declared before the tree, so it is destroyed after it: the test's factory stays in force for
    // the tree's whole life.
    FactoryScope scope(makeBox);
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=g><p id=p>x</p></div>", "");
    TGlimraElement* box = tree.ById("p")->AddBeforeBox();
    ASSERT_NE(box, nullptr);
    // The box is a child of p, yet its counter goes one level higher than an ordinary child's
    // would. Counters made by generated content thus land where p's own would, in reach of p's
    // siblings.
    box->IncrementCounter(Glimra::StringId::StringToId("n"), 2);
    EXPECT_EQ(counterValue(tree.ById("g"), "n"), 2);
    EXPECT_EQ(counterValue(tree.ById("p"), "n"), -999);
}

TEST(GlimraElementTest, DisplayNoneLeavesTheSubtreeWithoutBoxes) {
    TGlimraFixtureTree tree("<!DOCTYPE html><body><div id=h><p id=p>t</p></div><p>u</p></body>",
                            "body, div, p { display: block } #h { display: none }");
    TGlimraHtmlTag* body = tree.First("body");
    std::unique_ptr<TGlimraRenderItem> item = body->CreateRenderItem(nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(dynamic_cast<TGlimraRenderBlock*>(item.get()), nullptr);
    ASSERT_EQ(item->Children.size(), 1u); // only the second p
    // Box and element indexes differ here: #h is child 0 of body but has no box, so the first box
    // belongs to child 1.
    EXPECT_EQ(item->Children[0]->Element, tree.First("body")->Children()[1]);
    EXPECT_EQ(item->Children[0]->Parent, item.get());
    EXPECT_EQ(tree.ById("h")->CreateRenderItem(item.get()), nullptr);
    EXPECT_EQ(tree.ById("p")->Css().display, cdBlock); // styled, yet boxless under #h
}

TEST(GlimraElementTest, RenderItemClassesFollowDisplay) {
    struct Case {
        const char* display;
        // A plain function pointer; the lambdas below convert to it only as long as they capture
        // nothing.
        bool (*isClass)(const TGlimraRenderItem*);
        // Whether the new box is expected in the document's TableBoxes list.
        bool tableBox;
    };
    // The cast also accepts derived classes, so these checks require a base class and don't pin
    // the exact type.
    auto block = [](const TGlimraRenderItem* i) {
        return dynamic_cast<const TGlimraRenderBlock*>(i) != nullptr;
    };
    auto table = [](const TGlimraRenderItem* i) {
        return dynamic_cast<const TGlimraRenderTable*>(i) != nullptr;
    };
    auto part = [](const TGlimraRenderItem* i) {
        return dynamic_cast<const TGlimraRenderTablePart*>(i) != nullptr;
    };
    auto row = [](const TGlimraRenderItem* i) {
        return dynamic_cast<const TGlimraRenderTableRow*>(i) != nullptr;
    };
    auto flex = [](const TGlimraRenderItem* i) {
        return dynamic_cast<const TGlimraRenderFlex*>(i) != nullptr;
    };
    auto inlineBox = [](const TGlimraRenderItem* i) {
        return dynamic_cast<const TGlimraRenderInline*>(i) != nullptr;
    };
    const std::vector<Case> cases = {
        {"table-cell", block, true},       {"table", table, true},
        {"inline-table", table, true},     {"table-row-group", part, true},
        {"table-column", part, true},      {"table-row", row, true},
        {"inline-flex", flex, false},      {"inline", inlineBox, false},
        {"list-item", block, false},       {"flow-root", block, false},
        {"table-caption", block, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        // A new page for each case keeps TableBoxes free of boxes from earlier cases, which the
        // look at front() below relies on.
        TGlimraFixtureTree tree("<!DOCTYPE html><div id=d>x</div>",
                                std::string("#d { display: ") + c.display + " }");
        std::unique_ptr<TGlimraRenderItem> item = tree.ById("d")->CreateRenderItem(nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(c.isClass(item.get()));
        // The test for empty comes first because front() on an empty list is undefined.
        bool registered = !tree.Document->TableBoxes.empty() &&
                          tree.Document->TableBoxes.front() == item.get();
        EXPECT_EQ(registered, c.tableBox);
        // The text hangs directly under the box even for table displays: creating the items adds
        // no anonymous row or cell around it.
        ASSERT_EQ(item->Children.size(), 1u);
        EXPECT_NE(dynamic_cast<TGlimraRenderText*>(item->Children[0].get()), nullptr);
    }
}

TEST(GlimraElementTest, GridBoxesNeedTheRegisteredClass) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=d></div>", "#d { display: grid }");
    // Read after the tree is built, since the first document may be what binds the engine's own
    // class.
    TGlimraRenderGridClass registered = Glimra::Element::GridRenderClass();
    Glimra::Element::SetGridRenderClass(nullptr);
    // Without a registered class a grid gets no box at all; it doesn't fall back to a block.
    EXPECT_EQ(tree.ById("d")->CreateRenderItem(nullptr), nullptr);
    Glimra::Element::SetGridRenderClass([](TGlimraElement* element) {
        return std::unique_ptr<TGlimraRenderItem>(std::make_unique<TGlimraRenderGrid>(element));
    });
    std::unique_ptr<TGlimraRenderItem> item = tree.ById("d")->CreateRenderItem(nullptr);
    // Restored before the ASSERT, which would leave the function on failure and keep the test's
    // class registered for later tests.
    Glimra::Element::SetGridRenderClass(registered);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(dynamic_cast<TGlimraRenderGrid*>(item.get()), nullptr);
    EXPECT_EQ(item->Element, tree.ById("d"));
}

TEST(GlimraElementTest, GeneratedBoxesGoFirstAndLast) {
    TGlimraFixtureTree tree("<!DOCTYPE html><p id=e></p><p id=f>x</p>", "");
    {
        // Lives in a block of its own so that the earlier factory is back before the next scope
        // saves it.
        FactoryScope none(nullptr);
        EXPECT_EQ(tree.ById("e")->AddBeforeBox(), nullptr);
    }
    FactoryScope scope(makeBox);
    TGlimraHtmlTag* empty = tree.ById("e");
    TGlimraElement* before = empty->AddBeforeBox();
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(empty->Children().size(), 1u);
    EXPECT_EQ(empty->Children()[0], before);
    EXPECT_EQ(before->Parent(), empty);

    TGlimraHtmlTag* full = tree.ById("f");
    TGlimraElement* first = full->AddBeforeBox();
    TGlimraElement* last = full->AddAfterBox();
    // The text "x" keeps its place as the middle child, between the two generated boxes.
    ASSERT_EQ(full->Children().size(), 3u);
    EXPECT_EQ(full->Children()[0], first);
    EXPECT_EQ(full->Children()[2], last);
    EXPECT_EQ(full->GetBeforeBox(false), first);
    EXPECT_EQ(full->GetAfterBox(false), last);
}

TEST(GlimraElementTest, BareElementAnswersNeutrally) {
    TGlimraDocument document(nullptr);
    TGlimraElement element(&document);
    TGlimraElement other(&document);
    EXPECT_EQ(element.GetDebugName(), "element");
    EXPECT_EQ(element.GetTagId(), -1);
    EXPECT_EQ(element.GetIdNameId(), -1);
    EXPECT_EQ(element.GetTagName(), "");
    EXPECT_EQ(element.GetAttribute("x", "fallback"), "fallback");
    // A bare element refuses children and stays empty, so a caller has to look at the returned
    // flag.
    EXPECT_FALSE(element.AppendChild(&other));
    EXPECT_TRUE(element.Children().empty());
    EXPECT_FALSE(element.SetPseudoClassState(sidHover, true));
    EXPECT_EQ(element.GetCursor(0, 0), "auto");
    EXPECT_TRUE(element.IsRoot());
    EXPECT_FALSE(element.NeedsRestyle());
    EXPECT_FALSE(element.UpdateStateStyles());
    // Starts non-empty to show that the text is replaced and not appended to.
    std::string text = "stale";
    element.GetTextContent(text);
    EXPECT_EQ(text, "");
    other.SetParent(&element);
    EXPECT_TRUE(other.HasAncestor(&element));
    // An element doesn't count as its own ancestor.
    EXPECT_FALSE(element.HasAncestor(&element));
    EXPECT_FALSE(other.IsRoot());
}

TEST(GlimraElementTest, BoxPredicatesReadTheComputedStyle) {
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><div id=flex><div id=item></div></div><span id=ib></span>"
        "<div id=abs></div><div id=clip></div><div id=plain></div><span id=fl></span>",
        "#flex { display: flex } #item, #abs, #clip, #plain { display: block }"
        "#ib { display: inline-block } #abs { position: absolute } #clip { overflow: hidden }"
        "#fl { float: left }");
    struct Case {
        const char* id;
        // The rows below fill these flags by position, so a new flag must be added at the same
        // place in each row.
        bool inFlow, inlineLevel, atomic, blockLevel, positioned, floated, context;
    };
    // "item" and "plain" have the same display, but the flex parent makes the first establish a
    // block context. Note that IsInFlow is false for the absolute box only; the float still
    // answers true.
    const std::vector<Case> cases = {
        {"flex", true, false, false, true, false, false, true},
        {"item", true, false, false, true, false, false, true},
        {"ib", true, true, true, false, false, false, true},
        {"abs", false, false, false, true, true, false, true},
        {"clip", true, false, false, true, false, false, true},
        {"plain", true, false, false, true, false, false, false},
        {"fl", true, false, false, true, false, true, true}, // a float is blockified
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TGlimraHtmlTag* e = tree.ById(c.id);
        EXPECT_EQ(e->IsInFlow(), c.inFlow);
        EXPECT_EQ(e->IsInlineLevel(), c.inlineLevel);
        EXPECT_EQ(e->IsAtomicInline(), c.atomic);
        EXPECT_EQ(e->IsBlockLevel(), c.blockLevel);
        EXPECT_EQ(e->IsPositioned(), c.positioned);
        EXPECT_EQ(e->IsFloated(), c.floated);
        EXPECT_EQ(e->EstablishesBlockContext(), c.context);
    }
    EXPECT_TRUE(tree.Document->Root->EstablishesBlockContext());
}

// The box list keeps one box in its word and more in a vector, in the order they came.
TEST(GlimraElementTest, RenderItemListKeepsEveryBoxInOrder) {
    // Only the addresses matter, as no box is ever built here, so the list must not look into what
    // it holds. The alignment makes them resemble real object addresses, with the low three bits
    // zero.
    alignas(8) char storage[3][8];
    auto* boxes = reinterpret_cast<TGlimraRenderItem*>(storage);
    TGlimraRenderItemList list;
    EXPECT_TRUE(list.empty());
    // A null box is dropped and doesn't count towards the size.
    list.push_back(nullptr);
    EXPECT_EQ(list.size(), 0u);
    // One box fits the word, the second forces the move to a vector and the third is added to that
    // vector. All earlier entries are compared again after each step, so a box lost in the move
    // would show.
    for (size_t count = 1; count <= 3; ++count) {
        list.push_back(reinterpret_cast<TGlimraRenderItem*>(storage[count - 1]));
        ASSERT_EQ(list.size(), count);
        EXPECT_EQ(list.front(), boxes);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(list[i], reinterpret_cast<TGlimraRenderItem*>(storage[i]));
    }
    list.clear();
    EXPECT_TRUE(list.empty());
    // Uses a different box from the first one, so a leftover from before clear() can't pass for
    // it.
    list.push_back(reinterpret_cast<TGlimraRenderItem*>(storage[2]));
    EXPECT_EQ(list.front(), reinterpret_cast<TGlimraRenderItem*>(storage[2]));
}
