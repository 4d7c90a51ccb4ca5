/*
 * Checks how switch, router and device queries turn SNMP tables into records, at three distances
 * from the wire. The first tests call the record-building methods directly with hand-made rows.
 * The next group points an info object at a simulated agent, lets Query walk the tables, and
 * compares the records in Items and the step captions passed to OnStep. The last group sets the
 * results against an independent reading of recorded switches and against the net-snmp tools.
 * Fetch flags, ignored ports and credentials have to be in place before Query runs, because they
 * decide which tables are read and which ports get records.
 */
#include "Common.SNMPInfo.h"

#include "SnmpFakeAgent.h"

#include <gtest/gtest.h>

// Builds an interface row keyed by ifTable column number: 1 ifIndex, 2 ifDescr, 3 ifType (6 is
// Ethernet), 5 ifSpeed, 8 ifOperStatus (1 is up). These are the same five columns expectedPairs
// demands before it expects an interface to give a record.
static TSNMPRow portRow(int32_t ifIndex, const std::string& name) {
    TSNMPRow row;
    row.Set(1, TSNMPValue(svkInteger, std::to_string(ifIndex)));
    row.Set(2, TSNMPValue(svkOctetString, name));
    row.Set(3, TSNMPValue(svkInteger, "6"));
    row.Set(5, TSNMPValue(svkGauge, "1000000000"));
    row.Set(8, TSNMPValue(svkInteger, "1"));
    return row;
}

static THWAddr mac(const char* text) { return NetUtil::StrToMAC(text); }

