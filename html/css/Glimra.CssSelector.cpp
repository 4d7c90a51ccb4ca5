/*
 * Turns CSS component values into chains of compound selectors, then ranks, sorts and queries
 * those chains. A parser object splits the tokens at commas and reads each group from left to
 * right through a cursor over borrowed tokens; for arguments such as those of :is() it starts
 * another parser one level deeper. Failure travels up as false, -1 or nullptr until the list
 * decides whether to drop one selector or all of them. Parsing leaves specificity at zero, so
 * CalcSpecificity has to run before SortSelectors can rank by anything but Order.
 */
#include "Glimra.CssSelector.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <span>

using namespace Glimra::CssTokenizer;
using namespace Glimra::CssSelector;
using Glimra::StringId::EmptyNameId;
using Glimra::StringId::InternName;
using Glimra::StringId::StringToId;
using Glimra::StringId::UniversalId;
using Glimra::TextUtils::EqualsLowerAscii;
using Glimra::TextUtils::LowerAscii;

namespace {

using TokenSpan = std::span<TGlimraCssToken* const>;

// Reading past the end gives this token of kind -1.
const TGlimraCssToken kEndToken(kEndOfInput);

// Attributes whose values compare without regard to case when the selector carries no i or s flag.
// The entries are lowercase, so parseAttribute lowers the name before the lookup.
constexpr std::string_view kCaseInsensitiveAttributes =
    "accept;accept-charset;align;alink;axis;bgcolor;charset;checked;clear;codetype;color;"
    "compact;declare;defer;dir;direction;disabled;enctype;face;frame;hreflang;http-equiv;lang;"
    "language;link;media;method;multiple;nohref;noresize;noshade;nowrap;readonly;rel;rev;rules;"
    "scope;scrolling;selected;shape;target;text;type;valign;valuetype;vlink";

// Pseudo-classes accepted without parentheses. A name missing here ends the compound, which makes
// the selector invalid unless the pseudo-element step can take it.
constexpr std::string_view kPlainPseudoClasses =
    "any-link;link;visited;hover;active;focus;focus-visible;focus-within;target;target-within;"
    "scope;local-link;checked;disabled;enabled;root;empty;first-child;last-child;only-child;"
    "first-of-type;last-of-type;only-of-type";

// A read position over borrowed tokens. Since at() answers with the end token beyond the last one,
// the parsers can look ahead without checking the length first.
struct Cursor {
    TokenSpan tokens;
    size_t pos = 0;

    const TGlimraCssToken& at(size_t ahead = 0) const {
        return pos + ahead < tokens.size() ? *tokens[pos + ahead] : kEndToken;
    }
    bool atEnd() const { return pos >= tokens.size(); }
    // True when at least one whitespace token was skipped.
    bool skipWhitespace() {
        size_t start = pos;
        while (pos < tokens.size() && tokens[pos]->Kind == kWhitespace)
            ++pos;
        return pos != start;
    }
};

bool isIdent(const TGlimraCssToken& token) { return token.Kind == kIdent; }
bool isDelim(const TGlimraCssToken& token, char code) { return token.Kind == code; }

// An empty prefix, as in "|a", gets the empty name's id, the same one that a type selector without
// a prefix receives.
int32_t idOrEmpty(const std::string& lowered) {
    return lowered.empty() ? EmptyNameId() : StringToId(lowered);
}

// Parses one nesting level. The quirks mode is handed down unchanged, while the depth grows by one
// for each list nested inside a functional pseudo-class.
class SelectorParser {
public:
    SelectorParser(int32_t quirksMode, int32_t depth) : m_quirks(quirksMode), m_depth(depth) {}

    TGlimraCssSelectorList parseList(TokenSpan tokens, uint32_t flags);

private:
    std::unique_ptr<TGlimraCssSelector> parseComplex(TokenSpan group);
    bool parseCompound(Cursor& cursor, TGlimraCompoundSelector& compound);
    bool parseNamespacePrefix(Cursor& cursor, std::string& prefix);
    bool parseAttribute(const TGlimraCssToken& block, TGlimraAttrSelector& part);
    // 1 parsed, 0 not a pseudo-class here (the compound ends), -1 invalid.
    int parsePseudoClass(Cursor& cursor, TGlimraCompoundSelector& compound);
    bool parseFunctional(const TGlimraCssToken& function, TGlimraAttrSelector& part);
    bool parseNested(TokenSpan tokens, uint32_t flags, TGlimraAttrSelector& part);
    // Only mode 1 lowers the name; limited quirks (2) keeps the case as written.
    std::string caseForQuirks(const std::string& name) const {
        return m_quirks == 1 ? LowerAscii(name) : name;
    }

