/*
 * Drives a document's pointer, wheel, keyboard, focus and text selection calls and compares what
 * happens with expected strings. One kind of fixture is a hand-linked tree of elements whose
 * callbacks append to a list shared by the whole file. The other is a document parsed from a short
 * HTML string and laid out 800 px wide, whose fake container collects clicks, hover notices and
 * the cursor. Expected results there follow from box positions, so a change to a page's heights or
 * text also changes the points in the case tables. Where the steps of a table share one fixture,
 * each starts from the state the step before left, and their order matters.
 */
#include "Glimra.Document.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderItem.h"
#include "Glimra.ScrollView.h"
#include "Glimra.StringId.h"
#include "GlimraFakeContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Outlives each tree, since the elements write to it without owning it. TFocusTree empties it once
// its elements are linked, so a test that builds a tree starts with an empty log.
std::vector<std::string> gEvents;

// Logs each callback as text that ends in the element's own name, so one list shows both the order
// of the calls and who received them. Input decides whether the element can take the focus.
class TFocusElement : public TGlimraHtmlTag {
public:
    TFocusElement(TGlimraDocument* document, std::string name, bool input)
        : TGlimraHtmlTag(document), Name(std::move(name)), Input(input) {}
    bool AcceptsInput() const override { return Input; }
    void OnFocus() override { gEvents.push_back("focus " + Name); }
    void OnBlur() override { gEvents.push_back("blur " + Name); }
    bool OnMouseLeave() override { return record("leave"); }
    bool OnMouseUp(bool click) override { return record(click ? "up click" : "up"); }
    bool OnDoubleClick() override { return record("double"); }
    bool OnKeyDown(uint16_t key, uint32_t shift) override {
        return record("key " + std::to_string(key) + " " + std::to_string(shift));
    }
    bool OnKeyPress(std::string_view text) override { return record("press " + std::string(text)); }
    bool OnMouseMove(float x, float y) override {
        return record("move " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
    // Logs before answering, so an event appears in the list even when the element refuses it: a
    // move to 3, 4 on c with Handles false still logs "move 3 4 c".
    bool record(const std::string& what) {
        gEvents.push_back(what + " " + Name);
        return Handles;
    }
    // The answer of the mouse and key callbacks. Tests clear it to see whether a refusal travels
    // back through the document; focus and blur return nothing and ignore it.
    bool Handles = true;
    std::string Name;
    bool Input;
};

// Elements are created a, b, c, d, e, f, but linked as root(f, hidden(d), c, box(a, b), e):
// creation order is not document order, as after replacing a subtree's HTML.
struct TFocusTree {
    TFocusTree() {
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            make(name, true);
        root = make("root", false);
        hidden = make("hidden", false);
        // This box refuses input like root and box do, but d inside it accepts it. Only the
        // display value of its parent keeps d out of the focus order.
        hidden->GetCss().display = cdNone;
        box = make("box", false);
        link(root, {byName("f"), hidden, byName("c"), box, byName("e")});
        link(hidden, {byName("d")});
        link(box, {byName("a"), byName("b")});
        document.Root = root;
        // Drops whatever an earlier test left in the shared list.
        gEvents.clear();
    }
    // Hands the element over to the document and keeps a plain pointer, which is good for as long
    // as the document holds the element.
    TFocusElement* make(const std::string& name, bool input) {
        auto* element = static_cast<TFocusElement*>(
            document.AddElement(std::make_unique<TFocusElement>(&document, name, input)));
        // No style sheet is applied to this tree, so the display that the focus search looks at is
        // set by hand.
        element->GetCss().display = cdBlock;
        return element;
    }
    // The order of the list becomes the order of the siblings, and with it the order in which Tab
    // is expected to visit them.
    static void link(TGlimraElement* parent, std::vector<TGlimraElement*> children) {
        for (TGlimraElement* child : children)
            parent->AppendChild(child);
    }
    // The casts rely on the document holding nothing but TFocusElement objects, which make
    // provides. An unknown name gives nullptr, and SetFocusedElement takes that as a request to
    // clear the focus.
    TFocusElement* byName(const std::string& name) {
        for (const auto& element : document.Elements)
            if (static_cast<TFocusElement*>(element.get())->Name == name)
                return static_cast<TFocusElement*>(element.get());
        return nullptr;
    }
    // Gives "-" when nothing has the focus, the same mark that the case tables use.
    std::string focused() const {
        return document.Focused ? static_cast<TFocusElement*>(document.Focused)->Name : "-";
    }

    // Has no container and is never rendered, so focus, key and leave calls are tested here
    // without any boxes.
    TGlimraDocument document{nullptr};
    TFocusElement* root = nullptr;
    TFocusElement* hidden = nullptr;
    TFocusElement* box = nullptr;
};

// Prefers the id and falls back to the tag name, so that html and body, which carry no id in the
// test page, can still be told apart. Null gives "-".
std::string nameOf(const TGlimraElement* element) {
    if (!element)
        return "-";
    std::string id = element->GetAttribute("id", "");
    return id.empty() ? element->GetTagName() : id;
}

// Keeps the order it is given, which for clicks is the bubbling order, as in "c p body". An empty
// list gives an empty string.
std::string names(const std::vector<TGlimraElement*>& elements) {
    std::string out;
    for (const TGlimraElement* element : elements)
        out += (out.empty() ? "" : " ") + nameOf(element);
    return out;
}

// An element that takes input, for the focus rules of a press.
class TFieldElement : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    bool AcceptsInput() const override { return true; }
};

// Collects hover notices as text and supplies the one custom element of the page, x-field.
class TMouseContainer : public TGlimraFakeContainer {
public:
    // A move from q to c is logged as two entries, "left q" and then "entered c".
    void OnElementMouse(TGlimraElement* element, bool left) override {
        Mouse.push_back((left ? "left " : "entered ") + nameOf(element));
    }
    TGlimraElement* CreateElement(const std::string& tag, const TGlimraAttributeMap& attributes,
                                  TGlimraDocument* document) override {
        // A null answer leaves the tag to the document, which is how the div and p elements of the
        // page come about.
        if (tag != "x-field")
            return nullptr;
        auto* field = new TFieldElement(document);
        field->SetTagName(tag);
        // The attributes have to be copied by hand, or the field would have no id and
        // byId("field") would not find it.
        for (const auto& [name, value] : attributes)
            field->SetAttribute(name, value);
        return field;
    }
    std::vector<std::string> Mouse;
};

// Blocks at fixed heights, 800 px wide, no margins:
//   p 0-100 holding c 0-20 (cursor pointer); q 100-200; a 200-240 holding b 200-220;
//   field 240-260; s 260-310, scrolling 200 px of content vertically; h 310-350, scrolling
//   only sideways.
constexpr const char* kMouseHtml =
    "<style>body,p{margin:0} div,p,x-field{display:block} x-field{height:20px}</style>"
    "<body><div id=p style='height:100px'><p id=c style='height:20px;cursor:pointer'></p></div>"
    "<div id=q style='height:100px'></div>"
    "<div id=a style='height:40px'><div id=b style='height:20px'></div></div>"
    "<x-field id=field></x-field>"
    "<div id=s style='height:50px;overflow:auto'><div id=t style='height:200px'></div></div>"
    "<div id=h style='height:40px;overflow-x:auto;overflow-y:hidden'>"
    "<div id=w style='width:2000px;height:40px'></div></div></body>";

struct TMouseDocument {
    TMouseDocument() {
        document = TGlimraDocument::CreateFromString(kMouseHtml, &container, {}, "");
        document->Render(800);
    }
    // Reads the hover state back from the elements themselves instead of from the notices. The
    // result follows the order of document->Elements, so on this page it runs from html down to
    // the innermost hovered box.
    std::string hovered() const {
        std::vector<TGlimraElement*> out;
        for (const auto& element : document->Elements)
            if (auto* tag = dynamic_cast<TGlimraHtmlTag*>(element.get()))
                if (std::count(tag->StateIds.begin(), tag->StateIds.end(), sidHover))
                    out.push_back(tag);
        return names(out);
    }
    TGlimraElement* byId(const char* id) const { return document->GetElementById(id); }

