// A hostile SNMP v1/v2c agent for the console's tests. The community picks the device:
//   texts   - a switch whose names, aliases and neighbours hold terminal escapes, spreadsheet
//             formulas, broken UTF-8 and 3,000-byte names;
//   hostile - the same switch, whose VLAN membership table (read after the forwarding and
//             neighbour tables) never ends and comes 1,000 rows a reply;
//   slow    - the same, the table coming slowly;
//   bulky   - the same, each cell of the endless table a 1,000-byte text;
//   router  - a router whose address table holds a row with a ten-byte IPv6 address.
// Usage: velmora_hostile_agent ADDRESS PORT STATE_DIR. It writes its port to STATE_DIR/ready
// once it listens (PORT 0 picks a free one) and STATE_DIR/endless when an endless table is first
// asked, and runs until killed.

#include "Corvane.Snmp.Protocol.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Corvane::Snmp::Protocol::CompareOid;

struct TOidLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return CompareOid(a, b) < 0;
    }
};

using TMib = std::map<std::string, TCorvaneSnmpVarBind, TOidLess>;

TBytes integerBytes(int64_t value) {
    TSnmpWriter w;
    w.WriteInteger(kSnmpTagInteger, value);
    const TBytes bytes = w.GetBytes();
    return TBytes(bytes.begin() + 2, bytes.end());
}

void setInteger(TMib& mib, const std::string& oid, int64_t value) {
    mib[oid] = {oid, kSnmpTagInteger, integerBytes(value)};
}

void setText(TMib& mib, const std::string& oid, const std::string& text) {
    mib[oid] = {oid, kSnmpTagOctetString, TBytes(text.begin(), text.end())};
}

std::string macArcs(uint64_t mac) {
    std::string arcs;
    for (int shift = 40; shift >= 0; shift -= 8)
        arcs += "." + std::to_string((mac >> shift) & 0xFF);
    return arcs;
}

TBytes macBytes(uint64_t mac) {
    TBytes bytes;
    for (int shift = 40; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(mac >> shift));
    return bytes;
}

// The switch: four Ethernet ports, one learned MAC each, an LLDP neighbour on port 1.
TMib switchMib() {
    TMib mib;
    mib["1.3.6.1.2.1.1.3.0"] = {"1.3.6.1.2.1.1.3.0", kSnmpTagTimeTicks, {0x01, 0x00, 0x00}};
    setText(mib, "1.3.6.1.2.1.1.1.0", "evil\x1b[2J\x1b]0;owned\x07 switch");
    setText(mib, "1.3.6.1.2.1.1.5.0", "=cmd|' /C calc'!A0");
    const std::string names[] = {
        "Gi0/1\x1b[31m\x07\r\nforged line",
        "=cmd|' /C calc'!A0",
        "port\xff\xfe\xc3",
        std::string(3000, 'N'),
    };
    const std::string aliases[] = {
        "@SUM(1+1)*cmd|' /C calc'!A0",
        "+1+1",
        "-2+3\x9b" "31m",
        "\tHYPERLINK",
    };
    for (int port = 1; port <= 4; ++port) {
        const std::string i = "." + std::to_string(port);
        setInteger(mib, "1.3.6.1.2.1.2.2.1.1" + i, port);
        setText(mib, "1.3.6.1.2.1.2.2.1.2" + i, names[port - 1]);
        setInteger(mib, "1.3.6.1.2.1.2.2.1.3" + i, 6);
        mib["1.3.6.1.2.1.2.2.1.5" + i] = {"1.3.6.1.2.1.2.2.1.5" + i, kSnmpTagGauge32,
                                          integerBytes(1000000000)};
        setInteger(mib, "1.3.6.1.2.1.2.2.1.7" + i, 1);
        setInteger(mib, "1.3.6.1.2.1.2.2.1.8" + i, 1);
        setText(mib, "1.3.6.1.2.1.31.1.1.1.18" + i, aliases[port - 1]);
        setInteger(mib, "1.3.6.1.2.1.17.1.4.1.1" + i, port);
        setInteger(mib, "1.3.6.1.2.1.17.1.4.1.2" + i, port);
        const uint64_t mac = 0x020000000000ull + uint64_t(port);
        setInteger(mib, "1.3.6.1.2.1.17.4.3.1.2" + macArcs(mac), port);
        setInteger(mib, "1.3.6.1.2.1.17.4.3.1.3" + macArcs(mac), 3);
    }
    const std::string lldp = "1.0.8802.1.1.2.1.4.1.1";
    const std::string row = ".0.1.1";
    setInteger(mib, lldp + ".4" + row, 4);
    mib[lldp + ".5" + row] = {lldp + ".5" + row, kSnmpTagOctetString, macBytes(0x02AA00000001)};
    setInteger(mib, lldp + ".6" + row, 5);
    setText(mib, lldp + ".7" + row, "\x1b]8;;http://x\x07link\x1b]8;;\x07");
    setText(mib, lldp + ".8" + row, "=HYPERLINK(\"http://x\",\"y\")");
    setText(mib, lldp + ".9" + row, "@evil\r\nname");
    setText(mib, lldp + ".10" + row, std::string(3000, 'D'));
    return mib;
}

