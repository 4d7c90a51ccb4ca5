// The per-port detail steps and the device queries, each run alone against small simulated
// agents built here (one snmpsim community per case), against snmpd, and against recordings of
// real switches.

#include "Common.Reporting.h"
#include "Common.SNMPInfo.h"
#include "EnginePeers.h"
#include "SnmpdPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace EnginePeers;

namespace {

// One snmprec line: OID, tag ("2", "4", "4x", "6", "67", ...), value.
struct TRec {
    std::string oid, tag, value;
};

std::vector<uint32_t> oidArcs(const std::string& oid) {
    std::vector<uint32_t> arcs;
    std::stringstream stream(oid);
    std::string arc;
    while (std::getline(stream, arc, '.'))
        arcs.push_back(static_cast<uint32_t>(std::stoul(arc)));
    return arcs;
}

// snmpsim wants its lines in OID order; every profile answers sysUpTime.0 for the readiness
// probe unless it brings its own.
std::string snmprec(std::vector<TRec> lines) {
    if (std::none_of(lines.begin(), lines.end(),
                     [](const TRec& r) { return r.oid == "1.3.6.1.2.1.1.3.0"; }))
        lines.push_back({"1.3.6.1.2.1.1.3.0", "67", "8640000"});
    std::sort(lines.begin(), lines.end(),
              [](const TRec& a, const TRec& b) { return oidArcs(a.oid) < oidArcs(b.oid); });
    std::string text;
    for (const auto& line : lines)
        text += line.oid + "|" + line.tag + "|" + line.value + "\n";
    return text;
}

std::string hexRepeat(const std::string& byteHex, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += byteHex;
    return text;
}

const char* const kLldpRem = "1.0.8802.1.1.2.1.4.1.1";
const char* const kCdpCache = "1.3.6.1.4.1.9.9.23.1.2.1.1";

std::string cell(const char* entry, int column, const std::string& index) {
    return std::string(entry) + "." + std::to_string(column) + "." + index;
}

// The simulated agents, by community.
std::vector<std::pair<std::string, std::string>> profiles() {
    const std::string vtrunk = "1.3.6.1.4.1.9.9.46.1.6.1.1";
    const std::string vm = "1.3.6.1.4.1.9.9.68.1.2.2.1";
    const std::string portTable = "1.3.6.1.4.1.11863.6.15.1.2.1.1.1";
    const std::string entVlans = "1.3.6.1.4.1.11863.6.14.1.2.1.1";
    const std::string manAddr = "1.0.8802.1.1.2.1.4.2.1.3";
    const std::string arp = "1.3.6.1.2.1.4.22.1";
    const std::string trunkVlans1And10 = "40" + std::string("20") + hexRepeat("00", 126);
    return {
        {"lldp", snmprec({
                     // Two neighbours on local port 11.
                     {cell(kLldpRem, 4, "0.11.1"), "2", "4"},
                     {cell(kLldpRem, 5, "0.11.1"), "4x", "020000000001"},
                     {cell(kLldpRem, 6, "0.11.1"), "2", "5"},
                     {cell(kLldpRem, 7, "0.11.1"), "4", "Gi0/1"},
                     {cell(kLldpRem, 8, "0.11.1"), "4", "uplink"},
                     {cell(kLldpRem, 9, "0.11.1"), "4", "sw-a"},
                     {cell(kLldpRem, 10, "0.11.1"), "4", "desc a"},
                     {cell(kLldpRem, 12, "0.11.1"), "4x", "28"},
                     {cell(kLldpRem, 4, "0.11.2"), "2", "7"},
                     {cell(kLldpRem, 5, "0.11.2"), "4", "chassis-b"},
                     {cell(kLldpRem, 6, "0.11.2"), "2", "3"},
                     {cell(kLldpRem, 7, "0.11.2"), "4x", "02000000000b"},
                     {cell(kLldpRem, 9, "0.11.2"), "4", "SW-A"},
                     {cell(kLldpRem, 10, "0.11.2"), "4", "desc b"},
                     {cell(kLldpRem, 12, "0.11.2"), "2", "40"},
                     // A MAC chassis ID that is not six octets; the port ID is a MAC.
                     {cell(kLldpRem, 4, "0.12.1"), "2", "4"},
                     {cell(kLldpRem, 5, "0.12.1"), "4x", "0200000000"},
                     {cell(kLldpRem, 6, "0.12.1"), "2", "3"},
                     {cell(kLldpRem, 7, "0.12.1"), "4x", "02000000000c"},
                     // Network addresses behind a family octet.
                     {cell(kLldpRem, 4, "0.13.1"), "2", "5"},
                     {cell(kLldpRem, 5, "0.13.1"), "4x", "010a000001"},
                     {cell(kLldpRem, 6, "0.13.1"), "2", "4"},
                     {cell(kLldpRem, 7, "0.13.1"), "4x", "02fe800000000000000000000000000001"},
                     {cell(kLldpRem, 12, "0.13.1"), "4x", "0080"},
                     // Index shapes that are not time mark, local port, index.
                     {cell(kLldpRem, 9, "0.14"), "4", "two parts"},
                     {cell(kLldpRem, 9, "0.14.1.1"), "4", "four parts"},
                     {cell(kLldpRem, 9, "0.99.1"), "4", "no such port"},
                 })},
        {"cdp", snmprec({
                    {cell(kCdpCache, 6, "10.1"), "4", "phone-1"},
                    {cell(kCdpCache, 7, "10.1"), "4", "Port 1"},
                    {cell(kCdpCache, 8, "10.1"), "4", "Cisco IP Phone"},
                    {cell(kCdpCache, 9, "10.1"), "4x", "00000029"},
                    {cell(kCdpCache, 17, "10.1"), "4", "PHONE-1"},
                    {cell(kCdpCache, 19, "10.1"), "2", "1"},
                    {cell(kCdpCache, 20, "10.1"), "4x", "0a000005"},
                    {cell(kCdpCache, 23, "10.1"), "4", "room 1"},
                    {cell(kCdpCache, 6, "10.2"), "4", "phone-2"},
                    {cell(kCdpCache, 9, "10.2"), "4x", "00000400"},
                    {cell(kCdpCache, 19, "10.2"), "2", "1"},
                    {cell(kCdpCache, 20, "10.2"), "4x", "0a000005"},
                    {cell(kCdpCache, 6, "11.1"), "4", "ap-1"},
                    {cell(kCdpCache, 9, "11.1"), "4x", "000029"},
                    {cell(kCdpCache, 19, "11.1"), "2", "1"},
                    {cell(kCdpCache, 20, "11.1"), "4x", "00000000"},
                    {cell(kCdpCache, 6, "11.2"), "4", "ap-2"},
                    {cell(kCdpCache, 19, "11.2"), "2", "2"},
                    {cell(kCdpCache, 20, "11.2"), "4x", "0a000009"},
                    // An address of three octets is no address; the rest of the row stays.
                    {cell(kCdpCache, 6, "12.1"), "4", "odd"},
                    {cell(kCdpCache, 19, "12.1"), "2", "1"},
                    {cell(kCdpCache, 20, "12.1"), "4x", "0a0000"},
                    {cell(kCdpCache, 23, "12.1"), "4", "closet"},
                    {cell(kCdpCache, 6, "13"), "4", "single arc"},
                })},
        {"duplex-dot3", snmprec({
                            {"1.3.6.1.2.1.10.7.2.1.1.1", "2", "1"},
                            {"1.3.6.1.2.1.10.7.2.1.1.2", "2", "2"},
                            {"1.3.6.1.2.1.10.7.2.1.1.3", "2", "3"},
                            {"1.3.6.1.2.1.10.7.2.1.19.1", "2", "3"},
                            {"1.3.6.1.2.1.10.7.2.1.19.2", "2", "2"},
                            {"1.3.6.1.2.1.10.7.2.1.19.3", "2", "1"},
                            {"1.3.6.1.4.1.2272.1.4.10.1.1.1.4", "2", "4"},
                            {"1.3.6.1.4.1.2272.1.4.10.1.1.13.4", "2", "2"},
                        })},
        {"duplex-rc", snmprec({
                          {"1.3.6.1.4.1.2272.1.4.10.1.1.1.1", "2", "1"},
                          {"1.3.6.1.4.1.2272.1.4.10.1.1.1.2", "2", "2"},
                          {"1.3.6.1.4.1.2272.1.4.10.1.1.1.3", "2", "3"},
                          {"1.3.6.1.4.1.2272.1.4.10.1.1.13.1", "2", "2"},
                          {"1.3.6.1.4.1.2272.1.4.10.1.1.13.2", "2", "1"},
                          {"1.3.6.1.4.1.2272.1.4.10.1.1.13.3", "2", "3"},
                      })},
        // dot3 rows for no known port: the RAPID-CITY table is read after all.
        {"duplex-elsewhere", snmprec({
                                 {"1.3.6.1.2.1.10.7.2.1.1.99", "2", "99"},
                                 {"1.3.6.1.2.1.10.7.2.1.19.99", "2", "3"},
                                 {"1.3.6.1.4.1.2272.1.4.10.1.1.1.1", "2", "1"},
                                 {"1.3.6.1.4.1.2272.1.4.10.1.1.13.1", "2", "2"},
                             })},
        {"errdisable", snmprec({
                           {"1.3.6.1.4.1.9.9.548.1.3.1.1.2.1.10", "2", "3"},
                           {"1.3.6.1.4.1.9.9.548.1.3.1.1.2.1.20", "2", "7"},
                           {"1.3.6.1.4.1.9.9.548.1.3.1.1.2.2", "2", "5"},
                           {"1.3.6.1.4.1.9.9.548.1.3.1.1.2.3.1.1", "2", "5"},
                           {"1.3.6.1.4.1.9.9.548.1.3.1.1.2.4.1", "4", "bpduGuard"},
                       })},
        {"uptime", snmprec({{"1.3.6.1.2.1.1.3.0", "67", "1000000"}})},
        {"dot1x", snmprec({
                      {"1.0.8802.1.1.1.1.2.2.1.12.1", "4x", "0200000000d1"},
                      {"1.0.8802.1.1.1.1.2.2.1.12.2", "4x", "000000000000"},
                      {"1.0.8802.1.1.1.1.2.2.1.12.7", "4x", "0200000000d7"},
                  })},
        {"names-vtp", snmprec({
                          {"1.3.6.1.4.1.9.9.46.1.3.1.1.4.1.1", "4", "default"},
                          {"1.3.6.1.4.1.9.9.46.1.3.1.1.4.1.10", "4", "data"},
                          {"1.3.6.1.2.1.17.7.1.4.3.1.1.10", "4", "static-name"},
                          {"1.3.6.1.2.1.17.7.1.4.3.1.1.20", "4", "static-only"},
                      })},
        {"names-ent", snmprec({
                          {"1.3.6.1.2.1.47.1.2.1.1.2.1", "4", "vlan1"},
                          {"1.3.6.1.2.1.47.1.2.1.1.2.2", "4", "ospf"},
                          {"1.3.6.1.2.1.47.1.2.1.1.3.1", "6", "1.3.6.1.2.1.17"},
                          {"1.3.6.1.2.1.47.1.2.1.1.3.2", "6", "1.3.6.1.2.1.14"},
                      })},
        {"names-ieee", snmprec({{"1.3.111.2.802.1.1.4.1.4.3.1.3.1.40", "4", "lab"}})},
        {"members-vm", snmprec({
                           {vm + ".2.101", "2", "10"},
                           {vm + ".2.103", "4", "ten"},
                           {vm + ".2.107", "2", "20"},
                       })},
        {"members-current", snmprec({{"1.3.6.1.2.1.17.7.1.4.2.1.4.0.5", "4x", "8001"}})},
        {"members-static", snmprec({
                               {"1.3.6.1.2.1.17.7.1.4.3.1.2.7", "4", "3,7"},
                               {"1.3.6.1.2.1.17.7.1.4.3.1.2.8", "4", "3,,7"},
                           })},
        {"members-ieee", snmprec({{"1.3.111.2.802.1.1.4.1.4.2.1.5.0.1.30", "4x", "20"}})},
        {"members-lldp", snmprec({
                             {"1.0.8802.1.1.2.1.5.32962.1.2.3.1.2.9", "4", "one part"},
                             {"1.0.8802.1.1.2.1.5.32962.1.2.3.1.2.7.40", "4", "lab"},
                         })},
        {"members-names", snmprec({
                              {portTable + ".1", "4", "1/0/1"},
                              {portTable + ".3", "4", "1/0/2"},
                              {portTable + ".5", "4", "1/0/1"}, // a name listed twice
                              {portTable + ".7", "4", "1/0/3"},
                              {portTable + ".16", "4", "1/0/16"},
                              {entVlans + ".3.50", "4", "1/0/1-3"},
                              {entVlans + ".3.60", "4", "1/0/5-3"},
                              {entVlans + ".4.70", "4", "1/0/16,1/0/9"},
                              {entVlans + ".3.80", "4", "1/0/1-2000000000"},
                              {entVlans + ".3.90", "4", "1/0/3-99999999999"},
                          })},
        {"trunks", snmprec({
                       {vtrunk + ".4.101", "4x", hexRepeat("ff", 128)},
                       {vtrunk + ".4.103", "4x", trunkVlans1And10},
                       {vtrunk + ".4.107", "4x", hexRepeat("00", 128)},
                       {vtrunk + ".17.107", "4x", "04" + hexRepeat("00", 127)},
                       {vtrunk + ".18.107", "4x", hexRepeat("00", 128)},
                       {vtrunk + ".19.107", "4x", hexRepeat("00", 128)},
                       {vtrunk + ".4.116", "4x", "80" + hexRepeat("00", 126) + "01"},
                   })},
        {"neigh-lldp", snmprec({
                           {kCdpCache + std::string(".3.1.1"), "2", "1"},
                           {kCdpCache + std::string(".4.1.1"), "4x", "0a000005"},
                           {kCdpCache + std::string(".19.1.1"), "2", "1"},
                           {kCdpCache + std::string(".20.1.1"), "4x", "0a000005"},
                           {kCdpCache + std::string(".3.1.2"), "2", "2"},
                           {kCdpCache + std::string(".4.1.2"), "4x", "0a000006"},
                           {manAddr + ".0.1.1.1.4.169.254.10.20", "2", "2"},
                           {manAddr + ".0.2.1.1.4.10.0.0.255", "2", "2"},
                           {manAddr + ".0.3.1.1.4.10.0.0.5", "2", "2"},
                           {manAddr + ".0.4.1.2.16.254.128.0.0.0.0.0.0.0.0.0.0.0.0.0.1", "2", "2"},
                           {manAddr + ".0.5.1.1.4.10.0.0.10", "2", "2"},
                           {manAddr + ".0.6.1.1.4.10.0.0.9", "2", "2"},
                           // An ARP entry of a neighbour's chassis: not asked, addresses exist.
                           {cell(kLldpRem, 4, "0.6.1"), "2", "4"},
                           {cell(kLldpRem, 5, "0.6.1"), "4x", "0200000000a1"},
                           {arp + ".2.5.10.0.0.77", "4x", "0200000000a1"},
                           {arp + ".3.5.10.0.0.77", "64", "10.0.0.77"},
                       })},
        {"neigh-arp", snmprec({
                          {cell(kLldpRem, 4, "0.6.1"), "2", "4"},
                          {cell(kLldpRem, 5, "0.6.1"), "4x", "0200000000a1"},
                          {cell(kLldpRem, 4, "0.7.1"), "2", "7"},
                          {cell(kLldpRem, 5, "0.7.1"), "4x", "0200000000a2"},
                          {arp + ".2.5.10.0.0.77", "4x", "0200000000a1"},
                          {arp + ".2.5.10.0.0.78", "4x", "0200000000a2"},
                          {arp + ".2.5.169.254.1.1", "4x", "0200000000a1"},
                          {arp + ".3.5.10.0.0.77", "64", "10.0.0.77"},
                          {arp + ".3.5.10.0.0.78", "64", "10.0.0.78"},
                          {arp + ".3.5.169.254.1.1", "64", "169.254.1.1"},
                      })},
        {"neigh-odd", snmprec({
                          {kCdpCache + std::string(".19.1.1"), "2", "1"},
                          {kCdpCache + std::string(".20.1.1"), "4x", "0a0000"},
                          {kCdpCache + std::string(".19.2.1"), "2", "1"},
                          {kCdpCache + std::string(".20.2.1"), "4x", "0a000003"},
                      })},
        {"silent-tables", snmprec({})},
    };
}

// An interface-table row of an up Ethernet port; a bridge port number when given.
TSNMPRow portRow(int32_t ifIndex, int32_t bridgePort = 0) {
    TSNMPRow row;
    row.Set(1, TSNMPValue(svkInteger, std::to_string(ifIndex)));
    row.Set(2, TSNMPValue(svkOctetString, "port" + std::to_string(ifIndex)));
    row.Set(3, TSNMPValue(svkInteger, "6"));
    row.Set(5, TSNMPValue(svkGauge, "1000000000"));
    row.Set(8, TSNMPValue(svkInteger, "1"));
    if (bridgePort)
        row.Set(255, TSNMPValue(svkInteger, std::to_string(bridgePort)));
    return row;
}

THWAddr macOf(int32_t ifIndex, int n) {
    THWAddr mac{};
    mac.Bytes[0] = 0x02;
    mac.Bytes[4] = static_cast<uint8_t>(ifIndex);
    mac.Bytes[5] = static_cast<uint8_t>(n);
    return mac;
}

struct TPort {
    int32_t ifIndex;
    int32_t bridgePort; // 0: none, the port number is the ifIndex
    int macs;           // items of the port
};

void addPorts(TSNMPSwitchInfo& info, const std::vector<TPort>& ports) {
    for (const auto& port : ports)
        for (int n = 1; n <= port.macs; ++n)
            info.AddPortMac(portRow(port.ifIndex, port.bridgePort), macOf(port.ifIndex, n), 0);
}

std::vector<const TSwitchInfoItem*> itemsOf(const TSNMPSwitchInfo& info, int32_t ifIndex) {
    std::vector<const TSwitchInfoItem*> items;
    for (const auto& item : info.Items)
        if (item->IfIndex == ifIndex)
            items.push_back(item.get());
    return items;
}

std::string vlanText(const TIntStrMap& vlans) {
    std::string text;
    for (const auto& [vlan, name] : vlans)
        text += (text.empty() ? "" : ",") + std::to_string(vlan) + "=" + name;
    return text;
}

struct TMacFormat {
    explicit TMacFormat(int32_t format) { Common::Reporting::MacAddressFormat = format; }
    ~TMacFormat() { Common::Reporting::MacAddressFormat = 0; }
};

} // namespace

class SNMPInfoDetailsPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_peer = new TestSupport::TSnmpsimPeer;
        for (const auto& [community, contents] : profiles())
            s_peer->AddFile(community + ".snmprec", contents);
        s_started = s_peer->Start({}, {}, {}, "lldp");
    }
    static void TearDownTestSuite() {
        delete s_peer;
        s_peer = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_peer->Error; }

    void target(TSNMPEngine& engine, const std::string& community) {
        Target(engine, *s_peer, community);
        engine.ResetSession();
    }

    TFastTimeouts fast;
    static TestSupport::TSnmpsimPeer* s_peer;
    static bool s_started;
};
TestSupport::TSnmpsimPeer* SNMPInfoDetailsPeer::s_peer = nullptr;
bool SNMPInfoDetailsPeer::s_started = false;

TEST_F(SNMPInfoDetailsPeer, LldpNeighboursLandOnEveryItemOfTheirBridgePort) {
    for (int32_t format : {0, 1}) {
        SCOPED_TRACE(format);
        TMacFormat macFormat(format);
        TSNMPSwitchInfo info;
        target(info, "lldp");
        // ifIndex 1 is bridge port 11 (two MACs); ifIndex 12 has no bridge port of its own.
        addPorts(info, {{1, 11, 2}, {12, 0, 1}, {3, 13, 1}, {14, 0, 1}, {11, 21, 1}});
        info.FetchLldp = true;
        info.ReadLldpNeighbours(nullptr);

        const std::string mac1 = format == 0 ? "02-00-00-00-00-01" : "02:00:00:00:00:01";
        const std::string macB = format == 0 ? "02-00-00-00-00-0B" : "02:00:00:00:00:0B";
        const std::string macC = format == 0 ? "02-00-00-00-00-0C" : "02:00:00:00:00:0C";
        for (const TSwitchInfoItem* item : itemsOf(info, 1)) {
            // The second neighbour's system name repeats the first one's in other letters.
            EXPECT_EQ(item->LLDPInfo.Lines,
                      (std::vector<std::string>{mac1, "Gi0/1", "sw-a", "desc a", "Router/Bridge",
                                                "uplink", "chassis-b", macB, "desc b"}));
            EXPECT_EQ(item->LLDPInfo.ChassisId, mac1);
            EXPECT_EQ(item->LLDPInfo.PortId, "Gi0/1");
            EXPECT_EQ(item->LLDPInfo.SystemName, "sw-a");
            EXPECT_EQ(NetUtil::MACToStr(item->LLDPInfo.ChassisMAC), "020000000001");
        }
        const TSwitchInfoItem* shortChassis = itemsOf(info, 12).at(0);
        EXPECT_EQ(shortChassis->LLDPInfo.Lines, (std::vector<std::string>{"0200000000", macC}));
        EXPECT_EQ(shortChassis->LLDPInfo.ChassisId, "0200000000");
        EXPECT_EQ(NetUtil::MACToStr(shortChassis->LLDPInfo.ChassisMAC), "02000000000C");
        const TSwitchInfoItem* addresses = itemsOf(info, 3).at(0);
        EXPECT_EQ(addresses->LLDPInfo.Lines, (std::vector<std::string>{"10.0.0.1", "fe80::1"}));
        EXPECT_EQ(NetUtil::MACToInt64(addresses->LLDPInfo.ChassisMAC), 0u);
        // Index shapes other than three parts; ifIndex 11 is bridge port 21, not local port 11.
        EXPECT_EQ(itemsOf(info, 14).at(0)->LLDPInfo.Count(), 0);
        EXPECT_EQ(itemsOf(info, 11).at(0)->LLDPInfo.Count(), 0);
    }

    TSNMPSwitchInfo off;
    target(off, "lldp");
    addPorts(off, {{1, 11, 1}});
    off.ReadLldpNeighbours(nullptr);
    EXPECT_EQ(off.Items[0]->LLDPInfo.Count(), 0);
}

