#include "ReportingFixture.h"

#include "Common.Lang.h"

#include <gtest/gtest.h>

namespace {

// Report texts are compared in English, whatever the locale of the machine running the tests.
class EnglishTexts : public ::testing::Environment {
public:
    void SetUp() override { Common::Lang::Language().SetLanguage("English"); }
};

const auto* const kEnglish = ::testing::AddGlobalTestEnvironment(new EnglishTexts);

} // namespace

namespace ReportingFixture {

THWAddr Mac(uint8_t last) {
    THWAddr mac;
    mac.Bytes[5] = last;
    return mac;
}

TSwitchInfoItem Record(int32_t ifIndex, const THWAddr& mac, int32_t operStatus) {
    TSwitchInfoItem record;
    record.IfIndex = ifIndex;
    record.PortNumber = ifIndex;
    record.IfDescr = "Port " + std::to_string(ifIndex);
    record.OperStatus = operStatus;
    record.AdminStatus = 1;
    record.Speed = 1000000000;
    record.MAC = mac;
    return record;
}

std::unique_ptr<TMappingTree> MakeTree() {
    auto tree = std::make_unique<TMappingTree>(MappingItemClass<TTestMappingItem>());
    TSwitchInfoList list;
    auto add = [&list](TSwitchInfoItem record) {
        auto item = std::make_unique<TSwitchInfoItem>();
        *item = record;
        item->LLDPInfo.Assign(record.LLDPInfo);
        item->CDPInfo.Assign(record.CDPInfo);
        list.push_back(std::move(item));
    };

    TSwitchInfoItem port1 = Record(1, NetUtil::StrToMAC("00-1A-2B-3C-4D-5E"), 1);
    port1.IfDescr = "GigabitEthernet1/0/1";
    port1.IfAlias = "Büro, 2. Stock \"Nord\"";
    port1.Duplex = 3;
    port1.InErrors = 2147483648u;
    port1.OutErrors = 4294967295u;
    port1.InDiscards = 7;
    port1.LastChangeTicks = 9000000;
    port1.PortVlans = {{1, "default"}, {10, ""}};
    port1.MacVlan = 10;
    port1.LLDPInfo.Add("0011.2233.4455");
    port1.LLDPInfo.Add("Gi0/24");
    port1.LLDPInfo.Add("core-sw");
    port1.LLDPInfo.SetIdentity("0011.2233.4455", "Gi0/24", "core-sw", NetUtil::ZeroMAC);
    add(port1);
    TSwitchInfoItem port1b = port1;
    port1b.MAC = NetUtil::StrToMAC("00-1A-2B-3C-4D-01");
    port1b.MacVlan = 1;
    port1b.MacVlanName = "default";
    port1b.LLDPInfo.Assign(port1.LLDPInfo);
    add(port1b);

    TSwitchInfoItem port2 = Record(2, NetUtil::StrToMAC("00-1A-2B-3C-4D-02"), 2);
    port2.IfDescr = "GigabitEthernet1/0/2";
    port2.ErrDisableCause = 14;
    port2.AdminStatus = 2;
    port2.Speed = 100000000;
    add(port2);

    TSwitchInfoItem port256 = Record(256, NetUtil::StrToMAC("AA-BB-CC-00-11-22"), 1);
    port256.IfDescr = "Te1/1/1";
    port256.Speed = 10000000000;
    port256.Duplex = 2;
    port256.TrunkVlans = {{20, "voice"}, {30, "cams"}};
    port256.CDPInfo.Add("router1");
    port256.CDPInfo.Add("Gi0/0");
    port256.CDPInfo.SetIdentity("router1", "Gi0/0", "router1", NetUtil::ZeroMAC);
    add(port256);

    tree->AddSwitchResults(list, TGUID{});
    TRouterInfoList pairs;
    pairs.AddUnique(NetUtil::StrToMAC("00-1A-2B-3C-4D-5E"), NetUtil::ParseIPAddr("192.168.1.20"));
    pairs.AddUnique(NetUtil::StrToMAC("AA-BB-CC-00-11-22"), NetUtil::ParseIPAddr("fe80::1%3"));
    tree->ResolveAddresses(pairs);
    TMappingList* line1 = tree->Find({TGUID{}, 1});
    line1->Items[1]->Name = "printer.local";
    line1->Items[1]->DeviceDesc = {"printer", "Printer"};
    return tree;
}

} // namespace ReportingFixture
