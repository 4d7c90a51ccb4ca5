/*
 * Checks how @font-face descriptors are read from CSS and how a family name is read from the bytes
 * of a font file. The CSS tests parse text into component values first and hand the list to
 * ParseFontFace or ParseSources. The font tests build a tiny font in memory with sfntWithNames,
 * damage copies of it at known byte offsets, and then compare real font files with the answers of
 * a Python library. The last test cuts fixtures at every length to show that what comes back is
 * still valid UTF-8.
 */
#include "Glimra.FontFace.h"

#include "Glimra.CssParser.h"
#include "Glimra.Utf8.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <sstream>

using namespace Glimra::FontFace;

namespace {

// Takes the inside of a block, without the at-keyword or braces. The result is null when the block
// is rejected, so callers test it before reading fields.
std::unique_ptr<TGlimraFontFaceEntry> parseBlock(const std::string& contents) {
    TGlimraCssTokenList tokens = Glimra::CssParser::ParseComponentValueList(
        contents, Glimra::CssParser::kBuildComponentValues);
    return ParseFontFace(tokens, "http://example.test/css/");
}

// The bytes must already be in the encoding that platform and encoding announce, since
// sfntWithNames copies them unchanged.
struct NameRecord {
    uint16_t platform;
    uint16_t encoding;
    uint16_t nameId;
    std::vector<uint8_t> bytes;
};

// Font files are big-endian, so the high byte goes first: 0x409 becomes 04 09. Bits above the low
// sixteen are dropped.
void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// A font file holding only a directory and a name table with the records.
std::vector<uint8_t> sfntWithNames(const std::vector<NameRecord>& records) {
    // The header takes 12 bytes: a four-byte version, the table count and three search fields. One
    // 16-byte directory record follows, which is why the table starts at 12 + 16 = 28.
    std::vector<uint8_t> font = {0, 1, 0, 0};
    put16(font, 1); // one table
    put16(font, 16);
    put16(font, 0);
    put16(font, 0);
    // The four zeros after the tag are the checksum field. It does not match the table, so these
    // tests also rely on the reader not checking it.
    font.insert(font.end(), {'n', 'a', 'm', 'e', 0, 0, 0, 0});
    // High half of the 32-bit offset whose low half is written next.
    put16(font, 0);
    put16(font, 28); // table offset
    put16(font, 0);
    put16(font, 0); // length (unused)
    // Strings start after the 6-byte table header and one 12-byte entry per record, so two records
    // put them at 30. The value counts from the start of the name table, not of the file.
    size_t storage = 6 + records.size() * 12;
    put16(font, 0);
    put16(font, uint32_t(records.size()));
    put16(font, uint32_t(storage));
    std::vector<uint8_t> strings;
    for (const NameRecord& r : records) {
        put16(font, r.platform);
        put16(font, r.encoding);
        put16(font, 0x409);
        put16(font, r.nameId);
        put16(font, uint32_t(r.bytes.size()));
        // The offset of a string is the size of the string area before its own bytes are added, so
        // this must run before the insert below.
        put16(font, uint32_t(strings.size()));
        strings.insert(strings.end(), r.bytes.begin(), r.bytes.end());
    }
    font.insert(font.end(), strings.begin(), strings.end());
    return font;
}

// Takes code units, not characters: a character above U+FFFF has to be passed as its two
// surrogates, and a lone surrogate can be passed on purpose.
std::vector<uint8_t> utf16(std::initializer_list<uint16_t> units) {
    std::vector<uint8_t> bytes;
    for (uint16_t unit : units)
        put16(bytes, unit);
    return bytes;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string familyOf(const std::vector<uint8_t>& font) { return ReadFontFamilyName(font); }

std::string hexOf(const std::string& text) {
    std::ostringstream out;
    // The loop variable must be unsigned. With a signed char a byte such as 0xC3 would be negative
    // and index before the digits. The result has two lower-case digits per byte, the form that
    // Python's hex() gives.
    for (unsigned char c : text) {
        const char* digits = "0123456789abcdef";
        out << digits[c >> 4] << digits[c & 15];
    }
    return out.str();
}

} // namespace

TEST(GlimraFontFaceTest, ParsesFontFaceBlocks) {
    auto entry = parseBlock("font-family: 'My Font'; src: url(a.ttf) format('TrueType'), local(x), "
                            "url('b.woff2') format('woff2'); font-weight: bold; "
                            "font-style: oblique");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Family, "My Font");
    // Three sources are listed but two are kept, because local() is skipped.
    ASSERT_EQ(entry->Sources.size(), 2u);
    EXPECT_EQ(entry->Sources[0].Url, "a.ttf");
    EXPECT_EQ(entry->Sources[0].Format, "truetype");
    EXPECT_EQ(entry->Sources[1].Url, "b.woff2");
    EXPECT_EQ(entry->Sources[1].Format, "woff2");
    EXPECT_EQ(entry->Weight, 700);
    EXPECT_EQ(entry->Style, 1);
    EXPECT_EQ(entry->BaseUrl, "http://example.test/css/");
    EXPECT_FALSE(entry->Loaded || entry->LoadFailed || entry->FontData);

