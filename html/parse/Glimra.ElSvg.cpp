/*
 * Turns an inline svg subtree back into markup and lets an SVG renderer paint it. Layout or
 * painting, whichever comes first, triggers EnsureRenderer, which serializes the tree, adds the
 * namespace, loads the text and starts an animation if there is one. Later calls reuse that
 * renderer, so edits to the subtree do not show while Loaded stays set. Colour and animation time
 * are the exceptions, being passed on at each draw.
 */
#include "Glimra.ElSvg.h"

#include "Glimra.AnimatedImage.h"
#include "Glimra.ElMisc.h"
#include "Glimra.RenderImage.h"
#include "Glimra.StringId.h"
#include "Glimra.SvgRenderer.CanvasLink.h"

#include <cmath>
#include <utility>

namespace {

// CSS presentation properties that reach the SVG as attributes, in the order they are written.
const std::pair<int32_t, const char*> kPresentationProperties[] = {
    {sidFill, "fill"},
    {sidStroke, "stroke"},
    {sidStrokeWidth, "stroke-width"},
    {sidFillOpacity, "fill-opacity"},
    {sidStrokeOpacity, "stroke-opacity"},
    {sidFillRule, "fill-rule"},
};

const char* kSvgNamespace = "http://www.w3.org/2000/svg";

// Rectangles that merely share an edge do not intersect.
bool intersects(const TGlimraPosition& a, const TGlimraPosition& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

} // namespace

// Expects decoded text: an ampersand that already begins an entity is escaped again. Working byte
// by byte leaves UTF-8 sequences intact, since their bytes never equal the escaped ASCII
// characters.
std::string Glimra::ElSvg::XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    return out;
}

void Glimra::ElSvg::InsertNamespace(std::string& text) {
    if (text.find("xmlns") != std::string::npos)
        return;
    // The offset of 5 is the length of the searched text, so the declaration lands before the
    // first attribute and its trailing space separates the two.
    if (size_t at = text.find("<svg "); at != std::string::npos)
        text.insert(at + 5, std::string("xmlns=\"") + kSvgNamespace + "\" ");
}

TGlimraElSvg::TGlimraElSvg(TGlimraDocument* document) : TGlimraHtmlTag(document) {
    GetCss().display = cdInlineBlock;
}

// The animation is stopped while the renderer still exists, because its timeline was created by
// that renderer. Without a container the handle is simply dropped.
TGlimraElSvg::~TGlimraElSvg() {
    if (AnimationCursor)
        if (TGlimraContainer* container = GetContainer())
            container->StopAnimation(AnimationCursor);
    AnimationCursor = nullptr;
    Renderer.reset();
}

// Appends one node and, through serializeChildren, everything below it. Nodes that are not tags
// contribute their transformed text. The node must not be null.
void TGlimraElSvg::serializeNode(TGlimraElement* node, std::string& text) const {
    auto* tag = dynamic_cast<TGlimraHtmlTag*>(node);
    if (!tag) {
        std::string content;
        node->GetTransformedText(content);
        text += Glimra::ElSvg::XmlEscape(content);
        return;
    }
    // A style element is a page style sheet only; it reaches the SVG through the properties.
    if (dynamic_cast<TGlimraElStyle*>(tag) || dynamic_cast<TGlimraElScript*>(tag))
        return;
    // A tag without a name is left out together with its children.
    const std::string name = tag->GetTagName();
    if (name.empty())
        return;
    text += "<" + name;
    // Variables are expanded first and the result escaped afterwards, so a quote or ampersand
    // brought in by a variable cannot break the attribute.
    for (const auto& [attribute, value] : tag->Attributes)
        text += " " + attribute + "=\"" +
                Glimra::ElSvg::XmlEscape(Glimra::Style::ExpandVariables(value, tag)) + "\"";
    // Renderers read these as attributes, so values set through CSS are written out as such. One
    // the tag already carries is skipped, because XML forbids the same attribute twice on an
    // element.
    for (const auto& [id, property] : kPresentationProperties) {
        if (tag->Attributes.count(property))
            continue;
        const TGlimraPropertyValue& value = tag->Style.GetProperty(id);
        // Other kinds hold no property text to write.
        if (value.Kind != pvkText)
            continue;
        text += std::string(" ") + property + "=\"" +
                Glimra::ElSvg::XmlEscape(Glimra::Style::ExpandVariables(value.Text, tag)) + "\"";
    }
    if (tag->Children().empty()) {
        text += "/>";
        return;
    }
    text += ">";
    serializeChildren(tag, text);
    text += "</" + name + ">";
}