TEST(IgnoredMasksTest, WholeNameAnyCaseStarAndQuestionMarkOnly) {
    TSNMPSwitchInfo info;
    // Commas, blanks and line breaks all separate masks, and the empty pieces between them are
    // dropped, so this text gives three masks.
    info.SetIgnoredPorts("Gi1/0/4*, Po1\r\n,, te?/1");
    ASSERT_NE(info.IgnoredMasks, nullptr);
    // The star may stand for nothing (Gi1/0/4) or for a longer tail with a dot in it. The question
    // mark takes exactly one character: Te12/1 has one too many, while the two UTF-8 bytes in the
    // third Te name count as one. Po10 and xPo1 fail because a mask has to cover the whole name.
    const struct {
        const char* name;
        bool ignored;
    } cases[] = {
        {"Gi1/0/4", true},  {"gi1/0/48", true}, {"GI1/0/40.100", true}, {"Gi1/0/3", false},
        {"Po1", true},      {"po1", true},      {"Po10", false},        {"xPo1", false},
        {"Te1/1", true},    {"Te12/1", false},  {"Te\xC3\xBC/1", true}, {"[Po1]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info.IgnoredMasks->Matches(c.name), c.ignored);
    }
    // A text of separators alone leaves no mask. The pointer goes back to null and the earlier
    // list is gone, so code that uses IgnoredMasks has to allow for null.
    info.SetIgnoredPorts(" , \n");
    EXPECT_EQ(info.IgnoredMasks, nullptr);
}

TEST(IgnoredMasksTest, ManyStarsStayFast) {
    // Exponential backtracking would never finish this one.
    TIgnoredMasks masks("*a*a*a*a*a*a*a*a*a*a*a*a*b");
    // The text has no final b, so a matcher that retries each star in turn would have to reject
    // every way of sharing out the a's before it could answer false.
    EXPECT_FALSE(masks.Matches(std::string(200, 'a')));
    EXPECT_TRUE(masks.Matches(std::string(200, 'a') + "b"));
}

TEST(AddPortMacTest, PlaceholderTakesTheFirstMacOnly) {
    TSNMPSwitchInfo info;
    const TSNMPRow row = portRow(7, "Gi1/0/7");
    // The broadcast MAC asks for a placeholder: a record with a zero MAC that is also listed in
    // PendingPorts, so that a port without any learned address still shows up once.
    info.AddPortMac(row, NetUtil::BroadcastMAC, 0);
    ASSERT_EQ(info.Items.size(), 1u);
    ASSERT_EQ(info.PendingPorts.size(), 1u);
    EXPECT_EQ(NetUtil::MACToInt64(info.Items[0]->MAC), 0u);

    info.AddPortMac(row, NetUtil::ZeroMAC, 5); // ignored
    // The first real MAC is written into the waiting placeholder, along with its VLAN, and takes
    // the port off PendingPorts. The next MAC finds nothing waiting and is appended.
    info.AddPortMac(row, mac("00-00-00-00-00-0A"), 10);
    info.AddPortMac(row, mac("00-00-00-00-00-0B"), 20);
    info.AddPortMac(row, mac("00-00-00-00-00-0A"), 10); // seen again: a record of its own
    // Three records from five calls: the placeholder now holding 0A, then 0B, then the second 0A.
    // The zero MAC neither filled the placeholder nor added a record.
    ASSERT_EQ(info.Items.size(), 3u);
    EXPECT_TRUE(info.PendingPorts.empty());
    EXPECT_EQ(NetUtil::MACToStr(info.Items[0]->MAC), "00000000000A");
    EXPECT_EQ(info.Items[0]->MacVlan, 10);
    EXPECT_EQ(NetUtil::MACToStr(info.Items[1]->MAC), "00000000000B");
    EXPECT_EQ(info.Items[1]->IfDescr, "Gi1/0/7");
    EXPECT_EQ(info.Items[1]->Speed, 1000000000);
    EXPECT_EQ(info.Items[1]->PortNumber, 7); // no bridge port number: the ifIndex
}

TEST(AddPortMacTest, CopiesInterfaceColumnsAndSkipsIgnoredPorts) {
    TSNMPSwitchInfo info;
    info.SetIgnoredPorts("Po1");
    TSNMPRow row = portRow(3, "Gi0/3");
    // The ifTable has no column 255. The row uses that number to carry the bridge port, which ends
    // up in PortNumber in place of the ifIndex 3.
    row.Set(255, TSNMPValue(svkInteger, "103"));
    row.Set(7, TSNMPValue(svkInteger, "2"));
    // The value is 2^32 + 1, so keeping 32 bits leaves 1, which is what InDiscards is compared
    // with below.
    row.Set(13, TSNMPValue(svkCounter, "4294967297")); // low 32 bits
    row.Set(20, TSNMPValue(svkCounter, "9"));
    // Column 18 is read as ifAlias, its number in ifXTable, and not as the packet counter that has
    // the same number in ifTable.
    row.Set(18, TSNMPValue(svkOctetString, "printer"));
    info.AddPortMac(row, mac("02-00-00-00-00-01"), -1);
    // The mask is spelled Po1 and the port po1. Neither the placeholder call nor the call with a
    // real MAC may leave a record, so only Gi0/3 is counted below.
    info.AddPortMac(portRow(9, "po1"), NetUtil::BroadcastMAC, 0);
    info.AddPortMac(portRow(9, "po1"), mac("02-00-00-00-00-02"), 0);
    ASSERT_EQ(info.Items.size(), 1u);
    const TSwitchInfoItem& item = *info.Items[0];
    EXPECT_EQ(item.PortNumber, 103);
    EXPECT_EQ(item.AdminStatus, 2);
    EXPECT_EQ(item.InDiscards, 1u);
    EXPECT_EQ(item.OutErrors, 9u);
    EXPECT_EQ(item.IfAlias, "printer");
    // A VLAN of -1 means still open. AddPortMac stores it as given, and ResolveRecordVlans settles
    // it later.
    EXPECT_EQ(item.MacVlan, -1);
}

// An open VLAN can only be settled once it is known whether the switch was read through per-VLAN
// contexts. If it was, the plain read stood for VLAN 1, so -1 becomes 1 and gets the name
// "default". If not, nothing is known about the VLAN and -1 becomes 0 with no name.
TEST(AddPortMacTest, OpenVlansAreSettledAndNamed) {
    for (bool contextsUsed : {false, true}) {
        SCOPED_TRACE(contextsUsed);
        TSNMPSwitchInfo info;
        info.VlanNames = {{1, "default"}, {10, "office"}};
        info.AddPortMac(portRow(1, "p1"), mac("02-00-00-00-00-01"), -1);
        info.AddPortMac(portRow(1, "p1"), mac("02-00-00-00-00-02"), 10);
        // VLAN 30 is not in VlanNames. The record keeps its number and has an empty name.
        info.AddPortMac(portRow(1, "p1"), mac("02-00-00-00-00-03"), 30);
        // Set by hand here. In the FdbRowVlan test below the flag turns true when a row is read
        // with a VLAN in AuthInfo.
        info.VlanContextsUsed = contextsUsed;
        info.ResolveRecordVlans();
        EXPECT_EQ(info.Items[0]->MacVlan, contextsUsed ? 1 : 0);
        EXPECT_EQ(info.Items[0]->MacVlanName, contextsUsed ? "default" : "");
        EXPECT_EQ(info.Items[1]->MacVlanName, "office");
        EXPECT_EQ(info.Items[2]->MacVlanName, "");
    }
}

// The flag tells which kind of index is passed. With true, the first number is the filtering
// database and the six after it are the MAC, so "5.0.1.2.3.4.5" looks up database 5 and gives VLAN
// 50. With false, the index is the MAC alone and the VLAN has to come from the context being read.
TEST(FdbRowVlanTest, DatabaseMapContextOrOpen) {
    TSNMPSwitchInfo info;
    // A 0 in this map marks a database that stands for no single VLAN. Database 6 is therefore
    // known but gives 0, the same answer as database 7, which is not in the map.
    info.FdbVlans = {{5, 50}, {6, 0}};
    EXPECT_EQ(info.FdbRowVlan("5.0.1.2.3.4.5", true), 0); // not asked for MAC VLANs
    info.FetchMacVlans = true;
    EXPECT_EQ(info.FdbRowVlan("5.0.1.2.3.4.5", true), 50);
    EXPECT_EQ(info.FdbRowVlan("6.0.1.2.3.4.5", true), 0);
    EXPECT_EQ(info.FdbRowVlan("7.0.1.2.3.4.5", true), 0);
    // Without a context the row stays open at -1 and is not 0, because a later per-VLAN read may
    // still show that this one was VLAN 1.
    EXPECT_EQ(info.FdbRowVlan("0.1.2.3.4.5", false), -1);
    EXPECT_FALSE(info.VlanContextsUsed);
    // With a context set, its number is the answer. The call also records in VlanContextsUsed that
    // contexts were in play, which ResolveRecordVlans relies on.
    info.AuthInfo.VLAN = 20;
    EXPECT_EQ(info.FdbRowVlan("0.1.2.3.4.5", false), 20);
    EXPECT_TRUE(info.VlanContextsUsed);
}

// ---- Whole queries against the simulated switches ----

#include "EnginePeers.h"

#include <sstream>

using namespace EnginePeers;

namespace {

// Gives one record as a line such as "2 020000000A01 vlan 10 office port 12". The name is left out
// when empty, so "vlan 0 port 13" shows a record without a VLAN name.
std::string recordText(const TSwitchInfoItem& item) {
    std::ostringstream out;
    out << item.IfIndex << " " << NetUtil::MACToStr(item.MAC) << " vlan " << item.MacVlan;
    if (!item.MacVlanName.empty())
        out << " " << item.MacVlanName;
    out << " port " << item.PortNumber;
    return out.str();
}

// Keeps the order of Items, so a comparison with this list checks the order and repeats of records
// as well as their content.
std::vector<std::string> recordTexts(const TSNMPSwitchInfo& info) {
    std::vector<std::string> texts;
    for (const auto& item : info.Items)
        texts.push_back(recordText(*item));
    return texts;
}

// Returns the first record of the port, although a port has one record per MAC. The pointer
// belongs to info and is good only while info keeps that record. Null means the port has none.
const TSwitchInfoItem* findRecord(const TSNMPSwitchInfo& info, int32_t ifIndex) {
    for (const auto& item : info.Items)
        if (item->IfIndex == ifIndex)
            return item.get();
    return nullptr;
}

// The closing steps shared by the switch queries, in the order they are reported. They appear even
// when the matching fetch flag is off: the tests using this list leave FetchLldp and FetchCdp
// unset. The long VLAN caption is a single entry written as two adjacent literals, and a comma
// between them would turn it into two steps.
const std::vector<std::string> kTailCaptions = {
    "ipNetToPhysicalTable",
    "cErrDisableIfStatusTable",
    "dot3StatsTable / rcPortTable",
    "lldpRemTable",
    "cdpCacheTable",
    "vmMembershipTable / dot1qVlanCurrentTable / dot1qVlanStaticTable / "
    "ieee8021QBridgeVlanStaticTable / lldpXdot1LocVlanNameTable",
    "vlanTrunkPortTable",
    "ifLastChange / sysUpTime",
};

// Takes head by value, so the shared caption list can be passed as the first argument and stays
// unchanged.
std::vector<std::string> concat(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

// Shares one simulated agent among its tests, since starting a peer for each would be slow. The
// community given to a query picks the recording that answers, so each test can talk to a
// different switch on the same port. The info objects and captions are new for each test, and only
// the agent is shared.
class SNMPInfoPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_peer = new TestSupport::TSnmpsimPeer;
        s_peer->AddFile("router.snmprec",
                        TestSupport::ReadFile(FixturePath("router.snmprec")));
        // One database shared by VLANs 10 and 20, one of VLAN 30 alone.
        s_peer->AddFile("shared.snmprec", "1.3.6.1.2.1.1.3.0|67|100\n"
                                          "1.3.6.1.2.1.2.2.1.1.1|2|1\n"
                                          "1.3.6.1.2.1.2.2.1.2.1|4|p1\n"
                                          "1.3.6.1.2.1.2.2.1.3.1|2|6\n"
                                          "1.3.6.1.2.1.2.2.1.5.1|66|1000\n"
                                          "1.3.6.1.2.1.2.2.1.8.1|2|1\n"
                                          "1.3.6.1.2.1.17.7.1.2.2.1.2.5.2.0.0.0.0.1|2|1\n"
                                          "1.3.6.1.2.1.17.7.1.2.2.1.2.6.2.0.0.0.0.2|2|1\n"
                                          "1.3.6.1.2.1.17.7.1.2.2.1.3.5.2.0.0.0.0.1|2|3\n"
                                          "1.3.6.1.2.1.17.7.1.2.2.1.3.6.2.0.0.0.0.2|2|3\n"
                                          "1.3.6.1.2.1.17.7.1.4.2.1.3.0.10|66|5\n"
                                          "1.3.6.1.2.1.17.7.1.4.2.1.3.0.20|66|5\n"
                                          "1.3.6.1.2.1.17.7.1.4.2.1.3.0.30|66|6\n");
        // The outcome is kept and not asserted here, so that SetUp can fail each test with the
        // agent's own error text.
        s_started = StartProfiles(*s_peer);
    }
    static void TearDownTestSuite() {
        delete s_peer;
        s_peer = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so no query is sent to an agent
    // that did not start.
    void SetUp() override { ASSERT_TRUE(s_started) << s_peer->Error; }

    // Points info at the shared agent, records the step captions and runs the query to its end
    // without a cancel flag. Fetch flags have to be set before the call. Captions are appended and
    // not cleared, so a test that queries twice and compares them has to empty the list in
    // between.
    void run(TSNMPInfo& info, const std::string& community) {
        Target(info, *s_peer, community);
        info.OnStep = [this](const std::string& host, const std::string& caption) {
            EXPECT_EQ(host, "127.0.0.1");
            captions.push_back(caption);
        };
        info.Query(nullptr);
    }

    // Held as a member so that it is in place before SetUp and lasts until the test object is
    // destroyed.
    TFastTimeouts fast;
    std::vector<std::string> captions;
    static TestSupport::TSnmpsimPeer* s_peer;
    static bool s_started;
};
TestSupport::TSnmpsimPeer* SNMPInfoPeer::s_peer = nullptr;
bool SNMPInfoPeer::s_started = false;

TEST_F(SNMPInfoPeer, StandardSwitchGivesOneRecordPerPortAndMac) {
    TSNMPSwitchInfo info;
    info.FetchMacVlans = true;
    run(info, "qbridge");
    // The port number and the ifIndex differ here: entries learned on bridge port 11 land on
    // ifIndex 1. Port 3 learned nothing and shows its zero-MAC placeholder. The last two MACs come
    // from address tables read after the forwarding tables, which is why they follow the
    // placeholder and have VLAN 0.
    EXPECT_EQ(recordTexts(info), (std::vector<std::string>{
                                     "1 020000000101 vlan 1 default port 11",
                                     "1 020000000102 vlan 1 default port 11",
                                     "2 020000000A01 vlan 10 office port 12",
                                     "5 020000000A05 vlan 10 office port 15",
                                     "3 000000000000 vlan 0 port 13",
                                     "5 020000000577 vlan 0 port 15",
                                     "5 020000000578 vlan 0 port 15",
                                 }));
    // The whole sequence is pinned, so adding, dropping or moving a step changes this list. "OK"
    // is reported last, after the shared closing steps.
    EXPECT_EQ(captions, concat({"ifTable", "dot1dBasePortTable / dot1qTpFdbTable",
                                "dot1xAuthSessionStatsTable", "csmSessionTable",
                                "cpsIfConfigTable", "ifTable (remaining)",
                                "vtpVlanTable / dot1qVlanStaticTable / entLogicalTable"},
                               concat(kTailCaptions, {"OK"})));
    const TSwitchInfoItem* uplink = findRecord(info, 1);
    ASSERT_NE(uplink, nullptr);
    EXPECT_EQ(uplink->IfAlias, "uplink");
    EXPECT_EQ(uplink->Speed, 1000000000);
    EXPECT_EQ(uplink->InErrors, 2u);
    // The time since the port last changed, in hundredths of a second: an uptime of 8640000, one
    // day, less an ifLastChange of 1001 gives 8638999.
    EXPECT_EQ(uplink->LastChangeTicks, 8640000u - 1001u);
    // Ten gigabits do not fit the 32-bit ifSpeed, which ends at 4294967295. ifHighSpeed counts in
    // millions of bits, so 10000 there gives this value.
    EXPECT_EQ(findRecord(info, 5)->Speed, 10000000000); // from ifHighSpeed
    EXPECT_TRUE(info.QBridgeFdbRead);
    EXPECT_EQ(info.VlanNames, (TIntStrMap{{1, "default"}, {10, "office"}}));
}

TEST_F(SNMPInfoPeer, SharedFilteringDatabaseNamesNoVlan) {
    TSNMPSwitchInfo info;
    info.FetchMacVlans = true;
    run(info, "shared");
    // VLANs 10 and 20 both point to database 5, so an address in it could belong to either and the
    // map holds 0. Database 6 serves VLAN 30 alone and can be named.
    EXPECT_EQ(info.FdbVlans, (TIntIntMap{{5, 0}, {6, 30}}));
    EXPECT_EQ(recordTexts(info), (std::vector<std::string>{"1 020000000001 vlan 0 port 1",
                                                           "1 020000000002 vlan 30 port 1"}));
}

TEST_F(SNMPInfoPeer, WithoutMacVlansRecordsCarryNoVlan) {
    TSNMPSwitchInfo info;
    run(info, "qbridge");
    // The same seven records as with FetchMacVlans on. The flag changes what is known about a
    // MAC's VLAN and not which MACs are found.
    ASSERT_EQ(info.Items.size(), 7u);
    for (const auto& item : info.Items)
        EXPECT_EQ(item->MacVlan, 0);
    // With both VLAN flags off there is no use for the names, and the table stays empty.
    EXPECT_TRUE(info.VlanNames.empty());
}

TEST_F(SNMPInfoPeer, PerVlanCommunitiesAreProbedAndRead) {
    TSNMPSwitchInfo info;
    info.FetchVlans = true;
    info.FetchMacVlans = true;
    run(info, "cisco");
    // The first 10101 record comes from the plain read. Its VLAN was open and was settled to 1
    // because contexts were used. The same MAC appears again from the VLAN 1 read, since repeats
    // are not merged. The three records with VLAN 0 keep it: only an open VLAN is turned into 1.
    EXPECT_EQ(recordTexts(info), (std::vector<std::string>{
                                     "10101 001B00000101 vlan 1 default port 1",
                                     "5001 001B00005601 vlan 1 default port 56",
                                     "10103 001B00000301 vlan 0 port 3",
                                     "10104 001B00000401 vlan 0 port 4",
                                     "10105 001B00000501 vlan 0 port 5",
                                     "10102 001B00000A02 vlan 10 data port 2",
                                     "10101 001B00000101 vlan 1 default port 1",
                                     "10103 001B00000A03 vlan 10 data port 3",
                                     "10104 001B00001404 vlan 20 voice port 4",
                                     "5001 001B00001456 vlan 20 voice port 56",
                                 }));
    // The probe drops VLAN 30 before the per-VLAN walks, so there is no "VLAN 30 MIB" step and no
    // long wait for a context that stays silent.
    EXPECT_EQ(captions,
              concat({"ifTable", "dot1dBasePortTable / dot1qTpFdbTable",
                      "dot1xAuthSessionStatsTable", "csmSessionTable", "cpsIfConfigTable",
                      "ifTable (remaining)",
                      "vtpVlanTable / dot1qVlanStaticTable / entLogicalTable",
                      "dot1qTpFdbTable (per-VLAN)", "VLAN probe (3 VLANs)",
                      "VLANs not answering: 30", "VLAN 1 MIB", "VLAN 10 MIB", "VLAN 20 MIB"},
                     concat(kTailCaptions, {"OK"})));
    EXPECT_TRUE(info.VlanContextsUsed);
    // The per-VLAN reads put their VLAN into AuthInfo. It has to be back at 0 afterwards, or the
    // next request would go to the last context.
    EXPECT_EQ(info.AuthInfo.VLAN, 0);
    EXPECT_EQ(info.FailedVLAN, 0); // the probe found VLAN 30 silent; it was never walked
}

// Gives a VLAN list as text such as "1=default,10=data", or an empty string for no VLANs, so the
// expected lists in the port tables below can be plain literals.
static std::string vlanText(const TIntStrMap& vlans) {
    std::string text;
    for (const auto& [vlan, name] : vlans)
        text += (text.empty() ? "" : ",") + std::to_string(vlan) + "=" + name;
    return text;
}

TEST_F(SNMPInfoPeer, CiscoLikeSwitchGivesPortDetails) {
    TSNMPSwitchInfo info;
    info.FetchVlans = true;
    info.FetchDuplex = true;
    info.FetchCdp = true;
    run(info, "cisco");
    // Duplex 3 is full and 2 is half, as in dot3StatsDuplexStatus, and 0 means none was found.
    // Port 5001 is the trunk: its VLANs are in TrunkVlans and its PortVlans stay empty, while the
    // access ports have it the other way round. The CDP text ends in a blank, which is part of the
    // comparison.
    const struct {
        int32_t ifIndex;
        const char* cdp;
        int duplex;
        int errDisable;
        const char* portVlans;
        const char* trunkVlans;
    } ports[] = {
        {10101, "phone-1 Port 1 Cisco IP Phone Host/VoIP-Phone 10.0.0.5 room 1 ", 3, 0, "", ""},
        {10102, "", 2, 0, "10=data", ""},
        {10103, "odd-address Two-port-Relay ", 0, 0, "10=data", ""},
        {10104, "", 0, 0, "20=voice", ""},
        {10105, "", 0, 7, "", ""},
        {5001, "", 0, 0, "", "1=default,10=data"},
    };
    for (const auto& port : ports) {
        SCOPED_TRACE(port.ifIndex);
        // Port details have to be on every record of a port and not just the first, so the loop
        // checks them all. The count guards against passing because a port had no record at all.
        int records = 0;
        for (const auto& item : info.Items) {
            if (item->IfIndex != port.ifIndex)
                continue;
            ++records;
            EXPECT_EQ(item->CDPInfo.ToString(), port.cdp);
            EXPECT_EQ(item->Duplex, port.duplex);
            EXPECT_EQ(item->ErrDisableCause, port.errDisable);
            EXPECT_EQ(vlanText(item->PortVlans), port.portVlans);
            EXPECT_EQ(vlanText(item->TrunkVlans), port.trunkVlans);
        }
        EXPECT_GT(records, 0);
    }
    const TSwitchInfoItem* phone = findRecord(info, 10101);
    EXPECT_EQ(phone->CDPInfo.ChassisId, "phone-1");
    EXPECT_EQ(phone->CDPInfo.PortId, "Port 1");
}

TEST_F(SNMPInfoPeer, StandardSwitchGivesLldpNeighboursAndBitmapMembership) {
    TSNMPSwitchInfo info;
    info.FetchVlans = true;
    info.FetchLldp = true;
    run(info, "qbridge");
    const TSwitchInfoItem* uplink = findRecord(info, 1);
    ASSERT_NE(uplink, nullptr);
    // Two neighbours share this port, and their lines follow one another: six for host-a, then
    // three for host-b. The single fields checked below keep the first neighbour only.
    EXPECT_EQ(uplink->LLDPInfo.Lines,
              (std::vector<std::string>{"02-00-00-00-01-01", "eth0", "host-a", "Linux 6.1",
                                        "Router/Bridge", "uplink port", "chassis-b",
                                        "02-00-00-00-0B-0B", "host-b"}));
    EXPECT_EQ(uplink->LLDPInfo.ChassisId, "02-00-00-00-01-01");
    EXPECT_EQ(uplink->LLDPInfo.PortId, "eth0");
    EXPECT_EQ(uplink->LLDPInfo.SystemName, "host-a");
    // The first neighbour's chassis id is a MAC, so it is available both as text in ChassisId and
    // as an address in ChassisMAC.
    EXPECT_EQ(NetUtil::MACToStr(uplink->LLDPInfo.ChassisMAC), "020000000101");
    for (const auto& item : info.Items) {
        SCOPED_TRACE(recordText(*item));
        // Port 2 belongs to both VLANs and ports 1 and 5 to one each. Port 3 has a record too and
        // has to end up with an empty list.
        const char* expected = item->IfIndex == 1   ? "1=default"
                               : item->IfIndex == 2 ? "1=default,10=office"
                               : item->IfIndex == 5 ? "10=office"
                                                    : "";
        EXPECT_EQ(vlanText(item->PortVlans), expected);
        // Port 1 has more than one record, and each has to hold the same neighbour lines. Records
        // of the other ports must have none.
        if (item->IfIndex != 1)
            EXPECT_EQ(item->LLDPInfo.Count(), 0);
        else
            EXPECT_EQ(item->LLDPInfo.Lines, uplink->LLDPInfo.Lines);
    }
}

TEST_F(SNMPInfoPeer, FallbackSwitchTakesTheFallbackSources) {
    TSNMPSwitchInfo info;
    info.FetchVlans = true;
    info.FetchDuplex = true;
    run(info, "fallback");
    // Only VLAN 5 is in the name table, yet port 2 below lists VLAN 6 as "Default". A port's own
    // list can therefore hold a VLAN and a name that VlanNames lacks.
    EXPECT_EQ(info.VlanNames, (TIntStrMap{{5, "vlan-five"}}));
    const struct {
        int32_t ifIndex;
        int duplex;
        const char* portVlans;
    } ports[] = {{1, 3, "5=vlan-five"}, {2, 2, "6=Default"}, {3, 0, "5=vlan-five"}};
    for (const auto& port : ports) {
        SCOPED_TRACE(port.ifIndex);
        const TSwitchInfoItem* item = findRecord(info, port.ifIndex);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Duplex, port.duplex);
        EXPECT_EQ(vlanText(item->PortVlans), port.portVlans);
    }
}

// Does not use run, which calls Target itself and would leave no chance to choose the version
// afterwards.
TEST_F(SNMPInfoPeer, SnmpV3ReadsEveryNamedContextWithoutProbing) {
    TSNMPSwitchInfo info;
    info.FetchVlans = true;
    info.AuthInfo.Version = snmpV3;
    info.AuthInfo.UserName = "sha256-aes";
    info.AuthInfo.SecLevel = snmpAuthPriv;
    info.AuthInfo.AuthType = snmpAuthSHA256;
    info.AuthInfo.AuthPass = "authpass-sha256";
    info.AuthInfo.PrivType = snmpPrivAES;
    info.AuthInfo.PrivPass = "privpass-aes";
    Target(info, *s_peer, "");
    // Set again after Target, so that the query goes out as SNMPv3 whatever version Target has put
    // there.
    info.AuthInfo.Version = snmpV3;
    info.OnStep = [this](const std::string&, const std::string& c) { captions.push_back(c); };
    info.Query(nullptr);
    std::vector<std::string> perVlan;
    // Catches any caption that starts with "VLAN". "VLAN probe" and "VLANs not answering" would be
    // caught as well, so the exact list below also shows that nothing was probed.
    for (const auto& caption : captions)
        if (caption.rfind("VLAN", 0) == 0)
            perVlan.push_back(caption);
    EXPECT_EQ(perVlan, (std::vector<std::string>{"VLAN 10 MIB", "VLAN 20 MIB", "VLAN 30 MIB"}));
    EXPECT_EQ(captions.back(), "OK");
    // Without a probe, VLAN 30 is found missing only when it is walked. The failure is noted in
    // FailedVLAN, and the query still goes on to "OK".
    EXPECT_EQ(info.FailedVLAN, 30); // no such context: blamed alone
    EXPECT_NE(std::find(captions.begin(), captions.end(), "dot1qTpFdbTable (per-VLAN)"),
              captions.end());
    // This MAC is a VLAN 20 entry in the same switch's community-based test, so finding it shows
    // that a context was really read and not just announced.
    bool sawVoice = false;
    for (const auto& item : info.Items)
        sawVoice |= NetUtil::MACToStr(item->MAC) == "001B00001404";
    EXPECT_TRUE(sawVoice);
}

TEST_F(SNMPInfoPeer, CancelledQueryStopsReadingButFinishes) {
    TSNMPSwitchInfo info;
    std::atomic<bool> cancel{false};
    Target(info, *s_peer, "qbridge");
    // Raises the flag from inside the query, as the first step after the forwarding tables is
    // announced. What was read before that point stays in Items.
    info.OnStep = [&](const std::string&, const std::string& caption) {
        captions.push_back(caption);
        if (caption == "dot1xAuthSessionStatsTable")
            cancel = true;
    };
    info.Query(&cancel);
    // A cancelled query still runs through its closing steps and reports "OK". Lost stays false
    // because the switch did not fail, so a caller has to look at its own flag to know that the
    // records are partial.
    EXPECT_EQ(captions.back(), "OK");
    EXPECT_FALSE(info.Lost);
    // The forwarding tables were read; the address tables afterwards were not.
    EXPECT_EQ(info.Items.size(), 5u);
    for (const auto& item : info.Items)
        EXPECT_NE(NetUtil::MACToStr(item->MAC), "020000000577");
}

TEST_F(SNMPInfoPeer, IgnoredPortsGetNoRecords) {
    TSNMPSwitchInfo info;
    // The masks are in lower case while matching ignores case. The first one hits ifIndex 10104
    // and Po1 hits 5001. Neither port may show up, even as a placeholder.
    info.SetIgnoredPorts("gigabitethernet1/0/4*, Po1");
    run(info, "cisco");
    for (const auto& item : info.Items) {
        SCOPED_TRACE(recordText(*item));
        EXPECT_NE(item->IfIndex, 10104);
        EXPECT_NE(item->IfIndex, 5001);
    }
    EXPECT_EQ(info.Items.size(), 4u);
}

TEST_F(SNMPInfoPeer, SwitchWithoutBasePortsJoinsPortsAsIfIndexes) {
    TSNMPSwitchInfo info;
    info.FetchMacVlans = true;
    run(info, "fallback");
    // Without a bridge port table the port number in a forwarding entry is taken as the ifIndex.
    // The VLAN is 0 although MAC VLANs were asked for: no Q-BRIDGE forwarding table was read and
    // no context was used, so there was nothing to name it by.
    EXPECT_EQ(recordTexts(info), (std::vector<std::string>{
                                     "1 0200000F0001 vlan 0 port 1",
                                     "2 0200000F0002 vlan 0 port 2",
                                     "2 0200000F0022 vlan 0 port 2",
                                     "3 0200000F0003 vlan 0 port 3",
                                 }));
    EXPECT_EQ(findRecord(info, 1)->Speed, 100000000);
    EXPECT_FALSE(info.QBridgeFdbRead);
}

TEST_F(SNMPInfoPeer, RouterPairsFromAllThreeTables) {
    TSNMPRouterInfo router;
    run(router, "router");
    std::vector<std::string> pairs;
    for (const auto& item : router.Items.Items)
        pairs.push_back(NetUtil::MACToStr(item->MAC) + " " + NetUtil::IPAddrToStr(item->IPAddr));
    // The pair is what counts: one MAC appears with an IPv4 and an IPv6 address, and an address
    // without a MAC is kept with zeros. The order follows the tables as they are read, and the
    // captions below confirm that order.
    EXPECT_EQ(pairs, (std::vector<std::string>{"020000AA0005 10.0.0.5", "000000000000 10.0.0.6",
                                               "020000AA0005 fe80::5", "020000AA0007 10.0.0.7",
                                               "020000AA0008 10.0.0.8"}));
    EXPECT_EQ(captions,
              (std::vector<std::string>{"ipNetToPhysicalTable", "atTable", "ipNetToMediaTable"}));

    // This object is not given a target. Query has to return without announcing a step, which is
    // how a caller without a router can leave it unconfigured.
    TSNMPRouterInfo unused;
    captions.clear();
    unused.OnStep = [this](const std::string&, const std::string& c) { captions.push_back(c); };
    unused.Query(nullptr);
    EXPECT_TRUE(captions.empty());
    EXPECT_FALSE(unused.HasResults());
}

TEST(SNMPInfoStopPeer, AgentStoppedMidQueryEndsWithStoppedResponding) {
    TFastTimeouts fast(200, 1);
    TestSupport::TSnmpsimPeer peer;
    ASSERT_TRUE(peer.Start({FixturePath("qbridge.snmprec")}, {}, {}, "qbridge")) << peer.Error;
    TSNMPSwitchInfo info;
    Target(info, peer, "qbridge");
    std::vector<std::string> captions;
    info.OnStep = [&](const std::string&, const std::string& caption) {
        captions.push_back(caption);
        // Stops the agent as this step is announced, after the forwarding tables have been read.
        if (caption == "csmSessionTable")
            peer.Stop();
    };
    info.Query(nullptr);
    ASSERT_FALSE(captions.empty());
    // This caption takes the place of "OK" when an agent that had answered falls silent. The
    // records read so far are kept.
    EXPECT_EQ(captions.back(), "Stopped responding");
    EXPECT_TRUE(info.Lost);
    // What the forwarding tables gave before the stop, and the placeholder of the idle port.
    EXPECT_EQ(info.Items.size(), 5u);

    captions.clear();
    info.Query(nullptr); // never answers now
    // An agent that does not answer at all ends after the first step without the "Stopped
    // responding" caption. The empty Items shows that a new query drops the records of the one
    // before.
    EXPECT_EQ(captions, (std::vector<std::string>{"ifTable"}));
    EXPECT_TRUE(info.Items.empty());
}

// The agent answers the first rows of the interface table, then leaves a request unanswered (a
// cell served later than the timeout) while sysUpTime.0 still answers: the query must not end
// as a switch that answered and has no ports.
TEST(SNMPInfoStopPeer, InterfaceWalkLeftUnansweredEndsAsStoppedResponding) {
    // The timeout of 1000 ms is shorter than the 1300 ms the changed cell waits, so that one
    // request goes unanswered while a later probe gets its reply.
    TFastTimeouts fast(1000, 1);
    std::string data = TestSupport::ReadFile(FixturePath("qbridge.snmprec"));
    const std::string cell = "1.3.6.1.2.1.2.2.1.2.5|4|Port 5\n";
    const size_t at = data.find(cell);
    // Fails at once if the fixture no longer holds this exact line. Otherwise nothing would be
    // delayed and the test would check an ordinary query.
    ASSERT_NE(at, std::string::npos);
    // snmpsim holds every request while it waits, so the re-probe is answered right after.
    data.replace(at, cell.size(), "1.3.6.1.2.1.2.2.1.2.5|4:delay|value=Port 5,wait=1300\n");
    TestSupport::TSnmpsimPeer peer;
    peer.AddFile("slowports.snmprec", data);
    ASSERT_TRUE(peer.Start({}, {}, {}, "slowports")) << peer.Error;
    TSNMPSwitchInfo info;
    Target(info, peer, "slowports");
    std::vector<std::string> captions;
    info.OnStep = [&](const std::string&, const std::string& caption) {
        captions.push_back(caption);
    };
    info.Query(nullptr);
    EXPECT_EQ(captions, (std::vector<std::string>{"ifTable"}));
    // The rows that did arrive are not turned into records, because a partly read interface table
    // would look like a switch with fewer ports. Lost and StoppedResponding are what tell this
    // result from a switch without ports.
    EXPECT_TRUE(info.Items.empty());
    EXPECT_TRUE(info.Lost);
    EXPECT_TRUE(info.StoppedResponding());
    EXPECT_EQ(info.FailedVLAN, 0);
}

// ---- Real switch recordings ----

#include <fstream>
#include <map>
#include <set>

namespace {

// The parts of a recording an independent reading needs: OID text to (tag, value).
std::map<std::string, std::pair<std::string, std::string>> readRecording(const std::string& path) {
    // Keys are compared as text, so rows do not come in numeric order, but OIDs with a common
    // prefix still stand together. The prefix scan in expectedPairs depends on that.
    std::map<std::string, std::pair<std::string, std::string>> records;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first two bars split the line, so a value may contain more of them. Lines with
        // fewer than two are skipped, and a repeated OID keeps its last value.
        const size_t a = line.find('|');
        const size_t b = line.find('|', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        records[line.substr(0, a)] = {line.substr(a + 1, b - a - 1), line.substr(b + 1)};
    }
    return records;
}

// Learned forwarding entries joined through dot1dBasePortIfIndex: "ifIndex MAC".
std::set<std::string> expectedPairs(
    const std::map<std::string, std::pair<std::string, std::string>>& rec) {
    // Returns a pointer into the map, or null when the OID is absent, so a missing cell can be
    // told from an empty one.
    auto value = [&](const std::string& oid) -> const std::string* {
        auto it = rec.find(oid);
        return it == rec.end() ? nullptr : &it->second.second;
    };
    // Reads the MAC from the last six numbers, so one function serves both forwarding tables: the
    // Q-BRIDGE index has the database number in front and the BRIDGE index does not.
    // "5.2.0.0.0.0.1" gives "020000000001". Fewer than six numbers give an empty string.
    auto macFromIndex = [](const std::string& index) {
        std::vector<std::string> parts;
        std::stringstream stream(index);
        std::string part;
        while (std::getline(stream, part, '.'))
            parts.push_back(part);
        // Twelve hex digits and the terminating zero. Masking each number with 0xFF below keeps it
        // to two digits, so the text fits.
        char text[13];
        if (parts.size() < 6)
            return std::string();
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X",
                      std::stoi(parts[parts.size() - 6]) & 0xFF,
                      std::stoi(parts[parts.size() - 5]) & 0xFF,
                      std::stoi(parts[parts.size() - 4]) & 0xFF,
                      std::stoi(parts[parts.size() - 3]) & 0xFF,
                      std::stoi(parts[parts.size() - 2]) & 0xFF,
                      std::stoi(parts[parts.size() - 1]) & 0xFF);
        return std::string(text);
    };
    std::set<std::string> pairs;
    // The BRIDGE-MIB and Q-BRIDGE-MIB forwarding tables, which both keep the port in column 2 and
    // the status in column 3. A MAC listed in both gives one pair, because the result is a set.
    for (const std::string fdb : {"1.3.6.1.2.1.17.4.3.1", "1.3.6.1.2.1.17.7.1.2.2.1"}) {
        const std::string portPrefix = fdb + ".2.";
        for (auto it = rec.lower_bound(portPrefix);
             it != rec.end() && it->first.compare(0, portPrefix.size(), portPrefix) == 0; ++it) {
            const std::string index = it->first.substr(portPrefix.size());
            // Status 3 is learned. Other entries, such as the switch's own addresses, are not
            // stations behind a port and are left out.
            const std::string* status = value(fdb + ".3." + index);
            if (!status || *status != "3")
                continue;
            // Turns the bridge port into an ifIndex. An entry whose port has no mapping cannot be
            // placed on an interface and is not expected.
            const std::string* ifIndex = value("1.3.6.1.2.1.17.1.4.1.2." + it->second.second);
            if (!ifIndex)
                continue;
            // An interface that lacks one of these columns is not expected to give a record, so
            // its entries are left out here too.
            bool portColumns = true;
            for (const char* column : {"1", "2", "3", "5", "8"})
                portColumns &= value("1.3.6.1.2.1.2.2.1." + std::string(column) + "." +
                                     *ifIndex) != nullptr;
            // The zero MAC marks a placeholder, and AddPortMac ignores it as an address, so it
            // cannot be an expected pair.
            const std::string mac = macFromIndex(index);
            if (portColumns && !mac.empty() && mac != "000000000000")
                pairs.insert(*ifIndex + " " + mac);
        }
    }
    return pairs;
}

} // namespace

