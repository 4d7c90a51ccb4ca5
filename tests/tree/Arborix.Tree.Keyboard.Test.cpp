// The key table on a fake host: arrows on a tree with two collapsed parents, Shift ranges,
// paging, Home/End, the numeric-pad commands, Ctrl+A and the Space check.
#include "Arborix.Keys.h"
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Arborix::Keys;

namespace {

// Thirty top-level nodes; the first two have three children each and start collapsed.
struct KeyFixture {
    // The options passed in are added to the defaults and do not replace them, so KeyFixture
    // f({toMultiSelect}) differs from the plain fixture in that one flag.
    explicit KeyFixture(TArborixSelectionOptions extra = {}, TArborixMiscOptions misc = {})
        : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        // Without this an expansion could move the offset by itself and disturb the checks on
        // scrolling.
        tree.TreeOptions.AutoOptions.Exclude(toAutoScrollOnExpand);
        TArborixSelectionOptions options = tree.TreeOptions.SelectionOptions;
        options.Include(extra);
        tree.SetSelectionOptions(options);
        TArborixMiscOptions miscOptions = tree.TreeOptions.MiscOptions;
        miscOptions.Include(misc);
        tree.SetMiscOptions(miscOptions);
        tree.OnInitNode = [](TBaseArborixTree*, PArborixNode parent, PArborixNode node,
                                 TArborixNodeInitStates& states) {
            // The test for a null parent keeps the children of the first two nodes from getting
            // children of their own. Fully created, the tree has 30 + 2 * 3 = 36 nodes.
            if (parent == nullptr && node->SiblingIndex < 2)
                states.Include(ivsHasChildren);
        };
        tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 3; };
        tree.OnChecked = [this](TBaseArborixTree*, PArborixNode node) {
            checked.push_back(TArborixEventLog::Name(node));
        };
        tree.SetRootNodeCount(30);
    }
    // Steps over siblings, so the index means the same node whether or not parents are expanded.
    // It must be below the number of top-level nodes.
    PArborixNode top(uint32_t index) {
        PArborixNode run = tree.GetFirst();
        while (index-- > 0)
            run = tree.GetNextSibling(run);
        return run;
    }
    // The selection is cleared after the focus has moved, so that whatever the focus change
    // selected is gone and exactly this node is left.
    void focusAndSelect(PArborixNode node) {
        tree.SetFocusedNode(node);
        tree.ClearSelection();
        tree.AddNodeToSelection(node);
    }
    // "0 1.2" for the selected nodes in tree order.
    std::string selection() {
        std::string text;
        for (PArborixNode node : tree.GetSortedSelection(false))
            text += (text.empty() ? "" : " ") + TArborixEventLog::Name(node);
        return text;
    }
    // The tree is built with the host's address, so the host has to be declared first.
    TFakeArborixHost host;
    TCustomArborixTree tree;
    std::vector<std::string> checked;
};

const TShiftState none{};
const TShiftState shiftKey{ssShift};
const TShiftState ctrlKey{ssCtrl};
const TShiftState ctrlShift{ssCtrl, ssShift};

TEST(ArborixKeyboard, RightAndLeftExpandEnterLeaveAndCollapse) {
    KeyFixture f;
    PArborixNode parent = f.top(0);
    f.focusAndSelect(parent);
    // Right does one thing at a time: the first press expands and keeps the focus, the second
    // enters the first child. Left mirrors this, going to the parent first and collapsing it with
    // the next press.
    f.tree.KeyDown(vkRight, none);
    EXPECT_TRUE(f.tree.Expanded(parent));
    EXPECT_EQ(f.tree.FocusedNode(), parent);
    f.tree.KeyDown(vkRight, none);
    EXPECT_EQ(TArborixEventLog::Name(f.tree.FocusedNode()), "0.0");
    EXPECT_EQ(f.selection(), "0.0");
    f.tree.KeyDown(vkLeft, none);
    EXPECT_EQ(f.tree.FocusedNode(), parent);
    EXPECT_TRUE(f.tree.Expanded(parent));
    f.tree.KeyDown(vkLeft, none);
    EXPECT_FALSE(f.tree.Expanded(parent));
    EXPECT_EQ(f.tree.FocusedNode(), parent);
    EXPECT_EQ(f.selection(), "0");
    // Left on a top-level leaf has no parent to go to.
    f.focusAndSelect(f.top(5));
    f.tree.KeyDown(vkLeft, none);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(5));
}

