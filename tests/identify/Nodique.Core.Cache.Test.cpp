#include "Nodique.Core.h"

#include "NodiqueTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>

namespace {

bool haveSqlite3() {
    return !TestSupport::FindProgram("sqlite3").empty();
}

std::string runSqlite3(const std::string& file, const std::string& sql) {
    std::string out;
    EXPECT_EQ(TestSupport::RunCommand({"sqlite3", file, sql}, &out), 0) << sql;
    return out;
}

THWAddr mac(const std::string& text) {
    return NetUtil::StrToMAC(text);
}

// A client whose service is never configured: only the caches answer.
std::unique_ptr<TNodique> offlineClient(const std::string& path) {
    return std::make_unique<TNodique>(path, TNodiqueServiceSettings{});
}

void writeRow(TNodique& client, const std::string& macText, const std::string& json) {
    TSQLiteDBEx& db = client.GetDatabase();
    db.Lock();
    db.Prepare("INSERT OR REPLACE INTO MAPPING (MAC, RESULT) VALUES (:MAC, :RESULT)");
    db.BindText("MAC", macText);
    db.BindText("RESULT", json);
    db.ExecutePrepared();
    db.CloseQuery();
    db.Unlock();
}

} // namespace

TEST(NodiqueCoreCacheTest, FreshFileHasThePragmasSchemaAndMode) {
    VELMORA_REQUIRE_PACKAGE(haveSqlite3(), "sqlite3 is not installed");
    TestSupport::TTempDir dir;
    const std::string file = dir.File("Velmora.dbm");
    { TNetDb db(file); }
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(runSqlite3(file, ".schema"),
              "CREATE TABLE MAPPING (MAC CHAR(12) NOT NULL PRIMARY KEY, RESULT TEXT NOT NULL, "
              "CREATED TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);\n");
    EXPECT_EQ(runSqlite3(file, "PRAGMA journal_mode;"), "delete\n");
    EXPECT_EQ(runSqlite3(file, "SELECT name FROM sqlite_master;"),
              "MAPPING\nsqlite_autoindex_MAPPING_1\n");

    // Reopening keeps the rows.
    runSqlite3(file, "INSERT INTO MAPPING (MAC, RESULT) VALUES ('0011223344AA', '{}');");
    { TNetDb db(file); }
    EXPECT_EQ(runSqlite3(file, "SELECT MAC, RESULT FROM MAPPING;"), "0011223344AA|{}\n");
}

