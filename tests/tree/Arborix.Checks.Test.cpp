// Check states: the click cycle, tri-state propagation with refusals, radio groups and the
// whole-tree operations.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// One tri-state parent with three check-box children, then two radio buttons at the top level.
struct CheckFixture {
    // The host is declared before the tree because the tree is built on its address, and
    // destruction in reverse order keeps the host alive until the tree is gone. The handlers are
    // installed before SetRootNodeCount so that the nodes it creates can take their check types
    // from them.
    CheckFixture() : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.TreeOptions.MiscOptions.Include(toCheckSupport);
        tree.OnInitNode = [](TBaseArborixTree*, PArborixNode parent, PArborixNode node,
                                 TArborixNodeInitStates& states) {
            if (!parent && node->SiblingIndex == 0) {
                states.Include(ivsHasChildren);
                node->CheckType = ctTriStateCheckBox;
            } else {
                node->CheckType = parent ? ctCheckBox : ctRadioButton;
            }
        };
        tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 3; };
        tree.SetRootNodeCount(3);
        parent = tree.GetFirst();
        for (PArborixNode child = tree.GetFirstChild(parent); child; child = tree.GetNextSibling(child))
            children.push_back(child);
        radio1 = tree.GetNextSibling(parent);
        radio2 = tree.GetNextSibling(radio1);
        // The query is logged before the answer is given, so a refused change still leaves its "?"
        // entry, while "!" marks a completed one. The set is looked up on each call, which lets a
        // test start refusing halfway through.
        tree.OnChecking = [this](TBaseArborixTree*, PArborixNode node, TCheckState&, bool& allowed) {
            log.push_back("?" + TArborixEventLog::Name(node));
            allowed = !refusing.count(node);
        };
        tree.OnChecked = [this](TBaseArborixTree*, PArborixNode node) {
            log.push_back("!" + TArborixEventLog::Name(node));
        };
    }
    // Gives the parent's numeric state, a colon, then one digit per child in sibling order. For
    // example, 4:202 is a mixed parent over a checked, an unchecked and a checked child.
    std::string states() {
        std::string s;
        for (PArborixNode child : children)
            s += std::to_string(int(child->CheckState));
        return std::to_string(int(parent->CheckState)) + ":" + s;
    }
    TFakeArborixHost host;
    TCustomArborixTree tree;
    PArborixNode parent;
    std::vector<PArborixNode> children;
    PArborixNode radio1;
    PArborixNode radio2;
    std::vector<std::string> log;
    std::set<PArborixNode> refusing;
};

} // namespace

TEST(ArborixChecksTest, NextCheckStateCycles) {
    // A pressed state moves on like its normal partner, and the result is a normal state in each
    // row. Tri-state boxes go from unchecked to checked to mixed and round again; a plain check
    // box leaves mixed for checked, and a radio button that is checked stays so.
    const struct {
        TCheckType type;
        TCheckState from;
        TCheckState to;
    } cases[] = {
        {ctTriStateCheckBox, csUncheckedNormal, csCheckedNormal},
        {ctTriStateCheckBox, csUncheckedPressed, csCheckedNormal},
        {ctTriStateCheckBox, csCheckedNormal, csMixedNormal},
        {ctTriStateCheckBox, csCheckedPressed, csMixedNormal},
        {ctTriStateCheckBox, csMixedNormal, csUncheckedNormal},
        {ctTriStateCheckBox, csMixedPressed, csUncheckedNormal},
        {ctCheckBox, csCheckedNormal, csUncheckedNormal},
        {ctCheckBox, csCheckedPressed, csUncheckedNormal},
        {ctCheckBox, csUncheckedNormal, csCheckedNormal},
        {ctCheckBox, csMixedNormal, csCheckedNormal},
        {ctRadioButton, csCheckedNormal, csCheckedNormal},
        {ctRadioButton, csUncheckedNormal, csCheckedNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.from));
        EXPECT_EQ(TCustomArborixTree::NextCheckState(c.type, c.from), c.to);
    }
}

TEST(ArborixChecksTest, TriStateParentPropagatesBothWays) {
    CheckFixture f;
    // Going down, the parent is asked first but reports last, after each child has been asked and
    // changed in turn.
    f.tree.SetCheckState(f.parent, csCheckedNormal);
    EXPECT_EQ(f.states(), "2:222");
    EXPECT_EQ(f.log, (std::vector<std::string>{"?0", "?0.0", "!0.0", "?0.1", "!0.1", "?0.2",
                                               "!0.2", "!0"}));
    f.log.clear();
    // Going up, the parent is asked and completes before the child reports. The children now
    // disagree (2, 0, 2), so the parent turns 4; checking the child again brings it back to 2.
    f.tree.SetCheckState(f.children[1], csUncheckedNormal);
    EXPECT_EQ(f.states(), "4:202");
    EXPECT_EQ(f.log, (std::vector<std::string>{"?0.1", "?0", "!0", "!0.1"}));
    f.tree.SetCheckState(f.children[1], csCheckedNormal);
    EXPECT_EQ(f.states(), "2:222");
}

