#include "Corvane.Snmp.Protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace Corvane::Snmp::Protocol;

namespace {

TBytes hex(const std::string& text) {
    TBytes out;
    unsigned value = 0;
    int digits = 0;
    for (char c : text) {
        if (c == ' ')
            continue;
        value = value * 16 + unsigned(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        if (++digits == 2) {
            out.push_back(uint8_t(value));
            value = 0;
            digits = 0;
        }
    }
    return out;
}

std::string toHex(const TBytes& bytes) {
    std::string text;
    char part[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", bytes[i]);
        text += part;
    }
    return text;
}

TCorvaneSnmpVarBind vb(uint8_t type, const std::string& value) { return {"1.3", type, hex(value)}; }

std::string manyArcs(int count) {
    std::string oid = "1.3";
    for (int i = 2; i < count; ++i)
        oid += ".1";
    return oid;
}

// A BER TLV with a short-form length.
std::string tlv(const std::string& tag, const std::string& content) {
    TBytes bytes = hex(content);
    char len[4];
    std::snprintf(len, sizeof len, "%02X", unsigned(bytes.size()));
    return tag + " " + len + " " + content;
}

} // namespace

TEST(CorvaneSnmpProtocolTest, OidTextEncodesToBer) {
    const struct {
        const char* text;
        const char* ber; // nullptr: rejected
    } cases[] = {
        {"1.3.6.1.2.1.1.3.0", "2B 06 01 02 01 01 03 00"},
        {".1.3.6.1", "2B 06 01"},
        {"0.39.1", "27 01"},
        {"2.100", "81 34"},
        {"2.999", "88 37"},
        {"1.3.4294967295", "2B 8F FF FF FF 7F"},
        {"2.4294967215", "8F FF FF FF 7F"},
        {"1", nullptr},
        {"1.", nullptr},
        {"1..3", nullptr},
        {"1.3a", nullptr},
        {"3.1", nullptr},
        {"1.40", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"..1.3", nullptr},
        {"1.3.4294967296", nullptr},
        {"2.4294967216", nullptr},
        {"1.3.-1", nullptr},
        {"1. 3", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TBytes out{0xEE};
        bool ok = OidToBer(c.text, out);
        EXPECT_EQ(ok, c.ber != nullptr);
        EXPECT_EQ(toHex(out), c.ber ? c.ber : "");
    }
    TBytes out;
    EXPECT_TRUE(OidToBer(manyArcs(128), out));
    EXPECT_FALSE(OidToBer(manyArcs(129), out));
    EXPECT_TRUE(out.empty());
}

TEST(CorvaneSnmpProtocolTest, BerContentDecodesToOidText) {
    const struct {
        const char* ber;
        const char* text; // nullptr: rejected
    } cases[] = {
        {"2B 06 01 02 01 01 03 00", "1.3.6.1.2.1.1.3.0"},
        {"88 37", "2.999"},
        {"27", "0.39"},
        {"50", "2.0"},
        {"2B 8F FF FF FF 7F", "1.3.4294967295"},
        {"80 01", nullptr},          // non-minimal leading group
        {"2B 81", nullptr},          // ends inside a subidentifier
        {"2B 81 80 80 80 80 01", nullptr}, // six bytes
        {"2B 90 80 80 80 00", nullptr},    // 2^32
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ber);
        TBytes ber = hex(c.ber);
        std::string text = "junk";
        EXPECT_EQ(BerToOid(ber.data(), ber.size(), text), c.text != nullptr);
        EXPECT_EQ(text, c.text ? c.text : "");
    }
    TBytes ber;
    ASSERT_TRUE(OidToBer(manyArcs(128), ber));
    std::string text;
    EXPECT_TRUE(BerToOid(ber.data(), ber.size(), text));
    EXPECT_EQ(text, manyArcs(128));
    ber.push_back(1); // 128 subidentifiers still decode
    EXPECT_TRUE(BerToOid(ber.data(), ber.size(), text));
    ber.push_back(1);
    EXPECT_FALSE(BerToOid(ber.data(), ber.size(), text));
}

TEST(CorvaneSnmpProtocolTest, OidComparisonsWorkArcByArc) {
    const struct {
        const char* a;
        const char* b;
        int compare;
        bool aStartsB;
    } cases[] = {
        {"1.3.6.1.2", "1.3.6.1.10", -1, false},
        {"1.3.6", "1.3.6.1", -1, true},
        {"1.3.6.1", "1.3.6", 1, false},
        {"1.3.6.1", "1.3.6.1", 0, true},
        {".1.3.6.1", "1.3.6.1", 0, true},
        {"1.3.6.1", "1.3.6.10", -1, false},
        {"1.3.x", "1.3.6", -1, false},
        {"1.3.6", "", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareOid(c.a, c.b), c.compare);
        EXPECT_EQ(CompareOid(c.b, c.a), -c.compare);
        EXPECT_EQ(OidStartsWith(c.a, c.b), c.aStartsB);
    }
}

TEST(CorvaneSnmpProtocolTest, TableOidsSplitIntoColumnAndIndex) {
    const std::string root = "1.3.6.1.2.1.2.2.1";
    const struct {
        const char* oid;
        bool ok;
        uint32_t column;
        const char* index;
    } cases[] = {
        {"1.3.6.1.2.1.2.2.1.2.10", true, 2, "10"},
        {"1.3.6.1.2.1.2.2.1.2", true, 2, ""},
        {".1.3.6.1.2.1.2.2.1.3.1.4.198.18.10.3", true, 3, "1.4.198.18.10.3"},
        {"1.3.6.1.2.1.2.2.1", false, 0, ""},
        {"1.3.6.1.2.1.2.2", false, 0, ""},
        {"1.3.6.1.2.1.2.2.10.2.1", false, 0, ""},
        {"1.3.6.1.2.1.2.2.1.x.1", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oid);
        uint32_t column = 99;
        std::string index = "junk";
        EXPECT_EQ(SplitTableOid(root, c.oid, column, index), c.ok);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(index, c.index);
    }
    std::string suffix;
    EXPECT_TRUE(TryOidSuffix("1.3.6", "1.3.6.1.2", suffix));
    EXPECT_EQ(suffix, "1.2");
    EXPECT_FALSE(TryOidSuffix("1.3.6", "1.3.6", suffix));
    EXPECT_EQ(suffix, "");
}

TEST(CorvaneSnmpProtocolTest, VarBindValuesReadAsNumbersAndText) {
    const struct {
        const char* name;
        TCorvaneSnmpVarBind value;
        int64_t asInt;
        uint64_t asUInt;
        const char* text;
    } cases[] = {
        {"INTEGER FF", vb(0x02, "FF"), -1, 255, "-1"},
        {"INTEGER 00 80", vb(0x02, "0080"), 128, 128, "128"},
        {"Counter64 max", vb(0x46, "00FFFFFFFFFFFFFFFF"), -1, 18446744073709551615ull,
         "18446744073709551615"},
        {"Counter64 9 octets not led by 0", vb(0x46, "01FFFFFFFFFFFFFFFF"), 7, 7, "0"},
        {"10 octets", vb(0x02, "00000000000000000001"), 7, 7, "0"},
        {"empty INTEGER", vb(0x02, ""), 7, 7, "0"},
        {"Gauge32", vb(0x42, "FFFFFFFF"), -1, 4294967295u, "4294967295"},
        {"TimeTicks", vb(0x43, "075BCD15"), 123456789, 123456789, "123456789"},
        {"BOOLEAN", vb(0x01, "01"), 1, 1, "true"},
        {"BOOLEAN false", vb(0x01, "00"), 0, 0, "false"},
        {"OCTET STRING is not a number", vb(0x04, "31"), 7, 7, "1"},
        {"binary OCTET STRING", vb(0x04, "616201"), 7, 7, "616201"},
        {"printable with tab", vb(0x04, "706F72742009310D0A"), 7, 7, "port \t1\r\n"},
        {"empty OCTET STRING", vb(0x04, ""), 7, 7, ""},
        {"NULL", vb(0x05, ""), 7, 7, ""},
        {"OID", vb(0x06, "2B0601"), 7, 7, "1.3.6.1"},
        {"bad OID", vb(0x06, "8001"), 7, 7, ""},
        {"IpAddress", vb(0x40, "C6120A03"), 7, 7, "198.18.10.3"},
        {"IpAddress of 5 octets", vb(0x40, "C6120A0301"), 7, 7, ""},
        {"noSuchInstance", vb(0x81, ""), 7, 7, "noSuchInstance"},
        {"unknown tag", vb(0xA9, "41"), 7, 7, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.AsInt64(7), c.asInt);
        EXPECT_EQ(c.value.AsUInt64(7), c.asUInt);
        EXPECT_EQ(c.value.ToText(), c.text);
    }
    EXPECT_EQ(vb(0x04, "0A000001").AsIpAddress(), "10.0.0.1");
    EXPECT_TRUE(vb(0x80, "").IsException());
    EXPECT_TRUE(vb(0x82, "").IsException());
    EXPECT_FALSE(vb(0x05, "").IsException());
}

TEST(CorvaneSnmpProtocolTest, NamesOfTypesAndErrorStatuses) {
    const struct {
        int32_t status;
        const char* name;
    } statuses[] = {{0, "noError"},       {2, "noSuchName"},          {5, "genErr"},
                    {16, "authorizationError"}, {18, "inconsistentName"}, {19, "error(19)"},
                    {-1, "error(-1)"}};
    for (const auto& c : statuses) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(ErrorStatusName(c.status), c.name);
    }
    EXPECT_EQ(TypeName(0x41), "Counter32");
    EXPECT_EQ(TypeName(0x82), "endOfMibView");
    EXPECT_EQ(TypeName(0xA9), "[A9]");
    EXPECT_EQ(TypeName(0x00), "[00]");
}

