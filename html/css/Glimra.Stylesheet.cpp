/*
 * Turns stylesheet text into selectors, style blocks and media conditions, then files the
 * selectors into look-up tables. Text is tokenized and parsed into raw rules, and addRules sends
 * each one on by kind; the contents of @media, @layer and accepted @supports blocks come back to
 * it through parseRules. The sheet owns the resulting objects in its lists, while selectors and
 * tables refer to them by plain pointer. Parsing does not touch the tables, so Finalize has to run
 * after the last parse before look-ups can find the new selectors.
 */
#include "Glimra.Stylesheet.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <algorithm>

using namespace Glimra::CssTokenizer;
using Glimra::TextUtils::EqualsLowerAscii;

namespace {

// Bounds the mutual recursion of supportsTest and SupportsCondition, so deeply nested parentheses
// cannot exhaust the stack. A test beyond this depth counts as unsupported.
constexpr int32_t kMaxSupportsDepth = 256;

bool isIdentNamed(const TGlimraCssToken* token, std::string_view lower) {
    return token && token->Kind == kIdent && EqualsLowerAscii(token->Name, lower);
}

// The result borrows its pointers from the list, so it must not outlive the list or a change to
// it.
std::vector<const TGlimraCssToken*> withoutWhitespace(const TGlimraCssTokenList& tokens) {
    std::vector<const TGlimraCssToken*> kept;
    for (const auto& token : tokens)
        if (token->Kind != kWhitespace)
            kept.push_back(token.get());
    return kept;
}

// Evaluates one operand of a condition: selector(...), a parenthesised declaration or a nested
// condition. Anything else is false, including a function with another name.
bool supportsTest(const TGlimraCssToken& token, int32_t depth) {
    if (!token.IsFunctionOrBlock() || depth > kMaxSupportsDepth)
        return false;
    if (token.Kind == kFunctionValue) {
        if (!EqualsLowerAscii(token.Name, "selector"))
            return false;
        return !Glimra::CssSelector::ParseSelectorList(token.Children, 0, 0).empty();
    }
    if (token.Kind != kParenBlock)
        return false;
    std::vector<const TGlimraCssToken*> children = withoutWhitespace(token.Children);
    if (children.empty())
        return false;
    // An identifier followed by a colon marks a declaration, as in (display: block). Other
    // contents, such as ((a: b) or (c: d)), go back to SupportsCondition one level deeper.
    if (children[0]->Kind == kIdent && children.size() > 1 && children[1]->Kind == ':') {
        if (!Glimra::StringId::IsPropertyName(children[0]->Name))
            return false;
        // The declaration is tried out on a throwaway block. Values that do not fit are dropped
        // there, so a block left empty means the value is not supported.
        TGlimraStyle probe;
        probe.AddDeclarations(token.Children, std::string());
        return !probe.Properties().empty();
    }
    return Glimra::Stylesheet::SupportsCondition(token.Children, depth + 1);
}

} // namespace

// The index goes first because it points into Selectors.
TGlimraStylesheet::~TGlimraStylesheet() {
    dropIndex();
    MediaSets.clear();
    MediaLists.clear();
    Selectors.clear();
    Styles.clear();
}

// Takes ownership of the set and returns the pointer to pass as media when parsing. Null stays
// null.
TGlimraMediaQueryListList* TGlimraStylesheet::AdoptMediaSet(
    std::unique_ptr<TGlimraMediaQueryListList> media) {
    if (!media)
        return nullptr;
    // The caller's pointer may wrap a set this sheet already holds. Releasing it avoids a second
    // delete of the same object.
    for (const auto& set : MediaSets)
        if (set.get() == media.get()) {
            (void)media.release(); // already ours
            return set.get();
        }
    // The sheet keeps the query lists itself, because the sets built for nested @media rules refer
    // to the same lists.
    for (auto& list : media->ReleaseLists())
        MediaLists.push_back(std::move(list));
    MediaSets.push_back(std::move(media));
    return MediaSets.back().get();
}

void TGlimraStylesheet::ParseText(std::string_view text, const std::string& baseUrl,
                                  int32_t quirksMode, TGlimraMediaQueryListList* media,
                                  bool topLevel) {
    TGlimraCssTokenList tokens = Tokenize(text);
    // The tokens are ours, so the parser may move them into the rules instead of copying.
    TGlimraCssParser parser(tokens, true);
    TGlimraCssRawRuleList rules = parser.ParseRuleList(topLevel);
    tokens.clear();
    addRules(rules, baseUrl, quirksMode, media);
}

