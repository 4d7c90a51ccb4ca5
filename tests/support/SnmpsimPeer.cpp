#include "SnmpsimPeer.h"

#include "SnmpdPeer.h"

#include <filesystem>
#include <fstream>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace TestSupport {

void TSnmpsimPeer::prepare() {
    if (!m_dataDir.empty())
        return;
    m_dataDir = m_dir.Path() + "/data";
    fs::create_directories(m_dataDir);
    fs::create_directories(m_dir.Path() + "/cache");
    fs::create_directories(m_dir.Path() + "/netsnmp/persist");
    WriteFile(m_dir.Path() + "/netsnmp/snmp.conf", "mibs :\n");
}

void TSnmpsimPeer::AddFile(const std::string& name, const std::string& contents) {
    prepare();
    WriteFile(m_dataDir + "/" + name, contents);
}

bool TSnmpsimPeer::Start(const std::vector<std::string>& files,
                         const std::vector<std::pair<std::string, std::string>>& links,
                         const std::vector<std::string>& extraArgs,
                         const std::string& readyCommunity) {
    prepare();
    for (const auto& file : files)
        fs::copy_file(file, m_dataDir + "/" + fs::path(file).filename().string(),
                      fs::copy_options::overwrite_existing);
    for (const auto& [name, target] : links)
        fs::create_symlink(target + ".snmprec", m_dataDir + "/" + name + ".snmprec");

    // snmpsim refuses to run as root unless it drops to an unprivileged user, which then must
    // reach the data and write the cache.
    const bool root = geteuid() == 0;
    for (const auto& p : {m_dir.Path(), m_dataDir, m_dir.Path() + "/cache"})
        chmod(p.c_str(), 0755);
    for (const auto& entry : fs::directory_iterator(m_dataDir))
        chmod(entry.path().c_str(), 0644);
    if (root) {
        const passwd* nobody = getpwnam("nobody");
        const group* nogroup = getgrnam("nogroup");
        if (nobody && nogroup &&
            chown((m_dir.Path() + "/cache").c_str(), nobody->pw_uid, nogroup->gr_gid) != 0) {
            Error = "cannot hand the snmpsim cache to nobody";
            return false;
        }
    }

    std::vector<std::string> argv = {FindProgram("snmpsimd"), "--data-dir=" + m_dataDir,
                                      "--cache-dir=" + m_dir.Path() + "/cache",
                                      "--v3-engine-id=80001f8880c0ffee0001"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    if (root) {
        argv.push_back("--process-user=nobody");
        argv.push_back("--process-group=nogroup");
    }
    argv.push_back("--logging-method=null");
    if (argv[0].empty()) {
        Error = "snmpsimd not found (scripts/install-deps installs snmpsim)";
        return false;
    }
    // A port found free can be taken by someone else before snmpsim binds it: try a few.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = FreeUdpPort();
        std::vector<std::string> withPort = argv;
        withPort.push_back("--agent-udpv4-endpoint=127.0.0.1:" + std::to_string(m_port));
        m_process = TChildProcess(withPort, m_dir.Path() + "/snmpsim.log");
        const bool up = WaitUntil(
            [&] {
                if (!m_process.Running())
                    return true;
                if (readyCommunity.empty())
                    return false;
                return RunNetSnmp("snmpget",
                                  {"-v2c", "-c", readyCommunity, "-r0", "-t0.1", Target(),
                                   "1.3.6.1.2.1.1.3.0"},
                                  nullptr) == 0;
            },
            std::chrono::milliseconds(readyCommunity.empty() ? 1500 : 15000));
        if (m_process.Running() && (up || readyCommunity.empty()))
            return true;
        m_process.Stop();
    }
    Error = "snmpsimd did not start: " + ReadFile(m_dir.Path() + "/snmpsim.log");
    return false;
}

void TSnmpsimPeer::Stop() {
    if (m_process.Pid() > 0)
        m_process.Stop();
}

int TSnmpsimPeer::RunNetSnmp(const std::string& tool, const std::vector<std::string>& args,
                             std::string* out) const {
    std::vector<std::string> argv = {FindProgram(tool), "-On"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunNetSnmpTool(m_dir.Path() + "/netsnmp", argv, out);
}

} // namespace TestSupport