TEST_F(SNMPInfoDetailsPeer, CdpNeighboursKeepDistinctLinesInFirstSeenOrder) {
    TSNMPSwitchInfo info;
    target(info, "cdp");
    addPorts(info, {{10, 0, 2}, {11, 0, 1}, {12, 0, 1}, {13, 0, 1}});
    info.FetchCdp = true;
    info.ReadCdpNeighbours(nullptr);
    const struct {
        int32_t ifIndex;
        std::vector<std::string> lines;
    } cases[] = {
        {10,
         {"phone-1", "Port 1", "Cisco IP Phone", "Router/Switch/IGMP", "10.0.0.5", "room 1",
          "phone-2", "Two-port-Relay"}},
        // 0.0.0.0 and an address of another type are left out, as are short capabilities.
        {11, {"ap-1", "ap-2"}},
        {12, {"odd", "closet"}},
        {13, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ifIndex);
        for (const TSwitchInfoItem* item : itemsOf(info, c.ifIndex))
            EXPECT_EQ(item->CDPInfo.Lines, c.lines);
    }
    const TSwitchInfoItem* phone = itemsOf(info, 10).at(1);
    EXPECT_EQ(phone->CDPInfo.ChassisId, "phone-1");
    EXPECT_EQ(phone->CDPInfo.PortId, "Port 1");
    EXPECT_EQ(phone->CDPInfo.SystemName, "PHONE-1");
}

