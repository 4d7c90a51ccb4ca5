#include "Glimra.RenderInlineContext.h"

#include "InlineFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// "word@x,y" for each word in order (page coordinates, whole pixels unless fractional); a
// word met more than once is asked for by its repeat count.
std::string positions(const TInlinePage& page, const std::vector<std::string>& words) {
    std::ostringstream out;
    std::map<std::string, size_t> seen;
    for (const std::string& word : words) {
        TGlimraPosition p = page.At(word, seen[word]++);
        out << (out.tellp() > 0 ? " " : "") << word << "@" << p.x << "," << p.y;
    }
    return out.str();
}

size_t lineCount(const TInlinePage& page, std::string_view id) {
    return page.Context(id).LineBoxes.size();
}

} // namespace

TEST(GlimraRenderInlineContextTest, WhiteSpaceModesWrapAndCollapse) {
    struct Case {
        const char* style;
        const char* text;
        std::vector<std::string> words;
        const char* expected;
        size_t lines;
    };
    for (const Case& c : std::vector<Case>{
             {"", "aa  bb\n cc", {"aa", "bb", "cc"}, "aa@0,0 bb@30,0 cc@0,10", 2},
             {"white-space:nowrap", "aa  bb\n cc", {"aa", "bb", "cc"},
              "aa@0,0 bb@30,0 cc@60,0", 1},
             {"white-space:pre", "aa  bb\n cc", {"aa", "bb", "cc"}, "aa@0,0 bb@40,0 cc@10,10", 2},
             {"white-space:pre-wrap", "aa  bb cc", {"aa", "bb", "cc"}, "aa@0,0 bb@0,10 cc@30,10",
              2},
             {"white-space:pre-line", "aa  bb\n  cc", {"aa", "bb", "cc"},
              "aa@0,0 bb@30,0 cc@0,10", 2},
             // A space right after a line break collapses.
             {"", "aa<br> bb", {"aa", "bb"}, "aa@0,0 bb@0,10", 2},
             // Leading white space of the first line collapses.
             {"", "  aa", {"aa"}, "aa@0,0", 1},
         }) {
        SCOPED_TRACE(std::string(c.style) + " / " + c.text);
        TInlinePage page("<div id=d style='" + std::string(c.style) + "'>" + c.text + "</div>", 55);
        EXPECT_EQ(positions(page, c.words), c.expected);
        EXPECT_EQ(lineCount(page, "d"), c.lines);
        EXPECT_EQ(page.Box("d")->Pos.height, 10.0f * float(c.lines));
    }
}

TEST(GlimraRenderInlineContextTest, SecondSpaceOfARunCollapsesUnlessPreserved) {
    for (bool preserve : {false, true}) {
        SCOPED_TRACE(preserve);
        TInlinePage page(std::string("<div id=d") +
                         (preserve ? " style='white-space:pre-wrap'" : "") +
                         ">aa<span> </span> bb</div>");
        EXPECT_EQ(page.At("bb").x, preserve ? 40 : 30);
        int excluded = 0;
        for (const auto& element : page.Document->Elements)
            if (element->IsWhiteSpace() && element->FirstRenderItem() &&
                element->FirstRenderItem()->Excluded)
                ++excluded;
        EXPECT_EQ(excluded, preserve ? 0 : 1);
    }
}

TEST(GlimraRenderInlineContextTest, BreaksOnlyWhereTextMayBreak) {
    struct Case {
        const char* html;
        float width;
        std::vector<std::string> words;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{
             // Glued pieces move together; the line they left keeps the rest.
             {"xx <b id=b>foo</b>bar", 75, {"xx", "foo", "bar"}, "xx@0,0 foo@0,10 bar@30,10"},
             {"xx foo bar", 75, {"xx", "foo", "bar"}, "xx@0,0 foo@30,0 bar@0,10"},
             // wbr allows a break between glued pieces.
             {"xx foo<wbr>bar", 75, {"xx", "foo", "bar"}, "xx@0,0 foo@30,0 bar@0,10"},
             // An over-long word stays on its line; the next one breaks normally.
             {"aaaaaaaaaa bb cc", 50, {"aaaaaaaaaa", "bb", "cc"},
              "aaaaaaaaaa@0,0 bb@0,10 cc@30,10"},
             // Ideographs break between each other, not before closing punctuation.
             {"\xE6\xBC\xA2\xE5\xAD\x97<b>\xE5\x9C\x8B</b>", 25,
              {"\xE6\xBC\xA2", "\xE5\xAD\x97", "\xE5\x9C\x8B"},
              "\xE6\xBC\xA2@0,0 \xE5\xAD\x97@10,0 \xE5\x9C\x8B@0,10"},
             {"\xE6\xBC\xA2\xE5\xAD\x97<b>\xE3\x80\x8D</b>", 25,
              {"\xE6\xBC\xA2", "\xE5\xAD\x97", "\xE3\x80\x8D"},
              "\xE6\xBC\xA2@0,0 \xE5\xAD\x97@0,10 \xE3\x80\x8D@10,10"},
         }) {
        SCOPED_TRACE(c.html);
        TInlinePage page(std::string("<div id=d>") + c.html + "</div>", c.width);
        EXPECT_EQ(positions(page, c.words), c.expected);
    }
}

