/*
 * Turns a token stream into a tree of nodes and holds the machinery that the per-mode token rules
 * rely on. The run loop pulls a token, may drop it for depth, hands it to ProcessToken and repeats
 * while a rule asks for reprocessing. Three structures work together: the tree owns the nodes,
 * while the stack of open elements and the list of active formatting elements hold raw pointers.
 * Characters collect in a pending buffer that has to be flushed before a new node is inserted, or
 * the text would land after it. Misnested formatting is repaired by cloning elements and updating
 * both lists in step.
 */
#include "Glimra.HtmlTreeBuilder.h"

#include "AsciiCase.h"
#include "Glimra.HtmlTreeBuilder.Internal.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

using namespace Glimra::HtmlTreeBuilder;

namespace Glimra::HtmlTreeBuilder {

// Compares the name alone, without a namespace, so the HTML, MathML and SVG names share one set.
// adoptionRound uses it to find the block that a formatting element wrongly encloses. The lookup
// is case-sensitive and matches lowercase names.
bool isSpecialName(std::string_view name) {
    // Views are fine as keys here because string literals live as long as the program, and the
    // static set is built once, on the first call.
    static const std::unordered_set<std::string_view> names = {"address",
                                                               "applet",
                                                               "area",
                                                               "article",
                                                               "aside",
                                                               "base",
                                                               "basefont",
                                                               "bgsound",
                                                               "blockquote",
                                                               "body",
                                                               "br",
                                                               "button",
                                                               "caption",
                                                               "center",
                                                               "col",
                                                               "colgroup",
                                                               "dd",
                                                               "details",
                                                               "dir",
                                                               "div",
                                                               "dl",
                                                               "dt",
                                                               "embed",
                                                               "fieldset",
                                                               "figcaption",
                                                               "figure",
                                                               "footer",
                                                               "form",
                                                               "frame",
                                                               "frameset",
                                                               "h1",
                                                               "h2",
                                                               "h3",
                                                               "h4",
                                                               "h5",
                                                               "h6",
                                                               "head",
                                                               "header",
                                                               "hgroup",
                                                               "hr",
                                                               "html",
                                                               "iframe",
                                                               "img",
                                                               "input",
                                                               "keygen",
                                                               "li",
                                                               "link",
                                                               "listing",
                                                               "main",
                                                               "marquee",
                                                               "menu",
                                                               "meta",
                                                               "nav",
                                                               "noembed",
                                                               "noframes",
                                                               "noscript",
                                                               "object",
                                                               "ol",
                                                               "p",
                                                               "param",
                                                               "plaintext",
                                                               "pre",
                                                               "script",
                                                               "search",
                                                               "section",
                                                               "select",
                                                               "source",
                                                               "style",
                                                               "summary",
                                                               "table",
                                                               "tbody",
                                                               "td",
                                                               "template",
                                                               "textarea",
                                                               "tfoot",
                                                               "th",
                                                               "thead",
                                                               "title",
                                                               "tr",
                                                               "track",
                                                               "ul",
                                                               "wbr",
                                                               "xmp",
                                                               "mi",
                                                               "mo",
                                                               "mn",
                                                               "ms",
                                                               "mtext",
                                                               "annotation-xml",
                                                               "foreignobject",
                                                               "desc"};
    return names.count(name) != 0;
}

bool isFormattingName(std::string_view name) {
    return isOneOf(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small",
                          "strike", "strong", "tt", "u"});
}

bool isHeadingName(std::string_view name) {
    return isOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"});
}

// Returns the one sentinel shared by the whole process. Code that scans the formatting list
// recognises it by pointer, not by its name, so a second node with the same name would not act as
// a marker. It is owned here and must not be attached to a tree, which would claim ownership of it
// too.
PGlimraHtmlNode formattingMarker() {
    static const std::unique_ptr<TGlimraHtmlNode> marker = [] {
        auto node = TGlimraHtmlNode::Create(nkComment);
        node->Name = "#marker";
        return node;
    }();
    return marker.get();
}

} // namespace Glimra::HtmlTreeBuilder

