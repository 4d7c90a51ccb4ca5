#pragma once
// Device identification: MAC addresses become device type, brand, model and OS through a memory
// cache, a one-month SQLite cache and the online identification service.

#include "Corvane.Http.Sync.h"
#include "General.SQLiteDB.h"
#include "NetUtil.h"
#include "Streams.h"
#include "XmlJson.Json.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <pthread.h>

// What the service (or a cache) knows of one device.
struct TDeviceId {
    std::string TypeKey;
    std::string Brand;
    std::string Model;
    std::string OSName;
    std::string TypeName;
    uint8_t Source = 0; // 0 none, 1 the service, 2 the cache database, 3 the memory cache

    bool operator==(const TDeviceId&) const = default;
};

class TBatchItem {
public:
    TBatchItem(const THWAddr& mac, const TIPAddr& ip, const std::string& name)
        : MAC(mac), IP(ip), Name(name) {}

    THWAddr MAC;
    TIPAddr IP; // unset reads as 0.0.0.0
    std::string Name;
    TDeviceId Result;
};
using PBatchItem = TBatchItem*;

// A list of items that owns them or merely refers to them, as chosen at creation.
class TBatchList {
public:
    explicit TBatchList(bool ownsObjects = true) : m_ownsObjects(ownsObjects) {}
    TBatchList(const TBatchList&) = delete;
    TBatchList& operator=(const TBatchList&) = delete;

    // An owning list takes the item over; a non-owning one only refers to it.
    void Add(TBatchItem* item);
    void Add(std::unique_ptr<TBatchItem> item);
    int32_t Count() const { return int32_t(m_items.size()); }
    TBatchItem* operator[](int32_t index) const { return m_items.at(size_t(index)); }
    bool OwnsObjects() const { return m_ownsObjects; }

private:
    std::vector<TBatchItem*> m_items;
    std::vector<std::unique_ptr<TBatchItem>> m_owned;
    bool m_ownsObjects;
};

// Milliseconds since an arbitrary start; tests hand in their own clock.
using TTickSource = std::function<uint64_t()>;

namespace Nodique::Core {
// The host label that may be sent to the service, or empty: trimmed, cut at the first ".",
// empty for texts holding ":" and for labels of digits only.
std::string ShortHostName(const std::string& name);
// The compact JSON object of the record's non-empty texts ("type", "brand", "model", "os-name",
// "type-name" in this order).
std::string DeviceIdToJsonText(const TDeviceId& id);
// Throws EJsonError when the text is no JSON or a known member is not a string.
TDeviceId ParseDeviceIdText(const std::string& json, uint8_t source);
// The steady clock in milliseconds.
uint64_t SteadyTicks();
} // namespace Nodique::Core

// The cache database: table MAPPING keyed by the MAC's 12 hexadecimal digits. A file that does
// not exist yet is created with mode 0600, since it lists the network's devices; one that holds
// anything else (a view or trigger in the table's place, damage) is emptied and set up again,
// and no statement runs longer than a second. Throws ESQLiteException when the database cannot
// be opened or set up.
class TNetDb : public TSQLiteDBEx {
public:
    explicit TNetDb(const std::string& fileName);

protected:
    // A file holding anything but the cache table is emptied first.
    void CreateSchema() override;

private:
    bool schemaIsOurs();
    void resetDatabase();
    void rollbackKeepingError();
};

// Builders of the request body.
class TGenericBuilder {
public:
    virtual ~TGenericBuilder() = default;
    virtual void Build(TBytes& bytes) = 0;
    virtual void AddDevice(const THWAddr& mac, const TIPAddr& ip, const std::string& name) = 0;

    static TBytes StreamToBytes(const TMemoryStream& stream);
};

// The protobuf device list, prefixed by its length.
class TDevicesBuilder : public TGenericBuilder {
public:
    void Build(TBytes& bytes) override;
    void AddDevice(const THWAddr& mac, const TIPAddr& ip, const std::string& name) override;

private:
    TMemoryStream m_devices;
};

// The multipart/form-data body: the client instance part "ci" and the file part "request".
// Boundary and ClientInstance are fresh random values per builder.
class TMultipartBuilder : public TGenericBuilder {
public:
    TMultipartBuilder();
    void Build(TBytes& bytes) override;
    void AddDevice(const THWAddr& mac, const TIPAddr& ip, const std::string& name) override;

    std::string Boundary;
    std::string ClientInstance;

private:
    TDevicesBuilder m_devices;
};

// Reads a service reply into the answered items' Result.
class TProtobufParser {
public:
    explicit TProtobufParser(TBytes reply) : m_reply(std::move(reply)) {}
    // True for a reply with status 200 and no error marker; then every item whose MAC a node
    // names gets that node's description with Source 1. A damaged body ends the reading quietly
    // (answers given so far stay); a damaged header throws (EStreamError, EProtobufError).
    bool Parse(TBatchList& items);

private:
    TBytes m_reply;
};