TEST(GlimraRenderInlineContextTest, InlineBoxesGetOneFragmentPerLine) {
    TInlinePage page("<div id=d><span id=s style='padding-left:3px'>aa bb cc</span></div>", 58);
    std::vector<TGlimraPosition> fragments;
    page.Box("s")->GetFragments(fragments);
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_EQ(fragments[0].x, 0);
    EXPECT_EQ(fragments[0].y, 0);
    EXPECT_EQ(fragments[0].width, 53);
    EXPECT_EQ(fragments[0].height, 10);
    EXPECT_EQ(fragments[1].x, 0);
    EXPECT_EQ(fragments[1].y, 10);
    EXPECT_EQ(fragments[1].width, 20);
    // The second line starts with the span's continue marker.
    const TGlimraLineBox& second = *page.Context("d").LineBoxes[1];
    EXPECT_EQ(second.Items.front().Kind(), TGlimraLineBoxItem::kContinue);
    EXPECT_EQ(positions(page, {"aa", "bb", "cc"}), "aa@3,0 bb@33,0 cc@0,10");

    // A glued piece that moves takes its inline box along: its fragment starts on line two.
    TInlinePage moved("<div id=d>xx <b id=b>foo</b>bar</div>", 75);
    moved.Box("b")->GetFragments(fragments);
    ASSERT_EQ(fragments.size(), 1u);
    EXPECT_EQ(fragments[0].y, 10);
    EXPECT_EQ(fragments[0].width, 30);
}

TEST(GlimraRenderInlineContextTest, TextAlignAndJustify) {
    struct Case {
        const char* style;
        const char* html;
        float width;
        std::vector<std::string> words;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{
             {"text-align:right", "aa bb", 100, {"aa", "bb"}, "aa@50,0 bb@80,0"},
             {"text-align:-webkit-right", "aa bb", 100, {"aa", "bb"}, "aa@50,0 bb@80,0"},
             {"text-align:center", "aa bb", 100, {"aa", "bb"}, "aa@25,0 bb@55,0"},
             {"text-align:left", "aa bb", 100, {"aa", "bb"}, "aa@0,0 bb@30,0"},
             // Free space 15 of 70 used: justified; the last item ends at the right edge,
             // the others move by whole pixels; the last line stays.
             {"text-align:justify", "aa b bbb ccc", 85, {"aa", "b", "bbb", "ccc"},
              "aa@0,0 b@32,0 bbb@55,0 ccc@0,10"},
             // More than a quarter free: not justified.
             {"text-align:justify", "aaa bbb ccc", 100, {"aaa", "bbb", "ccc"},
              "aaa@0,0 bbb@40,0 ccc@0,10"},
             // A line ended by br is not justified.
             {"text-align:justify", "aaa bbb<br>ccc", 85, {"aaa", "bbb", "ccc"},
              "aaa@0,0 bbb@40,0 ccc@0,10"},
             // Trailing spaces of the last line do not count.
             {"text-align:right", "aa   ", 100, {"aa"}, "aa@80,0"},
         }) {
        SCOPED_TRACE(std::string(c.style) + " / " + c.html);
        TInlinePage page("<div id=d style='" + std::string(c.style) + "'>" + c.html + "</div>",
                         c.width);
        EXPECT_EQ(positions(page, c.words), c.expected);
    }

    // The space before a trailing end marker goes; the marker moves left with it.
    TInlinePage page("<div style='text-align:right'><span id=s>aa </span></div>", 100);
    std::vector<TGlimraPosition> fragments;
    page.Box("s")->GetFragments(fragments);
    ASSERT_EQ(fragments.size(), 1u);
    EXPECT_EQ(fragments[0].x, 80);
    EXPECT_EQ(fragments[0].width, 20);
}

