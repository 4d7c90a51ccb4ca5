// TCorvaneSnmpMessage: encoding, decoding and the BER reader primitives it decodes with.

#include "Corvane.Snmp.Protocol.h"

#include <cstring>

using namespace Corvane::Snmp::Protocol;

namespace {

constexpr uint8_t kFirstPduTag = 0xA0;
constexpr uint8_t kLastPduTag = 0xA8;

int32_t wireVersion(TCorvaneSnmpVersion version) {
    return version == svV1 ? 0 : version == svV2c ? 1 : 3;
}

} // namespace

void TCorvaneSnmpMessage::Clear() {
    Version = svV2c;
    Community.clear();
    PduType = pduGet;
    RequestId = 0;
    ErrorStatus = 0;
    ErrorIndex = 0;
    VarBinds.clear();
    Enterprise.clear();
    AgentAddress.clear();
    GenericTrap = 0;
    SpecificTrap = 0;
    TimeStamp = 0;
    MsgId = 0;
    MsgMaxSize = 65507;
    MsgFlags = 0;
    SecurityModel = 3;
    EngineId.clear();
    EngineBoots = 0;
    EngineTime = 0;
    UserName.clear();
    AuthParams.clear();
    PrivParams.clear();
    ContextEngineId.clear();
    ContextName.clear();
    EncryptedPdu.clear();
    AuthParamsOffset = -1;
    m_data = nullptr;
    m_limit = 0;
    m_pos = 0;
    DecodeError = sdeNone;
    DecodeErrorText.clear();
}

void TCorvaneSnmpMessage::AddVarBind(const std::string& oid, uint8_t valueType,
                                     const TBytes& value) {
    if (VarBinds.size() >= kSnmpMaxVarBinds)
        throw ECorvaneException("SNMP message already holds " + std::to_string(VarBinds.size()) +
                                " varbinds");
    VarBinds.push_back(TCorvaneSnmpVarBind{oid, valueType, value});
}

// ---- encoding

void TCorvaneSnmpMessage::encodePdu(TSnmpWriter& writer) const {
    int32_t pdu = writer.BeginValue(uint8_t(kFirstPduTag + PduType));
    if (PduType == pduTrap) {
        writer.WriteOid(Enterprise);
        writer.WriteBytesValue(kSnmpTagIpAddress, AgentAddress);
        writer.WriteInteger(kSnmpTagInteger, GenericTrap);
        writer.WriteInteger(kSnmpTagInteger, SpecificTrap);
        writer.WriteUnsigned(kSnmpTagTimeTicks, TimeStamp);
    } else {
        writer.WriteInteger(kSnmpTagInteger, RequestId);
        writer.WriteInteger(kSnmpTagInteger, ErrorStatus);
        writer.WriteInteger(kSnmpTagInteger, ErrorIndex);
    }
    int32_t list = writer.BeginValue(kSnmpTagSequence);
    for (const TCorvaneSnmpVarBind& vb : VarBinds) {
        int32_t item = writer.BeginValue(kSnmpTagSequence);
        writer.WriteOid(vb.Oid);
        if (vb.ValueType == kSnmpTagNull)
            writer.WriteNull();
        else
            writer.WriteBytesValue(vb.ValueType, vb.Value);
        writer.EndValue(item);
    }
    writer.EndValue(list);
    writer.EndValue(pdu);
}

void TCorvaneSnmpMessage::encodeScopedPdu(TSnmpWriter& writer) const {
    int32_t scoped = writer.BeginValue(kSnmpTagSequence);
    writer.WriteBytesValue(kSnmpTagOctetString, ContextEngineId);
    writer.WriteTextValue(kSnmpTagOctetString, ContextName);
    encodePdu(writer);
    writer.EndValue(scoped);
}

