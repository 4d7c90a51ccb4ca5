/*
 * Turns a list of CSS tokens into nested component values, rules and declarations, and supplies
 * the list helpers around that work. The parser walks one list with a single index: a method reads
 * a token to see what begins there, steps back, and hands the whole construct to the method that
 * consumes it. Functions and blocks recurse through ConsumeComponentValue, whose depth counter
 * bounds the nesting. Input may be flat or already grouped, so a rule body is accepted both as an
 * opening brace and as a finished block. The free functions create one parser per call, and those
 * that steal tokens empty or replace the list afterwards.
 */
#include "Glimra.CssParser.h"

#include "Glimra.TextUtils.h"

#include <algorithm>

using namespace Glimra::CssTokenizer;

namespace {

// Gives the end of the list the same kind as an end-of-input token, so one case handles both.
int32_t kindOf(const TGlimraCssToken* token) { return token ? token->Kind : kEndOfInput; }

bool opensBlock(int32_t kind) { return kind == '(' || kind == '[' || kind == '{'; }

int32_t closerOf(int32_t opening) {
    switch (opening) {
    case '[':
        return ']';
    case '{':
        return '}';
    default: // "(" and function tokens
        return ')';
    }
}

bool isWhitespaceToken(const TGlimraCssToken* token) {
    return token && token->Kind == kWhitespace;
}

bool isCustomPropertyName(const std::string& name) {
    return name.size() >= 2 && name[0] == '-' && name[1] == '-';
}

// Children of a function or block: an empty list fails, and so do bad strings, bad urls and
// stray closing brackets at any depth ("!" and ";" are allowed inside).
bool isValidNested(const TGlimraCssTokenList& children) {
    if (children.empty())
        return false;
    for (const auto& child : children) {
        switch (child->Kind) {
        case kBadString:
        case kBadUrl:
        case ')':
        case ']':
        case '}':
            return false;
        default:
            if (child->IsFunctionOrBlock() && !isValidNested(child->Children))
                return false;
        }
    }
    return true;
}

// After an erase the index stays put, because the next token has slid into slot i. The token
// passed as before is therefore one that has already been kept.
void removeWhitespaceInPlace(TGlimraCssTokenList& tokens, const TGlimraKeepWhitespace& keep) {
    for (size_t i = 0; i < tokens.size();) {
        if (tokens[i]->Kind == kWhitespace) {
            const TGlimraCssToken* before = i > 0 ? tokens[i - 1].get() : nullptr;
            const TGlimraCssToken* after = i + 1 < tokens.size() ? tokens[i + 1].get() : nullptr;
            if (!keep || !keep(before, after)) {
                tokens.erase(tokens.begin() + ptrdiff_t(i));
                continue;
            }
        }
        ++i;
    }
}

// Decides first and moves afterwards: keep looks at both neighbours, and a token already moved out
// would leave a null pointer in its slot.
void removeWhitespaceByRebuilding(TGlimraCssTokenList& tokens, const TGlimraKeepWhitespace& keep) {
    std::vector<bool> drop(tokens.size(), false);
    bool any = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i]->Kind != kWhitespace)
            continue;
        const TGlimraCssToken* before = i > 0 ? tokens[i - 1].get() : nullptr;
        const TGlimraCssToken* after = i + 1 < tokens.size() ? tokens[i + 1].get() : nullptr;
        drop[i] = !keep || !keep(before, after);
        any = any || drop[i];
    }
    if (!any)
        return;
    TGlimraCssTokenList kept;
    kept.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i)
        if (!drop[i])
            kept.push_back(std::move(tokens[i]));
    tokens = std::move(kept);
}

} // namespace

// Both members refer to the caller's list, which must outlive the parser. A null m_stealable means
// that tokens are cloned.
TGlimraCssParser::TGlimraCssParser(TGlimraCssTokenList& tokens, bool stealTokens)
    : m_tokens(tokens), m_stealable(stealTokens ? &tokens : nullptr) {}

TGlimraCssParser::TGlimraCssParser(const TGlimraCssTokenList& tokens) : m_tokens(tokens) {}

