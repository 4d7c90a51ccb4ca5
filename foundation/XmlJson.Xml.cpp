#include "XmlJson.Xml.h"

#include <cstdio>

using XmlJson::Common::ReadTextUnit;
using XmlJson::Common::TTextUnit;

EXmlParseError::EXmlParseError(const std::string& reason, int32_t position, int32_t line,
                               int32_t column)
    : EXmlError(reason + " at line " + std::to_string(line) + ", column " + std::to_string(column)),
      Reason(reason), Position(position), Line(line), Column(column) {}

// ---- tree ----

TXmlNode::TXmlNode(TXmlNodeKind kind, std::string name, std::string value)
    : Kind(kind), Name(std::move(name)), Value(std::move(value)) {}

// Sibling lists are chains of owners; they are taken apart in a loop so that long lists do
// not recurse.
TXmlNode::~TXmlNode() {
    while (m_firstAttribute) {
        std::unique_ptr<TXmlNode> node = std::move(m_firstAttribute);
        m_firstAttribute = std::move(node->m_next);
    }
    while (m_firstChild) {
        std::unique_ptr<TXmlNode> node = std::move(m_firstChild);
        m_firstChild = std::move(node->m_next);
    }
}

std::unique_ptr<TXmlNode> TXmlNode::Create(TXmlNodeKind kind, std::string name, std::string value) {
    return std::make_unique<TXmlNode>(kind, std::move(name), std::move(value));
}

TXmlNode* TXmlNode::AppendChild(std::unique_ptr<TXmlNode>& child) {
    if (!child)
        throw EXmlError("Child is not assigned");
    if (Kind > xnElement)
        throw EXmlError("Only documents and elements can have children");
    if (child->Kind == xnAttribute)
        throw EXmlError("Attributes are not child nodes");
    if (child->m_parent)
        throw EXmlError("Child already has a parent");
    TXmlNode* raw = child.get();
    raw->m_parent = this;
    raw->m_previous = m_lastChild;
    if (m_lastChild)
        m_lastChild->m_next = std::move(child);
    else
        m_firstChild = std::move(child);
    m_lastChild = raw;
    ++m_childCount;
    return raw;
}

TXmlNode* TXmlNode::AppendChild(std::unique_ptr<TXmlNode>&& child) {
    return AppendChild(child);
}

TXmlNode* TXmlNode::AppendAttribute(std::unique_ptr<TXmlNode>& attribute) {
    if (Kind != xnElement)
        throw EXmlError("Only elements can have attributes");
    if (!attribute || attribute->Kind != xnAttribute)
        throw EXmlError("Node is not an attribute");
    if (attribute->m_parent)
        throw EXmlError("Attribute already has a parent");
    TXmlNode* raw = attribute.get();
    raw->m_parent = this;
    raw->m_previous = m_lastAttribute;
    if (m_lastAttribute)
        m_lastAttribute->m_next = std::move(attribute);
    else
        m_firstAttribute = std::move(attribute);
    m_lastAttribute = raw;
    ++m_attributeCount;
    return raw;
}

TXmlNode* TXmlNode::AppendAttribute(std::unique_ptr<TXmlNode>&& attribute) {
    return AppendAttribute(attribute);
}

TXmlNode* TXmlNode::AddElement(const std::string& name) {
    return AppendChild(Create(xnElement, name));
}

TXmlNode* TXmlNode::AddAttribute(const std::string& name, const std::string& value) {
    if (FindAttribute(name))
        throw EXmlError("Duplicate attribute \"" + name + "\"");
    return AppendAttribute(Create(xnAttribute, name, value));
}

TXmlNode* TXmlNode::AddText(const std::string& text) {
    return AppendChild(Create(xnText, {}, text));
}

TXmlNode* TXmlNode::AddCData(const std::string& text) {
    return AppendChild(Create(xnCData, {}, text));
}

TXmlNode* TXmlNode::AddComment(const std::string& text) {
    return AppendChild(Create(xnComment, {}, text));
}

TXmlNode* TXmlNode::AddProcessingInstruction(const std::string& target, const std::string& data) {
    return AppendChild(Create(xnProcessingInstruction, target, data));
}

void TXmlNode::ClearChildren() {
    while (m_firstChild) {
        std::unique_ptr<TXmlNode> node = std::move(m_firstChild);
        m_firstChild = std::move(node->m_next);
    }
    m_lastChild = nullptr;
    m_childCount = 0;
}

