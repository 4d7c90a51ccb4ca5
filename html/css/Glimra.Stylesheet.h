#pragma once
// A style sheet: the selectors of every style rule, each pointing at its rule's declaration
// block and at the media condition that guards it, sorted into cascade order and indexed by the
// key an element must have to match. Also evaluates @supports and collects @font-face entries.
// Parsing never throws: invalid rules are dropped whole, unknown at-rules ignored.

#include "Glimra.CssParser.h"
#include "Glimra.CssSelector.h"
#include "Glimra.FontFace.h"
#include "Glimra.MediaQuery.h"
#include "Glimra.Style.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Non-owning selectors in cascade order.
using TGlimraSelectorRefs = std::vector<TGlimraCssSelector*>;

class TGlimraStylesheet {
public:
    TGlimraStylesheet() = default;
    TGlimraStylesheet(const TGlimraStylesheet&) = delete;
    TGlimraStylesheet& operator=(const TGlimraStylesheet&) = delete;
    // Drops the index, then frees the media sets, the media lists, the selectors and the styles.
    ~TGlimraStylesheet();

    // Parses CSS text into rules guarded by the media set (nullptr: unguarded). A set the sheet
    // does not own yet is borrowed; hand one over with AdoptMediaSet first. quirksMode goes to
    // the selectors (1 lowers class and id names); baseUrl to url() values and @font-face.
    void ParseText(std::string_view text, const std::string& baseUrl, int32_t quirksMode,
                   TGlimraMediaQueryListList* media, bool topLevel);
    // Takes the set and the lists it owns; adopting the same set again changes nothing. Returns
    // the set, to pass to ParseText.
    TGlimraMediaQueryListList* AdoptMediaSet(std::unique_ptr<TGlimraMediaQueryListList> media);
    // Sorts the selectors into cascade order and rebuilds the index; may be called again after
    // more text.
    void Finalize();

    // The indexed selectors filed under the key; nullptr when there are none.
    const TGlimraSelectorRefs* SelectorsForTag(int32_t id) const;
    const TGlimraSelectorRefs* SelectorsForClass(int32_t id) const;
    const TGlimraSelectorRefs* SelectorsForId(int32_t id) const;
    const TGlimraSelectorRefs& UniversalSelectors() const { return Universal; }

    // Evaluates every media set, so that each IsMatched reflects the values.
    void ApplyMediaFeatures(const TGlimraMediaValues& values);
    // True when some media set's result differs between the two value records.
    bool MediaChanged(const TGlimraMediaValues& oldValues,
                      const TGlimraMediaValues& newValues) const;

    TGlimraCssSelectorList Selectors;
    std::vector<std::unique_ptr<TGlimraStyle>> Styles;
    std::vector<std::unique_ptr<TGlimraMediaQueryListList>> MediaSets;
    std::vector<std::unique_ptr<TGlimraMediaQueryList>> MediaLists;
    int32_t NextOrder = 0;
    bool IsIndexed = false;
    std::unordered_map<int32_t, TGlimraSelectorRefs> TagIndex;
    std::unordered_map<int32_t, TGlimraSelectorRefs> ClassIndex;
    std::unordered_map<int32_t, TGlimraSelectorRefs> IdIndex;
    TGlimraSelectorRefs Universal;
    // Receives @font-face entries when set (author sheets only); not owned.
    TGlimraFontFaceRegistry* FontFaces = nullptr;

private:
    void parseRules(const TGlimraCssTokenList& tokens, const std::string& baseUrl,
                    int32_t quirksMode, TGlimraMediaQueryListList* media, bool topLevel);
    // The rules' declaration blocks are moved into the styles.
    void addRules(TGlimraCssRawRuleList& rules, const std::string& baseUrl, int32_t quirksMode,
                  TGlimraMediaQueryListList* media);
    void addStyleRule(TGlimraCssRawRule& rule, const std::string& baseUrl, int32_t quirksMode,
                      TGlimraMediaQueryListList* media);
    void addMediaRule(const TGlimraCssRawRule& rule, const std::string& baseUrl,
                      int32_t quirksMode, TGlimraMediaQueryListList* media);
    void dropIndex();
};

namespace Glimra::Stylesheet {

// Whether an @supports prelude (component values) holds.
bool SupportsCondition(const TGlimraCssTokenList& tokens, int32_t depth = 0);

} // namespace Glimra::Stylesheet
