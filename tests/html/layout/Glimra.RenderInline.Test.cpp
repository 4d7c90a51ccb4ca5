/*
 * Checks how text runs are measured, cut and merged back, and what moves when an inline box is
 * shifted. The fixture hangs each text under a page's div and gives it a run of its own, so the
 * tests call the run directly instead of going through line layout. SplitRun shortens the run it
 * is called on and links the rest behind it as a new sibling; the tests undo such a chain with
 * MergeBack from its last run to its first. Each code point is 10 px wide, combining marks and
 * joiners included, which is where the expected widths come from.
 */
#include "Glimra.RenderInline.h"

#include "InlineFixture.h"
#include "Glimra.Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Text elements made under the page's div (10 px square font), each with its own run.
struct TRunFixture {
    TRunFixture() : Page("<div id=d>x</div>") {}

    // The parent is set before the style is computed, so that the text can inherit the div's font.
    // No layout runs on these boxes, so the measured size is written to Pos by hand.
    TGlimraRenderText& Make(std::string_view text) {
        auto* element = static_cast<TGlimraElText*>(Page.Document->AddElement(
            std::make_unique<TGlimraElText>(text, Page.Document.get())));
        element->SetParent(Page.ById("d"));
        element->ComputeStyle(false);
        Holders.push_back(std::make_unique<TGlimraRenderInline>(Page.ById("d")));
        auto* run = static_cast<TGlimraRenderText*>(
            Holders.back()->AddChild(std::make_unique<TGlimraRenderText>(element)));
        TGlimraSize size;
        element->GetContentSize(size, 0);
        run->Pos = {0, 0, size.width, size.height};
        return *run;
    }

    TInlinePage Page;
    // Growing the vector moves the pointers and not the boxes, so runs returned by earlier calls
    // stay valid. Declared after Page, the boxes are destroyed before the document whose elements
    // they use.
    std::vector<std::unique_ptr<TGlimraRenderInline>> Holders;
};

// Grapheme cluster boundaries of a text as 1-based positions, the end included.
std::set<size_t> clusterBoundaries(std::string_view text) {
    std::set<size_t> boundaries{1};
    for (size_t p = 1; p <= text.size();) {
        size_t next = Glimra::Utf8::NextGraphemeBoundary(text, p);
        // Stepping one byte when no later boundary is reported keeps the loop moving. An "e" with
        // an acute accent, 3 bytes, gives {1, 4}; an empty text gives {1}.
        p = next > p ? next : p + 1;
        boundaries.insert(p);
    }
    return boundaries;
}

// These take 2, 11 and 8 bytes but 1, 3 and 2 code points, so they measure 10, 30 and 20 px.
const char* kAcute = "\xCC\x81";                                           // U+0301
const char* kFamily = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";        // woman ZWJ girl
const char* kFlagDe = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";                    // D E

} // namespace

// Positions are 1-based bytes and the end is one past the last byte taken. For "a", the family and
// "b" with 45 px, 10 + 30 fits and "b" would make 50, so the end is 1 + 1 + 11 = 13.
TEST(GlimraRenderInlineTest, FindBreakFitTakesWholeClustersThatFit) {
    struct Case {
        std::string text;
        float maximum;
        size_t end;
        float width;
    };
    std::string accents = std::string("e") + kAcute + "e" + kAcute + "e" + kAcute;
    for (const Case& c : std::vector<Case>{
             {"abcdefghij", 35, 4, 30},
             {"abcdefghij", 100, 11, 100},
             {"abcdefghij", 99.9f, 10, 90},
             {"abcdefghij", 10, 2, 10},
             {"abcdefghij", 5, 2, 10}, // the first cluster is always taken
             {"abcdefghij", 0, 2, 10},
             {accents, 25, 4, 20},
             {accents, 45, 7, 40},
             {"a" + std::string(kFamily) + "b", 30, 2, 10},
             {"a" + std::string(kFamily) + "b", 45, 13, 40},
             {"a" + std::string(kFamily) + "b", 60, 14, 50},
             {std::string(kFlagDe) + kFlagDe, 30, 9, 20},
             {std::string(kFamily), 1, 12, 30},
         }) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.maximum));
        TRunFixture f;
        TGlimraRenderText& run = f.Make(c.text);
        float width = -1;
        EXPECT_EQ(run.FindBreakFit(c.text, 1, c.text.size() + 1, c.maximum, width), c.end);
        EXPECT_EQ(width, c.width);
    }
}