TEST(GlimraRenderInlineContextTest, VerticalAlignOfInlineBoxes) {
    struct Case {
        const char* style;
        float dy;          // the span's text top against the parent's text top
        float lineHeight;
    };
    // Parent text: 10 px, ascent 8, descent 2, x-height 5; the span's text is 20 px.
    for (const Case& c : std::vector<Case>{
             {"vertical-align:baseline", -8, 20},
             {"vertical-align:sub", -6, 20},
             {"vertical-align:super", -10.8f, 20.8f},
             {"vertical-align:text-top", 0, 20},
             {"vertical-align:text-bottom", -10, 20},
             {"vertical-align:middle", -10.5f, 20.5f},
             {"vertical-align:top", 0, 20},
         }) {
        SCOPED_TRACE(c.style);
        TInlinePage page("<div id=d>aa<span style='font-size:20px;" + std::string(c.style) +
                         "'>bb</span></div>");
        EXPECT_FLOAT_EQ(page.At("bb").y - page.At("aa").y, c.dy);
        EXPECT_FLOAT_EQ(page.Box("d")->Pos.height, c.lineHeight);
    }
    // sub and super of same-sized text: 0.25 and 0.35 of the parent's ascent.
    for (auto [style, dy] : std::vector<std::pair<const char*, float>>{
             {"sub", 2}, {"super", -2.8f}}) {
        TInlinePage page("<div>aa<span style='vertical-align:" + std::string(style) +
                         "'>bb</span></div>");
        EXPECT_FLOAT_EQ(page.At("bb").y - page.At("aa").y, dy) << style;
    }
}

TEST(GlimraRenderInlineContextTest, AtomicInlinesSitOnTheBaselineOrTheLineEdges) {
    struct Case {
        const char* style;
        float boxY;    // content top of the inline block
        float textTop; // top of "aa"
        float lineHeight;
    };
    const char* block = "display:inline-block;width:10px;height:30px;";
    for (const Case& c : std::vector<Case>{
             // Baseline: the empty block's bottom margin edge on the baseline.
             {"", 0, 22, 32},
             {"vertical-align:top", 0, 0, 30},
             {"vertical-align:bottom", 0, 20, 30},
             {"vertical-align:text-top", 0, 0, 30},
             {"vertical-align:text-bottom", 0, 20, 30},
             {"vertical-align:middle", 0, 9.5f, 30},
             {"margin-top:5px", 5, 27, 37},
         }) {
        SCOPED_TRACE(c.style);
        TInlinePage page("<div id=d>aa<span id=b style='" + std::string(block) + c.style +
                         "'></span></div>");
        TGlimraPosition box = page.Box("b")->GetAbsolutePosition();
        EXPECT_FLOAT_EQ(box.y, c.boxY);
        EXPECT_FLOAT_EQ(page.At("aa").y, c.textTop);
        EXPECT_FLOAT_EQ(page.Box("d")->Pos.height, c.lineHeight);
        EXPECT_EQ(box.x, 20);
    }
    // An inline block's baseline is its last line's baseline.
    TInlinePage page("<div id=d>aa<span id=b style='display:inline-block'>bb<br>cc</span></div>");
    EXPECT_EQ(page.At("aa").y, page.At("cc").y);
    EXPECT_EQ(page.At("bb").y, 0);
    EXPECT_EQ(page.Box("d")->Pos.height, 20);
}

TEST(GlimraRenderInlineContextTest, LineHeightAddsHalfLeading) {
    struct Case {
        const char* css;
        float textTop, height;
    };
    for (const Case& c : std::vector<Case>{
             {"line-height:30px", 10, 30},
             {"line-height:3", 10, 30},
             {"line-height:6px", -2, 6},
             {"line-height:normal", 0, 10},
         }) {
        SCOPED_TRACE(c.css);
        TInlinePage page("<div id=d style='" + std::string(c.css) + "'>aa bb</div>");
        EXPECT_FLOAT_EQ(page.At("aa").y, c.textTop);
        EXPECT_FLOAT_EQ(page.Box("d")->Pos.height, c.height);
    }
    // A tall atomic inline with an explicit line-height grows the line at the top and the
    // bottom; the baseline-to-bottom distance follows only the growth at the bottom.
    TInlinePage page("<div id=d style='line-height:20px'>aa<span style='display:inline-block;"
                     "width:10px;height:40px;vertical-align:middle'></span></div>");
    const TGlimraLineBox& line = *page.Context("d").LineBoxes[0];
    // Text: W = 8 + 5, bottom 2 + 5; the block spans -22.5 .. 17.5 around the baseline.
    EXPECT_FLOAT_EQ(line.Height, 20 + (22.5f - 13) + (17.5f - 7));
    EXPECT_FLOAT_EQ(line.BaselineToBottom, 17.5f);
    EXPECT_FLOAT_EQ(page.At("aa").y, 22.5f - 8);
    EXPECT_FLOAT_EQ(page.Context("d").LastBaseline(), line.Height - 17.5f);
}

