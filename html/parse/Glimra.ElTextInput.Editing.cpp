/*
 * Implements text editing on byte offsets into a UTF-8 string. The free functions find code-point
 * boundaries, classify separators, normalise line breaks and turn a pixel position into an offset;
 * the edit core builds its caret moves, edits and line lookups on them. Keys enter through
 * HandleTextAreaKey or HandleEditKey and end in an edit or in moveCaretTo, while the mouse path
 * runs from BeginPress through DragTo, with SelectWordForDrag between them for a double click.
 * User edits call SaveUndo before they touch Value, because the single undo step is a copy of the
 * value and caret at that moment. Offsets passed in from outside must already lie on code-point
 * boundaries, since the press and drag methods only clamp them to the length.
 */
#include "Glimra.ElTextInput.Editing.h"

#include <algorithm>
#include <cmath>

namespace Glimra::ElTextInput {

namespace {
TGlimraClipboard* g_clipboard = nullptr;

// UTF-8 continuation bytes have the form 10xxxxxx, so masking the top two bits recognises them.
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

int32_t Utf8NextPos(std::string_view text, int32_t pos) {
    int32_t size = int32_t(text.size());
    if (pos >= size)
        return size;
    if (pos < 0)
        return 0;
    unsigned char lead = static_cast<unsigned char>(text[size_t(pos)]);
    // The lead byte alone gives the length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four. The
    // bytes that follow are not checked, and the cap keeps a sequence cut off at the end from
    // stepping past the text.
    int32_t step = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead >= 0xF0 ? 4 : 3;
    return std::min(pos + step, size);
}

int32_t Utf8PrevPos(std::string_view text, int32_t pos) {
    if (pos < 1)
        return 0;
    // A position beyond the end is pulled back first. In "aé" (3 bytes) position 3 looks at byte
    // 2, a continuation byte, and steps back to 1, where é starts.
    pos = std::min(pos, int32_t(text.size())) - 1;
    while (pos > 0 && isContinuation(static_cast<unsigned char>(text[size_t(pos)])))
        --pos;
    return pos;
}

int32_t Utf8Length(std::string_view text) {
    int32_t count = 0;
    for (int32_t pos = 0; pos < int32_t(text.size()); pos = Utf8NextPos(text, pos))
        ++count;
    return count;
}

// Positions outside the text count as separators, which lets word scans treat both ends like a
// gap. Bytes from 0x80 up are not separators, so a scan by single bytes never stops inside a
// multi-byte character.
bool IsWordSeparator(std::string_view text, int32_t pos) {
    if (pos < 0 || pos >= int32_t(text.size()))
        return true;
    unsigned char c = static_cast<unsigned char>(text[size_t(pos)]);
    if (c <= 0x20)
        return true;
    return std::string_view(",.!?;:\"'()/").find(char(c)) != std::string_view::npos;
}

std::string NormalizeNewlines(std::string_view text, bool multiLine, std::string_view replacement) {
    bool hasCr = text.find('\r') != std::string_view::npos;
    // Nothing to convert, so the text is copied as it is.
    if (!hasCr && (multiLine || text.find('\n') == std::string_view::npos))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // Skips the LF of a CR LF pair so that the pair yields one break: single-line, "a",
            // CR, LF, "b" with a space as replacement gives "a b".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            c = '\n';
        }
        if (c == '\n' && !multiLine)
            out += replacement;
        else
            out += c;
    }
    return out;
}

