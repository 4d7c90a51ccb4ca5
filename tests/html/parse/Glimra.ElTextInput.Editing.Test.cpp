// The editing model alone: keys, typed and pasted text, the clipboard, undo, word moves and
// mouse selection by offset, against a fake clipboard and fixed glyph widths.

#include "Glimra.ElTextInput.Editing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Glimra::ElTextInput;

namespace {

// Holds the clipboard text in memory, so a test can preset what is pasted and see what a copy or
// cut left behind.
class TFakeClipboard : public TGlimraClipboard {
public:
    std::string GetText() override { return Text; }
    void SetText(const std::string& text) override {
        Text = text;
        ++Writes;
    }
    std::string Text;
    int32_t Writes = 0;
};

// Glyphs are 6 px wide, "W" 12 px and every non-ASCII code point 9 px.
float glyphWidths(std::string_view text) {
    float width = 0;
    // Steps by code point, so a multi-byte character is counted once, by its lead byte: "aWb" is 6
    // + 12 + 6 = 24 px, and the three bytes of the euro sign are 9 px together.
    for (int32_t pos = 0; pos < int32_t(text.size()); pos = Utf8NextPos(text, pos)) {
        unsigned char c = static_cast<unsigned char>(text[size_t(pos)]);
        width += c == 'W' ? 12 : c >= 0x80 ? 9 : 6;
    }
    return width;
}

// Supplies what the editing core asks of its owner: whether it is disabled, whether text can be
// measured, and how wide a text is. With measuring available, moves between lines can go by
// pixels.
class TTestEditor : public TGlimraTextEditCore {
public:
    bool Disabled = false;

protected:
    bool isEditorDisabled() const override { return Disabled; }
    bool canMeasure() const override { return true; }
    float measureText(std::string_view text) const override { return glyphWidths(text); }
};

// Registers the clipboard for the length of a test and clears it again at the end. Declare it
// after the clipboard it points to: it is then destroyed first, and the registration does not
// outlast the object.
class ClipboardScope {
public:
    explicit ClipboardScope(TGlimraClipboard* clipboard) { SetClipboard(clipboard); }
    ~ClipboardScope() { SetClipboard(nullptr); }
};

// One action of a test: a key press, or typed text when Key is 0. The text of a key step is not
// used.
struct TStep {
    uint16_t Key = 0; // 0: type Text
    uint32_t Shift = 0;
    std::string Text;
};

TStep key(uint16_t code, uint32_t shift = 0) {
    return {code, shift, ""};
}
TStep type(std::string text) {
    return {0, 0, std::move(text)};
}

// The cases fill this by position, so the order of the fields matters: {"abcde", 3, 1, 3, false,
// false, false, 5} is a caret at 3, a selection from 1 to 3 and a limit of 5. A value of -1 means
// no selection or no limit. Offsets count bytes, while MaxLength counts code points.
struct TSetup {
    std::string Value;
    int32_t Caret = 0;
    int32_t SelAnchor = -1;
    int32_t SelEnd = -1;
    bool MultiLine = false;
    bool Password = false;
    bool ReadOnly = false;
    int32_t MaxLength = -1;
};

// Writes the fields directly, so nothing is normalised and no undo step is created. A setup has to
// bring offsets that already lie between characters.
void prepare(TTestEditor& editor, const TSetup& setup) {
    editor.Value = setup.Value;
    editor.Caret = setup.Caret;
    editor.SelAnchor = setup.SelAnchor;
    editor.SelEnd = setup.SelEnd;
    editor.IsMultiLine = setup.MultiLine;
    editor.IsPassword = setup.Password;
    editor.ReadOnly = setup.ReadOnly;
    editor.MaxLength = setup.MaxLength;
}

// Runs the steps; the handled flag of the last key step.
bool run(TTestEditor& editor, const std::vector<TStep>& steps) {
    // Typing does not change this flag, so a run that only types returns false even when the text
    // was taken. Such cases have to be judged by the value.
    bool handled = false;
    // A multi-line editor gets its keys through the text area entry and a single-line one through
    // the input entry, as the two treat Enter, Home, End and the vertical arrows differently.
    for (const TStep& step : steps) {
        if (step.Key == 0)
            editor.InsertText(step.Text);
        else if (editor.IsMultiLine)
            handled = editor.HandleTextAreaKey(step.Key, step.Shift);
        else
            handled = editor.HandleEditKey(step.Key, step.Shift);
    }
    return handled;
}

constexpr const char* kEuro = "\xE2\x82\xAC"; // 3 bytes

} // namespace

