#pragma once
// The engine's view of SNMP: one target with its credentials.

#include <cstdint>
#include <string>

// Ordinals are stored in the device list and used by connection strings; keep them fixed.
enum TSNMPVersion : uint8_t { snmpV1 = 0, snmpV2c = 1, snmpV3 = 2 };

enum TSNMPSecLevel : uint8_t { snmpNoAuthNoPriv = 0, snmpAuthNoPriv = 1, snmpAuthPriv = 2 };

// SHA-224 comes after SHA-512 on purpose (stored settings).
enum TSNMPAuthType : uint8_t {
    snmpAuthMD5 = 0,
    snmpAuthSHA1 = 1,
    snmpAuthSHA256 = 2,
    snmpAuthSHA384 = 3,
    snmpAuthSHA512 = 4,
    snmpAuthSHA224 = 5,
    snmpAuthAuto = 6, // resolved by the algorithm probe before use
};

// AES192/AES256 are the key-extension variant the client calls "-C"; AES192B/AES256B the plain one.
enum TSNMPPrivType : uint8_t {
    snmpPrivDES = 0,
    snmpPriv3DES = 1,
    snmpPrivAES = 2,
    snmpPrivAES192 = 3,
    snmpPrivAES256 = 4,
    snmpPrivAES192B = 5,
    snmpPrivAES256B = 6,
    snmpPrivAuto = 7, // resolved by the algorithm probe before use
};

// One SNMP target. A new instance is an unused v1 slot with empty texts. Community and
// passwords are secrets: never log or show them.
class TSNMPAuthInfo {
public:
    // Copies every credential and the host; VLAN is working state and stays as it is.
    void Assign(const TSNMPAuthInfo& source);
    // True when all fields are equal, VLAN included; texts compare case-sensitively.
    bool Equals(const TSNMPAuthInfo& other) const;
    bool operator==(const TSNMPAuthInfo& other) const { return Equals(other); }

    bool IsConfigured() const { return !HostName.empty(); }
    // Configured and carrying what the version and security level need (passwords only
    // checked for being non-empty).
    bool IsValid() const;
    // v3 with an Auto algorithm that the security level actually uses.
    bool NeedsAlgorithmProbe() const;

    int32_t VLAN = 0; // bridge context of the next request; 0 is the default context
    TSNMPVersion Version = snmpV1;
    std::string Community;
    TSNMPSecLevel SecLevel = snmpNoAuthNoPriv;
    TSNMPAuthType AuthType = snmpAuthMD5;
    TSNMPPrivType PrivType = snmpPrivDES;
    std::string UserName;
    std::string AuthPass;
    std::string PrivPass;
    std::string HostName; // empty: the slot is not in use
    std::string ContextName;
};
