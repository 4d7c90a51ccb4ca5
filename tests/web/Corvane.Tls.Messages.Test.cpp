/*
 * Drives the TLS message writer, the reader and the two framing functions with literal bytes and
 * compares the results byte for byte. The writer tests follow a buffer from its first growth to
 * TakeBytes, which hands the bytes over and leaves the writer empty for reuse. The reader tests
 * move a position through a fixed range of an array. On both sides a refused call has to throw its
 * exact message and leave the count or position where it was.
 */
#include "Corvane.Tls.Messages.h"

#include "TlsTestSupport.h"

#include <gtest/gtest.h>

using namespace Corvane::Tls::Messages;

TEST(CorvaneTlsMessagesTest, WriterGrowsFrom64AndHandsOverExactly) {
    TCorvaneTlsWriter writer;
    TBytes taken{9, 9};
    writer.TakeBytes(taken);
    EXPECT_TRUE(taken.empty());

    writer.WriteUInt8(1);
    EXPECT_EQ(writer.Data.size(), 64u);
    // Writes 2 to 65, so the buffer holds 65 bytes and taken[64] is 65. The last one no longer
    // fits in 64, so the storage doubles to 128, yet TakeBytes returns just the 65 written.
    for (int i = 1; i < 65; ++i)
        writer.WriteUInt8(uint8_t(i + 1));
    EXPECT_EQ(writer.Data.size(), 128u);
    writer.TakeBytes(taken);
    ASSERT_EQ(taken.size(), 65u);
    EXPECT_EQ(taken[64], 65);
    EXPECT_EQ(writer.Count, 0);
    EXPECT_TRUE(writer.Data.empty());

    writer.WriteUInt16(0xABCD); // reusable after TakeBytes
    writer.WriteUInt24(0xFFFFFF);
    // An empty vector still writes its length, here 0, 0, so the total is 2 + 3 + 2 + 2 = 9 bytes.
    writer.WriteVector16({});
    writer.WriteVector8({7});
    writer.TakeBytes(taken);
    EXPECT_EQ(taken, (TBytes{0xAB, 0xCD, 0xFF, 0xFF, 0xFF, 0, 0, 1, 7}));
}

TEST(CorvaneTlsMessagesTest, RefusedWritesLeaveTheWriterUnchanged) {
    TCorvaneTlsWriter writer;
    writer.WriteUInt8(0x42);
    const TBytes b(5, 1);
    const struct {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"uint24 too big", [&] { writer.WriteUInt24(0x1000000); },
         "TLS uint24 value is out of range"},
        {"range past end", [&] { writer.WriteBytesRange(b, 0, 6); },
         "TLS message input range is out of bounds"},
        {"range negative offset", [&] { writer.WriteBytesRange(b, -1, 1); },
         "TLS message input range is out of bounds"},
        {"range negative count", [&] { writer.WriteBytesRange(b, 0, -1); },
         "TLS message input range is out of bounds"},
        {"range offset past end", [&] { writer.WriteBytesRange(b, 6, 0); },
         "TLS message input range is out of bounds"},
        {"vector8 of 256", [&] { writer.WriteVector8(TBytes(256)); }, "TLS vector8 is too long"},
        {"vector16 of 65536", [&] { writer.WriteVector16(TBytes(65536)); },
         "TLS vector16 is too long"},
        {"negative growth", [&] { writer.Reserve(-1); }, "Negative TLS message growth"},
        {"growth overflow", [&] { writer.Reserve(0x7FFFFFFF); }, "TLS message size overflow"},
    };
    // One writer passes through the whole table, holding one byte in 64 bytes of storage. A length
    // prefix written before its content is refused, or storage grown too early, would show in
    // these two numbers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TLS_ERROR(c.call(), c.message, 80);
        EXPECT_EQ(writer.Count, 1);
        EXPECT_EQ(writer.Data.size(), 64u);
    }
    writer.WriteBytesRange(b, 5, 0); // empty range at the end is fine
    // 255 is the longest content a one-byte length can state. The result is the first byte, the
    // length at index 1 and 255 bytes of content, 257 together.
    writer.WriteVector8(TBytes(255, 3));
    TBytes taken;
    writer.TakeBytes(taken);
    ASSERT_EQ(taken.size(), 257u);
    EXPECT_EQ(taken[1], 255);
}