TEST(GlimraElTextInputEditingTest, Utf8StepsFollowLeadBytes) {
    // Characters of one, two, three and four bytes, starting at 0, 1, 3 and 6, with the end at 10.
    const std::string text = std::string("a") + "\xC3\xA9" + kEuro + "\xF0\x9F\x98\x80";
    const struct {
        int32_t pos, next, prev;
    } cases[] = {{0, 1, 0}, {1, 3, 0}, {3, 6, 1}, {6, 10, 3}, {10, 10, 6}, {12, 10, 6}, {-1, 0, 0}};
    // Positions outside the text are pulled back to it: 12 is treated like the end, so the next
    // position is 10 and the previous one 6, while -1 gives 0 for both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(Utf8NextPos(text, c.pos), c.next);
        EXPECT_EQ(Utf8PrevPos(text, c.pos), c.prev);
    }
    EXPECT_EQ(Utf8Length(text), 4);
    // A cut-off 4-byte sequence still ends at the text's end.
    EXPECT_EQ(Utf8NextPos("\xF0\x9F", 0), 2);
    // With no lead byte to be found, the step back still ends at the start of the text.
    EXPECT_EQ(Utf8PrevPos("\x80\x80", 2), 0);
}

TEST(GlimraElTextInputEditingTest, NewlinesNormalise) {
    // In multi-line text each kind of line break becomes one line feed and the replacement is
    // ignored. In single-line text each break becomes the replacement, which may be empty. A CR LF
    // pair counts as one break: "a\r\r\nb" holds a lone CR and a pair, and so gives two
    // underscores.
    const struct {
        const char* text;
        bool multiLine;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"a\r\nb\rc\nd", true, "", "a\nb\nc\nd"}, {"a\r\nb\rc\nd", false, "", "abcd"},
        {"a\r\nb\rc\nd", false, " ", "a b c d"},  {"a\nb", true, " ", "a\nb"},
        {"a\r\r\nb", false, "_", "a__b"},         {"plain", false, " ", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NormalizeNewlines(c.text, c.multiLine, c.replacement), c.result);
    }
}

TEST(GlimraElTextInputEditingTest, OffsetAtXPicksTheNearestBoundary) {
    // "aWb": boundaries at 0, 6, 18, 24 px.
    const struct {
        float x;
        int32_t offset;
    } cases[] = {{-3, 0},    {0, 0},     {2.9f, 0}, {3, 0},     {3.1f, 1},
                 {11.9f, 1}, {12.1f, 2}, {20, 2},   {21.1f, 3}, {500, 3}};
    // The change falls in the middle of each glyph, here at 3, 12 and 21 px. Exactly on the middle
    // the left boundary wins, so 3 gives 0 and 3.1 gives 1. Positions beyond either end give the
    // first or last offset.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(OffsetAtX("aWb", c.x, glyphWidths), c.offset);
    }
    // Never inside a code point: "é€" has boundaries at 0, 2 (9 px) and 5 (18 px).
    std::string wide = std::string("\xC3\xA9") + kEuro;
    // The middles are at 4.5 and 13.5 px, so 5 is already past the first character and 14 past the
    // second.
    EXPECT_EQ(OffsetAtX(wide, 5, glyphWidths), 2);
    EXPECT_EQ(OffsetAtX(wide, 14, glyphWidths), 5);
    EXPECT_EQ(OffsetAtX("", 14, glyphWidths), 0);
}