TEST(GlimraRenderInlineContextTest, FloatsBesideAndBetweenLines) {
    struct Case {
        const char* html;
        std::vector<std::string> words;
        const char* expected;
        float floatX, floatY;
    };
    const char* left = "<span id=f style='float:left;width:30px;height:20px'></span>";
    const char* right = "<span id=f style='float:right;width:30px;height:20px'></span>";
    for (const Case& c : std::vector<Case>{
             {"FLOAT aa bb cc dd ee", {"aa", "bb", "cc", "dd", "ee"},
              "aa@30,0 bb@60,0 cc@30,10 dd@60,10 ee@0,20", 0, 0},
             // A float met in a line narrows that line from its top.
             {"aa RIGHT bb cc dd", {"aa", "bb", "cc", "dd"}, "aa@0,0 bb@30,0 cc@0,10 dd@30,10",
              70, 0},
             // A left float after the line's first words re-flows the line beside it.
             {"aa FLOAT bb", {"aa", "bb"}, "aa@30,0 bb@60,0", 0, 0},
             // After a br the float goes below the line.
             {"aa<br>FLOAT bb", {"aa", "bb"}, "aa@0,0 bb@30,10", 0, 10},
             // A br with clear starts its line below the float.
             {"FLOAT aa<br clear=all>bb", {"aa", "bb"}, "aa@30,0 bb@0,20", 0, 0},
         }) {
        std::string html = c.html;
        if (size_t at = html.find("FLOAT"); at != std::string::npos)
            html.replace(at, 5, left);
        if (size_t at = html.find("RIGHT"); at != std::string::npos)
            html.replace(at, 5, right);
        SCOPED_TRACE(html);
        TInlinePage page("<div id=d>" + html + "</div>", 100);
        EXPECT_EQ(positions(page, c.words), c.expected);
        TGlimraPosition f = page.Box("f")->GetAbsolutePosition();
        EXPECT_EQ(f.x, c.floatX);
        EXPECT_EQ(f.y, c.floatY);
    }
}

TEST(GlimraRenderInlineContextTest, OverflowWrapCutsLongWords) {
    struct Case {
        const char* wrap;
        size_t lines;
        float measured; // the page's measured width
    };
    for (const Case& c : std::vector<Case>{
             {"normal", 1, 120},
             {"break-word", 3, 120}, // measuring does not narrow for break-word
             {"anywhere", 3, 50},
         }) {
        SCOPED_TRACE(c.wrap);
        TInlinePage page("<div id=d style='overflow-wrap:" + std::string(c.wrap) +
                             "'>aaaaaaaaaaaa</div>",
                         50);
        EXPECT_EQ(lineCount(page, "d"), c.lines);
        EXPECT_EQ(page.Context("d").Continuations.size(), c.lines - 1);
        // A second layout merges the cuts back before cutting again.
        page.Document->Render(50);
        EXPECT_EQ(page.Context("d").Continuations.size(), c.lines - 1);
        page.Document->Render(200);
        EXPECT_EQ(lineCount(page, "d"), 1u);
        EXPECT_TRUE(page.Run("aaaaaaaaaaaa").IsWhole());
        EXPECT_EQ(page.Document->MeasureWidth(50), c.measured);
    }
    // break-word under nowrap or pre does not cut.
    TInlinePage nowrap("<div id=d style='overflow-wrap:anywhere;white-space:nowrap'>"
                       "aaaaaaaaaaaa</div>",
                       50);
    EXPECT_EQ(lineCount(nowrap, "d"), 1u);
}

TEST(GlimraRenderInlineContextTest, FirstLineOffsetsAndEmptyBoxes) {
    TInlinePage indent("<div style='text-indent:20px'>aa bb cc</div>", 60);
    EXPECT_EQ(positions(indent, {"aa", "bb", "cc"}), "aa@20,0 bb@0,10 cc@30,10");
    TInlinePage marker("<ul style='list-style-position:inside;margin:0;padding:0'><li>aa bb</li>"
                       "</ul>",
                       100);
    EXPECT_EQ(positions(marker, {"aa", "bb"}), "aa@10,0 bb@40,0");

    TInlinePage empty("<div id=e></div><div id=b><br></div><div id=s> </div>");
    EXPECT_EQ(lineCount(empty, "e"), 0u);
    EXPECT_EQ(empty.Box("e")->Pos.height, 0);
    EXPECT_EQ(lineCount(empty, "b"), 1u);
    EXPECT_EQ(empty.Box("b")->Pos.height, 10);
    EXPECT_EQ(empty.Box("s")->Pos.height, 0);
}

