#pragma once
// The forgiving markup reader of the SVG renderer: UTF-8 text to a tree of elements and text
// nodes. It never throws and never reports; whatever it cannot read is skipped. Element names
// lose their prefix and are lower-cased, attribute names lose their prefix and keep their case.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDOMNode {
public:
    static constexpr uint8_t kElement = 0;
    static constexpr uint8_t kText = 1;

    explicit TDOMNode(uint8_t kind) : NodeKind(kind) {}
    virtual ~TDOMNode() = default;
    TDOMNode(const TDOMNode&) = delete;
    TDOMNode& operator=(const TDOMNode&) = delete;

    // Links child as the last child; the node owns it from now on.
    void AppendChild(std::unique_ptr<TDOMNode> child);

    uint8_t NodeKind;
    std::string TextValue; // text nodes only
    TDOMNode* FirstChild = nullptr;
    TDOMNode* LastChild = nullptr;
    TDOMNode* NextSibling = nullptr;
    TDOMNode* PreviousSibling = nullptr;
    TDOMNode* Parent = nullptr;

private:
    std::vector<std::unique_ptr<TDOMNode>> m_children; // first to last, freed in that order
};
using PDOMNode = TDOMNode*;

class TDOMElement : public TDOMNode {
public:
    explicit TDOMElement(std::string tagName) : TDOMNode(kElement), TagName(std::move(tagName)) {}

    // The first attribute of exactly this name (case-sensitive); empty text when there is none.
    const std::string& GetAttribute(std::string_view name) const;

    std::string TagName;
    std::vector<std::string> AttrNames; // document order, duplicates kept
    std::vector<std::string> AttrValues;
};
using PDOMElement = TDOMElement*;

class TXMLDocument {
public:
    std::unique_ptr<TDOMElement> DocumentElement;
};

namespace Glimra::SimpleXml {

// The reader's position while it walks the text.
struct TXmlParser {
    std::string Text;
    size_t Position = 0; // 0-based here
    int32_t Depth = 0;   // elements whose content is being read
};

// The tree of the text's root element, or none when the text holds no element.
std::unique_ptr<TXMLDocument> ParseXml(std::string text);

// The replacement of the reference &name; or, when the name is none of the five predefined
// entities and no valid character reference, the reference as written.
std::string DecodeEntity(std::string_view name);

} // namespace Glimra::SimpleXml
