#pragma once
// A scripted SNMP agent on 127.0.0.1 for client tests: each request is decoded and handed to
// a responder that returns the datagrams to send back (or none, for silence).

#include "Corvane.Snmp.Protocol.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct TFakeReply {
    TBytes Bytes;
    bool FromOtherAddress = false; // sent from 127.0.0.2 instead of the agent's address
};

class TFakeAgent {
public:
    using Responder = std::function<std::vector<TFakeReply>(const TCorvaneSnmpMessage& request)>;

    explicit TFakeAgent(Responder responder);
    ~TFakeAgent();

    uint16_t Port() const { return m_port; }
    // Requests received so far, decoded.
    std::vector<TCorvaneSnmpMessage> Requests();

    // A Response to the request with the varbinds.
    static TBytes Response(const TCorvaneSnmpMessage& request,
                           const TCorvaneSnmpVarBindArray& varBinds, int32_t errorStatus = 0,
                           int32_t errorIndex = 0);

private:
    void run(std::stop_token stop);

    Responder m_responder;
    int m_fd = -1;
    int m_otherFd = -1;
    uint16_t m_port = 0;
    std::mutex m_lock;
    std::vector<TCorvaneSnmpMessage> m_requests;
    std::jthread m_thread;
};

// Orders dotted OIDs numerically.
struct TOidLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// A MIB that answers Get, GetNext and GetBulk like an agent, with knobs for the faults walks
// must survive.
class TFakeMib {
public:
    void Set(const std::string& oid, uint8_t type, const TBytes& value);
    void SetInteger(const std::string& oid, int64_t value);
    std::vector<TFakeReply> Answer(const TCorvaneSnmpMessage& request);

    // GetBulk replies with more varbinds than this get tooBig (0: no limit).
    size_t TooBigAbove = 0;
    // GetBulk requests get no answer.
    bool IgnoreBulk = false;
    // GetNext of this OID answers with the OID itself (an agent going in circles).
    std::string RepeatAt;

private:
    std::map<std::string, TCorvaneSnmpVarBind, TOidLess> m_values;
};
