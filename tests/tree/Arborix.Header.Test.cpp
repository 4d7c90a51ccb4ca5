#include "Arborix.Header.h"

#include "ArborixHeaderTestSupport.h"

#include <gtest/gtest.h>

// The heights at 96 ppi are 18, 25 and 30. Resolution scales them, so 25 at 144 ppi is 37.5 and
// rounds to 38. Group view doubles the result: 30 becomes 45 at 144 ppi and then 90.
TEST(ArborixHeaderTest, DensityHeightFollowsDensityResolutionAndGroupView) {
    const struct {
        TArborixDensity density;
        int32_t ppi;
        bool groupView;
        int32_t expected;
    } cases[] = {
        {vdCompact, 96, false, 18},  {vdStandard, 96, false, 25},  {vdExpanded, 96, false, 30},
        {vdCompact, 96, true, 36},   {vdStandard, 96, true, 50},   {vdExpanded, 96, true, 60},
        {vdCompact, 144, false, 27}, {vdStandard, 144, false, 38}, {vdExpanded, 144, true, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.density) + " at " + std::to_string(c.ppi) +
                     (c.groupView ? " grouped" : ""));
        THeaderFixture f;
        f.Tree.Ppi = c.ppi;
        // A header built after the resolution is set, because the fixture's own header was created
        // before it.
        TArborixHeader header(f.Tree);
        f.Tree.TreeDensity = c.density;
        if (c.groupView)
            header.SetOptions(header.Options() + TArborixHeaderOptions{hoGroupView});
        EXPECT_EQ(header.DensityHeight(), c.expected);
        header.ResetToDensityHeight();
        EXPECT_EQ(header.Height(), c.expected);
    }
}

TEST(ArborixHeaderTest, HeightStaysWithinLimitsAndPercentages) {
    // Percentages refer to the 300 pixels of content plus the header's current 25, together 325. A
    // maximum of 20% is therefore 65, and a minimum of 10% is 32.5, which rounds to 33. A
    // percentage of 0 sets no limit, which leaves the absolute bounds of 10 and 10000.
    const struct {
        const char* name;
        int32_t minPct, maxPct;
        int32_t requested, expected;
    } cases[] = {
        {"max percent caps at 65", 0, 20, 100, 65},
        {"below max percent", 0, 20, 40, 40},
        {"min percent raises", 10, 0, 12, 33},
        {"min height without percentages", 0, 0, 3, 10},
        {"max height without percentages", 0, 0, 20000, 10000},
        {"unchanged", 0, 0, 25, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderFixture f(2);
        f.Header.FixedAreaConstraints().SetMaxHeightPercent(c.maxPct);
        f.Header.FixedAreaConstraints().SetMinHeightPercent(c.minPct);
        // Drops whatever the constraint setters recorded, so that what remains belongs to
        // SetHeight.
        f.Tree.Events.clear();
        f.Header.SetHeight(c.requested);
        EXPECT_EQ(f.Header.Height(), c.expected);
        // Holds for the unchanged height too: asking for 25 again marks it as explicit without a
        // repaint.
        EXPECT_TRUE(f.Header.ExplicitHeight());
        // A new height is painted at once.
        EXPECT_EQ(f.Tree.Events, c.expected == 25 ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"window updated"});
    }
}

TEST(ArborixHeaderTest, HeightWithoutWindowIsStoredAndRescaledLater) {
    THeaderFixture f(1);
    // Without a window there is no content height to take a percentage of, so the 100 is stored
    // uncapped and the check is left pending.
    f.Tree.Window = false;
    f.Header.FixedAreaConstraints().SetMaxHeightPercent(20);
    f.Header.SetHeight(100);
    EXPECT_EQ(f.Header.Height(), 100);
    EXPECT_TRUE(f.Header.States().Contains(hdsRescalePending));
    f.Tree.Window = true;
    // The total now includes the stored height, 300 + 100, so the cap is 80 and not the 65 that a
    // header of 25 would give.
    f.Header.EnforceFixedArea();
    EXPECT_EQ(f.Header.Height(), 80) << "20% of 300 + 100";
    EXPECT_FALSE(f.Header.States().Contains(hdsRescalePending));
}

TEST(ArborixHeaderTest, ConstraintSettersKeepMinimumBelowMaximum) {
    THeaderFixture f;
    TArborixFixedAreaConstraints& limits = f.Header.FixedAreaConstraints();
    limits.SetMinWidthPercent(40);
    // The setter called last wins and drags the other limit along: a maximum of 30 lowers the
    // minimum from 40 to 30, and a later minimum of 50 raises the maximum to 50.
    limits.SetMaxWidthPercent(30);
    EXPECT_EQ(limits.MinWidthPercent(), 30);
    limits.SetMinWidthPercent(50);
    EXPECT_EQ(limits.MaxWidthPercent(), 50);
    limits.SetMaxWidthPercent(0);
    limits.SetMinWidthPercent(70);
    EXPECT_EQ(limits.MaxWidthPercent(), 0) << "no maximum stays no maximum";
    // Percentages end at 100, so 150 is cut down.
    limits.SetMaxHeightPercent(150);
    EXPECT_EQ(limits.MaxHeightPercent(), 100);
}

