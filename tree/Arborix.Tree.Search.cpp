// Incremental search by typing, and the clean-up when the focus goes or a modal state ends.
#include "Arborix.Tree.h"

namespace {

// Byte length of the last code point of a UTF-8 text (0 for an empty one).
size_t lastCodePointLength(const std::string& text) {
    // Steps back over UTF-8 continuation bytes (binary 10xxxxxx) up to and including the lead
    // byte. For the bytes 61 C3 A9 it counts A9 and C3 and returns 2.
    size_t length = 0;
    for (size_t i = text.size(); i > 0; --i) {
        ++length;
        if ((uint8_t(text[i - 1]) & 0xC0) != 0x80)
            break;
    }
    return length;
}

// Encodes one code point in one to four bytes, six bits to each continuation byte. E9 becomes C3
// A9: the upper bits 3 go into the lead byte, the lower 29 into the second. Expects a valid code
// point.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

constexpr char32_t backspace = 8;

} // namespace

void TCustomArborixTree::KeyChar(char32_t charCode) {
    // A character counts just once after the pending state was set; clearing the state first keeps
    // the next one from being taken without a new request.
    if (!TreeStates().Contains(tsIncrementalSearchPending))
        return;
    ChangeTreeStates({}, {tsIncrementalSearchPending});
    SearchIncrementally(charCode);
}

// The text and the last hit belong together: a new search must begin with neither the old
// characters nor the old node.
void TCustomArborixTree::forgetSearch() {
    m_searchBuffer.clear();
    m_lastSearchHit = nullptr;
}

// Where the walk continues after running off an end. It must pick from the same set of nodes as
// searchStep, or the walk might never meet its start node again.
PArborixNode TCustomArborixTree::searchWrapTarget(bool backward) {
    switch (IncrementalSearch()) {
    case isInitializedOnly:
        return backward ? GetLastQuiet() : GetFirstQuiet();
    case isVisibleOnly:
        return backward ? GetLastVisible() : GetFirstVisible();
    default:
        return backward ? GetLast() : GetFirst();
    }
}

PArborixNode TCustomArborixTree::searchStep(PArborixNode node, bool backward) {
    switch (IncrementalSearch()) {
    case isInitializedOnly:
        return backward ? GetPreviousQuiet(node) : GetNextQuiet(node);
    case isVisibleOnly:
        return backward ? GetPreviousVisible(node) : GetNextVisible(node);
    default:
        return backward ? GetPrevious(node) : GetNext(node);
    }
}

