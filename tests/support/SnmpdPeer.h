#pragma once
// net-snmp snmpd on 127.0.0.1 at a free port with a private configuration, and a raw readiness
// probe for any SNMP agent.

#include "TestSupport.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// True when a v2c GetRequest for sysUpTime.0 with the community gets any reply in time.
bool SnmpAnswers(uint16_t port, const std::string& community,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(200));

// Runs a net-snmp client tool (snmpget, snmpbulkwalk, ...) with a private configuration that
// loads no MIBs and writes nothing outside its folder; returns the exit status, stdout in *out.
int RunNetSnmpTool(const std::vector<std::string>& argv, std::string* out = nullptr);
// The same with the configuration in configDir (its snmp.conf and persist folder).
int RunNetSnmpTool(const std::string& configDir, const std::vector<std::string>& argv,
                   std::string* out);

// snmpd in the foreground. "@DIR@" in the configuration becomes the peer's folder; the
// persistent folder lives as long as the object, so each restart raises engineBoots.
class TSnmpdPeer {
public:
    TSnmpdPeer() = default;
    ~TSnmpdPeer() { Stop(); }
    TSnmpdPeer(const TSnmpdPeer&) = delete;
    TSnmpdPeer& operator=(const TSnmpdPeer&) = delete;

    // Starts on the given port, else again on the port of the last start, else on a free one,
    // and waits until the community answers. Throws std::runtime_error with the log when it
    // does not come up.
    void Start(const std::string& configText, const std::string& readyCommunity = "public",
               uint16_t port = 0);
    // Stops it by its PID; harmless when not running.
    void Stop() { m_process.Stop(); }

    uint16_t Port() const { return m_port; }
    pid_t Pid() const { return m_process.Pid(); }
    const std::string& Dir() const { return m_dir.Path(); }
    std::string LogText() const;

private:
    TTempDir m_dir;
    uint16_t m_port = 0;
    TChildProcess m_process;
};

} // namespace TestSupport
