#include "General.SQLiteDB.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

#include <functional>
#include <thread>

namespace {

class TTestDB : public TSQLiteDB {
public:
    explicit TTestDB(const std::string& fileName) { Open(fileName); }
    int SchemaRuns = 0;

protected:
    void CreateSchema() override {
        ++SchemaRuns;
        Execute("CREATE TABLE IF NOT EXISTS T (A TEXT, b TEXT)");
    }
};

class TSharedDB : public TSQLiteDBEx {
public:
    explicit TSharedDB(const std::string& fileName) { Open(fileName); }

protected:
    void CreateSchema() override {}
};

std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "no error";
}

std::vector<std::string> column(TSQLiteDB& db, const std::string& sql) {
    std::vector<std::string> values;
    db.Prepare(sql);
    while (db.Step())
        values.push_back(db.ColumnTextAt(0));
    db.CloseQuery();
    return values;
}

} // namespace

TEST(GeneralSQLiteDBTest, NamedParametersAndColumns) {
    TTestDB db(":memory:");
    EXPECT_EQ(db.SchemaRuns, 1);
    db.Prepare("INSERT INTO T VALUES(:A, :B)");
    EXPECT_EQ(db.ParamIndex("B"), 2);
    EXPECT_EQ(db.ParamIndex("C"), 0);
    db.BindText("A", "x");
    db.BindText("B", "");
    db.ExecutePrepared();
    db.BindText("A", "y");
    db.BindNull("B");
    db.ExecutePrepared();
    EXPECT_EQ(errorOf([&] { db.BindText("C", "z"); }).rfind("Unknown DB error (25)", 0), 0u);
    db.CloseQuery();

    db.Prepare("SELECT A, b FROM T ORDER BY A");
    ASSERT_TRUE(db.Step());
    EXPECT_EQ(db.ColumnText("a"), "x");
    EXPECT_EQ(db.ColumnText("B"), "");
    EXPECT_FALSE(db.ColumnIsNull(1)); // an empty text is not NULL
    EXPECT_EQ(db.ColumnText("c"), "");
    ASSERT_TRUE(db.Step());
    EXPECT_TRUE(db.ColumnIsNull(1));
    EXPECT_FALSE(db.Step());
    db.CloseQuery();
    db.CloseQuery(); // closing again is allowed

    EXPECT_EQ(errorOf([&] { db.Prepare("SELECT * FROM X"); }),
              "SQL error or missing database: no such table: X");
    EXPECT_EQ(errorOf([&] { db.Execute("INSERT INTO X VALUES(1)"); }),
              "SQL error or missing database: no such table: X");
}

TEST(GeneralSQLiteDBTest, TransactionsRollBack) {
    TTestDB db(":memory:");
    db.BeginTransaction();
    db.Execute("INSERT INTO T VALUES('a', 'b')");
    db.Rollback();
    EXPECT_TRUE(column(db, "SELECT A FROM T").empty());
    db.BeginTransaction();
    db.Execute("INSERT INTO T VALUES('a', 'b')");
    db.Commit();
    EXPECT_EQ(column(db, "SELECT A FROM T"), (std::vector<std::string>{"a"}));
}

TEST(GeneralSQLiteDBTest, CollationsAndCaseFunctions) {
    TTestDB db(":memory:");
    db.Execute("INSERT INTO T(A) VALUES('cherry'),('Banana'),('apple')");
    EXPECT_EQ(column(db, "SELECT A FROM T ORDER BY A COLLATE USERNOCASE"),
              (std::vector<std::string>{"apple", "Banana", "cherry"}));
    // With case counting the order differs from the case-blind one in the C.UTF-8 locale and
    // in every locale where capitals and small letters sort apart.
    std::vector<std::string> withCase = column(db, "SELECT A FROM T ORDER BY A COLLATE USER");
    EXPECT_EQ(withCase.size(), 3u);
    EXPECT_EQ(column(db, "SELECT uupper('caf\xC3\xA9 \xC3\xA9t\xC3\xA9')"),
              (std::vector<std::string>{"CAF\xC3\x89 \xC3\x89T\xC3\x89"}));
    EXPECT_EQ(column(db, "SELECT ulower('\xC3\x89T\xC3\x89 ABC')"),
              (std::vector<std::string>{"\xC3\xA9t\xC3\xA9 abc"}));
}

TEST(GeneralSQLiteDBTest, StepRaisesInsteadOfEndingQuietly) {
    TTestDB db(":memory:");
    db.Execute("CREATE TABLE I (V INTEGER); INSERT INTO I VALUES(-9223372036854775808)");
    db.Prepare("SELECT abs(V) FROM I"); // integer overflow at run time
    EXPECT_EQ(errorOf([&] { db.Step(); }), "SQL error or missing database: integer overflow");
    db.CloseQuery();
}

TEST(GeneralSQLiteDBTest, BusyDatabaseRaises) {
    TestSupport::TTempDir dir;
    std::string path = dir.File("busy.db");
    TTestDB writer(path), reader(path);
    writer.Execute("INSERT INTO T VALUES('a','b')");
    reader.SetBusyTimeout(0);
    reader.Prepare("SELECT A FROM T");
    writer.Execute("BEGIN EXCLUSIVE");
    EXPECT_EQ(errorOf([&] { reader.Step(); }), "The database file is locked: database is locked");
    reader.CloseQuery();
    writer.Rollback();
    EXPECT_EQ(column(reader, "SELECT A FROM T"), (std::vector<std::string>{"a"}));
}

