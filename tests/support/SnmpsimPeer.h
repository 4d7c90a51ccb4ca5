#pragma once
// An snmpsim agent on 127.0.0.1 at a free port, serving .snmprec files from a private folder.
// The community (and SNMPv3 context) is the file name without ".snmprec".

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class TSnmpsimPeer {
public:
    TSnmpsimPeer() = default;
    ~TSnmpsimPeer() { Stop(); }
    TSnmpsimPeer(const TSnmpsimPeer&) = delete;
    TSnmpsimPeer& operator=(const TSnmpsimPeer&) = delete;

    // Copies the files, adds the (name, existing file name) links (such as "vlan-10" for
    // "public@10", or the empty-context name "1.3.6.1.6.1.1.0"), starts snmpsimd with the
    // extra arguments (v3 users) and waits until readyCommunity answers a v2c get of
    // sysUpTime.0 (skipped when empty). False with Error set when it did not come up.
    bool Start(const std::vector<std::string>& files,
               const std::vector<std::pair<std::string, std::string>>& links = {},
               const std::vector<std::string>& extraArgs = {},
               const std::string& readyCommunity = {});
    // Writes a data file into the data folder before Start (generated fixtures).
    void AddFile(const std::string& name, const std::string& contents);
    // Stops the agent by its PID; harmless when not running.
    void Stop();

    uint16_t Port() const { return m_port; }
    pid_t Pid() const { return m_process.Pid(); }
    const std::string& DataDir() const { return m_dataDir; }
    std::string Error;

    // Runs a net-snmp client tool (snmpget, snmpbulkwalk, ...) with a private configuration
    // and numeric output; returns its exit status and stdout.
    int RunNetSnmp(const std::string& tool, const std::vector<std::string>& args,
                   std::string* out) const;
    // "127.0.0.1:port" for net-snmp client tools.
    std::string Target() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    void prepare();

    TTempDir m_dir;
    std::string m_dataDir;
    TChildProcess m_process;
    uint16_t m_port = 0;
};

} // namespace TestSupport