    int32_t m_quirks;
    int32_t m_depth;
};

// Raw pointers let groups and arguments be passed on as subspans without copying tokens. They are
// valid only as long as the token list they came from.
std::vector<TGlimraCssToken*> borrow(const TGlimraCssTokenList& tokens) {
    std::vector<TGlimraCssToken*> pointers;
    pointers.reserve(tokens.size());
    for (const auto& token : tokens)
        pointers.push_back(token.get());
    return pointers;
}

// Commas inside brackets or functions sit in the Children of those tokens, so only top-level
// commas split. Empty input still yields one empty group, which fails to parse: the result is an
// empty list with or without kForgiving.
TGlimraCssSelectorList SelectorParser::parseList(TokenSpan tokens, uint32_t flags) {
    TGlimraCssSelectorList result;
    std::vector<TokenSpan> groups;
    size_t start = 0;
    // The extra round at i == size closes the last group; that test comes first so tokens[i] is
    // not read there. "a,,b" gives three groups, the middle one empty and therefore invalid.
    for (size_t i = 0; i <= tokens.size(); ++i)
        if (i == tokens.size() || tokens[i]->Kind == ',') {
            groups.push_back(tokens.subspan(start, i - start));
            start = i + 1;
        }
    for (TokenSpan group : groups) {
        std::unique_ptr<TGlimraCssSelector> selector = parseComplex(group);
        // ContainsPseudo looks at the chain itself, not at nested lists. Those were checked
        // already, because each parseNested call here passes kNoPseudoElements.
        if (selector && (flags & kNoPseudoElements) && ContainsPseudo(*selector, kPseudoElement))
            selector.reset();
        if (!selector) {
            if (flags & kForgiving)
                continue;
            result.clear();
            break;
        }
        result.push_back(std::move(selector));
    }
    return result;
}

// Builds the chain while reading left to right: each new node takes the chain so far as its Left,
// and the last node is returned. "a > b c" becomes c, joined by ' ' to b, joined by '>' to a.
std::unique_ptr<TGlimraCssSelector> SelectorParser::parseComplex(TokenSpan group) {
    Cursor cursor{group};
    cursor.skipWhitespace();
    auto chain = std::make_unique<TGlimraCssSelector>();
    if (!parseCompound(cursor, chain->Compound))
        return nullptr;
    for (;;) {
        // Whitespace counts as a combinator only if no explicit one follows, so "a > b" is a child
        // selector and not a descendant one.
        bool sawWhitespace = cursor.skipWhitespace();
        int32_t combinator = 0;
        const TGlimraCssToken& token = cursor.at();
        if (isDelim(token, '>') || isDelim(token, '+') || isDelim(token, '~')) {
            combinator = token.Kind;
            ++cursor.pos;
            cursor.skipWhitespace();
        } else if (sawWhitespace) {
            combinator = ' ';
        }
        // Trailing whitespace is harmless, but a dangling combinator as in "a >" makes the
        // selector invalid.
        if (cursor.atEnd())
            return combinator == 0 || combinator == ' ' ? std::move(chain) : nullptr;
        // The compound stopped at a token it cannot take and nothing separates it from what
        // follows, as after the "a" in "a!".
        if (combinator == 0)
            return nullptr;
        auto node = std::make_unique<TGlimraCssSelector>();
        if (!parseCompound(cursor, node->Compound))
            return nullptr;
        node->Left = std::move(chain);
        node->Combinator = combinator;
        chain = std::move(node);
    }
}

// An ident or "*" followed by "|", or "|" alone; the cursor stays put when there is none.
bool SelectorParser::parseNamespacePrefix(Cursor& cursor, std::string& prefix) {
    const TGlimraCssToken& first = cursor.at();
    if (isDelim(first, '|')) {
        prefix.clear();
        ++cursor.pos;
        return true;
    }
    // Needs two tokens of lookahead: without the '|' the ident or '*' is the type selector itself
    // and must stay unread.
    if ((isIdent(first) || isDelim(first, '*')) && isDelim(cursor.at(1), '|')) {
        prefix = isIdent(first) ? LowerAscii(first.Name) : "*";
        cursor.pos += 2;
        return true;
    }
    return false;
}

// Reads an optional type selector, then ids, classes, attributes and pseudo-classes in any order,
// then pseudo-elements. Returns false on an invalid part or when nothing at all was read;
// otherwise the cursor rests on the first token that does not belong to the compound.
bool SelectorParser::parseCompound(Cursor& cursor, TGlimraCompoundSelector& compound) {
    bool hasType = false;
    size_t prefixStart = cursor.pos;
    std::string prefix;
    bool hasPrefix = parseNamespacePrefix(cursor, prefix);
    const TGlimraCssToken& typeToken = cursor.at();
    if (isIdent(typeToken) || isDelim(typeToken, '*')) {
        hasType = true;
        compound.NamespaceId = hasPrefix ? idOrEmpty(prefix) : EmptyNameId();
        compound.TagId = isIdent(typeToken) ? idOrEmpty(LowerAscii(typeToken.Name)) : UniversalId();
        ++cursor.pos;
    } else {
        // A prefix without a type after it is no prefix. Going back leaves its tokens unread, so
        // "a|.b" fails for having neither a type nor parts.
        cursor.pos = prefixStart;
        compound.NamespaceId = EmptyNameId();
        compound.TagId = UniversalId();
    }

    // Whatever is not an attribute, id or class goes to parsePseudoClass, whose 0 ends the loop.
    // That includes a hash that is not a valid identifier, such as "#1a"; left unread, it makes
    // parseComplex reject the selector.
    for (bool more = true; more;) {
        const TGlimraCssToken& token = cursor.at();
        if (token.Kind == kBracketBlock) {
            TGlimraAttrSelector part;
            if (!parseAttribute(token, part))
                return false;
            compound.Parts.push_back(std::move(part));
            ++cursor.pos;
        } else if (token.Kind == kHash && token.IsIdHash) {
            TGlimraAttrSelector part;
            part.Kind = kId;
            // The id is interned from the value after quirks lowering, so NameId and Value
            // describe the same spelling.
            part.Value = caseForQuirks(token.Name);
            part.NameId = InternName(part.Value);
            part.NamespaceId = EmptyNameId();
            compound.Parts.push_back(std::move(part));
            ++cursor.pos;
        } else if (isDelim(token, '.') && isIdent(cursor.at(1))) {
            TGlimraAttrSelector part;
            part.Kind = kClass;
            part.Value = caseForQuirks(cursor.at(1).Name);
            part.NameId = InternName(part.Value);
            part.NamespaceId = EmptyNameId();
            compound.Parts.push_back(std::move(part));
            cursor.pos += 2;
        } else {
            int outcome = parsePseudoClass(cursor, compound);
            if (outcome < 0)
                return false;
            more = outcome > 0;
        }
    }

    // Pseudo-elements, each followed by any number of pseudo-classes.
    for (;;) {
        // Both ":before" and "::before" are accepted. With no colon, name is merely the current
        // token, and the colons test below keeps it from being used.
        size_t colons = isDelim(cursor.at(), ':') ? (isDelim(cursor.at(1), ':') ? 2 : 1) : 0;
        const TGlimraCssToken& name = cursor.at(colons);
        if (colons == 0 || !isIdent(name) ||
            !(EqualsLowerAscii(name.Name, "before") || EqualsLowerAscii(name.Name, "after")))
            break;
        TGlimraAttrSelector part;
        part.Kind = kPseudoElement;
        part.NameId = StringToId(name.Name);
        part.NamespaceId = EmptyNameId();
        compound.Parts.push_back(std::move(part));
        cursor.pos += colons + 1;
        int outcome;
        // Pseudo-classes written after a pseudo-element join the same compound, behind it in
        // Parts. A class or id here, as in "::before.x", stays unread and invalidates the
        // selector.
        while ((outcome = parsePseudoClass(cursor, compound)) > 0) {
        }
        if (outcome < 0)
            return false;
    }
    // An implied universal type is not enough by itself, so an empty group or the second '>' in "a
    // > > b" fails here.
    return hasType || !compound.Parts.empty();
}

// Looks only at the token after the colon and moves the cursor only on success, so after 0 the
// caller can try the same tokens as a pseudo-element. A double colon gives 0 because the second
// token is then another colon.
int SelectorParser::parsePseudoClass(Cursor& cursor, TGlimraCompoundSelector& compound) {
    if (!isDelim(cursor.at(), ':'))
        return 0;
    const TGlimraCssToken& token = cursor.at(1);
    TGlimraAttrSelector part;
    part.Kind = kPseudoClass;
    part.NamespaceId = EmptyNameId();
    if (isIdent(token)) {
        std::string name = LowerAscii(token.Name);
        if (!Glimra::TextUtils::InList(name, kPlainPseudoClasses, ';'))
            return 0; // also before/after, which the pseudo-element step takes
        // These two are folded into broader names after the lookup, so later code sees only the
        // ids of "link" and "focus".
        if (name == "any-link")
            name = "link";
        else if (name == "focus-visible")
            name = "focus";
        part.NameId = StringToId(name);
    } else if (token.Kind == kFunctionValue) {
        if (!parseFunctional(token, part))
            return -1;
    } else {
        return 0;
    }
    compound.Parts.push_back(std::move(part));
    // The colon and one more token: a function arrives with its arguments inside, so both forms
    // take two.
    cursor.pos += 2;
    return 1;
}

// The depth check bounds the recursion on deeply nested input; at the limit the surrounding
// selector becomes invalid. On success Selectors is set even when the list is empty, as for
// ":is()" with no arguments.
bool SelectorParser::parseNested(TokenSpan tokens, uint32_t flags, TGlimraAttrSelector& part) {
    if (m_depth >= TGlimraCssParser::kMaxDepth)
        return false;
    SelectorParser inner(m_quirks, m_depth + 1);
    part.Selectors = std::make_unique<TGlimraCssSelectorList>(inner.parseList(tokens, flags));
    return true;
}

// Fills the part according to the function's name. An unknown name returns false, which
// parsePseudoClass reports as -1.
bool SelectorParser::parseFunctional(const TGlimraCssToken& function, TGlimraAttrSelector& part) {
    std::string name = LowerAscii(function.Name);
    std::vector<TGlimraCssToken*> arguments = borrow(function.Children);
    TokenSpan all(arguments);
    if (name == "nth-child" || name == "nth-last-child" || name == "nth-of-type" ||
        name == "nth-last-of-type") {
        part.NameId = StringToId(name);
        size_t end = all.size();
        // The *-of-type forms take no "of" clause. There the word stays in the text and makes
        // ParseNth fail.
        bool takesOf = name == "nth-child" || name == "nth-last-child";
        if (takesOf)
            for (size_t i = 0; i < all.size(); ++i)
                if (isIdent(*all[i]) && EqualsLowerAscii(all[i]->Name, "of")) {
                    end = i;
                    break;
                }
        // The tokenizer cuts An+B up in varying ways: "2n+1" is the dimension 2n and the number
        // +1, while "2n-1" is one dimension with the unit "n-1". Joining the source text again
        // lets ParseNth work on a single form.
        std::string text;
        for (size_t i = 0; i < end; ++i)
            text += all[i]->ToText(false);
        if (!ParseNth(text, part.NthA, part.NthB))
            return false;
        if (end < all.size())
            return parseNested(all.subspan(end + 1), kForgiving | kNoPseudoElements, part);
        return true;
    }
    if (name == "is" || name == "where") {
        // Both share one id so that they match alike; IsWhere is what later keeps :where() from
        // adding specificity.
        part.NameId = sidIs;
        part.IsWhere = name == "where";
        return parseNested(all, kForgiving | kNoPseudoElements, part);
    }
    if (name == "not") {
        part.NameId = sidNot;
        // Not forgiving: one bad argument empties the list, and an empty list makes the whole
        // :not() invalid.
        return parseNested(all, kNoPseudoElements, part) && !part.Selectors->empty();
    }
    if (name == "lang") {
        part.NameId = sidLang;
        part.Value = TokensToText(function.Children, 0, -1, false);
        return true;
    }
    return false;
}

// Reads name, operator, value and flag from the block's children, with whitespace allowed between
// them. Anything left over at the end makes the attribute selector invalid.
bool SelectorParser::parseAttribute(const TGlimraCssToken& block, TGlimraAttrSelector& part) {
    std::vector<TGlimraCssToken*> children = borrow(block.Children);
    Cursor cursor{TokenSpan(children)};
    part.Kind = kAttribute;
    cursor.skipWhitespace();
    size_t nameStart = cursor.pos;
    std::string prefix;
    bool hasPrefix = parseNamespacePrefix(cursor, prefix);
    // In "[lang|=en]" the '|' belongs to the operator, yet "lang|" looks like a prefix. The '='
    // that follows is no ident, so the cursor returns and "lang" is read as the name.
    if (hasPrefix && !isIdent(cursor.at())) {
        hasPrefix = false;
        cursor.pos = nameStart;
    }
    if (!isIdent(cursor.at()))
        return false;
    std::string name = LowerAscii(cursor.at().Name);
    part.NamespaceId = hasPrefix ? idOrEmpty(prefix) : EmptyNameId();
    part.NameId = StringToId(name);
    ++cursor.pos;
    cursor.skipWhitespace();
    if (cursor.atEnd()) {
        part.Operator = 0;
        return true;
    }
    const TGlimraCssToken& op = cursor.at();
    // Two-character operators arrive as two delimiter tokens and must touch: in "~ =" the next
    // token is whitespace, so the selector is rejected.
    if (isDelim(op, '=')) {
        part.Operator = '=';
        ++cursor.pos;
    } else if ((isDelim(op, '~') || isDelim(op, '|') || isDelim(op, '^') || isDelim(op, '$') ||
                isDelim(op, '*')) &&
               isDelim(cursor.at(1), '=')) {
        part.Operator = op.Kind;
        cursor.pos += 2;
    } else {
        return false;
    }
    cursor.skipWhitespace();
    const TGlimraCssToken& value = cursor.at();
    // Unquoted values must be identifiers; a number as in "[width=100]" is invalid.
    if (value.Kind != kString && !isIdent(value))
        return false;
    part.Value = value.Name;
    ++cursor.pos;
    cursor.skipWhitespace();
    char flag = 0;
    if (isIdent(cursor.at())) {
        std::string text = LowerAscii(cursor.at().Name);
        if (text != "i" && text != "s")
            return false;
        flag = text[0];
        ++cursor.pos;
        cursor.skipWhitespace();
    }
    if (!cursor.atEnd())
        return false;
    // An explicit flag beats the list: [type="TEXT"] stores "text" with IgnoreCase set, while
    // [type="TEXT" s] keeps "TEXT" and compares exactly.
    part.IgnoreCase =
        flag == 'i' ||
        (flag == 0 && Glimra::TextUtils::InList(name, kCaseInsensitiveAttributes, ';'));
    if (part.IgnoreCase)
        part.Value = LowerAscii(part.Value);
    return true;
}

bool isAnbSpace(char code) {
    return code == ' ' || code == '\t' || code == '\n' || code == '\r' || code == '\f';
}

// An optional sign and at least one digit, nothing else, within 32 bits.
bool toInteger(std::string_view text, int32_t& value) {
    // On failure value is left untouched.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // The limit is checked after each digit, so the 64-bit magnitude cannot overflow however
        // long the text is. One more than INT32_MAX passes because "-2147483648" fits; the same
        // number without the minus is refused below.
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > int64_t(INT32_MAX) + 1)
            return false;
    }
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX)
        return false;
    value = int32_t(result);
    return true;
}

} // namespace

