#pragma once
// MAC sighting history: where and when each MAC address was seen, in an SQLite file beside the
// settings (in memory when the file cannot be used).

#include "Common.MainData.h"
#include "Common.Reporting.h"
#include "DateTime.h"
#include "General.SQLiteDB.h"
#include "NetUtil.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class THWDBFile : public TSQLiteDB {
public:
    // Opens "<data folder>/<program>.db", or a private in-memory database when that fails.
    THWDBFile();
    // The same with a given file name.
    explicit THWDBFile(const std::string& fileName);

    // Records every device of the result in one transaction (switch host from the device list,
    // else defaultSwitch). A failure rolls back and is dropped: nothing of the run is recorded.
    void AddMapping(TMappingTree& tree, const std::string& defaultSwitch,
                    const TDeviceList& devices = Common::MainData::MainData().Devices);

    bool InMemory() const { return m_inMemory; }

protected:
    void CreateSchema() override;

private:
    void openOrFallBack(const std::string& givenName);
    bool m_inMemory = false;
};

class THWDBItem {
public:
    // Empty without an address; else the address with the user's comment.
    std::string GetIPCaption() const;
    std::string GetPortCaption() const;
    // "Today at 14:05", "Yesterday at ...", or "%d days ago" (translated, with plurals).
    std::string GetSeenText() const;
    std::string GetSeenTextAt(TDateTime now) const;

    std::string Switch;
    std::string Port;
    TDateTime Seen = 0;
    TIPAddr IP; // unset (all zero) when none
};

class THWDBList : public std::vector<std::unique_ptr<THWDBItem>> {
public:
    // The MAC's sightings, newest first. Throws ESQLiteException after closing the query.
    void LoadHistory(TSQLiteDB& db, const THWAddr& mac);
};

class THWDBDict : public std::map<THWAddr, std::unique_ptr<THWDBList>> {
public:
    // Every recorded MAC, each with an empty list.
    void LoadAddresses(TSQLiteDB& db);
};

namespace Common::HWDB {
// The program's one history database, opened on first use.
THWDBFile& HWDBFile();
// "<data folder>/<program name>.db".
std::string DefaultFileName();
} // namespace Common::HWDB
