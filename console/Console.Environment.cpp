#include "Console.Environment.h"

#include "Common.Lang.h"

#include <ifaddrs.h>
#include <netinet/in.h>

namespace Console::Environment {

std::string ProductVersion() { return Common::Lang::GetProductVersion(); }

std::string LegalCopyright() { return Common::Lang::GetLegalCopyright(); }

std::string DefaultCommunity() {
    // FIXME: read the SNMP client's program-wide default community once it is in the tree.
    return "public";
}

std::vector<TLocalSubnet> LocalSubnets() {
    // FIXME: take the adapters from the platform adapter list once it is in the tree.
    std::vector<TLocalSubnet> subnets;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return subnets;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_netmask || entry->ifa_addr->sa_family != AF_INET)
            continue;
        subnets.push_back({reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr,
                           reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr});
    }
    freeifaddrs(list);
    return subnets;
}

} // namespace Console::Environment

namespace Console::Environment {

void SweepAddresses(const TIPAddrList& targets, const TSweepProgress& onProgress) {
    // FIXME: run the neighbour sweep once it is in the tree; until then nothing is found.
    int32_t done = 0;
    for (const TIPAddr& address : targets)
        onProgress(address, NetUtil::ZeroMAC, ++done, int32_t(targets.size()));
}

void ResolveNames(const TIPAddrList& addresses, const TNameFound& onName) {
    // FIXME: run the name resolver once it is in the tree.
    (void)addresses;
    (void)onName;
}

} // namespace Console::Environment
