// Random input against a changing tree: keys, characters, mouse buttons and moves, the wheel,
// focus changes, drags, hint requests and timer ticks mixed with node creation, deletion,
// expansion and option changes. After every step no input state may point at a freed node and
// the selection, row count and offsets must agree with the tree.
#include "Arborix.Keys.h"
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

using namespace Arborix::Keys;

namespace {

class RandomInputTree : public TCustomArborixTree {
public:
    using TCustomArborixTree::TCustomArborixTree;
    ~RandomInputTree() override {
        m_destroying = true; // as the library's trees do: no handler hears the clearing
        Clear();
    }

protected:
    // Widths run from 20 to 80 px in steps of 15 and repeat every five siblings: index 7 gives 20
    // + 2 * 15 = 50.
    int32_t GetCellContentWidth(PArborixNode node, TColumnIndex, TGlimraDrawingCanvas&) override {
        return 20 + int32_t(node->SiblingIndex % 5) * 15;
    }
};

// One generator feeds both the steps and the handlers, so a seed replays the same run as long as
// the build is the same. The standard leaves open how the distribution maps numbers and in which
// order function arguments are evaluated, so another compiler may produce a different run from the
// same seed.
class RandomInputRun {
public:
    explicit RandomInputRun(uint32_t seed) : m_random(seed), m_tree(&m_host) {
        m_host.Tree = &m_tree;
        m_tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        m_tree.SetDefaultNodeHeight(18);
        m_tree.SetIncrementalSearch(isAll);
        m_tree.OnInitNode = [this](TBaseArborixTree*, PArborixNode, PArborixNode,
                                   TArborixNodeInitStates& states) {
            // About one node in four claims children. The count drawn below may still be 0, so a
            // node can announce children and end up with none.
            if (pick(0, 3) == 0)
                states.Include(ivsHasChildren);
        };
        m_tree.OnInitChildren = [this](TBaseArborixTree*, PArborixNode, uint32_t& count) {
            count = uint32_t(pick(0, 4));
        };
        // A result of 0 means a match. Siblings answer to a, b, c and d in turn, so index 5
        // matches "b"; the typed letters go up to "e", which matches nothing.
        m_tree.OnIncrementalSearch = [](TBaseArborixTree*, PArborixNode node,
                                        const std::string& text, int32_t& result) {
            const char first = char('a' + node->SiblingIndex % 4);
            result = !text.empty() && text[0] == first ? 0 : 1;
        };
        m_tree.OnDragAllowed = [this](TBaseArborixTree*, PArborixNode, TColumnIndex,
                                      bool& allowed) { allowed = pick(0, 1) == 0; };
        m_tree.OnGetHint = [](TBaseArborixTree*, PArborixNode, TColumnIndex,
                              TArborixTooltipLineBreakStyle&, std::string& text) { text = "h"; };
        // The nodes come last, so that initialising them finds the handlers already in place.
        m_tree.SetRootNodeCount(25);
    }