TEST(SNMPInfoRecordingsPeer, ForwardingEntriesLandOnTheirInterfaces) {
    // The macro also introduces folder, the path used to build the file names below.
    VELMORA_REQUIRE_TESTDATA("snmprec", folder);
    TFastTimeouts fast(1000, 1);
    for (const char* name :
         {"ios_2960x", "nxos_n3k-3064pq", "arista_eos", "comware", "ciscosb_sg350x-24p"}) {
        SCOPED_TRACE(name);
        const std::string file = folder + "/" + name + ".snmprec";
        const std::set<std::string> expected = expectedPairs(readRecording(file));
        // With nothing expected, the final comparison could pass without showing anything, so a
        // recording without usable entries fails here.
        ASSERT_FALSE(expected.empty());
        TestSupport::TSnmpsimPeer peer;
        ASSERT_TRUE(peer.Start({file}, {}, {}, name)) << peer.Error;
        TSNMPSwitchInfo info;
        Target(info, peer, name);
        std::string last;
        info.OnStep = [&](const std::string&, const std::string& caption) { last = caption; };
        info.Query(nullptr);
        EXPECT_EQ(last, "OK");
        // Keeps just the MAC part after the blank. Records whose MAC is not in the forwarding
        // tables, such as placeholders and addresses from other tables, are then left out of the
        // comparison.
        std::set<std::string> fdbMacs;
        for (const auto& pair : expected)
            fdbMacs.insert(pair.substr(pair.find(' ') + 1));
        std::set<std::string> found;
        for (const auto& item : info.Items) {
            const std::string mac = NetUtil::MACToStr(item->MAC);
            if (fdbMacs.count(mac)) {
                const std::string pair = std::to_string(item->IfIndex) + " " + mac;
                // Names a MAC that landed on the wrong interface. The comparison after the loop
                // covers the other direction, a pair that was not found at all.
                EXPECT_TRUE(expected.count(pair)) << pair;
                found.insert(pair);
            }
        }
        EXPECT_EQ(found, expected);
    }
}

