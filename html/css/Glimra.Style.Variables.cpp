// var() substitution from an element's custom properties, and the re-parse of values whose
// math needs font or viewport metrics.

#include "Glimra.Style.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.Internal.h"
#include "Glimra.TextUtils.h"

#include <algorithm>

using namespace Glimra::CssTokenizer;
using namespace Glimra::Style;
using namespace Glimra::Style::Internal;

namespace {

// State shared by all replacements made for one value, however deeply nested. The budget is spent
// across the whole run, and BaseUrl means something only once UrlFound is set.
struct VarContext {
    int32_t TokenBudget = kVarTokenBudget;
    bool Failed = false;
    bool UrlFound = false;
    std::string BaseUrl;
};

// Tokens at every depth; deepest receives the deepest level reached.
int64_t countTokens(const TGlimraCssTokenList& list, int32_t depth, int32_t& deepest) {
    // The caller sets deepest beforehand, as it is only raised here. A list holding one function
    // with three plain tokens counts 4 and, started at depth 0, brings deepest to 1.
    deepest = std::max(deepest, depth);
    int64_t count = 0;
    for (const auto& token : list) {
        ++count;
        if (token->IsFunctionOrBlock())
            count += countTokens(token->Children, depth + 1, deepest);
    }
    return count;
}

bool holdsUrl(const TGlimraCssTokenList& list) {
    for (const auto& token : list) {
        if (token->Kind == kUrl || isFunction(token.get(), "url"))
            return true;
        if (token->IsFunctionOrBlock() && holdsUrl(token->Children))
            return true;
    }
    return false;
}

// The base URL of the block that declared this very token list, from the element upwards.
std::string declaringBaseUrl(const TGlimraVariableSource& element, int32_t id,
                             const TGlimraCssTokenList* tokens) {
    for (const TGlimraVariableSource* source = &element; source; source = source->ParentSource()) {
        const TGlimraStyle* style = source->OwnStyle();
        if (!style)
            continue;
        const TGlimraPropertyValue& value = style->GetProperty(id);
        // Lists are compared by address, not content: two blocks may declare equal tokens under
        // different base URLs.
        if (value.Kind == pvkTokens && &value.Tokens == tokens)
            return value.Text;
    }
    return {};
}

// Drops the first skip tokens of the replacement. Putting the arguments --x , red with a skip of 2
// in place of the middle of a, var(), b gives a, red, b; if nothing is left after the skip, the
// token just disappears.
void replaceToken(TGlimraCssTokenList& list, size_t index, TGlimraCssTokenList replacement,
                  size_t skip) {
    list.erase(list.begin() + ptrdiff_t(index));
    list.insert(list.begin() + ptrdiff_t(index),
                std::make_move_iterator(replacement.begin() + ptrdiff_t(skip)),
                std::make_move_iterator(replacement.end()));
}

// Replaces the first var() reference of the list; False when there was none to replace.
bool substituteFirstVar(TGlimraCssTokenList& list, const TGlimraVariableSource* element,
                        std::vector<int32_t>& stack, int32_t depth, VarContext& context) {
    for (size_t i = 0; i < list.size(); ++i) {
        TGlimraCssToken& token = *list[i];
        if (isFunction(&token, "var")) {
            TGlimraCssTokenList arguments;
            // The fallback comes from a copy because replaceToken erases the token, and its
            // children with it, before it inserts anything.
            Glimra::CssParser::CopyTokens(token.Children, arguments);
            if (!IsValidVarReference(arguments))
                return false;
            int32_t id = Glimra::StringId::StringToId(arguments[0]->Name);
            // The stack holds the properties being expanded. With --a: var(--b) and --b: var(--a),
            // resolving --a starts with --a on the stack, pushes --b and meets --a again, which
            // fails the run instead of recursing without end.
            if (std::find(stack.begin(), stack.end(), id) != stack.end() ||
                stack.size() > size_t(kVarMaxNesting)) {
                context.Failed = true;
                return false;
            }
            const TGlimraCssTokenList* custom = element ? element->FindCustomProperty(id) : nullptr;
            if (!custom) {
                if (arguments.size() < 2)
                    return false;
                // The fallback goes in unexpanded; callers repeat the call until it returns False,
                // so references inside it are found on a later pass.
                replaceToken(list, i, std::move(arguments), 2);
                return true;
            }
            int32_t deepest = depth;
            // Size and depth are checked before anything is copied. Where each property names the
            // next one twice, ten levels already mean 1024 copies, so every use is charged again.
            // The floor of -1 keeps the narrowing to int32_t in range.
            int64_t count = countTokens(*custom, depth, deepest);
            context.TokenBudget = int32_t(std::max<int64_t>(context.TokenBudget - count, -1));
            if (context.TokenBudget < 0 || deepest > kVarMaxDepth) {
                context.Failed = true;
                return false;
            }
            if (!context.UrlFound && holdsUrl(*custom)) {
                context.UrlFound = true;
                context.BaseUrl = declaringBaseUrl(*element, id, custom);
            }
            TGlimraCssTokenList replacement;
            Glimra::CssParser::CopyTokens(*custom, replacement);
            // The id is on the stack just while its own value is expanded, so var(--a) var(--a) is
            // no cycle. Expansion has to end before the tokens are spliced in, because afterwards
            // nothing tells which property they came from.
            stack.push_back(id);
            while (substituteFirstVar(replacement, element, stack, depth, context)) {
            }
            stack.pop_back();
            if (context.Failed)
                return false;
            replaceToken(list, i, std::move(replacement), 0);
            return true;
        }
        if (token.IsFunctionOrBlock()) {
            if (substituteFirstVar(token.Children, element, stack, depth + 1, context))
                return true;
            if (context.Failed)
                return false;
        }
    }
    return false;
}

// Substitutes every reference of a property's value; the base URL becomes the declaring
// block's when a substituted value held a URL.
void substituteVariables(int32_t propertyId, TGlimraCssTokenList& tokens,
                         const TGlimraVariableSource& element, std::string& baseUrl) {
    VarContext context;
    std::vector<int32_t> stack{propertyId};
    while (substituteFirstVar(tokens, &element, stack, 0, context)) {
    }
    if (context.UrlFound)
        baseUrl = context.BaseUrl;
}

} // namespace