// Advances even at the end of the list, so that back() undoes exactly one call whatever was
// returned. An index beyond the end simply reads as the end again.
const TGlimraCssToken* TGlimraCssParser::next() {
    const TGlimraCssToken* token = m_index < m_tokens.size() ? m_tokens[m_index].get() : nullptr;
    ++m_index;
    return token;
}

const TGlimraCssToken* TGlimraCssParser::peek() const {
    return m_index < m_tokens.size() ? m_tokens[m_index].get() : nullptr;
}

// The token read last, moved out of a list that may be stolen from, else copied.
std::unique_ptr<TGlimraCssToken> TGlimraCssParser::takeLast() {
    // Stealing leaves a null pointer in the slot, so a token can be taken once and the index must
    // not go back over it afterwards. The look-ahead scans start at m_index and so meet only
    // untouched slots.
    if (m_stealable)
        return std::move((*m_stealable)[m_index - 1]);
    return TGlimraCssToken::Clone(m_tokens[m_index - 1].get());
}

std::unique_ptr<TGlimraCssToken> TGlimraCssParser::ConsumeComponentValue() {
    const TGlimraCssToken* token = next();
    if (!token)
        return nullptr;
    int32_t kind = token->Kind;
    // Blocks and functions that were grouped earlier have their own kinds and pass through here
    // whole, which lets an already grouped list be parsed again unchanged.
    if (!opensBlock(kind) && kind != kFunction)
        return takeLast();
    // The outermost construct enters with m_depth 0, so the 257th nested level is the first to be
    // replaced. A block's kind is -100 minus its opening character: "{" is 123, giving -223.
    // IsValidValue later refuses a value holding such a replacement, since it has no children.
    if (m_depth >= kMaxDepth) {
        // Too deep: an empty value of the same shape stands for the whole construct.
        std::unique_ptr<TGlimraCssToken> empty =
            kind == kFunction ? std::make_unique<TGlimraCssToken>(kFunctionValue, token->Name)
                              : std::make_unique<TGlimraCssToken>(-100 - kind);
        skipConstruct(kind);
        return empty;
    }
    ++m_depth;
    std::unique_ptr<TGlimraCssToken> value =
        kind == kFunction ? consumeFunction(token->Name) : consumeSimpleBlock(kind);
    --m_depth;
    return value;
}

// Expects the opening token to have been read already. The end of the input closes the block
// silently. A closing bracket of another type does not end it but becomes a plain child, which
// isValidNested refuses later.
std::unique_ptr<TGlimraCssToken> TGlimraCssParser::consumeSimpleBlock(int32_t opening) {
    auto block = std::make_unique<TGlimraCssToken>(-100 - opening);
    int32_t closing = closerOf(opening);
    while (true) {
        const TGlimraCssToken* token = next();
        if (!token || token->Kind == closing)
            return block;
        back();
        block->Children.push_back(ConsumeComponentValue());
    }
}

std::unique_ptr<TGlimraCssToken> TGlimraCssParser::consumeFunction(std::string name) {
    auto function = std::make_unique<TGlimraCssToken>(kFunctionValue, std::move(name));
    while (true) {
        const TGlimraCssToken* token = next();
        if (!token || token->Kind == ')')
            return function;
        back();
        function->Children.push_back(ConsumeComponentValue());
    }
}

// Uses its own stack instead of recursion, so the nesting depth of the input costs no call stack.
// Only the closer on top of the stack counts: after "(" and "[", a ")" is passed over until "]"
// has come, just as consumeSimpleBlock would treat it as a child of the "[" block.
void TGlimraCssParser::skipConstruct(int32_t openingKind) {
    std::vector<int32_t> closers;
    closers.reserve(16);
    closers.push_back(closerOf(openingKind));
    while (!closers.empty()) {
        const TGlimraCssToken* token = next();
        if (!token) {
            back();
            return;
        }
        int32_t kind = token->Kind;
        if (opensBlock(kind) || kind == kFunction)
            closers.push_back(closerOf(kind));
        else if ((kind == ')' || kind == ']' || kind == '}') && kind == closers.back())
            closers.pop_back();
    }
}

