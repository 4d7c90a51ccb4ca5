/*
 * Loads an SVG text and walks the resulting tree to draw it. LoadFromString parses the text,
 * settles size and view box, indexes the document, prepares animations and computes the root
 * style, in that order. RenderDocument then recurses through RenderChildren and RenderElement,
 * which picks a drawing method by tag name. Inherited style travels down as a parameter, while the
 * viewport size and the use depth are members that nested elements change and put back. Containers
 * wrap their content in a prologue and EndElement, which have to stay paired.
 */
#include "Glimra.SvgRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// RenderUse returns once m_useDepth has reached this, so a loop of references through several use
// elements ends instead of recursing on.
constexpr int32_t kMaxUseDepth = 10;
// The depth limit alone is not enough, because nested uses multiply: ten levels of ten references
// each would ask for 10^10 elements.
constexpr int32_t kElementBudget = 100000;

// Without the cast, a signed char would make UTF-8 bytes from 128 up negative and so blank.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string trimmedLower(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    std::string out(text);
    // ASCII letters alone are changed, whatever the locale; bytes of longer UTF-8 characters pass
    // through.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Null and nodes of another kind give nullptr, and the kind test is what makes the static_cast
// valid.
const TDOMElement* asElement(const TDOMNode* node) {
    return node && node->NodeKind == TDOMNode::kElement ? static_cast<const TDOMElement*>(node)
                                                        : nullptr;
}

// Offsets and scale differences up to 0.0001 count as zero, which saves a matrix multiplication.
bool noticeable(float v) { return std::fabs(v) > 0.0001f; }

} // namespace

TGlimraSvgRendererBase::~TGlimraSvgRendererBase() = default;

// Resources are released first, while the document and the caches still exist. m_root points into
// m_document and is nulled before its owner goes. m_currentColor survives, so the next load starts
// from it.
void TGlimraSvgRendererBase::Clear() {
    ReleaseResources();
    m_idMap.reset();
    m_sheetRules.reset();
    Gradients.reset();
    PatternCache.reset();
    m_animations.reset();
    m_animationTime = 0;
    m_animationDirty = false;
    m_paintServersAnimated = false;
    m_root = nullptr;
    m_document.reset();
}

bool TGlimraSvgRendererBase::LoadFromBytes(const uint8_t* data, int32_t size, float& width,
                                           float& height) {
    width = height = 0;
    if (!data || size <= 0)
        return false;
    // The explicit length keeps zero bytes in the data from cutting the text short.
    return LoadFromString(std::string(reinterpret_cast<const char*>(data),
                                      static_cast<size_t>(size)),
                          width, height);
}

bool TGlimraSvgRendererBase::LoadFromString(std::string text, float& width, float& height) {
    width = height = 0;
    // Empty text returns before Clear and leaves the loaded document in place; text that fails to
    // parse further down has already dropped it.
    if (text.empty())
        return false;
    Clear();
    if (size_t start = text.find("<!DOCTYPE"); start != std::string::npos) {
        size_t pos = start + 9;
        while (pos < text.size() && text[pos] != '>') {
            // Declarations inside the brackets contain '>' themselves, so the scan jumps to the
            // closing bracket rather than ending at the first one.
            if (text[pos] == '[') {
                size_t close = text.find(']', pos);
                pos = close == std::string::npos ? text.size() : close;
            }
            ++pos;
        }
        // With no closing '>' pos is at or past the end, and the text goes to the parser as it is.
        if (pos < text.size()) {
            Glimra::SvgRenderer::ExpandInternalEntities(text, start, pos);
            // The declaration itself is unchanged by the expansion, which works after it.
            text.erase(start, pos - start + 1);
        }
    }
    std::unique_ptr<TXMLDocument> document = Glimra::SimpleXml::ParseXml(std::move(text));
    if (!document)
        return false;
    // This raw pointer stays valid when the unique_ptr is moved into m_document below, since the
    // tree itself does not move.
    const TDOMElement* root = document->DocumentElement.get();
    float vbX, vbY, vbW, vbH;
    ParseViewBox(root->GetAttribute("viewBox"), vbX, vbY, vbW, vbH);
    // Missing and percentage sizes become 0, which the fallbacks below take as unknown.
    auto size = [](const std::string& value) {
        std::string t = trimmedLower(value);
        return t.empty() || t.back() == '%' ? 0.0f : ParseLength(t);
    };
    width = size(root->GetAttribute("width"));
    height = size(root->GetAttribute("height"));
    // Must be read before the fallbacks, so that it tells whether the document itself gave both
    // sizes.
    m_hasIntrinsicSize = width > 0 && height > 0;
    m_overflowVisible = trimmedLower(root->GetAttribute("overflow")) != "hidden";
    // One unknown side follows the view box ratio: a height of 50 with a view box of 200 by 100
    // gives a width of 200 * 50 / 100 = 100.
    if (width <= 0 && height > 0 && vbW > 0 && vbH > 0)
        width = vbW * height / vbH;
    if (height <= 0 && width > 0 && vbW > 0 && vbH > 0)
        height = vbH * width / vbW;
    // With both sides unknown the view box supplies them. Without a view box a lone side is used
    // for both, and 300 by 150 is the last resort.
    if (width <= 0 && vbW > 0)
        width = vbW;
    if (height <= 0 && vbH > 0)
        height = vbH;
    if (width <= 0 && height > 0)
        width = height;
    if (height <= 0 && width > 0)
        height = width;
    if (width <= 0)
        width = 300;
    if (height <= 0)
        height = 150;
    // A view box without a size takes the final width and height, so its units map one to one.
    if (vbW <= 0)
        vbW = width;
    if (vbH <= 0)
        vbH = height;
    m_viewBox[0] = vbX;
    m_viewBox[1] = vbY;
    m_viewBox[2] = vbW;
    m_viewBox[3] = vbH;
    RootState = TGlimraSvgState();
    RootState.CurrentColor = m_currentColor;
    m_language = "en";
    m_document = std::move(document);
    m_root = root;
    IndexDocument(m_root);
    PrepareAnimations();
    // DefaultState is what the root inherits from. It is kept apart from RootState so that
    // SetCurrentColor can compute the root style again without a reload.
    DefaultState = RootState;
    RootState = ComputeStyle(m_root, DefaultState);
    return true;
}

