// Option, colour and appearance setters of the tree control and their side effects.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Checks which side effects an option, colour or size setter has, by counting what the tree asks
// of its surroundings. RecordingHost counts frame redraws, window recreations and theme queries,
// and lets a test change themes, system colours and resolution; CountingTree counts selection
// clears. Fixture joins the two, and most tests run a table of cases in which a fresh Fixture
// starts the counters at zero. Where one tree serves several cases, the order of the cases
// matters. Later tests follow sizes through resolution changes, where the host's Ppi has to be set
// before the tree is told to adapt.
struct RecordingHost : TFakeArborixHost {
    void RedrawFrame() override { ++FrameRedraws; }
    void RecreateWindow() override { ++Recreations; }
    bool ThemesEnabled() const override { return Themes; }
    int32_t ThemeCheckBoxSize(int32_t ppi) const override {
        // Counted so that a test can tell a remembered size from a new query; the method is const,
        // hence the mutable counter.
        ++ThemeBoxAsked;
        // Integer division drops the fraction: 13 at 144 ppi is 13 * 144 / 96 = 19.5 and comes out
        // as 19.
        return ThemeBox * ppi / 96;
    }
    std::optional<int32_t> SystemColor(int32_t color) const override {
        if (color == clWindow)
            return WindowColor;
        // An empty result says that the host does not know the colour, which is the answer for all
        // but clWindow.
        return std::nullopt;
    }
    int FrameRedraws = 0;
    int Recreations = 0;
    bool Themes = true;
    int32_t ThemeBox = 13;
    mutable int ThemeBoxAsked = 0;
    int32_t WindowColor = 0xFFFFFF;
};

// Replaces ClearSelection without calling the base, so a clear is counted but the selection itself
// stays. A repaint that the base version might cause does not show up in the host's counters.
struct CountingTree : TCustomArborixTree {
    using TCustomArborixTree::TCustomArborixTree;
    void ClearSelection() override { ++Cleared; }
    int Cleared = 0;
};

// The host comes before the tree in declaration order, because the tree is constructed with its
// address and must be destroyed first.
struct Fixture {
    Fixture() : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    }
    RecordingHost host;
    CountingTree tree;
};

} // namespace

TEST(ArborixTreeOptionsTest, FixedIndentBringsShowRoot) {
    Fixture f;
    TArborixPaintOptions options = f.tree.TreeOptions.PaintOptions;
    options.Exclude(toShowRoot);
    f.tree.SetPaintOptions(options);
    EXPECT_FALSE(f.tree.TreeOptions.PaintOptions.Contains(toShowRoot));
    // The local copy still lacks toShowRoot, so when the option turns up in the tree afterwards,
    // it was the setter that added it.
    options.Include(toFixedIndent);
    f.tree.SetPaintOptions(options);
    EXPECT_TRUE(f.tree.TreeOptions.PaintOptions.Contains(toShowRoot));
    EXPECT_TRUE(f.tree.TreeOptions.PaintOptions.Contains(toFixedIndent));
}

TEST(ArborixTreeOptionsTest, AnimationDurationSwitchesAnimatedToggle) {
    Fixture f;
    const struct {
        uint32_t duration;
        // All four durations run on the same tree, so the final 0 shows that the option is taken
        // away again and not merely absent from the start.
        bool animated;
    } cases[] = {{0, false}, {1, true}, {200, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        f.tree.SetAnimationDuration(c.duration);
        EXPECT_EQ(f.tree.TreeOptions.AnimationOptions.Contains(toAnimatedToggle), c.animated);
    }
}

// The border belongs to the frame, so its colour redraws the frame only; the other two repaint the
// client area. Without a window nothing is redrawn, but the colour is stored all the same.
TEST(ArborixTreeOptionsTest, ColourChangesRedrawFrameOrClientArea) {
    const struct {
        TArborixColorIndex index;
        bool window;
        int frames, repaints;
    } cases[] = {{BorderColor, true, 1, 0},
                 {GridLineColor, true, 0, 1},
                 {OddRowColor, true, 0, 1},
                 {BorderColor, false, 0, 0},
                 {GridLineColor, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.window ? " live" : " no window"));
        Fixture f;
        f.host.Window = c.window;
        f.tree.Colors().Set(c.index, 0x123456);
        f.tree.Colors().Set(c.index, 0x123456); // unchanged: nothing
        EXPECT_EQ(f.host.FrameRedraws, c.frames);
        EXPECT_EQ(f.host.Invalidations, c.repaints);
        EXPECT_EQ(f.tree.Colors().Get(c.index), 0x123456);
    }
    Fixture f;
    EXPECT_EQ(f.tree.Colors().Get(OddRowColor), clNone);
    EXPECT_EQ(f.tree.Colors().Get(SelectionTextColor), clHighlightText);
    EXPECT_EQ(f.tree.Colors().Get(BorderColor), clBtnFace);
}

