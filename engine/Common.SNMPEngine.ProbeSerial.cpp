// Stand-in for the parallel VLAN-context probe until the asynchronous SNMP client is built:
// every context counts as answering, so each is walked in turn and a silent one is blamed on
// its own by the engine.

#include "Common.SNMPEngine.h"

void TSNMPEngine::ProbeIndexes(const std::vector<int32_t>& vlans,
                               const std::atomic<bool>* cancel, std::vector<int32_t>& answered,
                               std::vector<int32_t>& silent) {
    answered.clear();
    silent.clear();
    if (Lost || isCancelled(cancel))
        return;
    answered = vlans;
}
