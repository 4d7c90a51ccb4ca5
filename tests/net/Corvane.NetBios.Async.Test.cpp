#include "Corvane.NetBios.Async.h"

#include "AsyncPump.h"
#include "Corvane.Sys.h"
#include "NetnsLan.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Corvane::NetBios::Protocol;
using Corvane::Async::Request::TickCount;

namespace {

// A node status responder of the test's own on the client's engine, at the given loopback
// address; it answers every request through the test's handler.
struct FakeHost {
    FakeHost(TCorvaneAsyncEngine& engine, const std::string& address) {
        handle = engine.NewUdp();
        handle->Bind(TEndpoint{0, address, 0, 0});
        sockaddr_in local{};
        socklen_t length = sizeof local;
        getsockname(handle->Socket, reinterpret_cast<sockaddr*>(&local), &length);
        endpoint = TEndpoint{0, address, ntohs(local.sin_port), 0};
        handle->OnReadable = [this](TCorvaneAsyncHandle* h) {
            uint8_t buffer[512];
            TEndpoint from;
            while (size_t n = h->ReceiveFrom(from, buffer, sizeof buffer)) {
                requests.emplace_back(buffer, buffer + n);
                if (onRequest)
                    onRequest(requests.back(), from);
            }
        };
    }
    TCorvaneAsyncUdp* handle;
    TEndpoint endpoint;
    std::vector<TBytes> requests;
    std::function<void(const TBytes&, const TEndpoint&)> onRequest;
};

// The captured nmbd reply with the transaction ID of the request, cut to length when given.
TBytes nmbdReply(const TBytes& request, size_t length = 0) {
    std::string bytes = TestSupport::ReadFile(TestSupport::SourceDir() +
                                              "/tests/net/fixtures/nmbd-node-status.bin");
    TBytes reply(bytes.begin(), bytes.end());
    reply[0] = request[0];
    reply[1] = request[1];
    if (length)
        reply.resize(length);
    return reply;
}

struct Finished {
    int calls = 0;
    bool hasReply = false;
    TCorvaneNetBiosResult result = nbrNone;
    std::string name;
    intptr_t tag = 0;
    uint64_t tick = 0;
};

} // namespace

