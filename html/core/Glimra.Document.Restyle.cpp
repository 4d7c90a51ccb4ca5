// Replacing an element's children, and styling only the new children when nothing else can
// style differently because of them.
//
// Selectors look at an element's ancestors and preceding siblings only, so new children under an
// unchanged element change no other element's matches, except through the element's own :empty.
// What a full restyle redoes besides matching (style texts collected from the tree, imported
// sheets read again, counters counted from the start, fresh media values) sends the change down
// the full path.

#include "Glimra.Document.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.HtmlParser.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.StringId.h"
#include "Glimra.Stylesheet.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// Elements whose presence a restyle reads back into the document or its container.
bool feedsTheDocument(int32_t tag) {
    return tag == sidStyle || tag == sidLink || tag == sidTitle || tag == sidBase;
}

// Elements whose descendants are their content rather than boxes styled on their own.
bool ownsItsDescendants(int32_t tag) {
    return tag == sidTextarea || tag == sidSelect || tag == sidOption || tag == sidSvg ||
           tag == sidTemplate || tag == sidTagBefore || tag == sidTagAfter;
}

bool ownsItsChildren(int32_t tag) {
    return ownsItsDescendants(tag) || tag == sidStyle || tag == sidScript || tag == sidTitle ||
           tag == sidHead || tag == sidHtml;
}

bool hasCounterProperties(const TGlimraElement& element) {
    const auto* tag = dynamic_cast<const TGlimraHtmlTag*>(&element);
    return tag && (tag->CounterIncrements || tag->CounterResets);
}

// Whether any element under the element (itself excluded) fails the test; an explicit stack for
// deep trees.
template <typename Test> bool anyDescendant(const TGlimraElement& element, Test&& test) {
    std::vector<const TGlimraElement*> pending{&element};
    while (!pending.empty()) {
        const TGlimraElement* next = pending.back();
        pending.pop_back();
        if (next != &element && test(*next))
            return true;
        for (const TGlimraElement* child : next->Children())
            pending.push_back(child);
    }
    return false;
}

bool sameMedia(const TGlimraMediaValues& a, const TGlimraMediaValues& b) {
    return a.MediaType == b.MediaType && a.Width == b.Width && a.Height == b.Height &&
           a.DeviceWidth == b.DeviceWidth && a.DeviceHeight == b.DeviceHeight &&
           a.ColorBits == b.ColorBits && a.ColorIndex == b.ColorIndex &&
           a.MonochromeBits == b.MonochromeBits && a.Resolution == b.Resolution &&
           a.ColorScheme == b.ColorScheme;
}

bool isEmptyElement(const TGlimraElement& element) {
    const auto* tag = dynamic_cast<const TGlimraHtmlTag*>(&element);
    return tag && tag->IsEmpty();
}

} // namespace

bool TGlimraDocument::mayRestyleAlone(const TGlimraElement* element) const {
    if (Busy || !Root || element == Root || !dynamic_cast<const TGlimraHtmlTag*>(element))
        return false;
    // In the tree, outside foreign content.
    if (ownsItsChildren(element->GetTagId()))
        return false;
    const TGlimraElement* top = element;
    for (const TGlimraElement* step = element->Parent(); step; step = step->Parent()) {
        if (ownsItsDescendants(step->GetTagId()))
            return false;
        top = step;
    }
    if (top != Root)
        return false;
    // The element's own ::before and ::after boxes would go with the old children.
    for (const TGlimraElement* child : element->Children()) {
        int32_t tag = child->GetTagId();
        if (tag == sidTagBefore || tag == sidTagAfter)
            return false;
    }
    return !anyDescendant(*element, [](const TGlimraElement& old) {
        return feedsTheDocument(old.GetTagId()) || hasCounterProperties(old);
    });
}

void TGlimraDocument::SetElementHtml(TGlimraElement* element, std::string_view html) {
    if (!element)
        return;
    const bool alone = mayRestyleAlone(element);
    const bool wasEmpty = alone && isEmptyElement(*element);
    element->ClearChildren();
    if (!html.empty()) {
        std::string context = element->GetTagName();
        if (context.empty())
            context = "div";
        std::unique_ptr<TGlimraHtmlNode> fragment =
            Glimra::HtmlParser::ParseFragment(html, context);
        std::vector<TGlimraElement*> built;
        for (const auto& child : fragment->Children)
            buildElements(*child, built, true, false);
        for (TGlimraElement* child : built)
            element->AppendChild(child);
    }
    if (!alone || isEmptyElement(*element) != wasEmpty ||
        anyDescendant(*element,
                      [](const TGlimraElement& made) { return feedsTheDocument(made.GetTagId()); })) {
        RequestRebuild();
        return;
    }
    if (UpdateCount != 0) {
        if (!RebuildPending && std::find(m_replaced.begin(), m_replaced.end(), element) ==
                                   m_replaced.end())
            m_replaced.push_back(element);
        return;
    }
    m_replaced.push_back(element);
    restyleReplaced();
}

void TGlimraDocument::restyleReplaced() {
    std::vector<TGlimraElement*> replaced = std::move(m_replaced);
    m_replaced.clear();
    if (!Root || replaced.empty())
        return;
    TGlimraMediaValues fresh = Media;
    if (Container)
        Container->GetMediaFeatures(fresh);
    const bool fullRestyle =
        !sameMedia(fresh, Media) ||
        std::any_of(Elements.begin(), Elements.end(), [](const auto& element) {
            return element->Counters || element->GetTagId() == sidLink;
        });
    if (fullRestyle) {
        Rebuild();
        return;
    }
    // Children of an element replaced later inside another replaced one are styled with it.
    const std::unordered_set<const TGlimraElement*> set(replaced.begin(), replaced.end());
    std::erase_if(replaced, [&](const TGlimraElement* element) {
        return std::any_of(set.begin(), set.end(), [&](const TGlimraElement* other) {
            return other != element && element->HasAncestor(other);
        });
    });
    bool counted = false;
    {
        struct BusyScope {
            bool& flag;
            ~BusyScope() { flag = false; }
        } busy{Busy};
        Busy = true;
        freeRenderTree();
        resetSelection();
        dropAnonymousBoxes(false);
        // The order of a full restyle: user-agent rules, presentational attributes, author and
        // user rules, then computed values.
        std::vector<TGlimraElement*> children;
        for (TGlimraElement* element : replaced) {
            children.assign(element->Children().begin(), element->Children().end());
            const auto match = [&](const TGlimraStylesheet& sheet) {
                for (TGlimraElement* child : children)
                    if (child->Css().display != cdInlineText)
                        child->MatchStylesheet(sheet);
            };
            match(*MasterSheet);
            for (TGlimraElement* child : children)
                child->ApplyPresentationalAttributes();
            match(*AuthorSheet);
            match(*UserSheet);
            for (TGlimraElement* child : children) {
                if (element->HidesChild(child))
                    child->Css().display = cdNone;
                else
                    child->ComputeStyle(true);
            }
            counted = counted || anyDescendant(*element, hasCounterProperties);
        }
        if (!counted)
            BuildRenderTree();
    }
    // Counters count in document order from the first element.
    if (counted) {
        Rebuild();
        return;
    }
    LayoutPending = false;
    if (OnChange)
        OnChange(this);
}
