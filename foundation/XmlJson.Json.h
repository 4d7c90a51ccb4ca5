#pragma once
// JSON library: value tree, document, strict parser and serialiser. Numbers keep their source
// text. Text is UTF-8; parse positions count UTF-16 code units from one.

#include "Exception.h"
#include "XmlJson.Common.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum TJsonNodeKind : uint8_t { jnNull, jnBoolean, jnNumber, jnString, jnArray, jnObject };

class EJsonError : public Exception {
public:
    using Exception::Exception;
};

// Message "<reason> at line L, column C"; Reason keeps the bare reason.
class EJsonParseError : public EJsonError {
public:
    EJsonParseError(const std::string& reason, int32_t position, int32_t line, int32_t column);
    std::string Reason;
    int32_t Position;
    int32_t Line;
    int32_t Column;
};

// One value. A node owns its children (array elements or object members, in insertion order);
// every failing operation throws EJsonError before anything changes.
class TJsonNode {
public:
    explicit TJsonNode(TJsonNodeKind kind);
    ~TJsonNode();
    TJsonNode(const TJsonNode&) = delete;
    TJsonNode& operator=(const TJsonNode&) = delete;

    static std::unique_ptr<TJsonNode> Create(TJsonNodeKind kind);

    TJsonNodeKind Kind;
    std::string Name; // member name inside an object
    std::string Text; // "true"/"false", the number's text, or the decoded string

    TJsonNode* Parent() const { return m_parent; }
    TJsonNode* FirstChild() const { return m_firstChild.get(); }
    TJsonNode* LastChild() const { return m_lastChild; }
    TJsonNode* PreviousSibling() const { return m_previous; }
    TJsonNode* NextSibling() const { return m_next.get(); }
    int32_t Count() const { return m_count; }

    // Takes the child over on success; on failure the caller keeps it.
    TJsonNode* AddChild(std::unique_ptr<TJsonNode>& child, const std::string& name, bool hasName);
    TJsonNode* AddValue(TJsonNodeKind kind, const std::string& name, bool hasName);
    TJsonNode* AddString(const std::string& name, const std::string& text);
    // First member of that name; throws "Member lookup requires an object" for non-objects.
    TJsonNode* FindMember(std::string_view name) const;
    bool TryGetMember(std::string_view name, TJsonNode*& member) const;
    const std::string& GetString() const;
    void SetString(const std::string& text);
    std::string ToJson(bool formatted = false, std::string_view indentText = "  ",
                       std::string_view lineBreak = "\n") const;

private:
    friend void writeJsonValue(TUnicodeBuilder&, const TJsonNode*, bool, std::string_view,
                               std::string_view, int32_t);
    TJsonNode* m_parent = nullptr;
    std::unique_ptr<TJsonNode> m_firstChild;
    TJsonNode* m_lastChild = nullptr;
    TJsonNode* m_previous = nullptr;
    std::unique_ptr<TJsonNode> m_next;
    int32_t m_count = 0;
};

class TJsonParser {
public:
    // Throws EJsonParseError "Raw null character is not allowed" when the text holds a NUL.
    TJsonParser(std::string_view text, int32_t maxDepth);
    // The caller owns the result; throws EJsonParseError.
    std::unique_ptr<TJsonNode> ParseDocument();

private:
    std::string_view m_text;
    int32_t m_maxDepth;
};

class TJsonDocument {
public:
    TJsonNode* Root() const { return m_root.get(); }
    // Replaces the root; the document owns it.
    void SetRoot(std::unique_ptr<TJsonNode> root) { m_root = std::move(root); }
    int32_t MaxDepth = 256;

    // A failed load throws and keeps the previous root.
    void LoadFromString(std::string_view text);
    void LoadFromUtf8(std::string_view bytes);
    // Throws EJsonError "Document has no root value" without a root.
    std::string SaveToString(bool formatted = false, std::string_view indentText = "  ",
                             std::string_view lineBreak = "\n") const;

private:
    std::unique_ptr<TJsonNode> m_root;
};

namespace XmlJson::Json {
// The text in double quotes with JSON escapes; throws EJsonError "String contains an unpaired
// UTF-16 surrogate".
std::string EscapeString(std::string_view text);
bool IsJsonNumber(std::string_view text);
} // namespace XmlJson::Json
