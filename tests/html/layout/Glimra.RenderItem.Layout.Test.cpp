// Layouts answered from what a box kept earlier in the pass: the same geometry as laying every
// request out, and nested flex, grid and table boxes asked a bounded number of times.
#include "Glimra.RenderItem.h"

#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "GlimraFakeContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Used in pairs to build nests: the opening string a number of times, the innermost content, then
// the closing string. The two counts have to match for a balanced nest. A count of zero gives an
// empty string.
std::string repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// The css and body go in unchanged, so a case may leave end tags to the parser: a second <td>
// closes the first cell, and a table opened after it is nested in the second one.
std::string page(const std::string& css, const std::string& body) {
    return "<!DOCTYPE html><html><head><style>" + css + "</style></head><body>" + body +
           "</body></html>";
}

// Every visible box's rectangle, edges, fragments and scroll range, floats in hex.
void describe(const TGlimraRenderItem& box, std::string& out, int depth) {
    // Holds one line at a time. snprintf stops at its size, so a line that outgrew it would lose
    // its tail and the comparison would no longer see those values; more fields need a larger
    // buffer.
    char line[400];
    // The box still leaves a line, so trees that exclude different boxes give different text. Its
    // geometry and its children are left out of the comparison.
    if (box.Excluded) { // collapsed white space: neither painted nor hit-tested
        out += std::to_string(depth) + " excluded\n";
        return;
    }
    // %a writes the exact binary value, so two floats that differ only in their last bit give
    // different text, where %f could round both to the same digits. Even 0 and -0 are told apart,
    // which makes comparing the strings stricter than comparing the floats with ==.
    std::snprintf(line, sizeof line,
                  "%d pos %a %a %a %a margins %a %a %a %a padding %a %a %a %a borders %a %a\n",
                  depth, box.Pos.x, box.Pos.y, box.Pos.width, box.Pos.height, box.Margins().left,
                  box.Margins().right, box.Margins().top, box.Margins().bottom, box.Padding().left,
                  box.Padding().right, box.Padding().top, box.Padding().bottom, box.Borders().left,
                  box.Borders().right);
    out += line;
    // An inline box broken over lines has several fragments. They are compared as well as Pos,
    // since lines could break differently inside the same outer rectangle.
    std::vector<TGlimraPosition> fragments;
    box.CollectFragments(fragments);
    for (const TGlimraPosition& f : fragments) {
        std::snprintf(line, sizeof line, "  fragment %a %a %a %a\n", f.x, f.y, f.width, f.height);
        out += line;
    }
    // The scroll range comes from the content that overflows, which the box's own rectangle does
    // not show.
    if (box.ScrollView()) {
        std::snprintf(line, sizeof line, "  scrolls %a %a\n", box.ScrollView()->MaxScrollX(),
                      box.ScrollView()->MaxScrollY());
        out += line;
    }
    // Parents come before their children and the line of each box starts with its depth, so a box
    // that ends up under another parent changes the text even where its position stays the same.
    for (const auto& child : box.Children)
        describe(*child, out, depth + 1);
}

// Renders one document at three widths and returns all that describe writes as a single string.
// Callers compare such strings from runs with different switches, so the text must hold nothing
// that changes from run to run, such as an address or a layout count.
std::string layOut(const std::string& html, bool reuse) {
    // The switch is not tied to a document, so it is set before the document exists and turned on
    // again before returning. The tests that do not touch it would otherwise run with whatever the
    // last call asked for.
    Glimra::RenderItem::SetLayoutReuse(reuse);
    // Declared before the document, and so destroyed after it: the document is given a pointer to
    // it.
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
    std::string out;
    // The same document goes from wide to narrow. A size wrongly carried over from 800 px would
    // show up at 300 or 120 as a difference from the run without reuse.
    for (float width : {800.0f, 300.0f, 120.0f}) {
        document->Render(width);
        // Far below the pass's budget: every answer is an exact one.
        EXPECT_EQ(Glimra::RenderItem::LastLayoutPass().Nearest, 0u);
        out += "width " + std::to_string(width) + "\n";
        // Without a render root only the width line is written.
        if (const TGlimraRenderItem* root = document->GetRenderRoot())
            describe(*root, out, 0);
    }
    Glimra::RenderItem::SetLayoutReuse(true);
    return out;
}