TEST(NodiqueCoreCacheTest, RowsExpireAfterOneCalendarMonth) {
    VELMORA_REQUIRE_PACKAGE(haveSqlite3(), "sqlite3 is not installed");
    TestSupport::TTempDir dir;
    const std::string file = dir.File("Velmora.dbm");
    const struct {
        const char* name;
        const char* created; // SQL expression for CREATED
        bool found;
    } cases[] = {
        {"written now", "CURRENT_TIMESTAMP", true},
        {"40 days ago", "datetime('now', '-40 days')", false},
        {"a minute short of one month", "datetime('now', '-1 month', '+1 minute')", true},
        {"one month and a second ago", "datetime('now', '-1 month', '-1 second')", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        { TNetDb db(file); }
        runSqlite3(file, std::string("DELETE FROM MAPPING; INSERT INTO MAPPING VALUES "
                                     "('00112233445A', '{\"type\":\"ROUTER\"}', ") +
                             c.created + ");");
        auto client = offlineClient(file);
        TDeviceId id;
        EXPECT_EQ(client->Lookup(mac("00112233445A"), id), c.found);
        EXPECT_EQ(id, c.found ? (TDeviceId{"ROUTER", "", "", "", "", 2}) : TDeviceId{});
    }
}

TEST(NodiqueCoreCacheTest, AgedRowIsReplacedByTheNextWrite) {
    VELMORA_REQUIRE_PACKAGE(haveSqlite3(), "sqlite3 is not installed");
    TestSupport::TTempDir dir;
    const std::string file = dir.File("Velmora.dbm");
    auto client = offlineClient(file);
    runSqlite3(file, "INSERT INTO MAPPING VALUES ('00112233445B', '{\"type\":\"OLD\"}', "
                     "datetime('now', '-40 days'));");
    TDeviceId id;
    EXPECT_FALSE(client->Lookup(mac("00112233445B"), id));
    writeRow(*client, "00112233445B", R"({"type":"NEW"})");
    writeRow(*client, "00112233445B", R"({"type":"NEWER"})");
    EXPECT_EQ(runSqlite3(file, "SELECT COUNT(*), RESULT, CREATED >= datetime('now', '-1 minute') "
                               "FROM MAPPING;"),
              "1|{\"type\":\"NEWER\"}|1\n");
    ASSERT_TRUE(client->Lookup(mac("00112233445B"), id));
    EXPECT_EQ(id.TypeKey, "NEWER");
}

TEST(NodiqueCoreCacheTest, MemoryCacheOutlivesTheRow) {
    VELMORA_REQUIRE_PACKAGE(haveSqlite3(), "sqlite3 is not installed");
    TestSupport::TTempDir dir;
    const std::string file = dir.File("Velmora.dbm");
    auto client = offlineClient(file);
    writeRow(*client, "00112233445C", R"({ "brand" : "Acme", "type":"SWITCH" })");
    TDeviceId id;
    ASSERT_TRUE(client->Lookup(mac("00112233445C"), id));
    EXPECT_EQ(id, (TDeviceId{"SWITCH", "Acme", "", "", "", 2}));
    runSqlite3(file, "UPDATE MAPPING SET CREATED = datetime('now', '-40 days');");
    ASSERT_TRUE(client->Lookup(mac("00112233445C"), id));
    EXPECT_EQ(id, (TDeviceId{"SWITCH", "Acme", "", "", "", 3}));
}

TEST(NodiqueCoreCacheTest, DamagedRowsReadAsNotCached) {
    TestSupport::TTempDir dir;
    auto client = offlineClient(dir.File("Velmora.dbm"));
    const char* rows[] = {"not json", R"({"type":7})", "[]"};
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        writeRow(*client, "00112233445D", row);
        TDeviceId id;
        EXPECT_FALSE(client->Lookup(mac("00112233445D"), id));
        EXPECT_EQ(id, TDeviceId{});
    }
    // The lock is balanced after every failure: a locked statement still works.
    writeRow(*client, "00112233445D", "{}");
    TDeviceId id;
    EXPECT_TRUE(client->Lookup(mac("00112233445D"), id));
    EXPECT_EQ(id, (TDeviceId{"", "", "", "", "", 2}));
}

