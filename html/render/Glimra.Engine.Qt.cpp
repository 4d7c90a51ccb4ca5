#include "Glimra.Engine.Qt.h"

#include "Glimra.Canvas.Qt.h"
#include "Glimra.Engine.h"

void Glimra::Engine::InstallQtCanvas() {
    SetCanvasFactory([] { return std::make_unique<TGlimraQtCanvas>(); });
}
