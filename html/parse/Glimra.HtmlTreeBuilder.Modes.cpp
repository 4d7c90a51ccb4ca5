// Token dispatch and the insertion modes other than "in body".

#include "Glimra.HtmlTreeBuilder.h"

#include "AsciiCase.h"
#include "Glimra.HtmlTreeBuilder.Internal.h"

using namespace Glimra::HtmlTreeBuilder;

namespace {
// Routes each token to the foreign rules or to the handler for m_mode, and implements the
// insertion modes from before-html to after-after-frameset. A handler consumes the token, drops
// it, lends it to another mode's handler without changing m_mode, or sets a new mode and asks
// through m_reprocess or reprocessIn for the same token to be handled again. The handlers share
// the open element stack, the head and form pointers, the template mode stack and m_savedMode,
// which raw text and table text use to find their way back.
bool isSpaceToken(const TGlimraToken& token) {
    return token.Kind == tkCharacter && isSpaceCodePoint(token.CodePoint);
}
bool isStart(const TGlimraToken& token, std::initializer_list<std::string_view> names) {
    return token.Kind == tkStartTag && isOneOf(token.Name, names);
}
bool isEnd(const TGlimraToken& token, std::initializer_list<std::string_view> names) {
    return token.Kind == tkEndTag && isOneOf(token.Name, names);
}
} // namespace

void TGlimraTreeBuilder::ProcessToken(TGlimraToken& token) {
    // Buffered text has to enter the tree before a tag or the end of the file changes the current
    // node, or it would land under the wrong parent.
    if (token.Kind != tkComment && token.Kind != tkCharacter)
        FlushPendingText();
    if (goesToForeignContent(token))
        ProcessForeignContent(token);
    else
        ProcessInMode(token);
}

// Calls the handler once for the current mode and does not loop: a handler that wants the token
// seen again leaves that request in m_reprocess.
void TGlimraTreeBuilder::ProcessInMode(TGlimraToken& token) {
    switch (m_mode) {
    case imInitial:
        return initialMode(token);
    case imBeforeHtml:
        return beforeHtml(token);
    case imBeforeHead:
        return beforeHead(token);
    case imInHead:
        return inHead(token);
    case imInHeadNoscript:
        return inHeadNoscript(token);
    case imAfterHead:
        return afterHead(token);
    case imInBody:
        return inBody(token);
    case imText:
        return text(token);
    case imInTable:
        return inTable(token);
    case imInTableText:
        return inTableText(token);
    case imInCaption:
        return inCaption(token);
    case imInColumnGroup:
        return inColumnGroup(token);
    case imInTableBody:
        return inTableBody(token);
    case imInRow:
        return inRow(token);
    case imInCell:
        return inCell(token);
    case imInSelect:
        return inSelect(token);
    case imInSelectInTable:
        return inSelectInTable(token);
    case imInTemplate:
        return inTemplate(token);
    case imAfterBody:
        return afterBody(token);
    case imInFrameset:
        return inFrameset(token);
    case imAfterFrameset:
        return afterFrameset(token);
    case imAfterAfterBody:
        return afterAfterBody(token);
    case imAfterAfterFrameset:
        return afterAfterFrameset(token);
    }
}

// Switches the tokenizer along with the tree builder, so that what follows is read as text and not
// as markup. The element stays open until text() pops it.
void TGlimraTreeBuilder::startRawText(TGlimraToken& token, TGlimraTokenizerState state) {
    InsertElementForToken(token, nsHtml);
    m_tokenizer.SetState(state);
    // Saves m_mode, not the mode whose handler is running. A style tag that after-head lends to
    // inHead therefore returns to after-head.
    m_savedMode = m_mode;
    m_mode = imText;
}

