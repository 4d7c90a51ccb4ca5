#include "Common.SNMPEngine.h"

#include "EnginePeers.h"
#include "SnmpFakeAgent.h"
#include "SnmpdPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include <malloc.h>

using namespace EnginePeers;

namespace {

// An agent that answers sysUpTime.0 and, under the column, every GetNext and GetBulk with the
// next rows for ever (perReply of them, or what GetBulk asked for when perReply is 0), each
// an octet string of valueSize bytes. rowsUntilEnd > 0 ends the column after that many rows.
TFakeAgent::Responder endlessColumn(const std::string& column, int perReply,
                                    int64_t rowsUntilEnd = 0, size_t valueSize = 1) {
    return [=](const TCorvaneSnmpMessage& request) -> std::vector<TFakeReply> {
        TCorvaneSnmpVarBindArray out;
        if (request.PduType == pduGet) {
            out.push_back({"1.3.6.1.2.1.1.3.0", kSnmpTagTimeTicks, {0x01}});
            return {{TFakeAgent::Response(request, out)}};
        }
        const std::string& asked = request.VarBinds.at(0).Oid;
        int64_t row = 0;
        if (asked.starts_with(column + "."))
            row = std::stoll(asked.substr(column.size() + 1));
        const int count = perReply > 0 ? perReply : std::max<int32_t>(1, request.ErrorIndex);
        for (int i = 0; i < count; ++i) {
            ++row;
            if (rowsUntilEnd > 0 && row > rowsUntilEnd)
                out.push_back({"1.3.6.1.2.1.99.1", kSnmpTagInteger, {0x01}});
            else
                out.push_back({column + "." + std::to_string(row), kSnmpTagOctetString,
                               TBytes(valueSize, 'x')});
        }
        return {{TFakeAgent::Response(request, out)}};
    };
}

void targetAgent(TSNMPEngine& engine, const TFakeAgent& agent) {
    engine.AuthInfo.HostName = "127.0.0.1";
    engine.AuthInfo.Version = snmpV2c;
    engine.AuthInfo.Community = "public";
    engine.Client->Port = agent.Port();
}

} // namespace

TEST(SNMPEngineTest, ConfigureClientMapsCredentials) {
    TSNMPEngine engine;
    engine.AuthInfo.HostName = "sw1";
    engine.AuthInfo.Version = snmpV2c;
    engine.AuthInfo.Community = "public";
    engine.AuthInfo.VLAN = 20;
    engine.ConfigureClient();
    EXPECT_EQ(engine.Client->Community, "public@20");
    EXPECT_EQ(engine.Client->Version, svV2c);

    engine.AuthInfo.Version = snmpV3;
    engine.AuthInfo.UserName = "ops";
    engine.AuthInfo.ContextName = "ctx";
    engine.AuthInfo.SecLevel = snmpAuthNoPriv;
    engine.AuthInfo.AuthType = snmpAuthSHA224;
    engine.AuthInfo.PrivType = snmpPrivAES256;
    engine.AuthInfo.AuthPass = "a-secret";
    engine.AuthInfo.PrivPass = "p-secret";
    engine.ConfigureClient();
    EXPECT_EQ(engine.Client->ContextName, "vlan-20");
    EXPECT_EQ(engine.Client->AuthProtocol, satSha224);
    EXPECT_EQ(engine.Client->PrivProtocol, sptNone);
    EXPECT_EQ(engine.Client->PrivPassword, "");
    EXPECT_EQ(engine.Client->AuthPassword, "a-secret");

    engine.AuthInfo.VLAN = 0;
    engine.AuthInfo.SecLevel = snmpAuthPriv;
    engine.ConfigureClient();
    EXPECT_EQ(engine.Client->ContextName, "ctx");
    EXPECT_EQ(engine.Client->PrivProtocol, sptAes256Cisco);
    EXPECT_EQ(engine.Client->PrivPassword, "p-secret");

    engine.AuthInfo.PrivType = snmpPrivAuto;
    try {
        engine.ConfigureClient();
        FAIL() << "no error";
    } catch (const ESNMPEngineError& e) {
        EXPECT_EQ(e.Message, "SNMPv3 algorithms are still set to Auto; ProbeAlgorithms must "
                             "resolve them first");
    }
    engine.AuthInfo.Version = static_cast<TSNMPVersion>(7);
    try {
        engine.ConfigureClient();
        FAIL() << "no error";
    } catch (const ESNMPEngineError& e) {
        EXPECT_EQ(e.Message, "Unexpected SNMP version 7");
    }
}