    void Step() {
        // Eighteen values are drawn. Keys, mouse moves and deletions own two each and so come up
        // twice as often as the others; 17 is the one value that reaches the default branch.
        switch (pick(0, 17)) {
        case 0:
        case 1: {
            static const uint16_t keys[] = {vkBack,     vkTab,    vkEscape, vkSpace,    vkPrior,
                                            vkNext,     vkEnd,    vkHome,   vkLeft,     vkUp,
                                            vkRight,    vkDown,   vkA,      vkMultiply, vkAdd,
                                            vkSubtract, vkDivide, vkApps,   'B',        'C'};
            const uint16_t key = keys[pick(0, int(std::size(keys)) - 1)];
            // A true result means that the key goes on as a character. Backspace sends code 8, and
            // other keys send a random letter that need not match the key.
            if (m_tree.KeyDown(key, shift()))
                m_tree.KeyChar(key == vkBack ? 8 : char32_t(pick('a', 'e')));
            // Half of the keys are not released, so a pending press can meet whatever the next
            // steps do, including the deletion of its node.
            if (pick(0, 1) == 0)
                m_tree.KeyUp(key);
            break;
        }
        case 2:
            m_tree.MouseDown(button(), point(), shift());
            break;
        case 3:
            m_tree.MouseUp(button(), point(), shift());
            break;
        case 4:
        case 5:
            m_tree.MouseMove(point(), shift());
            break;
        case 6:
            m_tree.MouseDoubleClick(button(), point(), shift());
            break;
        case 7:
            // The delta runs from -240 to 240 and includes 0.
            m_tree.MouseWheel(pick(-2, 2) * 120, shift(), pick(0, 3) == 0);
            break;
        case 8:
            switch (pick(0, 3)) {
            case 0:
                m_tree.FocusLost();
                break;
            case 1:
                m_tree.CancelMode();
                break;
            case 2:
                m_tree.FocusGained();
                break;
            default:
                m_tree.MouseLeave();
                break;
            }
            break;
        case 9:
            // Drag calls come in no sensible order: a move, leave or drop may arrive without an
            // enter before it, and the tree has to cope.
            switch (pick(0, 3)) {
            case 0:
                m_tree.DragEnter(&m_source, point());
                break;
            case 1:
                m_tree.DragMove(&m_source, point());
                break;
            case 2:
                m_tree.DragLeave(&m_source, point());
                break;
            default:
                m_tree.DragDrop(&m_source, point());
                break;
            }
            break;
        case 10: {
            TArborixHintInfo info;
            info.CursorPos = point();
            m_tree.HintRequest(info);
            break;
        }
        case 11:
            // Moving the host's clock forward is what lets pending timers run out between two
            // inputs.
            m_host.Advance(uint64_t(pick(1, 1500)));
            break;
        case 12:
        case 13:
            // randomNode returns null for an empty tree, and the step then does nothing.
            if (PArborixNode node = randomNode())
                m_tree.DeleteNode(node);
            break;
        case 14:
            // About a third of the new nodes get a null parent on purpose. After a Clear
            // randomNode gives null as well, so this step is what fills the tree again.
            for (int i = pick(1, 4); i > 0; --i)
                m_tree.AddChild(pick(0, 2) == 0 ? nullptr : randomNode());
            break;
        case 15:
            if (PArborixNode node = randomNode())
                m_tree.ToggleExpansion(node);
            break;
        case 16:
            // Clear comes up in one of 180 steps, about 17 times in a run of 3000.
            if (pick(0, 9) == 0)
                m_tree.Clear();
            else if (PArborixNode node = randomNode())
                m_tree.SetNodeHeight(node, uint32_t(pick(1, 40)));
            break;
        default:
            toggleOption();
            break;
        }
    }

