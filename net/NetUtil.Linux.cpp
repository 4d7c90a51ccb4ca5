// Host objects on Linux: getifaddrs and rtnetlink for adapters, routes and neighbours,
// resolv.conf for DNS servers, ICMP datagram sockets (raw sockets when those are refused) for
// echo, and MAC resolution by provoking the kernel's ARP/NDP.

#include "NetUtil.Linux.h"

#include "Corvane.Sys.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A file descriptor closed on scope exit.
class TUniqueFd {
public:
    explicit TUniqueFd(int fd = -1) : m_fd(fd) {}
    ~TUniqueFd() {
        if (m_fd >= 0)
            close(m_fd);
    }
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// ---- rtnetlink ------------------------------------------------------------------------------

struct NetlinkRequest {
    nlmsghdr header;
    union {
        rtmsg route;
        ndmsg neighbour;
        ifinfomsg link;
    };
    alignas(NLMSG_ALIGNTO) uint8_t attributes[128];
};

void addAttribute(NetlinkRequest& request, uint16_t type, const void* data, size_t length) {
    auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<uint8_t*>(&request) +
                                                NLMSG_ALIGN(request.header.nlmsg_len));
    attribute->rta_type = type;
    attribute->rta_len = static_cast<uint16_t>(RTA_LENGTH(length));
    std::memcpy(RTA_DATA(attribute), data, length);
    request.header.nlmsg_len =
        NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(attribute->rta_len);
}

std::atomic<uint32_t> g_netlinkSequence{1};

// Sends one request and gathers the reply messages (a dump's parts, or the single answer).
// Returns 0, or the errno the kernel (or the socket) reported.
int netlinkExchange(NetlinkRequest& request, std::vector<std::vector<uint8_t>>& replies) {
    replies.clear();
    TUniqueFd fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!fd.valid())
        return errno;
    timeval timeout{2, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    uint32_t sequence = g_netlinkSequence.fetch_add(1);
    request.header.nlmsg_seq = sequence;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd.get(), &request, request.header.nlmsg_len, 0,
               reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0)
        return errno;
    std::vector<uint8_t> buffer(65536);
    while (true) {
        ssize_t received = recv(fd.get(), buffer.data(), buffer.size(), 0);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        auto length = static_cast<unsigned int>(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(message, length);
             message = NLMSG_NEXT(message, length)) {
            if (message->nlmsg_seq != sequence)
                continue;
            if (message->nlmsg_type == NLMSG_DONE)
                return 0;
            if (message->nlmsg_type == NLMSG_ERROR) {
                if (message->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                    return EPROTO;
                int error = -static_cast<const nlmsgerr*>(NLMSG_DATA(message))->error;
                return error;
            }
            auto* start = reinterpret_cast<const uint8_t*>(message);
            replies.emplace_back(start, start + message->nlmsg_len);
            if (!(message->nlmsg_flags & NLM_F_MULTI))
                return 0;
        }
    }
}

// The attributes of one reply, by type (the last one of a type wins).
struct Attributes {
    const rtattr* byType[64] = {};
    Attributes(const rtattr* first, int length) {
        for (const rtattr* attribute = first; RTA_OK(attribute, length);
             attribute = RTA_NEXT(attribute, length))
            if (attribute->rta_type < 64)
                byType[attribute->rta_type] = attribute;
    }
    const rtattr* get(int type) const { return type < 64 ? byType[type] : nullptr; }
    size_t size(int type) const { return get(type) ? RTA_PAYLOAD(get(type)) : 0; }
    const void* data(int type) const { return get(type) ? RTA_DATA(get(type)) : nullptr; }
    uint32_t u32(int type) const {
        uint32_t value = 0;
        if (size(type) >= 4)
            std::memcpy(&value, data(type), 4);
        return value;
    }
};

// An address attribute (4 or 16 bytes) as a TIPAddr without zone.
TIPAddr addressOf(const Attributes& attributes, int type, int family) {
    if (family == AF_INET && attributes.size(type) == 4) {
        uint32_t v4;
        std::memcpy(&v4, attributes.data(type), 4);
        return NetUtil::IPv4ToIPAddr(v4);
    }
    if (family == AF_INET6 && attributes.size(type) == 16) {
        TIn6_addr v6;
        std::memcpy(v6.data(), attributes.data(type), 16);
        return NetUtil::IPv6ToIPAddr(v6);
    }
    return TIPAddr{};
}