TEST(CorvaneSnmpProtocolTest, WriterUsesMinimalIntegersAndLengths) {
    const struct {
        int64_t value;
        const char* ber;
    } integers[] = {{0, "02 01 00"},
                    {-1, "02 01 FF"},
                    {127, "02 01 7F"},
                    {128, "02 02 00 80"},
                    {-128, "02 01 80"},
                    {-129, "02 02 FF 7F"},
                    {2147483647, "02 04 7F FF FF FF"},
                    {INT64_MIN, "02 08 80 00 00 00 00 00 00 00"}};
    for (const auto& c : integers) {
        SCOPED_TRACE(c.value);
        TSnmpWriter w;
        w.WriteInteger(0x02, c.value);
        EXPECT_EQ(toHex(w.GetBytes()), c.ber);
    }
    const struct {
        uint64_t value;
        const char* ber;
    } unsigneds[] = {{0, "43 01 00"},
                     {255, "43 02 00 FF"},
                     {4294967295u, "43 05 00 FF FF FF FF"},
                     {UINT64_MAX, "46 09 00 FF FF FF FF FF FF FF FF"}};
    for (const auto& c : unsigneds) {
        SCOPED_TRACE(c.value);
        TSnmpWriter w;
        w.WriteUnsigned(c.value > UINT32_MAX ? 0x46 : 0x43, c.value);
        EXPECT_EQ(toHex(w.GetBytes()), c.ber);
    }
    const struct {
        int32_t contentLength;
        const char* header;
    } lengths[] = {{0, "04 00"},      {127, "04 7F"},          {128, "04 81 80"},
                   {255, "04 81 FF"}, {256, "04 82 01 00"},    {65535, "04 82 FF FF"},
                   {65536, "04 83 01 00 00"}};
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.contentLength);
        TSnmpWriter w;
        w.WriteBytesValue(0x04, TBytes(size_t(c.contentLength), 0xAB));
        TBytes bytes = w.GetBytes();
        size_t headerLength = hex(c.header).size();
        ASSERT_EQ(bytes.size(), headerLength + size_t(c.contentLength));
        EXPECT_EQ(toHex(TBytes(bytes.begin(), bytes.begin() + headerLength)), c.header);
        EXPECT_EQ(bytes.back(), c.contentLength ? 0xAB : bytes.back());
    }
}