TEST(GlimraRenderInlineTest, SplitRunCutsAndMergeBackRestores) {
    TRunFixture f;
    TGlimraRenderText& run = f.Make("abcdefghij");
    TGlimraRenderItem* parent = run.Parent;
    TGlimraRenderText* rest = run.SplitRun(42);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(run.GetText(), "abcd");
    EXPECT_EQ(run.Pos.width, 40);
    EXPECT_EQ(rest->GetText(), "efghij"); // end "to the end" reads the rest
    EXPECT_EQ(rest->Start(), 4);
    EXPECT_EQ(rest->End(), TGlimraRenderText::kToEnd);
    EXPECT_EQ(rest->Pos.width, 60);
    EXPECT_EQ(rest->Pos.height, run.Pos.height);
    EXPECT_EQ(rest->PreviousRun(), &run);
    EXPECT_EQ(run.NextRun(), rest);
    EXPECT_EQ(parent->Children.back().get(), rest);
    EXPECT_FALSE(run.IsWhole());

    // Offsets count from the start of the element's text, not of the run being cut: "ef" starts at
    // 4, so the third run starts at 6.
    TGlimraRenderText* third = rest->SplitRun(25);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(rest->GetText(), "ef");
    EXPECT_EQ(third->GetText(), "ghij");
    EXPECT_EQ(third->GetTextStart(), 6);
    EXPECT_EQ(rest->SplitRun(100), nullptr); // everything fits: nothing cut
    EXPECT_EQ(rest->NextRun(), third);

    // The chain answers selection's nearest-run question; a tie goes to the earlier run.
    run.Pos.x = 0;
    rest->Pos = {40, 0, 20, 10};
    // Only x counts. The centres are 20, 50 and 20, so at 19 this run is as near as the first one
    // and loses as the later of the two.
    third->Pos = {0, 10, 40, 10};
    EXPECT_EQ(run.NearestFragmentAt(19), &run);
    EXPECT_EQ(run.NearestFragmentAt(49), rest);
    EXPECT_EQ(run.NearestFragmentAt(35), &run); // 15 from both centres
    run.Pos.width = 40;

    third->MergeBack();
    rest->MergeBack();
    EXPECT_TRUE(run.IsWhole());
    EXPECT_EQ(run.NextRun(), nullptr);
    EXPECT_EQ(parent->Children.size(), 1u);
    EXPECT_EQ(run.GetText(), "abcdefghij");
}

TEST(GlimraRenderInlineTest, CutsNeverSplitAGraphemeCluster) {
    // A lone flag half, a lone joiner or an accent may fuse with its neighbours, so the boundaries
    // are taken from the joined text and not from the pieces.
    const std::vector<std::string> pieces = {"a", "b", "e", kAcute, kFamily, kFlagDe,
                                             "\xF0\x9F\x87\xA9", "\xE6\xBC\xA2", "\xE2\x80\x8D",
                                             std::string("o") + kAcute + kAcute};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(4711);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        int length = 1 + int(random() % 24);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % pieces.size()];
        SCOPED_TRACE(text);
        TRunFixture f;
        TGlimraRenderText& run = f.Make(text);
        std::set<size_t> boundaries = clusterBoundaries(text);
        std::vector<TGlimraRenderText*> cuts;
        TGlimraRenderText* last = &run;
        // Widths run from 0 to 49. Even at 0 a cut takes one cluster, so each rest starts later
        // and the loop ends once the rest is not cut.
        while (TGlimraRenderText* next = last->SplitRun(float(random() % 50))) {
            // Start() is 0-based while the boundaries are 1-based.
            EXPECT_TRUE(boundaries.count(size_t(next->Start()) + 1))
                << "cut at byte " << next->Start();
            EXPECT_GT(next->Start(), last->Start());
            cuts.push_back(next);
            last = next;
        }
        std::string joined;
        for (TGlimraRenderText* step = &run; step; step = step->NextRun())
            joined += step->GetText();
        EXPECT_EQ(joined, text);
        for (auto it = cuts.rbegin(); it != cuts.rend(); ++it)
            (*it)->MergeBack();
        EXPECT_TRUE(run.IsWhole());
        EXPECT_EQ(run.GetText(), text);
        EXPECT_EQ(run.Parent->Children.size(), 1u);
    }
}

TEST(GlimraRenderInlineTest, FirstClusterWidthMeasuresOneCluster) {
    TRunFixture f;
    EXPECT_EQ(f.Make(std::string("e") + kAcute + "x").FirstClusterWidth(), 20);
    EXPECT_EQ(f.Make(std::string(kFamily) + "x").FirstClusterWidth(), 30);
    EXPECT_EQ(f.Make("").FirstClusterWidth(), 0);
}

TEST(GlimraRenderInlineTest, ShiftingMovesFragmentsAndOnlyATextRunsOwnBox) {
    TRunFixture f;
    TGlimraRenderInline span(f.Page.ById("d"));
    span.Pos = {1, 2, 3, 4};
    span.AddFragment({0, 0, 10, 10});
    span.AddFragment({0, 10, 20, 10});
    span.ShiftY(5);
    std::vector<TGlimraPosition> fragments = {{9, 9, 9, 9}};
    span.GetFragments(fragments);
    ASSERT_EQ(fragments.size(), 2u); // the list is emptied first
    EXPECT_EQ(fragments[0].y, 5);
    EXPECT_EQ(fragments[1].y, 15);
    EXPECT_EQ(span.Pos.y, 2);

    TGlimraRenderText& run = f.Make("ab");
    run.Pos.y = 1;
    run.ShiftY(5);
    EXPECT_EQ(run.Pos.y, 6);

    // Baselines: font height less descent.
    EXPECT_EQ(run.FirstBaseline(), 8);
    // The baseline is 10 - 2 from the font, although the span's own Pos is only 4 high.
    EXPECT_EQ(span.LastBaseline(), 8);
    EXPECT_NE(dynamic_cast<TGlimraRenderText*>(run.CloneForElement().get()), nullptr);
}