    // Declared before the document so that it is destroyed after it; the document is given a
    // pointer to it.
    TMouseContainer container;
    std::unique_ptr<TGlimraDocument> document;
};

} // namespace

// Hover covers the element under the pointer and its ancestors, while the container is told about
// the innermost one only. Going from c to p therefore takes just c out of the chain, yet reports
// both "left c" and "entered p".
TEST(GlimraDocumentInteractionTest, HoverFollowsBothAncestorChains) {
    struct Case {
        const char* name;
        float y;
        bool changed;
        const char* hovered; // elements in document order
        std::vector<std::string> mouse;
        const char* cursor;
    };
    // All steps run on one fixture. "Within the parent" reports no change only because the step
    // before has already put the pointer on p.
    const Case steps[] = {
        {"into the child", 10, true, "html body p c", {"entered c"}, "pointer"},
        {"to its parent", 50, true, "html body p", {"left c", "entered p"}, "auto"},
        {"within the parent", 60, false, "html body p", {}, "auto"},
        {"to a sibling", 150, true, "html body q", {"left p", "entered q"}, "auto"},
        {"back into the child", 5, true, "html body p c", {"left q", "entered c"}, "pointer"},
    };
    TMouseDocument fixture;
    for (const Case& step : steps) {
        SCOPED_TRACE(step.name);
        fixture.container.Mouse.clear();
        // Cleared so that the check sees a cursor set by this very step. It is expected even when
        // the hover does not change: the move to 60 answers false and still sets "auto".
        fixture.container.Cursor.clear();
        EXPECT_EQ(fixture.document->MouseOver(300, step.y, 300, step.y), step.changed);
        EXPECT_EQ(fixture.hovered(), step.hovered);
        EXPECT_EQ(fixture.container.Mouse, step.mouse);
        EXPECT_EQ(fixture.container.Cursor, step.cursor);
    }
}