bool Glimra::Style::IsValidVarReference(const TGlimraCssTokenList& arguments) {
    if (arguments.empty() || arguments[0]->Kind != kIdent)
        return false;
    const std::string& name = arguments[0]->Name;
    if (name.size() < 3 || name.compare(0, 2, "--") != 0)
        return false;
    if (arguments.size() == 1)
        return true;
    if (arguments[1]->Kind != ',')
        return false;
    // Nothing after the comma is a valid, empty fallback, as in var(--x,).
    return arguments.size() < 3 || Glimra::CssParser::IsValidValue(arguments, 2);
}

std::string Glimra::Style::ExpandVariables(std::string_view text,
                                           const TGlimraVariableSource* element) {
    if (!element ||
        Glimra::TextUtils::LowerAscii(std::string(text)).find("var(") == std::string::npos)
        return std::string(text);
    TGlimraCssTokenList tokens =
        Glimra::CssParser::ParseComponentValueList(text, Glimra::CssParser::kBuildComponentValues);
    VarContext context;
    std::vector<int32_t> stack;
    while (substituteFirstVar(tokens, element, stack, 0, context)) {
    }
    return TokensToText(tokens, 0, -1, false);
}

// Parses a stored value again at its old place in the cascade. If margin: var(--m) has order 5 and
// a later margin-left has order 7, the margin-left produced here gets 5 and does not displace the
// later one. The guard clears m_fixedOrder on every exit, exceptions included.
void TGlimraStyle::reparse(int32_t id, const TGlimraCssTokenList& tokens,
                           const std::string& baseUrl, bool important, int32_t order) {
    struct FixedOrder {
        int32_t& slot;
        ~FixedOrder() { slot = 0; }
    } fixed{m_fixedOrder};
    m_fixedOrder = order;
    ParseProperty(id, tokens, baseUrl, important);
}

void TGlimraStyle::ResolveVariables(const TGlimraVariableSource& element) {
    if (!HasVariables())
        return;
    std::vector<int32_t> ids;
    // Ids are gathered first because a re-parse can insert into the map and invalidate the
    // iteration. Sorting them makes the work independent of hash order.
    for (const auto& [id, value] : own().Properties)
        if (value.Kind == pvkTokens && value.HasVariables)
            ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (int32_t id : ids) {
        // Each id is looked up anew, since an earlier re-parse, say of a shorthand, may have
        // replaced its value.
        auto found = own().Properties.find(id);
        if (found == m_store->Properties.end() || found->second.Kind != pvkTokens ||
            !found->second.HasVariables)
            continue;
        TGlimraPropertyValue& stored = found->second;
        substituteVariables(id, stored.Tokens, element, stored.Text);
        // Parsing may replace the stored value, so it works on copies.
        TGlimraCssTokenList tokens;
        Glimra::CssParser::CopyTokens(stored.Tokens, tokens);
        std::string baseUrl = stored.Text;
        reparse(id, tokens, baseUrl, stored.Important, stored.Order);
    }
}

void TGlimraStyle::ResolveDeferred(const TGlimraCalcContext& context) {
    if (!HasDeferred())
        return;
    std::vector<int32_t> ids;
    for (const auto& entry : own().Properties)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    for (int32_t id : ids)
        ResolveDeferredProperty(id, context);
}

void TGlimraStyle::ResolveDeferredProperty(int32_t propertyId, const TGlimraCalcContext& context) {
    if (!m_store)
        return;
    auto found = m_store->Properties.find(propertyId);
    if (found == m_store->Properties.end() || !found->second.Deferred ||
        found->second.Kind != pvkTokens)
        return;
    const TGlimraPropertyValue& stored = found->second;
    TGlimraCssTokenList tokens;
    Glimra::CssParser::CopyTokens(stored.Tokens, tokens);
    std::string baseUrl = stored.Text;
    // With a current calc context ParseProperty interprets the math instead of deferring it again.
    // If the value turns out invalid, nothing is stored and the token value stays.
    CalcContextScope scope(&context);
    reparse(propertyId, tokens, baseUrl, stored.Important, stored.Order);
}
