#include "Common.Reporting.h"
#include "ReportingFixture.h"

#include <gtest/gtest.h>

using namespace Common::Reporting;
using ReportingFixture::Mac;
using ReportingFixture::Record;

namespace {

TSwitchInfoList records(std::initializer_list<TSwitchInfoItem> items) {
    TSwitchInfoList list;
    for (const TSwitchInfoItem& item : items) {
        auto copy = std::make_unique<TSwitchInfoItem>();
        *copy = item;
        copy->LLDPInfo.Assign(item.LLDPInfo);
        copy->CDPInfo.Assign(item.CDPInfo);
        list.push_back(std::move(copy));
    }
    return list;
}

std::vector<std::string> macsOf(const TMappingList& line) {
    std::vector<std::string> macs;
    for (const auto& item : line.Items)
        macs.push_back(NetUtil::MACToStr(item->MAC));
    return macs;
}

TGUID guidOf(uint8_t firstByte) {
    TGUID guid;
    guid.D1 = firstByte;
    return guid;
}

} // namespace

TEST(CommonReportingTest, SwitchRecordsBecomeOneLinePerPort) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    TSwitchInfoList list = records({Record(5, Mac(0xBB), 1), Record(5, Mac(0xAA), 1),
                                    Record(3, Mac(0xCC), 1)});
    tree.AddSwitchResults(list, TGUID{});
    ASSERT_EQ(tree.Count(), 2u);
    const TMappingList* port3 = tree.Find({TGUID{}, 3});
    const TMappingList* port5 = tree.Find({TGUID{}, 5});
    ASSERT_TRUE(port3 && port5);
    EXPECT_EQ(port3->Index, 0);
    EXPECT_EQ(port5->Index, 1);
    EXPECT_EQ(macsOf(*port5), (std::vector<std::string>{"0000000000AA", "0000000000BB"}));
    EXPECT_EQ(list.front()->IfIndex, 3); // the caller's list is sorted in place

    // Merging the same records again finds every row by its MAC.
    tree.AddSwitchResults(list, TGUID{});
    EXPECT_EQ(tree.Count(), 2u);
    EXPECT_EQ(macsOf(*tree.Find({TGUID{}, 5})).size(), 2u);
    EXPECT_EQ(tree.Find({TGUID{}, 5})->Index, 1);
}

TEST(CommonReportingTest, DownPortShowsOneRowWithoutMac) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    TSwitchInfoItem a = Record(7, Mac(1), 2), b = Record(7, Mac(2), 2);
    a.MacVlan = 10;
    TSwitchInfoList list = records({a, b});
    tree.AddSwitchResults(list, TGUID{});
    const TMappingList* line = tree.Find({TGUID{}, 7});
    ASSERT_EQ(line->Count(), 1);
    EXPECT_EQ(line->Items[0]->MAC, NetUtil::ZeroMAC);
    EXPECT_TRUE(line->Items[0]->MacVlans.empty());
}

TEST(CommonReportingTest, MacVlansCollectOnlyDecidedVlans) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    TSwitchInfoItem v10 = Record(1, Mac(1), 1), v20 = Record(1, Mac(1), 1);
    TSwitchInfoItem none = Record(1, Mac(2), 1), open = Record(1, Mac(3), 1);
    v10.MacVlan = 10;
    v10.MacVlanName = "ten";
    v20.MacVlan = 20;
    open.MacVlan = -1;
    TSwitchInfoList list = records({v10, v20, none, open});
    tree.AddSwitchResults(list, TGUID{});
    const TMappingList* line = tree.Find({TGUID{}, 1});
    ASSERT_EQ(line->Count(), 3);
    EXPECT_EQ(line->Items[0]->MacVlans, (TIntStrMap{{10, "ten"}, {20, ""}}));
    EXPECT_TRUE(line->Items[1]->MacVlans.empty());
    EXPECT_TRUE(line->Items[2]->MacVlans.empty());
    EXPECT_EQ(line->Items[0]->GetVlanText(), "10 [ten], 20");
}