// The router: two good address rows and one whose IPv6 address has ten bytes.
TMib routerMib() {
    TMib mib;
    mib["1.3.6.1.2.1.1.3.0"] = {"1.3.6.1.2.1.1.3.0", kSnmpTagTimeTicks, {0x01}};
    const std::string column = "1.3.6.1.2.1.4.35.1.4";
    mib[column + ".1.1.4.10.0.0.1"] = {column + ".1.1.4.10.0.0.1", kSnmpTagOctetString,
                                       macBytes(0x020000000001)};
    const std::string bad = column + ".1.2.10.27.91.50.74.27.93.48.59.7.0";
    mib[bad] = {bad, kSnmpTagOctetString, macBytes(0x020000000002)};
    mib[column + ".1.1.4.10.0.0.2"] = {column + ".1.1.4.10.0.0.2", kSnmpTagOctetString,
                                       macBytes(0x020000000002)};
    return mib;
}

// A table without end: rows numbered from 1 under each of its columns, every cell an INTEGER
// or, with a text size, an OCTET STRING of that many bytes.
struct TEndless {
    std::string Entry; // empty: none
    size_t TextSize = 0;
};

bool endlessNext(const TEndless& endless, const std::string& oid, TCorvaneSnmpVarBind& next) {
    const std::string prefix = endless.Entry + ".";
    if (endless.Entry.empty() || !oid.starts_with(prefix))
        return false;
    const std::string rest = oid.substr(prefix.size());
    const size_t dot = rest.find('.');
    const std::string column = rest.substr(0, dot);
    const uint64_t row = dot == std::string::npos ? 1 : std::stoull(rest.substr(dot + 1)) + 1;
    next.Oid = prefix + column + "." + std::to_string(row);
    if (endless.TextSize != 0) {
        next.ValueType = kSnmpTagOctetString;
        next.Value = TBytes(endless.TextSize, uint8_t('a' + row % 26));
        return true;
    }
    next.ValueType = kSnmpTagInteger;
    next.Value = integerBytes(int64_t(row % 4) + 1);
    return true;
}

class TAgent {
public:
    TAgent(int fd, std::string stateDir) : m_fd(fd), m_stateDir(std::move(stateDir)) {
        m_switch = switchMib();
        m_router = routerMib();
    }

    void Run() {
        std::vector<uint8_t> buffer(65535);
        for (;;) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = recvfrom(m_fd, buffer.data(), buffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n <= 0)
                continue;
            TCorvaneSnmpMessage request;
            if (request.Decode(buffer.data(), size_t(n)) != sdeNone)
                continue;
            TBytes reply;
            if (!answer(request, reply))
                continue;
            sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                   fromLength);
        }
    }

