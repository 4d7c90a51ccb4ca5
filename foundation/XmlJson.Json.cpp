#include "XmlJson.Json.h"

#include "HexDigits.h"

#include <cstdio>

using XmlJson::Common::ReadTextUnit;
using XmlJson::Common::TTextUnit;
namespace Common = XmlJson::Common;

EJsonParseError::EJsonParseError(const std::string& reason, int32_t position, int32_t line,
                                 int32_t column)
    : EJsonError(reason + " at line " + std::to_string(line) + ", column " +
                 std::to_string(column)),
      Reason(reason), Position(position), Line(line), Column(column) {}

// ---- tree ----

TJsonNode::TJsonNode(TJsonNodeKind kind) : Kind(kind) {
    if (kind == jnBoolean)
        Text = "false";
}

// Children are a chain of owners, taken apart in a loop so that long arrays do not recurse.
TJsonNode::~TJsonNode() {
    while (m_firstChild) {
        std::unique_ptr<TJsonNode> node = std::move(m_firstChild);
        m_firstChild = std::move(node->m_next);
    }
}

std::unique_ptr<TJsonNode> TJsonNode::Create(TJsonNodeKind kind) {
    return std::make_unique<TJsonNode>(kind);
}

TJsonNode* TJsonNode::AddChild(std::unique_ptr<TJsonNode>& child, const std::string& name,
                               bool hasName) {
    if (!child)
        throw EJsonError("Child is not assigned");
    if (child->m_parent)
        throw EJsonError("Child already has a parent");
    if (Kind == jnObject && !hasName)
        throw EJsonError("Object values require a member name");
    if (Kind == jnArray && hasName)
        throw EJsonError("Array values cannot have a member name");
    if (Kind != jnObject && Kind != jnArray)
        throw EJsonError("Values can only be added to arrays or objects");
    TJsonNode* raw = child.get();
    raw->Name = Kind == jnObject ? name : std::string();
    raw->m_parent = this;
    raw->m_previous = m_lastChild;
    if (m_lastChild)
        m_lastChild->m_next = std::move(child);
    else
        m_firstChild = std::move(child);
    m_lastChild = raw;
    ++m_count;
    return raw;
}

TJsonNode* TJsonNode::AddValue(TJsonNodeKind kind, const std::string& name, bool hasName) {
    std::unique_ptr<TJsonNode> child = Create(kind);
    return AddChild(child, name, hasName);
}

TJsonNode* TJsonNode::AddString(const std::string& name, const std::string& text) {
    TJsonNode* member = AddValue(jnString, name, true);
    member->SetString(text);
    return member;
}

TJsonNode* TJsonNode::FindMember(std::string_view name) const {
    if (Kind != jnObject)
        throw EJsonError("Member lookup requires an object");
    for (TJsonNode* node = FirstChild(); node; node = node->NextSibling())
        if (node->Name == name)
            return node;
    return nullptr;
}

bool TJsonNode::TryGetMember(std::string_view name, TJsonNode*& member) const {
    member = FindMember(name);
    return member != nullptr;
}

const std::string& TJsonNode::GetString() const {
    if (Kind != jnString)
        throw EJsonError("Value is not a string");
    return Text;
}

void TJsonNode::SetString(const std::string& text) {
    if (Kind != jnString)
        throw EJsonError("Value is not a string");
    Text = text;
}

// ---- output ----

namespace XmlJson::Json {

std::string EscapeString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        uint8_t byte = uint8_t(c);
        if (byte >= 0x80) {
            TTextUnit unit = ReadTextUnit(text, pos);
            if (Common::IsLowSurrogate(unit.Code))
                throw EJsonError("String contains an unpaired UTF-16 surrogate");
            if (Common::IsHighSurrogate(unit.Code)) {
                TTextUnit low = pos + unit.Bytes < text.size()
                                    ? ReadTextUnit(text, pos + unit.Bytes)
                                    : TTextUnit{0, 0, 0};
                if (!Common::IsLowSurrogate(low.Code))
                    throw EJsonError("String contains an unpaired UTF-16 surrogate");
                Common::AppendCodePoint(out, Common::CombineSurrogates(unit.Code, low.Code));
                pos += unit.Bytes + low.Bytes;
                continue;
            }
            // Bytes that are not UTF-8 are copied; the final conversion refuses them.
            out.append(text.substr(pos, unit.Bytes));
            pos += unit.Bytes;
            continue;
        }
        switch (c) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(byte));
                out += escaped;
            } else {
                out += c;
            }
        }
        ++pos;
    }
    out += '"';
    return out;
}

static bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsJsonNumber(std::string_view text) {
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i > start;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (!(i < text.size() && text[i] >= '1' && text[i] <= '9' && digits()))
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

} // namespace XmlJson::Json

static void writeLine(TUnicodeBuilder& builder, std::string_view indentText,
                      std::string_view lineBreak, int32_t levels) {
    builder.Append(lineBreak);
    for (int32_t i = 0; i < levels; ++i)
        builder.Append(indentText);
}

