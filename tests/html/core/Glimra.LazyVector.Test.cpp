#include "Glimra.LazyVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using TList = TGlimraLazyVector<std::unique_ptr<int>>;

std::vector<int> values(const TList& list) {
    std::vector<int> out;
    for (const auto& item : list)
        out.push_back(*item);
    return out;
}

} // namespace

// Every operation a box or element list uses, starting from the empty state that holds no
// vector, read back as the vector would show it.
TEST(GlimraLazyVectorTest, EmptyListActsAsAnEmptyVector) {
    TList list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_TRUE(list.items().empty());
    list.erase(list.begin(), list.end()); // an empty range on an empty list
    list.clear();
    EXPECT_TRUE(list.empty());

    list.insert(list.begin(), std::make_unique<int>(2)); // the first insert makes the vector
    list.insert(list.begin(), std::make_unique<int>(1));
    list.push_back(std::make_unique<int>(4));
    list.insert(list.begin() + 2, std::make_unique<int>(3));
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(*list.front(), 1);
    EXPECT_EQ(*list.back(), 4);
    list.erase(list.begin() + 1);
    list.pop_back();
    EXPECT_EQ(values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(std::find_if(list.rbegin(), list.rend(), [](const auto& p) { return *p == 1; }) -
                  list.rbegin(),
              1);
}

TEST(GlimraLazyVectorTest, MovingOutLeavesTheListEmptyAndMovingInTakesTheItems) {
    TList list;
    list.push_back(std::make_unique<int>(7));
    list.emplace_back(std::make_unique<int>(8));
    std::vector<std::unique_ptr<int>> taken = std::move(list);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(*taken[1], 8);
    EXPECT_TRUE(list.empty());

    list = std::move(taken);
    EXPECT_EQ(values(list), (std::vector<int>{7, 8}));
    list = std::vector<std::unique_ptr<int>>();
    EXPECT_TRUE(list.empty());

    TGlimraLazyVector<int> plain;
    plain.push_back(5);
    const std::vector<int>& seen = plain; // read as the vector it holds
    EXPECT_EQ(seen, std::vector<int>{5});
    std::vector<int> copy = plain;
    EXPECT_EQ(copy, std::vector<int>{5});
    EXPECT_EQ(plain.size(), 1u);
}

namespace {
struct TNote {
    int Value = 0;
    bool empty() const { return Value == 0; }
};
} // namespace

// The owner's other fields share the block: emptying the items keeps them, and the block goes
// only when both are empty.
TEST(GlimraLazyVectorTest, ExtraFieldsOutliveTheItems) {
    TGlimraLazyVector<int, TNote> list;
    EXPECT_EQ(list.extra(), nullptr);
    list.push_back(1);
    ASSERT_NE(list.extra(), nullptr);
    EXPECT_TRUE(list.extra()->empty());
    list.madeExtra().Value = 5;
    std::vector<int> out = std::move(list);
    EXPECT_EQ(out, (std::vector<int>{1}));
    EXPECT_TRUE(list.empty());
    ASSERT_NE(list.extra(), nullptr);
    EXPECT_EQ(list.extra()->Value, 5);
    list = std::vector<int>{2, 3};
    list.clear();
    EXPECT_EQ(list.begin(), list.end());
    list.insert(list.end(), 4);
    EXPECT_EQ(list.items(), (std::vector<int>{4}));
    list.dropIfEmpty(); // the items hold something
    EXPECT_EQ(list.size(), 1u);
    list.clear();
    list.extra()->Value = 0;
    list.dropIfEmpty();
    EXPECT_EQ(list.extra(), nullptr);
    EXPECT_TRUE(list.items().empty());
}