TBytes TCorvaneSnmpMessage::Encode() {
    TSnmpWriter writer;
    AuthParamsOffset = -1;
    int32_t message = writer.BeginValue(kSnmpTagSequence);
    writer.WriteInteger(kSnmpTagInteger, wireVersion(Version));
    if (Version != svV3) {
        writer.WriteTextValue(kSnmpTagOctetString, Community);
        encodePdu(writer);
        writer.EndValue(message);
        return writer.GetBytes();
    }
    int32_t header = writer.BeginValue(kSnmpTagSequence);
    writer.WriteInteger(kSnmpTagInteger, MsgId);
    writer.WriteInteger(kSnmpTagInteger, MsgMaxSize);
    writer.WriteBytesValue(kSnmpTagOctetString, TBytes{uint8_t(MsgFlags & 7)});
    writer.WriteInteger(kSnmpTagInteger, SecurityModel);
    writer.EndValue(header);

    int32_t securityString = writer.BeginValue(kSnmpTagOctetString);
    int32_t security = writer.BeginValue(kSnmpTagSequence);
    writer.WriteBytesValue(kSnmpTagOctetString, EngineId);
    writer.WriteInteger(kSnmpTagInteger, EngineBoots);
    writer.WriteInteger(kSnmpTagInteger, EngineTime);
    writer.WriteTextValue(kSnmpTagOctetString, UserName);
    int32_t auth = writer.BeginValue(kSnmpTagOctetString);
    writer.AuthMarker = auth;
    writer.WriteBytes(AuthParams);
    writer.EndValue(auth);
    writer.WriteBytesValue(kSnmpTagOctetString, PrivParams);
    writer.EndValue(security);
    writer.EndValue(securityString);

    if (MsgFlags & 2)
        writer.WriteBytesValue(kSnmpTagOctetString, EncryptedPdu);
    else
        encodeScopedPdu(writer);
    writer.EndValue(message);
    AuthParamsOffset = writer.AuthMarker;
    return writer.GetBytes();
}

TBytes TCorvaneSnmpMessage::EncodeScopedPdu() const {
    TSnmpWriter writer;
    encodeScopedPdu(writer);
    return writer.GetBytes();
}

// ---- reader primitives

bool TCorvaneSnmpMessage::Fail(TCorvaneSnmpDecodeError kind, const std::string& text) {
    if (DecodeError == sdeNone) {
        DecodeError = kind;
        DecodeErrorText = text;
    }
    return false;
}

bool TCorvaneSnmpMessage::Need(size_t count) {
    if (DecodeError != sdeNone)
        return false;
    if (count > m_limit - m_pos)
        return Fail(sdeTruncated, "buffer ended inside a value");
    return true;
}

bool TCorvaneSnmpMessage::ReadHeader(uint8_t& tag, size_t& end) {
    if (!Need(2))
        return false;
    tag = m_data[m_pos];
    uint8_t first = m_data[m_pos + 1];
    m_pos += 2;
    size_t length = first;
    if (first >= 0x80) {
        size_t n = first & 0x7F;
        if (n == 0 || n > 4)
            return Fail(sdeMalformed, "unsupported BER length form");
        if (!Need(n))
            return false;
        length = 0;
        for (size_t i = 0; i < n; ++i)
            length = (length << 8) | m_data[m_pos++];
    }
    if (length > m_limit - m_pos)
        return Fail(sdeTruncated, "BER length runs past the end of the message");
    end = m_pos + length;
    return true;
}

bool TCorvaneSnmpMessage::ExpectTag(uint8_t tag, size_t& end) {
    uint8_t found = 0;
    if (!ReadHeader(found, end))
        return false;
    if (found != tag)
        return Fail(sdeMalformed, "expected tag " + TypeName(tag) + ", found " + TypeName(found));
    return true;
}

bool TCorvaneSnmpMessage::ReadInteger64(int64_t& value) {
    size_t end = 0;
    if (!ExpectTag(kSnmpTagInteger, end))
        return false;
    size_t width = end - m_pos;
    if (width == 0 || width > 9 || (width == 9 && m_data[m_pos] != 0))
        return Fail(sdeMalformed, "INTEGER of unsupported width");
    uint64_t acc = (m_data[m_pos] & 0x80) ? ~uint64_t(0) : 0;
    for (size_t i = m_pos; i < end; ++i)
        acc = (acc << 8) | m_data[i];
    value = int64_t(acc);
    m_pos = end;
    return true;
}

bool TCorvaneSnmpMessage::ReadInt32(const char* fieldName, int32_t& value) {
    int64_t wide = 0;
    if (!ReadInteger64(wide))
        return false;
    if (wide < INT32_MIN || wide > INT32_MAX)
        return Fail(sdeMalformed, std::string(fieldName) + " does not fit in 32 bits");
    value = int32_t(wide);
    return true;
}