// Each case sets up a fresh editor, runs its steps and compares the whole state, including the
// clipboard, so that a refused copy or cut is also seen to leave the old clipboard text in place.
TEST(GlimraElTextInputEditingTest, EditingTable) {
    TFakeClipboard clipboard;
    ClipboardScope scope(&clipboard);
    const std::string euro = kEuro;
    const struct TCase {
        const char* name;
        // The limit applies after the selection is removed, and text that does not fit is cut off.
        // With "abcde", 1 to 3 selected and a limit of 5, three characters remain, so "XY" of
        // "XYZ" fits and the result is "aXYde". Two euro signs with a limit of 3 have room for one
        // more, although they already take 6 bytes.
        TSetup setup;
        // Pasted line breaks become one space each in a single-line editor, a CR LF pair included,
        // and stay line feeds in a text area.
        std::string clipboardText;
        // There is one level of undo. After typing "c" and "d" into "ab", one Ctrl+Z returns to
        // "abc". A second Ctrl+Z in a row finds nothing stored and is reported as not handled.
        std::vector<TStep> steps;
        // Says whether the editor used the last key, not whether anything changed: Backspace at
        // the start and Up on the first line are handled without effect. Copy or cut in a
        // password, or without a selection, is not handled. Ctrl+Alt with a letter is no shortcut,
        // as AltGr sends the same pair to type characters, but with an arrow key it still moves by
        // words.
        bool handled;
        std::string value;
        // Up and Down keep the distance in pixels and not the column. In "WW\nabcdef" the caret at
        // 2 is 24 px along, which on the second line is after four letters: 3 + 4 = 7. A shorter
        // line gives its end. Word moves in a password go straight to the start or the end, so
        // they do not show where its words lie.
        int32_t caret;
        // The anchor stays where the selection began and the end follows the caret, so the end may
        // be the smaller one: Shift+Left over the euro sign gives 4 and 1. Ctrl+A is different, as
        // it selects 0 to 3 and leaves the caret at 1.
        int32_t selAnchor, selEnd;
        std::string clipboardAfter;
    } cases[] = {
        // clang-format off
        {"backspace after a 3-byte character", {"a" + euro + "b", 4}, "", {key(kKeyBack)}, true, "ab", 1, -1, -1, ""},
        {"delete before a 3-byte character", {"a" + euro + "b", 1}, "", {key(kKeyDelete)}, true, "ab", 1, -1, -1, ""},
        {"backspace at the start", {"ab", 0}, "", {key(kKeyBack)}, true, "ab", 0, -1, -1, ""},
        {"typing over a selection at MaxLength", {"abcde", 3, 1, 3, false, false, false, 5}, "", {type("XYZ")}, false, "aXYde", 3, -1, -1, ""},
        {"typing at MaxLength without a selection", {"abcde", 5, -1, -1, false, false, false, 5}, "", {type("X")}, false, "abcde", 5, -1, -1, ""},
        {"MaxLength counts code points", {euro + euro, 6, -1, -1, false, false, false, 3}, "", {type(euro + euro)}, false, euro + euro + euro, 9, -1, -1, ""},
        {"a pasted line break in an input", {"", 0}, "one\ntwo", {key('V', kCtrl)}, true, "one two", 7, -1, -1, "one\ntwo"},
        {"a pasted CR LF in an input", {"", 0}, "one\r\ntwo", {key('V', kCtrl)}, true, "one two", 7, -1, -1, "one\r\ntwo"},
        {"a pasted line break in a text area", {"", 0, -1, -1, true}, "one\ntwo", {key('V', kCtrl)}, true, "one\ntwo", 7, -1, -1, "one\ntwo"},
        {"paste refused when read-only", {"ab", 1, -1, -1, false, false, true}, "x", {key('V', kCtrl)}, false, "ab", 1, -1, -1, "x"},
        {"copy without a selection", {"abc", 1}, "kept", {key('C', kCtrl)}, false, "abc", 1, -1, -1, "kept"},
        {"copy in a password", {"abc", 1, 0, 2, false, true}, "kept", {key('C', kCtrl)}, false, "abc", 1, 0, 2, "kept"},
        {"copy of a selection", {"abc", 2, 0, 2}, "", {key('C', kCtrl)}, true, "abc", 2, 0, 2, "ab"},
        {"cut when read-only", {"abc", 2, 0, 2, false, false, true}, "kept", {key('X', kCtrl)}, false, "abc", 2, 0, 2, "kept"},
        {"cut in a password", {"abc", 2, 0, 2, false, true}, "kept", {key('X', kCtrl)}, false, "abc", 2, 0, 2, "kept"},
        {"cut without a selection", {"abc", 2}, "kept", {key('X', kCtrl)}, false, "abc", 2, -1, -1, "kept"},
        {"cut of a backwards selection", {"abcd", 1, 3, 1}, "", {key('X', kCtrl)}, true, "ad", 1, -1, -1, "bc"},
        {"undo once", {"ab", 2}, "", {type("c"), type("d"), key('Z', kCtrl)}, true, "abc", 3, -1, -1, ""},
        {"undo twice", {"ab", 2}, "", {type("c"), key('Z', kCtrl), key('Z', kCtrl)}, false, "ab", 2, -1, -1, ""},
        {"Ctrl+Left in a password", {"two words", 9, -1, -1, false, true}, "", {key(kKeyLeft, kCtrl)}, true, "two words", 0, -1, -1, ""},
        {"Ctrl+Right in a password", {"two words", 1, -1, -1, false, true}, "", {key(kKeyRight, kCtrl)}, true, "two words", 9, -1, -1, ""},
        {"Ctrl+Left over separators and a word", {"one, two", 8}, "", {key(kKeyLeft, kCtrl)}, true, "one, two", 5, -1, -1, ""},
        {"Ctrl+Left twice", {"one, two", 8}, "", {key(kKeyLeft, kCtrl), key(kKeyLeft, kCtrl)}, true, "one, two", 0, -1, -1, ""},
        {"Ctrl+Right over a word and separators", {"one, two", 0}, "", {key(kKeyRight, kCtrl)}, true, "one, two", 5, -1, -1, ""},
        {"AltGr+Left still moves by words", {"one two", 7}, "", {key(kKeyLeft, kCtrl | kAlt)}, true, "one two", 4, -1, -1, ""},
        {"Shift+Left selects a code point", {"a" + euro, 4}, "", {key(kKeyLeft, kShift)}, true, "a" + euro, 1, 4, 1, ""},
        {"Shift+Home then Shift+End keeps the anchor", {"abc", 1}, "", {key(kKeyHome, kShift), key(kKeyEnd, kShift)}, true, "abc", 3, 1, 3, ""},
        {"Left drops the selection", {"abc", 3, 0, 3}, "", {key(kKeyLeft)}, true, "abc", 2, -1, -1, ""},
        {"Ctrl+A selects all, the caret stays", {"abc", 1}, "", {key('A', kCtrl)}, true, "abc", 1, 0, 3, ""},
        {"Ctrl+Alt+A is not select-all", {"abc", 1}, "", {key('A', kCtrl | kAlt)}, false, "abc", 1, -1, -1, ""},
        {"Ctrl+Alt+V is no paste", {"abc", 1}, "x", {key('V', kCtrl | kAlt)}, false, "abc", 1, -1, -1, "x"},
        {"an unknown key", {"abc", 1}, "", {key(113)}, false, "abc", 1, -1, -1, ""},
        {"typing into a read-only editor", {"ab", 1, -1, -1, false, false, true}, "", {type("x")}, false, "ab", 1, -1, -1, ""},
        {"Home and End in an input ignore line breaks", {"ab", 1}, "", {key(kKeyEnd)}, true, "ab", 2, -1, -1, ""},
        {"Enter in a text area", {"ab", 1, -1, -1, true}, "", {key(kKeyReturn)}, true, "a\nb", 2, -1, -1, ""},
        {"Enter in a read-only text area", {"ab", 1, -1, -1, true, false, true}, "", {key(kKeyReturn)}, false, "ab", 1, -1, -1, ""},
        {"Ctrl+End in a read-only text area", {"a\nbc\nd", 0, -1, -1, true, false, true}, "", {key(kKeyEnd, kCtrl)}, true, "a\nbc\nd", 6, -1, -1, ""},
        {"End in a text area stops at the line feed", {"a\nbc\nd", 2, -1, -1, true}, "", {key(kKeyEnd)}, true, "a\nbc\nd", 4, -1, -1, ""},
        {"Home in a text area goes to the line start", {"a\nbc\nd", 4, -1, -1, true}, "", {key(kKeyHome, kShift)}, true, "a\nbc\nd", 2, 4, 2, ""},
        {"Shift+Ctrl+Home in a text area", {"a\nbc", 3, -1, -1, true}, "", {key(kKeyHome, kCtrl | kShift)}, true, "a\nbc", 0, 3, 0, ""},
        {"Down keeps the pixel x, not the column", {"WW\nabcdef", 2, -1, -1, true}, "", {key(kKeyDown)}, true, "WW\nabcdef", 7, -1, -1, ""},
        {"Up keeps the pixel x", {"abcdef\nWW", 9, -1, -1, true}, "", {key(kKeyUp, kShift)}, true, "abcdef\nWW", 4, 9, 4, ""},
        {"Up on the first line", {"ab\ncd", 1, -1, -1, true}, "", {key(kKeyUp)}, true, "ab\ncd", 1, -1, -1, ""},
        {"Down on the last line", {"ab\ncd", 4, -1, -1, true}, "", {key(kKeyDown)}, true, "ab\ncd", 4, -1, -1, ""},
        {"Down to a shorter line", {"abcdef\nab", 5, -1, -1, true}, "", {key(kKeyDown)}, true, "abcdef\nab", 9, -1, -1, ""},
        // clang-format on
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTestEditor editor;
        prepare(editor, c.setup);
        // The clipboard is shared by all the cases, so each one has to start it afresh.
        clipboard.Text = c.clipboardText;
        EXPECT_EQ(run(editor, c.steps), c.handled);
        EXPECT_EQ(editor.Value, c.value);
        EXPECT_EQ(editor.Caret, c.caret);
        EXPECT_EQ(editor.SelAnchor, c.selAnchor);
        EXPECT_EQ(editor.SelEnd, c.selEnd);
        EXPECT_EQ(clipboard.Text, c.clipboardAfter);
    }
}