// Binary search over prefix widths, which relies on longer prefixes not being narrower. lo and hi
// stay on code-point boundaries, and the prefix up to lo is never wider than x. With "abcd" at 10
// pixels a letter and x = 26, the probes at 2 (20) and 3 (30) leave lo 2 and hi 3; 30 is nearer,
// so the result is 3.
int32_t OffsetAtX(std::string_view text, float x, const TTextWidth& width) {
    // Written as a negation so that a NaN also gives 0.
    if (text.empty() || !(x > 0))
        return 0;
    int32_t lo = 0, hi = int32_t(text.size());
    float wLo = 0, wHi = width(text);
    for (;;) {
        // The middle may fall inside a character and is moved back to its start. If that gives no
        // progress past lo, the next boundary is tried; once this reaches hi, the two are
        // neighbours and the search ends.
        int32_t probe = (lo + hi) / 2;
        while (probe > 0 && isContinuation(static_cast<unsigned char>(text[size_t(probe)])))
            --probe;
        if (probe <= lo)
            probe = Utf8NextPos(text, lo);
        if (probe >= hi)
            break;
        float w = width(text.substr(0, size_t(probe)));
        if (w <= x) {
            lo = probe;
            wLo = w;
        } else {
            hi = probe;
            wHi = w;
        }
    }
    // A tie goes to the left boundary.
    return std::fabs(x - wLo) <= std::fabs(x - wHi) ? lo : hi;
}

void SetClipboard(TGlimraClipboard* clipboard) {
    g_clipboard = clipboard;
}
TGlimraClipboard* Clipboard() {
    return g_clipboard;
}

} // namespace Glimra::ElTextInput

using namespace Glimra::ElTextInput;

std::string TGlimraTextEditCore::GetSelectedText() const {
    if (!HasSelection())
        return {};
    // The anchor lies after the end when the selection was made leftwards, so the two are ordered
    // first.
    int32_t from = std::min(SelAnchor, SelEnd), to = std::max(SelAnchor, SelEnd);
    return Value.substr(size_t(from), size_t(to - from));
}

void TGlimraTextEditCore::NormalizeValue() {
    Value = NormalizeNewlines(Value, IsMultiLine, "");
    if (Caret >= length())
        Caret = length();
    else if (Caret > 0)
        Caret = Utf8NextPos(Value, Utf8PrevPos(Value, Caret));
    else
        Caret = 0;
    ClearSelection();
    // The saved step belongs to the value from before this call.
    HasUndo = false;
    WordDrag = false;
    ScrollPending = true;
}

// Must run before the edit. It overwrites the previous step, so only the latest edit can be
// undone.
void TGlimraTextEditCore::SaveUndo() {
    UndoValue = Value;
    UndoCaret = Caret;
    HasUndo = true;
    dirtyValue = true;
    // The double-clicked word's offsets belong to the value before the edit.
    WordDrag = false;
}

void TGlimraTextEditCore::InsertText(std::string_view text) {
    if (ReadOnly || isEditorDisabled())
        return;
    // Here a line break in a single-line editor becomes a space, whereas NormalizeValue removes
    // it.
    std::string insertion = NormalizeNewlines(text, IsMultiLine, " ");
    // Without a selection, input that would change nothing returns before SaveUndo, so the
    // existing undo step survives. With a selection even an empty insertion goes on, because the
    // selection is still deleted.
    if (!HasSelection()) {
        if (insertion.empty())
            return;
        if (MaxLength >= 0 && Utf8Length(Value) >= MaxLength)
            return;
    }
    SaveUndo();
    DeleteSelection();
    ScrollPending = true;
    if (MaxLength >= 0) {
        // Counted after the selection is gone, so its characters make room. With MaxLength 5,
        // "abcde" and "cd" selected, typing "xyz" leaves room for 2 and gives "abxye".
        int32_t room = MaxLength - Utf8Length(Value);
        // Reached when the value is still at or over the limit after the deletion; the deletion
        // stands.
        if (room < 1)
            return;
        int32_t cut = 0;
        // Advances by whole code points, so the cut never splits a character.
        for (int32_t taken = 0; taken < room && cut < int32_t(insertion.size()); ++taken)
            cut = Utf8NextPos(insertion, cut);
        insertion.resize(size_t(cut));
    }
    Value.insert(size_t(Caret), insertion);
    Caret += int32_t(insertion.size());
    // BeginPress leaves an anchor behind even when no drag follows; left in place, it would become
    // the start of the next Shift selection.
    ClearSelection();
}

