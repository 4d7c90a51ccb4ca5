#include "SnmpFakeAgent.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

static int bindLoopback(const char* address, uint16_t& port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, address, &addr.sin_addr);
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("fake agent cannot bind");
    port = ntohs(addr.sin_port);
    return fd;
}

TFakeAgent::TFakeAgent(Responder responder) : m_responder(std::move(responder)) {
    m_fd = bindLoopback("127.0.0.1", m_port);
    uint16_t otherPort = 0;
    m_otherFd = bindLoopback("127.0.0.2", otherPort);
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

TFakeAgent::~TFakeAgent() {
    m_thread.request_stop();
    m_thread.join();
    close(m_fd);
    close(m_otherFd);
}

std::vector<TCorvaneSnmpMessage> TFakeAgent::Requests() {
    std::scoped_lock lock(m_lock);
    return m_requests;
}

void TFakeAgent::run(std::stop_token stop) {
    std::vector<uint8_t> buffer(65535);
    while (!stop.stop_requested()) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 10) != 1)
            continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = recvfrom(m_fd, buffer.data(), buffer.size(), 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n <= 0)
            continue;
        TCorvaneSnmpMessage request;
        request.Decode(buffer.data(), size_t(n));
        {
            std::scoped_lock lock(m_lock);
            m_requests.push_back(request);
        }
        for (const TFakeReply& reply : m_responder(request))
            sendto(reply.FromOtherAddress ? m_otherFd : m_fd, reply.Bytes.data(),
                   reply.Bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
}

TBytes TFakeAgent::Response(const TCorvaneSnmpMessage& request,
                            const TCorvaneSnmpVarBindArray& varBinds, int32_t errorStatus,
                            int32_t errorIndex) {
    TCorvaneSnmpMessage reply;
    reply.Version = request.Version;
    reply.Community = request.Community;
    reply.PduType = pduResponse;
    reply.RequestId = request.RequestId;
    reply.ErrorStatus = errorStatus;
    reply.ErrorIndex = errorIndex;
    reply.VarBinds = varBinds;
    return reply.Encode();
}

bool TOidLess::operator()(const std::string& a, const std::string& b) const {
    return Corvane::Snmp::Protocol::CompareOid(a, b) < 0;
}

void TFakeMib::Set(const std::string& oid, uint8_t type, const TBytes& value) {
    m_values[oid] = TCorvaneSnmpVarBind{oid, type, value};
}

void TFakeMib::SetInteger(const std::string& oid, int64_t value) {
    TSnmpWriter w;
    w.WriteInteger(kSnmpTagInteger, value);
    TBytes bytes = w.GetBytes();
    Set(oid, kSnmpTagInteger, TBytes(bytes.begin() + 2, bytes.end()));
}

std::vector<TFakeReply> TFakeMib::Answer(const TCorvaneSnmpMessage& request) {
    TCorvaneSnmpVarBindArray out;
    auto next = [&](const std::string& oid, TCorvaneSnmpVarBind& vb) {
        if (!RepeatAt.empty() && oid == RepeatAt) {
            vb = m_values.count(oid) ? m_values[oid] : TCorvaneSnmpVarBind{oid, 0x05, {}};
            return true;
        }
        auto it = m_values.upper_bound(oid);
        if (it == m_values.end())
            return false;
        vb = it->second;
        return true;
    };
    const auto& asked = request.VarBinds;
    if (request.PduType == pduGet) {
        for (const auto& a : asked) {
            auto it = m_values.find(a.Oid);
            out.push_back(it != m_values.end() ? it->second
                                               : TCorvaneSnmpVarBind{a.Oid, 0x80, {}});
        }
        return {{TFakeAgent::Response(request, out)}};
    }
    if (request.PduType == pduGetNext) {
        for (size_t i = 0; i < asked.size(); ++i) {
            TCorvaneSnmpVarBind vb;
            if (next(asked[i].Oid, vb)) {
                out.push_back(vb);
            } else if (request.Version == svV1) {
                return {{TFakeAgent::Response(request, asked, 2, int32_t(i + 1))}};
            } else {
                out.push_back({asked[i].Oid, kSnmpTagEndOfMibView, {}});
            }
        }
        return {{TFakeAgent::Response(request, out)}};
    }
    if (request.PduType == pduGetBulk) {
        if (IgnoreBulk)
            return {};
        std::vector<std::string> current;
        for (const auto& a : asked)
            current.push_back(a.Oid);
        for (int32_t r = 0; r < request.ErrorIndex; ++r) {
            for (auto& oid : current) {
                TCorvaneSnmpVarBind vb;
                if (!next(oid, vb))
                    vb = {oid, kSnmpTagEndOfMibView, {}};
                oid = vb.Oid;
                out.push_back(vb);
            }
        }
        if (TooBigAbove != 0 && out.size() > TooBigAbove)
            return {{TFakeAgent::Response(request, {}, 1, 0)}};
        return {{TFakeAgent::Response(request, out)}};
    }
    return {};
}
