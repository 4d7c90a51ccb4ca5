// Texts of the result columns: statuses, speeds, VLAN lists, MAC formats, comments.

#include "Common.Reporting.h"

#include "Common.Lang.h"
#include "NetUtil.VendorLookup.h"

#include <array>
#include <cstdio>

namespace Common::Reporting {

int32_t MacAddressFormat = 0;
char CSVSeparator = 0;
int32_t CSVEncoding = 0;
std::string HTMLPageTitle;

static const std::array<std::string, kColumnCount> kCaptions = {
    "Port ID",     "Port name",    "Status",     "Speed",       "Duplex",   "MAC address",
    "IP address",  "Hostname",     "Device type", "Vendor",     "Errors",   "Discards",
    "VLAN",        "LLDP",         "CDP",        "Port alias",  "Admin status",
    "Trunk VLAN",  "Last change",  "Switch",     "MAC VLAN"};

const std::string& ColumnCaption(int32_t column) {
    if (column < 0 || column >= kColumnCount)
        throw ERangeError("Unexpected column index " + std::to_string(column));
    return kCaptions[size_t(column)];
}

std::string TranslatedColumnCaption(int32_t column) { return Translate(ColumnCaption(column)); }

bool IsPortColumn(int32_t column) {
    switch (column) {
    case rcMacAddress:
    case rcIPAddress:
    case rcHostname:
    case rcDeviceType:
    case rcVendor:
    case rcMacVlan:
        return false;
    default:
        return true;
    }
}

std::string Translate(const std::string& english) { return Common::Lang::Language().Translate(english); }

TCommentList& Comments() {
    static TCommentList comments;
    return comments;
}

std::string FormatHWAddr(const THWAddr& mac) { return FormatHWAddr(mac, MacAddressFormat); }

std::string FormatHWAddr(const THWAddr& mac, int32_t format) {
    if (mac == NetUtil::ZeroMAC)
        return {};
    const auto& b = mac.Bytes;
    char text[24];
    switch (format) {
    case 0:
        return NetUtil::MACToStrSep(mac, '-');
    case 1:
        return NetUtil::MACToStrSep(mac, ':');
    case 2:
        return NetUtil::MACToStr(mac);
    case 3:
        std::snprintf(text, sizeof text, "%02x%02x.%02x%02x.%02x%02x", b[0], b[1], b[2], b[3], b[4],
                      b[5]);
        return text;
    case 4:
        std::snprintf(text, sizeof text, "%02x%02x%02x.%02x%02x%02x", b[0], b[1], b[2], b[3], b[4],
                      b[5]);
        return text;
    case 5:
        std::snprintf(text, sizeof text, "%02x%02x-%02x%02x-%02x%02x", b[0], b[1], b[2], b[3], b[4],
                      b[5]);
        return text;
    case 6:
        std::snprintf(text, sizeof text, "%02x%02x%02x-%02x%02x%02x", b[0], b[1], b[2], b[3], b[4],
                      b[5]);
        return text;
    default:
        return {};
    }
}

std::string VlanListText(const TIntStrMap& vlans) {
    std::string text;
    for (const auto& [number, name] : vlans) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(number);
        if (!name.empty())
            text += " [" + name + "]";
    }
    return text;
}

