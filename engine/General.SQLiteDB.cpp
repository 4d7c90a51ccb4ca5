#include "General.SQLiteDB.h"

#include "XmlJson.Common.h"

#include <sqlite3.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <wchar.h>

namespace {

// The user's locale for collation and case mapping; a locale that is not UTF-8 falls back to
// C.UTF-8 so that non-ASCII letters still map.
locale_t userLocale() {
    static locale_t locale = [] {
        locale_t user = newlocale(LC_ALL_MASK, "", locale_t(0));
        if (user) {
            const char* codeset = nl_langinfo_l(CODESET, user);
            if (codeset && strcasecmp(codeset, "UTF-8") == 0)
                return user;
            freelocale(user);
        }
        locale_t fallback = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(0));
        return fallback ? fallback : newlocale(LC_ALL_MASK, "C", locale_t(0));
    }();
    return locale;
}

// UTF-8 to wide characters; bytes that are not UTF-8 become U+FFFD.
std::wstring toWide(const unsigned char* text, int length) {
    std::string_view bytes(reinterpret_cast<const char*>(text), size_t(length));
    std::wstring out;
    out.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        XmlJson::Common::TTextUnit unit = XmlJson::Common::ReadTextUnit(bytes, pos);
        out += wchar_t(unit.Code == XmlJson::Common::kBadByte ? 0xFFFD : unit.Code);
        pos += unit.Bytes;
    }
    return out;
}

std::string toUtf8(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        XmlJson::Common::AppendCodePoint(out, char32_t(c));
    return out;
}

int collate(const void* a, int lengthA, const void* b, int lengthB, bool ignoreCase) {
    locale_t locale = userLocale();
    std::wstring x = toWide(static_cast<const unsigned char*>(a), lengthA);
    std::wstring y = toWide(static_cast<const unsigned char*>(b), lengthB);
    if (ignoreCase) {
        for (wchar_t& c : x)
            c = wchar_t(towlower_l(wint_t(c), locale));
        for (wchar_t& c : y)
            c = wchar_t(towlower_l(wint_t(c), locale));
    }
    int result = wcscoll_l(x.c_str(), y.c_str(), locale);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int collateUser(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return collate(a, lengthA, b, lengthB, false);
}

int collateUserNoCase(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return collate(a, lengthA, b, lengthB, true);
}

void mapCase(sqlite3_context* context, sqlite3_value* value, bool upper) {
    const unsigned char* text = sqlite3_value_text(value);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    std::wstring wide = toWide(text, sqlite3_value_bytes(value));
    locale_t locale = userLocale();
    for (wchar_t& c : wide)
        c = wchar_t(upper ? towupper_l(wint_t(c), locale) : towlower_l(wint_t(c), locale));
    std::string result = toUtf8(wide);
    sqlite3_result_text(context, result.c_str(), int(result.size()), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context* context, int, sqlite3_value** args) {
    mapCase(context, args[0], true);
}

void lowerFunction(sqlite3_context* context, int, sqlite3_value** args) {
    mapCase(context, args[0], false);
}

} // namespace

std::string TSQLiteDB::ResultCodeText(int code) {
    static const char* const kTexts[] = {
        "Successful result",
        "SQL error or missing database",
        "An internal logic error in SQLite",
        "Access permission denied",
        "Callback routine requested an abort",
        "The database file is locked",
        "A table in the database is locked",
        "A malloc() failed",
        "Attempt to write a readonly database",
        "Operation terminated by sqlite_interrupt()",
        "Disk I/O error occurred",
        "The database disk image is malformed",
        "(Internal Only) Table or record not found",
        "Insertion failed because database is full",
        "Unable to open the database file",
        "Database lock protocol error",
        "(Internal Only) Database table is empty",
        "The database schema changed",
        "Too much data for one row of a table",
        "Abort due to constraint violation",
        "Data type mismatch",
        "Library used incorrectly",
        "Used OS features not supported on host",
        "Authorization denied",
    };
    if (code >= 0 && code < int(std::size(kTexts)))
        return kTexts[code];
    if (code == SQLITE_ROW)
        return "sqlite_step() has another row ready";
    if (code == SQLITE_DONE)
        return "sqlite_step() has finished executing";
    return "Unknown DB error (" + std::to_string(code) + ")";
}

void TSQLiteDB::check(int code) const {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return;
    throw ESQLiteException(ResultCodeText(code) + ": " +
                           (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code)));
}

