#pragma once
// The canvas renderer for callers that cannot see the canvas header (the element classes,
// whose CSS image type shares the canvas image's name): made for a container and drawn into a
// rectangle through the renderer base.

#include "Glimra.SvgRenderer.h"

#include <memory>

class TGlimraContainer;

namespace Glimra::SvgRenderer {

// A TGlimraSvgCanvasRenderer on the canvas of a native container; nullptr for any other
// container (or none).
std::unique_ptr<TGlimraSvgRendererBase> CreateCanvasRenderer(TGlimraContainer* container);
// TGlimraSvgCanvasRenderer::RenderToRect; nothing for a renderer of another class.
void RenderCanvasRendererToRect(TGlimraSvgRendererBase& renderer, float x, float y, float width,
                                float height);

} // namespace Glimra::SvgRenderer