TEST(SNMPEngineTest, ProbeAlgorithmsWithNothingToProbeSendsNothing) {
    TSNMPEngine engine;
    engine.AuthInfo.HostName = "127.0.0.1";
    engine.AuthInfo.Version = snmpV3;
    engine.AuthInfo.SecLevel = snmpAuthNoPriv;
    engine.AuthInfo.PrivType = snmpPrivAuto; // not used at this level
    engine.Client->Port = TestSupport::FreeUdpPort();
    EXPECT_EQ(engine.ProbeAlgorithms(), sprResolved);
    EXPECT_FALSE(engine.HasAnswered());
    EXPECT_EQ(engine.AuthInfo.PrivType, snmpPrivAuto);
}

class SNMPEnginePeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_peer = new TestSupport::TSnmpsimPeer;
        std::string big;
        for (int i = 1; i <= 200; ++i)
            big += "1.3.6.1.2.1.2.2.1.1." + std::to_string(i) + "|2|" + std::to_string(i) + "\n";
        for (int i = 1; i <= 200; ++i)
            big += "1.3.6.1.2.1.2.2.1.2." + std::to_string(i) + "|4|port " + std::to_string(i) +
                   "\n";
        big += "1.3.6.1.2.1.1.3.0|67|100\n";
        s_started = StartProfiles(*s_peer, {{"big.snmprec", sortedRecords(big)}});
    }
    static void TearDownTestSuite() {
        delete s_peer;
        s_peer = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_peer->Error; }

    static std::string sortedRecords(const std::string& text) {
        std::vector<std::pair<std::vector<uint64_t>, std::string>> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            start = end + 1;
            std::vector<uint64_t> key;
            size_t p = 0, bar = line.find('|');
            while (p < bar) {
                size_t dot = line.find('.', p);
                if (dot == std::string::npos || dot > bar)
                    dot = bar;
                key.push_back(std::stoull(line.substr(p, dot - p)));
                p = dot + 1;
            }
            lines.emplace_back(key, line);
        }
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const auto& [key, line] : lines)
            out += line + "\n";
        return out;
    }

    static TestSupport::TSnmpsimPeer* s_peer;
    static bool s_started;
};
TestSupport::TSnmpsimPeer* SNMPEnginePeer::s_peer = nullptr;
bool SNMPEnginePeer::s_started = false;

TEST_F(SNMPEnginePeer, WalksAWholeTableInArrivalOrder) {
    TFastTimeouts fast;
    TSNMPEngine engine;
    Target(engine, *s_peer, "big");
    engine.ResetSession();
    TSNMPTable table;
    ASSERT_TRUE(engine.WalkTable("1.3.6.1.2.1.2.2.1", {1, 2}, table, nullptr));
    ASSERT_EQ(table.Count(), 200u);
    int expected = 1;
    for (const auto& entry : table) {
        ASSERT_EQ(entry.Index, std::to_string(expected));
        EXPECT_EQ((*entry.Row)[1].AsInteger(), expected);
        EXPECT_EQ(entry.Row->ColumnText(2), "port " + std::to_string(expected));
        ++expected;
    }
    TSNMPValue uptime;
    EXPECT_TRUE(engine.Get("1.3.6.1.2.1.1.3.0", uptime));
    EXPECT_EQ(uptime.Kind, svkTimeTicks);
    EXPECT_EQ(uptime.Value, "100");
    TSNMPValue missing;
    EXPECT_FALSE(engine.Get("1.3.6.1.2.1.1.99.0", missing)); // noSuchInstance
    EXPECT_FALSE(engine.Lost);
}

TEST_F(SNMPEnginePeer, ReachesVlanContextsOverV2cAndV3) {
    TFastTimeouts fast;
    TSNMPTable table;
    {
        TSNMPEngine engine;
        Target(engine, *s_peer, "cisco");
        engine.ResetSession();
        engine.AuthInfo.VLAN = 20;
        ASSERT_TRUE(engine.WalkTable("1.3.6.1.2.1.17.4.3.1", {2}, table, nullptr));
        EXPECT_EQ(table.Count(), 2u);
        EXPECT_NE(table.FindRow("0.27.0.0.20.4"), nullptr);
    }
    TSNMPEngine engine;
    Target(engine, *s_peer, "");
    engine.AuthInfo.Version = snmpV3;
    engine.AuthInfo.UserName = "sha256-aes";
    engine.AuthInfo.SecLevel = snmpAuthPriv;
    engine.AuthInfo.AuthType = snmpAuthSHA256;
    engine.AuthInfo.AuthPass = "authpass-sha256";
    engine.AuthInfo.PrivType = snmpPrivAES;
    engine.AuthInfo.PrivPass = "privpass-aes";
    engine.AuthInfo.ContextName = "ignored-in-vlan-contexts";
    engine.ResetSession();
    engine.AuthInfo.VLAN = 20;
    ASSERT_TRUE(engine.WalkTable("1.3.6.1.2.1.17.4.3.1", {2}, table, nullptr));
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_NE(table.FindRow("0.27.0.0.20.86"), nullptr);
}

