/*
 * Turns gradient and pattern elements into records and caches them by id. ParseGradient runs when
 * the tree walk meets a gradient or FindGradient looks one up, and ResolveGradient later fills
 * gaps from the gradients it refers to. ResolvePattern instead gathers the whole chain of
 * references first and merges it in one go. Gradient records are therefore completed in place,
 * while pattern records are copied in and out of their cache. Pattern records point at elements of
 * the document, so they must not outlive it.
 */
#include "Glimra.SvgRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Bounds the walk along references, so that two elements which refer to each other do not loop for
// ever.
constexpr int32_t kMaxHrefSteps = 10;
constexpr int32_t kMaxImageDepth = 10;
// The depth limit does not bound a wide tree, where each level branches, so the total number of
// visits is limited too.
constexpr int32_t kImageSearchVisits = 10000;

const TDOMElement* asElement(const TDOMNode* node) {
    return node && node->NodeKind == TDOMNode::kElement ? static_cast<const TDOMElement*>(node)
                                                        : nullptr;
}

std::string lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// "#sky" gives "sky"; a reference that does not start with '#' gives an empty id and so counts as
// none.
std::string hrefId(const std::string& href) {
    return !href.empty() && href.front() == '#' ? href.substr(1) : std::string();
}

} // namespace

void TGlimraSvgRendererBase::ParseGradient(const TDOMElement* node, int32_t kind) {
    if (!Gradients)
        Gradients = std::make_unique<std::map<std::string, std::unique_ptr<TGlimraSvgGradient>>>();
    const std::string& id = node->GetAttribute("id");
    // The first gradient with an id wins, and one without an id could not be referred to. The
    // check also makes it harmless to meet the same element several times.
    if (id.empty() || Gradients->count(id))
        return;
    auto g = std::make_unique<TGlimraSvgGradient>();
    g->Id = id;
    g->Kind = kind;
    std::string units = GetAttr(node, "gradientUnits", "");
    // Presence is stored apart from the value: a default that is written out must still win over
    // the referenced gradient, while a missing one must give way.
    g->HasUnits = !units.empty();
    g->UserSpaceOnUse = lower(units) == "userspaceonuse";
    g->Href = hrefId(GetHref(node));
    g->TransformText = GetAttr(node, "gradientTransform", "");
    g->HasTransform = !g->TransformText.empty();
    std::string spread = GetAttr(node, "spreadMethod", "");
    g->HasSpread = !spread.empty();
    spread = lower(spread);
    // 1 is repeat, 2 is reflect, and 0 covers everything else.
    g->Spread = spread == "repeat" ? 1 : spread == "reflect" ? 2 : 0;
    // Reads a coordinate and marks the geometry as given. One such attribute is enough to keep the
    // whole set, since ResolveGradient copies coordinates all together or not at all.
    auto length = [&](std::string_view name, float fallback) {
        std::string value = GetAttr(node, name, "");
        if (value.empty())
            return fallback;
        g->HasGeometry = true;
        return ParseLength(value);
    };
    if (kind == 1) {
        g->Cx = length("cx", 0.5f);
        g->Cy = length("cy", 0.5f);
        g->R = length("r", 0.5f);
        g->Fx = ParseLength(GetAttr(node, "fx", "-1"));
        g->Fy = ParseLength(GetAttr(node, "fy", "-1"));
    } else {
        g->X1 = length("x1", 0);
        g->Y1 = length("y1", 0);
        g->X2 = length("x2", 1);
        g->Y2 = length("y2", 0);
    }
    for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling) {
        const TDOMElement* stop = asElement(child);
        if (!stop || stop->TagName != "stop")
            continue;
        TGlimraSvgGradientStop entry;
        // Clamped, so an offset below 0 or above 1 lands on the nearest end.
        entry.Offset = clamp01(ParseLength(GetAttr(stop, "offset", "0")));
        const std::string& style = stop->GetAttribute("style");
        std::string colorText = GetAttr(stop, "stop-color", "");
        if (colorText.empty())
            colorText = FindDeclaration(style, "stop-color");
        if (colorText.empty())
            colorText = "black";
        entry.Color = TGlimraWebColor::Black();
        // Black is set again on failure, so the result does not depend on what ParseColor left in
        // the entry.
        if (!ParseColor(colorText, entry.Color))
            entry.Color = TGlimraWebColor::Black();
        std::string opacityText = GetAttr(stop, "stop-opacity", "");
        if (opacityText.empty())
            opacityText = FindDeclaration(style, "stop-opacity");
        // The opacity multiplies the alpha that the color already has: 255 at an opacity of 0.5 is
        // 127.5 and is stored as 128.
        float opacity = opacityText.empty() ? 1 : clamp01(ParseLength(opacityText));
        // nearbyint keeps the default rounding: halves go to even.
        entry.Color.A = static_cast<uint8_t>(std::nearbyint(entry.Color.A * opacity));
        g->Stops.push_back(entry);
    }
    (*Gradients)[id] = std::move(g);
}