TEST(CorvaneTlsMessagesTest, ReaderReadsBigEndianFieldsInsideItsRange) {
    const TBytes data{0xFF, 0x01, 0x02, 0x03, 0x04, 0x00, 0x02,
                      0xAA, 0xBB, 0x00, 0x00, 0x01, 0xCC, 0x01};
    // The range covers indexes 1 to 12, leaving out the first 0xFF and the last 0x01. The fields
    // use it up exactly: 3 + 1 + (2 + 2) + (3 + 1) = 12.
    TCorvaneTlsReader reader(data, 1, 12);
    EXPECT_EQ(reader.ReadUInt24(), 0x010203u);
    EXPECT_EQ(reader.ReadUInt8(), 0x04);
    TBytes field;
    reader.ReadVector16(field);
    EXPECT_EQ(field, (TBytes{0xAA, 0xBB}));
    reader.ReadVector24(field);
    EXPECT_EQ(field, (TBytes{0xCC}));
    reader.ExpectEnd();
    EXPECT_TLS_ERROR(reader.ReadUInt8(), "Truncated TLS message", 50); // the last byte is outside

    TCorvaneTlsReader whole(data);
    EXPECT_EQ(whole.ReadUInt32(), 0xFF010203u);
    EXPECT_EQ(whole.ReadUInt16(), 0x0400);
    whole.ReadBytes(field, 0);
    EXPECT_TRUE(field.empty());
    EXPECT_TLS_ERROR(whole.ExpectEnd(), "Trailing data in TLS message", 50);
}

// A length prefix read before the content proved too short must be given back as well: from 0 the
// prefix 00 05 asks for five bytes with three left, and Position has to return to 0, not stay at
// 2.
TEST(CorvaneTlsMessagesTest, FailedReadsLeaveThePosition) {
    const TBytes data{0x00, 0x05, 0x01, 0x02, 0x03};
    TBytes field;
    const struct {
        const char* name;
        int32_t start;
        std::function<void(TCorvaneTlsReader&)> read;
    } cases[] = {
        {"uint32 with 3 left", 2, [](TCorvaneTlsReader& r) { (void)r.ReadUInt32(); }},
        {"vector16 longer than the rest", 0, [&](TCorvaneTlsReader& r) { r.ReadVector16(field); }},
        {"vector8 longer than the rest", 1, [&](TCorvaneTlsReader& r) { r.ReadVector8(field); }},
        {"vector24 header cut", 3, [&](TCorvaneTlsReader& r) { r.ReadVector24(field); }},
        {"negative count", 0, [&](TCorvaneTlsReader& r) { r.ReadBytes(field, -1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneTlsReader reader(data);
        reader.Position = c.start;
        EXPECT_TLS_ERROR(c.read(reader), "Truncated TLS message", 50);
        EXPECT_EQ(reader.Position, c.start);
    }
}

TEST(CorvaneTlsMessagesTest, ReaderRangeMustLieInsideTheArray) {
    const TBytes data(5, 0);
    // An offset equal to the array size is allowed when the count is 0, so 5, 0 passes and 6, 0
    // does not.
    const struct {
        int32_t offset, count;
        bool valid;
    } cases[] = {{2, 3, true},  {3, 3, false},  {5, 0, true},
                 {6, 0, false}, {-1, 1, false}, {0, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "," << c.count);
        if (c.valid) {
            TCorvaneTlsReader reader(data, c.offset, c.count);
            EXPECT_EQ(reader.Remaining(), c.count);
        } else {
            EXPECT_TLS_ERROR(TCorvaneTlsReader(data, c.offset, c.count),
                             "TLS message range is out of bounds", 50);
        }
    }
}

TEST(CorvaneTlsMessagesTest, FramesHandshakeMessagesAndPlaintextRecords) {
    const TBytes body(70, 0x5A);
    TBytes message = BuildHandshakeMessage(2, body);
    // One type byte and a 24-bit length precede the body: 4 + 70 = 74, and 70 is 0x46.
    ASSERT_EQ(message.size(), 74u);
    EXPECT_EQ(TBytes(message.begin(), message.begin() + 4), (TBytes{0x02, 0x00, 0x00, 0x46}));
    EXPECT_EQ(TBytes(message.begin() + 4, message.end()), body);

    const TBytes fragment(16384, 0x11);
    TBytes record = BuildPlaintextRecord(22, fragment, 0x0301);
    ASSERT_EQ(record.size(), 16389u);
    EXPECT_EQ(TBytes(record.begin(), record.begin() + 5), (TBytes{0x16, 0x03, 0x01, 0x40, 0x00}));
    EXPECT_TLS_ERROR(BuildPlaintextRecord(22, TBytes(16385), 0x0301),
                     "TLS plaintext record is too large", 22);
    EXPECT_TLS_ERROR(BuildHandshakeMessage(1, TBytes(size_t(1) << 24)),
                     "TLS handshake message is too large", 50);
    EXPECT_EQ(BuildHandshakeMessage(1, TBytes((size_t(1) << 24) - 1)).size(),
              (size_t(1) << 24) + 3);
}
