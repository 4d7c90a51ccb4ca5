/*
 * Creates and draws the canvas renderer behind its base type; both functions test the dynamic type
 * with a pointer cast, so a mismatch gives nullptr or a silent no-op, and a created pointer must
 * be checked before it is dereferenced.
 */
#include "Glimra.SvgRenderer.CanvasLink.h"

#include "Glimra.NativeContainer.h"
#include "Glimra.SvgRenderer.Canvas.h"

std::unique_ptr<TGlimraSvgRendererBase>
Glimra::SvgRenderer::CreateCanvasRenderer(TGlimraContainer* container) {
    auto* native = dynamic_cast<TGlimraNativeContainer*>(container);
    if (!native)
        return nullptr;
    return std::make_unique<TGlimraSvgCanvasRenderer>(native->Canvas);
}

void Glimra::SvgRenderer::RenderCanvasRendererToRect(TGlimraSvgRendererBase& renderer, float x,
                                                     float y, float width, float height) {
    if (auto* own = dynamic_cast<TGlimraSvgCanvasRenderer*>(&renderer))
        own->RenderToRect(x, y, width, height);
}