TEST(ArborixChecksTest, RefusingChildrenLeaveTheRequestedOrTheirState) {
    CheckFixture f;
    // Checking a parent whose children all refuse still gives it the requested state, 2 over 000.
    // Unchecking is different: the children stay at 2, and so does the parent. The second half
    // needs its own fixture, whose children accept the first check before they start refusing.
    f.refusing = {f.children.begin(), f.children.end()};
    f.tree.SetCheckState(f.parent, csCheckedNormal);
    EXPECT_EQ(f.states(), "2:000");

    CheckFixture g;
    g.tree.SetCheckState(g.parent, csCheckedNormal);
    g.refusing = {g.children.begin(), g.children.end()};
    g.tree.SetCheckState(g.parent, csUncheckedNormal);
    EXPECT_EQ(g.states(), "2:222");
}

TEST(ArborixChecksTest, RefusedParentStopsTheClimbButTheChildKeepsItsState) {
    CheckFixture f;
    f.refusing = {f.parent};
    // The child's state is written before the parent is asked and is not rolled back, which leaves
    // a checked child under a parent at 0.
    f.tree.SetCheckState(f.children[0], csCheckedNormal);
    EXPECT_EQ(f.states(), "0:200");
    // The child's change did not complete, so it raised no OnChecked.
    EXPECT_EQ(f.log, (std::vector<std::string>{"?0.0", "?0"}));
}

TEST(ArborixChecksTest, RadioButtonClearsItsSiblingsSilently) {
    CheckFixture f;
    f.tree.SetCheckState(f.radio1, csCheckedNormal);
    // Drops the entries of the first click, so the comparison below shows that unchecking radio1
    // raises neither a query nor a notification.
    f.log.clear();
    f.tree.SetCheckState(f.radio2, csCheckedNormal);
    EXPECT_EQ(f.radio1->CheckState, csUncheckedNormal);
    EXPECT_EQ(f.radio2->CheckState, csCheckedNormal);
    EXPECT_EQ(f.log, (std::vector<std::string>{"?2", "!2"}));
}

TEST(ArborixChecksTest, ReadOnlyAndDisabledNodesRefuseWithoutAsking) {
    CheckFixture f;
    f.tree.SetMiscOptions(f.tree.TreeOptions.MiscOptions + TArborixMiscOptions{toReadOnly});
    f.tree.SetCheckState(f.radio1, csCheckedNormal);
    EXPECT_EQ(f.radio1->CheckState, csUncheckedNormal);
    f.tree.SetMiscOptions(f.tree.TreeOptions.MiscOptions - TArborixMiscOptions{toReadOnly});
    // The state is set directly on the node. The log is compared once at the end and so covers
    // both attempts: neither the read-only tree nor the disabled node gets as far as OnChecking.
    f.radio1->NodeStates.Include(vsDisabled);
    f.tree.SetCheckState(f.radio1, csCheckedNormal);
    EXPECT_EQ(f.radio1->CheckState, csUncheckedNormal);
    EXPECT_TRUE(f.log.empty());
}

TEST(ArborixChecksTest, ToggleAllChecksFollowsTheFirstBox) {
    CheckFixture f;
    f.tree.CheckAll(false);
    EXPECT_EQ(f.states(), "2:222");
    EXPECT_EQ(f.tree.CheckedCount(), 5u); // the second radio button unchecks the first
    // The first box is the parent, now checked, so the toggle clears everything, the remaining
    // radio button included.
    f.tree.ToggleAllChecks(false);
    EXPECT_EQ(f.states(), "0:000");
    EXPECT_EQ(f.tree.CheckedCount(), 0u);

    TFakeArborixHost host;
    // No handler assigns a check type in this tree, so the toggle finds no box to follow and
    // leaves the count at 0.
    TCustomArborixTree plain(&host);
    plain.TreeOptions.MiscOptions.Include(toCheckSupport);
    plain.SetRootNodeCount(3);
    plain.ToggleAllChecks(false);
    EXPECT_EQ(plain.CheckedCount(), 0u);
}

TEST(ArborixChecksTest, CheckTypeTakesTheTriStateParentsState) {
    CheckFixture f;
    f.tree.SetCheckState(f.parent, csCheckedNormal);
    PArborixNode added = f.tree.AppendChild(f.parent);
    f.tree.SetCheckType(added, ctCheckBox);
    EXPECT_EQ(added->CheckState, csCheckedNormal);
    f.tree.SetCheckType(f.parent, ctCheckBox);
    // Writing the field directly bypasses queries and propagation, so the parent can be mixed
    // whatever its children hold. A radio button has no mixed state, so the last type change has
    // to reset it to unchecked.
    f.parent->CheckState = csMixedNormal;
    f.tree.SetCheckType(f.parent, ctTriStateCheckBox);
    f.tree.SetCheckType(f.parent, ctRadioButton);
    EXPECT_EQ(f.parent->CheckState, csUncheckedNormal);
}
