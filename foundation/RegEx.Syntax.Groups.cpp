// Parenthesised constructs, named references, lookbehind measurement and the \K checks.

#include "RegEx.Syntax.Internal.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace RegEx::Unicode;

static bool isDigit(int b) { return b >= '0' && b <= '9'; }
static bool isBlank(int b) { return b == ' ' || b == '\t'; }

constexpr int kNoNode = -1;

int32_t TParser::ParseGroup(uint8_t& settings, ItemState& state) {
    const int64_t at = m_pos;
    state = ItemState::Atom;
    const int after = peek(1);
    if (after == '*' && (peek(2) == ':' || ((peek(2) | 0x20) >= 'a' && (peek(2) | 0x20) <= 'z'))) {
        size_t end = m_pattern->find_first_of(":)", size_t(at) + 2);
        end = end == std::string::npos ? m_pattern->size() : end + 1;
        fail(reNotSupported, at, m_pattern->substr(size_t(at), end - size_t(at)) + " is not supported");
    }
    if (after != '?') {
        m_pos++;
        return ParseCapture(settings, -1, at);
    }
    m_pos += 2;
    if (atEnd())
        fail(reUnmatchedParenthesis, at);
    const int b = peek();
    switch (b) {
    case '|': fail(reNotSupported, at, "Branch reset groups (?| are not supported");
    case '(': fail(reNotSupported, at, "Conditional groups are not supported");
    case 'C': fail(reNotSupported, at, "Callouts are not supported");
    case '*': fail(reNotSupported, at, "Non-atomic lookarounds are not supported");
    case '[': fail(reNotSupported, at, "Extended classes (?[ are not supported");
    case '^': fail(reNotSupported, at, "(?^ is not supported");
    default: break;
    }
    if (b == '<' && peek(1) == '*')
        fail(reNotSupported, at, "Non-atomic lookarounds are not supported");
    if (b == ':') {
        m_pos++;
        return ParseGroupBody(settings, kNoNode, at, 0);
    }
    if (b == '=' || b == '!' || (b == '<' && (peek(1) == '=' || peek(1) == '!'))) {
        const bool behind = b == '<';
        const bool negative = (behind ? peek(1) : b) == '!';
        m_pos += behind ? 2 : 1;
        if (behind)
            m_hasLookbehind = true;
        const int32_t n = ParseGroupBody(settings, nkLook, at, 0);
        m_nodes[size_t(n)].Flags |= (behind ? nfBehind : 0) | (negative ? nfNegative : 0);
        return n;
    }
    if (b == '<' || b == '\'') {
        m_pos++;
        return ParseCapture(settings, b == '<' ? '>' : '\'', at);
    }
    if (b == '>') {
        m_pos++;
        return ParseGroupBody(settings, nkAtomic, at, 0);
    }
    if (b == 'P') {
        const int c = peek(1);
        if (c == '<') {
            m_pos += 2;
            return ParseCapture(settings, '>', at);
        }
        if (c == '=' || c == '>') {
            m_pos += 2;
            const std::string name = ParseGroupName(')', false, at);
            m_pos++;
            return NewRefNode(c == '=' ? nkBackref : nkCall, 0, name, settings, at);
        }
        fail(reBadGroup, at, "(?P must be followed by <, = or >");
    }
    if (b == '&') {
        m_pos++;
        const std::string name = ParseGroupName(')', false, at);
        m_pos++;
        return NewRefNode(nkCall, 0, name, settings, at);
    }
    if (b == 'R' || isDigit(b) || b == '+' || (b == '-' && isDigit(peek(1)))) {
        int32_t number = 0;
        if (b == 'R')
            m_pos++;
        else if (!ParseGroupNumber(true, number))
            fail(reBadGroup, at, "Group number expected");
        if (peek() != ')')
            fail(reBadGroup, at, "Call without its )");
        m_pos++;
        return NewRefNode(nkCall, number, {}, settings, at);
    }
    bool withBody = false;
    uint8_t changed = settings;
    parseInlineSettings(changed, at, withBody);
    if (withBody)
        return ParseGroupBody(changed, kNoNode, at, 0);
    settings = changed;
    state = ItemState::Setting;
    return -1;
}

