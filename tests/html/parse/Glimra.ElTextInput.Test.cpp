// Text inputs and text areas in documents on a native container over the recording canvas:
// attributes, sizes, mouse and keys through the document, scrolling, the scrollbar thumb and
// what the editors paint. Texts measure 6 px a code point, lines are 16 px.

#include "Glimra.ElTextInput.h"

#include "../core/RecordingCanvas.h"
#include "Glimra.Document.h"
#include "Glimra.NativeContainer.h"
#include "Glimra.RenderItem.h"
#include "Glimra.StringId.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Glimra::ElTextInput;

namespace {

// Viewport and media size are both pinned to 800 by 600, the same width that TEditorPage passes to
// Render, so layout and media rules see one fixed size on whatever machine runs the tests.
class TEditorContainer : public TGlimraNativeContainer {
public:
    explicit TEditorContainer(TGlimraCanvas* canvas) : TGlimraNativeContainer(canvas) {}
    void GetViewport(TGlimraPosition& viewport) override { viewport = {0, 0, 800, 600}; }
    void GetMediaFeatures(TGlimraMediaValues& media) override {
        // Cleared first, so that a media field not set below can't carry over what the caller had
        // in it.
        media.Clear();
        media.MediaType = 3;
        media.Width = 800;
        media.Height = 600;
    }
};

// Keeps the clipboard text in memory, so a test can read what a copy stored without touching the
// clipboard of the machine.
class TFakeClipboard : public TGlimraClipboard {
public:
    std::string GetText() override { return Text; }
    void SetText(const std::string& text) override { Text = text; }
    std::string Text;
};

// One laid-out document per instance. A test builds it from markup, finds editors with byId,
// drives them through the document and compares box coordinates with the recorded canvas calls.
struct TEditorPage {
    explicit TEditorPage(const std::string& html) {
        // The margin rule removes the body's offset. Tests still take their coordinates from
        // box(), because default padding and borders move an editor's content away from the
        // origin.
        document = TGlimraDocument::CreateFromString("<style>body { margin: 0 }</style>" + html,
                                                     &container, "", "");
        // Layout has to run here: box() and draw() need the render items that it creates.
        document->Render(800);
    }
    // A missing id and an element of another class both end up as a null pointer here, since
    // dynamic_cast of null is null. T defaults to the common editor base; pass TGlimraHtmlTag for
    // elements that aren't editors.
    template <class T = TGlimraElTextBase> T& byId(const char* id) const {
        auto* element = dynamic_cast<T*>(document->GetElementById(id));
        EXPECT_NE(element, nullptr) << id;
        // EXPECT_NE only records the failure and goes on, and a fatal ASSERT can't be used in a
        // function that returns a value. The throw ends the test before a null reference could be
        // formed.
        if (!element)
            throw std::runtime_error(std::string("no editor ") + id);
        return *element;
    }
    // The content rectangle of the element's box in document coordinates.
    TGlimraPosition box(const char* id) const {
        TGlimraRenderItem* item = byId<TGlimraHtmlTag>(id).FirstRenderItem();
        EXPECT_NE(item, nullptr) << id;
        // Without a render item the failure is already recorded, and an empty position lets the
        // test run on.
        return item ? item->GetAbsolutePosition() : TGlimraPosition();
    }
    // The canvas calls of painting the element's box where it was laid out.
    std::vector<std::string> draw(const char* id) {
        TGlimraElement& element = byId<TGlimraHtmlTag>(id);
        TGlimraRenderItem* item = element.FirstRenderItem();
        // Dropping the earlier calls makes the result hold this one paint alone. It is returned by
        // value, so a later draw() doesn't alter a list the test has kept.
        canvas.Calls.clear();
        if (item) {
            const TGlimraPosition at = item->GetAbsolutePosition();
            // The origin passed is the absolute position less the item's own Pos, because painting
            // adds Pos again. An item at absolute x 30 with Pos.x 10 is drawn from 20 and lands on
            // 30; passing 30 would shift it to 40.
            element.Draw(0, at.x - item->Pos.x, at.y - item->Pos.y, nullptr, item);
        }
        return canvas.Calls;
    }
    // A press (and release) at a point of the document.
    void click(float x, float y) {
        // The same point is given as both coordinate pairs, as the page isn't scrolled. Tests that
        // need a drag to stay open call MouseDown themselves and leave out the release.
        document->MouseDown(x, y, x, y, false);
        document->MouseUp(x, y, x, y);
    }

