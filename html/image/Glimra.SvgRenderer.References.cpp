/*
 * Resolves references between SVG elements and turns clip paths and masks into clips or image
 * masks. IndexDocument has to run first, because it fills the id map that FindById reads for clip,
 * mask, use and marker lookups. ApplyClipPath and ApplyMask pass the referenced element's children
 * to AppendOutline, which adds their mapped geometry to the current path before ClipToPath is
 * called. Rectangles and ellipses share the builders used for drawing, switched over by
 * m_figureMatrix. ExpandInternalEntities stands apart and works on the raw document text.
 */
#include "Glimra.SvgRenderer.h"

#include <algorithm>

#include <cmath>

namespace {

// A use that leads back to itself would make AppendOutline recurse without end; inside ten nested
// uses a further one adds nothing.
constexpr int32_t kMaxOutlineUseDepth = 10;
constexpr int64_t kEntityBudget = 0x100000;

// The cast keeps bytes from 128 up, as in UTF-8 letters, from being negative where char is signed
// and so counting as blank.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

const TDOMElement* asElement(const TDOMNode* node) {
    return node && node->NodeKind == TDOMNode::kElement ? static_cast<const TDOMElement*>(node)
                                                        : nullptr;
}

} // namespace

// Takes the text between the first '#' and the next ')', so "url( #a )" gives "a"; without a ')'
// the rest is used, so a bare "#a" works too. Text with no '#', such as "none", gives an empty
// string.
std::string TGlimraSvgRendererBase::ExtractUrlId(std::string_view text) {
    size_t hash = text.find('#');
    if (hash == std::string_view::npos)
        return {};
    std::string_view id = text.substr(hash + 1);
    id = trim(id.substr(0, id.find(')')));
    if (id.size() > 1 && id.front() == '\'')
        id = id.substr(1, id.size() - 2);
    return std::string(id);
}

// The map holds plain pointers into the DOM, so the tree must stay alive as long as lookups are
// made.
const TDOMElement* TGlimraSvgRendererBase::FindById(std::string_view id) const {
    if (!m_idMap)
        return nullptr;
    auto found = m_idMap->find(std::string(id));
    return found == m_idMap->end() ? nullptr : found->second;
}

// Visits elements in document order. Children are dispatched by tag from their parent's call, so
// that an animation element can be registered together with the element that contains it. Tags are
// compared in lower case, "lineargradient" for one, so the DOM has to supply them that way.
void TGlimraSvgRendererBase::IndexDocument(const TDOMElement* node) {
    if (!m_idMap)
        m_idMap = std::make_unique<std::unordered_map<std::string, const TDOMElement*>>();
    // The reader bounds the depth; the later element of a repeated id wins.
    if (const std::string& id = node->GetAttribute("id"); !id.empty())
        (*m_idMap)[id] = node;
    for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling)
        if (const TDOMElement* element = asElement(child)) {
            if (element->TagName == "defs")
                CollectGradients(element);
            else if (element->TagName == "lineargradient")
                ParseGradient(element, 0);
            else if (element->TagName == "radialgradient")
                ParseGradient(element, 1);
            else if (element->TagName == "animate")
                AddAnimationElement(element, node, 0);
            else if (element->TagName == "animatetransform")
                AddAnimationElement(element, node, 1);
            else if (element->TagName == "set")
                AddAnimationElement(element, node, 2);
            if (element->TagName == "style")
                if (std::string sheet = GetTextContent(element); !sheet.empty())
                    ParseStyleSheet(sheet);
            IndexDocument(element);
        }
}

// Puts all the children into one path and clips once; a clip per child would leave only the area
// they have in common.
void TGlimraSvgRendererBase::ApplyClipPath(const TDOMElement* node) {
    if (!m_idMap)
        return;
    // A missing attribute gives an empty id. IndexDocument stores no empty id, so the lookup fails
    // and the element stays unclipped.
    const TDOMElement* clip = FindById(ExtractUrlId(GetAttr(node, "clip-path", "")));
    if (!clip)
        return;
    for (const TDOMNode* child = clip->FirstChild; child; child = child->NextSibling)
        if (const TDOMElement* element = asElement(child)) {
            TGlimraMatrix m;
            GetTransform(element, m);
            AppendOutline(element, m);
        }
    ClipToPath(false);
}

