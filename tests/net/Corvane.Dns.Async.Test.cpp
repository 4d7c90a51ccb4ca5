#include "Corvane.Dns.Async.h"

#include "AsyncPump.h"
#include "Corvane.Sys.h"
#include "DnsmasqPeer.h"
#include "LoopbackSockets.h"
#include "NetnsLan.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Corvane::Dns::Protocol;
using namespace Corvane::Dns::Async;
using Corvane::Async::Request::TickCount;

namespace {

// A name server of the test's own on the client's engine: records every query with its
// arrival tick and answers through the test's handler.
struct FakeServer {
    struct Received {
        uint64_t tick;
        TCorvaneDnsMessage query;
        TEndpoint from;
    };
    explicit FakeServer(TCorvaneAsyncEngine& engine) {
        handle = engine.NewUdp();
        handle->Bind(loopback(0));
        port = localPort(handle->Socket);
        handle->OnReadable = [this](TCorvaneAsyncHandle* h) {
            uint8_t buffer[4096];
            TEndpoint from;
            while (size_t n = h->ReceiveFrom(from, buffer, sizeof buffer)) {
                Received r{TickCount(), {}, from};
                r.query.Decode(buffer, n);
                received.push_back(r);
                if (onQuery)
                    onQuery(received.back().query, from);
            }
        };
    }
    void send(const TCorvaneDnsMessage& message, const TEndpoint& to) {
        TBytes wire;
        message.Encode(wire);
        sendBytes(wire, to);
    }
    void sendBytes(const TBytes& wire, const TEndpoint& to) {
        ASSERT_EQ(handle->SendTo(to, wire.data(), wire.size()), wire.size());
    }
    TEndpoint endpoint() const { return loopback(port); }

    TCorvaneAsyncUdp* handle;
    uint16_t port;
    std::vector<Received> received;
    std::function<void(const TCorvaneDnsMessage&, const TEndpoint&)> onQuery;
};

// The answer a server gives: the query's ID and question, one PTR record.
TCorvaneDnsMessage answerTo(const TCorvaneDnsMessage& query, const std::string& target) {
    TCorvaneDnsMessage reply;
    reply.Id = query.Id;
    reply.Flags.QR = true;
    reply.Questions = query.Questions;
    TCorvaneDnsRecord ptr;
    ptr.Name = query.Questions.empty() ? "" : query.Questions[0].Name;
    ptr.Type = kDnsTypePTR;
    ptr.Class = 1;
    ptr.Ttl = 60;
    for (const std::string& label : NameToLabels(target)) {
        ptr.RData.push_back(uint8_t(label.size()));
        ptr.RData.insert(ptr.RData.end(), label.begin(), label.end());
    }
    ptr.RData.push_back(0);
    reply.Answers.push_back(ptr);
    return reply;
}

struct Outcome {
    int answers = 0;
    int failures = 0;
    bool answered = false;
    std::string error;
    uint8_t kind = 0;
    std::vector<std::string> targets;
    bool truncated = false;
    bool hadFirstAnswer = false;
    uint8_t rcode = 0;
    int replyCount = 0;
    bool conflict = false;
    bool done() const { return answers + failures > 0; }
};

void watch(TCorvaneDnsAsync& client, Outcome& outcome) {
    client.OnAnswer = [&outcome](TCorvaneDnsRequest* request) {
        ++outcome.answers;
        outcome.answered = request->IsAnswered();
        outcome.replyCount = request->ReplyCount;
        outcome.conflict = request->Conflict;
        TCorvaneDnsMessage* reply = request->GetFirstAnswer();
        outcome.hadFirstAnswer = reply != nullptr;
        if (!reply)
            return;
        outcome.truncated = reply->Flags.TC;
        outcome.rcode = reply->Rcode;
        for (const TCorvaneDnsRecord& record : reply->Answers) {
            if (!record.Target.empty())
                outcome.targets.push_back(record.Target);
            if (!record.Address.empty())
                outcome.targets.push_back(record.Address);
            for (const std::string& text : record.Texts)
                outcome.targets.push_back(text);
        }
    };
    client.OnFailure = [&outcome](TCorvaneDnsRequest* request) {
        ++outcome.failures;
        outcome.error = request->ErrorText;
        outcome.kind = request->ErrorKind;
    };
}

} // namespace