TEST(CommonReportingTest, RouterPairsPreferTheFirstIPv4Address) {
    const TIPAddr x = NetUtil::ParseIPAddr("fe80::1"), w = NetUtil::ParseIPAddr("2001:db8::2");
    const TIPAddr y = NetUtil::ParseIPAddr("10.0.0.1"), z = NetUtil::ParseIPAddr("10.0.0.2");
    const TIPAddr earlier = NetUtil::ParseIPAddr("192.0.2.9");
    const struct {
        const char* name;
        std::vector<TIPAddr> addresses;
        TIPAddr expected;
    } cases[] = {
        {"v6 then two v4", {x, y, z}, y},
        {"two v6", {x, w}, w},
        {"no pair", {}, earlier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMappingTree tree(MappingItemClass<TTestMappingItem>());
        TSwitchInfoList list = records({Record(1, Mac(0x42), 1)});
        tree.AddSwitchResults(list, TGUID{});
        tree.Find({TGUID{}, 1})->Items[0]->IPAddr = earlier;
        TRouterInfoList pairs;
        pairs.AddUnique(Mac(0x99), z); // another device's pair changes nothing here
        for (const TIPAddr& address : c.addresses)
            pairs.AddUnique(Mac(0x42), address);
        tree.ResolveAddresses(pairs);
        EXPECT_EQ(tree.Find({TGUID{}, 1})->Items[0]->IPAddr, c.expected);
    }
}

TEST(CommonReportingTest, LldpNeighbourGetsItsAddressOnce) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    TSwitchInfoItem record = Record(1, Mac(1), 1);
    record.LLDPInfo.Add("chassis");
    record.LLDPInfo.SetIdentity("chassis", "port", "sys", Mac(0x77));
    TSwitchInfoList list = records({record});
    tree.AddSwitchResults(list, TGUID{});
    TRouterInfoList pairs;
    pairs.AddUnique(Mac(0x77), NetUtil::ParseIPAddr("10.1.1.1"));
    pairs.AddUnique(Mac(0x77), NetUtil::ParseIPAddr("10.1.1.2"));
    tree.ResolveAddresses(pairs);
    tree.ResolveAddresses(pairs);
    EXPECT_EQ(tree.Find({TGUID{}, 1})->LLDPInfo.Lines,
              (std::vector<std::string>{"chassis", "10.1.1.1"}));
}

TEST(CommonReportingTest, SortedLinesFollowKeyBytes) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    TSwitchInfoList second = records({Record(1, Mac(1), 1)});
    tree.AddSwitchResults(second, guidOf(2));
    TSwitchInfoList first = records({Record(2, Mac(1), 1), Record(256, Mac(2), 1),
                                     Record(1, Mac(3), 1), Record(513, Mac(4), 1)});
    tree.AddSwitchResults(first, guidOf(1));
    std::vector<std::pair<uint32_t, int32_t>> order;
    for (const auto& [key, line] : tree.GetSortedLines())
        order.push_back({key.Guid.D1, key.Port});
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, int32_t>>{
                         {1, 256}, {1, 1}, {1, 513}, {1, 2}, {2, 1}}));
}

TEST(CommonReportingTest, CountsPortsAndDistinctMacs) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    TSwitchInfoList a = records({Record(1, Mac(1), 1), Record(2, Mac(2), 1), Record(3, Mac(9), 2)});
    TSwitchInfoList b = records({Record(1, Mac(1), 1)});
    tree.AddSwitchResults(a, guidOf(1));
    tree.AddSwitchResults(b, guidOf(2));
    EXPECT_EQ(tree.CountUniqueHWAddrs(), 2);
    EXPECT_EQ(tree.CountPortsWithStatus(1), 3);
    EXPECT_EQ(tree.CountPortsWithStatus(2), 1);
}