void TGlimraStylesheet::parseRules(const TGlimraCssTokenList& tokens, const std::string& baseUrl,
                                   int32_t quirksMode, TGlimraMediaQueryListList* media,
                                   bool topLevel) {
    TGlimraCssRawRuleList rules = Glimra::CssParser::ParseRuleList(tokens, topLevel);
    addRules(rules, baseUrl, quirksMode, media);
}

void TGlimraStylesheet::addRules(TGlimraCssRawRuleList& rules, const std::string& baseUrl,
                                 int32_t quirksMode, TGlimraMediaQueryListList* media) {
    for (const auto& rule : rules) {
        if (!rule->IsAtRule) {
            addStyleRule(*rule, baseUrl, quirksMode, media);
            continue;
        }
        std::string name = Glimra::TextUtils::LowerAscii(rule->Name);
        if (name == "media") {
            addMediaRule(*rule, baseUrl, quirksMode, media);
        } else if (name == "layer" || name == "supports") {
            // A layer's contents count as if the @layer were not there.
            if (rule->Block && (name == "layer" || Glimra::Stylesheet::SupportsCondition(rule->Prelude)))
                parseRules(rule->Block->Children, baseUrl, quirksMode, media, false);
        } else if (name == "font-face") {
            // Without a FontFaces list to fill, the rule is skipped, as is one that ParseFontFace
            // rejects.
            if (rule->Block && FontFaces)
                if (auto entry = Glimra::FontFace::ParseFontFace(rule->Block->Children, baseUrl))
                    FontFaces->push_back(std::move(entry));
        }
        // @charset, @import, @keyframes and every other at-rule are ignored.
    }
}

void TGlimraStylesheet::addStyleRule(TGlimraCssRawRule& rule, const std::string& baseUrl,
                                     int32_t quirksMode, TGlimraMediaQueryListList* media) {
    // A rule's prelude already holds component values; the selector parser only reads it.
    TGlimraCssSelectorList selectors =
        Glimra::CssSelector::ParseSelectorList(rule.Prelude, 0, quirksMode);
    // Leaves before a style block is created, so a rule without a usable selector adds nothing.
    if (selectors.empty())
        return;
    // One block serves every selector of the rule: "h1, h2 { ... }" gives one style and two
    // selectors pointing to it.
    Styles.push_back(std::make_unique<TGlimraStyle>());
    TGlimraStyle* style = Styles.back().get();
    // Empties the raw rule's block, so the rule's declarations cannot be read again afterwards.
    if (rule.Block)
        style->AddDeclarations(std::move(rule.Block->Children), baseUrl);
    for (auto& selector : selectors) {
        selector->Style = style;
        selector->Media = media;
        selector->CalcSpecificity();
        // The counter runs on across rules and parse calls, so later selectors get higher numbers.
        selector->Order = NextOrder++;
        Selectors.push_back(std::move(selector));
    }
}

void TGlimraStylesheet::addMediaRule(const TGlimraCssRawRule& rule, const std::string& baseUrl,
                                     int32_t quirksMode, TGlimraMediaQueryListList* media) {
    if (!rule.Block)
        return;
    MediaLists.push_back(TGlimraMediaQueryList::Parse(rule.Prelude));
    TGlimraMediaQueryList* list = MediaLists.back().get();
    MediaSets.push_back(std::make_unique<TGlimraMediaQueryListList>());
    // Taken as a plain pointer because parsing nested rules can grow MediaSets; the set itself
    // does not move when the vector does.
    TGlimraMediaQueryListList* set = MediaSets.back().get();
    // A nested rule depends on its surrounding conditions too. For B inside A, the new set holds
    // A's list followed by B's.
    if (media)
        for (TGlimraMediaQueryList* outer : media->Lists())
            set->Add(outer);
    set->Add(list);
    parseRules(rule.Block->Children, baseUrl, quirksMode, set, false);
}

void TGlimraStylesheet::dropIndex() {
    TagIndex.clear();
    ClassIndex.clear();
    IdIndex.clear();
    Universal.clear();
    IsIndexed = false;
}

