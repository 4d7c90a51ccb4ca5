/*
 * Tests text runs and white-space runs as elements of a document, built directly under a hand-made
 * parent tag instead of from parsed HTML. A recording container with fixed glyph widths notes what
 * is measured and drawn, so each expected number can be worked out by hand. The fixture ties
 * container, document and parent together; its Add creates an element, attaches it and computes
 * its style, which settles the displayed text and its width. Parent properties that a run copies
 * must therefore be set before Add, while those read during drawing can change later.
 */
#include "Glimra.ElText.h"

#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// These go straight into the parent's whiteSpace, so they have to keep the same positions as the
// keywords the elements compare against.
constexpr uint8_t kNormal = 0, kNoWrap = 1, kPre = 2, kPreLine = 3, kPreWrap = 4;

// Keeps calls in the order they arrive, so tests can read them by index and clear a list between
// two draws. Only the colour of the last fill is kept.
class TRecordingContainer : public TGlimraFakeContainer {
public:
    void FillRect(TGlimraDrawHandle, const TGlimraPosition& rect, TGlimraWebColor color) override {
        Fills.push_back(rect);
        FillColor = color;
    }
    void DrawText(TGlimraDrawHandle, std::string_view text, TGlimraFontHandle, TGlimraWebColor,
                  const TGlimraPosition& box) override {
        Texts.push_back(std::string(text));
        TextBoxes.push_back(box);
    }
    void DrawDecorationLine(TGlimraDrawHandle, const TGlimraPoint& position, float length,
                            TGlimraWebColor, float, int32_t) override {
        // A line is stored as a rectangle with its length as the width and no height.
        Lines.push_back({position.x, position.y, length, 0});
    }
    // 10 px a byte in font 1, 20 px in font 2.
    float TextWidth(std::string_view text, TGlimraFontHandle font) override {
        // Noted on each call, so a width that an element takes from a cache leaves no entry here.
        // The space between text and "in" makes a single space in font 2 read as two spaces
        // followed by "in 2".
        Measured.push_back(std::string(text) + " in " + std::to_string(font));
        // The font handle doubles as the scale factor, and size counts bytes: a three-byte
        // character in font 1 is 30 px wide.
        return 10.0f * float(font) * float(text.size());
    }
    void TransformText(std::string& text, int32_t transform) override {
        if (transform == 2)
            for (char& c : text)
                c = char(toupper(uint8_t(c)));
    }

    std::vector<TGlimraPosition> Fills;
    std::vector<std::string> Measured;
    TGlimraWebColor FillColor;
    std::vector<std::string> Texts;
    std::vector<TGlimraPosition> TextBoxes;
    std::vector<TGlimraPosition> Lines;
};

// A parent tag with a 10 px font (height 12, ascent 8, x-height 5) and its text children.
struct TTextFixture {
    TTextFixture() : Document(&Container) {
        // The document takes ownership of the element and returns a plain pointer. Parent is
        // therefore valid as long as Document is.
        Parent = static_cast<TGlimraHtmlTag*>(
            Document.AddElement(std::make_unique<TGlimraHtmlTag>(&Document)));
        TGlimraCssProperties& css = Parent->GetCss();
        css.display = cdBlock;
        css.font = 1;
        // Expected heights and line positions come from here: runs are 12 high, and decoration
        // lines are placed from the ascent of 8 and the x-height of 5.
        css.fontMetrics = {10, 12, 8, 2, 5, 10, 2, 2.8f, true};
    }
    template <class T>
    T* Add(std::string_view text, uint8_t whiteSpace = kNormal) {
        // Adds a run below Parent. White space is written to the parent first because ComputeStyle
        // copies text properties from there. It is written on each call, so a call without the
        // argument sets the parent back to normal. The element gets its parent pointer but is not
        // appended to the parent's children.
        auto* element =
            static_cast<T*>(Document.AddElement(std::make_unique<T>(text, &Document)));
        Parent->GetCss().whiteSpace = whiteSpace;
        element->SetParent(Parent);
        element->ComputeStyle(false);
        return element;
    }

    // Declared before Document because the constructor passes its address on, and because it must
    // still exist when the document is destroyed.
    TRecordingContainer Container;
    TGlimraDocument Document;
    TGlimraHtmlTag* Parent;
};

} // namespace