TGlimraCssSelector::~TGlimraCssSelector() {
    std::unique_ptr<TGlimraCssSelector> next = std::move(Left);
    // The move empties next->Left before the old node is deleted, so each node dies with no Left
    // and its own destructor has nothing to walk.
    while (next)
        next = std::move(next->Left);
}

// Walks from the leftmost node to the right, so each node holds the total of itself and all to its
// left. For "#a .b > c" the nodes get {0,1,0,0}, {0,1,1,0} and {0,1,1,1}. Every node is reset
// first, so calling it again gives the same result.
void TGlimraCssSelector::CalcSpecificity() {
    std::vector<TGlimraCssSelector*> chain;
    for (TGlimraCssSelector* node = this; node; node = node->Left.get())
        chain.push_back(node);
    const TGlimraCssSelector* left = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        TGlimraCssSelector& node = **it;
        node.Specificity = {};
        node.IsDynamic = false;
        if (node.Compound.TagId != UniversalId())
            node.Specificity[3] = 1;
        for (TGlimraAttrSelector& part : node.Compound.Parts) {
            if (part.Kind == kPseudoClass && !IsStaticPseudoClass(part.NameId))
                node.IsDynamic = true;
            if (part.Kind == kId) {
                ++node.Specificity[1];
            } else if (part.Kind == kPseudoElement) {
                ++node.Specificity[3];
            } else if (part.Kind == kPseudoClass && part.Selectors) {
                // The "of" form of :nth-child() counts as a pseudo-class plus its largest
                // argument: ":nth-child(2 of #a, .b)" gives {0,1,1,0}. ":is(#a, .b)" counts only
                // the argument, {0,1,0,0}.
                if (part.NameId != sidIs && part.NameId != sidNot)
                    ++node.Specificity[2];
                TGlimraSpecificity largest{};
                // Runs for :where() too: its arguments need their own values, and a dynamic
                // argument makes this node dynamic even though no specificity is added.
                for (const auto& inner : *part.Selectors) {
                    inner->CalcSpecificity();
                    largest = std::max(largest, inner->Specificity);
                    node.IsDynamic = node.IsDynamic || inner->IsDynamic;
                }
                if (!part.IsWhere)
                    for (size_t i = 0; i < 4; ++i)
                        node.Specificity[i] += largest[i];
            } else {
                ++node.Specificity[2];
            }
        }
        if (left) {
            for (size_t i = 0; i < 4; ++i)
                node.Specificity[i] += left->Specificity[i];
            node.IsDynamic = node.IsDynamic || left->IsDynamic;
        }
        left = &node;
    }
}