TEST_F(SNMPEnginePeer, ProbeAlgorithmsFindsTheUsersAlgorithms) {
    const struct {
        const char* user;
        const char* authPass;
        const char* privPass;
        TSNMPSecLevel level;
        TSNMPProbeResult result;
        TSNMPSecLevel foundLevel;
        TSNMPAuthType auth;
        TSNMPPrivType priv;
    } cases[] = {
        {"sha256-aes", "authpass-sha256", "privpass-aes", snmpAuthPriv, sprResolved, snmpAuthPriv,
         snmpAuthSHA256, snmpPrivAES},
        {"sha512-3des", "authpass-sha512", "privpass-3des", snmpAuthPriv, sprResolved,
         snmpAuthPriv, snmpAuthSHA512, snmpPriv3DES},
        {"md5-des", "authpass-md5", "privpass-des", snmpAuthPriv, sprResolved, snmpAuthPriv,
         snmpAuthMD5, snmpPrivDES},
        {"sha-nopriv", "authpass-sha", "", snmpAuthNoPriv, sprResolved, snmpAuthNoPriv,
         snmpAuthSHA1, snmpPrivAuto},
        {"md5-des", "wrong-password", "privpass-des", snmpAuthPriv, sprFailed, snmpAuthPriv,
         snmpAuthAuto, snmpPrivAuto},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.authPass);
        TSNMPEngine engine;
        Target(engine, *s_peer, "");
        engine.AuthInfo.Version = snmpV3;
        engine.AuthInfo.UserName = c.user;
        engine.AuthInfo.SecLevel = c.level;
        engine.AuthInfo.AuthType = snmpAuthAuto;
        engine.AuthInfo.PrivType = snmpPrivAuto;
        engine.AuthInfo.AuthPass = c.authPass;
        engine.AuthInfo.PrivPass = c.privPass;
        std::vector<std::string> attempts;
        engine.OnProbeAttempt = [&](const std::string& text, int number, bool&) {
            attempts.push_back(std::to_string(number) + ":" + text);
        };
        EXPECT_EQ(engine.ProbeAlgorithms(), c.result);
        EXPECT_EQ(engine.AuthInfo.SecLevel, c.foundLevel);
        EXPECT_EQ(engine.AuthInfo.AuthType, c.auth);
        EXPECT_EQ(engine.AuthInfo.PrivType, c.priv);
        ASSERT_FALSE(attempts.empty());
        EXPECT_EQ(attempts[0].substr(0, 2), "1:");
        if (c.result == sprResolved) {
            TSNMPValue name;
            EXPECT_TRUE(engine.Get("1.3.6.1.2.1.1.5.0", name));
            EXPECT_EQ(name.AsString(), "cisco-sw");
        }
    }
}

TEST_F(SNMPEnginePeer, ProbeAlgorithmsCanBeCancelled) {
    TSNMPEngine engine;
    Target(engine, *s_peer, "");
    engine.AuthInfo.Version = snmpV3;
    engine.AuthInfo.UserName = "md5-des";
    engine.AuthInfo.SecLevel = snmpAuthPriv;
    engine.AuthInfo.AuthType = snmpAuthAuto;
    engine.AuthInfo.PrivType = snmpPrivAuto;
    engine.AuthInfo.AuthPass = "authpass-md5";
    engine.AuthInfo.PrivPass = "privpass-des";
    engine.OnProbeAttempt = [](const std::string&, int number, bool& cancel) {
        cancel = number >= 2;
    };
    EXPECT_EQ(engine.ProbeAlgorithms(), sprCancelled);
    EXPECT_EQ(engine.AuthInfo.AuthType, snmpAuthAuto);
}