std::string ErrDisableCauseName(int32_t cause) {
    static const char* const kNames[] = {
        "udld", "bpduGuard", "channelMisconfig", "pagpFlap", "dtpFlap", "linkFlap", "l2ptGuard",
        "dot1xSecurityViolation", "portSecurityViolation", "gbicInvalid", "dhcpRateLimit",
        "unicastFlood", "vmps", "stormControl", "inlinePower", "arpInspection", "portLoopback",
        "packetBuffer", "macLimit", "linkMonitorFailure", "oamRemoteFailure", "dot1adIncompEtype",
        "dot1adIncompTunnel", "sfpConfigMismatch", "communityLimit", "invalidPolicy", "lsGroup",
        "ekey", "portModeFailure", "pppoeIaRateLimit", "oamRemoteCriticalEvent",
        "oamRemoteDyingGasp", "oamRemoteLinkFault", "mvrp", "tranceiverIncomp", "other",
        "portReinitLimitReached", "adminRxBBCreditPerfBufIncomp", "ficonNotEnabled",
        "adminModeIncomp", "adminSpeedIncomp", "adminRxBBCreditIncomp", "adminRxBufSizeIncomp",
        "eppFailure", "osmEPortUp", "osmNonEPortUp", "udldUniDir", "udldTxRxLoop",
        "udldNeighbourMismatch", "udldEmptyEcho", "udldAggrasiveModeLinkFailed",
        "excessivePortInterrupts", "channelErrDisabled", "hwProgFailed",
        "internalHandshakeFailed", "stpInconsistencyOnVpcPeerLink", "stpPortStateFailure",
        "ipConflict", "multipleMSapIdsRcvd", "oneHundredPdusWithoutAck",
        "ipQosCompatCheckFailure"};
    static_assert(std::size(kNames) == 61);
    if (cause >= 1 && cause <= int32_t(std::size(kNames)))
        return kNames[cause - 1];
    return std::to_string(cause);
}

static std::string fillNumber(const std::string& format, uint32_t value) {
    // The translated formats hold one "%d".
    const size_t at = format.find("%d");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + std::to_string(value) + format.substr(at + 2);
}

