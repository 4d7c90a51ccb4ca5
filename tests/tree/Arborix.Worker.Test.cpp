// The shared worker against real threads; meant to run under ThreadSanitizer as well.
#include "Arborix.Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Stands in for the GUI thread's event queue: the test thread drains it.
struct GuiQueue {
    // Guards Calls, since the poster may be called from the worker thread while the test thread
    // reads or drains.
    std::mutex Lock;
    std::vector<std::function<void()>> Calls;
    void Post(std::function<void()> call) {
        std::scoped_lock lock(Lock);
        Calls.push_back(std::move(call));
    }
    size_t Size() {
        std::scoped_lock lock(Lock);
        return Calls.size();
    }
    void Drain() {
        // The calls are swapped out under the lock and run after it is released. A call that posts
        // again would otherwise lock the same non-recursive mutex twice; as it is, its new call
        // waits for the next drain.
        std::vector<std::function<void()>> calls;
        {
            std::scoped_lock lock(Lock);
            calls.swap(Calls);
        }
        for (auto& call : calls)
            call();
    }
};

GuiQueue& guiQueue() {
    static GuiQueue queue;
    return queue;
}

struct WorkerTree : TBaseArborixTree {
    // As a member, link is destroyed before the TBaseArborixTree base, so the tree is still whole
    // while its worker link is torn down.
    WorkerTree() : link(*this) { TreeOptions.AutoOptions.Exclude(toAutoSort); }
    TArborixWorkerLink link;
};

// Drains the GUI queue until Done holds; false after ten seconds.
bool drainUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before each drain, so one that already holds returns true without
    // running a single posted call.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        guiQueue().Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Builds only once the GUI thread asks the tree to stop, so the worker is held in it.
bool holdUntilStopped(TBaseArborixTree& tree, std::atomic<bool>& started) {
    // Set before the wait, so a test that sees it knows the worker is inside the builder and stays
    // there until a stop is requested.
    started = true;
    while (!tree.StopValidationRequested())
        std::this_thread::yield();
    return tree.BuildPositionCache();
}

class ArborixWorkerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Arborix::Worker::SetGuiPoster([](std::function<void()> call) { guiQueue().Post(call); });
    }
    void TearDown() override {
        // The test's trees are gone by now, so calls left in the queue must cope with a destroyed
        // tree; with the last tree gone, the shared worker must be gone too.
        guiQueue().Drain();
        EXPECT_EQ(Arborix::Worker::SharedWorker(), nullptr);
    }
};

} // namespace

TEST_F(ArborixWorkerTest, WorkerLivesFromTheFirstTreeToTheLast) {
    auto first = std::make_unique<WorkerTree>();
    TWorkerThread* worker = Arborix::Worker::SharedWorker();
    ASSERT_NE(worker, nullptr);
    auto second = std::make_unique<WorkerTree>();
    EXPECT_EQ(Arborix::Worker::SharedWorker(), worker);
    first.reset();
    // The second tree still needs the worker, so destroying the first must leave the same object
    // in place.
    EXPECT_EQ(Arborix::Worker::SharedWorker(), worker);

    second->SetRootNodeCount(3000);
    ASSERT_TRUE(drainUntil([&] { return second->TreeStates().Contains(tsUseCache); }));
    EXPECT_EQ(second->PositionCache().size(), 2u);
    EXPECT_FALSE(second->TreeStates().Contains(tsValidating));
    second.reset();
    EXPECT_EQ(Arborix::Worker::SharedWorker(), nullptr);
}

TEST_F(ArborixWorkerTest, TreeQueuedTwiceIsValidatedOnce) {
    WorkerTree blocker;
    WorkerTree tree;
    TWorkerThread& worker = *Arborix::Worker::SharedWorker();
    std::atomic<bool> release = false;
    std::mutex countLock;
    std::map<const TBaseArborixTree*, int> builds;
    worker.SetBuilder([&](TBaseArborixTree& t) {
        // Holds the worker inside the blocker's build, so both requests for the other tree arrive
        // while it cannot be served. The lock is taken only after this wait.
        if (&t == &blocker)
            while (!release)
                std::this_thread::yield();
        std::scoped_lock lock(countLock);
        ++builds[&t];
        return t.BuildPositionCache();
    });
    blocker.SetRootNodeCount(3000);
    ASSERT_TRUE(drainUntil([&] { return worker.BusyTree() == &blocker; }));
    tree.SetRootNodeCount(2500);
    worker.EnqueueTree(tree);
    worker.EnqueueTree(tree);
    release = true;
    ASSERT_TRUE(drainUntil([&] { return tree.TreeStates().Contains(tsUseCache); }));
    // The count is final only once the worker is idle. The wait also protects the locals the
    // builder captures by reference: they are declared after the trees and so are destroyed before
    // them.
    ASSERT_TRUE(drainUntil([&] { return worker.BusyTree() == nullptr; }));
    std::scoped_lock lock(countLock);
    EXPECT_EQ(builds[&tree], 1);
    EXPECT_EQ(builds[&blocker], 1);
}