TEST(ArborixHeaderTest, SortColumnIsClampedToTheColumns) {
    const struct {
        // With three columns the valid indexes run from -1, for no column, to 2.
        TColumnIndex value, expected;
    } cases[] = {{10, 2}, {-5, -1}, {1, 1}, {2, 2}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        THeaderFixture f(3);
        f.Header.SetSortColumn(c.value);
        EXPECT_EQ(f.Header.SortColumn(), c.expected);
    }
    THeaderFixture loading(3);
    // During loading the columns may not all be there yet, and clamping against an incomplete list
    // would lose the index.
    loading.Tree.IsLoading = true;
    loading.Header.SetSortColumn(10);
    EXPECT_EQ(loading.Header.SortColumn(), 10) << "stored as is while loading";
}

TEST(ArborixHeaderTest, GroupViewDoublesAndHalvesAnExplicitHeight) {
    THeaderFixture f(2);
    const TArborixHeaderOptions grouped = f.Header.Options() + TArborixHeaderOptions{hoGroupView};
    const TArborixHeaderOptions plain = f.Header.Options();
    // Switching group view on doubles the height, 25 to 50, and switching it off halves it again.
    f.Header.SetOptions(grouped);
    EXPECT_EQ(f.Header.Height(), 50);
    f.Header.SetOptions(plain);
    EXPECT_EQ(f.Header.Height(), 25);
    f.Header.SetOptions(grouped);
    // An odd height does not survive the round trip: 51 halves to 25, and doubling that gives 50.
    f.Header.SetHeight(51);
    f.Header.SetOptions(plain);
    EXPECT_EQ(f.Header.Height(), 25);
    f.Header.SetOptions(grouped);
    EXPECT_EQ(f.Header.Height(), 50);
}

TEST(ArborixHeaderTest, BorderGrabZoneRunsFromThreeLeftToFiveRight) {
    // Borders at 100, 200 and 300; column 0 is fixed in the scrolled case.
    const struct {
        // A border at 100 is hit from 98 to 104, while 97 and 105 miss. The anchor is the left
        // edge of the column being resized, so the border at 200 gives 100. Scrolled by 40 the
        // same border lies at 160 with its anchor at 60, and x = 60 misses because the fixed
        // border has not moved there.
        int32_t offsetX, x;
        TColumnIndex expected;
        int32_t anchor;
    } cases[] = {
        {0, 97, NoColumn, 0},
        {0, 98, 0, 0},
        {0, 104, 0, 0},
        {0, 105, NoColumn, 0},
        {0, 198, 1, 100},
        {0, 304, 2, 200},
        {0, 305, NoColumn, 0},
        // Scrolled by 40: the fixed border stays at 100, the others move left.
        {40, 101, 0, 0},
        {40, 158, 1, 60},
        {40, 60, NoColumn, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offsetX) + " x " + std::to_string(c.x));
        THeaderFixture f(3);
        if (c.offsetX) {
            f.Column(0).SetFixed(true);
            f.Tree.OffsetX = c.offsetX;
        }
        const bool hit = f.Header.FindBorderAt({c.x, 10});
        EXPECT_EQ(hit, c.expected >= 0);
        // A miss has to reset the tracked column to NoColumn, so this is compared in every row.
        EXPECT_EQ(f.Header.Columns().TrackedColumn, c.expected);
        // The anchor has a meaning for a hit alone.
        if (hit) {
            EXPECT_EQ(f.Header.TrackAnchor.X, c.anchor);
        }
    }
}

TEST(ArborixHeaderTest, BorderOfAFixedColumnCountsBelowTheHeader) {
    THeaderFixture f(3);
    f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible});
    EXPECT_TRUE(f.Header.BorderHit({100, 10}));
    // With the header 25 pixels high, y = 100 lies among the rows, where a border can be grabbed
    // only if its column is fixed. At y = 400 even a fixed border is out of reach, since header
    // and content end at 325.
    EXPECT_FALSE(f.Header.BorderHit({100, 100})) << "not fixed";
    f.Column(0).SetFixed(true);
    EXPECT_TRUE(f.Header.BorderHit({100, 100}));
    EXPECT_FALSE(f.Header.BorderHit({100, 400})) << "below the content";
}

// Presses at From, moves through the points and releases at the last one.
static void drag(TArborixHeader& header, TArborixPoint from,
                 std::initializer_list<TArborixPoint> path) {
    header.MouseDown(from);
    // With an empty path the button is released where it was pressed.
    TArborixPoint last = from;
    for (TArborixPoint p : path) {
        header.MouseMove(p);
        last = p;
    }
    header.MouseUp(last);
}