float TGlimraSvgRendererBase::AspectRatio() const {
    return m_viewBox[3] > 0 ? m_viewBox[2] / m_viewBox[3] : 0;
}

void TGlimraSvgRendererBase::SetCurrentColor(TGlimraWebColor color) {
    if (TGlimraWebColor::Equal(color, m_currentColor))
        return;
    m_currentColor = color;
    // Children compute their styles during drawing, so refreshing the root state is enough. Before
    // a load the color is just stored, and LoadFromString picks it up.
    if (m_root) {
        DefaultState.CurrentColor = color;
        RootState = ComputeStyle(m_root, DefaultState);
    }
}

void TGlimraSvgRendererBase::SetTime(double seconds) {
    // NaN compares false with everything, so it needs its own test; left in, it would also defeat
    // the equality check below and mark each call as a change.
    if (std::isnan(seconds) || seconds < 0)
        seconds = 0;
    seconds = std::min(seconds, 10'000'000.0);
    if (seconds == m_animationTime)
        return;
    m_animationTime = seconds;
    // The tree is not touched here; RenderDocument applies the new time before it draws.
    m_animationDirty = true;
}

void TGlimraSvgRendererBase::RenderDocument() {
    if (!m_root)
        return;
    if (m_animations)
        ApplyAnimationTime();
    // Refilled for each drawing, so that one frame's spending does not cut the next one short.
    m_elementBudget = kElementBudget;
    ViewportWidth = m_viewBox[2];
    ViewportHeight = m_viewBox[3];
    RenderChildren(m_root, RootState);
}

void TGlimraSvgRendererBase::RenderChildren(const TDOMElement* node, const TGlimraSvgState& state) {
    // Each child's style is computed from the parent's state, so one sibling cannot influence
    // another.
    for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling)
        if (const TDOMElement* element = asElement(child))
            RenderElement(element, ComputeStyle(element, state));
}

