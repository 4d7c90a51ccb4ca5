#include "Nodique.Core.h"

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

void TNetDb::CreateSchema() {
    Lock();
    try {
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
