#pragma once
// The owner-data tree: node store with lazy initialisation, walks, expansion, filtering, row
// heights, the position cache, tree states and coalesced change notification. No window code:
// the tree reaches its window through TArborixTreeHost.

#include "Arborix.Host.h"
#include "Arborix.Types.h"
#include "Exception.h"
#include "Glimra.DrawingCanvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class EArborixTreeError : public Exception {
public:
    using Exception::Exception;
};

struct TCacheEntry {
    PArborixNode Node = nullptr;
    uint32_t AbsoluteTop = 0;
};
using TCache = std::vector<TCacheEntry>;

// The background worker that builds position caches. EnqueueTree leaves tsStopValidation, queues
// the tree once and wakes the worker. WithdrawTree takes the tree out of the queue and returns
// only when the worker no longer holds it; true when the worker was validating it meanwhile.
class TArborixValidationQueue {
public:
    virtual ~TArborixValidationQueue() = default;
    virtual void EnqueueTree(TBaseArborixTree& tree) = 0;
    virtual bool WithdrawTree(TBaseArborixTree& tree) = 0;
};

class TArborixNodeEnumeration;

class TBaseArborixTree {
public:
    using TInitNodeEvent =
        std::function<void(TBaseArborixTree* Sender, PArborixNode ParentNode, PArborixNode Node,
                           TArborixNodeInitStates& InitialStates)>;
    using TInitChildrenEvent =
        std::function<void(TBaseArborixTree* Sender, PArborixNode Node, uint32_t& ChildCount)>;
    using TNodeEvent = std::function<void(TBaseArborixTree* Sender, PArborixNode Node)>;
    using TNodeAllowedEvent =
        std::function<void(TBaseArborixTree* Sender, PArborixNode Node, bool& Allowed)>;
    using TNodeMovingEvent = std::function<void(TBaseArborixTree* Sender, PArborixNode Node,
                                                PArborixNode Target, bool& Allowed)>;
    using TGetNodeDataSizeEvent =
        std::function<void(TBaseArborixTree* Sender, int32_t& NodeDataSize)>;
    using TStructureChangeEvent =
        std::function<void(TBaseArborixTree* Sender, PArborixNode Node, TChangeReason Reason)>;
    using TUpdatingEvent = std::function<void(TBaseArborixTree* Sender, TArborixUpdateState State)>;
    using TStateChangeEvent = std::function<void(TBaseArborixTree* Sender, TArborixTreeStates Enter,
                                                 TArborixTreeStates Leave)>;
    using TMeasureItemEvent =
        std::function<void(TBaseArborixTree* Sender, TGlimraDrawingCanvas& TargetCanvas,
                           PArborixNode Node, int32_t& NodeHeight)>;

    // Sizes given for 96 dpi are scaled to the host's font resolution (96 without a host).
    explicit TBaseArborixTree(TArborixTreeHost* host = nullptr);
    // Frees every node through ReleaseNode. Descendants that override dispatchers clear the tree
    // in their own destructor, since the base destructor no longer reaches their overrides.
    virtual ~TBaseArborixTree();
    TBaseArborixTree(const TBaseArborixTree&) = delete;
    TBaseArborixTree& operator=(const TBaseArborixTree&) = delete;

    // Window attachment. Detaching (nullptr) stands for the window being destroyed: validation is
    // interrupted and timers 5 and 6 are stopped; owed events stay pending.
    void SetHost(TArborixTreeHost* host);
    TArborixTreeHost* Host() const { return m_host; }
    bool HandleAllocated() const { return m_host && m_host->WindowExists(); }
    // Called by the host when timer Id expires.
    void TimerTick(uint32_t id);
    void SetValidationQueue(TArborixValidationQueue* queue) { m_validationQueue = queue; }

    // Value * font pixels per inch / 96, halves away from zero.
    int32_t ScaleToFont(int32_t value) const;