TEST_F(SNMPEnginePeer, SilentVlanContextIsBlamedAlone) {
    TFastTimeouts fast;
    TSNMPEngine engine;
    Target(engine, *s_peer, "cisco");
    engine.ResetSession();
    engine.PingAgent();
    TSNMPTable table;
    engine.AuthInfo.VLAN = 30; // no such view: never answers
    EXPECT_FALSE(engine.WalkTable("1.3.6.1.2.1.17.4.3.1", {2}, table, nullptr));
    EXPECT_FALSE(engine.Lost);
    EXPECT_EQ(engine.FailedVLAN, 30);
    EXPECT_TRUE(engine.IsSkipped());
    engine.AuthInfo.VLAN = 10;
    EXPECT_FALSE(engine.IsSkipped());
    EXPECT_TRUE(engine.WalkTable("1.3.6.1.2.1.17.4.3.1", {2}, table, nullptr));
    engine.AuthInfo.VLAN = 0;
    EXPECT_FALSE(engine.StoppedResponding());
}

TEST(SNMPEngineLostPeer, AgentThatStopsIsLostAndSkipped) {
    TFastTimeouts fast;
    TestSupport::TSnmpsimPeer peer;
    ASSERT_TRUE(peer.Start({FixturePath("qbridge.snmprec")}, {}, {}, "qbridge")) << peer.Error;
    TSNMPEngine engine;
    Target(engine, peer, "qbridge");
    engine.ResetSession();
    engine.PingAgent();
    TSNMPTable table;
    ASSERT_TRUE(engine.WalkTable("1.3.6.1.2.1.2.2.1", {2}, table, nullptr));
    peer.Stop();
    EXPECT_FALSE(engine.WalkTable("1.3.6.1.2.1.2.2.1", {2}, table, nullptr));
    EXPECT_TRUE(engine.Lost);
    EXPECT_TRUE(engine.StoppedResponding());
    // Later requests are skipped without asking.
    EXPECT_TRUE(engine.IsSkipped());
    EXPECT_FALSE(engine.WalkTable("1.3.6.1.2.1.31.1.1.1", {1}, table, nullptr));
    TSNMPValue value;
    EXPECT_FALSE(engine.Get("1.3.6.1.2.1.1.5.0", value));
}

TEST(SNMPEngineLostPeer, AgentThatNeverAnsweredDidNotStopResponding) {
    TFastTimeouts fast(200, 1);
    TSNMPEngine engine;
    engine.AuthInfo.HostName = "127.0.0.1";
    engine.AuthInfo.Version = snmpV2c;
    engine.AuthInfo.Community = "public";
    engine.Client->Port = TestSupport::FreeUdpPort(); // nothing listens there
    engine.ResetSession();
    engine.PingAgent();
    EXPECT_TRUE(engine.Lost);
    EXPECT_FALSE(engine.StoppedResponding());
    TSNMPTable table;
    EXPECT_FALSE(engine.WalkTable("1.3.6.1.2.1.2.2.1", {2}, table, nullptr));
}

