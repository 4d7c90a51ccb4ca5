// The neighbour sweep: node status queries over one engine, the neighbour table read at most
// every 250 ms, every address reported once.

#include "Common.NetScan.h"

#include "Corvane.Async.Request.h"
#include "Corvane.NetBios.Async.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>

using Corvane::Async::Request::TickCount;

namespace {

constexpr int32_t kMaxInFlight = 128;
constexpr int32_t kRequestTimeoutMs = 1000;
constexpr uint64_t kTableReadIntervalMs = 249;
constexpr uint32_t kMaxEntryAgeMs = 60000;
constexpr int32_t kMaxWaitMs = 100;
constexpr int32_t kFinalWaitMs = 1000;
constexpr uint16_t kNetBiosPort = 137;

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load();
}

class SweepSession {
public:
    explicit SweepSession(const TIPAddrList& addresses)
        : m_addresses(addresses), m_client(&m_engine), m_routes(addresses.size()),
          m_macs(addresses.size()) {
        m_client.Timeout = kRequestTimeoutMs;
        m_client.OnReply = [this](TCorvaneNetBiosRequest* request) { completed(*request); };
        m_table = NetUtil::CreatePhysMap();
        m_table->Family = atIPv4;
        std::unique_ptr<TRoute> routeLookup = NetUtil::CreateRoute();
        std::unique_ptr<TIfList> adapters = NetUtil::CreateIfList();
        for (size_t i = 0; i < addresses.size(); ++i) {
            if (!routeLookup->GetRoute(addresses[i], m_routes[i]))
                m_routes[i].Kind = rkGateway;
            if (m_routes[i].Kind != rkLocal)
                continue;
            int adapter = adapters->IndexOfAddress(addresses[i]);
            if (adapter >= 0)
                m_macs[i] = adapters->Items[size_t(adapter)]->MAC;
            m_finished.push_back(i);
        }
    }

    bool needsProbe(size_t i) const {
        return NetUtil::IsEmptyMAC(m_macs[i]) && m_routes[i].Kind != rkLocal;
    }

    void prepareQueue() {
        m_queue.clear();
        m_queuePos = 0;
        for (size_t i = 0; i < m_addresses.size(); ++i)
            if (needsProbe(i))
                m_queue.push_back(i);
    }

    bool pump() {
        int32_t freeSlots = kMaxInFlight - m_client.PendingCount();
        while (freeSlots > 0 && m_queuePos < m_queue.size()) {
            size_t i = m_queue[m_queuePos++];
            TEndpoint target{0, NetUtil::IPAddrToStr(m_addresses[i]), kNetBiosPort, 0};
            if (TCorvaneNetBiosRequest* request = m_client.QueryNodeStatus(target)) {
                request->Tag = intptr_t(i);
                --freeSlots;
            }
        }
        int32_t wait = m_client.Service(TickCount());
        if (m_client.PendingCount() == 0 && m_engine.GetHandleCount() == 0 &&
            m_queuePos >= m_queue.size())
            return false;
        if (m_engine.GetHandleCount() > 0)
            m_engine.Poll(std::clamp(wait, 0, kMaxWaitMs));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(wait, 1, kMaxWaitMs)));
        return true;
    }

    bool anyOnLinkUnanswered() const {
        for (size_t i = 0; i < m_addresses.size(); ++i)
            if (needsProbe(i) && m_routes[i].Kind == rkOnLink)
                return true;
        return false;
    }

    void finalCheck() {
        m_lastRead = 0;
        for (size_t i = 0; i < m_addresses.size(); ++i)
            if (needsProbe(i)) {
                checkNeighbour(i);
                m_finished.push_back(i);
            }
    }

    // Reports the finished addresses in order and empties the list.
    void report(int32_t& done, const TNeighbourSweep::TProgress& onProgress) {
        for (size_t i : m_finished) {
            ++done;
            if (onProgress)
                onProgress(m_addresses[i], m_macs[i], done, int32_t(m_addresses.size()));
        }
        m_finished.clear();
    }

private:
    void completed(TCorvaneNetBiosRequest& request) {
        size_t i = size_t(request.Tag);
        if (checkNeighbour(i)) {
            m_finished.push_back(i);
        } else if (request.HasReply() && Corvane::NetBios::Protocol::HasUnitId(request.Reply)) {
            m_macs[i] =
                NetUtil::BytesToMAC({request.Reply.UnitId.begin(), request.Reply.UnitId.end()});
            m_finished.push_back(i);
        }
    }

    // On-link addresses only: the MAC of a fresh neighbour-table entry on the route's
    // interface. The table is read again at most every 250 ms.
    bool checkNeighbour(size_t i) {
        if (m_routes[i].Kind != rkOnLink)
            return false;
        uint64_t now = TickCount();
        if (m_lastRead == 0 || now - m_lastRead > kTableReadIntervalMs) {
            m_table->Update();
            m_index.clear();
            for (const TPhysMapItem& item : m_table->Items)
                if (!NetUtil::IsEmptyMAC(item.MAC) && (item.MAC.Bytes[0] & 1) == 0)
                    m_index[key(item.InterfaceIndex, item.IP.V4)] = &item;
            m_lastRead = now;
        }
        auto found = m_index.find(key(m_routes[i].InterfaceIndex, m_addresses[i].V4));
        if (found == m_index.end() || uint32_t(found->second->Age) > kMaxEntryAgeMs)
            return false;
        m_macs[i] = found->second->MAC;
        return true;
    }

    static uint64_t key(uint32_t interfaceIndex, uint32_t address) {
        return (uint64_t(interfaceIndex) << 32) | address;
    }

    const TIPAddrList& m_addresses;
    TCorvaneAsyncEngine m_engine;
    TCorvaneNetBiosAsync m_client;
    std::vector<TRouteInfo> m_routes;
    std::vector<THWAddr> m_macs;
    std::vector<size_t> m_queue;
    size_t m_queuePos = 0;
    std::vector<size_t> m_finished;
    std::unique_ptr<TPhysMap> m_table;
    std::unordered_map<uint64_t, const TPhysMapItem*> m_index;
    uint64_t m_lastRead = 0;
};

} // namespace

void TNeighbourSweep::Execute(const TIPAddrList& addresses, const std::atomic<bool>* cancel) {
    if (addresses.empty())
        return;
    SweepSession session(addresses);
    int32_t done = 0;
    const int32_t passes = std::max(Passes, 1);
    for (int32_t pass = 1; pass <= passes; ++pass) {
        session.prepareQueue();
        bool more = true;
        while (more) {
            more = session.pump();
            session.report(done, OnProgress);
            if (cancelled(cancel))
                return;
        }
    }
    if (session.anyOnLinkUnanswered()) {
        for (int32_t waited = 0; waited < kFinalWaitMs; waited += kMaxWaitMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kMaxWaitMs));
            if (cancelled(cancel))
                return;
        }
    }
    session.finalCheck();
    session.report(done, OnProgress);
}