// The class is 0 for Latin text and for an empty run, 1 for Han and 2 for Hangul, and it is kept
// separately for both ends: "a漢" starts with 0 and ends with 1. A closing bracket at the front
// forbids a break before the run, and an opening bracket at the end forbids one after it.
TEST(GlimraElTextTest, BreakClassesComeFromTheFirstAndLastCodePoints) {
    struct Case {
        const char* text;
        int first, last;
        bool noBreakBefore, noBreakAfter;
    };
    // No container is needed: the classes are set in the constructor, and this test computes no
    // style and so measures nothing.
    TGlimraDocument document(nullptr);
    for (const Case& c : std::vector<Case>{
             {"", 0, 0, false, false},
             {"word", 0, 0, false, false},
             {"\xE6\xBC\xA2\xE5\xAD\x97", 1, 1, false, false},         // 漢字
             {"\xED\x95\x9C\xEA\xB5\xAD", 2, 2, false, false},         // 한국
             {"\xE3\x80\x8D" "ab", 0, 0, true, false},                 // 」ab
             {"ab\xE3\x80\x8C", 0, 0, false, true},                    // ab「
             {"a\xE6\xBC\xA2", 0, 1, false, false},
         }) {
        SCOPED_TRACE(c.text);
        TGlimraElText text(c.text, &document);
        EXPECT_EQ(text.FirstBreakClass, c.first);
        EXPECT_EQ(text.LastBreakClass, c.last);
        EXPECT_EQ(text.FirstNoBreakBefore, c.noBreakBefore);
        EXPECT_EQ(text.LastNoBreakAfter, c.noBreakAfter);
        EXPECT_EQ(text.Css().display, cdInlineText);
        EXPECT_TRUE(text.DrawSpaces);
        EXPECT_FALSE(text.UseDisplayText);
    }
}

// A tab is shown as four spaces, so "a\tb" is 6 bytes and 60 px. Line feeds and carriage returns
// inside a word are dropped under normal white space but kept under nowrap and pre-wrap, where
// they count in the width: "fo\no" is 30 px in one case and 40 px in the other.
TEST(GlimraElTextTest, DisplayTextFollowsWhiteSpace) {
    struct Case {
        bool space;
        const char* text;
        uint8_t whiteSpace;
        const char* display;
        float width, height;
        bool collapsible, lineBreak;
    };
    // A single "\n" is a line break only where white space keeps line feeds, and it then has no
    // size at all. Under normal and nowrap it is an ordinary space of 10 px. Two line feeds in one
    // run are no line break and are measured like other text. Collapsible runs shrink to one
    // space, whatever they held.
    for (const Case& c : std::vector<Case>{
             {false, "a\tb", kNormal, "a    b", 60, 12, false, false},
             {false, "fo\no", kNormal, "foo", 30, 12, false, false},
             {false, "fo\no", kNoWrap, "fo\no", 40, 12, false, false},
             {false, "a\r\nb", kNormal, "ab", 20, 12, false, false},
             {false, "a\r\nb", kPreWrap, "a\r\nb", 40, 12, false, false},
             {false, "", kNormal, "", 0, 12, false, false},
             {true, "   \t ", kNormal, " ", 10, 12, true, false},
             {true, "  \t", kPre, "      ", 60, 12, false, false},
             {true, "  ", kPreWrap, "  ", 20, 12, false, false},
             {true, "\n", kPreLine, " ", 0, 0, true, true},
             {true, "\n", kNormal, " ", 10, 12, true, false},
             {true, "\n", kNoWrap, " ", 10, 12, true, false},
             {true, "\n", kPre, "\n", 0, 0, false, true},
             {true, "\n\n", kPre, "\n\n", 20, 12, false, false},
         }) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.whiteSpace));
        TTextFixture f;
        TGlimraElText* text = c.space ? f.Add<TGlimraElSpace>(c.text, c.whiteSpace)
                                      : f.Add<TGlimraElText>(c.text, c.whiteSpace);
        std::string shown;
        text->GetTransformedText(shown);
        EXPECT_EQ(shown, c.display);
        TGlimraSize size;
        text->GetContentSize(size, 1000);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(text->IsCollapsibleSpace(), c.collapsible);
        EXPECT_EQ(text->IsLineBreak(), c.lineBreak);
        EXPECT_EQ(text->IsWhiteSpace(), c.space);
        std::string original;
        // The source text must stay unchanged even where a different text is displayed.
        text->GetText(original);
        EXPECT_EQ(original, c.text);
    }
}

