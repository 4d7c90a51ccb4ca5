#include "Common.NetScan.h"

namespace Common::NetScan {

bool IsValidScanRange(const TIPAddrPair& range) {
    if (NetUtil::IsEmptyAddr(range.First) || NetUtil::IsEmptyAddr(range.Last) ||
        !NetUtil::IsValidRange(range))
        return false;
    if (range.First.AddrType != atIPv4 || range.Last.AddrType != atIPv4)
        return false;
    const uint32_t first = NetUtil::IPv4ToHostOrder(range.First.V4);
    const uint32_t last = NetUtil::IPv4ToHostOrder(range.Last.V4);
    return last >= first && last - first <= 65535;
}

bool IsUsableHostAddress(uint32_t address) {
    const TIPAddr ip = NetUtil::IPv4ToIPAddr(address);
    return !NetUtil::IsLoopbackAddr(ip) && !NetUtil::IsLinkLocalAddr(ip);
}

} // namespace Common::NetScan

TScannableIPAddrList::TScannableIPAddrList(const std::vector<TLocalSubnet>& subnets) {
    AddLocalSubnets(subnets);
}

void TScannableIPAddrList::Clear() {
    m_addresses.clear();
    m_index.clear();
}

void TScannableIPAddrList::Add(const TIPAddr& address, const THWAddr& mac) {
    if (m_index.emplace(address, m_addresses.size()).second)
        m_addresses.push_back({address, mac});
}

void TScannableIPAddrList::AddRange(const TIPAddrPair& range) {
    const uint32_t first = NetUtil::IPv4ToHostOrder(range.First.V4);
    const uint32_t last = NetUtil::IPv4ToHostOrder(range.Last.V4);
    for (uint64_t host = first; host <= last; ++host)
        Add(NetUtil::IPv4ToIPAddr(NetUtil::SwapByteOrder32(uint32_t(host))));
}

void TScannableIPAddrList::AddLocalSubnets(const std::vector<TLocalSubnet>& subnets) {
    Clear();
    SubnetCount = 0;
    for (const auto& [address, mask] : subnets) {
        if (address == 0 || mask == 0 || !Common::NetScan::IsUsableHostAddress(address))
            continue;
        ++SubnetCount;
        uint32_t network = 0, last = 0;
        if (!NetUtil::GetSubnetBounds(address, mask, network, last))
            continue;
        const TIPAddrPair range = NetUtil::MakeIPv4Range(network, last);
        if (Common::NetScan::IsValidScanRange(range))
            AddRange(range);
    }
}