TEST(ArborixHeaderTest, DraggingABorderResizesTheColumnOrItsNeighbour) {
    THeaderFixture f(3);
    f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible});
    // The width is the distance from the column's left edge at 0 to the mouse. Grabbing the border
    // one pixel off at 101 makes no difference, and the result is 140, not 139.
    drag(f.Header, {101, 10}, {{120, 12}, {140, 12}});
    EXPECT_EQ(f.Column(0).Width(), 140);
    EXPECT_EQ(f.Column(1).LeftOffset(), 140);
    EXPECT_TRUE(f.Header.States().Empty());

    THeaderFixture autoSized(3);
    autoSized.Header.SetAutoSizeIndex(0);
    autoSized.Header.SetOptions(autoSized.Header.Options() +
                                TArborixHeaderOptions{hoVisible, hoAutoResize});
    // The auto-sized column takes what the others leave: 400 - 100 - 100 = 200.
    ASSERT_EQ(autoSized.Column(0).Width(), 200);
    // The auto-sized column has no width of its own to set, so its right neighbour gives up the 30
    // pixels and column 0 grows into them. The sum stays 230 + 70 + 100 = 400.
    drag(autoSized.Header, {200, 10}, {{230, 10}});
    EXPECT_EQ(autoSized.Column(1).Width(), 70);
    EXPECT_EQ(autoSized.Column(0).Width(), 230);
    EXPECT_EQ(autoSized.Column(2).Width(), 100);
}

TEST(ArborixHeaderTest, CursorShowsWhatADragWouldDo) {
    THeaderFixture f(3);
    f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible, hoHeightResize});
    // The header ends at 25, and its bottom edge can be grabbed at 24 and 27 but no longer at 28.
    // The point 101,60 is level with a column border but below the header, and that column is not
    // fixed.
    const struct {
        TArborixPoint p;
        TArborixCursor expected;
    } cases[] = {{{50, 10}, crDefault}, {{101, 10}, crHSplit}, {{50, 24}, crVSplit},
                 {{50, 27}, crVSplit},  {{50, 28}, crDefault}, {{101, 60}, crDefault}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.X) + "," + std::to_string(c.p.Y));
        f.Header.MouseMove(c.p);
        EXPECT_EQ(f.Tree.Cursor, c.expected);
    }
}

TEST(ArborixHeaderTest, DraggingTheBottomEdgeSetsTheHeight) {
    THeaderFixture f(2);
    f.Header.SetOptions(f.Header.Options() +
                        TArborixHeaderOptions{hoVisible, hoHeightResize, hoHeightDblClickResize});
    // Pressing on the bottom edge at 25 and moving to 41 makes the mouse position the new height.
    drag(f.Header, {50, 25}, {{50, 30}, {50, 41}});
    EXPECT_EQ(f.Header.Height(), 41);
    EXPECT_TRUE(f.Header.ExplicitHeight());
    // The double click lands one pixel above the new edge and brings back the default height of
    // 25.
    EXPECT_TRUE(f.Header.DoubleClick({50, 40}, mbLeft));
    EXPECT_EQ(f.Header.Height(), 25);

    f.Header.SetMinHeight(0);
    f.Header.SetDefaultHeight(0);
    f.Header.SetHeight(41);
    EXPECT_FALSE(f.Header.DoubleClick({50, 40}, mbLeft));
    EXPECT_EQ(f.Header.Height(), 41) << "a zero default height does nothing";
}

TEST(ArborixHeaderTest, DroppedColumnsMoveOrRaiseDraggedOut) {
    const struct {
        const char* name;
        // Which half of a column the drop falls into decides the side: 280 is in the right half of
        // column 2 and puts column 0 behind it, 210 is in the left half and puts it in front. A
        // drop outside the window or on the dragged column leaves the order alone and is reported
        // as dragged out.
        TArborixPoint drop;
        std::vector<TColumnIndex> order;
        const char* event;
    } cases[] = {
        {"after the last column", {280, 10}, {1, 2, 0}, "dragged 0 from 0"},
        {"before the last column", {210, 10}, {1, 0, 2}, "dragged 0 from 0"},
        {"outside the window", {280, -30}, {0, 1, 2}, "dragged out 0 at 280,-30"},
        {"onto itself", {60, 10}, {0, 1, 2}, "dragged out 0 at 60,10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderFixture f(3);
        f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible});
        // The path stays inside the header up to the drop's x, so the last point alone decides
        // whether the drag ends outside.
        drag(f.Header, {50, 10}, {{52, 10}, {70, 10}, {c.drop.X, 10}, c.drop});
        EXPECT_EQ(f.Header.Columns().DisplayOrder(), c.order);
        EXPECT_EQ(f.Tree.Events, std::vector<std::string>{c.event});
        EXPECT_EQ(f.Tree.Cursor, crDefault);
    }
}

TEST(ArborixHeaderTest, ClicksSortByTheColumn) {
    THeaderFixture f(3);
    f.Header.SetOptions(f.Header.Options() +
                        TArborixHeaderOptions{hoVisible, hoHeaderClickAutoSort});
    // The direction a column starts with when a click makes it the sort column. Further clicks on
    // the same column switch the direction.
    f.Column(1).DefaultSortDirection = sdDescending;
    const auto click = [&](int32_t x) {
        f.Header.MouseDown({x, 10});
        f.Header.MouseUp({x, 10});
        return std::make_pair(f.Header.SortColumn(), f.Header.SortDirection());
    };
    EXPECT_EQ(click(150), std::make_pair(1, sdDescending));
    EXPECT_EQ(click(150), std::make_pair(1, sdAscending));
    EXPECT_EQ(click(250), std::make_pair(2, sdAscending));
    // A click on the current sort column turns sdNone into descending and does not go back to the
    // column's default direction.
    f.Header.SetSortDirection(sdNone);
    EXPECT_EQ(click(250), std::make_pair(2, sdDescending));
    EXPECT_EQ(f.Header.Columns().ClickedColumn, 2);
    EXPECT_EQ(f.Tree.Events.front(), "sort 1 0") << "the new column sorts before its direction";
}