TEST(CommonReportingTest, PortTexts) {
    const struct {
        const char* name;
        std::function<void(TMappingList&)> set;
        std::function<std::string(const TMappingList&)> get;
        const char* expected;
    } cases[] = {
        {"speed 0", [](auto& l) { l.Speed = 0; }, &TMappingList::GetSpeedText, "0M"},
        {"speed 100M", [](auto& l) { l.Speed = 100000000; }, &TMappingList::GetSpeedText, "100M"},
        {"speed 999M", [](auto& l) { l.Speed = 999999999; }, &TMappingList::GetSpeedText, "999M"},
        {"speed 1G", [](auto& l) { l.Speed = 1000000000; }, &TMappingList::GetSpeedText, "1G"},
        {"speed 1.1G", [](auto& l) { l.Speed = 1050000000; }, &TMappingList::GetSpeedText, "1.1G"},
        {"speed 2.5G", [](auto& l) { l.Speed = 2500000000; }, &TMappingList::GetSpeedText, "2.5G"},
        {"speed 10G", [](auto& l) { l.Speed = 10000000000; }, &TMappingList::GetSpeedText, "10G"},
        {"status up", [](auto& l) { l.OperStatus = 1; }, &TMappingList::GetStatusText, "Up"},
        {"status 9", [](auto& l) { l.OperStatus = 9; }, &TMappingList::GetStatusText, "9"},
        {"status lower", [](auto& l) { l.OperStatus = 7; }, &TMappingList::GetStatusText,
         "LowerLayerDown"},
        {"err-disable down",
         [](auto& l) {
             l.OperStatus = 2;
             l.ErrDisableCause = 14;
         },
         &TMappingList::GetStatusText, "Down [err-disable: stormControl]"},
        {"err-disable lower, unknown cause",
         [](auto& l) {
             l.OperStatus = 7;
             l.ErrDisableCause = 99;
         },
         &TMappingList::GetStatusText, "LowerLayerDown [err-disable: 99]"},
        {"err-disable up",
         [](auto& l) {
             l.OperStatus = 1;
             l.ErrDisableCause = 14;
         },
         &TMappingList::GetStatusText, "Up"},
        {"last cause",
         [](auto& l) {
             l.OperStatus = 2;
             l.ErrDisableCause = 61;
         },
         &TMappingList::GetStatusText, "Down [err-disable: ipQosCompatCheckFailure]"},
        {"admin 0", [](auto& l) { l.AdminStatus = 0; }, &TMappingList::GetAdminStatusText, "0"},
        {"admin testing", [](auto& l) { l.AdminStatus = 3; }, &TMappingList::GetAdminStatusText,
         "Testing"},
        {"duplex full up",
         [](auto& l) {
             l.OperStatus = 1;
             l.Duplex = 3;
         },
         &TMappingList::GetDuplexText, "Full"},
        {"duplex full down",
         [](auto& l) {
             l.OperStatus = 2;
             l.Duplex = 3;
         },
         &TMappingList::GetDuplexText, ""},
        {"duplex 9 up",
         [](auto& l) {
             l.OperStatus = 1;
             l.Duplex = 9;
         },
         &TMappingList::GetDuplexText, ""},
        {"errors",
         [](auto& l) {
             l.InErrors = 4294967295u;
             l.OutErrors = 2;
         },
         &TMappingList::GetErrorsText, "4294967295 / 2"},
        {"vlans", [](auto& l) { l.PortVlans = {{20, "voice"}, {1, "default"}, {10, ""}}; },
         &TMappingList::GetVlanText, "1 [default], 10, 20 [voice]"},
        {"no trunk", [](auto&) {}, &TMappingList::GetTrunkVlanText, ""},
        {"last change 0", [](auto& l) { l.LastChangeTicks = 0; }, &TMappingList::GetLastChangeText,
         ""},
        {"last change 5 hundredths", [](auto& l) { l.LastChangeTicks = 5; },
         &TMappingList::GetLastChangeText, ""},
        {"last change 1d 1h", [](auto& l) { l.LastChangeTicks = 9000000; },
         &TMappingList::GetLastChangeText, "1d 1h"},
        {"last change 1h 1m 1s", [](auto& l) { l.LastChangeTicks = 366100; },
         &TMappingList::GetLastChangeText, "1h 1m 1s"},
        {"last change max", [](auto& l) { l.LastChangeTicks = 4294967295u; },
         &TMappingList::GetLastChangeText, "497d 2h 27m 52s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMappingList line;
        c.set(line);
        EXPECT_EQ(c.get(line), c.expected);
    }
}

TEST(CommonReportingTest, MacFormats) {
    const THWAddr mac = NetUtil::StrToMAC("00-1A-2B-3C-4D-5E");
    const char* expected[] = {"00-1A-2B-3C-4D-5E", "00:1A:2B:3C:4D:5E", "001A2B3C4D5E",
                              "001a.2b3c.4d5e",    "001a2b.3c4d5e",     "001a-2b3c-4d5e",
                              "001a2b-3c4d5e",     "",                  ""};
    for (int format = 0; format <= 8; ++format) {
        SCOPED_TRACE(format);
        const int32_t used = format == 8 ? -1 : format;
        EXPECT_EQ(FormatHWAddr(mac, used), expected[format]);
        EXPECT_EQ(FormatHWAddr(NetUtil::ZeroMAC, used), "");
        // Every format reads back through the tolerant parser.
        if (format <= 6) {
            TTestMappingItem item;
            item.SetHWAddrText(FormatHWAddr(mac, used));
            EXPECT_EQ(item.MAC, mac);
        }
    }
}

TEST(CommonReportingTest, CommentsApplyPerSwitchOrEverywhere) {
    TCommentList& comments = Comments();
    comments.Lines = {"12=uplink", "001A2B3C4D5E=printer", "10.0.0.5=nas"};
    comments.OnGetContext = [](std::string& text, const TGUID& guid) {
        text = guid.D1 == 1 ? "sw1" : "";
    };
    const int32_t savedFormat = MacAddressFormat;
    MacAddressFormat = 3;
    TMappingList line;
    line.IfDescr = "Gi0/12";
    TTestMappingItem item;
    item.MAC = NetUtil::StrToMAC("001A2B3C4D5E");
    item.IPAddr = NetUtil::ParseIPAddr("10.0.0.5");
    EXPECT_EQ(line.GetPortCaption({guidOf(2), 12}), "Gi0/12 [uplink]");
    EXPECT_EQ(line.GetPortCaption({guidOf(2), 13}), "Gi0/12");
    EXPECT_EQ(item.GetHWAddrCaption(), "001a.2b3c.4d5e [printer]");
    EXPECT_EQ(item.GetIPCaption(), "10.0.0.5 [nas]");
    comments.Lines.push_back("12@SW1=core link");
    EXPECT_EQ(line.GetPortCaption({guidOf(1), 12}), "Gi0/12 [core link]");
    EXPECT_EQ(line.GetPortCaption({guidOf(2), 12}), "Gi0/12 [uplink]");
    comments.OnGetContext = nullptr;
    EXPECT_EQ(line.GetPortCaption({guidOf(1), 12}), "Gi0/12");
    comments.Lines.clear();
    MacAddressFormat = savedFormat;
}

TEST(CommonReportingTest, PortCellsOnlyOnTheFirstRowUnlessRepeated) {
    TMappingTree tree(MappingItemClass<TTestMappingItem>());
    TSwitchInfoItem a = Record(4, Mac(1), 1), b = Record(4, Mac(2), 1);
    a.PortVlans = {{5, ""}};
    b.PortVlans = {{5, ""}};
    b.MacVlan = 5;
    TSwitchInfoList list = records({a, b});
    tree.AddSwitchResults(list, TGUID{});
    const TMappingLinePair line = tree.GetSortedLines().front();
    EXPECT_EQ(tree.GetCellText(line, 0, rcPortId), "4");
    for (int32_t column : {rcPortId, rcStatus, rcVlan})
        EXPECT_EQ(tree.GetCellText(line, 1, column), "") << column;
    EXPECT_EQ(tree.GetCellText(line, 1, rcMacAddress), "00-00-00-00-00-02");
    EXPECT_EQ(tree.GetCellText(line, 1, rcMacVlan), "5");
    EXPECT_EQ(tree.GetCellText(line, 1, rcIPAddress), ""); // unset address
    tree.RepeatPortCells = true;
    EXPECT_EQ(tree.GetCellText(line, 1, rcPortId), "4");
    EXPECT_EQ(tree.GetCellText(line, 1, rcSwitch), "");
    tree.OnGetSwitchText = [](std::string& text, const TLineInfo&) { text = "core"; };
    EXPECT_EQ(tree.GetCellText(line, 1, rcSwitch), "core");
    for (int32_t column : {-1, 21}) {
        try {
            tree.GetCellText(line, 0, column);
            ADD_FAILURE() << column;
        } catch (const ERangeError& e) {
            EXPECT_EQ(e.Message, "Unexpected column index " + std::to_string(column));
        }
    }
}

TEST(CommonReportingTest, ColumnMappingOrdersByPosition) {
    TColumnMapping mapping;
    mapping.Add(3, 7);
    mapping.Add(0, 2);
    mapping.Add(1, 5);
    EXPECT_EQ(mapping.GetOrderedColumns(), (std::vector<int32_t>{2, 5, 7}));
    EXPECT_THROW(mapping.Add(1, 9), EReportError);
}