// Makes sure an html root exists. An end of file falls through like other content, so even empty
// input gets html here, then head and body from the modes that follow.
void TGlimraTreeBuilder::beforeHtml(TGlimraToken& token) {
    if (token.Kind == tkDoctype || isSpaceToken(token))
        return;
    if (token.Kind == tkComment)
        return InsertComment(token.Data, m_document.get());
    if (isStart(token, {"html"})) {
        InsertElementForToken(token, nsHtml);
        m_mode = imBeforeHead;
        return;
    }
    // End tags other than these four are dropped; head, body, html and br end tags create the
    // missing root and are then handled again.
    if (token.Kind == tkEndTag && !isOneOf(token.Name, {"head", "body", "html", "br"}))
        return;
    InsertElementByName("html");
    reprocessIn(imBeforeHead);
}

void TGlimraTreeBuilder::beforeHead(TGlimraToken& token) {
    if (token.Kind == tkDoctype || isSpaceToken(token))
        return;
    if (token.Kind == tkComment)
        return InsertComment(token.Data);
    // A second html start tag must not create another root, so the in-body rules deal with it
    // while the mode stays the same.
    if (isStart(token, {"html"}))
        return inBody(token);
    if (isStart(token, {"head"})) {
        m_head = InsertElementForToken(token, nsHtml);
        m_mode = imInHead;
        return;
    }
    if (token.Kind == tkEndTag && !isOneOf(token.Name, {"head", "body", "html", "br"}))
        return;
    // The head was left out, so one is made. m_head must be set on this path too, since after-head
    // needs it for late head content.
    m_head = InsertElementByName("head");
    reprocessIn(imInHead);
}

// Serves both a template end tag and the end of file inside a template. Without an open template
// it changes nothing, so the stacks stay in step.
void TGlimraTreeBuilder::endTemplate() {
    if (!StackHasElement("template"))
        return;
    PopUntilNamed("template");
    ClearFormattingToLastMarker();
    if (!m_templateModes.empty())
        m_templateModes.pop_back();
    // The reset has to come last: it picks the mode from what is still open, so the template and
    // its saved mode must be gone by then.
    ResetInsertionMode();
}

// Also called by other modes for tags they share with the head, so m_mode need not be imInHead
// here. The branches that change the mode set it outright, and the raw-text ones return to the
// caller's mode.
void TGlimraTreeBuilder::inHead(TGlimraToken& token) {
    if (isSpaceToken(token))
        return InsertCharacter(token);
    if (token.Kind == tkComment)
        return InsertComment(token.Data);
    if (token.Kind == tkDoctype)
        return;
    if (token.Kind == tkStartTag) {
        const std::string& name = token.Name;
        if (name == "html")
            return inBody(token);
        if (isOneOf(name, {"base", "basefont", "bgsound", "link", "meta"}))
            return insertAndPop(token);
        if (name == "title")
            return startRawText(token, tsRcdata);
        if (name == "noscript") {
            InsertElementForToken(token, nsHtml);
            m_mode = imInHeadNoscript;
            return;
        }
        if (name == "noframes" || name == "style")
            return startRawText(token, tsRawtext);
        if (name == "script")
            return startRawText(token, tsScriptData);
        // The marker keeps formatting elements from outside the template from being reopened
        // within it. The mode goes both into m_mode and onto m_templateModes, which endTemplate
        // pops again.
        if (name == "template") {
            InsertElementForToken(token, nsHtml);
            PushMarker();
            m_framesetOk = false;
            m_mode = imInTemplate;
            m_templateModes.push_back(imInTemplate);
            return;
        }
        if (name == "head")
            return;
    } else if (token.Kind == tkEndTag) {
        if (token.Name == "head") {
            PopCurrentNode();
            m_mode = imAfterHead;
            return;
        }
        if (token.Name == "template")
            return endTemplate();
        // Body, html and br end tags fall through: they close the head and are handled again after
        // it. Other unknown end tags are dropped.
        if (!isOneOf(token.Name, {"body", "html", "br"}))
            return;
    }
    // Reached by text, the end of the file and start tags that do not belong in a head. The head
    // is closed implicitly, then the token is tried again.
    PopCurrentNode();
    reprocessIn(imAfterHead);
}

