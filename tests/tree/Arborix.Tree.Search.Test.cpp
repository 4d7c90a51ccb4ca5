// Typing on a fake host with a manual clock: incremental search with its start rules, repeated
// letters, Backspace and the timeout; the column walks of Tab, Shift+Alt+Page, Home/End and the
// grid arrows; the menu key, F1 and the clean-up when the focus goes.
#include "Arborix.Keys.h"
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Arborix::Keys;

namespace {

// Drives a real tree through a fake host and checks where the focus, the selection, the search
// buffer and the timer end up. SearchFixture answers the tree's match question from this list, and
// its order matters: a node's SiblingIndex is the index of its name. A typed character goes
// through KeyDown and then KeyChar, and the buffer it builds lasts until the host's clock has run
// through the timeout. GridFixture sets up a grid with cell focus instead, and its tests send
// KeyDown alone. Each test makes its own fixture, so nothing carries over from one test to the
// next.
const std::vector<std::string> names = {"alpha",
                                        "beta",
                                        "abacus",
                                        "bravo",
                                        "apple",
                                        "\xC3\xA9"
                                        "clair",
                                        "ab"};

// One tree over the names, with the start rule and the search mode chosen by the test. The host is
// declared before the tree, so it exists when the tree takes its address and outlives the tree on
// destruction.
struct SearchFixture {
    explicit SearchFixture(TArborixSearchStart start, TArborixIncrementalSearch mode = isAll)
        : tree(&host) {
        host.Tree = &tree;
        // Looking names up by SiblingIndex relies on the order of creation, so automatic sorting
        // is switched off: row 4 has to stay "apple".
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetRootNodeCount(uint32_t(names.size()));
        tree.SetIncrementalSearch(mode);
        tree.IncrementalSearchStart = start;
        tree.OnIncrementalSearch = [](TBaseArborixTree*, PArborixNode node, const std::string& text,
                                      int32_t& result) {
            // Zero means a match. rfind from position 0 can only succeed at the very start, which
            // makes it a prefix test: for "ab", row 2 ("abacus") gives 0 and row 4 ("apple") gives
            // 1.
            result = names[node->SiblingIndex].rfind(text, 0) == 0 ? 0 : 1;
        };
    }
    // One typed character through the key and the character step.
    void type(char32_t c) {
        // A letter from a to z is sent as the code of its capital, so U'c' becomes 'C', and 8 is
        // sent as Backspace. Other characters keep 0xBA, as the character itself reaches the tree
        // through KeyChar.
        uint16_t key = 0xBA;
        if (c >= U'a' && c <= U'z')
            key = uint16_t(c - U'a' + 'A');
        else if (c == 8)
            key = vkBack;
        tree.KeyDown(key, {});
        tree.KeyChar(c);
    }
    std::string focused() {
        PArborixNode node = tree.FocusedNode();
        return node ? names[node->SiblingIndex] : "nil";
    }
    // Counts siblings from the first root node, so at(1) is "beta". The index must be below the
    // number of root nodes, or the walk goes on from a null node.
    PArborixNode at(uint32_t index) {
        PArborixNode run = tree.GetFirst();
        while (index-- > 0)
            run = tree.GetNextSibling(run);
        return run;
    }
    TFakeArborixHost host;
    TCustomArborixTree tree;
};

TEST(ArborixSearch, TypedTextSearchesFromTheStartAndTimesOut) {
    SearchFixture f(ssAlwaysStartOver);
    f.type(U'a');
    EXPECT_EQ(f.focused(), "alpha");
    // One millisecond short of the 1000 that end the search further down, so the next letter still
    // joins the buffer and "a" becomes "ab".
    f.host.Advance(999);
    f.type(U'b');
    EXPECT_EQ(f.focused(), "abacus");
    EXPECT_EQ(f.tree.SearchBuffer(), "ab");
    EXPECT_TRUE(f.tree.Selected(f.tree.FocusedNode()));
    EXPECT_EQ(f.tree.SelectedNodeCount(), 1u);
    // Quiet for the timeout: the buffer goes and the next letter starts over.
    f.host.Advance(1000);
    EXPECT_EQ(f.tree.SearchBuffer(), "");
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsIncrementalSearching));
    EXPECT_EQ(f.tree.LastSearchHit(), nullptr);
    f.type(U'b');
    EXPECT_EQ(f.focused(), "beta");
    EXPECT_EQ(f.host.Beeps, 0);
}

