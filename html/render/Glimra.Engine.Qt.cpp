#include "Glimra.Engine.Qt.h"

#include "Glimra.Canvas.Qt.h"
#include "Glimra.Clipboard.Qt.h"
#include "Glimra.Engine.h"
#include "Glimra.ImageDecode.Qt.h"
#include "Glimra.SvgRenderer.Canvas.h"

void Glimra::Engine::InstallQtCanvas() {
    Setup();
    SetCanvasFactory([] { return std::make_unique<TGlimraQtCanvas>(); });
    // Still images the engine does not decode itself (PNG, JPEG, ...) go through Qt's readers.
    Glimra::ImageDecode::Qt::InstallStillImageReader();
    // SVG images of the canvas draw through the canvas renderer.
    Glimra::Canvas::Qt::SetSvgImageRenderer(
        {[](TGlimraCanvas& canvas) -> std::unique_ptr<TGlimraSvgRendererBase> {
             return std::make_unique<TGlimraSvgCanvasRenderer>(&canvas);
         },
         [](TGlimraSvgRendererBase& renderer, float x, float y, float w, float h) {
             if (auto* own = dynamic_cast<TGlimraSvgCanvasRenderer*>(&renderer))
                 own->RenderToRect(x, y, w, h);
         }});
    // The engine's text editors copy and paste through the application's clipboard.
    InstallQtClipboard();
}
