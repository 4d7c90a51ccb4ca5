// CSS border painting of the Qt canvas.
#include "Glimra.Canvas.Qt.h"

void TGlimraQtCanvas::DrawBorders(const TGlimraBorders&, const TGlimraPosition&, bool) {}
