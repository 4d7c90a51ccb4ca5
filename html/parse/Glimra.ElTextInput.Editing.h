#pragma once
// The editing model of the engine's text editors: a UTF-8 value with a caret and a selection
// kept as byte offsets on code-point boundaries, edits from keys, typed text and the clipboard
// with one undo step, word moves and the press, drag and word-drag selection by offset. What
// needs the element (disabled state, text widths) comes through virtual hooks, so the model
// works alone as well as inside the editor elements.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The platform's text clipboard as the editors see it.
class TGlimraClipboard {
public:
    virtual ~TGlimraClipboard() = default;
    // The clipboard's text; empty when it holds none.
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;
};

namespace Glimra::ElTextInput {

// Key codes (Windows virtual keys) and shift bits the editors handle.
inline constexpr uint16_t kKeyBack = 8;
inline constexpr uint16_t kKeyReturn = 13;
inline constexpr uint16_t kKeyEnd = 35;
inline constexpr uint16_t kKeyHome = 36;
inline constexpr uint16_t kKeyLeft = 37;
inline constexpr uint16_t kKeyUp = 38;
inline constexpr uint16_t kKeyRight = 39;
inline constexpr uint16_t kKeyDown = 40;
inline constexpr uint16_t kKeyDelete = 46;
inline constexpr uint32_t kShift = 1;
inline constexpr uint32_t kAlt = 2;
inline constexpr uint32_t kCtrl = 4;

// The offset after the code point starting at pos (by its lead byte, capped at the length);
// the length for pos at or beyond it.
int32_t Utf8NextPos(std::string_view text, int32_t pos);
// The start of the code point before pos; 0 for pos below 1.
int32_t Utf8PrevPos(std::string_view text, int32_t pos);
int32_t Utf8Length(std::string_view text);
// True outside the text, for bytes up to 0x20 and for , . ! ? ; : " ' ( ) /.
bool IsWordSeparator(std::string_view text, int32_t pos);
// With a CR, or single-line with an LF: CR LF and CR become LF, and single-line every LF
// becomes the replacement. Otherwise the text as it is.
std::string NormalizeNewlines(std::string_view text, bool multiLine, std::string_view replacement);

using TTextWidth = std::function<float(std::string_view text)>;
// The code-point boundary nearest to x in a text measured by width; 0 for an empty text or
// x <= 0.
int32_t OffsetAtX(std::string_view text, float x, const TTextWidth& width);

// The clipboard the editors copy to and paste from; nullptr (the default) copies nothing and
// pastes nothing. Not owned; set at start-up on the GUI thread.
void SetClipboard(TGlimraClipboard* clipboard);
TGlimraClipboard* Clipboard();

} // namespace Glimra::ElTextInput

class TGlimraTextEditCore {
public:
    virtual ~TGlimraTextEditCore() = default;

    bool HasSelection() const { return SelAnchor >= 0 && SelEnd >= 0 && SelAnchor != SelEnd; }
    void ClearSelection() { SelAnchor = SelEnd = -1; }
    // The selected bytes; empty without a selection.
    std::string GetSelectedText() const;

    // Drops line breaks of a single-line value, brings the caret back onto a boundary inside
    // the value, clears the selection and the undo step.
    void NormalizeValue();
    void SaveUndo();
    // Typed or pasted text at the caret, replacing the selection; cut to MaxLength.
    void InsertText(std::string_view text);
    void DeleteSelection();
    // Delete (forward) or Backspace.
    void DeleteChar(bool forward);
    // False when there is no undo step.
    bool Undo();

    // direction < 0 left, otherwise right; extend keeps the selection anchor and moves its end.
    void MoveCaret(int32_t direction, bool extend);
    void MoveWord(int32_t direction, bool extend);
    void MoveHome(bool extend);
    void MoveEnd(bool extend);
    void SelectAllText();
    // Up (direction < 0) or Down to the offset at the same pixel x on the next line; nothing
    // on the first or last line or without text widths.
    void MoveVertical(int32_t direction, bool extend);

    // The word at or just before pos; false when there is none.
    bool WordBoundsAt(int32_t pos, int32_t& start, int32_t& end) const;
    void SelectWordAtCaret();

    // The single-line key table; false for keys it does not handle or when disabled.
    bool HandleEditKey(uint16_t key, uint32_t shift);
    // The multi-line keys (Enter, Ctrl+Home/End, line-wise Home/End, Up, Down), then the
    // single-line table.
    bool HandleTextAreaKey(uint16_t key, uint32_t shift);
    // A press at offset: caret there, selection cleared, anchor set for a drag.
    void BeginPress(int32_t offset);
    // A drag to offset (the word drag after a double click included); false when nothing moved.
    bool DragTo(int32_t offset);
    // A double click at the caret: the word is selected and later drags extend by words.
    bool SelectWordForDrag();

    // Lines are separated by single line feeds; a single-line value is one line.
    int32_t LineCount() const;
    int32_t LineStart(int32_t line) const;
    int32_t LineEnd(int32_t line) const;
    std::string GetLine(int32_t line) const;
    // Line index and byte column of the caret.
    void GetCaretLineCol(int32_t& line, int32_t& column) const;

    std::string Value;
    int32_t Caret = 0;
    int32_t SelAnchor = -1;
    int32_t SelEnd = -1;
    float ScrollX = 0;
    bool IsPassword = false;
    std::string Placeholder;
    bool ReadOnly = false;
    int32_t MaxLength = -1; // in code points; -1 unlimited
    bool IsMultiLine = false;
    float ScrollY = 0;
    bool ScrollPending = false;
    std::string UndoValue;
    int32_t UndoCaret = 0;
    bool HasUndo = false;
    bool WordDrag = false;
    int32_t WordStart = 0;
    int32_t WordEnd = 0;
    bool ThumbDrag = false;
    float ThumbGrab = 0;
    // Set by the first edit of the user; re-reading the attributes leaves the value alone then.
    bool dirtyValue = false;

protected:
    virtual bool isEditorDisabled() const { return false; }
    // Whether measureText gives real widths (the editor has a canvas to measure with).
    virtual bool canMeasure() const { return false; }
    virtual float measureText(std::string_view) const { return 0; }

private:
    int32_t length() const { return int32_t(Value.size()); }
    void moveCaretTo(int32_t offset, bool extend);
};
