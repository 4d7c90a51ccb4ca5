#pragma once
// Linux pieces of the host objects that are worth reaching directly: the DNS server list.

#include "NetUtil.h"

#include <string>

namespace NetUtil::Linux {

// The "nameserver" lines of a resolv.conf text in order, each once; empty addresses and the old
// site-local defaults fec0:0:0:ffff::1 to ::3 are left out.
TIPAddrList ParseResolvConf(const std::string& text);
// The servers of the resolv.conf at path; when it names only the local stub 127.0.0.53 and the
// upstream file exists, the servers of that one instead. Empty when nothing can be read.
TIPAddrList ReadDnsServers(const std::string& path = "/etc/resolv.conf",
                           const std::string& upstream = "/run/systemd/resolve/resolv.conf");

} // namespace NetUtil::Linux