// Looks at direct children alone; gradients deeper down are parsed when FindGradient is asked for
// their id.
void TGlimraSvgRendererBase::CollectGradients(const TDOMElement* node) {
    for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling)
        if (const TDOMElement* element = asElement(child)) {
            if (element->TagName == "lineargradient")
                ParseGradient(element, 0);
            else if (element->TagName == "radialgradient")
                ParseGradient(element, 1);
        }
}

bool TGlimraSvgRendererBase::FindGradient(const std::string& id, TGlimraSvgGradient*& gradient) {
    gradient = nullptr;
    // Parsing on demand makes a gradient usable before the walk has reached it, or when it lies
    // where the walk does not go.
    if (!Gradients || !Gradients->count(id))
        if (const TDOMElement* element = FindById(id)) {
            if (element->TagName == "lineargradient")
                ParseGradient(element, 0);
            else if (element->TagName == "radialgradient")
                ParseGradient(element, 1);
        }
    if (!Gradients)
        return false;
    auto found = Gradients->find(id);
    if (found == Gradients->end())
        return false;
    // The map keeps ownership. Its values are unique_ptrs, so this pointer stays good while
    // further gradients are added, until Clear drops the map.
    gradient = found->second.get();
    return true;
}

// Fills the cached record itself, so a later call finds the gaps closed. For example, a gradient
// with its own units but no stops that refers to one with two stops keeps its units and takes over
// both stops.
TGlimraSvgGradient* TGlimraSvgRendererBase::ResolveGradient(const std::string& id) {
    TGlimraSvgGradient* g = nullptr;
    if (!FindGradient(id, g))
        return nullptr;
    TGlimraSvgGradient* ref = g;
    TGlimraSvgGradient* r = nullptr;
    // The walk ends at a gradient without a reference, at an unknown id or at the step limit;
    // whatever was gathered by then stays.
    for (int32_t step = 0; step < kMaxHrefSteps && !ref->Href.empty() && FindGradient(ref->Href, r);
         ++step) {
        // The flag is copied with the value: if the referenced gradient had no units either, it
        // stays false and the next link can still supply them. The groups below work the same way.
        if (!g->HasUnits) {
            g->UserSpaceOnUse = r->UserSpaceOnUse;
            g->HasUnits = r->HasUnits;
        }
        if (!g->HasGeometry) {
            g->X1 = r->X1, g->Y1 = r->Y1, g->X2 = r->X2, g->Y2 = r->Y2;
            g->Cx = r->Cx, g->Cy = r->Cy, g->R = r->R, g->Fx = r->Fx, g->Fy = r->Fy;
            g->HasGeometry = r->HasGeometry;
        }
        if (!g->HasTransform) {
            g->TransformText = r->TransformText;
            g->HasTransform = r->HasTransform;
        }
        if (!g->HasSpread) {
            g->Spread = r->Spread;
            g->HasSpread = r->HasSpread;
        }
        // In a loop of references r can come back to g itself, which has nothing to add.
        if (g->Stops.empty() && !r->Stops.empty() && r != g)
            g->Stops = r->Stops;
        // Nothing is left to inherit, so the rest of the chain need not be read.
        if (g->HasUnits && g->HasGeometry && g->HasTransform && g->HasSpread && !g->Stops.empty())
            break;
        ref = r;
    }
    // Without stops there is no color to paint, so the caller gets nullptr as for an unknown id.
    return g->Stops.empty() ? nullptr : g;
}

bool TGlimraSvgRendererBase::IsPatternRef(const std::string& id) const {
    const TDOMElement* element = FindById(id);
    return element && element->TagName == "pattern";
}