void TGlimraElSvg::serializeChildren(TGlimraElement* element, std::string& text) const {
    for (TGlimraElement* child : element->Children())
        serializeNode(child, text);
}

std::string TGlimraElSvg::SerializeNode(TGlimraElement* node) const {
    std::string text;
    serializeNode(node, text);
    return text;
}

// Runs its body once per element, called from both GetContentSize and Draw.
void TGlimraElSvg::EnsureRenderer() {
    if (Loaded)
        return;
    // Set before anything can fail, so a failed attempt is not repeated at every layout and paint.
    Loaded = true;
    TGlimraContainer* container = GetContainer();
    std::unique_ptr<TGlimraSvgRendererBase> renderer =
        Glimra::SvgRenderer::CreateCanvasRenderer(container);
    // Checked before serializing, which would be wasted work without a renderer.
    if (!renderer)
        return;
    std::string text = SerializeNode(this);
    if (text.empty())
        return;
    Glimra::ElSvg::InsertNamespace(text);
    Renderer = std::move(renderer);
    if (!Renderer->LoadFromString(text, IntrinsicWidth, IntrinsicHeight)) {
        // The rest of the class takes a non-null Renderer to mean loaded content, so a failed one
        // is dropped. GetContentSize then reports an empty size whatever the intrinsic members
        // hold.
        Renderer.reset();
        return;
    }
    if (Renderer->HasAnimations())
        AnimationCursor = container->StartSvgAnimation(this, Renderer->CreateTimeline());
}

void TGlimraElSvg::GetContentSize(TGlimraSize& size, float) {
    EnsureRenderer();
    size = Renderer ? TGlimraSize::Create(IntrinsicWidth, IntrinsicHeight) : TGlimraSize{};
}

// Loading is ensured here as well, in case painting comes before any size request.
void TGlimraElSvg::Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                        TGlimraRenderItem* item) {
    TGlimraHtmlTag::Draw(handle, x, y, clip, item);
    EnsureRenderer();
    if (!Renderer || !item)
        return;
    TGlimraPosition rect = item->Pos;
    rect.x += x;
    rect.y += y;
    // Rounded before the tests below, so they judge the very rectangle that is painted.
    rect.RoundToPixels();
    if ((clip && !intersects(rect, *clip)) || !(rect.width > 0) || !(rect.height > 0))
        return;
    // Passed at each draw because the text is loaded only once; a changed CSS colour thus takes
    // effect without reloading.
    Renderer->SetCurrentColor(Css().color);
    // The container's owner answers a timed playback cursor.
    if (AnimationCursor)
        Renderer->SetTime(
            static_cast<const TGlimraTimedAnimationCursor*>(AnimationCursor)->ElapsedSeconds());
    Glimra::SvgRenderer::RenderCanvasRendererToRect(*Renderer, rect.x, rect.y, rect.width,
                                                    rect.height);
}

// With display none there is no box at all. The new item is linked only to its parent here; the
// caller receives ownership.
std::unique_ptr<TGlimraRenderItem> TGlimraElSvg::CreateRenderItem(TGlimraRenderItem* parent) {
    if (Css().display == cdNone)
        return nullptr;
    auto item = std::make_unique<TGlimraRenderImage>(this);
    item->Parent = parent;
    return item;
}