// The two settings of the exchange. Nothing is sent unless ServiceUrl is an https URL.
struct TNodiqueServiceSettings {
    std::string ServiceUrl;
    std::array<std::string, 2> AllowedRedirectHosts;
};

// The exchange with the service: chunks of at most 1,024 devices, a 30 s budget per request
// with at most two redirects to the allowed hosts, a remembered redirect target and a growing
// back-off after failures. Exchange may be called from any thread; requests run one at a time.
// Its own thread only waits to be ended.
class TBatcherThread {
public:
    // A null client gets the HTTPS client with KeepAlive on; an empty clock the steady clock.
    // Throws when the thread cannot be started.
    TBatcherThread(TNodiqueServiceSettings settings, std::unique_ptr<TCorvaneHttpClient> client,
                   TTickSource ticks);
    // Ends the thread; no Exchange may be running.
    ~TBatcherThread();
    TBatcherThread(const TBatcherThread&) = delete;
    TBatcherThread& operator=(const TBatcherThread&) = delete;

    // Sends the items and fills the answered ones; never throws.
    void Exchange(TBatchList& items);
    // Sets the termination request and wakes the thread (chunks not yet sent are dropped).
    void Terminate();

    // State, for the owner's diagnostics and tests.
    uint64_t GetBackoffInterval();
    uint64_t GetBackoffUntil();
    std::string GetRedirectUrl();
    uint64_t GetRedirectUntil();

    static constexpr int32_t kBatchSize = 1024;

private:
    static void* threadEntry(void* self);
    void execute();
    bool isBackingOff();
    bool sendBatch(TBatchList& items, int32_t first, int32_t count);
    bool post(const TBytes& body, const std::string& boundary, TBytes& reply);
    int32_t postOnce(const std::string& url, const TBytes& body, const std::string& boundary,
                     int32_t timeout, TBytes& reply);
    bool isAllowedRedirect(const std::string& location) const;
    void forgetRedirect();
    void updateBackoff(bool ok);

    TNodiqueServiceSettings m_settings;
    bool m_serviceEnabled = false; // ServiceUrl is an https URL
    TTickSource m_ticks;
    std::unique_ptr<TCorvaneHttpClient> m_client;

    std::mutex m_wakeMutex; // WakeEvent: an auto-reset flag under this mutex
    std::condition_variable m_wakeCondition;
    bool m_wakeSet = false;
    std::atomic<bool> m_terminated{false};

    std::mutex m_stateLock; // guards the back-off
    uint64_t m_backoffInterval = 0;
    uint64_t m_backoffUntil = 0;

    std::mutex m_exchangeLock; // guards the client and the redirect memory
    std::string m_redirectUrl;
    uint64_t m_redirectUntil = 0;

    pthread_t m_thread{};
};

namespace Nodique::Core {
// Milliseconds of a Cache-Control value's first "max-age=", at most 3,600,000; 0 without one.
uint64_t ParseMaxAge(const std::string& value);
// The redirect hosts of a settings text: up to two names separated by commas, blanks around
// them dropped; an empty item, a name of over 253 characters or one with characters outside
// letters, digits, "-" and "." is left out, and names after the second are ignored.
std::array<std::string, 2> ParseRedirectHosts(const std::string& text);
} // namespace Nodique::Core

// The identification client. Lookup and Identify may run on different threads at once.
class TNodique {
public:
    // Opens the cache database on the path, or on ":memory:" when that fails; throws only when
    // the in-memory database fails too. The client and clock are as for TBatcherThread.
    TNodique(const std::string& path, TNodiqueServiceSettings settings,
             std::unique_ptr<TCorvaneHttpClient> client = nullptr, TTickSource ticks = {});
    ~TNodique();
    TNodique(const TNodique&) = delete;
    TNodique& operator=(const TNodique&) = delete;

    // The cached answer for one MAC (Source 3 from memory, 2 from the database); false when
    // none, also for the zero MAC and on any error.
    bool Lookup(const THWAddr& mac, TDeviceId& id);
    // Lookup for many MACs under one lock and, past a few, one read of the cache table instead
    // of one query each. Found gets an entry for every MAC that Lookup would answer, with the
    // same answer; the rest are left out. Never throws.
    void LookupMany(const std::vector<THWAddr>& macs,
                    std::unordered_map<THWAddr, TDeviceId>& found);
    // Fills Result of the items the caches or the service can answer; never throws; blocks
    // for the whole exchange.
    void Identify(TBatchList& items);

    static bool SkipItem(const THWAddr& mac, const std::string& name);

    TNetDb& GetDatabase() { return *m_database; }
    TBatcherThread& GetBatcher() { return *m_batcher; }

private:
    // The database's answer for one MAC (under the lock); throws on a damaged row.
    bool readRow(const THWAddr& mac, TDeviceId& id);
    void store(const THWAddr& mac, const TDeviceId& id);

    std::unique_ptr<TNetDb> m_database;
    std::unordered_map<THWAddr, std::string> m_memoryCache; // under the database lock
    std::unique_ptr<TBatcherThread> m_batcher;
};