TEST(CorvaneDnsAsyncTest, SilentServersAreTriedInTurnThenTheQueryFails) {
    TCorvaneAsyncEngine engine;
    FakeServer first(engine), second(engine);
    TCorvaneDnsAsync client(&engine, dmUnicast);
    client.Timeout = 150;
    client.AddServer(first.endpoint());
    client.AddServer(second.endpoint());
    Outcome outcome;
    watch(client, outcome);
    const uint64_t start = TickCount();
    client.Query("20.1.168.192.in-addr.arpa", kDnsTypePTR, 1);
    PumpUntil(engine, client, [&] { return outcome.done(); });

    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error, "DNS: no reply from 2 server(s) after 2 attempt(s)");
    EXPECT_EQ(outcome.kind, kDnsFailNoReply);
    ASSERT_EQ(first.received.size(), 2u);
    ASSERT_EQ(second.received.size(), 2u);
    std::vector<uint64_t> ticks = {first.received[0].tick, first.received[1].tick,
                                   second.received[0].tick, second.received[1].tick};
    // Never before the earlier attempt's deadline. Counted from the query, not between
    // arrivals: a busy machine can read one datagram late and the next on time.
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - start, 150u * i) << i;
    // Every attempt goes out from a fresh socket.
    EXPECT_NE(first.received[0].from.Port, first.received[1].from.Port);
    const TCorvaneDnsMessage& query = first.received[0].query;
    EXPECT_TRUE(query.Flags.RD);
    EXPECT_FALSE(query.Flags.QR);
    ASSERT_EQ(query.Questions.size(), 1u);
    EXPECT_EQ(query.Questions[0].Name, "20.1.168.192.in-addr.arpa");
    EXPECT_EQ(query.Questions[0].Type, kDnsTypePTR);
    EXPECT_EQ(client.PendingCount(), 0);
}

TEST(CorvaneDnsAsyncTest, RepliesFromOtherSendersOrWithOtherIdsAreIgnored) {
    TCorvaneAsyncEngine engine;
    FakeServer server(engine), stranger(engine);
    TCorvaneDnsAsync client(&engine, dmUnicast);
    client.Timeout = 2000;
    client.AddServer(server.endpoint());
    Outcome outcome;
    watch(client, outcome);
    bool forgedSent = false;
    server.onQuery = [&](const TCorvaneDnsMessage& query, const TEndpoint& from) {
        // Right ID and question from another port; the right question with another ID; a
        // reply that does not decode; then the real answer.
        stranger.send(answerTo(query, "forged.example"), from);
        TCorvaneDnsMessage otherId = answerTo(query, "other-id.example");
        otherId.Id = uint16_t(query.Id + 1);
        server.send(otherId, from);
        TCorvaneDnsMessage notAReply = answerTo(query, "not-a-reply.example");
        notAReply.Flags.QR = false;
        server.send(notAReply, from);
        TBytes loop = {uint8_t(query.Id >> 8),
                       uint8_t(query.Id),
                       0x80,
                       0,
                       0,
                       1,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0xC0,
                       0x0C,
                       0,
                       12,
                       0,
                       1};
        server.sendBytes(loop, from);
        forgedSent = true;
        server.send(answerTo(query, "real.example"), from);
    };
    client.Query("1.0.0.10.in-addr.arpa", kDnsTypePTR, 1);
    PumpUntil(engine, client, [&] { return outcome.done(); });
    ASSERT_TRUE(forgedSent);
    ASSERT_EQ(outcome.answers, 1);
    EXPECT_EQ(outcome.targets, std::vector<std::string>{"real.example"});
    EXPECT_EQ(server.received.size(), 1u);
}