namespace {

// Whether a node stops a scope walk: its name is a boundary and it lives in the namespace that
// name belongs to.
bool isDefaultBoundary(PGlimraHtmlNode node) {
    std::string_view name = node->Name;
    if (isOneOf(name, {"mi", "mo", "mn", "ms", "mtext", "annotation-xml"}))
        return node->Namespace == nsMathMl;
    if (isOneOf(name, {"foreignobject", "desc", "title"}))
        return node->Namespace == nsSvg;
    // A name such as "table" stops the walk only as an HTML element; the MathML and SVG names were
    // already settled by the two checks above.
    return node->Namespace == nsHtml && isOneOf(name, {"applet", "caption", "html", "table", "td",
                                                       "th", "marquee", "object", "template"});
}

// The case numbers are the integer values of Scope, which hasOneInScope passes in with a cast, so
// reordering that enum would silently change which elements end a walk.
bool isBoundary(PGlimraHtmlNode node, int scope) {
    switch (scope) {
    case 1: // button
        return isDefaultBoundary(node) || isHtml(node, "button");
    case 2: // list item
        return isDefaultBoundary(node) || isHtml(node, "ol") || isHtml(node, "ul");
    case 3: // table
        return isHtml(node, "html") || isHtml(node, "table") || isHtml(node, "template");
    case 4: // select
        // This scope is inverted: everything except optgroup and option is a boundary, so a walk
        // can pass through those two alone.
        return !(isHtml(node, "optgroup") || isHtml(node, "option"));
    default:
        return isDefaultBoundary(node);
    }
}

// Gives true for an empty string. The cast to uint8_t keeps bytes of 0x80 and above from turning
// into negative values where char is signed.
bool isAllSpace(std::string_view text) {
    for (char c : text)
        if (!isSpaceCodePoint(uint8_t(c)))
            return false;
    return true;
}

} // namespace

TGlimraTreeBuilder::TGlimraTreeBuilder(std::string_view text)
    : m_tokenizer(text), m_document(TGlimraHtmlNode::Create(nkDocument)) {}

std::unique_ptr<TGlimraHtmlNode> TGlimraTreeBuilder::Run() {
    return runLoop();
}

std::unique_ptr<TGlimraHtmlNode> TGlimraTreeBuilder::RunFragment(std::string_view contextName) {
    m_context = TGlimraHtmlNode::Create(nkElement);
    for (char c : contextName)
        m_context->Name.push_back(AsciiCase::lower(c));
    const std::string& name = m_context->Name;
    // The tokenizer state has to be chosen before the first token is read, because it decides
    // whether "<" in the text can start a tag. With the context "textarea", for example, "<b>"
    // comes through as characters.
    if (name == "title" || name == "textarea")
        m_tokenizer.SetState(tsRcdata);
    else if (isOneOf(name, {"style", "xmp", "iframe", "noembed", "noframes"}))
        m_tokenizer.SetState(tsRawtext);
    else if (name == "script")
        m_tokenizer.SetState(tsScriptData);
    else if (name == "plaintext")
        m_tokenizer.SetState(tsPlaintext);
    auto html = TGlimraHtmlNode::Create(nkElement);
    html->Name = "html";
    // The root goes straight onto the stack without a token, so the stack has its bottom entry
    // before any rule runs.
    m_open.push_back(m_document->AppendChild(std::move(html)));
    if (name == "template")
        m_templateModes.push_back(imInTemplate);
    // Reads the stack, the context and the template modes, so all three must be set up first. With
    // the context "template" it picks up the mode pushed just above.
    ResetInsertionMode();
    m_tokenizer.SetAllowCdata(false);
    auto result = runLoop();
    // Cleared only after the loop, since AdjustedCurrentNode and ResetInsertionMode consult the
    // context while tokens are being handled.
    m_context.reset();
    return result;
}

