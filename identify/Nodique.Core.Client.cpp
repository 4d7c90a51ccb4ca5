#include "Nodique.Core.h"

#include <unordered_set>

namespace {

const char kReadStatement[] =
    "SELECT * FROM MAPPING WHERE MAC = :MAC AND CREATED >= datetime('now', '-1 month')";
const char kReadAllStatement[] =
    "SELECT MAC, RESULT FROM MAPPING WHERE CREATED >= datetime('now', '-1 month')";
const char kWriteStatement[] =
    "INSERT OR REPLACE INTO MAPPING (MAC, RESULT) VALUES (:MAC, :RESULT)";

// Up to this many MACs a batch asks for each on its own; past it one read of the table is the
// cheaper way.
const size_t kSingleReads = 16;

std::unique_ptr<TNetDb> openDatabase(const std::string& path) {
    try {
        return std::make_unique<TNetDb>(path);
    } catch (const Exception&) {
        // An unusable file still leaves a working client; its answers last for this run.
        return std::make_unique<TNetDb>(":memory:");
    }
}

// Unlocks on every way out of a scope.
class DatabaseLock {
public:
    explicit DatabaseLock(TSQLiteDBEx& database) : m_database(database) { m_database.Lock(); }
    ~DatabaseLock() { m_database.Unlock(); }
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

private:
    TSQLiteDBEx& m_database;
};

} // namespace

TNodique::TNodique(const std::string& path, TNodiqueServiceSettings settings,
                   std::unique_ptr<TCorvaneHttpClient> client, TTickSource ticks)
    : m_database(openDatabase(path)),
      m_batcher(std::make_unique<TBatcherThread>(std::move(settings), std::move(client),
                                                 std::move(ticks))) {}

TNodique::~TNodique() {
    m_batcher.reset();
    m_database.reset();
}

bool TNodique::Lookup(const THWAddr& mac, TDeviceId& id) {
    id = TDeviceId{};
    if (NetUtil::MACToInt64(mac) == 0)
        return false;
    DatabaseLock lock(*m_database);
    // A damaged row or a database error reads as "not cached".
    try {
        if (auto cached = m_memoryCache.find(mac); cached != m_memoryCache.end()) {
            id = Nodique::Core::ParseDeviceIdText(cached->second, 3);
            return true;
        }
        return readRow(mac, id);
    } catch (const Exception&) {
    }
    id = TDeviceId{};
    return false;
}

bool TNodique::readRow(const THWAddr& mac, TDeviceId& id) {
    TSQLiteDB& database = *m_database;
    bool found = false;
    try {
        database.Prepare(kReadStatement);
        database.BindText("MAC", NetUtil::MACToStr(mac));
        if (database.Step()) {
            TJsonDocument document;
            document.LoadFromUtf8(database.ColumnText("RESULT"));
            std::string compact = document.SaveToString();
            id = Nodique::Core::ParseDeviceIdText(compact, 2);
            found = true;
            m_memoryCache.emplace(mac, compact);
        }
    } catch (const Exception&) {
        database.CloseQuery();
        throw;
    }
    database.CloseQuery();
    return found;
}

void TNodique::LookupMany(const std::vector<THWAddr>& macs,
                          std::unordered_map<THWAddr, TDeviceId>& found) {
    DatabaseLock lock(*m_database);
    std::unordered_set<THWAddr> wanted;
    for (const THWAddr& mac : macs) {
        if (NetUtil::MACToInt64(mac) == 0 || found.count(mac))
            continue;
        if (auto cached = m_memoryCache.find(mac); cached != m_memoryCache.end()) {
            try {
                found[mac] = Nodique::Core::ParseDeviceIdText(cached->second, 3);
            } catch (const Exception&) {
            }
            continue;
        }
        wanted.insert(mac);
    }
    if (wanted.size() <= kSingleReads) {
        for (const THWAddr& mac : wanted) {
            TDeviceId id;
            try {
                if (readRow(mac, id))
                    found[mac] = id;
            } catch (const Exception&) {
            }
        }
        return;
    }
    TSQLiteDB& database = *m_database;
    try {
        database.Prepare(kReadAllStatement);
        while (database.Step()) {
            // Keys are matched as the single query matches them: exactly that text.
            const std::string key = database.ColumnTextAt(0);
            const auto asked = wanted.find(NetUtil::StrToMAC(key));
            if (asked == wanted.end() || NetUtil::MACToStr(*asked) != key)
                continue;
            try {
                TJsonDocument document;
                document.LoadFromUtf8(database.ColumnTextAt(1));
                std::string compact = document.SaveToString();
                found[*asked] = Nodique::Core::ParseDeviceIdText(compact, 2);
                m_memoryCache.emplace(*asked, std::move(compact));
            } catch (const Exception&) {
            }
            wanted.erase(asked);
        }
    } catch (const Exception&) {
    }
    database.CloseQuery();
}

bool TNodique::SkipItem(const THWAddr& mac, const std::string& name) {
    if (NetUtil::MACToInt64(mac) == 0)
        return true;
    uint8_t first = NetUtil::GetMACByte(mac, 0);
    return (first & 0x03) != 0 && Nodique::Core::ShortHostName(name).empty();
}

void TNodique::store(const THWAddr& mac, const TDeviceId& id) {
    DatabaseLock lock(*m_database);
    TSQLiteDB& database = *m_database;
    try {
        database.Prepare(kWriteStatement);
        database.BindText("MAC", NetUtil::MACToStr(mac));
        database.BindText("RESULT", Nodique::Core::DeviceIdToJsonText(id));
        database.ExecutePrepared();
    } catch (const Exception&) {
        database.CloseQuery();
        throw;
    }
    database.CloseQuery();
}

void TNodique::Identify(TBatchList& items) {
    TBatchList misses(false);
    // Failures end the call quietly; results given and rows written so far stay.
    try {
        for (int32_t i = 0; i < items.Count(); ++i) {
            TBatchItem* item = items[i];
            if (SkipItem(item->MAC, item->Name))
                continue;
            TDeviceId id;
            if (Lookup(item->MAC, id))
                item->Result = id;
            else
                misses.Add(item);
        }
        if (misses.Count() == 0)
            return;
        m_batcher->Exchange(misses);
        for (int32_t i = 0; i < misses.Count(); ++i)
            if (misses[i]->Result.Source == 1)
                store(misses[i]->MAC, misses[i]->Result);
    } catch (const std::exception&) {
    }
}