// Undo restores the text and the caret as they were before the cut, but not the selection.
TEST(GlimraElTextInputEditingTest, CutCanBeUndone) {
    TFakeClipboard clipboard;
    ClipboardScope scope(&clipboard);
    TTestEditor editor;
    prepare(editor, {"hello world", 11, 5, 11});
    EXPECT_TRUE(editor.HandleEditKey('X', kCtrl));
    EXPECT_EQ(editor.Value, "hello");
    EXPECT_EQ(clipboard.Text, " world");
    EXPECT_TRUE(editor.HandleEditKey('Z', kCtrl));
    EXPECT_EQ(editor.Value, "hello world");
    EXPECT_EQ(editor.Caret, 11);
    EXPECT_FALSE(editor.HasSelection());
}

// A disabled editor refuses even caret moves and select-all, which a read-only editor still
// allows.
TEST(GlimraElTextInputEditingTest, ADisabledEditorTakesNothing) {
    TFakeClipboard clipboard;
    ClipboardScope scope(&clipboard);
    clipboard.Text = "x";
    for (const TStep& step : {key(kKeyBack), key(kKeyLeft), key('V', kCtrl), key('A', kCtrl),
                              key(kKeyReturn), type("y")}) {
        SCOPED_TRACE(step.Key);
        TTestEditor editor;
        // Enter inserts a line feed only in a text area, so that step alone gets a multi-line
        // editor. In a single-line one the check would prove little.
        prepare(editor, {"ab", 1, -1, -1, step.Key == kKeyReturn});
        editor.Disabled = true;
        EXPECT_FALSE(run(editor, {step}));
        EXPECT_EQ(editor.Value, "ab");
        EXPECT_EQ(editor.Caret, 1);
        EXPECT_EQ(editor.SelAnchor, -1);
    }
}

