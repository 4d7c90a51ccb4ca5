// TCorvaneSnmpClient walks: several subtrees side by side with adaptive GetBulk, GetNext where
// the agent needs it, and table walks that hand out cells by column and row index.

#include "Corvane.Snmp.Sync.h"

using namespace Corvane::Snmp;

namespace {

constexpr int32_t kMinBulkRepetitions = 5;
constexpr int32_t kErrTooBig = 1;
constexpr int32_t kErrNoSuchName = 2;
constexpr int32_t kErrGenErr = 5;

struct WalkRoot {
    std::string root;
    std::string current;
    bool done = false;
};

// Puts the request settings a walk changes back on every way out.
class RequestSettingsGuard {
public:
    explicit RequestSettingsGuard(TCorvaneSnmpClient& client)
        : m_client(client), m_nonRepeaters(client.NonRepeaters),
          m_maxRepetitions(client.MaxRepetitions) {}
    ~RequestSettingsGuard() {
        m_client.NonRepeaters = m_nonRepeaters;
        m_client.MaxRepetitions = m_maxRepetitions;
    }

private:
    TCorvaneSnmpClient& m_client;
    int32_t m_nonRepeaters;
    int32_t m_maxRepetitions;
};

} // namespace

bool TCorvaneSnmpClient::sendWalkRequest(TCorvaneSnmpPduType pduType,
                                         const std::vector<std::string>& oids,
                                         bool shareRepetitions, int32_t& repetitions) {
    ClearRequest();
    for (const std::string& oid : oids)
        AddRequestOid(oid);
    repetitions = 0;
    if (pduType == pduGetBulk) {
        repetitions = shareRepetitions ? CurrentMaxRepetitions / int32_t(oids.size())
                                       : CurrentMaxRepetitions;
        if (repetitions < 1)
            repetitions = 1;
        NonRepeaters = 0;
        MaxRepetitions = repetitions;
    }
    return SendPdu(pduType);
}

void TCorvaneSnmpClient::shrinkRepetitions(int32_t value, int32_t askedRepetitions) {
    CurrentMaxRepetitions = value;
    if (CurrentMaxRepetitions < kMinBulkRepetitions || askedRepetitions == 1) {
        CurrentMaxRepetitions = kMinBulkRepetitions;
        BulkDisabled = true;
    }
}

bool TCorvaneSnmpClient::checkGetNextReply(size_t oidCount, int32_t& answerIndex) {
    int32_t status = GetErrorStatus();
    if (status == 0)
        return true;
    if (Version != svV1 || status != kErrNoSuchName)
        return false;
    // SNMPv1 ends a subtree at the end of the MIB with noSuchName; the error index names it.
    int32_t index = ReplyMessage.ErrorIndex;
    if (oidCount == 1)
        answerIndex = 0;
    else if (index >= 1 && size_t(index) <= oidCount)
        answerIndex = index - 1;
    else
        answerIndex = int32_t(oidCount);
    return true;
}

bool TCorvaneSnmpClient::fetch(const std::vector<std::string>& oids, bool shareRepetitions,
                               int32_t& answerIndex) {
    answerIndex = -1;
    int32_t asked = 0;
    while (Version != svV1 && !BulkDisabled && CurrentMaxRepetitions >= kMinBulkRepetitions) {
        if (sendWalkRequest(pduGetBulk, oids, shareRepetitions, asked)) {
            int32_t status = GetErrorStatus();
            if (status == 0)
                return true;
            if (status != kErrTooBig && status != kErrGenErr)
                return false;
            shrinkRepetitions(CurrentMaxRepetitions - 10, asked);
            continue;
        }
        // GetBulk unanswered: an agent that answered before may just not speak GetBulk.
        if (!Answered)
            return false;
        int32_t none = 0;
        if (!sendWalkRequest(pduGetNext, oids, shareRepetitions, none))
            return false;
        shrinkRepetitions(CurrentMaxRepetitions / 2, asked);
        if (checkGetNextReply(oids.size(), answerIndex))
            return true;
    }
    int32_t none = 0;
    if (!sendWalkRequest(pduGetNext, oids, shareRepetitions, none))
        return false;
    return checkGetNextReply(oids.size(), answerIndex);
}

