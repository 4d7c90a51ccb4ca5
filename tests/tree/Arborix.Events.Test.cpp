// The tree's event dispatchers: default answers without handlers, handlers' answers passed back,
// the popup-menu question climbing to parents and coalesced structure changes.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Opens the dispatchers to the test.
struct RecordingTree : TCustomArborixTree {
    using TCustomArborixTree::TCustomArborixTree;
    using TCustomArborixTree::AskCanSplitterResizeNode;
    using TCustomArborixTree::AskCursor;
    using TCustomArborixTree::AskDragAllowed;
    using TCustomArborixTree::AskDragOver;
    using TCustomArborixTree::AskFocusChanging;
    using TCustomArborixTree::AskHelpContext;
    using TCustomArborixTree::AskHintKind;
    using TCustomArborixTree::AskKeyAction;
    using TCustomArborixTree::AskNodeCopying;
    using TCustomArborixTree::AskNodeHeightDblClickResize;
    using TCustomArborixTree::AskNodeHeightTracking;
    using TCustomArborixTree::AskPopupMenu;
    using TCustomArborixTree::CompareNodes;
    using TCustomArborixTree::DoBeforeItemPaint;
    using TCustomArborixTree::DoGetImageIndex;
    using TCustomArborixTree::DoPaintBackground;
    using TCustomArborixTree::IsCellEmpty;
};

// A two-level tree in which the top-level nodes claim children and each gets two when they are
// first needed. The host is declared before the tree because the tree's constructor takes its
// address, and it is destroyed after the tree for the same reason.
struct EventFixture {
    EventFixture() : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.OnInitNode = [](TBaseArborixTree*, PArborixNode parent, PArborixNode,
                             TArborixNodeInitStates& states) {
            // A null parent marks a top-level node. Without this test the children would claim
            // children too, and the tree would have no last level.
            if (!parent)
                states.Include(ivsHasChildren);
        };
        tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 2; };
        tree.SetRootNodeCount(2);
        node = tree.GetFirst();
        // Asking for the first child makes the tree create the children of node 0. Those of node 1
        // are not requested here.
        child = tree.GetFirstChild(node);
    }
    TFakeArborixHost host;
    RecordingTree tree;
    PArborixNode node;
    PArborixNode child;
};

TPopupMenu* fakeMenu(int n) {
    // An invented address that serves for comparison and must never be dereferenced; fakeMenu(1)
    // is 0x1000.
    return reinterpret_cast<TPopupMenu*>(uintptr_t(0x1000 * n));
}

} // namespace

