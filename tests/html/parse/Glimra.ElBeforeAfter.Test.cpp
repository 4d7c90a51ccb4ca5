// ::before and ::after boxes: the content value turned into children, kept when it does not
// change, replaced (and the old children kept alive until the next layout) when it does.

#include "Glimra.ElBeforeAfter.h"

#include "Glimra.Document.h"
#include "Glimra.ElImage.h"
#include "GlimraFakeContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a page with one style sheet and lays it out, then reaches the generated boxes through
// their host element.
struct TPage {
    // Must outlive the document, which keeps using it; members are destroyed in reverse order.
    TGlimraFakeContainer container;
    std::unique_ptr<TGlimraDocument> document;

    TPage(const std::string& body, const std::string& css) {
        document = TGlimraDocument::CreateFromString("<html><head><style>" + css +
                                                         "</style></head><body>" + body +
                                                         "</body></html>",
                                                     &container, "", "");
        // Gives the boxes render items and settles the first layout, so that a later LayoutPending
        // comes from the test's own changes.
        document->Render(800);
    }
    TGlimraHtmlTag& host(const char* id = "h") {
        auto* element = dynamic_cast<TGlimraHtmlTag*>(document->GetElementById(id));
        EXPECT_NE(element, nullptr);
        return *element;
    }
    // Null when the host has no such box, since a dynamic_cast of null is null.
    TGlimraElBeforeAfterBase* before(const char* id = "h") {
        return dynamic_cast<TGlimraElBeforeAfterBase*>(host(id).GetBeforeBox(false));
    }
    TGlimraElBeforeAfterBase* after(const char* id = "h") {
        return dynamic_cast<TGlimraElBeforeAfterBase*>(host(id).GetAfterBox(false));
    }
    // The host's rules applied again, as a restyle does.
    void restyle(const char* id = "h") {
        // The rules go first so that the style is computed from their values. No layout follows,
        // which lets a test look at the retired children before Render drops them.
        host(id).ApplyMatchedRules();
        host(id).ComputeStyle(true);
    }
};

// "text|_|img:src" for the children: words as they are, white space as _, images by src.
std::string describe(const TGlimraElement* box) {
    if (!box)
        return "(no box)";
    std::string text;
    for (TGlimraElement* child : box->Children()) {
        if (!text.empty())
            text += "|";
        if (auto* image = dynamic_cast<TGlimraElImage*>(child)) {
            text += "img:" + image->Src;
            // The mark breaks the comparison with the expected text when a generated image has
            // another display value.
            if (image->Css().display != cdInlineBlock)
                text += "(not inline-block)";
        } else if (child->IsWhiteSpace()) {
            // Read into a string of its own, because the comparison needs this child's text alone.
            std::string space;
            child->GetText(space);
            // White space other than a single space shows as "ws", so it cannot pass for a plain
            // space.
            text += space == " " ? "_" : "ws";
        } else {
            // GetText appends, so the text gathered from earlier children stays in place.
            child->GetText(text);
        }
    }
    return text;
}

} // namespace

TEST(GlimraElBeforeAfterTest, TurnsContentIntoChildren) {
    // The raw strings hand the backslashes to the CSS parser unchanged. An escape takes at most
    // six hex digits: \0000410 is 000041, the letter A, followed by a plain 0. Zero, surrogates
    // and values past 10FFFF become U+FFFD, the bytes EF BF BD. In 'it''s' the quotes close one
    // string and open another, hence two children.
    struct TCase {
        const char* name;
        std::string content;
        std::string children;
    } cases[] = {
        {"words and single spaces", R"("a b")", "a|_|b"},
        {"two spaces are two elements", R"("a  b")", "a|_|_|b"},
        {"a hex escape eats one space", R"("\26 x")", "&x"},
        {"the zero escape", R"("\0")", "\xEF\xBF\xBD"},
        {"past the last code point", R"("\110000")", "\xEF\xBF\xBD"},
        {"a surrogate", R"("\D800 ")", "\xEF\xBF\xBD"},
        {"six digits at most", R"("\0000410")", "A0"},
        {"escaped quote and backslash", R"("x\"y\\z")", "x\"y\\z"},
        {"single quotes", R"('it''s')", "it|s"},
        {"an escaped letter", R"("\q")", "q"},
        {"strings side by side", R"("a" "b")", "a|b"},
        {"open-quote alone", "open-quote", ""},
        {"quotes dropped around strings", R"(open-quote "x" close-quote)", "x"},
        {"none", "none", ""},
        {"an unknown function", R"(foo(bar) "y")", "y"},
        {"bare words are dropped", R"(hello "y" world)", "y"},
        {"attr of the host", R"(attr(title) "!")", "T1|!"},
        {"attr is case-insensitive", R"(ATTR( TITLE ))", "T1"},
        {"a missing attribute", R"(attr(lang))", ""},
        {"url with quotes", R"(url("pic.png"))", "img:pic.png"},
        {"url without quotes", "url(a.gif)", "img:a.gif"},
        {"var() expanded", R"(var(--mark) "z")", "m|z"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The title attribute serves the attr() cases and --mark on the root serves the var()
        // case.
        TPage page("<p id=h title=T1>x</p>",
                   ":root { --mark: \"m\" } #h::before { content: " + c.content + " }");
        TGlimraElBeforeAfterBase* box = page.before();
        if (c.children.empty() && !box)
            continue; // no box at all is as good as an empty one
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(describe(box), c.children);
        EXPECT_EQ(box->GetTagId(), 152);
    }
}