// Repeating the letter leaves the buffer at "a" instead of making it "aa". ssFocusedNode passes
// over the focused row although it matches, so from "alpha" the first hit is "abacus". ssLastHit
// has no hit yet and begins at the top, then walks on. Both wrap from "ab" in the last row to
// "alpha", while ssAlwaysStartOver finds "alpha" every time.
TEST(ArborixSearch, RepeatedLetterCyclesOrFindsTheFirstAgain) {
    struct Case {
        TArborixSearchStart start;
        const char* focusFirst;
        std::vector<std::string> hits;
    };
    const std::vector<Case> cases = {
        {ssFocusedNode, "alpha", {"abacus", "apple", "ab", "alpha", "abacus"}},
        {ssAlwaysStartOver, "beta", {"alpha", "alpha", "alpha"}},
        {ssLastHit, "beta", {"alpha", "abacus", "apple", "ab", "alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focusFirst);
        SearchFixture f(c.start);
        // The literal becomes a std::string first, because comparing two char pointers would
        // compare addresses and not text.
        f.tree.SetFocusedNode(f.at(c.focusFirst == std::string("alpha") ? 0 : 1));
        for (const std::string& hit : c.hits) {
            f.type(U'a');
            EXPECT_EQ(f.focused(), hit);
        }
        EXPECT_EQ(f.tree.SearchBuffer(), "a");
    }
}

TEST(ArborixSearch, BackspaceSearchesBackwardsAndStopsAtAnEmptyBuffer) {
    SearchFixture f(ssFocusedNode);
    f.tree.SetFocusedNode(f.at(1));
    f.type(U'a');
    EXPECT_EQ(f.focused(), "abacus");
    // A longer text that still matches keeps the hit.
    f.type(U'b');
    EXPECT_EQ(f.focused(), "abacus");
    // The shorter text "a" would still fit "abacus", but a Backspace step looks backwards from
    // that row, passes "beta" and lands on "alpha".
    f.type(8);
    EXPECT_EQ(f.focused(), "alpha");
    EXPECT_EQ(f.tree.SearchBuffer(), "a");
    f.type(8);
    EXPECT_EQ(f.tree.SearchBuffer(), "");
    PArborixNode before = f.tree.FocusedNode();
    // With nothing left to remove, another Backspace leaves the focus alone. The search timer is
    // still set, so an empty buffer does not end the search by itself.
    f.type(8);
    EXPECT_EQ(f.tree.FocusedNode(), before);
    EXPECT_EQ(f.host.Timers.count(TCustomArborixTree::SearchTimer), 1u);
}

// Each letter that moves the focus reports it once: "b" stops at "beta", then "br" goes on to
// "bravo".
TEST(ArborixSearch, FoundNodeRaisesFocusChanged) {
    SearchFixture f(ssAlwaysStartOver);
    std::vector<std::string> changes;
    f.tree.OnFocusChanged = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex) {
        changes.push_back(node ? names[node->SiblingIndex] : "nil");
    };
    f.type(U'b');
    f.type(U'r');
    EXPECT_EQ(changes, (std::vector<std::string>{"beta", "bravo"}));
}

TEST(ArborixSearch, MissBeepsAndKeepsBufferFocusAndSelection) {
    SearchFixture f(ssAlwaysStartOver);
    f.type(U'a');
    f.type(U'b');
    // No name begins with "abx", so the letter costs one beep and is not added. The buffer stays
    // at "ab", and a later letter can still extend it.
    f.type(U'x');
    EXPECT_EQ(f.host.Beeps, 1);
    EXPECT_EQ(f.focused(), "abacus");
    EXPECT_EQ(f.tree.SearchBuffer(), "ab");
    EXPECT_EQ(f.tree.SelectedNodeCount(), 1u);
}

// The character is one code point but two bytes in the UTF-8 buffer. Backspace has to take both,
// as removing a single byte would leave half a character behind.
TEST(ArborixSearch, CodePointsAndBackspace) {
    SearchFixture f(ssAlwaysStartOver);
    f.type(U'\u00E9');
    // The literal is in two pieces because a hex escape swallows all hex digits that follow, and
    // the "c" of "clair" is one.
    EXPECT_EQ(f.focused(), "\xC3\xA9"
                           "clair");
    EXPECT_EQ(f.tree.SearchBuffer(), "\xC3\xA9");
    f.type(8);
    EXPECT_EQ(f.tree.SearchBuffer(), "");
}

TEST(ArborixSearch, NoneNeverMovesTheFocus) {
    SearchFixture f(ssAlwaysStartOver, isNone);
    f.tree.SetFocusedNode(f.at(1));
    f.type(U'a');
    f.type(U'b');
    EXPECT_EQ(f.focused(), "beta");
    EXPECT_EQ(f.tree.SearchBuffer(), "");
    // With isNone a letter starts no timer either, so there is no timeout left to wait for.
    EXPECT_EQ(f.host.Timers.count(TCustomArborixTree::SearchTimer), 0u);
    // Switching a live search off forgets it.
    SearchFixture g(ssAlwaysStartOver);
    g.type(U'a');
    g.tree.SetIncrementalSearch(isNone);
    EXPECT_EQ(g.tree.SearchBuffer(), "");
    EXPECT_EQ(g.tree.LastSearchHit(), nullptr);
    EXPECT_EQ(g.host.Timers.count(TCustomArborixTree::SearchTimer), 0u);
}

TEST(ArborixSearch, FocusLossAndCancelForgetTheSearch) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "focus loss");
        SearchFixture f(ssAlwaysStartOver);
        f.type(U'a');
        // Both states are set by hand to tell the two ways out apart: CancelMode drops
        // tsDrawSelPending and keeps tsLeftButtonDown, FocusLost does the reverse.
        f.tree.ChangeTreeStates({tsDrawSelPending, tsLeftButtonDown}, {});
        if (cancel)
            f.tree.CancelMode();
        else
            f.tree.FocusLost();
        EXPECT_EQ(f.tree.SearchBuffer(), "");
        EXPECT_EQ(f.tree.LastSearchHit(), nullptr);
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsIncrementalSearching));
        EXPECT_EQ(f.host.Timers.count(TCustomArborixTree::SearchTimer), 0u);
        // Each clears its own share of the button and rubber-band states.
        EXPECT_EQ(f.tree.TreeStates().Contains(tsDrawSelPending), !cancel);
        EXPECT_EQ(f.tree.TreeStates().Contains(tsLeftButtonDown), cancel);
    }
}

