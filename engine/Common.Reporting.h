#pragma once
// The mapping result: one line per switch port with one row per device seen on it, the texts of
// the 21 report columns, and the reports written from it (CSV, HTML, text, JSON, XML; XML reads
// back). Single-threaded: fill and read it on one thread.

#include "Common.SNMPRecords.h"
#include "Guid.h"
#include "NetUtil.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TReportWriter;
class TXmlDocument;

// The key of a line: the switch's GUID and the port's ifIndex. Keys are compared and ordered by
// their bytes as they lie in memory (GUID fields little-endian, then the port, low byte first).
struct TLineInfo {
    TGUID Guid;
    int32_t Port = 0;

    bool SameAs(const TLineInfo& other) const { return Guid == other.Guid && Port == other.Port; }
    bool operator==(const TLineInfo& other) const { return SameAs(other); }
};

template <> struct std::hash<TLineInfo> {
    size_t operator()(const TLineInfo& key) const noexcept;
};

// What is known about the kind of device behind a MAC.
struct TDeviceDesc {
    std::string Icon; // key of the device-class image
    std::string Kind; // "Device type" text

    bool IsAssigned() const { return !Icon.empty() && !Kind.empty(); }
};

// One device on a port. Front ends subclass it to supply the device description.
class TMappingItem {
public:
    virtual ~TMappingItem() = default;
    virtual TDeviceDesc GetDeviceDesc() const = 0;

    // MAC from text with any of "-", "." or ":" between the digits; anything else gives zero.
    void SetHWAddrText(const std::string& text);
    // The MAC in the chosen format; empty for the zero MAC.
    std::string GetHWAddrText() const;
    // GetHWAddrText with the user's comment for the MAC appended.
    std::string GetHWAddrCaption() const;
    // The address text with the user's comment for it appended.
    std::string GetIPCaption() const;
    // Vendor of the MAC from the vendor database; empty when unknown.
    std::string GetVendor() const;
    // The VLANs the MAC was learned in ("1 [default], 10").
    std::string GetVlanText() const;

    std::string Name;
    TIPAddr IPAddr;    // unset (all zero) until a router pair or a report gives one
    TIntStrMap MacVlans;
    THWAddr MAC;       // zero for a port without a device
    TDeviceDesc DeviceDesc;
};

// Makes the device rows of a tree (the class of its items).
using TMappingItemClass = std::function<std::unique_ptr<TMappingItem>()>;

template <class T> TMappingItemClass MappingItemClass() {
    return [] { return std::unique_ptr<TMappingItem>(std::make_unique<T>()); };
}

// One switch port and the devices on it (row j is Items[j]).
class TMappingList {
public:
    // The first row whose MAC equals mac, or -1.
    int32_t IndexOfHWAddr(const THWAddr& mac) const;
    TMappingItem* FirstItem() const { return Items.empty() ? nullptr : Items.front().get(); }
    bool IsUp() const { return OperStatus == 1; }
    int32_t Count() const { return int32_t(Items.size()); }

    std::string GetSpeedText() const;
    std::string GetDuplexText() const;
    std::string GetStatusText() const;
    std::string GetAdminStatusText() const;
    std::string GetErrorsText() const;
    std::string GetDiscardsText() const;
    std::string GetVlanText() const;
    std::string GetTrunkVlanText() const;
    std::string GetLastChangeText() const;
    std::string GetLldpText() const { return LLDPInfo.ToString(); }
    std::string GetCdpText() const { return CDPInfo.ToString(); }
    // IfDescr with the user's comment for this port of this switch appended.
    std::string GetPortCaption(const TLineInfo& key) const;

    std::vector<std::unique_ptr<TMappingItem>> Items;
    int32_t Index = 0;
    std::string IfDescr;
    int64_t Speed = 0; // bit/s
    int32_t OperStatus = 0;
    int32_t ErrDisableCause = 0;
    int32_t AdminStatus = 0;
    uint32_t LastChangeTicks = 0;
    uint32_t InErrors = 0;
    uint32_t OutErrors = 0;
    uint32_t InDiscards = 0;
    uint32_t OutDiscards = 0;
    uint8_t Duplex = 0;
    TIntStrMap TrunkVlans;
    TIntStrMap PortVlans;
    TNeighInfo LLDPInfo;
    TNeighInfo CDPInfo;
    std::string IfAlias;
};

using TMappingLinePair = std::pair<TLineInfo, TMappingList*>;

// Display position to column index: the columns chosen for one export or table.
class TColumnMapping {
public:
    // Throws EReportError "Duplicate column position %d" when the position is taken.
    void Add(int32_t position, int32_t column);
    // Column indexes by ascending position.
    std::vector<int32_t> GetOrderedColumns() const;
    size_t Count() const { return m_columns.size(); }

private:
    std::map<int32_t, int32_t> m_columns;
};

class EReportError : public Exception {
public:
    using Exception::Exception;
};

// The user's comments: lines "key=comment", keys matched without letter case. A key is a port
// number (optionally followed by "@" and a switch context), a MAC as 12 hex digits, or an IP
// address text.
class TCommentList {
public:
    // Value of the first line whose key equals name (any case); empty when none.
    std::string Value(const std::string& name) const;
    // Appends " [comment]" to text when a comment applies; nothing without OnGetContext.
    void AppendComment(const std::string& name, const TGUID& guid, std::string& text) const;