// A click needs press and release on one ancestor chain, in either direction, and starts at the
// element released on. Pressing a at 230 and releasing on its child b at 210 offers the click to
// b, a and body; the other way round it goes to a and body.
TEST(GlimraDocumentInteractionTest, ReleaseOnTheSameChainClicks) {
    struct Case {
        const char* name;
        float down, up;
        TGlimraClickTrigger trigger;
        // The second press of a double click offers no click, even with the trigger set to press,
        // and its release offers none either.
        bool doubleClick;
        const char* onPress; // elements offered to the container's click, bubbling up
        const char* onRelease;
    };
    const Case cases[] = {
        {"press and release on one box", 10, 15, ctOnRelease, false, "", "c p body"},
        {"release on the pressed box's child", 230, 210, ctOnRelease, false, "", "b a body"},
        {"release on the pressed box's parent", 210, 230, ctOnRelease, false, "", "a body"},
        {"release on another box", 50, 150, ctOnRelease, false, "", ""},
        {"release on a sibling's child", 150, 10, ctOnRelease, false, "", ""},
        {"trigger on press", 10, 15, ctOnPress, false, "c p body", ""},
        {"second press of a double click", 10, 15, ctOnPress, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMouseDocument fixture;
        // Has to be set before the press, because ctOnPress takes effect during MouseDown.
        fixture.container.ClickTrigger = c.trigger;
        fixture.document->MouseDown(300, c.down, 300, c.down, c.doubleClick);
        EXPECT_EQ(names(fixture.container.Clicks), c.onPress);
        EXPECT_EQ(fixture.document->MouseDownY, c.down);
        // Emptied between press and release, so a click that comes at the wrong moment shows up in
        // the wrong column.
        fixture.container.Clicks.clear();
        fixture.document->MouseUp(300, c.up, 300, c.up);
        EXPECT_EQ(names(fixture.container.Clicks), c.onRelease);
        // The release lets go of the pressed element in each case, also when it lands on another
        // box and no click follows.
        EXPECT_EQ(fixture.document->Active, nullptr);
    }
}

// Each case starts with the focus on field. A press at 50 hits p and one at 590 lies below the
// last box, which ends at 350; both take the focus away, and only the press on field itself keeps
// it.
TEST(GlimraDocumentInteractionTest, PressOutsideAnInputClearsTheFocus) {
    struct Case {
        const char* name;
        float y;
        const char* focused;
        const char* active;
    };
    const Case cases[] = {
        {"a plain box", 50, "-", "p"},
        {"empty space below the page", 590, "-", "-"},
        {"an element that takes input", 250, "field", "field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMouseDocument fixture;
        fixture.document->SetFocusedElement(fixture.byId("field"));
        // True even at 590, where no element is hit and Active stays null.
        EXPECT_TRUE(fixture.document->MouseDown(300, c.y, 300, c.y, false));
        EXPECT_EQ(nameOf(fixture.document->FocusedElement()), c.focused);
        EXPECT_EQ(nameOf(fixture.document->Active), c.active);
    }
}

// A delta of 120 stands for 40 px, and a negative one scrolls towards the end. After -120 the box
// s is at 40; -360 would add 120, but 200 px of content in a 50 px box stops it at 150.
TEST(GlimraDocumentInteractionTest, WheelScrollsTheNearestBoxThatCanMove) {
    TMouseDocument fixture;
    TGlimraScrollView* vertical = fixture.byId("s")->FirstRenderItem()->ScrollView();
    TGlimraScrollView* sideways = fixture.byId("h")->FirstRenderItem()->ScrollView();
    // Both views are read after each step, so the test cannot go on without them.
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(sideways, nullptr);
    struct Case {
        const char* name;
        float y;
        int32_t delta;
        // False when nothing moved, be it that the box is already at its end or that no scrolling
        // box lies under the pointer.
        bool handled;
        // Positions of s and h after the step. Both are compared each time, so a turn of the wheel
        // that moves the wrong box is noticed.
        float scrollY, scrollX;
    };
    // The offsets carry over from step to step: from 150, a notch forward gives 110 and half a
    // notch 90. That 90 then stays while h moves sideways to 40.
    const Case steps[] = {
        {"a notch back scrolls down 40 px", 270, -120, true, 40, 0},
        {"three notches stop at the end", 270, -360, true, 150, 0},
        {"at the end nothing above can move", 270, -120, false, 150, 0},
        {"a notch forward scrolls up 40 px", 270, 120, true, 110, 0},
        {"half a notch is 20 px", 270, 60, true, 90, 0},
        {"a box without overflow has no scrolling ancestor", 50, -120, false, 90, 0},
        {"a sideways box scrolls sideways", 330, -120, true, 90, 40},
        {"below the page", 590, -120, false, 90, 40},
    };
    for (const Case& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(fixture.document->MouseWheel(300, step.y, step.delta), step.handled);
        EXPECT_EQ(vertical->GetScrollY(), step.scrollY);
        EXPECT_EQ(sideways->GetScrollX(), step.scrollX);
    }
}

TEST(GlimraDocumentInteractionTest, PointerOperationsNeedARenderTree) {
    TMouseContainer container;
    // Built directly and given no HTML, so there are no boxes to hit. Each call has to answer
    // false and leave the container alone.
    TGlimraDocument document(&container);
    EXPECT_FALSE(document.MouseOver(1, 1, 1, 1));
    EXPECT_FALSE(document.MouseDown(1, 1, 1, 1, false));
    EXPECT_FALSE(document.MouseUp(1, 1, 1, 1));
    EXPECT_FALSE(document.MouseWheel(1, 1, -120));
    EXPECT_TRUE(container.Cursor.empty());
    EXPECT_TRUE(container.Mouse.empty());
}

// The expected order is f, c, a, b, e. It is the order of the tree with d left out, and differs
// from the creation order a to f.
TEST(GlimraDocumentInteractionTest, TabWalksDocumentOrderAndWraps) {
    struct Case {
        const char* start; // "-" for no focus
        // Without a focus, a forward step begins at the first focusable element, f, and a backward
        // step at the last, e.
        bool forward;
        // Without wrapping, a step past either end answers false and leaves the focus where it
        // was; with it, e leads on to f and f back to e.
        bool wrap;
        bool moved;
        const char* expected;
    } cases[] = {
        {"-", true, false, true, "f"},   {"f", true, false, true, "c"},
        {"c", true, false, true, "a"},   {"b", true, false, true, "e"},
        {"e", true, false, false, "e"},  {"e", true, true, true, "f"},
        {"-", false, false, true, "e"},  {"a", false, false, true, "c"},
        {"c", false, false, true, "f"},  {"f", false, false, false, "f"},
        {"f", false, true, true, "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.forward ? " next" : " previous") +
                     (c.wrap ? " wrap" : ""));
        TFocusTree tree;
        if (std::string(c.start) != "-")
            tree.document.SetFocusedElement(tree.byName(c.start));
        bool moved = c.forward ? tree.document.FocusNext(c.wrap)
                               : tree.document.FocusPrevious(c.wrap);
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(tree.focused(), c.expected);
    }
}

TEST(GlimraDocumentInteractionTest, OnlyFocusableElementsAndTheFocusedOneRoundTheWrap) {
    TFocusTree tree;
    // The list leaves out d, which goes on accepting input and is then the only candidate until c
    // is switched on again.
    for (const char* name : {"a", "b", "c", "e", "f"})
        tree.byName(name)->Input = false;
    EXPECT_FALSE(tree.document.FocusNext(true)); // "d" is under display none
    EXPECT_EQ(tree.focused(), "-");
    tree.byName("c")->Input = true;
    EXPECT_TRUE(tree.document.FocusNext(false));
    // The focused element itself ends the wrapped search.
    EXPECT_TRUE(tree.document.FocusNext(true));
    EXPECT_EQ(tree.focused(), "c");
    EXPECT_TRUE(tree.document.FocusPrevious(true));
    EXPECT_EQ(tree.focused(), "c");
    // A single event: when the search comes round to the element that already has the focus it
    // answers true, but neither blurs nor focuses it again.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"focus c"}));
}

TEST(GlimraDocumentInteractionTest, InputGoesToTheFocusedElementOnly) {
    TFocusTree tree;
    // With no focus each call answers false and no element hears of it, not even the root.
    EXPECT_FALSE(tree.document.KeyDown(13, 0));
    EXPECT_FALSE(tree.document.KeyPress("x"));
    EXPECT_FALSE(tree.document.FocusedDoubleClick());
    EXPECT_FALSE(tree.document.FocusedMouseMove(1, 2));
    EXPECT_TRUE(gEvents.empty());
    tree.document.SetFocusedElement(tree.byName("c"));
    EXPECT_TRUE(tree.document.KeyDown(9, 1));
    // The two bytes are one character in UTF-8 and have to reach the element together, unchanged.
    EXPECT_TRUE(tree.document.KeyPress("\xC3\xA9"));
    EXPECT_TRUE(tree.document.FocusedDoubleClick());
    // From here c refuses events. The call must pass the refusal on, although the event itself is
    // still delivered and logged.
    tree.byName("c")->Handles = false;
    EXPECT_FALSE(tree.document.FocusedMouseMove(3, 4));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"focus c", "key 9 1 c", "press \xC3\xA9 c",
                                                 "double c", "move 3 4 c"}));
}

