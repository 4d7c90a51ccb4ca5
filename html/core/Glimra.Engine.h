#pragma once
// The engine's set-up and its canvas factory: new canvas backends and one shared backend per
// thread. The backend class is installed by the program (the Qt canvas in the GUI); until then
// canvases draw and measure nothing.

#include "Glimra.Canvas.h"

#include <functional>
#include <memory>

namespace Glimra::Engine {

// Binds the parts that the element base reaches through hooks: the grid render class and the
// ::before/::after factory. Every document calls it when it is made, and so does the Qt canvas
// install step; only the first call binds, so a hook replaced afterwards stays replaced.
void Setup();

using TCanvasFactory = std::function<std::unique_ptr<TGlimraCanvas>()>;

// A new canvas from the installed backend, owned by the caller; a neutral canvas while none
// is installed.
std::unique_ptr<TGlimraCanvas> CreateCanvas();
// Installs the backend (nullptr: the neutral canvas again); call before the first canvas.
void SetCanvasFactory(TCanvasFactory factory);
bool HasCanvasFactory();
// The calling thread's shared canvas, made with CreateCanvas on the first call in the thread;
// callers never free it. It lives until FreeSharedCanvas or the thread's end.
TGlimraCanvas* SharedCanvas();
// Frees the calling thread's shared canvas; the next SharedCanvas makes a new one.
void FreeSharedCanvas();

} // namespace Glimra::Engine