void TGlimraSvgRendererBase::RenderElement(const TDOMElement* node, const TGlimraSvgState& state) {
    // The first source with a value wins: attribute, inline style, then the collected
    // declarations. Returning on "none" drops the whole subtree, whatever its descendants say.
    std::string display = GetAttr(node, "display", "");
    if (display.empty())
        display = FindDeclaration(node->GetAttribute("style"), "display");
    if (display.empty())
        display = FindDeclaration(CollectDeclarations(node), "display");
    if (display == "none")
        return;
    // Elements drawn directly or through a single use cost nothing; the budget is spent from the
    // second level on, where copies multiply.
    if (m_useDepth > 1 || m_markerDepth > 1) {
        if (m_elementBudget <= 0)
            return;
        --m_elementBudget;
    }
    // The comparisons below use lower-case names, such as lineargradient, so TagName has to arrive
    // in lower case.
    const std::string& name = node->TagName;
    // A symbol is drawn through RenderUse alone, which goes straight to its children and so passes
    // by this return.
    if (name == "symbol")
        return;
    // Containers and text go on although hidden, because a descendant can make itself visible
    // again; shapes and images stop here.
    if (state.Hidden && name != "g" && name != "a" && name != "svg" && name != "use" &&
        name != "switch" && name != "text")
        return;
    if (name == "g" || name == "a") {
        const TPrologue prologue = BeginElement(node, state);
        RenderChildren(node, state);
        EndElement(prologue);
    } else if (name == "svg")
        RenderNestedSvg(node, state);
    else if (name == "rect")
        DrawRect(node, state);
    else if (name == "circle")
        DrawCircle(node, state);
    else if (name == "ellipse")
        DrawEllipse(node, state);
    else if (name == "line")
        DrawLine(node, state);
    else if (name == "polyline" || name == "polygon")
        DrawPoly(node, state, name == "polygon");
    else if (name == "path")
        DrawPathElement(node, state);
    else if (name == "text")
        RenderText(node, state);
    else if (name == "image")
        RenderImage(node, state);
    else if (name == "use")
        RenderUse(node, state);
    else if (name == "switch")
        RenderSwitch(node, state);
    else if (name == "defs")
        CollectGradients(node);
    else if (name == "lineargradient")
        ParseGradient(node, 0);
    else if (name == "radialgradient")
        ParseGradient(node, 1);
}

// The transform comes before the clip, so the clip path is set up in the element's own
// coordinates. Layered records what BeginOpacity returned, and the caller has to hand the prologue
// to EndElement to balance the Save.
TGlimraSvgRendererBase::TPrologue
TGlimraSvgRendererBase::beginWithoutMask(const TDOMElement* node, const TGlimraSvgState& state) {
    TPrologue prologue;
    Save();
    ApplyTransform(node);
    ApplyClipPath(node);
    prologue.Layered = BeginOpacity(state);
    return prologue;
}

// Maps x to (x - minX) * width / vbW, and y likewise with its own factor. With a width of 100 and
// a view box that starts at 10 and is 50 wide, x = 35 lands at 25 * 2 = 50. The scale is
// multiplied on first because the offset is in view box units.
void TGlimraSvgRendererBase::scaleViewBox(float width, float height, float minX, float minY,
                                          float vbW, float vbH) {
    // The negated form turns away NaN too; without a usable view box or size the transform stays
    // as it was.
    if (!(vbW > 0.0001f && vbH > 0.0001f && width > 0.0001f && height > 0.0001f))
        return;
    const float sx = width / vbW, sy = height / vbH;
    TGlimraMatrix m;
    if (noticeable(sx - 1) || noticeable(sy - 1)) {
        TGlimraMatrix::Scaling(m, sx, sy);
        MultiplyTransform(m);
    }
    if (noticeable(minX) || noticeable(minY)) {
        TGlimraMatrix::Translation(m, -minX, -minY);
        MultiplyTransform(m);
    }
}

void TGlimraSvgRendererBase::RenderNestedSvg(const TDOMElement* node,
                                             const TGlimraSvgState& state) {
    // These lengths refer to the outer viewport and must be read before the viewport members
    // change below.
    const float x = lengthX(node, "x"), y = lengthY(node, "y");
    const float w = lengthX(node, "width"), h = lengthY(node, "height");
    float minX, minY, vbW, vbH;
    ParseViewBox(GetAttr(node, "viewBox", ""), minX, minY, vbW, vbH);
    std::string overflow = trimmedLower(GetAttr(node, "overflow", ""));
    if (overflow.empty())
        overflow = trimmedLower(FindDeclaration(CollectDeclarations(node), "overflow"));
    // Clipping is the default: anything but "visible" clips, provided that there is an area to
    // clip to.
    const bool clip = overflow != "visible" && w > 0 && h > 0;
    const TPrologue prologue = beginWithoutMask(node, state);
    if (noticeable(x) || noticeable(y)) {
        TGlimraMatrix m;
        TGlimraMatrix::Translation(m, x, y);
        MultiplyTransform(m);
    }
    // Set after the translation and before the view box scale, since the rectangle from 0 to w and
    // h is in outer units.
    if (clip) {
        MoveTo(0, 0);
        LineTo(w, 0);
        LineTo(w, h);
        LineTo(0, h);
        ClosePath();
        ClipToPath(false);
    }
    scaleViewBox(w, h, minX, minY, vbW, vbH);
    // Percentages inside refer to the view box, else to the element's own size, else to the outer
    // viewport. Following siblings need the old values back.
    const float savedWidth = ViewportWidth, savedHeight = ViewportHeight;
    if (vbW > 0.0001f && vbH > 0.0001f) {
        ViewportWidth = vbW;
        ViewportHeight = vbH;
    } else if (w > 0.0001f && h > 0.0001f) {
        ViewportWidth = w;
        ViewportHeight = h;
    }
    RenderChildren(node, state);
    ViewportWidth = savedWidth;
    ViewportHeight = savedHeight;
    EndElement(prologue);
}