TEST(CorvaneDnsAsyncTest, BadSettingsFailWithoutSending) {
    TCorvaneAsyncEngine engine;
    FakeServer server(engine);
    const struct {
        const char* name;
        std::function<void(TCorvaneDnsAsync&)> setup;
        std::string query;
        const char* error;
    } cases[] = {
        {"no server", [](TCorvaneDnsAsync&) {}, "a.example", "DNS: no server configured"},
        {"timeout 0",
         [&](TCorvaneDnsAsync& c) {
             c.AddServer(server.endpoint());
             c.Timeout = 0;
         },
         "a.example", "DNS: Timeout must be positive, not 0"},
        {"connect timeout",
         [&](TCorvaneDnsAsync& c) {
             c.AddServer(server.endpoint());
             c.ConnectTimeout = -5;
         },
         "a.example", "DNS: ConnectTimeout must be positive when TcpFallback is on, not -5"},
        {"bad name", [&](TCorvaneDnsAsync& c) { c.AddServer(server.endpoint()); }, "a..example",
         "DNS name \"a..example\" has an empty or over-long label"},
        {"IPv6 group without interface",
         [](TCorvaneDnsAsync& c) {
             c.AddServer(TEndpoint{1, "ff02::1:3", 5355, 0});
         },
         "a.example", "DNS: the group ff02::1:3 needs InterfaceIndex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneDnsAsync client(&engine, dmUnicast);
        c.setup(client);
        Outcome outcome;
        watch(client, outcome);
        client.Query(c.query, kDnsTypeA, 1)->Tag = 42;
        client.Service(TickCount());
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.kind, kDnsFailQuery);
        EXPECT_EQ(client.PendingCount(), 0);
    }
    engine.Poll(0);
    EXPECT_TRUE(server.received.empty());

    // Such a failure is delivered even while the in-flight limit is taken.
    TCorvaneDnsAsync client(&engine, dmUnicast);
    client.AddServer(server.endpoint());
    client.MaxInFlight = 1;
    Outcome outcome;
    watch(client, outcome);
    client.Query("busy.example", kDnsTypeA, 1);
    client.Timeout = 0;
    client.Query("late.example", kDnsTypeA, 1);
    client.Service(TickCount());
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error, "DNS: Timeout must be positive, not 0");
    EXPECT_EQ(client.PendingCount(), 1);
}

TEST(CorvaneDnsAsyncTest, MulticastModesEndAnsweredWithoutReplies) {
    TCorvaneAsyncEngine engine;
    FakeServer responder(engine);
    {
        // mDNS to one host: nobody answers.
        TCorvaneDnsAsync client(&engine, dmMdns);
        client.Timeout = 200;
        client.AddServer(responder.endpoint());
        Outcome outcome;
        watch(client, outcome);
        client.Query("printer.local", kDnsTypeA, 1);
        PumpUntil(engine, client, [&] { return outcome.done(); });
        EXPECT_EQ(outcome.answers, 1);
        EXPECT_TRUE(outcome.answered);
        EXPECT_FALSE(outcome.hadFirstAnswer);
        ASSERT_EQ(responder.received.size(), 1u);
        const TCorvaneDnsMessage& query = responder.received[0].query;
        EXPECT_TRUE(query.Questions[0].UnicastResponse);
        EXPECT_FALSE(query.Flags.RD);
    }
    responder.received.clear();
    {
        // LLMNR: three datagrams spread over the attempt, then answered without replies.
        TCorvaneDnsAsync client(&engine, dmLlmnr);
        client.Servers.clear();
        client.AddServer(responder.endpoint());
        client.Timeout = 600;
        Outcome outcome;
        watch(client, outcome);
        uint64_t start = TickCount();
        client.Query("host1", kDnsTypeA, 1);
        PumpUntil(engine, client, [&] { return outcome.done(); });
        uint64_t end = TickCount();
        EXPECT_EQ(outcome.answers, 1);
        EXPECT_FALSE(outcome.hadFirstAnswer);
        ASSERT_EQ(responder.received.size(), 3u);
        EXPECT_GE(responder.received[1].tick - start, 199u);
        EXPECT_GE(responder.received[2].tick - start, 399u);
        EXPECT_GE(end - start, 599u);
        // All three come from the one socket of the attempt.
        EXPECT_EQ(responder.received[0].from, responder.received[2].from);
    }
}