    // Node store --------------------------------------------------------------------------
    uint32_t RootNodeCount() const { return m_root->ChildCount; }
    void SetRootNodeCount(uint32_t value);
    int32_t NodeDataSize() const { return m_nodeDataSize; }
    // Rebuilds every node (Clear, then the same RootNodeCount) when the size changes.
    void SetNodeDataSize(int32_t value);
    int32_t ReservedAreaSize() const { return m_reservedAreaSize; }
    uint32_t ChildCount(PArborixNode node) const;
    void SetChildCount(PArborixNode node, uint32_t value) { ResizeChildren(node, value); }
    // The node's user data block; nullptr for nil, the root or without user data. Marks the node
    // so that OnFreeNode fires for it.
    void* GetNodeData(PArborixNode node);
    PArborixNode ParentOf(PArborixNode node) const;
    uint32_t LevelOf(PArborixNode node) const;
    bool IsBelow(PArborixNode node, PArborixNode ancestor) const;
    static TBaseArborixTree* OwnerTreeOf(PArborixNode node);
    PArborixNode RootNode() const { return m_root; }

    void ResizeChildren(PArborixNode node, uint32_t newCount);
    // The new last child of Parent (root for nil); nullptr when read-only. Throws
    // EArborixTreeError when InitialData is given without 8 bytes of user data; the node stays.
    PArborixNode AppendChild(PArborixNode parent, void* initialData = nullptr);
    void DeleteNode(PArborixNode node, bool renumber = true);
    void RemoveAllChildren(PArborixNode node, bool clearChildFlag = false);
    void DeleteSelection();
    void Clear();
    // Throws EArborixTreeError for a target in another tree and, after OnNodeMoving allowed it,
    // for a target inside Node's own subtree; nothing is moved then.
    void MoveTo(PArborixNode node, PArborixNode target, TArborixNodeAttachMode mode,
                bool moveChildren);

    void InitializeNode(PArborixNode node);
    void InitializeChildren(PArborixNode node);
    // Virtual so that a deep reinitialise reaches every descendant through a tree's override.
    virtual void ReinitializeNode(PArborixNode node, bool deep);
    void ReinitializeChildren(PArborixNode node, bool deep);
    void UninitializeNode(PArborixNode node);
    void EnsureNodeInitialized(PArborixNode node, bool deep);
    void EnsureChildrenInitialized(PArborixNode node, bool deep);