TEST(ArborixTreeOptionsTest, ShowingFilteredNodesAddsTheirRowsBack) {
    Fixture f;
    f.tree.SetRootNodeCount(10);
    const uint32_t fullHeight = f.tree.RootNode()->SubtreeHeight;
    PArborixNode second = f.tree.RootNode()->FirstChild->NextSibling;
    f.tree.SetIsFiltered(second, true);
    f.tree.SetIsFiltered(second->NextSibling, true);
    ASSERT_EQ(f.tree.VisibleRowCount(), 8u);
    // Two filtered rows of 25 px each leave the total, so the height drops by 50 while the nodes
    // themselves remain in the tree.
    ASSERT_EQ(f.tree.RootNode()->SubtreeHeight, fullHeight - 50);

    f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions +
                           TArborixPaintOptions{toShowFilteredNodes});
    EXPECT_EQ(f.tree.VisibleRowCount(), 10u);
    EXPECT_EQ(f.tree.RootNode()->SubtreeHeight, fullHeight);
    f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions -
                           TArborixPaintOptions{toShowFilteredNodes});
    EXPECT_EQ(f.tree.VisibleRowCount(), 8u);
    EXPECT_EQ(f.tree.RootNode()->SubtreeHeight, fullHeight - 50);
}

// All four counters are compared in every case, so an extra side effect fails just like a missing
// one. Auto expand has none at all, and switching theme awareness off is the one case that touches
// both the frame and the client area.
TEST(ArborixTreeOptionsTest, OptionSideEffects) {
    const struct {
        const char* name;
        void (*change)(CountingTree&);
        int repaints, frames, recreations, cleared;
    } cases[] = {
        {"auto span columns",
         [](CountingTree& t) {
             t.SetAutoOptions(t.TreeOptions.AutoOptions + TArborixAutoOptions{toAutoSpanColumns});
         },
         1, 0, 0, 0},
        {"auto expand",
         [](CountingTree& t) {
             t.SetAutoOptions(t.TreeOptions.AutoOptions + TArborixAutoOptions{toAutoExpand});
         },
         0, 0, 0, 0},
        {"check support",
         [](CountingTree& t) {
             t.SetMiscOptions(t.TreeOptions.MiscOptions + TArborixMiscOptions{toCheckSupport});
         },
         1, 0, 0, 0},
        {"full repaint on resize",
         [](CountingTree& t) {
             t.SetMiscOptions(t.TreeOptions.MiscOptions -
                              TArborixMiscOptions{toFullRepaintOnResize});
         },
         0, 0, 1, 0},
        {"multi select",
         [](CountingTree& t) {
             t.SetSelectionOptions(t.TreeOptions.SelectionOptions +
                                   TArborixSelectionOptions{toMultiSelect});
         },
         0, 0, 0, 1},
        {"level constraint",
         [](CountingTree& t) {
             t.SetSelectionOptions(t.TreeOptions.SelectionOptions +
                                   TArborixSelectionOptions{toLevelSelectConstraint});
         },
         0, 0, 0, 1},
        {"theme aware off",
         [](CountingTree& t) {
             t.SetPaintOptions(t.TreeOptions.PaintOptions - TArborixPaintOptions{toThemeAware});
         },
         1, 1, 0, 0},
        {"grid lines", [](CountingTree& t) { t.SetGridLinesShown(true); }, 1, 0, 0, 0},
        {"scroll bars", [](CountingTree& t) { t.ScrollBarOptions().SetScrollBars(ssVertical); }, 0,
         0, 1, 0},
        {"always visible", [](CountingTree& t) { t.ScrollBarOptions().SetAlwaysVisible(true); }, 0,
         0, 1, 0},
        {"empty list message", [](CountingTree& t) { t.SetEmptyListMessage("No ports"); }, 1, 0, 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.change(f.tree);
        EXPECT_EQ(f.host.Invalidations, c.repaints);
        EXPECT_EQ(f.host.FrameRedraws, c.frames);
        EXPECT_EQ(f.host.Recreations, c.recreations);
        EXPECT_EQ(f.tree.Cleared, c.cleared);
    }
}

TEST(ArborixTreeOptionsTest, ThemeAwareFollowsThePlatform) {
    for (bool themes : {true, false}) {
        SCOPED_TRACE(themes);
        Fixture f;
        f.host.Themes = themes;
        // The option is taken out first so that putting it back is a real change. The state then
        // needs both the option and a host with themes enabled.
        f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions -
                               TArborixPaintOptions{toThemeAware});
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsUseThemes));
        f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions +
                               TArborixPaintOptions{toThemeAware});
        EXPECT_EQ(f.tree.TreeStates().Contains(tsUseThemes), themes);
    }
}

