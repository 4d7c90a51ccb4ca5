// Text layout of the facade on a canvas with fixed advances (6 px per code point, 20 px lines).
#include "Glimra.DrawingCanvas.h"

#include "FixedAdvanceCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

using Calls = std::vector<std::string>;

// The ellipsis character: three bytes in UTF-8 but one code point, so it adds 6 px to a line.
const std::string kDots = "\xE2\x80\xA6";

// Bars between the lines make empty ones visible: an empty line, an empty line and "b" read "||b".
std::string joined(const TGlimraTextLayoutLines& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? "|" : "") + lines[i].Text;
    return out;
}

// Starts from the defaults, so clipping is on and the text sits at the top left unless a test
// changes it.
TGlimraTextStyle styleOf(bool wrap, bool ellipsis) {
    TGlimraTextStyle style;
    Glimra::DrawingCanvas::DefaultTextStyle(style);
    style.WordWrap = wrap;
    style.EndEllipsis = ellipsis;
    return style;
}

} // namespace

TEST(GlimraDrawingCanvasTextTest, DefaultStyleWrapsAndClipsAtTheTopLeft) {
    TGlimraTextStyle style;
    // Wrong values go in first to show that the function overwrites the fields and doesn't rely on
    // a fresh style.
    style.VertAlign = 9;
    style.Clip = false;
    Glimra::DrawingCanvas::DefaultTextStyle(style);
    EXPECT_TRUE(style.WordWrap && style.Clip && !style.EndEllipsis && !style.RightToLeft);
    EXPECT_EQ(style.HorzAlign, 0);
    EXPECT_EQ(style.VertAlign, 3);
}