std::string FormatTicks(uint32_t ticks) {
    if (ticks == 0)
        return {};
    uint64_t ms = uint64_t(ticks) * 10;
    const uint32_t days = uint32_t(ms / 86400000);
    ms %= 86400000;
    const uint32_t parts[4] = {days, uint32_t(ms / 3600000), uint32_t(ms / 60000 % 60),
                               uint32_t(ms / 1000 % 60)};
    static const char* const kFormats[4] = {"%dd", "%dh", "%dm", "%ds"};
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (parts[i] != 0)
            text += fillNumber(Translate(kFormats[i]), parts[i]) + " ";
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace Common::Reporting

using namespace Common::Reporting;

std::string TMappingList::GetSpeedText() const {
    const int64_t megabits = Speed / 1000000;
    if (megabits < 1000)
        return std::to_string(megabits) + "M";
    const int64_t tenths = (megabits + 50) / 100;
    if (tenths % 10 == 0)
        return std::to_string(tenths / 10) + "G";
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "G";
}

std::string TMappingList::GetDuplexText() const {
    if (OperStatus != 1)
        return {};
    switch (Duplex) {
    case 1:
        return Translate("Unknown");
    case 2:
        return Translate("Half");
    case 3:
        return Translate("Full");
    default:
        return {};
    }
}

std::string TMappingList::GetStatusText() const {
    static const char* const kStatus[] = {"Up",      "Down",       "Testing",       "Unknown",
                                          "Dormant", "NotPresent", "LowerLayerDown"};
    std::string text = OperStatus >= 1 && OperStatus <= 7 ? Translate(kStatus[OperStatus - 1])
                                                          : std::to_string(OperStatus);
    if ((OperStatus == 2 || OperStatus == 7) && ErrDisableCause != 0)
        text += " [err-disable: " + ErrDisableCauseName(ErrDisableCause) + "]";
    return text;
}

std::string TMappingList::GetAdminStatusText() const {
    switch (AdminStatus) {
    case 1:
        return Translate("Up");
    case 2:
        return Translate("Down");
    case 3:
        return Translate("Testing");
    default:
        return std::to_string(AdminStatus);
    }
}

std::string TMappingList::GetErrorsText() const {
    return std::to_string(InErrors) + " / " + std::to_string(OutErrors);
}

std::string TMappingList::GetDiscardsText() const {
    return std::to_string(InDiscards) + " / " + std::to_string(OutDiscards);
}

std::string TMappingList::GetVlanText() const { return VlanListText(PortVlans); }

std::string TMappingList::GetTrunkVlanText() const { return VlanListText(TrunkVlans); }

std::string TMappingList::GetLastChangeText() const { return FormatTicks(LastChangeTicks); }

std::string TMappingList::GetPortCaption(const TLineInfo& key) const {
    std::string text = IfDescr;
    Comments().AppendComment(std::to_string(key.Port), key.Guid, text);
    return text;
}

std::string TMappingItem::GetHWAddrText() const { return FormatHWAddr(MAC); }

std::string TMappingItem::GetHWAddrCaption() const {
    std::string text = GetHWAddrText();
    Comments().AppendComment(NetUtil::MACToStr(MAC), TGUID{}, text);
    return text;
}

std::string TMappingItem::GetIPCaption() const {
    std::string text = NetUtil::IPAddrToStr(IPAddr);
    Comments().AppendComment(text, TGUID{}, text);
    return text;
}

std::string TMappingItem::GetVendor() const {
    return NetUtil::VendorLookup::VendorDB().LookupMAC(MAC);
}

std::string TMappingItem::GetVlanText() const { return VlanListText(MacVlans); }

static bool sameNameNoCase(const std::string& a, size_t length, const std::string& b) {
    if (length != b.size())
        return false;
    for (size_t i = 0; i < length; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string TCommentList::Value(const std::string& name) const {
    for (const std::string& line : Lines) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && sameNameNoCase(line, equals, name))
            return line.substr(equals + 1);
    }
    return {};
}

void TCommentList::AppendComment(const std::string& name, const TGUID& guid,
                                 std::string& text) const {
    if (name.empty() || !OnGetContext)
        return;
    std::string context;
    OnGetContext(context, guid);
    std::string comment = Value(name + "@" + context);
    if (comment.empty())
        comment = Value(name);
    if (!comment.empty())
        text += " [" + comment + "]";
}

std::string TMappingTree::GetCellText(const TMappingLinePair& linePair, int32_t row,
                                      int32_t column) const {
    if (column < 0 || column >= kColumnCount)
        throw ERangeError("Unexpected column index " + std::to_string(column));
    const TMappingList& line = *linePair.second;
    if (IsPortColumn(column)) {
        if (row != 0 && !RepeatPortCells)
            return {};
        switch (column) {
        case rcPortId:
            return std::to_string(linePair.first.Port);
        case rcPortName:
            return line.GetPortCaption(linePair.first);
        case rcStatus:
            return line.GetStatusText();
        case rcSpeed:
            return line.GetSpeedText();
        case rcDuplex:
            return line.GetDuplexText();
        case rcErrors:
            return line.GetErrorsText();
        case rcDiscards:
            return line.GetDiscardsText();
        case rcVlan:
            return line.GetVlanText();
        case rcLldp:
            return line.GetLldpText();
        case rcCdp:
            return line.GetCdpText();
        case rcPortAlias:
            return line.IfAlias;
        case rcAdminStatus:
            return line.GetAdminStatusText();
        case rcTrunkVlan:
            return line.GetTrunkVlanText();
        case rcLastChange:
            return line.GetLastChangeText();
        case rcSwitch: {
            std::string text;
            if (OnGetSwitchText)
                OnGetSwitchText(text, linePair.first);
            return text;
        }
        }
        return {};
    }
    if (row < 0 || row >= line.Count())
        throw ERangeError("Unexpected row index " + std::to_string(row));
    const TMappingItem& item = *line.Items[size_t(row)];
    switch (column) {
    case rcMacAddress:
        return item.GetHWAddrCaption();
    case rcIPAddress:
        return NetUtil::IsEmptyAddr(item.IPAddr) ? std::string() : item.GetIPCaption();
    case rcHostname:
        return item.Name;
    case rcDeviceType:
        return item.GetDeviceDesc().Kind;
    case rcVendor:
        return item.GetVendor();
    case rcMacVlan:
        return item.GetVlanText();
    }
    return {};
}
