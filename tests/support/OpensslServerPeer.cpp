#include "OpensslServerPeer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport {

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
    int rc = posix_spawnp(&m_pid, "openssl", &actions, nullptr, raw.data(), environ);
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
