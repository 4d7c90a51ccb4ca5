#include "General.Protobuf.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string hex(const std::string& bytes) {
    std::string out;
    char piece[4];
    for (unsigned char c : bytes) {
        std::snprintf(piece, sizeof piece, "%02X ", c);
        out += piece;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

TBytes bytesOf(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

} // namespace

TEST(GeneralProtobufTest, WriterEncodings) {
    const struct {
        const char* name;
        std::function<void(TProtoWriter&)> write;
        const char* bytes;
    } cases[] = {
        {"300", [](TProtoWriter& w) { w.WriteVarint(300); }, "AC 02"},
        {"0", [](TProtoWriter& w) { w.WriteVarint(0); }, "00"},
        {"max", [](TProtoWriter& w) { w.WriteVarint(UINT64_MAX); },
         "FF FF FF FF FF FF FF FF FF 01"},
        {"field 1 = 150", [](TProtoWriter& w) { w.WriteVarintField(1, 150); }, "08 96 01"},
        {"field 2 = abc", [](TProtoWriter& w) { w.WriteBytesField(2, bytesOf("abc")); },
         "12 03 61 62 63"},
        {"empty bytes", [](TProtoWriter& w) { w.WriteBytesField(3, {}); }, "1A 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        TProtoWriter writer(&stream);
        c.write(writer);
        EXPECT_EQ(hex(stream.Data), c.bytes);
    }
}

TEST(GeneralProtobufTest, ReaderWalksFields) {
    TMemoryStream empty;
    TProtoReader none(&empty);
    uint32_t field, wireType;
    EXPECT_FALSE(none.ReadTag(field, wireType));

    TMemoryStream stream(std::string("\x08\x96\x01\x12\x03"
                                     "abc\x1D\x01\x02\x03\x04\x21"
                                     "12345678",
                                     22));
    TProtoReader reader(&stream);
    ASSERT_TRUE(reader.ReadTag(field, wireType));
    EXPECT_EQ(field, 1u);
    EXPECT_EQ(wireType, 0u);
    EXPECT_EQ(reader.ReadVarint(), 150u);
    ASSERT_TRUE(reader.ReadTag(field, wireType));
    TBytes bytes;
    reader.ReadBytes(bytes);
    EXPECT_EQ(bytes, bytesOf("abc"));
    ASSERT_TRUE(reader.ReadTag(field, wireType));
    EXPECT_EQ(wireType, 5u);
    EXPECT_EQ(reader.ReadFixed32(), 0x04030201u);
    ASSERT_TRUE(reader.ReadTag(field, wireType));
    EXPECT_EQ(wireType, 1u);
    EXPECT_EQ(reader.ReadFixed64(), 0x3837363534333231u);
    EXPECT_FALSE(reader.ReadTag(field, wireType));
}

TEST(GeneralProtobufTest, HostileInputFailsEarly) {
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"length beyond the input",
         std::string("\xFF\xFF\xFF\xFF\x0F"
                     "ab",
                     7),
         "Stream read error"},
        {"huge length", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 9),
         "Stream read error"},
        {"eleven-byte varint", std::string(10, '\x80') + "\x01", "Varint is longer than 10 bytes"},
        {"truncated varint", "\x80", "Stream read error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream(c.bytes);
        TProtoReader reader(&stream);
        TBytes bytes;
        try {
            reader.ReadBytes(bytes);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.message);
        }
        EXPECT_TRUE(bytes.empty());
    }
    TMemoryStream fixed("\x01\x02");
    EXPECT_THROW(TProtoReader(&fixed).ReadFixed32(), EStreamError);
}

// protoc is the judge of the wire format: its encoding of a message equals ours, and ours
// decodes with it.
TEST(GeneralProtobufTest, AgreesWithProtoc) {
    std::string protoc = TestSupport::FindProgram("protoc");
    ASSERT_FALSE(protoc.empty()) << "protoc missing (protobuf-compiler)";
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("q.proto"),
                           "syntax = \"proto3\";\n"
                           "message Query { uint64 id = 1; bytes mac = 2;"
                           " repeated string names = 15; uint64 big = 300; }\n");
    TMemoryStream ours;
    TProtoWriter writer(&ours);
    writer.WriteVarintField(1, 1234567890123ULL);
    writer.WriteBytesField(2, TBytes{0x00, 0x1A, 0x2B, 0xFF});
    writer.WriteBytesField(15, bytesOf("printer"));
    writer.WriteBytesField(15, bytesOf(""));
    writer.WriteVarintField(300, UINT64_MAX);

    std::string encoded;
    int status = TestSupport::RunCommand(
        {protoc, "--proto_path=" + dir.Path(), "--encode=Query", dir.File("q.proto")}, &encoded,
        "id: 1234567890123 mac: \"\\000\\032+\\377\" names: \"printer\" names: \"\" big: "
        "18446744073709551615");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(hex(encoded), hex(ours.Data));

    TestSupport::WriteFile(dir.File("ours.bin"), ours.Data);
    std::string decoded;
    status = TestSupport::RunCommand({"sh", "-c",
                                      protoc + " --proto_path=" + dir.Path() + " --decode=Query " +
                                          dir.File("q.proto") + " < " + dir.File("ours.bin")},
                                     &decoded);
    ASSERT_EQ(status, 0);
    EXPECT_NE(decoded.find("id: 1234567890123"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("big: 18446744073709551615"), std::string::npos) << decoded;

    TMemoryStream theirs(encoded);
    TProtoReader reader(&theirs);
    uint32_t field, wireType;
    std::vector<uint32_t> fields;
    while (reader.ReadTag(field, wireType)) {
        fields.push_back(field);
        if (wireType == 0) {
            reader.ReadVarint();
        } else {
            TBytes bytes;
            reader.ReadBytes(bytes);
        }
    }
    EXPECT_EQ(fields, (std::vector<uint32_t>{1, 2, 15, 15, 300}));
}
