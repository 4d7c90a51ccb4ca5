#include "OpensslServerPeer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport {

const std::string& OpensslTestEnvironment() {
    static TTempDir dir;
    static const std::string environment = [] {
        const std::string path = dir.File("openssl.cnf");
        WriteFile(path,
                  "# The tests' TLS peers: the library's own defaults, and only the settings\n"
                  "# each test gives on the command line or in its server blocks.\n");
        return "OPENSSL_CONF=" + path;
    }();
    return environment;
}

namespace {

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ':');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// True when "openssl args..." succeeds; with name, when a line of its output also starts with it.
bool opensslAnswers(const std::vector<std::string>& args, const std::string& name = {}) {
    static std::map<std::vector<std::string>, std::string> answers; // output, or "!" on failure
    auto found = answers.find(args);
    if (found == answers.end()) {
        std::vector<std::string> argv = {"openssl"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string out;
        int status = RunCommand(argv, &out, {}, {OpensslTestEnvironment()});
        found = answers.emplace(args, status == 0 ? "\n" + out : "!").first;
    }
    if (found->second == "!")
        return false;
    return name.empty() || found->second.find("\n" + name + " ") != std::string::npos;
}

// A key of the group: the library has the group when genpkey can make one.
std::vector<std::string> groupProbe(const std::string& group) {
    std::vector<std::string> args = {"genpkey", "-out", "/dev/null"};
    if (group == "X25519" || group == "X448")
        args.insert(args.end(), {"-algorithm", group});
    else if (group.rfind("ffdhe", 0) == 0)
        args.insert(args.end(), {"-genparam", "-algorithm", "DH", "-pkeyopt", "group:" + group});
    else
        args.insert(args.end(), {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:" + group});
    return args;
}

} // namespace

std::string OpensslCannotOffer(const std::vector<std::string>& serverArgs) {
    static const std::map<std::string, std::string> versions = {{"-tls1", "TLS 1.0"},
                                                                {"-tls1_1", "TLS 1.1"},
                                                                {"-tls1_2", "TLS 1.2"},
                                                                {"-tls1_3", "TLS 1.3"}};
    std::string version, versionName, cipher, suites, groups;
    for (size_t i = 0; i < serverArgs.size(); ++i) {
        const std::string& arg = serverArgs[i];
        const std::string next = i + 1 < serverArgs.size() ? serverArgs[i + 1] : "";
        if (versions.count(arg)) {
            version = arg;
            versionName = versions.at(arg);
        } else if (arg == "-cipher") {
            cipher = next;
        } else if (arg == "-ciphersuites") {
            suites = next;
        } else if (arg == "-groups" || arg == "-curves") {
            groups = next;
        }
    }
    const std::string missing = "this machine's OpenSSL offers no ";
    std::vector<std::string> listed = {"ciphers", "-v", "-s"};
    if (!version.empty()) {
        listed.push_back(version);
        std::vector<std::string> any = listed;
        any.push_back("ALL:@SECLEVEL=0");
        if (!opensslAnswers(any))
            return missing + versionName;
    }
    const std::string in = versionName.empty() ? "" : " in " + versionName;
    if (!cipher.empty()) {
        std::vector<std::string> args = listed;
        args.push_back(cipher);
        // The first item names the suite; "@SECLEVEL=0" and the like follow it.
        const std::vector<std::string> items = splitList(cipher);
        const std::string name = items.empty() || items[0][0] == '@' ? "" : items[0];
        if (!opensslAnswers(args, name))
            return missing + (name.empty() ? cipher : name) + in;
    }
    for (const std::string& suite : splitList(suites))
        if (!opensslAnswers({"ciphers", "-v", "-s", "-tls1_3", "-ciphersuites", suite}, suite))
            return missing + suite;
    for (const std::string& group : splitList(groups))
        if (!opensslAnswers(groupProbe(group)))
            return missing + "group " + group;
    return {};
}

bool TOpensslServerPeer::Start(const std::vector<std::string>& args, const std::string& dir) {
    Stop();
    Port = FreeTcpPort();
    m_log = dir + "/s_server." + std::to_string(Port) + ".log";
    std::vector<std::string> argv = {"openssl", "s_server", "-accept",
                                     "127.0.0.1:" + std::to_string(Port)};
    argv.insert(argv.end(), args.begin(), args.end());
    int inPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0) {
        Error = "pipe failed";
        return false;
    }
    int logFd = open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, logFd, 1);
    posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> raw;
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    std::vector<std::string> environment = {OpensslTestEnvironment()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("OPENSSL_CONF=", 0) != 0)
            environment.emplace_back(*e);
    std::vector<char*> rawEnvironment;
    for (auto& e : environment)
        rawEnvironment.push_back(e.data());
    rawEnvironment.push_back(nullptr);
    int rc = posix_spawnp(&m_pid, "openssl", &actions, nullptr, raw.data(), rawEnvironment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(inPipe[0]);
    close(logFd);
    m_stdin = inPipe[1];
    if (rc != 0) {
        m_pid = -1;
        Error = "cannot start openssl s_server";
        return false;
    }
    if (!WaitForLog("ACCEPT")) {
        Error = "s_server did not start: " + Log();
        Stop();
        return false;
    }
    return true;
}

bool TOpensslServerPeer::WaitForLog(const std::string& text,
                                    std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return Log().find(text) != std::string::npos; }, timeout);
}

void TOpensslServerPeer::Send(const std::string& text) {
    if (m_stdin >= 0 && write(m_stdin, text.data(), text.size()) < 0)
        Error = "cannot write to s_server";
}

void TOpensslServerPeer::Stop() {
    if (m_stdin >= 0) {
        close(m_stdin);
        m_stdin = -1;
    }
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

} // namespace TestSupport
