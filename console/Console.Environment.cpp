#include "Console.Environment.h"

#include "Common.Lang.h"
#include "Corvane.Snmp.Protocol.h"

#include <memory>

namespace Console::Environment {

std::string ProductVersion() { return Common::Lang::GetProductVersion(); }

std::string LegalCopyright() { return Common::Lang::GetLegalCopyright(); }

std::string DefaultCommunity() { return Corvane::Snmp::Protocol::DefaultCommunity(); }

std::vector<TLocalSubnet> LocalSubnets() {
    std::vector<TLocalSubnet> subnets;
    const std::unique_ptr<TIfList> adapters = NetUtil::CreateIfList();
    for (const auto& adapter : adapters->Items) {
        for (size_t i = 0; i < adapter->IPv4Addresses.size() && i < adapter->IPv4Masks.size(); ++i)
            subnets.push_back({adapter->IPv4Addresses[i], adapter->IPv4Masks[i]});
    }
    return subnets;
}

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