// The first image found becomes an image mask; without one, the children's outlines become a clip.
// Only the image case sets pushed, and the caller then owes a PopMask, which EndElement makes.
void TGlimraSvgRendererBase::ApplyMask(const TDOMElement* node, bool& pushed) {
    pushed = false;
    if (!m_idMap)
        return;
    std::string value = GetAttr(node, "mask", "");
    if (value.empty())
        value = FindDeclaration(CollectDeclarations(node), "mask");
    const TDOMElement* mask = FindById(ExtractUrlId(value));
    if (!mask || mask->TagName != "mask")
        return;
    std::string href;
    const TDOMElement* image = nullptr;
    for (const TDOMNode* child = mask->FirstChild; child && !image; child = child->NextSibling) {
        const TDOMElement* element = asElement(child);
        if (!element)
            continue;
        if (element->TagName == "image") {
            image = element;
        } else if (element->TagName == "use") {
            const std::string use = GetHref(element);
            // When a use points straight at an image, href, position and size are all read from
            // that image.
            const TDOMElement* target = use.starts_with("#") ? FindById(use.substr(1)) : nullptr;
            if (target && target->TagName == "image")
                image = target;
        }
    }
    if (image) {
        href = GetHref(image);
        const float x = lengthX(image, "x"), y = lengthY(image, "y");
        const float w = lengthX(image, "width"), h = lengthY(image, "height");
        // An image without a positive size pushes nothing, and the return below skips the outline
        // route as well.
        if (w > 0 && h > 0) {
            PushImageMask(href, x, y, w, h);
            pushed = true;
        }
        return;
    }
    // The flag may still be set from an earlier outline, and below it has to speak for this mask
    // alone.
    m_outlineHasGeometry = false;
    for (const TDOMNode* child = mask->FirstChild; child; child = child->NextSibling)
        if (const TDOMElement* element = asElement(child)) {
            TGlimraMatrix m;
            GetTransform(element, m);
            AppendOutline(element, m);
        }
    if (m_outlineHasGeometry)
        ClipToPath(true);
}

// Rectangles, ellipses and polygons all start with a move, so the flag is set here for them;
// outlinePath bypasses this method and sets it itself.
void TGlimraSvgRendererBase::outlineMoveTo(const TGlimraMatrix& m, float x, float y) {
    float tx, ty;
    TGlimraMatrix::TransformPoint(m, x, y, tx, ty);
    MoveTo(tx, ty);
    m_outlineHasGeometry = true;
}

void TGlimraSvgRendererBase::outlineLineTo(const TGlimraMatrix& m, float x, float y) {
    float tx, ty;
    TGlimraMatrix::TransformPoint(m, x, y, tx, ty);
    LineTo(tx, ty);
}

void TGlimraSvgRendererBase::outlineCubicTo(const TGlimraMatrix& m, float x1, float y1, float x2,
                                            float y2, float x, float y) {
    float p[6];
    TGlimraMatrix::TransformPoint(m, x1, y1, p[0], p[1]);
    TGlimraMatrix::TransformPoint(m, x2, y2, p[2], p[3]);
    TGlimraMatrix::TransformPoint(m, x, y, p[4], p[5]);
    CubicTo(p[0], p[1], p[2], p[3], p[4], p[5]);
}

