#pragma once
// The CSS parser over token lists: component values (functions and blocks with children), rule
// lists, declaration lists with nested "&" rules, and the token-list utilities that selectors,
// media queries and value parsers share. Results are new objects, independent of the input.
// Never throws: bad input is dropped rule by rule and declaration by declaration.

#include "Glimra.CssTokenizer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TGlimraCssRawRule {
public:
    bool IsAtRule = false;
    std::string Name; // the at-keyword's name as written; empty for a qualified rule
    TGlimraCssTokenList Prelude;
    // The "{" block (kind -223) with its children; nullptr when an at-rule ended with ";" or
    // at the end of the input.
    std::unique_ptr<TGlimraCssToken> Block;
};
using TGlimraCssRawRuleList = std::vector<std::unique_ptr<TGlimraCssRawRule>>;

struct TGlimraCssRawDeclaration {
    std::string Name; // ASCII-lowered unless a custom property ("--" and more)
    TGlimraCssTokenList Value; // component values, trimmed, "!important" removed
    bool Important = false;
};
using TGlimraCssRawDeclarationList = std::vector<TGlimraCssRawDeclaration>;

// Decides whether a whitespace token between before and after (either may be nullptr at the
// ends of a list) stays.
using TGlimraKeepWhitespace =
    std::function<bool(const TGlimraCssToken* before, const TGlimraCssToken* after)>;

class TGlimraCssParser {
public:
    // Reads the list without taking it. With stealTokens the parser moves plain tokens out of
    // the list instead of copying them; the list is then only fit to be cleared.
    explicit TGlimraCssParser(TGlimraCssTokenList& tokens, bool stealTokens = false);
    explicit TGlimraCssParser(const TGlimraCssTokenList& tokens);

    static constexpr int32_t kMaxDepth = 256;

    TGlimraCssRawRuleList ParseRuleList(bool topLevel);
    void ParseDeclarationList(TGlimraCssRawDeclarationList& declarations,
                              TGlimraCssRawRuleList& nestedRules);
    // The next component value; nullptr at the end of the list.
    std::unique_ptr<TGlimraCssToken> ConsumeComponentValue();

private:
    const TGlimraCssToken* next();
    const TGlimraCssToken* peek() const;
    void back() { --m_index; }
    std::unique_ptr<TGlimraCssToken> takeLast();
    std::unique_ptr<TGlimraCssRawRule> consumeAtRule();
    std::unique_ptr<TGlimraCssRawRule> consumeQualifiedRule();
    std::unique_ptr<TGlimraCssToken> consumeSimpleBlock(int32_t opening);
    std::unique_ptr<TGlimraCssToken> consumeFunction(std::string name);
    void skipConstruct(int32_t openingKind);
    bool consumeDeclaration(const std::string& name, TGlimraCssRawDeclaration& declaration);

    const TGlimraCssTokenList& m_tokens;
    TGlimraCssTokenList* m_stealable = nullptr;
    size_t m_index = 0;
    int32_t m_depth = 0;
};

namespace Glimra::CssParser {

inline constexpr uint32_t kBuildComponentValues = 1;
inline constexpr uint32_t kRemoveWhitespace = 2;

TGlimraCssRawRuleList ParseRuleList(const TGlimraCssTokenList& tokens, bool topLevel);
void ParseDeclarationList(const TGlimraCssTokenList& tokens,
                          TGlimraCssRawDeclarationList& declarations,
                          TGlimraCssRawRuleList& nestedRules);
// The same, moving the tokens out of the list (flat or component values) instead of copying
// them; the list is left empty.
void ParseDeclarationList(TGlimraCssTokenList&& tokens,
                          TGlimraCssRawDeclarationList& declarations,
                          TGlimraCssRawRuleList& nestedRules);
// Tokenize, then with the flags BuildComponentValues and RemoveWhitespace (keep may be empty).
TGlimraCssTokenList ParseComponentValueList(std::string_view text, uint32_t flags,
                                            const TGlimraKeepWhitespace& keep = {});
// The same two steps on an existing list, which is returned.
TGlimraCssTokenList& ParseComponentValueList(TGlimraCssTokenList& tokens, uint32_t flags,
                                             const TGlimraKeepWhitespace& keep = {});
// Regroups a flat list in place into component values.
void BuildComponentValues(TGlimraCssTokenList& tokens);
// Removes the whitespace tokens, at every depth, that keep does not keep (all without keep).
void RemoveWhitespace(TGlimraCssTokenList& tokens, const TGlimraKeepWhitespace& keep = {});
// The groups between top-level commas, never fewer than one; the groups borrow the tokens.
std::vector<std::vector<TGlimraCssToken*>> SplitByComma(const TGlimraCssTokenList& tokens);
// The test that a custom property value (or a var() fallback) must pass, from start on.
bool IsValidValue(const TGlimraCssTokenList& tokens, size_t start);
// Appends a deep copy of every source token.
void CopyTokens(const TGlimraCssTokenList& source, TGlimraCssTokenList& destination);

// A negative index counts from the end; nullptr outside the list.
TGlimraCssToken* TokenAt(const TGlimraCssTokenList& tokens, int64_t index);
// A negative start counts from the end; the count is cut at the end; nothing outside the list.
void DeleteTokens(TGlimraCssTokenList& tokens, int64_t start, int64_t count);
// Drops whitespace tokens at the end, then at the start.
void TrimWhitespace(TGlimraCssTokenList& tokens);
// True when the index moved past at least one whitespace token.
bool SkipWhitespace(const TGlimraCssTokenList& tokens, size_t& index);

} // namespace Glimra::CssParser