template <class Header> const Header* payload(const std::vector<uint8_t>& message) {
    return static_cast<const Header*>(
        NLMSG_DATA(reinterpret_cast<const nlmsghdr*>(message.data())));
}

template <class Header> Attributes attributesOf(const std::vector<uint8_t>& message, int prefix) {
    auto* header = reinterpret_cast<const nlmsghdr*>(message.data());
    auto* first = reinterpret_cast<const rtattr*>(
        reinterpret_cast<const uint8_t*>(payload<Header>(message)) + NLMSG_ALIGN(sizeof(Header)));
    return Attributes(first,
                      static_cast<int>(header->nlmsg_len) - NLMSG_LENGTH(sizeof(Header)) - prefix);
}

NetlinkRequest makeRequest(uint16_t type, uint16_t flags, size_t headerSize) {
    NetlinkRequest request{};
    request.header.nlmsg_len = static_cast<uint32_t>(NLMSG_LENGTH(headerSize));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = static_cast<uint16_t>(NLM_F_REQUEST | flags);
    return request;
}

bool isIPv6LinkLocal(const TIn6_addr& address) {
    return address[0] == 0xFE && (address[1] & 0xC0) == 0x80;
}

// ---- neighbours -----------------------------------------------------------------------------

struct NeighbourRow {
    TIPAddr address;
    THWAddr mac;
    uint32_t interfaceIndex;
    uint16_t state;
    bool hasMac;
    int32_t ageMs;
};

constexpr uint16_t kUsableStates =
    NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT;

int readNeighbours(int family, std::vector<NeighbourRow>& rows) {
    rows.clear();
    NetlinkRequest request = makeRequest(RTM_GETNEIGH, NLM_F_DUMP, sizeof(ndmsg));
    request.neighbour.ndm_family = static_cast<uint8_t>(family);
    std::vector<std::vector<uint8_t>> replies;
    if (int error = netlinkExchange(request, replies))
        return error;
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    for (const auto& message : replies) {
        if (reinterpret_cast<const nlmsghdr*>(message.data())->nlmsg_type != RTM_NEWNEIGH)
            continue;
        const ndmsg* neighbour = payload<ndmsg>(message);
        if (neighbour->ndm_family != family)
            continue;
        Attributes attributes = attributesOf<ndmsg>(message, 0);
        NeighbourRow row{};
        row.address = addressOf(attributes, NDA_DST, family);
        if (NetUtil::IsEmptyAddr(row.address))
            continue;
        row.interfaceIndex = static_cast<uint32_t>(neighbour->ndm_ifindex);
        row.state = neighbour->ndm_state;
        row.hasMac = attributes.size(NDA_LLADDR) == 6;
        if (row.hasMac)
            std::memcpy(row.mac.Bytes.data(), attributes.data(NDA_LLADDR), 6);
        row.ageMs = 0;
        if (attributes.size(NDA_CACHEINFO) >= sizeof(nda_cacheinfo) && ticksPerSecond > 0) {
            nda_cacheinfo info;
            std::memcpy(&info, attributes.data(NDA_CACHEINFO), sizeof info);
            uint64_t ms = uint64_t(info.ndm_confirmed) * 1000 / uint64_t(ticksPerSecond);
            row.ageMs = static_cast<int32_t>(std::min<uint64_t>(ms, INT32_MAX));
        }
        rows.push_back(row);
    }
    return 0;
}

// ---- routes ---------------------------------------------------------------------------------

struct RouteAnswer {
    uint8_t type = 0;
    uint32_t interfaceIndex = 0;
    TIPAddr gateway;
    TIPAddr source;
};

int queryRoute(const TIPAddr& destination, RouteAnswer& answer) {
    answer = RouteAnswer{};
    int family = destination.AddrType == atIPv4 ? AF_INET : AF_INET6;
    NetlinkRequest request = makeRequest(RTM_GETROUTE, 0, sizeof(rtmsg));
    request.route.rtm_family = static_cast<uint8_t>(family);
    if (family == AF_INET) {
        request.route.rtm_dst_len = 32;
        addAttribute(request, RTA_DST, &destination.V4, 4);
    } else {
        request.route.rtm_dst_len = 128;
        addAttribute(request, RTA_DST, destination.V6.data(), 16);
        if (destination.ScopeId != 0)
            addAttribute(request, RTA_OIF, &destination.ScopeId, 4);
    }
    std::vector<std::vector<uint8_t>> replies;
    if (int error = netlinkExchange(request, replies))
        return error;
    if (replies.empty())
        return ENOENT;
    const rtmsg* route = payload<rtmsg>(replies[0]);
    Attributes attributes = attributesOf<rtmsg>(replies[0], 0);
    answer.type = route->rtm_type;
    answer.interfaceIndex = attributes.u32(RTA_OIF);
    answer.gateway = addressOf(attributes, RTA_GATEWAY, family);
    answer.source = addressOf(attributes, RTA_PREFSRC, family);
    for (TIPAddr* address : {&answer.gateway, &answer.source})
        if (address->AddrType == atIPv6 && isIPv6LinkLocal(address->V6))
            address->ScopeId = answer.interfaceIndex;
    return 0;
}

