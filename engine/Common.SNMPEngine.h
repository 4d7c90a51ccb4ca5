#pragma once
// One SNMP conversation with one target: credentials turned into client settings, single reads
// and table walks into engine values, detection of an agent that stopped answering, SNMPv3
// algorithm probing and the parallel per-VLAN context probe.

#include "Common.SNMPCore.h"
#include "Corvane.Snmp.Sync.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Program-wide request settings, read at every client configuration. Written by the settings
// code, read by workers; a change takes effect at the next configuration.
namespace Common::SNMPEngine {
inline std::atomic<int32_t> SNMPTimeout{2500}; // milliseconds per request
inline std::atomic<int32_t> SNMPRetries{2};    // retransmissions after the first attempt

// Bounds against an agent that never stops answering: a table walk ends past this many rows
// or bytes of memory for its rows and cells (far above real devices), and a query past
// QueryTimeLimit() milliseconds, the time of this many requests that all time out with the
// settings above (4 minutes at the defaults; a switch of 40,000 MACs maps in seconds).
inline constexpr int64_t kMaxWalkRows = 1000000;
inline constexpr int64_t kMaxWalkBytes = 256 * 1024 * 1024;
inline constexpr int64_t kQueryRequestCycles = 48;
int64_t QueryTimeLimit();
} // namespace Common::SNMPEngine

// Why a query was cut short although the agent kept answering.
enum class TSNMPOverrun : uint8_t {
    None,
    TooManyRows, // a walk passed MaxWalkRows rows
    TooMuchData, // a walk passed MaxWalkBytes bytes
    Deadline,    // the query passed its time limit
};

// A programming error of the engine's user (bad settings), never a protocol failure.
class ESNMPEngineError : public Exception {
public:
    using Exception::Exception;
};

// (attempt text, attempt number from 1, cancel flag) per attempt of the algorithm probe.
using TSNMPProbeAttemptEvent = std::function<void(const std::string&, int, bool&)>;

// Result of ProbeAlgorithms.
enum TSNMPProbeResult : int { sprResolved = 0, sprFailed = 1, sprCancelled = 2 };

class TSNMPEngine {
public:
    TSNMPEngine();
    virtual ~TSNMPEngine();
    TSNMPEngine(const TSNMPEngine&) = delete;
    TSNMPEngine& operator=(const TSNMPEngine&) = delete;

    // Forgets the SNMPv3 engine state and the answered flag; clears Lost, FailedVLAN and the
    // overrun, and starts the query's time limit.
    void ResetSession();
    // Copies AuthInfo into the client. Throws ESNMPEngineError while algorithms are still Auto
    // (unless skipAutoCheck) and for an unknown version.
    void ConfigureClient(bool skipAutoCheck = false);
    // The community of a VLAN context: Community, or Community "@" VLAN.
    std::string VlanCommunity(int32_t vlan) const;

    // Reads one object. False when skipped, on failure or an error-status, or when the binding
    // is an exception value. A timeout checks whether the agent is lost.
    bool Get(const std::string& oid, TSNMPValue& value);
    // Walks the columns under the entry OID into the table (cleared first). True when the walk
    // completed and gave at least one row. The cancel flag may be null. A walk past
    // MaxWalkRows rows, MaxWalkBytes bytes or the time limit ends the query as a lost agent
    // does (Overrun tells which, OverrunAt names the table) and leaves the table empty.
    bool WalkTable(const std::string& entryOid, const std::vector<uint32_t>& columns,
                   TSNMPTable& table, const std::atomic<bool>* cancel);
    // The last WalkTable ended because a request went unanswered (a timeout or a transport
    // error), whether or not the agent answered the re-probe after it.
    bool WalkUnanswered() const { return m_walkUnanswered; }

    bool IsSkipped() const;
    // After a timeout or transport error: marks the agent lost when sysUpTime.0 does not
    // answer in the default context, else blames the current VLAN context.
    void CheckLost();
    bool ProbeUptime();
    // Reads sysUpTime.0 once so that a silent agent is lost before the first walk.
    void PingAgent();
    bool HasAnswered() const;
    // Lost after having answered at least once.
    bool StoppedResponding() const { return Lost && HasAnswered(); }

    // Resolves Auto algorithms of an SNMPv3 target by probing the agent.
    TSNMPProbeResult ProbeAlgorithms();

    // Asks dot1dBaseNumPorts.0 in VLAN 1 and every listed VLAN context at once (v1/v2c).
    // Fills the VLANs that answered and those that did not, each in completion order.
    void ProbeIndexes(const std::vector<int32_t>& vlans, const std::atomic<bool>* cancel,
                      std::vector<int32_t>& answered, std::vector<int32_t>& silent);

    bool Lost = false;
    int32_t FailedVLAN = 0; // a VLAN whose context stopped answering; 0 none
    TSNMPOverrun Overrun = TSNMPOverrun::None;
    std::string OverrunAt; // entry OID of the walk (or the OID read) that passed a bound
    int64_t MaxWalkRows = Common::SNMPEngine::kMaxWalkRows;
    // Memory of the walked table: its rows' and cells' objects as well as the bytes received.
    int64_t MaxWalkBytes = Common::SNMPEngine::kMaxWalkBytes;
    std::unique_ptr<TCorvaneSnmpClient> Client;
    TSNMPAuthInfo AuthInfo;
    TSNMPProbeAttemptEvent OnProbeAttempt;

protected:
    static bool isCancelled(const std::atomic<bool>* cancel) {
        return cancel && cancel->load(std::memory_order_relaxed);
    }

private:
    // True, after marking the query overrun at the OID, once the time limit has passed.
    bool pastDeadline(const std::string& oid);
    void overrun(TSNMPOverrun kind, const std::string& oid);

    uint64_t m_deadline = 0; // steady-clock milliseconds; 0 before the first ResetSession
    bool m_walkUnanswered = false;
};
