#pragma once
// A dnsmasq name server on 127.0.0.1 at a free port (UDP and TCP), answering only from the
// hosts file and records the test gives it: no upstream, NXDOMAIN inside the local zones.

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

class TDnsmasqPeer {
public:
    TDnsmasqPeer() = default;
    ~TDnsmasqPeer() { Stop(); }
    TDnsmasqPeer(const TDnsmasqPeer&) = delete;
    TDnsmasqPeer& operator=(const TDnsmasqPeer&) = delete;

    // hosts: lines of a hosts file ("198.18.10.3 h3.lab.test"), which give forward and PTR
    // answers; configLines: extra dnsmasq options ("txt-record=...", "local=/zone/"). Waits
    // until readyName resolves (a name from hosts). False with Error set when it did not start.
    bool Start(const std::vector<std::string>& hosts, const std::vector<std::string>& configLines,
               const std::string& readyName);
    // Stops the server by its PID; harmless when not running.
    void Stop();

    uint16_t Port() const { return m_port; }
    std::string Error;

private:
    TTempDir m_dir;
    TChildProcess m_process;
    uint16_t m_port = 0;
};

} // namespace TestSupport