// The container does the transform and is reached through the parent tag. Once a transform
// applies, the run shows its separate display text instead of its source.
TEST(GlimraElTextTest, TextTransformGoesThroughTheContainerWhenOneIsReachable) {
    TTextFixture f;
    f.Parent->GetCss().textTransform = 2; // uppercase
    TGlimraElText* text = f.Add<TGlimraElText>("mixed");
    std::string shown;
    text->GetTransformedText(shown);
    EXPECT_EQ(shown, "MIXED");
    EXPECT_TRUE(text->UseDisplayText);

    // A parent that is no tag reaches no container: the text stays, still marked displayed.
    TGlimraElement plain(&f.Document);
    plain.GetCss().textTransform = 2;
    plain.GetCss().font = 1;
    TGlimraElText orphan("mixed", &f.Document);
    orphan.SetParent(&plain);
    orphan.ComputeStyle(false);
    EXPECT_TRUE(orphan.UseDisplayText);
    EXPECT_EQ(orphan.DisplayText(), "mixed");
    // Without a container nothing could measure the run either, although its parent has a font.
    EXPECT_EQ(orphan.Width, 0);
}

// Only a single collapsed space has its width remembered, and only for the font used last. The
// second space in font 1 causes no call, font 2 causes one, and going back to font 1 causes one
// again. Words are measured each time, so "ab" appears twice, and the preserved double space is
// measured as a text of its own. Ten runs thus give eight entries.
TEST(GlimraElTextTest, ASpaceIsMeasuredOnceForTheFontOfTheRunsAroundIt) {
    TTextFixture f;
    std::vector<float> widths;
    auto add = [&f, &widths](const char* text, uint8_t whiteSpace = kNormal) {
        // The first character decides the element type, so a run that starts with a space must be
        // all white space.
        TGlimraElText* run = text[0] == ' ' ? f.Add<TGlimraElSpace>(text, whiteSpace)
                                            : f.Add<TGlimraElText>(text, whiteSpace);
        widths.push_back(run->Width);
    };
    for (const char* text : {"ab", " ", "c", " ", "ab"})
        add(text);
    // Affects only the runs added from here on, as the earlier ones have already been measured.
    f.Parent->GetCss().font = 2;
    for (const char* text : {" ", "c", " "})
        add(text);
    f.Parent->GetCss().font = 1;
    add(" ");
    add("  ", kPre);
    EXPECT_EQ(widths, (std::vector<float>{20, 10, 10, 10, 20, 20, 20, 20, 10, 20}));
    EXPECT_EQ(f.Container.Measured,
              (std::vector<std::string>{"ab in 1", "  in 1", "c in 1", "ab in 1", "  in 2",
                                        "c in 2", "  in 1", "   in 1"}));
}

// Offsets such as left matter only together with a relative position, which the run must share to
// move along with its parent.
TEST(GlimraElTextTest, CopiesTheParentsTextPropertiesAndOnlyARelativePosition) {
    TTextFixture f;
    TGlimraCssProperties& parent = f.Parent->GetCss();
    parent.overflowWrap = 2;
    parent.userSelect = 2;
    parent.lineHeight = TGlimraCssLength::Create(30, cssUnitsPx);
    parent.usedLineHeight = 30;
    parent.position = cpRelative;
    parent.left = TGlimraCssLength::Create(5, cssUnitsPx);
    parent.textIndent = TGlimraCssLength::Create(20, cssUnitsPx);
    TGlimraElText* text = f.Add<TGlimraElText>("w");
    const TGlimraCssProperties& css = text->Css();
    EXPECT_EQ(css.overflowWrap, 2);
    EXPECT_EQ(css.userSelect, 2);
    EXPECT_EQ(css.usedLineHeight, 30);
    EXPECT_EQ(css.lineHeight.GetValue(), 30);
    EXPECT_EQ(css.position, cpRelative);
    EXPECT_EQ(css.left.GetValue(), 5);
    EXPECT_EQ(css.textIndent.GetValue(), 0); // not a text property of its own
    EXPECT_EQ(css.fontMetrics.Ascent, 8);

    parent.position = cpAbsolute;
    // The run is given an absolute position of its own first, so the check proves that
    // ComputeStyle resets it and does not merely leave an old value alone.
    text->GetCss().position = cpAbsolute;
    text->ComputeStyle(false);
    EXPECT_EQ(text->Css().position, cpStatic);
}

