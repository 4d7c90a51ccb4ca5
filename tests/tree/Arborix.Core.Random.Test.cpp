// Random operation sequences against a plain model of the tree; after every step the aggregates,
// links, flags and the visible walks are compared with what the model says they must be.
#include "Arborix.Core.h"
#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <unordered_map>

namespace {

// Links are ids rather than pointers, and -1 as parent belongs to the root alone. No totals are
// stored: counts, heights and visible rows are worked out afresh in each check, so the model
// cannot share a bookkeeping error with the tree.
struct ModelNode {
    int64_t parent = -1;
    std::vector<int64_t> children;
    bool expanded = false;
    bool filtered = false;
    uint32_t height = 0;
};

// Applies each random operation to the real tree and to the model, then compares the two. Id 0 is
// the root; other nodes carry their id in their user data, and 0 there marks a node the model does
// not know yet. The model and the pointer map must hold the same ids after each operation.
class RandomTreeRun {
public:
    RandomTreeRun(uint32_t seed, bool showFiltered) : m_random(seed), m_showFiltered(showFiltered) {
        m_tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        if (showFiltered)
            m_tree.TreeOptions.PaintOptions.Include(toShowFilteredNodes);
        // Indexing creates the root's entry. It has to be expanded, or visibleOrders would treat
        // every node as hidden.
        m_model[0].expanded = true;
        m_nodes[0] = m_tree.RootNode();
    }

    // Operations by weight: growing a little more often than shrinking keeps the tree at a few
    // hundred nodes; one step in fourteen runs three operations in an update bracket.
    void Step() {
        static const int kOperations[] = {0, 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 7};
        if (pick(0, 13) == 13) {
            m_tree.BeginUpdate();
            for (int i = 0; i < 3; ++i)
                operation(kOperations[pick(0, 12)]);
            m_tree.EndUpdate();
        } else {
            operation(kOperations[pick(0, 12)]);
        }
    }

    // Structure and aggregates are checked first, then the walks in both directions, first with
    // parents above and then with children above. The last operation is put into the trace, so a
    // failure names the step that caused it.
    void Verify() {
        SCOPED_TRACE(m_lastOperation);
        uint32_t count = 0;
        uint32_t height = 0;
        checkNode(0, count, height);
        uint32_t rows = 0;
        std::vector<int64_t> preOrder;
        std::vector<int64_t> postOrder;
        visibleOrders(0, true, rows, preOrder, postOrder);
        ASSERT_EQ(m_tree.VisibleRowCount(), rows);
        EXPECT_EQ(walkVisible(false), preOrder);
        EXPECT_EQ(walkVisibleBackwards(), reversed(preOrder));
        checkPositions(preOrder);
        std::vector<int64_t> allPre;
        std::vector<int64_t> allPost;
        allOrders(0, allPre, allPost);
        EXPECT_EQ(walk(&TBaseArborixTree::GetNext, m_tree.GetFirst(false), false), allPre);
        EXPECT_EQ(walk(&TBaseArborixTree::GetPrevious, m_tree.GetLast(nullptr, false), false),
                  reversed(allPre));
        // The option is on just for the children-above walks. It must be off again at the end, as
        // the next step and the parents-first checks expect it off.
        m_tree.TreeOptions.PaintOptions.Include(toChildrenAbove);
        EXPECT_EQ(walkVisible(true), postOrder);
        EXPECT_EQ(
            walk(&TBaseArborixTree::GetPreviousVisible, m_tree.GetLastVisible(nullptr, true), true),
            reversed(postOrder));
        EXPECT_EQ(walk(&TBaseArborixTree::GetNext, m_tree.GetFirst(true), true), allPost);
        EXPECT_EQ(walk(&TBaseArborixTree::GetPrevious, m_tree.GetLast(nullptr, true), true),
                  reversed(allPost));
        m_tree.TreeOptions.PaintOptions.Exclude(toChildrenAbove);
    }

    size_t NodeCount() const { return m_model.size(); }

private:
    // Filtered rows take no space unless the tree shows filtered nodes.
    bool hidden(int64_t id) { return m_model[id].filtered && !m_showFiltered; }

