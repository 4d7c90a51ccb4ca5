#include "Corvane.Snmp.Async.h"

#include "AsyncPump.h"
#include "LoopbackSockets.h"
#include "SnmpFakeAgent.h"
#include "SnmpsimPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

using Corvane::Async::Request::TickCount;

namespace {

const char* const kSysName = "1.3.6.1.2.1.1.5.0";
const char* const kBaseNumPorts = "1.3.6.1.2.1.17.1.2.0";
const char* const kUnknownEngineIds = "1.3.6.1.6.3.15.1.1.4.0";

// What the handlers saw of one request.
struct Seen {
    int responses = 0;
    int failures = 0;
    TCorvaneSnmpOutcome status = soOk;
    std::string message;
    int32_t errorStatus = 0;
    bool hasReply = false;
    TCorvaneSnmpVarBindArray varbinds;
    uint64_t tick = 0;
    int calls() const { return responses + failures; }
};

void watch(TCorvaneSnmpAsync& client, std::map<intptr_t, Seen>& seen) {
    auto record = [&seen](TCorvaneSnmpRequest* r, bool response) {
        Seen& s = seen[r->Tag];
        (response ? s.responses : s.failures)++;
        s.status = r->Status;
        s.message = r->Message;
        s.hasReply = r->HasReply();
        s.errorStatus = r->HasReply() ? r->GetErrorStatus() : -1;
        r->GetReplyVarBinds(s.varbinds);
        s.tick = TickCount();
    };
    client.OnResponse = [record](TCorvaneSnmpRequest* r) { record(r, true); };
    client.OnFailure = [record](TCorvaneSnmpRequest* r) { record(r, false); };
}

TBytes report(const TCorvaneSnmpMessage& request, const std::string& oid) {
    TCorvaneSnmpMessage reply;
    reply.Version = svV3;
    reply.MsgId = request.MsgId;
    reply.PduType = pduReport;
    reply.RequestId = request.RequestId;
    reply.EngineId = {0x80, 0x00, 0x1f, 0x88, 0x04, 't', 'e', 's', 't'};
    reply.EngineBoots = 3;
    reply.EngineTime = 1000;
    reply.UserName = request.UserName;
    reply.ContextEngineId = reply.EngineId;
    reply.AddVarBind(oid, kSnmpTagCounter32, {1});
    TBytes bytes;
    uint64_t salt = 0;
    Corvane::Snmp::Usm::BuildV3Request(bytes, reply, TCorvaneSnmpUsmKeys{}, salt, false);
    return bytes;
}

} // namespace

TEST(CorvaneSnmpAsyncTest, SilentAgentGetsRetriesPerPhase) {
    TFakeAgent agent([](const TCorvaneSnmpMessage&) { return std::vector<TFakeReply>{}; });
    const struct {
        int32_t retries;
        size_t datagrams;
        const char* attempts;
    } cases[] = {{2, 2, "2"}, {1, 1, "1"}, {0, 1, "1"}, {3, 3, "3"}};
    size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retries);
        TCorvaneAsyncEngine engine;
        TCorvaneSnmpAsync client(&engine);
        client.Timeout = 100;
        client.Retries = c.retries;
        std::map<intptr_t, Seen> seen;
        watch(client, seen);
        uint64_t start = TickCount();
        client.QueueGet(loopback(agent.Port()), kSysName);
        PumpUntil(engine, client, [&] { return seen[0].calls() > 0; });
        ASSERT_EQ(seen[0].failures, 1);
        EXPECT_EQ(seen[0].status, soTimeout);
        EXPECT_EQ(seen[0].message, std::string("SNMP: no response from 127.0.0.1 after ") +
                                       c.attempts + " attempt(s)");
        EXPECT_GE(seen[0].tick - start, 100 * c.datagrams - 1);
        std::vector<TCorvaneSnmpMessage> requests = agent.Requests();
        ASSERT_EQ(requests.size() - before, c.datagrams);
        for (size_t i = before; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].RequestId, requests[before].RequestId); // resent as it was
            EXPECT_EQ(requests[i].Community, "public");
        }
        before = requests.size();
    }
}

