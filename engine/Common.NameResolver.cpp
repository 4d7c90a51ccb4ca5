#include "Common.NameResolver.h"

#include "Corvane.Async.Request.h"
#include "Corvane.Dns.Async.h"
#include "Corvane.NetBios.Async.h"
#include "Corvane.Snmp.Async.h"
#include "Corvane.Sys.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>

using Corvane::Async::Request::TickCount;

namespace {

constexpr int kSlots = 6;
constexpr std::array<uint8_t, kSlots> kSlotRank = {2, 3, 4, 1, 1, 5};
constexpr uint8_t kNoRank = 5;
constexpr uint64_t kProbeLimitMs = 10000;
constexpr int32_t kMaxWaitMs = 100;
constexpr int kSlotNetBios = 0;
constexpr int kSlotMdns = 1;
constexpr int kSlotLlmnr = 2;
constexpr int kSlotDns1 = 3;
constexpr int kSlotSnmp = 5;
const char* const kSysName = "1.3.6.1.2.1.1.5.0";

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// NetBIOS names are single-byte text; bytes above 0x7F are taken as Latin-1.
std::string latin1ToUtf8(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// 127.0.0.0/8 and ::1: this computer, but not under its host name.
bool isLoopback(const TIPAddr& address) {
    if (address.AddrType == atIPv4)
        return (address.V4 & 0xFF) == 127; // first octet in the low byte
    return NetUtil::IsLoopbackAddr(address);
}

// The address without its IPv6 scope suffix; endpoints carry the scope apart.
std::string plainText(const TIPAddr& address) {
    std::string text = NetUtil::IPAddrToStr(address);
    return text.substr(0, text.find('%'));
}

TEndpoint endpointOf(const TIPAddr& address, uint16_t port) {
    return TEndpoint{uint8_t(address.AddrType == atIPv6 ? 1 : 0), plainText(address), port,
                     address.AddrType == atIPv6 ? address.ScopeId : 0};
}

struct Probe {
    uint64_t Id = 0; // the tag of its requests
    TIPAddr Address;
    std::string AddressText;
    uint64_t Start = 0;
    std::array<std::string, kSlots> Names; // by rank
    std::array<TCorvaneAsyncRequest*, kSlots> Pending{};
    std::unique_ptr<TCorvaneDnsAsync> Mdns;

    // The lowest rank with a name, or -1.
    int bestRank() const {
        for (int rank = 0; rank < kSlots; ++rank)
            if (!Names[size_t(rank)].empty())
                return rank;
        return -1;
    }
    // No pending source could still beat the best name.
    bool done() const {
        int best = bestRank();
        for (int slot = 0; slot < kSlots; ++slot)
            if (Pending[size_t(slot)] && (best < 0 || kSlotRank[size_t(slot)] < best))
                return false;
        return true;
    }
};

class ResolverSession {
public:
    ResolverSession(int32_t parallel, const std::string& community)
        : m_parallel(parallel), m_netbios(&m_engine), m_snmp(&m_engine),
          m_routes(NetUtil::CreateRoute()) {
        std::string name;
        if (Corvane::Sys::GetHostName(name) == srOk)
            m_hostName = trimmed(name);
        m_netbios.Timeout = 1000;
        m_netbios.OnReply = [this](TCorvaneNetBiosRequest* r) { netbiosDone(*r); };
        m_serviced.push_back(&m_netbios);
        m_snmp.Version = svV1;
        m_snmp.Community = community;
        m_snmp.Timeout = 1000;
        m_snmp.Retries = 1;
        m_snmp.OnResponse = [this](TCorvaneSnmpRequest* r) { snmpDone(*r); };
        m_snmp.OnFailure = m_snmp.OnResponse;
        m_serviced.push_back(&m_snmp);
        std::unique_ptr<TIfList> adapters = NetUtil::CreateIfList();
        adapters->UpdateDnsServers();
        for (const auto& adapter : adapters->Items)
            m_dnsServers[adapter->Index] = adapter->DnsServers;
    }

    ~ResolverSession() {
        // Clients go before the engine they run on.
        m_probes.clear();
        m_dns.clear();
        m_llmnr.clear();
    }

    size_t probeCount() const { return m_probes.size(); }
    bool hasHandles() const { return m_engine.GetHandleCount() > 0; }
    void poll(int32_t wait) { m_engine.Poll(wait); }

    void startProbe(const TIPAddr& address, uint64_t now);

    int32_t service(uint64_t now) {
        int32_t wait = std::numeric_limits<int32_t>::max();
        // A handler may not add clients while the list is walked; none does.
        for (TCorvaneAsyncRequestManager* client : m_serviced)
            wait = std::min(wait, client->Service(now));
        return wait;
    }

    // Finishes the probes that are done or too old, last first, reporting each.
    void finishProbes(uint64_t now, int32_t& finished, int32_t total,
                      const TNameResolver::TResolved& onResolved) {
        for (size_t i = m_probes.size(); i-- > 0;) {
            Probe& probe = *m_probes[i];
            if (!probe.done() && now - probe.Start <= kProbeLimitMs)
                continue;
            TResolvedName result = finish(i);
            ++finished;
            if (onResolved)
                onResolved(result, finished, total);
        }
    }

private:
    TResolvedName finish(size_t index);
    void clearSlot(Probe& probe, int slot) {
        if (slot == kSlotLlmnr && probe.Pending[kSlotLlmnr]) {
            auto asked = m_llmnrAsked.find(probe.AddressText);
            if (asked != m_llmnrAsked.end() && --asked->second == 0)
                m_llmnrAsked.erase(asked);
        }
        probe.Pending[size_t(slot)] = nullptr;
    }
    void track(Probe& probe, int slot, TCorvaneDnsRequest* request) {
        if (!request)
            return;
        request->Tag = intptr_t(probe.Id);
        probe.Pending[size_t(slot)] = request;
    }
    TCorvaneDnsAsync& unicastClient(const TIPAddr& server);
    TCorvaneDnsAsync& llmnrClient(const TIPAddr& source);
    void dnsDone(TCorvaneDnsRequest& request);
    void netbiosDone(TCorvaneNetBiosRequest& request);
    void snmpDone(TCorvaneSnmpRequest& request);
    // The probe whose requests carry the tag; null once it is finished.
    Probe* probeOf(intptr_t tag) const {
        auto found = m_byId.find(uint64_t(tag));
        return found == m_byId.end() ? nullptr : found->second;
    }
    void setUpDnsClient(TCorvaneDnsAsync& client) {
        client.OnAnswer = [this](TCorvaneDnsRequest* r) { dnsDone(*r); };
        client.OnFailure = client.OnAnswer;
        m_serviced.push_back(&client);
    }

    TCorvaneAsyncEngine m_engine;
    int32_t m_parallel;
    TCorvaneNetBiosAsync m_netbios;
    TCorvaneSnmpAsync m_snmp;
    std::vector<TCorvaneAsyncRequestManager*> m_serviced;
    std::vector<std::unique_ptr<Probe>> m_probes;
    std::unordered_map<uint64_t, Probe*> m_byId;
    std::unordered_map<std::string, int> m_llmnrAsked; // address text: pending LLMNR queries
    uint64_t m_nextId = 0;
    std::map<std::string, std::unique_ptr<TCorvaneDnsAsync>> m_dns;
    std::map<std::string, std::unique_ptr<TCorvaneDnsAsync>> m_llmnr;
    std::map<uint32_t, TIPAddrList> m_dnsServers;
    std::unique_ptr<TRoute> m_routes;
    std::string m_hostName;
};

TCorvaneDnsAsync& ResolverSession::unicastClient(const TIPAddr& server) {
    std::string key = NetUtil::IPAddrToStr(server);
    auto& client = m_dns[key];
    if (!client) {
        client = std::make_unique<TCorvaneDnsAsync>(&m_engine, dmUnicast);
        client->AddServer(endpointOf(server, 53));
        client->Timeout = 500;
        client->TcpFallback = false;
        setUpDnsClient(*client);
    }
    return *client;
}

TCorvaneDnsAsync& ResolverSession::llmnrClient(const TIPAddr& source) {
    std::string key = NetUtil::IPAddrToStr(source);
    auto& client = m_llmnr[key];
    if (!client) {
        client = std::make_unique<TCorvaneDnsAsync>(&m_engine, dmLlmnr);
        client->MaxInFlight = m_parallel;
        client->BindAddress = key;
        // Only a host we asked about may answer; a stray reply would otherwise end the query
        // (which keeps one reply) before the asked host's own answer.
        client->IsOnLink = [this](const TEndpoint& sender) {
            return m_llmnrAsked.count(sender.Address) > 0;
        };
        setUpDnsClient(*client);
    }
    return *client;
}

void ResolverSession::startProbe(const TIPAddr& address, uint64_t now) {
    auto owned = std::make_unique<Probe>();
    Probe& probe = *owned;
    m_probes.push_back(std::move(owned));
    probe.Id = ++m_nextId;
    m_byId[probe.Id] = &probe;
    probe.Address = address;
    probe.AddressText = plainText(address);
    probe.Start = now;
    TRouteInfo route;
    if (!m_routes->GetRoute(address, route)) {
        route = TRouteInfo{};
        route.Kind = rkGateway;
    }
    if (route.Kind == rkLocal && !isLoopback(address) && !m_hostName.empty()) {
        probe.Names[0] = m_hostName;
        return;
    }
    const auto tag = intptr_t(probe.Id);
    const bool ipv4 = address.AddrType == atIPv4;
    const std::string reverse = Corvane::Dns::Protocol::ReverseName(probe.AddressText);
    if (ipv4) {
        if (TCorvaneNetBiosRequest* request = m_netbios.QueryNodeStatus(endpointOf(address, 137))) {
            request->Tag = tag;
            probe.Pending[kSlotNetBios] = request;
        }
    }

    probe.Mdns = std::make_unique<TCorvaneDnsAsync>(&m_engine, dmMdns);
    probe.Mdns->Timeout = 1000;
    probe.Mdns->MaxReplies = 1;
    setUpDnsClient(*probe.Mdns);
    probe.Mdns->AddServer(endpointOf(address, 5353));
    track(probe, kSlotMdns, probe.Mdns->Query(reverse, Corvane::Dns::Protocol::kDnsTypePTR, 1));

    if (ipv4 && route.Kind == rkOnLink && !NetUtil::IsEmptyAddr(route.Source)) {
        track(probe, kSlotLlmnr,
              llmnrClient(route.Source).Query(reverse, Corvane::Dns::Protocol::kDnsTypePTR, 1));
        if (probe.Pending[kSlotLlmnr])
            ++m_llmnrAsked[probe.AddressText];
    }

    auto servers = m_dnsServers.find(route.InterfaceIndex);
    if (servers != m_dnsServers.end())
        for (size_t k = 0; k < 2 && k < servers->second.size(); ++k) {
            track(probe, kSlotDns1 + int(k),
                  unicastClient(servers->second[k])
                      .Query(reverse, Corvane::Dns::Protocol::kDnsTypePTR, 1));
        }

    if (TCorvaneSnmpRequest* snmp = m_snmp.QueueGet(endpointOf(address, 161), kSysName)) {
        snmp->Tag = tag;
        probe.Pending[kSlotSnmp] = snmp;
    }
}

TResolvedName ResolverSession::finish(size_t index) {
    std::unique_ptr<Probe> probe = std::move(m_probes[index]);
    m_probes.erase(m_probes.begin() + static_cast<ptrdiff_t>(index));
    m_byId.erase(probe->Id);
    for (int slot = 0; slot < kSlots; ++slot)
        if (TCorvaneAsyncRequest* request = probe->Pending[size_t(slot)]) {
            request->Cancel();
            clearSlot(*probe, slot);
        }
    TResolvedName result;
    result.Address = probe->Address;
    int best = probe->bestRank();
    if (best >= 0) {
        result.Name = probe->Names[size_t(best)];
        result.Rank = uint8_t(best);
    } else {
        result.Rank = kNoRank;
    }
    if (probe->Mdns)
        std::erase(m_serviced, probe->Mdns.get());
    return result;
}

void ResolverSession::dnsDone(TCorvaneDnsRequest& request) {
    Probe* probe = probeOf(request.Tag);
    if (!probe)
        return;
    int slot = -1;
    for (int s = kSlotMdns; s <= kSlotDns1 + 1; ++s)
        if (probe->Pending[size_t(s)] == &request)
            slot = s;
    if (slot < 0)
        return;
    clearSlot(*probe, slot);
    std::string& name = probe->Names[kSlotRank[size_t(slot)]];
    if (!name.empty() || !request.IsAnswered())
        return;
    // An LLMNR reply counts only when it comes from the address that was asked about.
    for (int32_t r = 0; r < request.ReplyCount; ++r) {
        if (slot == kSlotLlmnr && request.ReplySources[size_t(r)].Address != probe->AddressText)
            continue;
        const TCorvaneDnsMessage& reply = *request.Replies[size_t(r)];
        int ptr = Corvane::Dns::Protocol::FindRecordOfType(reply.Answers,
                                                           Corvane::Dns::Protocol::kDnsTypePTR);
        if (ptr >= 0)
            name = trimmed(reply.Answers[size_t(ptr)].Target);
        break;
    }
}

void ResolverSession::netbiosDone(TCorvaneNetBiosRequest& request) {
    Probe* probe = probeOf(request.Tag);
    if (!probe || probe->Pending[kSlotNetBios] != &request)
        return;
    probe->Pending[kSlotNetBios] = nullptr;
    if (request.HasReply())
        probe->Names[kSlotRank[kSlotNetBios]] =
            latin1ToUtf8(Corvane::NetBios::Protocol::FindComputerName(request.Reply.Names));
}

void ResolverSession::snmpDone(TCorvaneSnmpRequest& request) {
    Probe* probe = probeOf(request.Tag);
    if (!probe || probe->Pending[kSlotSnmp] != &request)
        return;
    probe->Pending[kSlotSnmp] = nullptr;
    if (!request.HasReply() || request.GetErrorStatus() != 0)
        return;
    TCorvaneSnmpVarBindArray varbinds;
    request.GetReplyVarBinds(varbinds);
    if (varbinds.empty() || varbinds[0].IsException())
        return;
    std::string name = trimmed(varbinds[0].ToText());
    if (!name.empty())
        probe->Names[kSlotRank[kSlotSnmp]] = name;
}

} // namespace

TNameResolver::TNameResolver() : Community(Corvane::Snmp::Protocol::DefaultCommunity()) {}

void TNameResolver::Execute(const TIPAddrList& addresses, const std::atomic<bool>* cancel) {
    if (addresses.empty())
        return;
    const int32_t parallel = std::max(Parallel, 1);
    ResolverSession session(parallel, Community);
    size_t next = 0;
    int32_t finished = 0;
    const int32_t total = static_cast<int32_t>(addresses.size());
    for (;;) {
        uint64_t now = TickCount();
        while (session.probeCount() < size_t(parallel) && next < addresses.size())
            session.startProbe(addresses[next++], now);
        int32_t wait = session.service(now);
        session.finishProbes(now, finished, total, OnResolved);
        if ((session.probeCount() == 0 && next >= addresses.size()) || (cancel && cancel->load()))
            break;
        if (session.hasHandles())
            session.poll(std::clamp(wait, 0, kMaxWaitMs));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(wait, 1, kMaxWaitMs)));
    }
}