TEST(ArborixTreeOptionsTest, WithoutExtendedFocusTheMainColumnIsFocused) {
    Fixture f;
    for (int i = 0; i < 3; ++i)
        f.tree.Header().Columns().Add();
    f.tree.Header().SetMainColumn(1);
    f.tree.SetSelectionOptions(f.tree.TreeOptions.SelectionOptions +
                               TArborixSelectionOptions{toExtendedFocus});
    // Column 2 can hold the focus only while toExtendedFocus is set; dropping the option moves the
    // focus to main column 1.
    f.tree.SetFocusedColumn(2);
    f.tree.SetSelectionOptions(f.tree.TreeOptions.SelectionOptions -
                               TArborixSelectionOptions{toExtendedFocus});
    EXPECT_EQ(f.tree.FocusedColumn(), 1);
}

TEST(ArborixTreeOptionsTest, SystemColoursResolveAtPaintTime) {
    Fixture f;
    EXPECT_EQ(f.tree.ResolveColor(clWindow), 0xFFFFFF);
    f.host.WindowColor = 0x202020; // a palette change, no option written
    // The new value arrives although no setter ran in between, so the tree must ask the host each
    // time and not keep a resolved colour.
    EXPECT_EQ(f.tree.ResolveColor(clWindow), 0x202020);
    EXPECT_EQ(f.tree.ResolveColor(0x00FF00), 0x00FF00);
    EXPECT_EQ(f.tree.ResolveColor(clGrayText), clGrayText) << "unknown to this host";
}

TEST(ArborixTreeOptionsTest, FocusedColumnFollowsTheMainColumn) {
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended);
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.tree.Header().Columns().Add();
        if (extended)
            f.tree.SetSelectionOptions(f.tree.TreeOptions.SelectionOptions +
                                       TArborixSelectionOptions{toExtendedFocus});
        f.tree.SetFocusedColumn(0);
        // Without extended focus the focused column goes along from 0 to the new main column 2.
        // With it the column is the user's own choice and stays at 0.
        f.tree.Header().SetMainColumn(2);
        EXPECT_EQ(f.tree.FocusedColumn(), extended ? 0 : 2);
    }
}

