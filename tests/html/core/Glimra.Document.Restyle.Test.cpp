// SetElementHtml styling only the new children must give what restyling the whole document
// gives: the same computed values, the same render tree and the same layout.
#include "Glimra.Document.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderItem.h"
#include "GlimraFakeContainer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Writes the unit and the predefined mark beside the number, so that two lengths with the same
// number but another unit, or a keyword instead of a number, still make the snapshots differ.
void writeLength(std::ostringstream& out, const char* name, const TGlimraCssLength& length) {
    out << ' ' << name << '=' << length.Value << '/' << int(length.Units)
        << (length.IsPredefined ? "p" : "");
}

// The int casts make each channel print as a number; a channel stored in a byte would otherwise go
// into the stream as a character.
void writeColor(std::ostringstream& out, const char* name, const TGlimraWebColor& color) {
    out << ' ' << name << '=' << int(color.R) << ',' << int(color.G) << ',' << int(color.B) << ','
        << int(color.A);
}

// Every element in tree order with the computed values the cases can change.
void writeElements(std::ostringstream& out, TGlimraElement& element, int depth) {
    // Two spaces per level make the nesting part of the compared text: a child that moved to
    // another parent at a different depth changes its line even if its values stayed the same.
    out << std::string(size_t(depth) * 2, ' ');
    // A text node is told by its content and an element by its tag name, so a mismatch can be
    // found by eye in the failure output.
    if (element.IsText()) {
        std::string text;
        element.GetText(text);
        out << '\'' << text << '\'';
    } else {
        out << element.GetTagName();
    }
    const TGlimraCssProperties& css = element.Css();
    out << " display=" << int(css.display) << " size=" << css.GetFontSize()
        << " weight=" << css.fontWeight.Value << " family=" << css.fontFamily
        << " content=" << css.content << " decoration=" << css.textDecorationLine;
    writeColor(out, "color", css.color);
    writeLength(out, "margin-left", css.marginLeft);
    writeLength(out, "padding-left", css.paddingLeft);
    writeLength(out, "border-left", css.borderLeft.width);
    writeLength(out, "width", css.width);
    out << '\n';
    for (TGlimraElement* child : element.Children())
        writeElements(out, *child, depth + 1);
}

// Walks the boxes depth first in child order, so an extra wrapper, a missing box and a changed
// order each show up as a difference, as does another position or size.
void writeBoxes(std::ostringstream& out, const TGlimraRenderItem& item, int depth) {
    const TGlimraElement* element = item.Element;
    // The test for null comes first because a box may have no element at all. Such a box prints as
    // "?", one of an anonymous element as "*", and the rest by tag name.
    out << std::string(size_t(depth) * 2, ' ')
        << (element ? element->IsAnonymous ? "*" : element->GetTagName() : "?") << ' ' << item.Pos.x
        << ',' << item.Pos.y << ' ' << item.Pos.width << 'x' << item.Pos.height << '\n';
    for (const auto& child : item.Children)
        writeBoxes(out, *child, depth + 1);
}

// Lays the document out before writing it, always at 600, so both sides of a comparison have boxes
// from the same width. This changes the document: whatever a test wants to know about the layout
// left behind by an edit has to be read before this call. Without a root only the separator line
// is written.
std::string snapshot(TGlimraDocument& document) {
    document.Render(600);
    std::ostringstream out;
    if (document.Root)
        writeElements(out, *document.Root, 0);
    out << "--\n";
    if (document.GetRenderRoot())
        writeBoxes(out, *document.GetRenderRoot(), 0);
    return out.str();
}

// A restyle of the whole page hands the title to the container again.
struct TCaptionContainer : TGlimraFakeContainer {
    void SetCaption(const std::string& caption) override {
        // The base call keeps the caption stored as usual; the override adds nothing but the
        // count.
        TGlimraFakeContainer::SetCaption(caption);
        ++Captions;
    }
    int Captions = 0;
};

// Styles and lays out the page, replaces the children of the element with the id; the update
// bracket with a requested rebuild forces the restyle of everything.
struct TReplaced {
    // Declared before the document because members are destroyed in reverse order: the document
    // goes first and can still reach its container while it is torn down.
    TCaptionContainer Container;
    std::unique_ptr<TGlimraDocument> Document;