// Takes no undo step itself; callers save one first.
void TGlimraTextEditCore::DeleteSelection() {
    if (!HasSelection())
        return;
    int32_t from = std::min(SelAnchor, SelEnd), to = std::max(SelAnchor, SelEnd);
    Value.erase(size_t(from), size_t(to - from));
    Caret = from;
    ClearSelection();
    ScrollPending = true;
}

void TGlimraTextEditCore::DeleteChar(bool forward) {
    if (ReadOnly || isEditorDisabled())
        return;
    // At the edge of the value there is nothing to delete, and returning here keeps the undo step.
    if (!HasSelection() && (forward ? Caret >= length() : Caret <= 0))
        return;
    SaveUndo();
    if (HasSelection()) {
        DeleteSelection();
    } else if (forward) {
        int32_t next = Utf8NextPos(Value, Caret);
        Value.erase(size_t(Caret), size_t(next - Caret));
    } else {
        int32_t prev = Utf8PrevPos(Value, Caret);
        Value.erase(size_t(prev), size_t(Caret - prev));
        Caret = prev;
    }
    ClearSelection();
    ScrollPending = true;
}

// The step is used up: a second call returns false until another edit saves one, and there is no
// redo.
bool TGlimraTextEditCore::Undo() {
    if (!HasUndo)
        return false;
    Value = UndoValue;
    Caret = UndoCaret;
    HasUndo = false;
    WordDrag = false;
    ClearSelection();
    ScrollPending = true;
    return true;
}

void TGlimraTextEditCore::moveCaretTo(int32_t offset, bool extend) {
    if (extend) {
        // The anchor is taken from the caret before it moves, and only if none is set. Extending
        // right twice from 3 gives anchor 3 with ends 4 and 5; moving back to 3 makes the
        // selection empty but keeps the anchor.
        if (SelAnchor < 0)
            SelAnchor = Caret;
        SelEnd = offset;
    } else {
        ClearSelection();
    }
    Caret = offset;
    ScrollPending = true;
}

void TGlimraTextEditCore::MoveCaret(int32_t direction, bool extend) {
    moveCaretTo(direction < 0 ? Utf8PrevPos(Value, Caret) : Utf8NextPos(Value, Caret), extend);
}

void TGlimraTextEditCore::MoveWord(int32_t direction, bool extend) {
    int32_t pos = Caret;
    // Jumps to either end, so the move shows nothing about where words lie in a password.
    if (IsPassword) {
        pos = direction < 0 ? 0 : length();
    } else if (direction < 0) {
        // Left skips separators and then the word, so it stops at a word's start: in "foo, bar" it
        // goes from 5 to 0.
        while (pos > 0 && IsWordSeparator(Value, pos - 1))
            --pos;
        while (pos > 0 && !IsWordSeparator(Value, pos - 1))
            --pos;
    } else {
        // Right skips the rest of the word and then the separators, stopping at the next word's
        // start: in "foo, bar" it goes from 0 to 5.
        while (pos < length() && !IsWordSeparator(Value, pos))
            ++pos;
        while (pos < length() && IsWordSeparator(Value, pos))
            ++pos;
    }
    moveCaretTo(pos, extend);
}

void TGlimraTextEditCore::MoveHome(bool extend) {
    int32_t line = 0, column = 0;
    if (IsMultiLine)
        GetCaretLineCol(line, column);
    // The column is in bytes, so subtracting it from the caret gives the start of the line.
    moveCaretTo(IsMultiLine ? Caret - column : 0, extend);
}

void TGlimraTextEditCore::MoveEnd(bool extend) {
    int32_t line = 0, column = 0;
    if (IsMultiLine)
        GetCaretLineCol(line, column);
    moveCaretTo(IsMultiLine ? LineEnd(line) : length(), extend);
}

// Leaves the caret alone and requests no scrolling. In an empty value both offsets are 0, which
// HasSelection reports as no selection.
void TGlimraTextEditCore::SelectAllText() {
    SelAnchor = 0;
    SelEnd = length();
}

