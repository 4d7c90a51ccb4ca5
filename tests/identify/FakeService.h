#pragma once
// The identification service stand-in (fake_service.py) on 127.0.0.1 at a kernel-chosen port,
// stopped by PID. It answers every device of a request by its MAC (type "ROUTER", brand
// "Brand-<MAC>") and replays a scripted reply per path.

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

struct LoggedRequest {
    std::string path;
    std::string host;
    int devices = 0;
};

class FakeService {
public:
    // config: JSON {"/path": [{"status": 307, "headers": {...}, "stall": seconds}, ...]}, the
    // last step of a path repeating. With a certificate and key it speaks TLS.
    // The launcher goes in front of the command (as "ip netns exec <name>"); port 0 lets the
    // kernel choose.
    explicit FakeService(const std::string& config, const std::string& certificate = {},
                         const std::string& key = {}, const std::vector<std::string>& launcher = {},
                         uint16_t port = 0);
    ~FakeService();

    std::vector<LoggedRequest> Requests() const;

    uint16_t Port = 0;

private:
    TestSupport::TTempDir m_dir;
    TestSupport::TChildProcess m_process;
};
