/*
 * Checks how a document turns its elements into a tree of boxes and how that tree is rebuilt.
 * Loading already builds the boxes, so the structural tests print them as one string and compare
 * it without a render. The other tests call Render, MeasureWidth, RequestLayout, Rebuild and Draw,
 * then read the root's last constraints and counters or the document's element and table box
 * lists. Those lists must neither grow nor keep replaced boxes when the tree is built again.
 */
#include "Glimra.Document.h"

#include "GlimraFakeContainer.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <string>

namespace {

// Indexed by the numeric value of the display constant, so the entries have to stay in the order
// of that enumeration and cover each value that an anonymous box can have.
const char* kDisplayNames[] = {"none", "block", "inline", "inline-block", "inline-table",
                               "list-item", "table", "table-caption", "table-cell",
                               "table-column", "table-column-group", "table-footer-group",
                               "table-header-group", "table-row", "table-row-group",
                               "inline-text", "flex", "inline-flex", "grid", "inline-grid",
                               "flow-root"};

// The render tree: an element's id (or tag), anonymous boxes as "*" plus their display, white
// space as "_", words in quotes.
std::string boxes(const TGlimraRenderItem& item) {
    const TGlimraElement* element = item.Element;
    std::string out;
    // The order of the questions matters. An anonymous element has a tag name too and would pass
    // for a real one, and white space also counts as text and would be printed in quotes.
    if (element->IsAnonymous) {
        out = std::string("*") + kDisplayNames[element->Css().display];
    } else if (element->IsWhiteSpace()) {
        out = "_";
    } else if (element->IsText()) {
        std::string text;
        const_cast<TGlimraElement*>(element)->GetText(text);
        out = "'" + text + "'";
    } else {
        out = element->GetAttribute("id", element->GetTagName());
    }
    if (!item.Children.empty()) {
        out += "(";
        for (size_t i = 0; i < item.Children.size(); ++i) {
            // Checks the links back to the parent along the way, so each test that prints a tree
            // also covers them.
            EXPECT_EQ(item.Children[i]->Parent, &item);
            out += (i ? " " : "") + boxes(*item.Children[i]);
        }
        out += ")";
    }
    return out;
}

// The box of the element with that id.
std::string boxesOf(TGlimraDocument& document, const char* id) {
    TGlimraElement* element = document.GetElementById(id);
    // An unknown id and an element without a box give the same text, which matches no expected
    // string, so either one fails the comparison.
    if (!element || !element->FirstRenderItem())
        return "(missing)";
    return boxes(*element->FirstRenderItem());
}

// The document is given the container's address, so callers declare the container first and it is
// destroyed last.
std::unique_ptr<TGlimraDocument> load(std::string_view html, TGlimraContainer& container,
                                      std::string_view masterCss = {}) {
    return TGlimraDocument::CreateFromString(html, &container, masterCss, "");
}

} // namespace