TGlimraCssRawRuleList TGlimraCssParser::ParseRuleList(bool topLevel) {
    TGlimraCssRawRuleList rules;
    while (true) {
        const TGlimraCssToken* token = next();
        switch (kindOf(token)) {
        case kEndOfInput:
            back();
            return rules;
        case kWhitespace:
            continue;
        case kAtKeyword:
            back();
            rules.push_back(consumeAtRule());
            continue;
        case kCDO:
        case kCDC:
            // Only a top-level list ignores these markers; elsewhere they start the prelude of a
            // qualified rule.
            if (topLevel)
                continue;
            [[fallthrough]];
        default:
            back();
            if (auto rule = consumeQualifiedRule())
                rules.push_back(std::move(rule));
        }
    }
}

// The caller must have put the at-keyword back: the first next() is dereferenced without a test.
std::unique_ptr<TGlimraCssRawRule> TGlimraCssParser::consumeAtRule() {
    auto rule = std::make_unique<TGlimraCssRawRule>();
    rule->IsAtRule = true;
    rule->Name = next()->Name;
    while (true) {
        const TGlimraCssToken* token = next();
        int32_t kind = kindOf(token);
        if (kind == kEndOfInput) {
            back();
            return rule;
        }
        if (kind == ';')
            return rule;
        if (kind == '{') {
            rule->Block = consumeSimpleBlock('{');
            return rule;
        }
        // A block grouped earlier is a single token, so it is taken whole instead of being
        // consumed up to a closing brace.
        if (kind == kBraceBlock) {
            rule->Block = takeLast();
            return rule;
        }
        back();
        rule->Prelude.push_back(ConsumeComponentValue());
    }
}

// A ";" does not end the rule but joins the prelude, so only a block or the end of the input stops
// the loop.
std::unique_ptr<TGlimraCssRawRule> TGlimraCssParser::consumeQualifiedRule() {
    auto rule = std::make_unique<TGlimraCssRawRule>();
    while (true) {
        const TGlimraCssToken* token = next();
        int32_t kind = kindOf(token);
        if (kind == kEndOfInput) {
            back();
            return nullptr; // a qualified rule without a block is dropped
        }
        if (kind == kBraceBlock) {
            rule->Block = takeLast();
            return rule;
        }
        if (kind == '{') {
            rule->Block = consumeSimpleBlock('{');
            return rule;
        }
        back();
        rule->Prelude.push_back(ConsumeComponentValue());
    }
}

void TGlimraCssParser::ParseDeclarationList(TGlimraCssRawDeclarationList& declarations,
                                            TGlimraCssRawRuleList& nestedRules) {
    // Room for one declaration per ";", within a bound that a list of semicolons cannot pass.
    size_t semicolons = size_t(std::count_if(m_tokens.begin() + ptrdiff_t(m_index), m_tokens.end(),
                                             [](const auto& token) { return token->Kind == ';'; }));
    // Three semicolons reserve room for four more declarations, and a thousand for 64. Semicolons
    // inside flat blocks are counted too, which is harmless as this is only a capacity.
    declarations.reserve(declarations.size() + std::min<size_t>(semicolons + 1, 64));
    while (true) {
        const TGlimraCssToken* token = next();
        switch (kindOf(token)) {
        case kEndOfInput:
            back();
            return;
        case kWhitespace:
        case ';':
            continue;
        case '&':
            back();
            if (auto rule = consumeQualifiedRule())
                nestedRules.push_back(std::move(rule));
            continue;
        case kAtKeyword:
            back();
            nestedRules.push_back(consumeAtRule());
            continue;
        // The name token is read but not taken, so the reference to its name stays valid while the
        // value's tokens are moved out.
        case kIdent: {
            TGlimraCssRawDeclaration declaration;
            if (consumeDeclaration(token->Name, declaration))
                declarations.push_back(std::move(declaration));
            continue;
        }
        default:
            back();
            // Recovery drops whole component values, so a ";" inside a block does not end it. In
            // ".a { x: 1; } color: red; top: 0" the color declaration is lost with the junk, and
            // parsing resumes at the ";" before top.
            while (kindOf(peek()) != ';' && kindOf(peek()) != kEndOfInput)
                ConsumeComponentValue();
        }
    }
}