// Shared by Run and RunFragment. It gives the document away at the end, so a builder can be run
// once.
std::unique_ptr<TGlimraHtmlNode> TGlimraTreeBuilder::runLoop() {
    int endOfFileDispatches = 0;
    for (;;) {
        // When a rule has set m_reprocess, the same token stays in m_token and is dispatched
        // again, usually under a different insertion mode. The flag is cleared before dispatch so
        // that a rule has to ask anew each time.
        if (!m_reprocess)
            m_tokenizer.NextToken(m_token);
        m_reprocess = false;
        TGlimraToken& token = m_token;
        if ((token.Kind == tkStartTag || token.Kind == tkEndTag) && DropByDepthLimit(token))
            continue;
        // The flag lasts for one token whether or not that token is a newline. A tag dropped by
        // the depth filter never reaches this point and so leaves the flag set.
        if (m_skipNextNewline) {
            m_skipNextNewline = false;
            if (token.Kind == tkCharacter && token.CodePoint == '\n' && token.Data == "\n")
                continue;
        }
        ProcessToken(token);
        // Must follow every dispatched token and precede the next read: whether "<![CDATA[" opens
        // a section depends on the current element being outside the HTML namespace, and the rule
        // may just have pushed or popped one.
        PGlimraHtmlNode adjusted = AdjustedCurrentNode();
        m_tokenizer.SetAllowCdata(adjusted && adjusted->Namespace != nsHtml);
        // End of file may be reprocessed as modes unwind, for instance to close open templates.
        // The counter guarantees that the loop ends even if rules keep asking for another pass.
        if (token.Kind == tkEndOfFile) {
            ++endOfFileDispatches;
            if (!m_reprocess || endOfFileDispatches >= kMaxEndOfFileDispatches)
                break;
        }
    }
    m_reprocess = false;
    // Has to run before the stack is cleared, because the flush compares its target with the
    // current node and may search the stack for a table.
    FlushPendingText();
    m_open.clear();
    return std::move(m_document);
}

// Bounds nesting. It returns true when the tag is to be ignored, and remembers the names of
// dropped start tags so that their end tags do not close real elements of the same name further
// out.
bool TGlimraTreeBuilder::DropByDepthLimit(const TGlimraToken& token) {
    // Once the stack is below the limit again, the remembered names are stale: keeping them could
    // swallow an end tag meant for an element that was really opened.
    if (m_open.size() < kDepthLimit) {
        m_droppedNames.clear();
        return false;
    }
    if (token.Kind == tkStartTag) {
        // These elements take no element children, so they may still be inserted at the limit
        // without letting the nesting grow. The gap between kDepthLimit and kMaxOpenElements is
        // the room they use.
        if (m_open.size() < kMaxOpenElements &&
            isOneOf(token.Name,
                    {"area",  "base",   "basefont", "bgsound", "br",       "col",      "embed",
                     "hr",    "img",    "image",    "input",   "keygen",   "link",     "meta",
                     "param", "source", "track",    "wbr",     "style",    "script",   "textarea",
                     "title", "xmp",    "iframe",   "noembed", "noframes", "plaintext"}))
            return false;
        if (m_droppedNames.size() < kMaxDroppedNames)
            m_droppedNames.push_back(token.Name);
        return true;
    }
    // Matches the innermost dropped tag and forgets everything dropped inside it. With div, span
    // and b remembered, "</span>" is found at position 1, the list shrinks to div alone and the
    // end tag is ignored. An end tag without a match goes on to the normal rules.
    for (size_t i = m_droppedNames.size(); i > 0; --i) {
        if (m_droppedNames[i - 1] == token.Name) {
            m_droppedNames.resize(i - 1);
            return true;
        }
    }
    return false;
}

// Stack of open elements

PGlimraHtmlNode TGlimraTreeBuilder::AdjustedCurrentNode() const {
    // In a fragment parse the html root at the bottom merely represents the context, so while it
    // is the sole open element the context answers instead.
    if (m_context && m_open.size() == 1)
        return m_context.get();
    return CurrentNode();
}

// Pops the matching element as well. If there is no match the whole stack is emptied, so the name
// should be known to be open, as CloseCell ensures.
void TGlimraTreeBuilder::PopUntilNamed(std::string_view name) {
    while (!m_open.empty()) {
        PGlimraHtmlNode node = m_open.back();
        m_open.pop_back();
        if (isHtml(node, name))
            return;
    }
}

// Unlike PopUntilNamed, this leaves the matching element on the stack as the new current node.
void TGlimraTreeBuilder::PopUntilOneOf(std::initializer_list<std::string_view> names) {
    while (!m_open.empty()) {
        PGlimraHtmlNode node = m_open.back();
        if (node->Namespace == nsHtml && isOneOf(node->Name, names))
            return;
        m_open.pop_back();
    }
}

bool TGlimraTreeBuilder::StackHasElement(std::string_view name) const {
    for (PGlimraHtmlNode node : m_open)
        if (isHtml(node, name))
            return true;
    return false;
}

bool TGlimraTreeBuilder::HasElementInScope(std::string_view name, Scope scope) const {
    return hasOneInScope({name}, scope);
}