// Default gateways per interface index, both families.
std::vector<std::pair<uint32_t, TIPAddr>> readDefaultGateways() {
    std::vector<std::pair<uint32_t, TIPAddr>> gateways;
    for (int family : {AF_INET, AF_INET6}) {
        NetlinkRequest request = makeRequest(RTM_GETROUTE, NLM_F_DUMP, sizeof(rtmsg));
        request.route.rtm_family = static_cast<uint8_t>(family);
        std::vector<std::vector<uint8_t>> replies;
        if (netlinkExchange(request, replies) != 0)
            continue;
        for (const auto& message : replies) {
            const rtmsg* route = payload<rtmsg>(message);
            if (route->rtm_family != family || route->rtm_dst_len != 0 ||
                route->rtm_type != RTN_UNICAST)
                continue;
            Attributes attributes = attributesOf<rtmsg>(message, 0);
            uint32_t table =
                attributes.get(RTA_TABLE) ? attributes.u32(RTA_TABLE) : route->rtm_table;
            if (table != RT_TABLE_MAIN)
                continue;
            TIPAddr gateway = addressOf(attributes, RTA_GATEWAY, family);
            if (!NetUtil::IsEmptyAddr(gateway) && gateway.AddrType <= atIPv6 &&
                attributes.get(RTA_GATEWAY))
                gateways.emplace_back(attributes.u32(RTA_OIF), gateway);
        }
    }
    return gateways;
}

struct LinkInfo {
    bool hasStatistics = false;
    rtnl_link_stats64 statistics{};
    std::string alias;
};

std::vector<std::pair<uint32_t, LinkInfo>> readLinks() {
    std::vector<std::pair<uint32_t, LinkInfo>> links;
    NetlinkRequest request = makeRequest(RTM_GETLINK, NLM_F_DUMP, sizeof(ifinfomsg));
    request.link.ifi_family = AF_UNSPEC;
    std::vector<std::vector<uint8_t>> replies;
    if (netlinkExchange(request, replies) != 0)
        return links;
    for (const auto& message : replies) {
        if (reinterpret_cast<const nlmsghdr*>(message.data())->nlmsg_type != RTM_NEWLINK)
            continue;
        const ifinfomsg* link = payload<ifinfomsg>(message);
        Attributes attributes = attributesOf<ifinfomsg>(message, 0);
        LinkInfo info;
        if (attributes.size(IFLA_STATS64) >= sizeof(rtnl_link_stats64)) {
            std::memcpy(&info.statistics, attributes.data(IFLA_STATS64), sizeof info.statistics);
            info.hasStatistics = true;
        }
        if (attributes.size(IFLA_IFALIAS) > 0) {
            auto* text = static_cast<const char*>(attributes.data(IFLA_IFALIAS));
            info.alias.assign(text, strnlen(text, attributes.size(IFLA_IFALIAS)));
        }
        links.emplace_back(static_cast<uint32_t>(link->ifi_index), std::move(info));
    }
    return links;
}

uint32_t maskOf(const sockaddr* netmask) {
    if (!netmask || netmask->sa_family != AF_INET)
        return 0;
    return reinterpret_cast<const sockaddr_in*>(netmask)->sin_addr.s_addr;
}

bool fileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// ---- platform classes -----------------------------------------------------------------------

class TPlatformIfItem : public TIfItem {
public:
    // Linux keeps no record of the wireless network per adapter that we could read here.
    std::string GetNetworkHint() const override { return {}; }
};

class TPlatformIfList : public TIfList {
public:
    void Update() override;

protected:
    void LoadDnsServers() override;
    std::unique_ptr<TIfItem> NewItem() override { return std::make_unique<TPlatformIfItem>(); }
};