    // Both bounds are inclusive. All random choices come through here, so the seed determines the
    // run.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // The map is sorted by id, so position 0 is the root and starting at 1 leaves it out. Without
    // the root there must be at least one other entry, which operation() ensures.
    int64_t anyNode(bool withRoot) {
        auto it = m_model.begin();
        std::advance(it, pick(withRoot ? 0 : 1, int(m_model.size()) - 1));
        return it->first;
    }

    void operation(int op) {
        // With nothing but the root left, there is no node to delete, move or change, so these
        // operations turn into a resize that can grow the tree again.
        if (m_model.size() < 2 && op >= 2 && op <= 7)
            op = 0;
        switch (op) {
        case 0: {
            const int64_t id = anyNode(true);
            const uint32_t current = uint32_t(m_model[id].children.size());
            // The first draw keeps or shrinks the count. Below 300 model entries, half of the
            // draws are replaced by growth of 1 to 4 children. AppendChild ignores this limit.
            uint32_t count = uint32_t(pick(0, int(current)));
            if (m_model.size() < 300 && pick(0, 1) == 0)
                count = current + uint32_t(pick(1, 4));
            m_lastOperation = "ResizeChildren " + std::to_string(id) + " " + std::to_string(count);
            resizeChildren(id, count);
            break;
        }
        case 1: {
            const int64_t id = anyNode(true);
            m_lastOperation = "AppendChild " + std::to_string(id);
            PArborixNode added = m_tree.AppendChild(id == 0 ? nullptr : m_nodes[id]);
            ASSERT_EQ(added, m_nodes[id]->LastChild);
            adoptNewChildren(id);
            break;
        }
        case 2: {
            const int64_t id = anyNode(false);
            m_lastOperation = "DeleteNode " + std::to_string(id);
            m_tree.DeleteNode(m_nodes[id]);
            // The order matters: detach reads the parent from the node's entry, which forget then
            // erases.
            detach(id);
            forget(id);
            break;
        }
        case 3:
            moveTo(anyNode(false), anyNode(true), TArborixNodeAttachMode(pick(1, 4)),
                   pick(0, 4) == 0);
            break;
        case 4: {
            const int64_t id = anyNode(false);
            m_lastOperation = "ToggleExpansion " + std::to_string(id);
            m_tree.ToggleExpansion(m_nodes[id]);
            // The flag flips for a node without children too, where it has no effect on heights or
            // rows until children are added.
            m_model[id].expanded = !m_model[id].expanded;
            break;
        }
        case 5: {
            const int64_t id = anyNode(false);
            const bool value = pick(0, 2) == 0;
            m_lastOperation = "IsFiltered " + std::to_string(id) + " " + std::to_string(value);
            m_tree.SetIsFiltered(m_nodes[id], value);
            m_model[id].filtered = value;
            break;
        }
        case 6: {
            const int64_t id = anyNode(false);
            const uint32_t value = uint32_t(pick(0, 60));
            m_lastOperation = "NodeHeight " + std::to_string(id) + " " + std::to_string(value);
            m_tree.SetNodeHeight(m_nodes[id], value);
            m_model[id].height = value;
            break;
        }
        case 7: {
            const auto density = TArborixDensity(pick(0, 2));
            m_lastOperation = "Density " + std::to_string(density);
            // The comparison has to come before SetDensity. A real change overwrites all
            // individual heights with the new row height, while setting the current density again
            // leaves them alone.
            if (density != m_tree.Density()) {
                const uint32_t value = uint32_t(TBaseArborixTree::DensityRowHeight(density));
                for (auto& [id, node] : m_model)
                    node.height = value;
            }
            m_tree.SetDensity(density);
            break;
        }
        }
    }

    void resizeChildren(int64_t id, uint32_t count) {
        std::vector<int64_t> children = m_model[id].children;
        m_tree.ResizeChildren(id == 0 ? nullptr : m_nodes[id], count);
        // Removal takes children from the end: going from 5 to 2 forgets those at indexes 2, 3 and
        // 4 and then cuts the list, which forget does not touch. Losing the last child collapses a
        // node, except for the root. A node that had none takes the other branch and keeps its
        // flag.
        if (count < children.size()) {
            for (size_t i = count; i < children.size(); ++i)
                forget(children[i]);
            m_model[id].children.resize(count);
            if (count == 0 && id != 0)
                m_model[id].expanded = false;
        } else {
            adoptNewChildren(id);
        }
    }