TEST(ArborixKeyboard, ShiftArrowsGrowAndShrinkTheRange) {
    struct Case {
        const char* name;
        TArborixSelectionOptions options;
        std::vector<std::pair<uint16_t, TShiftState>> keys;
        const char* selection;
        const char* focused;
    };
    // Each case starts at node 2, which is also the anchor. Three steps down select 2 to 5, and
    // one step back up drops 5. A plain Down moves the anchor along, so the Shift+End case starts
    // at 3. Nodes 0 and 1 are collapsed, so a range across them does not pick up their children.
    const std::vector<Case> cases = {
        {"three Shift+Down", {toMultiSelect},
         {{vkDown, shiftKey}, {vkDown, shiftKey}, {vkDown, shiftKey}}, "2 3 4 5", "5"},
        {"then Shift+Up", {toMultiSelect},
         {{vkDown, shiftKey}, {vkDown, shiftKey}, {vkDown, shiftKey}, {vkUp, shiftKey}},
         "2 3 4", "4"},
        {"Shift+Up past the anchor", {toMultiSelect},
         {{vkUp, shiftKey}, {vkUp, shiftKey}}, "0 1 2", "0"},
        {"plain Down clears the range", {toMultiSelect},
         {{vkDown, shiftKey}, {vkDown, shiftKey}, {vkDown, none}}, "5", "5"},
        {"Shift without multi-select", {}, {{vkDown, shiftKey}, {vkDown, shiftKey}}, "4", "4"},
        {"Shift+End extends", {toMultiSelect}, {{vkDown, none}, {vkEnd, shiftKey}},
         "3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29", "29"},
        {"Up at the top stays", {}, {{vkHome, none}, {vkUp, none}}, "0", "0"},
        {"Ctrl+Down scrolls only", {}, {{vkDown, ctrlKey}}, "2", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the anchor and the selection of one case out of the
        // next.
        KeyFixture f(c.options);
        f.focusAndSelect(f.top(2));
        for (auto [key, shift] : c.keys)
            f.tree.KeyDown(key, shift);
        EXPECT_EQ(f.selection(), c.selection);
        EXPECT_EQ(TArborixEventLog::Name(f.tree.FocusedNode()), c.focused);
    }
}

TEST(ArborixKeyboard, PagingHomeEndAndRightToLeft) {
    KeyFixture f;
    const int32_t height = int32_t(f.tree.DefaultNodeHeight());
    // The page ends on the last node whose row still starts inside the client height.
    uint32_t pageRows = 0;
    // Finds the largest n with n * height below the client height. With rows of 18 px and a client
    // height of 100 that would be 5, since 90 is below 100 and 108 is not.
    while (int32_t(pageRows + 1) * height < f.tree.ClientHeight())
        ++pageRows;
    f.focusAndSelect(f.top(0));
    f.tree.KeyDown(vkNext, none);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(pageRows));
    f.tree.KeyDown(vkPrior, none);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(0));
    f.tree.KeyDown(vkEnd, none);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(29));
    f.tree.KeyDown(vkHome, none);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(0));

    // Right-to-left mode swaps the two keys: Home now goes to the last node and End to the first.
    f.tree.BiDiMode = bdRightToLeft;
    f.tree.KeyDown(vkHome, none);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(29));
    EXPECT_EQ(f.selection(), "29");
    f.tree.KeyDown(vkEnd, none);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(0));

    // Ctrl+End scrolls to the last node and keeps the focus.
    f.tree.BiDiMode = bdLeftToRight;
    f.tree.KeyDown(vkEnd, ctrlKey);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(0));
    EXPECT_LT(f.tree.VertOffset(), 0);
    // The view is already at the end here, so the extra Ctrl+Down must do no harm before Ctrl+Home
    // brings the offset back to 0.
    f.tree.KeyDown(vkDown, ctrlKey);
    f.tree.KeyDown(vkHome, ctrlKey);
    EXPECT_EQ(f.tree.VertOffset(), 0);
}

