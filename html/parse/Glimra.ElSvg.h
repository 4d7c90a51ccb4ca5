#pragma once
// The inline svg element: its subtree written back as SVG text once, loaded into an SVG canvas
// renderer on the native container's canvas and drawn into its box with the element's colour
// and, when the SVG is animated, the animation time.

#include "Glimra.Container.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.SvgRenderer.h"

#include <memory>
#include <string>

class TGlimraElSvg : public TGlimraHtmlTag {
public:
    explicit TGlimraElSvg(TGlimraDocument* document);
    // Hands the animation cursor back to the container.
    ~TGlimraElSvg() override;

    bool IsReplaced() const override { return true; }
    // The size the SVG text reports, whatever the width; 0 x 0 when nothing loaded.
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    // An image box sized by the replaced rules, without boxes for the SVG content.
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent) override;

    // Loads the SVG once; without a native container or with SVG text that does not load the
    // renderer stays nullptr.
    void EnsureRenderer();
    // The SVG text of the element and its subtree, as handed to the renderer.
    std::string SerializeNode(TGlimraElement* node) const;

    // A TGlimraSvgCanvasRenderer; nullptr until loaded and when loading failed.
    std::unique_ptr<TGlimraSvgRendererBase> Renderer;
    float IntrinsicWidth = 0;
    float IntrinsicHeight = 0;
    bool Loaded = false;
    TGlimraAnimationHandle AnimationCursor = nullptr;

private:
    void serializeNode(TGlimraElement* node, std::string& text) const;
    void serializeChildren(TGlimraElement* element, std::string& text) const;
};

namespace Glimra::ElSvg {

// Escapes the double quote, "&", "<" and ">"; every other byte is copied.
std::string XmlEscape(std::string_view text);
// Without "xmlns" anywhere in the text, the SVG namespace goes after the first "<svg ".
void InsertNamespace(std::string& text);

} // namespace Glimra::ElSvg
