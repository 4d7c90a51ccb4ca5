#include "Common.SNMPEngine.h"

#include "Corvane.Snmp.Usm.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

const char* const kSysUpTime = "1.3.6.1.2.1.1.3.0";
const int kMaxRepetitions = 50;

TCorvaneSnmpAuthType wireAuth(TSNMPAuthType type) {
    switch (type) {
    case snmpAuthMD5:
        return satMd5;
    case snmpAuthSHA1:
        return satSha1;
    case snmpAuthSHA256:
        return satSha256;
    case snmpAuthSHA384:
        return satSha384;
    case snmpAuthSHA512:
        return satSha512;
    case snmpAuthSHA224:
        return satSha224;
    case snmpAuthAuto:
        break;
    }
    return satNone;
}

TCorvaneSnmpPrivType wirePriv(TSNMPPrivType type) {
    switch (type) {
    case snmpPrivDES:
        return sptDes;
    case snmpPriv3DES:
        return spt3Des;
    case snmpPrivAES:
        return sptAes128;
    case snmpPrivAES192:
        return sptAes192Cisco;
    case snmpPrivAES256:
        return sptAes256Cisco;
    case snmpPrivAES192B:
        return sptAes192;
    case snmpPrivAES256B:
        return sptAes256;
    case snmpPrivAuto:
        break;
    }
    return sptNone;
}

bool engineAuth(TCorvaneSnmpAuthType wire, TSNMPAuthType& out) {
    switch (wire) {
    case satMd5:
        out = snmpAuthMD5;
        return true;
    case satSha1:
        out = snmpAuthSHA1;
        return true;
    case satSha224:
        out = snmpAuthSHA224;
        return true;
    case satSha256:
        out = snmpAuthSHA256;
        return true;
    case satSha384:
        out = snmpAuthSHA384;
        return true;
    case satSha512:
        out = snmpAuthSHA512;
        return true;
    default:
        return false;
    }
}

bool enginePriv(TCorvaneSnmpPrivType wire, TSNMPPrivType& out) {
    switch (wire) {
    case sptDes:
        out = snmpPrivDES;
        return true;
    case spt3Des:
        out = snmpPriv3DES;
        return true;
    case sptAes128:
        out = snmpPrivAES;
        return true;
    case sptAes192Cisco:
        out = snmpPrivAES192;
        return true;
    case sptAes256Cisco:
        out = snmpPrivAES256;
        return true;
    case sptAes192:
        out = snmpPrivAES192B;
        return true;
    case sptAes256:
        out = snmpPrivAES256B;
        return true;
    default:
        return false;
    }
}

uint64_t nowMs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// What one more row or cell of a walked table costs in memory, so that the byte ceiling bounds
// the process and not only the payload: the objects, their tree and hash nodes, the index kept
// twice (entry and lookup key), the vector's spare room and the allocator's block headers.
constexpr int64_t kBlockOverhead = 16;
constexpr int64_t kNodeLinks = 32;

int64_t heapBytes(const std::string& text) {
    return text.capacity() > 15 ? int64_t(text.capacity()) + 1 + kBlockOverhead : 0;
}

int64_t rowCost(const std::string& index) {
    const int64_t entry = 2 * int64_t(sizeof(TSNMPTable::TEntry)); // doubling vector
    const int64_t row = int64_t(sizeof(TSNMPRow)) + kBlockOverhead;
    const int64_t lookup = int64_t(sizeof(std::pair<const std::string, size_t>)) + kNodeLinks +
                           kBlockOverhead + 2 * int64_t(sizeof(void*)); // node and buckets
    return entry + row + lookup + 2 * heapBytes(index);
}

int64_t cellCost(const TSNMPValue& value) {
    return int64_t(sizeof(std::pair<const uint32_t, TSNMPValue>)) + kNodeLinks + kBlockOverhead +
           heapBytes(value.OID) + heapBytes(value.Value);
}

} // namespace

int64_t Common::SNMPEngine::QueryTimeLimit() {
    const int64_t timeout = std::max<int64_t>(1, SNMPTimeout.load());
    const int64_t sends = std::max<int64_t>(1, SNMPRetries.load()); // the client's sends
    return kQueryRequestCycles * timeout * sends;
}

TSNMPEngine::TSNMPEngine() : Client(std::make_unique<TCorvaneSnmpClient>()) {
    Client->SetMaxRepetitions(kMaxRepetitions);
}

TSNMPEngine::~TSNMPEngine() = default;