void TGlimraTreeBuilder::inHeadNoscript(TGlimraToken& token) {
    if (token.Kind == tkDoctype)
        return;
    if (isEnd(token, {"noscript"})) {
        PopCurrentNode();
        m_mode = imInHead;
        return;
    }
    if (isSpaceToken(token) || token.Kind == tkComment ||
        isStart(token, {"basefont", "bgsound", "link", "meta", "noframes", "style"}))
        return inHead(token);
    if (isStart(token, {"head", "noscript"}))
        return;
    if (token.Kind == tkEndTag && token.Name != "br")
        return;
    // Content not allowed in a head noscript closes that element and goes back to in-head, which
    // will usually close the head as well. A br end tag takes this path too.
    PopCurrentNode();
    reprocessIn(imInHead);
}

void TGlimraTreeBuilder::afterHead(TGlimraToken& token) {
    if (isSpaceToken(token))
        return InsertCharacter(token);
    if (token.Kind == tkComment)
        return InsertComment(token.Data);
    if (token.Kind == tkDoctype)
        return;
    if (token.Kind == tkStartTag) {
        const std::string& name = token.Name;
        if (name == "html")
            return inBody(token);
        if (name == "body") {
            InsertElementForToken(token, nsHtml);
            // An explicit body tag rules out a later frameset replacing the body. The implied body
            // inserted further down leaves the flag alone.
            m_framesetOk = false;
            m_mode = imInBody;
            return;
        }
        if (name == "frameset") {
            InsertElementForToken(token, nsHtml);
            m_mode = imInFrameset;
            return;
        }
        if (isOneOf(name, {"base", "basefont", "bgsound", "link", "meta", "noframes", "script",
                           "style", "template", "title"})) {
            PGlimraHtmlNode head = m_head;
            if (!head)
                return;
            // Reopens the closed head for one call, so that a late title or style becomes its
            // child and not a child of html.
            m_open.push_back(head);
            inHead(token);
            // The first occurrence: the head element may sit below what in-head pushed.
            for (size_t i = 0; i < m_open.size(); ++i)
                if (m_open[i] == head) {
                    // Removes the head by position instead of popping. A template start tag, for
                    // one, leaves its element above the head, and that element must stay open.
                    m_open.erase(m_open.begin() + ptrdiff_t(i));
                    break;
                }
            return;
        }
        if (name == "head")
            return;
    } else if (token.Kind == tkEndTag) {
        if (token.Name == "template")
            return inHead(token);
        if (!isOneOf(token.Name, {"body", "html", "br"}))
            return;
    }
    // Anything else starts the body, including a body, html or br end tag and the end of the file.
    InsertElementByName("body");
    reprocessIn(imInBody);
}

void TGlimraTreeBuilder::text(TGlimraToken& token) {
    if (token.Kind == tkCharacter)
        return InsertCharacter(token);
    if (token.Kind == tkEndOfFile) {
        // The file ended inside a raw-text element. The element is closed and the end of file
        // passed on to the saved mode, which still has to finish the document.
        PopCurrentNode();
        reprocessIn(m_savedMode);
        return;
    }
    if (token.Kind == tkEndTag) {
        PopCurrentNode();
        m_mode = m_savedMode;
    }
}