void TGlimraTextEditCore::MoveVertical(int32_t direction, bool extend) {
    int32_t line = 0, column = 0;
    GetCaretLineCol(line, column);
    int32_t target = direction < 0 ? line - 1 : line + 1;
    if (target < 0 || target >= LineCount() || !canMeasure())
        return;
    // The pixel x comes from the current line's text up to the caret. OffsetAtX returns an offset
    // within the target line, so that line's start is added to it.
    float x = measureText(std::string_view(Value).substr(size_t(Caret - column), size_t(column)));
    auto width = [this](std::string_view text) { return measureText(text); };
    moveCaretTo(LineStart(target) + OffsetAtX(GetLine(target), x, width), extend);
}

bool TGlimraTextEditCore::WordBoundsAt(int32_t pos, int32_t& start, int32_t& end) const {
    if (Value.empty())
        return false;
    if (IsPassword) {
        start = 0;
        end = length();
        return true;
    }
    // A position on a separator, or at the end of the value, still finds the word that ends there:
    // in "foo bar" position 3 gives 0 to 3. Between two separators there is no word.
    if (IsWordSeparator(Value, pos)) {
        if (pos <= 0 || IsWordSeparator(Value, pos - 1))
            return false;
    }
    start = end = std::clamp(pos, 0, length());
    while (start > 0 && !IsWordSeparator(Value, start - 1))
        --start;
    while (end < length() && !IsWordSeparator(Value, end))
        ++end;
    return start != end;
}

void TGlimraTextEditCore::SelectWordAtCaret() {
    int32_t start = 0, end = 0;
    if (!WordBoundsAt(Caret, start, end))
        return;
    SelAnchor = start;
    SelEnd = end;
    Caret = end;
    ScrollPending = true;
}

bool TGlimraTextEditCore::HandleEditKey(uint16_t key, uint32_t shift) {
    if (isEditorDisabled())
        return false;
    bool extend = (shift & kShift) != 0;
    // AltGr arrives as Ctrl+Alt and may type a character, so the letter shortcuts need Ctrl
    // without Alt.
    bool ctrl = (shift & kCtrl) != 0 && (shift & kAlt) == 0;
    TGlimraClipboard* clipboard = Clipboard();
    switch (key) {
    case kKeyBack:
        DeleteChar(false);
        return true;
    case kKeyDelete:
        DeleteChar(true);
        return true;
    case kKeyEnd:
        MoveEnd(extend);
        return true;
    case kKeyHome:
        MoveHome(extend);
        return true;
    case kKeyLeft:
    case kKeyRight: {
        int32_t direction = key == kKeyLeft ? -1 : 1;
        // AltGr arrives as Ctrl+Alt; for the arrows only Ctrl counts.
        if (shift & kCtrl)
            MoveWord(direction, extend);
        else
            MoveCaret(direction, extend);
        return true;
    }
    case 'A':
        if (!ctrl)
            return false;
        SelectAllText();
        return true;
    case 'C':
        // Returning false leaves the key to the caller; the text of a password editor is never
        // copied.
        if (!ctrl || !HasSelection() || IsPassword)
            return false;
        if (clipboard)
            clipboard->SetText(GetSelectedText());
        return true;
    case 'V':
        if (!ctrl || ReadOnly)
            return false;
        if (clipboard)
            InsertText(clipboard->GetText());
        return true;
    case 'X':
        if (!ctrl || !HasSelection() || ReadOnly || IsPassword)
            return false;
        // Copied before the deletion, which also clears the selection.
        if (clipboard)
            clipboard->SetText(GetSelectedText());
        SaveUndo();
        DeleteSelection();
        return true;
    case 'Z':
        return ctrl && Undo();
    default:
        return false;
    }
}

