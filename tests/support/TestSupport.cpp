#include "TestSupport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport {

bool InCI() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::string TestDataDir() {
    const char* env = std::getenv("VELMORA_TESTDATA_DIR");
    std::string dir = env && *env ? env : VELMORA_TESTDATA_DIR;
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) ? dir : std::string();
}

std::string TestDataPath(const std::string& relative) {
    std::string dir = TestDataDir();
    if (dir.empty())
        return {};
    std::string path = dir + "/" + relative;
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path : std::string();
}

std::string SourceDir() { return VELMORA_SOURCE_DIR; }

TTempDir::TTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-test.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error(std::string("mkdtemp failed: ") + std::strerror(errno));
    m_path = buf.data();
}

TTempDir::~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

static uint16_t freePort(int type) {
    int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        throw std::runtime_error("bind to port 0 failed");
    }
    close(fd);
    return ntohs(addr.sin_port);
}

uint16_t FreeUdpPort() { return freePort(SOCK_DGRAM); }
uint16_t FreeTcpPort() { return freePort(SOCK_STREAM); }

std::vector<uint8_t> HexBytes(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ParamName(const std::string& description) {
    std::string name;
    for (char c : description)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (name.empty() || name.back() != '_')
            name += '_';
    return name;
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    dirs += ":/usr/sbin:/sbin";
    std::stringstream ss(dirs);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

static pid_t spawnChild(const std::vector<std::string>& argv, int stdinFd, int stdoutFd,
                        int stderrFd, const std::vector<std::string>& extraEnv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);

    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // extraEnv wins over a variable of the same name in ours.
    std::vector<std::string> envStore = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(extraEnv.begin(), extraEnv.end(),
                         [&](const std::string& x) { return x.rfind(name, 0) == 0; }))
            envStore.push_back(entry);
    }
    std::vector<char*> env;
    for (auto& e : envStore)
        env.push_back(e.data());
    env.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    return pid;
}

TChildProcess::TChildProcess(const std::vector<std::string>& argv, const std::string& logPath,
                             const std::vector<std::string>& extraEnv) {
    int logFd = open(logPath.empty() ? "/dev/null" : logPath.c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFd < 0)
        throw std::runtime_error("cannot open log " + logPath);
    try {
        m_pid = spawnChild(argv, -1, logFd, logFd, extraEnv);
    } catch (...) {
        close(logFd);
        throw;
    }
    close(logFd);
}

TChildProcess::~TChildProcess() {
    if (m_pid > 0)
        Stop();
}

TChildProcess::TChildProcess(TChildProcess&& other) noexcept
    : m_pid(other.m_pid), m_status(other.m_status) {
    other.m_pid = -1;
}

TChildProcess& TChildProcess::operator=(TChildProcess&& other) noexcept {
    if (this != &other) {
        if (m_pid > 0)
            Stop();
        m_pid = other.m_pid;
        m_status = other.m_status;
        other.m_pid = -1;
    }
    return *this;
}

bool TChildProcess::Running() {
    if (m_pid <= 0)
        return false;
    int status = 0;
    pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_status = status;
        m_pid = -1;
        return false;
    }
    return true;
}

std::optional<int> TChildProcess::Wait(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_status;
}

int TChildProcess::Stop(std::chrono::milliseconds timeout) {
    if (m_pid <= 0)
        return m_status;
    kill(m_pid, SIGTERM);
    if (!Wait(timeout)) {
        kill(m_pid, SIGKILL);
        Wait(std::chrono::milliseconds(5000));
    }
    return m_status;
}

int RunCommand(const std::vector<std::string>& argv, std::string* out, const std::string& stdinText,
               const std::vector<std::string>& extraEnv) {
    int outPipe[2];
    int inPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(inPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = spawnChild(argv, inPipe[0], outPipe[1], devNull, extraEnv);
    close(devNull);
    close(outPipe[1]);
    close(inPipe[0]);
    std::thread writer([&] {
        size_t done = 0;
        while (done < stdinText.size()) {
            ssize_t n = write(inPipe[1], stdinText.data() + done, stdinText.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        close(inPipe[1]);
    });
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = read(outPipe[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, size_t(n));
    }
    close(outPipe[0]);
    writer.join();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (out)
        *out = std::move(text);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
}

bool IsRoot() { return geteuid() == 0; }

static std::atomic<int> g_namespaceCounter{0};

TNetNamespace::TNetNamespace(const std::string& prefix) {
    m_name = prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(++g_namespaceCounter);
    if (RunCommand({"ip", "netns", "add", m_name}) != 0)
        throw std::runtime_error("ip netns add " + m_name + " failed");
    Ip({"link", "set", "lo", "up"});
}

TNetNamespace::~TNetNamespace() {
    std::string pids;
    RunCommand({"ip", "netns", "pids", m_name}, &pids);
    std::istringstream list(pids);
    pid_t pid;
    while (list >> pid)
        if (pid > 0)
            kill(pid, SIGKILL);
    RunCommand({"ip", "netns", "del", m_name});
}

int TNetNamespace::Ip(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"ip", "-n", m_name};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

void TNetNamespace::Run(const std::function<void()>& body) const {
    std::thread worker([&] {
        int fd = open(("/run/netns/" + m_name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) {
            ADD_FAILURE() << "cannot join namespace " << m_name << ": " << std::strerror(errno);
            if (fd >= 0)
                close(fd);
            return;
        }
        close(fd);
        body();
    });
    worker.join();
}

} // namespace TestSupport