bool TGlimraSvgRendererBase::ResolvePattern(const std::string& id, TGlimraSvgPatternInfo& info) {
    info = TGlimraSvgPatternInfo();
    if (PatternCache && PatternCache->count(id)) {
        info = PatternCache->at(id);
    } else if (IsPatternRef(id)) {
        std::vector<const TDOMElement*> chain{FindById(id)};
        // The starting pattern counts towards the limit, so at most ten are merged. A reference to
        // something other than a pattern ends the chain.
        while (chain.size() < static_cast<size_t>(kMaxHrefSteps)) {
            const TDOMElement* next = FindById(hrefId(GetHref(chain.back())));
            if (!next || next->TagName != "pattern")
                break;
            chain.push_back(next);
        }
        // Read from the farthest pattern to the nearest, so nearer values overwrite: if the base
        // has a width of 10 and the pattern itself one of 20, the result is 20.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            ReadPatternAttributes(*it, info);
        // Stored even when it turns out unusable, which saves following the chain again; the test
        // at the end is applied to cached and fresh results alike.
        if (!PatternCache)
            PatternCache = std::make_unique<std::map<std::string, TGlimraSvgPatternInfo>>();
        (*PatternCache)[id] = info;
    }
    return info.Width > 0 && info.Height > 0 && (info.HasContent || !info.ImageHref.empty());
}

void TGlimraSvgRendererBase::ReadPatternAttributes(const TDOMElement* node,
                                                   TGlimraSvgPatternInfo& info) {
    auto read = [&](std::string_view name, float& into) {
        // An absent attribute leaves the value written by a farther pattern untouched.
        if (std::string value = GetAttr(node, name, ""); !value.empty())
            into = ParseLength(value);
    };
    read("x", info.X);
    read("y", info.Y);
    read("width", info.Width);
    read("height", info.Height);
    if (std::string box = GetAttr(node, "viewBox", ""); !box.empty()) {
        ParseViewBox(box, info.ViewBoxX, info.ViewBoxY, info.ViewBoxWidth, info.ViewBoxHeight);
        // A nearer view box replaces a farther one even if its size is not positive; the pattern
        // then counts as having none.
        info.HasViewBox = info.ViewBoxWidth > 0 && info.ViewBoxHeight > 0;
    }
    if (std::string units = GetAttr(node, "patternUnits", ""); !units.empty())
        info.UserSpaceUnits = lower(units) == "userspaceonuse";
    if (std::string units = GetAttr(node, "patternContentUnits", ""); !units.empty())
        info.ContentBoundingBox = lower(units) == "objectboundingbox";
    if (std::string transform = GetAttr(node, "patternTransform", ""); !transform.empty()) {
        info.HasTransform = true;
        ParseTransform(info.Transform, transform);
    }
    // One child element is enough to take over the content as a whole. A pattern without child
    // elements keeps the content of the one that it refers to.
    for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling)
        if (asElement(child)) {
            info.ContentElement = node;
            info.HasContent = true;
            break;
        }
    // Link and rectangle are written together, so they belong to the same image; missing
    // coordinates become 0 instead of being inherited.
    if (const TDOMElement* image = FindPatternImage(node, 0)) {
        info.ImageHref = GetHref(image);
        info.ImageX = ResolveLength(GetAttr(image, "x", "0"), ViewportWidth);
        info.ImageY = ResolveLength(GetAttr(image, "y", "0"), ViewportHeight);
        info.ImageWidth = ResolveLength(GetAttr(image, "width", "0"), ViewportWidth);
        info.ImageHeight = ResolveLength(GetAttr(image, "height", "0"), ViewportHeight);
    }
}

// Searches depth first and returns the first image in document order, or nullptr.
const TDOMElement* TGlimraSvgRendererBase::FindPatternImage(const TDOMElement* node,
                                                            int32_t depth) {
    if (!node || depth >= kMaxImageDepth)
        return nullptr;
    // Refilled by the outermost call alone, so that the whole recursion shares one budget.
    if (depth == 0)
        m_imageSearchBudget = kImageSearchVisits;
    if (m_imageSearchBudget <= 0)
        return nullptr;
    --m_imageSearchBudget;
    if (node->TagName == "image")
        return node;
    // A use is replaced by its target. An unknown id passes on null, which the first test of the
    // next call handles, and a loop ends at the depth limit.
    if (node->TagName == "use")
        return FindPatternImage(FindById(hrefId(GetHref(node))), depth + 1);
    for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling)
        if (const TDOMElement* element = asElement(child))
            if (const TDOMElement* found = FindPatternImage(element, depth + 1))
                return found;
    return nullptr;
}
