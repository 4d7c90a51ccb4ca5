/*
 * Tests the decoding of data: URIs into memory streams, and the stream class that refuses writes.
 * payloadOf runs the decoder and checks what holds for every URI, so the tests compare just the
 * bytes and the verdict. Base64 with noise in it is checked against the base64 command line tool,
 * which must be installed, and against a plain round trip.
 */
#include "Glimra.DataUri.h"

#include "Base64.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string payloadOf(std::string_view uri, bool& ok) {
    std::unique_ptr<TMemoryStream> stream;
    ok = Glimra::DataUri::DataUriToStream(uri, stream);
    // A stream comes back exactly when the call succeeds; a refusal leaves the pointer null.
    EXPECT_EQ(ok, stream != nullptr);
    if (!stream)
        return {};
    // The caller can read from the start without seeking first.
    EXPECT_EQ(stream->GetPosition(), 0);
    return stream->Data;
}

// What "base64 -d -i" makes of the text: the reference for skipped noise.
std::string referenceDecode(const std::string& base64) {
    std::string out;
    TestSupport::RunCommand({"base64", "-d", "-i"}, &out, base64);
    return out;
}

// Base64 of the bytes with a line break after every lineLength characters.
std::string encode(const std::string& bytes, size_t lineLength) {
    std::string plain = Base64::Encode(bytes), out;
    for (size_t i = 0; i < plain.size(); i += lineLength)
        out += plain.substr(i, lineLength) + "\r\n";
    return out;
}

} // namespace

TEST(GlimraDataUriTest, DecodesNoisyBase64LikeTheReference) {
    std::string big;
    // Keeps the low eight bits, so byte values from the whole range turn up: i = 1 gives 989,
    // which is stored as 221.
    for (int i = 0; i < 10000; ++i)
        big.push_back(char((i * 7919) >> 3));
    // Covers missing padding, white space and foreign characters. The - and _ are noise to be
    // skipped here, not digits of the URL alphabet.
    const std::string payloads[] = {
        "aGVsbG8gd29ybGQ=", "aGVs bG8g\r\nd29y\tbGQ", " a G V s * b G 8 - _ ! ~ \n", "YQ==", "YWI=",
        "AP8A/wD+",         encode(big, 76),
    };
    for (const auto& payload : payloads) {
        SCOPED_TRACE(payload.substr(0, 40));
        bool ok;
        std::string bytes = payloadOf("data:application/octet-stream;base64," + payload, ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(bytes, referenceDecode(payload));
    }
    bool ok;
    // Compared with the source bytes, so this check does not depend on the outside tool.
    EXPECT_EQ(payloadOf("data:;base64," + encode(big, 64), ok), big);
}

TEST(GlimraDataUriTest, DecodesOrRefusesUris) {
    // A + stays a plus, and a cut-off escape such as %4 stays as text. The base64 marker is
    // matched in lower case only, so BASE64 leaves the payload undecoded. Decoding ends at the
    // padding, and a payload that yields no byte is refused: a single base64 digit carries just 6
    // bits.
    const struct {
        const char* uri;
        bool ok;
        const char* bytes;
    } cases[] = {
        {"data:image/svg+xml,%3Csvg%3E+a%20b", true, "<svg> a b"},
        {"data:,%41%4", true, "A%4"},
        {"data:,x,y", true, "x,y"},
        {"text/plain;base64,aGk=", true, "hi"},
        {"data:;base64,aGk=aGk=", true, "hi"},
        {"data:image/png;BASE64,aGk=", true, "aGk="},
        {"data:;base64,", false, ""},
        {"data:;base64,!!!!", false, ""},
        {"data:;base64,a", false, ""},
        {"data:text/plain", false, ""},
        {"data:,", false, ""},
        {"DATA:,x", false, ""},
        {"http://x/,y", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        bool ok;
        EXPECT_EQ(payloadOf(c.uri, ok), c.bytes);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(GlimraDataUriTest, ReadOnlyStreamRefusesWrites) {
    const char block[] = "abc";
    // The length leaves out the literal's closing zero, so asking for 4 bytes gives a short read
    // of 3 and then 0 at the end.
    TReadOnlyStream stream(block, 3);
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 3u);
    EXPECT_EQ(std::string(buffer), "abc");
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
    try {
        stream.Write("x", 1);
        FAIL() << "write accepted";
    } catch (const EStreamError& error) {
        EXPECT_EQ(error.Message, "Stream is read-only");
    }
}