TEST(ArborixHeaderTest, EnforcedMaximumShrinksFixedColumnsEvenly) {
    THeaderFixture f(3);
    f.Column(0).SetFixed(true);
    f.Column(1).SetFixed(true);
    // 25% of 400 leaves 100 pixels for two fixed columns that take up 200, so each gives up 50.
    // Column 2 then starts at 100.
    f.Header.FixedAreaConstraints().SetMaxWidthPercent(25);
    EXPECT_EQ(f.Column(0).Width(), 50);
    EXPECT_EQ(f.Column(1).Width(), 50);
    EXPECT_EQ(f.Column(2).LeftOffset(), 100);
}

TEST(ArborixHeaderTest, DistributedOddPixelsAlternateBetweenColumns) {
    THeaderFixture f(2);
    const struct {
        int32_t changeBy, first, second;
    } steps[] = {{3, 102, 101}, {3, 103, 103}, {-3, 102, 101}, {-3, 100, 100}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.changeBy);
        f.Header.DistributeWidth(s.changeBy, 0, 1, {coVisible});
        EXPECT_EQ(f.Column(0).Width(), s.first);
        EXPECT_EQ(f.Column(1).Width(), s.second);
    }
}

TEST(ArborixHeaderTest, SpringColumnsShareAWidthChange) {
    THeaderFixture f(3);
    f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoAutoSpring});
    // Columns 0 and 2 take part, while column 1 lacks the option and keeps its 100 throughout.
    for (TColumnIndex i : {0, 2})
        f.Column(i).SetOptions(f.Column(i).Options() + TArborixColumnOptions{coAutoSpring});
    f.Header.SpringColumns(400); // the first call only records the width
    EXPECT_EQ(f.Column(0).Width(), 100);
    const struct {
        // Pixels that cannot be split are carried over. From 400 to 405 each column gets 2 and 1
        // is left, and the single pixel up to 406 then makes 2, one for each. Going down to 396
        // takes 5 from each.
        int32_t headerWidth, first, middle, last;
    } steps[] = {{405, 102, 100, 102}, {406, 103, 100, 103}, {396, 98, 100, 98}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.headerWidth);
        f.Header.SpringColumns(s.headerWidth);
        EXPECT_EQ(f.Column(0).Width(), s.first);
        EXPECT_EQ(f.Column(1).Width(), s.middle);
        EXPECT_EQ(f.Column(2).Width(), s.last);
    }
}

TEST(ArborixHeaderTest, FittingMeasuresVisibleResizableColumnsInDisplayOrder) {
    THeaderFixture f(4);
    // The display order becomes 3, 0, 1, 2. Column 1 is hidden and column 0 loses coResizable
    // below, which leaves 3 and then 2 to be measured.
    f.Column(3).SetPosition(0);
    f.Column(1).SetVisible(false);
    f.Column(2).SetOptions(f.Column(2).Options() + TArborixColumnOptions{coSmartResize});
    f.Column(0).SetOptions(f.Column(0).Options() - TArborixColumnOptions{coResizable});
    // An end of -1 stands for the last column. With smaUseColumnOption each column's coSmartResize
    // decides how it is measured, hence "smart" for column 2 alone.
    f.Header.FitColumnsToContent(smaUseColumnOption, 0, -1);
    EXPECT_EQ(f.Tree.Events, (std::vector<std::string>{"measure 3", "measure 2 smart"}));
    EXPECT_EQ(f.Column(3).Width(), 90);
    EXPECT_EQ(f.Column(2).Width(), 80);
    EXPECT_EQ(f.Column(0).Width(), 100);

    // A double click on a border fits that column alone.
    f.Tree.Events.clear();
    f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible, hoDblClickResize});
    // Column 3 comes first and is now 90 wide, so its right border is at x = 90.
    EXPECT_TRUE(f.Header.DoubleClick({90, 10}, mbLeft));
    EXPECT_EQ(f.Tree.Events, std::vector<std::string>{"measure 3"});
}