// Each row asks one dispatcher twice: without a handler (the default answer) and with a handler
// that records its call and answers the opposite.
TEST(ArborixEventsTest, DispatchersAnswerDefaultsAndPassHandlerAnswersBack) {
    // One fixture serves all rows, so a handler assigned for one row stays in place while the
    // later ones run.
    EventFixture f;
    RecordingTree& t = f.tree;
    PArborixNode n = f.node;
    TGlimraDrawingCanvas& canvas = t.MeasuringCanvas();
    // Each handler writes its event's name here. That shows both that the expected event was
    // raised and that no other handler ran after it.
    std::string raised;
    struct Row {
        const char* name;
        std::function<void()> assign;
        // Turns the answer into text, so that dispatchers returning bool, numbers or several
        // values fit one table.
        std::function<std::string()> ask;
        std::string byDefault;
        std::string answered;
    };
    const Row rows[] = {
        {"OnCompareNodes",
         [&] {
             t.OnCompareNodes = [&](TBaseArborixTree*, PArborixNode, PArborixNode, TColumnIndex,
                                    int32_t& r) {
                 raised = "OnCompareNodes";
                 // The value comes back as it is, not reduced to a sign: -4 stays -4.
                 r = -4;
             };
         },
         [&] { return std::to_string(t.CompareNodes(n, f.child, 0)); }, "0", "-4"},
        {"OnNodeCopying",
         [&] {
             t.OnNodeCopying = [&](TBaseArborixTree*, PArborixNode, PArborixNode, bool& a) {
                 raised = "OnNodeCopying";
                 a = false;
             };
         },
         [&] { return std::to_string(t.AskNodeCopying(n, nullptr)); }, "1", "0"},
        {"OnFocusChanging",
         [&] {
             t.OnFocusChanging = [&](TBaseArborixTree*, PArborixNode, PArborixNode, TColumnIndex,
                                     TColumnIndex, bool& a) {
                 raised = "OnFocusChanging";
                 a = false;
             };
         },
         [&] { return std::to_string(t.AskFocusChanging(nullptr, n, NoColumn, NoColumn)); }, "1",
         "0"},
        {"OnKeyAction",
         [&] {
             t.OnKeyAction = [&](TBaseArborixTree*, uint16_t& key, TShiftState&, bool& d) {
                 raised = "OnKeyAction";
                 // The key is passed by reference, so the handler can replace it as well as refuse
                 // the default action. "40/1" turns into "13/0".
                 key = 13;
                 d = false;
             };
         },
         [&] {
             uint16_t key = 40;
             TShiftState shift;
             const bool d = t.AskKeyAction(key, shift);
             return std::to_string(key) + "/" + std::to_string(d);
         },
         "40/1", "13/0"},
        {"OnGetCursor",
         [&] {
             t.OnGetCursor = [&](TBaseArborixTree*, TArborixCursor& c) {
                 raised = "OnGetCursor";
                 c = crDrag;
             };
         },
         [&] {
             // The dispatcher works on the caller's variable: without a handler crDefault is left
             // as it was and prints 0, while crDrag prints -12.
             TArborixCursor c = crDefault;
             t.AskCursor(c);
             return std::to_string(int(c));
         },
         "0", "-12"},
        {"OnNodeHeightTracking",
         [&] {
             t.OnNodeHeightTracking = [&](TBaseArborixTree*, PArborixNode, TColumnIndex,
                                          TShiftState, TArborixPoint&, TArborixPoint, bool& a) {
                 raised = "OnNodeHeightTracking";
                 a = false;
             };
         },
         [&] {
             TArborixPoint track;
             return std::to_string(t.AskNodeHeightTracking(n, 0, {}, track, {}));
         },
         "1", "0"},
        {"OnNodeHeightDblClickResize",
         [&] {
             t.OnNodeHeightDblClickResize = [&](TBaseArborixTree*, PArborixNode, TColumnIndex,
                                                TShiftState, TArborixPoint, bool& a) {
                 raised = "OnNodeHeightDblClickResize";
                 a = false;
             };
         },
         [&] { return std::to_string(t.AskNodeHeightDblClickResize(n, 0, {}, {})); }, "1", "0"},
        {"OnCanSplitterResizeNode",
         [&] {
             t.OnCanSplitterResizeNode = [&](TBaseArborixTree*, TArborixPoint, PArborixNode,
                                             TColumnIndex, bool& a) {
                 raised = "OnCanSplitterResizeNode";
                 // Inverts the incoming value instead of assigning one, so the row also proves
                 // that the handler receives the default answer, here false.
                 a = !a;
             };
         },
         [&] { return std::to_string(t.AskCanSplitterResizeNode({}, n, 0)); }, "0", "1"},
        {"OnDragAllowed",
         [&] {
             t.OnDragAllowed = [&](TBaseArborixTree*, PArborixNode, TColumnIndex, bool& a) {
                 raised = "OnDragAllowed";
                 a = true;
             };
         },
         [&] { return std::to_string(t.AskDragAllowed(n, 0)); }, "0", "1"},
        {"OnDragOver",
         [&] {
             t.OnDragOver = [&](TBaseArborixTree*, void*, TShiftState, TDragState, TArborixPoint,
                                TDropMode, bool& a) {
                 raised = "OnDragOver";
                 a = true;
             };
         },
         [&] { return std::to_string(t.AskDragOver(nullptr, {}, dsDragMove, {}, dmOnNode)); },
         "0", "1"},
        {"OnGetHintKind",
         [&] {
             t.OnGetHintKind = [&](TBaseArborixTree*, PArborixNode, TColumnIndex,
                                   TArborixHintKind& k) {
                 raised = "OnGetHintKind";
                 k = vhkOwnerDraw;
             };
         },
         [&] { return std::to_string(int(t.AskHintKind(n, 0))); }, "0", "1"},
        {"OnGetHelpContext",
         [&] {
             t.OnGetHelpContext = [&](TBaseArborixTree*, PArborixNode, TColumnIndex, int32_t& c) {
                 raised = "OnGetHelpContext";
                 c = 77;
             };
         },
         [&] { return std::to_string(t.AskHelpContext(n, 0)); }, "0", "77"},
        {"OnGetCellIsEmpty",
         [&] {
             // The default counts the cell in column 1 as empty, which the handler overrules.
             t.OnGetCellIsEmpty = [&](TBaseArborixTree*, PArborixNode, TColumnIndex, bool& e) {
                 raised = "OnGetCellIsEmpty";
                 e = false;
             };
         },
         [&] { return std::to_string(t.IsCellEmpty(n, 1)); }, "1", "0"},
        {"OnBeforeItemPaint",
         [&] {
             t.OnBeforeItemPaint = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode,
                                       const TArborixRect&, bool& c) {
                 raised = "OnBeforeItemPaint";
                 c = true;
             };
         },
         [&] { return std::to_string(t.DoBeforeItemPaint(canvas, n, {})); }, "0", "1"},
        {"OnPaintBackground",
         [&] {
             t.OnPaintBackground = [&](TBaseArborixTree*, TGlimraDrawingCanvas&,
                                       const TArborixRect&, bool& h) {
                 raised = "OnPaintBackground";
                 h = true;
             };
         },
         [&] { return std::to_string(t.DoPaintBackground(canvas, {})); }, "0", "1"},
        {"OnGetImageIndex",
         [&] {
             t.OnGetImageIndex = [&](TBaseArborixTree*, PArborixNode, TArborixImageKind,
                                     TColumnIndex, bool& g, int32_t& i) {
                 raised = "OnGetImageIndex";
                 g = true;
                 i = 5;
             };
         },
         [&] {
             // These starting values are what the default answer consists of: with no handler the
             // dispatcher leaves -1 and false alone, giving "-1/0".
             bool ghosted = false;
             int32_t index = -1;
             TArborixImageList* list = nullptr;
             t.DoGetImageIndex(n, ikNormal, 0, ghosted, index, list);
             return std::to_string(index) + "/" + std::to_string(ghosted);
         },
         "-1/0", "5/1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the name left by the previous row, so that the default answer can be checked to
        // have raised nothing.
        raised.clear();
        EXPECT_EQ(row.ask(), row.byDefault);
        EXPECT_EQ(raised, "");
        // Has to follow the first question, because from here on the dispatcher has a handler to
        // call.
        row.assign();
        EXPECT_EQ(row.ask(), row.answered);
        EXPECT_EQ(raised, row.name);
    }
}

