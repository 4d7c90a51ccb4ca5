// Lazy initialisation seen through the owner's events, coalesced notifications and brackets.
#include "Arborix.Core.h"
#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One scenario: prepare builds the tree before the log is attached, act runs under it, and the
// recorded lines must equal expected in full and in order.
struct EventCase {
    const char* name;
    // In milliseconds. A non-zero value also hands the host to the log, and the rows that set one
    // expect an "@time" suffix on their lines.
    uint32_t changeDelay;
    std::function<void(TBaseArborixTree&, TFakeArborixHost&)> prepare; // before logging starts
    std::function<void(TBaseArborixTree&, TFakeArborixHost&)> act;
    std::vector<std::string> expected;
};

void runEventCases(const std::vector<EventCase>& cases) {
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeArborixHost host;
        TBaseArborixTree tree(&host);
        // The tree's constructor takes the host, so the host has to exist first and can be told
        // about its tree only afterwards.
        host.Tree = &tree;
        // Auto-sorting would initialise every node when a bracket closes.
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetChangeDelay(c.changeDelay);
        if (c.prepare)
            c.prepare(tree, host);
        // Created after prepare, so events raised while the tree is being set up stay out of the
        // comparison.
        TArborixEventLog log(tree, c.changeDelay ? &host : nullptr);
        c.act(tree, host);
        EXPECT_EQ(log.Lines, c.expected);
        // The log is declared after the tree and therefore destroyed before it. Clearing the
        // handler keeps nodes that are released during the tree's teardown from reaching a log
        // that is gone.
        tree.OnFreeNode = nullptr;
    }
}

} // namespace

