// SNMP peers for tests: snmpsimd and net-snmp snmpd on 127.0.0.1, and the net-snmp tools.

#include "TestSupport.h"

#include <filesystem>
#include <stdexcept>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// Daemons that drop to nobody must traverse the folder and read the files in it.
void openUp(const std::string& dir) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    chmod(dir.c_str(), 0755);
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
    std::vector<std::string> full = {"env", "SNMPCONFPATH=" + config.Path(),
                                     "SNMP_PERSISTENT_DIR=" + config.Path() + "/persist",
                                     "MIBS="};
    full.insert(full.end(), argv.begin(), argv.end());
    return RunCommand(full, out);
}

// ---- snmpsim

TSnmpSimPeer::TSnmpSimPeer() {
    std::filesystem::create_directories(m_dir.File("data"));
    std::filesystem::create_directories(m_dir.File("cache"));
}

TSnmpSimPeer::~TSnmpSimPeer() { Stop(); }

void TSnmpSimPeer::AddFile(const std::string& path, const std::string& community) {
    std::string name = community.empty() ? std::filesystem::path(path).stem().string() : community;
    std::filesystem::copy_file(path, m_dir.File("data/" + name + ".snmprec"),
                               std::filesystem::copy_options::overwrite_existing);
    if (m_firstCommunity.empty())
        m_firstCommunity = name;
}

void TSnmpSimPeer::AddData(const std::string& community, const std::string& lines) {
    WriteFile(m_dir.File("data/" + community + ".snmprec"), lines);
    if (m_firstCommunity.empty())
        m_firstCommunity = community;
}

void TSnmpSimPeer::AddAlias(const std::string& community, const std::string& alias) {
    std::filesystem::create_symlink(community + ".snmprec",
                                    m_dir.File("data/" + alias + ".snmprec"));
}

void TSnmpSimPeer::Start(const std::vector<std::string>& extraArgs, const std::string& engineId) {
    if (m_firstCommunity.empty())
        throw std::logic_error("snmpsim needs data before it starts");
    openUp(m_dir.Path());
    std::vector<std::string> argv = {"snmpsimd",
                                     "--data-dir=" + m_dir.File("data"),
                                     "--cache-dir=" + m_dir.File("cache"),
                                     "--v3-engine-id=" + engineId};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    if (geteuid() == 0) {
        // As root it must drop privileges, and nobody must be able to write its cache.
        const passwd* nobody = getpwnam("nobody");
        const group* nogroup = getgrnam("nogroup");
        if (nobody && nogroup &&
            chown(m_dir.File("cache").c_str(), nobody->pw_uid, nogroup->gr_gid) != 0)
            throw std::runtime_error("cannot hand the snmpsim cache to nobody");
        argv.push_back("--process-user=nobody");
        argv.push_back("--process-group=nogroup");
    }
    argv.push_back("--logging-method=null");
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = FreeUdpPort();
        std::vector<std::string> withPort = argv;
        withPort.push_back("--agent-udpv4-endpoint=127.0.0.1:" + std::to_string(m_port));
        m_process = TChildProcess(withPort, m_dir.File("out.txt"));
        if (WaitUntil([&] { return !m_process.Running() || SnmpAnswers(m_port, m_firstCommunity); },
                      std::chrono::milliseconds(20000)) &&
            m_process.Running())
            return;
        m_process.Stop();
    }
    throw std::runtime_error("snmpsimd did not start: " + LogText());
}

void TSnmpSimPeer::Stop() { m_process.Stop(); }

std::string TSnmpSimPeer::LogText() const { return logOf(m_dir.File("out.txt")); }

// ---- snmpd

TSnmpdPeer::~TSnmpdPeer() { Stop(); }

void TSnmpdPeer::Start(const std::string& configText, const std::string& readyCommunity) {
    std::string config = configText;
    for (size_t at = config.find("@DIR@"); at != std::string::npos; at = config.find("@DIR@"))
        config.replace(at, 5, m_dir.Path());
    std::filesystem::create_directories(m_dir.File("persist"));
    WriteFile(m_dir.File("snmpd.conf"), config);
    bool keepPort = m_port != 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!keepPort || attempt > 0)
            m_port = FreeUdpPort();
        m_process = TChildProcess({"snmpd", "-f", "-C", "-c", m_dir.File("snmpd.conf"), "-Lf",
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

void TSnmpdPeer::Stop() { m_process.Stop(); }

std::string TSnmpdPeer::LogText() const {
    return logOf(m_dir.File("log.txt")) + logOf(m_dir.File("out.txt"));
}

} // namespace TestSupport
