#include "Corvane.Snmp.Sync.h"

#include "SnmpFakeAgent.h"
#include "SnmpdPeer.h"
#include "SnmpsimPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>

using namespace Corvane::Snmp;

namespace {

constexpr const char* kSysName = "1.3.6.1.2.1.1.5.0";

void aimAt(TCorvaneSnmpClient& client, uint16_t port, TCorvaneSnmpVersion version = svV2c) {
    client.SetHost("127.0.0.1");
    client.Port = port;
    client.Version = version;
    client.Timeout = 150;
}

TBytes text(const std::string& s) { return TBytes(s.begin(), s.end()); }

// A table of columns 1..columns with rows 1..rows; cell (c, r) holds c * 1000 + r.
void fillTable(TFakeMib& mib, const std::string& entry, int columns, int rows) {
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= rows; ++r)
            mib.SetInteger(entry + "." + std::to_string(c) + "." + std::to_string(r), c * 1000 + r);
    mib.SetInteger("1.3.6.1.2.1.99.1.0", 7); // something after the table
}

using Cell = std::tuple<uint32_t, std::string, std::string>;

std::set<Cell> walkCells(TCorvaneSnmpClient& client, const std::string& entry,
                         const std::vector<uint32_t>& columns, int32_t& result) {
    std::set<Cell> cells;
    result = client.WalkTable(entry, columns,
                              [&](uint32_t column, const std::string& index, TCorvaneSnmpVarBind& vb) {
                                  cells.insert({column, index, vb.ToText()});
                                  return true;
                              });
    return cells;
}

} // namespace

TEST(CorvaneSnmpSyncTest, SilentAgentTimesOutAfterExactlyRetriesSends) {
    for (int32_t retries : {1, 2, 3}) {
        SCOPED_TRACE(retries);
        TFakeAgent agent([](const TCorvaneSnmpMessage&) { return std::vector<TFakeReply>{}; });
        TCorvaneSnmpClient client;
        aimAt(client, agent.Port());
        client.Timeout = 60;
        client.Retries = retries;
        EXPECT_FALSE(client.Get(kSysName));
        EXPECT_EQ(client.Outcome, soTimeout);
        EXPECT_EQ(client.LastError, "no response");
        EXPECT_EQ(client.RequestCount, retries);
        auto requests = agent.Requests();
        ASSERT_EQ(requests.size(), size_t(retries));
        for (const auto& r : requests)
            EXPECT_EQ(r.RequestId, requests[0].RequestId); // repeats keep the request-id
    }
}

TEST(CorvaneSnmpSyncTest, BadSettingsRaise) {
    TCorvaneSnmpClient client;
    try {
        client.Get(kSysName);
        FAIL() << "no exception";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "SNMP target host is not set");
    }
    client.SetHost("127.0.0.1");
    client.Timeout = 0;
    try {
        client.Get(kSysName);
        FAIL() << "no exception";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "SNMP timeout must be positive; 0 does not mean \"wait forever\" here");
    }
    client.Timeout = 100;
    EXPECT_THROW(client.Get("1.3.x"), ECorvaneException);
    EXPECT_EQ(client.Community, "public");
}

TEST(CorvaneSnmpSyncTest, ErrorStatusStillCountsAsAnAnswer) {
    TFakeAgent agent([](const TCorvaneSnmpMessage& request) {
        return std::vector<TFakeReply>{{TFakeAgent::Response(request, request.VarBinds, 2, 1)}};
    });
    TCorvaneSnmpClient client;
    aimAt(client, agent.Port());
    EXPECT_TRUE(client.Get(kSysName));
    EXPECT_EQ(client.GetErrorStatus(), 2);
    EXPECT_EQ(client.Outcome, soErrorStatus);
    EXPECT_EQ(client.LastError, "agent returned noSuchName");
}