namespace Glimra::CssSelector {

TGlimraCssSelectorList ParseSelectorList(const TGlimraCssTokenList& tokens, uint32_t flags,
                                         int32_t quirksMode) {
    // The pointers need to last only for this call; the resulting selectors own their strings and
    // keep no token.
    std::vector<TGlimraCssToken*> pointers = borrow(tokens);
    return SelectorParser(quirksMode, 0).parseList(TokenSpan(pointers), flags);
}

void SortSelectors(TGlimraCssSelectorList& selectors) {
    std::stable_sort(selectors.begin(), selectors.end(), [](const auto& a, const auto& b) {
        // Arrays compare from the first counter on, so a single id outranks any number of classes.
        if (a->Specificity != b->Specificity)
            return a->Specificity < b->Specificity;
        return a->Order < b->Order;
    });
}

// Walks the chain through Left but does not descend into the lists of :is(), :not() and the like.
bool ContainsPseudo(const TGlimraCssSelector& selector, uint8_t kind, std::string_view name) {
    for (const TGlimraCssSelector* node = &selector; node; node = node->Left.get())
        for (const TGlimraAttrSelector& part : node->Compound.Parts)
            if (part.Kind == kind &&
                (name.empty() ||
                 Glimra::TextUtils::SameTextAscii(Glimra::StringId::IdToString(part.NameId),
                                                  name)))
                return true;
    return false;
}

// Depends on the numeric order of the ids: everything from sidRoot to sidLang counts as static.
// Adding or moving an id inside that range changes what CalcSpecificity marks as dynamic.
bool IsStaticPseudoClass(int32_t id) { return (id >= sidRoot && id <= sidLang) || id == sidEmpty; }

// Splits the text at its first 'n': "-n+3" gives a = -1 and b = 3, while "5" gives a = 0 and b =
// 5. When it returns false, a may already have been overwritten, so callers must drop both values.
bool ParseNth(std::string_view written, int32_t& a, int32_t& b) {
    std::string text = LowerAscii(Glimra::TextUtils::TrimChars(written, " \t\n\r\f"));
    // Has to come before the search for 'n', since "even" contains one.
    if (text == "even") {
        a = 2;
        b = 0;
        return true;
    }
    if (text == "odd") {
        a = 2;
        b = 1;
        return true;
    }
    size_t n = text.find('n');
    if (n == std::string::npos) {
        a = 0;
        return toInteger(text, b);
    }
    std::string_view coefficient = std::string_view(text).substr(0, n);
    if (coefficient.empty() || coefficient == "+")
        a = 1;
    else if (coefficient == "-")
        a = -1;
    else if (!toInteger(coefficient, a))
        return false;
    std::string rest = Glimra::TextUtils::TrimChars(std::string_view(text).substr(n + 1),
                                                    " \t\n\r\f");
    if (rest.empty()) {
        b = 0;
        return true;
    }
    // Spaces between sign and digits are removed because toInteger accepts none: "+  5" has its
    // digit at index 3, two characters are erased and "+5" remains. A second sign, as in "+ -5",
    // still fails.
    if (rest[0] == '+' || rest[0] == '-') {
        size_t digits = 1;
        while (digits < rest.size() && isAnbSpace(rest[digits]))
            ++digits;
        rest.erase(1, digits - 1);
    }
    return toInteger(rest, b);
}

} // namespace Glimra::CssSelector