bool TCorvaneSnmpMessage::ReadOctets(TBytes& value) {
    size_t end = 0;
    if (!ExpectTag(kSnmpTagOctetString, end))
        return false;
    value.assign(m_data + m_pos, m_data + end);
    m_pos = end;
    return true;
}

bool TCorvaneSnmpMessage::ReadOctetText(std::string& value) {
    size_t end = 0;
    if (!ExpectTag(kSnmpTagOctetString, end))
        return false;
    value.assign(reinterpret_cast<const char*>(m_data + m_pos), end - m_pos);
    m_pos = end;
    return true;
}

bool TCorvaneSnmpMessage::ReadOid(std::string& value) {
    size_t end = 0;
    if (!ExpectTag(kSnmpTagOid, end))
        return false;
    if (!BerToOid(m_data + m_pos, end - m_pos, value))
        return Fail(sdeMalformed, "malformed object identifier");
    m_pos = end;
    return true;
}

bool TCorvaneSnmpMessage::ReadAny(uint8_t& tag, TBytes& value) {
    size_t end = 0;
    if (!ReadHeader(tag, end))
        return false;
    value.assign(m_data + m_pos, m_data + end);
    m_pos = end;
    return true;
}

// ---- decoding

void TCorvaneSnmpMessage::clearKeepingError() {
    TCorvaneSnmpDecodeError error = DecodeError;
    std::string text = std::move(DecodeErrorText);
    Clear();
    DecodeError = error;
    DecodeErrorText = std::move(text);
}

TCorvaneSnmpDecodeError TCorvaneSnmpMessage::Decode(const uint8_t* data, size_t length) {
    Clear();
    if (data == nullptr)
        length = 0;
    static const uint8_t empty = 0;
    m_data = data ? data : &empty;
    m_limit = length;
    m_pos = 0;
    bool ok = decodeMessage();
    m_data = nullptr;
    m_limit = 0;
    m_pos = 0;
    if (!ok) {
        if (DecodeError == sdeNone) // every failing path records a reason; keep it that way
            Fail(sdeMalformed, "malformed message");
        clearKeepingError();
    }
    return DecodeError;
}

bool TCorvaneSnmpMessage::decodeMessage() {
    size_t messageEnd = 0;
    if (!ExpectTag(kSnmpTagSequence, messageEnd))
        return false;
    int32_t version = 0;
    if (!ReadInt32("version", version))
        return false;
    if (version != 0 && version != 1 && version != 3)
        return Fail(sdeUnsupported, "SNMP version " + std::to_string(version) + " is not supported");
    Version = version == 0 ? svV1 : version == 1 ? svV2c : svV3;
    if (Version != svV3) {
        if (!ReadOctetText(Community))
            return false;
        return decodePdu(messageEnd);
    }

    size_t headerEnd = 0;
    TBytes flags;
    if (!ExpectTag(kSnmpTagSequence, headerEnd) || !ReadInt32("msgID", MsgId) ||
        !ReadInt32("msgMaxSize", MsgMaxSize) || !ReadOctets(flags) ||
        !ReadInt32("msgSecurityModel", SecurityModel))
        return false;
    MsgFlags = flags.empty() ? 0 : uint8_t(flags[0] & 7);
    m_pos = headerEnd; // later header fields are skipped

    size_t securityEnd = 0;
    if (!ExpectTag(kSnmpTagOctetString, securityEnd))
        return false;
    size_t securityStart = m_pos;
    TBytes security(m_data + m_pos, m_data + securityEnd);
    m_pos = securityEnd;
    if (SecurityModel != 3)
        return Fail(sdeUnsupported,
                    "security model " + std::to_string(SecurityModel) + " is not USM");
    if (!decodeSecurityParameters(security, securityStart))
        return false;

    if (MsgFlags & 2)
        return ReadOctets(EncryptedPdu);
    return decodeScopedPdu(messageEnd);
}

