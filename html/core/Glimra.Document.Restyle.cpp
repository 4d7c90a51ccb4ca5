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
#include "Glimra.ElBeforeAfter.h"
#include "Glimra.Element.h"
#include "Glimra.HtmlParser.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderBlock.h"
#include "Glimra.RenderFlex.h"
#include "Glimra.RenderItem.h"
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

// A box of the render tree built again on its own after a restyle below it.
struct TBoxToBuild {
    TGlimraElement* Element = nullptr; // whose box it is
    TGlimraRenderItem* Box = nullptr;  // among its parent's children
    bool FlexItem = false;             // an anonymous block around an inline element's box
};

bool isBlockContainer(uint8_t display) {
    return display == cdBlock || display == cdFlowRoot || display == cdListItem ||
           display == cdFlex;
}

bool staysInFlow(const TGlimraElement& element) {
    return element.Css().position == cpStatic && !element.IsFloated();
}

// The element's one box, inside the one box of its parent element.
TGlimraRenderItem* boxInParentBox(const TGlimraElement& element) {
    const TGlimraElement* parent = element.Parent();
    if (element.RenderItems.size() != 1 || !parent || parent->RenderItems.size() != 1)
        return nullptr;
    return element.RenderItems.front();
}

bool amongChildren(const TGlimraRenderItem& box) {
    return box.Parent && std::any_of(box.Parent->Children.begin(), box.Parent->Children.end(),
                                     [&](const auto& child) { return child.get() == &box; });
}

// Where the render tree can take new boxes for the element's children: an inline element alone
// in its anonymous flex item, else the nearest block-level box (the element's own or an
// ancestor's) placed directly in a block container's or flex container's box. A flex item
// wrapper and a block box are made by their parent in one way only, which rebuildBox repeats.
bool findBoxToBuild(TGlimraElement* element, const TGlimraElement* root, TBoxToBuild& found) {
    const uint8_t display = element->Css().display;
    if (TGlimraRenderItem* own = boxInParentBox(*element);
        own && (display == cdInline || display == cdInlineBlock) && staysInFlow(*element) &&
        element->Parent()->Css().display == cdFlex) {
        TGlimraRenderItem* wrapper = own->Parent;
        if (wrapper && wrapper->Element && wrapper->Element->IsAnonymous &&
            wrapper->Element->Parent() == element && wrapper->Children.size() == 1 &&
            wrapper->Parent == element->Parent()->RenderItems.front() && amongChildren(*wrapper)) {
            found = {element, wrapper, true};
            return true;
        }
    }
    for (TGlimraElement* step = element; step && step != root; step = step->Parent()) {
        const uint8_t own = step->Css().display;
        TGlimraRenderItem* box = boxInParentBox(*step);
        if (!box || !(own == cdBlock || own == cdFlowRoot || own == cdFlex) ||
            !staysInFlow(*step) || step->IsAnonymous ||
            !isBlockContainer(step->Parent()->Css().display))
            continue;
        if (box->Parent == step->Parent()->RenderItems.front() && amongChildren(*box)) {
            found = {step, box, false};
            return true;
        }
    }
    return false;
}

bool isInsideBox(const TGlimraRenderItem* item, const TGlimraRenderItem* box) {
    for (; item; item = item->Parent)
        if (item == box)
            return true;
    return false;
}

