/*
 * Checks UTF-8 decoding, repair and encoding, grapheme boundaries and character classes against
 * small tables, Python's replacement decoding and the Unicode break test file. Positions are byte
 * offsets that start at 1, and size() + 1 means the end; DecodeCodePoint advances the position
 * passed to it, which the decoding loops rely on. The Python comparison builds one large input,
 * obtains the expected bytes once and holds both the step-by-step decoder and RepairUtf8 against
 * them. Tests that need python3 or the Unicode file are skipped without it, but fail when the CI
 * environment variable is set.
 */
#include "Glimra.Utf8.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

using namespace Glimra::Utf8;

namespace {

std::string hexOf(std::string_view bytes) {
    std::string out;
    // Two hex digits, a blank and the terminating zero.
    char buf[4];
    // The bytes are taken as unsigned because a negative char would be widened with its sign and
    // print as more than two digits.
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

// Python's bytes.decode('utf-8', 'replace'), encoded back to UTF-8.
std::string pythonRepair(const std::string& bytes) {
    // An empty result means that Python could not be run. The caller can rely on this because its
    // input is not empty.
    std::string python = TestSupport::FindProgram("python3");
    if (python.empty())
        return {};
    // Stays in scope until the pipe is closed, since Python reads in.bin from it.
    TestSupport::TTempDir dir;
    // The bytes go through a file because they contain zeros and are far too many for a command
    // line.
    TestSupport::WriteFile(dir.File("in.bin"), bytes);
    std::string command = python +
                          " -c \"import sys; d = open(sys.argv[1], 'rb').read(); "
                          "sys.stdout.buffer.write(d.decode('utf-8', 'replace').encode('utf-8'))\" " +
                          dir.File("in.bin");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, got);
    pclose(pipe);
    return out;
}

// Decodes the whole text step by step and writes each code point back as UTF-8.
std::string decodeAndReencode(const std::string& text) {
    std::string out;
    // An invalid byte grows to the three bytes of U+FFFD, so the output can be longer than the
    // input.
    out.reserve(text.size() * 2);
    size_t position = 1;
    while (position <= text.size()) {
        size_t before = position;
        uint32_t codePoint = DecodeCodePoint(text, position);
        // A decoder that stands still would loop for ever. The message returned instead differs
        // from Python's output, so the comparison reports it.
        if (position <= before)
            return "decoder did not advance at " + std::to_string(before);
        AppendCodePoint(out, codePoint);
    }
    return out;
}

void expectSameAsPython(const std::string& input, const std::string& actual,
                        const std::string& expected) {
    // The texts run to tens of megabytes, so a mismatch is shown as a window of 48 bytes that
    // starts up to 24 before the first difference, not printed in full.
    if (actual == expected)
        return;
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    // The same offset is used for the input, where it is only approximate, because replacements
    // make the output longer. If it lies past the end of the input, the window starts at 0.
    size_t from = at < 24 ? 0 : at - 24;
    ADD_FAILURE() << "first difference at output byte " << at << "\n  ours:   "
                  << hexOf(std::string_view(actual).substr(from, 48)) << "\n  python: "
                  << hexOf(std::string_view(expected).substr(from, 48)) << "\n  input near: "
                  << hexOf(std::string_view(input).substr(from < input.size() ? from : 0, 48));
}

} // namespace

