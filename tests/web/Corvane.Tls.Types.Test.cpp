/*
 * Checks cipher suite lookup, version numbers on the wire, constant-time comparison, sequence
 * encoding and the byte queue, mostly by running tables of inputs and expected results through one
 * loop. The queue tests also read Head, Tail and Data directly, so they fix the storage behaviour
 * as well as the bytes returned: live bytes lie from Head up to Tail, and storage that is no
 * longer live is zeroed. The steps inside a queue test build on each other, so their order
 * matters.
 */
#include "Corvane.Tls.Types.h"

#include "TlsTestSupport.h"

#include <gtest/gtest.h>

using namespace Corvane::Tls::Types;

// A suite is found only under versions that allow it: 0x1301 needs TLS 1.3, 0xC02F needs TLS 1.2,
// and 0x002F works from 1.0 to 1.2. The fixed IV depends on the version too. For 0x002F it is 16
// in TLS 1.0, where CBC takes its first IV from the key block, and 0 from 1.1 on, where each
// record carries its own.
TEST(CorvaneTlsTypesTest, CipherSuiteLookupFollowsTheVersionRules) {
    const struct {
        uint16_t code;
        TCorvaneTlsVersion version;
        bool found;
        int32_t fixedIv;
    } cases[] = {
        {0x1301, tvTls13, true, 12}, {0x1301, tvTls12, false, 0}, {0xC02F, tvTls13, false, 0},
        {0xC02F, tvTls12, true, 4},  {0xC02F, tvTls11, false, 0}, {0xCCA8, tvTls12, true, 12},
        {0x002F, tvTls10, true, 16}, {0x002F, tvTls11, true, 0},  {0x002F, tvTls12, true, 0},
        {0x002F, tvTls13, false, 0}, {0x000A, tvTls10, true, 8},  {0x003C, tvTls11, false, 0},
        {0x00FF, tvTls10, false, 0}, {0x00FF, tvTls11, false, 0}, {0x00FF, tvTls12, false, 0},
        {0x00FF, tvTls13, false, 0}, {0x1301, tvNone, false, 0},  {0x0000, tvTls12, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << " v" << int(c.version));
        TCorvaneTlsCipherSuite suite;
        // A leftover value, so that a lookup that fails without clearing the record is caught
        // below.
        suite.KeyLength = 99;
        EXPECT_EQ(GetCipherSuite(c.code, c.version, suite), c.found);
        // Code and Version are filled in even when the lookup fails.
        EXPECT_EQ(suite.Code, c.code);
        EXPECT_EQ(suite.Version, c.version);
        EXPECT_EQ(suite.FixedIvLength, c.fixedIv);
        if (!c.found) {
            EXPECT_EQ(suite.KeyLength, 0); // the record starts all zero
        }
    }
}