    // Walks: every node returned by a walk without "Quiet" is initialised first ---------------
    PArborixNode GetFirst(bool honourChildrenAbove = false);
    PArborixNode GetFirstQuiet(bool honourChildrenAbove = false) const;
    PArborixNode GetLast(PArborixNode node = nullptr, bool honourChildrenAbove = false);
    PArborixNode GetLastQuiet(PArborixNode node = nullptr, bool honourChildrenAbove = false) const;
    PArborixNode GetNext(PArborixNode node, bool honourChildrenAbove = false);
    PArborixNode GetNextQuiet(PArborixNode node, bool honourChildrenAbove = false) const;
    PArborixNode GetPrevious(PArborixNode node, bool honourChildrenAbove = false);
    PArborixNode GetPreviousQuiet(PArborixNode node, bool honourChildrenAbove = false) const;
    PArborixNode GetFirstChild(PArborixNode node);
    PArborixNode GetFirstChildQuiet(PArborixNode node) const;
    PArborixNode GetLastChild(PArborixNode node);
    PArborixNode GetLastChildQuiet(PArborixNode node) const;
    PArborixNode GetNextSibling(PArborixNode node);
    PArborixNode GetPreviousSibling(PArborixNode node);
    PArborixNode GetFirstInitialized() const;
    PArborixNode GetNextInitialized(PArborixNode node) const;
    PArborixNode GetFirstLeaf();
    PArborixNode GetNextLeaf(PArborixNode node);
    PArborixNode GetFirstLevel(uint32_t level);
    PArborixNode GetNextLevel(PArborixNode node, uint32_t level);
    PArborixNode GetFirstChecked(TCheckState state = csCheckedNormal,
                                 bool honourChildrenAbove = false);
    PArborixNode GetNextChecked(PArborixNode node, TCheckState state = csCheckedNormal,
                                bool honourChildrenAbove = false);
    PArborixNode GetFirstSelected(bool honourChildrenAbove = false);
    PArborixNode GetNextSelected(PArborixNode node, bool honourChildrenAbove = false);
    PArborixNode GetFirstSelectedOfView(bool honourChildrenAbove = false) {
        return GetFirstSelected(honourChildrenAbove);
    }
    PArborixNode GetNextSelectedOfView(PArborixNode node, bool honourChildrenAbove = false) {
        return GetNextSelected(node, honourChildrenAbove);
    }
    PArborixNode GetFirstVisible(PArborixNode node = nullptr, bool honourChildrenAbove = true,
                                 bool withFiltered = false);
    PArborixNode GetFirstVisibleQuiet(PArborixNode node = nullptr, bool honourChildrenAbove = true,
                                      bool withFiltered = false) const;
    PArborixNode GetNextVisible(PArborixNode node, bool honourChildrenAbove = true);
    PArborixNode GetNextVisibleQuiet(PArborixNode node, bool honourChildrenAbove = true) const;
    PArborixNode GetPreviousVisible(PArborixNode node, bool honourChildrenAbove = true);
    PArborixNode GetPreviousVisibleQuiet(PArborixNode node, bool honourChildrenAbove = true) const;
    PArborixNode GetLastVisible(PArborixNode node = nullptr, bool honourChildrenAbove = true);
    PArborixNode GetLastVisibleQuiet(PArborixNode node = nullptr, bool honourChildrenAbove = true,
                                     bool withFiltered = false) const;
    PArborixNode GetFirstVisibleChild(PArborixNode node, bool withFiltered = false);
    PArborixNode GetFirstVisibleChildQuiet(PArborixNode node, bool withFiltered = false) const;
    PArborixNode GetNextVisibleSibling(PArborixNode node, bool withFiltered = false);
    PArborixNode GetNextVisibleSiblingQuiet(PArborixNode node, bool withFiltered = false) const;
    PArborixNode GetPreviousVisibleSibling(PArborixNode node, bool withFiltered = false);
    PArborixNode GetPreviousVisibleSiblingQuiet(PArborixNode node, bool withFiltered = false) const;
    PArborixNode GetVisibleParent(PArborixNode node, bool withFiltered = false) const;
    int32_t LevelDifference(PArborixNode node1, PArborixNode node2) const;
    int32_t CompareTreeOrder(PArborixNode node1, PArborixNode node2,
                             bool honourChildrenAbove = false) const;

    TArborixNodeEnumeration Nodes(bool honourChildrenAbove = false);
    TArborixNodeEnumeration CheckedNodes(TCheckState state = csCheckedNormal,
                                         bool honourChildrenAbove = false);
    TArborixNodeEnumeration SelectedNodes(bool honourChildrenAbove = false);
    TArborixNodeEnumeration SelectedNodesOfView(bool honourChildrenAbove = false);

    // Visibility predicates
    bool IsEffectivelyFiltered(PArborixNode node) const;
    bool IsEffectivelyVisible(PArborixNode node) const;
    bool FullyShown(PArborixNode node) const;
    bool ChildrenAboveActive(bool honourChildrenAbove) const;

    // Expansion, filtering, heights ---------------------------------------------------------
    bool Expanded(PArborixNode node) const;
    void SetExpanded(PArborixNode node, bool value);
    void ToggleExpansion(PArborixNode node);
    void ExpandSubtree(PArborixNode node);
    void CollapseSubtree(PArborixNode node);
    bool IsFiltered(PArborixNode node) const;
    void SetIsFiltered(PArborixNode node, bool value);
    uint32_t VisibleRowCount() const { return m_visibleCount; }
    uint32_t VisibleRowsBelow(PArborixNode node) const;
    void UpdateHiddenChildren(PArborixNode node);
    void UpdateHiddenChildrenEverywhere();

