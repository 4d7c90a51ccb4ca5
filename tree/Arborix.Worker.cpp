/*
 * Runs one thread that takes trees from a queue, builds each one's position cache and reports the
 * outcome as queued state changes. EnqueueTree and WithdrawTree edit the queue under m_lock, and
 * execute pops a tree and marks it busy under that same lock, so a tree cannot slip between the
 * two. State changes go through a mailbox with its own lock, emptied by a posted call or by
 * whoever waits for the tree. The functions at the end share one worker among the trees by
 * counting references.
 */
#include "Arborix.Worker.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

static constexpr size_t kWorkerStackSize = 4 * 1024 * 1024;

// The thread may run before the constructor returns, so every member it reads has to be
// initialized before pthread_create. If creation fails the exception leaves the constructor, the
// destructor does not run, and no thread is joined.
TWorkerThread::TWorkerThread(TGuiPoster poster)
    : m_poster(std::move(poster)),
      m_builder([](TBaseArborixTree& tree) { return tree.BuildPositionCache(); }) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kWorkerStackSize);
    const int error = pthread_create(&m_thread, &attributes, &TWorkerThread::threadEntry, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
        throw Exception(std::string("Creating the tree worker thread failed: ") +
                        std::strerror(error));
}

// m_signalled is set along with m_terminate because the thread's wait tests only m_signalled. A
// build in progress is finished first, while trees still queued are dropped.
TWorkerThread::~TWorkerThread() {
    {
        std::scoped_lock lock(m_lock);
        m_terminate = true;
        m_signalled = true;
    }
    m_wake.notify_one();
    pthread_join(m_thread, nullptr);
}

void* TWorkerThread::threadEntry(void* self) {
    static_cast<TWorkerThread*>(self)->execute();
    return nullptr;
}

void TWorkerThread::SetBuilder(TBuilder builder) {
    std::scoped_lock lock(m_lock);
    m_builder = std::move(builder);
}

void TWorkerThread::EnqueueTree(TBaseArborixTree& tree) {
    // Must precede the push: once queued, the tree may be taken at once, and a stop request still
    // standing would make execute skip its build.
    tree.ChangeTreeStates({}, {tsStopValidation});
    {
        std::scoped_lock lock(m_lock);
        // A tree already waiting keeps its place. One being built right now is no longer in the
        // queue, so it is added and built again.
        if (std::find(m_pendingTrees.begin(), m_pendingTrees.end(), &tree) == m_pendingTrees.end())
            m_pendingTrees.push_back(&tree);
        m_signalled = true;
    }
    m_wake.notify_one();
}

bool TWorkerThread::WithdrawTree(TBaseArborixTree& tree) {
    bool held = false;
    {
        std::scoped_lock lock(m_lock);
        // Erased before the wait, so the worker cannot pick the tree up again after releasing it.
        std::erase(m_pendingTrees, &tree);
        held = m_busyTree.load() == &tree;
    }
    WaitUntilReleased(tree);
    return held;
}

void TWorkerThread::WaitUntilReleased(TBaseArborixTree& tree) {
    {
        std::unique_lock lock(m_lock);
        m_released.wait(lock, [&] { return m_busyTree.load() != &tree; });
    }
    // The worker queues its closing change before it clears m_busyTree, so that change is in the
    // mailbox by now.
    ApplyQueuedStates(&tree);
}

void TWorkerThread::ApplyQueuedStates(const TBaseArborixTree* tree) {
    m_mailbox->Apply(tree);
}

void TWorkerThread::Mailbox::Apply(const TBaseArborixTree* tree) {
    std::vector<StateChange> changes;
    {
        std::scoped_lock lock(Lock);
        const auto it = Changes.find(tree);
        if (it == Changes.end())
            return;
        // Moved out so that ChangeTreeStates runs without the lock. A later call for the same tree
        // finds no entry and returns.
        changes = std::move(it->second);
        Changes.erase(it);
    }
    // Only the key was looked up: a tree with queued states is still alive, since it applies
    // them itself before it is destroyed.
    TBaseArborixTree* target = const_cast<TBaseArborixTree*>(tree);
    for (const StateChange& change : changes)
        target->ChangeTreeStates(change.Enter, change.Leave);
}

