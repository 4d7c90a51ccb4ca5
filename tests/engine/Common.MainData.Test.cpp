#include "Common.DataProtection.h"
#include "Common.MainData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each test keeps its settings and its credential key in a private folder.
class CommonMainDataTest : public ::testing::Test {
protected:
    void SetUp() override { Common::DataProtection::SetKeyFolder(m_dir.File("data")); }
    void TearDown() override { Common::DataProtection::SetKeyFolder(""); }
    std::string settings() const { return m_dir.File("Velmora.xml"); }

    TestSupport::TTempDir m_dir;
};

TDeviceItem& addDevice(TDeviceList& list, const std::string& name) {
    auto device = std::make_unique<TDeviceItem>();
    device->Name = name;
    device->Switch.HostName = name + "-sw";
    device->Switch.Version = snmpV2c;
    device->Switch.Community = "s3cret-" + name;
    device->Router.HostName = name + "-rt";
    device->Router.Version = snmpV3;
    device->Router.SecLevel = snmpAuthPriv;
    device->Router.UserName = "admin";
    device->Router.AuthPass = "auth-pass-" + name;
    device->Router.PrivPass = "priv-pass-" + name;
    return *list.Add(std::move(device));
}

} // namespace

TEST_F(CommonMainDataTest, RoundTripKeepsSecretsOutOfTheFile) {
    TMainData data;
    TIgnoredPortsItem* ports = data.IgnoredPorts.Add(std::make_unique<TIgnoredPortsItem>());
    ports->Name = "Uplinks";
    ports->SetMasksText(" Gi0/1 ,, Te*\n");
    TScanRangesItem* ranges = data.ScanRanges.Add(std::make_unique<TScanRangesItem>());
    ranges->Name = "Office";
    ranges->Ranges.push_back(
        NetUtil::MakeIPv4Range(NetUtil::StrToIPv4("10.0.0.1"), NetUtil::StrToIPv4("10.0.0.254")));
    TDeviceItem& core = addDevice(data.Devices, "core");
    core.IgnoredPorts = ports->Guid;
    core.ScanRanges = ranges->Guid;
    TDeviceItem& edge = addDevice(data.Devices, "edge");
    edge.ScanRanges = ranges->Guid;
    addDevice(data.Devices, "lab");
    {
        TXMLIniFile ini(settings());
        data.IgnoredPorts.SaveToIni(ini);
        data.ScanRanges.SaveToIni(ini);
        data.Devices.SaveToIni(ini);
        ini.UpdateFile();
    }
    std::string file = TestSupport::ReadFile(settings());
    for (const char* secret : {"s3cret", "auth-pass", "priv-pass"})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
    EXPECT_NE(file.find("<Link1Device>"), std::string::npos);
    EXPECT_EQ(file.find("<Link1IgnoredPorts>"), std::string::npos);
    EXPECT_EQ(file.find("<Link2Device>"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(m_dir.File("data/credentials.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(m_dir.File("data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TMainData back;
    TXMLIniFile ini(settings());
    back.IgnoredPorts.LoadFromIni(ini);
    back.ScanRanges.LoadFromIni(ini);
    back.Devices.LoadFromIni(ini);
    ASSERT_EQ(back.Devices.Count(), 3u);
    EXPECT_TRUE(back.Devices.LoadWarnings.empty());
    const TDeviceItem& loaded = back.Devices[0];
    EXPECT_EQ(loaded.Guid, core.Guid);
    EXPECT_TRUE(loaded.Switch == core.Switch);
    EXPECT_TRUE(loaded.Router == core.Router);
    EXPECT_EQ(loaded.IgnoredPorts, ports->Guid);
    EXPECT_EQ(back.Devices[1].IgnoredPorts, TGUID{});
    EXPECT_EQ(back.Devices[1].ScanRanges, ranges->Guid);
    EXPECT_EQ(back.IgnoredPorts[0].Masks, "Gi0/1,Te*");
    EXPECT_EQ(back.IgnoredPorts[0].GetMaskCount(), 2);
    EXPECT_EQ(back.ScanRanges[0].Ranges, ranges->Ranges);
    EXPECT_EQ(loaded.ToString(), "core [core-sw / core-rt]");
}

TEST_F(CommonMainDataTest, LegacyPlainValuesLoadAndAreProtectedOnSave) {
    TestSupport::WriteFile(settings(), R"(<?xml version="1.0" encoding="UTF-8"?>
<Configuration><Devices><Count>2</Count>
<Device0Name>old</Device0Name><Device0Guid>{11111111-2222-3333-4444-555555555555}</Device0Guid>
<Device0SwitchVer>1</Device0SwitchVer><Device0SwitchComm>plain-community</Device0SwitchComm>
<Device0SwitchEncType>4</Device0SwitchEncType><Device0RouterEncType>9</Device0RouterEncType>
<Device0SwitchHostName>10.0.0.1</Device0SwitchHostName>
<Device1Name>bad guid</Device1Name><Device1Guid>nonsense</Device1Guid>
</Devices>
<DeviceLists><Count>2</Count><Link0Device>{11111111-2222-3333-4444-555555555555}</Link0Device>
<Link0ScanRanges>{AAAAAAAA-2222-3333-4444-555555555555}</Link0ScanRanges>
<Link1Device>{99999999-2222-3333-4444-555555555555}</Link1Device></DeviceLists>
<ScanRanges><Count>1</Count><List0RangeCount>4</List0RangeCount>
<List0Range0>10.0.0.1 - 10.0.0.9</List0Range0><List0Range1>1.1.1.1-2.2.2.2-3.3.3.3</List0Range1>
<List0Range2>10.0.0.300-10.0.0.1</List0Range2><List0Range3>bogus</List0Range3></ScanRanges>
</Configuration>)");
    TMainData data;
    {
        TXMLIniFile ini(settings());
        data.ScanRanges.LoadFromIni(ini);
        data.Devices.LoadFromIni(ini);
    }
    ASSERT_EQ(data.Devices.Count(), 2u);
    const TDeviceItem& old = data.Devices[0];
    EXPECT_EQ(old.Switch.Community, "plain-community");
    EXPECT_EQ(old.Switch.AuthType, snmpAuthSHA1);
    EXPECT_EQ(old.Switch.PrivType, snmpPriv3DES);
    EXPECT_EQ(old.Router.AuthType, snmpAuthAuto);
    EXPECT_EQ(old.Router.PrivType, snmpPrivAuto);
    EXPECT_EQ(Guid::GuidToString(old.ScanRanges), "{AAAAAAAA-2222-3333-4444-555555555555}");
    EXPECT_NE(data.Devices[1].Guid, TGUID{}); // an unparsable GUID keeps the new one
    ASSERT_EQ(data.ScanRanges[0].Ranges.size(), 1u);
    EXPECT_EQ(NetUtil::IPAddrToStr(data.ScanRanges[0].Ranges[0].Last), "10.0.0.9");

    TXMLIniFile ini(settings());
    data.Devices.SaveToIni(ini);
    ini.UpdateFile();
    std::string file = TestSupport::ReadFile(settings());
    EXPECT_EQ(file.find("plain-community"), std::string::npos);
    EXPECT_EQ(file.find("EncType"), std::string::npos);
    TDeviceList again;
    again.LoadFromIni(TXMLIniFile(settings()));
    EXPECT_EQ(again[0].Switch.Community, "plain-community");
}

TEST_F(CommonMainDataTest, DamagedSecretIsReportedUnusedAndKept) {
    TDeviceList devices;
    addDevice(devices, "core");
    {
        TXMLIniFile ini(settings());
        devices.SaveToIni(ini);
        ini.UpdateFile();
    }
    // Flip one character of the protected community: the tag no longer matches.
    std::string file = TestSupport::ReadFile(settings());
    size_t start = file.find("<Device0SwitchComm>") + 19;
    size_t at = file.find(':', file.find(Common::DataProtection::kProtectedMarker, start) + 19) + 5;
    file[at] = file[at] == 'A' ? 'B' : 'A';
    TestSupport::WriteFile(settings(), file);
    std::string damaged = file.substr(start, file.find('<', start) - start);

    TDeviceList loaded;
    loaded.LoadFromIni(TXMLIniFile(settings()));
    EXPECT_EQ(loaded[0].Switch.Community, "");
    EXPECT_EQ(loaded[0].Router.AuthPass, "auth-pass-core"); // the others still decrypt
    ASSERT_EQ(loaded.LoadWarnings.size(), 1u);
    EXPECT_EQ(loaded.LoadWarnings[0],
              "The stored SwitchComm of device \"core\" cannot be decrypted and is not used");
    {
        TXMLIniFile ini(settings());
        loaded.SaveToIni(ini);
        ini.UpdateFile();
    }
    TXMLIniFile ini(settings());
    EXPECT_EQ(ini.ReadString("Devices", "Device0SwitchComm", ""), damaged);

    // A lost key makes every protected value unreadable, and none is replaced by empty text.
    Common::DataProtection::SetKeyFolder(m_dir.File("other"));
    TDeviceList lostKey;
    lostKey.LoadFromIni(ini);
    EXPECT_EQ(lostKey.LoadWarnings.size(), 3u);
    lostKey.SaveToIni(ini);
    EXPECT_EQ(ini.ReadString("Devices", "Device0SwitchComm", ""), damaged);
    EXPECT_TRUE(Common::DataProtection::IsProtectedText(
        ini.ReadString("Devices", "Device0RouterAuthPass", "")));
}

TEST_F(CommonMainDataTest, ListRules) {
    TDeviceList empty;
    TXMLIniFile ini(settings());
    empty.SaveToIni(ini);
    EXPECT_EQ(ini.ReadString("Devices", "Count", ""), "0");
    EXPECT_FALSE(ini.ValueExists("Devices", "Version"));
    EXPECT_EQ(ini.ReadString("DeviceLists", "Count", ""), "0");

    TDeviceList devices;
    TDeviceItem& first = addDevice(devices, "a");
    auto twin = std::make_unique<TDeviceItem>();
    twin->Guid = first.Guid;
    EXPECT_THROW(devices.Add(std::move(twin)), EMainDataError);
    EXPECT_EQ(devices.Count(), 1u);

    // Duplicate device GUIDs in a file: the devices before stay, links are not read.
    ini.WriteInteger("Devices", "Count", 3);
    ini.WriteInteger("Devices", "Version", 1);
    for (int i = 0; i < 3; ++i)
        ini.WriteString("Devices", "Device" + std::to_string(i) + "Guid",
                        i < 2 ? "{11111111-2222-3333-4444-555555555555}"
                              : "{21111111-2222-3333-4444-555555555555}");
    TDeviceList loaded;
    EXPECT_THROW(loaded.LoadFromIni(ini), EMainDataError);
    EXPECT_EQ(loaded.Count(), 1u);

    TIgnoredPortsList lists;
    TIgnoredPortsItem* a = lists.Add(std::make_unique<TIgnoredPortsItem>());
    auto copy = std::make_unique<TIgnoredPortsItem>();
    a->SetMasksText("x, y");
    a->AssignTo(*copy);
    EXPECT_EQ(copy->Guid, a->Guid);
    EXPECT_EQ(copy->Masks, "x,y");
    TIgnoredPortsItem* b = lists.Add(std::move(copy)); // same GUID: replaces the index entry
    TIgnoredPortsItem* found;
    ASSERT_TRUE(lists.FindByGuid(a->Guid, found));
    EXPECT_EQ(found, b);
    lists.Delete(1);
    EXPECT_FALSE(lists.FindByGuid(a->Guid, found));

    TDeviceItem fresh;
    EXPECT_EQ(fresh.Switch.AuthType, snmpAuthAuto);
    EXPECT_EQ(fresh.Router.PrivType, snmpPrivAuto);
    EXPECT_EQ(fresh.Switch.Version, snmpV1);
    EXPECT_EQ(fresh.ToString(), " []");
}

TEST_F(CommonMainDataTest, DamagedCountsStopAtTheEntriesOfTheSection) {
    // One real entry each, and Counts that a damaged or hostile file could hold.
    TXMLIniFile ini(settings());
    ini.WriteInteger("IgnoredPorts", "Count", 2000000000);
    ini.WriteString("IgnoredPorts", "List0Name", "uplinks");
    ini.WriteInteger("ScanRanges", "Count", 1);
    ini.WriteString("ScanRanges", "List0Name", "lan");
    ini.WriteInteger("ScanRanges", "List0RangeCount", 2147483647);
    ini.WriteString("ScanRanges", "List0Range0", "10.0.0.1-10.0.0.9");
    ini.WriteInteger("Devices", "Count", 1999999999);
    ini.WriteInteger("Devices", "Version", 1);
    ini.WriteString("Devices", "Device0Name", "core");
    ini.WriteInteger("DeviceLists", "Count", 2000000000);

    TIgnoredPortsList ignored;
    ignored.LoadFromIni(ini);
    ASSERT_GE(ignored.Count(), 1u);
    EXPECT_LE(ignored.Count(), 2u); // no more entries than keys
    EXPECT_EQ(ignored[0].Name, "uplinks");
    TScanRangesList ranges;
    ranges.LoadFromIni(ini);
    ASSERT_EQ(ranges.Count(), 1u);
    ASSERT_EQ(ranges[0].Ranges.size(), 1u);
    TDeviceList devices;
    devices.LoadFromIni(ini);
    ASSERT_GE(devices.Count(), 1u);
    EXPECT_LE(devices.Count(), 3u);
    EXPECT_EQ(devices[0].Name, "core");
}