bool TParser::parseInlineSettings(uint8_t& settings, int64_t at, bool& withBody) {
    static const char letters[] = "imsxUr";
    bool clearing = false;
    int previous = -1;
    for (;;) {
        if (atEnd())
            fail(reUnmatchedParenthesis, at);
        const int b = peek();
        if (b == ')' || b == ':') {
            m_pos++;
            withBody = b == ':';
            return true;
        }
        const int64_t here = m_pos;
        if (b == '-') {
            if (clearing)
                fail(reBadModifier, here, "Two - in one setting");
            clearing = true;
            m_pos++;
            previous = b;
            continue;
        }
        if (b == 'x' && previous == 'x')
            fail(reNotSupported, here, "(?xx) is not supported");
        if (b == 'J' || b == 'a' || b == 'n')
            fail(reNotSupported, here, "The modifier " + std::string(1, char(b)) + " is not supported");
        const char* letter = b > 0 && b < 0x80 ? std::strchr(letters, b) : nullptr;
        if (!letter) {
            int length;
            const uint32_t c = decodeAt(m_pos, length);
            fail(reBadModifier, here, "Unknown modifier " + textOf(c));
        }
        const uint8_t bitValue = uint8_t(1u << (letter - letters));
        if (clearing)
            settings &= uint8_t(~bitValue);
        else
            settings |= bitValue;
        previous = b;
        m_pos++;
    }
}

int32_t TParser::ParseCapture(uint8_t settings, int terminator, int64_t at) {
    std::string name;
    if (terminator >= 0) {
        name = ParseGroupName(terminator, false, at);
        m_pos++;
        if (m_namedGroups.size() >= 10000)
            fail(reTooLarge, at, "More than 10,000 named groups");
        for (const int32_t g : m_namedGroups)
            if (m_names[size_t(g)] == name)
                fail(reDuplicateName, at, "Group name " + name + " used twice");
    }
    if (m_groupCount >= 65535)
        fail(reTooLarge, at, "More than 65,535 groups");
    const int32_t number = ++m_groupCount;
    m_names.push_back(name);
    m_groupParents.push_back(m_currentGroup);
    m_groupNodes.push_back(-1);
    if (!name.empty())
        m_namedGroups.push_back(number);
    return ParseGroupBody(settings, nkGroup, at, number);
}

int32_t TParser::ParseGroupBody(uint8_t settings, int kind, int64_t at, int32_t group) {
    if (m_depth + 1 > 250)
        fail(reTooDeep, at, "Parentheses nested deeper than 250");
    m_depth++;
    const int32_t outerGroup = m_currentGroup;
    if (group > 0)
        m_currentGroup = group;
    const bool look = kind == nkLook;
    if (look)
        m_lookDepth++;
    const int32_t body = ParseAlternation(settings);
    if (look)
        m_lookDepth--;
    m_currentGroup = outerGroup;
    m_depth--;
    if (m_quoting || atEnd() || peek() != ')')
        fail(reUnmatchedParenthesis, at, "Unmatched (");
    m_pos++;
    if (kind == kNoNode)
        return body;
    const int32_t n = NewNode(TRegExNodeKind(kind), at);
    m_nodes[size_t(n)].Child = body;
    if (kind == nkGroup) {
        m_nodes[size_t(n)].Number = group;
        m_groupNodes[size_t(group)] = n;
    }
    return n;
}

std::string TParser::ParseGroupName(int terminator, bool blanks, int64_t /*at*/) {
    if (blanks)
        while (isBlank(peek()))
            m_pos++;
    const int64_t start = m_pos;
    int length = 0;
    if (!atEnd() && GetCategory(decodeAt(m_pos, length)) == rcNd)
        fail(reBadName, start, "A group name must not start with a digit");
    while (!atEnd()) {
        const uint32_t c = decodeAt(m_pos, length);
        const TRegExCategory k = GetCategory(c);
        if (!(c == '_' || k == rcLu || k == rcLl || k == rcLt || k == rcLm || k == rcLo ||
              k == rcNd))
            break;
        m_pos += length;
    }
    if (m_pos - start > 128)
        fail(reBadName, start, "Group name longer than 128 bytes");
    if (m_pos == start)
        fail(reBadName, start, "Group name expected");
    std::string name = m_pattern->substr(size_t(start), size_t(m_pos - start));
    if (blanks)
        while (isBlank(peek()))
            m_pos++;
    if (peek() != terminator)
        fail(reBadName, m_pos, "Group name without its " + std::string(1, char(terminator)));
    return name;
}

bool TParser::ParseGroupNumber(bool signAllowed, int32_t& number) {
    const int64_t start = m_pos;
    int sign = 0;
    if (signAllowed && (peek() == '+' || peek() == '-')) {
        sign = peek() == '+' ? 1 : -1;
        m_pos++;
    }
    if (!isDigit(peek())) {
        m_pos = start;
        return false;
    }
    const int32_t limit = sign > 0 ? 65535 - m_groupCount : 65535;
    const int32_t value = readDecimal(limit);
    if (value > limit)
        fail(reUnknownGroup, start, "Group number too big");
    if (sign != 0 && value == 0)
        fail(reUnknownGroup, start, "A relative reference must not be 0");
    if (sign < 0) {
        if (value > m_groupCount)
            fail(reUnknownGroup, start);
        number = m_groupCount - value + 1;
    } else if (sign > 0) {
        number = m_groupCount + value;
    } else {
        number = value;
    }
    return true;
}