// A page to be laid out under several settings. The name goes into the trace of a failing
// comparison, and html is a complete document as page returns it.
struct TPage {
    const char* name;
    std::string html;
};

// Runs every page with and without reuse and expects the same text. Reuse may save work but must
// not move a box by even the last bit of a float, so the comparison has no tolerance.
TEST(GlimraRenderItemLayoutTest, KeptLayoutsGiveTheGeometryOfFreshOnes) {
    // Most pages nest one piece of markup three to five levels deep, because a kept answer matters
    // where a parent asks the same child more than once. Percentages give each level a width of
    // its own: with no edges in the way, max-width:90% makes 720, 648 and 583.2 px out of 800, so
    // an answer kept for one width and given for another changes the text. Margins, floats and
    // clears add what a box takes from its surroundings besides its width.
    const TPage pages[] = {
        {"flex rows with percentage edges, auto margins and baselines",
         page("div{display:flex;align-items:baseline;padding:5%;margin:0 auto;border:1px solid}"
              "span{display:inline-block;padding:10%}",
              repeat("<div>a <span>b c</span>", 4) + "long words here" + repeat("</div>", 4))},
        {"flex columns that wrap under a max-height",
         page("div{display:flex;flex-direction:column;flex-wrap:wrap;max-height:90px}"
              "p{height:20px;margin:3px}",
              repeat("<div><p>x</p><p>y</p>", 4) + repeat("</div>", 4))},
        {"tables with middle cells, captions and empty rows",
         page("td{vertical-align:middle;padding:2px}caption{height:7px}",
              repeat("<table><caption>c</caption><tr></tr><tr><td>a<td>", 4) + "b" +
                  repeat("</table>", 4))},
        {"second passes over out-of-flow children",
         page("", "<div style='display:table'><div style='display:flex'><div style='display:"
                  "table;flex-basis:30%'><span style='display:flex'><p><span><div>x</div>x"
                  "</span><div style='position:absolute;margin:10%'>x</div></p></span></div>"
                  "</div></div>")},
        {"grids with fixed columns and percentage margins in flex items",
         page(".f{display:flex}.g{display:grid;grid-template-columns:40px 1fr auto}"
              ".g>div{margin:5%;justify-self:center}",
              repeat("<div class=f><div class=g><div>a</div><div>b b</div>", 3) + "c" +
                  repeat("</div></div>", 3))},
        {"inline blocks holding flex boxes on lines",
         page(".i{display:inline-block;vertical-align:baseline}.f{display:flex;"
              "align-items:center}",
              repeat("x <div class=i><div class=f>y ", 4) + "z" + repeat("</div></div>", 4))},
        {"floats and shrinking boxes around grids and flex boxes",
         page(".l{float:left;max-width:60%}.g{display:inline-grid}.f{display:flex;"
              "width:fit-content}",
              repeat("<div class=l><div class=g><div class=f>word ", 3) + "end" +
                  repeat("</div></div></div>", 3) + "<p>text beside the floats</p>")},
        {"blocks clamped by percentages, with text at every level",
         page("div{max-width:90%;padding:1px}p{min-width:105%;margin:0}",
              repeat("<div>some words to wrap <p>more words ", 5) + "end" +
                  repeat("</p></div>", 5))},
        {"shrink-to-fit boxes with clamps on lines and beside floats",
         page(".i{display:inline-block;max-width:80%}.l{float:left;max-width:60%}"
              ".c{width:fit-content}",
              repeat("a <span class=i>b c <div class=l>d e <div class=c>f g ", 3) + "h" +
                  repeat("</div></div></span>", 3))},
        {"clamped blocks below floats, with clears and negative margins",
         page(".f{float:left;width:30px;height:40px}.m{max-width:90%;margin:-3px -4px 0}"
              ".c{clear:left;max-width:95%}",
              "<div class=f></div>" + repeat("<div class=m>x <div class=c>y ", 4) + "z" +
                  repeat("</div></div>", 4))},
        {"floats placed inside clamped blocks, reaching down beside the blocks below",
         page("div{max-width:85%}span{float:right;width:30%;height:70px}",
              repeat("<div>a <span></span>b ", 5) + "c" + repeat("</div>", 5))},
        {"a float of a clamped block beside the next block's kept layouts",
         page(".o{padding:3px;border:2px solid;max-width:75%}.r{aspect-ratio:2;max-width:90%}"
              ".l{float:left;width:40%}.h{height:30px;max-width:90%}.e{height:0;margin:10px}"
              ".w{min-width:150px}.n{margin-left:-15px}.g{display:grid}",
              "<div class=o><div class=r><span class=l><div class=h>x</div><div class=e>"
              "</div></span></div><div class=w><div class='r n'><div class=g></div></div>"
              "</div></div>")},
        {"clamped list items, cells and absolute boxes",
         page("li{max-width:90%}td{max-width:80%}.a{position:absolute;max-width:70%}",
              repeat("<ul><li>a <table><tr><td>b <div class=a>c ", 3) + "d" +
                  repeat("</div></td></tr></table></li></ul>", 3))},
        {"clamped cells measured by their tables, with positioned and floated content",
         page("td{max-width:70%;padding:2px}.a{position:absolute;max-width:50%}"
              ".l{float:left;max-width:40%}",
              repeat("<table><tr><td>a b <div class=a>c d</div><span class=l>e f</span>"
                     "<td>g ", 3) + "h" + repeat("</table>", 3))},
        {"clamped blocks placing floats beside the floats of the blocks around them",
         page("div{max-width:90%}.l{float:left;width:25%;height:12px}.r{float:right;"
              "max-width:40%}.c{clear:left}",
              repeat("<div><span class=l></span>a b <span class=r>c d e</span>", 5) +
                  "<p class=c>f</p>" + repeat("</div>g ", 5))},
        {"floats of clamped blocks reaching the later blocks of their parents",
         page("div{max-width:85%;margin-top:2px}.l{float:left;width:30px;height:45px}"
              ".b{clear:both;max-width:70%}",
              repeat("<div><span class=l></span>a<div>b</div><div class=b>c ", 4) + "d" +
                  repeat("</div></div>", 4))},
        {"an inline block whose floats reach a fit-content block that clears them",
         page("body{margin:3px}.i{display:inline-block}.r{float:right;width:45px;height:29px}"
              ".f{width:fit-content}.l{float:left;width:20px;height:29px}",
              "<div class=i><span class=r></span> <div class=f><div style='max-width:60px'>x y"
              " <div class=f style='clear:both'></div></div></div> <span class=l></span>"
              "</div>")},
        {"a clamped block of fixed height whose widened child places a float after a break",
         page("body{margin:3px}.o{max-width:90%;height:15px}.m{max-width:60px}.l{float:left;"
              "height:17px;clear:both}.w{min-width:110%}.r{float:right;width:45px;height:40px}",
              "<div class=o>x y <div class=m>a <span class=l></span> <div class=w>"
              "<br style='clear:both'> <span class=r></span></div></div></div><p>after</p>")},
        {"boxes that read the height given to them, below clamped floats",
         page("div{float:left;max-width:90%;padding:1% 2px}.r{position:relative;top:10%;"
              "bottom:5%}.c{display:flex;flex-direction:column}.c>p{min-height:20%;"
              "flex-basis:calc(10px + 5%)}table{min-height:30%}.m{max-height:calc(40px + 0%)}"
              ".h{float:none;height:400px}",
              repeat("<div>a b <span class=r>c</span><div class=c><p>d</p></div><table><tr>"
                     "<td class=m>e</table>", 2) + "<div class=h>" +
                  repeat("<div>g <span class=r>h</span><table><tr><td>i</table>", 2) + "f" +
                  repeat("</div>", 5))},
        {"cells of grids laid out at widths their earlier passes did not measure",
         page(".g{display:grid}td{max-width:90%}.a{position:absolute;max-width:60%}",
              repeat("<div class=g><table><tr><td>some words to wrap <div class=a>a b c</div>"
                     "more words ", 4) + "x" + repeat("</td></tr></table></div>", 4))},
        {"cells of grids without out-of-flow children, at many widths",
         page(".g{display:grid}td{max-width:90%;padding:1%}",
              repeat("<div class=g><table><tr><td>some words to wrap ", 5) + "x" +
                  repeat("</td></tr></table></div>", 5))},
        {"wrapping inline flex boxes over tables with a percentage min-height",
         page("div{display:inline-flex;flex-wrap:wrap}table{min-height:40%}",
              repeat("<div>a b <table><tr><td>some text ", 3) + "x" +
                  repeat("</td></tr></table></div>", 3))},
        {"clamped blocks over clamped flex columns with a percentage min-height",
         page(".m{max-width:85%;margin:4px 6px}.f{display:flex;flex-direction:column;"
              "min-height:30%;max-width:70%}",
              repeat("<div class=m>some words <div class=f>more words ", 3) + "x" +
                  repeat("</div></div>", 3))},
        {"inline flex boxes with margins over clamped grids, with text at every level",
         page(".f{display:inline-flex;margin:4px 6px}.g{display:grid;max-width:90%}",
              repeat("<div class=f>some words <div class=g>more words ", 3) + "x" +
                  repeat("</div></div>", 3))},
        {"clamped floats with negative margins or percentage padding",
         page(".n{float:left;max-width:90%;margin:0 -5px}.p{float:left;max-width:90%;"
              "padding:1%}",
              repeat("<div class=n>some words <div class=p>more words ", 3) + "x" +
                  repeat("</div></div>", 3))},
        {"positioned and scrolling boxes inside cells",
         page("td{vertical-align:bottom}.a{position:absolute;left:10%;width:30%}"
              ".s{overflow:auto;height:30px;display:flex}",
              repeat("<table><tr><td><div class=s><div class=a>a</div>b<br>c<br>d", 3) +
                  repeat("</div></table>", 3))},
    };
    for (const TPage& p : pages) {
        SCOPED_TRACE(p.name);
        // The two calls may run in either order, as each sets the switch for itself and builds its
        // own document.
        EXPECT_EQ(layOut(p.html, true), layOut(p.html, false));
    }
}