TEST(CorvaneDnsAsyncTest, MdnsAndLlmnrRepliesAreCheckedAgainstTheirSource) {
    TCorvaneAsyncEngine engine;
    FakeServer responder(engine), other(engine);
    {
        TCorvaneDnsAsync client(&engine, dmMdns);
        client.Timeout = 1000;
        client.MaxReplies = 1;
        client.AddServer(responder.endpoint());
        Outcome outcome;
        watch(client, outcome);
        responder.onQuery = [&](const TCorvaneDnsMessage& query, const TEndpoint& from) {
            other.send(answerTo(query, "from-elsewhere.local"), from);
            TCorvaneDnsMessage wrongId = answerTo(query, "wrong-id.local");
            wrongId.Id = uint16_t(query.Id ^ 0x5555);
            responder.send(wrongId, from);
            responder.send(answerTo(query, "printer.local"), from);
        };
        client.Query("4.10.18.198.in-addr.arpa", kDnsTypePTR, 1);
        PumpUntil(engine, client, [&] { return outcome.done(); });
        EXPECT_EQ(outcome.targets, std::vector<std::string>{"printer.local"});
    }
    {
        TCorvaneDnsAsync client(&engine, dmLlmnr);
        client.Servers.clear();
        client.AddServer(responder.endpoint());
        client.SendsPerAttempt = 1;
        client.Timeout = 300;
        client.MaxReplies = 2;
        std::vector<TEndpoint> checked;
        client.IsOnLink = [&](const TEndpoint& source) {
            checked.push_back(source);
            return source.Port == responder.port;
        };
        Outcome outcome;
        watch(client, outcome);
        responder.onQuery = [&](const TCorvaneDnsMessage& query, const TEndpoint& from) {
            other.send(answerTo(query, "off-link"), from);
            TCorvaneDnsMessage conflict = answerTo(query, "first");
            conflict.Flags.AA = true; // the C bit
            responder.send(conflict, from);
            responder.send(answerTo(query, "second"), from);
        };
        client.Query("host1", kDnsTypeA, 1);
        PumpUntil(engine, client, [&] { return outcome.done(); });
        EXPECT_EQ(outcome.answers, 1);
        EXPECT_EQ(outcome.replyCount, 2);
        EXPECT_TRUE(outcome.conflict);
        EXPECT_EQ(outcome.targets, std::vector<std::string>{"first"});
        EXPECT_EQ(checked.size(), 3u);
    }
}

TEST(CorvaneDnsAsyncTest, ShortTcpFrameFailsTheQuery) {
    TCorvaneAsyncEngine engine;
    FakeServer server(engine);
    // A TCP listener on the same port number as the UDP server.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server.port);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(listener);
        GTEST_SKIP() << "the UDP port's TCP twin is taken";
    }
    ASSERT_EQ(listen(listener, 1), 0);
    std::thread tcpServer([listener] {
        int peer = accept(listener, nullptr, nullptr);
        if (peer < 0)
            return;
        uint8_t query[512];
        recv(peer, query, sizeof query, 0);
        const uint8_t frame[] = {0, 8, 1, 2, 3, 4, 5, 6, 7, 8};
        send(peer, frame, sizeof frame, MSG_NOSIGNAL);
        close(peer);
    });
    TCorvaneDnsAsync client(&engine, dmUnicast);
    client.AddServer(server.endpoint());
    Outcome outcome;
    watch(client, outcome);
    server.onQuery = [&](const TCorvaneDnsMessage& query, const TEndpoint& from) {
        TCorvaneDnsMessage truncated = answerTo(query, "cut.example");
        truncated.Flags.TC = true;
        server.send(truncated, from);
    };
    client.Query("big.example", kDnsTypeTXT, 1);
    PumpUntil(engine, client, [&] { return outcome.done(); });
    tcpServer.join();
    close(listener);
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error, "DNS: TCP reply framed as 8 bytes, shorter than a header");
    EXPECT_EQ(outcome.kind, kDnsFailTcpReply);
}

// --- against dnsmasq ---

class CorvaneDnsAsyncPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_peer = new TestSupport::TDnsmasqPeer;
        std::vector<std::string> config = {"local=/lab.test/", "local=/10.18.198.in-addr.arpa/",
                                           "local=/8.b.d.0.1.0.0.2.ip6.arpa/"};
        // Enough TXT strings for an answer far over 512 bytes.
        for (int i = 0; i < 24; ++i)
            config.push_back("txt-record=big.lab.test,\"" + textNumber(i) + "\"");
        bool up = s_peer->Start(
            {"198.18.10.3 h3.lab.test", "198.18.10.4 h4.lab.test", "2001:db8::33 pc-33.lab.test"},
            config, "h3.lab.test");
        if (!up)
            s_error = s_peer->Error;
    }
    static void TearDownTestSuite() {
        delete s_peer;
        s_peer = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_error.empty()) << s_error; }
    static std::string textNumber(int i) {
        return "string-" + std::to_string(i) + "-" + std::string(40, char('a' + i % 26));
    }

    static TestSupport::TDnsmasqPeer* s_peer;
    static std::string s_error;
};
TestSupport::TDnsmasqPeer* CorvaneDnsAsyncPeer::s_peer = nullptr;
std::string CorvaneDnsAsyncPeer::s_error;

TEST_F(CorvaneDnsAsyncPeer, ResolvesPtrAndForwardNames) {
    TCorvaneAsyncEngine engine;
    TCorvaneDnsAsync client(&engine, dmUnicast);
    client.AddServer(loopback(s_peer->Port()));
    std::map<intptr_t, Outcome> outcomes;
    client.OnAnswer = [&](TCorvaneDnsRequest* r) {
        Outcome& o = outcomes[r->Tag];
        ++o.answers;
        TCorvaneDnsMessage* reply = r->GetFirstAnswer();
        ASSERT_NE(reply, nullptr);
        o.rcode = reply->Rcode;
        int ptr = FindRecordOfType(reply->Answers, kDnsTypePTR, 0);
        int a = FindRecordOfType(reply->Answers, kDnsTypeA, 0);
        int aaaa = FindRecordOfType(reply->Answers, kDnsTypeAAAA, 0);
        for (int index : {ptr, a, aaaa})
            if (index >= 0)
                o.targets.push_back(reply->Answers[size_t(index)].Target +
                                    reply->Answers[size_t(index)].Address);
    };
    client.OnFailure = [&](TCorvaneDnsRequest* r) { outcomes[r->Tag].error = r->ErrorText; };
    const struct {
        std::string name;
        uint16_t type;
        std::vector<std::string> targets;
        uint8_t rcode;
    } cases[] = {
        {ReverseName("198.18.10.3"), kDnsTypePTR, {"h3.lab.test"}, 0},
        {ReverseName("2001:db8::33"), kDnsTypePTR, {"pc-33.lab.test"}, 0},
        {"H4.Lab.Test", kDnsTypeA, {"198.18.10.4"}, 0},
        {"pc-33.lab.test", kDnsTypeAAAA, {"2001:db8::33"}, 0},
        {"nosuch.lab.test", kDnsTypeA, {}, 3},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        client.Query(cases[i].name, cases[i].type, 1)->Tag = intptr_t(i);
    PumpUntil(engine, client, [&] { return client.PendingCount() == 0; });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Outcome& o = outcomes[intptr_t(i)];
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.answers, 1);
        EXPECT_EQ(o.targets, cases[i].targets);
        EXPECT_EQ(o.rcode, cases[i].rcode);
    }
}

TEST_F(CorvaneDnsAsyncPeer, TruncatedAnswerIsRepeatedOverTcp) {
    std::vector<std::string> expected;
    for (int i = 0; i < 24; ++i)
        expected.push_back(textNumber(i));
    for (bool fallback : {true, false}) {
        SCOPED_TRACE(fallback ? "TCP fallback" : "no fallback");
        TCorvaneAsyncEngine engine;
        TCorvaneDnsAsync client(&engine, dmUnicast);
        client.TcpFallback = fallback;
        client.AddServer(loopback(s_peer->Port()));
        Outcome outcome;
        watch(client, outcome);
        client.Query("big.lab.test", kDnsTypeTXT, 1);
        PumpUntil(engine, client, [&] { return outcome.done(); });
        ASSERT_EQ(outcome.answers, 1) << outcome.error;
        EXPECT_EQ(outcome.truncated, !fallback);
        std::vector<std::string> texts = outcome.targets;
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        if (fallback)
            EXPECT_EQ(texts, sorted);
        else
            EXPECT_LT(texts.size(), sorted.size());
    }
}