int32_t TParser::parseGReference(uint8_t settings, int64_t at) {
    const int opener = peek();
    if (opener == '<' || opener == '\'' || opener == '{') {
        const int closer = opener == '<' ? '>' : opener == '\'' ? '\'' : '}';
        const bool call = opener != '{';
        const bool blanks = opener == '{';
        m_pos++;
        const int64_t save = m_pos;
        if (blanks)
            while (isBlank(peek()))
                m_pos++;
        int32_t number;
        if (ParseGroupNumber(true, number)) {
            if (blanks)
                while (isBlank(peek()))
                    m_pos++;
            if (peek() != closer)
                fail(reBadEscape, at, "\\g without its " + std::string(1, char(closer)));
            m_pos++;
            if (!call && number == 0)
                fail(reUnknownGroup, at);
            return NewRefNode(call ? nkCall : nkBackref, number, {}, settings, at);
        }
        m_pos = save;
        const std::string name = ParseGroupName(closer, blanks, at);
        m_pos++;
        return NewRefNode(call ? nkCall : nkBackref, 0, name, settings, at);
    }
    int32_t number;
    if (!ParseGroupNumber(true, number))
        fail(reBadEscape, at, "\\g must be followed by a group");
    if (number == 0)
        fail(reUnknownGroup, at);
    return NewRefNode(nkBackref, number, {}, settings, at);
}

int32_t TParser::parseKReference(uint8_t settings, int64_t at) {
    const int opener = peek();
    if (opener != '<' && opener != '\'' && opener != '{')
        fail(reBadEscape, at, "\\k must be followed by <name>, 'name' or {name}");
    const int closer = opener == '<' ? '>' : opener == '\'' ? '\'' : '}';
    m_pos++;
    const std::string name = ParseGroupName(closer, opener == '{', at);
    m_pos++;
    return NewRefNode(nkBackref, 0, name, settings, at);
}

// Lengths in characters of lookbehind bodies.
struct LookbehindMeasure {
    TRegExAst& Ast;
    const std::vector<int32_t>& GroupNodes;
    const std::vector<int32_t>& GroupParents;
    int64_t ErrorAt = 0;
    std::vector<uint8_t> State;          // per group: 0 not measured, 1 being measured, 2 done
    std::vector<int64_t> Minimum, Maximum;
    int32_t Alternatives = 0;
    int32_t Nesting = 0;
    static constexpr int64_t kUnbounded = -1;

    [[noreturn]] void fail(const std::string& text = {}) const {
        throw ERegExError(reBadLookbehind, ErrorAt, text);
    }
    void checkLength(int64_t maximum) const {
        if (maximum > 65535)
            fail("Lookbehind longer than 65,535 characters");
    }
    bool insideGroup(int32_t enclosing, int32_t group) const {
        for (int32_t g = enclosing; g > 0; g = GroupParents[size_t(g)])
            if (g == group)
                return true;
        return false;
    }

    void alternatives(int32_t node, int64_t& lo, int64_t& hi, bool& varying, bool record) {
        const TRegExNode& n = Ast.Nodes[size_t(node)];
        std::vector<int32_t> list;
        if (n.Kind == nkAlternate)
            for (int32_t c = n.Child; c >= 0; c = Ast.Nodes[size_t(c)].Next)
                list.push_back(c);
        else
            list.push_back(node);
        lo = INT64_MAX;
        hi = 0;
        for (const int32_t alt : list) {
            if (++Alternatives > 2000)
                fail("Lookbehind too complicated");
            int64_t a, b;
            measure(alt, a, b);
            if (record) {
                Ast.LookLengths[size_t(alt) * 2] = int32_t(a);
                Ast.LookLengths[size_t(alt) * 2 + 1] = int32_t(b);
            }
            lo = std::min(lo, a);
            hi = std::max(hi, b);
            varying |= a != b;
        }
    }