// Replies the client must not take: each one uses up a send, or is dropped while waiting.
TEST(CorvaneSnmpSyncTest, OnlyMatchingRepliesFromTheTargetAreAccepted) {
    const struct {
        const char* name;
        TCorvaneSnmpVersion clientVersion;
        int32_t sendsNeeded; // 1: the stray reply is dropped and the right one taken
        std::function<std::vector<TFakeReply>(const TCorvaneSnmpMessage&, int)> respond;
    } cases[] = {
        {"reply from another address first", svV2c, 1,
         [](const TCorvaneSnmpMessage& req, int) {
             TCorvaneSnmpVarBindArray vbs = {{kSysName, 0x04, text("wrong")}};
             TCorvaneSnmpVarBindArray good = {{kSysName, 0x04, text("right")}};
             return std::vector<TFakeReply>{{TFakeAgent::Response(req, vbs), true},
                                            {TFakeAgent::Response(req, good)}};
         }},
        {"another request-id on the first send", svV2c, 2,
         [](const TCorvaneSnmpMessage& req, int n) {
             TCorvaneSnmpMessage other = req;
             other.RequestId = req.RequestId + (n == 0 ? 1 : 0);
             return std::vector<TFakeReply>{
                 {TFakeAgent::Response(other, {{kSysName, 0x04, text("right")}})}};
         }},
        {"a v2c reply to a v1 client", svV1, 2,
         [](const TCorvaneSnmpMessage& req, int n) {
             TCorvaneSnmpMessage other = req;
             if (n == 0)
                 other.Version = svV2c;
             return std::vector<TFakeReply>{
                 {TFakeAgent::Response(other, {{kSysName, 0x04, text("right")}})}};
         }},
        {"a request echoed back", svV2c, 2,
         [](const TCorvaneSnmpMessage& req, int n) {
             TCorvaneSnmpMessage echo = req;
             return std::vector<TFakeReply>{
                 {n == 0 ? echo.Encode()
                         : TFakeAgent::Response(req, {{kSysName, 0x04, text("right")}})}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> seen{0};
        TFakeAgent agent([&](const TCorvaneSnmpMessage& req) { return c.respond(req, seen++); });
        TCorvaneSnmpClient client;
        aimAt(client, agent.Port(), c.clientVersion);
        ASSERT_TRUE(client.Get(kSysName)) << client.LastError;
        EXPECT_EQ(client.Outcome, soOk);
        EXPECT_EQ(client.RequestCount, c.sendsNeeded);
        TCorvaneSnmpVarBindArray vbs;
        client.GetReplyVarBinds(vbs);
        ASSERT_EQ(vbs.size(), 1u);
        EXPECT_EQ(vbs[0].ToText(), "right");
    }
}

TEST(CorvaneSnmpSyncTest, MalformedReplyIsReportedWithTheDecoderText) {
    TFakeAgent agent([](const TCorvaneSnmpMessage&) {
        return std::vector<TFakeReply>{{TBytes{0x30, 0x03, 0x02, 0x01, 0x02}}};
    });
    TCorvaneSnmpClient client;
    aimAt(client, agent.Port());
    client.Retries = 1;
    EXPECT_FALSE(client.Get(kSysName));
    EXPECT_EQ(client.Outcome, soMalformed);
    EXPECT_EQ(client.LastError, "malformed reply: SNMP version 2 is not supported");
}

// An agent that answers discovery, then every request with an unauthenticated
// not-in-time-window report: the client must not trust it for a second pass.
TEST(CorvaneSnmpSyncTest, UnauthenticatedTimeWindowReportEndsTheRequest) {
    const TBytes engine = {0x80, 0x00, 0x1f, 0x88, 0x04, 0x01};
    TFakeAgent agent([&](const TCorvaneSnmpMessage& request) {
        TCorvaneSnmpMessage report;
        report.Version = svV3;
        report.MsgId = request.MsgId;
        report.EngineId = engine;
        report.EngineBoots = 4;
        report.EngineTime = 1000;
        report.UserName = request.UserName;
        report.PduType = pduReport;
        report.RequestId = request.RequestId;
        report.AddVarBind(request.EngineId.empty() ? "1.3.6.1.6.3.15.1.1.4.0"
                                                   : "1.3.6.1.6.3.15.1.1.2.0",
                          kSnmpTagCounter32, TBytes{1});
        return std::vector<TFakeReply>{{report.Encode()}};
    });
    TCorvaneSnmpClient client;
    aimAt(client, agent.Port(), svV3);
    client.UserName = "sha-nopriv";
    client.AuthProtocol = satSha1;
    client.AuthPassword = "authpass-sha";
    EXPECT_FALSE(client.Get(kSysName));
    EXPECT_EQ(client.Outcome, soNotInTimeWindow);
    EXPECT_EQ(client.LastError, "agent reported not in time window (1.3.6.1.6.3.15.1.1.2.0)");
    EXPECT_FALSE(client.Authenticated);
    EXPECT_EQ(client.EngineId, engine);
    EXPECT_EQ(client.EngineBoots, 4);
    EXPECT_EQ(agent.Requests().size(), 2u); // discovery and one pass, no retry on its word
}

TEST(CorvaneSnmpSyncTest, HostAndRepetitionSettingsKeepStateUnlessChanged) {
    TCorvaneSnmpClient client;
    client.SetHost("127.0.0.1");
    client.EngineId = {1, 2, 3};
    client.Resolved = true;
    client.SetHost("127.0.0.1");
    EXPECT_EQ(client.EngineId, (TBytes{1, 2, 3}));
    EXPECT_TRUE(client.Resolved);
    client.SetHost("localhost");
    EXPECT_TRUE(client.EngineId.empty());
    EXPECT_FALSE(client.Resolved);

    client.SetMaxRepetitions(50);
    client.BulkDisabled = true;
    client.SetMaxRepetitions(50);
    EXPECT_TRUE(client.BulkDisabled);
    client.SetMaxRepetitions(40);
    EXPECT_FALSE(client.BulkDisabled);
    EXPECT_EQ(client.CurrentMaxRepetitions, 40);
}

TEST(CorvaneSnmpSyncTest, TableWalkSharesRepetitionsAcrossColumns) {
    TFakeMib mib;
    const std::string entry = "1.3.6.1.2.1.2.2.1";
    fillTable(mib, entry, 4, 10);
    TFakeAgent agent([&](const TCorvaneSnmpMessage& r) { return mib.Answer(r); });
    TCorvaneSnmpClient client;
    aimAt(client, agent.Port());
    int32_t result = 0;
    auto cells = walkCells(client, entry, {2, 1, 3, 2}, result);
    EXPECT_EQ(result, 30);
    ASSERT_EQ(cells.size(), 30u);
    EXPECT_TRUE(cells.count({3, "10", "3010"}));
    EXPECT_FALSE(cells.count({4, "1", "4001"}));
    auto requests = agent.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].PduType, pduGetBulk);
    EXPECT_EQ(requests[0].ErrorIndex, 8); // 25 shared by 3 columns
    ASSERT_EQ(requests[0].VarBinds.size(), 3u);
    EXPECT_EQ(requests[0].VarBinds[0].Oid, entry + ".2");
    EXPECT_EQ(requests[1].VarBinds[0].Oid, entry + ".2.8");
    EXPECT_EQ(client.MaxRepetitions, 25); // restored after the walk
    EXPECT_EQ(client.Outcome, soOk);

    // Walking the whole entry: a value at entry.column itself has no row index and is skipped.
    mib.SetInteger(entry + ".1", 99);
    cells = walkCells(client, entry, {}, result);
    EXPECT_EQ(result, 41);
    EXPECT_EQ(cells.size(), 40u);
}

TEST(CorvaneSnmpSyncTest, TooBigShrinksRepetitionsThenFallsBackToGetNext) {
    TFakeMib mib;
    const std::string entry = "1.3.6.1.2.1.17.4.3.1";
    fillTable(mib, entry, 1, 12);
    mib.TooBigAbove = 4;
    TFakeAgent agent([&](const TCorvaneSnmpMessage& r) { return mib.Answer(r); });
    TCorvaneSnmpClient client;
    aimAt(client, agent.Port());
    int32_t result = 0;
    auto cells = walkCells(client, entry, {1}, result);
    EXPECT_EQ(result, 12);
    EXPECT_EQ(cells.size(), 12u);
    auto requests = agent.Requests();
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0].ErrorIndex, 25);
    EXPECT_EQ(requests[1].ErrorIndex, 15);
    EXPECT_EQ(requests[2].ErrorIndex, 5);
    for (size_t i = 3; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].PduType, pduGetNext);
    EXPECT_TRUE(client.BulkDisabled);
    EXPECT_EQ(client.Outcome, soOk);
    EXPECT_EQ(client.LastError, "");

    // The next walk starts with GetNext at once.
    size_t before = agent.Requests().size();
    walkCells(client, entry, {1}, result);
    EXPECT_EQ(agent.Requests()[before].PduType, pduGetNext);
}

