/*
 * Replaces time and the background worker with versions that a test steps by hand on its own
 * thread, so results are repeatable. Advance moves a fake clock and fires timers, while RunPending
 * performs the validations that EnqueueTree has collected. The event log hooks the tree's
 * callbacks and turns them into text lines, stamped with the fake clock if one is given.
 */
#include "ArborixTestSupport.h"

#include <algorithm>
#include <cstring>

void TFakeArborixHost::Advance(uint64_t ms) {
    const uint64_t target = Now + ms;
    for (;;) {
        auto due = std::min_element(Timers.begin(), Timers.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        });
        // A timer due exactly at the target still fires. From Now = 100, Advance(50) fires timers
        // due at 120 and 150, and one due at 151 stays.
        if (due == Timers.end() || due->second > target)
            break;
        const uint32_t id = due->first;
        // The clock shows the due time during the tick, and the entry is erased first. A tick may
        // therefore set the same timer again, and it fires in this same call if it falls due by
        // the target.
        Now = due->second;
        Timers.erase(due);
        if (Tree)
            Tree->TimerTick(id);
    }
    Now = target;
}

void TManualValidationQueue::EnqueueTree(TBaseArborixTree& tree) {
    // Clears an earlier stop request, which would otherwise make RunPending skip the build.
    tree.ChangeTreeStates({}, {tsStopValidation});
    // Counts every request, even for a tree that is already pending and is not added again.
    ++Enqueued;
    if (std::find(Pending.begin(), Pending.end(), &tree) == Pending.end())
        Pending.push_back(&tree);
}

bool TManualValidationQueue::WithdrawTree(TBaseArborixTree& tree) {
    std::erase(Pending, &tree);
    return false;
}

int TManualValidationQueue::RunPending() {
    int built = 0;
    while (!Pending.empty()) {
        TBaseArborixTree* tree = Pending.front();
        // Removed before any state change, so a tree enqueued again from a callback goes to the
        // back and is handled by this same loop.
        Pending.erase(Pending.begin());
        tree->ChangeTreeStates({tsValidating}, {tsUseCache, tsValidationNeeded});
        TArborixTreeStates enter;
        // After a stop request or a failed build the tree still leaves tsValidating below, but
        // without tsUseCache and without being counted.
        if (!tree->StopValidationRequested() && tree->BuildPositionCache()) {
            enter.Include(tsUseCache);
            ++built;
        }
        tree->ChangeTreeStates(enter, {tsStopValidation, tsValidating});
    }
    return built;
}

static const char* reasonName(TChangeReason reason) {
    // Indexed by the enum value, so the order must match TChangeReason; the same holds for the
    // update states below.
    static const char* const names[] = {"crIgnore",       "crAccumulated", "crChildAdded",
                                        "crChildDeleted", "crNodeAdded",   "crNodeCopied",
                                        "crNodeMoved"};
    return names[reason];
}

static const char* updateName(TArborixUpdateState state) {
    static const char* const names[] = {"usBegin",  "usBeginSynch", "usSynch",
                                        "usUpdate", "usEnd",        "usEndSynch"};
    return names[state];
}

std::string TArborixEventLog::Name(PArborixNode node) {
    if (!node)
        return "nil";
    std::string path;
    // Climbs to the root, recognised by being its own next sibling, and puts each index in front.
    // The third child of the first top-level node gives "2", then "0.2"; the root itself leaves
    // the path empty.
    for (PArborixNode run = node; run->NextSibling != run; run = run->Parent)
        path = std::to_string(run->SiblingIndex) + (path.empty() ? "" : "." + path);
    return path.empty() ? "root" : path;
}

// The handlers capture this log, so they are unhooked before it goes. The tree must therefore
// outlive the log, and a handler added in the constructor needs its reset here.
TArborixEventLog::~TArborixEventLog() {
    m_tree.OnInitNode = nullptr;
    m_tree.OnInitChildren = nullptr;
    m_tree.OnFreeNode = nullptr;
    m_tree.OnStructureChange = nullptr;
    m_tree.OnChange = nullptr;
    m_tree.OnUpdating = nullptr;
    m_tree.OnExpanded = nullptr;
    m_tree.OnCollapsed = nullptr;
    m_tree.OnMeasureItem = nullptr;
}

TArborixEventLog::TArborixEventLog(TBaseArborixTree& tree, const TFakeArborixHost* clock)
    : m_tree(tree) {
    // Each handler holds its own copy of this lambda, but all copies append to the same Lines. A
    // clock at 150 adds " @150"; with a null clock the line stays bare.
    auto stamp = [this, clock](std::string line) {
        if (clock)
            line += " @" + std::to_string(clock->Now);
        Lines.push_back(std::move(line));
    };
    tree.OnInitNode = [stamp](TBaseArborixTree*, PArborixNode, PArborixNode node,
                              TArborixNodeInitStates&) { stamp("InitNode " + Name(node)); };
    tree.OnInitChildren = [stamp](TBaseArborixTree*, PArborixNode node, uint32_t&) {
        stamp("InitChildren " + Name(node));
    };
    tree.OnFreeNode = [stamp](TBaseArborixTree*, PArborixNode node) {
        stamp("FreeNode " + Name(node));
    };
    tree.OnStructureChange = [stamp](TBaseArborixTree*, PArborixNode node, TChangeReason reason) {
        stamp("StructureChange " + Name(node) + " " + reasonName(reason));
    };
    tree.OnChange = [stamp](TBaseArborixTree*, PArborixNode node) {
        stamp("Change " + Name(node));
    };
    tree.OnUpdating = [stamp](TBaseArborixTree*, TArborixUpdateState state) {
        stamp(std::string("Updating ") + updateName(state));
    };
    tree.OnExpanded = [stamp](TBaseArborixTree*, PArborixNode node) {
        stamp("Expanded " + Name(node));
    };
    tree.OnCollapsed = [stamp](TBaseArborixTree*, PArborixNode node) {
        stamp("Collapsed " + Name(node));
    };
    tree.OnMeasureItem = [stamp](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode node,
                                 int32_t&) { stamp("MeasureItem " + Name(node)); };
}

int64_t NodeId(TBaseArborixTree& tree, PArborixNode node) {
    int64_t id;
    // Copying bytes avoids any alignment demand on the node data, which must hold at least the
    // eight bytes of an int64_t.
    std::memcpy(&id, tree.GetNodeData(node), sizeof id);
    return id;
}

void SetNodeId(TBaseArborixTree& tree, PArborixNode node, int64_t id) {
    std::memcpy(tree.GetNodeData(node), &id, sizeof id);
}