TEST(SNMPEngineProbePeer, ContextProbeSortsAnsweringFromSilentVlans) {
    TFastTimeouts fast(300, 1);
    TestSupport::TSnmpsimPeer peer;
    const std::string view = "1.3.6.1.2.1.1.3.0|67|100\n1.3.6.1.2.1.17.1.2.0|2|8\n";
    for (int vlan = 1; vlan <= 9; ++vlan)
        peer.AddFile("probe@" + std::to_string(vlan) + ".snmprec", view);
    peer.AddFile("probe.snmprec", view);
    ASSERT_TRUE(peer.Start({}, {}, {}, "probe")) << peer.Error;

    TSNMPEngine engine;
    Target(engine, peer, "probe");
    engine.ResetSession();
    std::vector<int32_t> vlans, answered, silent;
    for (int vlan = 2; vlan <= 40; ++vlan)
        vlans.push_back(vlan);
    engine.ProbeIndexes(vlans, nullptr, answered, silent);
    std::sort(answered.begin(), answered.end());
    std::sort(silent.begin(), silent.end());
    EXPECT_EQ(answered, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(silent.size(), 31u);
    EXPECT_EQ(silent.front(), 10);
    EXPECT_EQ(silent.back(), 40);

    engine.ProbeIndexes({}, nullptr, answered, silent);
    EXPECT_EQ(answered, (std::vector<int32_t>{1}));
    EXPECT_TRUE(silent.empty());

    // No context answers: the probe gives up after the first requests.
    Target(engine, peer, "nothing-here");
    engine.ProbeIndexes(vlans, nullptr, answered, silent);
    EXPECT_TRUE(answered.empty());
    EXPECT_TRUE(silent.empty());
    EXPECT_TRUE(engine.Lost); // sysUpTime.0 does not answer that community either
    engine.ProbeIndexes(vlans, nullptr, answered, silent);
    EXPECT_TRUE(answered.empty());
}

// snmpd lets this user in at authNoPriv as well as authPriv, so only the level the target asks
// for tells the probe whether to look for a privacy algorithm.
TEST(SNMPEngineSnmpdPeer, ProbeAlgorithmsKeepsTheTargetsSecurityLevel) {
    TestSupport::TSnmpdPeer snmpd;
    snmpd.Start("[snmp] persistentDir @DIR@/persist\n"
                "engineID velmora-engine-probe\n"
                "createUser both SHA-256 authpass-sha256 AES privpass-aes\n"
                "rouser both auth -V all\n"
                "view all included .1\n"
                "rocommunity public 127.0.0.1\n");
    const struct {
        TSNMPSecLevel level;
        TSNMPSecLevel foundLevel;
        TSNMPPrivType priv;
    } cases[] = {
        {snmpAuthPriv, snmpAuthPriv, snmpPrivAES},
        {snmpAuthNoPriv, snmpAuthNoPriv, snmpPrivAuto},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.level));
        TSNMPEngine engine;
        engine.AuthInfo.HostName = "127.0.0.1";
        engine.Client->Port = snmpd.Port();
        engine.AuthInfo.Version = snmpV3;
        engine.AuthInfo.UserName = "both";
        engine.AuthInfo.SecLevel = c.level;
        engine.AuthInfo.AuthType = snmpAuthAuto;
        engine.AuthInfo.PrivType = snmpPrivAuto;
        engine.AuthInfo.AuthPass = "authpass-sha256";
        engine.AuthInfo.PrivPass = "privpass-aes";
        std::vector<std::string> attempts;
        engine.OnProbeAttempt = [&](const std::string& text, int, bool&) {
            attempts.push_back(text);
        };
        ASSERT_EQ(engine.ProbeAlgorithms(), sprResolved);
        EXPECT_EQ(engine.AuthInfo.SecLevel, c.foundLevel);
        EXPECT_EQ(engine.AuthInfo.AuthType, snmpAuthSHA256);
        EXPECT_EQ(engine.AuthInfo.PrivType, c.priv);
        ASSERT_FALSE(attempts.empty());
        EXPECT_EQ(attempts.front(), "SHA-256"); // no attempt without authentication
    }
}

TEST(SNMPEngineBoundsTest, QueryTimeLimitFollowsTheSettings) {
    const struct {
        int32_t timeout, retries;
        int64_t limit;
    } cases[] = {{2500, 2, 240000}, {5, 2, 480}, {1000, 0, 48000}, {1000, -5, 48000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeout);
        TFastTimeouts settings(c.timeout, c.retries);
        EXPECT_EQ(Common::SNMPEngine::QueryTimeLimit(), c.limit);
    }
}

TEST(SNMPEngineBoundsTest, EndlessTableStopsAtTheRowCeiling) {
    const std::string column = "1.3.6.1.2.1.2.2.1.2";
    TFakeAgent agent(endlessColumn(column, 0));
    TSNMPEngine engine;
    targetAgent(engine, agent);
    engine.MaxWalkRows = 1000;
    engine.ResetSession();
    engine.PingAgent();
    TSNMPTable table;
    EXPECT_FALSE(engine.WalkTable("1.3.6.1.2.1.2.2.1", {2}, table, nullptr));
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(engine.Overrun, TSNMPOverrun::TooManyRows);
    EXPECT_EQ(engine.OverrunAt, "1.3.6.1.2.1.2.2.1");
    EXPECT_TRUE(engine.StoppedResponding());
    // The query is over: nothing more is asked.
    const size_t asked = agent.Requests().size();
    TSNMPValue value;
    EXPECT_FALSE(engine.Get("1.3.6.1.2.1.1.3.0", value));
    EXPECT_FALSE(engine.WalkTable("1.3.6.1.2.1.31.1.1.1", {1}, table, nullptr));
    EXPECT_EQ(agent.Requests().size(), asked);
    // A new query starts afresh.
    engine.ResetSession();
    EXPECT_EQ(engine.Overrun, TSNMPOverrun::None);
    EXPECT_TRUE(engine.Get("1.3.6.1.2.1.1.3.0", value));
}