// On this switch eth0 (ifIndex 2) has no bridge port, while port1.0.2 is bridge port 2: eth0
// must not take over the VLAN lists of bridge port 2.
TEST(SNMPInfoRecordingsPeer, InterfacesWithoutABridgePortKeepOutOfOtherPortsLists) {
    VELMORA_REQUIRE_TESTDATA("snmprec/awplus_5.4.8-2.snmprec", file);
    TFastTimeouts fast(1000, 1);
    TestSupport::TSnmpsimPeer peer;
    ASSERT_TRUE(peer.Start({file}, {}, {}, "awplus_5.4.8-2")) << peer.Error;
    TSNMPSwitchInfo info;
    Target(info, peer, "awplus_5.4.8-2");
    info.FetchVlans = true;
    info.Query(nullptr);
    // The checks in the loop run only if the port has a record, so these flags make a missing port
    // fail the test.
    bool sawEth0 = false, sawPort2 = false;
    for (const auto& item : info.Items) {
        if (item->IfDescr == "eth0") {
            sawEth0 = true;
            EXPECT_TRUE(item->PortVlans.empty()) << "eth0 listed " << item->PortVlans.size();
            // On a switch that does list bridge ports, an interface without one gets 0 and not its
            // ifIndex. Falling back to ifIndex 2 would give eth0 the number of port1.0.2.
            EXPECT_EQ(item->PortNumber, 0);
        } else if (item->IfDescr == "port1.0.2") {
            sawPort2 = true;
            EXPECT_EQ(item->PortNumber, 2);
            EXPECT_TRUE(item->PortVlans.count(5));
        }
    }
    EXPECT_TRUE(sawEth0);
    EXPECT_TRUE(sawPort2);
}

