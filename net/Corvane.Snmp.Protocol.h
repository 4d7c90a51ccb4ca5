#pragma once
// SNMP wire format: object identifiers, BER values, varbinds and whole v1/v2c/v3 messages.
// Encoding raises only for an OID that does not encode and for too many varbinds; decoding
// never raises and records the first failure in the message instead.

#include "Corvane.Sys.Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

enum TCorvaneSnmpVersion : uint8_t { svV1 = 0, svV2c = 1, svV3 = 2 };

// The PDU tag is 0xA0 + the value.
enum TCorvaneSnmpPduType : uint8_t {
    pduGet = 0,
    pduGetNext = 1,
    pduResponse = 2,
    pduSet = 3,
    pduTrap = 4,
    pduGetBulk = 5,
    pduInform = 6,
    pduTrapV2 = 7,
    pduReport = 8,
};

enum TCorvaneSnmpDecodeError : uint8_t {
    sdeNone = 0,
    sdeTruncated = 1,
    sdeMalformed = 2,
    sdeTooMany = 3,
    sdeUnsupported = 4,
};

// BER tags of varbind values.
constexpr uint8_t kSnmpTagBoolean = 0x01;
constexpr uint8_t kSnmpTagInteger = 0x02;
constexpr uint8_t kSnmpTagOctetString = 0x04;
constexpr uint8_t kSnmpTagNull = 0x05;
constexpr uint8_t kSnmpTagOid = 0x06;
constexpr uint8_t kSnmpTagEnumerated = 0x0A;
constexpr uint8_t kSnmpTagSequence = 0x30;
constexpr uint8_t kSnmpTagSet = 0x31;
constexpr uint8_t kSnmpTagIpAddress = 0x40;
constexpr uint8_t kSnmpTagCounter32 = 0x41;
constexpr uint8_t kSnmpTagGauge32 = 0x42;
constexpr uint8_t kSnmpTagTimeTicks = 0x43;
constexpr uint8_t kSnmpTagOpaque = 0x44;
constexpr uint8_t kSnmpTagCounter64 = 0x46;
constexpr uint8_t kSnmpTagNoSuchObject = 0x80;
constexpr uint8_t kSnmpTagNoSuchInstance = 0x81;
constexpr uint8_t kSnmpTagEndOfMibView = 0x82;

// Most varbinds one message may hold, encoded or decoded.
constexpr size_t kSnmpMaxVarBinds = 4096;

// One variable binding: the OID in dotted form and the value's tag and content octets.
struct TCorvaneSnmpVarBind {
    std::string Oid;
    uint8_t ValueType = kSnmpTagNull;
    TBytes Value;

    // noSuchObject, noSuchInstance or endOfMibView.
    bool IsException() const;
    // The value as a number for the integer-like types; the default for other types, an empty
    // value or one wider than 64 bits (9 octets only with a leading zero).
    int64_t AsInt64(int64_t defaultValue) const;
    uint64_t AsUInt64(uint64_t defaultValue) const;
    // Dotted text of an OBJECT IDENTIFIER value; empty for other types or bad content.
    std::string AsOid() const;
    // Dotted quad of any 4-octet value; empty otherwise.
    std::string AsIpAddress() const;
    // The value as the user sees it (numbers in decimal, printable octets as text, others hex).
    std::string ToText() const;
};
using TCorvaneSnmpVarBindArray = std::vector<TCorvaneSnmpVarBind>;

// Growable BER writer: every value is tag, definite length, content. Lengths are inserted in
// front of the content when a value is closed.
struct TSnmpWriter {
    TBytes Buffer;
    int32_t Length = 0;
    // First content byte of the SNMPv3 authentication parameters, -1 when unset; kept correct
    // while lengths are inserted in front of it.
    int32_t AuthMarker = -1;

    TSnmpWriter() { Init(); }
    void Init();
    void Reserve(int32_t count);
    void WriteByte(uint8_t value);
    void WriteBuffer(const void* data, int32_t count);
    void WriteBytes(const TBytes& bytes);
    void WriteText(const std::string& bytes);
    // Writes the tag and returns the position where the content starts.
    int32_t BeginValue(uint8_t tag);
    void EndValue(int32_t contentStart);
    void WriteBytesValue(uint8_t tag, const TBytes& bytes);
    void WriteTextValue(uint8_t tag, const std::string& bytes);
    void WriteNull();
    void WriteInteger(uint8_t tag, int64_t value);
    void WriteUnsigned(uint8_t tag, uint64_t value);
    // Throws ECorvaneException for text that is not a valid OID.
    void WriteOid(const std::string& oid);
    TBytes GetBytes() const;
};

// One SNMP message, reused for many requests or replies.
class TCorvaneSnmpMessage {
public:
    TCorvaneSnmpMessage() { Clear(); }

    void Clear();
    void ClearVarBinds() { VarBinds.clear(); }
    // Throws ECorvaneException when the message already holds the maximum of varbinds.
    void AddVarBind(const std::string& oid, uint8_t valueType, const TBytes& value = {});

