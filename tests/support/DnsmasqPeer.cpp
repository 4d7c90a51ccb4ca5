#include "DnsmasqPeer.h"

namespace TestSupport {

bool TDnsmasqPeer::Start(const std::vector<std::string>& hosts,
                         const std::vector<std::string>& configLines,
                         const std::string& readyName) {
    std::string hostsText;
    for (const auto& line : hosts)
        hostsText += line + "\n";
    WriteFile(m_dir.File("hosts"), hostsText);
    // Answers come only from the files given here: no upstream, no /etc/hosts, and dnsmasq
    // stays root (dnsmasq-base has no user of its own).
    std::string config = "keep-in-foreground\nlisten-address=127.0.0.1\nbind-interfaces\n"
                         "no-resolv\nno-hosts\nno-poll\nno-negcache\nuser=root\npid-file=\n"
                         "log-queries\nbogus-priv\n";
    for (const auto& line : configLines)
        config += line + "\n";
    WriteFile(m_dir.File("dnsmasq.conf"), config);

    const std::string dnsmasq = FindProgram("dnsmasq");
    const std::string dig = FindProgram("dig");
    if (dnsmasq.empty() || dig.empty()) {
        Error = "dnsmasq or dig not found (scripts/install-deps installs them)";
        return false;
    }
    // A port found free can be taken before dnsmasq binds it: try a few.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = FreeUdpPort();
        m_process = TChildProcess({dnsmasq, "--conf-file=" + m_dir.File("dnsmasq.conf"),
                                   "--port=" + std::to_string(m_port),
                                   "--addn-hosts=" + m_dir.File("hosts"),
                                   "--log-facility=" + m_dir.File("log.txt")},
                                  m_dir.File("out.txt"));
        bool up = WaitUntil(
            [&] {
                if (!m_process.Running())
                    return true;
                std::string out;
                RunCommand({dig, "-p", std::to_string(m_port), "@127.0.0.1", "+time=1", "+tries=1",
                            "+short", readyName},
                           &out);
                return !out.empty();
            },
            std::chrono::milliseconds(5000));
        if (up && m_process.Running())
            return true;
        m_process.Stop();
    }
    Error = "dnsmasq did not start: " + ReadFile(m_dir.File("out.txt"));
    return false;
}

void TDnsmasqPeer::Stop() {
    if (m_process.Pid() > 0)
        m_process.Stop();
}

} // namespace TestSupport