// Missing table levels are filled in around a run of neighbours: cells directly in a table get a
// row and a row group, and in a plain div a table as well. Levels that are already there are not
// wrapped again.
TEST(GlimraDocumentRenderTest, TableRunsGetAnonymousBoxes) {
    struct Case {
        const char* name;
        const char* html; // inside the body; the box of id t is compared
        const char* boxes;
    };
    // Captions and columns stay outside but do not split a run: r and s share one row group
    // although g stands between them, and g then follows the group. White space between two rows
    // goes in with them, while that before the first row stays out.
    const Case cases[] = {
        {"cells directly in a table", "<div id=t style='display:table'><i id=a "
         "style='display:table-cell'>x</i><i id=b style='display:table-cell'>y</i></div>",
         "t(*table-row-group(*table-row(a('x') b('y'))))"},
        {"cells in a div", "<div id=t><i id=a style='display:table-cell'>x</i></div>",
         "t(*table(*table-row-group(*table-row(a('x')))))"},
        {"white space around rows", "<div id=t style='display:table'> <i id=r "
         "style='display:table-row'></i> <i id=s style='display:table-row'></i></div>",
         "t(_ *table-row-group(r _ s))"},
        {"caption and columns stay outside", "<div id=t style='display:table'>"
         "<i id=c style='display:table-caption'>x</i><i id=k style='display:table-column'></i>"
         "<i id=r style='display:table-row'></i><i id=g style='display:table-column-group'></i>"
         "<i id=s style='display:table-row'></i></div>",
         "t(c('x') k *table-row-group(r s) g)"},
        {"tbody is not wrapped again", "<table id=t><tbody id=b><tr id=r><td id=d>x</td></tr>"
         "</tbody></table>",
         "t(b(r(d('x'))))"},
        {"tbody in an inline table", "<span id=t style='display:inline-table'><span id=b "
         "style='display:table-row-group'><span id=r style='display:table-row'></span></span>"
         "</span>",
         "t(b(r))"},
        {"text in a row becomes a cell",
         "<div id=t><div id=r style='display:table-row'>x</div></div>",
         "t(*table(*table-row-group(r(*table-cell('x')))))"},
        {"inline content beside a row", "<div id=t style='display:table'><b id=b>x</b>"
         "<i id=r style='display:table-row'></i></div>",
         "t(*table-row-group(*table-row(*table-cell(b('x'))) r))"},
        {"display none leaves the subtree out", "<div id=t><p style='display:none'>x</p>"
         "<p id=p>y</p></div>",
         "t(p('y'))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        auto document = load(std::string("<!DOCTYPE html><body>") + c.html, container);
        EXPECT_EQ(boxesOf(*document, "t"), c.boxes);
    }
}

// Text directly in a row needs an anonymous cell. It is looked up through document->Elements,
// which shows that such an element is registered like any other.
TEST(GlimraDocumentRenderTest, AnonymousCellsAreNamedAndRegistered) {
    TGlimraFakeContainer container;
    auto document = load("<!DOCTYPE html><div id=t style='display:table-row'>x</div>", container);
    TGlimraElement* cell = nullptr;
    for (const auto& element : document->Elements)
        if (element->IsAnonymous && element->Css().display == cdTableCell)
            cell = element.get();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetTagName(), "table_cell");
    ASSERT_EQ(cell->RenderItems.size(), 1u);
    EXPECT_NE(dynamic_cast<TGlimraRenderBlock*>(cell->RenderItems[0]), nullptr);
    // t is the row already, so the cell hangs directly below it with no further level in between.
    EXPECT_EQ(cell->Parent(), document->GetElementById("t"));
    for (TGlimraRenderItem* item : document->TableBoxes)
        EXPECT_NE(item->Element, nullptr);
}

TEST(GlimraDocumentRenderTest, RenderAndMeasureDriveTheRootBox) {
    TGlimraFakeContainer container;
    auto document = load("<p>x</p>", container);
    TGlimraRenderItem* root = document->GetRenderRoot();
    ASSERT_NE(root, nullptr);
    // The root box answers the width its content needs: the 10 px word and the body's 8 px
    // margins here.
    EXPECT_EQ(document->MeasureWidth(0), 26);
    // Measuring with 0 means that no width is given, and the viewport's 800 is used. Other values,
    // 300 and even NAN, are passed on as they are; Render passes on 0 as well.
    EXPECT_EQ(root->LastConstraints().Width.Value, 800);
    EXPECT_EQ(root->LastConstraints().SizeMode, TGlimraLayoutConstraints::kMeasuring);
    EXPECT_EQ(root->LastConstraints().Height.Value, 600);
    EXPECT_EQ(root->LastConstraints().Height.Kind, 0);
    document->MeasureWidth(300);
    EXPECT_EQ(root->LastConstraints().Width.Value, 300);
    document->MeasureWidth(NAN);
    EXPECT_TRUE(std::isnan(root->LastConstraints().Width.Value));
    document->Render(0);
    EXPECT_EQ(root->LastConstraints().Width.Value, 0); // not replaced by the viewport width
    document->Render(-5);
    EXPECT_EQ(root->LastConstraints().Width.Value, -5);
    // The answer is the width the content needs, not the 640 offered.
    EXPECT_EQ(document->Render(640), 26);
    EXPECT_EQ(root->LastConstraints().Width.Value, 640);
    EXPECT_EQ(root->LastConstraints().SizeMode, 0);
    EXPECT_EQ(root->LastConstraints().Width.Kind, 0);
    // Three measurements and three renders, one layout each; loading the document adds none.
    EXPECT_EQ(root->LayoutCount(), 6);
    document->Draw(0, 0, -10, {0, 0, 800, 600});
    EXPECT_EQ(root->PaintCount(), 1);
}

