/*
 * Drives one line box by hand, item by item, and checks what it accepts, how wide it grows, where
 * it breaks and what it hands over to the next line. Each fixture first lays out a small page,
 * because the items wrap render boxes that come from that page, and then adds those boxes to a
 * separate line of its own. Adding an item therefore changes the page's boxes, and the tests read
 * positions and exclusion flags back from them. Characters and spaces are 10 px wide, so a
 * two-letter word takes 20 px.
 */
#include "Glimra.LineBox.h"

#include "InlineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fresh line over the boxes of a laid-out page (10 px square font, line height 10).
struct TLineFixture {
    // The html must hold an element with id d, whose font metrics the line takes over. Any
    // lineHeight text that is not empty selects a fixed 20 px: the text itself is not parsed, so
    // "30px" would give 20 as well.
    explicit TLineFixture(std::string_view html, float right = 100, bool quirksCell = false,
                          std::string_view lineHeight = {})
        : Page(html),
          Line(0, 0, right,
               lineHeight.empty() ? TGlimraCssLength::CreatePredefined(0)
                                  : TGlimraCssLength::Create(20, cssUnitsPx),
               lineHeight.empty() ? 10 : 20, Page.ById("d")->Css().fontMetrics, 0, quirksCell) {}

    TGlimraLineBoxItem Item(TGlimraRenderItem* box, float width = -1) {
        // A negative width, the default, keeps the width from the page's layout. Zero or more
        // overwrites it in the page's own box, so a later item made from the same box sees the new
        // width too.
        if (width >= 0)
            box->Pos.width = width;
        TGlimraLineBoxItem item(box);
        item.SetAdvance(box->OuterWidth());
        return item;
    }
    TGlimraLineBoxItem Word(std::string_view word, size_t n = 0) {
        return Item(&Page.Run(word, n));
    }
    TGlimraRenderItem* Space(size_t n = 0) {
        // The countdown stands last in the condition, so only white space that has a render box
        // uses up n; n = 0 gives the first such box. Too small a page ends in the exception
        // instead of a null box.
        for (const auto& element : Page.Document->Elements)
            if (element->IsWhiteSpace() && element->FirstRenderItem() && n-- == 0)
                return element->FirstRenderItem();
        throw std::runtime_error("no space");
    }

    // Page has to stay declared above Line: members are constructed in this order, and Line's
    // initializer reads the metrics of #d out of Page.
    TInlinePage Page;
    TGlimraLineBox Line;
};

} // namespace

TEST(GlimraLineBoxTest, FitsWithHalfAPixelOfTolerance) {
    TLineFixture f("<div id=d>aa bb</div>");
    f.Line.AddItem(f.Word("aa"));
    EXPECT_EQ(f.Line.FreeWidth(), 80);
    EXPECT_TRUE(f.Line.Fits(80.4f));
    EXPECT_TRUE(f.Line.Fits(80.5f));
    EXPECT_FALSE(f.Line.Fits(80.6f));
    // The box is widened after the item took its 20 px advance. That 80.6 is refused below shows
    // that CanAdd goes by the box's current width and not by the stored advance.
    auto wide = f.Word("bb");
    wide.Box()->Pos.width = 80.4f;
    EXPECT_TRUE(f.Line.CanAdd(wide, 0));
    wide.Box()->Pos.width = 80.6f;
    EXPECT_FALSE(f.Line.CanAdd(wide, 0));
    // The second argument is the white-space mode. Modes 1 and 2 skip the width check, while mode
    // 4 still applies it.
    EXPECT_TRUE(f.Line.CanAdd(wide, 1)); // nowrap
    EXPECT_TRUE(f.Line.CanAdd(wide, 2)); // pre
    EXPECT_FALSE(f.Line.CanAdd(wide, 4));
}

TEST(GlimraLineBoxTest, RefusesLeadingAndDoubledCollapsibleSpace) {
    TLineFixture f("<div id=d>aa <b> </b>bb</div>");
    TGlimraRenderItem* first = f.Space(0);
    TGlimraRenderItem* second = f.Space(1);
    // At the start of a line a collapsible space is not stored; AddItem only marks its box as
    // excluded.
    f.Line.AddItem(f.Item(first));
    EXPECT_TRUE(first->Excluded);
    EXPECT_TRUE(f.Line.Items.empty());
    f.Line.AddItem(f.Word("aa"));
    // The same box is offered again, now behind a word. Its flag is cleared, so an exclusion from
    // an earlier attempt does not stick to the box.
    f.Line.AddItem(f.Item(first));
    EXPECT_FALSE(first->Excluded);
    // This space sits inside the b element, yet it follows another space on the line and is
    // dropped. What remains is 20 px for aa and 10 px for one space.
    f.Line.AddItem(f.Item(second));
    EXPECT_TRUE(second->Excluded);
    EXPECT_EQ(f.Line.Items.size(), 2u);
    EXPECT_EQ(f.Line.UsedWidth, 30);
    EXPECT_TRUE(f.Line.EndsWithSpaceOrBreak());
    EXPECT_FALSE(f.Line.IsEmpty());

    // Under pre-wrap a space is no collapsible space and always joins.
    TLineFixture pre("<div id=d style='white-space:pre-wrap'> aa</div>");
    pre.Line.AddItem(pre.Item(pre.Space()));
    EXPECT_EQ(pre.Line.Items.size(), 1u);
    // 500 px is far more than the 100 px line has, and mode 4 would refuse a word of that width,
    // but a pre-wrap space is let in.
    EXPECT_TRUE(pre.Line.CanAdd(pre.Item(pre.Space(), 500), 4));
}

