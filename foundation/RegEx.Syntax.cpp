#include "RegEx.Syntax.h"

#include "RegEx.Syntax.Internal.h"

using namespace RegEx::Unicode;

ERegExError::ERegExError(TRegExErrorCode code, int64_t position, const std::string& text)
    : Exception((text.empty() ? DefaultMessage(code) : text) +
                (position > 0 ? " at position " + std::to_string(position) : std::string())),
      Code(code), Position(position) {}

std::string ERegExError::DefaultMessage(TRegExErrorCode code) {
    static const char* const texts[] = {
        "Unexpected end of pattern",
        "Unmatched (",
        "Unmatched [",
        "Nothing to repeat",
        "Quantifier after a quantifier",
        "An assertion or a setting cannot be repeated",
        "Bad repeat count",
        "Unknown escape",
        "Bad character code",
        "Range out of order",
        "Bad POSIX class",
        "Bad group",
        "Bad group name",
        "Group name used twice",
        "Reference to a group that does not exist",
        "Unknown property",
        "Unknown modifier",
        "Lookbehind without a limit to its length",
        "Ill-formed UTF-8",
        "Not supported",
        "Parentheses nested too deeply",
        "Pattern too large",
        "Bad replacement template",
        "Pattern too complex for this text",
    };
    return code <= reBudget ? texts[code] : "Unknown error";
}

void TParser::fail(TRegExErrorCode code, int64_t at, const std::string& text) const {
    throw ERegExError(code, at + 1, text);
}

uint32_t TParser::decodeAt(int64_t at, int& length) const {
    uint32_t cp;
    length = DecodeUtf8(bytes() + at, bytes() + m_length, cp);
    return cp;
}

int32_t TParser::NewNode(TRegExNodeKind kind, int64_t at) {
    TRegExNode node;
    node.Kind = kind;
    node.Position = int32_t(at);
    m_nodes.push_back(node);
    return int32_t(m_nodes.size() - 1);
}

int32_t TParser::NewSetNode(TRegExSet set, int64_t at) {
    m_sets.push_back(std::move(set));
    const int32_t n = NewNode(nkSet, at);
    m_nodes[n].Value = int32_t(m_sets.size() - 1);
    return n;
}

int32_t TParser::NewLiteralNode(uint32_t c, uint8_t settings, int64_t at) {
    if (c == '\r' || c == '\n')
        m_hasCrLf = true;
    uint32_t orbit[4];
    const int members = CaseOrbit(c, orbit);
    if (!(settings & kCaseless) || members == 1) {
        const int32_t n = NewNode(nkLiteral, at);
        m_nodes[n].Value = int32_t(c);
        return n;
    }
    if (settings & kAsciiApart)
        for (int i = 1; i < members; i++)
            if ((orbit[i] < 0x80) != (c < 0x80)) {
                TRegExSet set;
                set.AddRangeFolded(c, c, true);
                return NewSetNode(std::move(set), at);
            }
    const int32_t n = NewNode(nkLiteral, at);
    m_nodes[n].Value = int32_t(c);
    m_nodes[n].Flags = nfIgnoreCase;
    return n;
}

int32_t TParser::NewAssertNode(TRegExAssert assertion, int64_t at) {
    const int32_t n = NewNode(nkAssert, at);
    m_nodes[n].Value = assertion;
    if (m_unicode && (assertion == raWordBoundary || assertion == raNotWordBoundary))
        m_nodes[n].Flags = nfUnicode;
    return n;
}

int32_t TParser::NewRefNode(TRegExNodeKind kind, int32_t number, const std::string& name,
                            uint8_t settings, int64_t at) {
    const int32_t n = NewNode(kind, at);
    m_nodes[n].Number = number;
    m_nodes[n].Value = m_currentGroup;
    if (kind == nkBackref && (settings & kCaseless)) {
        m_nodes[n].Flags |= nfIgnoreCase;
        if (settings & kAsciiApart)
            m_nodes[n].Flags |= nfAsciiApart;
    }
    if (!name.empty() || number > m_groupCount)
        m_references.push_back({n, name});
    return n;
}

void TParser::Parse(TRegExAst& ast, const std::string& pattern, TRegExOptions options) {
    m_pattern = &pattern;
    m_length = int64_t(pattern.size());
    int64_t bad;
    if (!ValidateUtf8(bytes(), m_length, bad))
        fail(reInvalidUtf8, bad);
    m_pos = 0;
    m_unicode = options & roUnicode;
    m_dollarEndOnly = options & roDollarEndOnly;
    uint8_t settings = options & 0x0F;
    m_nodes.reserve(size_t(m_length) + 16);
    m_groupNodes.assign(1, -1);
    m_groupParents.assign(1, 0);
    m_names.assign(1, std::string());
    for (;;) {
        if (startsWith("(*UCP)")) {
            m_unicode = true;
            m_pos += 6;
        } else if (startsWith("(*UTF)")) {
            m_pos += 6;
        } else if (startsWith("(*UTF8)")) {
            m_pos += 7;
        } else {
            break;
        }
    }
    const int32_t root = ParseAlternation(settings);
    if (m_pos < m_length)
        fail(reUnmatchedParenthesis, m_pos, "Unmatched )");

    ast.Nodes = std::move(m_nodes);
    ast.Root = root;
    ast.Sets = std::move(m_sets);
    ast.GroupCount = m_groupCount;
    ast.Names = m_names;
    ast.HasCrLf = m_hasCrLf;
    for (const TRef& ref : m_references) {
        if (ref.Name.empty())
            continue;
        int32_t number = -1;
        for (size_t i = m_namedGroups.size(); i-- > 0;)
            if (m_names[size_t(m_namedGroups[i])] == ref.Name) {
                number = m_namedGroups[i];
                break;
            }
        if (number < 0)
            fail(reUnknownGroup, ast.Nodes[size_t(ref.Node)].Position, "No group named " + ref.Name);
        ast.Nodes[size_t(ref.Node)].Number = number;
    }
    for (const TRef& ref : m_references)
        if (ast.Nodes[size_t(ref.Node)].Number > ast.GroupCount)
            fail(reUnknownGroup, ast.Nodes[size_t(ref.Node)].Position);
    if (m_hasLookbehind)
        measureLookbehinds(ast);
    if (m_hasKeep)
        checkKeepThroughCalls(ast);
}

namespace RegEx::Syntax {

void ParsePattern(TRegExAst& ast, const std::string& pattern, TRegExOptions options) {
    TParser parser;
    parser.Parse(ast, pattern, options);
}

} // namespace RegEx::Syntax