void TSNMPEngine::ResetSession() {
    Client->ResetEngine();
    Lost = false;
    FailedVLAN = 0;
    Overrun = TSNMPOverrun::None;
    OverrunAt.clear();
    m_deadline = nowMs() + uint64_t(Common::SNMPEngine::QueryTimeLimit());
    Client->SetMaxRepetitions(kMaxRepetitions);
}

void TSNMPEngine::overrun(TSNMPOverrun kind, const std::string& oid) {
    Overrun = kind;
    OverrunAt = oid;
    Lost = true; // every later request of the query is skipped
}

bool TSNMPEngine::pastDeadline(const std::string& oid) {
    if (m_deadline == 0 || nowMs() < m_deadline)
        return false;
    overrun(TSNMPOverrun::Deadline, oid);
    return true;
}

std::string TSNMPEngine::VlanCommunity(int32_t vlan) const {
    if (vlan == 0)
        return AuthInfo.Community;
    return AuthInfo.Community + "@" + std::to_string(vlan);
}

void TSNMPEngine::ConfigureClient(bool skipAutoCheck) {
    if (!skipAutoCheck && AuthInfo.NeedsAlgorithmProbe())
        throw ESNMPEngineError(
            "SNMPv3 algorithms are still set to Auto; ProbeAlgorithms must resolve them first");
    Client->SetHost(AuthInfo.HostName);
    Client->Timeout = Common::SNMPEngine::SNMPTimeout.load();
    Client->Retries = Common::SNMPEngine::SNMPRetries.load();
    switch (AuthInfo.Version) {
    case snmpV1:
    case snmpV2c:
        Client->Version = static_cast<TCorvaneSnmpVersion>(AuthInfo.Version);
        Client->Community = VlanCommunity(AuthInfo.VLAN);
        return;
    case snmpV3: {
        Client->Version = svV3;
        TCorvaneSnmpAuthType auth = wireAuth(AuthInfo.AuthType);
        TCorvaneSnmpPrivType priv = wirePriv(AuthInfo.PrivType);
        std::string authPass = AuthInfo.AuthPass;
        std::string privPass = AuthInfo.PrivPass;
        if (AuthInfo.SecLevel == snmpNoAuthNoPriv) {
            auth = satNone;
            priv = sptNone;
            authPass.clear();
            privPass.clear();
        } else if (AuthInfo.SecLevel == snmpAuthNoPriv) {
            priv = sptNone;
            privPass.clear();
        }
        Client->AuthProtocol = auth;
        Client->PrivProtocol = priv;
        Client->AuthPassword = authPass;
        Client->PrivPassword = privPass;
        Client->UserName = AuthInfo.UserName;
        // The algorithm probe looks for a privacy algorithm only at authPriv.
        Client->SecurityLevel = static_cast<TCorvaneSnmpSecurityLevel>(AuthInfo.SecLevel);
        Client->ContextName = AuthInfo.VLAN == 0 ? AuthInfo.ContextName
                                                 : "vlan-" + std::to_string(AuthInfo.VLAN);
        return;
    }
    }
    throw ESNMPEngineError("Unexpected SNMP version " + std::to_string(AuthInfo.Version));
}

bool TSNMPEngine::IsSkipped() const {
    return Lost || (FailedVLAN != 0 && FailedVLAN == AuthInfo.VLAN);
}

bool TSNMPEngine::Get(const std::string& oid, TSNMPValue& value) {
    if (IsSkipped() || pastDeadline(oid))
        return false;
    ConfigureClient();
    bool ok;
    try {
        ok = Client->Get(oid);
    } catch (const ECorvaneInterrupted&) {
        throw;
    } catch (const ECorvaneException&) {
        return false;
    }
    if (!ok) {
        CheckLost();
        return false;
    }
    TCorvaneSnmpVarBindArray varBinds;
    Client->GetReplyVarBinds(varBinds);
    if (varBinds.empty() || Client->GetErrorStatus() != 0)
        return false;
    return value.SetFromVarBind(varBinds[0]);
}

