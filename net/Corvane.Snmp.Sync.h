#pragma once
// Blocking SNMP client: one request at a time to one agent over UDP, on the caller's thread.
// Speaks v1, v2c and v3 (user-based security), walks subtrees and tables, and probes which
// SNMPv3 algorithms an agent accepts. A client belongs to one thread.

#include "Corvane.Snmp.Protocol.h"
#include "Corvane.Snmp.Usm.h"
#include "Corvane.Sys.Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum TCorvaneSnmpSecurityLevel : uint8_t {
    slNoAuthNoPriv = 0,
    slAuthNoPriv = 1,
    slAuthPriv = 2,
};

// What the credential probe found.
struct TCorvaneSnmpProbeResult {
    bool Found = false;
    bool Cancelled = false;
    TCorvaneSnmpAuthType AuthProtocol = satNone; // also set when only authentication worked
    TCorvaneSnmpPrivType PrivProtocol = sptNone;
    int32_t Attempts = 0;
};

// Called before every probe attempt with the candidate pair and the attempt number (from 1);
// setting cancel stops the probe before the request goes out.
using TCorvaneSnmpProbeEvent = std::function<void(TCorvaneSnmpAuthType auth,
                                                  TCorvaneSnmpPrivType priv, int32_t attempt,
                                                  bool& cancel)>;
// Walk handlers: the varbind lives in the client's reply and is valid during the call only.
// Returning false stops the walk.
using TCorvaneSnmpVarBindHandler =
    std::function<bool(int32_t rootIndex, TCorvaneSnmpVarBind& varBind)>;
using TCorvaneSnmpCellHandler =
    std::function<bool(uint32_t column, const std::string& rowIndex, TCorvaneSnmpVarBind& varBind)>;

class TCorvaneSnmpClient {
public:
    TCorvaneSnmpClient();
    // Wipes the cached keys.
    ~TCorvaneSnmpClient();
    TCorvaneSnmpClient(const TCorvaneSnmpClient&) = delete;
    TCorvaneSnmpClient& operator=(const TCorvaneSnmpClient&) = delete;

    // A different text (case-sensitive) forgets the resolved target and the agent's engine.
    void SetHost(const std::string& host);
    // Forgets the agent: engine ID, boots and time, localised keys, adaptive repetitions,
    // whether it answered. Master keys stay cached.
    void ResetEngine();
    // A new value also re-enables GetBulk for walks.
    void SetMaxRepetitions(int32_t count);

    // One GetRequest. True when a reply was accepted, whatever its error-status (then Outcome is
    // soErrorStatus); false with Outcome and LastError saying why. Throws ECorvaneException for
    // bad settings (no host, Timeout below 1, bad OID, privacy without authentication),
    // ECorvaneResolveError when the host does not resolve, and passes ECorvaneInterrupted on.
    bool Get(const std::string& oid);
    void ClearRequest();
    void AddRequestOid(const std::string& oid);
    // Sends the request varbinds as the given PDU with the client's protocols; as Get.
    bool SendPdu(TCorvaneSnmpPduType pduType);
    bool SendRequest(TCorvaneSnmpPduType pduType, TCorvaneSnmpAuthType auth,
                     TCorvaneSnmpPrivType priv);
    void GetReplyVarBinds(TCorvaneSnmpVarBindArray& varBinds) const;
    int32_t GetErrorStatus() const { return ReplyMessage.ErrorStatus; }
    // Asks the agent for its SNMPv3 engine ID, boots and time; false as for Get.
    bool DiscoverEngine();

    // Walks the subtrees side by side (GetBulk, or GetNext where the agent needs it) and hands
    // every varbind under its root to the handler. Returns the number handed over, or -1 when a
    // request failed (Outcome and LastError say why). Throws for no roots or no handler.
    int32_t Walk(const std::vector<std::string>& roots, bool shareRepetitions,
                 const TCorvaneSnmpVarBindHandler& handler);
    // Walks the given columns (all of the entry when empty) of a table and hands each cell
    // with its column and row index to the handler; as Walk.
    int32_t WalkTable(const std::string& entryOid, const std::vector<uint32_t>& columns,
                      const TCorvaneSnmpCellHandler& handler);

    // Finds the SNMPv3 protocols the agent accepts for UserName and the passphrases, trying
    // the client's protocols or, where they are none, the candidates in order. True leaves the
    // pair in AuthProtocol/PrivProtocol; false leaves them as they were.
    bool ProbeCredentials(TCorvaneSnmpProbeResult& result);
    // One Get of ProbeOid with the pair; true when it returned a value.
    bool ProbeOnce(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv);