void TXmlNode::RemoveChild(TXmlNode* child) {
    if (!child)
        throw EXmlError("Child is not assigned");
    if (child->Kind == xnAttribute || child->m_parent != this)
        throw EXmlError("Child does not belong to this node");
    TXmlNode* previous = child->m_previous;
    std::unique_ptr<TXmlNode>& slot = previous ? previous->m_next : m_firstChild;
    std::unique_ptr<TXmlNode> owned = std::move(slot);
    slot = std::move(owned->m_next);
    if (slot)
        slot->m_previous = previous;
    else
        m_lastChild = previous;
    --m_childCount;
}

TXmlNode* TXmlNode::FirstElement() const {
    for (TXmlNode* node = FirstChild(); node; node = node->NextSibling())
        if (node->Kind == xnElement)
            return node;
    return nullptr;
}

TXmlNode* TXmlNode::NextElement() const {
    for (TXmlNode* node = NextSibling(); node; node = node->NextSibling())
        if (node->Kind == xnElement)
            return node;
    return nullptr;
}

TXmlNode* TXmlNode::FindElement(std::string_view name) const {
    for (TXmlNode* node = FirstChild(); node; node = node->NextSibling())
        if (node->Kind == xnElement && node->Name == name)
            return node;
    return nullptr;
}

TXmlNode* TXmlNode::FindAttribute(std::string_view name) const {
    for (TXmlNode* node = FirstAttribute(); node; node = node->NextSibling())
        if (node->Name == name)
            return node;
    return nullptr;
}

bool TXmlNode::HasTextChild() const {
    for (TXmlNode* node = FirstChild(); node; node = node->NextSibling())
        if (node->Kind == xnText || node->Kind == xnCData)
            return true;
    return false;
}

void TXmlNode::appendText(std::string& out) const {
    for (TXmlNode* node = FirstChild(); node; node = node->NextSibling()) {
        if (node->Kind == xnText || node->Kind == xnCData)
            out += node->Value;
        else if (node->Kind == xnElement)
            node->appendText(out);
    }
}

std::string TXmlNode::GetText() const {
    if (Kind > xnElement)
        return Value;
    std::string out;
    appendText(out);
    return out;
}

void TXmlNode::SetText(const std::string& text) {
    if (Kind > xnElement) {
        Value = text;
        return;
    }
    ClearChildren();
    if (!text.empty())
        AddText(text);
}

// ---- document ----

TXmlDocument::TXmlDocument() : m_documentNode(TXmlNode::Create(xnDocument)) {}

TXmlNode* TXmlDocument::Clear() {
    m_documentNode = TXmlNode::Create(xnDocument);
    return m_documentNode.get();
}

TXmlNode* TXmlDocument::GetDocumentElement() const {
    return m_documentNode->FirstElement();
}

TXmlNode* TXmlDocument::CreateRoot(const std::string& name, bool writeDeclaration) {
    Clear();
    WriteDeclaration = writeDeclaration;
    return m_documentNode->AddElement(name);
}

void TXmlDocument::LoadFromString(std::string_view text) {
    if (MaxDepth < 1)
        throw EXmlError("MaxDepth must be at least one");
    TXmlParser parser(text, MaxDepth, Strict);
    std::unique_ptr<TXmlNode> tree = parser.ParseDocument();
    WriteDeclaration = parser.DeclarationSeen;
    Encoding = parser.Encoding;
    Standalone = parser.Standalone;
    m_documentNode = std::move(tree);
}

static std::string decodeUtf16(std::string_view bytes, size_t start, bool bigEndian) {
    if ((bytes.size() - start) % 2 != 0)
        throw EXmlError("UTF-16 XML has an odd byte count");
    std::string out;
    out.reserve((bytes.size() - start) * 3 / 2);
    auto unitAt = [&](size_t i) -> char32_t {
        uint8_t a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    for (size_t i = start; i < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        if (XmlJson::Common::IsHighSurrogate(unit)) {
            if (i + 2 >= bytes.size() || !XmlJson::Common::IsLowSurrogate(unitAt(i + 2)))
                throw EXmlError("Unpaired UTF-16 high surrogate");
            unit = XmlJson::Common::CombineSurrogates(unit, unitAt(i + 2));
            i += 2;
        } else if (XmlJson::Common::IsLowSurrogate(unit)) {
            throw EXmlError("Unpaired UTF-16 low surrogate");
        }
        XmlJson::Common::AppendCodePoint(out, unit);
    }
    return out;
}

void TXmlDocument::LoadFromBytes(std::string_view bytes) {
    auto startsWith = [&](std::string_view prefix) {
        return bytes.substr(0, prefix.size()) == prefix;
    };
    using namespace std::string_view_literals;
    if (startsWith("\xEF\xBB\xBF"sv))
        LoadFromString(XmlJson::Common::Utf8ToUnicode(bytes, true));
    else if (startsWith("\xFE\xFF"sv))
        LoadFromString(decodeUtf16(bytes, 2, true));
    else if (startsWith("\xFF\xFE"sv))
        LoadFromString(decodeUtf16(bytes, 2, false));
    else if (startsWith("\x00\x3C\x00\x3F"sv))
        LoadFromString(decodeUtf16(bytes, 0, true));
    else if (startsWith("\x3C\x00\x3F\x00"sv))
        LoadFromString(decodeUtf16(bytes, 0, false));
    else
        LoadFromString(XmlJson::Common::Utf8ToUnicode(bytes, true));
}

void TXmlDocument::LoadFromStream(TStream* stream) {
    LoadFromBytes(XmlJson::Common::ReadStreamBytes(stream));
}

void TXmlDocument::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    LoadFromStream(&file);
}