bool TSNMPEngine::WalkTable(const std::string& entryOid, const std::vector<uint32_t>& columns,
                            TSNMPTable& table, const std::atomic<bool>* cancel) {
    table.Clear();
    m_walkUnanswered = false;
    if (isCancelled(cancel) || IsSkipped() || pastDeadline(entryOid))
        return false;
    ConfigureClient();
    int32_t result;
    int64_t bytes = 0;
    try {
        result = Client->WalkTable(
            entryOid, columns,
            [&](uint32_t column, const std::string& rowIndex, const TCorvaneSnmpVarBind& varBind) {
                if (isCancelled(cancel) || pastDeadline(entryOid))
                    return false;
                TSNMPValue value;
                if (!value.SetFromVarBind(varBind))
                    return true;
                const bool newRow = !table.FindRow(rowIndex);
                if (newRow && int64_t(table.Count()) >= MaxWalkRows) {
                    overrun(TSNMPOverrun::TooManyRows, entryOid);
                    return false;
                }
                bytes += cellCost(value) + (newRow ? rowCost(rowIndex) : 0);
                if (bytes > MaxWalkBytes) {
                    overrun(TSNMPOverrun::TooMuchData, entryOid);
                    return false;
                }
                table.AddRow(rowIndex).Set(column, std::move(value));
                return true;
            });
    } catch (const ECorvaneInterrupted&) {
        throw;
    } catch (const ECorvaneException&) {
        return false;
    }
    if (Overrun != TSNMPOverrun::None) {
        table.Clear(); // what such an agent sent is not worth its memory
        return false;
    }
    if (result < 0) {
        m_walkUnanswered = Client->Outcome == soTimeout || Client->Outcome == soTransportError;
        CheckLost();
    }
    return result >= 0 && !table.Empty();
}

void TSNMPEngine::CheckLost() {
    if (Client->Outcome != soTimeout && Client->Outcome != soTransportError)
        return;
    if (!ProbeUptime())
        Lost = true;
    else if (AuthInfo.VLAN != 0)
        FailedVLAN = AuthInfo.VLAN;
}

bool TSNMPEngine::ProbeUptime() {
    const int32_t vlan = AuthInfo.VLAN;
    AuthInfo.VLAN = 0;
    struct RestoreVlan {
        TSNMPAuthInfo& info;
        int32_t vlan;
        ~RestoreVlan() { info.VLAN = vlan; }
    } restore{AuthInfo, vlan};
    ConfigureClient();
    try {
        return Client->Get(kSysUpTime);
    } catch (const ECorvaneInterrupted&) {
        throw;
    } catch (const ECorvaneException&) {
        return false;
    }
}

void TSNMPEngine::PingAgent() {
    if (AuthInfo.HostName.empty())
        return;
    TSNMPValue discarded;
    (void)Get(kSysUpTime, discarded);
}

bool TSNMPEngine::HasAnswered() const { return Client->Answered; }

TSNMPProbeResult TSNMPEngine::ProbeAlgorithms() {
    if (!AuthInfo.NeedsAlgorithmProbe())
        return sprResolved;
    ConfigureClient(true);
    Client->ResetEngine();
    Client->Timeout = 1000;
    Client->Retries = 1;
    Client->OnProbeAttempt = [this](TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv,
                                    int32_t attempt, bool& cancel) {
        std::string text = Corvane::Snmp::Usm::AuthTypeName(auth);
        if (priv != sptNone)
            text += " / " + Corvane::Snmp::Usm::PrivTypeName(priv);
        if (OnProbeAttempt)
            OnProbeAttempt(text, attempt, cancel);
    };
    struct RemoveCallback {
        TCorvaneSnmpClient& client;
        ~RemoveCallback() { client.OnProbeAttempt = nullptr; }
    } remove{*Client};

    TCorvaneSnmpProbeResult probe{};
    try {
        if (!Client->ProbeCredentials(probe))
            return probe.Cancelled ? sprCancelled : sprFailed;
    } catch (const ECorvaneInterrupted&) {
        throw;
    } catch (const ECorvaneException&) {
        return sprFailed;
    }
    TSNMPAuthType auth = AuthInfo.AuthType;
    TSNMPPrivType priv = AuthInfo.PrivType;
    const bool haveAuth = probe.AuthProtocol != satNone;
    const bool havePriv = probe.PrivProtocol != sptNone;
    if ((haveAuth && !engineAuth(probe.AuthProtocol, auth)) ||
        (havePriv && !enginePriv(probe.PrivProtocol, priv)))
        return sprFailed;
    AuthInfo.SecLevel = !haveAuth ? snmpNoAuthNoPriv : havePriv ? snmpAuthPriv : snmpAuthNoPriv;
    AuthInfo.AuthType = auth;
    AuthInfo.PrivType = priv;
    return sprResolved;
}
