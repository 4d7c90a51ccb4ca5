#include "Corvane.Async.Request.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr int32_t kNoDeadline = std::numeric_limits<int32_t>::max();

// A request whose Tick runs a step given by the test and counts the calls.
class TestRequest : public TCorvaneAsyncRequest {
public:
    explicit TestRequest(int id) : Id(id) {}
    void Tick(uint64_t now) override {
        ++Ticks;
        if (OnTick)
            OnTick(*this, now);
    }
    int Id;
    int Ticks = 0;
    std::function<void(TestRequest&, uint64_t)> OnTick;
};

TestRequest* queue(TCorvaneAsyncRequestManager& manager, int id, uint64_t deadline) {
    auto request = std::make_unique<TestRequest>(id);
    request->Deadline = deadline;
    return manager.Add(std::move(request));
}

} // namespace

TEST(CorvaneAsyncRequestTest, ServiceWaitsUntilTheEarliestDeadline) {
    const uint64_t now = 1'000'000;
    const struct {
        const char* name;
        std::vector<uint64_t> deadlines;
        int32_t wait;
    } cases[] = {
        {"no requests", {}, kNoDeadline},
        {"deadline 0", {now + 500, 0}, 0},
        {"due", {now}, 0},
        {"past", {now - 10}, 0},
        {"earliest of several", {now + 900, now + 250, now + 400}, 250},
        {"three billion ms ahead", {now + 3'000'000'000ull}, kNoDeadline},
        {"just within the range", {now + 2'147'483'647ull}, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneAsyncEngine engine;
        TCorvaneAsyncRequestManager manager(&engine, "test");
        for (size_t i = 0; i < c.deadlines.size(); ++i)
            queue(manager, int(i), c.deadlines[i]);
        EXPECT_EQ(manager.Service(now), c.wait);
        EXPECT_EQ(manager.Now, now);
    }
}

TEST(CorvaneAsyncRequestTest, InFlightLimitAdmitsInQueueOrderAndRefillsAtOnce) {
    TCorvaneAsyncEngine engine;
    TCorvaneAsyncRequestManager manager(&engine, "test");
    manager.MaxInFlight = 16;
    std::vector<TestRequest*> requests;
    for (int i = 0; i < 40; ++i)
        requests.push_back(queue(manager, i, 5000));

    EXPECT_EQ(manager.Service(1000), 4000);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i]->Ticks, i < 16 ? 1 : 0);
        EXPECT_EQ(requests[i]->Admitted, i < 16);
    }

    // Three finish in their next Tick: the next three waiting ones are admitted in the same
    // Service, and their deadline 0 makes the wait 0.
    for (int i : {2, 5, 9})
        requests[i]->OnTick = [](TestRequest& r, uint64_t) { r.Finished = true; };
    for (int i : {16, 17, 18})
        requests[i]->Deadline = 0;
    EXPECT_EQ(manager.Service(1001), 0);
    EXPECT_EQ(manager.PendingCount(), 37);
    EXPECT_EQ(manager.Requests.size(), 37u);
    int admitted = 0;
    for (const auto& r : manager.Requests)
        admitted += r->Admitted ? 1 : 0;
    EXPECT_EQ(admitted, 16);
    EXPECT_TRUE(requests[18]->Admitted);
    EXPECT_EQ(requests[18]->Ticks, 0); // admitted after the ticks of this cycle
    EXPECT_FALSE(requests[19]->Admitted);
    manager.Service(1002);
    EXPECT_EQ(requests[18]->Ticks, 1);
}

TEST(CorvaneAsyncRequestTest, UrgentRequestSkipsAFullQueue) {
    TCorvaneAsyncEngine engine;
    TCorvaneAsyncRequestManager manager(&engine, "test");
    manager.MaxInFlight = 2;
    for (int i = 0; i < 4; ++i)
        queue(manager, i, 9000);
    TestRequest* urgent = queue(manager, 99, 0);
    urgent->Urgent = true;
    urgent->OnTick = [](TestRequest& r, uint64_t) { r.Finished = true; };
    EXPECT_EQ(manager.Service(100), 8900);
    EXPECT_EQ(manager.PendingCount(), 4);
    int admitted = 0;
    for (const auto& r : manager.Requests)
        admitted += r->Admitted ? 1 : 0;
    EXPECT_EQ(admitted, 2); // the urgent one took no place
}

TEST(CorvaneAsyncRequestTest, CancelInsideAHandlerStopsTheRequest) {
    TCorvaneAsyncEngine engine;
    TCorvaneAsyncRequestManager manager(&engine, "test");
    TestRequest* request = queue(manager, 1, 0);
    TCorvaneAsyncUdp* udp = engine.NewUdp();
    udp->Bind(TEndpoint{0, "127.0.0.1", 0, 0});
    request->Handle = udp;
    // Readable and writable in one cycle: the writable handler cancels, so the readable one
    // must not run.
    sockaddr_in self{};
    socklen_t length = sizeof self;
    ASSERT_EQ(getsockname(udp->Socket, reinterpret_cast<sockaddr*>(&self), &length), 0);
    udp->SendTo(TEndpoint{0, "127.0.0.1", ntohs(self.sin_port), 0}, "x", 1);
    udp->Events = kAsyncRead | kAsyncWrite;
    bool readableCalled = false;
    udp->OnWritable = [&](TCorvaneAsyncHandle*) {
        request->Cancel();
        EXPECT_EQ(manager.PendingCount(), 0);
    };
    udp->OnReadable = [&](TCorvaneAsyncHandle*) { readableCalled = true; };
    engine.Poll(1000);
    EXPECT_FALSE(readableCalled);
    EXPECT_EQ(request->Handle, nullptr);
    EXPECT_EQ(engine.GetHandleCount(), 0);
    bool ticked = false;
    request->OnTick = [&](TestRequest&, uint64_t) { ticked = true; };
    manager.Service(5); // frees the request without ticking it
    EXPECT_FALSE(ticked);
    EXPECT_TRUE(manager.Requests.empty());
}

TEST(CorvaneAsyncRequestTest, DetachHandleUnhooksAndCloses) {
    TCorvaneAsyncEngine engine;
    TestRequest request(1);
    TCorvaneAsyncTcp* tcp = engine.NewTcp();
    tcp->OnConnect = [](TCorvaneAsyncHandle*) {};
    tcp->OnReadable = [](TCorvaneAsyncHandle*) {};
    tcp->OnWritable = [](TCorvaneAsyncHandle*) {};
    tcp->OnError = [](TCorvaneAsyncHandle*, uint32_t) {};
    tcp->OnAccept = [](TCorvaneAsyncTcp*, TCorvaneAsyncTcp*) {};
    request.Handle = tcp;
    request.DetachHandle();
    EXPECT_EQ(request.Handle, nullptr);
    EXPECT_TRUE(tcp->Closed);
    EXPECT_FALSE(tcp->OnConnect || tcp->OnReadable || tcp->OnWritable || tcp->OnError ||
                 tcp->OnAccept);
    request.DetachHandle(); // nothing left to detach
}

TEST(CorvaneAsyncRequestTest, ReentryAndTickExceptionsLeaveAUsableManager) {
    TCorvaneAsyncEngine engine;
    TCorvaneAsyncRequestManager manager(&engine, "SNMP");
    TestRequest* first = queue(manager, 1, 0);
    TestRequest* second = queue(manager, 2, 0);
    TestRequest* done = queue(manager, 3, 0);
    done->Finished = true;
    first->OnTick = [&](TestRequest&, uint64_t now) { manager.Service(now); };
    try {
        manager.Service(10);
        ADD_FAILURE() << "no exception";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message,
                  "SNMP: Service is already running: a handler must not pump its own manager");
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_FALSE(manager.Servicing);
    EXPECT_EQ(second->Ticks, 0);            // not reached in that cycle
    EXPECT_EQ(manager.Requests.size(), 3u); // nor were finished ones removed
    first->OnTick = nullptr;
    manager.Service(11);
    EXPECT_EQ(second->Ticks, 1);
    EXPECT_EQ(manager.Requests.size(), 2u);

    try {
        TCorvaneAsyncRequestManager missing(nullptr, "DNS");
        ADD_FAILURE() << "no exception";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "DNS: an async manager needs an engine");
    }
}
