#include "FakeService.h"

#include <unistd.h>

static std::string jsonField(const std::string& line, const std::string& name) {
    size_t at = line.find("\"" + name + "\": ");
    if (at == std::string::npos)
        return {};
    at += name.size() + 4;
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    return line.substr(at, line.find_first_of(",}", at) - at);
}

static bool readable(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

FakeService::FakeService(const std::string& config, const std::string& certificate,
                         const std::string& key, const std::vector<std::string>& launcher,
                         uint16_t port) {
    TestSupport::WriteFile(m_dir.File("config.json"), config);
    std::vector<std::string> argv = launcher;
    argv.insert(argv.end(),
                {"/usr/bin/python3", TestSupport::SourceDir() + "/tests/identify/fake_service.py",
                 "--config", m_dir.File("config.json"), "--log", m_dir.File("requests.log"),
                 "--port-file", m_dir.File("port"), "--port", std::to_string(port)});
    if (!certificate.empty())
        argv.insert(argv.end(), {"--cert", certificate, "--key", key});
    m_process = TestSupport::TChildProcess(argv, m_dir.File("server.log"));
    bool started = TestSupport::WaitUntil(
        [&] { return readable(m_dir.File("port")) || !m_process.Running(); });
    std::string portText;
    if (started && readable(m_dir.File("port")))
        portText = TestSupport::ReadFile(m_dir.File("port"));
    EXPECT_FALSE(portText.empty()) << "the fake service did not start";
    Port = uint16_t(portText.empty() ? 0 : std::stoi(portText));
}

FakeService::~FakeService() {
    m_process.Stop();
}

std::vector<LoggedRequest> FakeService::Requests() const {
    std::vector<LoggedRequest> requests;
    if (!readable(m_dir.File("requests.log")))
        return requests;
    std::string log = TestSupport::ReadFile(m_dir.File("requests.log"));
    size_t start = 0;
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = log.substr(start, end - start);
        requests.push_back({jsonField(line, "path"), jsonField(line, "host"),
                            std::stoi(jsonField(line, "devices"))});
    }
    return requests;
}