TEST(CorvaneSnmpSyncTest, AgentIgnoringGetBulkIsWalkedWithGetNext) {
    TFakeMib mib;
    const std::string entry = "1.3.6.1.2.1.17.4.3.1";
    fillTable(mib, entry, 2, 3);
    mib.IgnoreBulk = true;
    TFakeAgent agent([&](const TCorvaneSnmpMessage& r) { return mib.Answer(r); });
    TCorvaneSnmpClient client;
    aimAt(client, agent.Port());
    client.Timeout = 40;
    client.Retries = 1;

    // Never answered before: the silent GetBulk fails the walk.
    int32_t result = 0;
    walkCells(client, entry, {}, result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(client.Outcome, soTimeout);

    ASSERT_TRUE(client.Get(entry + ".1.1"));
    auto cells = walkCells(client, entry, {}, result);
    EXPECT_EQ(result, 6);
    EXPECT_EQ(cells.size(), 6u);
    // 25 -> 12 -> 6 -> 3 (below 5: GetBulk off), one silent GetBulk before each halving.
    int bulks = 0;
    for (const auto& r : agent.Requests())
        bulks += r.PduType == pduGetBulk;
    EXPECT_EQ(bulks, 1 + 3);
    EXPECT_TRUE(client.BulkDisabled);
}

TEST(CorvaneSnmpSyncTest, V1WalkEndsEachRootAtNoSuchName) {
    TFakeMib mib;
    mib.SetInteger("1.3.6.1.2.1.2.2.1.2.1", 1);
    mib.SetInteger("1.3.6.1.2.1.2.2.1.2.2", 2);
    mib.SetInteger("1.3.6.1.4.1.9.1", 3);
    mib.SetInteger("1.3.6.1.4.1.9.2", 4);
    TFakeAgent agent([&](const TCorvaneSnmpMessage& r) { return mib.Answer(r); });
    TCorvaneSnmpClient client;
    aimAt(client, agent.Port(), svV1);
    std::vector<std::pair<int32_t, std::string>> seen;
    int32_t result =
        client.Walk({"1.3.6.1.4.1.9", "1.3.6.1.2.1.2.2.1.2"}, false,
                    [&](int32_t root, TCorvaneSnmpVarBind& vb) {
                        seen.push_back({root, vb.Oid});
                        return true;
                    });
    EXPECT_EQ(result, 4);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(client.Outcome, soOk);
    for (const auto& r : agent.Requests())
        EXPECT_EQ(r.PduType, pduGetNext);
}

TEST(CorvaneSnmpSyncTest, WalkStopsOnRepeatsHandlerAndBadArguments) {
    TFakeMib mib;
    const std::string entry = "1.3.6.1.2.1.2.2.1";
    fillTable(mib, entry, 1, 5);
    mib.RepeatAt = entry + ".1.3";
    TFakeAgent agent([&](const TCorvaneSnmpMessage& r) { return mib.Answer(r); });
    TCorvaneSnmpClient client;
    aimAt(client, agent.Port());
    client.BulkDisabled = true;
    int32_t result = 0;
    auto cells = walkCells(client, entry, {1}, result);
    EXPECT_EQ(result, 3); // rows 1-3, then the agent repeats row 3
    EXPECT_EQ(cells.size(), 3u);

    mib.RepeatAt.clear();
    int calls = 0;
    result = client.Walk({entry}, false, [&](int32_t, TCorvaneSnmpVarBind&) { return ++calls < 2; });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(calls, 2);

    try {
        client.Walk({}, false, [](int32_t, TCorvaneSnmpVarBind&) { return true; });
        FAIL();
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "a walk needs at least one root");
    }
    try {
        client.Walk({entry}, false, nullptr);
        FAIL();
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "a walk needs a varbind handler");
    }
    try {
        client.WalkTable(entry, {1}, nullptr);
        FAIL();
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "a table walk needs a cell handler");
    }
}

