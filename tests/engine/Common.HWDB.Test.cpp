#include "Common.HWDB.h"
#include "Common.Lang.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class TPlainItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override { return {}; }
};

std::unique_ptr<TMappingTree> makeTree(const std::vector<std::pair<int32_t, std::string>>& ports,
                                       const TGUID& guid = {}) {
    auto tree = std::make_unique<TMappingTree>(MappingItemClass<TPlainItem>());
    for (const auto& [port, mac] : ports) {
        TLineInfo key{guid, port};
        TMappingList* line = tree->Find(key);
        if (!line)
            line = tree->Add(key, std::make_unique<TMappingList>());
        auto item = tree->NewItem();
        item->MAC = NetUtil::StrToMAC(mac);
        if (port == 1)
            item->IPAddr = NetUtil::StrToIPAddr("10.0.0.7");
        line->Items.push_back(std::move(item));
    }
    return tree;
}

std::string sqlite(const std::string& file, const std::string& sql) {
    std::string out;
    EXPECT_EQ(TestSupport::RunCommand({"sqlite3", file, sql}, &out), 0);
    return out;
}

} // namespace

TEST(CommonHWDBTest, RecordsSightingsAsSqliteShowsThem) {
    TestSupport::TTempDir dir;
    std::string file = dir.File("history/Velmora.db");
    TDeviceList devices;
    auto device = std::make_unique<TDeviceItem>();
    device->Switch.HostName = "core.example";
    TGUID guid = devices.Add(std::move(device))->Guid;
    {
        THWDBFile db(file);
        EXPECT_FALSE(db.InMemory());
        auto tree = makeTree({{1, "00-1A-2B-3C-4D-5E"},
                              {2, "FF-FF-FF-FF-FF-FF"},
                              {3, "00-00-00-00-00-00"},
                              {4, "00-1A-2B-3C-4D-5F"}},
                             guid);
        db.AddMapping(*tree, "fallback", devices);
        auto console = makeTree({{7, "00-1A-2B-3C-4D-5E"}});
        db.AddMapping(*console, "10.1.1.1", devices);
    }
    EXPECT_EQ(sqlite(file, "SELECT HWADDR FROM HWADDR ORDER BY 1"), "001A2B3C4D5E\n001A2B3C4D5F\n");
    EXPECT_EQ(
        sqlite(
            file,
            "SELECT HWADDR, SWITCH, PORTNO, IFNULL(IPADDR, 'NULL') FROM HISTORY ORDER BY PORTNO"),
        "001A2B3C4D5E|core.example|1|10.0.0.7\n"
        "001A2B3C4D5F|core.example|4|NULL\n"
        "001A2B3C4D5E|10.1.1.1|7|NULL\n");
    EXPECT_NE(
        sqlite(file, ".schema")
            .find("CREATE UNIQUE INDEX HISTORY_UNIQUE ON HISTORY(HWADDR, SWITCH, PORTNO, SEEN)"),
        std::string::npos);
    std::string seen = sqlite(file, "SELECT SEEN FROM HISTORY LIMIT 1");
    EXPECT_EQ(seen.size(), 20u) << seen; // "yyyy-mm-dd hh:nn:ss\n"

    THWDBFile db(file);
    THWDBDict dict;
    dict.LoadAddresses(db);
    EXPECT_EQ(dict.size(), 2u);
    THWDBList list;
    list.LoadHistory(db, NetUtil::StrToMAC("001A2B3C4D5E"));
    ASSERT_EQ(list.size(), 2u);
    for (const auto& item : list)
        EXPECT_TRUE(item->Switch == "core.example" || item->Switch == "10.1.1.1");
}

TEST(CommonHWDBTest, HistoryLoadsNewestFirstAndSkipsBadAddresses) {
    THWDBFile db(":memory:");
    db.Execute("INSERT INTO HWADDR VALUES('001A2B3C4D5E');"
               "INSERT INTO HISTORY (HWADDR, SWITCH, PORTNO, SEEN, IPADDR) VALUES"
               "('001A2B3C4D5E','s','1','2026-01-01 10:00:00','10.0.0.1'),"
               "('001A2B3C4D5E','s','2','2026-03-01 10:00:00',NULL),"
               "('001A2B3C4D5E','s','3','2026-02-01 10:00:00','not an address')");
    THWDBList list;
    list.LoadHistory(db, NetUtil::StrToMAC("001A2B3C4D5E"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->Port, "2");
    EXPECT_EQ(list[1]->Port, "3");
    EXPECT_EQ(list[2]->Port, "1");
    EXPECT_EQ(list[0]->GetIPCaption(), "");
    EXPECT_EQ(list[1]->GetIPCaption(), "");
    EXPECT_EQ(list[2]->GetIPCaption(), "10.0.0.1");
    EXPECT_EQ(list[0]->Seen, DateTime::EncodeDateTime(2026, 3, 1, 10, 0, 0));
}

TEST(CommonHWDBTest, SeenTexts) {
    Common::Lang::Language().SetLanguage("English");
    TDateTime now = DateTime::EncodeDateTime(2026, 12, 21, 9, 30, 0);
    THWDBItem item;
    const struct {
        TDateTime seen;
        const char* text;
    } cases[] = {
        {DateTime::EncodeDateTime(2026, 12, 21, 0, 5, 0), "Today at 00:05"},
        {DateTime::EncodeDateTime(2026, 12, 20, 23, 59, 0), "Yesterday at 23:59"},
        {DateTime::EncodeDateTime(2026, 12, 19, 12, 0, 0), "2 days ago"},
        {DateTime::EncodeDateTime(2025, 12, 21, 12, 0, 0), "365 days ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        item.Seen = c.seen;
        EXPECT_EQ(item.GetSeenTextAt(now), c.text);
    }
    Common::Lang::Language().SetLanguage("German");
    item.Seen = DateTime::EncodeDateTime(2026, 12, 19, 12, 0, 0);
    EXPECT_EQ(item.GetSeenTextAt(now), "vor 2 Tagen");
    Common::Lang::Language().SetLanguage("English");
}

TEST(CommonHWDBTest, OpensBesideTheSettingsOrInMemory) {
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("blocker"), "a file where a folder should be");
    THWDBFile db(dir.File("blocker/sub/Velmora.db"));
    EXPECT_TRUE(db.InMemory());
    auto tree = makeTree({{1, "00-1A-2B-3C-4D-5E"}});
    db.AddMapping(*tree, "sw", TDeviceList());
    THWDBDict dict;
    dict.LoadAddresses(db);
    EXPECT_EQ(dict.size(), 1u);

    THWDBFile notADatabase(dir.File("blocker")); // a file that is not SQLite
    EXPECT_TRUE(notADatabase.InMemory());

    // The default place under a data folder that cannot be created.
    setenv("XDG_CONFIG_HOME", dir.File("blocker/config").c_str(), 1);
    THWDBFile fallback;
    EXPECT_TRUE(fallback.InMemory());
    setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    THWDBFile beside;
    EXPECT_FALSE(beside.InMemory());
    EXPECT_EQ(beside.FileName(), dir.File("config/Larkmoor/Velmora/velmora_engine_tests.db"));
    unsetenv("XDG_CONFIG_HOME");
}

TEST(CommonHWDBTest, FailedRecordingRollsBack) {
    THWDBFile db(":memory:");
    db.Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON HISTORY BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto tree = makeTree({{1, "00-1A-2B-3C-4D-5E"}});
    db.AddMapping(*tree, "sw", TDeviceList());
    THWDBDict dict;
    dict.LoadAddresses(db);
    EXPECT_TRUE(dict.empty()); // the HWADDR rows of the failed run went too
}