void writeJsonValue(TUnicodeBuilder& builder, const TJsonNode* node, bool formatted,
                    std::string_view indentText, std::string_view lineBreak, int32_t depth) {
    switch (node->Kind) {
    case jnNull:
        builder.Append("null");
        return;
    case jnBoolean:
    case jnNumber:
        builder.Append(node->Text);
        return;
    case jnString:
        builder.Append(XmlJson::Json::EscapeString(node->Text));
        return;
    case jnArray:
    case jnObject:
        break;
    }
    bool object = node->Kind == jnObject;
    builder.AppendChar(object ? '{' : '[');
    for (const TJsonNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (child != node->FirstChild())
            builder.AppendChar(',');
        if (formatted)
            writeLine(builder, indentText, lineBreak, depth + 1);
        if (object) {
            builder.Append(XmlJson::Json::EscapeString(child->Name));
            builder.Append(formatted ? ": " : ":");
        }
        writeJsonValue(builder, child, formatted, indentText, lineBreak, depth + 1);
    }
    if (formatted && node->FirstChild())
        writeLine(builder, indentText, lineBreak, depth);
    builder.AppendChar(object ? '}' : ']');
}

std::string TJsonNode::ToJson(bool formatted, std::string_view indentText,
                              std::string_view lineBreak) const {
    TUnicodeBuilder builder;
    writeJsonValue(builder, this, formatted, indentText, lineBreak, 0);
    return builder.ToString();
}

// ---- parser ----

namespace {

bool isWhitespace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

class JsonReader {
public:
    JsonReader(std::string_view text, int32_t maxDepth) : m_cursor{text}, m_maxDepth(maxDepth) {}

    std::unique_ptr<TJsonNode> readDocument() {
        if (m_cursor.Text.substr(0, 3) == "\xEF\xBB\xBF")
            advance();
        skipWhitespace();
        std::unique_ptr<TJsonNode> root = readValue();
        skipWhitespace();
        if (!atEnd())
            fail("Unexpected text after JSON value");
        return root;
    }

private:
    char peek() const { return m_cursor.Peek(); }
    bool atEnd() const { return m_cursor.AtEnd(); }
    void advance() { m_cursor.Advance(); }
    void skipWhitespace() {
        while (isWhitespace(peek()))
            advance();
    }
    [[noreturn]] void fail(const char* reason) const {
        throw EJsonParseError(reason, m_cursor.Position, m_cursor.Line, m_cursor.Column);
    }
    std::unique_ptr<TJsonNode> readValue();
    std::unique_ptr<TJsonNode> readNumber();
    std::string readString();
    char32_t readEscapedUnit();
    void readContainer(TJsonNode* container);

    Common::TTextCursor m_cursor;
    int32_t m_depth = 0;
    int32_t m_maxDepth;
};

std::unique_ptr<TJsonNode> JsonReader::readValue() {
    skipWhitespace();
    char c = peek();
    if (c == '"') {
        std::unique_ptr<TJsonNode> node = TJsonNode::Create(jnString);
        node->Text = readString();
        return node;
    }
    if (c == '-' || (c >= '0' && c <= '9'))
        return readNumber();
    if (c == '[' || c == '{') {
        if (++m_depth > m_maxDepth)
            fail("Maximum nesting depth exceeded");
        std::unique_ptr<TJsonNode> node = TJsonNode::Create(c == '[' ? jnArray : jnObject);
        readContainer(node.get());
        --m_depth;
        return node;
    }
    if (c == 'f' || c == 't' || c == 'n') {
        std::string_view literal = c == 'f' ? "false" : c == 't' ? "true" : "null";
        if (m_cursor.Text.substr(m_cursor.Pos, literal.size()) != literal)
            fail("Invalid literal");
        for (size_t i = 0; i < literal.size(); ++i)
            advance();
        std::unique_ptr<TJsonNode> node = TJsonNode::Create(c == 'n' ? jnNull : jnBoolean);
        if (c != 'n')
            node->Text = std::string(literal);
        return node;
    }
    fail("Expected JSON value");
}

std::unique_ptr<TJsonNode> JsonReader::readNumber() {
    size_t start = m_cursor.Pos;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (peek() == '-')
        advance();
    if (peek() == '0') {
        advance();
        if (isDigit(peek()))
            fail("Leading zero in number");
    } else if (peek() >= '1' && peek() <= '9') {
        while (isDigit(peek()))
            advance();
    } else {
        fail("Invalid number");
    }
    if (peek() == '.') {
        advance();
        if (!isDigit(peek()))
            fail("Fraction requires a digit");
        while (isDigit(peek()))
            advance();
    }
    if (peek() == 'e' || peek() == 'E') {
        advance();
        if (peek() == '+' || peek() == '-')
            advance();
        if (!isDigit(peek()))
            fail("Exponent requires a digit");
        while (isDigit(peek()))
            advance();
    }
    std::unique_ptr<TJsonNode> node = TJsonNode::Create(jnNumber);
    node->Text = std::string(m_cursor.Text.substr(start, m_cursor.Pos - start));
    return node;
}

// After the backslash and "u": four hexadecimal digits.
char32_t JsonReader::readEscapedUnit() {
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = HexDigits::valueOf(peek());
        if (digit < 0)
            fail("Invalid Unicode escape");
        value = value * 16 + char32_t(digit);
        advance();
    }
    return value;
}