// Replaces the box by new boxes for the element, made as the parent's build made the old ones.
void rebuildBox(TGlimraDocument& document, const TBoxToBuild& build) {
    TGlimraRenderItem* parent = build.Box->Parent;
    auto slot = std::find_if(parent->Children.begin(), parent->Children.end(),
                             [&](const auto& child) { return child.get() == build.Box; });
    // The old boxes show the old children, retired until releaseRetired.
    std::unordered_set<const TGlimraElement*> anonymous;
    for (const auto& element : document.Elements)
        if (element->IsAnonymous)
            anonymous.insert(element.get());
    std::unordered_set<const TGlimraElement*> dropped;
    std::vector<const TGlimraRenderItem*> items{build.Box};
    while (!items.empty()) {
        const TGlimraRenderItem* item = items.back();
        items.pop_back();
        if (anonymous.count(item->Element))
            dropped.insert(item->Element);
        for (const auto& child : item->Children)
            items.push_back(child.get());
    }
    std::vector<TGlimraElement*> elements{build.Element};
    while (!elements.empty()) {
        TGlimraElement* element = elements.back();
        elements.pop_back();
        element->ClearRenderItems();
        if (auto* generated = dynamic_cast<TGlimraElBeforeAfterBase*>(element))
            generated->ClearGeneratedContent();
        elements.insert(elements.end(), element->Children().begin(), element->Children().end());
    }
    // What the last layout kept above the box may point into it.
    for (TGlimraRenderItem* step = parent; step; step = step->Parent) {
        step->DropPositionedList();
        if (auto* flex = dynamic_cast<TGlimraRenderFlex*>(step))
            flex->Lines.clear();
    }
    slot->reset();
    for (const TGlimraElement* element : dropped)
        document.ReleaseElement(const_cast<TGlimraElement*>(element));
    std::erase_if(document.Elements, [&](const std::unique_ptr<TGlimraElement>& element) {
        return dropped.count(element.get()) != 0;
    });

    document.TableBoxes.clear();
    std::unique_ptr<TGlimraRenderItem> made = build.Element->CreateRenderItem(parent);
    document.FixupTableBoxes();
    document.TableBoxes.clear();
    if (!made) {
        parent->Children.erase(slot);
        return;
    }
    if (build.FlexItem) {
        std::unique_ptr<TGlimraHtmlTag> tag =
            TGlimraHtmlTag::CreateAnonymous(build.Element, "display: block");
        tag->IsAnonymous = true;
        auto wrapper = std::make_unique<TGlimraRenderBlock>(document.AddElement(std::move(tag)));
        wrapper->AddChild(std::move(made));
        made = std::move(wrapper);
    }
    made->Parent = parent;
    if (std::unique_ptr<TGlimraRenderItem> replacement = made->BuildChildren())
        made = std::move(replacement);
    made->Parent = parent;
    *slot = std::move(made);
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
        anyDescendant(*element, [](const TGlimraElement& made) {
            return feedsTheDocument(made.GetTagId());
        })) {
        RequestRebuild();
        return;
    }
    if (UpdateCount != 0) {
        if (!RebuildPending &&
            std::find(m_replaced.begin(), m_replaced.end(), element) == m_replaced.end())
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
    // An element taken out of the tree since its children were replaced shows nothing now.
    const auto detached = [&](const TGlimraElement* element) {
        while (element->Parent())
            element = element->Parent();
        return element != Root;
    };
    const bool fullRestyle = !sameMedia(fresh, Media) ||
                             std::any_of(replaced.begin(), replaced.end(), detached) ||
                             std::any_of(Elements.begin(), Elements.end(), [](const auto& element) {
                                 return element->Counters() || element->GetTagId() == sidLink;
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
    // The boxes to build again, none inside another; else the whole render tree.
    std::vector<TBoxToBuild> boxes;
    bool patch = RenderRoot && !LayoutPending;
    for (TGlimraElement* element : replaced) {
        TBoxToBuild box;
        if (!patch || !findBoxToBuild(element, Root, box)) {
            patch = false;
            break;
        }
        for (const TBoxToBuild& other : boxes)
            if (isInsideBox(box.Box, other.Box) || isInsideBox(other.Box, box.Box))
                patch = false;
        boxes.push_back(box);
    }
    bool counted = false;
    {
        struct BusyScope {
            bool& flag;
            ~BusyScope() { flag = false; }
        } busy{Busy};
        Busy = true;
        if (!patch) {
            freeRenderTree();
            dropAnonymousBoxes(false);
        }
        resetSelection();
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
            if (!UserSheet->Selectors.empty())
                match(*UserSheet);
            for (TGlimraElement* child : children) {
                if (element->HidesChild(child))
                    child->GetCss().display = cdNone;
                else
                    child->ComputeStyle(true);
            }
            counted = counted || anyDescendant(*element, hasCounterProperties);
        }
        if (!counted && patch) {
            FixedBoxes.clear();
            for (const TBoxToBuild& box : boxes)
                rebuildBox(*this, box);
            releaseRetired();
        } else if (!counted)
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