TEST(ArborixHeaderTest, GroupRowHitsNoColumn) {
    THeaderFixture f(2);
    f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible, hoGroupView});
    ASSERT_EQ(f.Header.Height(), 50);
    TArborixTreeColumns& columns = f.Header.Columns();
    // The point lies in the upper 25 of the 50 pixels. As long as no column has a group text, the
    // cells reach over the full height and column 0 is hit.
    EXPECT_EQ(columns.ColumnAtPoint({50, 10}, true), 0) << "no group text yet";
    f.Column(0).GroupText = "Port";
    EXPECT_EQ(columns.ColumnAtPoint({50, 10}, true), InvalidColumn);
    EXPECT_EQ(columns.ColumnAtPoint({50, 30}, true), 0);
    EXPECT_TRUE(columns.TrackHoverColumn({150, 30}));
    EXPECT_EQ(columns.HotColumn, 1);
    // The group text of column 0 reserves the upper row across the header, so column 1 is no
    // longer hovered there although it has no text itself. The result is true because the hover
    // column changed, and false on the repeat.
    EXPECT_TRUE(columns.TrackHoverColumn({150, 10}));
    EXPECT_EQ(columns.HotColumn, NoColumn);
    EXPECT_FALSE(columns.TrackHoverColumn({150, 10}));
    columns.PressColumnAt({50, 10});
    EXPECT_EQ(columns.PressedColumn, NoColumn);
}

// A move repaints the header when the hover column changes or leaves the pressed column behind.
TEST(ArborixHeaderTest, MovesRepaintWhenTheHoverLeavesThePressedColumn) {
    THeaderFixture f(3);
    // Without hoDrag, a press followed by moves stays a press and does not become a column drag.
    f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible} -
                        TArborixHeaderOptions{hoDrag});
    const struct {
        const char* name;
        bool press; // at 50,10, after a move past the columns
        TArborixPoint to;
        bool repainted;
    } cases[] = {
        {"no press, no column under the mouse", false, {350, 10}, false},
        {"pressed column, no column under the mouse", true, {350, 10}, true},
        {"into the pressed column", true, {60, 10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The columns end at 300, so every row starts with the mouse over none of them.
        f.Header.MouseMove({350, 10});
        if (c.press)
            f.Header.MouseDown({50, 10});
        // Leaves out what the first move and the press repainted.
        f.Tree.Invalidated.clear();
        f.Header.MouseMove(c.to);
        EXPECT_EQ(!f.Tree.Invalidated.empty(), c.repainted);
        // A further move within the same column, or off every column, repaints nothing new.
        f.Tree.Invalidated.clear();
        f.Header.MouseMove({c.to.X + 5, c.to.Y});
        EXPECT_TRUE(f.Tree.Invalidated.empty());
        if (c.press)
            f.Header.MouseUp(c.to);
    }
}

TEST(ArborixHeaderTest, EscapeEndsAWidthTrack) {
    THeaderFixture f(2);
    f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible});
    f.Header.MouseDown({100, 10});
    f.Header.MouseMove({130, 10});
    EXPECT_TRUE(f.Header.States().Contains(hdsColumnSizing));
    // Ending the track raises the tracked event but keeps the width reached so far, 130, instead
    // of going back to 100.
    EXPECT_TRUE(f.Header.CancelTracking());
    EXPECT_TRUE(f.Header.States().Empty());
    EXPECT_EQ(f.Tree.Events, std::vector<std::string>{"tracked 0"});
    // With tracking ended, a further move no longer changes the width, and a second cancel finds
    // nothing to end.
    f.Header.MouseMove({160, 10});
    EXPECT_EQ(f.Column(0).Width(), 130);
    EXPECT_FALSE(f.Header.CancelTracking());
}

