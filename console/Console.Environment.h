#pragma once
// What the console reads of its surroundings: the version texts of its banner, the default
// SNMP community and the local IPv4 subnets.

#include "Common.NetScan.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Console::Environment {

std::string ProductVersion();
std::string LegalCopyright();
// The program-wide default read community.
std::string DefaultCommunity();
// Every IPv4 address of every adapter with its mask, in adapter order.
std::vector<TLocalSubnet> LocalSubnets();

// (address, MAC found or zero, addresses done, total) once per swept address.
using TSweepProgress = std::function<void(const TIPAddr&, const THWAddr&, int32_t, int32_t)>;
// (address, name) once per address that got a name.
using TNameFound = std::function<void(const TIPAddr&, const std::string&)>;

// Sweeps the IPv4 addresses so that the neighbour table shows their MACs (one pass); a set
// cancel flag (may be null) ends it early.
void SweepAddresses(const TIPAddrList& targets, const std::atomic<bool>* cancel,
                    const TSweepProgress& onProgress);
// Resolves host names of the addresses; a set cancel flag (may be null) ends it early.
void ResolveNames(const TIPAddrList& addresses, const std::atomic<bool>* cancel,
                  const TNameFound& onName);

} // namespace Console::Environment