TEST_F(SNMPInfoDetailsPeer, DuplexFromDot3ElseFromTheRapidCityTable) {
    const struct {
        const char* community;
        std::array<int, 4> duplex; // of ifIndex 1 to 4
    } cases[] = {
        {"duplex-dot3", {3, 2, 1, 0}}, // dot3 answered for some ports: no fallback
        {"duplex-rc", {3, 2, 0, 0}},
        {"duplex-elsewhere", {3, 0, 0, 0}},
        {"silent-tables", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.community);
        TSNMPSwitchInfo info;
        target(info, c.community);
        addPorts(info, {{1, 0, 2}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}});
        info.ReadDuplex(nullptr);
        for (int32_t ifIndex = 1; ifIndex <= 4; ++ifIndex)
            for (const TSwitchInfoItem* item : itemsOf(info, ifIndex))
                EXPECT_EQ(item->Duplex, c.duplex[size_t(ifIndex - 1)]) << ifIndex;
    }
}

TEST_F(SNMPInfoDetailsPeer, ErrDisableCauseOfTheLastRowPerPort) {
    TSNMPSwitchInfo info;
    target(info, "errdisable");
    addPorts(info, {{1, 0, 2}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}});
    info.ReadErrDisable(nullptr);
    // ifIndex 2 and 3 have an index of one and three parts; 4 has a cause that is no number.
    const std::map<int32_t, int32_t> expected = {{1, 7}, {2, 0}, {3, 0}, {4, 0}};
    for (const auto& [ifIndex, cause] : expected)
        for (const TSwitchInfoItem* item : itemsOf(info, ifIndex))
            EXPECT_EQ(item->ErrDisableCause, cause) << ifIndex;
}