TEST(ArborixSearch, DeletedHitIsForgotten) {
    SearchFixture f(ssLastHit);
    f.type(U'a');
    ASSERT_NE(f.tree.LastSearchHit(), nullptr);
    // From here on nodes are compared by pointer and not by name, since the pairing of rows and
    // names holds only for the full list.
    f.tree.DeleteNode(f.tree.LastSearchHit());
    EXPECT_EQ(f.tree.LastSearchHit(), nullptr);
    // The next step starts over instead of walking from the freed node.
    f.type(U'a');
    EXPECT_NE(f.tree.LastSearchHit(), nullptr);
    EXPECT_EQ(f.tree.LastSearchHit(), f.tree.FocusedNode());
}

// Four rows under six columns of 100 px in a 400 px client.
struct GridFixture {
    // The columns have to exist before a cell can be focused, so FocusNodeAndColumn comes last.
    // Options are changed on a copy and handed to the setters, which lets the tree react to the
    // change; an empty misc adds nothing.
    explicit GridFixture(TArborixMiscOptions misc = {}) : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        for (int i = 0; i < 6; ++i)
            tree.Header().Columns().Add().SetWidth(100);
        TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
        selection.Include(toExtendedFocus);
        selection.Exclude(toFullRowSelect);
        tree.SetSelectionOptions(selection);
        TArborixMiscOptions options = tree.TreeOptions.MiscOptions;
        options.Include(misc);
        tree.SetMiscOptions(options);
        tree.SetRootNodeCount(4);
        tree.FocusNodeAndColumn(tree.GetFirst(), 0);
    }
    // "row:column" of the focus.
    std::string focus() {
        PArborixNode node = tree.FocusedNode();
        return (node ? std::to_string(node->SiblingIndex) : std::string("nil")) + ":" +
               std::to_string(tree.FocusedColumn());
    }
    TFakeArborixHost host;
    TCustomArborixTree tree;
};