// ---- real agents

namespace {

const char* kSnmpdConfig = R"(
[snmp] persistentDir @DIR@/persist
[snmp] mibs :
sysName     velmora-sync-test
sysLocation loopback lab
sysContact  netops@example.test
sysServices 78
rocommunity public 127.0.0.1
)";

// net-snmp's value printed the way ToText prints it: -Oqv with octet strings as hex.
std::string netSnmpValue(const std::string& oid, uint16_t port, const char* version) {
    std::string out;
    EXPECT_EQ(TestSupport::RunNetSnmpTool({"snmpget", "-v", version, "-c", "public", "-r", "0",
                                           "-On", "-Oqv", "-Oe", "-Ot",
                                           "127.0.0.1:" + std::to_string(port), oid},
                                          &out),
              0);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    if (out.size() >= 2 && out.front() == '"' && out.back() == '"')
        out = out.substr(1, out.size() - 2);
    if (!out.empty() && out[0] == '.')
        out = out.substr(1);
    return out;
}

} // namespace

TEST(CorvaneSnmpSyncPeer, GetMatchesSnmpgetOverV1AndV2c) {
    TestSupport::TSnmpdPeer snmpd;
    snmpd.Start(kSnmpdConfig);
    const char* oids[] = {"1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.6.0", "1.3.6.1.2.1.1.4.0",
                          "1.3.6.1.2.1.1.7.0", "1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.2.1.0"};
    for (TCorvaneSnmpVersion version : {svV1, svV2c}) {
        TCorvaneSnmpClient client;
        aimAt(client, snmpd.Port(), version);
        client.Timeout = 2000;
        for (const char* oid : oids) {
            SCOPED_TRACE(std::string(oid) + (version == svV1 ? " v1" : " v2c"));
            ASSERT_TRUE(client.Get(oid)) << client.LastError;
            TCorvaneSnmpVarBindArray vbs;
            client.GetReplyVarBinds(vbs);
            ASSERT_EQ(vbs.size(), 1u);
            EXPECT_EQ(vbs[0].Oid, oid);
            EXPECT_EQ(vbs[0].ToText(),
                      netSnmpValue(oid, snmpd.Port(), version == svV1 ? "1" : "2c"));
        }
        ASSERT_TRUE(client.Get("1.3.6.1.2.1.1.99.0"));
        TCorvaneSnmpVarBindArray vbs;
        client.GetReplyVarBinds(vbs);
        if (version == svV1) {
            EXPECT_EQ(client.GetErrorStatus(), 2);
            EXPECT_EQ(client.ReplyMessage.ErrorIndex, 1);
            EXPECT_EQ(client.Outcome, soErrorStatus);
            EXPECT_EQ(client.LastError, "agent returned noSuchName");
        } else {
            EXPECT_EQ(client.Outcome, soOk);
            ASSERT_EQ(vbs.size(), 1u);
            EXPECT_TRUE(vbs[0].IsException());
        }
    }
}