TEST(GlimraElBeforeAfterTest, FormatsCounters) {
    // The outer list counts a as 1 and b as 2. The inner ol resets the counter in a new scope, so
    // c sees 2 and 1, and d sees 2 and 2, which lower-alpha writes as b-b. A counters() result is
    // one child, while the string ". " after counter() adds a word and a space of its own.
    TPage page("<ol><li id=a>x</li><li id=b>y<ol><li id=c>z</li><li id=d>w</li></ol></li></ol>",
               "ol { counter-reset: item } li { counter-increment: item }"
               "#a::before { content: counter(item) }"
               "#b::before { content: counter(item, upper-roman) \". \" }"
               "#c::before { content: counters(item, \".\") }"
               "#d::after { content: counters(item, \"-\", lower-alpha) }");
    EXPECT_EQ(describe(page.before("a")), "1");
    EXPECT_EQ(describe(page.before("b")), "II|.|_");
    EXPECT_EQ(describe(page.before("c")), "2.1");
    EXPECT_EQ(describe(page.after("d")), "b-b");
}

TEST(GlimraElBeforeAfterTest, SameContentKeepsTheChildren) {
    TPage page("<p id=h>x</p>", "#h::after { content: \"a b\" }");
    TGlimraElBeforeAfterBase* box = page.after();
    ASSERT_NE(box, nullptr);
    // A copy, so the later comparison shows that the very same elements are still there, not just
    // equal text.
    const TGlimraElementList first = box->Children();
    ASSERT_EQ(first.size(), 3u);
    page.restyle();
    page.restyle();
    EXPECT_EQ(box->Children(), first);
    EXPECT_TRUE(box->Retired.empty());
    EXPECT_FALSE(page.document->LayoutPending);
}

TEST(GlimraElBeforeAfterTest, ARuleWithoutContentLeavesEarlierContent) {
    // The three rules match the same box. The id rule is the most specific, so neither the class
    // rule, which sets just a color, nor the content: normal of the type rule may remove its text.
    TPage page("<p id=h class=c>x</p>",
               "#h::before { content: \"kept\" } .c::before { color: red }"
               "p::before { content: normal }");
    EXPECT_EQ(describe(page.before()), "kept");
    // ContentText keeps the value as written, quotes included, while the children hold the bare
    // text.
    EXPECT_EQ(page.before()->ContentText, "\"kept\"");
}

TEST(GlimraElBeforeAfterTest, AttributeChangesReplaceTheChildren) {
    TPage page("<p id=h title=one>x</p>", "#h::before { content: attr(title) }");
    TGlimraElBeforeAfterBase* box = page.before();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(describe(box), "one");
    // Kept to tell whether later restyles reuse this child or replace it.
    TGlimraElement* old = box->Children().front();

    // The same value under attr() is looked at again but changes nothing.
    page.restyle();
    EXPECT_EQ(box->Children().front(), old);
    EXPECT_FALSE(page.document->LayoutPending);

    page.host().SetAttribute("title", "two words");
    page.restyle();
    EXPECT_EQ(describe(box), "two|_|words");
    // One word was replaced, so one element is retired. The box owns it now, which keeps the old
    // pointer valid for the next check.
    ASSERT_EQ(box->Retired.size(), 1u);
    EXPECT_EQ(box->Retired.front().get(), old);
    // New children have no render items yet, so the document has to be laid out again.
    EXPECT_TRUE(page.document->LayoutPending);

    // An attribute that went away leaves the last children.
    page.host().SetAttribute("title", "");
    page.restyle();
    EXPECT_EQ(describe(box), "two|_|words");
}