    // Recomputes from a full walk what the tree keeps up to date step by step, then compares the
    // two.
    void Verify() {
        std::unordered_set<PArborixNode> nodes;
        uint32_t selected = 0;
        for (PArborixNode run = m_tree.GetFirstQuiet(); run; run = m_tree.GetNextQuiet(run)) {
            nodes.insert(run);
            if (run->NodeStates.Contains(vsSelected))
                ++selected;
        }
        // Pointers are only looked up in the set and not followed, so a stale one is reported
        // without reading freed memory. Null counts as alive, since it means that the state is
        // unset.
        auto alive = [&](PArborixNode node) { return !node || nodes.count(node) == 1; };
        ASSERT_EQ(m_tree.SelectedNodeCount(), selected);
        ASSERT_TRUE(alive(m_tree.FocusedNode()));
        ASSERT_TRUE(alive(m_tree.HotNode));
        ASSERT_TRUE(alive(m_tree.DropTargetNode));
        ASSERT_TRUE(alive(m_tree.LastSearchHit()));
        ASSERT_TRUE(alive(m_tree.PendingCheckNode()));
        ASSERT_TRUE(alive(m_tree.HeightTrackedNode()));
        ASSERT_TRUE(alive(m_tree.HintData().Node));
        ASSERT_TRUE(alive(m_tree.RangeAnchor()));
        uint32_t rows = 0;
        for (PArborixNode run = m_tree.GetFirstVisibleQuiet(); run;
             run = m_tree.GetNextVisibleQuiet(run))
            ++rows;
        ASSERT_EQ(m_tree.VisibleRowCount(), rows);
        // Offsets are zero at the start and become negative as the tree scrolls.
        ASSERT_LE(m_tree.VertOffset(), 0);
        ASSERT_LE(m_tree.HorzOffset(), 0);
    }

private:
    // Both bounds are included and low must not exceed high. That is why randomNode tests for an
    // empty list before it draws from 0 to size - 1.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // The three modifiers are drawn independently and can combine. No modifier at all comes up in
    // 3/4 * 3/4 * 7/8 of the draws, just under half.
    TShiftState shift() {
        TShiftState result;
        if (pick(0, 3) == 0)
            result.Include(ssShift);
        if (pick(0, 3) == 0)
            result.Include(ssCtrl);
        if (pick(0, 7) == 0)
            result.Include(ssAlt);
        return result;
    }
    TMouseButton button() {
        const int value = pick(0, 5);
        return value == 0 ? mbRight : value == 1 ? mbMiddle : mbLeft;
    }
    // Points may be negative, so input outside the tree's area is tried too.
    TArborixPoint point() { return {pick(-20, 420), pick(-20, 320)}; }
    // The list is built anew on each call. Keeping it between steps would hand out nodes that have
    // been deleted since.
    PArborixNode randomNode() {
        std::vector<PArborixNode> all;
        for (PArborixNode run = m_tree.GetFirstQuiet(); run; run = m_tree.GetNextQuiet(run))
            all.push_back(run);
        return all.empty() ? nullptr : all[size_t(pick(0, int(all.size()) - 1))];
    }
    // Works on copies and writes all three sets back through the setters, so sets that did not
    // change pass through them too.
    void toggleOption() {
        TArborixSelectionOptions selection = m_tree.TreeOptions.SelectionOptions;
        TArborixMiscOptions misc = m_tree.TreeOptions.MiscOptions;
        TArborixPaintOptions paint = m_tree.TreeOptions.PaintOptions;
        switch (pick(0, 6)) {
        case 0:
            toggle(selection, toMultiSelect);
            break;
        case 1:
            toggle(selection, toFullRowSelect);
            break;
        case 2:
            toggle(misc, toCheckSupport);
            break;
        case 3:
            toggle(misc, toNodeHeightResize);
            break;
        case 4:
            toggle(paint, toHotTrack);
            break;
        case 5:
            if (PArborixNode node = randomNode())
                m_tree.SetCheckType(node, TCheckType(pick(0, 3)));
            break;
        default:
            m_tree.IncrementalSearchStart = TArborixSearchStart(pick(0, 2));
            break;
        }
        m_tree.SetSelectionOptions(selection);
        m_tree.SetMiscOptions(misc);
        m_tree.SetPaintOptions(paint);
    }
    template <typename TSet, typename TItem> static void toggle(TSet& set, TItem item) {
        if (set.Contains(item))
            set.Exclude(item);
        else
            set.Include(item);
    }

    // The order of the members matters: the handlers can draw from m_random while the constructor
    // runs, and m_tree takes the address of m_host. Both must exist before the tree and outlive
    // it.
    std::mt19937 m_random;
    TFakeArborixHost m_host;
    RandomInputTree m_tree;
    // Only its address is used, as the identity of a drag source.
    int m_source = 0;
};

TEST(ArborixInputRandom, StateNeverOutlivesNodesAndAggregatesHold) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomInputRun run(seed);
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            run.Step();
            run.Verify();
            // A failed ASSERT inside Verify leaves only Verify, so the loop has to stop itself;
            // otherwise it would go on with a tree already known to be inconsistent.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

} // namespace
