#include "Nodique.Core.h"

#include "General.Protobuf.h"
#include "NodiqueTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

THWAddr mac(const std::string& text) {
    return NetUtil::StrToMAC(text);
}

TIPAddr ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    TIPAddr address;
    address.AddrType = atIPv4;
    uint8_t bytes[4] = {a, b, c, d};
    std::memcpy(&address.V4, bytes, 4);
    return address;
}

std::string hex(const TBytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string protoDir() {
    return TestSupport::SourceDir() + "/tests/identify/data";
}

bool haveProtoc() {
    return !TestSupport::FindProgram("protoc").empty();
}

// protoc --decode of a message, as protoc's text format.
std::string protocDecode(const std::string& type, const TBytes& bytes) {
    std::string out;
    int status = TestSupport::RunCommand(
        {"protoc", "-I", protoDir(), "--decode=nodique." + type, protoDir() + "/nodique.proto"},
        &out, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(status, 0) << "protoc --decode failed";
    return out;
}

std::string protocEncode(const std::string& type, const std::string& text) {
    std::string out;
    int status = TestSupport::RunCommand(
        {"protoc", "-I", protoDir(), "--encode=nodique." + type, protoDir() + "/nodique.proto"},
        &out, text);
    EXPECT_EQ(status, 0) << "protoc --encode failed for " << text;
    return out;
}

std::string lengthPrefixed(const std::string& message) {
    TMemoryStream stream;
    TProtoWriter(&stream).WriteVarint(message.size());
    return stream.Data + message;
}

TBytes reply(const std::string& header, const std::string& body) {
    std::string bytes = lengthPrefixed(header) + lengthPrefixed(body);
    return TBytes(bytes.begin(), bytes.end());
}

} // namespace

TEST(NodiqueCoreTest, ShortHostNameKeepsOnlyASendableLabel) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"192.168.1.5", ""},
        {"  laptop-7.office.lan \t", "laptop-7"},
        {"fe80::1", ""},
        {"printer", "printer"},
        {"", ""},
        {"12345", ""},
        {".lan", ""},
        {"\x01 nas\r\n", "nas"},
        {"host.a:b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Nodique::Core::ShortHostName(c.name), c.expected);
    }
}

TEST(NodiqueCoreTest, DeviceIdJsonFormKeepsOrderAndOmitsEmptyTexts) {
    TDeviceId id;
    id.TypeKey = "ROUTER";
    id.Brand = "Acme \"X\"";
    EXPECT_EQ(Nodique::Core::DeviceIdToJsonText(id), R"({"type":"ROUTER","brand":"Acme \"X\""})");
    TDeviceId back = Nodique::Core::ParseDeviceIdText(Nodique::Core::DeviceIdToJsonText(id), 2);
    id.Source = 2;
    EXPECT_EQ(back, id);

    TDeviceId full{"PRINTER", "B", "M", "Linux", "Printer", 1};
    EXPECT_EQ(
        Nodique::Core::DeviceIdToJsonText(full),
        R"({"type":"PRINTER","brand":"B","model":"M","os-name":"Linux","type-name":"Printer"})");
    EXPECT_EQ(Nodique::Core::DeviceIdToJsonText(TDeviceId{}), "{}");
}

TEST(NodiqueCoreTest, ParseDeviceIdRefusesNonStringMembers) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"type":1})", "Value is not a string"},
        {R"({"os-name":null,"brand":"x"})", "Value is not a string"},
        {R"([1])", "Member lookup requires an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Nodique::Core::ParseDeviceIdText(c.json, 2);
            FAIL() << "no error";
        } catch (const EJsonError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    TDeviceId id = Nodique::Core::ParseDeviceIdText(R"({"extra":5,"model":"M"})", 3);
    EXPECT_EQ(id, (TDeviceId{"", "", "M", "", "", 3}));
}

TEST(NodiqueCoreTest, DevicesBuilderWritesTheWorkedExample) {
    TDevicesBuilder builder;
    builder.AddDevice(mac("00-11-22-33-44-55"), ipv4(192, 168, 1, 10), "printer.lan");
    TBytes payload;
    builder.Build(payload);
    EXPECT_EQ(hex(payload), "1F 0A 1D 0A 08 0A 06 00 11 22 33 44 55 12 08 0A 04 C0 A8 01 0A 10 01 "
                            "22 07 70 72 69 6E 74 65 72");
}