// The start tags that "in table" handles itself; false sends the token on with foster
// parenting.
bool TGlimraTreeBuilder::inTableStartTag(TGlimraToken& token) {
    const std::string& name = token.Name;
    if (name == "caption") {
        // Drops whatever is open above the table, so the new part becomes its direct child.
        // Template and html stop the search when no table is open.
        PopUntilOneOf({"table", "template", "html"});
        PushMarker();
        InsertElementForToken(token, nsHtml);
        m_mode = imInCaption;
        return true;
    }
    if (name == "colgroup") {
        PopUntilOneOf({"table", "template", "html"});
        InsertElementForToken(token, nsHtml);
        m_mode = imInColumnGroup;
        return true;
    }
    if (name == "col") {
        PopUntilOneOf({"table", "template", "html"});
        // A col needs a colgroup parent, so one is made and the col is handled again in that mode.
        InsertElementByName("colgroup");
        reprocessIn(imInColumnGroup);
        return true;
    }
    if (isOneOf(name, {"tbody", "tfoot", "thead"})) {
        PopUntilOneOf({"table", "template", "html"});
        InsertElementForToken(token, nsHtml);
        m_mode = imInTableBody;
        return true;
    }
    if (isOneOf(name, {"td", "th", "tr"})) {
        PopUntilOneOf({"table", "template", "html"});
        // Builds the missing levels one at a time. For a td directly in a table, tbody is inserted
        // here, the in-table-body mode adds tr, and the in-row mode finally inserts the cell.
        InsertElementByName("tbody");
        reprocessIn(imInTableBody);
        return true;
    }
    if (name == "table") {
        // Tables do not nest directly: an open one is closed and the new tag tried again in the
        // mode that leaves. With no table in scope the tag is dropped, and true still reports it
        // as handled.
        if (!HasElementInScope("table", Scope::Table))
            return true;
        PopUntilNamed("table");
        ResetInsertionMode();
        m_reprocess = true;
        return true;
    }
    if (isOneOf(name, {"style", "script", "template"})) {
        inHead(token);
        return true;
    }
    // A hidden input shows nothing, so it may stay inside the table. Other inputs return false and
    // are foster parented.
    if (name == "input" && isHiddenInput(token)) {
        insertAndPop(token);
        return true;
    }
    if (name == "form") {
        // A form is ignored inside a template or while another form is recorded in m_form.
        if (StackHasElement("template") || m_form)
            return true;
        m_form = InsertElementForToken(token, nsHtml);
        // The form is popped at once, so it stays empty in the table while m_form goes on
        // recording it.
        PopCurrentNode();
        return true;
    }
    return false;
}

void TGlimraTreeBuilder::inTable(TGlimraToken& token) {
    // Characters directly inside table structure are collected first, because whether they stay in
    // the table depends on the whole run and not on one character.
    if (token.Kind == tkCharacter && CurrentNode() &&
        isOneOf(CurrentNode()->Name, {"table", "tbody", "tfoot", "thead", "tr"})) {
        m_pendingTableText.clear();
        m_pendingTableTextHasNonSpace = false;
        // May be the in-table-body or in-row mode, since both lend tokens to this handler. Saving
        // m_mode returns the parser to the right one.
        m_savedMode = m_mode;
        reprocessIn(imInTableText);
        return;
    }
    if (token.Kind == tkComment)
        return InsertComment(token.Data);
    if (token.Kind == tkDoctype)
        return;
    if (token.Kind == tkStartTag) {
        if (inTableStartTag(token))
            return;
    } else if (token.Kind == tkEndTag) {
        const std::string& name = token.Name;
        if (name == "table") {
            if (!HasElementInScope("table", Scope::Table))
                return;
            PopUntilNamed("table");
            ResetInsertionMode();
            return;
        }
        if (isOneOf(name, {"body", "caption", "col", "colgroup", "html", "tbody", "td", "tfoot",
                           "th", "thead", "tr"}))
            return;
        if (name == "template")
            return inHead(token);
    } else if (token.Kind == tkEndOfFile) {
        return inBody(token);
    }
    // Content that is not allowed in a table follows the in-body rules, with the flag making
    // insertions go outside the table. It is cleared right after the call so that later tokens are
    // placed normally.
    m_fosterParenting = true;
    inBody(token);
    m_fosterParenting = false;
}

