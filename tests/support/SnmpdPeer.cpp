#include "SnmpdPeer.h"

#include <filesystem>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// A v2c GetRequest for sysUpTime.0 (request-id 1) with the community.
std::string probeDatagram(const std::string& community) {
    const std::string pdu("\xA0\x19\x02\x01\x01\x02\x01\x00\x02\x01\x00\x30\x0E\x30\x0C\x06\x08"
                          "\x2B\x06\x01\x02\x01\x01\x03\x00\x05\x00",
                          27);
    std::string body = std::string("\x02\x01\x01\x04", 4) + char(community.size()) + community + pdu;
    return std::string(1, '\x30') + char(body.size()) + body;
}

std::string logOf(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? ReadFile(path) : std::string();
}

} // namespace

bool SnmpAnswers(uint16_t port, const std::string& community, std::chrono::milliseconds timeout) {
    if (community.size() > 90)
        throw std::invalid_argument("community too long for the readiness probe");
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    std::string datagram = probeDatagram(community);
    bool answered = false;
    if (sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&addr),
               sizeof addr) == ssize_t(datagram.size())) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(timeout.count())) == 1) {
            char buf[2048];
            answered = recv(fd, buf, sizeof buf, 0) > 0;
        }
    }
    close(fd);
    return answered;
}

int RunNetSnmpTool(const std::vector<std::string>& argv, std::string* out) {
    static TTempDir config; // one private client configuration per test process
    static bool written = false;
    if (!written) {
        WriteFile(config.File("snmp.conf"), "mibs :\n");
        written = true;
    }
    return RunNetSnmpTool(config.Path(), argv, out);
}

int RunNetSnmpTool(const std::string& configDir, const std::vector<std::string>& argv,
                   std::string* out) {
    std::vector<std::string> full = {"env", "SNMPCONFPATH=" + configDir,
                                     "SNMP_PERSISTENT_DIR=" + configDir + "/persist", "MIBS="};
    full.insert(full.end(), argv.begin(), argv.end());
    return RunCommand(full, out);
}

// ---- snmpd

void TSnmpdPeer::Start(const std::string& configText, const std::string& readyCommunity,
                       uint16_t port) {
    std::string config = configText;
    for (size_t at = config.find("@DIR@"); at != std::string::npos; at = config.find("@DIR@"))
        config.replace(at, 5, m_dir.Path());
    std::filesystem::create_directories(m_dir.File("persist"));
    WriteFile(m_dir.File("snmpd.conf"), config);
    if (port != 0)
        m_port = port;
    const bool keepPort = m_port != 0; // a restart stays where clients expect it
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!keepPort && (attempt > 0 || m_port == 0))
            m_port = FreeUdpPort();
        // -C reads no other configuration, the persistent one included: name it, so that
        // engineBoots counts restarts.
        m_process = TChildProcess({"snmpd", "-f", "-C", "-c",
                                   m_dir.File("snmpd.conf") + "," + m_dir.File("persist/snmpd.conf"),
                                   "-Lf",
                                   m_dir.File("log.txt"), "-p", m_dir.File("snmpd.pid"),
                                   "udp:127.0.0.1:" + std::to_string(m_port)},
                                  m_dir.File("out.txt"),
                                  {"SNMP_PERSISTENT_DIR=" + m_dir.File("persist"), "MIBS="});
        if (WaitUntil([&] { return !m_process.Running() || SnmpAnswers(m_port, readyCommunity); },
                      std::chrono::milliseconds(20000)) &&
            m_process.Running())
            return;
        m_process.Stop();
    }
    throw std::runtime_error("snmpd did not start: " + LogText());
}

std::string TSnmpdPeer::LogText() const {
    return logOf(m_dir.File("log.txt")) + logOf(m_dir.File("out.txt"));
}

} // namespace TestSupport
