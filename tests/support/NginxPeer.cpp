#include "NginxPeer.h"

#include "OpensslServerPeer.h"

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

static std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

static bool accepts(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool TNginxPeer::Start(const std::string& servers) {
    const std::string nginx =
        FindProgram("nginx").empty() ? "/usr/sbin/nginx" : FindProgram("nginx");
    if (::access(nginx.c_str(), X_OK) != 0) {
        Error = "nginx not found (scripts/install-deps installs it)";
        return false;
    }
    const std::string dir = m_dir.Path();
    // Workers run as nobody when started by root: they must reach the document root.
    ::chmod(dir.c_str(), 0755);
    ::mkdir((dir + "/www").c_str(), 0755);
    ::mkdir((dir + "/tmp").c_str(), 0755);
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (uint16_t& port : m_ports)
            port = FreeTcpPort();
        std::string config =
            "daemon off;\nmaster_process on;\nworker_processes 1;\npid @DIR@/nginx.pid;\n"
            "error_log @DIR@/error.log info;\nevents { worker_connections 64; }\nhttp {\n"
            "log_format conn '$connection $request $status';\n"
            "access_log @DIR@/access.log conn;\n"
            "client_body_temp_path @DIR@/tmp/body;\nproxy_temp_path @DIR@/tmp/proxy;\n"
            "fastcgi_temp_path @DIR@/tmp/fastcgi;\nuwsgi_temp_path @DIR@/tmp/uwsgi;\n"
            "scgi_temp_path @DIR@/tmp/scgi;\n"
            "types { text/html html; text/plain txt; }\ndefault_type application/octet-stream;\n"
            "keepalive_timeout 30s;\nkeepalive_requests 1000;\n" +
            servers + "\n}\n";
        config = replaceAll(config, "@DIR@", dir);
        config = replaceAll(config, "@HTTP_PORT@", "@PORT0@");
        config = replaceAll(config, "@HTTPS_PORT@", "@PORT1@");
        for (int i = 0; i < 4; ++i)
            config =
                replaceAll(config, "@PORT" + std::to_string(i) + "@", std::to_string(m_ports[i]));
        WriteFile(dir + "/nginx.conf", config);
        m_process =
            TChildProcess({nginx, "-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"},
                          dir + "/out.txt", {OpensslTestEnvironment()});
        bool up = WaitUntil([&] { return !m_process.Running() || accepts(m_ports[0]); },
                            std::chrono::milliseconds(5000));
        if (up && m_process.Running())
            return true;
        m_process.Stop();
    }
    Error = "nginx did not start: " + ReadFile(dir + "/out.txt") + ReadFile(dir + "/error.log");
    return false;
}

void TNginxPeer::Stop() {
    // TERM is nginx's fast shutdown; the workers go with the master.
    if (m_process.Pid() > 0)
        m_process.Stop();
}

} // namespace TestSupport