// Two neighbours may become one run only if no line can end between them. Han allows a break next
// to Han and to Latin text, unless a bracket forbids it: "漢」" and "「漢" merge. Hangul merges with
// Hangul and with Latin text, and a space does not merge with a word on either side.
TEST(GlimraElTextTest, MergesOnlyWhereNoLineBreakMayFall) {
    struct Case {
        const char* previous;
        bool previousSpace;
        const char* current;
        bool currentSpace;
        bool merges;
    };
    const char* han = "\xE6\xBC\xA2";       // 漢
    const char* han2 = "\xE5\xAD\x97";      // 字
    const char* close = "\xE3\x80\x8D";     // 」
    const char* open = "\xE3\x80\x8C";      // 「
    const char* hangul = "\xED\x95\x9C";    // 한
    const char* hangul2 = "\xEA\xB5\xAD";   // 국
    for (const Case& c : std::vector<Case>{
             {"foo", false, "bar", false, true},
             {"foo", false, " ", true, false},
             {" ", true, "bar", false, false},
             {han, false, han2, false, false},
             {han, false, close, false, true},
             {open, false, han, false, true},
             {"abc", false, han, false, false},
             {han, false, "abc", false, false},
             {hangul, false, hangul2, false, true},
             {hangul, false, "abc", false, true},
         }) {
        SCOPED_TRACE(std::string(c.previous) + "|" + c.current);
        TTextFixture f;
        TGlimraElText* previous = c.previousSpace ? f.Add<TGlimraElSpace>(c.previous)
                                                  : f.Add<TGlimraElText>(c.previous);
        TGlimraElText* current = c.currentSpace ? f.Add<TGlimraElSpace>(c.current)
                                                : f.Add<TGlimraElText>(c.current);
        EXPECT_EQ(current->CanMergeWith(previous), c.merges);
    }
    TTextFixture f;
    // An element that is not text cannot be merged with, even if it comes before the run.
    EXPECT_FALSE(f.Add<TGlimraElText>("bar")->CanMergeWith(f.Parent));
}

// Control characters are written as escapes, so a name stays on one line, and the prefix tells a
// space run from a text run.
TEST(GlimraElTextTest, DebugNamesEscapeControlCharacters) {
    TGlimraDocument document(nullptr);
    EXPECT_EQ(TGlimraElText("a\tb\r\n", &document).GetDebugName(), "text: \"a\\tb\\r\\n\"");
    EXPECT_EQ(TGlimraElSpace(" \n", &document).GetDebugName(), "space: \" \\n\"");
}

TEST(GlimraElTextTest, MouseEventsGoToTheParent) {
    // Counts clicks and returns its argument from OnMouseUp, so the test can see that both the
    // call and its result pass through the text element.
    struct TClickable : TGlimraHtmlTag {
        using TGlimraHtmlTag::TGlimraHtmlTag;
        bool OnClick() override { return ++Clicks, true; }
        bool OnMouseUp(bool click) override { return click; }
        int Clicks = 0;
    };
    TGlimraDocument document(nullptr);
    TClickable parent(&document);
    TGlimraElText text("w", &document);
    EXPECT_FALSE(text.OnClick()); // no parent: nothing happens
    text.SetParent(&parent);
    EXPECT_TRUE(text.OnClick());
    EXPECT_EQ(parent.Clicks, 1);
    EXPECT_TRUE(text.OnMouseUp(true));
    EXPECT_FALSE(text.OnMouseUp(false));
}