TEST_F(SNMPInfoDetailsPeer, LastChangeIsUptimeMinusIfLastChange) {
    const struct {
        int32_t ifIndex;
        const char* lastChange;
        uint32_t ticks;
    } cases[] = {{1, "400000", 600000}, {2, "1000000", 0}, {3, "0", 0}, {4, "1000001", 0}};
    TSNMPSwitchInfo info;
    target(info, "uptime");
    TSNMPTable ifTable;
    for (const auto& c : cases) {
        TSNMPRow& row = ifTable.AddRow(std::to_string(c.ifIndex));
        row = portRow(c.ifIndex);
        row.Set(9, TSNMPValue(svkTimeTicks, c.lastChange));
        info.AddPortMac(row, macOf(c.ifIndex, 1), 0);
        info.AddPortMac(row, macOf(c.ifIndex, 2), 0);
    }
    info.ReadLastChange(ifTable);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ifIndex);
        for (const TSwitchInfoItem* item : itemsOf(info, c.ifIndex))
            EXPECT_EQ(item->LastChangeTicks, c.ticks);
    }
}

TEST_F(SNMPInfoDetailsPeer, Dot1xSupplicantsFillTheirPorts) {
    TSNMPSwitchInfo info;
    target(info, "dot1x");
    TSNMPTable ifTable;
    for (int32_t ifIndex : {1, 2, 3}) {
        ifTable.AddRow(std::to_string(ifIndex)) = portRow(ifIndex);
        info.AddPortMac(portRow(ifIndex), NetUtil::BroadcastMAC, 0);
    }
    info.ReadDot1xSupplicants(ifTable, nullptr);
    ASSERT_EQ(info.Items.size(), 3u);
    EXPECT_EQ(NetUtil::MACToStr(info.Items[0]->MAC), "0200000000D1");
    EXPECT_EQ(NetUtil::MACToInt64(info.Items[1]->MAC), 0u); // never saw EAPOL
    EXPECT_EQ(info.PendingPorts.size(), 2u);
}

TEST_F(SNMPInfoDetailsPeer, VlanNamesFromTheFirstSourceThatAnswers) {
    const struct {
        const char* community;
        TIntStrMap names;
    } cases[] = {
        {"names-vtp", {{1, "default"}, {10, "data"}}},
        {"names-ent", {{1, "vlan1"}}},
        {"names-ieee", {{40, "lab"}}},
        {"silent-tables", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.community);
        TSNMPSwitchInfo info;
        target(info, c.community);
        info.VlanNames = {{99, "stale"}};
        info.ReadVlanNames(nullptr);
        EXPECT_EQ(info.VlanNames, c.names);
    }
}