// ---- writer ----

std::string TXmlDocument::SaveToString() const {
    TUnicodeBuilder builder;
    if (WriteDeclaration) {
        builder.Append("<?xml version=\"1.0\" encoding=\"");
        builder.Append(Encoding);
        builder.Append("\"");
        if (Standalone == xsYes)
            builder.Append(" standalone=\"yes\"");
        else if (Standalone == xsNo)
            builder.Append(" standalone=\"no\"");
        builder.Append("?>");
        if (Indent && m_documentNode->FirstChild())
            builder.Append(LineBreak);
    }
    XmlJson::Xml::WriteNode(builder, m_documentNode.get(), Indent, IndentText, LineBreak, Strict,
                            0);
    return builder.ToString();
}

std::string TXmlDocument::SaveToBytes() const {
    std::string bytes = XmlJson::Common::UnicodeToUtf8(SaveToString());
    return WriteBom ? "\xEF\xBB\xBF" + bytes : bytes;
}

void TXmlDocument::SaveToStream(TStream* stream) const {
    if (!stream)
        throw EStreamError("Stream is not assigned");
    XmlJson::Common::WriteStreamBytes(stream, SaveToBytes());
}

void TXmlDocument::SaveToFile(const std::string& fileName, int mode) const {
    Streams::SaveFileAtomically(fileName, SaveToBytes(), mode);
}

namespace XmlJson::Xml {

bool IsNameStart(char32_t unit) {
    return unit == ':' || (unit >= 'A' && unit <= 'Z') || unit == '_' ||
           (unit >= 'a' && unit <= 'z') ||
           (unit >= 0xC0 && !(unit >= 0xD800 && unit <= 0xDFFF) && unit <= 0xFFFF);
}

bool IsNameChar(char32_t unit) {
    return IsNameStart(unit) || unit == '-' || unit == '.' || (unit >= '0' && unit <= '9') ||
           unit == 0xB7;
}

bool IsXmlChar(char32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Works on UTF-16 units: a character above U+FFFF is two surrogates and never part of a name.
bool IsQualifiedName(std::string_view name) {
    if (name.empty())
        return false;
    size_t pos = 0;
    size_t colons = 0;
    bool first = true;
    bool lastWasColon = false;
    while (pos < name.size()) {
        TTextUnit unit = ReadTextUnit(name, pos);
        char32_t code = unit.Units == 2 ? 0xD800 : unit.Code;
        if (first ? !IsNameStart(code) : !IsNameChar(code))
            return false;
        if (code == ':') {
            if (first || ++colons > 1)
                return false;
        }
        lastWasColon = code == ':';
        first = false;
        pos += unit.Bytes;
    }
    return !lastWasColon;
}

static constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

[[noreturn]] static void invalidChar(char32_t code) {
    char text[40];
    std::snprintf(text, sizeof text, "Invalid XML character U+%.4X", unsigned(code));
    throw EXmlError(text);
}

std::string EscapeText(std::string_view text, bool strict) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        TTextUnit unit = ReadTextUnit(text, pos);
        char32_t code = unit.Code;
        size_t length = unit.Bytes;
        if (Common::IsLowSurrogate(code))
            throw EXmlError("Unpaired UTF-16 surrogate in XML text");
        if (Common::IsHighSurrogate(code)) {
            TTextUnit low =
                pos + length < text.size() ? ReadTextUnit(text, pos + length) : TTextUnit{0, 0, 0};
            if (!Common::IsLowSurrogate(low.Code))
                throw EXmlError("Unpaired UTF-16 surrogate in XML text");
            code = Common::CombineSurrogates(code, low.Code);
            length += low.Bytes;
        }
        // Bytes that are not UTF-8 pass here; the final conversion refuses them.
        if (code != Common::kBadByte && !IsXmlChar(code)) {
            if (strict)
                invalidChar(code);
            // No XML reader accepts these, not even as references: U+FFFD keeps the file
            // readable.
            out += kReplacementChar;
            pos += length;
            continue;
        }
        switch (code) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out.append(text.substr(pos, length));
        }
        pos += length;
    }
    return out;
}