int32_t TCorvaneSnmpClient::Walk(const std::vector<std::string>& roots, bool shareRepetitions,
                                 const TCorvaneSnmpVarBindHandler& handler) {
    if (roots.empty())
        throw ECorvaneException("a walk needs at least one root");
    if (!handler)
        throw ECorvaneException("a walk needs a varbind handler");
    RequestSettingsGuard guard(*this);

    std::vector<WalkRoot> state;
    state.reserve(roots.size());
    for (const std::string& root : roots)
        state.push_back({root, root, false});
    int32_t count = 0;
    bool stop = false;
    bool oneAtATime = false;
    std::vector<size_t> active;
    std::vector<std::string> oids;
    while (!stop) {
        active.clear();
        oids.clear();
        for (size_t i = 0; i < state.size(); ++i) {
            if (state[i].done)
                continue;
            active.push_back(i);
            oids.push_back(state[i].current);
            if (oneAtATime)
                break;
        }
        if (active.empty())
            break;
        int32_t answer = -1;
        if (!fetch(oids, shareRepetitions, answer))
            return -1;
        if (answer == int32_t(active.size())) {
            oneAtATime = true;
            continue;
        }
        if (answer >= 0) {
            state[active[size_t(answer)]].done = true;
            oneAtATime = false;
            continue;
        }
        TCorvaneSnmpVarBindArray& varBinds = ReplyMessage.VarBinds;
        if (varBinds.empty())
            break;
        for (size_t j = 0; j < varBinds.size(); ++j) {
            size_t rootIndex = active[j % active.size()];
            WalkRoot& root = state[rootIndex];
            if (root.done)
                continue;
            TCorvaneSnmpVarBind& vb = varBinds[j];
            if (vb.ValueType == kSnmpTagEndOfMibView ||
                !Protocol::OidStartsWith(root.root, vb.Oid) ||
                Protocol::CompareOid(vb.Oid, root.current) <= 0) {
                root.done = true; // end of view, left the subtree, or went backwards
                continue;
            }
            root.current = vb.Oid;
            ++count;
            if (!handler(int32_t(rootIndex), vb)) {
                stop = true;
                break;
            }
        }
    }
    // Error-statuses that ended a root or shrank the repetitions are part of a normal walk.
    if (Outcome == soErrorStatus) {
        Outcome = soOk;
        LastError.clear();
    }
    return count;
}

int32_t TCorvaneSnmpClient::WalkTable(const std::string& entryOid,
                                      const std::vector<uint32_t>& columns,
                                      const TCorvaneSnmpCellHandler& handler) {
    if (!handler)
        throw ECorvaneException("a table walk needs a cell handler");
    std::vector<std::string> roots;
    std::vector<uint32_t> seen;
    for (uint32_t column : columns) {
        bool repeated = false;
        for (uint32_t s : seen)
            repeated = repeated || s == column;
        if (repeated)
            continue;
        seen.push_back(column);
        roots.push_back(entryOid + "." + std::to_string(column));
    }
    if (roots.empty())
        roots.push_back(entryOid);

    struct TableGuard {
        TCorvaneSnmpClient& client;
        ~TableGuard() {
            client.CellHandler = nullptr;
            client.TableRoot.clear();
        }
    } tableGuard{*this};
    TableRoot = entryOid;
    CellHandler = handler;
    return Walk(roots, true, [this](int32_t, TCorvaneSnmpVarBind& vb) {
        uint32_t column = 0;
        std::string index;
        if (!Protocol::SplitTableOid(TableRoot, vb.Oid, column, index) || index.empty())
            return true; // not a cell of this table; the walk goes on
        return CellHandler(column, index, vb);
    });
}
