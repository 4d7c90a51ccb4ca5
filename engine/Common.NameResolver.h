#pragma once
// Host names of IP addresses from several sources at once (NetBIOS node status, a multicast-DNS
// style reverse query to the host, LLMNR on the local link, reverse DNS at the DNS servers of
// the adapter that leads to the address, the SNMP system name); the best-ranked answer wins.
// Runs on the calling thread over an engine of its own. An answer counts only when it comes
// from the address asked (for reverse DNS, from the server asked) and carries the query's ID.

#include "NetUtil.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// Rank 0 is this computer's own name, then DNS servers 1, NetBIOS 2, multicast DNS 3, LLMNR 4,
// SNMP 5; 5 with an empty name when no source answered.
struct TResolvedName {
    TIPAddr Address;
    std::string Name;
    uint8_t Rank = 5;
};

class TNameResolver {
public:
    // (result, addresses finished so far, total) once per address.
    using TResolved = std::function<void(const TResolvedName&, int32_t, int32_t)>;

    TNameResolver();

    // Reports every address exactly once unless cancel (may be null) becomes true, which ends
    // the run at once (pending requests are dropped). An address is finished as soon as no
    // pending source could beat its best answer, or 10 s after it started. Errors of the
    // engine and the platform objects pass through.
    void Execute(const TIPAddrList& addresses, const std::atomic<bool>* cancel);

    int32_t Parallel = 64; // addresses worked on at once; below 1 counts as 1
    std::string Community; // of the sysName query; the program's default read community
    TResolved OnResolved;
};
