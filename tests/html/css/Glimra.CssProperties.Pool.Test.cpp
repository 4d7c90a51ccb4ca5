// Computed records and declaration blocks shared between elements: equal ones are one object,
// and a change to one element's values never reaches another's.
#include "Glimra.CssProperties.h"

#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.StringId.h"
#include "GlimraFakeContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct TPage {
    explicit TPage(const std::string& html)
        : Document(TGlimraDocument::CreateFromString(html, &Container, "", "")) {}
    TGlimraElement* byId(const char* id) const { return Document->GetElementById(id); }

    TGlimraFakeContainer Container;
    std::unique_ptr<TGlimraDocument> Document;
};

const char* kRows = "<style>.a { color: red; padding: 3px } .b { color: blue; white-space: nowrap }"
                    " p:hover { color: green }</style>"
                    "<p id=a1 class=a>one two</p><p id=a2 class=a>three</p>"
                    "<p id=a3 class=a style='margin-left: 7px'>four</p><p id=a4 class=a>five</p>"
                    "<p id=b1 class=b>six</p>";

TEST(GlimraCssPoolTest, ElementsWithEqualValuesShareOneRecord) {
    TPage page(kRows);
    TGlimraElement *a1 = page.byId("a1"), *a2 = page.byId("a2"), *a3 = page.byId("a3"),
                   *a4 = page.byId("a4"), *b1 = page.byId("b1");
    EXPECT_EQ(a1->CssBlock(), a2->CssBlock());
    EXPECT_EQ(a1->CssBlock(), a4->CssBlock());
    EXPECT_NE(a1->CssBlock(), a3->CssBlock()); // its own margin
    EXPECT_NE(a1->CssBlock(), b1->CssBlock());
    EXPECT_EQ(a3->Css().marginLeft.Value, 7);
    EXPECT_EQ(a4->Css().marginLeft.Value, 0); // the style attribute of a3 stays with a3
    EXPECT_EQ(a4->Css().paddingLeft.Value, 3);
    // Text runs take their colour from the parent when drawn: one record for the runs of every
    // paragraph but the one whose white space differs.
    const TGlimraCssBlock& run = a1->Children().front()->CssBlock();
    EXPECT_EQ(run, a1->Children().back()->CssBlock());
    EXPECT_EQ(run, a2->Children().front()->CssBlock());
    EXPECT_EQ(run, a3->Children().front()->CssBlock());
    EXPECT_NE(run, b1->Children().front()->CssBlock());
    EXPECT_EQ(b1->Children().front()->Css().whiteSpace, b1->Css().whiteSpace);
    EXPECT_EQ(b1->Children().front()->Css().display, cdInlineText);
}

TEST(GlimraCssPoolTest, AChangeStaysWithItsElement) {
    TPage page(kRows);
    TGlimraElement *a1 = page.byId("a1"), *a2 = page.byId("a2");
    a1->GetCss().paddingLeft = TGlimraCssLength::Create(9, cssUnitsPx);
    EXPECT_EQ(a1->Css().paddingLeft.Value, 9);
    EXPECT_EQ(a2->Css().paddingLeft.Value, 3);

    // A state restyle gives the hovered paragraph its own values and leaves the others'.
    ASSERT_TRUE(a2->SetPseudoClassState(Glimra::StringId::StringToId("hover"), true));
    page.Document->Root->UpdateStateStyles();
    EXPECT_EQ(a2->Css().color, TGlimraWebColor::Create(0, 128, 0));
    EXPECT_EQ(page.byId("a4")->Css().color, TGlimraWebColor::Create(255, 0, 0));
    EXPECT_EQ(a2->Children().front()->Css().display, cdInlineText);
    ASSERT_TRUE(a2->SetPseudoClassState(Glimra::StringId::StringToId("hover"), false));
    page.Document->Root->UpdateStateStyles();
    EXPECT_EQ(a2->CssBlock(), page.byId("a4")->CssBlock());
}

TEST(GlimraCssPoolTest, DeclarationBlocksOfEqualRulesStayApartOnChange) {
    TPage page(kRows);
    auto* a1 = dynamic_cast<TGlimraHtmlTag*>(page.byId("a1"));
    auto* a4 = dynamic_cast<TGlimraHtmlTag*>(page.byId("a4"));
    ASSERT_TRUE(a1 && a4);
    a1->Style.AddPropertyText(sidColor, "blue", "", false);
    a1->ComputeStyle(false);
    EXPECT_EQ(a1->Css().color, TGlimraWebColor::Create(0, 0, 255));
    EXPECT_EQ(a4->Style.GetProperty(sidColor).Color, TGlimraWebColor::Create(255, 0, 0));
    a4->ComputeStyle(false);
    EXPECT_EQ(a4->Css().color, TGlimraWebColor::Create(255, 0, 0));
}

TGlimraCssProperties withWidth(float width) {
    TGlimraCssProperties css;
    css.width = TGlimraCssLength::Create(width, cssUnitsPx);
    return css;
}

TEST(GlimraCssPoolTest, DropsRecordsNoElementHolds) {
    TGlimraCssPool pool;
    std::vector<TGlimraCssBlock> kept;
    for (int i = 0; i < 20000; ++i) {
        TGlimraCssBlock block = pool.Share(withWidth(float(i)));
        if (i % 1000 == 0)
            kept.push_back(block);
    }
    EXPECT_LT(pool.Count(), 2100u);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i]->width.Value, float(i * 1000));
        EXPECT_EQ(pool.Share(withWidth(float(i * 1000))), kept[i]);
    }
}

// Records that differ only where the hash does not look: each keeps its own values, however
// many there are.
TEST(GlimraCssPoolTest, RecordsAlikeInTheirHashKeepTheirOwnValues) {
    TGlimraCssPool pool;
    std::vector<TGlimraCssBlock> blocks;
    for (int i = 0; i < 40; ++i) {
        TGlimraCssProperties css;
        css.outlineWidth = float(i);
        ASSERT_EQ(TGlimraCssPool::Hash(css), TGlimraCssPool::Hash(TGlimraCssProperties()));
        blocks.push_back(pool.Share(std::move(css)));
    }
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blocks[size_t(i)]->outlineWidth, float(i));
    }
}

// A reference counts its record: copies share it, moves hand it on, and the count tells an
// element whether it may change the record in place.
TEST(GlimraCssPoolTest, BlockReferencesCountTheirRecord) {
    TGlimraCssBlock empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.use_count(), 0);
    TGlimraCssBlock first = TGlimraCssBlock::Make(withWidth(5));
    EXPECT_EQ(first.use_count(), 1);
    {
        TGlimraCssBlock copy = first;
        EXPECT_EQ(copy, first);
        EXPECT_EQ(first.use_count(), 2);
        TGlimraCssBlock moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(first.use_count(), 2);
        const TGlimraCssBlock& same = moved;
        moved = same; // assigning itself keeps the count
        EXPECT_EQ(first.use_count(), 2);
        moved = TGlimraCssBlock::Make(withWidth(6));
        EXPECT_EQ(first.use_count(), 1);
        EXPECT_EQ(moved->width.Value, 6);
        EXPECT_NE(moved, first);
    }
    first.Writable().width.Value = 7;
    EXPECT_EQ(first->width.Value, 7);
    first = TGlimraCssBlock();
    EXPECT_FALSE(first);
}

} // namespace
