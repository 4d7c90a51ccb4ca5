#pragma once
// What a row shows besides its text: the tree lines of each indentation step, the size of the
// expand button and the glyph index of a check box or radio button.

#include "Arborix.Core.h"
#include "Arborix.Rendering.h"
#include "Arborix.Tree.h"
#include "Glimra.DrawingCanvas.h"

#include <cstdint>
#include <vector>

namespace Arborix::Decorations {

// ScaleToFont(13), made odd by taking 1 off an even size.
int32_t ExpandButtonSize(const TBaseArborixTree& tree);

// The renderer's glyph index for a check type and state: -1 for ctNone; tri-state boxes draw
// as check boxes; a disabled box ignores hot.
int32_t CheckGlyphIndex(TCheckType type, TCheckState state, bool enabled, bool hot);

// Fills the line image of the node's row and returns its select level (the selected
// ancestors). Siblings count when they are effectively visible.
int32_t BuildLineImage(TBaseArborixTree& tree, PArborixNode node, TLineImage& lineImage);

// The band picture of a line image (lines mode lmBands): every step a band edge under an
// expanded node with visible children, otherwise corners where the node's lines turn.
TLineImage BandLineImage(const TLineImage& lineImage, bool expandedWithVisibleChildren);

// One step of width indent at stepX over a row of the given top and height, its horizontal
// line at anchorY; lines are dotted in the facade font's colour.
void DrawLineStep(TGlimraDrawingCanvas& canvas, TTreeLineType type, int32_t stepX, int32_t indent,
                  int32_t rowTop, int32_t height, int32_t anchorY, bool rightToLeft);

// One dotted line through pixel centres in the facade font's colour, width 1; the pen is kept.
void DrawHorzDotLine(TGlimraDrawingCanvas& canvas, int32_t left, int32_t right, int32_t y);
void DrawVertDotLine(TGlimraDrawingCanvas& canvas, int32_t top, int32_t bottom, int32_t x);

// The vertical alignment of a node's row content and its expand button's top. Image heights
// count only when those images are shown; proportional alignment centres the tallest of
// images, state images or (with buttons) the button at Align percent of the row.
TNodeAlignment ComputeNodeAlignment(TArborixNodeAlignment mode, const TArborixNode& node,
                                    bool imagesShown, int32_t imagesHeight, bool stateImagesShown,
                                    int32_t stateImagesHeight, bool showButtons,
                                    int32_t buttonHeight);

// Places an image slot at the content's leading edge (the right edge right-to-left), centred
// on the alignment, and takes its width and 2 px from the content.
void PlaceImage(int32_t width, int32_t height, bool rightToLeft, int32_t alignment,
                TArborixRect& content, TArborixPoint& slot);

// The glyph index in a size x size square at the slot, light or dark as the kind asks
// (ckSystem keeps the renderer's palette, which comes back unchanged).
void PaintCheckBox(TTreeRenderer& renderer, TGlimraDrawingCanvas& canvas, TCheckImageKind kind,
                   int32_t glyphIndex, TArborixPoint slot, int32_t size);

// The expand button, a size x size square buttonX in from the cell's leading edge (the right
// edge right-to-left) and buttonY down from its top.
void PaintExpandButton(TTreeRenderer& renderer, TGlimraDrawingCanvas& canvas,
                       const TArborixRect& cell, int32_t buttonX, int32_t buttonY, int32_t size,
                       bool rightToLeft, bool expanded, bool hot);

} // namespace Arborix::Decorations
