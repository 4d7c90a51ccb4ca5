/*
 * Runs the main window's worker threads and checks what they hand over: steps, neighbours, names,
 * error texts and the end signal. Scripted workers cover start, cancel and failure, while the
 * device, sweep and name items work against local agents or a private network. Results reach an
 * owner object; one owner queues calls to the GUI event loop, the other runs them at once for
 * tests in a child process. Workers are configured before Start, and their results are read after
 * WaitFor or the end signal. Where a worker needs the GUI thread to finish, the test must process
 * events meanwhile.
 */
#include "GUI.MainView.Threads.h"

#include "GuiTestSupport.h"
#include "NetnsLan.h"
#include "SnmpdPeer.h"
#include "SnmpsimPeer.h"

#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace {

using GuiTestSupport::ProcessEventsUntil;

// The main window's side of the thread items, recording what reaches it.
class TFakeOwner : public TThreadItemOwner {
public:
    // Steps arrive directly on the worker thread, without QueueCall, so the list is guarded by the
    // mutex.
    void PostDeviceStep(const std::string& host, const std::string& caption) override {
        std::scoped_lock lock(m_mutex);
        Steps.emplace_back(host, caption);
    }
    void AddPostedNeighbour(const THWAddr& hwAddr, const TIPAddr& address) override {
        // Combined with the old value, so a single call from another thread leaves the flag false
        // for good.
        OnGuiThread = OnGuiThread && GUI::Types::IsGuiThread();
        Neighbours.emplace_back(hwAddr, address);
    }
    void ShowPostedName(const TIPAddr& address, const std::string& name) override {
        OnGuiThread = OnGuiThread && GUI::Types::IsGuiThread();
        Names.emplace_back(address, name);
    }
    void QueueCall(std::function<void()> call) override {
        GUI::Types::QueueCall(&Context, std::move(call));
    }

    // Returns a copy made under the lock, so a test can compare it while a worker might still add
    // steps.
    std::vector<std::pair<std::string, std::string>> StepsSeen() {
        std::scoped_lock lock(m_mutex);
        return Steps;
    }

    QObject Context;
    std::vector<std::pair<std::string, std::string>> Steps;
    std::vector<std::pair<THWAddr, TIPAddr>> Neighbours;
    std::vector<std::pair<TIPAddr, std::string>> Names;
    bool OnGuiThread = true;

private:
    std::mutex m_mutex;
};

// A worker whose body is a test's function.
class TScriptedWorker : public TCancellableThread {
public:
    // Turns the random start delay off so that tests run without waiting; a test that wants the
    // delay sets Jitter again before Start.
    explicit TScriptedWorker(std::function<void(TScriptedWorker&)> body, bool* destroyed = nullptr)
        : m_body(std::move(body)), m_destroyed(destroyed) {
        Jitter = false;
    }
    // Waits here and not in a base class, because m_body and the variables it refers to must
    // outlive the running thread, and members of this class are gone before a base destructor
    // runs. The flag lets a test see that a worker has freed itself.
    ~TScriptedWorker() override {
        WaitFor();
        if (m_destroyed)
            *m_destroyed = true;
    }
    // Written by the worker without a lock, so it may be read only after WaitFor.
    bool Ran = false;

protected:
    void Run() override {
        Ran = true;
        m_body(*this);
    }

private:
    std::function<void(TScriptedWorker&)> m_body;
    bool* m_destroyed;
};

// Lets an exception escape from Run. The class name is part of the message box text expected
// below, so renaming the class means changing that text too.
class TFailingWorker : public TCancellableThread {
public:
    explicit TFailingWorker(std::function<void()> fail) : m_fail(std::move(fail)) {
        Jitter = false;
    }

protected:
    void Run() override { m_fail(); }

private:
    std::function<void()> m_fail;
};

class TFailingItem : public TBaseThreadItem {
public:
    using TBaseThreadItem::TBaseThreadItem;
    // Gives the host name under which a failure of this item is reported as a step.
    void SourceName(std::string& name) const override { name = "sw-1"; }

protected:
    void Run() override { throw Exception("Cannot read the bridge table"); }
};

} // namespace