// Rebuilds the index from scratch, so it can be called again after more rules are parsed. Sorting
// comes first so that each bucket keeps the sorted order.
void TGlimraStylesheet::Finalize() {
    Glimra::CssSelector::SortSelectors(Selectors);
    dropIndex();
    using namespace Glimra::CssSelector;
    for (const auto& selector : Selectors) {
        const auto& parts = selector->Compound.Parts;
        auto firstOf = [&](uint8_t kind) {
            return std::find_if(parts.begin(), parts.end(),
                                [&](const TGlimraAttrSelector& p) { return p.Kind == kind; });
        };
        // Each selector is filed once, under its first id, else its first class, else its tag.
        // "p.note#top" is found only through the id "top", so a matcher has to consult the
        // element's id, classes and tag as well as Universal.
        if (auto id = firstOf(kId); id != parts.end())
            IdIndex[id->NameId].push_back(selector.get());
        else if (auto cls = firstOf(kClass); cls != parts.end())
            ClassIndex[cls->NameId].push_back(selector.get());
        else if (selector->Compound.TagId != Glimra::StringId::UniversalId())
            TagIndex[selector->Compound.TagId].push_back(selector.get());
        else
            Universal.push_back(selector.get());
    }
    IsIndexed = true;
}

// Returns nullptr when nothing is filed under the id. The pointer is good only until the index is
// dropped or rebuilt.
static const TGlimraSelectorRefs* lookUp(const std::unordered_map<int32_t, TGlimraSelectorRefs>& index,
                                         int32_t id) {
    auto it = index.find(id);
    return it == index.end() ? nullptr : &it->second;
}

const TGlimraSelectorRefs* TGlimraStylesheet::SelectorsForTag(int32_t id) const {
    return lookUp(TagIndex, id);
}
const TGlimraSelectorRefs* TGlimraStylesheet::SelectorsForClass(int32_t id) const {
    return lookUp(ClassIndex, id);
}
const TGlimraSelectorRefs* TGlimraStylesheet::SelectorsForId(int32_t id) const {
    return lookUp(IdIndex, id);
}

void TGlimraStylesheet::ApplyMediaFeatures(const TGlimraMediaValues& values) {
    for (const auto& set : MediaSets)
        (void)set->ApplyMediaFeatures(values);
}

// Compares the outcome of whole sets, not the values: going from 800 to 900 pixels wide changes
// nothing for a lone "min-width: 600px".
bool TGlimraStylesheet::MediaChanged(const TGlimraMediaValues& oldValues,
                                     const TGlimraMediaValues& newValues) const {
    for (const auto& set : MediaSets)
        if (set->Evaluate(oldValues) != set->Evaluate(newValues))
            return true;
    return false;
}

namespace Glimra::Stylesheet {

bool SupportsCondition(const TGlimraCssTokenList& tokens, int32_t depth) {
    std::vector<const TGlimraCssToken*> items = withoutWhitespace(tokens);
    if (items.empty())
        return false;
    // "not" takes exactly one operand and cannot be mixed into a chain: "(a) and not (b)" has four
    // items and fails the odd-count check below.
    if (isIdentNamed(items[0], "not"))
        return items.size() == 2 &&
               (items[1]->Kind == kParenBlock || items[1]->Kind == kFunctionValue) &&
               !supportsTest(*items[1], depth);
    // Operands and keywords alternate, so a well-formed chain has an odd count: "(a) and (b)" has
    // three items.
    if (items.size() % 2 == 0)
        return false;
    bool isAnd = false;
    for (size_t i = 1; i < items.size(); i += 2) {
        bool keywordAnd = isIdentNamed(items[i], "and");
        if (!keywordAnd && !isIdentNamed(items[i], "or"))
            return false;
        // The first keyword fixes the operator. "(a) and (b) or (c)" is false as a whole; mixing
        // needs inner parentheses.
        if (i == 1)
            isAnd = keywordAnd;
        else if (keywordAnd != isAnd)
            return false;
    }
    // Operands are tested only once all keywords have passed, so a malformed chain is false
    // whatever its operands would give.
    bool result = supportsTest(*items[0], depth);
    for (size_t i = 2; i < items.size(); i += 2) {
        bool operand = supportsTest(*items[i], depth); // always evaluated
        result = isAnd ? result && operand : result || operand;
    }
    return result;
}

} // namespace Glimra::Stylesheet