// This agent numbers its LLDP local ports by ifIndex (436404224 for Ethernet1/49, whose bridge
// port is 49): the neighbour still lands on Ethernet1/49.
TEST(SNMPInfoRecordingsPeer, LldpLocalPortsNumberedByIfIndexStillLand) {
    VELMORA_REQUIRE_TESTDATA("snmprec/nxos_n3k-3064pq.snmprec", file);
    TFastTimeouts fast(1000, 1);
    TestSupport::TSnmpsimPeer peer;
    ASSERT_TRUE(peer.Start({file}, {}, {}, "nxos_n3k-3064pq")) << peer.Error;
    TSNMPSwitchInfo info;
    Target(info, peer, "nxos_n3k-3064pq");
    info.FetchLldp = true;
    info.Query(nullptr);
    bool sawPort = false;
    for (const auto& item : info.Items) {
        if (item->IfIndex == 436404224) {
            sawPort = true;
            EXPECT_EQ(item->PortNumber, 49);
            EXPECT_GT(item->LLDPInfo.Count(), 0);
        } else {
            // Exactly one interface may have neighbours. If a local port number were also tried as
            // some other port's number, that port would show up here.
            EXPECT_EQ(item->LLDPInfo.Count(), 0) << item->IfDescr;
        }
    }
    EXPECT_TRUE(sawPort);
}

