#pragma once
// Scan ranges: which IPv4 ranges may be swept, which local addresses stand for a subnet, and
// the console's list of addresses to sweep.

#include "NetUtil.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Common::NetScan {

// Both ends set, first not above last, at most 65,536 addresses.
bool IsValidScanRange(const TIPAddrPair& range);
// False for 127.0.0.1 and the link-local block 169.254.1.0 - 169.254.254.255.
bool IsUsableHostAddress(uint32_t address);

} // namespace Common::NetScan

// One local IPv4 address and its mask, both in network byte order.
using TLocalSubnet = std::pair<uint32_t, uint32_t>;

// Addresses to sweep, each with the MAC found for it (zero until then), in the order they were
// added; an address added twice stays once.
class TScannableIPAddrList {
public:
    TScannableIPAddrList() = default;
    // Starts with the addresses of the given local subnets (see AddLocalSubnets).
    explicit TScannableIPAddrList(const std::vector<TLocalSubnet>& subnets);

    // Empties the list, then adds every address of each usable subnet of at most 65,536
    // addresses, network and broadcast address included.
    void AddLocalSubnets(const std::vector<TLocalSubnet>& subnets);
    void Add(const TIPAddr& address, const THWAddr& mac = NetUtil::ZeroMAC);
    // Every address from first to last (host order arithmetic), both included.
    void AddRange(const TIPAddrPair& range);
    void Clear();
    bool Contains(const TIPAddr& address) const { return m_index.count(address) > 0; }
    size_t Count() const { return m_addresses.size(); }
    const std::vector<std::pair<TIPAddr, THWAddr>>& Items() const { return m_addresses; }

    int32_t SubnetCount = 0; // local subnets met by AddLocalSubnets

private:
    std::vector<std::pair<TIPAddr, THWAddr>> m_addresses;
    std::unordered_map<TIPAddr, size_t> m_index;
};

// Sweeps IPv4 addresses so that the neighbour table yields their MACs: every address that is
// not this computer's gets a NetBIOS node status query (which makes the system resolve it on
// the link); on-link MACs are then read from the neighbour table, others taken from a
// non-zero unit ID in a reply (taken only from the address asked, with the query's transaction
// ID). Runs on the calling thread over an engine of its own.
class TNeighbourSweep {
public:
    // (address, MAC found or zero, addresses done so far, total) once per address.
    using TProgress = std::function<void(const TIPAddr&, const THWAddr&, int32_t, int32_t)>;

    // Reports every address exactly once unless cancel (may be null) becomes true, which ends
    // the sweep at once. Errors of the engine and the platform objects pass through.
    void Execute(const TIPAddrList& addresses, const std::atomic<bool>* cancel);

    int32_t Passes = 1; // query passes; below 1 counts as 1
    TProgress OnProgress;
};