    // Settings.
    std::string Host;
    uint16_t Port = 161;
    TEndpoint Endpoint;
    bool Resolved = false;
    TCorvaneSnmpVersion Version = svV2c;
    std::string Community; // starts as Corvane::Snmp::Protocol::DefaultCommunity()
    std::string UserName;
    TCorvaneSnmpAuthType AuthProtocol = satNone;
    std::string AuthPassword;
    TCorvaneSnmpPrivType PrivProtocol = sptNone;
    std::string PrivPassword;
    std::string ContextName;
    TBytes ContextEngineId; // empty: the agent's engine ID
    int32_t Timeout = 2000; // per send, in milliseconds; must be 1 or more
    int32_t Retries = 2;    // sends per exchange
    int32_t MaxRepetitions = 25;
    int32_t NonRepeaters = 0;
    int32_t ProbePause = 100; // milliseconds between probe attempts
    std::string ProbeOid = "1.3.6.1.2.1.1.3.0";
    TCorvaneSnmpSecurityLevel SecurityLevel = slNoAuthNoPriv; // the level the probe looks for
    TCorvaneSnmpProbeEvent OnProbeAttempt;

    // Working state, read by callers and tests; set by the client.
    TCorvaneSnmpMessage RequestMessage;
    TCorvaneSnmpMessage ReplyMessage;
    TBytes Buffer;
    uint64_t SaltCounter = 0;
    uint64_t IdState = 0;
    TBytes EngineId;
    int32_t EngineBoots = 0;
    int32_t EngineTime = 0;
    uint64_t EngineTimeTick = 0;
    std::string AuthKeyPassword;
    TCorvaneSnmpAuthType AuthKeyProtocol = satNone;
    TBytes AuthMasterKey;
    std::string PrivKeyPassword;
    TCorvaneSnmpAuthType PrivKeyProtocol = satNone;
    TBytes PrivMasterKey;
    TBytes AuthLocalKey;
    TBytes PrivLocalKey;
    TBytes LocalKeysEngineId;
    TCorvaneSnmpAuthType AuthLocalProtocol = satNone;
    TCorvaneSnmpPrivType PrivLocalProtocol = sptNone;
    TCorvaneSnmpCellHandler CellHandler;
    std::string TableRoot;
    int32_t CurrentMaxRepetitions = 25;
    bool BulkDisabled = false;
    bool Answered = false;
    int32_t RequestCount = 0;
    TCorvaneSnmpOutcome Outcome = soOk;
    std::string LastError;
    std::string ReportOid;
    bool Authenticated = false;

private:
    int32_t NextRequestId();
    void ResolveTarget();
    bool SendAndWait(const TBytes& bytes, size_t& received, bool& transportError);
    bool Exchange(TCorvaneSnmpMessage& request, TCorvaneSnmpAuthType auth,
                  TCorvaneSnmpPrivType priv);
    bool AcceptReply(size_t received, int32_t msgId, int32_t requestId, TCorvaneSnmpAuthType auth,
                     TCorvaneSnmpPrivType priv);
    void DeriveKeys(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv);
    void PrepareV3Header();
    int32_t CurrentEngineTime() const;
    void TakeReport();
    bool sendV3Request(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv);
    // A copy of the cached local keys for one protocol pair; the caller wipes it after use.
    TCorvaneSnmpUsmKeys localKeys(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv) const;
    void encodeV3Request(TCorvaneSnmpMessage& request, TCorvaneSnmpAuthType auth,
                         TCorvaneSnmpPrivType priv, TBytes& bytes);
    bool acceptV3Reply(size_t received, int32_t requestId, TCorvaneSnmpAuthType auth,
                       TCorvaneSnmpPrivType priv);
    void clearLocalKeys();

    bool fetch(const std::vector<std::string>& oids, bool shareRepetitions, int32_t& answerIndex);
    bool sendWalkRequest(TCorvaneSnmpPduType pduType, const std::vector<std::string>& oids,
                         bool shareRepetitions, int32_t& repetitions);
    void shrinkRepetitions(int32_t value, int32_t askedRepetitions);
    bool checkGetNextReply(size_t oidCount, int32_t& answerIndex);
    bool probeAttempt(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv,
                      TCorvaneSnmpProbeResult& result);
};
