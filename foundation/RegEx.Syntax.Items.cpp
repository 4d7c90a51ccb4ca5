// Pattern items outside groups: sequences, quantifiers, escapes and bracket classes.

#include "RegEx.Syntax.Internal.h"

#include "HexDigits.h"

using namespace RegEx::Unicode;

static bool isBlank(int b) { return b == ' ' || b == '\t'; }
static bool isDigit(int b) { return b >= '0' && b <= '9'; }
static bool isAsciiLetter(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

std::string TParser::textOf(uint32_t c) const {
    uint8_t buf[4];
    const int n = EncodeUtf8(c, buf);
    return std::string(reinterpret_cast<const char*>(buf), size_t(n));
}

void TParser::skipBlanks() {
    while (isBlank(peek()))
        m_pos++;
}

void TParser::SkipIgnored(uint8_t settings) {
    while (!atEnd()) {
        const int b = peek();
        if (!m_quoting && !(settings & kExtended) && b != '(' && b != '\\')
            return;
        if (b == '\\' && peek(1) == 'E') {
            m_quoting = false;
            m_pos += 2;
            continue;
        }
        if (b == '\\' && peek(1) == 'Q') {
            if (m_quoting)
                return;
            m_quoting = true;
            m_pos += 2;
            continue;
        }
        if (m_quoting)
            return;
        if (b == '(' && peek(1) == '?' && peek(2) == '#') {
            const size_t close = m_pattern->find(')', size_t(m_pos) + 3);
            if (close == std::string::npos)
                fail(reUnmatchedParenthesis, m_pos, "Comment without its )");
            m_pos = int64_t(close) + 1;
            continue;
        }
        if (!(settings & kExtended))
            return;
        int length;
        const uint32_t c = decodeAt(m_pos, length);
        if (c == '#') {
            while (!atEnd()) {
                const uint32_t d = decodeAt(m_pos, length);
                if (IsLineBreak(d))
                    break;
                m_pos += length;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || IsLineBreak(c) || c == 0x200E || c == 0x200F) {
            m_pos += length;
            continue;
        }
        return;
    }
}

int32_t TParser::ParseAlternation(uint8_t settings) {
    std::vector<int32_t> alternatives{ParseSequence(settings)};
    while (!m_quoting && peek() == '|') {
        m_pos++;
        alternatives.push_back(ParseSequence(settings));
    }
    if (alternatives.size() == 1)
        return alternatives[0];
    const int32_t n = NewNode(nkAlternate, m_nodes[size_t(alternatives[0])].Position);
    m_nodes[size_t(n)].Child = alternatives[0];
    for (size_t i = 0; i + 1 < alternatives.size(); i++)
        m_nodes[size_t(alternatives[i])].Next = alternatives[i + 1];
    return n;
}

int32_t TParser::readDecimal(int32_t limit) {
    int64_t value = 0;
    while (isDigit(peek())) {
        if (value <= limit)
            value = value * 10 + (peek() - '0');
        m_pos++;
    }
    return int32_t(value > limit ? int64_t(limit) + 1 : value);
}

// Reads "{n}", "{n,}", "{n,m}" or "{,m}" at a "{"; false, with the cursor unmoved, when the text
// there is no count.
bool TParser::ParseRepeat(int32_t& minimum, int32_t& maximum) {
    const int64_t start = m_pos;
    m_pos++;
    skipBlanks();
    bool haveMin = false, haveMax = false, comma = false;
    int32_t lo = 0, hi = -1;
    if (isDigit(peek())) {
        lo = readDecimal(65535);
        haveMin = true;
    }
    skipBlanks();
    if (peek() == ',') {
        comma = true;
        m_pos++;
        skipBlanks();
        if (isDigit(peek())) {
            hi = readDecimal(65535);
            haveMax = true;
        }
        skipBlanks();
    }
    if (peek() != '}' || (!haveMin && !haveMax)) {
        m_pos = start;
        return false;
    }
    m_pos++;
    if (!comma)
        hi = lo;
    if (lo > 65535 || hi > 65535)
        fail(reBadRepeat, start, "Repeat count above 65535");
    if (hi >= 0 && hi < lo)
        fail(reBadRepeat, start, "Repeat count out of order");
    minimum = lo;
    maximum = hi;
    return true;
}

// Wraps the last item in a repeat, at the quantifier that starts at "at".
void TParser::applyQuantifier(std::vector<int32_t>& items, ItemState& state, uint8_t settings,
                              int64_t at, int32_t minimum, int32_t maximum) {
    if (state == ItemState::Nothing)
        fail(reNothingToRepeat, at);
    if (state == ItemState::Quantifier)
        fail(reRepeatedQuantifier, at);
    if (state == ItemState::Assertion || state == ItemState::Setting)
        fail(reNotQuantifiable, at);
    if (peek() == '{')
        ParseRepeat(minimum, maximum);
    else
        m_pos++;
    const int32_t item = items.back();
    const int32_t n = NewNode(nkRepeat, m_nodes[size_t(item)].Position);
    m_nodes[size_t(n)].Child = item;
    m_nodes[size_t(n)].Number = minimum;
    m_nodes[size_t(n)].MaxCount = maximum;
    SkipIgnored(settings);
    if (!m_quoting && peek() == '+') {
        m_nodes[size_t(n)].Flags |= nfPossessive;
        m_pos++;
    } else {
        // Under U a plain quantifier is lazy and a "?" makes it greedy.
        const bool question = !m_quoting && peek() == '?';
        if (question != bool(settings & kUngreedy))
            m_nodes[size_t(n)].Flags |= nfLazy;
        if (question)
            m_pos++;
    }
    items.back() = n;
    state = ItemState::Quantifier;
}

int32_t TParser::ParseSequence(uint8_t& settings) {
    std::vector<int32_t> items;
    ItemState state = ItemState::Nothing;
    for (;;) {
        SkipIgnored(settings);
        if (atEnd())
            break;
        const int64_t at = m_pos;
        const int b = peek();
        if (m_quoting) {
            int length;
            const uint32_t c = decodeAt(m_pos, length);
            m_pos += length;
            items.push_back(NewLiteralNode(c, settings, at));
            state = ItemState::Atom;
            continue;
        }
        if (b == ')' || b == '|')
            break;
        int32_t minimum = 0, maximum = -1;
        bool quantifier = false;
        if (b == '*' || b == '+' || b == '?') {
            quantifier = true;
            minimum = b == '+' ? 1 : 0;
            maximum = b == '?' ? 1 : -1;
        } else if (b == '{' && ParseRepeat(minimum, maximum)) {
            quantifier = true;
            m_pos = at; // re-read below, after the checks
        }
        if (quantifier) {
            applyQuantifier(items, state, settings, at, minimum, maximum);
            continue;
        }
        state = ItemState::Atom;
        switch (b) {
        case '(': {
            const int32_t n = ParseGroup(settings, state);
            if (n >= 0)
                items.push_back(n);
            break;
        }
        case '.': {
            m_pos++;
            const int32_t n = NewNode(nkAny, at);
            if (settings & kDotAll)
                m_nodes[size_t(n)].Flags = nfDotAll;
            items.push_back(n);
            break;
        }
        case '[':
            items.push_back(ParseClass(settings));
            break;
        case '\\': {
            const int32_t n = ParseEscape(settings, state);
            if (n >= 0)
                items.push_back(n);
            break;
        }
        case '^':
            m_pos++;
            items.push_back(NewAssertNode((settings & kMultiLine) ? raLineStart : raTextStart, at));
            state = ItemState::Assertion;
            break;
        case '$':
            m_pos++;
            items.push_back(NewAssertNode((settings & kMultiLine) ? raLineEnd
                                          : m_dollarEndOnly       ? raTextEnd
                                                                  : raTextEndOrBreak,
                                          at));
            state = ItemState::Assertion;
            break;
        default: {
            int length;
            const uint32_t c = decodeAt(m_pos, length);
            m_pos += length;
            items.push_back(NewLiteralNode(c, settings, at));
            break;
        }
        }
    }
    if (items.empty())
        return NewNode(nkEmpty, m_pos);
    if (items.size() == 1)
        return items[0];
    const int32_t n = NewNode(nkConcat, m_nodes[size_t(items[0])].Position);
    m_nodes[size_t(n)].Child = items[0];
    for (size_t i = 0; i + 1 < items.size(); i++)
        m_nodes[size_t(items[i])].Next = items[i + 1];
    return n;
}

int32_t TParser::ParseEscape(uint8_t settings, ItemState& state) {
    const int64_t at = m_pos;
    if (m_pos + 1 >= m_length)
        fail(reUnexpectedEnd, at, "\\ at end of pattern");
    const int d = peek(1);
    if (d >= '1' && d <= '9') {
        m_pos++;
        const int32_t n = readDecimal(65535);
        if (n > 65535 && (d == '8' || d == '9'))
            fail(reUnknownGroup, at, "Group number too big");
        if (n < 10 || d == '8' || d == '9' || n <= m_groupCount)
            return NewRefNode(nkBackref, n, {}, settings, at);
        m_pos = at + 1;
    } else {
        m_pos++;
    }
    // m_pos is at d.
    uint32_t c;
    if (ParseCharEscape(at, c))
        return NewLiteralNode(c, settings, at);
    TRegExSet set;
    if (ParseClassEscape(d, set, settings, at))
        return NewSetNode(std::move(set), at);
    switch (d) {
    case 'A':
    case 'z':
    case 'Z':
    case 'G':
    case 'b':
    case 'B': {
        m_pos++;
        state = ItemState::Assertion;
        const TRegExAssert a = d == 'A'   ? raTextStart
                               : d == 'z' ? raTextEnd
                               : d == 'Z' ? raTextEndOrBreak
                               : d == 'G' ? raSearchStart
                               : d == 'b' ? raWordBoundary
                                          : raNotWordBoundary;
        return NewAssertNode(a, at);
    }
    case 'C':
        fail(reNotSupported, at, "\\C is not supported");
    case 'K': {
        if (m_lookDepth > 0)
            fail(reBadEscape, at, "\\K is not allowed in a lookahead or lookbehind");
        m_pos++;
        const int32_t n = NewNode(nkKeep, at);
        m_nodes[size_t(n)].Value = m_currentGroup;
        m_hasKeep = true;
        state = ItemState::Assertion;
        return n;
    }
    case 'N': {
        m_pos++;
        if (peek() == '{') {
            int32_t lo, hi;
            const int64_t save = m_pos;
            if (!ParseRepeat(lo, hi))
                fail(reBadEscape, at, "\\N{name} is not supported");
            m_pos = save;
        }
        return NewNode(nkAny, at);
    }
    case 'R':
        m_pos++;
        return NewNode(nkLineBreak, at);
    case 'X':
        m_pos++;
        return NewNode(nkGrapheme, at);
    case 'g':
        m_pos++;
        return parseGReference(settings, at);
    case 'k':
        m_pos++;
        return parseKReference(settings, at);
    default:
        fail(reBadEscape, at, "Unknown escape \\" + std::string(1, char(d)));
    }
}

// Reads "{digits}" in the given base at the cursor (on the "{").
uint32_t TParser::parseBracedNumber(int64_t at, int base) {
    m_pos++;
    skipBlanks();
    if (atEnd() || peek() == '}')
        fail(reBadHex, at, "Digits expected");
    uint32_t value = 0;
    for (;;) {
        const int v = HexDigits::valueOf(peek());
        if (v < 0 || v >= base)
            break;
        value = value * uint32_t(base) + uint32_t(v);
        if (value > 0x10FFFF)
            fail(reBadHex, at, "Character code above 10FFFF");
        m_pos++;
    }
    skipBlanks();
    if (peek() != '}')
        fail(reBadHex, at, "Character code without its }");
    m_pos++;
    if (value >= 0xD800 && value <= 0xDFFF)
        fail(reBadHex, at, "A surrogate is not a character");
    return value;
}

// At the byte after a backslash: reads a character escape into c, or returns false with the
// cursor unmoved.
bool TParser::ParseCharEscape(int64_t at, uint32_t& c) {
    const int d = peek();
    if (d >= 0x80) {
        int length;
        c = decodeAt(m_pos, length);
        m_pos += length;
        return true;
    }
    if (!isAsciiLetter(d) && !isDigit(d)) {
        c = uint32_t(d);
        m_pos++;
        return true;
    }
    switch (d) {
    case 'a': c = 7; m_pos++; return true;
    case 'e': c = 27; m_pos++; return true;
    case 'f': c = 12; m_pos++; return true;
    case 'n': c = 10; m_pos++; return true;
    case 'r': c = 13; m_pos++; return true;
    case 't': c = 9; m_pos++; return true;
    case 'c': {
        const int p = peek(1);
        if (p < 0x20 || p > 0x7E)
            fail(reBadEscape, at, "\\c must be followed by printable ASCII");
        c = uint32_t((p >= 'a' && p <= 'z' ? p - 32 : p) ^ 0x40);
        m_pos += 2;
        return true;
    }
    case 'o':
        m_pos++;
        if (peek() != '{')
            fail(reBadEscape, at, "\\o must be followed by {");
        c = parseBracedNumber(at, 8);
        return true;
    case 'x': {
        m_pos++;
        if (peek() == '{') {
            c = parseBracedNumber(at, 16);
            return true;
        }
        int digits = 0;
        c = 0;
        while (digits < 2 && HexDigits::valueOf(peek()) >= 0) {
            c = c * 16 + uint32_t(HexDigits::valueOf(peek()));
            m_pos++;
            digits++;
        }
        if (digits == 0)
            fail(reBadHex, at, "\\x must be followed by hex digits");
        return true;
    }
    case 'N': {
        int64_t q = m_pos + 1;
        if (q >= m_length || bytes()[q] != '{')
            return false;
        q++;
        while (q < m_length && isBlank(bytes()[q]))
            q++;
        if (q + 1 >= m_length || bytes()[q] != 'U' || bytes()[q + 1] != '+')
            return false;
        // Braced hex number after "U+": reuse the braced reader from the "+".
        m_pos = q + 1;
        c = parseBracedNumber(at, 16);
        return true;
    }
    default:
        if (d >= '0' && d <= '7') {
            c = 0;
            for (int i = 0; i < 3 && peek() >= '0' && peek() <= '7'; i++) {
                c = c * 8 + uint32_t(peek() - '0');
                m_pos++;
            }
            return true;
        }
        return false;
    }
}

bool TParser::ParseClassEscape(int d, TRegExSet& set, uint8_t settings, int64_t at) {
    const bool caseless = settings & kCaseless;
    TRegExClass cls;
    switch (d | 0x20) {
    case 'd': cls = ccDigit; break;
    case 's': cls = ccSpace; break;
    case 'w': cls = ccWord; break;
    case 'h': cls = ccHorizontal; break;
    case 'v': cls = ccVertical; break;
    case 'p': {
        if (d != 'p' && d != 'P')
            return false;
        bool negated = d == 'P';
        m_pos++;
        if (atEnd())
            fail(reBadProperty, at);
        std::string name;
        if (peek() == '{') {
            const size_t close = m_pattern->find('}', size_t(m_pos));
            if (close == std::string::npos)
                fail(reBadProperty, at, "Property without its }");
            m_pos++;
            while (m_pos < int64_t(close) &&
                   (isBlank(peek()) || (peek() >= 0x0A && peek() <= 0x0D) || peek() == '-' ||
                    peek() == '_'))
                m_pos++;
            if (peek() == '^') {
                negated = !negated;
                m_pos++;
            }
            name = m_pattern->substr(size_t(m_pos), close - size_t(m_pos));
            m_pos = int64_t(close) + 1;
        } else {
            if (!isAsciiLetter(peek()))
                fail(reBadProperty, at);
            name = std::string(1, char(peek()));
            m_pos++;
        }
        TRegExPropertyTest test;
        const int found = ParsePropertyName(name, test);
        if (found == 1)
            fail(reBadProperty, at);
        if (found == 2)
            fail(reNotSupported, at, "Bidi_Class and Bidi_Mirrored are not supported");
        set.AddProperty(test, negated, caseless);
        return true;
    }
    default:
        return false;
    }
    if (!isAsciiLetter(d))
        return false;
    m_pos++;
    set.AddClass(cls, m_unicode, caseless, d < 'a');
    return true;
}

int64_t TParser::FindPosixEnd(int64_t delimiterAt) const {
    const int delimiter = bytes()[delimiterAt];
    for (int64_t i = delimiterAt + 1; i < m_length; i++) {
        const int b = bytes()[i];
        const int next = i + 1 < m_length ? bytes()[i + 1] : -1;
        if (b == '\\' && (next == '\\' || next == ']')) {
            i++;
            continue;
        }
        if ((b == '[' && next == delimiter) || b == ']')
            return -1;
        if (b == delimiter && next == ']')
            return i;
    }
    return -1;
}

// The items of one bracket class and the rules for ranges between them.
struct TClassBuilder {
    TClassBuilder(const TParser& parser, int64_t start, bool caseless, bool asciiApart)
        : Parser(parser), Start(start), Caseless(caseless), AsciiApart(asciiApart) {}

    const TParser& Parser;
    int64_t Start;           // the "["
    bool Caseless, AsciiApart;
    TRegExSet Set;
    int64_t LastChar = -1;   // a single character that may start a range
    bool PendingRange = false;
    int64_t DashAt = -1;
    bool LastWasClassItem = false;
    bool DashAfterClassItem = false;
    std::string LastItemText;
    int Singles = 0, ClassItems = 0;
    bool NamesCrLf = false;

    void checkNoDashAfterItem() const {
        if (DashAfterClassItem)
            Parser.fail(reBadRange, DashAt, "A - after " + LastItemText + " must be last or escaped");
    }
    void addRange(uint32_t low, uint32_t high) {
        if (low == '\r' || low == '\n' || high == '\r' || high == '\n')
            NamesCrLf = true;
        if (Caseless)
            Set.AddRangeFolded(low, high, AsciiApart);
        else
            Set.AddRange(low, high);
    }
    void character(uint32_t c, int64_t at) {
        checkNoDashAfterItem();
        LastWasClassItem = false;
        if (PendingRange) {
            if (uint32_t(LastChar) > c)
                Parser.fail(reBadRange, at);
            addRange(uint32_t(LastChar), c);
            PendingRange = false;
            LastChar = -1;
            Singles += 2;
            return;
        }
        addRange(c, c);
        Singles++;
        LastChar = c;
    }
    // An escape set or POSIX class, with its text for messages.
    void classItem(const std::string& text) {
        checkNoDashAfterItem();
        if (PendingRange)
            Parser.fail(reBadRange, Start, "A range cannot end in " + text);
        LastChar = -1;
        LastWasClassItem = true;
        LastItemText = text;
        ClassItems++;
    }
    // A "-": starts a range after a character; after a class item it is literal and last.
    bool dash(int64_t at) {
        if (PendingRange)
            return false;
        if (LastChar >= 0) {
            PendingRange = true;
            DashAt = at;
            return true;
        }
        if (LastWasClassItem) {
            DashAfterClassItem = true;
            DashAt = at;
            Set.AddRange('-', '-');
            Singles++;
            return true;
        }
        return false;
    }
};

void TParser::parsePosixItem(TClassBuilder& b, uint8_t settings, int64_t close) {
    static const char* const posixNames[] = {"alnum", "alpha", "ascii", "blank", "cntrl",
                                             "digit", "graph", "lower", "print", "punct",
                                             "space", "upper", "word",  "xdigit"};
    const int64_t at = m_pos;
    if (peek(1) != ':')
        fail(reBadClass, b.Start, "POSIX collating elements are not supported");
    std::string name = m_pattern->substr(size_t(at) + 2, size_t(close - at - 2));
    const std::string text = m_pattern->substr(size_t(at), size_t(close - at + 2));
    bool negated = false;
    if (!name.empty() && name[0] == '^') {
        negated = true;
        name.erase(0, 1);
    }
    int index = -1;
    for (int i = 0; i < 14; i++)
        if (name == posixNames[i])
            index = i;
    if (index < 0)
        fail(reBadClass, b.Start, "Unknown POSIX class " + name);
    b.classItem(text);
    const TRegExClass cls = index == 12 ? ccWord : index == 13 ? ccXdigit : TRegExClass(index);
    b.Set.AddClass(cls, m_unicode, settings & kCaseless, negated);
    m_pos = close + 2;
}

void TParser::parseClassBackslash(TClassBuilder& b, uint8_t settings) {
    const int64_t at = m_pos;
    if (m_pos + 1 >= m_length)
        fail(reUnexpectedEnd, at, "\\ at end of pattern");
    const int d = peek(1);
    m_pos++;
    if (d == '8' || d == '9' || d == 'g' || d == 'k' || d == 'b') {
        m_pos++;
        b.character(d == 'b' ? 8 : uint32_t(d), at);
        return;
    }
    if (d == 'A' || d == 'B' || d == 'C' || d == 'G' || d == 'K' || d == 'R' || d == 'X' ||
        d == 'Z' || d == 'z')
        fail(reBadEscape, at, "\\" + std::string(1, char(d)) + " is not allowed in a class");
    if (d == 'E' || d == 'Q') {
        m_pos++;
        m_quoting = d == 'Q';
        return;
    }
    if (ParseClassEscape(d, b.Set, settings, at)) {
        b.classItem(m_pattern->substr(size_t(at), size_t(m_pos - at)));
        return;
    }
    // \N{U+hhhh} is a character; any other \N (any character but a line break) has no place here.
    uint32_t c;
    if (ParseCharEscape(at, c)) {
        b.character(c, at);
        return;
    }
    if (d == 'N')
        fail(reBadEscape, at, "\\N is not allowed in a class");
    fail(reBadEscape, at, "Unknown escape \\" + std::string(1, char(d)));
}

int32_t TParser::ParseClass(uint8_t settings) {
    const int64_t start = m_pos;
    if (startsWith("[[:<:]]") || startsWith("[[:>:]]"))
        fail(reNotSupported, start, "[[:<:]] and [[:>:]] are not supported");
    const int first = peek(1);
    if ((first == '.' || first == ':' || first == '=') && FindPosixEnd(start + 1) >= 0)
        fail(reBadClass, start, "A POSIX class belongs inside brackets: [[:name:]]");
    m_pos++;
    TClassBuilder b(*this, start, settings & kCaseless, settings & kAsciiApart);
    for (;;) {
        if (startsWith("\\E"))
            m_pos += 2;
        else if (startsWith("\\Q\\E"))
            m_pos += 4;
        else if (peek() == '^' && !b.Set.Negated) {
            b.Set.Negated = true;
            m_pos++;
        } else
            break;
    }
    for (bool firstItem = true;; firstItem = false) {
        if (atEnd())
            fail(reUnmatchedBracket, start);
        const int64_t at = m_pos;
        const int c = peek();
        if (m_quoting) {
            if (startsWith("\\E")) {
                m_quoting = false;
                m_pos += 2;
                continue;
            }
        } else if (c == ']' && !firstItem) {
            m_pos++;
            break;
        } else if (c == '[' && (peek(1) == '.' || peek(1) == ':' || peek(1) == '=')) {
            const int64_t close = FindPosixEnd(at + 1);
            if (close >= 0) {
                parsePosixItem(b, settings, close);
                continue;
            }
        } else if (c == '\\') {
            parseClassBackslash(b, settings);
            continue;
        } else if (c == '-' && b.dash(at)) {
            m_pos++;
            continue;
        }
        int length;
        const uint32_t cp = decodeAt(m_pos, length);
        m_pos += length;
        b.character(cp, at);
    }
    if (b.PendingRange) {
        b.Set.AddRange('-', '-');
        b.Singles++;
    }
    // [^\n] alone does not make the pattern match a line break explicitly.
    if (b.NamesCrLf && !(b.Set.Negated && b.Singles == 1 && b.ClassItems == 0))
        m_hasCrLf = true;
    return NewSetNode(std::move(b.Set), start);
}
