#pragma once
// What the console reads of its surroundings: the version texts of its banner, the default
// SNMP community and the local IPv4 subnets.

#include "Common.NetScan.h"

#include <string>
#include <vector>

namespace Console::Environment {

std::string ProductVersion();
std::string LegalCopyright();
// The program-wide default read community.
std::string DefaultCommunity();
// Every IPv4 address of every adapter with its mask, in adapter order.
std::vector<TLocalSubnet> LocalSubnets();

} // namespace Console::Environment