    // Each block lacks a usable family or a url() source; both are required.
    const char* rejected[] = {"font-family: x", "font-family: x; src: local(y)",
                              "src: url(a.ttf)", "font-family: ; src: url(a.ttf)"};
    for (const char* block : rejected) {
        SCOPED_TRACE(block);
        EXPECT_FALSE(parseBlock(block));
    }
}

TEST(GlimraFontFaceTest, ReadsDescriptors) {
    // A weight outside 1 to 1000, a percentage or an unknown keyword leaves 400. Halves round to
    // the even number, so 550.5 gives 550 while 551.5 gives 552. The last of two declarations
    // wins, but within one value the first number does. Oblique is stored as 1, the same as
    // italic, and its angle is ignored.
    const struct {
        const char* declarations;
        const char* family;
        int32_t weight;
        uint8_t style;
    } cases[] = {
        {"font-family: Open  Sans", "Open Sans", 400, 0},
        {"font-family: Open Sans 'x' y", "Open Sans", 400, 0},
        {"font-family: \"A B\" c", "A B", 400, 0},
        {"font-family: x; font-weight: 0", "x", 400, 0},
        {"font-family: x; font-weight: 1001", "x", 400, 0},
        {"font-family: x; font-weight: 50%", "x", 400, 0},
        {"font-family: x; font-weight: 550.5", "x", 550, 0},
        {"font-family: x; font-weight: 551.5", "x", 552, 0},
        {"font-family: x; font-weight: '300'", "x", 300, 0},
        {"font-family: x; font-weight: 100 900", "x", 100, 0},
        {"font-family: x; font-weight: 1", "x", 1, 0},
        {"font-family: x; font-weight: 1000", "x", 1000, 0},
        {"font-family: x; font-weight: bold; font-weight: normal", "x", 400, 0},
        {"font-family: x; font-weight: lighter", "x", 400, 0},
        {"font-family: x; font-style: ITALIC", "x", 400, 1},
        {"font-family: x; font-style: italic; font-style: normal", "x", 400, 0},
        {"font-family: x; font-style: oblique 10deg", "x", 400, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declarations);
        // The source is added to every row because a block without one is rejected and there would
        // be no entry to read.
        auto entry = parseBlock(std::string(c.declarations) + "; src: url(f.ttf)");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Family, c.family);
        EXPECT_EQ(entry->Weight, c.weight);
        EXPECT_EQ(entry->Style, c.style);
    }
}