// Hover and Active are set by hand to two different elements, so the log shows that each gets its
// own callback: first the leave, then a release that does not count as a click.
TEST(GlimraDocumentInteractionTest, MouseLeaveLetsHoverAndActiveGo) {
    TFocusTree tree;
    // Nothing is hovered or pressed yet, so there is nothing to let go and the answer is false.
    EXPECT_FALSE(tree.document.MouseLeave());
    tree.document.Hover = tree.byName("a");
    tree.document.Active = tree.byName("b");
    // With a refusing, the true answer expected below cannot come from a's callback.
    tree.byName("a")->Handles = false;
    EXPECT_TRUE(tree.document.MouseLeave());
    EXPECT_EQ(gEvents, (std::vector<std::string>{"leave a", "up b"}));
    EXPECT_EQ(tree.document.Hover, nullptr);
    EXPECT_EQ(tree.document.Active, nullptr);
}

TEST(GlimraDocumentInteractionTest, SetFocusedElementBlursThenFocuses) {
    TFocusTree tree;
    tree.document.SetFocusedElement(tree.byName("a"));
    // Focusing the same element again must do nothing; the log holds one "focus a" and no blur in
    // between.
    tree.document.SetFocusedElement(tree.byName("a"));
    tree.document.SetFocusedElement(tree.byName("b"));
    tree.document.SetFocusedElement(nullptr);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"focus a", "blur a", "focus b", "blur b"}));
    EXPECT_EQ(tree.focused(), "-");
}

