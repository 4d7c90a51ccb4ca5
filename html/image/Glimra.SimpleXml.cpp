/*
 * Builds an element tree from markup in one forward pass. ParseXml repairs the UTF-8, steps over
 * the prolog and hands the root to Reader::parseElement, which calls readChildren for the content,
 * which calls parseElement again for nested elements. They share one cursor, the Position of
 * TXmlParser, which must not pass the end of the text. A read that finds nothing may leave the
 * cursor in place, so the loops have to move it on themselves. Whatever follows the root element
 * is not read.
 */
#include "Glimra.SimpleXml.h"

#include "Glimra.Utf8.h"

#include <string_view>

// The raw links are for walking, m_children holds the ownership. child must not be null, as it is
// dereferenced at once.
void TDOMNode::AppendChild(std::unique_ptr<TDOMNode> child) {
    TDOMNode* raw = child.get();
    raw->Parent = this;
    raw->PreviousSibling = LastChild;
    raw->NextSibling = nullptr;
    if (LastChild)
        LastChild->NextSibling = raw;
    else
        FirstChild = raw;
    LastChild = raw;
    // Moving the pointer does not move the node, so the links set above stay valid.
    m_children.push_back(std::move(child));
}

// The reference points into AttrValues, or to a static empty string when nothing matches, so a
// missing attribute and an empty one look alike to the caller.
const std::string& TDOMElement::GetAttribute(std::string_view name) const {
    static const std::string empty;
    for (size_t i = 0; i < AttrNames.size(); ++i)
        if (AttrNames[i] == name)
            return AttrValues[i];
    return empty;
}

namespace Glimra::SimpleXml {

namespace {

// Bounds the recursion of parseElement and readChildren. The root's content is read at depth 1; an
// element on level 257 is still added to the tree, but its content is passed over.
constexpr int32_t kMaxDepth = 256;
constexpr size_t kMaxEntityName = 32;

// Every control character counts as blank. Without the cast, bytes from 0x80 up would be negative
// where char is signed and would count as blank too.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A "<" or a quote does not end a name: "<a<b>" opens an element named "a<b".
bool endsName(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '/' || c == '=' || c == '>';
}

class Reader {
public:
    // text is a view into state.Text, so that string must be final before a Reader is made and
    // must not change while it is in use.
    explicit Reader(TXmlParser& state) : s(state), text(state.Text) {}