// A crafted file cannot hang or steer the reader: whatever it holds besides the table reads as
// "not cached", and the file is emptied and set up again for the answers to come.
TEST(NodiqueCoreCacheTest, CraftedFilesAreRebuilt) {
    VELMORA_REQUIRE_PACKAGE(haveSqlite3(), "sqlite3 is not installed");
    const std::string endless =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n";
    const struct {
        const char* name;
        std::string sql; // run by the sqlite3 program on an empty file
    } cases[] = {
        {"MAPPING is a view over an endless query",
         "CREATE VIEW MAPPING (MAC, RESULT, CREATED) AS SELECT '00112233445E', '{}', "
         "CURRENT_TIMESTAMP FROM (" + endless + ");"},
        {"a trigger on the table runs an endless query",
         "CREATE TABLE MAPPING (MAC CHAR(12) NOT NULL PRIMARY KEY, RESULT TEXT NOT NULL, "
         "CREATED TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP); CREATE TRIGGER T AFTER INSERT "
         "ON MAPPING BEGIN SELECT count(*) FROM (" + endless + "); END;"},
        {"the table with another definition",
         "CREATE TABLE MAPPING (MAC, RESULT, CREATED);"
         "INSERT INTO MAPPING VALUES ('00112233445E', '{}', CURRENT_TIMESTAMP);"},
        {"another table besides it",
         "CREATE TABLE MAPPING (MAC CHAR(12) NOT NULL PRIMARY KEY, RESULT TEXT NOT NULL, "
         "CREATED TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP); CREATE TABLE X (Y);"},
        {"an index over an expression",
         "CREATE TABLE MAPPING (MAC CHAR(12) NOT NULL PRIMARY KEY, RESULT TEXT NOT NULL, "
         "CREATED TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP); "
         "CREATE INDEX I ON MAPPING (length(RESULT));"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TTempDir dir;
        const std::string file = dir.File("Velmora.dbm");
        runSqlite3(file, c.sql);
        auto client = offlineClient(file);
        EXPECT_EQ(client->GetDatabase().FileName(), file);
        TDeviceId id;
        EXPECT_FALSE(client->Lookup(mac("00112233445E"), id));
        writeRow(*client, "00112233445E", R"({"type":"SWITCH"})");
        client.reset();
        EXPECT_EQ(runSqlite3(file, "SELECT name FROM sqlite_master;"),
                  "MAPPING\nsqlite_autoindex_MAPPING_1\n");
        client = offlineClient(file);
        EXPECT_TRUE(client->Lookup(mac("00112233445E"), id));
        EXPECT_EQ(id.TypeKey, "SWITCH");
    }
}

// A file that is no database at all is emptied the same way.
TEST(NodiqueCoreCacheTest, AFileThatIsNoDatabaseIsRebuilt) {
    TestSupport::TTempDir dir;
    const std::string file = dir.File("Velmora.dbm");
    TestSupport::WriteFile(file, std::string(8192, 'x'));
    auto client = offlineClient(file);
    EXPECT_EQ(client->GetDatabase().FileName(), file);
    writeRow(*client, "00112233445F", R"({"type":"SWITCH"})");
    TDeviceId id;
    client = offlineClient(file);
    EXPECT_TRUE(client->Lookup(mac("00112233445F"), id));
}

TEST(NodiqueCoreCacheTest, UnopenablePathFallsBackToMemory) {
    TestSupport::TTempDir dir;
    const std::string paths[] = {dir.File("missing/folder/Velmora.dbm"), dir.Path()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto client = offlineClient(path);
        EXPECT_EQ(client->GetDatabase().FileName(), ":memory:");
        writeRow(*client, "001122334455", R"({"type":"NAS_STORAGE"})");
        TDeviceId id;
        EXPECT_TRUE(client->Lookup(mac("001122334455"), id));
    }
}

TEST(NodiqueCoreCacheTest, ZeroMacIsNeverLookedUp) {
    TestSupport::TTempDir dir;
    auto client = offlineClient(dir.File("Velmora.dbm"));
    writeRow(*client, "000000000000", R"({"type":"ROUTER"})");
    TDeviceId id;
    id.Brand = "stale";
    EXPECT_FALSE(client->Lookup(NetUtil::ZeroMAC, id));
    EXPECT_EQ(id, TDeviceId{});
}

TEST(NodiqueCoreCacheTest, SkipRulesForGroupAndLocalMacs) {
    const struct {
        const char* mac;
        const char* name;
        bool skipped;
    } cases[] = {
        {"00-00-00-00-00-00", "laptop-7.office.lan", true},
        {"02-11-22-33-44-55", "192.168.1.5", true},
        {"02-11-22-33-44-55", "laptop-7.office.lan", false},
        {"06-11-22-33-44-55", "", true},
        {"0A-11-22-33-44-55", "fe80::1", true},
        {"01-00-5E-00-00-01", "", true},
        {"01-00-5E-00-00-01", "group", false},
        {"00-11-22-33-44-55", "", false},
        {"04-11-22-33-44-55", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mac) + " " + c.name);
        EXPECT_EQ(TNodique::SkipItem(mac(c.mac), c.name), c.skipped);
    }
}

TEST(NodiqueCoreCacheTest, CachedItemsAreAnsweredWithoutTheService) {
    TestSupport::TTempDir dir;
    auto client = offlineClient(dir.File("Velmora.dbm"));
    writeRow(*client, "001122334455", R"({"type":"ROUTER"})");
    TBatchList items;
    items.Add(std::make_unique<TBatchItem>(mac("00-11-22-33-44-55"), TIPAddr{}, ""));
    items.Add(std::make_unique<TBatchItem>(mac("00-11-22-33-44-55"), TIPAddr{}, ""));
    items.Add(std::make_unique<TBatchItem>(mac("02-11-22-33-44-55"), TIPAddr{}, "10.1.1.1"));
    items.Add(std::make_unique<TBatchItem>(mac("00-11-22-33-44-66"), TIPAddr{}, ""));
    client->Identify(items);
    EXPECT_EQ(items[0]->Result, (TDeviceId{"ROUTER", "", "", "", "", 2}));
    EXPECT_EQ(items[1]->Result, (TDeviceId{"ROUTER", "", "", "", "", 3}));
    EXPECT_EQ(items[2]->Result, TDeviceId{});
    EXPECT_EQ(items[3]->Result, TDeviceId{});
}