TEST_F(SNMPInfoPeer, DeviceInformationListsChassisOncePerQuery) {
    TSNMPExtraDeviceInfo device;
    run(device, "cisco");
    EXPECT_TRUE(device.SystemRead);
    EXPECT_TRUE(device.HasResults());
    EXPECT_EQ(device.SysName.AsString(), "cisco-sw");
    EXPECT_EQ(device.SysContact.AsString(), "noc");
    EXPECT_EQ(device.SysLocation.AsString(), "rack 2");
    // One day is 8640000 hundredths of a second, the unit of sysUpTime.
    EXPECT_EQ(device.SysUpTime.AsUptimeText(), "1d");
    // Queries the same object again. The list must still hold two entries, so it has to be emptied
    // at the start of a query and not added to.
    device.Query(nullptr);
    ASSERT_EQ(device.Entities.size(), 2u);
    EXPECT_EQ(device.Entities[0]->PhysicalName, "Switch 1");
    EXPECT_EQ(device.Entities[0]->SerialNum, "FOC111");
    EXPECT_EQ(device.Entities[1]->PhysicalName, "Switch 2");
    EXPECT_EQ(device.Entities[1]->ModelName, "WS-C3850-24T");
    // Class 3 is a chassis in entPhysicalClass.
    EXPECT_EQ(device.Entities[1]->PhysicalClass, 3);

    // qbridge has no sysContact: the sequence stops there.
    TSNMPBasicDeviceInfo partial;
    // SystemRead is true only when the whole system group was read. The description that arrived
    // before the gap is kept, but it does not count as a result.
    run(partial, "qbridge");
    EXPECT_FALSE(partial.SystemRead);
    EXPECT_FALSE(partial.HasResults());
    EXPECT_EQ(partial.SysDescr.AsString(), "Simulated switch qbridge-sw");

    // The flag is up before the query starts, so no reply is ever received and HasAnswered stays
    // false. Target is called directly because run passes no flag.
    std::atomic<bool> cancel{true};
    TSNMPBasicDeviceInfo cancelled;
    Target(cancelled, *s_peer, "cisco");
    cancelled.Query(&cancel);
    EXPECT_FALSE(cancelled.SystemRead);
    EXPECT_FALSE(cancelled.HasAnswered());
}

