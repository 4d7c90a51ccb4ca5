/*
 * Checks how style sheets, style attributes, presentation attributes and inheritance combine into
 * the paint of a shape, by rendering whole documents and reading the first paint the recorder
 * prints. Font shorthands and single declarations are tested through the static parsers, without a
 * document.
 */
#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first painted shape's paint, as the recorder prints it.
std::string firstPaint(const std::string& markup) {
    TSvgRecorder recorder;
    float w, h;
    if (!recorder.LoadFromString(markup, w, h))
        return "<not loaded>";
    recorder.RenderDocument();
    // Only the first paint counts, so each document should hold one painted shape. The six
    // characters of 'paint ' are cut off; the failure texts in angle brackets cannot be mistaken
    // for a paint.
    for (const std::string& op : recorder.Ops)
        if (op.starts_with("paint "))
            return op.substr(6);
    return "<no paint>";
}

} // namespace

TEST(GlimraSvgRendererStyleTest, CascadeFollowsThePriorityTable) {
    // Pink marks the rules that must not apply: the hover rule, the attribute selector and the
    // media block. The others rank by strength, so a style attribute beats #b, which beats .a,
    // which beats rect.
    const std::string sheet =
        "<style>rect{fill:red} .a{fill:blue} #b{fill:green} rect:hover{fill:pink} [x]{fill:pink}"
        " @media screen{rect{fill:pink}} /* c */ g rect{stroke:red!IMPORTANT}</style>";
    // A presentation attribute is weaker than any matching rule, so teal loses to red. Class names
    // match without regard to case, as 'A' does for .a, and so do property names in a style
    // attribute.
    const struct {
        const char* rect;
        const char* paint;
    } cases[] = {
        {"<rect class='a' id='b' style='fill:yellow' width='1' height='1'/>",
         "fill=#FFFF00FF stroke=#FF0000FF w=1"},
        {"<rect class='a' id='b' width='1' height='1'/>", "fill=#008000FF stroke=#FF0000FF w=1"},
        {"<rect class='x A' width='1' height='1'/>", "fill=#0000FFFF stroke=#FF0000FF w=1"},
        {"<rect fill='teal' width='1' height='1'/>", "fill=#FF0000FF stroke=#FF0000FF w=1"},
        {"<rect style='Fill: olive; stroke-width: 3' width='1' height='1'/>",
         "fill=#808000FF stroke=#FF0000FF w=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect);
        EXPECT_EQ(firstPaint("<svg>" + sheet + c.rect + "</svg>"), c.paint);
    }
    // Attribute names do keep their case: Fill is not fill, and the default black remains.
    EXPECT_EQ(firstPaint("<svg><rect Fill='red' width='1' height='1'/></svg>"),
              "fill=#000000FF stroke=none");
}

TEST(GlimraSvgRendererStyleTest, PaintsResolveUrlsFallbacksAndCurrentColor) {
    // The fallback after a url is used only when the id does not exist; if it exists, or no
    // fallback is given, the reference is kept. currentColor takes the parent's color, and
    // context-stroke outside a marker gives black.
    const struct {
        const char* body;
        const char* paint;
    } cases[] = {
        {"<rect fill='url(#g) red' width='1' height='1'/>", "fill=#FF0000FF stroke=none"},
        {"<linearGradient id='g'/><rect fill='url(#g) red' width='1' height='1'/>",
         "fill=url(g) stroke=none [missing]"},
        {"<rect fill='url(#g) none' stroke='red' width='1' height='1'/>",
         "fill=none stroke=#FF0000FF w=1"},
        {"<rect fill='url(#g)' width='1' height='1'/>", "fill=url(g) stroke=none [missing]"},
        {"<g color='lime'><rect fill='currentColor' width='1' height='1'/></g>",
         "fill=#00FF00FF stroke=none"},
        {"<g fill='red'><rect fill='inherit' width='1' height='1'/></g>",
         "fill=#FF0000FF stroke=none"},
        {"<rect fill='context-stroke' width='1' height='1'/>", "fill=#000000FF stroke=none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(firstPaint(std::string("<svg>") + c.body + "</svg>"), c.paint);
    }
}

TEST(GlimraSvgRendererStyleTest, ReadsFontsAndOtherProperties) {
    TGlimraSvgState state;
    // The line height after the slash is dropped, and only the first family of the list is kept.
    TGlimraSvgRendererBase::ParseFontShorthand("italic bold 12px/30px Georgia, serif", state);
    EXPECT_TRUE(state.Italic);
    EXPECT_EQ(state.FontWeight, 700);
    EXPECT_EQ(state.FontSize, 12);
    EXPECT_EQ(state.FontFamily, "Georgia");

    TGlimraSvgState bold;
    // A shorthand without size or family leaves the defaults of 16 and sans-serif.
    TGlimraSvgRendererBase::ParseFontShorthand("bold", bold);
    EXPECT_EQ(bold.FontWeight, 700);
    EXPECT_EQ(bold.FontSize, 16);
    EXPECT_EQ(bold.FontFamily, "sans-serif");

    EXPECT_EQ(TGlimraSvgRendererBase::ParseFontFamily("'Open Sans', serif"), "Open Sans");
    // The last declaration of a name wins, case and spaces do not matter, and a piece without a
    // colon is skipped.
    EXPECT_EQ(TGlimraSvgRendererBase::FindDeclaration("fill:red; FILL : blue;x", "fill"), "blue");
    EXPECT_EQ(TGlimraSvgRendererBase::FindDeclaration("a:url(x;y)", "a"), "url(x");

    // Group opacity is not inherited; dash arrays are, until 'inherit' clears them.
    EXPECT_EQ(firstPaint("<svg><g opacity='0.5' stroke-dasharray='2'><rect "
                         "stroke-dasharray='inherit' width='1' height='1'/></g></svg>"),
              "fill=#000000FF stroke=none");
}