TEST(GlimraLineBoxTest, LineBreaksEndTheLine) {
    TLineFixture f("<div id=d>aa<br>bb<br clear=left>cc</div>");
    std::vector<TGlimraRenderItem*> breaks;
    for (const auto& element : f.Page.Document->Elements)
        if (element->IsLineBreak())
            breaks.push_back(element->FirstRenderItem());
    // Both entries are indexed next, so a wrong count has to end the test here.
    ASSERT_EQ(breaks.size(), 2u);
    auto plain = f.Item(breaks[0]);
    auto clearing = f.Item(breaks[1]);
    EXPECT_TRUE(f.Line.CanAdd(plain, 0)); // a line without box items takes anything inline
    EXPECT_FALSE(f.Line.CanAdd(clearing, 0)); // a clearing break starts a line itself
    f.Line.AddItem(f.Word("aa"));
    EXPECT_TRUE(f.Line.CanAdd(plain, 0));
    f.Line.AddItem(plain);
    EXPECT_TRUE(f.Line.EndsWithNonClearingBreak());
    EXPECT_FALSE(f.Line.CanAdd(f.Word("bb"), 1)); // not even under nowrap
    EXPECT_FALSE(f.Line.HoldsOnlyBreaks());

    TLineFixture only("<div id=d><br></div>");
    for (const auto& element : only.Page.Document->Elements)
        if (element->IsLineBreak())
            only.Line.AddItem(only.Item(element->FirstRenderItem()));
    // A break does not count as content: a line with nothing but a br is empty and holds only
    // breaks at the same time.
    EXPECT_TRUE(only.Line.IsEmpty());
    EXPECT_TRUE(only.Line.HoldsOnlyBreaks());
}

TEST(GlimraLineBoxTest, BreakAtLastOpportunityMovesGluedPieces) {
    struct Case {
        const char* html;
        // False tells the caller that it can break right before the refused word. True means the
        // word is glued to what precedes it, and then either items have moved out or the floor has
        // risen.
        bool result;
        size_t moved;      // items that leave the line
        // In the third case foo and the two edges of b make three items, so a floor of 3 lies
        // behind the whole glued run.
        size_t breakFloor; // afterwards
    };
    for (const Case& c : std::vector<Case>{
             // A space before the refused word: break right before it.
             {"<div id=d>xx foo bar</div>", false, 0, 0},
             // foo and bar glue; the space before foo is the opportunity.
             {"<div id=d>xx <b>foo</b>bar</div>", true, 2, 0},
             // The glued run starts the line: nothing moves, the floor rises.
             {"<div id=d><b>foo</b>bar</div>", true, 0, 3},
             // wbr stops the walk.
             {"<div id=d>xx foo<wbr>bar</div>", false, 0, 0},
         }) {
        SCOPED_TRACE(c.html);
        // At 1000 px the width has no say in the result; only the kind of the items decides.
        TLineFixture f(c.html, 1000);
        // Rebuild the page's first line from its items, all but the last word.
        TGlimraLineBox& laidOut = *f.Page.Context("d").LineBoxes[0];
        TGlimraLineItems items;
        // The swap leaves the page's own line empty, so that its items now stand only in the list
        // taken from it.
        items.swap(laidOut.Items);
        // The last word plays the item that did not fit: it is handed to BreakAtLastOpportunity
        // but is not added to the line.
        TGlimraLineBoxItem last = items.back();
        items.pop_back();
        for (const TGlimraLineBoxItem& item : items)
            f.Line.AddItem(item);
        // Counted after the adds, since AddItem may refuse an item and the list taken from the
        // page could be longer.
        size_t before = f.Line.Items.size();
        TGlimraLineItems moved;
        EXPECT_EQ(f.Line.BreakAtLastOpportunity(last, moved), c.result);
        EXPECT_EQ(moved.size(), c.moved);
        EXPECT_EQ(f.Line.Items.size(), before - c.moved);
        EXPECT_EQ(f.Line.BreakFloor, c.breakFloor);
    }
}