std::string EscapeAttribute(std::string_view text, bool strict) {
    std::string escaped = EscapeText(text, strict);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        switch (c) {
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Lenient CDATA: characters XML forbids become U+FFFD, as in text.
static std::string replaceForbidden(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        TTextUnit unit = ReadTextUnit(text, pos);
        const bool forbidden = unit.Code != Common::kBadByte &&
                               !Common::IsHighSurrogate(unit.Code) &&
                               !Common::IsLowSurrogate(unit.Code) && !IsXmlChar(unit.Code);
        if (forbidden)
            out += kReplacementChar;
        else
            out.append(text.substr(pos, unit.Bytes));
        pos += unit.Bytes;
    }
    return out;
}

static void writeLine(TUnicodeBuilder& builder, std::string_view indentText,
                      std::string_view lineBreak, int32_t levels) {
    builder.Append(lineBreak);
    for (int32_t i = 0; i < levels; ++i)
        builder.Append(indentText);
}

void WriteNode(TUnicodeBuilder& builder, const TXmlNode* node, bool indent,
               std::string_view indentText, std::string_view lineBreak, bool strict,
               int32_t depth) {
    switch (node->Kind) {
    case xnDocument:
        for (const TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            WriteNode(builder, child, indent, indentText, lineBreak, strict, depth);
            if (indent && child->NextSibling())
                builder.Append(lineBreak);
        }
        break;
    case xnElement: {
        if (strict && !IsQualifiedName(node->Name))
            throw EXmlError("Invalid XML element name \"" + node->Name + "\"");
        builder.AppendChar('<');
        builder.Append(node->Name);
        for (const TXmlNode* attr = node->FirstAttribute(); attr; attr = attr->NextSibling()) {
            if (strict && !IsQualifiedName(attr->Name))
                throw EXmlError("Invalid XML attribute name \"" + attr->Name + "\"");
            builder.AppendChar(' ');
            builder.Append(attr->Name);
            builder.Append("=\"");
            builder.Append(EscapeAttribute(attr->Value, strict));
            builder.AppendChar('"');
        }
        if (!node->FirstChild()) {
            builder.Append("/>");
            break;
        }
        builder.AppendChar('>');
        bool onLines = indent && !node->HasTextChild();
        for (const TXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            if (onLines)
                writeLine(builder, indentText, lineBreak, depth + 1);
            WriteNode(builder, child, indent, indentText, lineBreak, strict, depth + 1);
        }
        if (onLines)
            writeLine(builder, indentText, lineBreak, depth);
        builder.Append("</");
        builder.Append(node->Name);
        builder.AppendChar('>');
        break;
    }
    case xnAttribute:
        throw EXmlError("Attribute cannot be serialised as a child node");
    case xnText:
        builder.Append(EscapeText(node->Value, strict));
        break;
    case xnCData:
        if (node->Value.find("]]>") != std::string::npos)
            throw EXmlError("CDATA contains ]]>");
        builder.Append("<![CDATA[");
        builder.Append(strict ? node->Value : replaceForbidden(node->Value));
        builder.Append("]]>");
        break;
    case xnComment:
        if (strict && (node->Value.find("--") != std::string::npos ||
                       (!node->Value.empty() && node->Value.back() == '-')))
            throw EXmlError("Invalid XML comment");
        builder.Append("<!--");
        builder.Append(node->Value);
        builder.Append("-->");
        break;
    case xnProcessingInstruction:
        if (strict && !IsQualifiedName(node->Name))
            throw EXmlError("Invalid processing instruction target");
        if (node->Value.find("?>") != std::string::npos)
            throw EXmlError("Processing instruction contains ?>");
        builder.Append("<?");
        builder.Append(node->Name);
        if (!node->Value.empty()) {
            builder.AppendChar(' ');
            builder.Append(node->Value);
        }
        builder.Append("?>");
        break;
    case xnDocType:
        builder.Append(node->Value);
        break;
    }
}

} // namespace XmlJson::Xml