// Walks from the innermost element outwards. The names are tested before the boundary, so an
// element that is itself a boundary can still be found: asking for "table" in table scope succeeds
// at the nearest table and does not see past it.
bool TGlimraTreeBuilder::hasOneInScope(std::initializer_list<std::string_view> names,
                                       Scope scope) const {
    for (size_t i = m_open.size(); i > 0; --i) {
        PGlimraHtmlNode node = m_open[i - 1];
        if (node->Namespace == nsHtml && isOneOf(node->Name, names))
            return true;
        if (isBoundary(node, int(scope)))
            return false;
    }
    return false;
}

// Pops elements whose end tag may be omitted and stops at the first other element or at the name
// in except. An empty stack ends the loop because there is no current node.
void TGlimraTreeBuilder::GenerateImpliedEndTags(std::string_view except) {
    while (PGlimraHtmlNode node = CurrentNode()) {
        if (!isOneOf(node->Name,
                     {"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc"}) ||
            node->Name == except)
            return;
        PopCurrentNode();
    }
}

// Searches from the top, where recently opened elements sit, and returns -1 when the node is not
// open.
ptrdiff_t TGlimraTreeBuilder::stackIndexOf(PGlimraHtmlNode node) const {
    for (size_t i = m_open.size(); i > 0; --i)
        if (m_open[i - 1] == node)
            return ptrdiff_t(i - 1);
    return -1;
}

void TGlimraTreeBuilder::removeFromStack(PGlimraHtmlNode node) {
    ptrdiff_t index = stackIndexOf(node);
    if (index >= 0)
        m_open.erase(m_open.begin() + index);
}

// Insertion

bool TGlimraTreeBuilder::fosterParentingApplies() const {
    PGlimraHtmlNode node = CurrentNode();
    return m_fosterParenting && node &&
           isOneOf(node->Name, {"table", "tbody", "tfoot", "thead", "tr"});
}

// Finds where content that is not allowed directly in a table should go. For the stack html, body,
// table, tr the result is parent body and before table, which places the content just ahead of the
// table. The stack must not be empty.
void TGlimraTreeBuilder::FosterParentLocation(PGlimraHtmlNode& parent,
                                              PGlimraHtmlNode& before) const {
    ptrdiff_t table = -1, templ = -1;
    for (size_t i = m_open.size(); i > 0 && (table < 0 || templ < 0); --i) {
        PGlimraHtmlNode node = m_open[i - 1];
        if (table < 0 && node->Name == "table")
            table = ptrdiff_t(i - 1);
        if (templ < 0 && node->Name == "template")
            templ = ptrdiff_t(i - 1);
    }
    before = nullptr;
    // A template opened inside the table, or with no table open, receives the content itself, so
    // nothing escapes from the template.
    if (templ >= 0 && (table < 0 || templ > table)) {
        parent = m_open[size_t(templ)];
    } else if (table < 0) {
        parent = m_open.front();
    } else if (PGlimraHtmlNode tableNode = m_open[size_t(table)]; tableNode->Parent) {
        parent = tableNode->Parent;
        before = tableNode;
    } else {
        // The table is open but detached from the tree, so there is no sibling position to use.
        // The element below it on the stack takes the content instead, which requires the table
        // not to be the bottom entry.
        parent = m_open[size_t(table) - 1];
    }
}

PGlimraHtmlNode TGlimraTreeBuilder::InsertElementForToken(const TGlimraToken& token,
                                                          TGlimraHtmlNamespace ns) {
    // Earlier text has to enter the tree before the element, or it would end up after it.
    FlushPendingText();
    auto element = TGlimraHtmlNode::Create(nkElement);
    element->Name = token.Name;
    element->Namespace = ns;
    element->Attributes = token.Attributes;
    PGlimraHtmlNode inserted;
    if (fosterParentingApplies()) {
        PGlimraHtmlNode parent, before;
        FosterParentLocation(parent, before);
        inserted = parent->InsertBefore(std::move(element), before);
    } else {
        PGlimraHtmlNode parent = CurrentNode() ? CurrentNode() : m_document.get();
        inserted = parent->AppendChild(std::move(element));
    }
    // The tree owns the element; the stack keeps just the pointer that the insertion returned.
    m_open.push_back(inserted);
    assert(m_open.size() <= kMaxOpenElements && "the depth filter keeps the stack bounded");
    return inserted;
}

