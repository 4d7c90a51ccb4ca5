#pragma once
// SQLite connection with one current prepared statement: named parameters, row stepping,
// columns by name, transactions, locale-aware collations and case functions.

#include "DateTime.h"
#include "Exception.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class ESQLiteException : public Exception {
public:
    using Exception::Exception;
};

// Every failing library call throws ESQLiteException "<code text>: <library message>".
class TSQLiteDB {
public:
    // Opens (creating) the file; ":memory:" is a private in-memory database. Subclasses call
    // Open from their constructor so that their CreateSchema runs.
    TSQLiteDB() = default;
    virtual ~TSQLiteDB();
    TSQLiteDB(const TSQLiteDB&) = delete;
    TSQLiteDB& operator=(const TSQLiteDB&) = delete;

    void Execute(const std::string& sql);
    void BeginTransaction() { Execute("BEGIN"); }
    void Commit() { Execute("COMMIT"); }
    void Rollback() { Execute("ROLLBACK"); }

    void Prepare(const std::string& sql);
    // Binds ":name"; a name the statement lacks throws (SQLite's range error, code 25).
    void BindText(const std::string& name, const std::string& text);
    void BindNull(const std::string& name);
    void BindDateTime(const std::string& name, TDateTime value);
    void BindTextAt(int index, const std::string& text);
    void BindNullAt(int index);
    void BindDateTimeAt(int index, TDateTime value);
    int ParamIndex(const std::string& name) const;
    // True when a row is ready, false when the statement is done; throws for anything else, so
    // a busy or damaged database is never read as "no rows".
    bool Step();
    void ExecutePrepared();
    std::string ColumnText(const std::string& name) const;
    std::string ColumnTextAt(int index) const;
    bool ColumnIsNull(int index) const;
    TDateTime ColumnDateTime(const std::string& name) const;
    TDateTime ColumnDateTimeAt(int index) const;
    void CloseQuery();
    void SetBusyTimeout(int milliseconds);
    // From now on every Execute, Prepare, Step and ExecutePrepared call that runs longer than
    // milliseconds stops and throws SQLite's interrupt error, so a crafted file cannot make a
    // query run for ever; 0 lifts the limit.
    void SetCallTimeLimit(int32_t milliseconds);

    static std::string DateTimeToText(TDateTime value, bool withTime);
    // 19 or 10 characters; other lengths give 0; impossible dates throw EConvertError.
    static TDateTime TextToDateTime(const std::string& text);
    static std::string ResultCodeText(int code);

    const std::string& FileName() const { return m_fileName; }

protected:
    // Opens the connection, registers collations and functions, then runs CreateSchema.
    void Open(const std::string& fileName);
    virtual void CheckLocked() {}
    virtual void CreateSchema() = 0;
    sqlite3* Handle() const { return m_db; }

private:
    static int progress(void* self);
    void startCall() { m_callStart = std::chrono::steady_clock::now(); }

    void check(int code) const;
    void close();
    int columnIndex(const std::string& name) const;
    void readColumnNames();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    std::string m_statementSql;
    std::vector<std::string> m_columnNames;
    int m_reprepares = 0; // of the current statement when its column names were read
    // The last closed statement, reset, for the next Prepare of the same text.
    sqlite3_stmt* m_spare = nullptr;
    std::string m_spareSql;
    std::string m_fileName;
    int32_t m_callLimit = 0; // ms
    std::chrono::steady_clock::time_point m_callStart;
};

// A connection several threads share: every statement sequence runs between Lock and Unlock,
// which nest per holding thread.
class TSQLiteDBEx : public TSQLiteDB {
public:
    void Lock();
    void Unlock();

protected:
    // Throws "Database access requires locking" outside Lock/Unlock and "Database locking is
    // not balanced" after more Unlock than Lock calls.
    void CheckLocked() override;

private:
    std::recursive_mutex m_mutex;
    int32_t m_lockDepth = 0;
};