    std::vector<std::string> Lines;
    std::function<void(std::string& text, const TGUID& guid)> OnGetContext;
};

// The whole result: lines by key. Owns its lines and their rows.
class TMappingTree {
public:
    explicit TMappingTree(TMappingItemClass itemClass);
    ~TMappingTree();
    TMappingTree(const TMappingTree&) = delete;
    TMappingTree& operator=(const TMappingTree&) = delete;

    // Merges one switch's records (sorted in place by IfIndex) as lines under guid.
    void AddSwitchResults(TSwitchInfoList& list, const TGUID& guid);
    // Fills device addresses (first IPv4 pair, else the last IPv6 pair of the MAC) and adds the
    // LLDP neighbour's address as a neighbour line.
    void ResolveAddresses(const TRouterInfoList& pairs);
    // Every line, ordered by key bytes (so port 256 comes before port 1).
    std::vector<TMappingLinePair> GetSortedLines() const;
    int32_t CountPortsWithStatus(int32_t status) const;
    int32_t CountUniqueHWAddrs() const;
    void ForEachItem(const std::function<bool(const TMappingItem&)>& filter,
                     const std::function<void(const TMappingLinePair&, TMappingItem&)>& action);
    void Clear() { m_lines.clear(); }
    size_t Count() const { return m_lines.size(); }
    // The line under key, or nullptr.
    TMappingList* Find(const TLineInfo& key) const;
    // Adds a line; throws EReportError "Duplicate port in the result" when the key is taken.
    TMappingList* Add(const TLineInfo& key, std::unique_ptr<TMappingList> line);
    std::unique_ptr<TMappingItem> NewItem() const { return ItemClass(); }

    // Text of one column (0..20) for row `row` of a line. Port columns are empty on rows after
    // the first unless RepeatPortCells. Throws ERangeError "Unexpected column index %d".
    std::string GetCellText(const TMappingLinePair& line, int32_t row, int32_t column) const;

    // Writes the accepted columns of every row as one table. Needs OnAcceptColumn.
    void Export(TReportWriter& writer) const;
    // Each replaces the file through a temporary file renamed over it; on failure the old file
    // stays. Platform errors propagate.
    void SaveToCSV(const std::string& fileName) const;
    void SaveToHTML(const std::string& fileName) const;
    void SaveToText(const std::string& fileName) const;
    void SaveToJSON(const std::string& fileName) const;
    void SaveToXML(const std::string& fileName) const;
    // Replaces the tree with a saved XML report. Throws EReportError "Unrecognised file header:
    // %s", the XML parser's errors, the address parser's error and the duplicate-key error;
    // the lines read before the error stay.
    void LoadFromXML(const std::string& fileName);
    void LoadFromXMLText(const std::string& text);
    // The JSON and XML report texts (what the Save routines write).
    std::string JSONText() const;
    std::string XMLText() const;

    std::string Caption;
    bool RepeatPortCells = false;
    // Asked with the English caption of each column and its index as position; answers whether
    // the column is written and may move its position.
    std::function<bool(const std::string& caption, int32_t& position)> OnAcceptColumn;
    std::function<void(std::string& text, const TLineInfo& key)> OnGetSwitchText;
    TMappingItemClass ItemClass;

private:
    void readReport(const TXmlDocument& document);

    std::unordered_map<TLineInfo, std::unique_ptr<TMappingList>> m_lines;
};

namespace Common::Reporting {

constexpr int32_t kColumnCount = 21;

enum TReportColumn : int32_t {
    rcPortId = 0,
    rcPortName,
    rcStatus,
    rcSpeed,
    rcDuplex,
    rcMacAddress,
    rcIPAddress,
    rcHostname,
    rcDeviceType,
    rcVendor,
    rcErrors,
    rcDiscards,
    rcVlan,
    rcLldp,
    rcCdp,
    rcPortAlias,
    rcAdminStatus,
    rcTrunkVlan,
    rcLastChange,
    rcSwitch,
    rcMacVlan,
};

// English caption of a column 0..20 (the key of its translation).
const std::string& ColumnCaption(int32_t column);
// The caption in the user-interface language.
std::string TranslatedColumnCaption(int32_t column);
bool IsPortColumn(int32_t column);

// Program-wide report settings; the console keeps the defaults.
extern int32_t MacAddressFormat; // 0..6
extern char CSVSeparator;        // 0: the regional list separator (a comma here)
extern int32_t CSVEncoding;      // 0 system code page, 1 UTF-8, 2 UTF-16 LE
extern std::string HTMLPageTitle;

// The user's comments, program-wide.
TCommentList& Comments();

// The MAC in the chosen format; empty for the zero MAC or a format outside 0..6.
std::string FormatHWAddr(const THWAddr& mac);
std::string FormatHWAddr(const THWAddr& mac, int32_t format);
// "1 [default], 10, 20 [voice]".
std::string VlanListText(const TIntStrMap& vlans);
// "Down [err-disable: stormControl]" for status 2 or 7 with a cause.
std::string ErrDisableCauseName(int32_t cause);
// Days, hours, minutes, seconds of hundredths of a second; empty for 0.
std::string FormatTicks(uint32_t ticks);
// The text in the user-interface language (the text itself when untranslated).
std::string Translate(const std::string& english);

} // namespace Common::Reporting