    TReplaced(const std::string& html,
              const std::vector<std::pair<std::string, std::string>>& edits, bool full) {
        Document = TGlimraDocument::CreateFromString(html, &Container, "", "");
        // Without this first layout the outside paragraph would have no width, and KeptBoxes would
        // come out false for both kinds of restyle.
        Document->Render(600);
        // Loading has already handed over the title once. From zero, the count shows just what the
        // edits cause.
        Container.Captions = 0;
        if (full)
            Document->BeginUpdate();
        // Each id is looked up right before its own replacement, so a later edit can name an
        // element that an earlier one brought in.
        for (const auto& [id, replacement] : edits)
            Document->SetElementHtml(Document->GetElementById(id), replacement);
        if (full) {
            // Asked for inside the bracket, so the replacements and the rebuild are carried out
            // together when EndUpdate closes it.
            Document->RequestRebuild();
            Document->EndUpdate();
        }
        // A box built again has no layout until the next one.
        const TGlimraElement* outside = Document->GetElementById("outside");
        // A width above zero proves that the box from the layout before the edits is still there.
        // It is read here, before any snapshot lays the page out again and gives every box a
        // width.
        KeptBoxes =
            outside && outside->FirstRenderItem() && outside->FirstRenderItem()->Pos.width > 0;
    }
    bool KeptBoxes = false; // the boxes outside the replaced children stayed

    // Whether the rest of the page kept its styles.
    bool keptOutside() const { return Container.Captions == 0; }
};

// Each page carries what TReplaced observes: a title, whose caption is handed over again by a
// whole restyle, and the paragraph "outside", which no edit touches. The paragraph is the first
// child of the body, so it also counts for sibling and type selectors in the given css.
std::string page(const std::string& css, const std::string& body) {
    return "<!DOCTYPE html><html><head><title>t</title><style>" + css +
           "</style></head><body><p id=outside>x</p>" + body + "</body></html>";
}