// Builds an element without source markup by way of a token with no attributes, so fostering and
// the text flush apply as they do for a real tag.
PGlimraHtmlNode TGlimraTreeBuilder::InsertElementByName(std::string_view name,
                                                        TGlimraHtmlNamespace ns) {
    TGlimraToken token;
    token.Kind = tkStartTag;
    token.Name = name;
    return InsertElementForToken(token, ns);
}

// A null parent means the current node, or the document while nothing is open. A given parent lets
// a caller place the comment elsewhere.
void TGlimraTreeBuilder::InsertComment(const std::string& text, PGlimraHtmlNode parent) {
    FlushPendingText();
    auto comment = TGlimraHtmlNode::Create(nkComment);
    comment->Data = text;
    if (!parent)
        parent = CurrentNode() ? CurrentNode() : m_document.get();
    parent->AppendChild(std::move(comment));
}

void TGlimraTreeBuilder::InsertCharacter(const TGlimraToken& token) {
    AppendPendingText(token.Data);
}

// Text belongs to the node that was current when it arrived: a rule that pops elements while
// handling a character must not carry earlier text along to the new current node.
void TGlimraTreeBuilder::AppendPendingText(std::string_view text) {
    PGlimraHtmlNode target = m_open.empty() ? m_document.get() : CurrentNode();
    // The target is fixed when the buffer goes from empty to filled. Runs for the same node keep
    // growing one buffer, while a change of node writes out the old run first.
    if (!m_pendingText.empty() && target != m_pendingTarget)
        FlushPendingText();
    if (m_pendingText.empty())
        m_pendingTarget = target;
    m_pendingText.append(text);
}

// Writes the buffered run to its target as one node, or joins it to text already there so that
// adjacent text nodes do not pile up.
void TGlimraTreeBuilder::FlushPendingText() {
    if (m_pendingText.empty())
        return;
    PGlimraHtmlNode parent = m_pendingTarget;
    PGlimraHtmlNode before = nullptr;
    // The target may have been popped since the text arrived. Fostering is considered only while
    // it is still the current node, because the check looks at the current node's name.
    if (parent == CurrentNode() && fosterParentingApplies())
        FosterParentLocation(parent, before);
    // Joining is possible only when the text goes at the end of the parent. Text placed before a
    // table gets a node of its own.
    if (!before && !parent->Children.empty()) {
        TGlimraHtmlNode& last = *parent->Children.back();
        if (last.Kind == nkText || last.Kind == nkWhitespace) {
            last.Data.append(m_pendingText);
            // A whitespace node turns into text once anything else joins it: " " followed by "a"
            // becomes the text " a". The reverse does not happen, so text that gains trailing
            // spaces stays text.
            if (last.Kind == nkWhitespace && !isAllSpace(m_pendingText))
                last.Kind = nkText;
            m_pendingText.clear();
            return;
        }
    }
    auto node = TGlimraHtmlNode::Create(isAllSpace(m_pendingText) ? nkWhitespace : nkText);
    node->Data = std::move(m_pendingText);
    // A moved-from string has an unspecified value, and an empty buffer is what tells the other
    // methods that nothing is pending.
    m_pendingText.clear();
    parent->InsertBefore(std::move(node), before);
}

// Active formatting elements

ptrdiff_t TGlimraTreeBuilder::formattingIndexOf(PGlimraHtmlNode node) const {
    for (size_t i = m_formatting.size(); i > 0; --i)
        if (m_formatting[i - 1] == node)
            return ptrdiff_t(i - 1);
    return -1;
}

// A marker fences off the entries before it: reconstruction, duplicate counting and the adoption
// search all stop there. At the size cap the oldest entry gives way.
void TGlimraTreeBuilder::PushMarker() {
    if (m_formatting.size() >= kMaxFormattingEntries)
        m_formatting.erase(m_formatting.begin());
    m_formatting.push_back(formattingMarker());
}