// Blocks that skip their second content pass where only the width of a layout is taken, and
// where the guards send them the full way: the same geometry as always laying it out twice.
TEST(GlimraRenderItemLayoutTest, WidthOnlyLayoutsGiveTheGeometryOfFullOnes) {
    // Shared by the two pages with a float beside text. The body shrinks to its content, up to 400
    // px, so a line placed wrongly inside it shows in the width of the body and not only in its
    // own position.
    const std::string besideCss = "body{width:fit-content;max-width:400px}.b{max-width:90%}"
                                  ".l{float:left;width:50px;height:60px}.d{max-width:60px}"
                                  "p{margin:0}";
    // The block of class d is clamped to 60 px, where its fifteen words wrap onto many lines and
    // push the paragraph below the 60 px high float. At a larger width the block would be short,
    // and the paragraph would start beside the float. The twelve letters cannot be broken, so
    // there the float's 50 px would add to the width they need.
    const std::string pushedBelow = "<div class=d>aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk "
                                    "lll mmm nnn ooo</div><p>xxxxxxxxxxxx</p>";
    // The pages mix clamped boxes, whose content may need a second pass at the final width, with
    // things that can make the first pass give another width than the second: collapsing margins,
    // floats from inside or outside, line breaks, images with a height in percent, and tables or
    // flex boxes that measure their items.
    const TPage pages[] = {
        {"clamped blocks whose children's margins collapse into them",
         page("div{max-width:90%}p{margin:12px 0}.m{min-width:120%}",
              repeat("<div><p>a b</p><div class=m><p>c</p>", 4) + "d" +
                  repeat("</div></div>", 4))},
        {"clamped blocks with percentage margins and empty boxes",
         page("div{max-width:85%}.p{margin:6% 0}.e{height:0;margin:9px}",
              repeat("<div><div class=e></div><div class=p>a <div class=e></div></div>", 4) +
                  "b" + repeat("</div>", 4))},
        {"clamped blocks with padding, borders and line breaks",
         page("div{max-width:80%;padding:2% 3px;border-top:1px solid}span{display:inline-block;"
              "max-width:60%}",
              repeat("<div>a<br><span>b c d</span> ", 5) + "e" + repeat("</div>", 5))},
        {"cells measured by their tables holding clamped blocks, tables and inline blocks",
         page("td{max-width:75%}div{max-width:90%;margin:3px -2px}i{display:inline-block;"
              "min-width:40px}",
              repeat("<table><tr><td>a <div>b <i>c</i> <table><tr><td>d", 3) + "e" +
                  repeat("</table></div></table>", 3))},
        {"clamped blocks above floats, absolute boxes and flex boxes",
         page("div{max-width:90%}.l{float:left;width:20px;height:9px}.a{position:absolute}"
              ".f{display:flex}",
              repeat("<div>a <div class=l></div><div class=a>b</div><div class=f>c d</div>", 4) +
                  "e" + repeat("</div>", 4))},
        {"clamped blocks beside a float of an outer block",
         page(".l{float:left;width:50px;height:200px}div{max-width:90%}",
              "<div class=l></div>" + repeat("<div>some words to wrap ", 5) + "x" +
                  repeat("</div>", 5))},
        {"clamped blocks whose margins collapse through flex rows",
         page(".m{max-width:90%}.f{display:flex}p{margin:30px 0}",
              repeat("<div class=m><div class=f>x</div><p>y</p><div class=f></div>", 3) + "z" +
                  repeat("</div>", 3))},
        {"flex rows measuring clamped items with text at every level",
         page(".m{max-width:90%}.f{display:flex;align-items:baseline}.w{flex-wrap:wrap}",
              repeat("<div class=m>some words <div class=f>more words <div class=m>a b "
                     "<div class='f w'>c ", 3) + "d" + repeat("</div></div></div></div>", 3))},
        {"flex rows stretching items over images in clamped cells",
         page("td{max-width:80%}.f{display:flex}.f>div{max-width:90%}img{height:100%}",
              repeat("<table><tr><td>a <div class=f><div><img width=40 height=20></div>"
                     "<div>b<br>c<br>d</div><div>", 2) + "e" + repeat("</div></div></table>", 2))},
        {"clamped blocks that reach their width early, margins collapsing at both ends",
         page("body{max-width:260px;margin:4px auto}p{margin:7px 0}.w{width:400px}"
              ".e{height:0;margin:30px 0}.n{max-width:90px}.q{max-width:40%}.f{display:flex}",
              "<p>a</p><p class=w>b</p>" + repeat("<p>some words to wrap here</p>", 3) +
                  "<div class=f><p>j k</p><p class=w>l</p></div>" +
                  "<div class=n><p>c</p><p class=w>d</p><p>e f g</p></div>"
                  "<div class=q><p>h</p><p class=w>i</p></div><div class=e></div>")},
        {"clamped blocks whose first wide child is empty",
         page("div{max-width:150px;min-width:20px}.w{width:300px;height:0;margin:9px 0}"
              "p{margin:12px 0}",
              repeat("<div><div class=w></div><p>a</p><p>b c</p>", 3) + "d" +
                  repeat("</div>", 3))},
        {"clamped blocks and cells over grids of tables, text and collapsing margins",
         page(".g{display:grid;grid-template-columns:auto 1fr}.m{max-width:90%}"
              "td{max-width:85%}p{margin:20px 0}",
              repeat("<div class=m><div class=g><p>a b</p><table><tr><td>some words <p>c</p>",
                     3) + "d" + repeat("</table></div><p>e</p></div>", 3))},
        // Laid out at the width of the first pass, the clamped block would leave the text
        // beside the float, and the shrinking body wider.
        {"a float beside text that a narrower clamped block above pushes below it",
         page(besideCss, "<div class=b><span class=l></span>" + pushedBelow + "</div>")},
        {"an outer float beside text that a narrower clamped block above pushes below it",
         page(besideCss, "<span class=l></span><div class=b>" + pushedBelow + "</div>")},
        {"clamped blocks over clamped flex columns and wrapping inline flex boxes",
         page(".m{max-width:85%;margin:4px 6px}.f{display:flex;flex-direction:column;"
              "max-width:70%}.w{display:inline-flex;flex-wrap:wrap}",
              repeat("<div class=m>some words <div class=f>more <div class=w>a b ", 3) + "x" +
                  repeat("</div></div></div>", 3))},
        {"clamped blocks with images and aspect ratios",
         page("div{max-width:90%}.r{aspect-ratio:3}img{max-width:100%}",
              repeat("<div><div class=r></div><img width=400 height=100>", 3) + "x" +
                  repeat("</div>", 3))},
    };
    for (const TPage& p : pages) {
        SCOPED_TRACE(p.name);
        // Turned off for the reference text only. Both comparisons below run with it on, and each
        // round leaves it on for the next test.
        Glimra::RenderItem::SetWidthOnlyLayouts(false);
        // The reference keeps reuse on, so the first comparison changes one switch alone. The
        // second turns reuse off as well, which shows that skipping the second pass does not
        // depend on kept layouts for a right result.
        const std::string full = layOut(p.html, true);
        Glimra::RenderItem::SetWidthOnlyLayouts(true);
        EXPECT_EQ(layOut(p.html, true), full);
        EXPECT_EQ(layOut(p.html, false), full);
    }
}