    // Measures with variable heights (initialising the node first) before answering.
    uint32_t NodeHeight(PArborixNode node);
    void SetNodeHeight(PArborixNode node, uint32_t value);
    uint32_t DefaultNodeHeight() const { return m_defaultNodeHeight; }
    void SetDefaultNodeHeight(uint32_t value);
    TArborixDensity Density() const { return m_density; }
    void SetDensity(TArborixDensity value);
    // Every node gets NewHeight(its height) and DefaultNodeHeight becomes DefaultHeight (both
    // kept within 1..65535), inside one update.
    void ResizeAllNodes(const std::function<uint32_t(uint32_t)>& newHeight, uint32_t defaultHeight);
    // Row height of a density at 96 dpi, before scaling.
    static int32_t DensityRowHeight(TArborixDensity density);
    void MeasureNodeOnce(TGlimraDrawingCanvas& canvas, PArborixNode node);
    TGlimraDrawingCanvas& MeasuringCanvas() { return m_measuringFacade; }

    // Position cache ------------------------------------------------------------------------
    void InvalidatePositionCache();
    void RequestPositionCache();
    // Interrupts background validation and waits until the worker has let go of the tree.
    void StopValidation();
    // Runs on the worker thread: reads only links, states and stored heights.
    bool BuildPositionCache();
    PArborixNode LookUpPositionCache(uint32_t position, uint32_t& absoluteTop) const;
    PArborixNode LookUpPositionCache(PArborixNode node, uint32_t& absoluteTop) const;
    // The row containing Y (X is unused); nullptr below the last row.
    PArborixNode NodeAtPosition(int32_t x, int32_t y, bool clientRelative, int32_t& rowTop);
    const TCache& PositionCache() const { return m_positionCache; }
    uint32_t VisibleTopLevelIndex(PArborixNode node);

    // Tree states and change notification ---------------------------------------------------
    TArborixTreeStates TreeStates() const { return m_states; }
    // Takes the state lock and raises OnStateChange (under the lock) when anything changes.
    void ChangeTreeStates(TArborixTreeStates enter, TArborixTreeStates leave);
    // The worker-facing read of tsStopValidation, under the state lock.
    bool StopValidationRequested() const;
    void ReportChange(PArborixNode node);
    // Records a change for Node without raising or scheduling OnChange.
    void AdviseChange(PArborixNode node) { recordPendingChange(false, node, crIgnore); }
    void ReportStructureChange(PArborixNode node, TChangeReason reason);
    void FireChange(PArborixNode node);
    void FireStructureChange(PArborixNode node, TChangeReason reason);
    virtual void BeginUpdate();
    virtual void EndUpdate();
    uint32_t UpdateCount() const { return m_updateCount; }
    uint32_t ChangeDelay() const { return m_changeDelay; }
    void SetChangeDelay(uint32_t value) { m_changeDelay = value; }

    PArborixNode FocusedNode() const { return m_focusedNode; }
    // Brings Node into view (centred on request); answers whether anything scrolled. The base
    // tree has no scrolling of its own.
    virtual bool ScrollIntoView(PArborixNode /*node*/, bool /*center*/, bool /*horizontally*/) {
        return false;
    }
    int32_t OffsetX() const { return m_offsetX; }
    int32_t OffsetY() const { return m_offsetY; }

    TCustomArborixTreeOptions TreeOptions;
    uint32_t Indent;
    uint32_t Margin;
    uint32_t TextMargin;

    TInitNodeEvent OnInitNode;
    TInitChildrenEvent OnInitChildren;
    TNodeEvent OnFreeNode;
    TGetNodeDataSizeEvent OnGetNodeDataSize;
    TNodeEvent OnResetNode;
    TNodeMovingEvent OnNodeMoving;
    TNodeEvent OnNodeMoved;
    TStructureChangeEvent OnStructureChange;
    TNodeEvent OnChange;
    TUpdatingEvent OnUpdating;
    TStateChangeEvent OnStateChange;
    TMeasureItemEvent OnMeasureItem;
    TNodeAllowedEvent OnExpanding;
    TNodeEvent OnExpanded;
    TNodeAllowedEvent OnCollapsing;
    TNodeEvent OnCollapsed;