bool TCorvaneSnmpMessage::decodeSecurityParameters(const TBytes& content, size_t contentStart) {
    if (content.empty())
        return Fail(sdeMalformed, "empty msgSecurityParameters");
    const uint8_t* savedData = m_data;
    size_t savedLimit = m_limit;
    size_t savedPos = m_pos;
    m_data = content.data();
    m_limit = content.size();
    m_pos = 0;

    size_t end = 0;
    bool ok = ExpectTag(kSnmpTagSequence, end) && ReadOctets(EngineId) &&
              ReadInt32("msgAuthoritativeEngineBoots", EngineBoots) &&
              ReadInt32("msgAuthoritativeEngineTime", EngineTime) && ReadOctetText(UserName) &&
              ExpectTag(kSnmpTagOctetString, end);
    if (ok) {
        AuthParamsOffset = int32_t(contentStart + m_pos);
        AuthParams.assign(m_data + m_pos, m_data + end);
        m_pos = end;
        ok = ReadOctets(PrivParams);
    }
    if (ok && EngineId.size() > 32)
        ok = Fail(sdeMalformed, "msgAuthoritativeEngineID longer than 32 octets");

    m_data = savedData;
    m_limit = savedLimit;
    m_pos = savedPos;
    return ok;
}

bool TCorvaneSnmpMessage::decodeScopedPdu(size_t containerEnd) {
    size_t end = 0;
    if (!ExpectTag(kSnmpTagSequence, end))
        return false;
    if (end > containerEnd)
        return Fail(sdeMalformed, "scopedPDU runs past the message");
    if (!ReadOctets(ContextEngineId) || !ReadOctetText(ContextName))
        return false;
    return decodePdu(end);
}

bool TCorvaneSnmpMessage::decodePdu(size_t containerEnd) {
    uint8_t tag = 0;
    size_t pduEnd = 0;
    if (!ReadHeader(tag, pduEnd))
        return false;
    if (tag < kFirstPduTag || tag > kLastPduTag)
        return Fail(sdeMalformed, "unknown PDU tag " + TypeName(tag));
    if (pduEnd > containerEnd)
        return Fail(sdeMalformed, "PDU runs past its container");
    PduType = TCorvaneSnmpPduType(tag - kFirstPduTag);
    if (PduType == pduTrap) {
        uint8_t anyTag = 0;
        TBytes stamp;
        if (!ReadOid(Enterprise) || !ReadAny(anyTag, AgentAddress) ||
            !ReadInt32("generic-trap", GenericTrap) || !ReadInt32("specific-trap", SpecificTrap) ||
            !ReadAny(anyTag, stamp))
            return false;
        uint32_t folded = 0;
        for (uint8_t b : stamp)
            folded = (folded << 8) | b;
        TimeStamp = folded;
    } else if (!ReadInt32("request-id", RequestId) || !ReadInt32("error-status", ErrorStatus) ||
               !ReadInt32("error-index", ErrorIndex)) {
        return false;
    }
    size_t listEnd = 0;
    if (!ExpectTag(kSnmpTagSequence, listEnd))
        return false;
    if (listEnd > pduEnd)
        return Fail(sdeMalformed, "varbind list runs past its PDU");
    return decodeVarBinds(listEnd);
}

bool TCorvaneSnmpMessage::decodeVarBinds(size_t listEnd) {
    VarBinds.reserve(16);
    while (m_pos < listEnd) {
        if (VarBinds.size() >= kSnmpMaxVarBinds)
            return Fail(sdeTooMany, "too many varbinds");
        size_t end = 0;
        if (!ExpectTag(kSnmpTagSequence, end))
            return false;
        if (end > listEnd)
            return Fail(sdeMalformed, "varbind runs past its list");
        TCorvaneSnmpVarBind vb;
        if (!ReadOid(vb.Oid) || !ReadAny(vb.ValueType, vb.Value))
            return false;
        if (m_pos != end)
            return Fail(sdeMalformed, "varbind holds unexpected trailing data");
        VarBinds.push_back(std::move(vb));
    }
    VarBinds.shrink_to_fit();
    return true;
}

TCorvaneSnmpDecodeError TCorvaneSnmpMessage::DecodeScopedPdu(const uint8_t* data, size_t length) {
    ContextEngineId.clear();
    ContextName.clear();
    VarBinds.clear();
    DecodeError = sdeNone;
    DecodeErrorText.clear();
    static const uint8_t empty = 0;
    m_data = data ? data : &empty;
    m_limit = data ? length : 0;
    m_pos = 0;
    bool ok = decodeScopedPdu(m_limit);
    m_data = nullptr;
    m_limit = 0;
    m_pos = 0;
    if (!ok) {
        ContextEngineId.clear();
        ContextName.clear();
        VarBinds.clear();
    }
    return DecodeError;
}