namespace {

// snmpbulkwalk's view of a subtree: (OID, value) with octet strings in hex.
std::set<std::pair<std::string, std::string>> bulkwalk(uint16_t port, const std::string& community,
                                                       const std::string& root) {
    std::string out;
    EXPECT_EQ(TestSupport::RunNetSnmpTool({"snmpbulkwalk", "-v2c", "-c", community, "-r", "1",
                                           "-t", "5", "-Cr50", "-On", "-Oq", "-Ox", "-Oe", "-Ot",
                                           "-Cc", "127.0.0.1:" + std::to_string(port), root},
                                          &out),
              0);
    // Long hex strings continue on the next lines; join them to their first line.
    std::vector<std::string> logical;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '.')
            logical.push_back(line);
        else if (!logical.empty())
            logical.back() += " " + line;
    }
    std::set<std::pair<std::string, std::string>> rows;
    for (const std::string& entry : logical) {
        if (entry.find("No Such") != std::string::npos ||
            entry.find("No more variables") != std::string::npos)
            continue;
        size_t space = entry.find(' ');
        std::string value = space == std::string::npos ? "" : entry.substr(space + 1);
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        std::string squeezed;
        for (char c : value)
            if (!(c == ' ' && (squeezed.empty() || squeezed.back() == ' ')))
                squeezed += c;
        while (!squeezed.empty() && squeezed.back() == ' ')
            squeezed.pop_back();
        if (!squeezed.empty() && squeezed[0] == '.')
            squeezed = squeezed.substr(1);
        rows.insert({entry.substr(1, space - 1), squeezed});
    }
    return rows;
}