TEST(ArborixCoreUpdatesTest, EventLog) {
    const std::vector<EventCase> cases = {
        {"RootNodeCount 5 initialises nothing until a node is read",
         0,
         nullptr,
         [](TBaseArborixTree& tree, TFakeArborixHost&) {
             // The count change opens a bracket of its own, which accounts for the first three
             // expected lines. The three quiet getters add nothing, and the InitNode line comes
             // from the final GetFirst.
             tree.SetRootNodeCount(5);
             tree.GetFirstQuiet();
             tree.GetLastQuiet();
             tree.GetFirstVisibleQuiet();
             tree.GetFirst();
         },
         {"Updating usBegin", "StructureChange nil crChildAdded", "Updating usEnd", "InitNode 0"}},
        {"GetFirst after RootNodeCount 3 initialises only the first node",
         0,
         [](TBaseArborixTree& tree, TFakeArborixHost&) { tree.SetRootNodeCount(3); },
         [](TBaseArborixTree& tree, TFakeArborixHost&) {
             // Compares against the raw link of the root node, which reads the first child without
             // asking the tree to initialise it.
             EXPECT_EQ(tree.GetFirst(), tree.RootNode()->FirstChild);
         },
         {"InitNode 0"}},
        {"RootNodeCount 10 reports one structure change",
         0,
         nullptr,
         [](TBaseArborixTree& tree, TFakeArborixHost&) { tree.SetRootNodeCount(10); },
         {"Updating usBegin", "StructureChange nil crChildAdded", "Updating usEnd"}},
        {"equal child count reports nothing",
         0,
         [](TBaseArborixTree& tree, TFakeArborixHost&) { tree.SetRootNodeCount(4); },
         [](TBaseArborixTree& tree, TFakeArborixHost&) { tree.SetChildCount(nullptr, 4); },
         {}},
        {"add and delete in one bracket accumulate, with the last node",
         0,
         [](TBaseArborixTree& tree, TFakeArborixHost&) {
             tree.SetRootNodeCount(2);
             tree.SetChildCount(tree.RootNode()->FirstChild, 2);
         },
         [](TBaseArborixTree& tree, TFakeArborixHost&) {
             // The append changes the top level and the delete changes node 0, the parent of the
             // removed child. Two different reasons become crAccumulated, and node 0 is named
             // because it changed last. The deleted child was never initialised, and no FreeNode
             // line is expected for it.
             tree.BeginUpdate();
             tree.AppendChild(nullptr);
             tree.DeleteNode(tree.RootNode()->FirstChild->LastChild);
             tree.EndUpdate();
         },
         {"Updating usBegin", "StructureChange 0 crAccumulated", "Updating usEnd"}},
        {"nested brackets settle once, at the outer end",
         0,
         nullptr,
         [](TBaseArborixTree& tree, TFakeArborixHost&) {
             // The first BeginUpdate gives usBegin. The four usUpdate lines come from the second
             // BeginUpdate, the bracket that SetRootNodeCount opens and closes inside, and the
             // inner EndUpdate. The structure change waits for the last EndUpdate.
             tree.BeginUpdate();
             tree.BeginUpdate();
             tree.SetRootNodeCount(2);
             tree.EndUpdate();
             tree.EndUpdate();
         },
         {"Updating usBegin", "Updating usUpdate", "Updating usUpdate", "Updating usUpdate",
          "Updating usUpdate", "StructureChange nil crChildAdded", "Updating usEnd"}},
        {"a delay of 100 turns three changes within 50 ms into one",
         100,
         [](TBaseArborixTree& tree, TFakeArborixHost&) { tree.SetRootNodeCount(3); },
         [](TBaseArborixTree& tree, TFakeArborixHost& host) {
             PArborixNode first = tree.RootNode()->FirstChild;
             // Each report restarts the wait. They arrive at 0, 25 and 50 ms, so the change falls
             // due at 50 + 100 = 150 and names the node reported last.
             tree.ReportChange(first);
             host.Advance(25);
             tree.ReportChange(first->NextSibling);
             host.Advance(25);
             tree.ReportChange(first->NextSibling->NextSibling);
             // This brings the clock to 149 ms, one short of the due time, so the change must
             // still be pending.
             host.Advance(99);
             EXPECT_TRUE(tree.TreeStates().Contains(tsChangePending));
             host.Advance(1);
             // Runs well past the due time to show that the earlier reports left no second
             // notification behind.
             host.Advance(500);
         },
         {"Change 2 @150"}},
        {"synch mode reports at once despite the delay",
         100,
         nullptr,
         [](TBaseArborixTree& tree, TFakeArborixHost& host) {
             // The state has to be set before the report, since it is what bypasses the delay. The
             // long advance afterwards would expose a notification that had been queued as well.
             tree.ChangeTreeStates({tsSynchMode}, {});
             tree.ReportChange(nullptr);
             tree.ChangeTreeStates({}, {tsSynchMode});
             host.Advance(500);
         },
         {"Change nil @0"}},
        {"delayed structure changes coalesce on timer 6",
         100,
         nullptr,
         [](TBaseArborixTree& tree, TFakeArborixHost& host) {
             // The second report at 60 ms moves the due time to 160, and its different reason
             // turns the merged event into crAccumulated.
             tree.ReportStructureChange(nullptr, crChildAdded);
             host.Advance(60);
             tree.ReportStructureChange(nullptr, crChildDeleted);
             host.Advance(200);
         },
         {"StructureChange nil crAccumulated @160"}},
        {"a change owed when the window goes stays owed until the next report",
         100,
         nullptr,
         [](TBaseArborixTree& tree, TFakeArborixHost& host) {
             tree.ReportChange(nullptr);
             // Without a host no timer reaches the tree, so 500 ms pass and the pending state
             // survives.
             tree.SetHost(nullptr);
             host.Advance(500);
             EXPECT_TRUE(tree.TreeStates().Contains(tsChangePending));
             tree.SetChangeDelay(0);
             // With the delay at 0 this report fires at once and also settles the change still
             // owed, hence one line and not two.
             tree.ReportChange(nullptr);
         },
         {"Change nil @500"}},
        {"deleting reports before the node goes",
         0,
         [](TBaseArborixTree& tree, TFakeArborixHost&) {
             // GetFirst initialises node 0 during preparation, which keeps its InitNode line out
             // of the log.
             tree.SetRootNodeCount(2);
             tree.GetFirst();
         },
         [](TBaseArborixTree& tree, TFakeArborixHost&) {
             tree.DeleteNode(tree.RootNode()->FirstChild);
         },
         {"StructureChange nil crChildDeleted", "FreeNode 0"}},
    };
    runEventCases(cases);
}

