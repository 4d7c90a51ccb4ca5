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

// True when CI=true: every package of scripts/install-deps is then installed.
bool InCI();

// Skips the current test with a message when a package of scripts/install-deps is missing; under
// CI=true it fails instead, since a skip there would hide a broken setup.
#define VELMORA_REQUIRE_PACKAGE(present, message)                                                  \
    if (present) {                                                                                 \
    } else if (::TestSupport::InCI())                                                              \
        FAIL() << message << " (CI=true, and scripts/install-deps installs it)";                   \
    else                                                                                           \
        GTEST_SKIP() << message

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

// Bytes from pairs of hexadecimal digits ("0a1B"); a last unpaired digit is ignored.
std::vector<uint8_t> HexBytes(const std::string& text);

// A test parameter's name from a case description: runs of characters other than letters and
// digits become one "_" ("1.2 DHE-RSA" gives "1_2_DHE_RSA").
std::string ParamName(const std::string& description);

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

// Runs a command to its end and returns its exit status, with stdout in *out when given;
// extraEnv ("NAME=value") is added to its environment.
int RunCommand(const std::vector<std::string>& argv, std::string* out = nullptr,
               const std::string& stdinText = {}, const std::vector<std::string>& extraEnv = {});

// Polls until the predicate holds or the timeout passes.
bool WaitUntil(const std::function<bool()>& ready,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
               std::chrono::milliseconds interval = std::chrono::milliseconds(20));

// True when the tests run as root (namespace tests need it and skip otherwise).
bool IsRoot();

// A network namespace made with "ip netns add" under a unique name (prefix, PID, counter);
// processes left in it are killed and it is deleted on destruction. Throws when it cannot be
// made.
class TNetNamespace {
public:
    explicit TNetNamespace(const std::string& prefix = "vlm");
    ~TNetNamespace();
    TNetNamespace(const TNetNamespace&) = delete;
    TNetNamespace& operator=(const TNetNamespace&) = delete;

    const std::string& Name() const { return m_name; }
    // Runs "ip -n <name> <args...>"; returns its exit status.
    int Ip(const std::vector<std::string>& args) const;
    // Runs body on a thread that has joined the namespace (network namespaces are per thread, so
    // the rest of the process stays where it is); returns when the thread has ended.
    void Run(const std::function<void()>& body) const;

private:
    std::string m_name;
};

} // namespace TestSupport