void TWorkerThread::queueStates(TBaseArborixTree& tree, StateChange change) {
    {
        std::scoped_lock lock(m_mailbox->Lock);
        m_mailbox->Changes[&tree].push_back(change);
    }
    // Posted after the change is stored and the lock released, since Apply takes that lock. The
    // call holds the mailbox rather than the worker, so it can still run once the worker is gone.
    // Without a poster, changes wait for ApplyQueuedStates.
    if (m_poster) {
        const TBaseArborixTree* key = &tree;
        m_poster([mailbox = m_mailbox, key] { mailbox->Apply(key); });
    }
}

void TWorkerThread::execute() {
    for (;;) {
        TBaseArborixTree* tree = nullptr;
        TBuilder builder;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [&] { return m_signalled; });
            m_signalled = false;
            if (m_terminate)
                break;
            if (!m_pendingTrees.empty()) {
                tree = m_pendingTrees.front();
                m_pendingTrees.pop_front();
                // One tree is taken per pass. With two queued, the first pass leaves the flag
                // true, so the next wait returns at once for the second.
                m_signalled = !m_pendingTrees.empty();
            }
            m_busyTree.store(tree);
            // Copied under the lock, so SetBuilder can replace m_builder during a build.
            builder = m_builder;
        }
        // A wake can find the queue empty, for instance when the tree was withdrawn in the
        // meantime.
        if (!tree)
            continue;
        queueStates(*tree, {{tsValidating}, {tsUseCache, tsValidationNeeded}});
        TArborixTreeStates enter;
        // The closing change is queued even when the build throws.
        struct Finally {
            TWorkerThread& worker;
            TBaseArborixTree& tree;
            // A reference, so the destructor sees the value assigned after finally was created.
            TArborixTreeStates& enter;
            ~Finally() {
                worker.queueStates(tree, {enter, {tsStopValidation, tsValidating}});
                {
                    std::scoped_lock lock(worker.m_lock);
                    worker.m_busyTree.store(nullptr);
                }
                worker.m_released.notify_all();
            }
        } finally{*this, *tree, enter};
        // With a stop request or a failed build, enter stays empty: the tree leaves tsValidating
        // without gaining tsUseCache.
        if (!tree->StopValidationRequested() && builder(*tree))
            enter = {tsUseCache};
        ++m_buildCount;
    }
}

// Shared worker ------------------------------------------------------------------------------

namespace {
// Has no lock, so acquiring and releasing must happen on one thread.
struct SharedState {
    TWorkerThread::TGuiPoster poster;
    std::unique_ptr<TWorkerThread> worker;
    uint32_t treeCount = 0;
};
SharedState& shared() {
    static SharedState state;
    return state;
}
} // namespace

namespace Arborix::Worker {

void SetGuiPoster(TWorkerThread::TGuiPoster poster) {
    // A worker copies the poster when it is created; one already running keeps its old poster.
    shared().poster = std::move(poster);
}

TWorkerThread& AcquireWorker() {
    SharedState& state = shared();
    if (!state.worker)
        state.worker = std::make_unique<TWorkerThread>(state.poster);
    // Counted after creation, so a worker that fails to start leaves no reference behind.
    ++state.treeCount;
    return *state.worker;
}

void ReleaseWorker(TBaseArborixTree& tree) {
    SharedState& state = shared();
    if (!state.worker)
        return;
    assert(state.treeCount > 0 && "worker released more often than acquired");
    --state.treeCount;
    // Validation stops and the tree loses its queue pointer before the reset below can destroy the
    // worker.
    tree.StopValidation();
    tree.SetValidationQueue(nullptr);
    if (state.treeCount == 0)
        state.worker.reset();
}

TWorkerThread* SharedWorker() {
    return shared().worker.get();
}

} // namespace Arborix::Worker

TArborixWorkerLink::TArborixWorkerLink(TBaseArborixTree& tree) : m_tree(tree) {
    m_tree.SetValidationQueue(&Arborix::Worker::AcquireWorker());
}

// The tree must still be alive here, because ReleaseWorker calls into it.
TArborixWorkerLink::~TArborixWorkerLink() {
    Arborix::Worker::ReleaseWorker(m_tree);
}
