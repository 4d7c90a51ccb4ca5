#include "XmlJson.Common.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace XmlJson::Common;

static std::string utf8Error(const std::string& bytes, bool skipBom) {
    try {
        Utf8ToUnicode(bytes, skipBom);
    } catch (const EXmlJsonUnicodeError& e) {
        return e.Message;
    }
    return "accepted";
}

TEST(XmlJsonCommonTest, Utf8DecodingRefusesBadSequencesAtTheirLeadByte) {
    const struct {
        const char* name;
        std::string bytes;
        bool skipBom;
        const char* verdict;
    } cases[] = {
        {"empty", "", true, "accepted"},
        {"overlong NUL", "\xC0\x80", false, "Invalid UTF-8 at byte 0"},
        {"encoded surrogate", "\xED\xA0\x80", false, "Invalid UTF-8 at byte 0"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, "Invalid UTF-8 at byte 0"},
        {"F5 lead", "\xF5\x80\x80\x80", false, "Invalid UTF-8 at byte 0"},
        {"cut at the end", "ab\xE2\x82", false, "Invalid UTF-8 at byte 2"},
        {"bad byte after BOM", "\xEF\xBB\xBF\x80", true, "Invalid UTF-8 at byte 3"},
        {"bad continuation", "a\xC3(", false, "Invalid UTF-8 at byte 1"},
        {"overlong E0", "\xE0\x9F\xBF", false, "Invalid UTF-8 at byte 0"},
        {"overlong F0", "\xF0\x8F\xBF\xBF", false, "Invalid UTF-8 at byte 0"},
        {"largest", "\xF4\x8F\xBF\xBF", false, "accepted"},
        {"NUL", std::string(1, '\0'), false, "accepted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8Error(c.bytes, c.skipBom), c.verdict);
    }
}

TEST(XmlJsonCommonTest, ByteOrderMarkIsSkippedOnlyWhenAsked) {
    EXPECT_EQ(Utf8ToUnicode("\xEF\xBB\xBF", true), "");
    EXPECT_EQ(Utf8ToUnicode("\xEF\xBB\xBF", false), "\xEF\xBB\xBF");
    EXPECT_EQ(Utf8ToUnicode("\xEF\xBB\xBFx", true), "x");
}

// Python's strict codec decides every sequence of up to three bytes and every four-byte
// boundary; offsets must match the lead byte it names.
TEST(XmlJsonCommonTest, Utf8DecodingAgreesWithPythonStrictCodec) {
    std::string script = R"(
import sys
out = []
def judge(b):
    try:
        b.decode('utf-8', 'strict'); return -1
    except UnicodeDecodeError as e:
        return e.start
cases = []
for a in range(256):
    cases.append(bytes([a]))
    for b in range(256):
        cases.append(bytes([a, b]))
for a in range(0xE0, 0xF0):
    for b in range(256):
        for c in (0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xFF):
            cases.append(bytes([a, b, c]))
for a in range(0xF0, 0xF8):
    for b in (0x7F, 0x80, 0x8F, 0x90, 0xBF, 0xC0):
        for c in (0x7F, 0x80, 0xBF, 0xC0):
            for d in (0x7F, 0x80, 0xBF, 0xC0):
                cases.append(bytes([a, b, c, d]))
for c in cases:
    out.append(c.hex() + ' ' + str(judge(c)))
sys.stdout.write('\n'.join(out))
)";
    std::string output;
    int status = TestSupport::RunCommand({"python3", "-c", script}, &output);
    ASSERT_EQ(status, 0);
    size_t lines = 0, start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        size_t space = line.find(' ');
        std::string hex = line.substr(0, space);
        int expected = std::stoi(line.substr(space + 1));
        std::string bytes;
        for (size_t i = 0; i < hex.size(); i += 2)
            bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        std::string verdict = utf8Error(bytes, false);
        std::string want =
            expected < 0 ? "accepted" : "Invalid UTF-8 at byte " + std::to_string(expected);
        ++lines;
        if (verdict != want) {
            ADD_FAILURE() << hex << ": " << verdict << ", python: " << want;
            return;
        }
    }
    EXPECT_GT(lines, 65536u);
}

TEST(XmlJsonCommonTest, TextEncodingPairsSurrogatesAndRefusesLoneOnes) {
    EXPECT_EQ(UnicodeToUtf8("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUnicode("\xF0\x9F\x98\x80", false), "\xF0\x9F\x98\x80");
    // A pair held as two three-byte halves becomes the four-byte form.
    EXPECT_EQ(UnicodeToUtf8("\xED\xA0\xBD\xED\xB8\x80"), "\xF0\x9F\x98\x80");
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"high at the end", "ab\xED\xA0\xBD", "Invalid UTF-16 at character 2"},
        {"high before a letter", "\xED\xA0\xBDx", "Invalid UTF-16 at character 0"},
        {"low alone", "\xF0\x9F\x98\x80\xED\xB8\x80", "Invalid UTF-16 at character 2"},
        {"not UTF-8", "a\xFF", "Invalid UTF-16 at character 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            UnicodeToUtf8(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const EXmlJsonUnicodeError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
}

TEST(XmlJsonCommonTest, BuilderGrowsAndReadsOut) {
    TUnicodeBuilder builder;
    EXPECT_EQ(builder.ToString(), "");
    builder.Append("");
    EXPECT_TRUE(builder.Buffer.empty());
    builder.Append("ab");
    EXPECT_EQ(builder.Buffer.size(), 64u);
    for (int i = 0; i < 100; ++i)
        builder.AppendChar('c');
    EXPECT_EQ(builder.Buffer.size(), 128u);
    EXPECT_EQ(builder.ToString(), "ab" + std::string(100, 'c'));
}

TEST(XmlJsonCommonTest, StreamHelpers) {
    EXPECT_THROW(ReadStreamBytes(nullptr), EStreamError);
    EXPECT_THROW(WriteStreamBytes(nullptr, "x"), EStreamError);
    TMemoryStream stream(std::string(40000, 'x'));
    stream.SetPosition(5);
    EXPECT_EQ(ReadStreamBytes(&stream).size(), 39995u);
    TMemoryStream out;
    WriteUtf8Bom(&out);
    WriteStreamBytes(&out, "a");
    EXPECT_EQ(out.Data, "\xEF\xBB\xBF"
                        "a");
}