TEST(ArborixKeyboard, NumericPadCommands) {
    struct Case {
        const char* name;
        TArborixMiscOptions misc;
        uint16_t key;
        TShiftState shift;
        // The character that goes with the key. The main-keyboard plus needs it to be taken for
        // Add; the numeric-pad keys pass 0.
        char32_t typed;
        bool firstExpanded;
        // The second parent tells the commands apart: it opens only when the whole tree is
        // expanded, not when the focused node or its subtree is.
        bool secondExpanded;
    };
    const std::vector<Case> cases = {
        {"Add expands the focused node", {}, vkAdd, none, 0, true, false},
        {"main-keyboard plus acts as Add", {}, 187, shiftKey, U'+', true, false},
        {"Ctrl+Shift+Add expands every node", {}, vkAdd, ctrlShift, 0, true, true},
        {"reversed hot key fits columns", {toReverseFullExpandHotKey}, vkAdd, ctrlShift, 0,
         false, false},
        {"Ctrl+Add fits columns", {}, vkAdd, ctrlKey, 0, false, false},
        {"Multiply expands the subtree", {}, vkMultiply, none, 0, true, false},
        {"Subtract on a collapsed node", {}, vkSubtract, none, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyFixture f({}, c.misc);
        f.focusAndSelect(f.top(0));
        // False means that the key was used up as a command and does not start a search.
        EXPECT_FALSE(f.tree.KeyDown(c.key, c.shift, c.typed));
        EXPECT_EQ(f.tree.Expanded(f.top(0)), c.firstExpanded);
        EXPECT_EQ(f.tree.Expanded(f.top(1)), c.secondExpanded);
    }
    // Subtract needs something to collapse, so each form of it is preceded by the matching Add on
    // the same tree.
    KeyFixture f;
    f.focusAndSelect(f.top(0));
    f.tree.KeyDown(vkAdd, none);
    f.tree.KeyDown(vkSubtract, none);
    EXPECT_FALSE(f.tree.Expanded(f.top(0)));
    f.tree.KeyDown(vkAdd, ctrlShift);
    f.tree.KeyDown(vkSubtract, ctrlShift);
    EXPECT_FALSE(f.tree.Expanded(f.top(0)));
    EXPECT_FALSE(f.tree.Expanded(f.top(1)));
}

TEST(ArborixKeyboard, CtrlAAndSearchStarts) {
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multi-select" : "single");
        KeyFixture f(multi ? TArborixSelectionOptions{toMultiSelect} : TArborixSelectionOptions{});
        f.focusAndSelect(f.top(3));
        EXPECT_FALSE(f.tree.KeyDown(vkA, ctrlKey));
        // Ctrl+A selects the 30 top-level nodes and leaves out the six children of the collapsed
        // parents. Without multi-select the one selected node stays as it was.
        EXPECT_EQ(f.tree.SelectedNodeCount(), multi ? 30u : 1u);
    }
    struct Case {
        const char* name;
        uint16_t key;
        TShiftState shift;
        bool starts;
    };
    // AltGr arrives as Ctrl and Alt together, so Ctrl blocks the search only when Alt is not held
    // as well. Among the function keys F1 is refused while F2 goes through.
    const std::vector<Case> cases = {
        {"letter", vkA, none, true},
        {"shifted letter", 'B', shiftKey, true},
        {"Ctrl+letter", 'B', ctrlKey, false},
        {"AltGr letter", 'B', TShiftState{ssCtrl, ssAlt}, true},
        {"control code", vkEscape, none, false},
        {"F1", vkF1, none, false},
        {"F2", uint16_t(vkF1 + 1), none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyFixture f;
        // The result of KeyDown and the pending state have to agree: true announces that a
        // character is expected next.
        EXPECT_EQ(f.tree.KeyDown(c.key, c.shift), c.starts);
        EXPECT_EQ(f.tree.TreeStates().Contains(tsIncrementalSearchPending), c.starts);
    }
    // Navigation keys in an empty tree only start a search.
    KeyFixture empty;
    empty.tree.SetRootNodeCount(0);
    EXPECT_TRUE(empty.tree.KeyDown(vkDown, none));
    EXPECT_EQ(empty.tree.FocusedNode(), nullptr);
}

TEST(ArborixKeyboard, SpaceCheckPressesUntilReleaseAndAnotherKeyUndoes) {
    KeyFixture f({}, {toCheckSupport});
    PArborixNode node = f.top(3);
    // The option enables check support for the tree, but a node also needs a check type. Node 4 is
    // left without one for the last step below.
    f.tree.SetCheckType(node, ctCheckBox);
    f.focusAndSelect(node);

    f.tree.KeyDown(vkSpace, none);
    EXPECT_EQ(f.tree.CheckState(node), csUncheckedPressed);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsKeyCheckPending));
    f.tree.KeyDown(vkSpace, none); // auto-repeat changes nothing
    EXPECT_EQ(f.tree.CheckState(node), csUncheckedPressed);
    // The state changes on release and not on press, which is why OnChecked is recorded once
    // despite two key-down calls.
    f.tree.KeyUp(vkSpace);
    EXPECT_EQ(f.tree.CheckState(node), csCheckedNormal);
    EXPECT_EQ(f.checked, std::vector<std::string>{"3"});
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsKeyCheckPending));

    f.tree.KeyDown(vkSpace, none);
    EXPECT_EQ(f.tree.CheckState(node), csCheckedPressed);
    // Another key takes the press back and still does its own work, so the focus moves to node 4.
    // The late release of Space then finds nothing pending, and the count of checks stays at 1.
    f.tree.KeyDown(vkDown, none);
    EXPECT_EQ(f.tree.CheckState(node), csCheckedNormal);
    f.tree.KeyUp(vkSpace);
    EXPECT_EQ(f.tree.CheckState(node), csCheckedNormal);
    EXPECT_EQ(f.checked.size(), 1u);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(4));

    // A refused check and a node without a box start no press; the latter searches.
    f.tree.OnChecking = [](TBaseArborixTree*, PArborixNode, TCheckState&, bool& allowed) {
        allowed = false;
    };
    f.focusAndSelect(node);
    // A refused check still uses up the key, so false comes back and no search starts. On the node
    // without a box the same key returns true.
    EXPECT_FALSE(f.tree.KeyDown(vkSpace, none));
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsKeyCheckPending));
    f.focusAndSelect(f.top(4));
    EXPECT_TRUE(f.tree.KeyDown(vkSpace, none));
}

