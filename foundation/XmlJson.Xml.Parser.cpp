// Recursive-descent XML reader over UTF-8 text, counting places in UTF-16 units.

#include "XmlJson.Xml.h"

#include "AsciiCase.h"

using XmlJson::Common::ReadTextUnit;
using XmlJson::Common::TTextUnit;
namespace Common = XmlJson::Common;

namespace {

bool isWhitespace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Finds a pseudo-attribute in the data of an XML declaration; empty optional-like result as a
// flag plus value.
bool findPseudoAttribute(std::string_view data, std::string_view wanted, std::string& value) {
    size_t i = 0;
    auto skip = [&] {
        while (i < data.size() && isWhitespace(data[i]))
            ++i;
    };
    for (;;) {
        skip();
        size_t start = i;
        while (i < data.size()) {
            char c = data[i];
            bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' || c == '_';
            if (!nameChar)
                break;
            ++i;
        }
        std::string_view name = data.substr(start, i - start);
        if (name.empty())
            return false;
        skip();
        if (i >= data.size() || data[i] != '=')
            return false;
        ++i;
        skip();
        if (i >= data.size() || (data[i] != '"' && data[i] != '\''))
            return false;
        char quote = data[i++];
        size_t close = data.find(quote, i);
        if (close == std::string_view::npos)
            return false;
        if (AsciiCase::equalsIgnoreCase(name, wanted)) {
            value = std::string(data.substr(i, close - i));
            return true;
        }
        i = close + 1;
    }
}

class XmlReader {
public:
    XmlReader(std::string_view text, int32_t maxDepth, bool strict, TXmlParser& result)
        : m_cursor{text}, m_maxDepth(maxDepth), m_strict(strict), m_result(result) {}

    std::unique_ptr<TXmlNode> readDocument();

private:
    char peek() const { return m_cursor.Peek(); }
    bool atEnd() const { return m_cursor.AtEnd(); }
    bool at(std::string_view token) const { return m_cursor.At(token); }
    void advance() { m_cursor.Advance(); }
    void step(std::string_view token) { m_cursor.Step(token); }
    void skipWhitespace() {
        while (isWhitespace(peek()))
            advance();
    }
    [[noreturn]] void fail(const char* reason) const {
        throw EXmlParseError(reason, m_cursor.Position, m_cursor.Line, m_cursor.Column);
    }

    std::string readName();
    std::string readData(char quote);
    void readReference(std::string& out);
    void readComment(TXmlNode* parent);
    void readCData(TXmlNode* parent);
    void readInstruction(TXmlNode* parent, bool declarationAllowed);
    void readDocType(TXmlNode* parent);
    std::unique_ptr<TXmlNode> readElement();

