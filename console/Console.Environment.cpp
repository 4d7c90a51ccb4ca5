/*
 * Gives the console thin access to shared code: version and community texts are passed through,
 * adapter addresses are flattened into one subnet list, and sweeps and name lookups run on an
 * object local to the call, with the caller's callback and cancel flag handed on.
 */
#include "Console.Environment.h"

#include "Common.Lang.h"
#include "Common.NameResolver.h"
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
        // Addresses and masks pair up by index; an address without a mask at its index is left
        // out.
        for (size_t i = 0; i < adapter->IPv4Addresses.size() && i < adapter->IPv4Masks.size(); ++i)
            subnets.push_back({adapter->IPv4Addresses[i], adapter->IPv4Masks[i]});
    }
    return subnets;
}

void SweepAddresses(const TIPAddrList& targets, const std::atomic<bool>* cancel,
                    const TSweepProgress& onProgress) {
    TNeighbourSweep sweep;
    sweep.OnProgress = onProgress;
    sweep.Execute(targets, cancel);
}

void ResolveNames(const TIPAddrList& addresses, const std::atomic<bool>* cancel,
                  const TNameFound& onName) {
    TNameResolver resolver;
    resolver.OnResolved = [&onName](const TResolvedName& name, int32_t, int32_t) {
        onName(name.Address, name.Name);
    };
    resolver.Execute(addresses, cancel);
}

} // namespace Console::Environment