TEST(CorvaneSnmpAsyncTest, OnlyTheTargetsMatchingReplyCounts) {
    int requestsSeen = 0;
    TFakeAgent agent([&](const TCorvaneSnmpMessage& request) {
        ++requestsSeen;
        TCorvaneSnmpVarBindArray value = {{kSysName, kSnmpTagOctetString, {'o', 'k'}}};
        TCorvaneSnmpVarBindArray forged = {{kSysName, kSnmpTagOctetString, {'b', 'a', 'd'}}};
        TCorvaneSnmpMessage otherId = request;
        otherId.RequestId ^= 0x1234;
        return std::vector<TFakeReply>{
            {TFakeAgent::Response(request, forged), true}, // right ID, other address
            {TFakeAgent::Response(otherId, forged)},       // other request-id
            {TBytes{0x30, 0x03, 0x02, 0x01}},              // cut short
            {TFakeAgent::Response(request, value)},
        };
    });
    TCorvaneAsyncEngine engine;
    TCorvaneSnmpAsync client(&engine);
    std::map<intptr_t, Seen> seen;
    watch(client, seen);
    client.QueueGet(loopback(agent.Port()), kSysName);
    PumpUntil(engine, client, [&] { return seen[0].calls() > 0; });
    ASSERT_EQ(seen[0].responses, 1);
    ASSERT_EQ(seen[0].varbinds.size(), 1u);
    EXPECT_EQ(seen[0].varbinds[0].Value, (TBytes{'o', 'k'}));
    EXPECT_EQ(seen[0].status, soOk);
    EXPECT_EQ(seen[0].message, "");
    EXPECT_EQ(requestsSeen, 1);
}

TEST(CorvaneSnmpAsyncTest, BadSettingsFailAtTheNextServiceWithoutSending) {
    TFakeAgent agent([](const TCorvaneSnmpMessage&) { return std::vector<TFakeReply>{}; });
    const struct {
        const char* name;
        std::function<void(TCorvaneSnmpAsync&)> setup;
        TCorvaneSnmpPduType pdu;
        const char* message;
    } cases[] = {
        {"timeout 0", [](TCorvaneSnmpAsync& c) { c.Timeout = 0; }, pduGet,
         "SNMP: Timeout must be positive, not 0 -- 0 does not mean \"wait forever\""},
        {"GetBulk over v1", [](TCorvaneSnmpAsync& c) { c.Version = svV1; }, pduGetBulk,
         "SNMP: GetBulkRequest needs SNMPv2c or v3"},
        {"privacy without authentication",
         [](TCorvaneSnmpAsync& c) {
             c.Version = svV3;
             c.UserName = "u";
             c.PrivProtocol = sptAes128;
             c.PrivPassword = "privpass";
         },
         pduGet, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneAsyncEngine engine;
        TCorvaneSnmpAsync client(&engine);
        client.MaxInFlight = 1;
        std::map<intptr_t, Seen> seen;
        watch(client, seen);
        client.QueueGet(loopback(agent.Port()), kSysName)->Tag = 1; // takes the only place
        c.setup(client);
        client.QueueRequest(loopback(agent.Port()), c.pdu, {kSysName})->Tag = 2;
        client.Service(TickCount());
        ASSERT_EQ(seen[2].failures, 1);
        EXPECT_EQ(seen[2].status, soMalformed);
        if (c.message)
            EXPECT_EQ(seen[2].message, c.message);
        else
            EXPECT_FALSE(seen[2].message.empty());
        EXPECT_FALSE(seen[2].hasReply);
        EXPECT_EQ(seen[1].calls(), 0);
    }
}

TEST(CorvaneSnmpAsyncTest, UnknownEngineReportRediscoversOnce) {
    TFakeAgent agent([](const TCorvaneSnmpMessage& request) {
        return std::vector<TFakeReply>{{report(request, kUnknownEngineIds)}};
    });
    TCorvaneAsyncEngine engine;
    TCorvaneSnmpAsync client(&engine);
    client.Version = svV3;
    client.UserName = "noauth";
    std::map<intptr_t, Seen> seen;
    watch(client, seen);
    client.QueueGet(loopback(agent.Port()), kSysName);
    PumpUntil(engine, client, [&] { return seen[0].calls() > 0; });
    ASSERT_EQ(seen[0].failures, 1);
    EXPECT_EQ(seen[0].status, soUnknownEngineId);
    EXPECT_EQ(seen[0].message, "agent reported " +
                                   Corvane::Snmp::Usm::OutcomeText(soUnknownEngineId) + " (" +
                                   kUnknownEngineIds + ")");
    // Discovery, request, rediscovery, request.
    std::vector<TCorvaneSnmpMessage> requests = agent.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const bool withEngine[] = {false, true, false, true};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(!requests[i].EngineId.empty(), withEngine[i]);
    }
    EXPECT_EQ(requests[1].EngineBoots, 3);
    EXPECT_EQ(requests[1].UserName, "noauth");
    EXPECT_NE(requests[1].MsgId, requests[3].MsgId);
}