    Common::TTextCursor m_cursor;
    int32_t m_depth = 0;
    int32_t m_maxDepth;
    bool m_strict;
    TXmlParser& m_result;
};

std::string XmlReader::readName() {
    size_t start = m_cursor.Pos;
    if (m_strict) {
        auto unitAt = [&]() -> char32_t {
            if (atEnd())
                return 0;
            TTextUnit unit = ReadTextUnit(m_cursor.Text, m_cursor.Pos);
            return unit.Units == 2 ? 0xD800 : unit.Code; // a pair starts with a high surrogate
        };
        if (!XmlJson::Xml::IsNameStart(unitAt()))
            fail("Expected XML name");
        while (!atEnd() && XmlJson::Xml::IsNameChar(unitAt()))
            advance();
        std::string name(m_cursor.Text.substr(start, m_cursor.Pos - start));
        if (!XmlJson::Xml::IsQualifiedName(name))
            fail("Invalid qualified XML name");
        return name;
    }
    for (;;) {
        char c = peek();
        if (c == '\0' || isWhitespace(c) || c == '"' || c == '\'' || c == '/' || c == '<' ||
            c == '=' || c == '>' || c == '?')
            break;
        advance();
    }
    if (m_cursor.Pos == start)
        fail("Expected XML name");
    return std::string(m_cursor.Text.substr(start, m_cursor.Pos - start));
}

void XmlReader::readReference(std::string& out) {
    advance(); // '&'
    size_t start = m_cursor.Pos;
    for (;;) {
        char c = peek();
        if (c == '\0' || isWhitespace(c) || c == '&' || c == '<' || c == ';')
            break;
        advance();
    }
    if (peek() != ';')
        fail("Unterminated entity reference");
    std::string_view name = m_cursor.Text.substr(start, m_cursor.Pos - start);
    if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "amp")
        out += '&';
    else if (name == "apos")
        out += '\'';
    else if (name == "quot")
        out += '"';
    else if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            fail("Empty numeric character reference");
        uint32_t base = hex ? 16 : 10;
        uint32_t value = 0;
        for (char c : digits) {
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = uint32_t(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = uint32_t(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = uint32_t(c - 'A' + 10);
            else
                fail("Invalid numeric character reference");
            if (value > (0x10FFFF - digit) / base)
                fail("Numeric character reference is out of range");
            value = value * base + digit;
        }
        if (!XmlJson::Xml::IsXmlChar(value)) {
            char text[40];
            std::snprintf(text, sizeof text, "Invalid XML character U+%.4X", unsigned(value));
            throw EXmlError(text);
        }
        Common::AppendCodePoint(out, value);
    } else if (m_strict) {
        fail("Unknown entity reference");
    } else {
        out += '&';
        out += name;
        out += ';';
    }
    advance(); // ';'
}

std::string XmlReader::readData(char quote) {
    std::string out;
    for (;;) {
        if (atEnd())
            break;
        char c = m_cursor.Text[m_cursor.Pos];
        if (quote ? c == quote : c == '<')
            break;
        uint8_t byte = uint8_t(c);
        if (byte >= 0x20 && byte < 0x80 && c != '&') {
            out += c;
            ++m_cursor.Pos;
            ++m_cursor.Position;
            ++m_cursor.Column;
            m_cursor.AfterCR = false;
            continue;
        }
        if (c == '&') {
            readReference(out);
        } else if (c == '\r') {
            advance();
            if (peek() == '\n')
                advance();
            out += quote ? ' ' : '\n';
        } else if (c == '\n' || c == '\t') {
            advance();
            out += quote ? ' ' : c;
        } else if (byte < 0x80) {
            if (m_strict)
                fail("Invalid XML character");
            out += c;
            advance();
        } else {
            TTextUnit unit = ReadTextUnit(m_cursor.Text, m_cursor.Pos);
            size_t length = unit.Bytes;
            if (m_strict) {
                if (Common::IsHighSurrogate(unit.Code)) {
                    size_t next = m_cursor.Pos + unit.Bytes;
                    if (next >= m_cursor.Text.size() ||
                        !Common::IsLowSurrogate(ReadTextUnit(m_cursor.Text, next).Code))
                        fail("Unpaired XML surrogate");
                    length += ReadTextUnit(m_cursor.Text, next).Bytes;
                } else if (unit.Code == Common::kBadByte || !XmlJson::Xml::IsXmlChar(unit.Code)) {
                    fail("Invalid XML character");
                }
            }
            out.append(m_cursor.Text.substr(m_cursor.Pos, length));
            size_t end = m_cursor.Pos + length;
            while (m_cursor.Pos < end)
                advance();
        }
    }
    return out;
}

void XmlReader::readComment(TXmlNode* parent) {
    step("<!--");
    size_t start = m_cursor.Pos;
    for (;;) {
        if (atEnd())
            fail("Unterminated comment");
        if (at("-->"))
            break;
        if (m_strict && at("--"))
            fail("Comment contains --");
        advance();
    }
    parent->AddComment(std::string(m_cursor.Text.substr(start, m_cursor.Pos - start)));
    step("-->");
}

void XmlReader::readCData(TXmlNode* parent) {
    step("<![CDATA[");
    std::string value;
    for (;;) {
        if (atEnd())
            fail("Unterminated CDATA section");
        if (at("]]>"))
            break;
        char c = m_cursor.Text[m_cursor.Pos];
        if (c == '\r') {
            advance();
            if (peek() == '\n')
                advance();
            value += '\n';
            continue;
        }
        size_t before = m_cursor.Pos;
        advance();
        value.append(m_cursor.Text.substr(before, m_cursor.Pos - before));
    }
    parent->AddCData(value);
    step("]]>");
}

void XmlReader::readInstruction(TXmlNode* parent, bool declarationAllowed) {
    step("<?");
    std::string target = readName();
    bool declaration = AsciiCase::equalsIgnoreCase(target, "xml");
    if (declaration) {
        if (!declarationAllowed || target != "xml")
            fail("XML declaration is not allowed here");
        m_result.DeclarationSeen = true;
    }
    if (!isWhitespace(peek()) && peek() != '?')
        fail("Expected whitespace in processing instruction");
    skipWhitespace();
    size_t start = m_cursor.Pos;
    for (;;) {
        if (atEnd())
            fail("Unterminated processing instruction");
        if (at("?>"))
            break;
        advance();
    }
    std::string data(m_cursor.Text.substr(start, m_cursor.Pos - start));
    step("?>");
    if (!declaration) {
        parent->AddProcessingInstruction(target, data);
        return;
    }
    std::string value;
    if (findPseudoAttribute(data, "encoding", value) && AsciiCase::equalsIgnoreCase(value, "UTF-8"))
        m_result.Encoding = value;
    if (findPseudoAttribute(data, "standalone", value)) {
        if (AsciiCase::equalsIgnoreCase(value, "yes"))
            m_result.Standalone = xsYes;
        else if (AsciiCase::equalsIgnoreCase(value, "no"))
            m_result.Standalone = xsNo;
    }
}

void XmlReader::readDocType(TXmlNode* parent) {
    size_t start = m_cursor.Pos;
    step("<!DOCTYPE");
    char quote = 0;
    int level = 0;
    for (;;) {
        if (atEnd())
            fail("Unterminated DOCTYPE");
        char c = m_cursor.Text[m_cursor.Pos];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (level > 0 && (at("<!--") || at("<?"))) {
            // Quotes inside a comment or an instruction of the internal subset open no run.
            bool comment = at("<!--");
            std::string_view close = comment ? "-->" : "?>";
            step(comment ? "<!--" : "<?");
            while (!at(close)) {
                if (atEnd())
                    fail("Unterminated DOCTYPE");
                advance();
            }
            step(close);
            continue;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++level;
        } else if (c == ']') {
            if (level > 0)
                --level;
        } else if (c == '>' && level == 0) {
            break;
        }
        advance();
    }
    advance();
    parent->AppendChild(TXmlNode::Create(
        xnDocType, {}, std::string(m_cursor.Text.substr(start, m_cursor.Pos - start))));
}

std::unique_ptr<TXmlNode> XmlReader::readElement() {
    advance(); // '<'
    std::unique_ptr<TXmlNode> element = TXmlNode::Create(xnElement, readName());
    for (;;) {
        skipWhitespace();
        if (at("/>")) {
            step("/>");
            return element;
        }
        if (peek() == '>')
            break;
        std::string name = readName();
        if (element->FindAttribute(name))
            fail("Duplicate attribute");
        skipWhitespace();
        if (peek() != '=')
            fail("Expected equals after attribute name");
        advance();
        skipWhitespace();
        char quote = peek();
        if (quote != '"' && quote != '\'')
            fail("Expected quoted attribute value");
        advance();
        std::string value = readData(quote);
        if (peek() != quote)
            fail("Unterminated attribute value");
        advance();
        element->AppendAttribute(TXmlNode::Create(xnAttribute, std::move(name), std::move(value)));
    }
    advance(); // '>'
    if (++m_depth > m_maxDepth)
        fail("Maximum nesting depth exceeded");
    for (;;) {
        if (atEnd())
            fail("Unterminated element");
        if (at("</"))
            break;
        if (at("<!--")) {
            readComment(element.get());
        } else if (at("<![CDATA[")) {
            readCData(element.get());
        } else if (at("<?")) {
            readInstruction(element.get(), false);
        } else if (at("<!DOCTYPE")) {
            fail("DOCTYPE is only allowed before the document element");
        } else if (at("<!")) {
            fail("Unsupported declaration inside element");
        } else if (peek() == '<') {
            element->AppendChild(readElement());
        } else {
            std::string data = readData('\0');
            if (!data.empty())
                element->AddText(data);
        }
    }
    step("</");
    std::string name = readName();
    skipWhitespace();
    if (peek() != '>')
        fail("Expected closing angle bracket");
    if (m_strict && name != element->Name)
        fail("Closing element does not match opening element");
    advance();
    --m_depth;
    return element;
}

std::unique_ptr<TXmlNode> XmlReader::readDocument() {
    std::unique_ptr<TXmlNode> document = TXmlNode::Create(xnDocument);
    if (at("\xEF\xBB\xBF"))
        advance();
    skipWhitespace();
    if (at("<?xml")) {
        readInstruction(document.get(), true);
        skipWhitespace();
    }
    bool haveRoot = false;
    while (!atEnd()) {
        if (at("<!--")) {
            readComment(document.get());
        } else if (at("<?")) {
            readInstruction(document.get(), false);
        } else if (at("<!DOCTYPE")) {
            if (haveRoot)
                fail("DOCTYPE must precede the document element");
            readDocType(document.get());
        } else if (peek() == '<') {
            if (haveRoot)
                fail("XML can contain only one document element");
            document->AppendChild(readElement());
            haveRoot = true;
        } else if (!isWhitespace(peek())) {
            fail("Text is not allowed outside the document element");
        }
        skipWhitespace();
    }
    if (!haveRoot)
        fail("XML has no document element");
    return document;
}

} // namespace

TXmlParser::TXmlParser(std::string_view text, int32_t maxDepth, bool strict)
    : m_text(text), m_maxDepth(maxDepth), m_strict(strict) {
    int32_t position, line, column;
    if (Common::FindNul(text, position, line, column))
        throw EXmlParseError("Null character is not allowed", position, line, column);
}

std::unique_ptr<TXmlNode> TXmlParser::ParseDocument() {
    XmlReader reader(m_text, m_maxDepth, m_strict, *this);
    return reader.readDocument();
}
