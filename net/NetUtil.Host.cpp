// The portable parts of the host objects: lists, lookups and the echo front end.

#include "NetUtil.h"

#include "Corvane.Sys.h"

#include <chrono>
#include <cmath>
#include <thread>

std::string TIfItem::Caption() const {
    return DisplayName.empty() ? Name : DisplayName;
}

std::string TIfItem::ToString() const {
    if (IsWireless) {
        std::string hint = GetNetworkHint();
        if (!hint.empty())
            return Caption() + " \u2192 " + hint;
    }
    return Caption();
}

void TIfList::Update() {
    Items.clear();
}

void TIfList::UpdateDnsServers() {
    for (auto& item : Items)
        item->DnsServers.clear();
    LoadDnsServers();
}

int TIfList::IndexOfAddress(const TIPAddr& address) const {
    for (size_t i = 0; i < Items.size(); ++i) {
        const TIfItem& item = *Items[i];
        if (address.AddrType == atIPv4) {
            for (uint32_t v4 : item.IPv4Addresses)
                if (v4 == address.V4)
                    return static_cast<int>(i);
        } else if (address.AddrType == atIPv6) {
            for (const TIn6_addr& v6 : item.IPv6Addresses)
                if (v6 == address.V6)
                    return static_cast<int>(i);
        }
    }
    return -1;
}

TIfItem& TIfList::FindOrAdd(const std::string& name) {
    for (auto& item : Items)
        if (item->Name == name)
            return *item;
    Items.push_back(NewItem());
    Items.back()->Name = name;
    return *Items.back();
}

bool TRoute::GetRoute(const TIPAddr& destination, TRouteInfo& route) {
    if (!QueryBestRoute(destination, route))
        return false;
    if (NetUtil::SameIPAddr(route.Source, destination))
        route.Kind = rkLocal;
    if (route.Kind == rkLocal) {
        route.InterfaceIndex = 0;
        route.NextHop = TIPAddr{};
        route.Source = destination;
    }
    return true;
}

void TPhysMap::Update() {
    Items.clear();
    Load();
}

void TPhysMap::AddItem(const TIPAddr& ip, const THWAddr& mac, uint32_t interfaceIndex, int32_t age,
                       uint8_t kind) {
    if (NetUtil::IsEmptyAddr(ip) || NetUtil::IsEmptyMAC(mac))
        return;
    Items.push_back(TPhysMapItem{ip, mac, interfaceIndex, age, kind});
}

bool TPing::Echo(const TIPAddr& address, uint32_t timeout, TPingResult& result) {
    result = TPingResult{};
    if (address.AddrType == atIPv4)
        EchoIPv4(address.V4, timeout, result);
    else if (address.AddrType == atIPv6)
        EchoIPv6(address.V6, address.ScopeId, timeout, result);
    return result.Status == psReply;
}

bool TPing::Ping(const TIPAddr& address, uint32_t timeout, uint32_t& roundTrip, int32_t& ttl) {
    TPingResult result;
    bool replied = Echo(address, timeout, result);
    roundTrip = static_cast<uint32_t>(std::lround(result.RoundTripTime));
    ttl = result.TTL;
    return replied;
}

bool TPing::ResolveMAC(const TIPAddr& address, uint32_t interfaceIndex, THWAddr& mac) {
    mac = NetUtil::ZeroMAC;
    if (address.AddrType > atIPv6)
        return false;
    TEndpoint discard;
    discard.Family = address.AddrType == atIPv4 ? 0 : 1;
    discard.Address = address.AddrType == atIPv4 ? NetUtil::IPv4ToStr(address.V4)
                                                 : NetUtil::IPv6ToStr(address.V6);
    discard.Port = 9;
    discard.ScopeId = address.ScopeId;
    TSocketHandle handle;
    if (Corvane::Sys::OpenSocket(discard.Family == 1, true, handle) != srOk)
        return false;
    // One zero byte only makes the system resolve the neighbour.
    const uint8_t zero = 0;
    uint64_t sent = 0;
    TCorvaneSysResult result = Corvane::Sys::SendTo(handle, discard, &zero, 1, sent);
    Corvane::Sys::CloseSocket(handle);
    if (result != srOk)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    auto map = NetUtil::CreatePhysMap();
    map->Family = address.AddrType;
    auto pause = std::chrono::milliseconds(5);
    do {
        std::this_thread::sleep_for(pause);
        pause = std::chrono::milliseconds(50);
        map->Update();
        int32_t age;
        uint8_t kind;
        if (NetUtil::FindNeighbour(*map, address, interfaceIndex, mac, age, kind))
            return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

namespace NetUtil {

bool FindNeighbour(const TPhysMap& map, const TIPAddr& address, uint32_t interfaceIndex,
                   THWAddr& mac, int32_t& age, uint8_t& kind) {
    mac = ZeroMAC;
    age = -1;
    kind = 0;
    uint32_t filter = interfaceIndex;
    if (address.AddrType == atIPv6 && address.ScopeId != 0) {
        if (interfaceIndex != 0 && interfaceIndex != address.ScopeId)
            return false;
        filter = address.ScopeId;
    }
    const TPhysMapItem* found = nullptr;
    for (const TPhysMapItem& item : map.Items) {
        if (item.IP.AddrType != address.AddrType || IsEmptyMAC(item.MAC) ||
            (item.MAC.Bytes[0] & 1) != 0 || (filter != 0 && item.InterfaceIndex != filter))
            continue;
        bool same =
            address.AddrType == atIPv4 ? item.IP.V4 == address.V4 : item.IP.V6 == address.V6;
        if (!same)
            continue;
        if (!found) {
            found = &item;
        } else if (item.InterfaceIndex != found->InterfaceIndex || item.MAC != found->MAC) {
            return false;
        }
    }
    if (!found)
        return false;
    mac = found->MAC;
    age = found->Age;
    kind = found->Kind;
    return true;
}

bool Ping(const TIPAddr& address, uint32_t timeout, uint32_t& roundTrip, int32_t& ttl) {
    return CreatePing()->Ping(address, timeout, roundTrip, ttl);
}

bool PingHost(const TIPAddr& address, uint32_t timeout) {
    uint32_t roundTrip;
    int32_t ttl;
    return Ping(address, timeout, roundTrip, ttl);
}

} // namespace NetUtil