TEST_F(SNMPInfoDetailsPeer, PortMembershipFromEachSource) {
    // Ports 1, 3, 7 and 16 are ifIndex 101, 103, 107 and 116.
    const struct {
        const char* community;
        std::array<const char*, 4> vlans; // of ports 1, 3, 7, 16
    } cases[] = {
        {"members-vm", {"10=data", "", "20=Default", ""}}, // "ten" is no VLAN
        {"members-current", {"5=Default", "", "", "5=Default"}},
        // "3,7" lists ports; "3,,7" is read as a bitmap and sets ports 3, 4, 7, 8, 11, ...
        {"members-static", {"", "7=Default,8=Default", "7=Default,8=Default", ""}},
        {"members-ieee", {"", "30=Default", "", ""}},
        {"members-lldp", {"", "", "40=lab", ""}},
        // Names 1/0/1, 1/0/2, 1/0/3 and 1/0/16; a range beyond the names costs only the names.
        {"members-names",
         {"50=Default,80=Default", "50=Default,80=Default", "50=Default,80=Default",
          "70=Default,80=Default"}},
        {"silent-tables", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.community);
        TSNMPSwitchInfo info;
        target(info, c.community);
        info.VlanNames = {{10, "data"}};
        addPorts(info, {{101, 1, 2}, {103, 3, 1}, {107, 7, 1}, {116, 16, 1}});
        info.ReadPortVlans(nullptr);
        const int32_t ifIndexes[] = {101, 103, 107, 116};
        for (size_t i = 0; i < 4; ++i)
            for (const TSwitchInfoItem* item : itemsOf(info, ifIndexes[i]))
                EXPECT_EQ(vlanText(item->PortVlans), c.vlans[i]) << ifIndexes[i];
    }
}

TEST_F(SNMPInfoDetailsPeer, CancelledMembershipAddsNothing) {
    std::atomic<bool> cancel{true};
    TSNMPSwitchInfo info;
    target(info, "members-names");
    addPorts(info, {{101, 1, 1}});
    info.ReadPortVlans(&cancel);
    info.ReadTrunkVlans(&cancel);
    EXPECT_TRUE(info.Items[0]->PortVlans.empty());
    EXPECT_FALSE(info.HasAnswered());
}

TEST_F(SNMPInfoDetailsPeer, TrunkVlansOnlyWhenNotEveryVlanIsCarried) {
    TSNMPSwitchInfo info;
    target(info, "trunks");
    info.VlanNames = {{10, "data"}};
    addPorts(info, {{101, 0, 1}, {103, 0, 2}, {107, 0, 1}, {116, 0, 1}});
    info.ReadTrunkVlans(nullptr);
    const std::map<int32_t, std::string> expected = {
        {101, ""},                  // every VLAN 1 to 1022
        {103, "1=Default,10=data"}, //
        {107, "1029=Default"},      // from the 2k continuation
        {116, ""}};                 // positions 0 and n + 1 only
    for (const auto& [ifIndex, vlans] : expected)
        for (const TSwitchInfoItem* item : itemsOf(info, ifIndex)) {
            EXPECT_EQ(vlanText(item->TrunkVlans), vlans) << ifIndex;
            EXPECT_TRUE(item->PortVlans.empty());
        }
}

TEST_F(SNMPInfoDetailsPeer, NeighbourAddressesSortedAndFiltered) {
    const struct {
        const char* community;
        std::vector<std::string> addresses;
    } cases[] = {
        // Link-local, broadcast and IPv6 management addresses are dropped; CDP's two copies
        // of 10.0.0.5 and LLDP's give one line; the ARP join is not needed.
        {"neigh-lldp", {"10.0.0.10", "10.0.0.5", "10.0.0.9"}},
        // Only a MAC chassis ID: the device's ARP table names the address.
        {"neigh-arp", {"10.0.0.77"}},
        // An address column that holds no address is passed over.
        {"neigh-odd", {"10.0.0.3"}},
        {"silent-tables", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.community);
        TSNMPAuthInfo credentials;
        credentials.HostName = "127.0.0.1";
        credentials.Version = snmpV2c;
        credentials.Community = c.community;
        EXPECT_EQ(Common::SNMPInfo::GetNeighbourAddresses(credentials, nullptr, s_peer->Port()),
                  c.addresses);
    }
}

// ---- Device information against net-snmp ----

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

} // namespace

TEST(SNMPDeviceInfoPeer, SystemGroupMatchesSnmpget) {
    TestSupport::TSnmpdPeer snmpd;
    snmpd.Start("rocommunity public 127.0.0.1\n"
                "syscontact noc@example.test\n"
                "syslocation Rack 7, row B\n"
                "sysname details-agent\n"
                "sysdescr Simulated agent for device information\n");
    TSNMPExtraDeviceInfo device;
    device.AuthInfo.HostName = "127.0.0.1";
    device.AuthInfo.Version = snmpV2c;
    device.AuthInfo.Community = "public";
    device.Client->Port = snmpd.Port();
    device.Query(nullptr);
    ASSERT_TRUE(device.SystemRead);
    EXPECT_TRUE(device.HasResults());
    const struct {
        const char* oid;
        const TSNMPValue* value;
    } objects[] = {{"1.3.6.1.2.1.1.1.0", &device.SysDescr},
                   {"1.3.6.1.2.1.1.4.0", &device.SysContact},
                   {"1.3.6.1.2.1.1.5.0", &device.SysName},
                   {"1.3.6.1.2.1.1.6.0", &device.SysLocation}};
    for (const auto& object : objects) {
        SCOPED_TRACE(object.oid);
        std::string out;
        ASSERT_EQ(
            TestSupport::RunNetSnmpTool({"snmpget", "-v2c", "-c", "public", "-Oqv",
                                         "127.0.0.1:" + std::to_string(snmpd.Port()), object.oid},
                                        &out),
            0);
        EXPECT_EQ(object.value->AsString(), trimmed(out));
    }
    EXPECT_EQ(device.SysName.AsString(), "details-agent");
    int64_t ticks;
    EXPECT_TRUE(device.SysUpTime.TryAsInt64(ticks));
    EXPECT_TRUE(device.Entities.empty()); // snmpd has no entity table
}

