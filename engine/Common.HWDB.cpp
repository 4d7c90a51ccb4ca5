#include "Common.HWDB.h"

#include "Common.DataProtection.h"
#include "Common.Lang.h"
#include "OSUtil.h"

#include <cerrno>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

THWDBFile::THWDBFile() {
    openOrFallBack(Common::HWDB::DefaultFileName());
}

THWDBFile::THWDBFile(const std::string& fileName) {
    openOrFallBack(fileName);
}

void THWDBFile::openOrFallBack(const std::string& givenName) {
    try {
        std::string fileName = givenName.empty() ? Common::HWDB::DefaultFileName() : givenName;
        size_t slash = fileName.rfind('/');
        if (slash != std::string::npos && slash > 0) {
            // Create the folder and its parents.
            std::string folder = fileName.substr(0, slash);
            for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
                std::string part = folder.substr(0, at);
                if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                    throw ESQLiteException("Unable to open the database file: " + part);
                if (at == std::string::npos)
                    break;
            }
        }
        Open(fileName);
    } catch (const Exception&) {
        // The history of this run then lives in memory only.
        m_inMemory = true;
        Open(":memory:");
    }
}

void THWDBFile::CreateSchema() {
    SetBusyTimeout(10000);
    Execute("PRAGMA temp_store = 2");
    Execute("PRAGMA foreign_keys = ON");
    Execute("PRAGMA synchronous = NORMAL");
    Execute("PRAGMA journal_mode = DELETE");
    Execute("CREATE TABLE IF NOT EXISTS HWADDR (\n"
            "HWADDR CHAR(12) PRIMARY KEY NOT NULL)");
    Execute("CREATE TABLE IF NOT EXISTS HISTORY (\n"
            "ID INTEGER PRIMARY KEY NOT NULL,\n"
            "SEEN DATETIME NOT NULL,\n"
            "SWITCH TEXT NOT NULL,\n"
            "PORTNO TEXT NOT NULL,\n"
            "IPADDR TEXT,\n"
            "HWADDR CHAR(12) REFERENCES HWADDR(HWADDR)\n"
            "ON UPDATE CASCADE ON DELETE CASCADE)");
    Execute("CREATE UNIQUE INDEX IF NOT EXISTS HISTORY_UNIQUE ON HISTORY(HWADDR, SWITCH, PORTNO, "
            "SEEN)");
}

static bool recordable(const TMappingItem& item) {
    return item.MAC != NetUtil::ZeroMAC && item.MAC != NetUtil::BroadcastMAC;
}

void THWDBFile::AddMapping(TMappingTree& tree, const std::string& defaultSwitch,
                           const TDeviceList& devices) {
    BeginTransaction();
    try {
        Prepare("INSERT OR IGNORE INTO HWADDR VALUES(:HWADDR)");
        tree.ForEachItem(recordable, [&](const TMappingLinePair&, TMappingItem& item) {
            BindText("HWADDR", NetUtil::MACToStr(item.MAC));
            ExecutePrepared();
        });
        CloseQuery();
        Prepare("INSERT OR REPLACE INTO HISTORY (HWADDR, SWITCH, PORTNO, SEEN, IPADDR) "
                "VALUES(:HWADDR, :SWITCH, :PORTNO, :SEEN, :IPADDR)");
        tree.ForEachItem(recordable, [&](const TMappingLinePair& line, TMappingItem& item) {
            TDeviceItem* device;
            std::string host = devices.FindByGuid(line.first.Guid, device) ? device->Switch.HostName
                                                                           : defaultSwitch;
            BindText("HWADDR", NetUtil::MACToStr(item.MAC));
            BindText("SWITCH", host);
            BindText("PORTNO", std::to_string(line.first.Port));
            BindDateTime("SEEN", DateTime::Now());
            if (NetUtil::IsEmptyAddr(item.IPAddr))
                BindNull("IPADDR");
            else
                BindText("IPADDR", NetUtil::IPAddrToStr(item.IPAddr));
            ExecutePrepared();
        });
        CloseQuery();
        Commit();
    } catch (const Exception&) {
        // Recording is best effort: the run goes on without its history.
        CloseQuery();
        try {
            Rollback();
        } catch (const ESQLiteException&) {
        }
    }
}

std::string THWDBItem::GetIPCaption() const {
    if (NetUtil::IsEmptyAddr(IP))
        return {};
    std::string text = NetUtil::IPAddrToStr(IP);
    Common::Reporting::Comments().AppendComment(text, TGUID{}, text);
    return text;
}

std::string THWDBItem::GetPortCaption() const {
    std::string text = Port;
    Common::Reporting::Comments().AppendComment(Port + "@" + Switch, TGUID{}, text);
    return text;
}

std::string THWDBItem::GetSeenText() const {
    return GetSeenTextAt(DateTime::Now());
}

std::string THWDBItem::GetSeenTextAt(TDateTime now) const {
    TLanguage& language = Common::Lang::Language();
    int64_t days = int64_t(std::llround(DateTime::DateOf(now) - DateTime::DateOf(Seen)));
    std::string time = OSUtil::GetOSUtil().FormatShortTime(Seen);
    if (days == 0)
        return General::Lang::Format(language.Translate("Today at %s"), {time});
    if (days == 1)
        return General::Lang::Format(language.Translate("Yesterday at %s"), {time});
    return language.PluralFormat("%d day ago", "%d days ago", days);
}

void THWDBList::LoadHistory(TSQLiteDB& db, const THWAddr& mac) {
    clear();
    db.Prepare("SELECT * FROM HISTORY WHERE HWADDR = :HWADDR ORDER BY SEEN DESC");
    try {
        db.BindText("HWADDR", NetUtil::MACToStr(mac));
        while (db.Step()) {
            auto item = std::make_unique<THWDBItem>();
            item->Switch = db.ColumnText("SWITCH");
            item->Port = db.ColumnText("PORTNO");
            std::string ip = db.ColumnText("IPADDR");
            if (!ip.empty() && (NetUtil::IsIPv4Str(ip) || NetUtil::IsIPv6Str(ip)))
                NetUtil::TryStrToIPAddr(ip, item->IP);
            item->Seen = db.ColumnDateTime("SEEN");
            push_back(std::move(item));
        }
    } catch (...) {
        db.CloseQuery();
        throw;
    }
    db.CloseQuery();
}

void THWDBDict::LoadAddresses(TSQLiteDB& db) {
    clear();
    db.Prepare("SELECT HWADDR FROM HWADDR");
    try {
        while (db.Step()) {
            THWAddr mac;
            NetUtil::StrToMACInto(mac, db.ColumnText("HWADDR"));
            (*this)[mac] = std::make_unique<THWDBList>();
        }
    } catch (...) {
        db.CloseQuery();
        throw;
    }
    db.CloseQuery();
}

namespace Common::HWDB {

std::string DefaultFileName() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program = n > 0 ? std::string(path, size_t(n)) : std::string("Velmora");
    program = program.substr(program.rfind('/') + 1);
    size_t dot = program.rfind('.');
    if (dot != std::string::npos && dot > 0)
        program.resize(dot);
    return Common::DataProtection::DefaultDataFolder() + "/" + program + ".db";
}

THWDBFile& HWDBFile() {
    static THWDBFile file;
    return file;
}

} // namespace Common::HWDB