TEST(SNMPEngineBoundsTest, BulkyTableStopsAtTheByteCeiling) {
    // Few rows, each with a large value: the byte ceiling ends the walk first.
    const std::string column = "1.3.6.1.2.1.2.2.1.2";
    TFakeAgent agent(endlessColumn(column, 1, 0, 10000));
    TSNMPEngine engine;
    targetAgent(engine, agent);
    engine.MaxWalkBytes = 100000;
    engine.ResetSession();
    TSNMPTable table;
    EXPECT_FALSE(engine.WalkTable("1.3.6.1.2.1.2.2.1", {2}, table, nullptr));
    EXPECT_EQ(engine.Overrun, TSNMPOverrun::TooMuchData);
    EXPECT_EQ(engine.OverrunAt, "1.3.6.1.2.1.2.2.1");
    EXPECT_TRUE(table.Empty());
    EXPECT_LE(agent.Requests().size(), 11u);
}

// The byte ceiling counts what the walked table holds in memory, not only what came in: a
// ceiling just below the heap a table takes stops its walk, one a few times above it does not.
TEST(SNMPEngineBoundsTest, ByteCeilingCountsTheTablesMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator reports no heap figures";
#else
    const std::string column = "1.3.6.1.2.1.2.2.1.2";
    const int64_t rows = 20000;
    auto walk = [&](int64_t ceiling, TSNMPTable& table) {
        TFakeAgent agent(endlessColumn(column, 0, rows));
        TSNMPEngine engine;
        targetAgent(engine, agent);
        engine.MaxWalkBytes = ceiling;
        engine.ResetSession();
        engine.WalkTable("1.3.6.1.2.1.2.2.1", {2}, table, nullptr);
        return engine.Overrun;
    };
    const size_t before = mallinfo2().uordblks;
    int64_t heap;
    {
        TSNMPTable table;
        ASSERT_EQ(walk(INT64_MAX, table), TSNMPOverrun::None);
        ASSERT_EQ(table.Count(), size_t(rows));
        heap = int64_t(mallinfo2().uordblks) - int64_t(before);
    }
    ASSERT_GT(heap, rows * 100) << "rows cost at least their objects";
    TSNMPTable table;
    EXPECT_EQ(walk(heap * 9 / 10, table), TSNMPOverrun::TooMuchData) << heap;
    EXPECT_EQ(walk(heap * 3, table), TSNMPOverrun::None) << heap;
#endif
}

TEST(SNMPEngineBoundsTest, TableOfExactlyTheCeilingIsKept) {
    const std::string column = "1.3.6.1.2.1.2.2.1.2";
    TFakeAgent agent(endlessColumn(column, 0, 1000));
    TSNMPEngine engine;
    targetAgent(engine, agent);
    engine.MaxWalkRows = 1000;
    engine.ResetSession();
    TSNMPTable table;
    EXPECT_TRUE(engine.WalkTable("1.3.6.1.2.1.2.2.1", {2}, table, nullptr));
    EXPECT_EQ(table.Count(), 1000u);
    EXPECT_EQ(engine.Overrun, TSNMPOverrun::None);
    EXPECT_FALSE(engine.Lost);
}

TEST(SNMPEngineBoundsTest, SlowEndlessTableStopsAtTheDeadline) {
    // 5 ms per request and two sends give the query 0.48 s; one row per reply stays far below
    // the row ceiling in that time.
    TFastTimeouts fast(5, 2);
    const std::string column = "1.3.6.1.2.1.17.4.3.1.2";
    TFakeAgent agent(endlessColumn(column, 1));
    TSNMPEngine engine;
    targetAgent(engine, agent);
    engine.ResetSession();
    engine.PingAgent();
    TSNMPTable table;
    // A busy machine may let one walk time out; the time limit holds for the whole query.
    for (int walk = 0; walk < 20 && engine.Overrun == TSNMPOverrun::None; ++walk)
        EXPECT_FALSE(engine.WalkTable("1.3.6.1.2.1.17.4.3.1", {2}, table, nullptr));
    EXPECT_EQ(engine.Overrun, TSNMPOverrun::Deadline);
    EXPECT_EQ(engine.OverrunAt, "1.3.6.1.2.1.17.4.3.1");
    EXPECT_TRUE(table.Empty());
    TSNMPValue value;
    EXPECT_FALSE(engine.Get("1.3.6.1.2.1.1.3.0", value));
}