    // The order of these members matters: the container takes the canvas's address, and the
    // document is given the container's. Destruction runs backwards, so the document goes while
    // both still exist.
    TRecordingCanvas canvas;
    TEditorContainer container{&canvas};
    std::unique_ptr<TGlimraDocument> document;
};

// Keeps the calls to one canvas function, in paint order. The space added to the name stops it
// from matching a longer function name that starts the same way.
std::vector<std::string> only(const std::vector<std::string>& calls, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (call.rfind(name + " ", 0) == 0)
            out.push_back(call);
    return out;
}

// Uses the canvas's own number format, so an expected string can't differ from a recorded call
// merely in how a float is written.
std::string num(double v) {
    return TRecordingCanvas::Num(v);
}
// The font handle is read from the computed style because its number isn't fixed by the tests.
std::string font(const TGlimraElTextBase& editor) {
    return std::to_string(editor.Css().font);
}

// Newlines go between the lines and not after the last, so the text has exactly count lines:
// lines(3) is "line0\nline1\nline2". A count of 0 gives an empty string.
std::string lines(int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += (i ? "\n" : "") + std::string("line") + std::to_string(i);
    return text;
}

} // namespace

// Type names match in any case, and a missing or empty type counts as text. Blanks aren't trimmed,
// so 'text ' is no text type and gets a plain element, as date does.
TEST(GlimraElTextInputTest, TagsAndTypesChooseTheEditorClass) {
    const struct {
        const char* markup;
        const char* kind; // "input", "area" or "plain"
    } cases[] = {
        {"<input id=e>", "input"},
        {"<input id=e type=''>", "input"},
        {"<input id=e type=text>", "input"},
        {"<input id=e type=Password>", "input"},
        {"<input id=e type=search>", "input"},
        {"<input id=e type=email>", "input"},
        {"<input id=e type=url>", "input"},
        {"<input id=e type=tel>", "input"},
        {"<input id=e type=NUMBER>", "input"},
        {"<input id=e type=date>", "plain"},
        {"<input id=e type='text '>", "plain"},
        {"<textarea id=e></textarea>", "area"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        TEditorPage page(c.markup);
        TGlimraElement* element = page.document->GetElementById("e");
        // Has to stop the case: with a null element both casts below would give null, and the
        // "plain" rows would pass without testing anything.
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(dynamic_cast<TGlimraElTextInput*>(element) != nullptr,
                  std::string(c.kind) == "input");
        EXPECT_EQ(dynamic_cast<TGlimraElTextArea*>(element) != nullptr,
                  std::string(c.kind) == "area");
    }
}

// A single-line value loses its CR and LF characters, so "a\r\nb\rc" becomes "abc". A text area
// turns CRLF and a lone CR into LF, keeps leading blanks and takes tags inside it as text. A
// negative or unreadable maxlength gives -1, the same as none.
TEST(GlimraElTextInputTest, AttributesGiveValueStateAndSize) {
    const struct {
        const char* markup;
        const char* value;
        bool password, readOnly, multiLine;
        int32_t maxLength;
        // Width is 6 px times the character count and height 16 px times the rows. size=3 gives
        // 18; a missing or unusable count falls back to 20 characters (120) or 2 rows (32). Counts
        // stop at 1000, so size=5000 gives 6000 and rows=2000 gives 16000.
        float width, height; // content size
        const char* debugName;
    } cases[] = {
        {"<input id=e value='a&#13;&#10;b&#13;c'>", "abc", false, false, false, -1, 120, 16,
         "input type=\"text\""},
        {"<input id=e type=PassWord value=x readonly maxlength=4 size=3>", "x", true, true, false,
         4, 18, 16, "input type=\"password\""},
        {"<input id=e size=0 maxlength=-2>", "", false, false, false, -1, 120, 16,
         "input type=\"text\""},
        {"<input id=e size=-4 maxlength=x>", "", false, false, false, -1, 120, 16,
         "input type=\"text\""},
        {"<input id=e size=abc>", "", false, false, false, -1, 120, 16, "input type=\"text\""},
        {"<input id=e size=5000>", "", false, false, false, -1, 6000, 16, "input type=\"text\""},
        {"<textarea id=e rows=0 cols=3>  a  b\r\nc\rd</textarea>", "  a  b\nc\nd", false, false,
         true, -1, 18, 32, "textarea"},
        {"<textarea id=e rows=4><b>x</b>y</textarea>", "<b>x</b>y", false, false, true, -1, 120, 64,
         "textarea"},
        {"<textarea id=e rows=2000 cols=abc></textarea>", "", false, false, true, -1, 120, 16000,
         "textarea"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        TEditorPage page(c.markup);
        TGlimraElTextBase& editor = page.byId("e");
        EXPECT_EQ(editor.Value, c.value);
        EXPECT_EQ(editor.IsPassword, c.password);
        EXPECT_EQ(editor.ReadOnly, c.readOnly);
        EXPECT_EQ(editor.IsMultiLine, c.multiLine);
        EXPECT_EQ(editor.MaxLength, c.maxLength);
        EXPECT_EQ(editor.GetDebugName(), c.debugName);
        TGlimraSize size;
        editor.GetContentSize(size, 800);
        EXPECT_FLOAT_EQ(size.width, c.width);
        EXPECT_FLOAT_EQ(size.height, c.height);
    }
}

// The second argument, 20, comes back when the text has no leading number or the number is below
// 1. Larger numbers are capped at 1000, including one too big for 32 bits, which must not wrap
// round. Blanks before the digits and text after them are ignored, so "8px" is 8.
TEST(GlimraElTextInputTest, ParseCountLimits) {
    const struct {
        const char* text;
        int32_t count;
    } cases[] = {{"7", 7},       {" 12 ", 12},   {"0", 20},
                 {"-3", 20},     {"x", 20},      {"", 20},
                 {"1000", 1000}, {"1001", 1000}, {"99999999999", 1000},
                 {"8px", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCount(c.text, 20), c.count);
    }
}

TEST(GlimraElTextInputTest, TypingClicksAndKeysGoThroughTheDocument) {
    TFakeClipboard clipboard;
    // Registers the address of a local object, so it has to be taken back before this test
    // returns.
    SetClipboard(&clipboard);
    TEditorPage page("<input id=e value='hello world' style='display:block; width:300px'>");
    TGlimraElTextBase& editor = page.byId("e");
    const TGlimraPosition box = page.box("e");
    // Between "hello" and " world": 5 glyphs in.
    page.click(box.x + 31, box.y + 5);
    EXPECT_EQ(page.document->FocusedElement(), &editor);
    EXPECT_EQ(editor.Caret, 5);
    // The comma goes in at the caret, between "hello" and " world". The backspace character sent
    // next is refused as text and leaves the value alone.
    EXPECT_TRUE(page.document->KeyPress(","));
    EXPECT_FALSE(page.document->KeyPress("\x08"));
    EXPECT_EQ(editor.Value, "hello, world");
    // The caret stands at 6, after the comma. One word step to the left with Shift held selects
    // back to the start, comma included, which is what the copy then stores.
    EXPECT_TRUE(page.document->KeyDown(kKeyLeft, kShift | kCtrl));
    EXPECT_TRUE(page.document->KeyDown('C', kCtrl));
    EXPECT_EQ(clipboard.Text, "hello,");
    // A double click selects the word alone, so the comma that the key step took along is left out
    // this time.
    EXPECT_TRUE(page.document->FocusedDoubleClick());
    EXPECT_EQ(editor.GetSelectedText(), "hello");
    // A drag after the double click extends by whole words.
    EXPECT_TRUE(page.document->FocusedMouseMove(box.x + 50, box.y + 5));
    EXPECT_EQ(editor.GetSelectedText(), "hello, world");
    EXPECT_TRUE(page.document->KeyDown('X', kCtrl));
    EXPECT_EQ(editor.Value, "");
    // One undo brings back the whole cut text.
    EXPECT_TRUE(page.document->KeyDown('Z', kCtrl));
    EXPECT_EQ(editor.Value, "hello, world");
    // A press outside blurs: the selection goes, the caret stays.
    editor.SelectAllText();
    page.click(700, 500);
    EXPECT_EQ(page.document->FocusedElement(), nullptr);
    EXPECT_FALSE(editor.HasSelection());
    // Without this the editor code would keep a pointer to the clipboard object that is about to
    // go out of scope.
    SetClipboard(nullptr);
}

// An editor is disabled by its own attribute or by a disabled fieldset round it. The handlers are
// called directly as well as through the document, so an editor has to refuse input even when a
// call reaches it.
TEST(GlimraElTextInputTest, DisabledEditorsTakeNoInput) {
    TEditorPage page("<input id=e value=abc disabled style='display:block'>"
                     "<fieldset disabled><textarea id=t>x</textarea></fieldset>");
    for (const char* id : {"e", "t"}) {
        SCOPED_TRACE(id);
        TGlimraElTextBase& editor = page.byId(id);
        EXPECT_FALSE(editor.AcceptsInput());
        EXPECT_FALSE(editor.OnKeyPress("q"));
        EXPECT_FALSE(editor.OnDoubleClick());
        EXPECT_FALSE(editor.OnMouseMove(1, 1));
        const TGlimraPosition box = page.box(id);
        page.click(box.x + 1, box.y + 1);
        // Compares with the editor instead of null, leaving open whether the press focuses
        // something else.
        EXPECT_NE(page.document->FocusedElement(), &editor);
    }
}

TEST(GlimraElTextInputTest, ATallTextAreaPaintsOnlyItsVisibleLines) {
    TEditorPage page("<textarea id=t rows=5 style='display:block; padding:0'>" + lines(200) +
                     "</textarea>");
    TGlimraElTextArea& area = page.byId<TGlimraElTextArea>("t");
    const TGlimraPosition box = page.box("t");
    // The scroll offsets and line numbers below hold only for a view of five 16 px lines.
    ASSERT_FLOAT_EQ(box.height, 80);
    const struct {
        float scrollY;
        int32_t first, last;
    } cases[] = {{0, 0, 5}, {1600, 99, 105}, {1608, 100, 105}, {3120, 194, 199}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scrollY);
        area.ScrollY = c.scrollY;
        std::vector<std::string> texts = only(page.draw("t"), "DrawText");
        // Both ends are included, hence the + 1. It has to be fatal because the loop below indexes
        // by this count.
        ASSERT_EQ(int32_t(texts.size()), c.last - c.first + 1);
        for (int32_t i = c.first; i <= c.last; ++i)
            EXPECT_EQ(
                texts[size_t(i - c.first)].rfind("DrawText line" + std::to_string(i) + " ", 0), 0u)
                << texts[size_t(i - c.first)];
    }
    // The thumb: 80 * 80 / 3200 is below the minimum of 24.
    area.ScrollY = 3120;
    // The thumb comes last among the rounded fills; the editor's face uses the same canvas call.
    // The computed height of 2 px is raised to 24, which leaves 80 - 24 = 56 px of travel, so at
    // the greatest scroll offset the thumb's top is at 56. It is 6 px wide and ends 2 px from the
    // right edge.
    std::vector<std::string> thumbs = only(page.draw("t"), "FillRoundedRect");
    ASSERT_FALSE(thumbs.empty());
    EXPECT_EQ(thumbs.back(), "FillRoundedRect " + num(box.x + box.width - 8) + " " +
                                 num(box.y + 56) + " 6 24 3 #A0A0A0FF");
}

// 40 lines make 640 px in an 80 px view, so the strip is live. 3 lines make 48 px, there is
// nothing to scroll, and the same spot belongs to the text.
TEST(GlimraElTextInputTest, TheScrollbarStripTakesPressesOnlyWhenItScrolls) {
    const struct {
        int32_t lineCount;
        bool caretMoves;
    } cases[] = {{40, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineCount);
        TEditorPage page("<textarea id=t rows=5 style='display:block; padding:0; width:200px'>" +
                         lines(c.lineCount) + "</textarea>");
        TGlimraElTextArea& area = page.byId<TGlimraElTextArea>("t");
        const TGlimraPosition box = page.box("t");
        // Puts the caret at 0 first, so that a press which moves it can be told from one that
        // doesn't.
        page.click(box.x + 2, box.y + 2);
        ASSERT_EQ(area.Caret, 0);
        // 4 px from the right edge, on the second line.
        page.click(box.x + box.width - 4, box.y + 20);
        // With 3 lines the press falls past the end of the second line and moves the caret there.
        // With 40 lines it hits the thumb, which covers 0 to 24 px, and the caret stays.
        EXPECT_EQ(area.Caret != 0, c.caretMoves) << area.Caret;
        // Read after click() has released the button, so the flag still tells what the last press
        // took hold of.
        EXPECT_EQ(area.ThumbDrag, !c.caretMoves);
        EXPECT_EQ(area.GetCursor(box.x + box.width - 4, box.y + 20),
                  c.caretMoves ? "text" : "default");
    }
}

TEST(GlimraElTextInputTest, ThumbDragsStayOnTheTrack) {
    TEditorPage page("<textarea id=t rows=5 style='display:block; padding:0; width:200px'>" +
                     lines(40) + "</textarea>");
    TGlimraElTextArea& area = page.byId<TGlimraElTextArea>("t");
    const TGlimraPosition box = page.box("t");
    // 640 px of text less the 80 px view, so 560.
    const float maxScroll = 40 * 16 - 80;
    // Thumb 80 * 80 / 640 = 10, so 24 tall; the track is 56. A press on it grabs it where hit.
    page.document->MouseDown(box.x + box.width - 5, box.y + 6, 0, 0, false);
    // No release follows, so the moves below belong to this drag.
    ASSERT_TRUE(area.ThumbDrag);
    const int32_t caret = area.Caret;
    // The grab is the distance from the thumb's top to the press. Keeping it stops the thumb from
    // jumping under the pointer when the drag begins.
    EXPECT_FLOAT_EQ(area.ThumbGrab, 6);
    EXPECT_FLOAT_EQ(area.ScrollY, 0);
    // The thumb's top is y less the grab of 6, held between 0 and 56, and the offset is top / 56
    // of 560. So 34 gives 28 and half the way, 280, and 62 gives 56 and the full 560. 900 and -300
    // stop at the ends, and the move after them shows that overshooting doesn't lose the grab.
    const struct {
        float y, scrollY;
    } moves[] = {{34, maxScroll / 2}, {900, maxScroll}, {-300, 0}, {62, maxScroll}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.y);
        // The x is at the left of the text, far from the strip: a thumb drag goes on wherever the
        // pointer is and follows y alone.
        EXPECT_TRUE(page.document->FocusedMouseMove(box.x + 3, box.y + m.y));
        EXPECT_FLOAT_EQ(area.ScrollY, m.scrollY);
    }
    // Moving over the text during a thumb drag must neither place the caret nor select.
    EXPECT_EQ(area.Caret, caret);
    EXPECT_FALSE(area.HasSelection());
    // A press below the thumb centres it on the press.
    area.ScrollY = 0;
    page.document->MouseDown(box.x + box.width - 5, box.y + 40, 0, 0, false);
    // Half of the 24 px thumb. Its top goes to 40 - 12 = 28, half of the 56 px track, so the text
    // scrolls to 280 at once, before any move.
    EXPECT_FLOAT_EQ(area.ThumbGrab, 12);
    EXPECT_FLOAT_EQ(area.ScrollY, maxScroll * 28 / 56);
}

