#include "Common.SNMPCore.h"

void TSNMPAuthInfo::Assign(const TSNMPAuthInfo& source) {
    Version = source.Version;
    Community = source.Community;
    AuthType = source.AuthType;
    PrivType = source.PrivType;
    SecLevel = source.SecLevel;
    UserName = source.UserName;
    AuthPass = source.AuthPass;
    PrivPass = source.PrivPass;
    ContextName = source.ContextName;
    HostName = source.HostName;
}

bool TSNMPAuthInfo::Equals(const TSNMPAuthInfo& other) const {
    return VLAN == other.VLAN && Version == other.Version && Community == other.Community &&
           SecLevel == other.SecLevel && AuthType == other.AuthType &&
           PrivType == other.PrivType && UserName == other.UserName &&
           AuthPass == other.AuthPass && PrivPass == other.PrivPass &&
           HostName == other.HostName && ContextName == other.ContextName;
}

bool TSNMPAuthInfo::IsValid() const {
    if (!IsConfigured())
        return false;
    switch (Version) {
    case snmpV1:
    case snmpV2c:
        return !Community.empty();
    case snmpV3:
        if (UserName.empty())
            return false;
        if (SecLevel >= snmpAuthNoPriv && AuthPass.empty())
            return false;
        if (SecLevel >= snmpAuthPriv && PrivPass.empty())
            return false;
        return true;
    }
    return false;
}

bool TSNMPAuthInfo::NeedsAlgorithmProbe() const {
    if (Version != snmpV3)
        return false;
    const bool usesAuth = SecLevel == snmpAuthNoPriv || SecLevel == snmpAuthPriv;
    return (usesAuth && AuthType == snmpAuthAuto) ||
           (SecLevel == snmpAuthPriv && PrivType == snmpPrivAuto);
}