TEST(ArborixKeyColumns, TabWalksCellsAndRowsSkippingRefusedColumns) {
    GridFixture f;
    const TShiftState shift{ssShift};
    struct Step {
        TShiftState shift;
        const char* focus;
    };
    const std::vector<Step> steps = {{{}, "0:1"}, {{}, "0:2"}, {shift, "0:1"}};
    for (const Step& s : steps) {
        f.tree.KeyDown(vkTab, s.shift);
        EXPECT_EQ(f.focus(), s.focus);
    }
    f.tree.FocusNodeAndColumn(f.tree.GetFirst(), 5);
    // Column 5 is the last one, so Tab goes on to the first cell of the next row, and Shift+Tab
    // takes the same way back.
    f.tree.KeyDown(vkTab, {});
    EXPECT_EQ(f.focus(), "1:0");
    f.tree.KeyDown(vkTab, shift);
    EXPECT_EQ(f.focus(), "0:5");
    // The end of the tree changes nothing.
    f.tree.FocusNodeAndColumn(f.tree.GetLast(), 5);
    f.tree.KeyDown(vkTab, {});
    EXPECT_EQ(f.focus(), "3:5");
    // A column the owner refuses is skipped.
    f.tree.FocusNodeAndColumn(f.tree.GetFirst(), 0);
    f.tree.OnFocusChanging = [](TBaseArborixTree*, PArborixNode, PArborixNode, TColumnIndex,
                                TColumnIndex column, bool& allowed) { allowed = column != 1; };
    f.tree.KeyDown(vkTab, {});
    EXPECT_EQ(f.focus(), "0:2");
}

// The steps share one tree, so each starts where the one before it ended. Columns 0 to 3 fill the
// 400 px, which is why the first page step ends at 3. The second vkLeft finds no column before 0
// and does not move to another row.
TEST(ArborixKeyColumns, ShiftAltPageHomeEndAndGridArrows) {
    GridFixture f({toGridExtensions});
    const TShiftState shiftAlt{ssShift, ssAlt};
    struct Step {
        uint16_t key;
        TShiftState shift;
        const char* focus;
    };
    const std::vector<Step> steps = {
        {vkNext, shiftAlt, "0:3"},  // as many columns as fit in 400 px
        {vkPrior, shiftAlt, "0:0"}, // and back
        {vkRight, {}, "0:1"},       // grid arrows walk columns, rows stay
        {vkLeft, {}, "0:0"},
        {vkLeft, {}, "0:0"},
        {vkEnd, {}, "0:5"}, // the column only, without Ctrl
        {vkHome, TShiftState{ssCtrl}, "0:0"},
        {vkEnd, TShiftState{ssCtrl}, "3:5"}, // with Ctrl the row too
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.key));
        f.tree.KeyDown(s.key, s.shift);
        EXPECT_EQ(f.focus(), s.focus);
    }
}

TEST(ArborixKeyColumns, MenuKeyAndHelp) {
    GridFixture f;
    int token = 0;
    // The address of a local int serves as a recognisable menu pointer. There is no menu behind
    // it, so it may be passed on and compared but never dereferenced.
    TPopupMenu* menu = reinterpret_cast<TPopupMenu*>(&token);
    std::vector<std::string> asked;
    f.tree.OnGetPopupMenu = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex column,
                                TArborixPoint, bool&, TPopupMenu*& result) {
        asked.push_back(TArborixEventLog::Name(node) + "/" + std::to_string(column));
        result = menu;
    };
    f.tree.KeyDown(vkApps, {});
    // An assertion and not an expectation, because Menus[0] is read below and would be out of
    // range if no menu had been shown.
    ASSERT_EQ(f.host.Menus.size(), 1u);
    EXPECT_EQ(asked, std::vector<std::string>{"0/0"});
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsPopupMenuShown));
    // At the middle of the focused cell's text (no text here: its start).
    const TArborixRect text = f.tree.NodeDisplayRect(f.tree.GetFirst(), 0, true);
    EXPECT_EQ(f.host.Menus[0].At.X, text.Left);
    EXPECT_EQ(f.host.Menus[0].At.Y, (text.Top + text.Bottom) / 2);

    // F1 asks from the focused node up; without an answer the tree's own context.
    f.tree.KeyDown(vkF1, {});
    EXPECT_TRUE(f.host.HelpShown.empty());
    std::vector<std::string> helpAsked;
    f.tree.OnGetHelpContext = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex,
                                  int32_t& context) {
        helpAsked.push_back(TArborixEventLog::Name(node));
        context = 0;
    };
    // The handler answers 0, which counts as no answer, so the tree falls back to its own 77. The
    // focused node is at the top level, hence a single question, for node "0".
    f.tree.HelpContext = 77;
    f.tree.KeyDown(vkF1, {});
    EXPECT_EQ(f.host.HelpShown, std::vector<int32_t>{77});
    EXPECT_EQ(helpAsked, std::vector<std::string>{"0"});
}

} // namespace