// A wheel step of 120 scrolls three lines, 48 px, and a negative step goes down. The first text
// area holds 160 px of text; the second holds 48 px, which fits its rows, so it reports the wheel
// as unused.
TEST(GlimraElTextInputTest, TheWheelScrollsOnlyATextAreaThatOverflows) {
    TEditorPage page("<textarea id=a rows=5>" + lines(10) +
                     "</textarea>"
                     "<textarea id=b rows=5>" +
                     lines(3) + "</textarea>");
    TGlimraElTextArea& tall = page.byId<TGlimraElTextArea>("a");
    EXPECT_TRUE(tall.OnMouseWheel(-120));
    EXPECT_FLOAT_EQ(tall.ScrollY, 48);
    EXPECT_TRUE(tall.OnMouseWheel(-120));
    // A second full step would reach 96, but the offset stops where the last line meets the bottom
    // of the view. The two steps back up likewise stop at 0.
    EXPECT_FLOAT_EQ(tall.ScrollY, 160 - tall.FirstRenderItem()->Pos.height);
    EXPECT_TRUE(tall.OnMouseWheel(120));
    EXPECT_TRUE(tall.OnMouseWheel(120));
    EXPECT_FLOAT_EQ(tall.ScrollY, 0);
    EXPECT_FALSE(page.byId<TGlimraElTextArea>("b").OnMouseWheel(-120));
}