TEST_F(ArborixWorkerTest, DestroyingATreeWaitsForTheWorkerToLetGo) {
    // Declared outside the block because the tree's destructor still fires OnStateChange. It has
    // no lock: the handler must run on the test thread only, or ThreadSanitizer would report a
    // race.
    std::vector<std::string> log;
    std::atomic<bool> started = false;
    {
        WorkerTree tree;
        TWorkerThread& worker = *Arborix::Worker::SharedWorker();
        // This builder returns only after a stop request, so the block below ends in mid-build,
        // and a destructor that did not request the stop would hang here.
        worker.SetBuilder([&](TBaseArborixTree& t) { return holdUntilStopped(t, started); });
        tree.OnStateChange = [&](TBaseArborixTree*, TArborixTreeStates enter,
                                 TArborixTreeStates leave) {
            if (enter.Contains(tsValidating))
                log.push_back("validating");
            if (leave.Contains(tsValidating))
                log.push_back("released");
        };
        tree.SetRootNodeCount(3000);
        ASSERT_TRUE(drainUntil([&] { return started.load(); }));
    }
    // The destructor applied both queued changes itself; the posted calls find nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"validating", "released"}));
    EXPECT_GT(guiQueue().Size(), 0u);
    guiQueue().Drain();
    // Still two entries: the late calls neither repeat a change nor touch the destroyed tree.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ArborixWorkerTest, PostedStateChangesRunOnlyAfterDeleteNodeReturns) {
    WorkerTree tree;
    TWorkerThread& worker = *Arborix::Worker::SharedWorker();
    std::atomic<bool> started = false;
    worker.SetBuilder([&](TBaseArborixTree& t) { return holdUntilStopped(t, started); });
    std::vector<std::string> log;
    tree.OnStateChange = [&](TBaseArborixTree*, TArborixTreeStates enter,
                             TArborixTreeStates leave) {
        if (enter.Contains(tsValidating))
            log.push_back("validating");
        if (leave.Contains(tsValidating))
            log.push_back("released");
        // Tested after the leave set, so a single change that leaves tsValidating and enters
        // tsUseCache is logged as "released", then "cached".
        if (enter.Contains(tsUseCache))
            log.push_back("cached");
    };
    tree.SetRootNodeCount(3000);
    // Waits without drainUntil, so that the run's state changes stay queued and DeleteNode meets
    // them unapplied.
    while (!started)
        std::this_thread::yield(); // the GUI queue is not drained from here on
    // The held run stays in the old builder. The run that follows DeleteNode needs this plain one,
    // as the old one would wait for a stop that nobody requests.
    worker.SetBuilder([](TBaseArborixTree& t) { return t.BuildPositionCache(); });
    const size_t postedBefore = guiQueue().Size();
    tree.DeleteNode(tree.RootNode()->FirstChild);
    EXPECT_EQ(tree.RootNodeCount(), 2999u);
    EXPECT_GT(guiQueue().Size(), postedBefore) << "the worker posted while DeleteNode waited";
    // Nothing has been drained since the run began, so both entries come from changes applied
    // within DeleteNode itself. "cached" is absent because the interrupted run must not enable the
    // cache.
    EXPECT_EQ(log, (std::vector<std::string>{"validating", "released"}));
    // The posted calls of the interrupted run find nothing; the new run then completes.
    ASSERT_TRUE(drainUntil([&] { return tree.TreeStates().Contains(tsUseCache); }));
    EXPECT_EQ(log, (std::vector<std::string>{"validating", "released", "validating", "released",
                                             "cached"}));
}