TEST(ArborixTreeOptionsTest, AppearanceSettersRepaintALiveTree) {
    const struct {
        const char* name;
        void (*change)(CountingTree&);
        bool repaintsInUpdate;
    } cases[] = {
        {"alignment", [](CountingTree& t) { t.SetAlignment(taCenter); }, true},
        {"button style", [](CountingTree& t) { t.SetButtonStyle(bsTriangle); }, true},
        {"check image kind", [](CountingTree& t) { t.SetCheckImageKind(ckDark); }, false},
        {"line mode", [](CountingTree& t) { t.SetLineMode(lmBands); }, true},
        {"node alignment", [](CountingTree& t) { t.SetNodeAlignment(naFromTop); }, true},
        {"curve radius", [](CountingTree& t) { t.SetSelectionCurveRadius(4); }, true},
        {"images width", [](CountingTree& t) { t.SetImagesWidth(24); }, true},
        {"state images width", [](CountingTree& t) { t.SetStateImagesWidth(24); }, true},
        {"indent", [](CountingTree& t) { t.SetIndent(30); }, false},
    };
    for (const auto& c : cases) {
        // Mode 0 has a window, mode 1 has none, and mode 2 has one but is inside BeginUpdate. Only
        // the check image kind and the indent hold back their repaint during an update.
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(std::string(c.name) + (mode == 0   ? " live"
                                                : mode == 1 ? " without window"
                                                            : " in update"));
            Fixture f;
            f.host.Window = mode != 1;
            if (mode == 2)
                f.tree.BeginUpdate();
            // Taken after BeginUpdate and compared before EndUpdate, so that only repaints caused
            // by the setter itself are counted.
            const int before = f.host.Invalidations;
            c.change(f.tree);
            c.change(f.tree); // unchanged: nothing more
            const bool expected = mode == 0 || (mode == 2 && c.repaintsInUpdate);
            EXPECT_EQ(f.host.Invalidations - before, expected ? 1 : 0);
            if (mode == 2)
                f.tree.EndUpdate();
        }
    }
}

TEST(ArborixTreeOptionsTest, PlainPropertiesKeepTheirDefaults) {
    RecordingHost host;
    // Set before the tree is constructed, so the starting sizes are already those of 144 ppi: 525
    // is 350 * 144 / 96 and 300 is 200 * 144 / 96.
    host.Ppi = 144;
    CountingTree tree(&host);
    EXPECT_EQ(tree.DragHeight, 525);
    EXPECT_EQ(tree.DragWidth, 300);
    EXPECT_EQ(tree.HintMode, hmTooltip);
    EXPECT_EQ(tree.IncrementalSearch(), isNone);
    // The interval is limited to the range from 1 to 1000, so 0 becomes 1 and 5000 becomes 1000.
    tree.SetAutoScrollInterval(0);
    EXPECT_EQ(tree.AutoScrollInterval(), 1u);
    tree.SetAutoScrollInterval(5000);
    EXPECT_EQ(tree.AutoScrollInterval(), 1000u);
    // The timer is set by hand, as no key is typed here. Switching to isAll leaves it alone;
    // switching to isNone stops it.
    host.SetTimer(TCustomArborixTree::SearchTimer, 1000);
    tree.SetIncrementalSearch(isAll);
    EXPECT_EQ(host.Timers.count(TCustomArborixTree::SearchTimer), 1u);
    tree.SetIncrementalSearch(isNone);
    EXPECT_EQ(host.Timers.count(TCustomArborixTree::SearchTimer), 0u) << "search timer stopped";
}