// "abc" is 18 px wide in a 100 px box, so the text is shifted by 82 and the caret after it stands
// at 100. Painting and hit testing must use the same shift, or a press would land beside the glyph
// under it.
TEST(GlimraElTextInputTest, RightAlignedTextCaretAndHitTestingFollowTheText) {
    TEditorPage page("<input id=e value=abc style='display:block; width:100px; padding:0; "
                     "text-align:right'>");
    TGlimraElTextBase& editor = page.byId("e");
    const TGlimraPosition box = page.box("e");
    page.document->SetFocusedElement(&editor); // caret to the end
    std::vector<std::string> calls = page.draw("e");
    ASSERT_EQ(only(calls, "DrawText").size(), 1u);
    EXPECT_EQ(only(calls, "DrawText")[0], "DrawText abc " + font(editor) + " #000000FF " +
                                              num(box.x + 82) + " " + num(box.y) + " 200 16");
    ASSERT_EQ(only(calls, "DrawLine").size(), 1u);
    // The caret line is 1 px shorter than the 16 px text line at each end, hence 1 to 15.
    EXPECT_EQ(only(calls, "DrawLine")[0], "DrawLine " + num(box.x + 100) + " " + num(box.y + 1) +
                                              " " + num(box.x + 100) + " " + num(box.y + 15) +
                                              " #000000FF 1 0");
    // The press lands after "a", 6 px into the text.
    page.click(box.x + 88, box.y + 4);
    EXPECT_EQ(editor.Caret, 1);
    // Wider than the box: no shift any more, the text scrolls to keep the caret in view.
    editor.MoveEnd(false);
    editor.InsertText(std::string(20, 'x'));
    calls = page.draw("e");
    // 23 glyphs are 138 px, 38 more than the box, and a further 4 px keep the caret clear of the
    // right edge: 42.
    EXPECT_FLOAT_EQ(editor.ScrollX, 23 * 6 - 100 + 4);
    EXPECT_EQ(only(calls, "DrawText")[0].rfind("DrawText abc" + std::string(20, 'x') + " " +
                                                   font(editor) + " #000000FF " +
                                                   num(box.x - editor.ScrollX) + " ",
                                               0),
              0u)
        << only(calls, "DrawText")[0];
}

