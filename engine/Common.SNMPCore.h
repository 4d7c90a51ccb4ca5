#pragma once
// The engine's view of SNMP: a target with its credentials, and answers as typed values,
// rows and walked tables.

#include "Exception.h"
#include "NetUtil.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct TCorvaneSnmpVarBind;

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

// ---- Values, rows and walked tables ----

// Kind of a stored value; the number is part of what callers compare against.
enum TSNMPValueKind : uint8_t {
    svkNone = 0, // never filled
    svkInteger = 1,
    svkOctetString = 2,
    svkNull = 3,
    svkOid = 4,
    svkEnumerated = 5,
    svkSequence = 6,
    svkSet = 7,
    svkIpAddress = 8,
    svkCounter = 9, // Counter32 and Counter64
    svkGauge = 10,
    svkTimeTicks = 11,
    svkOpaque = 12,
};

// One variable binding as a typed value. Numbers, OIDs and addresses are stored as text, octet
// strings as their raw bytes.
class TSNMPValue {
public:
    TSNMPValue() = default;
    TSNMPValue(TSNMPValueKind kind, std::string value) : Value(std::move(value)), Kind(kind) {}

    // Fills the value from a binding. False, leaving the value unusable, for the exception
    // values and for value types an agent should not send here (the binding is dropped).
    bool SetFromVarBind(const TCorvaneSnmpVarBind& varBind);

    std::vector<uint8_t> AsBytes() const { return {Value.begin(), Value.end()}; }
    // Strict UTF-8 as it is, else the hexadecimal text.
    std::string AsString() const;
    // Two upper-case digits per byte, no separators.
    std::string AsHexText() const;
    // Text for showing an octet string: trailing NUL and blanks dropped, hexadecimal when the
    // bytes hold control characters.
    std::string AsDisplayText() const;
    // AsString read as a decimal number; EConvertError when it is not one.
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    // The low 32 bits of AsInt64.
    uint32_t AsLongWord() const;
    // Non-throwing forms of AsInteger and AsInt64.
    bool TryAsInteger(int32_t& out) const;
    bool TryAsInt64(int64_t& out) const;
    // Hundredths of a second as "1d 2h 3m 4s"; empty for 0. EConvertError for non-numbers.
    std::string AsUptimeText() const;
    // Each "%d" of a format is replaced by its count; the caller passes translated formats.
    std::string FormatUptime(const std::string& dayFormat, const std::string& hourFormat,
                             const std::string& minuteFormat,
                             const std::string& secondFormat) const;
    // Octet string or IpAddress kind only (EConvertError otherwise): 4 or 16 raw bytes, else
    // address text (the address parser's error passes through).
    TIPAddr AsIPAddr() const;
    // Non-throwing form of AsIPAddr: false for another kind or bytes that hold no address.
    bool TryAsIPAddr(TIPAddr& out) const;
    // An address behind a family byte (1 IPv4, 2 IPv6); 0.0.0.0 when it does not read.
    TIPAddr AsInetAddr() const;
    // Six raw bytes or 17 characters of MAC text; the zero MAC otherwise.
    THWAddr AsHWAddr() const;

    std::string OID;   // where the value came from; empty for values made by the engine
    std::string Value; // raw octets or text rendering, by kind
    TSNMPValueKind Kind = svkNone;
};

// One table row: column number to value.
class TSNMPRow {
public:
    // The value of a column, or nullptr when the row lacks it.
    const TSNMPValue* Find(uint32_t column) const;
    TSNMPValue* Find(uint32_t column);
    bool Has(uint32_t column) const { return Cells.count(column) != 0; }
    // The value of a column that the caller knows is present (checked with Has/HasColumns).
    const TSNMPValue& operator[](uint32_t column) const;
    // Sets a column, replacing an earlier value.
    void Set(uint32_t column, TSNMPValue value) { Cells[column] = std::move(value); }
    // True when every listed column is present (an empty list gives true).
    bool HasColumns(std::initializer_list<uint32_t> columns) const;
    bool HasColumns(const std::vector<uint32_t>& columns) const;
    // AsDisplayText of the column, or empty text when absent.
    std::string ColumnText(uint32_t column) const;

    std::map<uint32_t, TSNMPValue> Cells;
};

using TSNMPRowArray = std::vector<TSNMPRow*>;

// A walked table: row index text to row, kept in the order the rows arrived.
class TSNMPTable {
public:
    struct TEntry {
        std::string Index;
        std::unique_ptr<TSNMPRow> Row;
    };

    TSNMPRow* FindRow(const std::string& index);
    const TSNMPRow* FindRow(const std::string& index) const;
    // The row of that index, created at the end when new.
    TSNMPRow& AddRow(const std::string& index);
    void RemoveRow(const std::string& index);
    void Clear();
    size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    // Rows whose cell in the column reads as that integer. Memoised until rows are added or
    // removed; a cell that is not an integer never matches.
    const TSNMPRowArray& FindRows(uint32_t column, int32_t value);

    std::vector<TEntry>::iterator begin() { return m_entries.begin(); }
    std::vector<TEntry>::iterator end() { return m_entries.end(); }
    std::vector<TEntry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<TEntry>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<TEntry> m_entries;
    std::unordered_map<std::string, size_t> m_byIndex;
    std::map<std::pair<uint32_t, int32_t>, TSNMPRowArray> m_lookup;
};