void applyLinkInfo(TIfItem& item, const std::vector<std::pair<uint32_t, LinkInfo>>& links) {
    for (const auto& [index, info] : links) {
        if (index != item.Index)
            continue;
        if (!info.alias.empty())
            item.DisplayName = info.alias;
        item.HasStatistics = info.hasStatistics;
        if (info.hasStatistics) {
            const rtnl_link_stats64& counters = info.statistics;
            item.InOctets = counters.rx_bytes;
            item.OutOctets = counters.tx_bytes;
            item.InUnicastPackets =
                counters.rx_packets - std::min(counters.rx_packets, counters.multicast);
            item.OutUnicastPackets = counters.tx_packets;
        }
    }
}

// Appends every IPv4 and IPv6 address of the table to the item of its interface.
void addAddresses(const ifaddrs* addresses, std::vector<std::unique_ptr<TIfItem>>& items) {
    for (const ifaddrs* entry = addresses; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr)
            continue;
        int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        // IPv4 labels ("eth0:1") belong to their interface.
        std::string name = entry->ifa_name;
        name = name.substr(0, name.find(':'));
        for (auto& item : items) {
            if (item->Name != name)
                continue;
            if (family == AF_INET) {
                item->IPv4Addresses.push_back(
                    reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
                item->IPv4Masks.push_back(maskOf(entry->ifa_netmask));
            } else {
                TIn6_addr v6;
                std::memcpy(v6.data(),
                            &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr, 16);
                item->IPv6Addresses.push_back(v6);
            }
        }
    }
}

void TPlatformIfList::Update() {
    TIfList::Update();
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
        return;
    auto links = readLinks();
    // Adapters first (the packet entries), in the system's order. Loopback and adapters without
    // a hardware address, or not running, stay out.
    for (ifaddrs* entry = addresses; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        if (!up || link->sll_halen == 0 || link->sll_hatype == ARPHRD_LOOPBACK)
            continue;
        TIfItem& item = FindOrAdd(entry->ifa_name);
        item.Index = static_cast<uint32_t>(link->sll_ifindex);
        item.DisplayName = item.Name;
        item.MAC = THWAddr{};
        std::memcpy(item.MAC.Bytes.data(), link->sll_addr, std::min<size_t>(link->sll_halen, 6));
        item.IsWireless = fileExists("/sys/class/net/" + item.Name + "/wireless") ||
                          fileExists("/sys/class/net/" + item.Name + "/phy80211");
        applyLinkInfo(item, links);
    }
    addAddresses(addresses, Items);
    freeifaddrs(addresses);
    for (const auto& [index, gateway] : readDefaultGateways())
        for (auto& item : Items)
            if (item->Index == index)
                item->Gateways.AddUnique(gateway);
}

// Linux has one list of DNS servers; every adapter gets it.
void TPlatformIfList::LoadDnsServers() {
    TIPAddrList servers = NetUtil::Linux::ReadDnsServers();
    for (auto& item : Items)
        for (TIPAddr server : servers) {
            if (server.AddrType == atIPv6 && isIPv6LinkLocal(server.V6) && server.ScopeId == 0)
                server.ScopeId = item->Index;
            item->DnsServers.AddUnique(server);
        }
}

class TPlatformRoute : public TRoute {
public:
    bool QueryBestRoute(const TIPAddr& destination, TRouteInfo& route) override {
        route = TRouteInfo{};
        if (destination.AddrType > atIPv6)
            return false;
        RouteAnswer answer;
        if (queryRoute(destination, answer) != 0)
            return false;
        if (answer.type != RTN_UNICAST && answer.type != RTN_LOCAL)
            return false;
        route.InterfaceIndex = answer.interfaceIndex;
        route.Source = answer.source;
        if (answer.type == RTN_LOCAL) {
            route.Kind = rkLocal;
            return true;
        }
        route.NextHop = answer.gateway;
        route.Kind = NetUtil::IsEmptyAddr(answer.gateway) ? rkOnLink : rkGateway;
        return true;
    }
};

class TPlatformPhysMap : public TPhysMap {
public:
    void Load() override {
        std::vector<NeighbourRow> rows;
        if (readNeighbours(Family == atIPv4 ? AF_INET : AF_INET6, rows) != 0)
            return;
        for (const NeighbourRow& row : rows) {
            if (!(row.state & kUsableStates) || !row.hasMac)
                continue;
            bool permanent = row.state & NUD_PERMANENT;
            uint8_t kind = permanent                     ? pmkPermanent
                           : (row.state & NUD_REACHABLE) ? pmkReachable
                                                         : pmkStale;
            AddItem(row.address, row.mac, row.interfaceIndex, permanent ? 0 : row.ageMs, kind);
        }
    }
};

