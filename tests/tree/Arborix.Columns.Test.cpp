/*
 * Drives the header's columns through a fixture and reads back widths, offsets, limits and order.
 * A column has a fixed index, by which the tests address it, and a place in the display order,
 * which moves; many cases make the two differ so that mixing them up shows. Most edits ripple
 * outwards: a width or visibility change shifts the left offsets of later places, may resize the
 * auto-size column and is bounded by the fixed-area percentages. A randomised test ties these
 * together by checking order and offsets after each edit.
 */
#include "Arborix.Columns.h"

#include "ArborixHeaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

TEST(ArborixColumnsTest, NoVisibleColumnAnswersNothing) {
    // No columns at all and three hidden ones must give the same answers, including the fallback
    // scroll step of 18.
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        THeaderFixture f(count);
        for (int i = 0; i < count; ++i)
            f.Column(i).SetVisible(false);
        const TArborixTreeColumns& columns = f.Header.Columns();
        EXPECT_EQ(columns.GetFirstVisibleColumn(), InvalidColumn);
        EXPECT_EQ(columns.GetLastVisibleColumn(), InvalidColumn);
        EXPECT_EQ(columns.VisibleColumnsExtent(), 0);
        EXPECT_EQ(columns.HorizontalScrollStep(), 18);
        EXPECT_EQ(columns.ColumnAtPoint({10, 30}, true), InvalidColumn);
        EXPECT_EQ(columns.GetAutoSizeColumn(), NoColumn);
    }
}

TEST(ArborixColumnsTest, FixedColumnWidthKeepsTheFixedAreaWithinItsPercentages) {
    // Client width 400; column 0 fixed at 50, column 1 fixed at 50 where asked, column 2 free.
    const struct {
        const char* name;
        // Percentages of the client width, where 0 means no limit. They bound the sum of the fixed
        // columns, so the share left for column 0 shrinks by the other fixed width: 25% of 400 is
        // 100, less 50 leaves 50, and a minimum of 20% is 80, less 50 leaves 30.
        int32_t minPct, maxPct;
        bool twoFixed;
        int32_t requested, expected;
    } cases[] = {
        {"no limits", 0, 0, false, 300, 300},
        {"max caps one column", 0, 25, false, 300, 100},
        {"max counts the other fixed column", 0, 25, true, 90, 50},
        {"min raises a narrow value", 20, 0, false, 30, 80},
        {"min counts the other fixed column", 20, 0, true, 12, 30},
        {"equal limits, narrow", 20, 20, false, 30, 80},
        {"equal limits, wide", 20, 20, false, 200, 80},
        {"max caps under both limits", 30, 30, false, 500, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderFixture f(3, 50);
        f.Column(0).SetFixed(true);
        if (c.twoFixed)
            f.Column(1).SetFixed(true);
        f.Header.FixedAreaConstraints().SetMaxWidthPercent(c.maxPct);
        f.Header.FixedAreaConstraints().SetMinWidthPercent(c.minPct);
        f.Column(0).SetWidth(c.requested);
        EXPECT_EQ(f.Column(0).Width(), c.expected);
        // The same request on an unfixed column passes through. The smallest request in the table
        // is 12, so the floor of 10 does not come into play.
        f.Column(2).SetWidth(c.requested);
        EXPECT_EQ(f.Column(2).Width(), std::max(10, c.requested)) << "free columns ignore it";
    }
}

TEST(ArborixColumnsTest, DeletionKeepsEveryIndexOnTheSameColumn) {
    const struct {
        const char* name;
        // These are indices before the deletion; the expected ones are after it. An index above
        // the deleted one drops by one, and a sort or auto-size index on the deleted column
        // becomes NoColumn. A deleted main column 0 leaves the main index at 0, which is then the
        // former column 1.
        TColumnIndex main, sort, autoSize, deleted;
        TColumnIndex expectedMain, expectedSort, expectedAutoSize;
    } cases[] = {
        {"main column 0 deleted", 0, 2, 3, 0, 0, 1, 2},
        {"left of the main column", 2, 1, 1, 0, 1, 0, 0},
        {"the sort column", 0, 2, 3, 2, 0, NoColumn, 2},
        {"the auto-size column", 1, NoColumn, 3, 3, 1, NoColumn, NoColumn},
        {"right of every index", 1, 1, 1, 3, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderFixture f(4);
        // Deleting renumbers the columns, so the texts serve as lasting labels for comparing the
        // display order afterwards.
        for (int i = 0; i < 4; ++i)
            f.Column(i).SetText("c" + std::to_string(i));
        f.Header.SetMainColumn(c.main);
        f.Header.SetSortColumn(c.sort);
        f.Header.SetAutoSizeIndex(c.autoSize);
        f.Column(3).SetPosition(0); // display order 3 0 1 2
        f.Header.Columns().Delete(c.deleted);
        EXPECT_EQ(f.Header.MainColumn(), c.expectedMain);
        EXPECT_EQ(f.Header.SortColumn(), c.expectedSort);
        EXPECT_EQ(f.Header.AutoSizeIndex(), c.expectedAutoSize);
        std::vector<std::string> shown;
        for (TColumnIndex column : f.Header.Columns().DisplayOrder())
            shown.push_back(f.Column(column).Text());
        std::vector<std::string> expected = {"c3", "c0", "c1", "c2"};
        std::erase(expected, "c" + std::to_string(c.deleted));
        EXPECT_EQ(shown, expected);
    }
}

TEST(ArborixColumnsTest, DisplayNameFallsBackToTheIndex) {
    // The name is built from the index as long as the column has no text.
    THeaderFixture f(4);
    EXPECT_EQ(f.Column(3).DisplayName(), "Column 3");
    f.Column(3).SetText("Port");
    EXPECT_EQ(f.Column(3).DisplayName(), "Port");
}

TEST(ArborixColumnsTest, AutoSizeColumnFillsTheClientWidthAndIgnoresWidthWrites) {
    THeaderFixture f(3);
    f.Header.SetAutoSizeIndex(1);
    // With the option on, column 1 takes what the others leave of 400: 400 - 100 - 100 = 200.
    // Writing its width has no lasting effect, while widening column 0 to 150 shrinks it to 150.
    f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoAutoResize});
    EXPECT_EQ(f.Column(1).Width(), 200);
    f.Column(1).SetWidth(120);
    EXPECT_EQ(f.Column(1).Width(), 200);
    f.Column(0).SetWidth(150);
    EXPECT_EQ(f.Column(1).Width(), 150) << "the auto-size column gives way";
    EXPECT_EQ(f.Column(2).LeftOffset(), 300);

    // A hidden auto-size column is substituted by the last visible one, which gets its width back.
    f.Column(1).SetVisible(false);
    EXPECT_EQ(f.Header.Columns().GetAutoSizeColumn(), 2);
    EXPECT_EQ(f.Column(2).Width(), 250);
    f.Column(1).SetVisible(true);
    EXPECT_EQ(f.Column(2).Width(), 100);
    EXPECT_EQ(f.Column(1).Width(), 150);
}