TEST(ArborixHeaderTest, ScalingAndResolutionChanges) {
    THeaderFixture f(2);
    f.Column(1).SetMaxWidth(200);
    TArborixFont font = f.Header.Font;
    font.Size = 10;
    f.Header.SetFont(font);
    // The default height is 25 x 3 / 2 = 37.5 and is cut to 37 here, where the density height at
    // 144 ppi rounds to 38.
    f.Header.ChangeScale(3, 2);
    EXPECT_EQ(f.Header.DefaultHeight(), 37);
    EXPECT_EQ(f.Header.Height(), 37) << "follows the density height";
    EXPECT_EQ(f.Column(0).Width(), 150);
    EXPECT_EQ(f.Header.Font.Size, 15);
    // A font taken from the tree is the tree's to scale.
    f.Header.SetParentFont(true);
    // Compares the whole font with the tree's: had the header scaled its copy, the two would
    // differ.
    f.Header.ChangeScale(2, 1);
    EXPECT_EQ(f.Header.Font, f.Tree.Font);

    // From 96 to 192 pixels per inch: heights at their defaults take the new defaults, other
    // heights double.
    const struct {
        const char* name;
        int32_t defaultHeight, minHeight;
        int32_t expectedDefault, expectedMin;
    } cases[] = {
        {"defaults", 25, 10, 50, 20},
        {"the new resolution's defaults", 50, 20, 100, 40},
        {"others", 30, 12, 60, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderFixture g(2);
        g.Column(1).SetMaxWidth(200);
        g.Header.SetMinHeight(c.minHeight);
        g.Header.SetDefaultHeight(c.defaultHeight);
        g.Header.SetHeight(30);
        // The tree has to report the new resolution before the header adapts to it.
        g.Tree.Ppi = 192;
        g.Header.AdaptToResolution(96, 192);
        EXPECT_EQ(g.Header.DefaultHeight(), c.expectedDefault);
        EXPECT_EQ(g.Header.MinHeight(), c.expectedMin);
        EXPECT_EQ(g.Header.Height(), 60);
        EXPECT_EQ(g.Column(0).Width(), 200);
        // A maximum still at its upper bound of 10000 is not scaled, while the 200 set on column 1
        // doubles to 400.
        EXPECT_EQ(g.Column(0).MaxWidth(), 10000);
        EXPECT_EQ(g.Column(1).MaxWidth(), 400);
        EXPECT_EQ(g.Column(1).MinWidth(), 20);
    }
}

TEST(ArborixHeaderTest, AssignCopiesColumnsAndSettings) {
    THeaderFixture source(3);
    source.Column(2).SetPosition(0);
    source.Column(1).SetText("Port");
    source.Column(1).SetCaptionAlignment(taCenter);
    source.Header.SetSortColumn(1);
    source.Header.SetHeight(40);
    THeaderFixture target(1);
    EXPECT_FALSE(target.Header.Columns().SameAs(source.Header.Columns()));
    // The columns are replaced, not added: a header with one column ends up with the source's
    // three, including their display order.
    target.Header.Assign(source.Header);
    EXPECT_TRUE(target.Header.Columns().SameAs(source.Header.Columns()));
    EXPECT_EQ(target.Header.Columns().DisplayOrder(), (std::vector<TColumnIndex>{2, 0, 1}));
    EXPECT_EQ(target.Column(1).CaptionAlignment(), taCenter);
    // Column 2 is shown first and is 100 wide, which pushes column 0 to 100.
    EXPECT_EQ(target.Column(0).LeftOffset(), 100);
    EXPECT_EQ(target.Header.SortColumn(), 1);
    EXPECT_EQ(target.Header.Height(), 40);
    // The width is part of the comparison, so a single changed width makes the columns differ.
    target.Column(0).SetWidth(70);
    EXPECT_FALSE(target.Header.Columns().SameAs(source.Header.Columns()));
}

TEST(ArborixHeaderTest, HeaderCheckBoxClicksToggleWithoutSorting) {
    const struct {
        TCheckType type;
        // A click does not take a checked radio button back to unchecked, so its row expects no
        // change.
        TCheckState before, after;
    } cases[] = {{ctCheckBox, csUncheckedNormal, csCheckedNormal},
                 {ctCheckBox, csCheckedNormal, csUncheckedNormal},
                 // Tri-state boxes cycle as node boxes do: unchecked, checked, mixed.
                 {ctTriStateCheckBox, csUncheckedNormal, csCheckedNormal},
                 {ctTriStateCheckBox, csCheckedNormal, csMixedNormal},
                 {ctTriStateCheckBox, csMixedNormal, csUncheckedNormal},
                 {ctRadioButton, csCheckedNormal, csCheckedNormal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " from " + std::to_string(c.before));
        THeaderFixture f(2);
        f.Header.SetOptions(f.Header.Options() +
                            TArborixHeaderOptions{hoVisible, hoHeaderClickAutoSort});
        TArborixTreeColumn& column = f.Column(1);
        column.CheckBox = true;
        column.CheckType = c.type;
        column.CheckState = c.before;
        // Nothing is painted in this test, so the place of the check box is set by hand. It covers
        // 104 to 120 within column 1, which spans 100 to 200.
        column.GlyphShown = true;
        column.GlyphRect = {104, 4, 120, 20};
        f.Header.MouseDown({110, 10});
        f.Header.MouseUp({110, 10});
        EXPECT_EQ(column.CheckState, c.after);
        EXPECT_EQ(f.Header.SortColumn(), NoColumn) << "a check box click does not sort";
        // Still column 1 but to the right of the box, so this click counts as a click on the
        // header and sorts.
        f.Header.MouseDown({150, 10});
        f.Header.MouseUp({150, 10});
        EXPECT_EQ(column.CheckState, c.after) << "beside the box";
        EXPECT_EQ(f.Header.SortColumn(), 1);
    }
}

TEST(ArborixHeaderTest, ClearingColumnsResetsEveryIndex) {
    THeaderFixture f(3);
    f.Header.SetMainColumn(2);
    f.Header.SetSortColumn(1);
    f.Header.SetAutoSizeIndex(2);
    // Set directly so that a hover index pointing at a removed column would show up.
    f.Header.Columns().HotColumn = 1;
    f.Header.Columns().Clear();
    EXPECT_EQ(f.Header.Columns().Count(), 0);
    EXPECT_EQ(f.Header.MainColumn(), NoColumn);
    EXPECT_EQ(f.Header.SortColumn(), NoColumn);
    EXPECT_EQ(f.Header.AutoSizeIndex(), NoColumn);
    EXPECT_EQ(f.Header.Columns().HotColumn, NoColumn);
    f.Header.Columns().Add();
    EXPECT_EQ(f.Header.MainColumn(), 0) << "the first new column becomes the main column";
}

static std::string rectText(const TArborixRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
}

TEST(ArborixHeaderTest, InvalidatedCellFollowsScrollingAndTheRightToLeftShift) {
    // Three columns of 100 in a 400 px client; column 1 is repainted.
    const struct {
        const char* name;
        int32_t offsetX;
        bool fixedColumn1, rtl, expandToBorder, fullRepaint;
        // The cell of column 1 is 100 to 200, and the header is 25 high. Scrolling by 40 moves it
        // to 60 to 160, and right-to-left adds the shift of 100. Expanding goes to the client's
        // edge in reading direction, so to 400 on the right or to 0 on the left.
        const char* rect;
    } cases[] = {
        {"plain", 0, false, false, false, false, "100,0,200,25"},
        {"scrolled", 40, false, false, false, false, "60,0,160,25"},
        {"fixed columns do not scroll", 40, true, false, false, false, "100,0,200,25"},
        {"to the right border", 0, false, false, true, false, "100,0,400,25"},
        {"right to left", 0, false, true, false, false, "200,0,300,25"},
        {"right to left, to the left border", 0, false, true, true, false, "0,0,300,25"},
        {"full repaint on resize", 0, false, false, false, true, "0,0,400,25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderFixture f(3);
        TArborixHeaderOptions options = f.Header.Options() + TArborixHeaderOptions{hoVisible};
        if (c.fullRepaint)
            options.Include(hoFullRepaintOnResize);
        f.Header.SetOptions(options);
        if (c.fixedColumn1) {
            // Column 0 is fixed as well, so that the fixed columns form one block from the left
            // edge.
            f.Column(0).SetFixed(true);
            f.Column(1).SetFixed(true);
        }
        f.Tree.OffsetX = c.offsetX;
        f.Tree.Rtl = c.rtl;
        f.Tree.RtlOffset = 100; // the 300 px of columns against the right edge
        // The option and column setters may have repainted already, and the count below has to be
        // exactly one.
        f.Tree.Invalidated.clear();
        f.Header.InvalidateHeader(1, c.expandToBorder);
        ASSERT_EQ(f.Tree.Invalidated.size(), 1u);
        EXPECT_EQ(rectText(f.Tree.Invalidated[0]), c.rect);
    }
}

TEST(ArborixHeaderTest, CellRectangleAndEdges) {
    const struct {
        const char* name;
        int32_t offsetX;
        bool rtl;
        // Scrolling is subtracted and the right-to-left shift added: 100 - 40 + 100 = 160 for the
        // left edge in the last row.
        const char* edges; // ColumnEdges of column 1
    } cases[] = {
        {"plain", 0, false, "100,200"},
        {"scrolled", 40, false, "60,160"},
        {"right to left", 0, true, "200,300"},
        {"right to left, scrolled", 40, true, "160,260"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderFixture f(3);
        f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible});
        f.Tree.OffsetX = c.offsetX;
        f.Tree.Rtl = c.rtl;
        f.Tree.RtlOffset = 100;
        // Cell rectangle and unscrolled edges ignore scrolling and the shift.
        EXPECT_EQ(rectText(f.Column(1).HeaderCellRect()), "100,0,200,25");
        int32_t left = 0, right = 0;
        f.Column(1).UnscrolledEdges(left, right);
        EXPECT_EQ(std::to_string(left) + "," + std::to_string(right), "100,200");
        f.Header.Columns().ColumnEdges(1, left, right);
        EXPECT_EQ(std::to_string(left) + "," + std::to_string(right), c.edges);
        // NoColumn stands for the whole client width, which neither scrolling nor the shift moves.
        f.Header.Columns().ColumnEdges(NoColumn, left, right);
        EXPECT_EQ(std::to_string(left) + "," + std::to_string(right), "0,400");
        // The header hit test agrees with the edges.
        TArborixPoint inside{(c.rtl ? 200 : 100) - c.offsetX + 10, 10};
        // The point lies 10 pixels inside the left edge: in the last row 200 - 40 + 10 = 170,
        // within 160 to 260.
        EXPECT_EQ(f.Header.Columns().ColumnAtPoint(inside, true), 1);
    }
    // Here hoVisible is not set, so the cell keeps its horizontal edges but has no height.
    THeaderFixture hidden(2);
    EXPECT_EQ(rectText(hidden.Column(1).HeaderCellRect()), "100,0,200,0") << "no header band";
}

TEST(ArborixHeaderTest, BorderBelowTheHeaderEndsWithTheRows) {
    const struct {
        // Rows are measured from below the header, so rows ending at 100 put the last hit at 25 +
        // 100 = 125. With -1 the border reaches down the full content, 25 + 300 = 325.
        int32_t rowsBottom, y;
        bool hit;
    } cases[] = {{100, 60, true}, {100, 125, true}, {100, 126, false}, {-1, 325, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rowsBottom) + " at " + std::to_string(c.y));
        THeaderFixture f(3);
        f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible});
        f.Column(0).SetFixed(true);
        f.Tree.RowsBottom = c.rowsBottom;
        EXPECT_EQ(f.Header.BorderHit({100, c.y}), c.hit);
    }
}