TEST(CancellableThreadGui, WorkerStackIsFourMiB) {
    GuiTestSupport::Application();
    size_t stackSize = 0;
    TScriptedWorker worker([&](TScriptedWorker&) {
        pthread_attr_t attributes;
        // Has to run inside the worker, since pthread_self names the calling thread. A failed
        // assertion leaves only the lambda; stackSize then stays 0 and the check after WaitFor
        // fails as well.
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
        pthread_attr_getstacksize(&attributes, &stackSize);
        pthread_attr_destroy(&attributes);
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_GE(stackSize, 4u * 1024 * 1024);
}

TEST(CancellableThreadGui, CancelReachesTheWorkThroughTheFlag) {
    GuiTestSupport::Application();
    // Atomic because the test polls it while the worker runs; sawCancel can be a plain bool, as it
    // is read after WaitFor.
    std::atomic<bool> started{false};
    bool sawCancel = false;
    TScriptedWorker worker([&](TScriptedWorker& self) {
        started = true;
        // What the engine does between requests: read the flag through its address.
        const std::atomic<bool>* cancel = &self.Cancelled;
        // Bounded to 1000 waits of 10 ms, about ten seconds, so a cancel that never arrives fails
        // the test instead of hanging it.
        for (int i = 0; i < 1000 && !cancel->load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sawCancel = cancel->load();
    });
    worker.Start();
    // Cancel must come after the body has begun, otherwise the work could be skipped and sawCancel
    // would stay false.
    ASSERT_TRUE(ProcessEventsUntil([&] { return started.load(); }));
    worker.Cancel();
    worker.WaitFor();
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(worker.Terminated());
}

TEST(CancellableThreadGui, CancelDuringTheStartDelaySkipsTheWork) {
    GuiTestSupport::Application();
    TScriptedWorker worker([](TScriptedWorker&) {});
    // Brings back the delay that the constructor turned off, giving Cancel a time in which Run has
    // not yet begun.
    worker.Jitter = true;
    worker.Start();
    worker.Cancel();
    worker.WaitFor();
    // Run can only have begun when the delay drawn was below the time Cancel took.
    if (worker.Ran)
        GTEST_SKIP() << "the start delay drawn was too short to cancel during it";
    // Reached only when Ran is false, so the skipped work is already shown and what remains is
    // that the flag was set.
    EXPECT_TRUE(worker.Cancelled.load());
}

TEST(CancellableThreadGui, EndHandlerRunsOnTheGuiThreadAfterTheBodysPostsThenFrees) {
    GuiTestSupport::Application();
    QObject context;
    std::vector<std::string> order;
    bool destroyed = false, handlerOnGuiThread = false;
    // Allocated with new because FreeOnTerminate makes the thread delete itself. Once events are
    // processed the pointer may dangle, so nothing below touches it after Start.
    auto* worker = new TScriptedWorker(
        [&](TScriptedWorker&) {
            for (const char* step : {"ifTable", "dot1dBasePortTable", "done"})
                GUI::Types::QueueCall(&context, [&order, step] { order.push_back(step); });
        },
        &destroyed);
    worker->FreeOnTerminate = true;
    worker->OnTerminate = [&](TPlatformThread&) {
        handlerOnGuiThread = GUI::Types::IsGuiThread();
        order.push_back("end");
    };
    worker->Start();
    // Polls a flag set by the destructor instead of calling WaitFor: the end handler needs this
    // thread's event loop, and the object may be gone. By then all posts and the handler have run,
    // so order is complete.
    ASSERT_TRUE(ProcessEventsUntil([&] { return destroyed; }));
    EXPECT_EQ(order, (std::vector<std::string>{"ifTable", "dot1dBasePortTable", "done", "end"}));
    EXPECT_TRUE(handlerOnGuiThread);
}

TEST(CancellableThreadGui, EscapingExceptionsAreShownOnceOrDropped) {
    GuiTestSupport::Application();
    // An ordinary exception keeps its message as it is and shows it in one box with the markup
    // characters escaped, "<sw>" becoming "&lt;sw&gt;". An assertion failure leaves no message and
    // no box.
    const struct {
        const char* name;
        std::function<void()> fail;
        std::string errorMessage;
        std::vector<std::string> boxes;
    } cases[] = {
        {"exception",
         [] { throw Exception("Agent <sw> sent 2 OIDs"); },
         "Agent <sw> sent 2 OIDs",
         {"Unhandled exception in class <b>TFailingWorker</b>: <b>Agent &lt;sw&gt; sent 2 "
          "OIDs</b>"}},
        {"assertion", [] { throw EAssertionFailed("index out of step"); }, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so boxes of the case before are not counted.
        GuiTestSupport::TBoxRecorder recorder;
        TFailingWorker worker(c.fail);
        // A plain bool is enough, since OnTerminate runs on the GUI thread, the same one that
        // polls it.
        bool ended = false;
        worker.OnTerminate = [&](TPlatformThread&) { ended = true; };
        worker.Start();
        // The worker waits on the GUI thread's box, so the loop must run meanwhile.
        ASSERT_TRUE(ProcessEventsUntil([&] { return ended; }));
        EXPECT_EQ(worker.ErrorMessage, c.errorMessage);
        std::vector<std::string> shown;
        for (const auto& box : recorder.Boxes) {
            EXPECT_EQ(box.Kind, bkError);
            shown.push_back(box.Html);
        }
        // Comparing whole lists checks the number of boxes too: exactly one for the exception,
        // none for the assertion.
        EXPECT_EQ(shown, c.boxes);
        EXPECT_FALSE(recorder.OffGuiThread);
    }
}

TEST(CancellableThreadGui, ThreadItemFailureBecomesItsLastStepWithoutABox) {
    GuiTestSupport::Application();
    GuiTestSupport::TBoxRecorder recorder;
    TFakeOwner owner;
    TFailingItem item(owner);
    item.Jitter = false;
    item.Start();
    item.WaitFor();
    // The step pairs the item's SourceName with the exception's message.
    EXPECT_EQ(owner.StepsSeen(), (std::vector<std::pair<std::string, std::string>>{
                                     {"sw-1", "Cannot read the bridge table"}}));
    EXPECT_EQ(item.ErrorMessage, "Cannot read the bridge table");
    // The condition is never true, so this just runs the event loop for 50 ms to give a box that
    // was queued by mistake time to show up.
    ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST(CancellableThreadGui, DeviceThreadWithoutHostEndsWithoutQuerying) {
    GuiTestSupport::Application();
    TFakeOwner owner;
    // The host name is left empty, which is the case under test.
    TSNMPSwitchInfo info;
    std::vector<std::string> captions;
    info.OnStep = [&](const std::string&, const std::string& caption) {
        captions.push_back(caption);
    };
    TDeviceThreadItem item(info, true, owner);
    item.Jitter = false;
    item.Start();
    item.WaitFor();
    // No step, no result and no failure posted to the owner: the thread ends quietly instead of
    // failing with an exception.
    EXPECT_TRUE(captions.empty());
    EXPECT_FALSE(info.HasResults());
    EXPECT_TRUE(owner.StepsSeen().empty());
}

// ---- Against real agents ----

namespace {

// Timeouts short enough that the v2c attempt on a v1-only agent costs little, and long enough
// that an agent slowed by a busy machine still answers.
struct TFastTimeouts {
    // These settings are global to the process, so the destructor sets them again for later tests,
    // also when an assertion leaves the test early. It writes fixed values and not the ones found
    // here.
    TFastTimeouts() {
        Common::SNMPEngine::SNMPTimeout = 1000;
        Common::SNMPEngine::SNMPRetries = 1;
    }
    ~TFastTimeouts() {
        Common::SNMPEngine::SNMPTimeout = 2500;
        Common::SNMPEngine::SNMPRetries = 2;
    }
};

// Runs a device thread over the info and returns how often the query began ("ifTable").
int queryOnThread(TSNMPSwitchInfo& info, bool autoVersion) {
    TFakeOwner owner;
    int queries = 0;
    info.OnStep = [&](const std::string&, const std::string& caption) {
        // Each attempt at a query starts with this caption, so the count tells how many SNMP
        // versions were tried.
        if (caption == "ifTable")
            ++queries;
    };
    TDeviceThreadItem item(info, autoVersion, owner);
    item.Jitter = false;
    item.Start();
    item.WaitFor();
    // The handler refers to local variables while info belongs to the caller, so it must be
    // removed before returning.
    info.OnStep = nullptr;
    return queries;
}

// snmpd answering "public" over SNMPv1 only; "ready" (v2c, sysUpTime only) tells it is up.
const char* const kV1OnlySnmpd = "com2sec v1user default public\n"
                                 "com2sec readyuser default ready\n"
                                 "group v1group v1 v1user\n"
                                 "group readygroup v2c readyuser\n"
                                 "view all included .1\n"
                                 "view uptime included .1.3.6.1.2.1.1.3\n"
                                 "access v1group \"\" v1 noauth exact all none none\n"
                                 "access readygroup \"\" v2c noauth exact uptime none none\n";

} // namespace

TEST(DeviceThreadPeer, AutoVersionAsksV2cOnceAndFallsBackToV1) {
    // Declared first so that the short timeouts hold for every query and are undone last.
    TFastTimeouts fast;
    TestSupport::TSnmpsimPeer snmpsim;
    ASSERT_TRUE(snmpsim.Start({std::string(VELMORA_ENGINE_TESTDATA) + "/qbridge.snmprec"}, {}, {},
                              "qbridge"))
        << snmpsim.Error;
    TestSupport::TSnmpdPeer snmpd;
    snmpd.Start(kV1OnlySnmpd, "ready");

    // The v2c agent answers the first attempt. The v1-only agent costs two, and the version that
    // worked is written back to the info. With a fixed version there is no second attempt, so the
    // version stays v2c and there are no results.
    const struct {
        const char* name;
        uint16_t port;
        std::string community;
        bool autoVersion;
        int queries;
        TSNMPVersion version;
        bool results;
    } cases[] = {
        {"v2c agent", snmpsim.Port(), "qbridge", true, 1, snmpV2c, true},
        {"v1-only agent", snmpd.Port(), "public", true, 2, snmpV1, true},
        {"v1-only agent, fixed v2c", snmpd.Port(), "public", false, 1, snmpV2c, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new info for each case, because the thread may change its version and fills in its
        // results.
        TSNMPSwitchInfo info;
        info.AuthInfo.HostName = "127.0.0.1";
        info.AuthInfo.Version = snmpV2c;
        info.AuthInfo.Community = c.community;
        info.Client->Port = c.port;
        EXPECT_EQ(queryOnThread(info, c.autoVersion), c.queries);
        EXPECT_EQ(info.AuthInfo.Version, c.version);
        EXPECT_EQ(info.HasResults(), c.results);
    }
}

// ---- The sweep thread in a private LAN ----

namespace {

// An owner without an event loop: queued calls run at once on the calling thread, so the
// test can run in a child process that must not touch Qt.
class TDirectOwner : public TThreadItemOwner {
public:
    void PostDeviceStep(const std::string& host, const std::string& caption) override {
        std::scoped_lock lock(m_mutex);
        Lines.push_back("step " + host + " " + caption);
    }
    void AddPostedNeighbour(const THWAddr& hwAddr, const TIPAddr& address) override {
        std::scoped_lock lock(m_mutex);
        Lines.push_back("mac " + NetUtil::IPAddrToStr(address) + " " +
                        NetUtil::MACToStrSep(hwAddr, ':'));
    }
    void ShowPostedName(const TIPAddr& address, const std::string& name) override {
        std::scoped_lock lock(m_mutex);
        Lines.push_back("name " + NetUtil::IPAddrToStr(address) + " " + name);
    }
    // Must not hold the mutex: the call ends up in a method above that locks it itself, and a
    // std::mutex locked twice by one thread would deadlock.
    void QueueCall(std::function<void()> call) override { call(); }

    std::vector<std::string> Lines;

private:
    std::mutex m_mutex;
};

} // namespace

TEST(NetScanThreadPeer, SweepPostsEachAnsweringNeighbourAndCountsProgress) {
    TestSupport::TNetnsLan lan;
    if (!lan.Start(3, 62)) {
        // Without root the network cannot be expected to start, so the test is skipped; as root a
        // failed start is a real failure.
        if (geteuid() != 0)
            GTEST_SKIP() << lan.Error;
        FAIL() << lan.Error;
    }
    // Two hosts that exist and one address that no host of this network has. The third still
    // counts as done but must produce no line.
    const std::vector<std::string> targets = {lan.Address(2), lan.Address(3), "198.18.62.9"};
    // The body runs in a child process, so the owner and its lines are lost with it; the returned
    // text is what gets back to the test.
    const std::string output = lan.RunInside(1, [&] {
        TDirectOwner owner;
        auto addresses = std::make_unique<TIPAddrList>();
        for (const std::string& target : targets)
            addresses->push_back(NetUtil::StrToIPAddr(target));
        TNetScanThreadItem thread(std::move(addresses), owner, 1);
        // Unlike the workers above, this item turns the start delay off by itself.
        EXPECT_FALSE(thread.Jitter);
        thread.Start();
        thread.WaitFor();
        // Answers can arrive in any order, so the lines are sorted before they are compared with
        // fixed text.
        std::sort(owner.Lines.begin(), owner.Lines.end());
        std::string text = "done " + std::to_string(owner.SweepDone.load()) + "\n";
        for (const std::string& line : owner.Lines)
            text += line + "\n";
        return text;
    });
    EXPECT_EQ(output, "done 3\n"
                      "mac 198.18.62.2 02:42:C6:12:3E:02\n"
                      "mac 198.18.62.3 02:42:C6:12:3E:03\n"
                      "step 198.18.62.2 MAC address\n"
                      "step 198.18.62.3 MAC address\n");
}

TEST(GetNameThreadPeer, NamesArePostedAndEveryAddressIsAStep) {
    for (const char* program : {"dnsmasq", "dig"})
        VELMORA_REQUIRE_PACKAGE(!TestSupport::FindProgram(program).empty(),
                                std::string(program) + " is not installed");
    TestSupport::TNetnsLan lan;
    if (!lan.Start(3, 64)) {
        if (geteuid() != 0)
            GTEST_SKIP() << lan.Error;
        FAIL() << lan.Error;
    }
    TestSupport::TTempDir dir;
    // Only host 3 gets a name. Host 2 is looked up as well, to show what happens to an address
    // without one.
    TestSupport::WriteFile(dir.File("hosts"), lan.Address(3) + " pc3.lab.test\n");
    // The server answers from the hosts file above and nothing else: system hosts and upstream
    // servers are off, and the reverse zone for 198.18.64.x is declared local, so the lookup of
    // host 2 is answered here instead of being forwarded.
    TestSupport::WriteFile(dir.File("dnsmasq.conf"),
                           "keep-in-foreground\nlisten-address=" + lan.Address(2) +
                               "\nbind-interfaces\nno-resolv\nno-hosts\nno-poll\nno-negcache\n"
                               "user=root\npid-file=\nlocal=/lab.test/\n"
                               "local=/64.18.198.in-addr.arpa/\n");
    TestSupport::TChildProcess dnsmasq(
        lan.ExecArgv(2, {TestSupport::FindProgram("dnsmasq"),
                         "--conf-file=" + dir.File("dnsmasq.conf"), "--port=53",
                         "--addn-hosts=" + dir.File("hosts")}),
        dir.File("dnsmasq.out"));
    // A started process need not be listening yet, so this repeats the reverse lookup from host 1
    // until the name comes back. If it never does, the server's output is shown.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        std::string out;
        TestSupport::RunCommand(
            lan.ExecArgv(1, {TestSupport::FindProgram("dig"), "+time=1", "+tries=1", "+short",
                             "@" + lan.Address(2), "-x", lan.Address(3)}),
            &out);
        return out.find("pc3.lab.test") != std::string::npos;
    })) << TestSupport::ReadFile(dir.File("dnsmasq.out"));
    // Handed to RunInside below so that lookups in the child go to the server on host 2 and not to
    // the machine's own resolver.
    TestSupport::WriteFile(dir.File("resolv.conf"), "nameserver " + lan.Address(2) + "\n");

    const std::vector<std::string> targets = {lan.Address(2), lan.Address(3)};
    const std::string output = lan.RunInside(
        1,
        [&] {
            TDirectOwner owner;
            auto addresses = std::make_unique<TIPAddrList>();
            for (const std::string& target : targets)
                addresses->push_back(NetUtil::StrToIPAddr(target));
            TGetNameThreadItem thread(std::move(addresses), owner);
            EXPECT_FALSE(thread.Jitter);
            thread.Start();
            thread.WaitFor();
            std::sort(owner.Lines.begin(), owner.Lines.end());
            std::string text = "done " + std::to_string(owner.NamesDone.load()) + "\n";
            for (const std::string& line : owner.Lines)
                text += line + "\n";
            return text;
        },
        30000, dir.File("resolv.conf"));
    // The server has to live until RunInside has returned, since the lookups happen in there.
    dnsmasq.Stop();
    // Both addresses are counted and posted as steps, but only host 3 has a name line; a failed
    // lookup is progress without a result.
    EXPECT_EQ(output, "done 2\n"
                      "name 198.18.64.3 pc3.lab.test\n"
                      "step 198.18.64.2 DNS\n"
                      "step 198.18.64.3 DNS\n");
}