// Ignores attribute order. Since the counts are equal, looking in one direction is enough as long
// as no element repeats an attribute name.
static bool sameAttributes(const TGlimraHtmlNode& a, const TGlimraHtmlNode& b) {
    if (a.Attributes.size() != b.Attributes.size())
        return false;
    for (const auto& attribute : a.Attributes) {
        bool found = false;
        for (const auto& other : b.Attributes)
            if (other.Name == attribute.Name && other.Value == attribute.Value) {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

// Keeps at most three identical entries after the last marker. On a fourth plain "<b>", same
// reaches 3 and earliest, updated on each match while walking back, names the oldest, which is
// removed before the new one is added. The removed element itself stays in the tree and on the
// stack.
void TGlimraTreeBuilder::PushFormattingElement(PGlimraHtmlNode element) {
    int same = 0;
    ptrdiff_t earliest = -1;
    for (size_t i = m_formatting.size(); i > 0; --i) {
        PGlimraHtmlNode entry = m_formatting[i - 1];
        if (entry == formattingMarker())
            break;
        if (entry->Name == element->Name && entry->Namespace == element->Namespace &&
            sameAttributes(*entry, *element)) {
            ++same;
            earliest = ptrdiff_t(i - 1);
        }
    }
    if (same >= 3)
        m_formatting.erase(m_formatting.begin() + earliest);
    if (m_formatting.size() >= kMaxFormattingEntries)
        m_formatting.erase(m_formatting.begin());
    m_formatting.push_back(element);
}

// Reopens formatting elements that were closed by their surroundings rather than by their own end
// tag. With marker, b, i in the list and neither b nor i open, first moves back from 2 to 1, then
// a copy of b is opened and a copy of i inside it. Needs at least one open element.
void TGlimraTreeBuilder::ReconstructFormattingElements() {
    if (m_formatting.empty())
        return;
    auto settled = [&](PGlimraHtmlNode entry) {
        return entry == formattingMarker() || stackIndexOf(entry) >= 0;
    };
    // If the newest entry is a marker or still open, there is nothing to reopen, which makes the
    // common case cheap.
    if (settled(m_formatting.back()))
        return;
    size_t first = m_formatting.size() - 1;
    while (first > 0 && !settled(m_formatting[first - 1]))
        --first;
    // Goes from oldest to newest so that the copies nest in their original order. Reaching the
    // depth limit ends the loop early and leaves the remaining entries pointing at their old
    // elements.
    for (size_t i = first; i < m_formatting.size() && m_open.size() < kDepthLimit; ++i) {
        std::unique_ptr<TGlimraHtmlNode> copy = m_formatting[i]->CloneShallow();
        FlushPendingText();
        PGlimraHtmlNode inserted = CurrentNode()->AppendChild(std::move(copy));
        m_open.push_back(inserted);
        // The entry must follow the copy; otherwise the next call would find the old, closed
        // element and open yet another one.
        m_formatting[i] = inserted;
    }
}

// Removes the marker too, so the entries from before it become active again. Without a marker the
// list ends up empty.
void TGlimraTreeBuilder::ClearFormattingToLastMarker() {
    while (!m_formatting.empty()) {
        PGlimraHtmlNode entry = m_formatting.back();
        m_formatting.pop_back();
        if (entry == formattingMarker())
            return;
    }
}

// Handles an end tag such as "</b>" whose element may be wrongly nested with blocks. Each round
// moves the formatting one block further in, and the cap bounds the work for deeply nested input.
void TGlimraTreeBuilder::AdoptionAgency(const std::string& subject) {
    PGlimraHtmlNode current = CurrentNode();
    // The current node has the right name but is no longer in the formatting list, so closing it
    // is all that is needed.
    if (current && current->Name == subject && formattingIndexOf(current) < 0) {
        PopCurrentNode();
        return;
    }
    for (int round = 0; round < kMaxAdoptionIterations; ++round)
        if (!adoptionRound(subject))
            return;
}

// Returns true when the tree was rearranged and another round should follow, false when the end
// tag is dealt with or must be ignored. For the stack html, body, b, p and the subject b, the
// first round leaves html, body, p and a new b; the second finds no block above that b, closes it
// and stops.
bool TGlimraTreeBuilder::adoptionRound(const std::string& subject) {
    ptrdiff_t formattingIndex = -1;
    for (size_t i = m_formatting.size(); i > 0; --i) {
        PGlimraHtmlNode entry = m_formatting[i - 1];
        if (entry == formattingMarker())
            break;
        if (entry->Name == subject) {
            formattingIndex = ptrdiff_t(i - 1);
            break;
        }
    }
    if (formattingIndex < 0)
        return false;
    PGlimraHtmlNode formattingElement = m_formatting[size_t(formattingIndex)];
    ptrdiff_t stackIndex = stackIndexOf(formattingElement);
    // The entry outlived its open element. It is removed so that it cannot be reopened later.
    if (stackIndex < 0) {
        m_formatting.erase(m_formatting.begin() + formattingIndex);
        return false;
    }
    if (!HasElementInScope(subject))
        return false;
    // Despite the name, this is the special element nearest to the formatting element on the
    // stack: the loop goes upwards and stops at the first hit.
    PGlimraHtmlNode furthestBlock = nullptr;
    for (size_t i = size_t(stackIndex) + 1; i < m_open.size() && !furthestBlock; ++i)
        if (isSpecialName(m_open[i]->Name))
            furthestBlock = m_open[i];
    if (!furthestBlock) {
        // Nothing special is nested inside, so a plain close is enough: the formatting element and
        // everything above it leave the stack.
        m_open.resize(size_t(stackIndex));
        m_formatting.erase(m_formatting.begin() + formattingIndex);
        return false;
    }
    // Needs an entry below the formatting element, which holds as long as the root stays at the
    // bottom of the stack.
    PGlimraHtmlNode commonAncestor = m_open[size_t(stackIndex) - 1];
    // The bookmark is the place in the formatting list where the replacement will go. Each removal
    // of an earlier entry has to lower it by one. With b, i in the list and p inside both, "</b>"
    // moves it to 2 after i is copied, then to 1 once b is removed, giving i, b.
    ptrdiff_t bookmark = formattingIndex;
    reparentAboveFormattingElement(formattingElement, furthestBlock, commonAncestor, bookmark);

    std::unique_ptr<TGlimraHtmlNode> copy = formattingElement->CloneShallow();
    // The children move before the copy is attached, since otherwise the copy would be one of the
    // children it takes over.
    copy->TakeChildren(furthestBlock);
    PGlimraHtmlNode newElement = furthestBlock->AppendChild(std::move(copy));
    ptrdiff_t oldIndex = formattingIndexOf(formattingElement);
    if (oldIndex >= 0) {
        m_formatting.erase(m_formatting.begin() + oldIndex);
        if (oldIndex < bookmark)
            --bookmark;
    }
    bookmark = std::clamp<ptrdiff_t>(bookmark, 0, ptrdiff_t(m_formatting.size()));
    m_formatting.insert(m_formatting.begin() + bookmark, newElement);
    removeFromStack(formattingElement);
    // The replacement sits inside the block, so it belongs directly above it on the stack.
    ptrdiff_t blockIndex = stackIndexOf(furthestBlock);
    if (blockIndex >= 0)
        m_open.insert(m_open.begin() + blockIndex + 1, newElement);
    else
        m_open.push_back(newElement);
    return true;
}

// The inner loop: walks down from the furthest block to the formatting element, dropping or
// copying the formatting elements between them and chaining the copies around the furthest
// block; the top of the chain goes into the common ancestor.
void TGlimraTreeBuilder::reparentAboveFormattingElement(PGlimraHtmlNode formattingElement,
                                                        PGlimraHtmlNode furthestBlock,
                                                        PGlimraHtmlNode commonAncestor,
                                                        ptrdiff_t& bookmark) {
    PGlimraHtmlNode last = furthestBlock;
    std::unique_ptr<TGlimraHtmlNode> detachedLast; // owns last while it is out of the tree
    ptrdiff_t nodeIndex = stackIndexOf(furthestBlock);
    // Counts every element visited, including those that are dropped, so the limit tested below
    // depends on distance from the block and not on the number of copies.
    for (int inner = 1;; ++inner) {
        // Removing a node from the stack leaves the one below it at nodeIndex - 1.
        PGlimraHtmlNode node = m_open[size_t(--nodeIndex)];
        if (node == formattingElement)
            break;
        ptrdiff_t nodeFormatting = formattingIndexOf(node);
        // From the fourth visited element on, formatting entries are discarded instead of copied,
        // which keeps the number of clones per round small.
        if (inner > 3 && nodeFormatting >= 0) {
            m_formatting.erase(m_formatting.begin() + nodeFormatting);
            if (nodeFormatting < bookmark)
                --bookmark;
            nodeFormatting = -1;
        }
        if (nodeFormatting < 0) {
            m_open.erase(m_open.begin() + nodeIndex);
            continue;
        }
        std::unique_ptr<TGlimraHtmlNode> copy = node->CloneShallow();
        // Both lists switch to the copy, because the original stays behind in the tree with the
        // content it already has and must not receive more.
        m_formatting[size_t(nodeFormatting)] = copy.get();
        m_open[size_t(nodeIndex)] = copy.get();
        // A copy from an earlier step is still owned by detachedLast and is handed over. On the
        // first copy, last is the furthest block, which the tree owns, so it is moved by pointer.
        if (detachedLast)
            copy->AppendChild(std::move(detachedLast));
        else
            copy->AppendChild(last);
        // Only the copy that directly wraps the block sets the bookmark, so the replacement ends
        // up right after the innermost formatting entry.
        if (last == furthestBlock)
            bookmark = nodeFormatting + 1;
        // The pointer is taken before ownership moves on; the node's address does not change with
        // the transfer.
        last = copy.get();
        detachedLast = std::move(copy);
    }
    // Without any copies the furthest block itself moves under the common ancestor, out of the
    // formatting element.
    if (detachedLast)
        commonAncestor->AppendChild(std::move(detachedLast));
    else
        commonAncestor->AppendChild(last);
}

// The first step closes elements such as li or option inside the paragraph and stops at p; the
// second pops the p and anything still above it.
void TGlimraTreeBuilder::ClosePElement() {
    GenerateImpliedEndTags("p");
    PopUntilNamed("p");
}

// Does nothing, and leaves the mode alone, when no cell is in table scope. A cell outside a nested
// table is not seen, because that table ends the search.
void TGlimraTreeBuilder::CloseCell() {
    std::string_view cell;
    if (HasElementInScope("td", Scope::Table))
        cell = "td";
    else if (HasElementInScope("th", Scope::Table))
        cell = "th";
    else
        return;
    GenerateImpliedEndTags();
    PopUntilNamed(cell);
    ClearFormattingToLastMarker();
    m_mode = imInRow;
}

// Derives the mode from the stack after elements were removed out of the usual order. It goes from
// the innermost element outwards and the first name that determines a mode wins. At the bottom
// entry a fragment parse looks at the context instead of the root.
void TGlimraTreeBuilder::ResetInsertionMode() {
    for (size_t i = m_open.size(); i > 0; --i) {
        bool last = i == 1;
        PGlimraHtmlNode node = last && m_context ? m_context.get() : m_open[i - 1];
        if (node->Namespace != nsHtml)
            continue;
        const std::string& name = node->Name;
        if (name == "select") {
            if (!last) {
                // A select within a table needs its own mode, so that table tags can close it. For
                // html, body, table, tr, td, select the walk reaches table and picks
                // imInSelectInTable; a template in between hides the table.
                for (size_t j = i - 1; j > 0; --j) {
                    PGlimraHtmlNode ancestor = m_open[j - 1];
                    if (isHtml(ancestor, "template"))
                        break;
                    if (isHtml(ancestor, "table")) {
                        m_mode = imInSelectInTable;
                        return;
                    }
                }
            }
            m_mode = imInSelect;
            return;
        }
        // A cell that is merely the fragment context does not count, as there is no real cell on
        // the stack to close. Parsing in the context "td" therefore falls through to imInBody, and
        // the same holds for "head" below.
        if ((name == "td" || name == "th") && !last) {
            m_mode = imInCell;
            return;
        }
        if (name == "tr") {
            m_mode = imInRow;
            return;
        }
        if (isOneOf(name, {"tbody", "thead", "tfoot"})) {
            m_mode = imInTableBody;
            return;
        }
        if (name == "caption") {
            m_mode = imInCaption;
            return;
        }
        if (name == "colgroup") {
            m_mode = imInColumnGroup;
            return;
        }
        if (name == "table") {
            m_mode = imInTable;
            return;
        }
        if (name == "template") {
            // Templates nest, and the newest entry holds the mode for the content of the innermost
            // one.
            m_mode = m_templateModes.empty() ? imInTemplate : m_templateModes.back();
            return;
        }
        if (name == "head" && !last) {
            m_mode = imInHead;
            return;
        }
        if (name == "body") {
            m_mode = imInBody;
            return;
        }
        if (name == "frameset") {
            m_mode = imInFrameset;
            return;
        }
        if (name == "html") {
            // Whether a head element has been recorded tells on which side of the head the parse
            // stands.
            m_mode = m_head ? imAfterHead : imBeforeHead;
            return;
        }
        if (last)
            break;
    }
    // Reached when no name decided the mode, for example in a fragment whose context is "div".
    m_mode = imInBody;
}
