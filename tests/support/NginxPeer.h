#pragma once
// A private nginx on 127.0.0.1 at free ports, configured by the test's own server blocks and
// the tests' own OpenSSL configuration; the access log records "$connection $request $status"
// per request.

#include "TestSupport.h"

#include <cstdint>
#include <string>

namespace TestSupport {

class TNginxPeer {
public:
    TNginxPeer() = default;
    ~TNginxPeer() { Stop(); }
    TNginxPeer(const TNginxPeer&) = delete;
    TNginxPeer& operator=(const TNginxPeer&) = delete;

    // servers: "server { ... }" blocks inside the http block, where @PORT0@ to @PORT3@ (free
    // ports; @HTTP_PORT@ and @HTTPS_PORT@ are the first two) and @DIR@ (the private folder; the
    // document root is @DIR@/www) are filled in. @PORT0@ must be a plain HTTP listener. Put files
    // in WwwDir() before or after starting. Waits until the HTTP port accepts. False with Error set
    // when nginx did not start.
    bool Start(const std::string& servers);
    // Stops the master by its PID; harmless when not running.
    void Stop();

    const std::string& Dir() const { return m_dir.Path(); }
    std::string WwwDir() const { return m_dir.File("www"); }
    std::string AccessLog() const { return ReadFile(m_dir.File("access.log")); }
    uint16_t Port(int index) const { return m_ports[index]; }
    uint16_t HttpPort() const { return m_ports[0]; }
    uint16_t HttpsPort() const { return m_ports[1]; }
    std::string Error;

private:
    TTempDir m_dir;
    TChildProcess m_process;
    uint16_t m_ports[4] = {};
};

} // namespace TestSupport