TEST(GlimraUtf8Test, DecodingStepsFollowTheMaximalSubpartRule) {
    // One U+FFFD covers the longest start of a sequence that could still have become valid. E2 82
    // lacks only its last byte, so both bytes share one. After ED just 80 to 9F may follow, so in
    // ED A0 80 the lead stands alone and each later byte is replaced separately. The same holds
    // for F4 90, where the limit is 8F.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> codePoints;
        std::vector<size_t> steps; // bytes consumed per code point
    } cases[] = {
        {"e acute", "\xC3\xA9", {0xE9}, {2}},
        {"broken pair", "\xC3\x41", {0xFFFD, 'A'}, {1, 1}},
        {"overlong lead", "\xC0\x80", {0xFFFD, 0xFFFD}, {1, 1}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, {1, 1, 1}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, {1, 1, 1, 1}},
        {"cut at the end", "\xE2\x82", {0xFFFD}, {2}},
        {"largest", "\xF4\x8F\xBF\xBF", {0x10FFFF}, {4}},
        {"nul", std::string("\0", 1), {0}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t position = 1;
        std::vector<uint32_t> codePoints;
        std::vector<size_t> steps;
        while (position <= c.bytes.size()) {
            size_t before = position;
            codePoints.push_back(DecodeCodePoint(c.bytes, position));
            steps.push_back(position - before);
        }
        EXPECT_EQ(codePoints, c.codePoints);
        EXPECT_EQ(steps, c.steps);
        // Zero is also the result for a real NUL, as the last row shows. The two differ in the
        // position, which moves for a NUL and stays put at the end.
        EXPECT_EQ(DecodeCodePoint(c.bytes, position), 0u) << "past the end";
        EXPECT_EQ(position, c.bytes.size() + 1);
    }
}

TEST(GlimraUtf8Test, DecoderAndRepairMatchPythonOnAllShortSequences) {
    // Every sequence of one to three bytes, each followed by a line feed: an ASCII byte ends an
    // unfinished sequence exactly as the end of the text does, so one decode covers them all.
    std::string input;
    // Reserves the exact size of the three exhaustive parts. The last term leaves room for the
    // 55,000 bytes of edge cases and the 1,000,000 random ones.
    input.reserve(256 * 2 + 65536 * 3 + 16777216 * 4 + 5000000);
    for (uint32_t b0 = 0; b0 < 256; ++b0) {
        input += char(b0);
        input += '\n';
    }
    for (uint32_t value = 0; value < 65536; ++value) {
        // The conversion to char keeps the low eight bits, so shifting is enough to pick out each
        // byte.
        input += char(value >> 8);
        input += char(value);
        input += '\n';
    }
    for (uint32_t value = 0; value < 16777216; ++value) {
        input += char(value >> 16);
        input += char(value >> 8);
        input += char(value);
        input += '\n';
    }
    // Four-byte sequences at the edges of every continuation range.
    const uint8_t edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    // The leads run from the last three-byte ones, EE and EF, over the valid four-byte ones, F0 to
    // F4, to F5 and above, which are not valid leads.
    for (uint32_t lead = 0xEE; lead <= 0xF8; ++lead)
        for (uint8_t b1 : edges)
            for (uint8_t b2 : edges)
                for (uint8_t b3 : edges) {
                    input += char(lead);
                    input += char(b1);
                    input += char(b2);
                    input += char(b3);
                    input += '\n';
                }
    // Random strings, mostly high bytes, without separators.
    std::mt19937 random(20261226);
    for (int i = 0; i < 1000000; ++i) {
        uint32_t r = random();
        // The two lowest bits choose between ASCII, one time in four, and a high byte; the value
        // comes from bits 8 to 14, so it does not depend on that choice. The shift binds tighter
        // than the "&".
        input += char(r % 4 == 0 ? r >> 8 & 0x7F : 0x80 | (r >> 8 & 0x7F));
    }

    std::string expected = pythonRepair(input);
    if (expected.empty()) {
        if (std::getenv("CI"))
            FAIL() << "python3 is missing";
        GTEST_SKIP() << "python3 is missing";
    }
    // Both paths are compared with the same expected bytes, so a difference between decoder and
    // repair shows up as well.
    expectSameAsPython(input, decodeAndReencode(input), expected);
    expectSameAsPython(input, RepairUtf8(input), expected);
}

