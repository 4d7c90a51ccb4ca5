#pragma once
// One "openssl s_server" on 127.0.0.1 at a free port, its standard input kept on a pipe (it
// reads k, K and r there and ends when the pipe closes) and its output in a log file.

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// "OPENSSL_CONF=<file>" of a small configuration of the tests' own, for the environment of every
// OpenSSL peer and reference client: a system-wide cipher string, group or signature list then
// changes nothing that the library itself still has.
const std::string& OpensslTestEnvironment();

// Asks this machine's OpenSSL, under that configuration, whether s_server can offer what the
// arguments choose (a version -tls1 to -tls1_3, a -cipher, -ciphersuites, -groups). Empty when
// it can; else why not, naming what is missing ("this machine's OpenSSL offers no
// DHE-RSA-AES128-GCM-SHA256"), for a skip.
std::string OpensslCannotOffer(const std::vector<std::string>& serverArgs);

class TOpensslServerPeer {
public:
    TOpensslServerPeer() = default;
    ~TOpensslServerPeer() { Stop(); }
    TOpensslServerPeer(const TOpensslServerPeer&) = delete;
    TOpensslServerPeer& operator=(const TOpensslServerPeer&) = delete;

    // Runs "openssl s_server -accept 127.0.0.1:<port> args..." in dir, under the tests' own
    // OpenSSL configuration, and waits for ACCEPT.
    // False with Error set when it did not come up.
    bool Start(const std::vector<std::string>& args, const std::string& dir);
    // Writes text to its standard input.
    void Send(const std::string& text);
    // Closes its input and stops it by PID; harmless when not running.
    void Stop();
    std::string Log() const { return ReadFile(m_log); }
    // Waits until the log holds text.
    bool WaitForLog(const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;

    uint16_t Port = 0;
    std::string Error;

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    std::string m_log;
};

} // namespace TestSupport
