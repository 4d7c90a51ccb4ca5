/*
 * Allocates and frees the tree's node blocks, answers simple questions about nodes and passes
 * events on to assigned handlers. An ordinary node is one heap block holding header, reserved
 * areas and user data, in that order; the hidden root stores its tree's address after the header
 * and is its own sibling, so the tree can be found from a linked node. Reserved areas shift the
 * user data and therefore must be settled before the first node exists. The user data size is
 * asked for when the first node is made and then kept. Repaints go through the host and are
 * skipped while it has no window.
 */
#include "Arborix.Core.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

// The root block holds, after its header, the owning tree's address, then the reserved areas.
static constexpr size_t kRootOwnerSize = sizeof(TBaseArborixTree*);

TBaseArborixTree::TBaseArborixTree(TArborixTreeHost* host) : m_host(host) {
    m_defaultNodeHeight = uint32_t(ScaleToFont(25));
    Indent = uint32_t(ScaleToFont(18));
    Margin = uint32_t(ScaleToFont(4));
    TextMargin = uint32_t(ScaleToFont(4));
    m_measuringCanvas = Glimra::Engine::CreateCanvas();
    m_measuringFacade.Attach(m_measuringCanvas.get());
    // Must follow the default height above, which is copied into the root.
    setUpRoot();
}

TBaseArborixTree::~TBaseArborixTree() {
    // The worker has to let go of the tree before any node is freed. Clearing m_validationQueue
    // below then keeps Clear from handing the tree back to it.
    StopValidation();
    m_destroying = true;
    TreeOptions.MiscOptions.Exclude(toReadOnly);
    m_validationQueue = nullptr;
    Clear();
    // The root goes last because Clear still works on its children.
    std::free(m_root);
}

void TBaseArborixTree::SetHost(TArborixTreeHost* host) {
    // The timers are stopped while m_host still points to the old host, since killTimer needs it.
    if (m_host && !host) {
        StopValidation();
        killTimer(ChangeTimer);
        killTimer(StructureChangeTimer);
    }
    m_host = host;
}

void TBaseArborixTree::TimerTick(uint32_t id) {
    // Nodes and reason come from the pending record, not from the call that set the timer, so the
    // latest node is reported.
    if (id == ChangeTimer)
        FireChange(m_lastChangedNode);
    else if (id == StructureChangeTimer)
        FireStructureChange(m_lastStructureChangeNode, m_lastStructureChangeReason);
    else
        OtherTimerTick(id);
}

int32_t TBaseArborixTree::ScaleToFont(int32_t value) const {
    // At 192 pixels per inch a value of 25 becomes 50; without a host it stays 25.
    return ScaledToPpi(value, m_host ? m_host->FontPixelsPerInch() : 96);
}

// Node blocks ------------------------------------------------------------------------------

size_t TBaseArborixTree::nodeHeaderSize() const {
    return sizeof(TArborixNode) + size_t(m_reservedAreaSize);
}

PArborixNode TBaseArborixTree::makeNode() {
    // -1 means the size has not been asked for yet. The answer is stored, so later nodes skip the
    // query; 8 bytes is the default without a handler.
    if (m_nodeDataSize == -1) {
        int32_t size = 8;
        QueryNodeDataSize(size);
        m_nodeDataSize = size;
    }
    const size_t dataSize = m_nodeDataSize > 0 ? size_t(m_nodeDataSize) : 0;
    // calloc leaves the reserved areas and the user data zeroed; the placement new below sets up
    // only the header.
    void* block = std::calloc(1, nodeHeaderSize() + dataSize);
    if (!block)
        throw std::bad_alloc();
    auto* node = new (block) TArborixNode{};
    node->SubtreeCount = 1;
    node->NodeHeight = uint16_t(m_defaultNodeHeight);
    node->SubtreeHeight = node->NodeHeight;
    node->NodeStates = {vsVisible};
    node->Align = 50;
    return node;
}

void TBaseArborixTree::freeNodeBlock(PArborixNode node) {
    std::free(node);
}