TEST(ArborixEventsTest, ImageIndexExReplacesImageIndexAndMayNameAnotherList) {
    EventFixture f;
    // Counts calls of the plain event. It must stay at 0, because the extended handler is asked in
    // its place and not in addition to it.
    int plainCalls = 0;
    f.tree.OnGetImageIndex = [&](TBaseArborixTree*, PArborixNode, TArborixImageKind, TColumnIndex,
                                 bool&, int32_t& index) {
        ++plainCalls;
        index = 1;
    };
    // A made-up address that is compared and never used as a list. It shows that the pointer set
    // by the handler reaches the caller.
    TArborixImageList* other = reinterpret_cast<TArborixImageList*>(uintptr_t(0x4000));
    f.tree.OnGetImageIndexEx = [&](TBaseArborixTree*, PArborixNode, TArborixImageKind,
                                   TColumnIndex, bool&, int32_t& index,
                                   TArborixImageList*& list) {
        index = 2;
        list = other;
    };
    bool ghosted = false;
    int32_t index = -1;
    TArborixImageList* list = nullptr;
    f.tree.DoGetImageIndex(f.node, ikState, 0, ghosted, index, list);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list, other);
    EXPECT_EQ(plainCalls, 0);
}

TEST(ArborixEventsTest, SelectionChangesWithinTheDelayComeAsOneChange) {
    // The same ten toggles run without a delay, where each one is reported, and with 100 ms, where
    // a single report remains.
    for (uint32_t delay : {0u, 100u}) {
        SCOPED_TRACE(delay);
        EventFixture f;
        // With multiple selection a toggle leaves the other selected nodes alone, so each step
        // stands for one change of one node.
        f.tree.SetSelectionOptions(f.tree.TreeOptions.SelectionOptions +
                                   TArborixSelectionOptions{toMultiSelect});
        f.tree.SetChangeDelay(delay);
        std::vector<std::string> changes;
        f.tree.OnChange = [&](TBaseArborixTree*, PArborixNode node) {
            changes.push_back(TArborixEventLog::Name(node));
        };
        PArborixNode run = f.tree.GetFirst();
        std::vector<std::string> each;
        // After the last node the walk starts again at the first. The fixture has no more than six
        // nodes, so ten steps come back to some of them and deselect them again.
        for (int i = 0; i < 10; ++i, run = f.tree.GetNext(run) ? f.tree.GetNext(run) : f.node) {
            f.tree.SetSelected(run, !f.tree.Selected(run));
            each.push_back(TArborixEventLog::Name(run));
            // Steps of 5 ms stay far below the 100 ms delay, so the wait is restarted before it
            // can run out.
            f.host.Advance(5);
        }
        // The last toggle happens at 45 ms and its change is due at 145. This moves the clock from
        // 50 to 250.
        f.host.Advance(200);
        if (delay == 0)
            EXPECT_EQ(changes, each);
        else
            EXPECT_EQ(changes, (std::vector<std::string>{each.back()}));
    }
}