TEST(ArborixColumnsTest, MovingAColumnTakesTheFixednessOfItsNeighbour) {
    THeaderFixture f(4);
    f.Column(0).SetFixed(true);
    f.Column(1).SetFixed(true);
    // The order becomes 0 3 1 2, so column 3 lands inside the fixed block and joins it. Moving
    // column 1 to the end gives 0 3 2 1 and frees it, leaving columns 0 and 3 fixed, 200 wide
    // together.
    f.Column(3).SetPosition(1); // between two fixed columns
    EXPECT_TRUE(f.Column(3).Fixed());
    f.Column(1).SetPosition(3); // the last fixed column into the scrolling part
    EXPECT_FALSE(f.Column(1).Fixed());
    EXPECT_EQ(f.Header.Columns().DisplayOrder(), (std::vector<TColumnIndex>{0, 3, 2, 1}));
    EXPECT_EQ(f.Header.Columns().FixedAreaWidth(), 200);
}

TEST(ArborixColumnsTest, WalksFollowTheDisplayOrder) {
    THeaderFixture f(4);
    // The order is now 3 0 1 2 with column 0 hidden, so the visible columns start at 0, 100 and
    // 200 for 3, 1 and 2. Walks therefore step from 3 straight to 1, x = 150 hits column 1, and x
    // = 300 is the first position past the end.
    f.Column(3).SetPosition(0);
    f.Column(0).SetVisible(false);
    TArborixTreeColumns& columns = f.Header.Columns();
    EXPECT_EQ(columns.GetFirstVisibleColumn(), 3);
    EXPECT_EQ(columns.GetNextVisibleColumn(3), 1);
    EXPECT_EQ(columns.GetNextVisibleColumn(2), InvalidColumn);
    EXPECT_EQ(columns.GetPreviousVisibleColumn(1), 3);
    EXPECT_EQ(columns.GetPreviousColumn(3), InvalidColumn);
    EXPECT_EQ(columns.GetNextColumn(-1), InvalidColumn);
    EXPECT_EQ(columns.ColumnAtPlace(4), NoColumn);
    EXPECT_EQ(columns.ColumnAtPoint({150, 30}, true), 1);
    EXPECT_EQ(columns.ColumnAtPoint({300, 30}, true), InvalidColumn);
    EXPECT_EQ(columns.VisibleColumnsExtent(), 300);
}