TEST(CorvaneTlsTypesTest, CipherSuiteRowsCarryTheirAlgorithms) {
    const struct {
        uint16_t code;
        // Filled by position, so a reordered field in the record shifts these rows. The AEAD rows
        // expect hkMD5 beside a MacKeyLength of 0, so MacHash alone does not show that a suite has
        // a separate MAC. Hash and MacHash are independent: 0x0016 pairs hkSHA256 with a 20-byte
        // SHA-1 MAC key.
        TCorvaneTlsCipherSuite expected;
    } cases[] = {
        {0x1302, {0x1302, tvTls12, caAES, hkSHA384, 32, 12, 0, hkMD5, 0, kxNone, false, auNone}},
        {0xC02C, {0xC02C, tvTls12, caAES, hkSHA384, 32, 4, 0, hkMD5, 0, kxEcdhe, false, auEcdsa}},
        {0xCCA9,
         {0xCCA9, tvTls12, caChaCha20Poly1305, hkSHA256, 32, 12, 0, hkMD5, 0, kxEcdhe, false,
          auEcdsa}},
        {0x009F, {0x009F, tvTls12, caAES, hkSHA384, 32, 4, 0, hkMD5, 0, kxDhe, false, auRsa}},
        {0x0016, {0x0016, tvTls12, ca3DES, hkSHA256, 24, 0, 8, hkSHA1, 20, kxDhe, true, auRsa}},
        {0xC00A, {0xC00A, tvTls12, caAES, hkSHA256, 32, 0, 16, hkSHA1, 20, kxEcdhe, true, auEcdsa}},
        {0x006B, {0x006B, tvTls12, caAES, hkSHA256, 32, 0, 16, hkSHA256, 32, kxDhe, true, auRsa}},
        {0xC028, {0xC028, tvTls12, caAES, hkSHA384, 32, 0, 16, hkSHA384, 48, kxEcdhe, true, auRsa}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        // The lookup version is chosen here, not taken from the expected row, whose Code and
        // Version are not compared.
        const TCorvaneTlsVersion version = c.code == 0x1302 ? tvTls13 : tvTls12;
        TCorvaneTlsCipherSuite suite;
        ASSERT_TRUE(GetCipherSuite(c.code, version, suite));
        EXPECT_EQ(suite.Cipher, c.expected.Cipher);
        EXPECT_EQ(suite.Hash, c.expected.Hash);
        EXPECT_EQ(suite.KeyLength, c.expected.KeyLength);
        EXPECT_EQ(suite.FixedIvLength, c.expected.FixedIvLength);
        EXPECT_EQ(suite.RecordIvLength, c.expected.RecordIvLength);
        EXPECT_EQ(suite.MacHash, c.expected.MacHash);
        EXPECT_EQ(suite.MacKeyLength, c.expected.MacKeyLength);
        EXPECT_EQ(suite.KeyExchange, c.expected.KeyExchange);
        EXPECT_EQ(suite.IsCbc, c.expected.IsCbc);
        EXPECT_EQ(suite.Authentication, c.expected.Authentication);
    }
}

// TLS 1.x is sent as 0x0301 + x, so 1.2 becomes 0x0303. Both tvNone and a value outside the enum
// give 0 instead of raising.
TEST(CorvaneTlsTypesTest, VersionWireValues) {
    const struct {
        TCorvaneTlsVersion version;
        uint16_t wire;
    } cases[] = {{tvNone, 0},       {tvTls12, 0x0303}, {tvTls13, 0x0304},
                 {tvTls11, 0x0302}, {tvTls10, 0x0301}, {TCorvaneTlsVersion(5), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.version));
        EXPECT_EQ(TlsVersionToWire(c.version), c.wire);
    }
}