    // Gives the tree's new blank children of Id their ids and adds them to the model.
    void adoptNewChildren(int64_t id) {
        // New children come after the existing ones, so adding them in sibling order keeps the
        // model's list in the tree's order. Ids start at 1, so an adopted node is never taken for
        // a new one.
        for (PArborixNode child = m_nodes[id]->FirstChild; child; child = child->NextSibling) {
            if (NodeId(m_tree, child) != 0)
                continue;
            const int64_t newId = m_nextId++;
            SetNodeId(m_tree, child, newId);
            m_nodes[newId] = child;
            m_model[newId].parent = id;
            m_model[newId].height = m_tree.DefaultNodeHeight();
            m_model[id].children.push_back(newId);
        }
    }

    // Unlinks the id from its parent's list, and a parent left empty collapses unless it is the
    // root. The entry keeps its old parent value, so attach or forget has to follow.
    void detach(int64_t id) {
        ModelNode& parent = m_model[m_model[id].parent];
        std::erase(parent.children, id);
        if (parent.children.empty() && m_model[id].parent != 0)
            parent.expanded = false;
    }

    // Erases a whole subtree from both maps. The loop runs over a list inside the map while other
    // entries are erased, which works because std::map leaves references to the remaining entries
    // valid. The parent's list is the caller's business.
    void forget(int64_t id) {
        for (int64_t child : m_model[id].children)
            forget(child);
        m_model.erase(id);
        m_nodes.erase(id);
    }

    // The test is strict: a node is not below itself. The climb stops before the root, so the root
    // never counts as an ancestor here.
    bool modelBelow(int64_t id, int64_t ancestor) {
        for (int64_t run = m_model[id].parent; run > 0; run = m_model[run].parent)
            if (run == ancestor)
                return true;
        return false;
    }

    // The id must already be detached, since its old place among the same siblings would shift the
    // index. With 2 3 4 left and an insertion after 3, the index is 1 + 1 = 2 and gives 2 3 1 4.
    void attach(int64_t id, int64_t target, TArborixNodeAttachMode mode) {
        int64_t parent = target;
        size_t index = 0;
        if (mode == amInsertBefore || mode == amInsertAfter) {
            parent = m_model[target].parent;
            auto& siblings = m_model[parent].children;
            index = size_t(std::find(siblings.begin(), siblings.end(), target) - siblings.begin()) +
                    (mode == amInsertAfter ? 1 : 0);
        } else {
            index = mode == amAddChildFirst ? 0 : m_model[target].children.size();
        }
        auto& children = m_model[parent].children;
        children.insert(children.begin() + std::ptrdiff_t(index), id);
        m_model[id].parent = parent;
    }

    void moveTo(int64_t id, int64_t target, TArborixNodeAttachMode mode, bool moveChildren) {
        m_lastOperation = "MoveTo " + std::to_string(id) + " " + std::to_string(target) + " " +
                          std::to_string(mode) + " " + std::to_string(moveChildren);
        const bool targetNil = target == 0 && pick(0, 1) == 0;
        // Moving a node relative to itself changes nothing, so the model is left alone. The
        // exception is moving its children before or after it, which is a real move and goes on
        // below.
        if (id == target && !(moveChildren && (mode == amInsertBefore || mode == amInsertAfter))) {
            m_tree.MoveTo(m_nodes[id], m_nodes[target], mode, moveChildren);
            return;
        }
        // The root has no siblings, so inserting before or after it becomes adding as first or
        // last child. A null target means first child whatever mode was drawn. Tree and model both
        // get the replaced mode.
        if (target == 0) {
            if (targetNil || mode == amInsertBefore)
                mode = amAddChildFirst;
            else if (mode == amInsertAfter)
                mode = amAddChildLast;
        }
        // A target inside the moved node's own subtree must throw, also when just the children are
        // moved, and the model stays as it was.
        if (modelBelow(target, id)) {
            try {
                m_tree.MoveTo(m_nodes[id], targetNil ? nullptr : m_nodes[target], mode,
                              moveChildren);
                ADD_FAILURE() << "no exception";
            } catch (const EArborixTreeError& e) {
                EXPECT_EQ(e.Message, "Target node cannot be a child node of the node to be moved.");
            }
            return;
        }
        m_tree.MoveTo(m_nodes[id], targetNil ? nullptr : m_nodes[target], mode, moveChildren);
        if (!moveChildren) {
            detach(id);
            attach(id, target, mode);
            return;
        }
        // Children move one at a time. Where each lands directly at the front or right after the
        // target, they are taken from the back to keep their order: for 10 11 after 3, first 3 11,
        // then 3 10 11.
        const bool backwards = mode == amAddChildFirst || mode == amInsertAfter;
        // The loop ends because each round shortens this list. Adding the children to the node
        // itself would refill it, but that case has returned above.
        while (!m_model[id].children.empty()) {
            const int64_t child =
                backwards ? m_model[id].children.back() : m_model[id].children.front();
            detach(child);
            attach(child, target, mode);
        }
    }