TEST(GlimraLineBoxTest, RepositionAndReflowMoveTheItems) {
    TLineFixture f("<div id=d>aa bb cc</div>");
    f.Line.AddItem(f.Word("aa"));
    f.Line.AddItem(f.Item(f.Space(0)));
    f.Line.AddItem(f.Word("bb"));
    f.Line.AddItem(f.Item(f.Space(1)));
    f.Line.AddItem(f.Word("cc"));
    // The arguments are top, left and right. bb starts behind the left edge, aa and one space: 5 +
    // 20 + 10 = 35.
    f.Line.Reposition(15, 5, 100);
    EXPECT_EQ(f.Page.Run("bb").Pos.x, 35);
    EXPECT_EQ(f.Page.Run("bb").Pos.y, 15);
    EXPECT_EQ(f.Line.UsedWidth, 80);

    // Reflow takes the new left and right edges and keeps the top. Between 45 and 100 there are 55
    // px, enough for aa, a space and bb (50); the rest comes back in line order.
    TGlimraLineItems out = f.Line.Reflow(45, 100);
    ASSERT_EQ(out.size(), 2u); // the space after bb and cc no longer fit
    EXPECT_EQ(out[1].Box(), &f.Page.Run("cc"));
    EXPECT_EQ(f.Page.Run("aa").Pos.x, 45);
    EXPECT_EQ(f.Page.Run("bb").Pos.x, 75);
    EXPECT_EQ(f.Line.UsedWidth, 50);
    // Only 15 px would be left between 45 and 60, yet nothing is returned. Moving the right edge
    // alone does not push items out.
    EXPECT_TRUE(f.Line.Reflow(45, 60).empty()); // the same left edge changes nothing

    // ShiftY adds to the position where Reposition sets it: 15 + 5 = 20, for the line and its
    // boxes alike.
    f.Line.ShiftY(5);
    EXPECT_EQ(f.Line.Top, 20);
    EXPECT_EQ(f.Page.Run("aa").Pos.y, 20);
}

TEST(GlimraLineBoxTest, QuirksCellsHaveNoStrut) {
    struct Case {
        bool quirks;
        const char* lineHeight;
        const char* html;
        // The 30 px box stands on the baseline. With a line height of 20 px the strut reaches 7 px
        // below that baseline, which makes 37; in a quirks cell the strut is gone and 30 remains.
        float height;
    };
    const char* image = "<div id=d><span id=i style='display:inline-block;width:10px;"
                        "height:30px'></span></div>";
    for (const Case& c : std::vector<Case>{
             {false, "", image, 30},
             {true, "", image, 30},
             // With an explicit line-height the strut reaches below the baseline.
             {false, "20px", image, 37},
             {true, "20px", image, 30},
             // An empty line keeps the line height, in a quirks cell nothing.
             {false, "", "<div id=d><i id=i></i></div>", 10},
             {true, "", "<div id=d><i id=i></i></div>", 0},
         }) {
        SCOPED_TRACE(std::string(c.html) + (c.quirks ? " quirks " : " ") + c.lineHeight);
        TLineFixture f(c.html, 100, c.quirks, c.lineHeight);
        TGlimraRenderItem* box = f.Page.Box("i");
        // The inline element has no content, so it enters as a start and an end item without
        // anything between them; the inline-block is a single item with a width of its own.
        if (box->Element->Css().display == cdInline) {
            f.Line.AddItem(TGlimraLbiStart(box));
            f.Line.AddItem(TGlimraLbiEnd(box));
        } else {
            f.Line.AddItem(f.Item(box));
        }
        f.Line.Finish(true, TGlimraLayoutConstraints::Init());
        EXPECT_EQ(f.Line.Height, c.height);
    }
}

TEST(GlimraLineBoxTest, OpenInlineBoxesContinueOnTheNextLine) {
    TLineFixture f("<div id=d><b id=b><i id=i>aa </i></b></div>");
    TGlimraRenderItem* b = f.Page.Box("b");
    TGlimraRenderItem* i = f.Page.Box("i");
    f.Line.AddItem(TGlimraLbiStart(b));
    f.Line.AddItem(TGlimraLbiStart(i));
    f.Line.AddItem(f.Word("aa"));
    f.Line.AddItem(f.Item(f.Space()));
    // No end items were added, so b and i are still open when this line closes. Finish returns one
    // continue item for each, and their order keeps i nested in b on the next line.
    TGlimraLineItems next = f.Line.Finish(false, TGlimraLayoutConstraints::Init());
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].Kind(), TGlimraLineBoxItem::kContinue);
    EXPECT_EQ(next[0].Box(), b); // outermost first
    EXPECT_EQ(next[1].Box(), i);
    EXPECT_EQ(f.Line.UsedWidth, 20); // the trailing space went
    std::vector<TGlimraPosition> fragments;
    // The line also leaves a fragment for i although i has not ended. It covers aa alone, without
    // the dropped space.
    i->GetFragments(fragments);
    ASSERT_EQ(fragments.size(), 1u);
    EXPECT_EQ(fragments[0].width, 20);
}