    // The whole datagram; sets AuthParamsOffset (v3) or -1. Throws for a bad OID text.
    TBytes Encode();
    // Only the scoped PDU (context engine ID, context name, PDU): the v3 privacy plaintext.
    TBytes EncodeScopedPdu() const;
    // Decodes the first length bytes as one message. On failure every field is back at its
    // default and DecodeError/DecodeErrorText say why. Never throws.
    TCorvaneSnmpDecodeError Decode(const uint8_t* data, size_t length);
    TCorvaneSnmpDecodeError Decode(const TBytes& data, size_t length) {
        return Decode(data.data(), length <= data.size() ? length : data.size());
    }
    // Decodes a decrypted scoped PDU into the context fields and varbinds; trailing bytes (the
    // cipher's padding) are ignored. On failure those three fields are cleared again.
    TCorvaneSnmpDecodeError DecodeScopedPdu(const uint8_t* data, size_t length);

    // Reader primitives over the current decode call. Each returns false once a failure is
    // recorded; the first failure's kind and text are kept.
    bool Fail(TCorvaneSnmpDecodeError kind, const std::string& text);
    bool Need(size_t count);
    bool ReadHeader(uint8_t& tag, size_t& end);
    bool ExpectTag(uint8_t tag, size_t& end);
    bool ReadInteger64(int64_t& value);
    bool ReadInt32(const char* fieldName, int32_t& value);
    bool ReadOctets(TBytes& value);
    bool ReadOctetText(std::string& value);
    bool ReadOid(std::string& value);
    bool ReadAny(uint8_t& tag, TBytes& value);

    TCorvaneSnmpVersion Version = svV2c;
    std::string Community;
    TCorvaneSnmpPduType PduType = pduGet;
    int32_t RequestId = 0;
    int32_t ErrorStatus = 0; // non-repeaters in a GetBulk request
    int32_t ErrorIndex = 0;  // max-repetitions in a GetBulk request
    TCorvaneSnmpVarBindArray VarBinds;
    // v1 Trap-PDU fields.
    std::string Enterprise;
    TBytes AgentAddress;
    int32_t GenericTrap = 0;
    int32_t SpecificTrap = 0;
    uint32_t TimeStamp = 0;
    // v3 header and user-based security parameters.
    int32_t MsgId = 0;
    int32_t MsgMaxSize = 65507;
    uint8_t MsgFlags = 0; // 1 authentication, 2 privacy, 4 reportable
    int32_t SecurityModel = 3;
    TBytes EngineId;
    int32_t EngineBoots = 0;
    int32_t EngineTime = 0;
    std::string UserName;
    TBytes AuthParams;
    TBytes PrivParams;
    TBytes ContextEngineId;
    std::string ContextName;
    TBytes EncryptedPdu;
    // First content byte of msgAuthenticationParameters in the last encoded or decoded
    // message, -1 when there is none.
    int32_t AuthParamsOffset = -1;
    TCorvaneSnmpDecodeError DecodeError = sdeNone;
    std::string DecodeErrorText;

private:
    void encodePdu(TSnmpWriter& writer) const;
    void encodeScopedPdu(TSnmpWriter& writer) const;
    bool decodeMessage();
    bool decodeSecurityParameters(const TBytes& content, size_t contentStart);
    bool decodeScopedPdu(size_t containerEnd);
    bool decodePdu(size_t containerEnd);
    bool decodeVarBinds(size_t listEnd);
    void clearKeepingError();

    const uint8_t* m_data = nullptr;
    size_t m_limit = 0;
    size_t m_pos = 0;
};

namespace Corvane::Snmp::Protocol {

// Dotted text (one leading dot allowed) to BER content; false, with out empty, when the text
// is not a valid OID.
bool OidToBer(const std::string& oid, TBytes& out);
// BER content to dotted text without a leading dot; false, with out empty, for bad content.
bool BerToOid(const uint8_t* data, size_t count, std::string& out);
// -1, 0 or 1, arc by arc numerically; an arc that does not parse ends that text.
int CompareOid(const std::string& a, const std::string& b);
bool OidStartsWith(const std::string& prefix, const std::string& oid);
// The OID's arcs after the root (at least one); false and empty when there are none.
bool TryOidSuffix(const std::string& root, const std::string& oid, std::string& suffix);
// The first arc after the root as the column, the rest as the row index (may be empty).
bool SplitTableOid(const std::string& root, const std::string& oid, uint32_t& column,
                   std::string& index);

// The v1/v2c community new clients start with; "public", the conventional read community of
// agents, until the program sets another. Safe to call from any thread.
std::string DefaultCommunity();
void SetDefaultCommunity(const std::string& community);

std::string BytesToString(const TBytes& bytes);
std::string BytesToHex(const TBytes& bytes);
std::string TypeName(uint8_t tag);
std::string ErrorStatusName(int32_t status);

} // namespace Corvane::Snmp::Protocol