    bool atEnd() const { return s.Position >= text.size(); }
    // substr throws when the position lies beyond the end; at the end itself it gives an empty
    // view, which matches no markup.
    bool startsWith(std::string_view what) const {
        return text.substr(s.Position).substr(0, what.size()) == what;
    }
    void skipBlanks() {
        while (!atEnd() && isBlank(text[s.Position]))
            ++s.Position;
    }
    // Moves just past the next `what`, or to the end.
    void skipPast(std::string_view what) {
        size_t found = text.find(what, s.Position);
        s.Position = found == std::string_view::npos ? text.size() : found + what.size();
    }
    // At "<!": nested "<" and ">" are counted so an internal subset is skipped whole.
    void skipDeclaration() {
        // Steps over "<!" and counts it as the first open bracket. In "<!DOCTYPE svg [<!ENTITY a
        // 'b'>]>" the count runs 1, 2, 1, 0 and the skip ends at the last ">".
        s.Position += 2;
        int32_t open = 1;
        while (!atEnd()) {
            char c = text[s.Position++];
            if (c == '<')
                ++open;
            else if (c == '>' && --open == 0)
                return;
        }
    }
    std::string readName() {
        size_t start = s.Position;
        while (!atEnd() && !endsName(text[s.Position]))
            ++s.Position;
        return std::string(text.substr(start, s.Position - start));
    }
    std::string readText(char terminator);
    std::unique_ptr<TDOMElement> parseElement();
    void readChildren(TDOMElement& element);
    void skipElementContent();
    // Skips a comment, processing instruction, CDATA section or declaration at the position;
    // false when none starts there.
    bool skipMarkup();

private:
    TXmlParser& s;
    std::string_view text;
};

// Stops at the terminator without consuming it, or at the end of the text. Decoded references are
// not scanned again: "&amp;lt;" gives "&lt;".
std::string Reader::readText(char terminator) {
    std::string out;
    while (!atEnd()) {
        char c = text[s.Position];
        if (c == terminator)
            break;
        if (c != '&') {
            size_t start = s.Position;
            while (!atEnd() && text[s.Position] != terminator && text[s.Position] != '&')
                ++s.Position;
            out.append(text.substr(start, s.Position - start));
            continue;
        }
        size_t nameStart = s.Position + 1;
        size_t end = nameStart;
        bool complete = false;
        while (end < text.size() && end - nameStart <= kMaxEntityName) {
            char n = text[end];
            if (n == ';') {
                complete = true;
                break;
            }
            if (n == terminator || n == '<' || static_cast<unsigned char>(n) < '!')
                break;
            ++end;
        }
        // Not a reference: the "&" is kept as text and reading resumes right behind it. In "a & b"
        // the blank ends the scan at once and the text comes out unchanged.
        if (!complete) {
            out += '&';
            s.Position = nameStart;
            continue;
        }
        out += DecodeEntity(text.substr(nameStart, end - nameStart));
        s.Position = end + 1;
    }
    return out;
}

// Expects the position on "<". Without a name it returns null having passed only that "<", so the
// caller still advances and reads what follows as text.
std::unique_ptr<TDOMElement> Reader::parseElement() {
    ++s.Position;
    std::string name = readName();
    if (name.empty())
        return nullptr;
    if (size_t colon = name.find(':'); colon != std::string::npos)
        name.erase(0, colon + 1);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    auto element = std::make_unique<TDOMElement>(std::move(name));

    while (true) {
        skipBlanks();
        if (atEnd() || text[s.Position] == '/' || text[s.Position] == '>')
            break;
        std::string attrName = readName();
        // Only a stray "=" can give an empty name here. It has to be stepped over, or the loop
        // would never end.
        if (attrName.empty()) {
            ++s.Position;
            continue;
        }
        if (size_t colon = attrName.find(':'); colon != std::string::npos)
            attrName.erase(0, colon + 1);
        skipBlanks();
        std::string value;
        if (!atEnd() && text[s.Position] == '=') {
            ++s.Position;
            skipBlanks();
            if (!atEnd() && (text[s.Position] == '"' || text[s.Position] == '\'')) {
                char quote = text[s.Position++];
                value = readText(quote);
                if (!atEnd())
                    ++s.Position;
            }
        } else {
            // An attribute without "=" gets its own name as its value: "<a hidden>" stores hidden
            // with the value "hidden".
            value = attrName;
        }
        element->AttrNames.push_back(std::move(attrName));
        element->AttrValues.push_back(std::move(value));
    }

    bool empty = false;
    if (!atEnd() && text[s.Position] == '/') {
        empty = true;
        ++s.Position;
    }
    if (!atEnd() && text[s.Position] == '>')
        ++s.Position;
    if (empty)
        return element;
    // Depth is raised only while the content is read, so siblings do not add up.
    if (s.Depth < kMaxDepth) {
        ++s.Depth;
        readChildren(*element);
        --s.Depth;
    } else {
        skipElementContent();
    }
    return element;
}

// The plain "<!" test has to come last, because comments and CDATA sections begin with the same
// two characters.
bool Reader::skipMarkup() {
    if (startsWith("<!--"))
        skipPast("-->");
    else if (startsWith("<?"))
        skipPast("?>");
    else if (startsWith("<![CDATA["))
        skipPast("]]>");
    else if (startsWith("<!"))
        skipDeclaration();
    else
        return false;
    return true;
}

// The name in an end tag is not compared: any "</...>" closes the current element. Blank text is
// kept only directly inside text and tspan, where spaces can show.
void Reader::readChildren(TDOMElement& element) {
    bool keepBlank = element.TagName == "text" || element.TagName == "tspan";
    while (!atEnd()) {
        if (startsWith("</")) {
            s.Position += 2;
            readName();
            skipPast(">");
            return;
        }
        // Taken before skipMarkup, which would drop the section. Its characters are stored as they
        // stand, with no references decoded and blanks kept.
        if (startsWith("<![CDATA[")) {
            s.Position += 9;
            size_t found = text.find("]]>", s.Position);
            size_t end = found == std::string_view::npos ? text.size() : found;
            if (end > s.Position) {
                auto node = std::make_unique<TDOMNode>(TDOMNode::kText);
                node->TextValue = std::string(text.substr(s.Position, end - s.Position));
                element.AppendChild(std::move(node));
            }
            s.Position = found == std::string_view::npos ? text.size() : found + 3;
            continue;
        }
        if (skipMarkup())
            continue;
        if (text[s.Position] == '<') {
            if (auto child = parseElement())
                element.AppendChild(std::move(child));
            continue;
        }
        // The position is on neither "<" nor the end, so readText always consumes something.
        std::string data = readText('<');
        bool blank = true;
        for (char c : data)
            if (!isBlank(c)) {
                blank = false;
                break;
            }
        if (blank && !keepBlank)
            continue;
        auto node = std::make_unique<TDOMNode>(TDOMNode::kText);
        node->TextValue = std::move(data);
        element.AppendChild(std::move(node));
    }
}

// Counts open tags instead of recursing, so markup nested beyond kMaxDepth uses no further stack.
// The count starts at 1 for the element itself, whose end tag is consumed here.
void Reader::skipElementContent() {
    int32_t open = 1;
    while (!atEnd() && open > 0) {
        if (startsWith("</")) {
            --open;
            skipPast(">");
            continue;
        }
        if (skipMarkup())
            continue;
        if (text[s.Position] != '<') {
            ++s.Position;
            continue;
        }
        // A start tag: to its ">", passing over quoted attribute values.
        char quote = 0;
        // Tells "<b/>" from "<b>": a "/" right before the closing ">" leaves the count alone.
        char previous = 0;
        ++s.Position;
        while (!atEnd()) {
            char c = text[s.Position++];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                if (previous != '/')
                    ++open;
                break;
            }
            previous = c;
        }
    }
}

} // namespace