// Lookups on one thread while another identifies and stores: run under ThreadSanitizer.
TEST(NodiqueCoreCacheTest, LookupRunsBesideIdentify) {
    TestSupport::TTempDir dir;
    auto client = offlineClient(dir.File("Velmora.dbm"));
    for (int i = 0; i < 64; ++i) {
        char text[13];
        std::snprintf(text, sizeof text, "0011223344%02X", i);
        writeRow(*client, text, R"({"type":"SERVER"})");
    }
    std::atomic<int> found{0};
    {
        std::jthread identifier([&] {
            for (int round = 0; round < 20; ++round) {
                TBatchList items;
                for (int i = 0; i < 64; ++i) {
                    char text[13];
                    std::snprintf(text, sizeof text, "0011223344%02X", i);
                    items.Add(std::make_unique<TBatchItem>(mac(text), TIPAddr{}, ""));
                }
                client->Identify(items);
            }
        });
        std::jthread looker([&] {
            for (int round = 0; round < 20; ++round)
                for (int i = 0; i < 64; ++i) {
                    char text[13];
                    std::snprintf(text, sizeof text, "0011223344%02X", i);
                    TDeviceId id;
                    if (client->Lookup(mac(text), id))
                        ++found;
                }
        });
    }
    EXPECT_EQ(found.load(), 20 * 64);
}

// LookupMany answers exactly as one Lookup per MAC would, whether it asks row by row (a few
// MACs) or reads the table once (many).
TEST(NodiqueCoreCacheTest, LookupManyAnswersAsLookupDoesForFewAndManyMacs) {
    VELMORA_REQUIRE_PACKAGE(haveSqlite3(), "sqlite3 is not installed");
    TestSupport::TTempDir dir;
    const std::string file = dir.File("Velmora.dbm");
    { TNetDb db(file); }
    // A fresh row, an expired one, a damaged one, one keyed in lower case (which the single
    // query does not match) and the zero MAC.
    runSqlite3(file,
               "INSERT INTO MAPPING VALUES ('0011223344A1', '{\"type\":\"ROUTER\"}', "
               "CURRENT_TIMESTAMP);"
               "INSERT INTO MAPPING VALUES ('0011223344A2', '{\"type\":\"OLD\"}', "
               "datetime('now', '-40 days'));"
               "INSERT INTO MAPPING VALUES ('0011223344A3', 'not json', CURRENT_TIMESTAMP);"
               "INSERT INTO MAPPING VALUES ('0011223344a4', '{\"type\":\"LOWER\"}', "
               "CURRENT_TIMESTAMP);"
               "INSERT INTO MAPPING VALUES ('000000000000', '{\"type\":\"ZERO\"}', "
               "CURRENT_TIMESTAMP);");
    std::vector<THWAddr> special = {mac("0011223344A1"), mac("0011223344A2"),
                                    mac("0011223344A3"), mac("0011223344A4"), NetUtil::ZeroMAC,
                                    mac("0011223344A1")};
    std::vector<THWAddr> many = special;
    std::string inserts;
    for (int i = 0; i < 40; ++i) {
        char text[13];
        std::snprintf(text, sizeof text, "0200000000%02X", i);
        many.push_back(mac(text));
        if (i % 3 == 0)
            inserts += std::string("INSERT INTO MAPPING (MAC, RESULT) VALUES ('") + text +
                       "', '{\"brand\":\"B" + std::to_string(i) + "\"}');";
    }
    runSqlite3(file, inserts);
    for (const std::vector<THWAddr>* macs : {&special, &many}) {
        SCOPED_TRACE(macs->size());
        auto single = offlineClient(file);
        auto batch = offlineClient(file);
        std::unordered_map<THWAddr, TDeviceId> found;
        batch->LookupMany(*macs, found);
        std::unordered_set<THWAddr> seen;
        for (const THWAddr& address : *macs) {
            // A repeated MAC is one question.
            if (!seen.insert(address).second)
                continue;
            SCOPED_TRACE(NetUtil::MACToStr(address));
            TDeviceId expected;
            const bool cached = single->Lookup(address, expected);
            const auto it = found.find(address);
            ASSERT_EQ(it != found.end(), cached);
            if (cached) {
                EXPECT_EQ(it->second, expected);
            }
        }
        EXPECT_EQ(found.size(), macs == &special ? 1u : 1u + 14u);
        // What the batch read is remembered as a single lookup would remember it.
        TDeviceId id;
        ASSERT_TRUE(batch->Lookup(mac("0011223344A1"), id));
        EXPECT_EQ(id, (TDeviceId{"ROUTER", "", "", "", "", 3}));
        // Answers already in memory come from there.
        found.clear();
        batch->LookupMany(*macs, found);
        EXPECT_EQ(found.at(mac("0011223344A1")).Source, 3);
    }
}