void TGlimraSvgRendererBase::RenderUse(const TDOMElement* node, const TGlimraSvgState& state) {
    if (!m_idMap || m_useDepth >= kMaxUseDepth)
        return;
    const std::string href = GetHref(node);
    if (!href.starts_with("#"))
        return;
    const TDOMElement* target = FindById(href.substr(1));
    if (!target)
        return;
    // A use that points at itself or an ancestor would draw itself again, so it draws nothing.
    // Longer loops get past this test and meet the depth limit.
    for (const TDOMNode* up = node; up; up = up->Parent)
        if (up == target)
            return;
    const float x = lengthX(node, "x"), y = lengthY(node, "y");
    const TPrologue prologue = BeginElement(node, state);
    if (noticeable(x) || noticeable(y)) {
        TGlimraMatrix m;
        TGlimraMatrix::Translation(m, x, y);
        MultiplyTransform(m);
    }
    // The target inherits from the use element, not from its own parent in the document, so one
    // target can look different at each use.
    const TGlimraSvgState targetState = ComputeStyle(target, state);
    ++m_useDepth;
    if (target->TagName != "symbol") {
        RenderElement(target, targetState);
    } else {
        float minX, minY, vbW, vbH;
        ParseViewBox(GetAttr(target, "viewBox", ""), minX, minY, vbW, vbH);
        // The symbol's view box is fitted to the size of the use element; if that size is not
        // positive, the content keeps its own scale.
        scaleViewBox(lengthX(node, "width"), lengthY(node, "height"), minX, minY, vbW, vbH);
        RenderChildren(target, targetState);
    }
    --m_useDepth;
    EndElement(prologue);
}

bool TGlimraSvgRendererBase::LanguageMatches(std::string_view list) const {
    size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && (list[pos] == ' ' || list[pos] == ','))
            ++pos;
        size_t start = pos;
        while (pos < list.size() && list[pos] != ' ' && list[pos] != ',')
            ++pos;
        if (pos == start)
            continue;
        const std::string token = trimmedLower(list.substr(start, pos - start));
        // A token matches when equal or when it is a leading part up to a hyphen: "en" fits the
        // language "en-us", but "en-us" does not fit "en", and "e" fits neither.
        if (token == m_language ||
            (token.size() < m_language.size() && m_language.starts_with(token + "-")))
            return true;
    }
    return false;
}

void TGlimraSvgRendererBase::RenderSwitch(const TDOMElement* node, const TGlimraSvgState& state) {
    const TPrologue prologue = beginWithoutMask(node, state);
    const TDOMElement* chosen = nullptr;
    const TDOMElement* fallback = nullptr;
    // The first child with a matching language ends the search, even if a child without a language
    // came earlier; that earlier one is merely remembered as the fallback.
    for (const TDOMNode* child = node->FirstChild; child && !chosen; child = child->NextSibling) {
        const TDOMElement* element = asElement(child);
        if (!element)
            continue;
        const std::string languages = GetAttr(element, "systemLanguage", "");
        if (!languages.empty()) {
            if (LanguageMatches(languages))
                chosen = element;
        } else if (!fallback && element->GetAttribute("requiredFeatures").empty() &&
                   element->GetAttribute("requiredExtensions").empty()) {
            fallback = element;
        }
    }
    if (!chosen)
        chosen = fallback;
    if (chosen)
        RenderElement(chosen, ComputeStyle(chosen, state));
    EndElement(prologue);
}

void TGlimraSvgRendererBase::RenderImage(const TDOMElement* node, const TGlimraSvgState& state) {
    const float x = lengthX(node, "x"), y = lengthY(node, "y");
    const float w = lengthX(node, "width"), h = lengthY(node, "height");
    const std::string href = GetHref(node);
    // Returns before BeginElement, so there is nothing to undo; the negated test also catches NaN.
    if (href.empty() || !(w > 0 && h > 0))
        return;
    const TPrologue prologue = BeginElement(node, state);
    DrawImage(href, x, y, w, h);
    EndElement(prologue);
}