TEST(ArborixHeaderTest, AppearanceSettersRepaintTheHeader) {
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and get the
        // fixture as an argument.
        void (*set)(THeaderFixture&);
        bool repaints;
    } cases[] = {
        {"background", [](THeaderFixture& f) { f.Header.SetBackground(clWindow); }, true},
        {"same background", [](THeaderFixture& f) { f.Header.SetBackground(clBtnFace); }, false},
        {"images width", [](THeaderFixture& f) { f.Header.SetImagesWidth(24); }, true},
        {"style", [](THeaderFixture& f) { f.Header.SetStyle(hsPlates); }, true},
        {"font",
         [](THeaderFixture& f) {
             TArborixFont font;
             font.Size = 12;
             f.Header.SetFont(font);
         },
         true},
        {"column alignment", [](THeaderFixture& f) { f.Column(1).SetAlignment(taCenter); }, true},
        {"column options",
         [](THeaderFixture& f) {
             f.Column(1).SetOptions(f.Column(1).Options() - TArborixColumnOptions{coDraggable});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderFixture f(2);
        f.Header.SetOptions(f.Header.Options() + TArborixHeaderOptions{hoVisible});
        // Making the header visible may have invalidated it already, which would hide a setter
        // that repaints nothing.
        f.Tree.Invalidated.clear();
        c.set(f);
        EXPECT_EQ(!f.Tree.Invalidated.empty(), c.repaints);
    }
}

TEST(ArborixHeaderTest, ParentFontCopiesTheTreesFont) {
    THeaderFixture f(1);
    f.Tree.Font.Name = "tree font";
    f.Header.SetParentFont(true);
    EXPECT_EQ(f.Header.Font.Name, "tree font");
    f.Tree.Font.Name = "bigger tree font";
    // The header holds a copy of the font, so a change in the tree arrives with this notification
    // and not by itself.
    f.Header.ParentFontChanged();
    EXPECT_EQ(f.Header.Font.Name, "bigger tree font");
    TArborixFont own;
    own.Name = "own";
    f.Header.SetFont(own);
    EXPECT_FALSE(f.Header.ParentFont) << "an own font ends following the tree";
    f.Tree.Font.Name = "ignored";
    // The same notification has no effect once the header has a font of its own.
    f.Header.ParentFontChanged();
    EXPECT_EQ(f.Header.Font.Name, "own");
}

TEST(ArborixHeaderTest, AssignTakesFontAndImages) {
    THeaderFixture source(2);
    TArborixImageList images(16, 16);
    source.Header.SetImages(&images);
    TArborixFont font;
    font.Name = "source font";
    source.Header.SetFont(font);
    THeaderFixture target(1);
    target.Header.Assign(source.Header);
    EXPECT_EQ(target.Header.Font.Name, "source font");
    // Compares addresses: both headers refer to one list, and Assign makes no copy of it.
    EXPECT_EQ(target.Header.Images, &images);
    // The list is declared after the source fixture and so destroyed before it. Both headers let
    // go of it while it still exists.
    target.Header.SetImages(nullptr);
    source.Header.SetImages(nullptr);
}

TEST(ArborixHeaderTest, ParentOptionsPullTheTreesValues) {
    THeaderFixture f(1);
    TArborixTreeColumn& column = f.Column(0);
    column.SetColor(0x00FFFF);
    column.SetBiDiMode(bdLeftToRight);
    f.Tree.Color = 0x008000;
    f.Tree.BiDiMode = bdRightToLeft;
    // Adding the option takes over the tree's colour at once. The text direction has an option of
    // its own and stays unchanged until that is added too.
    column.SetOptions(column.Options() + TArborixColumnOptions{coParentColor});
    EXPECT_EQ(column.Color(), TColor(0x008000));
    EXPECT_EQ(column.BiDiMode, bdLeftToRight);
    column.SetOptions(column.Options() + TArborixColumnOptions{coParentBidiMode});
    EXPECT_EQ(column.BiDiMode, bdRightToLeft);
    f.Tree.BiDiMode = bdLeftToRight;
    // A later change in the tree reaches the column through this call.
    f.Header.ParentBiDiModeChanged();
    EXPECT_EQ(column.BiDiMode, bdLeftToRight);
}

TEST(ArborixHeaderTest, ClearingColumnsClearsTheTreesFocusedColumn) {
    THeaderFixture f(2);
    f.Header.Columns().Clear();
    EXPECT_EQ(f.Tree.Events, std::vector<std::string>{"columns cleared"});
}

TEST(ArborixHeaderTest, FittingRangesAreClampedToTheColumns) {
    const struct {
        // A negative start begins at column 0, an end of -1 or beyond the last column stops at the
        // last one, and a start behind the end measures nothing. For 5 to -1 the end becomes 2, so
        // that range is empty as well.
        int32_t start, end;
        std::vector<std::string> measured;
    } cases[] = {
        {-1, -1, {"measure 0", "measure 1", "measure 2"}},
        {INT32_MIN, 1, {"measure 0", "measure 1"}},
        {1, 100, {"measure 1", "measure 2"}},
        {2, 1, {}},
        {5, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        THeaderFixture f(3);
        f.Header.FitColumnsToContent(smaNoColumn, c.start, c.end);
        EXPECT_EQ(f.Tree.Events, c.measured);
    }
}