// A value as net-snmp prints it with -Oq -Ox -Oe -Ot.
std::string netSnmpText(const TCorvaneSnmpVarBind& vb) {
    if (vb.ValueType == kSnmpTagOctetString || vb.ValueType == kSnmpTagOpaque) {
        std::string hex;
        char part[4];
        for (size_t i = 0; i < vb.Value.size(); ++i) {
            std::snprintf(part, sizeof part, i ? " %02X" : "%02X", vb.Value[i]);
            hex += part;
        }
        return hex;
    }
    return vb.ToText();
}

} // namespace

TEST(CorvaneSnmpSyncPeer, TableWalksOfRecordedSwitchesMatchSnmpbulkwalk) {
    VELMORA_REQUIRE_TESTDATA("snmprec/ios_2960x.snmprec", cisco);
    VELMORA_REQUIRE_TESTDATA("snmprec/arista_eos.snmprec", arista);
    TestSupport::TSnmpsimPeer sim;
    ASSERT_TRUE(sim.Start({cisco, arista}, {}, {}, "ios_2960x")) << sim.Error;
    const struct {
        const char* community;
        const char* table;
    } walks[] = {{"ios_2960x", "1.3.6.1.2.1.2.2.1"},       // ifTable
                 {"ios_2960x", "1.3.6.1.2.1.31.1.1.1"},    // ifXTable
                 {"ios_2960x", "1.3.6.1.2.1.17.1.4.1"},    // dot1dBasePortTable
                 {"ios_2960x", "1.3.6.1.2.1.17.4.3.1"},    // dot1dTpFdbTable
                 {"arista_eos", "1.3.6.1.2.1.17.7.1.2.2.1"}}; // dot1qTpFdbTable
    for (bool getNextOnly : {false, true}) {
        for (const auto& walk : walks) {
            const std::string table = walk.table;
            SCOPED_TRACE(std::string(walk.community) + " " + table +
                         (getNextOnly ? " GetNext" : " GetBulk"));
            TCorvaneSnmpClient client;
            aimAt(client, sim.Port());
            client.Community = walk.community;
            client.Timeout = 3000;
            client.SetMaxRepetitions(50);
            client.BulkDisabled = getNextOnly;
            std::set<std::pair<std::string, std::string>> ours;
            int32_t result = client.WalkTable(
                table, {}, [&](uint32_t column, const std::string& index, TCorvaneSnmpVarBind& vb) {
                    EXPECT_EQ(vb.Oid, table + "." + std::to_string(column) + "." + index);
                    ours.insert({vb.Oid, netSnmpText(vb)});
                    return true;
                });
            auto theirs = bulkwalk(sim.Port(), walk.community, table);
            EXPECT_EQ(result, int32_t(theirs.size())) << client.LastError;
            EXPECT_FALSE(theirs.empty());
            std::vector<std::pair<std::string, std::string>> onlyOurs, onlyTheirs;
            std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                                std::back_inserter(onlyOurs));
            std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(),
                                std::back_inserter(onlyTheirs));
            EXPECT_EQ(onlyOurs, decltype(onlyOurs){});
            EXPECT_EQ(onlyTheirs, decltype(onlyTheirs){});
        }
    }
}