void TBaseArborixTree::setUpRoot() {
    const size_t size = sizeof(TArborixNode) + kRootOwnerSize + size_t(m_reservedAreaSize);
    // Later calls come from ReserveNodeArea and may move the root, so root pointers taken before
    // are stale. If allocation fails, m_root still holds the old block.
    void* block = m_root ? std::realloc(m_root, size) : std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    std::memset(block, 0, size);
    m_root = new (block) TArborixNode{};
    // Linking the root to itself is the mark OwnerTreeOf climbs to.
    m_root->PrevSibling = m_root;
    m_root->NextSibling = m_root;
    m_root->NodeStates = {vsInitialized, vsExpanded, vsHasChildren, vsVisible};
    m_root->NodeHeight = uint16_t(m_defaultNodeHeight);
    m_root->SubtreeHeight = m_defaultNodeHeight;
    m_root->SubtreeCount = 1;
    m_root->Align = 50;
    TBaseArborixTree* self = this;
    std::memcpy(reinterpret_cast<uint8_t*>(m_root) + sizeof(TArborixNode), &self, kRootOwnerSize);
}

int32_t TBaseArborixTree::ReserveNodeArea(int32_t size) {
    assert(m_root->ChildCount == 0 && "node areas are reserved before the first node exists");
    // The new area starts where the earlier ones end. Reserving 5 and then 12 bytes takes 8 and
    // 16, at offsets 0 and 8 past the header.
    const int32_t offset = int32_t(sizeof(TArborixNode)) + m_reservedAreaSize;
    m_reservedAreaSize += (size + 7) / 8 * 8;
    setUpRoot();
    return offset;
}

// Properties and plain queries ----------------------------------------------------------------