// Guards against work that multiplies with depth. The count is read from the innermost box,
// because that is where the requests of all the levels above it pile up.
TEST(GlimraRenderItemLayoutTest, NestedContainersAskTheirInnermostBoxBoundedTimes) {
    struct TCase {
        const char* name;
        std::string css;
        std::string open;
        std::string close;
    };
    // Each case is one way of making a box ask its content more than once. The percentages also
    // change the width at every level: without edges, twenty levels of max-width:90% narrow 800 px
    // to about 97, and twenty of min-width:110% widen it to about 5380, so no two levels have the
    // same width.
    const TCase cases[] = {
        {"flex rows", "div{display:flex}", "<div>", "</div>"},
        {"flex columns", "div{display:flex;flex-direction:column}", "<div>", "</div>"},
        {"wrapping flex", "div{display:flex;flex-wrap:wrap}", "<div>", "</div>"},
        {"inline flex", "div{display:inline-flex}", "<div>", "</div>"},
        {"grids", "div{display:grid;grid-template-columns:auto 1fr}", "<div>", "</div>"},
        {"inline grids", "div{display:inline-grid}", "<div>", "</div>"},
        {"tables", "", "<table><tr><td>", "</td></tr></table>"},
        {"display tables", "div{display:table}", "<div>", "</div>"},
        {"table cells", "div{display:table-cell}", "<div>", "</div>"},
        {"blocks clamped by max-width", "div{max-width:90%}", "<div>", "</div>"},
        {"blocks widened by min-width", "div{min-width:110%}", "<div>a ", "</div>"},
        {"clamped blocks with text", "div{max-width:90%}", "<div>some words to wrap ",
         "</div>"},
        {"fit-content blocks", "div{width:fit-content}", "<div>a b ", "</div>"},
        {"inline blocks", "div{display:inline-block}", "<div>a b ", "</div>"},
        {"clamped floats", "div{float:left;max-width:90%}", "<div>some words ", "</div>"},
        {"clamped absolute boxes", "div{position:absolute;max-width:90%}", "<div>a ",
         "</div>"},
        {"clamped cells with text", "td{max-width:90%}", "<table><tr><td>some words ",
         "</td></tr></table>"},
        {"clamped blocks in cells", "div{max-width:90%}", "<table><tr><td><div>",
         "</div></td></tr></table>"},
        {"clamped blocks with percentage padding", "div{max-width:90%;padding:1%}", "<div>",
         "</div>"},
        {"clamped blocks with negative margins", "div{max-width:90%;margin:0 -5px}", "<div>",
         "</div>"},
        {"clamped blocks with floats", "div{max-width:90%}span{float:left}",
         "<div><span>f</span>", "</div>"},
        {"clamped blocks in flex boxes", ".m{max-width:90%}.f{display:flex}",
         "<div class=m><div class=f>", "</div></div>"},
        {"grids with text", "div{display:grid}", "<div>some words ", "</div>"},
        {"clamped blocks and flex rows with text", ".m{max-width:90%}.f{display:flex}",
         "<div class=m>some words <div class=f>more words ", "</div></div>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        // Twenty levels are enough to tell the kinds of growth apart. Doubling at each level would
        // reach 1048576 requests, and even a factor of 1.5 would reach 3325, both above the limit
        // of 2000, which allows an average of 100 for each level.
        auto document = TGlimraDocument::CreateFromString(
            page(c.css, repeat(c.open, 20) + "<p id=inner>x</p>" + repeat(c.close, 20)),
            &container, "", "");
        document->Render(800);
        const TGlimraElement* inner = document->GetElementById("inner");
        ASSERT_NE(inner, nullptr);
        // An element without a render item would have no count to read, and front() on an empty
        // container is undefined, so the test stops here.
        ASSERT_FALSE(inner->RenderItems.empty());
        // Laid out afresh on every request it would be asked several times per level: 4^20.
        EXPECT_LT(inner->RenderItems.front()->LayoutCount(), 2000);
    }
}

// Every box below has a finite rectangle of non-negative size and finite edges.
bool saneGeometry(const TGlimraRenderItem& box) {
    // The isfinite test is needed beside the limit, because a NaN compares false with everything
    // and would pass fabs(v) > 1e7f. The limit catches sizes that are finite but have run away, as
    // percentages above 100 in a deep nest could make them.
    const auto finite = [](std::initializer_list<float> values) {
        for (float v : values)
            if (!std::isfinite(v) || std::fabs(v) > 1e7f)
                return false;
        return true;
    };
    const TGlimraMargins& m = box.Margins();
    const TGlimraMargins& p = box.Padding();
    // The finite test comes first, since a NaN width would also pass the test for being below
    // zero. Margins may be negative and are checked for their magnitude alone.
    if (!finite({box.Pos.x, box.Pos.y, box.Pos.width, box.Pos.height, m.left, m.right, m.top,
                 m.bottom, p.left, p.right, p.top, p.bottom}) ||
        box.Pos.width < 0 || box.Pos.height < 0)
        return false;
    // The children are checked to the bottom of the tree, as a bad size deep inside need not show
    // in the boxes around it.
    for (const auto& child : box.Children)
        if (!saneGeometry(*child))
            return false;
    return true;
}

// Mixed nests ask every level requests that really differ; past a lowered budget the boxes
// answer from the nearest layout they kept, and the pass ends in bounded work.
TEST(GlimraRenderItemLayoutTest, PastTheBudgetTheNearestKeptLayoutsAnswer) {
    struct TCase {
        const char* name;
        std::string css;
        std::string open;
        std::string close;
    };
    // Each case alternates two kinds of container, so ten repeats make at least twenty nested
    // boxes. The minimum and maximum sizes in percent make the widths and heights asked for vary
    // from level to level, which leaves less to answer from an exact match.
    const TCase cases[] = {
        {"wrapping inline flex boxes and tall tables",
         ".f{display:inline-flex;flex-wrap:wrap}.t{display:table;min-height:40%}",
         "<div class=f>some words <div class=t>more words ", "</div></div>"},
        {"clamped blocks and clamped flex columns",
         ".b{max-width:85%;margin:0 4px}"
         ".c{display:flex;flex-direction:column;min-height:30%;max-width:70%}",
         "<div class=b>some words <div class=c>more words ", "</div></div>"},
        {"inline grids and baseline flex rows",
         ".g{display:inline-grid}"
         ".f{display:flex;align-items:baseline;max-width:80%;padding:5% 2px}",
         "<div class=g>some words <div class=f>more words ", "</div></div>"},
        {"wide display tables and clamped flex rows",
         ".t{display:table;min-width:110%}.f{display:flex;max-width:90%}",
         "<div class=t>a <div class=f>b ", "</div></div>"},
        {"half-height flex columns and clamped list items",
         ".c{display:flex;flex-direction:column;height:50%}li{max-width:90%}",
         "<div class=c>a <ul><li>b ", "</li></ul></div>"},
        {"grids of tables with clamped cells", ".g{display:grid}td{max-width:90%}",
         "<div class=g><table><tr><td>some words ", "</td></tr></table></div>"},
    };
    // Low enough for each case to run out. The arithmetic below takes this same number off the
    // budget again, so the two uses must stay equal.
    constexpr size_t kAllowance = 200;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = page(c.css, repeat(c.open, 10) + "x" + repeat(c.close, 10));
        // Set before the first Render, as it applies to the passes that follow. It is not tied to
        // a document and stays in force until it is set again below.
        Glimra::RenderItem::SetLayoutAllowance(kAllowance);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
        // The second width makes the same document run out of its budget once more, so a pass that
        // starts from the boxes of an earlier one is bounded too.
        for (float width : {800.0f, 300.0f}) {
            document->Render(width);
            // Read straight after Render, because the figures are those of the latest pass and the
            // next Render replaces them.
            const auto figures = Glimra::RenderItem::LastLayoutPass();
            // The budget is taken to be the allowance plus 16 for each box, which gives the number
            // of boxes back: a budget of 1000 means (1000 - 200) / 16 = 50.
            const size_t boxes = (figures.Budget - kAllowance) / 16;
            // Shows that the budget did run out. Without a nearest answer the checks below would
            // say nothing about this way of answering.
            EXPECT_GT(figures.Nearest, 0u);
            // Running out does not stop layouts at once, so some are allowed past the budget, but
            // fewer than 16 for each box. With 50 boxes and a budget of 1000 the pass must stay
            // under 1800.
            EXPECT_LT(figures.Layouts, figures.Budget + 16 * boxes);
            ASSERT_NE(document->GetRenderRoot(), nullptr);
            EXPECT_TRUE(saneGeometry(*document->GetRenderRoot()));
        }
        // Back to the default, which the shallower page below needs to be laid out exactly and
        // which the tests that run later expect.
        Glimra::RenderItem::SetLayoutAllowance(Glimra::RenderItem::kLayoutAllowance);
        TGlimraFakeContainer fullContainer;
        // The same markup with four repeats in place of ten, in a container of its own. It shows
        // that ordinary nesting of these kinds gets exact answers, so the nearest ones are kept
        // for extreme pages.
        auto full = TGlimraDocument::CreateFromString(
            page(c.css, repeat(c.open, 4) + "x" + repeat(c.close, 4)), &fullContainer, "", "");
        full->Render(800);
        // Under the default budget a shallower nest is laid out exactly.
        EXPECT_EQ(Glimra::RenderItem::LastLayoutPass().Nearest, 0u);
    }
}

