/*
 * Moves nodes between owners in the parse tree and provides the two parse entry points. A child is
 * held by one Children list and its Parent points back to that owner, so insertAt, RemoveChild and
 * TakeChildren change both together. Moves by pointer detach the node first and then take the same
 * path as a node that never had a parent. The entry points run a tree builder over the text and
 * hand its result to the caller.
 */
#include "Glimra.HtmlParser.h"

#include "Glimra.HtmlTreeBuilder.h"

#include <cassert>

TGlimraHtmlNode::~TGlimraHtmlNode() {
    // Adoption can nest nodes far deeper than any stack; free the subtree from a work list.
    std::vector<std::unique_ptr<TGlimraHtmlNode>> pending = std::move(Children);
    while (!pending.empty()) {
        std::unique_ptr<TGlimraHtmlNode> node = std::move(pending.back());
        pending.pop_back();
        // The children leave before node is freed at the end of the pass, so its own destructor
        // finds an empty list and goes no deeper.
        for (auto& child : node->Children)
            pending.push_back(std::move(child));
        node->Children.clear();
    }
}

size_t TGlimraHtmlNode::indexOf(PGlimraHtmlNode child) const {
    // The counter runs one above the index, so that the unsigned value can stop at 0.
    for (size_t i = Children.size(); i > 0; --i)
        if (Children[i - 1].get() == child)
            return i - 1;
    return Children.size();
}

std::unique_ptr<TGlimraHtmlNode> TGlimraHtmlNode::detach(PGlimraHtmlNode child) {
    assert(child && child->Parent && "only a node with a parent can be moved by pointer");
    std::unique_ptr<TGlimraHtmlNode> owned = child->Parent->RemoveChild(child);
    assert(owned && "a node's parent must list it among its children");
    return owned;
}

PGlimraHtmlNode TGlimraHtmlNode::insertAt(size_t index, std::unique_ptr<TGlimraHtmlNode> child) {
    assert(child && !child->Parent && "insert a detached node");
    assert(child.get() != this && "a node cannot contain itself");
    // Taken now because child is empty once it has moved into the list.
    PGlimraHtmlNode result = child.get();
    result->Parent = this;
    Children.insert(Children.begin() + ptrdiff_t(index), std::move(child));
    return result;
}

PGlimraHtmlNode TGlimraHtmlNode::AppendChild(std::unique_ptr<TGlimraHtmlNode> child) {
    return insertAt(Children.size(), std::move(child));
}

// The end is measured after the detach: moving a within [a, b, c] leaves [b, c] and inserts at 2.
PGlimraHtmlNode TGlimraHtmlNode::AppendChild(PGlimraHtmlNode child) {
    return AppendChild(detach(child));
}

PGlimraHtmlNode TGlimraHtmlNode::InsertBefore(std::unique_ptr<TGlimraHtmlNode> child,
                                              PGlimraHtmlNode reference) {
    size_t index = reference ? indexOf(reference) : Children.size();
    return insertAt(index, std::move(child));
}

PGlimraHtmlNode TGlimraHtmlNode::InsertBefore(PGlimraHtmlNode child, PGlimraHtmlNode reference) {
    // Detach first: when child and reference share this parent, the index moves.
    std::unique_ptr<TGlimraHtmlNode> owned = detach(child);
    return InsertBefore(std::move(owned), reference);
}

std::unique_ptr<TGlimraHtmlNode> TGlimraHtmlNode::RemoveChild(PGlimraHtmlNode child) {
    size_t index = indexOf(child);
    if (index == Children.size())
        return nullptr;
    // Ownership has to leave the slot before the erase, which would otherwise free the node.
    std::unique_ptr<TGlimraHtmlNode> owned = std::move(Children[index]);
    Children.erase(Children.begin() + ptrdiff_t(index));
    owned->Parent = nullptr;
    return owned;
}

void TGlimraHtmlNode::TakeChildren(PGlimraHtmlNode other) {
    // With this node as other, push_back would grow the very vector being walked and the clear
    // would drop the children.
    if (!other || other == this)
        return;
    for (auto& child : other->Children) {
        child->Parent = this;
        Children.push_back(std::move(child));
    }
    // The moved-from slots are still there, as null pointers.
    other->Children.clear();
}

// Returns a copy. An absent attribute looks like one with an empty value; HasAttribute tells them
// apart.
std::string TGlimraHtmlNode::GetAttribute(std::string_view name) const {
    for (const auto& attribute : Attributes)
        if (attribute.Name == name)
            return attribute.Value;
    return {};
}

bool TGlimraHtmlNode::HasAttribute(std::string_view name) const {
    for (const auto& attribute : Attributes)
        if (attribute.Name == name)
            return true;
    return false;
}

std::unique_ptr<TGlimraHtmlNode> TGlimraHtmlNode::CloneShallow() const {
    auto clone = Create(Kind);
    clone->Name = Name;
    clone->Data = Data;
    clone->Namespace = Namespace;
    clone->Attributes = Attributes;
    return clone;
}

namespace Glimra::HtmlParser {

std::unique_ptr<TGlimraHtmlNode> ParseDocument(std::string_view text) {
    TGlimraTreeBuilder builder(text);
    return builder.Run();
}

std::unique_ptr<TGlimraHtmlNode> ParseFragment(std::string_view text,
                                               std::string_view contextName) {
    TGlimraTreeBuilder builder(text);
    return builder.RunFragment(contextName);
}

} // namespace Glimra::HtmlParser
