#pragma once
// The desktop program's command line: the switch and router to map at once, and the SNMPv3
// algorithm probe run behind the wait dialog before such a run.

#include "Common.SNMPCore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GUI::MainView {

// Reads the "switch" and, only with it, the "router" option ("-" or "/", any letter case,
// value after ":" or as the next parameter) into the credentials. True when a switch option
// is present. Throws EConnectionStringError for a value that does not parse (an option
// without a value gives "Insufficient arguments").
bool ReadTargetOptions(const std::vector<std::string>& params, TSNMPAuthInfo& switchAuth,
                       TSNMPAuthInfo& routerAuth);

// True when Auth needs no probe or the probe found its algorithms (then written into Auth).
// Otherwise shows "Could not detect the SNMPv3 algorithms on %s. ..." and gives false. The
// agent is asked at Port. GUI thread; shows the wait dialog meanwhile.
bool ProbeSnmpV3(TSNMPAuthInfo& auth, uint16_t port = 161);

} // namespace GUI::MainView