void TBaseArborixTree::SetRootNodeCount(uint32_t value) {
    StopValidation();
    BeginUpdate();
    try {
        ResizeChildren(m_root, value);
    } catch (...) {
        // The bracket is closed on failure too; otherwise the count would stay raised and redraw
        // suspended.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBaseArborixTree::SetNodeDataSize(int32_t value) {
    // Any negative size becomes -1, which makes makeNode ask for the size again.
    if (value < 0)
        value = -1;
    if (value == m_nodeDataSize)
        return;
    m_nodeDataSize = value;
    // Read before Clear, which removes the nodes being counted.
    const uint32_t count = RootNodeCount();
    Clear();
    SetRootNodeCount(count);
}

uint32_t TBaseArborixTree::ChildCount(PArborixNode node) const {
    return (node ? node : m_root)->ChildCount;
}

void* TBaseArborixTree::GetNodeData(PArborixNode node) {
    if (m_nodeDataSize <= 0 || !node || node == m_root)
        return nullptr;
    // Fetching the pointer is enough to mark the node, as the caller may store something there
    // that OnFreeNode has to release, even if the node was never initialised.
    node->NodeStates.Include(vsOnFreeNodeCallRequired);
    return reinterpret_cast<uint8_t*>(node) + nodeHeaderSize();
}

PArborixNode TBaseArborixTree::ParentOf(PArborixNode node) const {
    // Top-level nodes answer nullptr, so callers do not meet the hidden root.
    if (!node || node == m_root || node->Parent == m_root)
        return nullptr;
    return node->Parent;
}

uint32_t TBaseArborixTree::LevelOf(PArborixNode node) const {
    uint32_t level = 0;
    if (!node || node == m_root)
        return 0;
    // The root is not counted: a top-level node has level 0, its grandchild level 2.
    for (PArborixNode run = node->Parent; run && run != m_root; run = run->Parent)
        ++level;
    return level;
}

bool TBaseArborixTree::IsBelow(PArborixNode node, PArborixNode ancestor) const {
    if (!node || !ancestor || node == ancestor)
        return false;
    // The walk stops before the root, so asking with the root as ancestor answers false. A node is
    // not below itself either.
    for (PArborixNode run = node->Parent; run && run != m_root; run = run->Parent)
        if (run == ancestor)
            return true;
    return false;
}

TBaseArborixTree* TBaseArborixTree::OwnerTreeOf(PArborixNode node) {
    if (!node)
        return nullptr;
    // Only the root is its own next sibling; a last child has nullptr there. The node must be
    // linked into a tree for the climb to arrive.
    while (node->NextSibling != node)
        node = node->Parent;
    TBaseArborixTree* tree;
    std::memcpy(&tree, reinterpret_cast<const uint8_t*>(node) + sizeof(TArborixNode),
                kRootOwnerSize);
    return tree;
}

bool TBaseArborixTree::AutoSortDue() const {
    // False inside an update, where sorting is left to EndUpdate.
    return m_updateCount == 0 && TreeOptions.AutoOptions.Contains(toAutoSort) &&
           HeaderSortColumn() > InvalidColumn;
}

// Dispatchers ------------------------------------------------------------------------------------

void TBaseArborixTree::AskInitNode(PArborixNode parentNode, PArborixNode node,
                                   TArborixNodeInitStates& initialStates) {
    if (OnInitNode)
        OnInitNode(this, parentNode, node, initialStates);
}

bool TBaseArborixTree::AskInitChildren(PArborixNode node, uint32_t& childCount) {
    // Without a handler childCount keeps the caller's value.
    if (!OnInitChildren)
        return false;
    OnInitChildren(this, node, childCount);
    return true;
}

void TBaseArborixTree::QueryNodeDataSize(int32_t& size) {
    if (OnGetNodeDataSize)
        OnGetNodeDataSize(this, size);
    // A negative answer would size the block below its header; it means no user data.
    if (size < 0)
        size = 0;
}

void TBaseArborixTree::NotifyResetNode(PArborixNode node) {
    if (OnResetNode)
        OnResetNode(this, node);
}

bool TBaseArborixTree::AskNodeMoving(PArborixNode node, PArborixNode target) {
    bool allowed = true;
    if (OnNodeMoving)
        OnNodeMoving(this, node, target, allowed);
    return allowed;
}

void TBaseArborixTree::NotifyNodeMoved(PArborixNode node) {
    if (OnNodeMoved)
        OnNodeMoved(this, node);
}

void TBaseArborixTree::AskMeasureItem(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                      int32_t& height) {
    if (OnMeasureItem)
        OnMeasureItem(this, canvas, node, height);
}

bool TBaseArborixTree::AskExpanding(PArborixNode node) {
    bool allowed = true;
    if (OnExpanding)
        OnExpanding(this, node, allowed);
    return allowed;
}

bool TBaseArborixTree::AskCollapsing(PArborixNode node) {
    bool allowed = true;
    if (OnCollapsing)
        OnCollapsing(this, node, allowed);
    return allowed;
}

void TBaseArborixTree::NotifyExpanded(PArborixNode node) {
    if (OnExpanded)
        OnExpanded(this, node);
}

void TBaseArborixTree::NotifyCollapsed(PArborixNode node) {
    if (OnCollapsed)
        OnCollapsed(this, node);
    // Runs with or without a handler.
    EnsureNodeSelected();
}

void TBaseArborixTree::ReleaseNode(PArborixNode node) {
    // A delayed event may still be owed for this node. Dropping the pointer makes it fire with
    // nullptr instead of a freed block.
    if (m_lastChangedNode == node)
        m_lastChangedNode = nullptr;
    if (m_lastStructureChangeNode == node)
        m_lastStructureChangeNode = nullptr;
    if (node->NodeStates.Contains(vsInitialized) ||
        node->NodeStates.Contains(vsOnFreeNodeCallRequired)) {
        // The handler runs before the block is freed, so it can still read the user data.
        if (OnFreeNode)
            OnFreeNode(this, node);
    }
    freeNodeBlock(node);
    // Inside an update this is left to EndUpdate, which calls it once at the end.
    if (m_updateCount == 0)
        EnsureNodeSelected();
}

std::vector<PArborixNode> TBaseArborixTree::GetSortedSelection() {
    std::vector<PArborixNode> result;
    for (PArborixNode run = GetFirstQuiet(); run;) {
        if (run->NodeStates.Contains(vsSelected)) {
            result.push_back(run);
            // Skip the selected node's subtree.
            PArborixNode next = run;
            // Climbs to the nearest ancestor that has a next sibling. With A, its child B and A's
            // sibling C all selected, the result is A, C. Reaching the root ends the walk; its
            // sibling link points to itself and would loop.
            while (next != m_root && !next->NextSibling)
                next = next->Parent;
            run = next == m_root ? nullptr : next->NextSibling;
        } else {
            run = GetNextQuiet(run);
        }
    }
    return result;
}

// Repaint hooks ----------------------------------------------------------------------------------

void TBaseArborixTree::Invalidate() {
    if (HandleAllocated())
        m_host->InvalidateRect(nullptr);
}

// The node is not used, since a full repaint covers its row wherever it lies.
void TBaseArborixTree::InvalidateNode(PArborixNode) {
    Invalidate();
}

void TBaseArborixTree::InvalidateToBottom(PArborixNode) {
    Invalidate();
}