// --- against snmpsim ---

class CorvaneSnmpAsyncPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_sim = new TestSupport::TSnmpsimPeer;
        const std::string system = "1.3.6.1.2.1.1.3.0|67|8640000\n1.3.6.1.2.1.1.5.0|4|sw-lab-1\n";
        s_sim->AddFile("public.snmprec", system + "1.3.6.1.2.1.17.1.2.0|2|8\n");
        s_sim->AddFile("public@10.snmprec", system + "1.3.6.1.2.1.17.1.2.0|2|5\n");
        s_sim->AddFile("public@20.snmprec", system + "1.3.6.1.2.1.17.1.2.0|2|4\n");
        std::vector<std::string> users = {
            "--v3-user=sha512-aes256",    "--v3-auth-key=authpass-sha512",
            "--v3-auth-proto=SHA512",     "--v3-priv-key=privpass-aes256",
            "--v3-priv-proto=AES256",     "--v3-user=sha-nopriv",
            "--v3-auth-key=authpass-sha", "--v3-auth-proto=SHA"};
        if (!s_sim->Start({}, {{"1.3.6.1.6.1.1.0", "public"}, {"vlan-20", "public@20"}}, users,
                          "public"))
            s_error = s_sim->Error;
    }
    static void TearDownTestSuite() {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_error.empty()) << s_error; }

    static TestSupport::TSnmpsimPeer* s_sim;
    static std::string s_error;
};
TestSupport::TSnmpsimPeer* CorvaneSnmpAsyncPeer::s_sim = nullptr;
std::string CorvaneSnmpAsyncPeer::s_error;

TEST_F(CorvaneSnmpAsyncPeer, FiveHundredGetsOnOneThreadWithALimit) {
    TCorvaneAsyncEngine engine;
    TCorvaneSnmpAsync client(&engine);
    client.MaxInFlight = 32;
    client.Timeout = 3000;
    std::map<intptr_t, Seen> seen;
    watch(client, seen);
    int32_t mostInFlight = 0;
    auto countInFlight = [&] {
        int32_t inFlight = 0;
        for (const auto& r : client.Requests)
            inFlight += (r->Admitted && !r->Finished) ? 1 : 0;
        mostInFlight = std::max(mostInFlight, inFlight);
    };
    for (int i = 0; i < 500; ++i)
        client.QueueGet(loopback(s_sim->Port()), i % 2 ? kSysName : kBaseNumPorts)->Tag = i;
    PumpUntil(
        engine, client,
        [&] {
            countInFlight();
            return client.PendingCount() == 0;
        },
        60000);
    EXPECT_LE(mostInFlight, 32);
    EXPECT_EQ(mostInFlight, 32);
    ASSERT_EQ(seen.size(), 500u);
    for (int i = 0; i < 500; ++i) {
        SCOPED_TRACE(i);
        const Seen& s = seen[i];
        ASSERT_EQ(s.responses, 1) << s.message;
        EXPECT_EQ(s.failures, 0);
        ASSERT_EQ(s.varbinds.size(), 1u);
        if (i % 2)
            EXPECT_EQ(s.varbinds[0].ToText(), "sw-lab-1");
        else
            EXPECT_EQ(s.varbinds[0].AsInt64(-1), 8);
    }
}