TEST(NodiqueCoreTest, PayloadDecodesWithProtocToTheItems) {
    VELMORA_REQUIRE_PACKAGE(haveProtoc(), "protoc (protobuf-compiler) is not installed");
    TDevicesBuilder builder;
    builder.AddDevice(mac("00-11-22-33-44-55"), ipv4(192, 168, 1, 10), "printer.lan");
    builder.AddDevice(mac("02-00-00-00-00-01"), TIPAddr{}, "10.0.0.7");
    TIPAddr v6 = NetUtil::ParseIPAddr("2001:db8::5");
    builder.AddDevice(mac("AA-BB-CC-DD-EE-FF"), v6, "fe80::1");
    builder.AddDevice(mac("00-00-00-00-00-09"), ipv4(10, 0, 0, 9), " cam-3 ");
    TBytes payload;
    builder.Build(payload);

    TMemoryStream stream(std::string(payload.begin(), payload.end()));
    uint64_t length = TProtoReader(&stream).ReadVarint();
    ASSERT_EQ(length, payload.size() - size_t(stream.GetPosition()));
    TBytes list(payload.begin() + stream.GetPosition(), payload.end());
    EXPECT_EQ(protocDecode("DeviceList", list),
              "device {\n  hardware {\n    mac: \"\\000\\021\\\"3DU\"\n  }\n"
              "  address {\n    ip: \"\\300\\250\\001\\n\"\n    family: 1\n  }\n"
              "  name: \"printer\"\n}\n"
              "device {\n  hardware {\n    mac: \"\\002\\000\\000\\000\\000\\001\"\n  }\n"
              "  address {\n    ip: \"\\000\\000\\000\\000\"\n    family: 1\n  }\n}\n"
              "device {\n  hardware {\n    mac: \"\\252\\273\\314\\335\\356\\377\"\n  }\n"
              "  address {\n    ip: \" \\001\\r\\270\\000\\000\\000\\000\\000\\000\\000\\000\\000"
              "\\000\\000\\005\"\n    family: 2\n  }\n}\n"
              "device {\n  hardware {\n    mac: \"\\000\\000\\000\\000\\000\\t\"\n  }\n"
              "  address {\n    ip: \"\\n\\000\\000\\t\"\n    family: 1\n  }\n"
              "  name: \"cam-3\"\n}\n");
}