// Differences are placed in the length, the last byte and the top bit of the first byte. The last
// pair differs only by 0x80, which a comparison that stops early or drops high bits could miss.
// Only results are checked, not timing.
TEST(CorvaneTlsTypesTest, ConstantTimeEqualsComparesLengthThenEveryByte) {
    const struct {
        TBytes a, b;
        bool equal;
    } cases[] = {{{}, {}, true},
                 {{1, 2, 3}, {1, 2, 3}, true},
                 {{1, 2, 3}, {1, 2}, false},
                 {{1, 2, 3}, {1, 2, 4}, false},
                 {{0x80, 2, 3}, {0, 2, 3}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(TlsTest::HexText(c.a) + " " + TlsTest::HexText(c.b));
        EXPECT_EQ(ConstantTimeEquals(c.a, c.b), c.equal);
    }
}

TEST(CorvaneTlsTypesTest, SequenceBytesAreBigEndian) {
    TBytes bytes;
    SequenceToBytes(0x0102030405060708ull, bytes);
    EXPECT_EQ(bytes, (TBytes{1, 2, 3, 4, 5, 6, 7, 8}));
    // Reuses the filled buffer: eight zeros show that every old byte was overwritten and nothing
    // was appended.
    SequenceToBytes(0, bytes);
    EXPECT_EQ(bytes, TBytes(8, 0));
}

TEST(CorvaneTlsTypesTest, QueueReturnsToZeroWhenDrained) {
    TCorvaneTlsByteQueue queue;
    const TBytes data{1, 2, 3, 4, 5};
    // The arguments are offset and count, so this takes the bytes 2, 3, 4.
    queue.Append(data, 1, 3);
    queue.Append(data, 5, 0); // a zero count at the end is accepted
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(queue.ByteAt(0), 2);
    EXPECT_EQ(queue.Data.size(), 256u);
    TBytes out(10, 0xEE);
    EXPECT_EQ(queue.Read(out, 2, 8), 3); // more than held: only what there is
    EXPECT_EQ(out, (TBytes{0xEE, 0xEE, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    // Both indexes go back to 0 instead of resting at 3, which gives the next append the whole
    // storage again.
    EXPECT_EQ(queue.Head, 0);
    EXPECT_EQ(queue.Tail, 0);
    EXPECT_EQ(queue.Data, TBytes(256, 0)); // what left was zeroed
    EXPECT_EQ(queue.Read(out, 0, 4), 0);
}

TEST(CorvaneTlsTypesTest, QueueCompactsBeforeGrowing) {
    TCorvaneTlsByteQueue queue;
    TBytes fill(250);
    // Values run from 1 to 250 and never hit 0, so a zeroed byte cannot be mistaken for content.
    for (size_t i = 0; i < fill.size(); ++i)
        fill[i] = uint8_t(i + 1);
    queue.Append(fill, 0, 250);
    queue.Discard(50);
    ASSERT_EQ(queue.Head, 50);
    const uint8_t* storage = queue.Data.data();
    // 200 bytes are live and only 6 are free behind Tail, but 200 + 56 is exactly 256, so moving
    // the content to the front is enough.
    queue.Reserve(56);
    EXPECT_EQ(queue.Data.data(), storage); // no reallocation
    EXPECT_EQ(queue.Data.size(), 256u);
    EXPECT_EQ(queue.Head, 0);
    EXPECT_EQ(queue.Tail, 200);
    EXPECT_EQ(queue.ByteAt(0), 51);
    // The move leaves old copies of the last 50 bytes behind the new Tail; they must be wiped.
    EXPECT_EQ(TBytes(queue.Data.begin() + 200, queue.Data.begin() + 250), TBytes(50, 0));

    // Too little even after compaction: doubles from 256 and keeps the content.
    queue.Reserve(57);
    EXPECT_EQ(queue.Data.size(), 512u);
    TBytes peeked;
    // Offset 198 counts from Head: the first live byte is 51, so this one is 51 + 198 = 249.
    queue.Peek(peeked, 198, 2);
    EXPECT_EQ(peeked, (TBytes{249, 250}));
    // 200 + 5000 = 5200 bytes are needed, and doubling from 512 first covers that at 8192.
    queue.Reserve(5000);
    EXPECT_EQ(queue.Data.size(), 8192u);
    EXPECT_EQ(queue.Count(), 200);
    queue.Clear();
    EXPECT_TRUE(queue.Data.empty());
    EXPECT_EQ(queue.Count(), 0);
}

TEST(CorvaneTlsTypesTest, QueueRangeChecksRaiseAndChangeNothing) {
    TCorvaneTlsByteQueue queue;
    const TBytes data{1, 2, 3, 4};
    queue.Append(data, 0, 4);
    TBytes out(4);
    // The calls share one queue holding 4 bytes. The overflow case asks for 0x7FFFFFFF - 3 more,
    // one above the largest 32-bit signed size. An offset past the end is refused even with a
    // count of 0.
    const struct {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"reserve negative", [&] { queue.Reserve(-1); }, "Negative TLS buffer growth"},
        {"reserve overflow", [&] { queue.Reserve(0x7FFFFFFF - 3); }, "TLS buffer size overflow"},
        {"append negative offset", [&] { queue.Append(data, -1, 1); },
         "TLS input range is out of bounds"},
        {"append negative count", [&] { queue.Append(data, 0, -1); },
         "TLS input range is out of bounds"},
        {"append offset beyond", [&] { queue.Append(data, 5, 0); },
         "TLS input range is out of bounds"},
        {"append count beyond", [&] { queue.Append(data, 1, 4); },
         "TLS input range is out of bounds"},
        {"read beyond buffer", [&] { (void)queue.Read(out, 1, 4); },
         "TLS output range is out of bounds"},
        {"read negative", [&] { (void)queue.Read(out, 0, -1); },
         "TLS output range is out of bounds"},
        {"peek beyond", [&] { queue.Peek(out, 2, 3); }, "TLS buffer range is out of bounds"},
        {"peek offset beyond", [&] { queue.Peek(out, 5, 0); }, "TLS buffer range is out of bounds"},
        {"byte at count", [&] { (void)queue.ByteAt(4); }, "TLS buffer offset is out of bounds"},
        {"byte at negative", [&] { (void)queue.ByteAt(-1); }, "TLS buffer offset is out of bounds"},
        {"discard beyond", [&] { queue.Discard(5); }, "TLS discard range is out of bounds"},
        {"discard negative", [&] { queue.Discard(-1); }, "TLS discard range is out of bounds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TLS_ERROR(c.call(), c.message, 80);
        // Checked after each call, since a failed call that moved Head or Tail would also distort
        // the cases after it.
        EXPECT_EQ(queue.Count(), 4);
        EXPECT_EQ(queue.ByteAt(3), 4);
    }
    TBytes whole;
    // An offset equal to the count is allowed when nothing is asked for; offset 5 above is not.
    queue.Peek(whole, 4, 0);
    EXPECT_TRUE(whole.empty());
}