// Caret and selection are byte offsets into the real value, while painting counts bullets, one per
// code point. The literal for the value is in two pieces because a hex escape takes in the hex
// digits after it: joined, the "a" would become part of \xAC.
TEST(GlimraElTextInputTest, PasswordSelectionsCoverTheirBullets) {
    // "é€a": 2, 3 and 1 bytes, each one bullet of 6 px.
    TEditorPage page("<input id=e type=password value='\xC3\xA9\xE2\x82\xAC"
                     "a' "
                     "style='display:block; width:100px; padding:0'>");
    TGlimraElTextBase& editor = page.byId("e");
    const TGlimraPosition box = page.box("e");
    page.document->SetFocusedElement(&editor);
    // Bytes 2 to 5 are the second code point, so the highlight covers the second bullet, from 6 to
    // 12 px.
    editor.SelAnchor = 2;
    editor.SelEnd = 5;
    std::vector<std::string> calls = page.draw("e");
    ASSERT_EQ(only(calls, "FillRect").size(), 1u);
    EXPECT_EQ(only(calls, "FillRect")[0],
              "FillRect " + num(box.x + 6) + " " + num(box.y) + " 6 16 #3366CCFF");
    const std::vector<std::string> texts = only(calls, "DrawText");
    // All three bullets are drawn first; the selected one is then drawn again in white over the
    // highlight.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("DrawText \xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2 ", 0), 0u);
    EXPECT_EQ(texts[1].rfind("DrawText \xE2\x80\xA2 " + font(editor) + " #FFFFFFFF " +
                                 num(box.x + 6) + " ",
                             0),
              0u);
    // A press on the third bullet puts the caret before "a" in the value.
    page.click(box.x + 12, box.y + 4);
    // 12 px is two bullets, which stand for 2 + 3 bytes of the value.
    EXPECT_EQ(editor.Caret, 5);
}