TEST(ArborixKeyboard, KeyActionHandlerCanSwallowOrRemapKeys) {
    KeyFixture f;
    f.focusAndSelect(f.top(0));
    // The key is passed by reference, so what the handler writes is what the tree acts on;
    // clearing doDefault drops the key altogether.
    f.tree.OnKeyAction = [](TBaseArborixTree*, uint16_t& key, TShiftState&, bool& doDefault) {
        if (key == vkDown)
            doDefault = false;
        if (key == vkEnd)
            key = vkUp;
    };
    f.tree.KeyDown(vkDown, none);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(0));
    // Page Down leaves the top first, because an End turned into Up would show no effect on node
    // 0. Afterwards the focus is one row above the page's last node, neither at 29 nor at 0.
    f.tree.KeyDown(vkNext, none);
    f.tree.KeyDown(vkEnd, none);
    EXPECT_NE(f.tree.FocusedNode(), f.top(29));
    EXPECT_NE(f.tree.FocusedNode(), f.top(0));
    // Backspace goes to the parent.
    f.tree.SetExpanded(f.top(1), true);
    f.focusAndSelect(f.tree.GetFirstChild(f.top(1)));
    f.tree.KeyDown(vkBack, none);
    EXPECT_EQ(f.tree.FocusedNode(), f.top(1));
}

} // namespace