    static constexpr uint32_t ChangeTimer = 5;
    static constexpr uint32_t StructureChangeTimer = 6;
    static constexpr uint32_t CacheThreshold = 2000;

protected:
    // Event dispatchers: the default answer is set, then the handler runs when assigned.
    virtual void AskInitNode(PArborixNode parentNode, PArborixNode node,
                             TArborixNodeInitStates& initialStates);
    // Whether a handler is assigned.
    virtual bool AskInitChildren(PArborixNode node, uint32_t& childCount);
    // Forgets Node everywhere, raises OnFreeNode for initialised or data-fetched nodes, frees it.
    virtual void ReleaseNode(PArborixNode node);
    virtual void QueryNodeDataSize(int32_t& size);
    virtual void NotifyResetNode(PArborixNode node);
    virtual bool AskNodeMoving(PArborixNode node, PArborixNode target);
    virtual void NotifyNodeMoved(PArborixNode node);
    virtual void AskMeasureItem(TGlimraDrawingCanvas& canvas, PArborixNode node, int32_t& height);
    virtual bool AskExpanding(PArborixNode node);
    virtual bool AskCollapsing(PArborixNode node);
    virtual void NotifyExpanded(PArborixNode node);
    virtual void NotifyCollapsed(PArborixNode node);

    // For a descendant's constructor, while the tree holds only the root: reserves Size bytes
    // (rounded up to 8) in every node and returns the area's offset from the node start.
    int32_t ReserveNodeArea(int32_t size);

    // Hooks for selection, sorting, scrolling and painting; the base tree keeps no selection,
    // does not sort and repaints the whole client area.
    virtual void NotifyFocusChanged(PArborixNode /*node*/, TColumnIndex /*column*/) {}
    virtual uint32_t SelectedCount() const { return 0; }
    virtual void RemoveNodeFromSelection(PArborixNode /*node*/) {}
    virtual void MergeIntoSelection(PArborixNode /*node*/) {}
    virtual void ClearSelection() {}
    virtual void CompactSelection() {}
    virtual void EnsureNodeSelected() {}
    // Selected nodes in tree order without descendants of selected nodes.
    virtual std::vector<PArborixNode> GetSortedSelection();
    virtual TColumnIndex HeaderSortColumn() const { return NoColumn; }
    virtual TSortDirection HeaderSortDirection() const { return sdAscending; }
    virtual void Sort(PArborixNode /*node*/, TColumnIndex /*column*/, TSortDirection /*direction*/,
                      bool /*doInit*/) {}
    virtual void SortAll(TColumnIndex /*column*/, TSortDirection /*direction*/, bool /*doInit*/) {}
    virtual void UpdateScrollBars(bool /*doRepaint*/) {}
    virtual void UpdateVerticalScrollBar(bool /*doRepaint*/) {}
    virtual void UpdateVerticalRange() {}
    virtual void UpdateHeaderDefaultHeight() {}
    // Shows the children of the just expanded Node and repaints; the base tree repaints.
    virtual void ScrollExpandedIntoView(PArborixNode /*node*/) { Invalidate(); }
    // Node was toggled with its children above it; the view may keep Node in place.
    virtual void ChildrenAboveToggled(PArborixNode /*node*/) { Invalidate(); }
    // Timers other than the change timers.
    virtual void OtherTimerTick(uint32_t /*id*/) {}
    // Node is about to expand or collapse by Distance pixels of children (its own row stays);
    // MayAnimate is false inside updates and full toggles. A tree that shows toggles animated
    // ends a running animation and may start moving the rows below Node.
    virtual void AnimateToggle(PArborixNode /*node*/, int64_t /*distance*/, bool /*expanding*/,
                               bool /*mayAnimate*/) {}
    virtual void Invalidate();
    virtual void InvalidateNode(PArborixNode node);
    virtual void InvalidateToBottom(PArborixNode node);

    void AddToSubtreeCounts(PArborixNode node, int64_t value, bool asDelta);
    void AddToSubtreeHeights(PArborixNode node, int64_t value, bool asDelta);
    // Own row height as it counts in SubtreeHeight: 0 while effectively filtered.
    uint32_t ShownOwnHeight(PArborixNode node) const;
    void AddVisibleRows(int32_t delta) {
        m_visibleCount = uint32_t(int64_t(m_visibleCount) + delta);
    }