// The theme's size counts only if the kind is ckSystem, the option is set and the host has themes.
// Otherwise the box is 16 px at 96 ppi. A theme size of 0 falls back to that as well, scaled to 16
// * 144 / 96 = 24, and a size of 5000 is cut to 64.
TEST(ArborixTreeTest, CheckBoxSizeComesFromTheThemeForThemedSystemBoxes) {
    const struct {
        const char* name;
        TCheckImageKind kind;
        bool themeAware, themes;
        int32_t ppi, themeBox;
        int32_t expected;
    } cases[] = {
        {"themed system boxes", ckSystem, true, true, 96, 13, 13},
        {"at the font's resolution", ckSystem, true, true, 144, 13, 19},
        {"light boxes", ckLight, true, true, 96, 13, 16},
        {"dark boxes", ckDark, true, true, 96, 13, 16},
        {"not theme-aware", ckSystem, false, true, 96, 13, 16},
        {"themes off", ckSystem, true, false, 96, 13, 16},
        {"no themed box", ckSystem, true, true, 144, 0, 24},
        {"an oversized themed box", ckSystem, true, true, 96, 5000, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.host.Ppi = c.ppi;
        f.host.Themes = c.themes;
        f.host.ThemeBox = c.themeBox;
        f.tree.SetCheckImageKind(c.kind);
        TArborixPaintOptions paint = f.tree.TreeOptions.PaintOptions;
        if (!c.themeAware)
            paint.Exclude(toThemeAware);
        f.tree.SetPaintOptions(paint);
        EXPECT_EQ(f.tree.CheckBoxSize(), c.expected);
    }
}

TEST(ArborixTreeTest, ThemedCheckBoxSizeIsAskedOnceUntilSomethingItDependsOnChanges) {
    Fixture f;
    ASSERT_EQ(f.tree.CheckImageKind(), ckSystem);
    ASSERT_TRUE(f.tree.TreeOptions.PaintOptions.Contains(toThemeAware));
    EXPECT_EQ(f.tree.CheckBoxSize(), 13);
    EXPECT_EQ(f.tree.CheckBoxSize(), 13);
    EXPECT_EQ(f.host.ThemeBoxAsked, 1);
    const struct {
        const char* name;
        // These changes capture the fixture, which a plain function pointer like those in the
        // tables above cannot do.
        std::function<void()> change;
        int32_t expected;
    } cases[] = {
        {"style", [&] { f.tree.StyleChanged(); }, 14},
        {"check image kind",
         [&] {
             // Going to another kind and back ends at the same setting, yet the remembered size
             // must be gone, or the old 14 would come back instead of 15.
             f.tree.SetCheckImageKind(ckLight);
             f.tree.SetCheckImageKind(ckSystem);
         },
         15},
        {"options",
         [&] {
             f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions +
                                    TArborixPaintOptions{toHotTrack});
         },
         16},
        {"resolution", [&] { f.host.Ppi = 192; }, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The theme's box grows by one in each case, from 13 up to 17, so a size kept from the
        // case before would show as a wrong number. Two reads may then cost only one new query.
        ++f.host.ThemeBox;
        const int asked = f.host.ThemeBoxAsked;
        c.change();
        EXPECT_EQ(f.tree.CheckBoxSize(), c.expected);
        EXPECT_EQ(f.tree.CheckBoxSize(), c.expected);
        EXPECT_EQ(f.host.ThemeBoxAsked, asked + 1);
    }
}

// A tree made at 96 pixels per inch whose window moves to a screen of 144.
TEST(ArborixTreeTest, PixelDensityChangeRescalesSizesOffAndAtTheirDefaults) {
    Fixture f;
    f.tree.SetRootNodeCount(3);
    PArborixNode custom = f.tree.GetFirst()->NextSibling;
    // This node, the curve radius and the text margin are moved off their defaults to show that
    // such values scale too: 40 becomes 60, 6 becomes 9, and 5 becomes 7.5, rounded to 8.
    f.tree.SetNodeHeight(custom, 40);
    f.tree.SetSelectionCurveRadius(6);
    f.tree.SetTextMargin(5);
    f.host.Ppi = 144;
    f.tree.AdaptToResolution(96, 144);
    // The values are copied when the table is built, so it has to come after AdaptToResolution.
    // Halves round up: the default height of 25 gives 37.5 and then 38. The total is the three
    // rows, 38 + 60 + 38, plus another 38 for the root node itself.
    const struct {
        const char* name;
        int64_t value, expected;
    } cases[] = {
        {"default node height", f.tree.DefaultNodeHeight(), 38},
        {"a node at the default height", f.tree.GetFirst()->NodeHeight, 38},
        {"a node of its own height", custom->NodeHeight, 60},
        {"the total height", f.tree.RootNode()->SubtreeHeight, 38 + 38 + 60 + 38},
        {"indent", f.tree.Indent, 27},
        {"margin", f.tree.Margin, 6},
        {"text margin of its own", f.tree.TextMargin, 8},
        {"selection curve radius", f.tree.SelectionCurveRadius(), 9},
        {"drag height", f.tree.DragHeight, 525},
        {"drag width", f.tree.DragWidth, 300},
        {"header height", f.tree.Header().Height(), 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, c.expected);
    }
    // Nonsense proportions change nothing.
    f.tree.AdaptToResolution(0, 144);
    // An old resolution of 0 would mean dividing by zero, and a new one of 4 is refused as well.
    // The indent staying at 27 shows that neither call scaled anything.
    f.tree.AdaptToResolution(144, 4);
    EXPECT_EQ(f.tree.Indent, 27u);
}

// Defaults at the old resolution are recognised exactly, whatever the rounding of the scaled
// default; other values scale by the proportion.
TEST(ArborixTreeTest, PixelDensityChangeKnowsTheDefaultsOfTheOldResolution) {
    // Rounding twice would go wrong: the header's 31 at 120 ppi times 144 / 120 is 37.2, so 37,
    // while the default at 144 is 38. In the same way the indent of 23 would become 28 instead of
    // 27. The custom 30 and 20 match none of the old header and indent defaults, so they scale to
    // 36 and 24.
    const struct {
        int32_t oldPpi, newPpi;
        int32_t oldHeader, oldMin, oldNewColumn, oldIndent; // the defaults at oldPpi
        int32_t header, min, newColumn, indent;             // and at newPpi
        int32_t customHeader, customIndent;                 // 30 and 20 rescaled
    } cases[] = {
        {96, 144, 25, 10, 50, 18, 38, 15, 75, 27, 45, 30},
        {120, 144, 31, 13, 63, 23, 38, 15, 75, 27, 36, 24},
        {144, 120, 38, 15, 75, 27, 31, 13, 63, 23, 25, 17},
        {120, 96, 31, 13, 63, 23, 25, 10, 50, 18, 24, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.oldPpi) + " to " + std::to_string(c.newPpi));
        for (const bool custom : {false, true}) {
            SCOPED_TRACE(custom ? "custom values" : "defaults");
            // Fixture cannot be used here, since it constructs its tree before a test can set Ppi,
            // and the defaults compared below are those of the old resolution.
            RecordingHost host;
            host.Ppi = c.oldPpi;
            CountingTree tree(&host);
            host.Tree = &tree;
            TArborixHeader& header = tree.Header();
            ASSERT_EQ(header.DefaultHeight(), c.oldHeader);
            ASSERT_EQ(header.MinHeight(), c.oldMin);
            ASSERT_EQ(header.Columns().NewColumnWidth, c.oldNewColumn);
            ASSERT_EQ(tree.Indent, uint32_t(c.oldIndent));
            // Only the header height and the indent get values of their own. The minimum height
            // and the new column width stay at their defaults, so they are expected to follow the
            // default in both rounds.
            if (custom) {
                header.SetDefaultHeight(30);
                tree.Indent = 20;
            }
            host.Ppi = c.newPpi;
            tree.AdaptToResolution(c.oldPpi, c.newPpi);
            EXPECT_EQ(header.DefaultHeight(), custom ? c.customHeader : c.header);
            EXPECT_EQ(header.MinHeight(), c.min);
            EXPECT_EQ(header.Columns().NewColumnWidth, c.newColumn);
            EXPECT_EQ(tree.Indent, uint32_t(custom ? c.customIndent : c.indent));
        }
    }
}

// ChangeScale takes a multiplier and a divisor, so 2 and 1 double the default height of 25 to 50.
// Without toAutoChangeScale the rows and the header both stay at 25.
TEST(ArborixTreeTest, FormScalingMovesTheDefaultRowHeightWithAutoChangeScale) {
    const struct {
        const char* name;
        bool autoChangeScale;
        uint32_t expected;
    } cases[] = {{"with toAutoChangeScale", true, 50}, {"without", false, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (!c.autoChangeScale)
            f.tree.TreeOptions.AutoOptions.Exclude(toAutoChangeScale);
        f.tree.ChangeScale(2, 1);
        EXPECT_EQ(f.tree.DefaultNodeHeight(), c.expected);
        EXPECT_EQ(f.tree.Header().Height(), int32_t(c.expected));
    }
}