    // Compares one node with the model and recurses, handing the subtree's count and height up
    // through the references. A failed ASSERT leaves just the current call; the callers go on and
    // the test loop ends the run.
    void checkNode(int64_t id, uint32_t& count, uint32_t& height) {
        const ModelNode& model = m_model[id];
        PArborixNode node = m_nodes[id];
        SCOPED_TRACE("node " + std::to_string(id));
        ASSERT_EQ(node->ChildCount, model.children.size());
        PArborixNode child = node->FirstChild;
        PArborixNode previous = nullptr;
        uint32_t childCount = 0;
        uint32_t childHeight = 0;
        bool someChildShown = false;
        for (size_t i = 0; i < model.children.size(); ++i) {
            ASSERT_NE(child, nullptr);
            ASSERT_EQ(child, m_nodes[model.children[i]]);
            ASSERT_EQ(child->SiblingIndex, i);
            ASSERT_EQ(child->Parent, node);
            ASSERT_EQ(child->PrevSibling, previous);
            uint32_t subtreeCount = 0;
            uint32_t subtreeHeight = 0;
            checkNode(model.children[i], subtreeCount, subtreeHeight);
            childCount += subtreeCount;
            childHeight += subtreeHeight;
            someChildShown = someChildShown || !hidden(model.children[i]);
            previous = child;
            child = child->NextSibling;
        }
        ASSERT_EQ(child, nullptr);
        ASSERT_EQ(node->LastChild, previous);
        count = 1 + childCount;
        // A filtered node loses its own row but not its children's: if it is expanded over two
        // plain rows of 30, its height is 0 + 60. The root is the exception, with the default
        // height and its children always included.
        height = (hidden(id) ? 0 : model.height) + (model.expanded ? childHeight : 0);
        if (id == 0)
            height = m_tree.DefaultNodeHeight() + childHeight;
        EXPECT_EQ(node->SubtreeCount, count);
        EXPECT_EQ(node->SubtreeHeight, height);
        if (id == 0)
            return;
        EXPECT_EQ(node->NodeHeight, model.height);
        EXPECT_EQ(node->NodeStates.Contains(vsExpanded), model.expanded);
        EXPECT_EQ(node->NodeStates.Contains(vsFiltered), model.filtered);
        // With children present, the flag must be the exact opposite of having an unhidden child.
        // A node that merely announces children must not carry it, and other childless nodes are
        // not checked.
        const bool allHidden = node->NodeStates.Contains(vsAllChildrenHidden);
        if (!model.children.empty()) {
            EXPECT_EQ(allHidden, !someChildShown);
        } else if (node->NodeStates.Contains(vsHasChildren)) {
            EXPECT_FALSE(allHidden);
        }
    }

    // One recursion yields both orders, as a row is added to one list before its children and to
    // the other after them. Shown means that all ancestors are expanded; a filtered ancestor does
    // not hide the rows below it.
    void visibleOrders(int64_t id, bool shown, uint32_t& rows, std::vector<int64_t>& preOrder,
                       std::vector<int64_t>& postOrder) {
        const ModelNode& model = m_model[id];
        const bool row = id != 0 && shown && !hidden(id);
        if (row) {
            ++rows;
            preOrder.push_back(id);
        }
        for (int64_t child : model.children)
            visibleOrders(child, shown && model.expanded, rows, preOrder, postOrder);
        if (row)
            postOrder.push_back(id);
    }

