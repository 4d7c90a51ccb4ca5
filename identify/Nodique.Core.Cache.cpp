#include "Nodique.Core.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// SQLite would create a missing file with the process umask (often world-readable); creating it
// empty first fixes its mode, and SQLite gives its journal the same mode.
static void createPrivateFile(const std::string& fileName) {
    if (fileName.empty() || fileName == ":memory:")
        return;
    int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw ESQLiteException("unable to open database file: " + fileName + ": " +
                               std::strerror(errno));
}

// The statement's error is the one to report; a failing ROLLBACK after it adds nothing.
void TNetDb::rollbackKeepingError() {
    try {
        Rollback();
    } catch (const ESQLiteException&) {
    }
}

TNetDb::TNetDb(const std::string& fileName) {
    createPrivateFile(fileName);
    Open(fileName);
}

namespace {

const char kTableSql[] = "CREATE TABLE MAPPING (MAC CHAR(12) NOT NULL PRIMARY KEY, RESULT TEXT "
                         "NOT NULL, CREATED TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP)";

// A statement of the cache touches one row or reads the table once; far longer means a file
// crafted to hang its reader.
const int32_t kCallTimeLimit = 1000; // ms

} // namespace

// True for an empty file and for one holding just the table (and its key's index) as this
// program creates it; a view, trigger or other object in its place could make any read run for
// ever or do what the file's author wants.
bool TNetDb::schemaIsOurs() {
    bool ours = true;
    try {
        Prepare("SELECT type, name, sql FROM sqlite_schema");
        for (int rows = 0; ours && Step(); ++rows) {
            const std::string type = ColumnTextAt(0);
            const std::string name = ColumnTextAt(1);
            const bool table = type == "table" && name == "MAPPING" && ColumnTextAt(2) == kTableSql;
            const bool key = type == "index" && name == "sqlite_autoindex_MAPPING_1" &&
                             ColumnIsNull(2);
            ours = rows < 2 && (table || key);
        }
    } catch (const ESQLiteException&) {
        CloseQuery();
        // Another instance writing is no reason to throw the cache away.
        const int code = sqlite3_errcode(Handle()) & 0xFF;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw;
        return false;
    }
    CloseQuery();
    return ours;
}

// Empties the file whatever it holds, damaged or not: it is only a cache.
void TNetDb::resetDatabase() {
    sqlite3_db_config(Handle(), SQLITE_DBCONFIG_RESET_DATABASE, 1, nullptr);
    try {
        Execute("VACUUM");
    } catch (const ESQLiteException&) {
        sqlite3_db_config(Handle(), SQLITE_DBCONFIG_RESET_DATABASE, 0, nullptr);
        throw;
    }
    sqlite3_db_config(Handle(), SQLITE_DBCONFIG_RESET_DATABASE, 0, nullptr);
}

void TNetDb::CreateSchema() {
    Lock();
    try {
        // The file is outside data: no writes to the schema by SQL, no functions with side
        // effects from its views or triggers, and no statement that runs for ever.
        sqlite3_db_config(Handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        SetCallTimeLimit(kCallTimeLimit);
        if (!schemaIsOurs())
            resetDatabase();
        Execute("PRAGMA temp_store = 2");
        Execute("PRAGMA foreign_keys = ON");
        Execute("PRAGMA synchronous = NORMAL");
        Execute("PRAGMA journal_mode = DELETE");
        BeginTransaction();
        try {
            Execute("CREATE TABLE IF NOT EXISTS MAPPING (MAC CHAR(12) NOT NULL PRIMARY KEY, "
                    "RESULT TEXT NOT NULL, CREATED TIMESTAMP NOT NULL DEFAULT "
                    "CURRENT_TIMESTAMP)");
            Commit();
        } catch (const ESQLiteException&) {
            rollbackKeepingError();
            throw;
        }
    } catch (...) {
        Unlock();
        throw;
    }
    Unlock();
}