TEST_F(CorvaneSnmpAsyncPeer, CommunityPerVlanReachesItsOwnData) {
    TCorvaneAsyncEngine engine;
    TCorvaneSnmpAsync client(&engine);
    client.Timeout = 300;
    client.Retries = 1;
    std::map<intptr_t, Seen> seen;
    watch(client, seen);
    for (int vlan : {10, 20, 30}) {
        client.Community = "public@" + std::to_string(vlan);
        client.QueueGet(loopback(s_sim->Port()), kBaseNumPorts)->Tag = vlan;
    }
    client.Version = svV1;
    client.Community = "public";
    client.QueueGet(loopback(s_sim->Port()), "1.3.6.1.2.1.1.99.0")->Tag = 1;
    PumpUntil(engine, client, [&] { return client.PendingCount() == 0; });
    ASSERT_EQ(seen[10].responses, 1);
    EXPECT_EQ(seen[10].varbinds[0].AsInt64(-1), 5);
    ASSERT_EQ(seen[20].responses, 1);
    EXPECT_EQ(seen[20].varbinds[0].AsInt64(-1), 4);
    // No data file for VLAN 30: the agent stays silent.
    EXPECT_EQ(seen[30].failures, 1);
    EXPECT_EQ(seen[30].status, soTimeout);
    EXPECT_EQ(seen[30].message, "SNMP: no response from 127.0.0.1 after 1 attempt(s)");
    // A v1 Get of a missing object is answered with noSuchName.
    ASSERT_EQ(seen[1].responses, 1);
    EXPECT_TRUE(seen[1].hasReply);
    EXPECT_EQ(seen[1].errorStatus, 2);
    EXPECT_EQ(seen[1].status, soErrorStatus);
    EXPECT_EQ(seen[1].message, "agent returned noSuchName");
}

TEST_F(CorvaneSnmpAsyncPeer, Version3RequestsDiscoverAndAuthenticate) {
    TCorvaneAsyncEngine engine;
    TCorvaneSnmpAsync client(&engine);
    client.Version = svV3;
    std::map<intptr_t, Seen> seen;
    watch(client, seen);
    client.UserName = "sha512-aes256";
    client.AuthProtocol = satSha512;
    client.AuthPassword = "authpass-sha512";
    client.PrivProtocol = sptAes256;
    client.PrivPassword = "privpass-aes256";
    client.QueueGet(loopback(s_sim->Port()), kSysName)->Tag = 1;
    TBytes firstKey = client.AuthMasterKey;
    client.ContextName = "vlan-20";
    client.QueueGet(loopback(s_sim->Port()), kBaseNumPorts)->Tag = 2;
    EXPECT_EQ(client.AuthMasterKey, firstKey);
    client.PrivPassword = "wrong-privpass";
    client.Timeout = 300;
    client.Retries = 1;
    client.QueueGet(loopback(s_sim->Port()), kSysName)->Tag = 3;
    client.UserName = "sha-nopriv";
    client.AuthProtocol = satSha1;
    client.AuthPassword = "authpass-sha";
    client.PrivProtocol = sptNone;
    client.ContextName = "";
    client.Timeout = 2000;
    client.QueueGet(loopback(s_sim->Port()), kSysName)->Tag = 4;
    PumpUntil(engine, client, [&] { return client.PendingCount() == 0; });

    ASSERT_EQ(seen[1].responses, 1) << seen[1].message;
    EXPECT_EQ(seen[1].varbinds[0].ToText(), "sw-lab-1");
    ASSERT_EQ(seen[2].responses, 1) << seen[2].message;
    EXPECT_EQ(seen[2].varbinds[0].AsInt64(-1), 4);
    // A wrong privacy key gets no answer from snmpsim.
    EXPECT_EQ(seen[3].failures, 1);
    EXPECT_EQ(seen[3].status, soTimeout);
    ASSERT_EQ(seen[4].responses, 1) << seen[4].message;
    EXPECT_EQ(seen[4].varbinds[0].ToText(), "sw-lab-1");
}