// The caret keeps its number where it can. If the new value is shorter it moves to the end, as
// with 4 in "a\nbc", which becomes "abc" with the caret at 3. If it lands inside a character it
// moves on to that character's end.
TEST(GlimraElTextInputEditingTest, NormalizeValueMovesTheCaretOntoABoundary) {
    const std::string euro = kEuro;
    const struct {
        std::string value;
        bool multiLine;
        int32_t caret;
        std::string normalised;
        int32_t caretAfter;
    } cases[] = {
        {"a\r\nb", false, 0, "ab", 0},         {"a\r\nb\rc", true, 2, "a\nb\nc", 2},
        {"a" + euro, false, 2, "a" + euro, 4}, // inside the euro sign: to its end
        {"abc", false, 40, "abc", 3},          {"a\nbc", false, 4, "abc", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TTestEditor editor;
        editor.Value = c.value;
        editor.IsMultiLine = c.multiLine;
        editor.Caret = c.caret;
        // Selection and undo are filled in beforehand so that the checks can see them cleared.
        // Both refer to the value as it was before the call.
        editor.SelAnchor = 0;
        editor.SelEnd = 1;
        editor.HasUndo = true;
        editor.NormalizeValue();
        EXPECT_EQ(editor.Value, c.normalised);
        EXPECT_EQ(editor.Caret, c.caretAfter);
        EXPECT_FALSE(editor.HasSelection());
        EXPECT_FALSE(editor.HasUndo);
        EXPECT_TRUE(editor.ScrollPending);
    }
}

// The word is the one around the caret or, failing that, the one that ends there: in "one two" the
// caret at 3 stands before the space and still selects 0 to 3. With a separator on both sides
// nothing is selected and no word drag begins. A password is selected as a whole.
TEST(GlimraElTextInputEditingTest, DoubleClickSelectsTheWordAtOrBeforeTheCaret) {
    const struct {
        const char* name;
        const char* value;
        int32_t caret;
        bool password;
        bool selected;
        int32_t start, end;
    } cases[] = {
        {"inside a word", "one two", 5, false, true, 4, 7},
        {"on the space after a word", "one two", 3, false, true, 0, 3},
        {"at the end after a word", "one two", 7, false, true, 4, 7},
        {"between two spaces", "one  two", 4, false, false, -1, -1},
        {"at the start before a space", " one", 0, false, false, -1, -1},
        {"a password selects everything", "one two", 1, true, true, 0, 7},
        {"an empty value", "", 0, false, false, -1, -1},
        {"non-ASCII letters belong to words", "\xC3\xA9t\xC3\xA9 x", 2, false, true, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTestEditor editor;
        prepare(editor, {c.value, c.caret, -1, -1, false, c.password});
        EXPECT_EQ(editor.SelectWordForDrag(), c.selected);
        EXPECT_EQ(editor.WordDrag, c.selected);
        EXPECT_EQ(editor.SelAnchor, c.start);
        EXPECT_EQ(editor.SelEnd, c.end);
        // The caret follows to the end of the selection, so later typing or moving starts from
        // there.
        if (c.selected) {
            EXPECT_EQ(editor.Caret, c.end);
        }
    }
}

// A press alone sets the anchor and leaves the end at -1, and a drag back to the press point
// reports no movement and changes nothing.
TEST(GlimraElTextInputEditingTest, DragsExtendByCharactersOrWords) {
    // "alpha beta gamma": words [0,5) [6,10) [11,16).
    const struct {
        const char* name;
        // In a word drag the word first selected stays covered, whichever way the mouse goes.
        // Starting from "beta", a drag to 12 selects 6 to 16. A drag to 1 moves the anchor to the
        // far side of "beta", at 10, and ends at 0. Offset 5 is the space after "alpha" and counts
        // as that word.
        bool wordDrag;
        int32_t to;
        bool moved;
        int32_t anchor, end;
    } cases[] = {
        {"a plain drag", false, 9, true, 2, 9},
        {"a plain drag to the press point", false, 2, false, 2, -1},
        {"a word drag forwards", true, 12, true, 6, 16},
        {"a word drag backwards", true, 1, true, 10, 0},
        {"a word drag into the same word", true, 7, true, 6, 10},
        {"a word drag onto a separator run", true, 5, true, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTestEditor editor;
        prepare(editor, {"alpha beta gamma", 0});
        if (c.wordDrag) {
            // Stands for a double click: the press places the caret inside "beta", then the word
            // around it is selected and remembered for the drag.
            editor.BeginPress(8);
            ASSERT_TRUE(editor.SelectWordForDrag());
        } else {
            editor.BeginPress(2);
        }
        EXPECT_EQ(editor.DragTo(c.to), c.moved);
        EXPECT_EQ(editor.SelAnchor, c.anchor);
        EXPECT_EQ(editor.SelEnd, c.end);
        if (c.moved) {
            EXPECT_EQ(editor.Caret, c.end);
        }
    }
}

TEST(GlimraElTextInputEditingTest, AnEditEndsTheWordDrag) {
    // The word offsets belong to the old value: after an edit a drag must not reuse them.
    const std::string euro = kEuro;
    for (const TStep& edit : {type(euro), key(kKeyBack), key('Z', kCtrl)}) {
        SCOPED_TRACE(edit.Key);
        TTestEditor editor;
        prepare(editor, {"ab cd" + euro + euro, 2});
        // Gives the Ctrl+Z step something to undo and makes the value 12 bytes long, with the word
        // "cd€€" at 4 to 12.
        editor.InsertText("x");
        editor.BeginPress(5);
        ASSERT_TRUE(editor.SelectWordForDrag());
        // Each of the three edits leaves a value shorter than 12 bytes: 7 after typing over the
        // word, 4 after deleting it and 11 after the undo. The remembered end would then lie past
        // the end of the text.
        ASSERT_EQ(editor.WordEnd, 12);
        run(editor, {edit});
        // With the word drag over and no press since, this only moves the caret and selects
        // nothing.
        editor.DragTo(0);
        EXPECT_FALSE(editor.WordDrag);
        EXPECT_EQ(editor.SelAnchor, -1);
        EXPECT_EQ(editor.Caret, 0);
    }
}

TEST(GlimraElTextInputEditingTest, LinesSplitAtLineFeeds) {
    TTestEditor editor;
    // The line feeds are at 2 and 3, so the lines are 0 to 2, an empty one at 3, and 4 to 7.
    editor.Value = "ab\n\ncde";
    EXPECT_EQ(editor.LineCount(), 3);
    const struct {
        int32_t line, start, end;
        const char* text;
    } cases[] = {{-1, 0, 2, "ab"}, {0, 0, 2, "ab"}, {1, 3, 3, ""}, {2, 4, 7, "cde"}, {3, 7, 7, ""}};
    // A line's end is the position before its line feed, so GetLine returns text without it. A
    // negative line number is treated as the first line, and a number past the last line gives an
    // empty line at the end of the text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(editor.LineStart(c.line), c.start);
        EXPECT_EQ(editor.LineEnd(c.line), c.end);
        EXPECT_EQ(editor.GetLine(c.line), c.text);
    }
    const struct {
        int32_t caret, line, column;
    } carets[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 2, 0}, {6, 2, 2}};
    for (const auto& c : carets) {
        SCOPED_TRACE(c.caret);
        editor.Caret = c.caret;
        int32_t line = -1, column = -1;
        editor.GetCaretLineCol(line, column);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(column, c.column);
    }
}

namespace {

// Tells whether a position lies between two characters. The end of the text counts as one, and
// elsewhere the byte there must not be a UTF-8 continuation byte, which has 10 as its top bits.
// The range is checked first, because the position is then used as an index.
bool onBoundary(const std::string& text, int32_t pos) {
    if (pos < 0 || pos > int32_t(text.size()))
        return false;
    return pos == int32_t(text.size()) ||
           (static_cast<unsigned char>(text[size_t(pos)]) & 0xC0) != 0x80;
}

} // namespace

// Drives the editor through 300 sequences of 60 random steps and checks after each step what must
// hold whatever happened: offsets lie between characters, line breaks are normalised, the length
// limit is kept, and any change can be undone.
TEST(GlimraElTextInputEditingTest, RandomSequencesKeepTheInvariants) {
    TFakeClipboard clipboard;
    ClipboardScope scope(&clipboard);
    // Covers characters of one to four bytes, separators, each kind of line break and the empty
    // text, which must change nothing by itself.
    const std::vector<std::string> texts = {"a",  "Wx", "\xC3\xA9", kEuro,  "\xF0\x9F\x98\x80",
                                            " ",  ",",  "\n",       "\r\n", "ab cd",
                                            "\r", ""};
    const std::vector<uint16_t> keys = {kKeyBack,  kKeyDelete, kKeyEnd,  kKeyHome,   kKeyLeft,
                                        kKeyRight, kKeyUp,     kKeyDown, kKeyReturn, 'A',
                                        'C',       'V',        'X',      'Z'};
    // The seed is fixed, so a sequence that fails comes up again on the next run.
    std::mt19937 random(20261227);
    auto pick = [&](size_t n) { return size_t(random() % n); };
    for (int32_t sequence = 0; sequence < 300; ++sequence) {
        TTestEditor editor;
        // The remainders of 2, 7 and 3 have no common factor, so every mix of text area, password
        // and length limit occurs within 42 sequences. The limit lies between 0 and 11, so an
        // editor that can take no text at all is included.
        editor.IsMultiLine = sequence % 2 == 1;
        editor.IsPassword = sequence % 7 == 3;
        editor.MaxLength = sequence % 3 == 0 ? int32_t(pick(12)) : -1;
        for (int32_t stepIndex = 0; stepIndex < 60; ++stepIndex) {
            // The state before the step is copied here, because the checks after it compare the
            // new state with the old one.
            const std::string before = editor.Value;
            const int32_t caretBefore = editor.Caret;
            const bool hadUndo = editor.HasUndo;
            const std::string undoBefore = editor.UndoValue;
            const int32_t undoCaretBefore = editor.UndoCaret;
            int32_t lengthBefore = Utf8Length(before);
            bool undoStep = false;
            std::string what;
            // Two of the five numbers press a key, and one each types, pastes or uses the mouse.
            switch (pick(5)) {
            case 0:
            case 1: {
                uint16_t code = keys[pick(keys.size())];
                uint32_t shift = uint32_t(pick(8));
                // Repeats the rule for shortcuts, Ctrl without Alt, so that the checks below know
                // whether this step was an undo.
                undoStep = code == 'Z' && (shift & kCtrl) && !(shift & kAlt);
                what = "key " + std::to_string(code) + " shift " + std::to_string(shift);
                if (editor.IsMultiLine)
                    editor.HandleTextAreaKey(code, shift);
                else
                    editor.HandleEditKey(code, shift);
                break;
            }
            case 2: {
                // Joining two pieces gives more combinations than the list holds. A lone "\r"
                // followed by "\n", for example, forms a CR LF pair.
                std::string text = texts[pick(texts.size())] + texts[pick(texts.size())];
                what = "type " + text;
                editor.InsertText(text);
                break;
            }
            case 3: {
                clipboard.Text = texts[pick(texts.size())] + texts[pick(texts.size())];
                what = "paste " + clipboard.Text;
                editor.HandleEditKey('V', kCtrl);
                break;
            }
            default: {
                float x = float(pick(80));
                // The offset comes from a pixel position, as it would from a real mouse, and so
                // already lies between two characters of the current value.
                int32_t offset = OffsetAtX(editor.Value, x, glyphWidths);
                what = "mouse at " + std::to_string(offset);
                if (pick(2) == 0) {
                    editor.BeginPress(offset);
                    if (pick(3) == 0)
                        editor.SelectWordForDrag();
                } else {
                    // A drag can come without a press just before it, and even after an edit,
                    // which is when offsets left over from an older value would do harm.
                    editor.DragTo(offset);
                }
                break;
            }
            }
            // Placed after the step, when its description is known, to cover the checks below. It
            // shows the value the step started from.
            SCOPED_TRACE("sequence " + std::to_string(sequence) + " step " +
                         std::to_string(stepIndex) + ": " + what + " on \"" + before + "\"");
            const std::string& value = editor.Value;
            ASSERT_TRUE(onBoundary(value, editor.Caret)) << editor.Caret;
            // -1 stands for no selection and is not a position, so it is left out of the check.
            // The anchor and the end are tested apart because a press sets only the anchor.
            if (editor.SelAnchor != -1) {
                ASSERT_TRUE(onBoundary(value, editor.SelAnchor)) << editor.SelAnchor;
            }
            if (editor.SelEnd != -1) {
                ASSERT_TRUE(onBoundary(value, editor.SelEnd)) << editor.SelEnd;
            }
            ASSERT_EQ(value.find('\r'), std::string::npos);
            if (!editor.IsMultiLine) {
                ASSERT_EQ(value.find('\n'), std::string::npos);
            }
            // Looks only at steps that made the value longer, and counts code points as the limit
            // does.
            if (editor.MaxLength >= 0 && Utf8Length(value) > lengthBefore) {
                ASSERT_LE(Utf8Length(value), editor.MaxLength);
            }
            // An undo with something stored must bring back exactly that value and caret, and use
            // it up. An undo with nothing stored falls through to the next branch, which then has
            // nothing to check because the value stays the same.
            if (undoStep && hadUndo) {
                ASSERT_EQ(value, undoBefore);
                ASSERT_EQ(editor.Caret, undoCaretBefore);
                ASSERT_FALSE(editor.HasUndo);
            } else if (value != before) {
                // Any other step that changed the value must have stored the value and caret from
                // just before it. One paste, or typing over a selection, is thus a single undo
                // step.
                ASSERT_TRUE(editor.HasUndo);
                ASSERT_EQ(editor.UndoValue, before);
                ASSERT_EQ(editor.UndoCaret, caretBefore);
            }
        }
    }
}
