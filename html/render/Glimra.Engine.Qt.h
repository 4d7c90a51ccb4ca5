#pragma once
// Installs the Qt canvas as the engine's canvas backend, with the Qt clipboard for its editors.

namespace Glimra::Engine {

// Sets the engine up (Setup); from now on Glimra::Engine::CreateCanvas makes TGlimraQtCanvas
// objects, whose SVG images draw through TGlimraSvgCanvasRenderer, and the text editors use the
// application's clipboard. Call on the GUI thread before the first canvas is made; calling it
// again changes nothing.
void InstallQtCanvas();

} // namespace Glimra::Engine