// A row without cells has no content to give it a height, but it still has a box and a place in
// the table. That place has to come out below the caption, and the same each time the table is
// laid out.
TEST(GlimraRenderItemLayoutTest, RowsWithoutCellsKeepTheirPlaceBelowTheCaption) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(
        page("caption{height:50px}", "<table id=t><caption>c</caption><tr></tr></table>"),
        &container, "", "");
    std::vector<float> tops;
    // The last width repeats the first, so the row is laid out again after the table has been
    // through another width. A position that added the caption at each pass would read 50, 100,
    // 150 and fail the comparison below.
    for (float width : {800.0f, 300.0f, 800.0f}) {
        document->Render(width);
        const TGlimraElement* table = document->GetElementById("t");
        ASSERT_TRUE(table && !table->RenderItems.empty());
        // The cast gives null if the element's first render item is not a table, and the assertion
        // below stops the test before the grid is read.
        const auto* box = dynamic_cast<const TGlimraRenderTable*>(table->RenderItems.front());
        // The order matters, as each condition protects the next: the box, then its grid, then the
        // number of rows, and only then row 0. The count of 1 also shows that the empty row was
        // not dropped.
        ASSERT_TRUE(box && box->Grid && box->Grid->RowCount == 1 && box->Grid->GetRow(0).Box);
        tops.push_back(box->Grid->GetRow(0).Box->Pos.y);
    }
    // Compares all three positions with the first. The assertions in the loop end the test early
    // if a row is missing, so tops has three entries here and front() is valid.
    EXPECT_EQ(tops, std::vector<float>(3, tops.front()));
    // The caption is 50 px high and stands above the row, so a smaller value would put the row
    // inside it. More is allowed, since spacing in the table may come between them.
    EXPECT_GE(tops.front(), 50);
}

} // namespace