TEST(GlimraDocumentRestyleTest, ReplacedChildrenStyleAsInAFullRestyle) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::pair<std::string, std::string>> edits;
        bool alone; // only the new children were styled
    };
    // In the first case the new children are span, b, i and span. The space between b and i is no
    // element, so "b + i" still colours the i, the last span gets 3px from "b ~ span", and the
    // first turns bold. The cases marked false have effects beyond the new children: "#t:empty +
    // p" stops matching the next paragraph once t is filled, a style element adds rules for every
    // p, and counters run on through the page.
    const Case cases[] = {
        {"sibling combinators among the new children",
         page(".cell + .cell { border-left: 2px solid red } b + i { color: #00f }"
              "b ~ span { margin-left: 3px } span:first-child { font-weight: bold }"
              ".bar { display: flex } .cell { padding: 2px 6px }",
              "<div class=bar><span class=cell id=a>a</span><span class=cell id=t>idle</span>"
              "<span class=cell>c</span></div>"),
         {{"t", "<span>s</span><b>a</b> <i>b</i><span>c</span>"}},
         true},
        {"ancestors and inheritance",
         page("#t { font-size: 20px; color: #123456 } em { font-size: 2em }"
              ".bar .cell b { color: green } div > span > i { width: 7px; display: inline-block }"
              "html { font-family: monospace } b i { text-decoration: underline }",
              "<div class=bar><span class=cell id=t>x</span></div>"),
         {{"t", "<em>big <b>bold <i>it</i></b></em> tail"}},
         true},
        {"structural pseudo-classes of the new children",
         page("li:nth-child(2n) { color: red } li:last-child { margin-left: 9px }"
              "li:only-of-type { padding-left: 4px } li:empty { width: 3px; display: block }",
              "<ul id=t><li>old</li></ul>"),
         {{"t", "<li>1</li><li></li><li>3</li>"}},
         true},
        {"generated boxes of the new children",
         page("b::before { content: '> ' } b::after { content: none } i::after { content: '!' }",
              "<div id=t>x</div>"),
         {{"t", "<b>a</b><i>b</i>"}},
         true},
        {"table cells get anonymous boxes",
         page(".c { display: table-cell; padding-left: 5px }", "<div id=t>x</div><p>after</p>"),
         {{"t", "<span class=c>x</span><span class=c>y</span>"}},
         true},
        {"presentational attributes",
         page("", "<div id=t>x</div>"),
         {{"t", "<font color=red size=5>f</font><div align=center>c</div>"}},
         true},
        {"the element's emptiness changes",
         page("#t:empty + p { color: red } #t:empty { width: 5px }", "<div id=t></div><p>next</p>"),
         {{"t", "<b>now</b>"}},
         false},
        {"the element has generated boxes",
         page("#t::after { content: '!' }", "<div id=t>x</div>"),
         {{"t", "<b>y</b>"}},
         false},
        {"a style element comes in",
         page("", "<div id=t>x</div><p>later</p>"),
         {{"t", "<style>p { color: red }</style><b>y</b>"}},
         false},
        {"counters",
         page("ol { counter-reset: n } li { counter-increment: n }"
              "li::before { content: counter(n) '. ' }",
              "<ol><li>a</li><li id=t>b</li><li>c</li></ol>"),
         {{"t", "<span>x</span>"}},
         false},
        {"counters come in",
         page("span { counter-increment: n } span::before { content: counter(n) }",
              "<div id=t>x</div>"),
         {{"t", "<span>x</span><span>y</span>"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReplaced alone(c.html, c.edits, false);
        // The same edits with a forced rebuild give the reference result, in a container of its
        // own so that the caption counts stay apart.
        TReplaced full(c.html, c.edits, true);
        EXPECT_EQ(snapshot(*alone.Document), snapshot(*full.Document));
        EXPECT_EQ(alone.keptOutside(), c.alone);
        EXPECT_EQ(alone.KeptBoxes, c.alone);
        // The full restyle must fail both checks. Otherwise a true result for the other document
        // would prove nothing, since the signs could not tell the two ways apart.
        EXPECT_FALSE(full.keptOutside());
        EXPECT_FALSE(full.KeptBoxes);
    }
}

TEST(GlimraDocumentRestyleTest, ReplacementsInsideAnUpdateBracketStyleOnceAtTheEnd) {
    const std::string html =
        page("b + i { color: red } .x b { margin-left: 4px }",
             "<div id=a>a</div><div id=b><span id=inner>i</span></div><div id=c>c</div>");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;
    };
    // The edits of a case run in order inside one bracket, so the second one meets a document
    // whose new elements have no styles yet.
    const Case cases[] = {
        {"two elements", {{"a", "<b>1</b><i>2</i>"}, {"c", "<span class=x><b>3</b></span>"}}},
        // The new child is replaced again before it was ever styled.
        {"inside new children", {{"a", "<span id=n>old</span>"}, {"n", "<b>1</b><i>2</i>"}}},
        // The element waiting for its restyle goes with its parent's children.
        {"a waiting element freed", {{"inner", "<b>1</b>"}, {"b", "<i>2</i>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
        int changes = 0;
        // Set after creation, so the count covers the bracket alone: zero while it is open and one
        // when it closes, however many replacements were made.
        document->OnChange = [&](TGlimraDocument*) { ++changes; };
        document->BeginUpdate();
        for (const auto& [id, replacement] : c.edits)
            document->SetElementHtml(document->GetElementById(id), replacement);
        EXPECT_EQ(changes, 0);
        document->EndUpdate();
        EXPECT_EQ(changes, 1);
        TReplaced full(html, c.edits, true);
        EXPECT_EQ(snapshot(*document), snapshot(*full.Document));
    }
}

TEST(GlimraDocumentRestyleTest, ReplacedChildrenOfARemovedSubtreeShowNothing) {
    const std::string html =
        page(".x b { margin-left: 4px }", "<div id=w><div id=a>a</div></div><p>after</p>");
    TGlimraFakeContainer containers[2]; // outlive the documents
    std::unique_ptr<TGlimraDocument> documents[2];
    // Round 0 leaves the restyle to the replacement, round 1 adds a requested rebuild as the
    // reference. Everything else is the same in both.
    for (int full = 0; full < 2; ++full) {
        auto& document = documents[full];
        document = TGlimraDocument::CreateFromString(html, &containers[full], "", "");
        document->Render(600);
        document->BeginUpdate();
        TGlimraElement* a = document->GetElementById("a");
        document->SetElementHtml(a, "<span class=x><b>1</b></span>");
        TGlimraElement* outer = document->GetElementById("w");
        // By now the children of a are new and wait for their styles, and taking w out of the body
        // cuts them off from the root. The end of the bracket has to cope with work queued for a
        // subtree that is no longer in the tree.
        outer->Parent()->RemoveChild(outer);
        if (full)
            document->RequestRebuild();
        document->EndUpdate();
    }
    EXPECT_EQ(snapshot(*documents[0]), snapshot(*documents[1]));
}

TEST(GlimraDocumentRestyleTest, FreshMediaValuesRestyleEverything) {
    struct TWideningContainer : TGlimraFakeContainer {
        void GetMediaFeatures(TGlimraMediaValues& media) override {
            TGlimraFakeContainer::GetMediaFeatures(media);
            // Runs after the base call, which fills in the other media values, so that the width
            // is the one value the test controls.
            media.Width = Width;
        }
        float Width = 800;
    };
    TWideningContainer container;
    auto document = TGlimraDocument::CreateFromString(
        page("@media (min-width: 1000px) { p { color: red } }", "<div id=t>x</div>"), &container,
        "", "");
    TGlimraElement* outside = document->GetElementById("outside");
    // At 800 the query for 1000px does not match, so the red part is 0. It becomes 255 only when
    // the rule applies.
    EXPECT_EQ(outside->Css().color.R, 0);
    container.Width = 1200;
    // The edit is confined to t and asks for no rebuild, but the width has passed 1000 since the
    // last restyle, so the paragraph outside must change as well.
    document->SetElementHtml(document->GetElementById("t"), "<b>y</b>");
    EXPECT_EQ(outside->Css().color.R, 255);
    EXPECT_EQ(document->Media.Width, 1200);
}

// A status line whose parts are replaced in place round after round, laid out and drawn
// between rounds: the boxes built for one part must never show elements freed with another
// part's old children (under ASan a stale box is a use after free).
TEST(GlimraDocumentRestyleTest, PartsReplacedThousandsOfTimesKeepNoStaleBoxes) {
    const std::string css =
        ".line{display:flex;flex-wrap:wrap;align-items:center;gap:4px 10px}"
        ".item{display:flex;flex:none;align-items:center;gap:6px;white-space:nowrap}"
        "svg{display:block;flex:none;width:16px;height:16px}"
        ".bar{display:inline-block;width:120px;height:8px;overflow:hidden}"
        ".bar span{display:block;height:8px}.end{margin-left:auto}.hide{display:none}";
    // The position matters below: index 1 gets the progress bar and index 2 is the part whose text
    // is checked at the end.
    const char* const ids[] = {"state", "progress", "ports", "up", "down", "lost", "info"};
    std::string line;
    for (const char* id : ids)
        line += std::string("<span class=item id=") + id + ">x</span>";
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(
        "<html><head><style>" + css + "</style></head><body><div class=line>" + line +
            "</div></body></html>",
        &container, "", "");
    document->Render(800);
    std::string portsText; // what the "ports" part was given last
    const std::string icon = "<svg viewBox='0 0 16 16'><path d='M1 1h14v14H1z'/></svg>";
    for (int round = 0; round < 2000; ++round) {
        document->BeginUpdate();
        for (size_t i = 0; i < std::size(ids); ++i) {
            // Leaves out a third of the part and round pairs: round 0 skips indexes 0, 3 and 6,
            // round 1 skips 2 and 5. Old boxes thus live on beside newly built ones.
            if ((round + int(i)) % 3 == 0)
                continue; // a part left as it was
            // With seven parts, round * 7 + i is a different number for each pair, so text left
            // from an earlier round can't pass for the current one. Round 3 and index 2 give 23.
            std::string html = icon + "Ports: " + std::to_string(round * 7 + int(i));
            if (i == 1)
                html = "<span class=bar><span style=\"width:" + std::to_string(round % 100) +
                       "%\"></span></span>" + std::to_string(round % 100) + "%";
            else if (i != 2 && round % 5 == int(i % 5))
                html = "<b>" + std::to_string(round) + "</b> <i>x</i>";
            document->SetElementHtml(document->GetElementById(ids[i]), html);
            // The icon holds no text, so what follows it is all that GetText should return. Round
            // 1999 skips this part because 1999 + 2 divides by 3, which leaves "Ports: 13988" from
            // round 1998.
            if (i == 2)
                portsText = html.substr(icon.size());
        }
        document->EndUpdate();
        // Switching between 300 and 800 makes the flex line wrap differently from round to round,
        // so kept boxes are laid out anew as well. Drawing then goes through the boxes that the
        // layout left.
        document->Render(round % 2 ? 800 : 300);
        document->Draw(0, 0, 0, {0, 0, 800, 60});
    }
    TGlimraElement* ports = document->GetElementById("ports");
    ASSERT_NE(ports, nullptr);
    std::string text;
    ports->GetText(text);
    EXPECT_EQ(text, portsText);
    // Every box points at an element the document holds.
    std::unordered_set<const TGlimraElement*> held;
    // The elements are compared by address alone. A stale pointer is therefore found by its
    // absence from the set and is not followed.
    for (const auto& element : document->Elements)
        held.insert(element.get());
    // Walks the render tree with its own stack instead of recursion. A box without an element is
    // allowed.
    std::vector<const TGlimraRenderItem*> boxes{document->GetRenderRoot()};
    while (!boxes.empty()) {
        const TGlimraRenderItem* box = boxes.back();
        boxes.pop_back();
        EXPECT_TRUE(!box->Element || held.count(box->Element));
        for (const auto& child : box->Children)
            boxes.push_back(child.get());
    }
}

} // namespace
