#pragma once
// The pattern parser's class, shared by the parts of RegEx.Syntax.

#include "RegEx.Syntax.h"

#include <string>
#include <vector>

// Settings bits carried through the descent, in the order of the letters "imsxUr".
constexpr uint8_t kCaseless = 1;
constexpr uint8_t kMultiLine = 2;
constexpr uint8_t kDotAll = 4;
constexpr uint8_t kExtended = 8;
constexpr uint8_t kUngreedy = 16;
constexpr uint8_t kAsciiApart = 32;

enum class ItemState { Nothing, Atom, Quantifier, Assertion, Setting };

struct TRef {
    int32_t Node;
    std::string Name;
};
using TRefs = std::vector<TRef>;

struct TClassBuilder;

class TParser {
public:
    void Parse(TRegExAst& ast, const std::string& pattern, TRegExOptions options);

private:
    friend struct LookbehindMeasure;
    friend struct TClassBuilder;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(m_pattern->data()); }
    bool atEnd() const { return m_pos >= m_length; }
    int peek(int64_t ahead = 0) const {
        return m_pos + ahead < m_length ? bytes()[m_pos + ahead] : -1;
    }
    bool startsWith(const char* text) const { return m_pattern->compare(size_t(m_pos), std::char_traits<char>::length(text), text) == 0; }
    [[noreturn]] void fail(TRegExErrorCode code, int64_t at, const std::string& text = {}) const;
    uint32_t decodeAt(int64_t at, int& length) const;
    std::string textOf(uint32_t c) const;
    void skipBlanks();

    int32_t NewNode(TRegExNodeKind kind, int64_t at);
    int32_t NewSetNode(TRegExSet set, int64_t at);
    int32_t NewLiteralNode(uint32_t c, uint8_t settings, int64_t at);
    int32_t NewAssertNode(TRegExAssert assertion, int64_t at);
    int32_t NewRefNode(TRegExNodeKind kind, int32_t number, const std::string& name,
                       uint8_t settings, int64_t at);

    void SkipIgnored(uint8_t settings);
    int32_t ParseAlternation(uint8_t settings);
    int32_t ParseSequence(uint8_t& settings);
    void applyQuantifier(std::vector<int32_t>& items, ItemState& state, uint8_t settings,
                         int64_t at, int32_t minimum, int32_t maximum);
    bool ParseRepeat(int32_t& minimum, int32_t& maximum);
    int32_t readDecimal(int32_t limit);
    int32_t ParseEscape(uint8_t settings, ItemState& state);
    bool ParseCharEscape(int64_t at, uint32_t& c);
    uint32_t parseBracedNumber(int64_t at, int base);
    bool ParseClassEscape(int d, TRegExSet& set, uint8_t settings, int64_t at);
    int32_t ParseClass(uint8_t settings);
    void parsePosixItem(TClassBuilder& builder, uint8_t settings, int64_t close);
    void parseClassBackslash(TClassBuilder& builder, uint8_t settings);
    int64_t FindPosixEnd(int64_t delimiterAt) const;

    int32_t ParseGroup(uint8_t& settings, ItemState& state);
    int32_t ParseCapture(uint8_t settings, int terminator, int64_t at);
    int32_t ParseGroupBody(uint8_t settings, int kind, int64_t at, int32_t group);
    std::string ParseGroupName(int terminator, bool blanks, int64_t at);
    bool ParseGroupNumber(bool signAllowed, int32_t& number);
    int32_t parseGReference(uint8_t settings, int64_t at);
    int32_t parseKReference(uint8_t settings, int64_t at);
    bool parseInlineSettings(uint8_t& settings, int64_t at, bool& withBody);

    void measureLookbehinds(TRegExAst& ast);
    void checkKeepThroughCalls(const TRegExAst& ast);

    const std::string* m_pattern = nullptr;
    int64_t m_length = 0;
    int64_t m_pos = 0; // 0-based cursor
    int32_t m_depth = 0;
    int32_t m_lookDepth = 0;
    TRegExNodes m_nodes;
    TRegExSets m_sets;
    int32_t m_groupCount = 0;
    TRegExNames m_names;
    std::vector<int32_t> m_groupNodes;
    std::vector<int32_t> m_groupParents;
    std::vector<int32_t> m_namedGroups;
    TRefs m_references;
    bool m_unicode = false;
    bool m_dollarEndOnly = false;
    bool m_quoting = false;
    bool m_hasKeep = false;
    bool m_hasLookbehind = false;
    bool m_hasCrLf = false;
    int32_t m_currentGroup = 0;
};