// Adds a character to the search text, or takes one off with backspace, and selects the next
// matching node. The timer is stopped during the search and set again at the end, so the typing
// pause counts from the last key. A charCode of 0 just renews the timer.
void TCustomArborixTree::SearchIncrementally(char32_t charCode) {
    if (HandleAllocated())
        Host()->KillTimer(SearchTimer);
    if (IncrementalSearch() == isNone)
        return;
    if (charCode != 0) {
        ChangeTreeStates({tsIncrementalSearching}, {});
        const bool isBackspace = charCode == backspace;
        if (!isBackspace || !m_searchBuffer.empty()) {
            PArborixNode start = nullptr;
            if (IncrementalSearchStart == ssLastHit)
                start = m_lastSearchHit;
            else if (IncrementalSearchStart == ssFocusedNode)
                start = FocusedNode();
            // A start node outside the set being walked would never come round again, and the loop
            // below relies on that to end. Such a node is dropped and the search begins at an end
            // of the tree.
            if (start && IncrementalSearch() == isInitializedOnly &&
                !start->NodeStates.Contains(vsInitialized))
                start = nullptr;
            if (start && IncrementalSearch() == isVisibleOnly &&
                (!FullyShown(start) || (start->NodeStates.Contains(vsFiltered) &&
                                        !TreeOptions.PaintOptions.Contains(toShowFilteredNodes))))
                start = nullptr;
            bool backward = IncrementalSearchDirection == sdBackward;
            // Backspace walks the other way, back towards earlier hits.
            if (isBackspace)
                backward = !backward;

            const std::string typed = isBackspace ? std::string() : utf8(charCode);
            const bool oneCharacter = !m_searchBuffer.empty() &&
                                      lastCodePointLength(m_searchBuffer) == m_searchBuffer.size();
            // Typing the same single character again means the next node with it: with a in the
            // buffer, a second a looks for a again, unless the start node matches aa, in which
            // case the text grows.
            const bool repeat =
                !isBackspace && oneCharacter && m_searchBuffer == typed &&
                (!start || CompareIncrementalSearch(start, m_searchBuffer + typed) != 0);
            std::string text;
            if (repeat)
                text = m_searchBuffer;
            else if (isBackspace)
                text = m_searchBuffer.substr(0, m_searchBuffer.size() -
                                                    lastCodePointLength(m_searchBuffer));
            else
                text = m_searchBuffer + typed;

            PArborixNode run = start;
            bool wrapped = false;
            if (!start) {
                run = searchWrapTarget(backward);
                wrapped = true;
            } else if (m_searchBuffer.empty() || isBackspace || repeat) {
                run = searchStep(start, backward);
                if (!run) {
                    run = searchWrapTarget(backward);
                    wrapped = true;
                }
            }
            PArborixNode found = nullptr;
            PArborixNode last = nullptr;
            while (run) {
                last = run;
                if (CompareIncrementalSearch(run, text) == 0) {
                    found = run;
                    break;
                }
                PArborixNode next = searchStep(run, backward);
                if (!next) {
                    // Without a start node the walk ends at the end; a second wrap would loop.
                    if (!start || wrapped)
                        break;
                    next = searchWrapTarget(backward);
                    wrapped = true;
                }
                // Back at the start: every candidate has been tried. Recording it as last lets the
                // check below see whether the start node itself matches.
                if (next == start) {
                    last = start;
                    break;
                }
                run = next;
            }
            // The buffer takes the new text on a hit alone; a character that leads nowhere is not
            // kept, and the user can go on from the last match.
            if (found) {
                ClearSelection();
                m_searchBuffer = text;
                m_lastSearchHit = found;
                SetFocusedNode(found);
                SetSelected(found, true);
            } else if (last && CompareIncrementalSearch(last, text) != 0 && Host()) {
                Host()->Beep();
            }
        }
    }
    // When this runs out, OtherTimerTick ends the search and the next character begins a new text.
    if (HandleAllocated())
        Host()->SetTimer(SearchTimer, IncrementalSearchTimeout);
}

void TCustomArborixTree::FocusGained() {
    // With nothing selected and the unfocused look switched by this option, gaining the focus
    // needs no repaint.
    if (SelectedNodeCount() == 0 && TreeOptions.PaintOptions.Contains(toGhostedIfUnfocused))
        return;
    Invalidate();
}

// Ends whatever depends on keyboard or mouse input: hint, timers, search text, pressed buttons,
// node height tracking and auto-scroll.
void TCustomArborixTree::FocusLost() {
    if (TreeStates().Contains(tsHint))
        CancelHint();
    if (HandleAllocated()) {
        Host()->KillTimer(ExpandTimer);
        Host()->KillTimer(ScrollTimer);
        Host()->KillTimer(SearchTimer);
    }
    forgetSearch();
    // The scroll states are cleared along with their timer; ArmAutoScroll would otherwise believe
    // it was still running and not start it again.
    ChangeTreeStates({}, {tsNodeHeightTracking, tsNodeHeightTrackPending, tsIncrementalSearching,
                          tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown, tsScrolling,
                          tsScrollPending});
    // A selection changes its look throughout the tree; without one, just the focused row needs
    // painting.
    if (SelectedNodeCount() > 0 || !TreeOptions.PaintOptions.Contains(toGhostedIfUnfocused))
        Invalidate();
    else if (FocusedNode())
        InvalidateRow(FocusedNode());
}

// Drops a rubber band, pending or under way, together with the search. Nothing is repainted here.
void TCustomArborixTree::CancelMode() {
    if (HandleAllocated()) {
        Host()->KillTimer(ExpandTimer);
        Host()->KillTimer(ScrollTimer);
        Host()->KillTimer(SearchTimer);
    }
    forgetSearch();
    ChangeTreeStates({},
                     {tsClearPending, tsDrawSelPending, tsDrawSelecting, tsIncrementalSearching});
}