TEST(GlimraUtf8Test, RepairKeepsValidTextWithoutACopy) {
    // The literal is split after \x9F because the following "e" would otherwise be read as another
    // hex digit. The U+FFFD inside is valid text and must not count as damage.
    std::string valid = "Gr\xC3\xBC\xC3\x9F" "e \xEF\xBF\xBD written replacement, long enough to "
                        "live on the heap \xF0\x9F\x98\x80";
    // Taken before the move: the same address afterwards proves that the buffer was handed
    // through. A short string could not show this, as its characters may be stored inside the
    // object.
    const char* storage = valid.data();
    std::string repaired = RepairUtf8(std::move(valid));
    EXPECT_EQ(repaired.data(), storage);
    EXPECT_EQ(RepairUtf8("A\xFF" "B"), "A\xEF\xBF\xBD" "B");
    EXPECT_EQ(RepairUtf8(""), "");
}

TEST(GlimraUtf8Test, AppendStepBackAndUtf16Advance) {
    // Surrogates and values above 0x10FFFF append nothing, while 0xFFFF is encoded like other code
    // points. The leading "x" in the loop shows that existing text is kept.
    const struct {
        uint32_t codePoint;
        std::string bytes;
    } appends[] = {{'A', "A"},           {0xE9, "\xC3\xA9"},         {0x20AC, "\xE2\x82\xAC"},
                   {0xD800, ""},         {0xDFFF, ""},               {0x110000, ""},
                   {0xFFFF, "\xEF\xBF\xBF"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const auto& c : appends) {
        SCOPED_TRACE(c.codePoint);
        std::string text = "x";
        AppendCodePoint(text, c.codePoint);
        EXPECT_EQ(text, "x" + c.bytes);
    }

    // The bytes are "a" at 1, the e acute at 2 and 3, and "b" at 4. Stepping back from 4 has to
    // skip the continuation byte at 3, and at 1 the position stays.
    std::string text = "a\xC3\xA9" "b";
    size_t position = 4; // after the e acute
    StepBack(text, position);
    EXPECT_EQ(position, 2u);
    StepBack(text, position);
    EXPECT_EQ(position, 1u);
    StepBack(text, position);
    EXPECT_EQ(position, 1u);

    std::string emoji = "\xF0\x9F\x98\x80" "z";
    // The emoji takes four bytes but two UTF-16 units, so two units lead to 5. A single unit would
    // end inside it and is rounded up to the same place. Too large a count stops at size + 1, here
    // 6.
    EXPECT_EQ(AdvanceUtf16Units(emoji, 1, 2), 5u);
    EXPECT_EQ(AdvanceUtf16Units(emoji, 1, 1), 5u);
    EXPECT_EQ(AdvanceUtf16Units(emoji, 1, 3), 6u);
    EXPECT_EQ(AdvanceUtf16Units(emoji, 1, 99), 6u);
    EXPECT_EQ(AdvanceUtf16Units(emoji, 1, 0), 1u);
}

TEST(GlimraUtf8Test, GraphemeBoundaryCases) {
    // Indicators pair up from the left, so three of them give clusters of 8 and 4 bytes.
    const struct {
        const char* name;
        std::string text;
        std::vector<size_t> clusterBytes;
    } cases[] = {
        {"e and combining acute", "e\xCC\x81", {3}},
        {"flag", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", {8}},
        {"two flags", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", {8, 8}},
        {"three indicators", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB", {8, 4}},
        {"CR LF", "\r\n", {2}},
        {"Hangul L V T", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", {9}},
        {"a b", "ab", {1, 1}},
        {"anything after ZWJ", "a\xE2\x80\x8D" "b", {5}},
        {"emoji modifier", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> sizes;
        size_t position = 1;
        while (position <= c.text.size()) {
            size_t next = NextGraphemeBoundary(c.text, position);
            // Has to stop the test, since a boundary that does not advance would keep the loop
            // running.
            ASSERT_GT(next, position);
            sizes.push_back(next - position);
            position = next;
        }
        EXPECT_EQ(sizes, c.clusterBytes);
    }
    // Positions outside the text, whether 0, the end or beyond, come back unchanged.
    EXPECT_EQ(NextGraphemeBoundary("ab", 0), 0u);
    EXPECT_EQ(NextGraphemeBoundary("ab", 3), 3u);
    EXPECT_EQ(NextGraphemeBoundary("ab", 7), 7u);
}

// The lines of the Unicode test file whose breaks come only from the rules implemented here:
// CR LF, Hangul syllables, Extend/SpacingMark/ZWJ, emoji ZWJ sequences and indicator pairs.
TEST(GlimraUtf8Test, GraphemeBreakTestFile) {
    std::ifstream file("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");
    if (!file) {
        if (std::getenv("CI"))
            FAIL() << "GraphemeBreakTest.txt is missing (Debian unicode-data)";
        GTEST_SKIP() << "GraphemeBreakTest.txt is missing (Debian unicode-data)";
    }
    // Written exactly as the rule numbers appear in the comment part of each line, brackets
    // included.
    const std::vector<std::string> implementedRules = {"[0.2]", "[0.3]",  "[3.0]",  "[6.0]",
                                                       "[7.0]", "[8.0]",  "[9.0]",  "[9.1]",
                                                       "[11.0]", "[12.0]", "[13.0]", "[999.0]"};
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        size_t hash = line.find('#');
        if (hash == 0 || line.empty())
            continue;
        std::string comment = line.substr(hash);
        bool usable = true;
        // Collects each bracketed rule of the line. One rule outside the list is enough to leave
        // the line out.
        for (size_t at = comment.find('['); at != std::string::npos;
             at = comment.find('[', at + 1)) {
            std::string rule = comment.substr(at, comment.find(']', at) - at + 1);
            bool known = false;
            for (const auto& r : implementedRules)
                known = known || r == rule;
            usable = usable && known;
        }
        if (!usable)
            continue;
        // Parse "÷ 0020 × 0308 ÷": the text and the byte offsets of its breaks.
        std::istringstream fields(line.substr(0, hash));
        std::string field;
        std::string text;
        std::vector<size_t> expected;
        // Two departures are left out: everything after a ZWJ joins, and indicator pairs are
        // counted from the start of the cluster, not only over adjacent indicators.
        bool departs = false;
        bool broken = true;
        bool clusterStartsWithIndicator = false;
        uint32_t last = 0;
        while (fields >> field) {
            if (field == "\xC3\xB7") { // ÷
                // The mark before the first character is not recorded. The one after the last
                // gives size + 1, which is also the final result of NextGraphemeBoundary.
                if (!text.empty())
                    expected.push_back(text.size() + 1);
                broken = true;
            } else if (field == "\xC3\x97") { // ×
                broken = false;
            } else {
                uint32_t codePoint = uint32_t(std::stoul(field, nullptr, 16));
                bool indicator = codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF;
                bool lastIndicator = last >= 0x1F1E6 && last <= 0x1F1FF;
                // Compares with the state before this code point is taken in, so it must run ahead
                // of the updates below. An indicator, a combining mark and another indicator form
                // such a case: the file breaks before the second indicator, the pair count does
                // not.
                if (broken && !text.empty() &&
                    (last == 0x200D || (indicator && !lastIndicator && clusterStartsWithIndicator)))
                    departs = true;
                if (broken)
                    clusterStartsWithIndicator = indicator;
                last = codePoint;
                AppendCodePoint(text, codePoint);
            }
        }
        if (departs)
            continue;
        std::vector<size_t> actual;
        // NextGraphemeBoundary gives the end of each cluster, so the list matches the recorded
        // breaks without the start of the text.
        for (size_t position = 1; position <= text.size();) {
            position = NextGraphemeBoundary(text, position);
            actual.push_back(position);
        }
        SCOPED_TRACE(line);
        EXPECT_EQ(actual, expected);
        ++checked;
    }
    // Guards against a filter that leaves out nearly every line and lets the test pass with little
    // compared.
    EXPECT_GT(checked, 100);
}

// Every ASCII code point, both halves of the bit set and the first ones above it.
TEST(GlimraUtf8Test, KinsokuFlagsOfAsciiAndBeyond) {
    const std::string_view before = "!),.:;?]}", after = "([{";
    // The range ends just after the two non-ASCII characters expected here, 0x2025 and 0x2026.
    for (uint32_t cp = 0; cp < 0x2030; ++cp) {
        SCOPED_TRACE(cp);
        // Without the limit, the conversion to char would fold larger code points onto ASCII:
        // 0x121 would be found as "!".
        const bool ascii = cp != 0 && cp < 128;
        EXPECT_EQ(IsNoBreakBefore(cp), (ascii && before.find(char(cp)) != std::string_view::npos) ||
                                           cp == 0x2025 || cp == 0x2026);
        EXPECT_EQ(IsNoBreakAfter(cp), ascii && after.find(char(cp)) != std::string_view::npos);
    }
}

TEST(GlimraUtf8Test, CharacterClasses) {
    // The two class columns differ on purpose: 0x200B, 0x3000, 0x20000 and 0xFF9F have no CJK
    // class but do have a break class. The Hangul rows have class 2 in both. The small kana 0x3041
    // forbids a break before it, while the full-size 0x3042 does not.
    const struct {
        uint32_t codePoint;
        int cjk;
        int cjkBreak;
        bool noBreakBefore;
        bool noBreakAfter;
    } cases[] = {
        {'A', 0, 0, false, false},       {0x4E00, 1, 1, false, false},
        {0xAC00, 2, 2, false, false},    {0x1100, 2, 2, false, false},
        {0x200B, 0, 1, false, false},    {0x3000, 0, 1, false, false},
        {0x20000, 0, 1, false, false},   {0x3002, 0, 0, true, false},
        {0x30FC, 1, 1, true, false},     {0x301D, 0, 0, false, true},
        {0x300C, 0, 0, false, true},     {0x300D, 0, 0, true, false},
        {'!', 0, 0, true, false},        {'(', 0, 0, false, true},
        {0x3041, 1, 1, true, false},     {0x3042, 1, 1, false, false},
        {0xFF61, 0, 0, true, false},     {0xFF9F, 0, 1, true, false},
        {0x10FF, 0, 0, false, false},    {0xFFA0, 2, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePoint);
        EXPECT_EQ(GetCjkClass(c.codePoint), c.cjk);
        EXPECT_EQ(GetCjkBreakClass(c.codePoint), c.cjkBreak);
        EXPECT_EQ(IsNoBreakBefore(c.codePoint), c.noBreakBefore);
        EXPECT_EQ(IsNoBreakAfter(c.codePoint), c.noBreakAfter);
    }
    // Hangul syllables come in runs of 28 that start with the one lacking a final consonant, so
    // 0xAC00 is LV and its neighbour 0xAC01 already LVT.
    EXPECT_EQ(GetHangulType(0xAC00), htLV);
    EXPECT_EQ(GetHangulType(0xAC01), htLVT);
    EXPECT_EQ(GetHangulType(0x302E), htToneMark);
    // A leading consonant joins the syllable after it, but once a syllable has its final
    // consonant, a vowel cannot continue it.
    EXPECT_TRUE(IsHangulContinuation(0x1100, 0xAC01));
    EXPECT_FALSE(IsHangulContinuation(0xAC01, 0x1161));
    EXPECT_TRUE(IsGraphemeExtend(0x0E33));
    EXPECT_TRUE(IsGraphemeExtend(0xE01EF));
    // 0x102B does not extend a cluster, although 0x0E33 does. Indicators do not extend either;
    // they join only through the pairing tested above.
    EXPECT_FALSE(IsGraphemeExtend(0x102B));
    EXPECT_FALSE(IsGraphemeExtend(0x1F1E6));
}