void TGlimraSvgRendererBase::outlinePath(const TDOMElement* node, const TGlimraMatrix& m) {
    std::vector<TGlimraSvgPathCmd> commands = ParsePathData(GetAttr(node, "d", ""));
    if (commands.empty())
        return;
    m_outlineHasGeometry = true;
    if (IsIdentity(m)) {
        EmitPath(commands);
        return;
    }
    // Absolute coordinates are mapped in place; H and V become L pairs through the current
    // point. Relative commands and arc radii stay as written.
    float cx = 0, cy = 0;
    auto map = [&](float& x, float& y) { TGlimraMatrix::TransformPoint(m, x, y, x, y); };
    for (TGlimraSvgPathCmd& command : commands) {
        std::vector<float>& a = command.Args;
        switch (command.Cmd) {
        case 'M': case 'L': case 'T':
            for (size_t i = 0; i + 2 <= a.size(); i += 2) {
                // The current point is kept in unmapped coordinates, so it is read before map
                // overwrites the pair.
                cx = a[i];
                cy = a[i + 1];
                map(a[i], a[i + 1]);
            }
            break;
        case 'C': case 'Q': case 'S': {
            const size_t group = command.Cmd == 'C' ? 6 : 4;
            for (size_t i = 0; i + group <= a.size(); i += group) {
                cx = a[i + group - 2];
                cy = a[i + group - 1];
                for (size_t j = 0; j < group; j += 2)
                    map(a[i + j], a[i + j + 1]);
            }
            break;
        }
        case 'A':
            for (size_t i = 0; i + 7 <= a.size(); i += 7) {
                cx = a[i + 5];
                cy = a[i + 6];
                map(a[i + 5], a[i + 6]);
            }
            break;
        // A horizontal or vertical line may be slanted once mapped, so each value becomes a full
        // point. Under a shift of (5, 5), "M 10 20 H 50" leaves the current point at (10, 20), H
        // makes it (50, 20), and the result is L 55 25.
        case 'H': case 'V': {
            std::vector<float> pairs;
            for (float v : a) {
                (command.Cmd == 'H' ? cx : cy) = v;
                float x = cx, y = cy;
                map(x, y);
                pairs.push_back(x);
                pairs.push_back(y);
            }
            command.Cmd = 'L';
            a = std::move(pairs);
            break;
        }
        default:
            break;
        }
    }
    EmitPath(commands);
}

// Does not read node's own transform: the child loops in ApplyClipPath, ApplyMask and the g branch
// fold it into m before the call. Tags without a branch add nothing.
void TGlimraSvgRendererBase::AppendOutline(const TDOMElement* node, const TGlimraMatrix& m) {
    const std::string& name = node->TagName;
    if (name == "path") {
        outlinePath(node, m);
    } else if (name == "rect") {
        const float x = lengthX(node, "x"), y = lengthY(node, "y");
        const float w = lengthX(node, "width"), h = lengthY(node, "height");
        // A negative radius counts as absent, as on the drawn rectangle.
        float rx = std::max(lengthX(node, "rx"), 0.0f), ry = std::max(lengthY(node, "ry"), 0.0f);
        if (!(w > 0 && h > 0))
            return;
        if (rx > 0 && ry == 0)
            ry = rx;
        if (ry > 0 && rx == 0)
            rx = ry;
        outlineRect(m, x, y, w, h, rx, ry);
    } else if (name == "circle" || name == "ellipse") {
        const float cx = lengthX(node, "cx"), cy = lengthY(node, "cy");
        float rx, ry;
        // A circle's radius belongs to neither axis, so it is resolved against the viewport
        // diagonal.
        if (name == "circle")
            rx = ry = ResolveLength(GetAttr(node, "r", "0"), ViewportDiagonal());
        else {
            rx = lengthX(node, "rx");
            ry = lengthY(node, "ry");
        }
        if (!(rx > 0 && ry > 0))
            return;
        outlineEllipse(m, cx, cy, rx, ry);
    } else if (name == "polyline" || name == "polygon") {
        std::vector<float> points;
        ParseNumberList(points, GetAttr(node, "points", ""));
        if (points.size() < 4)
            return;
        outlineMoveTo(m, points[0], points[1]);
        for (size_t i = 2; i + 2 <= points.size(); i += 2)
            outlineLineTo(m, points[i], points[i + 1]);
        // A polyline is closed too, since the outline has to bound an area.
        ClosePath();
    } else if (name == "g") {
        for (const TDOMNode* child = node->FirstChild; child; child = child->NextSibling)
            if (const TDOMElement* element = asElement(child)) {
                TGlimraMatrix own, combined;
                GetTransform(element, own);
                TGlimraMatrix::Multiply(m, combined, own);
                AppendOutline(element, combined);
            }
    } else if (name == "use") {
        const std::string href = GetHref(node);
        const TDOMElement* target = href.starts_with("#") ? FindById(href.substr(1)) : nullptr;
        if (!target || m_outlineUseDepth >= kMaxOutlineUseDepth)
            return;
        // The count is a member so that it carries through a g lying between two uses. It drops
        // again on return, so uses side by side do not add up.
        ++m_outlineUseDepth;
        AppendOutline(target, m);
        --m_outlineUseDepth;
    }
}