TEST(CorvaneSnmpProtocolTest, WriterRejectsBadOidWithItsText) {
    TSnmpWriter w;
    try {
        w.WriteOid("1.3.x");
        FAIL() << "no exception";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "SNMP OID \"1.3.x\" is not a valid object identifier");
        EXPECT_EQ(e.Code, 0);
    }
}

TEST(CorvaneSnmpMessageTest, V2cGetRequestEncodesExactly) {
    TCorvaneSnmpMessage m;
    m.Community = "public";
    m.RequestId = 1;
    m.AddVarBind("1.3.6.1.2.1.1.3.0", 0x05, TBytes{1, 2, 3}); // NULL ignores its value
    TBytes bytes = m.Encode();
    EXPECT_EQ(toHex(bytes), "30 26 02 01 01 04 06 70 75 62 6C 69 63 A0 19 02 01 01 02 01 00 02 01 "
                            "00 30 0E 30 0C 06 08 2B 06 01 02 01 01 03 00 05 00");
    EXPECT_EQ(m.AuthParamsOffset, -1);

    TCorvaneSnmpMessage back;
    ASSERT_EQ(back.Decode(bytes, bytes.size()), sdeNone) << back.DecodeErrorText;
    EXPECT_EQ(back.Version, svV2c);
    EXPECT_EQ(back.Community, "public");
    EXPECT_EQ(back.PduType, pduGet);
    EXPECT_EQ(back.RequestId, 1);
    ASSERT_EQ(back.VarBinds.size(), 1u);
    EXPECT_EQ(back.VarBinds[0].Oid, "1.3.6.1.2.1.1.3.0");
    EXPECT_EQ(back.VarBinds[0].ValueType, 0x05);
    EXPECT_TRUE(back.VarBinds[0].Value.empty());
}