TEST(GlimraDocumentRenderTest, RequestLayoutRebuildsTheTreeAtTheNextRender) {
    TGlimraFakeContainer container;
    auto document = load("<div id=d><span>x</span></div>", container);
    int changes = 0;
    document->OnChange = [&](TGlimraDocument*) { ++changes; };
    TGlimraElement* div = document->GetElementById("d");
    const TGlimraRenderItem* before = div->FirstRenderItem();
    document->RequestLayout();
    document->RequestLayout();
    // The second request finds a layout already pending, so the two make one notice.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(document->LayoutPending);
    document->Render(500);
    EXPECT_FALSE(document->LayoutPending);
    // Still a single entry: a rebuild has to take the old box out of the element's list, not add
    // the new one beside it.
    ASSERT_EQ(div->RenderItems.size(), 1u);
    EXPECT_NE(div->FirstRenderItem(), nullptr);
    EXPECT_EQ(document->GetRenderRoot()->LayoutCount(), 1);
    (void)before;
    document->RequestLayout();
    // The render has cleared the pending flag, so a new request sends a notice again.
    EXPECT_EQ(changes, 2);
    document->Busy = true;
    // Reset by hand, so that a flag found set afterwards could only come from the request made
    // while busy.
    document->LayoutPending = false;
    document->RequestLayout(); // dropped while busy
    EXPECT_FALSE(document->LayoutPending);
    document->Busy = false;
}

TEST(GlimraDocumentRenderTest, RelayoutKeepsStylesAndReplacesAnonymousBoxes) {
    TGlimraFakeContainer container;
    auto document = load("<!DOCTYPE html><div id=t><i style='display:table-cell'>x</i></div>",
                         container);
    const size_t elements = document->Elements.size();
    document->RequestLayout();
    document->MeasureWidth(0);
    // The count includes the anonymous table, row group and row, so it stays equal only if the old
    // ones go when new ones are made.
    EXPECT_EQ(document->Elements.size(), elements);
    EXPECT_EQ(boxesOf(*document, "t"), "t(*table(*table-row-group(*table-row(i('x')))))");
}

// Rebuilds both directly and through a requested layout, three rounds in all. The row needs an
// anonymous cell in each, and the count must stay at what loading left.
TEST(GlimraDocumentRenderTest, AnonymousCellsDoNotPileUpOverRebuilds) {
    TGlimraFakeContainer container;
    auto document = load("<!DOCTYPE html><div><div style='display:table-row'>x</div></div>",
                         container);
    const size_t elements = document->Elements.size();
    document->Rebuild();
    document->RequestLayout();
    document->Render(100);
    document->Rebuild();
    EXPECT_EQ(document->Elements.size(), elements);
}

TEST(GlimraDocumentRenderTest, RootWithDisplayNoneRendersNothing) {
    TGlimraFakeContainer container;
    auto document = load("<p>x</p>", container, "html { display: none }");
    EXPECT_EQ(document->GetRenderRoot(), nullptr);
    // Without a root box there is nothing to measure, so both calls answer 0 and not the 500
    // passed in.
    EXPECT_EQ(document->Render(500), 0);
    EXPECT_EQ(document->MeasureWidth(500), 0);
    // Nothing is compared here; the call only has to return when there is no root box.
    document->Draw(0, 0, 0, {0, 0, 800, 600});
}

TEST(GlimraDocumentRenderTest, TableBoxListHoldsNoReplacedBoxes) {
    // The cell's block box is replaced by the box that lays out its block child.
    TGlimraFakeContainer container;
    auto document = load("<!DOCTYPE html><div style='display:table'><div id=c "
                         "style='display:table-cell'><p>x</p></div></div>",
                         container);
    // Gathers each box reachable from the root with a work list. What the table box list holds
    // must be among them.
    std::vector<const TGlimraRenderItem*> live;
    std::vector<const TGlimraRenderItem*> pending{document->GetRenderRoot()};
    while (!pending.empty()) {
        const TGlimraRenderItem* item = pending.back();
        pending.pop_back();
        live.push_back(item);
        for (const auto& child : item->Children)
            pending.push_back(child.get());
    }
    // Compares addresses only, so an entry that has left the tree is reported without being read.
    for (TGlimraRenderItem* item : document->TableBoxes)
        EXPECT_NE(std::find(live.begin(), live.end(), item), live.end());
    // The cell's own list must point into the tree as well, at the box that took the place of the
    // first one.
    const TGlimraRenderItem* cell = document->GetElementById("c")->FirstRenderItem();
    EXPECT_NE(std::find(live.begin(), live.end(), cell), live.end());
}