// The highlight is the overlap of the selection with the run, at 10 px a byte. Anchor 4 and focus
// 1 are put in order first: bytes 1 to 4 start 10 px into the box, at 23, and are 30 px wide. For
// a run of bytes 2 to 4 with 3 to 6 selected, only byte 3 remains, at 23 and 10 px wide. An empty
// selection paints nothing, and neither does a space element, even when selected.
TEST(GlimraElTextTest, SelectionHighlightCoversTheSelectedBytesOfTheRun) {
    struct Case {
        bool space;
        // All four offsets count bytes of the whole element text, not of the run.
        int32_t runStart, runEnd;
        int32_t anchor, focus;
        std::vector<TGlimraPosition> fills;
    };
    // The run's box is at (3, 4), 60 x 12, drawn at offset (10, 20): rectangle (13, 24).
    for (const Case& c : std::vector<Case>{
             {false, 0, TGlimraRenderText::kToEnd, 0, 6, {{13, 24, 60, 12}}},
             {false, 0, TGlimraRenderText::kToEnd, 4, 1, {{23, 24, 30, 12}}},
             {false, 0, TGlimraRenderText::kToEnd, 0, 2, {{13, 24, 20, 12}}},
             {false, 2, TGlimraRenderText::kToEnd, 1, 4, {{13, 24, 20, 12}}},
             {false, 2, 4, 3, 6, {{23, 24, 10, 12}}},
             {false, 0, TGlimraRenderText::kToEnd, 2, 2, {}},
             {true, 0, TGlimraRenderText::kToEnd, 0, 6, {}},
         }) {
        SCOPED_TRACE(std::to_string(c.runStart) + " " + std::to_string(c.anchor) + ".." +
                     std::to_string(c.focus));
        TTextFixture f;
        TGlimraElText* text = c.space ? f.Add<TGlimraElSpace>("      ", kPre)
                                      : f.Add<TGlimraElText>("abcdef");
        TGlimraRenderText run(text);
        run.SetRange(c.runStart, c.runEnd);
        run.Pos = {3, 4, 60, 12};
        // Both ends of the selection lie in this one element, so the offsets alone decide which
        // part is highlighted.
        f.Document.AnchorElement = f.Document.FocusElement = text;
        f.Document.Selected[text] = true;
        f.Document.AnchorOffset = c.anchor;
        f.Document.FocusOffset = c.focus;
        text->Draw(0, 10, 20, nullptr, &run);
        // Stops the test on a mismatch, since the loop below uses the same index for both lists.
        ASSERT_EQ(f.Container.Fills.size(), c.fills.size());
        for (size_t i = 0; i < c.fills.size(); ++i) {
            EXPECT_EQ(f.Container.Fills[i].x, c.fills[i].x);
            EXPECT_EQ(f.Container.Fills[i].width, c.fills[i].width);
            EXPECT_EQ(f.Container.Fills[i].height, c.fills[i].height);
        }
        if (!c.fills.empty()) {
            EXPECT_EQ(f.Container.FillColor.R, 0x33);
            EXPECT_EQ(f.Container.FillColor.B, 0xFF);
            EXPECT_EQ(f.Container.FillColor.A, 0x66);
        }
        // The text itself is drawn exactly once, with or without a highlight, and also for the
        // space element.
        ASSERT_EQ(f.Container.Texts.size(), 1u);
        EXPECT_EQ(f.Container.Texts[0], run.GetText());
        EXPECT_EQ(f.Container.TextBoxes[0].x, 13);
    }
}

// A block parent leaves its decoration lines to the text. An inline parent draws them itself, so
// the text must not draw them a second time.
TEST(GlimraElTextTest, DrawsDecorationLinesUnlessAnInlineParentDoes) {
    TTextFixture f;
    TGlimraElText* text = f.Add<TGlimraElText>("abc");
    TGlimraRenderText run(text);
    run.Pos = {0, 0, 30, 12};
    // Set after the style was computed, and still followed: Draw reads the decoration from the
    // parent and not from a copy in the run. The three bits ask for three lines.
    f.Parent->GetCss().textDecorationLine = 1 | 2 | 4;
    text->Draw(0, 0, 0, nullptr, &run);
    ASSERT_EQ(f.Container.Lines.size(), 3u);
    EXPECT_EQ(f.Container.Lines[0].y, 10);  // ascent + 2
    EXPECT_EQ(f.Container.Lines[1].y, 0);   // the top
    EXPECT_EQ(f.Container.Lines[2].y, 5.5); // ascent - half the x-height
    EXPECT_EQ(f.Container.Lines[2].width, 30);

    f.Container.Lines.clear();
    f.Parent->GetCss().display = cdInline;
    text->Draw(0, 0, 0, nullptr, &run);
    EXPECT_TRUE(f.Container.Lines.empty());

    // Outside the clip, nothing at all.
    f.Container.Texts.clear();
    // The run covers 0 to 30 across and 0 to 12 down, so it does not touch this box.
    TGlimraPosition clip{100, 100, 10, 10};
    text->Draw(0, 0, 0, &clip, &run);
    EXPECT_TRUE(f.Container.Texts.empty());
}

// The base class is subtracted, so the limit covers only what a text element adds and does not
// move when TGlimraElement grows.
TEST(GlimraElTextTest, TextElementsStaySmall) {
    // A large table holds about one text element per word.
    EXPECT_LE(sizeof(TGlimraElText) - sizeof(TGlimraElement), 88u);
    // A space element may change behaviour but must not add a field.
    EXPECT_EQ(sizeof(TGlimraElSpace), sizeof(TGlimraElText));
}
