#pragma once
// Tree construction: turns the tokenizer's tokens into a bounded TGlimraHtmlNode tree with
// scripting off. Past 512 open elements new start tags vanish with their end tags, the active
// formatting list holds at most 16 entries and the end of file is dispatched at most 577 times,
// so every input ends in a bounded tree.

#include "Glimra.HtmlParser.h"
#include "Glimra.HtmlTokenizer.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TGlimraInsertionMode : uint8_t {
    imInitial,
    imBeforeHtml,
    imBeforeHead,
    imInHead,
    imInHeadNoscript,
    imAfterHead,
    imInBody,
    imText,
    imInTable,
    imInTableText,
    imInCaption,
    imInColumnGroup,
    imInTableBody,
    imInRow,
    imInCell,
    imInSelect,
    imInSelectInTable,
    imInTemplate,
    imAfterBody,
    imInFrameset,
    imAfterFrameset,
    imAfterAfterBody,
    imAfterAfterFrameset
};

class TGlimraTreeBuilder {
public:
    // The text must outlive the builder.
    explicit TGlimraTreeBuilder(std::string_view text);

    // Parses the whole text as a document; the caller owns the result.
    std::unique_ptr<TGlimraHtmlNode> Run();
    // Parses the text as the content of an HTML element of that name (any case); the result
    // holds one "html" element whose children are the fragment.
    std::unique_ptr<TGlimraHtmlNode> RunFragment(std::string_view contextName);

    // The document mode a DOCTYPE selects; names and identifiers compare in lower case, and
    // an empty system identifier counts as none.
    static TGlimraQuirksMode QuirksModeForDoctype(std::string_view name, std::string_view publicId,
                                                  std::string_view systemId, bool forceQuirks,
                                                  bool systemIdPresent);

private:
    enum class Scope { Default, Button, ListItem, Table, Select };

    // Run loop and dispatch
    std::unique_ptr<TGlimraHtmlNode> runLoop();
    bool DropByDepthLimit(const TGlimraToken& token);
    void ProcessToken(TGlimraToken& token);
    bool goesToForeignContent(const TGlimraToken& token) const;
    void ProcessInMode(TGlimraToken& token);
    void ProcessForeignContent(TGlimraToken& token);

    // Insertion modes
    void initialMode(TGlimraToken& token);
    void beforeHtml(TGlimraToken& token);
    void beforeHead(TGlimraToken& token);
    void inHead(TGlimraToken& token);
    void inHeadNoscript(TGlimraToken& token);
    void afterHead(TGlimraToken& token);
    void inBody(TGlimraToken& token);
    void inBodyStartTag(TGlimraToken& token);
    bool inBodyBlockStartTag(TGlimraToken& token);
    void closeOpenListItem(std::string_view name);
    bool inBodyInlineStartTag(TGlimraToken& token);
    void inBodyEndTag(TGlimraToken& token);
    void inBodyOtherEndTag(const std::string& name);
    void text(TGlimraToken& token);
    void inTable(TGlimraToken& token);
    bool inTableStartTag(TGlimraToken& token);
    void inTableText(TGlimraToken& token);
    void inCaption(TGlimraToken& token);
    void inColumnGroup(TGlimraToken& token);
    void inTableBody(TGlimraToken& token);
    void inRow(TGlimraToken& token);
    void inCell(TGlimraToken& token);
    void inSelect(TGlimraToken& token);
    void inSelectInTable(TGlimraToken& token);
    void inTemplate(TGlimraToken& token);
    void afterBody(TGlimraToken& token);
    void inFrameset(TGlimraToken& token);
    void afterFrameset(TGlimraToken& token);
    void afterAfterBody(TGlimraToken& token);
    void afterAfterFrameset(TGlimraToken& token);
    void reprocessIn(TGlimraInsertionMode mode) {
        m_mode = mode;
        m_reprocess = true;
    }
    void startRawText(TGlimraToken& token, TGlimraTokenizerState state);
    // MathML's definitionURL and the mixed-case SVG attribute names.
    static void adjustAttributes(TGlimraToken& token, TGlimraHtmlNamespace ns);
    void endTemplate();

    // Stack of open elements and scopes
    PGlimraHtmlNode CurrentNode() const { return m_open.empty() ? nullptr : m_open.back(); }
    PGlimraHtmlNode AdjustedCurrentNode() const;
    void PopCurrentNode() { m_open.pop_back(); }
    void PopUntilNamed(std::string_view name);
    void PopUntilOneOf(std::initializer_list<std::string_view> names);
    bool StackHasElement(std::string_view name) const;
    bool HasElementInScope(std::string_view name, Scope scope = Scope::Default) const;
    bool hasOneInScope(std::initializer_list<std::string_view> names, Scope scope) const;
    void GenerateImpliedEndTags(std::string_view except = {});
    void removeFromStack(PGlimraHtmlNode node);
    ptrdiff_t stackIndexOf(PGlimraHtmlNode node) const;

    // Insertion
    PGlimraHtmlNode InsertElementForToken(const TGlimraToken& token, TGlimraHtmlNamespace ns);
    PGlimraHtmlNode InsertElementByName(std::string_view name, TGlimraHtmlNamespace ns = nsHtml);
    void insertAndPop(const TGlimraToken& token) {
        InsertElementForToken(token, nsHtml);
        PopCurrentNode();
    }
    void InsertComment(const std::string& text, PGlimraHtmlNode parent = nullptr);
    void AppendPendingText(std::string_view text);
    void InsertCharacter(const TGlimraToken& token);
    void FlushPendingText();
    bool fosterParentingApplies() const;
    // Where a foster-parented node goes: into parent, before the table (null: at the end).
    void FosterParentLocation(PGlimraHtmlNode& parent, PGlimraHtmlNode& before) const;

    // Active formatting elements
    void PushMarker();
    void PushFormattingElement(PGlimraHtmlNode element);
    void ReconstructFormattingElements();
    void ClearFormattingToLastMarker();
    void AdoptionAgency(const std::string& subject);
    // One outer round of the adoption agency; false when it is done.
    bool adoptionRound(const std::string& subject);
    void reparentAboveFormattingElement(PGlimraHtmlNode formattingElement,
                                        PGlimraHtmlNode furthestBlock,
                                        PGlimraHtmlNode commonAncestor, ptrdiff_t& bookmark);
    ptrdiff_t formattingIndexOf(PGlimraHtmlNode node) const;

    void ClosePElement();
    void CloseCell();
    void ResetInsertionMode();

    TGlimraTokenizer m_tokenizer;
    TGlimraToken m_token;
    std::unique_ptr<TGlimraHtmlNode> m_document;
    TGlimraInsertionMode m_mode = imInitial;
    TGlimraInsertionMode m_savedMode = imInitial;
    std::vector<PGlimraHtmlNode> m_open;
    std::vector<PGlimraHtmlNode> m_formatting;
    std::vector<TGlimraInsertionMode> m_templateModes;
    PGlimraHtmlNode m_head = nullptr;
    PGlimraHtmlNode m_form = nullptr;
    std::unique_ptr<TGlimraHtmlNode> m_context;
    bool m_reprocess = false;
    bool m_framesetOk = true;
    bool m_skipNextNewline = false;
    bool m_fosterParenting = false;
    std::vector<std::string> m_droppedNames;
    std::string m_pendingTableText;
    bool m_pendingTableTextHasNonSpace = false;
    std::string m_pendingText;
    PGlimraHtmlNode m_pendingTarget = nullptr; // current node when the pending text began
};