void TSQLiteDB::Open(const std::string& fileName) {
    m_fileName = fileName;
    int code = sqlite3_open(fileName.c_str(), &m_db);
    try {
        check(code);
        check(sqlite3_create_collation(m_db, "USER", SQLITE_UTF8, nullptr, collateUser));
        check(
            sqlite3_create_collation(m_db, "USERNOCASE", SQLITE_UTF8, nullptr, collateUserNoCase));
        check(sqlite3_create_function(m_db, "uupper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, upperFunction, nullptr, nullptr));
        check(sqlite3_create_function(m_db, "ulower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, lowerFunction, nullptr, nullptr));
        CreateSchema();
    } catch (...) {
        close();
        throw;
    }
}

void TSQLiteDB::close() {
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    if (m_spare) {
        sqlite3_finalize(m_spare);
        m_spare = nullptr;
    }
    m_columnNames.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

TSQLiteDB::~TSQLiteDB() {
    close();
}

void TSQLiteDB::SetCallTimeLimit(int32_t milliseconds) {
    m_callLimit = std::max(0, milliseconds);
    // Checked every thousand virtual-machine steps, a few microseconds apart.
    sqlite3_progress_handler(m_db, m_callLimit > 0 ? 1000 : 0, m_callLimit > 0 ? progress : nullptr,
                             this);
}

int TSQLiteDB::progress(void* self) {
    const auto* database = static_cast<const TSQLiteDB*>(self);
    return std::chrono::steady_clock::now() - database->m_callStart >
           std::chrono::milliseconds(database->m_callLimit);
}

void TSQLiteDB::Execute(const std::string& sql) {
    CheckLocked();
    startCall();
    char* message = nullptr;
    int code = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        std::string text = ResultCodeText(code) + ": " + (message ? message : sqlite3_errstr(code));
        sqlite3_free(message);
        throw ESQLiteException(text);
    }
}

void TSQLiteDB::Prepare(const std::string& sql) {
    CheckLocked();
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_columnNames.clear();
    }
    // Lookups repeat one query many times: parsing it again costs more than running it.
    if (m_spare && m_spareSql == sql) {
        m_statement = m_spare;
        m_spare = nullptr;
        m_statementSql = std::move(m_spareSql);
        sqlite3_clear_bindings(m_statement);
    } else {
        startCall();
        check(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_statement, nullptr));
        m_statementSql = sql;
    }
    readColumnNames();
}

void TSQLiteDB::readColumnNames() {
    m_columnNames.clear();
    if (!m_statement)
        return;
    m_reprepares = sqlite3_stmt_status(m_statement, SQLITE_STMTSTATUS_REPREPARE, 0);
    int columns = sqlite3_column_count(m_statement);
    for (int i = 0; i < columns; ++i)
        m_columnNames.emplace_back(sqlite3_column_name(m_statement, i));
}

int TSQLiteDB::ParamIndex(const std::string& name) const {
    return m_statement ? sqlite3_bind_parameter_index(m_statement, (":" + name).c_str()) : 0;
}

void TSQLiteDB::BindText(const std::string& name, const std::string& text) {
    CheckLocked();
    BindTextAt(ParamIndex(name), text);
}

void TSQLiteDB::BindNull(const std::string& name) {
    CheckLocked();
    BindNullAt(ParamIndex(name));
}

void TSQLiteDB::BindDateTime(const std::string& name, TDateTime value) {
    CheckLocked();
    BindDateTimeAt(ParamIndex(name), value);
}

void TSQLiteDB::BindTextAt(int index, const std::string& text) {
    CheckLocked();
    check(sqlite3_bind_text(m_statement, index, text.c_str(), int(text.size()), SQLITE_TRANSIENT));
}

void TSQLiteDB::BindNullAt(int index) {
    CheckLocked();
    check(sqlite3_bind_null(m_statement, index));
}

void TSQLiteDB::BindDateTimeAt(int index, TDateTime value) {
    BindTextAt(index, DateTimeToText(value, true));
}

bool TSQLiteDB::Step() {
    CheckLocked();
    startCall();
    int code = sqlite3_step(m_statement);
    // A schema change prepares the statement again, and "*" may stand for other columns now.
    if (m_statement &&
        sqlite3_stmt_status(m_statement, SQLITE_STMTSTATUS_REPREPARE, 0) != m_reprepares)
        readColumnNames();
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    check(code);
    throw ESQLiteException(ResultCodeText(code) + ": " + sqlite3_errmsg(m_db));
}

void TSQLiteDB::ExecutePrepared() {
    CheckLocked();
    startCall();
    int code = sqlite3_step(m_statement);
    if (code != SQLITE_DONE && code != SQLITE_ROW) {
        sqlite3_reset(m_statement);
        check(code);
    }
    check(sqlite3_reset(m_statement));
}

int TSQLiteDB::columnIndex(const std::string& name) const {
    for (size_t i = 0; i < m_columnNames.size(); ++i)
        if (strcasecmp(m_columnNames[i].c_str(), name.c_str()) == 0)
            return int(i);
    return -1;
}

std::string TSQLiteDB::ColumnText(const std::string& name) const {
    int index = columnIndex(name);
    return index < 0 ? std::string() : ColumnTextAt(index);
}

std::string TSQLiteDB::ColumnTextAt(int index) const {
    const unsigned char* text = sqlite3_column_text(m_statement, index);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       size_t(sqlite3_column_bytes(m_statement, index)));
}

bool TSQLiteDB::ColumnIsNull(int index) const {
    return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

TDateTime TSQLiteDB::ColumnDateTime(const std::string& name) const {
    int index = columnIndex(name);
    return index < 0 ? 0 : ColumnDateTimeAt(index);
}

TDateTime TSQLiteDB::ColumnDateTimeAt(int index) const {
    if (ColumnIsNull(index))
        return 0;
    return TextToDateTime(ColumnTextAt(index));
}

void TSQLiteDB::CloseQuery() {
    CheckLocked();
    sqlite3_stmt* statement = m_statement;
    m_statement = nullptr;
    m_columnNames.clear();
    if (!statement)
        return;
    // Resetting ends the statement's read; its result only repeats the last Step's error,
    // which Step has already reported. The statement is kept for the next Prepare.
    sqlite3_reset(statement);
    if (m_spare)
        sqlite3_finalize(m_spare);
    m_spare = statement;
    m_spareSql = std::move(m_statementSql);
}

void TSQLiteDB::SetBusyTimeout(int milliseconds) {
    check(sqlite3_busy_timeout(m_db, milliseconds));
}

std::string TSQLiteDB::DateTimeToText(TDateTime value, bool withTime) {
    return DateTime::DateTimeToText(value, withTime);
}

TDateTime TSQLiteDB::TextToDateTime(const std::string& text) {
    return DateTime::TextToDateTime(text);
}

void TSQLiteDBEx::Lock() {
    m_mutex.lock();
    ++m_lockDepth;
}

void TSQLiteDBEx::Unlock() {
    --m_lockDepth;
    if (m_lockDepth >= 0)
        m_mutex.unlock();
}

void TSQLiteDBEx::CheckLocked() {
    if (m_lockDepth == 0)
        throw ESQLiteException("Database access requires locking");
    if (m_lockDepth < 0)
        throw ESQLiteException("Database locking is not balanced");
}