// Text is split at CR, LF or CR LF, wrapped to the width, cut to the lines that fit the height
// and, if asked, shortened with an ellipsis. Spaces at a wrap or before the ellipsis are dropped.
// For "abcde f gh" at 42 px, "abcde " plus the ellipsis would just fit, yet the result is "abcde"
// plus the ellipsis.
TEST(GlimraDrawingCanvasTextTest, LayoutSplitsWrapsAndShortens) {
    const struct {
        const char* name;
        std::string text;
        // A width of 0 or NaN turns wrapping off and such a height sets no line limit, but the
        // text still counts as overflowing. A positive height below one line keeps one line.
        // Rounding is tolerated: four lines need 80 px and 79.995 is accepted, while 79.98 holds
        // three.
        float width, height;
        bool wrap, ellipsis;
        std::string lines;
        // Truncated means that text was left out, overflow that what remains is larger than the
        // box. They are independent: a line cut to the width is truncated without overflow, and an
        // unwrapped wide line is the reverse.
        bool truncated, overflow;
    } cases[] = {
        {"CR LF is one break", "a\r\nb", 0, 0, true, false, "a|b", false, true},
        {"a final break adds nothing", "a\n", 0, 0, true, false, "a", false, true},
        {"two breaks make an empty line", "\n\nb", 0, 0, true, false, "||b", false, true},
        {"lone CRs", "a\rb\r\rc", 0, 0, true, false, "a|b||c", false, true},
        {"half a line still takes one", "a\nb\nc", 100, 10, true, false, "a", true, true},
        {"79.995 px hold 4 lines", "1\n2\n3\n4\n5", 100, 79.995f, true, false, "1|2|3|4", true,
         false},
        {"79.98 px hold 3 lines", "1\n2\n3\n4\n5", 100, 79.98f, true, false, "1|2|3", true, false},
        {"fits the box", "ab cd\nef", 100, 40, true, false, "ab cd|ef", false, false},
        {"short last kept line gets the ellipsis", "short  \nsecond", 100, 20, true, true,
         "short" + kDots, true, false},
        {"no space before the ellipsis", "abcde f gh", 42, 20, true, true, "abcde" + kDots, true,
         false},
        {"without wrap each wide line on its own", "abc def\nab\nabcdefgh", 30, 100, false, true,
         "abc" + kDots + "|ab|abcd" + kDots, true, false},
        {"without wrap wide lines overflow", "abcdefgh", 24, 100, false, false, "abcdefgh", false,
         true},
        {"width 0 appends the ellipsis", "a\nb\nc", 0, 40, true, true, "a|b" + kDots, true, true},
        {"a wide word breaks between clusters", "abcdefghij", 24, 0, true, false, "abcd|efgh|ij",
         false, true},
        {"narrower than one cluster", "ae\xCC\x81" "b", 3, 0, true, false, "a|e\xCC\x81|b", false,
         true},
        {"words and spaces", "aa bb  cc dd", 36, 0, true, false, "aa bb|cc dd", false, true},
        {"Chinese breaks between ideographs", "ab \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 30, 0,
         true, false, "ab \xE6\x97\xA5\xE6\x9C\xAC|\xE8\xAA\x9E", false, true},
        {"Korean does not", "ab \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", 30, 0, true, false,
         "ab|\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", false, true},
        {"NaN box", "ab cd", std::numeric_limits<float>::quiet_NaN(),
         std::numeric_limits<float>::quiet_NaN(), true, true, "ab cd", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFixedAdvanceCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        TGlimraTextLayout layout;
        TGlimraTextLayoutLines lines;
        facade.LayoutText(layout, c.text, c.width, c.height, styleOf(c.wrap, c.ellipsis), lines);
        EXPECT_EQ(joined(lines), c.lines);
        EXPECT_EQ(layout.Truncated, c.truncated);
        EXPECT_EQ(layout.Overflow, c.overflow);
        EXPECT_EQ(layout.LineCount, int32_t(lines.size()));
        EXPECT_EQ(layout.Height, 20.0f * float(lines.size()));
        float widest = 0;
        for (const TGlimraTextLayoutLine& line : lines) {
            // The width belongs to the final text, with the ellipsis and without dropped spaces.
            // It goes by code points, not bytes, so the accented "e" is 12 px wide although it
            // takes three bytes.
            EXPECT_EQ(line.Width, 6.0f * float(TRecordingCanvas::CodePoints(line.Text)))
                << line.Text;
            widest = std::max(widest, line.Width);
        }
        // The layout reports its widest line, not the width of the box.
        EXPECT_EQ(layout.Width, widest);
    }
}

TEST(GlimraDrawingCanvasTextTest, EmptyTextHasMetricsButNoLines) {
    TFixedAdvanceCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    TGlimraTextLayout layout;
    // Flags and lines left over from an earlier layout must not survive an empty text.
    layout.Truncated = layout.Overflow = true;
    TGlimraTextLayoutLines lines(3);
    facade.LayoutText(layout, "", 10, 10, styleOf(true, true), lines);
    EXPECT_TRUE(lines.empty());
    // The line metrics come from the font, so a caller can still learn the line height when there
    // are no lines.
    EXPECT_EQ(layout.LineHeight, 20);
    EXPECT_EQ(layout.Ascent, 15);
    EXPECT_EQ(layout.Width, 0);
    EXPECT_EQ(layout.Height, 0);
    EXPECT_FALSE(layout.Truncated || layout.Overflow);
}

// Line ends from the canvas are byte offsets into the text. They are dropped as a whole if the
// call fails, gives none or stops before the end of the text; the facade then wraps by itself. A
// line from them that is too wide is wrapped again: ends 2 and 8 leave "c defg", 36 px in a 30 px
// box, which becomes "c" and "defg".
TEST(GlimraDrawingCanvasTextTest, NativeLineEndsAreUsedWhileTheyFit) {
    const std::string accented = "ae\xCC\x81 bc"; // the accent is bytes 2 and 3
    const struct {
        const char* name;
        std::string text;
        float width;
        bool native;
        // In the accented text, end 2 falls between the "e" and its mark and moves to 4. A
        // repeated end adds no empty line.
        std::vector<int32_t> ends;
        std::string lines;
    } cases[] = {
        {"native ends", "abc defg", 30, true, {2, 8}, "ab|c|defg"},
        {"failed call", "abc defg", 30, false, {2, 8}, "abc|defg"},
        {"no ends", "abc defg", 30, true, {}, "abc|defg"},
        {"ends short of the text", "abc defg", 30, true, {2, 6}, "abc|defg"},
        {"an end inside a cluster moves past it", accented, 18, true, {2, 7},
         "ae\xCC\x81| bc"},
        {"repeated ends", "abc defg", 30, true, {4, 4, 8}, "abc|defg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFixedAdvanceCanvas canvas;
        canvas.NativeBreaks = c.native;
        canvas.LineEnds = c.ends;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        TGlimraTextLayout layout;
        TGlimraTextLayoutLines lines;
        TGlimraTextStyle style = styleOf(true, false);
        // Set to show that the direction reaches BreakLines; the lines still come back in text
        // order.
        style.RightToLeft = true;
        facade.LayoutText(layout, c.text, c.width, 0, style, lines);
        EXPECT_EQ(joined(lines), c.lines);
        // The canvas is asked once for the text, also when its answer is then rejected.
        EXPECT_EQ(canvas.Named("BreakLines"), (Calls{"BreakLines " + c.text + " " +
                                                     TRecordingCanvas::Num(c.width) + " rtl"}));
    }
}

// Clusters from GraphemeBreakTest.txt: an emoji with a skin tone, a ZWJ sequence, a flag pair,
// Hangul syllables and a letter with a combining mark.
TEST(GlimraDrawingCanvasTextTest, ShorteningAndWrappingKeepGraphemesWhole) {
    const std::string clusters[] = {
        "\xF0\x9F\x91\xB6\xF0\x9F\x8F\xBF",
        "\xF0\x9F\x91\xB6\xF0\x9F\x8F\xBF\xCC\x88\xE2\x80\x8D\xF0\x9F\x91\xB6\xF0\x9F\x8F\xBF",
        "\xF0\x9F\x87\xA6\xF0\x9F\x87\xA7",
        "\xEA\xB0\x81\xE1\x86\xA8",
        "\xE1\x84\x80\xEA\xB0\x80",
        "a\xCC\x88",
    };
    for (const std::string& cluster : clusters) {
        SCOPED_TRACE(cluster);
        const std::string text = "xy" + cluster + "z";
        // The byte offsets where a cut is allowed: around "x" and "y", after the cluster and at
        // the end. For "a" with its two-byte mark the text has 6 bytes and the cuts are 0, 1, 2, 5
        // and 6.
        const std::set<size_t> cuts = {0, 1, 2, 2 + cluster.size(), text.size()};
        TFixedAdvanceCanvas canvas;
        canvas.Quiet = true;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        const float full = facade.TextWidth(text);
        EXPECT_EQ(facade.Ellipsize(text, full), text);
        // One pixel less than a single code point, so no text is kept.
        EXPECT_EQ(facade.Ellipsize(text, 5), kDots);
        // Steps through every whole pixel up to 6 past the full width, so each possible cut is
        // tried as well as the case where all of it fits.
        for (float width = 0; width <= full + 6; width += 1) {
            SCOPED_TRACE(width);
            const std::string shortened = facade.Ellipsize(text, width);
            if (shortened != text) {
                // This has to hold before the subtraction below, which would wrap around on an
                // unsigned size.
                ASSERT_GE(shortened.size(), kDots.size());
                ASSERT_EQ(shortened.substr(shortened.size() - kDots.size()), kDots);
                const size_t kept = shortened.size() - kDots.size();
                EXPECT_EQ(shortened.substr(0, kept), text.substr(0, kept));
                EXPECT_TRUE(cuts.count(kept)) << kept;
            }
            TGlimraTextLayout layout;
            TGlimraTextLayoutLines lines;
            facade.LayoutText(layout, text, width, 0, styleOf(true, false), lines);
            // Byte offset of the next line in the text. The text has no spaces to drop, so the
            // lines put end to end must give it back without gaps.
            size_t at = 0;
            for (const TGlimraTextLayoutLine& line : lines) {
                EXPECT_EQ(line.Text, text.substr(at, line.Text.size()));
                at += line.Text.size();
                EXPECT_TRUE(cuts.count(at)) << at;
            }
            EXPECT_EQ(at, text.size());
        }
    }
}

// Lines are placed one by one across the box and as a block down it. For "ab cdef" the block is 40
// px high in a box of 100 at y = 30, so it starts at 30 + 60 / 2 = 60. "ab" is 12 px wide and
// starts at 10 + 18 / 2 = 19, "cdef" is 24 wide and starts at 13. The underline runs 17 px below
// the top of each line.
TEST(GlimraDrawingCanvasTextTest, TextRectPlacesLinesAndDecorations) {
    const struct {
        const char* name;
        std::string text;
        // A line wider than the box can start left of it: right to left, 48 px in a box ending at
        // x = 30 begin at -18. A 10 px box with a 20 px line gives 30 + 10 - 20 = 20 at the bottom
        // and 25 centred.
        float w, h;
        uint8_t horz, vert;
        bool rtl, wrap;
        Calls calls;
    } cases[] = {
        {"centred lines", "ab cdef", 30, 100, 2, 5, false, true,
         {"DrawTextRun ab 1 #000000FF 19 60", "DrawLine 19 77 31 77 #000000FF 1 0",
          "DrawTextRun cdef 1 #000000FF 13 80", "DrawLine 13 97 37 97 #000000FF 1 0"}},
        {"right aligned at the bottom", "ab", 30, 100, 1, 6, false, true,
         {"DrawTextRun ab 1 #000000FF 28 110", "DrawLine 28 127 40 127 #000000FF 1 0"}},
        // Wider than the box: left whatever the alignment, right edge for right to left.
        {"wide line right aligned", "abcdefgh", 20, 100, 1, 3, false, false,
         {"DrawTextRun abcdefgh 1 #000000FF 10 30", "DrawLine 10 47 58 47 #000000FF 1 0"}},
        {"wide line centred", "abcdefgh", 20, 100, 2, 3, false, false,
         {"DrawTextRun abcdefgh 1 #000000FF 10 30", "DrawLine 10 47 58 47 #000000FF 1 0"}},
        {"wide line right to left", "abcdefgh", 20, 100, 0, 3, true, false,
         {"DrawTextRun abcdefgh 1 #000000FF -18 30 rtl", "DrawLine -18 47 30 47 #000000FF 1 0"}},
        // A box lower than one line: the line starts above it.
        {"low box at the bottom", "a\nb\nc", 30, 10, 0, 6, false, true,
         {"DrawTextRun a 1 #000000FF 10 20", "DrawLine 10 37 16 37 #000000FF 1 0"}},
        {"low box centred", "a\nb\nc", 30, 10, 0, 5, false, true,
         {"DrawTextRun a 1 #000000FF 10 25", "DrawLine 10 42 16 42 #000000FF 1 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFixedAdvanceCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        // Underline, so that each line also shows where its decoration goes.
        facade.Font.Style = 4;
        TGlimraTextStyle style = styleOf(c.wrap, false);
        style.HorzAlign = c.horz;
        style.VertAlign = c.vert;
        style.RightToLeft = c.rtl;
        TGlimraTextLayout layout;
        facade.TextRect(layout, 10, 30, c.w, c.h, c.text, style);
        // Text and decoration calls are compared apart from the state and clip calls, which have
        // their own checks below.
        Calls drawn;
        for (const std::string& call : canvas.Calls)
            if (call.rfind("DrawTextRun", 0) == 0 || call.rfind("DrawLine", 0) == 0)
                drawn.push_back(call);
        EXPECT_EQ(drawn, c.calls);
        EXPECT_EQ(canvas.Named("SaveState").size(), 1u);
        EXPECT_EQ(canvas.Named("PushClipRect"),
                  (Calls{"PushClipRect 10 30 " + TRecordingCanvas::Num(c.w) + " " +
                         TRecordingCanvas::Num(c.h)}));
        // The restore has to come last, or the clip would stay in force for whatever is drawn
        // next.
        EXPECT_EQ(canvas.Calls.back(), "RestoreState");
    }
}

TEST(GlimraDrawingCanvasTextTest, ClippedTextRectWithAnEmptyBoxLeavesTheCanvasAlone) {
    // The NaN box stands apart from the others because NaN compares false with any number, so a
    // plain test for "not above 0" doesn't match it.
    const float boxes[][2] = {{0, 40}, {40, 0}, {-5, 40}, {std::nanf(""), 40}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(std::to_string(box[0]) + " x " + std::to_string(box[1]));
        TFixedAdvanceCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        TGlimraTextLayout layout;
        facade.TextRect(layout, 1, 2, box[0], box[1], "abc", styleOf(true, true));
        // The layout is still filled in for the caller, although nothing is drawn.
        EXPECT_EQ(layout.LineCount, 1);
        EXPECT_EQ(canvas.DrawCalls(), 0u);
        EXPECT_TRUE(canvas.Named("SaveState").empty());
        EXPECT_TRUE(canvas.Named("PushClipRect").empty());
    }
    // Without clipping the same box still draws.
    TFixedAdvanceCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    TGlimraTextStyle style = styleOf(true, false);
    style.Clip = false;
    // With width 0 nothing wraps, and the line starts at the corner of the box.
    facade.TextRect(1, 2, 0, 0, "abc", style);
    EXPECT_EQ(canvas.Calls.back(), "DrawTextRun abc 1 #000000FF 1 2");
}

// The prefix is found by halving the range of possible cluster counts. With a limit of 4096 there
// are 4097 answers, 0 included, so 13 measurements are enough however long the text is. A megabyte
// word in a huge width therefore stops at 4096.
TEST(GlimraDrawingCanvasTextTest, FitPrefixBisectsOverAtMost4096Clusters) {
    TFixedAdvanceCanvas canvas;
    canvas.Quiet = true;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    const std::string word(1 << 20, 'a');
    const struct {
        float width;
        // A byte offset in the whole text, not a length. From start 1 with 18 px and a 6 px
        // suffix, two letters fit and the result is 3.
        size_t end;
    } cases[] = {{0, 0}, {5.9f, 0}, {6, 1}, {600, 100}, {1e9f, 4096},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        facade.TextWidth("warm"); // the font is made before counting
        // Zeroed for each row, as the limit below is per call.
        canvas.Measured = 0;
        EXPECT_EQ(facade.FitPrefix(word, 0, word.size(), c.width, {}), c.end);
        EXPECT_LE(canvas.Measured, 13u);
    }
    // A suffix counts; start and end bound the range.
    EXPECT_EQ(facade.FitPrefix("abcdef", 1, 5, 18, kDots), 3u);
    // With room to spare the result stops at the end of the range, not at the end of the text.
    EXPECT_EQ(facade.FitPrefix("abcdef", 1, 5, 100, kDots), 5u);
    // An empty range gives back its start.
    EXPECT_EQ(facade.FitPrefix("abcdef", 4, 4, 100, kDots), 4u);
}

TEST(GlimraDrawingCanvasTextTest, BadInputLaysOutWithinBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One letter with 10000 combining marks, a single cluster far wider than any of the narrow
    // boxes.
    std::string marks = "a";
    for (int i = 0; i < 10000; ++i)
        marks += "\xCC\x81";
    // Mixes spaces, bytes that can't occur in UTF-8 and three-byte sequences that lack their last
    // byte.
    std::string invalid;
    for (int i = 0; i < 20000; ++i)
        invalid += (i % 7 == 0) ? " " : (i % 3 ? "\xFF" : "\xE2\x80");
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"1 MB word", std::string(1 << 20, 'w')},
        {"combining marks", marks + " " + marks},
        {"invalid UTF-8", invalid},
    };
    // Covers missing, huge, negative and infinite sizes. The 6 px width forces a break at nearly
    // every character, and 200 px of height leaves room for ten lines.
    const float sizes[][2] = {{nan, nan}, {1e9f, 1e9f}, {6, 1e9f}, {6, 200}, {-1e9f, nan},
                              {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& t : texts)
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(size[0]) + " x " +
                         std::to_string(size[1]));
            TFixedAdvanceCanvas canvas;
            canvas.Quiet = true;
            TGlimraDrawingCanvas facade;
            facade.Attach(&canvas);
            TGlimraTextLayout layout;
            TGlimraTextLayoutLines lines;
            facade.LayoutText(layout, t.text, size[0], size[1], styleOf(true, true), lines);
            ASSERT_FALSE(lines.empty());
            // A layout stops at 10000 lines. The megabyte word at 6 px would otherwise need
            // 1048576, and the height of 1e9 doesn't cut it short.
            EXPECT_LE(lines.size(), 10000u);
            // Measuring must grow with the number of lines, not with the length of the text; a
            // bisection for one line takes up to 13 of the 20 allowed.
            EXPECT_LE(canvas.Measured, 20 * lines.size() + 20);
            // NaN or infinity in the box must not end up in the result.
            EXPECT_TRUE(std::isfinite(layout.Width) && std::isfinite(layout.Height));
        }
}
