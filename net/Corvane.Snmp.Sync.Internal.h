#pragma once
// Helpers shared by the parts of the blocking SNMP client.

#include "Corvane.Snmp.Protocol.h"

#include <cstdint>
#include <string>

namespace Corvane::Snmp::SyncInternal {

// Milliseconds on the monotonic clock.
uint64_t NowMs();
// Overwrite with zeros, then empty.
void Wipe(TBytes& bytes);
void Wipe(std::string& text);

} // namespace Corvane::Snmp::SyncInternal