    void measureGroup(int32_t group, int64_t& lo, int64_t& hi) {
        if (State[size_t(group)] == 2) {
            lo = Minimum[size_t(group)];
            hi = Maximum[size_t(group)];
            return;
        }
        if (State[size_t(group)] == 1)
            fail();
        State[size_t(group)] = 1;
        const int32_t node = group == 0 ? Ast.Root : Ast.Nodes[size_t(GroupNodes[size_t(group)])].Child;
        measure(node, lo, hi);
        State[size_t(group)] = 2;
        Minimum[size_t(group)] = lo;
        Maximum[size_t(group)] = hi;
    }

    void measure(int32_t node, int64_t& lo, int64_t& hi) {
        if (++Nesting > 3000)
            fail("Lookbehind too complicated");
        const TRegExNode& n = Ast.Nodes[size_t(node)];
        switch (n.Kind) {
        case nkLiteral:
        case nkSet:
        case nkAny:
            lo = hi = 1;
            break;
        case nkLineBreak:
            lo = 1;
            hi = 2;
            break;
        case nkGrapheme:
            fail();
        case nkConcat:
            lo = hi = 0;
            for (int32_t c = n.Child; c >= 0; c = Ast.Nodes[size_t(c)].Next) {
                int64_t a, b;
                measure(c, a, b);
                lo += a;
                hi += b;
                checkLength(hi);
            }
            break;
        case nkAlternate: {
            bool varying = false;
            alternatives(node, lo, hi, varying, false);
            break;
        }
        case nkAtomic:
            measure(n.Child, lo, hi);
            break;
        case nkRepeat: {
            const TRegExNode& child = Ast.Nodes[size_t(n.Child)];
            if (child.Kind == nkLook && !(child.Flags & nfBehind)) {
                lo = hi = 0;
                break;
            }
            if (n.MaxCount < 0)
                fail();
            int64_t a, b;
            measure(n.Child, a, b);
            lo = a * n.Number;
            hi = b * n.MaxCount;
            break;
        }
        case nkGroup:
            measureGroup(n.Number, lo, hi);
            break;
        case nkBackref:
        case nkCall:
            if (insideGroup(n.Value, n.Number) || (n.Number == 0))
                fail();
            measureGroup(n.Number, lo, hi);
            break;
        default:
            lo = hi = 0;
            break;
        }
        checkLength(hi);
        Nesting--;
    }
};

void TParser::measureLookbehinds(TRegExAst& ast) {
    ast.LookLengths.assign(ast.Nodes.size() * 2, 0);
    LookbehindMeasure m{ast, m_groupNodes, m_groupParents, 0, {}, {}, {}};
    m.State.assign(size_t(ast.GroupCount) + 1, 0);
    m.Minimum.assign(size_t(ast.GroupCount) + 1, 0);
    m.Maximum.assign(size_t(ast.GroupCount) + 1, 0);
    for (size_t i = 0; i < ast.Nodes.size(); i++) {
        const TRegExNode& n = ast.Nodes[i];
        if (n.Kind != nkLook || !(n.Flags & nfBehind))
            continue;
        m.ErrorAt = n.Position + 1;
        int64_t lo, hi;
        bool varying = false;
        m.alternatives(n.Child, lo, hi, varying, true);
        if (hi > 255 && varying)
            m.fail("Lookbehind of varying length longer than 255 characters");
    }
}

void TParser::checkKeepThroughCalls(const TRegExAst& ast) {
    std::vector<bool> marked(size_t(ast.GroupCount) + 1, false);
    auto markUp = [&](int32_t g) {
        bool changed = false;
        for (; g > 0; g = m_groupParents[size_t(g)])
            if (!marked[size_t(g)]) {
                marked[size_t(g)] = true;
                changed = true;
            }
        if (!marked[0]) {
            marked[0] = true;
            changed = true;
        }
        return changed;
    };
    for (const TRegExNode& n : ast.Nodes)
        if (n.Kind == nkKeep)
            markUp(n.Value);
    for (bool changed = true; changed;) {
        changed = false;
        for (const TRegExNode& n : ast.Nodes)
            if (n.Kind == nkCall && marked[size_t(n.Number)])
                changed |= markUp(n.Value);
    }
    // Walk with the lookaround depth.
    struct Item {
        int32_t Node;
        int32_t Looks;
    };
    std::vector<Item> stack{{ast.Root, 0}};
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        const TRegExNode& n = ast.Nodes[size_t(it.Node)];
        const int32_t looks = it.Looks + (n.Kind == nkLook ? 1 : 0);
        if (n.Kind == nkCall && it.Looks > 0 && marked[size_t(n.Number)])
            fail(reNotSupported, n.Position,
                 "\\K reached from a lookaround through a call is not supported");
        for (int32_t c = n.Child; c >= 0; c = ast.Nodes[size_t(c)].Next)
            stack.push_back({c, looks});
    }
}
