#pragma once
// The HTML parse tree: plain owned nodes handed from the parser to the document builder.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TGlimraHtmlNodeKind : uint8_t { nkDocument, nkElement, nkText, nkWhitespace, nkComment };
enum TGlimraHtmlNamespace : uint8_t { nsHtml, nsSvg, nsMathMl };
enum TGlimraQuirksMode : uint8_t { qmNoQuirks, qmQuirks, qmLimitedQuirks };

struct TGlimraHtmlAttribute {
    std::string Name;
    std::string Value;
};

class TGlimraHtmlNode;
using PGlimraHtmlNode = TGlimraHtmlNode*;

// One node. It owns its children and attributes; Parent never owns. Freeing a node frees its
// whole subtree without one stack frame per level, so trees of any depth can be freed.
class TGlimraHtmlNode {
public:
    explicit TGlimraHtmlNode(TGlimraHtmlNodeKind kind) : Kind(kind) {}
    ~TGlimraHtmlNode();
    TGlimraHtmlNode(const TGlimraHtmlNode&) = delete;
    TGlimraHtmlNode& operator=(const TGlimraHtmlNode&) = delete;

    static std::unique_ptr<TGlimraHtmlNode> Create(TGlimraHtmlNodeKind kind) {
        return std::make_unique<TGlimraHtmlNode>(kind);
    }

    // Appends a detached node as last child; returns it (now owned by this node).
    PGlimraHtmlNode AppendChild(std::unique_ptr<TGlimraHtmlNode> child);
    // Moves a node that has a parent (taken out of that parent's children) to the end of this
    // node's children; returns it.
    PGlimraHtmlNode AppendChild(PGlimraHtmlNode child);
    // As AppendChild, but in front of reference when reference is a child of this node;
    // otherwise the child is appended.
    PGlimraHtmlNode InsertBefore(std::unique_ptr<TGlimraHtmlNode> child, PGlimraHtmlNode reference);
    PGlimraHtmlNode InsertBefore(PGlimraHtmlNode child, PGlimraHtmlNode reference);
    // Takes the child out and clears its parent; the caller owns it. Null when it is not a child
    // of this node. Searches from the last child, where the tree grows.
    std::unique_ptr<TGlimraHtmlNode> RemoveChild(PGlimraHtmlNode child);
    // Moves all of other's children, in order, to the end of this node's; nothing for a null
    // other or this node itself.
    void TakeChildren(PGlimraHtmlNode other);

    // Value of the first attribute of exactly that name (case-sensitive); empty when none.
    std::string GetAttribute(std::string_view name) const;
    bool HasAttribute(std::string_view name) const;
    // Same kind, name, data, namespace and attributes; no children, no parent, mode 0.
    std::unique_ptr<TGlimraHtmlNode> CloneShallow() const;

    TGlimraHtmlNodeKind Kind;
    std::string Name;
    std::string Data;
    TGlimraHtmlNamespace Namespace = nsHtml;
    std::vector<TGlimraHtmlAttribute> Attributes;
    std::vector<std::unique_ptr<TGlimraHtmlNode>> Children;
    PGlimraHtmlNode Parent = nullptr;
    TGlimraQuirksMode QuirksMode = qmNoQuirks;

private:
    // Detaches child from its parent and hands over its ownership.
    static std::unique_ptr<TGlimraHtmlNode> detach(PGlimraHtmlNode child);
    PGlimraHtmlNode insertAt(size_t index, std::unique_ptr<TGlimraHtmlNode> child);
    // Index of the child, searching from the back; Children.size() when absent.
    size_t indexOf(PGlimraHtmlNode child) const;
};

namespace Glimra::HtmlParser {
// Parses a whole document (UTF-8); the caller owns the returned nkDocument node. Never fails:
// every text gives a bounded tree. Without a DOCTYPE the mode is qmQuirks.
std::unique_ptr<TGlimraHtmlNode> ParseDocument(std::string_view text);
// Parses the inner HTML of an element named contextName (any case) in no-quirks mode; the
// result holds one "html" element whose children are the fragment.
std::unique_ptr<TGlimraHtmlNode> ParseFragment(std::string_view text, std::string_view contextName);
} // namespace Glimra::HtmlParser