private:
    bool answer(const TCorvaneSnmpMessage& request, TBytes& reply) {
        const TMib* mib = nullptr;
        TEndless endless;
        size_t bulkFloor = 0;
        bool slow = false;
        if (request.Community == "router") {
            mib = &m_router;
        } else if (request.Community == "texts") {
            mib = &m_switch;
        } else if (request.Community == "hostile") {
            mib = &m_switch;
            endless.Entry = "1.3.6.1.4.1.9.9.68.1.2.2.1"; // vmMembershipTable
            bulkFloor = 1000;
        } else if (request.Community == "bulky") {
            mib = &m_switch;
            endless.Entry = "1.3.6.1.4.1.9.9.68.1.2.2.1";
            endless.TextSize = 1000;
        } else if (request.Community == "slow") {
            mib = &m_switch;
            endless.Entry = "1.3.6.1.4.1.9.9.68.1.2.2.1";
            slow = true;
        } else {
            return false;
        }
        bool servedEndless = false;
        auto next = [&](const std::string& oid, TCorvaneSnmpVarBind& vb) {
            if (endlessNext(endless, oid, vb)) {
                servedEndless = true;
                return;
            }
            auto it = mib->upper_bound(oid);
            if (it == mib->end())
                vb = {oid, kSnmpTagEndOfMibView, {}};
            else
                vb = it->second;
        };
        TCorvaneSnmpMessage out;
        out.Version = request.Version;
        out.Community = request.Community;
        out.PduType = pduResponse;
        out.RequestId = request.RequestId;
        if (request.PduType == pduGet) {
            for (const auto& asked : request.VarBinds) {
                auto it = mib->find(asked.Oid);
                out.VarBinds.push_back(it != mib->end()
                                           ? it->second
                                           : TCorvaneSnmpVarBind{asked.Oid, 0x80, {}});
            }
        } else if (request.PduType == pduGetNext) {
            for (const auto& asked : request.VarBinds) {
                TCorvaneSnmpVarBind vb;
                next(asked.Oid, vb);
                out.VarBinds.push_back(vb);
            }
        } else if (request.PduType == pduGetBulk) {
            std::vector<std::string> current;
            for (const auto& asked : request.VarBinds)
                current.push_back(asked.Oid);
            const size_t wanted = std::max<size_t>(size_t(std::max(request.ErrorIndex, 1)),
                                                   bulkFloor / std::max<size_t>(current.size(), 1));
            size_t bytes = 0;
            for (size_t r = 0; r < wanted && bytes < 50000; ++r) {
                for (auto& oid : current) {
                    TCorvaneSnmpVarBind vb;
                    next(oid, vb);
                    oid = vb.Oid;
                    bytes += vb.Oid.size() + vb.Value.size() + 8;
                    out.VarBinds.push_back(vb);
                }
            }
        } else {
            return false;
        }
        if (servedEndless) {
            markEndless();
            if (slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        reply = out.Encode();
        return true;
    }

    void markEndless() {
        if (m_marked)
            return;
        m_marked = true;
        std::ofstream(m_stateDir + "/endless") << "asked\n";
    }

    int m_fd;
    std::string m_stateDir;
    TMib m_switch, m_router;
    bool m_marked = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ADDRESS PORT STATE_DIR\n", argv[0]);
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(std::stoi(argv[2])));
    if (fd < 0 || inet_pton(AF_INET, argv[1], &address.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("velmora_hostile_agent: bind");
        return 1;
    }
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("velmora_hostile_agent: getsockname");
        return 1;
    }
    // Renamed into place, so that whoever sees the file reads the whole port.
    const std::string ready = std::string(argv[3]) + "/ready";
    std::ofstream(ready + ".part") << ntohs(address.sin_port) << "\n";
    std::rename((ready + ".part").c_str(), ready.c_str());
    TAgent(fd, argv[3]).Run();
}