// Collects characters until a token of another kind arrives, then places the whole run and hands
// that token back to the saved mode. Null characters are left out.
void TGlimraTreeBuilder::inTableText(TGlimraToken& token) {
    if (token.Kind == tkCharacter) {
        if (token.CodePoint == 0 && token.Data.empty())
            return;
        m_pendingTableText.append(token.Data);
        if (!isSpaceCodePoint(token.CodePoint))
            m_pendingTableTextHasNonSpace = true;
        return;
    }
    AppendPendingText(m_pendingTableText);
    // One non-space character moves the whole run out of the table, spaces included: " a " is
    // foster parented as a unit. The flush must happen while the flag is set. A run of spaces
    // alone stays in the pending text and is placed without foster parenting.
    if (m_pendingTableTextHasNonSpace) {
        m_fosterParenting = true;
        FlushPendingText();
        m_fosterParenting = false;
    }
    m_pendingTableText.clear();
    m_pendingTableTextHasNonSpace = false;
    reprocessIn(m_savedMode);
}

// A caption ends at its own end tag, at the end of the table, or at a start tag for another table
// part. With no caption in table scope those tokens are dropped. Other content follows the in-body
// rules.
void TGlimraTreeBuilder::inCaption(TGlimraToken& token) {
    bool endCaption = isEnd(token, {"caption"});
    if (endCaption ||
        isStart(token,
                {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"}) ||
        isEnd(token, {"table"})) {
        if (!HasElementInScope("caption", Scope::Table))
            return;
        GenerateImpliedEndTags();
        PopUntilNamed("caption");
        ClearFormattingToLastMarker();
        m_mode = imInTable;
        // The caption end tag is used up here. A tr start tag or table end tag has merely closed
        // the caption and must still act on the table.
        m_reprocess = !endCaption;
        return;
    }
    if (isEnd(token,
              {"body", "col", "colgroup", "html", "tbody", "td", "tfoot", "th", "thead", "tr"}))
        return;
    inBody(token);
}

void TGlimraTreeBuilder::inColumnGroup(TGlimraToken& token) {
    if (isSpaceToken(token))
        return InsertCharacter(token);
    if (token.Kind == tkComment)
        return InsertComment(token.Data);
    if (token.Kind == tkDoctype)
        return;
    if (isStart(token, {"html"}))
        return inBody(token);
    if (isStart(token, {"col"}))
        return insertAndPop(token);
    if (isEnd(token, {"colgroup"})) {
        if (isHtml(CurrentNode(), "colgroup")) {
            PopCurrentNode();
            m_mode = imInTable;
        }
        return;
    }
    if (isEnd(token, {"col"}))
        return;
    if (isStart(token, {"template"}) || isEnd(token, {"template"}))
        return inHead(token);
    if (token.Kind == tkEndOfFile)
        return inBody(token);
    // In a template the current node may not be a colgroup; then there is nothing to close and the
    // token is dropped.
    if (!isHtml(CurrentNode(), "colgroup"))
        return;
    PopCurrentNode();
    // The colgroup is closed implicitly, and the table rules decide about the token that ended it.
    reprocessIn(imInTable);
}

// Handles the level between table and row. The handlers first pop down to the section element, so
// rows become its children, and what is not about sections or rows goes to inTable with the mode
// unchanged.
void TGlimraTreeBuilder::inTableBody(TGlimraToken& token) {
    if (isStart(token, {"tr"})) {
        PopUntilOneOf({"tbody", "tfoot", "thead", "template", "html"});
        InsertElementForToken(token, nsHtml);
        m_mode = imInRow;
        return;
    }
    if (isStart(token, {"th", "td"})) {
        PopUntilOneOf({"tbody", "tfoot", "thead", "template", "html"});
        InsertElementByName("tr");
        reprocessIn(imInRow);
        return;
    }
    if (isEnd(token, {"tbody", "tfoot", "thead"})) {
        if (!HasElementInScope(token.Name, Scope::Table))
            return;
        PopUntilOneOf({"tbody", "tfoot", "thead", "template", "html"});
        // The pop before this one stops with the section element itself still open, so closing it
        // takes a second pop.
        PopCurrentNode();
        m_mode = imInTable;
        return;
    }
    if (isStart(token, {"caption", "col", "colgroup", "tbody", "tfoot", "thead"}) ||
        isEnd(token, {"table"})) {
        // Checks for some open section, since these tokens do not say which one they close.
        // Without one, as can happen in a template, the token is dropped.
        if (!hasOneInScope({"tbody", "thead", "tfoot"}, Scope::Table))
            return;
        PopUntilOneOf({"tbody", "tfoot", "thead", "template", "html"});
        PopCurrentNode();
        reprocessIn(imInTable);
        return;
    }
    if (isEnd(token, {"body", "caption", "col", "colgroup", "html", "td", "th", "tr"}))
        return;
    inTable(token);
}

void TGlimraTreeBuilder::inRow(TGlimraToken& token) {
    if (isStart(token, {"th", "td"})) {
        PopUntilOneOf({"tr", "template", "html"});
        InsertElementForToken(token, nsHtml);
        m_mode = imInCell;
        // The marker bounds the formatting elements opened in this cell; closing the cell clears
        // the list back to it, so they do not leak into the next one.
        PushMarker();
        return;
    }
    bool endRow = isEnd(token, {"tr"});
    bool closesRow =
        isStart(token, {"caption", "col", "colgroup", "tbody", "tfoot", "thead", "tr"}) ||
        isEnd(token, {"table"});
    // A section end tag inside a row closes the row first, provided that section is open in table
    // scope.
    if (isEnd(token, {"tbody", "tfoot", "thead"})) {
        if (!HasElementInScope(token.Name, Scope::Table))
            return;
        closesRow = true;
    }
    if (endRow || closesRow) {
        if (!HasElementInScope("tr", Scope::Table))
            return;
        PopUntilOneOf({"tr", "template", "html"});
        PopCurrentNode();
        m_mode = imInTableBody;
        // The tr end tag is finished once its row is closed. For a tr start tag the row is closed
        // here and the in-table-body mode then opens the next one.
        m_reprocess = !endRow;
        return;
    }
    if (isEnd(token, {"body", "caption", "col", "colgroup", "html", "td", "th"}))
        return;
    inTable(token);
}

void TGlimraTreeBuilder::inCell(TGlimraToken& token) {
    if (isEnd(token, {"td", "th"})) {
        if (!HasElementInScope(token.Name, Scope::Table))
            return;
        GenerateImpliedEndTags();
        // Pops by the tag's own name, so a th end tag does not close a td: the scope test above
        // has already dropped it if no th is open.
        PopUntilNamed(token.Name);
        ClearFormattingToLastMarker();
        m_mode = imInRow;
        return;
    }
    bool closesCell =
        isStart(token, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
    // End tags for the surrounding structure count when that element is in table scope. A stray
    // tbody end tag must not close the cell.
    if (isEnd(token, {"table", "tbody", "tfoot", "thead", "tr"})) {
        if (!HasElementInScope(token.Name, Scope::Table))
            return;
        closesCell = true;
    }
    if (closesCell) {
        // A new td closes the open cell and is then handled again, which opens the next cell in
        // the same row.
        if (hasOneInScope({"td", "th"}, Scope::Table)) {
            CloseCell();
            m_reprocess = true;
            return;
        }
        // No cell to close: find the mode again, but never loop back into this one.
        ResetInsertionMode();
        if (m_mode == imInCell)
            return;
        m_reprocess = true;
        return;
    }
    if (isEnd(token, {"body", "caption", "col", "colgroup", "html"}))
        return;
    inBody(token);
}

// Keeps a select down to text, comments, options, option groups, script and template. Other start
// tags are dropped, not inserted.
void TGlimraTreeBuilder::inSelect(TGlimraToken& token) {
    if (token.Kind == tkCharacter) {
        if (token.CodePoint == 0 && token.Data.empty())
            return;
        return InsertCharacter(token);
    }
    if (token.Kind == tkComment)
        return InsertComment(token.Data);
    if (token.Kind == tkDoctype)
        return;
    if (token.Kind == tkEndOfFile)
        return inBody(token);
    const std::string& name = token.Name;
    if (token.Kind == tkStartTag) {
        if (name == "html")
            return inBody(token);
        if (name == "option" || name == "optgroup") {
            // Options do not nest, so an open one is closed first. A new optgroup then also closes
            // the previous optgroup, while a new option stays inside it.
            if (isHtml(CurrentNode(), "option"))
                PopCurrentNode();
            if (name == "optgroup" && isHtml(CurrentNode(), "optgroup"))
                PopCurrentNode();
            InsertElementForToken(token, nsHtml);
            return;
        }
        if (name == "select" || name == "input" || name == "keygen" || name == "textarea") {
            if (!HasElementInScope("select", Scope::Select))
                return;
            PopUntilNamed("select");
            ResetInsertionMode();
            // A nested select start tag acts as an end tag and is used up. Input, keygen and
            // textarea close the select and are then handled again outside it.
            m_reprocess = name != "select";
            return;
        }
        if (name == "script" || name == "template")
            return inHead(token);
        return;
    }
    if (name == "optgroup") {
        // Closes the last option too, but just when the optgroup lies directly beneath it. With
        // select, optgroup, option open, both are popped; with select, option open, nothing is.
        if (isHtml(CurrentNode(), "option") && m_open.size() >= 2 &&
            isHtml(m_open[m_open.size() - 2], "optgroup"))
            PopCurrentNode();
        if (isHtml(CurrentNode(), "optgroup"))
            PopCurrentNode();
        return;
    }
    if (name == "option") {
        if (isHtml(CurrentNode(), "option"))
            PopCurrentNode();
        return;
    }
    if (name == "select") {
        if (!HasElementInScope("select", Scope::Select))
            return;
        PopUntilNamed("select");
        ResetInsertionMode();
        return;
    }
    if (name == "template")
        return inHead(token);
}

// Lets table markup break out of a select inside a table: the select is closed and the token
// handled again in the mode found by the reset. The rest goes to inSelect.
void TGlimraTreeBuilder::inSelectInTable(TGlimraToken& token) {
    std::initializer_list<std::string_view> tableNames = {"caption", "table", "tbody", "tfoot",
                                                          "thead",   "tr",    "td",    "th"};
    if (isStart(token, tableNames)) {
        PopUntilNamed("select");
        ResetInsertionMode();
        m_reprocess = true;
        return;
    }
    if (isEnd(token, tableNames)) {
        // An end tag for a table part that is not open is dropped, so it cannot close the select.
        if (!HasElementInScope(token.Name, Scope::Table))
            return;
        PopUntilNamed("select");
        ResetInsertionMode();
        m_reprocess = true;
        return;
    }
    inSelect(token);
}

// The first start tag that is not head content decides which kind of content the template holds:
// tr leads to in-table-body, td to in-row, and tags without a rule of their own to in-body.
void TGlimraTreeBuilder::inTemplate(TGlimraToken& token) {
    if (token.Kind == tkCharacter || token.Kind == tkComment || token.Kind == tkDoctype)
        return inBody(token);
    if (isStart(token, {"base", "basefont", "bgsound", "link", "meta", "noframes", "script",
                        "style", "template", "title"}) ||
        isEnd(token, {"template"}))
        return inHead(token);
    if (token.Kind == tkStartTag) {
        TGlimraInsertionMode mode = imInBody;
        if (isOneOf(token.Name, {"caption", "colgroup", "tbody", "tfoot", "thead"}))
            mode = imInTable;
        else if (token.Name == "col")
            mode = imInColumnGroup;
        else if (token.Name == "tr")
            mode = imInTableBody;
        else if (token.Name == "td" || token.Name == "th")
            mode = imInRow;
        // Replaces the top entry and does not push, so there stays one entry per open template and
        // a later mode reset finds the chosen mode.
        if (!m_templateModes.empty())
            m_templateModes.back() = mode;
        reprocessIn(mode);
        return;
    }
    if (token.Kind == tkEndTag)
        return;
    // End of file: close the open template and try again in the mode that leaves.
    if (!StackHasElement("template"))
        return;
    // One template is closed per pass. With two nested templates, the end of file comes back for
    // the outer one and stops when none is open.
    endTemplate();
    m_reprocess = true;
}

// The body counts as finished here, yet html and body may still be on the stack. Spaces therefore
// go through the in-body rules, and other content returns to that mode.
void TGlimraTreeBuilder::afterBody(TGlimraToken& token) {
    if (isSpaceToken(token) || isStart(token, {"html"}))
        return inBody(token);
    // A comment after the body belongs to the html root, the first entry on the stack, and not to
    // the current node.
    if (token.Kind == tkComment)
        return InsertComment(token.Data, m_open.front());
    if (token.Kind == tkDoctype || token.Kind == tkEndOfFile)
        return;
    if (isEnd(token, {"html"})) {
        // In fragment parsing there is no document end to move on to, so the html end tag is
        // ignored.
        if (!m_context)
            m_mode = imAfterAfterBody;
        return;
    }
    reprocessIn(imInBody);
}

// Accepts spaces, comments, frames, nested framesets and noframes. Other tokens fall off the end
// and are dropped, including visible text.
void TGlimraTreeBuilder::inFrameset(TGlimraToken& token) {
    if (isSpaceToken(token))
        return InsertCharacter(token);
    if (token.Kind == tkComment)
        return InsertComment(token.Data);
    if (isStart(token, {"html"}))
        return inBody(token);
    if (isStart(token, {"frameset"})) {
        InsertElementForToken(token, nsHtml);
        return;
    }
    if (isEnd(token, {"frameset"})) {
        // With just the root open there is no frameset to close, and the root must stay.
        if (m_open.size() <= 1)
            return;
        PopCurrentNode();
        // Checked after the pop: closing an inner frameset leaves the outer one current, so the
        // mode changes just when the outermost is closed.
        if (!m_context && !isHtml(CurrentNode(), "frameset"))
            m_mode = imAfterFrameset;
        return;
    }
    if (isStart(token, {"frame"}))
        return insertAndPop(token);
    if (isStart(token, {"noframes"}))
        return inHead(token);
}

// Nothing reopens the frameset from here: tokens other than the ones below are dropped.
void TGlimraTreeBuilder::afterFrameset(TGlimraToken& token) {
    if (isSpaceToken(token))
        return InsertCharacter(token);
    if (token.Kind == tkComment)
        return InsertComment(token.Data);
    if (isStart(token, {"html"}))
        return inBody(token);
    if (isEnd(token, {"html"})) {
        m_mode = imAfterAfterFrameset;
        return;
    }
    if (isStart(token, {"noframes"}))
        return inHead(token);
}

// The html end tag has been seen, so comments now go to the document itself, next to the root.
// Stray content reopens the in-body mode instead of being lost.
void TGlimraTreeBuilder::afterAfterBody(TGlimraToken& token) {
    if (token.Kind == tkComment)
        return InsertComment(token.Data, m_document.get());
    if (token.Kind == tkDoctype || isSpaceToken(token) || isStart(token, {"html"}))
        return inBody(token);
    if (token.Kind == tkEndOfFile)
        return;
    reprocessIn(imInBody);
}

// Differs from the after-body counterpart in that stray content is dropped, since a frameset
// document has no body to return to.
void TGlimraTreeBuilder::afterAfterFrameset(TGlimraToken& token) {
    if (token.Kind == tkComment)
        return InsertComment(token.Data, m_document.get());
    if (token.Kind == tkDoctype || isSpaceToken(token) || isStart(token, {"html"}))
        return inBody(token);
    if (isStart(token, {"noframes"}))
        return inHead(token);
}