TEST_F(SNMPInfoDetailsPeer, ChassisEntitiesMatchSnmpwalk) {
    TestSupport::TSnmpsimPeer peer;
    ASSERT_TRUE(peer.Start({FixturePath("cisco.snmprec")}, {}, {}, "cisco")) << peer.Error;
    TSNMPExtraDeviceInfo device;
    Target(device, peer, "cisco");
    device.Query(nullptr);
    device.Query(nullptr); // a second query lists the chassis afresh

    // Independently: the entity rows as snmpwalk prints them, in walk order.
    std::vector<std::string> order;
    std::map<std::string, std::map<int, std::string>> rows; // index -> column -> text
    for (int column : {5, 7, 11, 12, 13}) {
        const std::string columnOid = "1.3.6.1.2.1.47.1.1.1.1." + std::to_string(column);
        std::string listing;
        ASSERT_EQ(peer.RunNetSnmp("snmpwalk",
                                  {"-v2c", "-c", "cisco", "-Oqe", peer.Target(), columnOid},
                                  &listing),
                  0);
        std::stringstream lines(listing);
        std::string line;
        const std::string prefix = "." + columnOid + ".";
        while (std::getline(lines, line)) {
            if (line.compare(0, prefix.size(), prefix) != 0)
                continue;
            const size_t blank = line.find(' ');
            const std::string index = line.substr(prefix.size(), blank - prefix.size());
            if (column == 5)
                order.push_back(index);
            rows[index][column] = blank == std::string::npos ? "" : trimmed(line.substr(blank + 1));
        }
    }
    std::vector<std::string> expected, actual;
    for (const std::string& index : order) {
        auto& columns = rows[index];
        if (columns[5] == "3")
            expected.push_back(columns[7] + "|" + columns[11] + "|" + columns[12] + "|" +
                               columns[13]);
    }
    for (const auto& item : device.Entities) {
        EXPECT_EQ(item->PhysicalClass, 3);
        actual.push_back(item->PhysicalName + "|" + item->SerialNum + "|" + item->MfgName + "|" +
                         item->ModelName);
    }
    EXPECT_EQ(expected.size(), 2u);
    EXPECT_EQ(actual, expected);
}

// ---- Real switch recordings: every LLDP and CDP neighbour on the port its row names ----

namespace {

using TRecording = std::map<std::string, std::pair<std::string, std::string>>;

TRecording readRecording(const std::string& path) {
    TRecording records;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t a = line.find('|');
        const size_t b = line.find('|', a + 1);
        if (a != std::string::npos && b != std::string::npos)
            records[line.substr(0, a)] = {line.substr(a + 1, b - a - 1), line.substr(b + 1)};
    }
    return records;
}

// The rows of one column: index text to value, for plain (not hex-coded) values.
std::vector<std::pair<std::string, std::string>> column(const TRecording& rec,
                                                        const std::string& columnOid) {
    std::vector<std::pair<std::string, std::string>> cells;
    const std::string prefix = columnOid + ".";
    for (auto it = rec.lower_bound(prefix);
         it != rec.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        if (it->second.first.find('x') == std::string::npos)
            cells.emplace_back(it->first.substr(prefix.size()), it->second.second);
    return cells;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, '.'))
        parts.push_back(part);
    return parts;
}

// A name worth looking for: plain printable ASCII without blanks at either end.
bool plainName(const std::string& text) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ')
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

