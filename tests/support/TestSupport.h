#pragma once
// Shared test helpers: the outside test-data folder, private temporary folders, free loopback
// ports and child processes (peers) that are stopped by PID.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace TestSupport {

// The folder of public test suites and recordings, or empty when it is absent.
std::string TestDataDir();
// A subfolder of it, or empty when absent.
std::string TestDataPath(const std::string& relative);
// The source tree root (for fixtures committed with the tests).
std::string SourceDir();

// Skips the current test with a message when the test-data folder (or the sub path) is absent.
#define VELMORA_REQUIRE_TESTDATA(relative, outPath)                                                \
    std::string outPath = ::TestSupport::TestDataPath(relative);                                   \
    if (outPath.empty())                                                                           \
    GTEST_SKIP() << "test data '" << relative << "' not found (set VELMORA_TESTDATA_DIR)"

// A private temporary folder made with mkdtemp, removed with its contents on destruction.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A port that was free on 127.0.0.1 a moment ago (bound to port 0 and read back).
uint16_t FreeUdpPort();
uint16_t FreeTcpPort();

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);

// Finds a program on PATH (or returns empty).
std::string FindProgram(const std::string& name);

// A child process started from an argument vector (no shell); killed and reaped on
// destruction. Output goes to the given log file (or /dev/null).
class TChildProcess {
public:
    TChildProcess() = default;
    TChildProcess(const std::vector<std::string>& argv, const std::string& logPath = {},
                  const std::vector<std::string>& extraEnv = {});
    ~TChildProcess();
    TChildProcess(TChildProcess&& other) noexcept;
    TChildProcess& operator=(TChildProcess&& other) noexcept;

    pid_t Pid() const { return m_pid; }
    bool Running();
    // Sends SIGTERM, waits up to the timeout, then SIGKILL. Returns the exit status.
    int Stop(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // Waits for the process to end by itself; nullopt on timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

private:
    pid_t m_pid = -1;
    int m_status = 0;
};

// Runs a command to its end and returns its exit status, with stdout in *out when given.
int RunCommand(const std::vector<std::string>& argv, std::string* out = nullptr,
               const std::string& stdinText = {});

// Polls until the predicate holds or the timeout passes.
bool WaitUntil(const std::function<bool()>& ready,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
               std::chrono::milliseconds interval = std::chrono::milliseconds(20));

// ---- SNMP peers on 127.0.0.1 (net-snmp snmpd, snmpsim), each in its own folder and port.

// True when a v2c GetRequest for sysUpTime.0 with the community gets any reply in time.
bool SnmpAnswers(uint16_t port, const std::string& community,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(200));

// Runs a net-snmp client tool (snmpget, snmpbulkwalk, ...) with a private configuration that
// loads no MIBs and writes nothing outside its folder; returns the exit status, stdout in *out.
int RunNetSnmpTool(const std::vector<std::string>& argv, std::string* out = nullptr);

// snmpsimd serving .snmprec data: the community (and v3 context) is the file name without
// ".snmprec". Add the data, then Start; stopped by PID on destruction.
class TSnmpSimPeer {
public:
    TSnmpSimPeer();
    ~TSnmpSimPeer();
    TSnmpSimPeer(const TSnmpSimPeer&) = delete;
    TSnmpSimPeer& operator=(const TSnmpSimPeer&) = delete;

    // Copies a recording in, served under the community (default: its own file name).
    void AddFile(const std::string& path, const std::string& community = {});
    // Writes "OID|tag|value" lines (sorted by numeric OID) as the community's data.
    void AddData(const std::string& community, const std::string& lines);
    // Serves the community's data also under another name; v3 requests with an empty
    // context use the name "1.3.6.1.6.1.1.0".
    void AddAlias(const std::string& community, const std::string& alias);
    // Starts snmpsimd with a fixed v3 engine ID and the extra arguments (v3 users:
    // "--v3-user=u", "--v3-auth-key=...", ...) and waits until the first community answers.
    // Throws std::runtime_error with the log's text when it does not come up.
    void Start(const std::vector<std::string>& extraArgs = {},
               const std::string& engineId = "80001f8880c0ffee0001");
    void Stop();

    uint16_t Port() const { return m_port; }
    pid_t Pid() const { return m_process.Pid(); }
    std::string LogText() const;

private:
    TTempDir m_dir;
    std::string m_firstCommunity;
    uint16_t m_port = 0;
    TChildProcess m_process;
};

// net-snmp snmpd in the foreground with a private configuration. "@DIR@" in the text becomes
// the peer's folder; its persistent folder lives as long as the object, so a restart raises
// the agent's engineBoots.
class TSnmpdPeer {
public:
    TSnmpdPeer() = default;
    ~TSnmpdPeer();
    TSnmpdPeer(const TSnmpdPeer&) = delete;
    TSnmpdPeer& operator=(const TSnmpdPeer&) = delete;

    // Starts on a free port (or the port of the last start) and waits until the community
    // answers. Throws std::runtime_error with the log's text when it does not come up.
    void Start(const std::string& configText, const std::string& readyCommunity = "public");
    void Stop();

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