TEST_F(SNMPInfoPeer, NeighbourAddressesFromCdpAndLldp) {
    const struct {
        const char* community;
        std::vector<std::string> addresses;
    } cases[] = {
        {"cisco", {"10.0.0.5"}},
        {"qbridge", {"10.0.0.10", "10.0.0.9"}},
        {"fallback", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.community);
        // This engine is used only to let Target fill in its AuthInfo. The lookup itself gets a
        // copy of the credentials and the port as a separate argument.
        TSNMPEngine engine;
        Target(engine, *s_peer, c.community);
        // The port goes with the client, not the credentials: use a target that knows it.
        TSNMPAuthInfo credentials;
        credentials.Assign(engine.AuthInfo);
        EXPECT_EQ(Common::SNMPInfo::GetNeighbourAddresses(credentials, nullptr, s_peer->Port()),
                  c.addresses);
    }
}

// ---- A router: net-snmp snmpd in a private network namespace with known neighbours ----

#include "SnmpdPeer.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>

namespace {

// The IP/MAC pairs of the three tables as net-snmp reads them ("MAC ip"), in table order.
std::vector<std::string> netSnmpRouterPairs(uint16_t port) {
    // Walks the three tables with snmpbulkwalk and parses its text, so the expected pairs owe
    // nothing to the code under test. Each line is the column, an index that contains the IP
    // address, and the MAC in hex.
    std::vector<std::string> pairs;
    // The flag tells how the address is written in the index. The first table has an interface, an
    // address type, a length and then the bytes. In the other two the IPv4 address is simply the
    // last four numbers.
    const struct {
        const char* column;
        bool inetIndex;
    } tables[] = {{"1.3.6.1.2.1.4.35.1.4", true},
                  {"1.3.6.1.2.1.3.1.1.2", false},
                  {"1.3.6.1.2.1.4.22.1.2", false}};
    for (const auto& table : tables) {
        std::string out;
        // The parser needs both output options: -On prints numeric OIDs, which the prefix test
        // compares, and -Ox prints strings as hex, so a MAC made of printable bytes is not shown
        // as text.
        TestSupport::RunNetSnmpTool({"snmpbulkwalk", "-v2c", "-c", "public", "-On", "-Ox",
                                     "127.0.0.1:" + std::to_string(port), table.column},
                                    &out);
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            const std::string prefix = std::string(".") + table.column + ".";
            const size_t eq = line.find(" = Hex-STRING: ");
            if (line.compare(0, prefix.size(), prefix) != 0 || eq == std::string::npos)
                continue;
            std::vector<int> arcs;
            std::istringstream index(line.substr(prefix.size(), eq - prefix.size()));
            std::string arc;
            while (std::getline(index, arc, '.'))
                arcs.push_back(std::stoi(arc));
            // Starts after the 15 characters of " = Hex-STRING: " and keeps the hex digits in
            // upper case, so "02 42 c6" becomes "0242C6", the form MACToStr gives.
            std::string mac;
            for (char c : line.substr(eq + 15))
                if (std::isxdigit(static_cast<unsigned char>(c)))
                    mac += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            char text[64] = {};
            if (table.inetIndex) {
                if (arcs.size() < 3)
                    continue;
                // Type 1 is IPv4 and has to have 4 bytes, type 2 is IPv6 and has to have 16. The
                // three numbers in front of the bytes are taken off the length, and other
                // combinations are skipped.
                const int type = arcs[1];
                unsigned char bytes[16] = {};
                const size_t length = arcs.size() - 3;
                for (size_t i = 0; i < length && i < 16; ++i)
                    bytes[i] = static_cast<unsigned char>(arcs[3 + i]);
                if (type == 1 && length == 4)
                    inet_ntop(AF_INET, bytes, text, sizeof text);
                else if (type == 2 && length == 16)
                    inet_ntop(AF_INET6, bytes, text, sizeof text);
                else
                    continue;
            } else {
                if (arcs.size() < 4)
                    continue;
                std::snprintf(text, sizeof text, "%d.%d.%d.%d", arcs[arcs.size() - 4],
                              arcs[arcs.size() - 3], arcs[arcs.size() - 2], arcs.back());
            }
            const std::string pair = mac + " " + text;
            // The same neighbour can appear in more than one table. Keeping its first appearance
            // matches the router query, which lists a pair once.
            if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end())
                pairs.push_back(pair);
        }
    }
    return pairs;
}

} // namespace