std::string JsonReader::readString() {
    if (peek() != '"')
        fail("Expected string");
    advance();
    std::string out;
    for (;;) {
        if (atEnd())
            fail("Unterminated string");
        char c = m_cursor.Text[m_cursor.Pos];
        uint8_t byte = uint8_t(c);
        if (c == '"') {
            advance();
            return out;
        }
        if (byte < 0x20)
            fail("Unescaped control character in string");
        if (c == '\\') {
            advance();
            char escape = peek();
            switch (escape) {
            case '"':
            case '/':
            case '\\':
                out += escape;
                advance();
                continue;
            case 'b':
                out += '\b';
                advance();
                continue;
            case 'f':
                out += '\f';
                advance();
                continue;
            case 'n':
                out += '\n';
                advance();
                continue;
            case 'r':
                out += '\r';
                advance();
                continue;
            case 't':
                out += '\t';
                advance();
                continue;
            case 'u':
                break;
            default:
                fail("Invalid string escape");
            }
            advance();
            char32_t unit = readEscapedUnit();
            if (Common::IsHighSurrogate(unit)) {
                if (peek() != '\\' || m_cursor.Text.substr(m_cursor.Pos + 1, 1) != "u")
                    fail("High surrogate must be followed by a low surrogate");
                advance();
                advance();
                char32_t low = readEscapedUnit();
                if (!Common::IsLowSurrogate(low))
                    fail("High surrogate must be followed by a low surrogate");
                unit = Common::CombineSurrogates(unit, low);
            } else if (Common::IsLowSurrogate(unit)) {
                fail("Unpaired low surrogate");
            }
            Common::AppendCodePoint(out, unit);
            continue;
        }
        if (byte < 0x80) {
            out += c;
            advance();
            continue;
        }
        TTextUnit unit = ReadTextUnit(m_cursor.Text, m_cursor.Pos);
        if (Common::IsLowSurrogate(unit.Code))
            fail("Unpaired low surrogate");
        if (Common::IsHighSurrogate(unit.Code)) {
            size_t next = m_cursor.Pos + unit.Bytes;
            TTextUnit low = next < m_cursor.Text.size() ? ReadTextUnit(m_cursor.Text, next)
                                                        : TTextUnit{0, 0, 0};
            if (!Common::IsLowSurrogate(low.Code))
                fail("Unpaired high surrogate");
            Common::AppendCodePoint(out, Common::CombineSurrogates(unit.Code, low.Code));
            advance();
            advance();
            continue;
        }
        out.append(m_cursor.Text.substr(m_cursor.Pos, unit.Bytes));
        advance();
    }
}

void JsonReader::readContainer(TJsonNode* container) {
    bool object = container->Kind == jnObject;
    char close = object ? '}' : ']';
    advance();
    skipWhitespace();
    if (peek() != close) {
        for (;;) {
            std::string name;
            if (object) {
                if (peek() != '"')
                    fail("Expected object member name");
                name = readString();
                skipWhitespace();
                if (peek() != ':')
                    fail("Expected colon after object member name");
                advance();
                skipWhitespace();
            }
            std::unique_ptr<TJsonNode> value = readValue();
            container->AddChild(value, name, object);
            skipWhitespace();
            if (peek() == close)
                break;
            if (peek() != ',')
                fail(object ? "Expected comma or closing brace"
                            : "Expected comma or closing bracket");
            advance();
            skipWhitespace();
        }
    }
    advance();
}

} // namespace

TJsonParser::TJsonParser(std::string_view text, int32_t maxDepth)
    : m_text(text), m_maxDepth(maxDepth) {
    int32_t position, line, column;
    if (Common::FindNul(text, position, line, column))
        throw EJsonParseError("Raw null character is not allowed", position, line, column);
}

std::unique_ptr<TJsonNode> TJsonParser::ParseDocument() {
    JsonReader reader(m_text, m_maxDepth);
    return reader.readDocument();
}

void TJsonDocument::LoadFromString(std::string_view text) {
    if (MaxDepth < 1)
        throw EJsonError("MaxDepth must be at least one");
    TJsonParser parser(text, MaxDepth);
    m_root = parser.ParseDocument();
}

void TJsonDocument::LoadFromUtf8(std::string_view bytes) {
    LoadFromString(XmlJson::Common::Utf8ToUnicode(bytes, true));
}

std::string TJsonDocument::SaveToString(bool formatted, std::string_view indentText,
                                        std::string_view lineBreak) const {
    if (!m_root)
        throw EJsonError("Document has no root value");
    return m_root->ToJson(formatted, indentText, lineBreak);
}
