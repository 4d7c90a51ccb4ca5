/*
 * Checks where text runs are placed, by rendering a text element and listing each run with its
 * position. The recorder's fixed advance of 8 per byte makes each expected position plain
 * arithmetic, independent of installed fonts.
 */
#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text runs the document draws, "'run' x y" each; the recorder measures 8 per byte.
std::string runs(const std::string& body) {
    TSvgRecorder recorder;
    float w, h;
    if (!recorder.LoadFromString("<svg>" + body + "</svg>", w, h))
        return "<not loaded>";
    recorder.RenderDocument();
    std::string out;
    // Keeps the save and restore pair, which shows whether a prologue was emitted at all, and
    // drops other operations. From a text operation it keeps the run and its position, cutting the
    // leading 'text ' and everything from ' fill=' on.
    for (const std::string& op : recorder.Ops) {
        if (op == "save" || op == "restore")
            out += op + "|";
        else if (op.starts_with("text "))
            out += op.substr(5, op.find(" fill=") - 5) + "|";
    }
    return out;
}

} // namespace

TEST(GlimraSvgRendererTextTest, LaysOutChunksRunsAndAnchors) {
    // Anchors shift the whole chunk, not each run: 'abc' and 'de' are 5 * 8 = 40 wide, so the
    // middle anchor starts at 100 - 20 = 80 and the second run at 80 + 24 = 104. A run after an x
    // list goes on from the last placed glyph, 30 + 8 = 38. A hidden tspan still takes its 16,
    // which puts 'c' at 24. A positive baseline shift moves up, so y falls from 50 to 45, and the
    // dy of a tspan stays in force for the text after it.
    const struct {
        const char* name;
        const char* body;
        const char* runs;
    } cases[] = {
        {"blank text draws nothing, not even the prologue", "<text> \n </text>", ""},
        {"line breaks removed", "<text>ab\ncd</text>", "save|'abcd' 0 0|restore|"},
        {"preserved line break becomes a space", "<text xml:space='preserve'>ab\ncd</text>",
         "save|'ab cd' 0 0|restore|"},
        {"outer spaces trimmed", "<text x='5' y='6'>  a  b  </text>", "save|'a b' 5 6|restore|"},
        {"space before a tspan stays, the tspan's leading space goes",
         "<text>a <tspan> b</tspan></text>", "save|'a ' 0 0|'b' 16 0|restore|"},
        {"middle anchor over two runs", "<text x='100' text-anchor='middle'>abc<tspan>de</tspan></text>",
         "save|'abc' 80 0|'de' 104 0|restore|"},
        {"end anchor", "<text x='100' text-anchor='end'>ab</text>", "save|'ab' 84 0|restore|"},
        {"x list places glyphs, the rest follows",
         "<text><tspan x='10 20 30'>abcd</tspan></text>",
         "save|'a' 10 0|'b' 20 0|'c' 30 0|'d' 38 0|restore|"},
        {"baseline shift returns after the tspan",
         "<text y='50'>a<tspan baseline-shift='5'>b</tspan>c</text>",
         "save|'a' 0 50|'b' 8 45|'c' 16 50|restore|"},
        {"hidden tspan advances the pen",
         "<text>a<tspan visibility='hidden'>bb</tspan>c</text>", "save|'a' 0 0|'c' 24 0|restore|"},
        {"tspan with one x starts a new chunk",
         "<text x='3'>ab<tspan x='50' dy='2'>c</tspan>d</text>",
         "save|'ab' 3 0|'c' 50 2|'d' 58 2|restore|"},
        {"em lengths", "<text x='2em' font-size='10'>a</text>", "save|'a' 20 0|restore|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runs(c.body), c.runs);
    }
}