// Reads the rest of a declaration after its name, up to the ";" or the end; False when no ":"
// follows the name.
bool TGlimraCssParser::consumeDeclaration(const std::string& name,
                                          TGlimraCssRawDeclaration& declaration) {
    while (kindOf(peek()) == kWhitespace)
        ++m_index;
    if (kindOf(peek()) != ':') {
        // Without a colon everything up to the next ";" is discarded, so the caller's loop
        // continues with the following declaration.
        while (kindOf(peek()) != ';' && kindOf(peek()) != kEndOfInput)
            ConsumeComponentValue();
        return false;
    }
    ++m_index;
    while (kindOf(peek()) == kWhitespace)
        ++m_index;
    declaration.Name = isCustomPropertyName(name) ? name : Glimra::TextUtils::LowerAscii(name);
    TGlimraCssTokenList& value = declaration.Value;
    // Room for the tokens up to the next ";" (in a flat list a function's count too many).
    size_t end = m_index;
    while (end < m_tokens.size() && m_tokens[end]->Kind != ';')
        ++end;
    value.reserve(end - m_index);
    while (kindOf(peek()) != ';' && kindOf(peek()) != kEndOfInput)
        value.push_back(ConsumeComponentValue());
    Glimra::CssParser::TrimWhitespace(value);
    // Needs trailing whitespace trimmed first, so that the last token is the candidate. For "red !
    // important" the loop steps over the space to the "!", the erase leaves "red" and a space, and
    // the second trim removes that space.
    if (value.size() > 1 && value.back()->Kind == kIdent &&
        Glimra::TextUtils::SameTextAscii(value.back()->Name, "important")) {
        size_t at = value.size() - 1;
        while (at > 0 && value[at - 1]->Kind == kWhitespace)
            --at;
        if (at > 0 && value[at - 1]->Kind == '!') {
            value.erase(value.begin() + ptrdiff_t(at - 1), value.end());
            declaration.Important = true;
        }
    }
    Glimra::CssParser::TrimWhitespace(value);
    // An empty value succeeds as well: "color:" yields a declaration without tokens, so readers
    // cannot count on a first one.
    return true;
}