TEST(ArborixKeyboard, FocusMovesByKeyRaiseFocusChangedOnce) {
    struct Case {
        const char* name;
        uint16_t key;
        uint32_t from;
        const char* expected; // the OnFocusChanged lines
    };
    const std::vector<Case> cases = {
        {"down", vkDown, 3, "4"},
        {"up", vkUp, 3, "2"},
        {"home", vkHome, 3, "0"},
        {"end", vkEnd, 3, "29"},
        {"up at the top", vkUp, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyFixture f;
        f.focusAndSelect(f.top(c.from));
        std::string changes;
        // Installed after the focus has been set up, so that the setup is not recorded. Each call
        // adds a name, so a double report for Down would read "4 4" and fail.
        f.tree.OnFocusChanged = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex) {
            changes += (changes.empty() ? "" : " ") + TArborixEventLog::Name(node);
        };
        f.tree.KeyDown(c.key, none);
        EXPECT_EQ(changes, c.expected);
    }
}

TEST(ArborixKeyboard, FocusedNodeWriteReportsOnlyARealMove) {
    KeyFixture f;
    std::vector<std::string> changes;
    f.tree.OnFocusChanged = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex) {
        changes.push_back(TArborixEventLog::Name(node));
    };
    bool allow = false;
    // The handler reads the flag by reference, so the test can change the answer between two
    // writes without installing a new handler.
    f.tree.OnFocusChanging = [&](TBaseArborixTree*, PArborixNode, PArborixNode, TColumnIndex,
                                 TColumnIndex, bool& allowed) { allowed = allow; };
    f.tree.SetFocusedNode(f.top(2));
    EXPECT_TRUE(changes.empty());
    allow = true;
    // Of the four writes the first is refused and the third repeats the current node, so only the
    // second and the last are reported. Losing the focus counts as a move and is logged as "nil".
    f.tree.SetFocusedNode(f.top(2));
    f.tree.SetFocusedNode(f.top(2));
    f.tree.SetFocusedNode(nullptr);
    EXPECT_EQ(changes, (std::vector<std::string>{"2", "nil"}));
}

TEST(ArborixKeyboard, StandardEditActionsSelectAllAndDelete) {
    KeyFixture f({toMultiSelect});
    // Select-all takes hidden children too, unlike Ctrl+A.
    EXPECT_TRUE(f.tree.ExecuteEditAction(TCustomArborixTree::edSelectAll));
    // Thirty top-level nodes and three children under each of the first two make 36, so the action
    // also creates children that were not there yet.
    EXPECT_EQ(f.tree.SelectedNodeCount(), 36u);
    // Without this the delete below would take the whole tree. With two selected nodes it leaves
    // 30 - 2 = 28 and an empty selection.
    f.tree.ClearSelection();
    f.tree.AddNodeToSelection(f.top(4));
    f.tree.AddNodeToSelection(f.top(5));
    EXPECT_TRUE(f.tree.ExecuteEditAction(TCustomArborixTree::edDelete));
    EXPECT_EQ(f.tree.RootNodeCount(), 28u);
    EXPECT_EQ(f.tree.SelectedNodeCount(), 0u);
    // An action the tree does not handle is reported with false, so that the caller can pass it
    // on.
    EXPECT_FALSE(f.tree.ExecuteEditAction(TCustomArborixTree::edOther));
}