TEST(GlimraElBeforeAfterTest, OldBoxesStayUsableUntilTheNextLayout) {
    // The zero margins put the word at the page's top left corner, where the point (5, 5) hits it.
    TPage page("<p id=h title=one style='margin:0'>x</p>",
               "body { margin: 0 } #h::before { content: attr(title) url(p.png) }");
    TGlimraElBeforeAfterBase* box = page.before();
    ASSERT_NE(box, nullptr);
    TGlimraElement* old = box->Children().front();
    ASSERT_NE(old->FirstRenderItem(), nullptr);
    // Set by hand, as if the mouse were over the word when it gets replaced.
    page.document->Hover = old;

    page.host().SetAttribute("title", "two");
    page.restyle();
    EXPECT_EQ(page.document->Hover, nullptr) << "the document lets go of replaced children";
    // Both children are retired, the word and the image, although only the word's text changed.
    EXPECT_EQ(box->Retired.size(), 2u);
    // Painting and hit testing still walk the previous layout's boxes.
    const TGlimraPosition clip = {0, 0, 800, 600};
    page.document->Draw(0, 0, 0, clip);
    // The first point lies on the retired word and the second one far to its right, so the mouse
    // both enters and leaves a box of the old layout.
    page.document->MouseOver(5, 5, 5, 5);
    page.document->MouseOver(300, 5, 300, 5);

    // A double click selects the old word itself.
    page.document->SelectTextAt(5, 5);
    EXPECT_EQ(page.document->WordElement, old);

    page.document->Render(800);
    // The layout has replaced the old render items, so nothing needs the retired elements any
    // longer and the selected word is dropped with them.
    EXPECT_TRUE(box->Retired.empty());
    EXPECT_EQ(page.document->WordElement, nullptr);
    // Extending the selection may be refused now that its word is gone, but if it succeeds there
    // must be text to show for it.
    EXPECT_FALSE(page.document->ExtendElementSelection(5, 5) &&
                 page.document->GetSelectedText().empty());
    EXPECT_EQ(describe(box), "two|img:p.png");
    ASSERT_NE(box->Children().front()->FirstRenderItem(), nullptr);
}

TEST(GlimraElBeforeAfterTest, HostileContentStaysBounded) {
    // The space after \26 ends the escape and is swallowed by it. The content is therefore one
    // unbroken word of 100000 ampersands and must give one child.
    std::string escapes;
    for (int i = 0; i < 100000; ++i)
        escapes += "\\26 ";
    TPage page("<p id=h>x</p>", "#h::before { content: \"" + escapes + "\" }");
    ASSERT_NE(page.before(), nullptr);
    ASSERT_EQ(page.before()->Children().size(), 1u);
    std::string text;
    page.before()->Children().front()->GetText(text);
    EXPECT_EQ(text, std::string(100000, '&'));

    // The smallest and largest 32-bit values. Greek and Roman numerals cannot write the negative
    // one, so those styles fall back to decimal digits.
    TPage extremes("<ol><li id=a>x</li></ol><ol><li id=b>y</li></ol>",
                   "#a { counter-reset: c -2147483648 } #b { counter-reset: c 2147483647 }"
                   "#a::before, #b::before { content: counter(c, lower-greek) counter(c) "
                   "counter(c, upper-roman) }");
    EXPECT_EQ(describe(extremes.before("a")), "-2147483648|-2147483648|-2147483648");
    // Only the plain counter's digits are required here; the forms of the other two styles are
    // left open.
    EXPECT_NE(describe(extremes.before("b")).find("2147483647"), std::string::npos);
}

TEST(GlimraElBeforeAfterTest, HexEscapes) {
    // The digits come without the backslash. 10FFFF is the last code point and keeps its four
    // bytes, 110000 is one past it, and text that is not hex gives U+FFFD as well. 3b1 needs two
    // bytes: its upper five bits make CE and its lower six make B1.
    struct TCase {
        const char* digits;
        const char* text;
    } cases[] = {{"26", "&"},           {"0", "\xEF\xBF\xBD"},   {"10FFFF", "\xF4\x8F\xBF\xBF"},
                 {"110000", "\xEF\xBF\xBD"}, {"DFFF", "\xEF\xBF\xBD"}, {"zz", "\xEF\xBF\xBD"},
                 {"3b1", "\xCE\xB1"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(Glimra::ElBeforeAfter::HexEscapeToUtf8(c.digits), c.text);
    }
}