TEST(GlimraFontFaceTest, ReadsSourceLists) {
    // Sources print as url|format, so a bare "a.ttf|" means no format was given. A format counts
    // only directly after its url(): in the fourth row junk stands between them and the format is
    // lost. An empty url() still makes an entry.
    const struct {
        const char* src;
        const char* expected;
    } cases[] = {
        {"url(a.ttf)", "a.ttf|"},
        {"URL(\"a b.ttf\") FORMAT(\"OpenType\")", "a b.ttf|opentype"},
        {"local(A), url(b.ttf) format(woff) junk, url(c.ttf)", "b.ttf|woff c.ttf|"},
        {"url(a.ttf) junk format(woff), url(c.ttf)", "a.ttf| c.ttf|"},
        {"url()", "|"},
        {"format(woff)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.src);
        TGlimraCssTokenList tokens = Glimra::CssParser::ParseComponentValueList(
            c.src, Glimra::CssParser::kBuildComponentValues);
        std::vector<TGlimraFontFaceSrc> sources;
        ParseSources(tokens, sources);
        std::string text;
        for (const auto& s : sources)
            text += (text.empty() ? "" : " ") + s.Url + "|" + s.Format;
        EXPECT_EQ(text, c.expected);
    }
}

TEST(GlimraFontFaceTest, UnquotesOnePairOfMatchingQuotes) {
    // The quotes must be two separate characters of the same kind. A single quote on its own is
    // both first and last character and stays as it is, and only the outer pair goes when quotes
    // are nested.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"'a'", "a"}, {"\"a\"", "a"}, {"''", ""}, {"'a\"", "'a\""},
                 {"'", "'"},   {"a", "a"},     {"\"'a'\"", "'a'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Unquote(c.text), c.expected);
    }
}

TEST(GlimraFontFaceTest, ReadsTheFamilyNameRecord) {
    std::vector<uint8_t> windows = utf16({'W', 'i', 'n'});
    std::vector<uint8_t> mac = bytesOf("Mac \x8e"); // 0x8E is e acute in Mac Roman
    // A Windows record wins wherever it stands; among Mac records the first one does. Only name id
    // 1 with encoding 1 for Windows or 0 for Mac counts. The pair D83D DE00 joins to U+1F600, a
    // lone surrogate becomes U+FFFD, and the odd last byte of a string is ignored.
    const struct {
        const char* name;
        std::vector<NameRecord> records;
        const char* expected;
    } cases[] = {
        {"mac then windows", {{1, 0, 1, mac}, {3, 1, 1, windows}}, "Win"},
        {"windows then mac", {{3, 1, 1, windows}, {1, 0, 1, mac}}, "Win"},
        {"mac only", {{1, 0, 1, mac}}, "Mac \xc3\xa9"},
        {"two mac records", {{1, 0, 1, mac}, {1, 0, 1, bytesOf("Other")}}, "Mac \xc3\xa9"},
        {"other name ids", {{3, 1, 4, windows}, {1, 0, 2, mac}}, ""},
        {"other encodings", {{3, 0, 1, windows}, {1, 1, 1, mac}}, ""},
        // Characters above U+00FF, a surrogate pair and lone surrogates.
        {"utf-16", {{3, 1, 1, utf16({0x0395, 0x5B57, 0xD83D, 0xDE00})}}, "Ε字😀"},
        {"lone surrogates", {{3, 1, 1, utf16({0xDE00, 'a', 0xD83D})}}, "\xef\xbf\xbd" "a\xef\xbf\xbd"},
        {"odd length", {{3, 1, 1, {0, 'a', 0}}}, "a"},
        {"no records", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(familyOf(sfntWithNames(c.records)), c.expected);
    }
}

TEST(GlimraFontFaceTest, RefusesBrokenDirectories) {
    std::vector<uint8_t> font = sfntWithNames({{3, 1, 1, utf16({'A'})}});
    std::vector<uint8_t> renamed = font;
    renamed[12] = 'N'; // no "name" tag
    std::vector<uint8_t> zeroOffset = font;
    // The directory record starts at 12 and its offset field 8 bytes later. This is the low byte
    // of that field, so 28 becomes 0.
    zeroOffset[12 + 8 + 3] = 0;
    std::vector<uint8_t> farOffset = font;
    // The high byte of the same field, which moves the table far past the end of the data.
    farOffset[12 + 8] = 0x7f;
    std::vector<uint8_t> manyTables = font;
    manyTables[4] = 0xff; // the "name" record comes first, so the search ends before the gap
    std::vector<uint8_t> outside = font;
    // Table at 28, header of 6, then the string offset at byte 10 of the record; this is its low
    // byte. The string would start at 46 + 240 = 286 in a file of 48 bytes.
    outside[28 + 6 + 10 + 1] = 0xf0; // string offset past the end
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expected;
    } cases[] = {{"intact", font, "A"},         {"renamed", renamed, ""},
                 {"zero offset", zeroOffset, ""}, {"far offset", farOffset, ""},
                 {"many tables", manyTables, "A"}, {"string outside", outside, ""},
                 {"short", {0, 1, 0, 0, 0, 1}, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(familyOf(c.bytes), c.expected);
    }
}

// fontTools is the oracle: its name id 1, Windows Unicode before Macintosh Roman, for every
// DejaVu font and every committed fixture (made by tools/font-fixtures/make-font-fixtures.py).
TEST(GlimraFontFaceTest, FamilyNamesEqualFontTools) {
    const std::string python = "/usr/bin/python3";
    std::string probe;
    bool present = TestSupport::RunCommand({python, "-c", "import fontTools"}, &probe) == 0;
    VELMORA_REQUIRE_PACKAGE(present, "python3-fonttools is not installed");
    std::vector<std::string> files;
    for (const std::string& folder :
         {std::string("/usr/share/fonts/truetype/dejavu"),
          TestSupport::SourceDir() + "/tests/html/css/data/fonts"}) {
        DIR* dir = opendir(folder.c_str());
        // A missing folder stops the test here, so it cannot pass with fewer fonts than intended.
        ASSERT_TRUE(dir) << folder;
        while (dirent* item = readdir(dir)) {
            std::string name = item->d_name;
            // The length test keeps the subtraction from wrapping around on short names and leaves
            // out a file called just ".ttf".
            if (name.size() > 4 && name.substr(name.size() - 4) == ".ttf")
                files.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    ASSERT_GT(files.size(), 4u);
    // The script prints one line per path in the order it reads them, so line n of the output
    // belongs to files[n]. The order in which readdir lists the files therefore does not matter.
    std::string input;
    for (const std::string& file : files)
        input += file + "\n";
    // Names are printed as hex so that no character in them can break a line or depend on the
    // output encoding. A font without a name still prints an empty line, which keeps the later
    // lines in step.
    const char* script =
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "for path in sys.stdin.read().split('\\n'):\n"
        "    if path:\n"
        "        font = TTFont(path, lazy=True)\n"
        "        name = ''\n"
        "        if 'name' in font:\n"
        "            record = font['name'].getName(1, 3, 1) or font['name'].getName(1, 1, 0)\n"
        "            name = record.toUnicode() if record else ''\n"
        "        print(name.encode('utf-8').hex())\n";
    std::string output;
    ASSERT_EQ(TestSupport::RunCommand({python, "-c", script}, &output, input), 0);
    std::istringstream lines(output);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string expected;
        std::getline(lines, expected);
        std::string data = TestSupport::ReadFile(file);
        std::string ours =
            ReadFontFamilyName({reinterpret_cast<const uint8_t*>(data.data()), data.size()});
        EXPECT_EQ(hexOf(ours), expected) << ours;
    }
}

TEST(GlimraFontFaceTest, TruncatedFixturesGiveANameOrNone) {
    for (const char* fixture : {"both.ttf", "mac-only.ttf", "non-latin1.ttf", "no-name.ttf"}) {
        SCOPED_TRACE(fixture);
        std::string data =
            TestSupport::ReadFile(TestSupport::SourceDir() + "/tests/html/css/data/fonts/" + fixture);
        // An empty file would make the loop below run zero times and pass without checking
        // anything.
        ASSERT_FALSE(data.empty());
        // Runs from no bytes at all up to one byte short of the whole file.
        for (size_t length = 0; length < data.size(); ++length) {
            std::string name =
                ReadFontFamilyName({reinterpret_cast<const uint8_t*>(data.data()), length});
            // Repair changes nothing in valid UTF-8, so equality proves the name valid. An empty
            // name passes too; the test does not ask which name a cut file gives.
            EXPECT_EQ(Glimra::Utf8::RepairUtf8(name), name) << length;
        }
    }
}