// Handles the keys that depend on lines and passes the rest to HandleEditKey.
bool TGlimraTextEditCore::HandleTextAreaKey(uint16_t key, uint32_t shift) {
    bool extend = (shift & kShift) != 0;
    bool ctrl = (shift & kCtrl) != 0;
    switch (key) {
    case kKeyReturn:
        if (ReadOnly || isEditorDisabled())
            return false;
        // Goes through InsertText, so Enter replaces the selection, counts towards MaxLength and
        // can be undone.
        InsertText("\n");
        return true;
    case kKeyEnd:
        if (ctrl)
            moveCaretTo(length(), extend);
        else
            MoveEnd(extend);
        return true;
    case kKeyHome:
        if (ctrl)
            moveCaretTo(0, extend);
        else
            MoveHome(extend);
        return true;
    case kKeyUp:
    case kKeyDown:
        MoveVertical(key == kKeyUp ? -1 : 1, extend);
        return true;
    default:
        return HandleEditKey(key, shift);
    }
}

void TGlimraTextEditCore::BeginPress(int32_t offset) {
    WordDrag = false;
    ThumbDrag = false;
    Caret = std::clamp(offset, 0, length());
    ClearSelection();
    // Set after ClearSelection, which would reset it. SelEnd stays -1, so there is no selection
    // until DragTo supplies an end.
    SelAnchor = Caret;
    ScrollPending = true;
}

bool TGlimraTextEditCore::DragTo(int32_t offset) {
    int32_t newEnd = std::clamp(offset, 0, length());
    // Keeps the double-clicked word selected in both directions by anchoring at its far side. In
    // "one two three" with "two" (4 to 7) selected, dragging to 10 selects 4 to 13, and dragging
    // to 1 anchors at 7 and ends at 0.
    if (WordDrag) {
        int32_t start = 0, end = 0;
        if (WordBoundsAt(newEnd, start, end)) {
            bool after = newEnd >= WordStart;
            SelAnchor = after ? WordStart : WordEnd;
            newEnd = after ? end : start;
        } else {
            // Over a gap with no word the end follows the pointer itself.
            SelAnchor = newEnd >= WordStart ? WordStart : WordEnd;
        }
    } else if (newEnd == Caret) {
        return false;
    }
    SelEnd = Caret = newEnd;
    ScrollPending = true;
    return true;
}

bool TGlimraTextEditCore::SelectWordForDrag() {
    SelectWordAtCaret();
    if (HasSelection()) {
        WordDrag = true;
        // Stored apart from the selection, because DragTo rewrites SelAnchor and SelEnd while it
        // still needs the original word.
        WordStart = SelAnchor;
        WordEnd = SelEnd;
    }
    return HasSelection();
}

// A trailing line feed opens an empty last line: an empty value has one line, "a" with a line feed
// has two.
int32_t TGlimraTextEditCore::LineCount() const {
    return 1 + int32_t(std::count(Value.begin(), Value.end(), '\n'));
}

int32_t TGlimraTextEditCore::LineStart(int32_t line) const {
    if (line <= 0)
        return 0;
    size_t pos = 0;
    for (int32_t n = 0; n < line; ++n) {
        pos = Value.find('\n', pos);
        // Past the last line the result is the end of the value, so LineEnd and GetLine then yield
        // an empty line.
        if (pos == std::string::npos)
            return length();
        ++pos;
    }
    return int32_t(pos);
}

// The offset of the line feed itself, which is not part of the line.
int32_t TGlimraTextEditCore::LineEnd(int32_t line) const {
    int32_t start = LineStart(line);
    size_t end = Value.find('\n', size_t(start));
    return end == std::string::npos ? length() : int32_t(end);
}

std::string TGlimraTextEditCore::GetLine(int32_t line) const {
    int32_t start = LineStart(line);
    return Value.substr(size_t(start), size_t(LineEnd(line) - start));
}

void TGlimraTextEditCore::GetCaretLineCol(int32_t& line, int32_t& column) const {
    int32_t caret = std::clamp(Caret, 0, length());
    line = int32_t(std::count(Value.begin(), Value.begin() + caret, '\n'));
    size_t lastBreak = caret > 0 ? Value.rfind('\n', size_t(caret - 1)) : std::string::npos;
    column = lastBreak == std::string::npos ? caret : caret - int32_t(lastBreak) - 1;
}