bool holds(const TNeighInfo& info, const std::string& text) {
    auto same = [&](const std::string& line) {
        return line.size() == text.size() &&
               std::equal(line.begin(), line.end(), text.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    return std::any_of(info.Lines.begin(), info.Lines.end(), same);
}

struct TNeighbour {
    std::string name;
    std::set<int32_t> ifIndexes; // the interfaces the row names
    bool lldp;
};

// LLDP rows (time mark, local port, index) name the bridge port, or the ifIndex of an interface
// without one; CDP rows (ifIndex, device) name the interface.
std::vector<TNeighbour> expectedNeighbours(const TRecording& rec) {
    std::map<int32_t, int32_t> ifIndexOfPort; // first base port of an interface wins
    std::set<int32_t> numbered;
    for (const auto& [port, ifIndex] : column(rec, "1.3.6.1.2.1.17.1.4.1.2")) {
        if (!rec.count("1.3.6.1.2.1.17.1.4.1.1." + port) || numbered.count(std::stoi(ifIndex)))
            continue;
        numbered.insert(std::stoi(ifIndex));
        ifIndexOfPort[std::stoi(port)] = std::stoi(ifIndex);
    }
    // The system name when it is plain text, else a MAC chassis ID as the reports write it.
    auto lldpName = [&](const std::string& index) -> std::string {
        auto find = [&](int col) -> const std::pair<std::string, std::string>* {
            auto it = rec.find(std::string(kLldpRem) + "." + std::to_string(col) + "." + index);
            return it == rec.end() ? nullptr : &it->second;
        };
        const auto* name = find(9);
        if (name && name->first == "4" && plainName(name->second))
            return name->second;
        const auto* subtype = find(4);
        const auto* chassis = find(5);
        if (subtype && subtype->second == "4" && chassis && chassis->first == "4x" &&
            chassis->second.size() == 12 && chassis->second != "000000000000") {
            std::string mac;
            for (size_t i = 0; i < 12; i += 2)
                mac += (i ? "-" : "") + chassis->second.substr(i, 2);
            for (char& c : mac)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return mac;
        }
        return {};
    };
    std::set<std::string> lldpRows;
    for (const auto& entry : rec) {
        const std::string prefix = std::string(kLldpRem) + ".";
        if (entry.first.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::vector<std::string> parts = split(entry.first.substr(prefix.size()));
        if (parts.size() == 4) // column and a three-part index
            lldpRows.insert(parts[1] + "." + parts[2] + "." + parts[3]);
    }
    std::vector<TNeighbour> neighbours;
    for (const std::string& index : lldpRows) {
        const std::string name = lldpName(index);
        if (name.empty())
            continue;
        const int32_t port = std::stoi(split(index)[1]);
        TNeighbour neighbour{name, {}, true};
        auto mapped = ifIndexOfPort.find(port);
        if (mapped != ifIndexOfPort.end())
            neighbour.ifIndexes.insert(mapped->second);
        if (!numbered.count(port))
            neighbour.ifIndexes.insert(port);
        neighbours.push_back(neighbour);
    }
    for (const auto& [index, name] : column(rec, std::string(kCdpCache) + ".6")) {
        const std::vector<std::string> parts = split(index);
        if (parts.size() >= 2 && plainName(name))
            neighbours.push_back({name, {std::stoi(parts[0])}, false});
    }
    return neighbours;
}

// An interface that always gets a record: an Ethernet-like port that is present, with the
// columns a record is made of.
bool alwaysRecorded(const TRecording& rec, int32_t ifIndex) {
    auto value = [&](int col) -> const std::string* {
        auto it =
            rec.find("1.3.6.1.2.1.2.2.1." + std::to_string(col) + "." + std::to_string(ifIndex));
        return it == rec.end() ? nullptr : &it->second.second;
    };
    for (int col : {1, 2, 3, 5, 8})
        if (!value(col))
            return false;
    const std::set<std::string> ethernet = {"6", "7", "11", "62", "69", "117"};
    return ethernet.count(*value(3)) && *value(8) != "6";
}

class SNMPInfoRecordingsDetailsPeer : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(SNMPInfoRecordingsDetailsPeer, NeighboursLandOnThePortTheirRowNames) {
    VELMORA_REQUIRE_TESTDATA("snmprec", folder);
    TFastTimeouts fast(1000, 1);
    const std::string name = GetParam();
    const std::string file = folder + "/" + name + ".snmprec";
    const TRecording rec = readRecording(file);
    const std::vector<TNeighbour> neighbours = expectedNeighbours(rec);
    ASSERT_FALSE(neighbours.empty());

    TestSupport::TSnmpsimPeer peer;
    ASSERT_TRUE(peer.Start({file}, {}, {}, name)) << peer.Error;
    TSNMPSwitchInfo info;
    Target(info, peer, name);
    info.FetchLldp = true;
    info.FetchCdp = true;
    info.Query(nullptr);
    ASSERT_FALSE(info.Lost);

    int placed = 0, onKnownInterfaces = 0;
    for (const TNeighbour& neighbour : neighbours) {
        SCOPED_TRACE((neighbour.lldp ? "LLDP " : "CDP ") + neighbour.name);
        bool onSomePort = false;
        for (int32_t ifIndex : neighbour.ifIndexes) {
            onKnownInterfaces += rec.count("1.3.6.1.2.1.2.2.1.1." + std::to_string(ifIndex));
            const std::vector<const TSwitchInfoItem*> items = itemsOf(info, ifIndex);
            if (items.empty()) {
                EXPECT_FALSE(alwaysRecorded(rec, ifIndex)) << "no record for " << ifIndex;
                continue;
            }
            onSomePort = true;
            for (const TSwitchInfoItem* item : items)
                EXPECT_TRUE(holds(neighbour.lldp ? item->LLDPInfo : item->CDPInfo, neighbour.name))
                    << ifIndex;
        }
        placed += onSomePort;
    }
    // Some recordings name only local ports the switch has no interface for.
    if (onKnownInterfaces > 0) {
        EXPECT_GT(placed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, SNMPInfoRecordingsDetailsPeer,
                         ::testing::Values("arista_eos", "ciscosb_sg350x-24p",
                                           "dlink_dgs-3620-28sc", "ios_2960x", "nxos_n3k-3064pq",
                                           "procurve", "routeros"),
                         [](const auto& info) {
                             std::string text = info.param;
                             for (char& c : text)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return text;
                         });

// ---- The driver's options for the VLAN steps ----

TEST(SNMPInfoVlanOptionsPeer, MacVlansAloneReadNamesButNoMembershipOrTrunks) {
    TFastTimeouts fast;
    TestSupport::TSnmpsimPeer peer;
    ASSERT_TRUE(StartProfiles(peer)) << peer.Error;
    TSNMPSwitchInfo info;
    Target(info, peer, "cisco");
    info.FetchMacVlans = true;
    info.Query(nullptr);
    EXPECT_EQ(info.VlanNames,
              (TIntStrMap{{1, "default"}, {10, "data"}, {20, "voice"}, {30, "lab"}}));
    ASSERT_FALSE(info.Items.empty());
    for (const auto& item : info.Items) {
        SCOPED_TRACE(item->IfIndex);
        EXPECT_TRUE(item->PortVlans.empty());
        EXPECT_TRUE(item->TrunkVlans.empty());
    }
}