namespace {

// Three lines 20 px high, every byte 10 px wide; the middle line cannot be selected.
constexpr const char* kSelectHtml =
    "<style>body,p{margin:0} p{line-height:20px}</style><body><p>one two</p>"
    "<p style='user-select:none'>skip</p><p>three</p></body>";

// Shows which text elements are selected, not which characters: a drag over the last two letters
// of "one" still lists "one". The space between two words is an element of its own and appears as
// " ".
std::string selectedTexts(const TGlimraDocument& document) {
    std::string out;
    for (const auto& element : document.Elements)
        if (document.Selected.count(element.get())) {
            std::string text;
            element->GetText(text);
            out += (out.empty() ? "" : "|") + text;
        }
    return out;
}

// Gives "-" for a null element, which keeps it apart from an element with empty text.
std::string textOf(TGlimraElement* element) {
    std::string text = "-";
    if (element) {
        text.clear();
        element->GetText(text);
    }
    return text;
}

} // namespace

// A double click selects the whole text element it hits, and a drag afterwards extends that by
// whole elements. Anchor and focus are kept in document order whichever way the drag goes: from
// "two" back to "one", the anchor is "one" and the focus is "two" at offset 3.
TEST(GlimraDocumentInteractionTest, DoubleClickSelectsWholeTextElements) {
    struct Case {
        const char* name;
        float x, y;           // double click
        float dragX, dragY;   // then a drag there, when dragX >= 0
        bool selected;
        const char* texts;
        const char* anchor;
        const char* focus;
        // The length of the focus text, as whole elements are selected: 3 for "one", 5 for
        // "three", and 0 without a selection.
        int32_t focusOffset;
    };
    // On the first line "two" spans 40-70, so 45 hits it, while 35 falls on the space before it
    // and selects nothing.
    const Case cases[] = {
        {"a word", 5, 10, -1, 0, true, "one", "one", "one", 3},
        {"white space", 35, 10, -1, 0, false, "", "-", "-", 0},
        {"below the text", 300, 300, -1, 0, false, "", "-", "-", 0},
        {"dragged forward past an unselectable line", 45, 10, 5, 50, true, "two|three", "two",
         "three", 5},
        {"dragged backward", 45, 10, 5, 10, true, "one| |two", "one", "two", 3},
        {"dragged to the right of a line takes the nearest text", 5, 50, 400, 10, true,
         "two|three", "two", "three", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(kSelectHtml, &container, {}, "");
        document->Render(800);
        EXPECT_EQ(document->SelectTextAt(c.x, c.y), c.selected);
        // A negative dragX marks the cases that stop after the double click.
        if (c.dragX >= 0) {
            EXPECT_TRUE(document->ExtendElementSelection(c.dragX, c.dragY));
        }
        EXPECT_EQ(selectedTexts(*document), c.texts);
        EXPECT_EQ(document->HasSelection(), c.selected);
        EXPECT_EQ(textOf(document->AnchorElement), c.anchor);
        EXPECT_EQ(textOf(document->FocusElement), c.focus);
        EXPECT_EQ(document->AnchorOffset, 0);
        EXPECT_EQ(document->FocusOffset, c.focusOffset);
        EXPECT_EQ(document->Selecting, c.selected);
    }
}

TEST(GlimraDocumentInteractionTest, SelectAllSkipsUnselectableTextAndClearEmpties) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(kSelectHtml, &container, {}, "");
    document->Render(800);
    EXPECT_FALSE(document->ExtendElementSelection(5, 10)); // no double click yet
    document->SelectAll();
    EXPECT_EQ(selectedTexts(*document), "one| |two|three");
    EXPECT_EQ(textOf(document->FocusElement), "three");
    EXPECT_EQ(document->FocusOffset, 5);
    // Starts at -1 so that a call that fails to write the range does not pass the checks.
    int32_t start = -1, end = -1;
    EXPECT_TRUE(document->GetSelectionRange(document->FocusElement, start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    document->ClearSelection();
    EXPECT_FALSE(document->HasSelection());
    EXPECT_EQ(document->AnchorElement, nullptr);
    // Without an anchor the index is -1, matching the null element.
    EXPECT_EQ(document->AnchorIndex, -1);
}

// The separator depends on what lies between two texts: a tab between cells of one row, a line
// break between rows or paragraphs. The unselectable paragraph adds no empty line, so the copy is
// "one\nthree".
TEST(GlimraDocumentInteractionTest, SelectedTextJoinsCellsWithTabsAndBlocksWithNewLines) {
    struct Case {
        const char* name;
        const char* html; // inside the body; everything is selected
        const char* text;
    };
    const Case cases[] = {
        {"two cells of one row", "<table><tr><td>a</td><td>b</td></tr></table>", "a\tb"},
        {"cells of two rows", "<table><tr><td>a</td></tr><tr><td>b</td></tr></table>",
         "a\nb"},
        {"two paragraphs, spaces collapsed", "<p>one  two</p><p>three</p>", "one two\nthree"},
        {"an unselectable paragraph between", "<p>one</p><p style='user-select:none'>x</p>"
         "<p>three</p>", "one\nthree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(
            std::string("<style>body,p{margin:0}</style><body>") + c.html + "</body>", &container,
            {}, "");
        document->Render(800);
        EXPECT_EQ(document->GetSelectedText(), "");
        document->SelectAll();
        EXPECT_EQ(document->GetSelectedText(), c.text);
    }
}

TEST(GlimraDocumentInteractionTest, DragSelectionsStartAndEndAtCharacters) {
    // Glyphs are 10 px; "one" spans 0-30, " " 30-40, "two" 40-70 on the line at 0-20, "three"
    // is on the line at 40-60 below the unselectable one.
    struct Case {
        const char* name;
        float pressX, pressY, dragX, dragY;
        const char* texts;
        const char* copied;
    };
    // A point goes to the nearest gap between characters. In "one", 14 gives offset 1 and 26 gives
    // 3, so "ne" is copied. A point exactly half way through a glyph takes the gap before it: 25
    // in "three" gives 2, which copies "th" or, coming from the end, "ree".
    const Case cases[] = {
        {"inside one word", 14, 10, 26, 10, "one", "ne"},
        {"into the next word", 12, 10, 56, 10, "one| |two", "ne tw"},
        {"backwards", 56, 10, 12, 10, "one| |two", "ne tw"},
        {"right of the line takes the nearest text's end", 12, 10, 400, 10, "one| |two", "ne two"},
        {"past the unselectable line", 12, 10, 25, 50, "one| |two|three", "ne two\nth"},
        {"a press below the text starts at the nearest", 400, 300, 25, 50, "three", "ree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(kSelectHtml, &container, {}, "");
        document->Render(800);
        // Without a press first there is no start to extend from, so the drag is refused.
        EXPECT_FALSE(document->ExtendSelection(c.dragX, c.dragY, c.dragX, c.dragY));
        document->BeginSelection(c.pressX, c.pressY, c.pressX, c.pressY);
        EXPECT_TRUE(document->Selecting);
        EXPECT_TRUE(document->ExtendSelection(c.dragX, c.dragY, c.dragX, c.dragY));
        // The same point again leaves the selection as it is, and the answer is false.
        EXPECT_FALSE(document->ExtendSelection(c.dragX, c.dragY, c.dragX, c.dragY));
        EXPECT_EQ(selectedTexts(*document), c.texts);
        EXPECT_EQ(document->GetSelectedText(), c.copied);
    }
}

// Records the stretches of text that are painted highlighted, as "x0-x1".
class THighlightContainer : public TGlimraFakeContainer {
public:
    // Records each filled rectangle whatever its colour, so it suits only a page that paints no
    // backgrounds of its own.
    void FillRect(TGlimraDrawHandle, const TGlimraPosition& rect, TGlimraWebColor) override {
        Highlights += (Highlights.empty() ? "" : " ") + std::to_string(int(rect.x)) + "-" +
                      std::to_string(int(rect.x + rect.width));
    }
    std::string Highlights;
};

TEST(GlimraDocumentInteractionTest, UnselectableTextAtADragEndHoldsNoRange) {
    // Glyphs are 10 px: "one" 0-30, " " 30-40, "skip" 40-80 (unselectable), " " 80-90, "two"
    // 90-120. Ranges are listed per text element as "[start,end)", "-" when none.
    struct Case {
        const char* name;
        float pressX, dragX;
        const char* ranges;
        // The selected spaces at 30-40 and 80-90 are not painted, which is why a stretch ends with
        // the word at 30 although the space after it holds [0,1).
        const char* highlights;
        // The spaces on both sides of the unselectable span are copied as one, as in "ne t".
        const char* copied;
    };
    // Five entries per string, for "one", a space, "skip", a space and "two". A press at 29 rounds
    // to offset 3, the end of "one", so that word holds no range and is listed as "-"; a press at
    // 12 rounds to 1 and gives [1,3).
    const Case cases[] = {
        {"ending inside the span", 12, 55, "[1,3) [0,1) - - -", "10-30", "ne "},
        {"starting inside the span", 55, 105, "- - - [0,1) [0,1)", "90-100", "t"},
        {"across the span", 12, 105, "[1,3) [0,1) - [0,1) [0,1)", "10-30 90-100", "ne t"},
        {"from the end of a word", 29, 105, "- [0,1) - [0,1) [0,1)", "90-100", "t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THighlightContainer container;
        auto document = TGlimraDocument::CreateFromString(
            "<body><p>one <span style='user-select:none'>skip</span> two</p></body>", &container,
            {}, "body,p{margin:0} p{line-height:20px}");
        document->Render(800);
        document->BeginSelection(c.pressX, 10, c.pressX, 10);
        EXPECT_TRUE(document->ExtendSelection(c.dragX, 10, c.dragX, 10));
        std::string ranges;
        for (const auto& element : document->Elements) {
            if (!element->IsText())
                continue;
            int32_t start = -1, end = -1;
            bool selected = document->GetSelectionRange(element.get(), start, end);
            // For text outside the selection the call must still write both ends as 0, not leave
            // the -1 set above.
            if (!document->Selected.count(element.get())) {
                EXPECT_EQ(start, 0);
                EXPECT_EQ(end, 0);
            }
            ranges +=
                std::string(ranges.empty() ? "" : " ") +
                (selected ? "[" + std::to_string(start) + "," + std::to_string(end) + ")" : "-");
        }
        EXPECT_EQ(ranges, c.ranges);
        // The highlights are gathered while drawing, so this has to come after the selection and
        // before the check.
        document->Draw(0, 0, 0, {0, 0, 800, 600});
        EXPECT_EQ(container.Highlights, c.highlights);
        EXPECT_EQ(document->GetSelectedText(), c.copied);
    }
}

// Offsets count from the start of the word, not of its line. The point (16, 30) is on "def", which
// begins at 3, and 16 px rounds to two characters more, giving 5. Points left or right of a line
// take its start or end: 6 and 8 for "gh".
TEST(GlimraDocumentInteractionTest, CharacterOffsetsFollowTheLineFragments) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(
        "<style>body,p{margin:0} p{line-height:20px; width:30px; overflow-wrap:anywhere}</style>"
        "<p id=p>abcdefgh</p>",
        &container, {}, "");
    document->Render(800);
    TGlimraElement* paragraph = document->GetElementById("p");
    ASSERT_NE(paragraph, nullptr);
    ASSERT_FALSE(paragraph->Children().empty());
    TGlimraElement* word = paragraph->Children().front();
    // "abc", "def" and "gh" on three lines.
    const struct {
        float x, y;
        int32_t offset;
    } cases[] = {{4, 10, 0},  {16, 10, 2}, {16, 30, 5}, {29, 30, 6},
                 {-5, 50, 6}, {90, 50, 8}, {16, 500, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(document->CharOffsetAtPoint(word, c.x, c.y), c.offset);
    }
    // The paragraph is not text itself, so it gives 0 where the word gives 2 for the same point.
    EXPECT_EQ(document->CharOffsetAtPoint(paragraph, 16, 10), 0);
}

// The new text comes after "two" in document->Elements but before it in the tree. Selection has to
// go by the tree, or the copied text would begin with the second paragraph.
TEST(GlimraDocumentInteractionTest, SelectionFollowsTheTreeAfterReplacedHtml) {
    // The first paragraph's new text is made after the second one's.
    struct Case {
        const char* name;
        int kind; // 0 select all, 1 drag, 2 double click then drag
        float fromX, fromY, toX, toY;
        const char* copied;
    };
    // Both directions of a drag must copy the same text: 12 is offset 1 in "new" and 22 is offset
    // 2 in "two", which leaves "ew text" and "tw".
    const Case cases[] = {
        {"select all", 0, 0, 0, 0, 0, "new text\ntwo"},
        {"drag from the new text into the next paragraph", 1, 12, 10, 22, 30, "ew text\ntw"},
        {"drag backwards from the next paragraph", 1, 22, 30, 12, 10, "ew text\ntw"},
        {"whole words dragged backwards", 2, 5, 30, 5, 10, "new text\ntwo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(
            "<style>body,p{margin:0} p{line-height:20px}</style>"
            "<body><p id=a>old</p><p id=b>two</p></body>",
            &container, {}, "");
        document->Render(800);
        document->SetElementHtml(document->GetElementById("a"), "<b>new</b> text");
        // Lays the page out again so that the points below meet the boxes of the new text.
        document->Render(800);
        if (c.kind == 0) {
            document->SelectAll();
        } else if (c.kind == 1) {
            document->BeginSelection(c.fromX, c.fromY, c.fromX, c.fromY);
            EXPECT_TRUE(document->ExtendSelection(c.toX, c.toY, c.toX, c.toY));
        } else {
            EXPECT_TRUE(document->SelectTextAt(c.fromX, c.fromY));
            EXPECT_TRUE(document->ExtendElementSelection(c.toX, c.toY));
        }
        EXPECT_EQ(document->GetSelectedText(), c.copied);
    }
}