TEST(ArborixColumnsTest, RandomEditsKeepOrderAndOffsetsConsistent) {
    // The seed is fixed and the generator's sequence is standardised, so a failing step number can
    // be reproduced.
    std::mt19937 random(29);
    THeaderFixture f(5);
    TArborixTreeColumns& columns = f.Header.Columns();
    for (int step = 0; step < 2000; ++step) {
        const int32_t count = columns.Count();
        // An empty header yields 0 here to avoid a modulo by zero; the cases that use the pick
        // check the count first.
        const TColumnIndex pick = count ? TColumnIndex(random() % uint32_t(count)) : 0;
        switch (random() % 6) {
        case 0:
            if (count < 12)
                columns.Add();
            break;
        case 1:
            if (count > 0)
                columns.Delete(pick);
            break;
        case 2:
            if (count > 0)
                f.Column(pick).SetWidth(int32_t(random() % 300));
            break;
        case 3:
            if (count > 0)
                f.Column(pick).SetVisible(random() % 3 != 0);
            break;
        case 4:
            // The range runs to count + 1, so positions past the last place are tried as well.
            if (count > 0)
                f.Column(pick).SetPosition(random() % uint32_t(count + 2));
            break;
        case 5:
            if (count > 0)
                f.Column(pick).SetFixed(random() % 2 == 0);
            break;
        }
        SCOPED_TRACE(step);
        // Sorting a copy must give 0 to count - 1, which proves the order holds each index exactly
        // once. The checks are ASSERTs because later steps build on this state, and going on after
        // a failure would only bury the first one.
        std::vector<TColumnIndex> sorted = columns.DisplayOrder();
        std::sort(sorted.begin(), sorted.end());
        std::vector<TColumnIndex> identity(size_t(columns.Count()));
        std::iota(identity.begin(), identity.end(), 0);
        ASSERT_EQ(sorted, identity);
        // A hidden column still has an offset, namely that of the next visible place, but adds no
        // width to the running sum.
        int32_t sum = 0;
        for (size_t place = 0; place < columns.DisplayOrder().size(); ++place) {
            const TArborixTreeColumn& c = columns[columns.DisplayOrder()[place]];
            ASSERT_EQ(c.Position(), place);
            ASSERT_EQ(c.LeftOffset(), sum);
            if (c.Visible())
                sum += c.Width();
        }
    }
}

TEST(ArborixColumnsTest, WidthLimitsAreClampedAndReapplied) {
    const struct {
        const char* name;
        // Order matters because the limit set second is clamped to the first. With the minimum 30
        // in place a maximum of 20 becomes 30; with the maximum 40 in place a minimum of 60
        // becomes 40.
        bool maximumFirst;
        int32_t min, max, width;
        int32_t expectedMin, expectedMax, expectedWidth;
    } cases[] = {
        {"defaults", false, 10, 10000, 50, 10, 10000, 50},
        {"negative minimum", false, -5, 10000, 3, 0, 10000, 3},
        {"maximum below the width", false, 10, 40, 50, 10, 40, 40},
        {"maximum below the minimum", false, 30, 20, 50, 30, 30, 30},
        {"minimum above the maximum", true, 60, 40, 50, 40, 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderFixture f(1, 50);
        TArborixTreeColumn& column = f.Column(0);
        if (c.maximumFirst) {
            column.SetMaxWidth(c.max);
            column.SetMinWidth(c.min);
        } else {
            column.SetMinWidth(c.min);
            column.SetMaxWidth(c.max);
        }
        column.SetWidth(c.width);
        EXPECT_EQ(column.MinWidth(), c.expectedMin);
        EXPECT_EQ(column.MaxWidth(), c.expectedMax);
        EXPECT_EQ(column.Width(), c.expectedWidth);
    }
    THeaderFixture f(1);
    f.Column(0).SetMargin(-1);
    EXPECT_EQ(f.Column(0).Margin(), 4);
}

TEST(ArborixColumnsTest, MirroringAndRebuildingThePlaceList) {
    THeaderFixture f(3);
    TArborixTreeColumns& columns = f.Header.Columns();
    columns.MirrorDisplayOrder(true);
    EXPECT_EQ(columns.DisplayOrder(), (std::vector<TColumnIndex>{2, 1, 0}));
    EXPECT_EQ(f.Column(0).LeftOffset(), 200);
    // Passing false undoes the mirroring and restores the original order.
    columns.MirrorDisplayOrder(false);
    EXPECT_EQ(columns.DisplayOrder(), (std::vector<TColumnIndex>{0, 1, 2}));

    // While loading positions are only stored; the rebuild puts each column at its place.
    f.Tree.IsLoading = true;
    f.Column(0).SetPosition(2);
    f.Column(2).SetPosition(0);
    EXPECT_EQ(columns.DisplayOrder(), (std::vector<TColumnIndex>{0, 1, 2}));
    f.Tree.IsLoading = false;
    // Column 1 kept position 1, so the stored positions 2, 1, 0 are distinct and the rebuild has
    // one column for each place. Until this call the order and the stored positions disagree.
    columns.RebuildPlaceList();
    EXPECT_EQ(columns.DisplayOrder(), (std::vector<TColumnIndex>{2, 1, 0}));
    EXPECT_EQ(f.Column(2).LeftOffset(), 0);
}