// ---- echo -----------------------------------------------------------------------------------

constexpr char kPingPayload[] = "abcdefghijklmnopqrstuvwabcdefghi";
constexpr size_t kPayloadSize = 32;
static_assert(sizeof kPingPayload == kPayloadSize + 1);
constexpr size_t kReplyBufferSize = 4096;

std::atomic<uint16_t> g_pingSequence{1};

uint16_t internetChecksum(const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += uint32_t(data[i]) << 8 | data[i + 1];
    if (length & 1)
        sum += uint32_t(data[length - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

bool deniedErrno(int err) {
    return err == EACCES || err == EPERM;
}

// Opens an ICMP socket: a datagram one (no privilege needed where ping_group_range allows), else
// a raw one. Sets denied when both were refused for lack of rights.
int openEchoSocket(int family, bool& raw, bool& denied) {
    int protocol = family == AF_INET ? int(IPPROTO_ICMP) : int(IPPROTO_ICMPV6);
    raw = false;
    denied = false;
    int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
    if (fd >= 0)
        return fd;
    bool datagramDenied = deniedErrno(errno);
    fd = socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol);
    if (fd >= 0) {
        raw = true;
        return fd;
    }
    denied = datagramDenied && deniedErrno(errno);
    return -1;
}

struct EchoRequest {
    uint8_t bytes[8 + kPayloadSize];
};

EchoRequest makeEcho(uint8_t type, uint16_t id, uint16_t sequence, bool checksum) {
    EchoRequest request{};
    request.bytes[0] = type;
    request.bytes[4] = static_cast<uint8_t>(id >> 8);
    request.bytes[5] = static_cast<uint8_t>(id);
    request.bytes[6] = static_cast<uint8_t>(sequence >> 8);
    request.bytes[7] = static_cast<uint8_t>(sequence);
    std::memcpy(request.bytes + 8, kPingPayload, kPayloadSize);
    if (checksum) {
        uint16_t sum = internetChecksum(request.bytes, sizeof request.bytes);
        request.bytes[2] = static_cast<uint8_t>(sum >> 8);
        request.bytes[3] = static_cast<uint8_t>(sum);
    }
    return request;
}

// True when the ICMP message is the echo reply to our request.
bool isOurReply(const uint8_t* icmp, size_t length, uint8_t replyType, uint16_t id,
                uint16_t sequence, bool checkId) {
    if (length < 8 + kPayloadSize || icmp[0] != replyType || icmp[1] != 0)
        return false;
    uint16_t replyId = static_cast<uint16_t>(icmp[4] << 8 | icmp[5]);
    uint16_t replySequence = static_cast<uint16_t>(icmp[6] << 8 | icmp[7]);
    return (!checkId || replyId == id) && replySequence == sequence &&
           std::memcmp(icmp + 8, kPingPayload, kPayloadSize) == 0;
}

struct EchoTarget {
    int family;
    sockaddr_storage address;
    socklen_t length;
};

enum class ReplyCheck { Ours, Other, Failed };

// Reads one message from the echo socket: ours when it is the reply to our request (ttl set
// for IPv4), failed when the socket reports an error (an ICMP error about the target).
ReplyCheck readReply(int fd, bool raw, const EchoTarget& target, uint16_t id, uint16_t sequence,
                     int& ttl) {
    bool v4 = target.family == AF_INET;
    uint8_t buffer[kReplyBufferSize];
    alignas(cmsghdr) uint8_t control[256];
    sockaddr_storage from{};
    iovec io{buffer, sizeof buffer};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received = recvmsg(fd, &message, MSG_DONTWAIT);
    if (received < 0)
        return errno == EAGAIN || errno == EINTR ? ReplyCheck::Other : ReplyCheck::Failed;
    const uint8_t* icmp = buffer;
    auto length = static_cast<size_t>(received);
    ttl = 0;
    if (v4 && raw) {
        size_t headerLength = length < sizeof(iphdr) ? 0 : size_t(buffer[0] & 0x0F) * 4;
        if (headerLength < sizeof(iphdr) || headerLength > length)
            return ReplyCheck::Other;
        ttl = buffer[8];
        icmp += headerLength;
        length -= headerLength;
    }
    // A raw socket sees every ICMP message; only the target's count. Datagram sockets get only
    // their own replies, with an id the kernel chose.
    if (raw) {
        bool sameSender =
            v4 ? reinterpret_cast<sockaddr_in&>(from).sin_addr.s_addr ==
                     reinterpret_cast<const sockaddr_in&>(target.address).sin_addr.s_addr
               : std::memcmp(&reinterpret_cast<sockaddr_in6&>(from).sin6_addr,
                             &reinterpret_cast<const sockaddr_in6&>(target.address).sin6_addr,
                             16) == 0;
        if (!sameSender)
            return ReplyCheck::Other;
    }
    if (!isOurReply(icmp, length, v4 ? ICMP_ECHOREPLY : ICMP6_ECHO_REPLY, id, sequence, raw))
        return ReplyCheck::Other;
    if (v4 && !raw)
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL &&
                c->cmsg_len >= CMSG_LEN(sizeof(int)))
                std::memcpy(&ttl, CMSG_DATA(c), sizeof(int));
    return ReplyCheck::Ours;
}

// Sends one echo and waits for its reply until the timeout; fills the result.
void echoOver(int fd, bool raw, const EchoTarget& target, uint32_t timeout, TPingResult& result) {
    bool v4 = target.family == AF_INET;
    uint16_t id = static_cast<uint16_t>(getpid() ^ reinterpret_cast<uintptr_t>(&result));
    uint16_t sequence = g_pingSequence.fetch_add(1);
    // The kernel fills in the checksum of ICMPv6 and of datagram ICMP sockets.
    EchoRequest request = makeEcho(v4 ? ICMP_ECHO : ICMP6_ECHO_REQUEST, id, sequence, v4);
    if (v4 && !raw) {
        int on = 1;
        setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    }
    result.Status = psNoReply;
    auto start = Clock::now();
    auto deadline = start + std::chrono::milliseconds(timeout);
    if (sendto(fd, request.bytes, sizeof request.bytes, 0,
               reinterpret_cast<const sockaddr*>(&target.address), target.length) < 0)
        return;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd item{fd, POLLIN, 0};
        int ready = poll(&item, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        int ttl = 0;
        ReplyCheck check = readReply(fd, raw, target, id, sequence, ttl);
        if (check == ReplyCheck::Failed)
            return;
        if (check == ReplyCheck::Ours) {
            result.Status = psReply;
            result.RoundTripTime =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            result.TTL = v4 ? ttl : 0;
            return;
        }
    }
}

// The first link-local IPv6 address of the interface; false when it has none.
bool linkLocalAddressOf(uint32_t index, in6_addr& address) {
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = addresses; entry && !found; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET6 ||
            if_nametoindex(entry->ifa_name) != index)
            continue;
        auto* v6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
        if (IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr)) {
            address = v6->sin6_addr;
            found = true;
        }
    }
    freeifaddrs(addresses);
    return found;
}