namespace Glimra::CssParser {

TGlimraCssRawRuleList ParseRuleList(const TGlimraCssTokenList& tokens, bool topLevel) {
    TGlimraCssParser parser(tokens);
    return parser.ParseRuleList(topLevel);
}

void ParseDeclarationList(const TGlimraCssTokenList& tokens,
                          TGlimraCssRawDeclarationList& declarations,
                          TGlimraCssRawRuleList& nestedRules) {
    declarations.clear();
    nestedRules.clear();
    TGlimraCssParser parser(tokens);
    parser.ParseDeclarationList(declarations, nestedRules);
}

void ParseDeclarationList(TGlimraCssTokenList&& tokens,
                          TGlimraCssRawDeclarationList& declarations,
                          TGlimraCssRawRuleList& nestedRules) {
    declarations.clear();
    nestedRules.clear();
    TGlimraCssParser parser(tokens, true);
    parser.ParseDeclarationList(declarations, nestedRules);
    // The parser has left null pointers where it moved tokens out, so the list must not be read
    // again.
    tokens.clear();
}

TGlimraCssTokenList ParseComponentValueList(std::string_view text, uint32_t flags,
                                            const TGlimraKeepWhitespace& keep) {
    TGlimraCssTokenList tokens = Tokenize(text);
    ParseComponentValueList(tokens, flags, keep);
    return tokens;
}

TGlimraCssTokenList& ParseComponentValueList(TGlimraCssTokenList& tokens, uint32_t flags,
                                             const TGlimraKeepWhitespace& keep) {
    // Grouping comes first, so that keep sees a whole function or block as the neighbour of a
    // space, not its opening or closing bracket.
    if (flags & kBuildComponentValues)
        BuildComponentValues(tokens);
    if (flags & kRemoveWhitespace)
        RemoveWhitespace(tokens, keep);
    return tokens;
}

void BuildComponentValues(TGlimraCssTokenList& tokens) {
    TGlimraCssTokenList values;
    values.reserve(tokens.size());
    {
        // The scope ends the parser, which refers to tokens, before that list is replaced.
        TGlimraCssParser parser(tokens, true);
        while (auto value = parser.ConsumeComponentValue())
            if (value->Kind != kEndOfInput)
                values.push_back(std::move(value));
    }
    tokens = std::move(values);
}

void RemoveWhitespace(TGlimraCssTokenList& tokens, const TGlimraKeepWhitespace& keep) {
    // Each erase shifts the whole tail, which is cheap for a short list but grows quadratically
    // for a long one; rebuilding moves each kept token once.
    if (tokens.size() <= 50)
        removeWhitespaceInPlace(tokens, keep);
    else
        removeWhitespaceByRebuilding(tokens, keep);
    for (const auto& token : tokens)
        if (token->IsFunctionOrBlock())
            RemoveWhitespace(token->Children, keep);
}

std::vector<std::vector<TGlimraCssToken*>> SplitByComma(const TGlimraCssTokenList& tokens) {
    // Starts with one group, so an empty list gives one empty group and "a,,b" gives three, the
    // middle one empty. Commas inside functions stay hidden only when the list has been grouped.
    std::vector<std::vector<TGlimraCssToken*>> groups(1);
    for (const auto& token : tokens) {
        if (token->Kind == ',')
            groups.emplace_back();
        else
            groups.back().push_back(token.get());
    }
    return groups;
}

bool IsValidValue(const TGlimraCssTokenList& tokens, size_t start) {
    if (start >= tokens.size())
        return false;
    for (size_t i = start; i < tokens.size(); ++i) {
        const TGlimraCssToken& token = *tokens[i];
        switch (token.Kind) {
        case kBadString:
        case kBadUrl:
        case '!':
        case ')':
        case ';':
        case ']':
        case '}':
            return false;
        default:
            if (token.IsFunctionOrBlock() && !isValidNested(token.Children))
                return false;
        }
    }
    return true;
}

void CopyTokens(const TGlimraCssTokenList& source, TGlimraCssTokenList& destination) {
    destination.reserve(destination.size() + source.size());
    for (const auto& token : source)
        destination.push_back(TGlimraCssToken::Clone(token.get()));
}

TGlimraCssToken* TokenAt(const TGlimraCssTokenList& tokens, int64_t index) {
    int64_t count = int64_t(tokens.size());
    if (index < 0)
        index += count;
    if (index < 0 || index >= count)
        return nullptr;
    return tokens[size_t(index)].get();
}

void DeleteTokens(TGlimraCssTokenList& tokens, int64_t start, int64_t count) {
    int64_t size = int64_t(tokens.size());
    if (start < 0)
        start += size;
    if (start < 0 || start >= size || count <= 0)
        return;
    // Compares with the room left instead of adding first, so a huge count cannot overflow. With 5
    // tokens, start -2 becomes 3 and a count of 10 ends at 5, removing two.
    int64_t end = count > size - start ? size : start + count;
    tokens.erase(tokens.begin() + start, tokens.begin() + end);
}

void TrimWhitespace(TGlimraCssTokenList& tokens) {
    // The end goes first, so a list of nothing but whitespace is already empty here and the front
    // needs just one erase.
    while (!tokens.empty() && isWhitespaceToken(tokens.back().get()))
        tokens.pop_back();
    size_t leading = 0;
    while (leading < tokens.size() && isWhitespaceToken(tokens[leading].get()))
        ++leading;
    tokens.erase(tokens.begin(), tokens.begin() + ptrdiff_t(leading));
}

bool SkipWhitespace(const TGlimraCssTokenList& tokens, size_t& index) {
    size_t start = index;
    while (index < tokens.size() && isWhitespaceToken(tokens[index].get()))
        ++index;
    return index > start;
}

} // namespace Glimra::CssParser