TEST(SNMPRouterNetnsPeer, RouterTablesMatchNetSnmp) {
    // The variable tells the two runs apart. The outer run starts this same program in a new
    // namespace and judges its output, and the inner run does the real comparison. Without the
    // variable the inner run would start yet another one.
    if (!std::getenv("VELMORA_ENGINE_IN_NETNS")) {
        // Run this same test again inside a private user and network namespace whose
        // neighbour table holds two known entries.
        const std::string setup =
            "set -e; ip link set lo up; ip link add veth0 type veth peer name veth1; "
            "ip link set veth0 up; ip link set veth1 up; "
            "ip addr add 198.18.10.1/24 dev veth0; "
            "ip -6 addr add 2001:db8::1/64 dev veth0 nodad; "
            "ip neigh add 198.18.10.5 lladdr 02:42:c6:12:0a:05 dev veth0 nud permanent; "
            "ip -6 neigh add 2001:db8::5 lladdr 02:42:c6:12:0a:06 dev veth0 nud permanent; "
            "exec \"$0\" --gtest_filter=SNMPRouterNetnsPeer.RouterTablesMatchNetSnmp";
        std::string out;
        // The path of the running program comes after the script, so the shell sees it as $0,
        // which the last command of setup executes. Mapping the user to root inside the new
        // namespace is what lets the ip commands change interfaces there.
        const int status = TestSupport::RunCommand(
            {"/usr/bin/env", "VELMORA_ENGINE_IN_NETNS=1", "unshare", "--user", "--map-root-user",
             "--net", "sh", "-c", setup, std::filesystem::read_symlink("/proc/self/exe")},
            &out);
        // Passes a skip in the inner run on to the outer one, which would otherwise fail for lack
        // of a passed test.
        if (out.find("[  SKIPPED ]") != std::string::npos)
            GTEST_SKIP() << out;
        EXPECT_EQ(status, 0) << out;
        // The exit status alone is not enough: a filter that matches no test also ends with 0. The
        // output has to say that one test passed.
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
        return;
    }
    TestSupport::TSnmpdPeer snmpd;
    snmpd.Start("rocommunity public 127.0.0.1\n");
    TFastTimeouts fast(1000, 2);
    TSNMPRouterInfo router;
    router.AuthInfo.HostName = "127.0.0.1";
    router.AuthInfo.Version = snmpV2c;
    router.AuthInfo.Community = "public";
    router.Client->Port = snmpd.Port();
    router.Query(nullptr);
    std::vector<std::string> pairs;
    for (const auto& item : router.Items.Items)
        pairs.push_back(NetUtil::MACToStr(item->MAC) + " " + NetUtil::IPAddrToStr(item->IPAddr));
    std::vector<std::string> expected = netSnmpRouterPairs(snmpd.Port());
    // Compared as sets, since the order of the pairs is not the point here. The size check that
    // follows rules out a pair listed twice.
    EXPECT_EQ(std::set<std::string>(pairs.begin(), pairs.end()),
              std::set<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(pairs.size(), expected.size());
    // Looks for the two entries added by setup, so the test cannot pass because both readings came
    // back empty.
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), "0242C6120A05 198.18.10.5"), pairs.end());
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), "0242C6120A06 2001:db8::5"), pairs.end());
}

TEST(SNMPRouterInfoTest, RowWhoseAddressDoesNotReadIsSkipped) {
    // ipNetToPhysicalPhysAddress rows: ifIndex, address type, length, address bytes.
    const std::string column = "1.3.6.1.2.1.4.35.1.4";
    const TBytes macA = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    const TBytes macB = {0x00, 0x11, 0x22, 0x33, 0x44, 0x66};
    TFakeMib mib;
    mib.Set("1.3.6.1.2.1.1.3.0", kSnmpTagTimeTicks, {0x01});
    // The index reads as interface 1, type 1, length 4 and the four address bytes.
    mib.Set(column + ".1.1.4.10.0.0.5", kSnmpTagOctetString, macA);
    // Type 2 (IPv6) with ten address bytes, which no address reads.
    mib.Set(column + ".1.2.10.27.91.50.109.7.27.93.50.74.7", kSnmpTagOctetString, macB);
    // A good row after the bad one, with the same MAC. It shows that the walk goes on past the
    // skipped row and that the MAC is listed only with its readable address.
    mib.Set(column + ".2.1.4.10.0.0.6", kSnmpTagOctetString, macB);
    // The handler holds a reference to mib, so mib has to be declared before the agent and thus
    // outlive it.
    TFakeAgent agent([&mib](const TCorvaneSnmpMessage& request) { return mib.Answer(request); });
    TSNMPRouterInfo router;
    router.AuthInfo.HostName = "127.0.0.1";
    router.AuthInfo.Version = snmpV2c;
    router.AuthInfo.Community = "public";
    router.Client->Port = agent.Port();
    router.Query(nullptr);
    ASSERT_EQ(router.Items.Count(), 2u);
    EXPECT_TRUE(router.Items.Contains(mac("00-11-22-33-44-55"), NetUtil::ParseIPAddr("10.0.0.5")));
    EXPECT_TRUE(router.Items.Contains(mac("00-11-22-33-44-66"), NetUtil::ParseIPAddr("10.0.0.6")));
}