TEST(CorvaneNetBiosAsyncTest, RepliesAreJudgedPerRequest) {
    TCorvaneAsyncEngine engine;
    FakeHost good(engine, "127.0.0.1"), stranger(engine, "127.0.0.2");
    const struct {
        const char* name;
        std::function<void(FakeHost&, const TBytes&, const TEndpoint&)> answer;
        bool hasReply;
        TCorvaneNetBiosResult result;
        const char* computer;
        bool untilDeadline;
    } cases[] = {
        {"nmbd reply",
         [](FakeHost& h, const TBytes& q, const TEndpoint& from) {
             TBytes r = nmbdReply(q);
             h.handle->SendTo(from, r.data(), r.size());
         },
         true, nbrOk, "NBHOST2", false},
        {"silent host", nullptr, false, nbrNone, "", true},
        {"56-byte reply is ignored",
         [](FakeHost& h, const TBytes& q, const TEndpoint& from) {
             TBytes r = nmbdReply(q, 56);
             h.handle->SendTo(from, r.data(), r.size());
         },
         false, nbrTooShort, "", true},
        {"error code ends at once",
         [](FakeHost& h, const TBytes& q, const TEndpoint& from) {
             TBytes r = nmbdReply(q);
             r[3] |= 0x02;
             h.handle->SendTo(from, r.data(), r.size());
         },
         false, nbrErrorCode, "", false},
        {"other transaction ID, then the real reply",
         [](FakeHost& h, const TBytes& q, const TEndpoint& from) {
             TBytes wrong = nmbdReply(q);
             wrong[1] ^= 0xFF;
             h.handle->SendTo(from, wrong.data(), wrong.size());
             TBytes r = nmbdReply(q);
             h.handle->SendTo(from, r.data(), r.size());
         },
         true, nbrOk, "NBHOST2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        good.requests.clear();
        good.onRequest = [&](const TBytes& q, const TEndpoint& from) {
            if (c.answer)
                c.answer(good, q, from);
        };
        TCorvaneNetBiosAsync client(&engine);
        client.Timeout = 200;
        Finished finished;
        client.OnReply = [&](TCorvaneNetBiosRequest* r) {
            ++finished.calls;
            finished.hasReply = r->HasReply();
            finished.result = r->ResultCode;
            finished.name = FindComputerName(r->Reply.Names);
            finished.tag = r->Tag;
            finished.tick = TickCount();
        };
        uint64_t start = TickCount();
        client.QueryNodeStatus(good.endpoint)->Tag = 7;
        PumpUntil(engine, client, [&] { return finished.calls > 0; });
        EXPECT_EQ(finished.calls, 1);
        EXPECT_EQ(finished.hasReply, c.hasReply);
        EXPECT_EQ(finished.result, c.result);
        EXPECT_EQ(finished.name, c.computer);
        EXPECT_EQ(finished.tag, 7);
        if (c.untilDeadline) {
            EXPECT_GE(finished.tick - start, 199u);
        }
        ASSERT_EQ(good.requests.size(), 1u);
        TBytes expected;
        BuildNodeStatusRequest(uint16_t((good.requests[0][0] << 8) | good.requests[0][1]),
                               expected);
        EXPECT_EQ(good.requests[0], expected);
        EXPECT_EQ(client.PendingCount(), 0);
    }

    // A reply with the right transaction ID from another address is ignored.
    TCorvaneNetBiosAsync client(&engine);
    client.Timeout = 200;
    Finished finished;
    client.OnReply = [&](TCorvaneNetBiosRequest* r) {
        ++finished.calls;
        finished.hasReply = r->HasReply();
    };
    good.onRequest = [&](const TBytes& q, const TEndpoint& from) {
        TBytes r = nmbdReply(q);
        stranger.handle->SendTo(from, r.data(), r.size());
    };
    client.QueryNodeStatus(good.endpoint);
    PumpUntil(engine, client, [&] { return finished.calls > 0; });
    EXPECT_EQ(finished.calls, 1);
    EXPECT_FALSE(finished.hasReply);
}

TEST(CorvaneNetBiosAsyncTest, ManyHostsAtOnceEachFinishOnce) {
    TCorvaneAsyncEngine engine;
    FakeHost host(engine, "127.0.0.1");
    host.onRequest = [&](const TBytes& q, const TEndpoint& from) {
        TBytes r = nmbdReply(q);
        host.handle->SendTo(from, r.data(), r.size());
    };
    TCorvaneNetBiosAsync client(&engine);
    client.MaxInFlight = 8;
    std::vector<int> calls(50);
    int replies = 0;
    client.OnReply = [&](TCorvaneNetBiosRequest* r) {
        ++calls[size_t(r->Tag)];
        replies += r->HasReply() ? 1 : 0;
    };
    for (int i = 0; i < 50; ++i)
        client.QueryNodeStatus(host.endpoint)->Tag = i;
    PumpUntil(engine, client, [&] { return client.PendingCount() == 0; });
    EXPECT_EQ(replies, 50);
    EXPECT_EQ(calls, std::vector<int>(50, 1));
    // Transaction IDs come from the random generator: 50 draws of 16 bits collide now and then
    // (about 2 % of runs), but a fixed or counting ID would give far fewer distinct values.
    std::set<uint16_t> ids;
    for (const TBytes& q : host.requests)
        ids.insert(uint16_t((q[0] << 8) | q[1]));
    EXPECT_GE(ids.size(), 45u);
}

// samba's nmbd on a namespace host; the client runs inside another host of the same LAN.
TEST(CorvaneNetBiosAsyncPeer, NodeStatusOfARealNmbd) {
    if (TestSupport::FindProgram("nmbd").empty())
        FAIL() << "nmbd not found (scripts/install-deps installs samba)";
    TestSupport::TNetnsLan lan;
    if (!lan.Start(2, 77)) {
        if (geteuid() != 0)
            GTEST_SKIP() << lan.Error;
        FAIL() << lan.Error;
    }
    TestSupport::TTempDir dir;
    for (const char* sub : {"lock", "state", "cache", "private", "run", "ncalrpc"})
        std::filesystem::create_directories(dir.File(sub));
    std::string config = "[global]\n   netbios name = NBPEER2\n   workgroup = LABGRP\n"
                         "   interfaces = eth0\n   bind interfaces only = yes\n"
                         "   disable netbios = no\n   local master = no\n"
                         "   preferred master = no\n   domain master = no\n"
                         "   wins support = no\n   dns proxy = no\n   logging = file\n"
                         "   log level = 1\n";
    for (const char* sub : {"lock", "state", "cache"})
        config += std::string("   ") + sub + " directory = " + dir.File(sub) + "\n";
    config += "   private dir = " + dir.File("private") +
              "\n   pid directory = " + dir.File("run") +
              "\n   ncalrpc dir = " + dir.File("ncalrpc") +
              "\n   log file = " + dir.File("log.%m") + "\n";
    TestSupport::WriteFile(dir.File("smb.conf"), config);
    TestSupport::TChildProcess nmbd(
        lan.ExecArgv(2, {TestSupport::FindProgram("nmbd"), "-F", "--no-process-group", "-s",
                         dir.File("smb.conf")}),
        dir.File("nmbd.out"));

    const std::string target = lan.Address(2);
    std::string result = lan.RunInside(1, [&] {
        std::string text;
        // nmbd needs a moment to register its names: ask until it answers.
        for (int attempt = 0; attempt < 20 && text.empty(); ++attempt) {
            TCorvaneAsyncEngine engine;
            TCorvaneNetBiosAsync client(&engine);
            client.Timeout = 300;
            client.OnReply = [&](TCorvaneNetBiosRequest* r) {
                if (!r->HasReply())
                    return;
                text = FindComputerName(r->Reply.Names) + "|" +
                       FindName(r->Reply.Names, 0x00, true) + "|" +
                       std::to_string(r->Reply.Names.size()) + "|" +
                       (HasUnitId(r->Reply) ? "unit" : "nounit");
            };
            client.QueryNodeStatus(TEndpoint{0, target, 137, 0});
            PumpUntil(engine, client, [&] { return client.PendingCount() == 0; });
        }
        return text;
    });
    nmbd.Stop();
    // Samba gives an all-zero unit ID.
    EXPECT_EQ(result, "NBPEER2|LABGRP|5|nounit") << TestSupport::ReadFile(dir.File("nmbd.out"));
}