    bool IsReadOnly() const { return TreeOptions.MiscOptions.Contains(toReadOnly); }
    // The update count alone, without OnUpdating and without settling at 0.
    void RaiseUpdateCount() { ++m_updateCount; }
    void LowerUpdateCount() {
        if (m_updateCount > 0)
            --m_updateCount;
    }
    bool AutoSortDue() const;

    PArborixNode m_focusedNode = nullptr;
    PArborixNode m_rangeAnchor = nullptr;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0; // 0 or negative
    bool m_destroying = false;

private:
    PArborixNode makeNode();
    void freeNodeBlock(PArborixNode node);
    void setUpRoot();
    size_t nodeHeaderSize() const;
    void linkNode(PArborixNode node, PArborixNode destination, TArborixNodeAttachMode mode);
    void unlinkNode(PArborixNode node, bool keepFocus, bool renumber);
    void hiddenChildrenChanged(PArborixNode parent);
    void recordPendingChange(bool structural, PArborixNode node, TChangeReason reason);
    void killTimer(uint32_t id);
    void setRedrawSuspended(bool suspend);
    void collapseNode(PArborixNode node, bool& changed);
    void expandNode(PArborixNode node, bool& changed);
    PArborixNode nextVisibleStep(PArborixNode node, bool honourChildrenAbove, bool init);
    PArborixNode previousVisibleStep(PArborixNode node, bool honourChildrenAbove, bool init);
    PArborixNode visibleSibling(PArborixNode node, bool forward, bool withFiltered, bool init);
    void placeNode(PArborixNode node, PArborixNode destination, TArborixNodeAttachMode mode);
    void appendBlankChildren(PArborixNode node, uint32_t count);
    void inFullToggle(TArborixTreeState state, const std::function<void()>& walk);
    PArborixNode firstVisibleIn(PArborixNode node, bool honourChildrenAbove, bool withFiltered,
                                bool init);

    TArborixTreeHost* m_host;
    TArborixValidationQueue* m_validationQueue = nullptr;
    PArborixNode m_root = nullptr;
    int32_t m_nodeDataSize = -1;
    int32_t m_reservedAreaSize = 0;
    uint32_t m_defaultNodeHeight;
    TArborixDensity m_density = vdStandard;
    uint32_t m_visibleCount = 0;

    TArborixTreeStates m_states;
    mutable std::recursive_mutex m_stateLock;
    uint32_t m_updateCount = 0;
    uint32_t m_changeDelay = 0;
    PArborixNode m_lastChangedNode = nullptr;
    PArborixNode m_lastStructureChangeNode = nullptr;
    TChangeReason m_lastStructureChangeReason = crIgnore;

    TCache m_positionCache;
    uint32_t m_positionCacheStart = 0;
    std::unordered_map<PArborixNode, uint32_t> m_topLevelIndex;
    bool m_topLevelIndexOutdated = true;

    std::unique_ptr<TGlimraCanvas> m_measuringCanvas;
    TGlimraDrawingCanvas m_measuringFacade;
};

// A for-in range over the nodes of one walk.
class TArborixNodeEnumeration {
public:
    enum class Mode { All, Checked, Selected };

    class Iterator {
    public:
        PArborixNode operator*() const { return m_current; }
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return m_current != other.m_current; }

    private:
        friend class TArborixNodeEnumeration;
        Iterator(const TArborixNodeEnumeration* e, PArborixNode current)
            : m_enumeration(e), m_current(current) {}
        const TArborixNodeEnumeration* m_enumeration;
        PArborixNode m_current;
    };

    TArborixNodeEnumeration(Mode mode, TBaseArborixTree* tree, bool honourChildrenAbove,
                            TCheckState state = csUncheckedNormal)
        : m_mode(mode), m_tree(tree), m_honourChildrenAbove(honourChildrenAbove), m_state(state) {}
    Iterator begin() const;
    Iterator end() const { return Iterator(this, nullptr); }

private:
    PArborixNode first() const;
    PArborixNode next(PArborixNode node) const;
    Mode m_mode;
    TBaseArborixTree* m_tree;
    bool m_honourChildrenAbove;
    TCheckState m_state;
};