TEST(CorvaneSnmpMessageTest, V1TrapRoundTripsAndAcceptsOctetAgentAddress) {
    TCorvaneSnmpMessage m;
    m.Version = svV1;
    m.Community = "traps";
    m.PduType = pduTrap;
    m.Enterprise = "1.3.6.1.4.1.99999";
    m.AgentAddress = {198, 18, 10, 3};
    m.GenericTrap = 6;
    m.SpecificTrap = 42;
    m.TimeStamp = 4000000000u;
    m.AddVarBind("1.3.6.1.2.1.1.5.0", 0x04, TBytes{'s', 'w'});
    TBytes bytes = m.Encode();

    TCorvaneSnmpMessage back;
    ASSERT_EQ(back.Decode(bytes, bytes.size()), sdeNone) << back.DecodeErrorText;
    EXPECT_EQ(back.Version, svV1);
    EXPECT_EQ(back.PduType, pduTrap);
    EXPECT_EQ(back.Enterprise, "1.3.6.1.4.1.99999");
    EXPECT_EQ(back.AgentAddress, (TBytes{198, 18, 10, 3}));
    EXPECT_EQ(back.GenericTrap, 6);
    EXPECT_EQ(back.SpecificTrap, 42);
    EXPECT_EQ(back.TimeStamp, 4000000000u);
    ASSERT_EQ(back.VarBinds.size(), 1u);
    EXPECT_EQ(back.VarBinds[0].ToText(), "sw");

    // The agent-addr tag is not checked: 0x04 instead of 0x40 decodes the same.
    auto at = std::search(bytes.begin(), bytes.end(), m.AgentAddress.begin(), m.AgentAddress.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_EQ(*(at - 2), 0x40);
    *(at - 2) = 0x04;
    ASSERT_EQ(back.Decode(bytes, bytes.size()), sdeNone) << back.DecodeErrorText;
    EXPECT_EQ(back.AgentAddress, (TBytes{198, 18, 10, 3}));
}

TEST(CorvaneSnmpMessageTest, V3MessageRoundTripsWithAuthParamsOffset) {
    TCorvaneSnmpMessage m;
    m.Version = svV3;
    m.MsgId = 77;
    m.MsgFlags = 4 | 1;
    m.EngineId = TBytes(200 / 10, 0x80);
    m.EngineBoots = 3;
    m.EngineTime = 123456;
    m.UserName = "sha-aes";
    m.AuthParams = TBytes(12, 0);
    m.ContextName = "vlan-10";
    m.PduType = pduGetBulk;
    m.RequestId = 5;
    m.ErrorStatus = 0;
    m.ErrorIndex = 25;
    // Enough varbinds that the enclosing lengths take the long forms.
    for (int i = 0; i < 40; ++i)
        m.AddVarBind("1.3.6.1.2.1.17.4.3.1.2." + std::to_string(i), 0x05);
    TBytes bytes = m.Encode();
    ASSERT_GE(m.AuthParamsOffset, 0);
    ASSERT_LE(size_t(m.AuthParamsOffset) + 12, bytes.size());
    EXPECT_EQ(bytes[size_t(m.AuthParamsOffset) - 2], 0x04);
    EXPECT_EQ(bytes[size_t(m.AuthParamsOffset) - 1], 12);
    EXPECT_EQ(TBytes(bytes.begin() + m.AuthParamsOffset, bytes.begin() + m.AuthParamsOffset + 12),
              TBytes(12, 0));

    TCorvaneSnmpMessage back;
    ASSERT_EQ(back.Decode(bytes, bytes.size()), sdeNone) << back.DecodeErrorText;
    EXPECT_EQ(back.Version, svV3);
    EXPECT_EQ(back.MsgId, 77);
    EXPECT_EQ(back.MsgMaxSize, 65507);
    EXPECT_EQ(back.MsgFlags, 5);
    EXPECT_EQ(back.SecurityModel, 3);
    EXPECT_EQ(back.EngineId, m.EngineId);
    EXPECT_EQ(back.EngineBoots, 3);
    EXPECT_EQ(back.EngineTime, 123456);
    EXPECT_EQ(back.UserName, "sha-aes");
    EXPECT_EQ(back.AuthParamsOffset, m.AuthParamsOffset);
    EXPECT_EQ(back.ContextName, "vlan-10");
    EXPECT_EQ(back.PduType, pduGetBulk);
    EXPECT_EQ(back.ErrorIndex, 25);
    EXPECT_EQ(back.VarBinds.size(), 40u);

    // With the privacy flag the body is an opaque encrypted PDU.
    m.MsgFlags = 7;
    m.EncryptedPdu = {1, 2, 3};
    bytes = m.Encode();
    ASSERT_EQ(back.Decode(bytes, bytes.size()), sdeNone) << back.DecodeErrorText;
    EXPECT_EQ(back.EncryptedPdu, (TBytes{1, 2, 3}));
    EXPECT_TRUE(back.VarBinds.empty());
}

TEST(CorvaneSnmpMessageTest, ScopedPduDecodesWithPaddingAndFailsCleanly) {
    TCorvaneSnmpMessage m;
    m.Version = svV3;
    m.ContextEngineId = {0x80, 0, 0x1f};
    m.ContextName = "ctx";
    m.PduType = pduResponse;
    m.AddVarBind("1.3.6.1.2.1.1.3.0", 0x43, TBytes{1});
    TBytes plain = m.EncodeScopedPdu();
    for (size_t pad = 0; pad <= 7; ++pad) {
        SCOPED_TRACE(pad);
        TBytes padded = plain;
        padded.resize(plain.size() + pad, 0);
        TCorvaneSnmpMessage reply;
        reply.EngineBoots = 9; // fields outside the scoped PDU stay
        ASSERT_EQ(reply.DecodeScopedPdu(padded.data(), padded.size()), sdeNone)
            << reply.DecodeErrorText;
        EXPECT_EQ(reply.ContextEngineId, m.ContextEngineId);
        EXPECT_EQ(reply.ContextName, "ctx");
        ASSERT_EQ(reply.VarBinds.size(), 1u);
        EXPECT_EQ(reply.EngineBoots, 9);
    }
    TCorvaneSnmpMessage reply;
    reply.VarBinds.push_back({});
    TBytes garbage = hex("04 02 00 00");
    EXPECT_EQ(reply.DecodeScopedPdu(garbage.data(), garbage.size()), sdeMalformed);
    EXPECT_EQ(reply.DecodeErrorText, "expected tag SEQUENCE, found OCTET STRING");
    EXPECT_TRUE(reply.VarBinds.empty());
}

TEST(CorvaneSnmpMessageTest, VarBindLimitHoldsBothWays) {
    TCorvaneSnmpMessage m;
    for (size_t i = 0; i < kSnmpMaxVarBinds; ++i)
        m.AddVarBind("1.3.6.1." + std::to_string(i), 0x05);
    try {
        m.AddVarBind("1.3.6.1", 0x05);
        FAIL() << "no exception";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "SNMP message already holds 4096 varbinds");
    }
    m.PduType = pduResponse;
    TBytes bytes = m.Encode();
    TCorvaneSnmpMessage back;
    ASSERT_EQ(back.Decode(bytes, bytes.size()), sdeNone) << back.DecodeErrorText;
    EXPECT_EQ(back.VarBinds.size(), kSnmpMaxVarBinds);

    // One more varbind spliced into the list: the decoder refuses it.
    m.VarBinds.pop_back();
    m.VarBinds.pop_back();
    m.AddVarBind("1.3.6.1.1", 0x05);
    m.AddVarBind("1.3.6.1.2", 0x05);
    TBytes within = m.Encode();
    TSnmpWriter w;
    int32_t msg = w.BeginValue(0x30);
    w.WriteInteger(0x02, 1);
    w.WriteTextValue(0x04, "");
    int32_t pdu = w.BeginValue(0xA2);
    w.WriteInteger(0x02, 0);
    w.WriteInteger(0x02, 0);
    w.WriteInteger(0x02, 0);
    int32_t list = w.BeginValue(0x30);
    for (size_t i = 0; i <= kSnmpMaxVarBinds; ++i) {
        int32_t item = w.BeginValue(0x30);
        w.WriteOid("1.3.6.1");
        w.WriteNull();
        w.EndValue(item);
    }
    w.EndValue(list);
    w.EndValue(pdu);
    w.EndValue(msg);
    TBytes over = w.GetBytes();
    EXPECT_EQ(back.Decode(over, over.size()), sdeTooMany);
    EXPECT_EQ(back.DecodeErrorText, "too many varbinds");
    EXPECT_TRUE(back.VarBinds.empty());
}