TEST(ArborixCoreUpdatesTest, QuietWalksRaiseNothing) {
    TBaseArborixTree tree;
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    // Every node claims children once it is initialised, so a walk that initialised nodes on its
    // way would find more to ask for and show up in the log.
    tree.OnInitNode = [](TBaseArborixTree*, PArborixNode, PArborixNode,
                         TArborixNodeInitStates& states) { states.Include(ivsHasChildren); };
    tree.SetRootNodeCount(3);
    // Reads node 0 alone, leaving nodes 1 and 2 uninitialised for the walks below to pass over.
    tree.GetFirst();
    tree.SetChildCount(tree.RootNode()->FirstChild, 2);
    tree.SetExpanded(tree.RootNode()->FirstChild, true);
    tree.TreeOptions.MiscOptions.Include(toVariableNodeHeight);
    TArborixEventLog log(tree);
    for (bool childrenAbove : {false, true}) {
        tree.TreeOptions.PaintOptions.Exclude(toChildrenAbove);
        if (childrenAbove)
            tree.TreeOptions.PaintOptions.Include(toChildrenAbove);
        // The backward step from each node discards its result, because what counts here is that
        // neither direction raises an event.
        for (PArborixNode run = tree.GetFirstQuiet(true); run; run = tree.GetNextQuiet(run, true))
            tree.GetPreviousQuiet(run, true);
        for (PArborixNode run = tree.GetFirstVisibleQuiet(); run;
             run = tree.GetNextVisibleQuiet(run))
            tree.GetPreviousVisibleQuiet(run);
        tree.GetLastQuiet(nullptr, true);
        tree.GetLastVisibleQuiet();
        tree.GetFirstVisibleChildQuiet(nullptr);
        tree.GetNextVisibleSiblingQuiet(tree.RootNode()->FirstChild);
        tree.GetFirstInitialized();
        int32_t top = 0;
        tree.NodeAtPosition(0, 60, false, top);
    }
    EXPECT_TRUE(log.Lines.empty());
}

TEST(ArborixCoreUpdatesTest, StateChangeReportsOnlyRealChanges) {
    std::vector<std::pair<uint64_t, uint64_t>> calls;
    TBaseArborixTree tree;
    tree.OnStateChange = [&](TBaseArborixTree*, TArborixTreeStates enter,
                             TArborixTreeStates leave) {
        calls.emplace_back(enter.ToBits(), leave.ToBits());
    };
    tree.ChangeTreeStates({tsSynchMode}, {});
    tree.ChangeTreeStates({tsSynchMode}, {tsScrolling});
    // The second call entered a state already present and left one that was absent, so it reported
    // nothing. This one does change the states, although tsDragging was never set.
    tree.ChangeTreeStates({tsScrolling}, {tsSynchMode, tsDragging});
    const TArborixTreeStates synch{tsSynchMode};
    const TArborixTreeStates scrolling{tsScrolling};
    const TArborixTreeStates synchDragging{tsSynchMode, tsDragging};
    // Stops the test on a wrong count, since the next lines index both entries.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(synch.ToBits(), uint64_t(0)));
    // The sets arrive as requested, not reduced to the actual differences.
    EXPECT_EQ(calls[1], std::make_pair(scrolling.ToBits(), synchDragging.ToBits()));
    EXPECT_EQ(tree.TreeStates(), scrolling);
}

TEST(ArborixCoreUpdatesTest, BracketSuspendsRedrawingOnce) {
    TFakeArborixHost host;
    TBaseArborixTree tree(&host);
    tree.BeginUpdate();
    tree.BeginUpdate();
    tree.EndUpdate();
    // Two openings and one closing have switched redrawing off a single time and not yet on again.
    EXPECT_EQ(host.RedrawCalls, std::vector<bool>{false});
    tree.EndUpdate();
    EXPECT_EQ(host.RedrawCalls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(tree.TreeStates().Contains(tsUpdating));
    // One EndUpdate too many must leave the counter at 0.
    tree.EndUpdate();
    EXPECT_EQ(tree.UpdateCount(), 0u);
}

TEST(ArborixCoreUpdatesTest, HandlerExceptionKeepsThePendingChange) {
    TBaseArborixTree tree;
    tree.SetRootNodeCount(1);
    tree.OnChange = [](TBaseArborixTree*, PArborixNode) { throw Exception("handler failed"); };
    // The exception passes through ReportChange to the caller, and the change stays marked as
    // pending because its handler did not finish.
    EXPECT_THROW(tree.ReportChange(tree.RootNode()->FirstChild), Exception);
    EXPECT_TRUE(tree.TreeStates().Contains(tsChangePending));
    int fired = 0;
    tree.OnChange = [&](TBaseArborixTree*, PArborixNode) { ++fired; };
    // An empty bracket is enough to deliver the owed change: closing it calls the new handler once
    // and clears the state.
    tree.BeginUpdate();
    tree.EndUpdate();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(tree.TreeStates().Contains(tsChangePending));
}
