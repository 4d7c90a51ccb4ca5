#include "Glimra.Document.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.HtmlTag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gEvents;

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
    bool record(const std::string& what) {
        gEvents.push_back(what + " " + Name);
        return Handles;
    }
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
        hidden->Css().display = cdNone;
        box = make("box", false);
        link(root, {byName("f"), hidden, byName("c"), box, byName("e")});
        link(hidden, {byName("d")});
        link(box, {byName("a"), byName("b")});
        document.Root = root;
        gEvents.clear();
    }
    TFocusElement* make(const std::string& name, bool input) {
        auto* element = static_cast<TFocusElement*>(
            document.AddElement(std::make_unique<TFocusElement>(&document, name, input)));
        element->Css().display = cdBlock;
        return element;
    }
    static void link(TGlimraElement* parent, std::vector<TGlimraElement*> children) {
        for (TGlimraElement* child : children)
            parent->AppendChild(child);
    }
    TFocusElement* byName(const std::string& name) {
        for (const auto& element : document.Elements)
            if (static_cast<TFocusElement*>(element.get())->Name == name)
                return static_cast<TFocusElement*>(element.get());
        return nullptr;
    }
    std::string focused() const {
        return document.Focused ? static_cast<TFocusElement*>(document.Focused)->Name : "-";
    }

    TGlimraDocument document{nullptr};
    TFocusElement* root = nullptr;
    TFocusElement* hidden = nullptr;
    TFocusElement* box = nullptr;
};

} // namespace

TEST(GlimraDocumentInteractionTest, TabWalksDocumentOrderAndWraps) {
    struct Case {
        const char* start; // "-" for no focus
        bool forward;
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
    EXPECT_EQ(gEvents, (std::vector<std::string>{"focus c"}));
}

TEST(GlimraDocumentInteractionTest, InputGoesToTheFocusedElementOnly) {
    TFocusTree tree;
    EXPECT_FALSE(tree.document.KeyDown(13, 0));
    EXPECT_FALSE(tree.document.KeyPress("x"));
    EXPECT_FALSE(tree.document.FocusedDoubleClick());
    EXPECT_FALSE(tree.document.FocusedMouseMove(1, 2));
    EXPECT_TRUE(gEvents.empty());
    tree.document.SetFocusedElement(tree.byName("c"));
    EXPECT_TRUE(tree.document.KeyDown(9, 1));
    EXPECT_TRUE(tree.document.KeyPress("\xC3\xA9"));
    EXPECT_TRUE(tree.document.FocusedDoubleClick());
    tree.byName("c")->Handles = false;
    EXPECT_FALSE(tree.document.FocusedMouseMove(3, 4));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"focus c", "key 9 1 c", "press \xC3\xA9 c",
                                                 "double c", "move 3 4 c"}));
}

TEST(GlimraDocumentInteractionTest, MouseLeaveLetsHoverAndActiveGo) {
    TFocusTree tree;
    EXPECT_FALSE(tree.document.MouseLeave());
    tree.document.Hover = tree.byName("a");
    tree.document.Active = tree.byName("b");
    tree.byName("a")->Handles = false;
    EXPECT_TRUE(tree.document.MouseLeave());
    EXPECT_EQ(gEvents, (std::vector<std::string>{"leave a", "up b"}));
    EXPECT_EQ(tree.document.Hover, nullptr);
    EXPECT_EQ(tree.document.Active, nullptr);
}

TEST(GlimraDocumentInteractionTest, SetFocusedElementBlursThenFocuses) {
    TFocusTree tree;
    tree.document.SetFocusedElement(tree.byName("a"));
    tree.document.SetFocusedElement(tree.byName("a"));
    tree.document.SetFocusedElement(tree.byName("b"));
    tree.document.SetFocusedElement(nullptr);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"focus a", "blur a", "focus b", "blur b"}));
    EXPECT_EQ(tree.focused(), "-");
}
