#pragma once
// A private test LAN of network namespaces: hosts <prefix>h1..hN, each with eth0 at
// 198.18.<subnet>.N/24 (MAC 02:42:c6:12:<subnet>:N) on one bridge in <prefix>sw. Nothing is
// made in the root namespace, so its addresses are reachable only from inside. Needs root.
//
// Processes for a host start through ExecArgv (ip netns exec keeps the PID, so stop them by
// PID before the LAN goes); RunInside runs test code in a forked child inside a host.

#include "TestSupport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

class TNetnsLan {
public:
    TNetnsLan() = default;
    ~TNetnsLan() { Stop(); }
    TNetnsLan(const TNetnsLan&) = delete;
    TNetnsLan& operator=(const TNetnsLan&) = delete;

    // False with Error set when not root or when a step fails (whatever was made is removed).
    bool Start(int hosts, uint8_t subnet = 10);
    // Deletes the namespaces; harmless when not started.
    void Stop();

    std::string Namespace(int host) const { return m_prefix + "h" + std::to_string(host); }
    std::string Address(int host) const;
    std::vector<std::string> ExecArgv(int host, const std::vector<std::string>& argv) const;
    // Runs ip with the arguments ("-n", Namespace(2), "addr", ...); false, with Error set, when
    // it fails.
    bool Ip(const std::vector<std::string>& args);
    // Runs the function in a child process that entered the host's network namespace and
    // returns what it returned; "error: ..." when the child could not enter or did not finish.
    // With resolvConf set, the child sees that file as /etc/resolv.conf (in a mount namespace
    // of its own), so that name lookups stay inside the LAN.
    std::string RunInside(int host, const std::function<std::string()>& body, int timeoutMs = 30000,
                          const std::string& resolvConf = {}) const;

    std::string Error;

private:
    bool run(const std::vector<std::string>& argv);

    std::string m_prefix;
    int m_hosts = 0;
    uint8_t m_subnet = 10;
    bool m_started = false;
};

} // namespace TestSupport