// Lends the caller's matrix to the figure calls made by addRectFigure. The pointer must be null
// again afterwards, or the next drawn rectangle or ellipse would be mapped through it as well.
void TGlimraSvgRendererBase::outlineRect(const TGlimraMatrix& m, float x, float y, float w,
                                         float h, float rx, float ry) {
    m_figureMatrix = &m;
    addRectFigure(x, y, w, h, rx, ry);
    m_figureMatrix = nullptr;
}

void TGlimraSvgRendererBase::outlineEllipse(const TGlimraMatrix& m, float cx, float cy, float rx,
                                            float ry) {
    m_figureMatrix = &m;
    AddEllipse(cx, cy, rx, ry);
    m_figureMatrix = nullptr;
}

namespace Glimra::SvgRenderer {

// Only text after doctypeEnd is changed, so that offset stays valid while text grows or shrinks.
void ExpandInternalEntities(std::string& text, size_t doctypeStart, size_t doctypeEnd) {
    int64_t budget = kEntityBudget;
    size_t open = text.find('[', doctypeStart);
    if (open == std::string::npos || open > doctypeEnd)
        return;
    size_t close = text.find(']', open + 1);
    if (close == std::string::npos || close > doctypeEnd)
        return;
    const std::string subset = text.substr(open + 1, close - open - 1);
    std::vector<std::pair<std::string, std::string>> entities;
    size_t pos = 0;
    while ((pos = subset.find("<!ENTITY", pos)) != std::string::npos) {
        pos += 8;
        while (pos < subset.size() && isBlank(subset[pos]))
            ++pos;
        size_t nameStart = pos;
        while (pos < subset.size() && !isBlank(subset[pos]) && subset[pos] != '"' &&
               subset[pos] != '\'')
            ++pos;
        std::string name = subset.substr(nameStart, pos - nameStart);
        while (pos < subset.size() && isBlank(subset[pos]))
            ++pos;
        // Only a quoted value right after the name counts. A parameter entity has "%" read as its
        // name and an external one has SYSTEM or PUBLIC here, so both are passed over.
        if (pos >= subset.size() || (subset[pos] != '"' && subset[pos] != '\''))
            continue;
        const char quote = subset[pos];
        size_t valueEnd = subset.find(quote, pos + 1);
        if (valueEnd == std::string::npos)
            valueEnd = subset.size();
        std::string value = subset.substr(pos + 1, valueEnd - pos - 1);
        pos = valueEnd;
        if (!name.empty())
            entities.emplace_back(std::move(name), std::move(value));
    }
    // Entities are expanded in declaration order, so a value can refer to a later one: with a as
    // "&b;" and b as "x", "&a;" turns into "&b;" and in the next pass into "x". A reference to an
    // earlier entity stays as text.
    for (const auto& [name, value] : entities) {
        const std::string reference = "&" + name + ";";
        size_t at = text.find(reference, doctypeEnd + 1);
        if (at == std::string::npos)
            continue;
        // One pass per entity into a new text, so many references cost linear time.
        std::string expanded = text.substr(0, at);
        size_t copied = at;
        bool exhausted = false;
        while (at != std::string::npos) {
            // The budget is shared by all entities and charged before inserting. With a value of
            // 600,000 characters the first reference leaves 448,576 and the second would go below
            // zero, so it stays as written.
            budget -= static_cast<int64_t>(value.size());
            if (budget < 0) {
                exhausted = true;
                break;
            }
            expanded.append(text, copied, at - copied);
            expanded += value;
            copied = at + reference.size();
            // The search goes on in the old text, so inserted values are not scanned in this pass
            // and an entity that names itself cannot loop.
            at = text.find(reference, copied);
        }
        // After an exhausted budget this keeps the rest of the text, unexpanded references
        // included.
        expanded.append(text, copied, std::string::npos);
        text = std::move(expanded);
        if (exhausted)
            return;
    }
}

} // namespace Glimra::SvgRenderer