// Setting a border or background is enough to drop the default face, even when the background set
// is transparent. A disabled editor paints a face in any case, in the author's colours if there
// are some and otherwise in its own greys.
TEST(GlimraElTextInputTest, AuthorStylesTakeTheDefaultFaceAway) {
    const struct {
        const char* name;
        const char* attributes;
        std::vector<std::string> face; // colours of the face fills, outer first
    } cases[] = {
        {"plain", "", {"#0070C9FF", "#FFFFFFFF"}}, // focused: ring, then background
        {"own border", "style='border:2px solid #f00'", {}},
        {"own background", "style='background-color:#0f0'", {}},
        {"transparent own background", "style='background-color:transparent'", {}},
        {"disabled with own colours",
         "disabled style='border:2px solid #f00; background:#0f0'",
         {"#FF0000FF", "#00FF00FF"}},
        {"disabled", "disabled", {"#CCCCCCFF", "#F5F5F5FF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorPage page(std::string("<input id=e value=v ") + c.attributes + ">");
        TGlimraElTextBase& editor = page.byId("e");
        // Set on the disabled rows as well, where the disabled colours win over the focus ring.
        editor.SetPseudoClassState(sidFocus, true);
        // The editor's own painting, without the box decoration before it.
        TGlimraRenderItem* item = editor.FirstRenderItem();
        ASSERT_NE(item, nullptr);
        page.canvas.Calls.clear();
        editor.PaintEditor(page.canvas, item->GetAbsolutePosition(), item->Padding(), true);
        std::vector<std::string> fills;
        // The colour is the last word of a recorded call, so the text after the last space is
        // compared.
        for (const std::string& call : only(page.canvas.Calls, "FillRoundedRect"))
            fills.push_back(call.substr(call.rfind(' ') + 1));
        EXPECT_EQ(fills, c.face);
    }
}

// The face is two stacked fills. The first covers content plus padding in the outline colour, 4 px
// wider at each side and 2 px higher and lower. The second is 1 px smaller all round and leaves
// that much of the first showing as the outline.
TEST(GlimraElTextInputTest, TheFaceCoversThePaddingBox) {
    TEditorPage page("<input id=e type=text value=v>");
    const TGlimraPosition box = page.box("e");
    const std::vector<std::string> fills = only(page.draw("e"), "FillRoundedRect");
    ASSERT_EQ(fills.size(), 2u);
    // Padding 2 px 4 px; square corners; outline 1 px.
    EXPECT_EQ(fills[0], "FillRoundedRect " + num(box.x - 4) + " " + num(box.y - 2) + " " +
                            num(box.width + 8) + " " + num(box.height + 4) + " 0 #999999FF");
    EXPECT_EQ(fills[1], "FillRoundedRect " + num(box.x - 3) + " " + num(box.y - 1) + " " +
                            num(box.width + 6) + " " + num(box.height + 2) + " 0 #FFFFFFFF");
}

// There is one text call before typing and one after it, so placeholder and value are never
// painted together. The placeholder is grey, and an editor without focus shows it too.
TEST(GlimraElTextInputTest, PlaceholdersShowOnlyWhileEmpty) {
    TEditorPage page("<input id=e placeholder=Name style='display:block; padding:0'>"
                     "<textarea id=t placeholder=Notes style='display:block; padding:0'>"
                     "</textarea>");
    for (const char* id : {"e", "t"}) {
        SCOPED_TRACE(id);
        const TGlimraPosition box = page.box(id);
        std::vector<std::string> texts = only(page.draw(id), "DrawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], std::string("DrawText ") + (id[0] == 'e' ? "Name" : "Notes") + " " +
                                font(page.byId(id)) + " #999999FF " + num(box.x) + " " +
                                num(box.y) + " " + num(box.width) + " 16");
        page.byId(id).InsertText("x");
        texts = only(page.draw(id), "DrawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind("DrawText x ", 0), 0u);
    }
}

TEST(GlimraElTextInputTest, TheCaretFollowsTheBlinkFlagAndFocus) {
    TEditorPage page("<textarea id=t style='display:block; padding:0'>ab\ncd</textarea>");
    TGlimraElTextArea& area = page.byId<TGlimraElTextArea>("t");
    const TGlimraPosition box = page.box("t");
    // Nothing has the focus yet, so no caret is painted although the blink flag is on.
    EXPECT_TRUE(only(page.draw("t"), "DrawLine").empty());
    page.document->SetFocusedElement(&area);
    // Set after focusing, because focus puts the caret at the end. Offset 4 is past "ab", the
    // newline and "c": one glyph into the second line, x 6 and y 16.
    area.Caret = 4;
    std::vector<std::string> carets = only(page.draw("t"), "DrawLine");
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_EQ(carets[0], "DrawLine " + num(box.x + 6) + " " + num(box.y + 17) + " " +
                             num(box.x + 6) + " " + num(box.y + 31) + " #000000FF 1 0");
    // The blink flag belongs to the container; switching it off hides the caret without taking the
    // focus away.
    page.container.CaretVisible = false;
    EXPECT_TRUE(only(page.draw("t"), "DrawLine").empty());
    page.container.CaretVisible = true;
    float x = 0, y = 0, height = 0;
    // Reports the whole 16 px line in document coordinates, not the shortened stroke from 17 to 31
    // that is painted.
    ASSERT_TRUE(area.GetCaretPosition(x, y, height));
    EXPECT_FLOAT_EQ(x, box.x + 6);
    EXPECT_FLOAT_EQ(y, box.y + 16);
    EXPECT_FLOAT_EQ(height, 16);
    float docX = 0, docY = 0, docHeight = 0;
    ASSERT_TRUE(page.document->GetCaretRect(docX, docY, docHeight));
    EXPECT_FLOAT_EQ(docX, x);
    EXPECT_FLOAT_EQ(docY, y);
    page.document->SetFocusedElement(nullptr);
    // With no focused editor there is no caret to report, so the call returns false.
    EXPECT_FALSE(page.document->GetCaretRect(docX, docY, docHeight));
}

// Hovering a row restyles its cells, and a restyle re-applies every element's attributes.
void hoverRow(TEditorPage& page) {
    page.byId<TGlimraHtmlTag>("r").OnMouseOver();
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(page.document->Root->UpdateStateStyles());
    // Proves that the hover rule took effect. Without a real restyle the checks that follow in the
    // caller would hold trivially.
    ASSERT_EQ(TGlimraWebColor::ToHex(page.byId<TGlimraHtmlTag>("d").Css().color), "FF0000FF");
}

TEST(GlimraElTextInputTest, TypedTextSurvivesARestyle) {
    const std::string page = "<style>tr:hover td { color: #f00 }</style>"
                             "<table><tr id=r><td id=d><input id=e value=abc>"
                             "<textarea id=t>one</textarea></td></tr></table>";
    TEditorPage edited(page);
    // The input is edited last and keeps the focus and its selection.
    for (const char* id : {"t", "e"}) {
        TGlimraElTextBase& editor = edited.byId(id);
        edited.document->SetFocusedElement(&editor);
        ASSERT_TRUE(edited.document->KeyPress("X"));
        ASSERT_TRUE(edited.document->KeyDown(kKeyLeft, kShift));
    }
    hoverRow(edited);
    for (const char* id : {"e", "t"}) {
        SCOPED_TRACE(id);
        TGlimraElTextBase& editor = edited.byId(id);
        const std::string original = id[0] == 'e' ? "abc" : "one";
        EXPECT_EQ(editor.Value, original + "X");
        EXPECT_EQ(editor.Caret, 3);
        EXPECT_EQ(editor.GetSelectedText(), id[0] == 'e' ? "X" : "");
        // The undo history has to outlive the restyle too. The key goes straight to the editor
        // because the text area no longer has the focus.
        EXPECT_TRUE(editor.HandleEditKey('Z', kCtrl));
        EXPECT_EQ(editor.Value, original);
    }

    // An untouched editor still follows its markup, and keeps its caret when that is unchanged.
    TEditorPage untouched(page);
    untouched.byId("t").Caret = 1;
    // Changes the markup of an editor nobody has typed in; the restyle then reads the attribute
    // again and takes the new value.
    untouched.byId<TGlimraHtmlTag>("e").SetAttribute("value", "new");
    hoverRow(untouched);
    EXPECT_EQ(untouched.byId("e").Value, "new");
    EXPECT_EQ(untouched.byId("e").Caret, 0);
    EXPECT_EQ(untouched.byId("t").Value, "one");
    EXPECT_EQ(untouched.byId("t").Caret, 1);
}
