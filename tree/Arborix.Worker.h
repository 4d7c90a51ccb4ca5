#pragma once
// The one background thread shared by every tree: it builds position caches of queued trees.
// It never waits for the GUI thread; its state changes for a tree are queued and applied on the
// GUI thread, by a posted call or by the GUI thread itself when it waits for the worker.

#include "Arborix.Core.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TWorkerThread : public TArborixValidationQueue {
public:
    // Runs Call later on the GUI thread; may be called from any thread.
    using TGuiPoster = std::function<void(std::function<void()> call)>;
    // Builds the position cache of Tree; the tree's own BuildPositionCache unless replaced.
    using TBuilder = std::function<bool(TBaseArborixTree& tree)>;

    // Starts the thread with a 4 MiB stack. Throws Exception when the thread cannot start.
    explicit TWorkerThread(TGuiPoster poster);
    // Asks the thread to end, wakes it and joins it.
    ~TWorkerThread() override;
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // GUI thread: leaves tsStopValidation, queues the tree once and wakes the thread.
    void EnqueueTree(TBaseArborixTree& tree) override;
    // GUI thread: takes the tree out of the queue and waits until the worker has let go of it,
    // then applies the worker's queued state changes. True when the worker held the tree.
    bool WithdrawTree(TBaseArborixTree& tree) override;
    // GUI thread: waits (without running the event loop) while the worker holds Tree.
    void WaitUntilReleased(TBaseArborixTree& tree);
    // GUI thread: applies the state changes queued for Tree, in order; none left is fine.
    void ApplyQueuedStates(const TBaseArborixTree* tree);

    // The tree being validated, nullptr when idle.
    const TBaseArborixTree* BusyTree() const { return m_busyTree.load(); }
    // Replaces the build step (tests hold the worker inside a tree with it).
    void SetBuilder(TBuilder builder);
    // Number of builds run so far.
    uint32_t BuildCount() const { return m_buildCount.load(); }

private:
    struct StateChange {
        TArborixTreeStates Enter;
        TArborixTreeStates Leave;
    };
    // Queued state changes per tree; shared with posted calls, which may outlive the worker.
    struct Mailbox {
        std::mutex Lock;
        std::map<const TBaseArborixTree*, std::vector<StateChange>> Changes;
        void Apply(const TBaseArborixTree* tree);
    };
    static void* threadEntry(void* self);
    void execute();
    void queueStates(TBaseArborixTree& tree, StateChange change);

    TGuiPoster m_poster;
    TBuilder m_builder;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_released;
    bool m_signalled = false; // the auto-reset wake event
    bool m_terminate = false;
    std::deque<TBaseArborixTree*> m_pendingTrees;
    std::shared_ptr<Mailbox> m_mailbox = std::make_shared<Mailbox>();
    std::atomic<TBaseArborixTree*> m_busyTree{nullptr};
    std::atomic<uint32_t> m_buildCount{0};
    pthread_t m_thread{};
};

namespace Arborix::Worker {
// Sets how the shared worker reaches the GUI thread; call before the first tree is made.
void SetGuiPoster(TWorkerThread::TGuiPoster poster);
// Every tree takes a reference when made: the first creates the shared worker.
TWorkerThread& AcquireWorker();
// Every tree gives its reference back when destroyed: its validation stops, and the last
// reference ends the worker. Nothing happens without a worker.
void ReleaseWorker(TBaseArborixTree& tree);
// The shared worker, nullptr while no tree exists.
TWorkerThread* SharedWorker();
} // namespace Arborix::Worker

// Ties a tree to the shared worker for the tree's lifetime; a member of the tree's owner.
class TArborixWorkerLink {
public:
    explicit TArborixWorkerLink(TBaseArborixTree& tree);
    ~TArborixWorkerLink();
    TArborixWorkerLink(const TArborixWorkerLink&) = delete;
    TArborixWorkerLink& operator=(const TArborixWorkerLink&) = delete;

private:
    TBaseArborixTree& m_tree;
};