// Hand-built datagrams whose decoding must fail with a given kind and text, leaving an empty
// message behind.
TEST(CorvaneSnmpMessageTest, MalformedDatagramsGiveKindAndText) {
    const std::string vbNull = tlv("30", "06 01 2B 05 00");
    const std::string pduOk = tlv("A2", "02 01 01 02 01 00 02 01 00 " + tlv("30", vbNull));
    auto v2c = [](const std::string& body) {
        return tlv("30", "02 01 01 04 01 70 " + body);
    };
    auto v3 = [](const std::string& header, const std::string& security, const std::string& rest) {
        return tlv("30", "02 01 03 " + header + " " + security + " " + rest);
    };
    const std::string header = tlv("30", "02 01 07 02 02 05 DC 04 01 04 02 01 03");
    auto secParams = [](const std::string& engine) {
        return tlv("04", tlv("30", tlv("04", engine) + " 02 01 00 02 01 00 04 00 04 00 04 00"));
    };
    std::string engine33;
    for (int i = 0; i < 33; ++i)
        engine33 += " 11";
    const struct {
        const char* name;
        std::string bytes;
        TCorvaneSnmpDecodeError kind;
        const char* text;
    } cases[] = {
        {"empty", "", sdeTruncated, "buffer ended inside a value"},
        {"outer length too long", "30 05 02 01 01", sdeTruncated,
         "BER length runs past the end of the message"},
        {"indefinite length", "30 80 02 01 01 00 00", sdeMalformed, "unsupported BER length form"},
        {"five length bytes", "30 85 00 00 00 00 05", sdeMalformed, "unsupported BER length form"},
        {"length bytes cut", "30 82 00", sdeTruncated, "buffer ended inside a value"},
        {"not a sequence", "02 01 01", sdeMalformed, "expected tag SEQUENCE, found INTEGER"},
        {"version 2", tlv("30", "02 01 02 04 00"), sdeUnsupported,
         "SNMP version 2 is not supported"},
        {"version -1", tlv("30", "02 01 FF 04 00"), sdeUnsupported,
         "SNMP version -1 is not supported"},
        {"version too wide", tlv("30", "02 05 01 00 00 00 00"), sdeMalformed,
         "version does not fit in 32 bits"},
        {"integer of ten bytes", tlv("30", "02 0A 00 00 00 00 00 00 00 00 00 01"), sdeMalformed,
         "INTEGER of unsupported width"},
        {"empty integer", tlv("30", "02 00"), sdeMalformed, "INTEGER of unsupported width"},
        {"unknown PDU tag", v2c(tlv("A9", "")), sdeMalformed, "unknown PDU tag [A9]"},
        {"request-id too wide",
         v2c(tlv("A2", "02 05 01 00 00 00 00 02 01 00 02 01 00 30 00")), sdeMalformed,
         "request-id does not fit in 32 bits"},
        {"bad varbind OID", v2c(tlv("A2", "02 01 01 02 01 00 02 01 00 " +
                                               tlv("30", tlv("30", "06 02 80 01 05 00")))),
         sdeMalformed, "malformed object identifier"},
        {"trailing data in varbind",
         v2c(tlv("A2", "02 01 01 02 01 00 02 01 00 " +
                           tlv("30", tlv("30", "06 01 2B 05 00 05 00")))),
         sdeMalformed, "varbind holds unexpected trailing data"},
        {"varbind past its list",
         v2c(tlv("A2", "02 01 01 02 01 00 02 01 00 30 03 30 05 06 01 2B 05 00")), sdeMalformed,
         "varbind runs past its list"},
        {"list past its PDU",
         v2c("A2 0B 02 01 01 02 01 00 02 01 00 30 07 " + vbNull), sdeMalformed,
         "varbind list runs past its PDU"},
        {"PDU past its container", tlv("30", "02 01 01 04 00 A2 03") + " 00 00 00", sdeMalformed,
         "PDU runs past its container"},
        {"security model 2", v3(tlv("30", "02 01 07 02 02 05 DC 04 01 04 02 01 02"),
                                secParams("80"), ""),
         sdeUnsupported, "security model 2 is not USM"},
        {"empty security parameters", v3(header, "04 00", ""), sdeMalformed,
         "empty msgSecurityParameters"},
        {"engine ID of 33 octets", v3(header, secParams(engine33), ""), sdeMalformed,
         "msgAuthoritativeEngineID longer than 32 octets"},
        {"scoped PDU past the message", v3(header, secParams("80"), "30 10") + " " + pduOk,
         sdeMalformed, "scopedPDU runs past the message"},
        {"boots too wide",
         v3(header,
            tlv("04", tlv("30", "04 01 80 02 05 01 00 00 00 00 02 01 00 04 00 04 00 04 00")),
            ""),
         sdeMalformed, "msgAuthoritativeEngineBoots does not fit in 32 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBytes bytes = hex(c.bytes);
        TCorvaneSnmpMessage m;
        m.Community = "left over";
        EXPECT_EQ(m.Decode(bytes, bytes.size()), c.kind);
        EXPECT_EQ(m.DecodeErrorText, c.text);
        EXPECT_EQ(m.Community, "");
        EXPECT_TRUE(m.VarBinds.empty());
        EXPECT_EQ(m.Version, svV2c);
    }
}

TEST(CorvaneSnmpMessageTest, DecodingIsBoundedByTheGivenLength) {
    TCorvaneSnmpMessage m;
    m.Community = "public";
    m.PduType = pduResponse;
    m.AddVarBind("1.3.6.1.2.1.1.5.0", 0x04, TBytes{'a', 'b'});
    TBytes bytes = m.Encode();
    TBytes buffer = bytes;
    buffer.resize(65535, 0xFF); // a receive buffer larger than the datagram
    TCorvaneSnmpMessage back;
    EXPECT_EQ(back.Decode(buffer, bytes.size()), sdeNone);
    EXPECT_EQ(back.Decode(buffer, buffer.size()), sdeNone); // bytes after the message are ignored
    EXPECT_EQ(back.Decode(bytes, bytes.size() - 1), sdeTruncated);
    EXPECT_EQ(back.DecodeErrorText, "BER length runs past the end of the message");
}

TEST(CorvaneSnmpMessageTest, V3HeaderMayCarryExtraFields) {
    const std::string message =
        tlv("30", "02 01 03 " + tlv("30", "02 01 07 02 02 05 DC 04 01 04 02 01 03 02 01 09") +
                      " " +
                      tlv("04", tlv("30", "04 01 80 02 01 02 02 01 05 04 02 75 31 04 00 04 00")) +
                      " " +
                      tlv("30", "04 00 04 00 " +
                                    tlv("A8", "02 01 01 02 01 00 02 01 00 " +
                                                  tlv("30", tlv("30", "06 01 2B 41 01 01")))));
    TBytes bytes = hex(message);
    TCorvaneSnmpMessage m;
    ASSERT_EQ(m.Decode(bytes, bytes.size()), sdeNone) << m.DecodeErrorText;
    EXPECT_EQ(m.MsgId, 7);
    EXPECT_EQ(m.MsgMaxSize, 1500);
    EXPECT_EQ(m.MsgFlags, 4);
    EXPECT_EQ(m.EngineId, (TBytes{0x80}));
    EXPECT_EQ(m.EngineBoots, 2);
    EXPECT_EQ(m.EngineTime, 5);
    EXPECT_EQ(m.UserName, "u1");
    EXPECT_EQ(m.PduType, pduReport);
    ASSERT_EQ(m.VarBinds.size(), 1u);
    EXPECT_EQ(m.VarBinds[0].AsUInt64(0), 1u);
}
