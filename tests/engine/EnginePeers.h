#pragma once
// The engine's simulated switches served by one snmpsim per test suite.

#include "SnmpsimPeer.h"

#include "Common.SNMPEngine.h"

#include <string>
#include <vector>

namespace EnginePeers {

// The fixture folder committed with the tests.
inline std::string FixturePath(const std::string& name) {
    return std::string(VELMORA_ENGINE_TESTDATA) + "/" + name;
}

// SNMPv3 users of the simulated switches: name, auth protocol, priv protocol.
inline std::vector<std::string> V3UserArgs() {
    const struct {
        const char* user;
        const char* auth;
        const char* authKey;
        const char* priv;
        const char* privKey;
    } users[] = {
        {"sha256-aes", "SHA256", "authpass-sha256", "AES", "privpass-aes"},
        {"sha512-3des", "SHA512", "authpass-sha512", "3DES", "privpass-3des"},
        {"md5-des", "MD5", "authpass-md5", "DES", "privpass-des"},
        {"sha-nopriv", "SHA", "authpass-sha", nullptr, nullptr},
    };
    std::vector<std::string> args;
    for (const auto& u : users) {
        args.push_back(std::string("--v3-user=") + u.user);
        args.push_back(std::string("--v3-auth-key=") + u.authKey);
        args.push_back(std::string("--v3-auth-proto=") + u.auth);
        if (u.priv) {
            args.push_back(std::string("--v3-priv-key=") + u.privKey);
            args.push_back(std::string("--v3-priv-proto=") + u.priv);
        }
    }
    return args;
}

// Starts snmpsim with every committed profile, the v3 context links and the users.
inline bool StartProfiles(TestSupport::TSnmpsimPeer& peer,
                          const std::vector<std::pair<std::string, std::string>>& generated = {}) {
    for (const auto& [name, contents] : generated)
        peer.AddFile(name, contents);
    std::vector<std::string> files;
    for (const char* name : {"qbridge", "cisco", "cisco@1", "cisco@10", "cisco@20", "fallback"})
        files.push_back(FixturePath(std::string(name) + ".snmprec"));
    return peer.Start(files,
                      {{"vlan-10", "cisco@10"}, {"vlan-20", "cisco@20"},
                       {"1.3.6.1.6.1.1.0", "cisco"}},
                      V3UserArgs(), "cisco");
}

// Short timeouts so that silent contexts cost little; restored by the destructor.
struct TFastTimeouts {
    TFastTimeouts(int32_t timeout = 300, int32_t retries = 1) {
        Common::SNMPEngine::SNMPTimeout = timeout;
        Common::SNMPEngine::SNMPRetries = retries;
    }
    ~TFastTimeouts() {
        Common::SNMPEngine::SNMPTimeout = 2500;
        Common::SNMPEngine::SNMPRetries = 2;
    }
};

inline void Target(TSNMPEngine& engine, const TestSupport::TSnmpsimPeer& peer,
                   const std::string& community) {
    engine.AuthInfo.HostName = "127.0.0.1";
    engine.AuthInfo.Version = snmpV2c;
    engine.AuthInfo.Community = community;
    engine.Client->Port = peer.Port();
}

} // namespace EnginePeers
