// The per-VLAN context probe: one cheap get in every candidate context at once, over the
// asynchronous client pumped on the calling thread.

#include "Common.SNMPEngine.h"

#include "Corvane.Async.Request.h"
#include "Corvane.Async.h"
#include "Corvane.Snmp.Async.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

const char* const kBaseNumPorts = "1.3.6.1.2.1.17.1.2.0";
const size_t kFirstPhaseLimit = 16;
const int kMaxInFlight = 64;
const int kSendSpacingMs = 15;
const int kMaxWaitMs = 15;

uint64_t nowMs() { return Corvane::Async::Request::TickCount(); }

} // namespace

void TSNMPEngine::ProbeIndexes(const std::vector<int32_t>& vlans,
                               const std::atomic<bool>* cancel, std::vector<int32_t>& answered,
                               std::vector<int32_t>& silent) {
    answered.clear();
    silent.clear();
    if (Lost)
        return;

    TCorvaneAsyncEngine asyncEngine;
    std::vector<int32_t> gotAnswer, gotNothing;
    TCorvaneSnmpAsync client(&asyncEngine);
    client.Port = Client->Port; // the agent's port is the blocking client's
    client.Version = static_cast<TCorvaneSnmpVersion>(AuthInfo.Version);
    client.Timeout = Common::SNMPEngine::SNMPTimeout.load();
    client.Retries = Common::SNMPEngine::SNMPRetries.load();
    client.OnResponse = [&](TCorvaneSnmpRequest* request) {
        gotAnswer.push_back(static_cast<int32_t>(request->Tag));
    };
    client.OnFailure = [&](TCorvaneSnmpRequest* request) {
        gotNothing.push_back(static_cast<int32_t>(request->Tag));
    };

    TEndpoint target;
    if (!client.ResolveTarget(AuthInfo.HostName, target)) {
        // Walked one by one, each context then fails on its own.
        answered = vlans;
        return;
    }

    std::vector<int32_t> queue;
    queue.reserve(vlans.size() + 1);
    queue.push_back(1);
    queue.insert(queue.end(), vlans.begin(), vlans.end());
    size_t next = 0;
    uint64_t lastSend = 0;
    bool sentAny = false;

    auto pump = [&](size_t limit, bool stopAtFirstAnswer) {
        while (!isCancelled(cancel)) {
            const uint64_t now = nowMs();
            if (next < limit && client.PendingCount() < kMaxInFlight &&
                (!sentAny || now - lastSend >= static_cast<uint64_t>(kSendSpacingMs))) {
                client.Community = VlanCommunity(queue[next]);
                TCorvaneSnmpRequest* request = client.QueueGet(target, kBaseNumPorts);
                request->Tag = queue[next];
                ++next;
                lastSend = now;
                sentAny = true;
            }
            if (stopAtFirstAnswer && !gotAnswer.empty())
                return;
            const int wait = std::clamp(client.Service(nowMs()), 0, kMaxWaitMs);
            if (next >= limit && client.PendingCount() == 0)
                return;
            if (asyncEngine.GetHandleCount() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            else
                (void)asyncEngine.Poll(wait);
        }
    };

    pump(std::min(kFirstPhaseLimit, queue.size()), true);
    if (isCancelled(cancel))
        return;
    if (gotAnswer.empty()) {
        // No context answered: either the agent has no per-VLAN views or it is gone.
        if (!ProbeUptime())
            Lost = true;
        return;
    }
    pump(queue.size(), false);
    answered = gotAnswer;
    silent = gotNothing;
}