    static std::vector<int64_t> reversed(const std::vector<int64_t>& ids) {
        return {ids.rbegin(), ids.rend()};
    }

    void allOrders(int64_t id, std::vector<int64_t>& preOrder, std::vector<int64_t>& postOrder) {
        if (id != 0)
            preOrder.push_back(id);
        for (int64_t child : m_model[id].children)
            allOrders(child, preOrder, postOrder);
        if (id != 0)
            postOrder.push_back(id);
    }

    // The model also counts the root, which no walk returns, so a correct walk stays below this
    // limit. A loop in the links ends as a failed comparison instead of running forever.
    std::vector<int64_t> walk(PArborixNode (TBaseArborixTree::*step)(PArborixNode, bool),
                              PArborixNode first, bool childrenAbove) {
        std::vector<int64_t> ids;
        for (PArborixNode run = first; run && ids.size() <= m_model.size();
             run = (m_tree.*step)(run, childrenAbove))
            ids.push_back(NodeId(m_tree, run));
        return ids;
    }

    // A few rows looked up by y against the model's row tops.
    void checkPositions(const std::vector<int64_t>& rows) {
        uint32_t total = 0;
        for (int64_t id : rows)
            total += m_model[id].height;
        for (int i = 0; i < 3; ++i) {
            // The range reaches 10 past the last row, where no node may be found and the expected
            // id stays 0.
            const int32_t y = pick(0, int(total) + 10);
            int64_t expected = 0;
            uint32_t top = 0;
            for (int64_t id : rows) {
                // A row covers its top but not its bottom edge. For heights 25, 0 and 40, y = 25
                // misses the first two and hits the third with top 25, so a row of height 0 is
                // never found.
                if (uint32_t(y) < top + m_model[id].height) {
                    expected = id;
                    break;
                }
                top += m_model[id].height;
            }
            int32_t rowTop = -1;
            PArborixNode found = m_tree.NodeAtPosition(0, y, false, rowTop);
            ASSERT_EQ(found ? NodeId(m_tree, found) : 0, expected) << "y " << y;
            if (found) {
                ASSERT_EQ(uint32_t(rowTop), top) << "y " << y;
            }
        }
    }

    std::vector<int64_t> walkVisible(bool childrenAbove) {
        std::vector<int64_t> ids;
        for (PArborixNode run = m_tree.GetFirstVisible(nullptr, childrenAbove); run;
             run = m_tree.GetNextVisible(run, childrenAbove)) {
            ids.push_back(NodeId(m_tree, run));
            if (ids.size() > m_model.size())
                break;
        }
        return ids;
    }

    std::vector<int64_t> walkVisibleBackwards() {
        std::vector<int64_t> ids;
        for (PArborixNode run = m_tree.GetLastVisible(nullptr, false); run;
             run = m_tree.GetPreviousVisible(run, false)) {
            ids.push_back(NodeId(m_tree, run));
            if (ids.size() > m_model.size())
                break;
        }
        return ids;
    }

    std::mt19937 m_random;
    bool m_showFiltered;
    TBaseArborixTree m_tree;
    // Being sorted by id, this map makes the choice in anyNode repeatable, and its references
    // survive changes to other entries, which detach and forget rely on.
    std::map<int64_t, ModelNode> m_model;
    std::unordered_map<int64_t, PArborixNode> m_nodes;
    int64_t m_nextId = 1;
    std::string m_lastOperation = "start";
};

} // namespace

TEST(ArborixCoreRandomTest, AggregatesFollowEveryOperation) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        // Seeds 1 to 6 run with filtered rows hidden, 7 and 8 with them shown.
        const bool showFiltered = seed > 6;
        SCOPED_TRACE("seed " + std::to_string(seed) + (showFiltered ? " toShowFilteredNodes" : ""));
        RandomTreeRun run(seed, showFiltered);
        for (int step = 0; step < 1500; ++step) {
            run.Step();
            run.Verify();
            // Stops at the first bad step, since later ones would build on a tree and a model that
            // already differ.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}
