#pragma once
// XML library: node tree, document with its reading and writing settings, strict or lenient
// parser and serialiser. Text is UTF-8; parse positions count UTF-16 code units from one.

#include "Exception.h"
#include "Streams.h"
#include "XmlJson.Common.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum TXmlNodeKind : uint8_t {
    xnDocument,
    xnElement,
    xnAttribute,
    xnText,
    xnCData,
    xnComment,
    xnProcessingInstruction,
    xnDocType
};

enum TXmlStandalone : uint8_t { xsOmit, xsYes, xsNo };

class EXmlError : public Exception {
public:
    using Exception::Exception;
};

// Message "<reason> at line L, column C"; Reason keeps the bare reason.
class EXmlParseError : public EXmlError {
public:
    EXmlParseError(const std::string& reason, int32_t position, int32_t line, int32_t column);
    std::string Reason;
    int32_t Position;
    int32_t Line;
    int32_t Column;
};

class TXmlNode;
using PXmlNode = TXmlNode*;

// One node of the tree. A node owns its attributes and children; links are read through the
// accessors. Every failing operation throws EXmlError before anything changes.
class TXmlNode {
public:
    TXmlNode(TXmlNodeKind kind, std::string name = {}, std::string value = {});
    ~TXmlNode();
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    static std::unique_ptr<TXmlNode> Create(TXmlNodeKind kind, std::string name = {},
                                            std::string value = {});

    TXmlNodeKind Kind;
    std::string Name;
    std::string Value;

    TXmlNode* Parent() const { return m_parent; }
    TXmlNode* FirstChild() const { return m_firstChild.get(); }
    TXmlNode* LastChild() const { return m_lastChild; }
    TXmlNode* PreviousSibling() const { return m_previous; }
    TXmlNode* NextSibling() const { return m_next.get(); }
    TXmlNode* FirstAttribute() const { return m_firstAttribute.get(); }
    TXmlNode* LastAttribute() const { return m_lastAttribute; }
    int32_t ChildCount() const { return m_childCount; }
    int32_t AttributeCount() const { return m_attributeCount; }

    // Links the child last and takes it over; on failure the caller keeps it.
    TXmlNode* AppendChild(std::unique_ptr<TXmlNode>& child);
    TXmlNode* AppendChild(std::unique_ptr<TXmlNode>&& child);
    TXmlNode* AppendAttribute(std::unique_ptr<TXmlNode>& attribute);
    TXmlNode* AppendAttribute(std::unique_ptr<TXmlNode>&& attribute);

    TXmlNode* AddElement(const std::string& name);
    // Throws "Duplicate attribute "<name>"" when the element has one of that name.
    TXmlNode* AddAttribute(const std::string& name, const std::string& value);
    TXmlNode* AddText(const std::string& text);
    TXmlNode* AddCData(const std::string& text);
    TXmlNode* AddComment(const std::string& text);
    TXmlNode* AddProcessingInstruction(const std::string& target, const std::string& data);

    void ClearChildren();
    // Unlinks and frees one child of this node.
    void RemoveChild(TXmlNode* child);

    TXmlNode* FirstElement() const;
    TXmlNode* NextElement() const;
    TXmlNode* FindElement(std::string_view name) const;
    TXmlNode* FindAttribute(std::string_view name) const;
    bool HasTextChild() const;
    // Value for leaf kinds; for documents and elements all text and CDATA below, in order.
    std::string GetText() const;
    // Value for leaf kinds; documents and elements get one text child (none for empty text).
    void SetText(const std::string& text);

private:
    void appendText(std::string& out) const;

    TXmlNode* m_parent = nullptr;
    std::unique_ptr<TXmlNode> m_firstChild;
    TXmlNode* m_lastChild = nullptr;
    TXmlNode* m_previous = nullptr;
    std::unique_ptr<TXmlNode> m_next; // siblings own the next one
    std::unique_ptr<TXmlNode> m_firstAttribute;
    TXmlNode* m_lastAttribute = nullptr;
    int32_t m_childCount = 0;
    int32_t m_attributeCount = 0;
};

// Recursive-descent reader; one parser serves one parse.
class TXmlParser {
public:
    // Throws EXmlParseError "Null character is not allowed" when the text holds a NUL.
    TXmlParser(std::string_view text, int32_t maxDepth, bool strict);
    // The caller owns the returned document node. Throws EXmlParseError or EXmlError.
    std::unique_ptr<TXmlNode> ParseDocument();

    bool DeclarationSeen = false;
    std::string Encoding = "UTF-8";
    TXmlStandalone Standalone = xsOmit;

private:
    std::string_view m_text;
    int32_t m_maxDepth;
    bool m_strict;
};

class TXmlDocument {
public:
    TXmlDocument();

    TXmlNode* DocumentNode() const { return m_documentNode.get(); }
    int32_t MaxDepth = 256;
    bool Strict = true;
    bool WriteDeclaration = true;
    bool WriteBom = false;
    bool Indent = false;
    std::string IndentText = "  ";
    std::string LineBreak = "\n";
    std::string Encoding = "UTF-8";
    TXmlStandalone Standalone = xsOmit;

    TXmlNode* Clear();
    TXmlNode* GetDocumentElement() const;
    TXmlNode* CreateRoot(const std::string& name, bool writeDeclaration);

    // A failed load throws and leaves the tree and settings as they were.
    void LoadFromString(std::string_view text);
    void LoadFromBytes(std::string_view bytes);
    void LoadFromStream(TStream* stream);
    void LoadFromFile(const std::string& fileName);

    // Throws EXmlError for what cannot be written; nothing is written then.
    std::string SaveToString() const;
    void SaveToStream(TStream* stream) const;
    // Replaces the file atomically: a failed save leaves an existing file as it was.
    void SaveToFile(const std::string& fileName, int mode = -1) const;
    // The bytes SaveToStream writes.
    std::string SaveToBytes() const;

private:
    std::unique_ptr<TXmlNode> m_documentNode;
};

namespace XmlJson::Xml {
void WriteNode(TUnicodeBuilder& builder, const TXmlNode* node, bool indent,
               std::string_view indentText, std::string_view lineBreak, bool strict, int32_t depth);
std::string EscapeText(std::string_view text, bool strict);
std::string EscapeAttribute(std::string_view text, bool strict);
// XML name rules on UTF-16 units, shared by the parser and the writer.
bool IsNameStart(char32_t unit);
bool IsNameChar(char32_t unit);
bool IsXmlChar(char32_t code);
bool IsQualifiedName(std::string_view name);
} // namespace XmlJson::Xml