TEST(ArborixEventsTest, PopupMenuOfAParentServesItsChildren) {
    EventFixture f;
    std::vector<std::string> asked;
    f.tree.OnGetPopupMenu = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex column,
                                TArborixPoint, bool&, TPopupMenu*& menu) {
        asked.push_back(TArborixEventLog::Name(node) + "@" + std::to_string(column));
        // Answers for the parent alone, so the question put to the child comes back empty and goes
        // on to node 0 with the same column 2.
        if (node == f.node)
            menu = fakeMenu(1);
    };
    EXPECT_EQ(f.tree.AskPopupMenu(f.child, 2, {}), fakeMenu(1));
    EXPECT_EQ(asked, (std::vector<std::string>{"0.0@2", "0@2"}));

    // Without a node the question is asked once, for no column.
    asked.clear();
    EXPECT_EQ(f.tree.AskPopupMenu(nullptr, 2, {}), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"nil@-1"}));

    // A handler that clears AskParent stops the climb.
    asked.clear();
    f.tree.OnGetPopupMenu = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex, TArborixPoint,
                                bool& askParent, TPopupMenu*&) {
        asked.push_back(TArborixEventLog::Name(node));
        askParent = false;
    };
    EXPECT_EQ(f.tree.AskPopupMenu(f.child, 0, {}), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"0.0"}));
}

TEST(ArborixEventsTest, StructureChangesWithinTheDelayComeAsOneAccumulated) {
    EventFixture f;
    f.tree.SetChangeDelay(100);
    std::vector<std::string> changes;
    f.tree.OnStructureChange = [&](TBaseArborixTree*, PArborixNode node, TChangeReason reason) {
        changes.push_back(TArborixEventLog::Name(node) + "/" + std::to_string(int(reason)));
    };
    f.tree.AppendChild(f.node);
    f.host.Advance(50);
    // Moves the child to the top level 50 ms after the append, while the first change is still
    // waiting.
    f.tree.MoveTo(f.child, f.tree.GetLast(), amInsertAfter, false);
    EXPECT_TRUE(changes.empty());
    // The clock reaches 150 ms, which is 100 ms after the move, so both changes have been merged
    // and delivered by now.
    f.host.Advance(100);
    // The single entry must exist before it is indexed below.
    ASSERT_EQ(changes.size(), 1u);
    // The moved node, now the third top-level node, is the last one changed.
    EXPECT_EQ(changes[0], "2/" + std::to_string(int(crAccumulated)));
}

TEST(ArborixEventsTest, FocusChangingDefaultRefusesAColumnThatCannotTakeFocus) {
    EventFixture f;
    TArborixTreeColumns& columns = f.tree.Header().Columns();
    columns.Add();
    columns.Add();
    // Column 1 loses the right to take focus, while column 0 keeps it.
    columns[1].SetOptions(columns[1].Options() - TArborixColumnOptions{coAllowFocus});
    // The last two arguments are the old and the new column. Staying in column 1 is accepted
    // because the column does not change, and leaving it for column 0 is accepted as well.
    // Entering it from column 0 is what gets refused.
    EXPECT_TRUE(f.tree.AskFocusChanging(f.node, f.node, 1, 1));
    EXPECT_TRUE(f.tree.AskFocusChanging(f.node, f.node, 1, 0));
    EXPECT_FALSE(f.tree.AskFocusChanging(f.node, f.node, 0, 1));
}