// The interface through which the neighbour is reached, or 0.
uint32_t neighbourInterface(const TIPAddr& target, uint8_t& failure) {
    failure = nrResolved;
    RouteAnswer answer;
    if (int error = queryRoute(target, answer)) {
        failure =
            deniedErrno(error)                             ? nrAccessDenied
            : error == EOPNOTSUPP || error == EAFNOSUPPORT ? nrNotSupported
            : error == ENETUNREACH || error == EHOSTUNREACH || error == ENOENT || error == ESRCH
                ? nrNoRoute
                : nrError;
        return 0;
    }
    if (answer.type != RTN_UNICAST) {
        failure = nrNoRoute;
        return 0;
    }
    if (NetUtil::IsEmptyAddr(answer.gateway))
        return answer.interfaceIndex;
    // Routed via a gateway: only an up adapter whose own subnet holds the target will do.
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0) {
        failure = nrError;
        return 0;
    }
    uint32_t found = 0;
    int family = target.AddrType == atIPv4 ? AF_INET : AF_INET6;
    for (ifaddrs* entry = addresses; entry && found == 0; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_netmask || entry->ifa_addr->sa_family != family ||
            !(entry->ifa_flags & IFF_UP) || !(entry->ifa_flags & IFF_RUNNING) ||
            (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        uint32_t index = if_nametoindex(entry->ifa_name);
        if (index == 0 || (target.ScopeId != 0 && index != target.ScopeId))
            continue;
        TIPAddr own;
        int prefix = 0;
        if (family == AF_INET) {
            own = NetUtil::IPv4ToIPAddr(
                reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
            prefix = std::popcount(maskOf(entry->ifa_netmask));
        } else {
            TIn6_addr bytes, mask;
            std::memcpy(bytes.data(),
                        &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr, 16);
            std::memcpy(mask.data(),
                        &reinterpret_cast<const sockaddr_in6*>(entry->ifa_netmask)->sin6_addr, 16);
            own = NetUtil::IPv6ToIPAddr(bytes);
            for (uint8_t byte : mask)
                prefix += std::popcount(byte);
        }
        TIPAddr plainTarget = target;
        plainTarget.ScopeId = 0;
        if (NetUtil::SamePrefix(own, plainTarget, prefix))
            found = index;
    }
    freeifaddrs(addresses);
    if (found != 0)
        return found;
    failure = nrNoRoute;
    return 0;
}

// Makes the kernel resolve the neighbour: one datagram to the discard port on the interface.
void provokeResolution(const TIPAddr& target, uint32_t interfaceIndex) {
    int family = target.AddrType == atIPv4 ? AF_INET : AF_INET6;
    TUniqueFd fd(socket(family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
    if (!fd.valid())
        return;
    char name[IF_NAMESIZE] = {};
    if (if_indextoname(interfaceIndex, name))
        setsockopt(fd.get(), SOL_SOCKET, SO_BINDTODEVICE, name,
                   static_cast<socklen_t>(strlen(name)));
    sockaddr_storage address{};
    socklen_t length;
    if (family == AF_INET) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(9);
        v4.sin_addr.s_addr = target.V4;
        length = sizeof v4;
    } else {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(9);
        std::memcpy(&v6.sin6_addr, target.V6.data(), 16);
        v6.sin6_scope_id = target.ScopeId != 0 ? target.ScopeId : interfaceIndex;
        length = sizeof v6;
    }
    const uint8_t zero = 0;
    sendto(fd.get(), &zero, 1, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address), length);
}

// The neighbour entry's answer: resolved (mac set), failed, or not yet known.
enum class EntryState { Unknown, Resolved, Failed, Bad };

EntryState lookNeighbour(const TIPAddr& target, uint32_t interfaceIndex, THWAddr& mac) {
    std::vector<NeighbourRow> rows;
    if (readNeighbours(target.AddrType == atIPv4 ? AF_INET : AF_INET6, rows) != 0)
        return EntryState::Unknown;
    for (const NeighbourRow& row : rows) {
        bool same =
            target.AddrType == atIPv4 ? row.address.V4 == target.V4 : row.address.V6 == target.V6;
        if (!same || row.interfaceIndex != interfaceIndex)
            continue;
        if (row.state & NUD_FAILED)
            return EntryState::Failed;
        if (!(row.state & kUsableStates))
            return EntryState::Unknown;
        if (!row.hasMac || NetUtil::IsEmptyMAC(row.mac) || (row.mac.Bytes[0] & 1))
            return EntryState::Bad;
        mac = row.mac;
        return EntryState::Resolved;
    }
    return EntryState::Unknown;
}

class TPlatformPing : public TPing {
public:
    void EchoIPv4(uint32_t address, uint32_t timeout, TPingResult& result) override {
        bool raw, denied;
        TUniqueFd fd(openEchoSocket(AF_INET, raw, denied));
        if (!fd.valid()) {
            result.Status = denied ? psAccessDenied : psNotSent;
            return;
        }
        EchoTarget target{AF_INET, {}, sizeof(sockaddr_in)};
        auto& v4 = reinterpret_cast<sockaddr_in&>(target.address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = address;
        echoOver(fd.get(), raw, target, timeout, result);
    }

    void EchoIPv6(const TIn6_addr& address, uint32_t zone, uint32_t timeout,
                  TPingResult& result) override {
        in6_addr source{};
        if (zone != 0 && !linkLocalAddressOf(zone, source))
            return;
        bool raw, denied;
        TUniqueFd fd(openEchoSocket(AF_INET6, raw, denied));
        if (!fd.valid()) {
            result.Status = denied ? psAccessDenied : psNotSent;
            return;
        }
        if (zone != 0) {
            sockaddr_in6 local{};
            local.sin6_family = AF_INET6;
            local.sin6_addr = source;
            local.sin6_scope_id = zone;
            if (bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
                result.Status = psNoReply;
                return;
            }
        }
        EchoTarget target{AF_INET6, {}, sizeof(sockaddr_in6)};
        auto& v6 = reinterpret_cast<sockaddr_in6&>(target.address);
        v6.sin6_family = AF_INET6;
        std::memcpy(&v6.sin6_addr, address.data(), 16);
        v6.sin6_scope_id = zone;
        echoOver(fd.get(), raw, target, timeout, result);
    }

    bool ResolveMAC(const TIPAddr& address, uint32_t, THWAddr& mac) override {
        return ResolveNeighbour(address, 1000, mac) == nrResolved;
    }

    uint8_t ResolveNeighbour(const TIPAddr& address, uint32_t timeout, THWAddr& mac) override {
        mac = NetUtil::ZeroMAC;
        if (address.AddrType > atIPv6 || NetUtil::IsEmptyAddr(address) ||
            NetUtil::IsLoopbackAddr(address) || NetUtil::IsMulticastAddr(address) ||
            NetUtil::IsBroadcastAddr(address) ||
            (address.AddrType == atIPv6 && isIPv6LinkLocal(address.V6) && address.ScopeId == 0))
            return nrInvalidAddress;
        if (timeout == 0)
            return nrTimedOut;
        uint8_t failure;
        uint32_t interfaceIndex = neighbourInterface(address, failure);
        if (interfaceIndex == 0)
            return failure;
        // A usable entry answers at once; otherwise one datagram makes the kernel resolve it.
        THWAddr found;
        bool provoked = false;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
        auto pause = std::chrono::milliseconds(2);
        while (true) {
            EntryState state = lookNeighbour(address, interfaceIndex, found);
            if (state == EntryState::Resolved) {
                mac = found;
                return nrResolved;
            }
            if (state == EntryState::Bad)
                return nrError;
            if (state == EntryState::Failed && provoked)
                return nrTimedOut;
            if (!provoked) {
                provokeResolution(address, interfaceIndex);
                provoked = true;
            }
            if (Clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(25));
        }
        return nrTimedOut;
    }
};

} // namespace

uint32_t TIfItem::NameToIndex(const std::string& name) {
    return if_nametoindex(name.c_str());
}

std::string TIfItem::IndexToName(uint32_t index) {
    char name[256] = {};
    if (!if_indextoname(index, name))
        return {};
    return name;
}

namespace NetUtil {

std::unique_ptr<TIfList> CreateIfList() {
    auto list = std::make_unique<TPlatformIfList>();
    list->Update();
    return list;
}

std::unique_ptr<TRoute> CreateRoute() {
    return std::make_unique<TPlatformRoute>();
}
std::unique_ptr<TPhysMap> CreatePhysMap() {
    return std::make_unique<TPlatformPhysMap>();
}
std::unique_ptr<TPing> CreatePing() {
    return std::make_unique<TPlatformPing>();
}

namespace Linux {

TIPAddrList ParseResolvConf(const std::string& text) {
    TIPAddrList servers;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword, value;
        if (!(words >> keyword >> value) || keyword != "nameserver")
            continue;
        TIPAddr server;
        if (!TryStrToIPAddr(value, server) || IsEmptyAddr(server))
            continue;
        if (server.AddrType == atIPv6) {
            static const TIn6_addr kSiteLocalDefault = {0xfe, 0xc0, 0, 0, 0, 0, 0xff, 0xff};
            if (std::equal(server.V6.begin(), server.V6.begin() + 15, kSiteLocalDefault.begin()) &&
                server.V6[15] >= 1 && server.V6[15] <= 3)
                continue;
            if (!isIPv6LinkLocal(server.V6))
                server.ScopeId = 0;
        }
        servers.AddUnique(server);
    }
    return servers;
}

static bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

TIPAddrList ReadDnsServers(const std::string& path, const std::string& upstream) {
    std::string text;
    if (!readText(path, text))
        return {};
    TIPAddrList servers = ParseResolvConf(text);
    bool onlyStub = !servers.empty();
    for (const TIPAddr& server : servers)
        onlyStub = onlyStub && server == ParseIPAddr("127.0.0.53");
    std::string upstreamText;
    if (onlyStub && readText(upstream, upstreamText))
        return ParseResolvConf(upstreamText);
    return servers;
}

} // namespace Linux

} // namespace NetUtil