std::string DecodeEntity(std::string_view name) {
    if (name == "lt")
        return "<";
    if (name == "gt")
        return ">";
    if (name == "amp")
        return "&";
    if (name == "quot")
        return "\"";
    if (name == "apos")
        return "'";
    // Zero also stands for "no valid number", so "#", "#x", "#0" and "#12z" all come back as
    // written.
    uint32_t value = 0;
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        for (char c : digits) {
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = static_cast<uint32_t>(c - 'A' + 10);
            else {
                value = 0;
                break;
            }
            value = value * (hex ? 16 : 10) + digit;
            // Capping after each digit keeps the next multiplication within 32 bits however many
            // digits follow; the capped value is still above the last code point.
            if (value > 0x110000)
                value = 0x110000;
        }
    }
    if (value == 0)
        return "&" + std::string(name) + ";";
    // Surrogates and numbers beyond Unicode become U+FFFD: both "#xD800" and "#9999999999" end up
    // here.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        value = 0xFFFD;
    std::string out;
    Glimra::Utf8::AppendCodePoint(out, value);
    return out;
}

std::unique_ptr<TXMLDocument> ParseXml(std::string text) {
    TXmlParser state;
    state.Text = Glimra::Utf8::RepairUtf8(std::move(text));
    if (state.Text.starts_with("\xEF\xBB\xBF"))
        state.Position = 3;
    Reader reader(state);
    while (true) {
        reader.skipBlanks();
        if (reader.atEnd() || (!reader.startsWith("<!") && !reader.startsWith("<?")))
            break;
        reader.skipMarkup();
    }
    // Text that does not begin with markup after the prolog has no root and gives null.
    if (reader.atEnd() || state.Text[state.Position] != '<')
        return nullptr;
    auto root = reader.parseElement();
    if (!root)
        return nullptr;
    auto document = std::make_unique<TXMLDocument>();
    document->DocumentElement = std::move(root);
    return document;
}

} // namespace Glimra::SimpleXml