// --- multicast on a namespace LAN ---

namespace {

// Answers LLMNR (224.0.0.252:5355) and mDNS (224.0.0.251:5353) queries on the far host with a
// PTR record naming "far.local", and logs the port, TTL and unicast-response bit of each query.
const char* const kMulticastResponder = R"(
import socket, select, sys
me, log, ready = sys.argv[1], open(sys.argv[2], "a", buffering=1), sys.argv[3]
socks = []
for group, port in (("224.0.0.252", 5355), ("224.0.0.251", 5353)):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((group, port))
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                 socket.inet_aton(group) + socket.inet_aton(me))
    s.setsockopt(socket.IPPROTO_IP, getattr(socket, "IP_RECVTTL", 12), 1)
    socks.append((s, port))
open(ready, "w").close()
target = b"\x03far\x05local\x00"
while True:
    r, _, _ = select.select([s for s, _ in socks], [], [])
    for s, port in socks:
        if s not in r:
            continue
        q, anc, _, src = s.recvmsg(2048, 64)
        ttl = [c[2][0] for c in anc if c[1] == socket.IP_TTL]
        end = q.index(b"\x00", 12) + 5
        log.write("%d %s %d\n" % (port, ttl[0] if ttl else -1, (q[end - 2] & 0x80) >> 7))
        answer = b"\xc0\x0c\x00\x0c\x00\x01\x00\x00\x00\x1e" + len(target).to_bytes(2, "big") + target
        reply = q[0:2] + b"\x84\x00\x00\x01\x00\x01\x00\x00\x00\x00" + q[12:end] + answer
        reply = reply[:2] + b"\x80\x00" + reply[4:]
        s2 = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s2.bind((me, 0 if port == 5355 else 5353))
        s2.sendto(reply, src)
        s2.close()
)";

} // namespace

TEST(CorvaneDnsMulticastPeer, LlmnrAndMdnsQueriesLeaveOnTheBoundInterface) {
    TestSupport::TNetnsLan lan;
    if (!lan.Start(2, 63)) {
        if (geteuid() != 0)
            GTEST_SKIP() << lan.Error;
        FAIL() << lan.Error;
    }
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("responder.py"), kMulticastResponder);
    TestSupport::TChildProcess responder(
        lan.ExecArgv(2, {"/usr/bin/python3", dir.File("responder.py"), lan.Address(2),
                         dir.File("queries.log"), dir.File("ready")}),
        dir.File("responder.out"));
    TestSupport::WaitUntil(
        [&] { return std::filesystem::exists(dir.File("ready")) || !responder.Running(); });
    ASSERT_TRUE(std::filesystem::exists(dir.File("ready")))
        << TestSupport::ReadFile(dir.File("responder.out"));

    const std::string bindAddress = lan.Address(1);
    std::string result = lan.RunInside(1, [&] {
        std::string out;
        for (TCorvaneDnsMode mode : {dmLlmnr, dmMdns}) {
            TCorvaneAsyncEngine engine;
            TCorvaneDnsAsync client(&engine, mode);
            client.BindAddress = bindAddress;
            if (mode == dmMdns)
                client.AddServer(TEndpoint{0, "224.0.0.251", 5353, 0});
            client.MaxReplies = 1;
            Outcome outcome;
            watch(client, outcome);
            client.Query("2.63.18.198.in-addr.arpa", kDnsTypePTR, 1);
            PumpUntil(engine, client, [&] { return outcome.done(); });
            out += std::to_string(outcome.answers) + ":" +
                   (outcome.targets.empty() ? "-" : outcome.targets[0]) + ":" + outcome.error + ";";
        }
        return out;
    });
    responder.Stop();
    EXPECT_EQ(result, "1:far.local:;1:far.local:;");
    // Both went out with TTL 1; only the mDNS query asks for a unicast answer.
    EXPECT_EQ(TestSupport::ReadFile(dir.File("queries.log")), "5355 1 0\n5353 1 1\n");
}