TEST(NodiqueCoreTest, MultipartBodyFramesThePayload) {
    TMultipartBuilder builder;
    builder.AddDevice(mac("00-11-22-33-44-55"), ipv4(192, 168, 1, 10), "printer.lan");
    TBytes body;
    builder.Build(body);
    TBytes payload;
    TDevicesBuilder inner;
    inner.AddDevice(mac("00-11-22-33-44-55"), ipv4(192, 168, 1, 10), "printer.lan");
    inner.Build(payload);
    const std::string& b = builder.Boundary;
    std::string expected =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"ci\"\r\n\r\n" +
        builder.ClientInstance + "\r\n--" + b +
        "\r\nContent-Disposition: form-data; name=\"request\"; "
        "filename=\"request\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
        std::string(payload.begin(), payload.end()) + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(std::string(body.begin(), body.end()), expected);

    auto isLowerHex = [](const std::string& text) {
        return text.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    ASSERT_EQ(b.size(), 36u);
    for (size_t dash : {8u, 13u, 18u, 23u})
        EXPECT_EQ(b[dash], '-');
    std::string digits =
        b.substr(0, 8) + b.substr(9, 4) + b.substr(14, 4) + b.substr(19, 4) + b.substr(24);
    EXPECT_TRUE(isLowerHex(digits)) << b;
    ASSERT_EQ(builder.ClientInstance.size(), 19u);
    EXPECT_EQ(builder.ClientInstance.substr(0, 3), "MA-");
    EXPECT_TRUE(isLowerHex(builder.ClientInstance.substr(3)));
    TMultipartBuilder second;
    EXPECT_NE(second.Boundary, b);
    EXPECT_NE(second.ClientInstance, builder.ClientInstance);
}

TEST(NodiqueCoreTest, ParserReadsProtocEncodedReplies) {
    VELMORA_REQUIRE_PACKAGE(haveProtoc(), "protoc (protobuf-compiler) is not installed");
    const std::string ok = protocEncode("Header", "status: 200");
    const std::string nodeA =
        protocEncode("Body", "node { hardware { mac: \"\\000\\021\\\"3DU\" } description { "
                             "type: \"PRINTER\" brand: \"HP\" model: \"M1\" type_name: \"Printer\" "
                             "os_name: \"FW\" } }");
    const std::string nodeB =
        protocEncode("Body", "node { hardware { mac: \"\\252\\273\\314\\335\" } }");
    const std::string field7 = protocEncode("Body", "extra: 99");
    const std::string nodeZero = protocEncode(
        "Body", "node { hardware { mac: \"\\000\\000\" } description { type: \"X\" } }");

    const TDeviceId printer{"PRINTER", "HP", "M1", "FW", "Printer", 1};
    const TDeviceId empty1{"", "", "", "", "", 1};
    const struct {
        const char* name;
        TBytes reply;
        bool result;
        TDeviceId first, second; // items 00-11-22-33-44-55 and AA-BB-CC-DD-00-00
    } cases[] = {
        {"two nodes around field 7", reply(ok, nodeA + field7 + nodeB + nodeZero), true, printer,
         empty1},
        {"error marker",
         reply(protocEncode("Header", "status: 200 error: \"x\""), nodeA),
         false,
         {},
         {}},
        {"no status", reply(protocEncode("Header", ""), nodeA), false, {}, {}},
        {"status 500", reply(protocEncode("Header", "status: 500"), nodeA), false, {}, {}},
        {"ends after the header",
         [&] {
             std::string headerOnly = lengthPrefixed(ok);
             return TBytes(headerOnly.begin(), headerOnly.end());
         }(),
         true,
         {},
         {}},
        {"body cut short keeps earlier nodes",
         [&] {
             // A node field whose length runs past the body.
             return reply(ok, nodeA + std::string("\x0A\x10\x01\x02", 4) + nodeB);
         }(),
         true,
         printer,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBatchList items;
        items.Add(std::make_unique<TBatchItem>(mac("00-11-22-33-44-55"), TIPAddr{}, ""));
        items.Add(std::make_unique<TBatchItem>(mac("AA-BB-CC-DD-00-00"), TIPAddr{}, ""));
        items.Add(std::make_unique<TBatchItem>(mac("00-11-22-33-44-55"), TIPAddr{}, ""));
        EXPECT_EQ(TProtobufParser(c.reply).Parse(items), c.result);
        EXPECT_EQ(items[0]->Result, c.first);
        EXPECT_EQ(items[1]->Result, c.second);
        EXPECT_EQ(items[2]->Result, c.first);
    }
}

TEST(NodiqueCoreTest, ParserRaisesForADamagedHeader) {
    const struct {
        const char* name;
        TBytes reply;
        const char* error;
    } cases[] = {
        {"empty", {}, "Stream read error"},
        {"length beyond the bytes", {0x05, 0x08, 0xC8}, "Stream read error"},
        {"truncated varint", {0x80}, "Stream read error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBatchList items;
        try {
            TProtobufParser(c.reply).Parse(items);
            FAIL() << "no error";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(NodiqueCoreTest, LaterNodeForTheSameMacWins) {
    // header {status 200}; body: two nodes for 00-00-00-00-00-01 with types A then B.
    TMemoryStream header;
    TProtoWriter(&header).WriteVarintField(1, 200);
    auto node = [](const std::string& type) {
        TMemoryStream hardware, description, info;
        TProtoWriter(&hardware).WriteBytesField(1, {0, 0, 0, 0, 0, 1});
        TProtoWriter(&description).WriteBytesField(10, TBytes(type.begin(), type.end()));
        TProtoWriter infoWriter(&info);
        infoWriter.WriteBytesField(1, TGenericBuilder::StreamToBytes(hardware));
        infoWriter.WriteVarintField(42, 5); // field 42 as a varint is skipped
        infoWriter.WriteBytesField(42, TGenericBuilder::StreamToBytes(description));
        TMemoryStream body;
        TProtoWriter(&body).WriteBytesField(1, TGenericBuilder::StreamToBytes(info));
        return body.Data;
    };
    TBatchList items;
    items.Add(std::make_unique<TBatchItem>(mac("00-00-00-00-00-01"), TIPAddr{}, ""));
    ASSERT_TRUE(TProtobufParser(reply(header.Data, node("A") + node("B"))).Parse(items));
    EXPECT_EQ(items[0]->Result.TypeKey, "B");
    EXPECT_EQ(items[0]->Result.Source, 1);
}