TEST(GeneralSQLiteDBTest, RepeatedQueryStartsAfresh) {
    TestSupport::TTempDir dir;
    std::string path = dir.File("repeat.db");
    TTestDB reader(path), writer(path);
    writer.Execute("INSERT INTO T VALUES('x', '1')");
    const std::string query = "SELECT * FROM T WHERE A = :A OR :A IS NULL ORDER BY A";
    reader.Prepare(query);
    reader.BindText("A", "x");
    ASSERT_TRUE(reader.Step());
    reader.CloseQuery();
    // Closed means no read is held: the writer gets the whole file, then a new column.
    writer.SetBusyTimeout(0);
    writer.Execute("BEGIN EXCLUSIVE");
    writer.Execute("INSERT INTO T VALUES('y', '2')");
    writer.Execute("ALTER TABLE T ADD COLUMN C TEXT DEFAULT 'c'");
    writer.Commit();
    reader.Prepare(query); // the bindings of the last run are gone: every row
    std::vector<std::string> rows;
    while (reader.Step())
        rows.push_back(reader.ColumnText("A") + reader.ColumnText("b") + reader.ColumnText("C"));
    reader.CloseQuery();
    EXPECT_EQ(rows, (std::vector<std::string>{"x1c", "y2c"}));
}

TEST(GeneralSQLiteDBTest, DateTimeText) {
    TDateTime value = DateTime::EncodeDateTime(2026, 2, 28, 7, 5, 9);
    EXPECT_EQ(TSQLiteDB::DateTimeToText(value, true), "2026-02-28 07:05:09");
    EXPECT_EQ(TSQLiteDB::DateTimeToText(value, false), "2026-02-28");
    EXPECT_EQ(TSQLiteDB::TextToDateTime("2026-02-28 07:05:09"), value);
    EXPECT_EQ(TSQLiteDB::TextToDateTime("2026-02-28"), DateTime::EncodeDateTime(2026, 2, 28));
    EXPECT_EQ(TSQLiteDB::TextToDateTime(""), 0);
    EXPECT_THROW(TSQLiteDB::TextToDateTime("2026-02-30 00:00:00"), EConvertError);
    EXPECT_THROW(TSQLiteDB::TextToDateTime("2026-xx-01"), EConvertError);

    TTestDB db(":memory:");
    db.Prepare("INSERT INTO T VALUES(:A, NULL)");
    db.BindDateTime("A", value);
    db.ExecutePrepared();
    db.CloseQuery();
    db.Prepare("SELECT A, b FROM T");
    ASSERT_TRUE(db.Step());
    EXPECT_EQ(db.ColumnDateTime("A"), value);
    EXPECT_EQ(db.ColumnDateTimeAt(1), 0);
    db.CloseQuery();
}

TEST(GeneralSQLiteDBTest, SharedConnectionNeedsBalancedLocks) {
    TSharedDB db(":memory:");
    EXPECT_EQ(errorOf([&] { db.Execute("SELECT 1"); }), "Database access requires locking");
    db.Lock();
    db.Lock(); // nests on the holding thread
    db.Execute("CREATE TABLE N (V TEXT)");
    db.Unlock();
    db.Execute("INSERT INTO N VALUES('x')");
    db.Unlock();
    db.Unlock();
    EXPECT_EQ(errorOf([&] { db.Execute("SELECT 1"); }), "Database locking is not balanced");
}

TEST(GeneralSQLiteDBTest, SharedConnectionSerialisesThreads) {
    TSharedDB db(":memory:");
    db.Lock();
    db.Execute("CREATE TABLE N (V INTEGER)");
    db.Unlock();
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&db] {
                for (int i = 0; i < 50; ++i) {
                    db.Lock();
                    db.Prepare("INSERT INTO N VALUES(:V)");
                    db.BindText("V", std::to_string(i));
                    db.ExecutePrepared();
                    db.CloseQuery();
                    db.Unlock();
                }
            });
    }
    db.Lock();
    db.Prepare("SELECT count(*) FROM N");
    ASSERT_TRUE(db.Step());
    EXPECT_EQ(db.ColumnTextAt(0), "200");
    db.CloseQuery();
    db.Unlock();
}

TEST(GeneralSQLiteDBTest, ResultCodeTexts) {
    EXPECT_EQ(TSQLiteDB::ResultCodeText(0), "Successful result");
    EXPECT_EQ(TSQLiteDB::ResultCodeText(23), "Authorization denied");
    EXPECT_EQ(TSQLiteDB::ResultCodeText(101), "sqlite_step() has finished executing");
    EXPECT_EQ(TSQLiteDB::ResultCodeText(24), "Unknown DB error (24)");
    EXPECT_EQ(TSQLiteDB::ResultCodeText(261), "Unknown DB error (261)");
}

// A query that would never end stops at the call time limit with SQLite's interrupt error, and
// the connection stays usable.
TEST(GeneralSQLiteDBTest, CallTimeLimitStopsAnEndlessQuery) {
    TTestDB db(":memory:");
    db.SetCallTimeLimit(200);
    const std::string endless =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(db.Execute(endless), ESQLiteException);
    db.Prepare(endless);
    EXPECT_THROW(db.Step(), ESQLiteException);
    db.CloseQuery();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    db.Execute("INSERT INTO T VALUES ('a', 'b')");
    db.SetCallTimeLimit(0);
    db.Prepare("SELECT count(*) FROM T");
    ASSERT_TRUE(db.Step());
    EXPECT_EQ(db.ColumnTextAt(0), "1");
    db.CloseQuery();
}
