#include "NetnsLan.h"

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

bool TNetnsLan::run(const std::vector<std::string>& argv) {
    std::string out;
    if (RunCommand(argv, &out) == 0)
        return true;
    std::string line;
    for (const auto& a : argv)
        line += a + " ";
    Error = "failed: " + line + out;
    return false;
}

bool TNetnsLan::Start(int hosts, uint8_t subnet) {
    if (geteuid() != 0) {
        Error = "network namespaces need root";
        return false;
    }
    const std::string ip = FindProgram("ip");
    if (ip.empty()) {
        Error = "ip not found (scripts/install-deps installs iproute2)";
        return false;
    }
    static int s_serial = 0;
    m_prefix = "vt" + std::to_string(getpid()) + "-" + std::to_string(++s_serial) + "-";
    m_hosts = hosts;
    m_subnet = subnet;
    m_started = true;
    const std::string sw = m_prefix + "sw";
    bool ok = run({ip, "netns", "add", sw}) && run({ip, "-n", sw, "link", "set", "lo", "up"}) &&
              run({ip, "-n", sw, "link", "add", "br0", "type", "bridge"}) &&
              run({ip, "-n", sw, "link", "set", "br0", "up"});
    for (int i = 1; ok && i <= hosts; ++i) {
        const std::string ns = Namespace(i);
        const std::string port = "p" + std::to_string(i);
        char mac[32];
        std::snprintf(mac, sizeof mac, "02:42:c6:12:%02x:%02x", subnet, i);
        ok = run({ip, "netns", "add", ns}) &&
             run({ip, "-n", ns, "link", "add", "eth0", "type", "veth", "peer", "name", port,
                  "netns", sw}) &&
             run({ip, "-n", ns, "link", "set", "eth0", "address", mac}) &&
             run({ip, "-n", ns, "addr", "add", Address(i) + "/24", "dev", "eth0"}) &&
             run({ip, "-n", ns, "link", "set", "lo", "up"}) &&
             run({ip, "-n", ns, "link", "set", "eth0", "up"}) &&
             run({ip, "-n", sw, "link", "set", port, "master", "br0"}) &&
             run({ip, "-n", sw, "link", "set", port, "up"});
    }
    if (!ok) {
        std::string error = Error;
        Stop();
        Error = error;
    }
    return ok;
}

void TNetnsLan::Stop() {
    if (!m_started)
        return;
    m_started = false;
    const std::string ip = FindProgram("ip");
    for (int i = 1; i <= m_hosts; ++i)
        RunCommand({ip, "netns", "del", Namespace(i)});
    RunCommand({ip, "netns", "del", m_prefix + "sw"});
}

std::string TNetnsLan::Address(int host) const {
    return "198.18." + std::to_string(m_subnet) + "." + std::to_string(host);
}

std::vector<std::string> TNetnsLan::ExecArgv(int host, const std::vector<std::string>& argv) const {
    std::vector<std::string> result = {FindProgram("ip"), "netns", "exec", Namespace(host)};
    result.insert(result.end(), argv.begin(), argv.end());
    return result;
}

bool TNetnsLan::Ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {FindProgram("ip")};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

// Enters the network namespace and, when asked, shows another file as /etc/resolv.conf.
static std::string enter(const std::string& ns, const std::string& resolvConf) {
    int nsFd = open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    if (nsFd < 0 || setns(nsFd, CLONE_NEWNET) != 0)
        return "error: cannot enter " + ns;
    close(nsFd);
    if (resolvConf.empty())
        return {};
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_SLAVE | MS_REC, nullptr) != 0 ||
        mount(resolvConf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        return "error: cannot show " + resolvConf + " as /etc/resolv.conf";
    return {};
}

std::string TNetnsLan::RunInside(int host, const std::function<std::string()>& body, int timeoutMs,
                                 const std::string& resolvConf) const {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return "error: pipe";
    pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return "error: fork";
    }
    if (child == 0) {
        close(pipeFds[0]);
        std::string result = enter(Namespace(host), resolvConf);
        if (result.empty())
            result = body();
        size_t done = 0;
        while (done < result.size()) {
            ssize_t n = write(pipeFds[1], result.data() + done, result.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        _exit(0);
    }
    close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    bool finished = false;
    for (int waited = 0; waited < timeoutMs;) {
        pollfd item{pipeFds[0], POLLIN, 0};
        int ready = poll(&item, 1, 100);
        waited += 100;
        if (ready <= 0)
            continue;
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            finished = true;
            break;
        }
        result.append(buffer, size_t(n));
    }
    close(pipeFds[0]);
    if (!finished)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return finished ? result : "error: the child did not finish";
}

} // namespace TestSupport
