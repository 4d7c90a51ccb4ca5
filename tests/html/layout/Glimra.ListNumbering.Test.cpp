#include "Glimra.ListNumbering.h"

#include "Glimra.RenderItem.h"

#include <gtest/gtest.h>

namespace {

// Positions in the list-style-type keyword list.
constexpr int32_t kDisc = 2;
constexpr int32_t kDecimal = 6;
constexpr int32_t kLeadingZero = 7;
constexpr int32_t kLowerAlpha = 14;
constexpr int32_t kLowerGreek = 15;
constexpr int32_t kLowerLatin = 16;
constexpr int32_t kLowerRoman = 17;
constexpr int32_t kUpperAlpha = 18;
constexpr int32_t kUpperRoman = 20;

} // namespace

TEST(GlimraListNumberingTest, MarkerTexts) {
    struct Case {
        int32_t number;
        int32_t type;
        const char* text;
    };
    const std::vector<Case> cases = {
        {7, kDecimal, "7"},           {-3, kDecimal, "-3"},
        {7, kDisc, "7"},              {5, kLeadingZero, "05"},
        {0, kLeadingZero, "00"},      {12, kLeadingZero, "12"},
        {-4, kLeadingZero, "-04"},    {1, kLowerAlpha, "a"},
        {26, kLowerAlpha, "z"},       {27, kLowerAlpha, "aa"},
        {702, kLowerLatin, "zz"},     {703, kUpperAlpha, "AAA"},
        {0, kLowerAlpha, "0"},        {-1, kUpperAlpha, "-1"},
        {1, kLowerGreek, "α"},        {24, kLowerGreek, "ω"},
        {25, kLowerGreek, "αα"},      {4, kLowerRoman, "iv"},
        {1994, kUpperRoman, "MCMXCIV"}, {3999, kUpperRoman, "MMMCMXCIX"},
        {4000, kUpperRoman, "4000"},  {0, kLowerRoman, "0"},
        {9, 99, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " as " + std::to_string(c.type));
        std::string text = "stale";
        Glimra::ListNumbering::GetListMarkerText(text, c.number, c.type);
        EXPECT_EQ(text, c.text);
    }
}

TEST(GlimraRenderItemTest, ChildrenAreOwnedUnlessSwitchedOff) {
    auto parent = std::make_unique<TGlimraRenderBlock>(nullptr);
    TGlimraRenderItem* child = parent->AddChild(std::make_unique<TGlimraRenderInline>(nullptr));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent, parent.get());
    EXPECT_EQ(parent->AddChild(nullptr), nullptr);
    EXPECT_EQ(parent->Children.size(), 1u);

    // With ownership off the children outlive their parent.
    auto keeper = std::make_unique<TGlimraRenderBlock>(nullptr);
    TGlimraRenderItem* kept = keeper->AddChild(std::make_unique<TGlimraRenderText>(nullptr));
    keeper->OwnsChildren = false;
    keeper.reset();
    std::unique_ptr<TGlimraRenderItem> adopted(kept);
    EXPECT_EQ(adopted->Children.size(), 0u);
}