TEST(GlimraRenderInlineContextTest, RelativeTextMovesWithItsParent) {
    TInlinePage page("<div>aa <span style='position:relative;left:5px;top:3px'>bb</span></div>");
    EXPECT_EQ(positions(page, {"aa", "bb"}), "aa@0,0 bb@35,3");
}

TEST(GlimraRenderInlineContextTest, HostileInputLaysOutInBoundedWork) {
    {
        std::string word(1 << 20, 'a');
        TInlinePage page("<div id=d style='overflow-wrap:anywhere'>" + word + "</div>", 1000);
        EXPECT_EQ(lineCount(page, "d"), size_t(1 << 20) / 100 + 1);
        EXPECT_LT(page.Container.Measured, 40 * int64_t(lineCount(page, "d")));
        page.Document->Render(1000); // merging back and cutting again
        EXPECT_EQ(page.Context("d").Continuations.size(), size_t(1 << 20) / 100);
    }
    {
        std::string marks = "a";
        for (int i = 0; i < 100000; ++i)
            marks += "\xCC\x81";
        TInlinePage page("<div id=d style='overflow-wrap:anywhere'>" + marks + " b</div>", 50);
        EXPECT_EQ(lineCount(page, "d"), 2u);
        EXPECT_EQ(page.At("b").y, 10);
    }
    {
        std::string nested;
        for (int i = 0; i < 510; ++i)
            nested += "<span>";
        nested += "aa bb";
        TInlinePage page("<div id=d>" + nested + "</div>", 25);
        EXPECT_EQ(lineCount(page, "d"), 2u);
        EXPECT_EQ(positions(page, {"aa", "bb"}), "aa@0,0 bb@0,10");
    }
    // Each float placed after an inline box that wraps sends the line's items back through
    // placing; the box must stay open once, not once more at every float.
    for (int floats : {8, 60}) {
        SCOPED_TRACE(floats);
        std::string html = "<div id=d>aaa <span id=s>bbbbb c</span>";
        for (int i = 0; i < floats; ++i)
            html += " <span style='float:left;width:12px;height:14px'></span>gg";
        TInlinePage page(html + "</div>", 100);
        for (const auto& line : page.Context("d").LineBoxes) {
            size_t continues = 0;
            for (const TGlimraLineBoxItem& item : line->Items)
                continues += item.Kind() == TGlimraLineBoxItem::kContinue;
            ASSERT_LE(continues, 1u);
        }
        std::vector<TGlimraPosition> fragments;
        page.Box("s")->GetFragments(fragments);
        EXPECT_EQ(fragments.size(), page.At("bbbbb").y == page.At("c").y ? 1u : 2u);
    }
}

TEST(GlimraRenderInlineContextTest, CellAlignmentShiftsLinesAndFragments) {
    struct Case {
        const char* align;
        float shift;
    };
    for (const Case& c : std::vector<Case>{{"middle", 10}, {"bottom", 20}, {"top", 0}}) {
        SCOPED_TRACE(c.align);
        TInlinePage page("<div id=d style='vertical-align:" + std::string(c.align) +
                         "'><span id=s>aa</span></div>");
        TGlimraRenderInlineContext& context = page.Context("d");
        context.Pos.height = 30;
        context.AlignContentVertically();
        EXPECT_EQ(context.LineBoxes[0]->Top, c.shift);
        EXPECT_EQ(page.Run("aa").Pos.y, c.shift);
        std::vector<TGlimraPosition> fragments;
        page.Box("s")->GetFragments(fragments);
        ASSERT_EQ(fragments.size(), 1u);
        EXPECT_EQ(fragments[0].y, c.shift);
    }
}

TEST(GlimraRenderInlineContextTest, BaselinesComeFromTheFirstAndLastLines) {
    TInlinePage page("<div id=d style='padding-top:4px; margin-top:3px; line-height:20px'>aa "
                     "bb</div><div id=e style='padding:2px; margin-bottom:5px'></div><p>x</p>",
                     25);
    TGlimraRenderInlineContext& context = page.Context("d");
    ASSERT_EQ(context.LineBoxes.size(), 2u);
    // Half-leading 5: the baseline 13 below each line's top, 7 above its bottom.
    EXPECT_EQ(context.FirstBaseline(), 3 + 4 + 13);
    EXPECT_EQ(context.LastBaseline(), 3 + 4 + 20 + 13);
    TGlimraRenderInlineContext& empty = page.Context("e");
    EXPECT_EQ(empty.FirstBaseline(), 4);
    EXPECT_EQ(empty.LastBaseline(), 9);
}
