#include "Arborix.Decorations.h"

#include <cmath>
#include <cstdlib>

int32_t Arborix::Decorations::ExpandButtonSize(const TBaseArborixTree& tree) {
    const int32_t size = tree.ScaleToFont(13);
    return size % 2 == 0 ? size - 1 : size;
}

int32_t Arborix::Decorations::CheckGlyphIndex(TCheckType type, TCheckState state, bool enabled,
                                              bool hot) {
    if (type == ctNone)
        return -1;
    // Per check state: disabled, enabled cold, enabled hot.
    static constexpr int8_t kCheckBox[6][3] = {{12, 9, 10},  {12, 11, 11}, {16, 13, 14},
                                               {16, 15, 15}, {20, 17, 18}, {20, 19, 19}};
    static constexpr int8_t kRadio[6][3] = {{4, 1, 2}, {4, 3, 3},    {8, 5, 6},
                                            {8, 7, 7}, {20, 17, 18}, {20, 19, 19}};
    const auto& table = type == ctRadioButton ? kRadio : kCheckBox;
    if (state > csMixedPressed)
        return -1;
    return table[state][!enabled ? 0 : hot ? 2 : 1];
}

int32_t Arborix::Decorations::BuildLineImage(TBaseArborixTree& tree, PArborixNode node,
                                             TLineImage& lineImage) {
    lineImage.clear();
    if (!node || node == tree.RootNode())
        return 0;
    const TArborixPaintOptions& paint = tree.TreeOptions.PaintOptions;
    const bool showRoot = paint.Contains(toShowRoot);
    const PArborixNode root = tree.RootNode();
    int32_t count = showRoot ? 1 : 0;
    int32_t selectLevel = 0;
    std::vector<PArborixNode> ancestors; // from the parent up to the top-level ancestor
    for (PArborixNode p = tree.ParentOf(node); p && p != root; p = tree.ParentOf(p)) {
        ancestors.push_back(p);
        ++count;
        if (p->NodeStates.Contains(vsSelected))
            ++selectLevel;
    }
    lineImage.assign(size_t(count), lnNone);
    if (!paint.Contains(toShowTreeLines) || count == 0)
        return selectLevel;
    auto hasNext = [&](PArborixNode n) { return tree.GetNextVisibleSiblingQuiet(n) != nullptr; };
    auto hasPrevious = [&](PArborixNode n) {
        return tree.GetPreviousVisibleSiblingQuiet(n) != nullptr;
    };
    const bool topLevel = ancestors.empty();
    const int32_t last = count - 1;
    if (!paint.Contains(toChildrenAbove)) {
        if (!topLevel) {
            lineImage[size_t(last)] = hasNext(node) ? lnThroughRight : lnUpRight;
            // Ancestors below the top level fill the entries before, the parent first.
            for (size_t i = 0; i + 1 < ancestors.size(); ++i) {
                const int32_t index = last - 1 - int32_t(i);
                if (index >= 0)
                    lineImage[size_t(index)] = hasNext(ancestors[i]) ? lnThrough : lnNone;
            }
        }
        if (showRoot && paint.Contains(toShowRootTreeLines)) {
            if (topLevel) {
                const bool first = !hasPrevious(node), lastChild = !hasNext(node);
                lineImage[0] = first && lastChild ? lnRight
                               : first            ? lnDownRight
                               : lastChild        ? lnUpRight
                                                  : lnThroughRight;
            } else {
                lineImage[0] = hasNext(ancestors.back()) ? lnThrough : lnNone;
            }
        }
        return selectLevel;
    }
    // Children above their parent: the lines run upwards.
    const bool next = hasNext(node);
    if (hasPrevious(node))
        lineImage[size_t(last)] = topLevel && !next ? lnUpRight : lnThroughRight;
    else
        lineImage[size_t(last)] = topLevel && !next ? lnRight : lnDownRight;
    for (size_t i = 0; i < ancestors.size(); ++i) {
        const int32_t index = last - 1 - int32_t(i);
        if (index >= 0)
            lineImage[size_t(index)] = hasPrevious(ancestors[i]) ? lnThrough : lnNone;
    }
    return selectLevel;
}

TLineImage Arborix::Decorations::BandLineImage(const TLineImage& lineImage,
                                               bool expandedWithVisibleChildren) {
    TLineImage bands(lineImage.size(), lnBandEdge);
    if (expandedWithVisibleChildren)
        return bands;
    for (size_t i = lineImage.size(); i-- > 0;) {
        switch (lineImage[i]) {
        case lnNone:
        case lnThrough:
            if (i + 1 < lineImage.size() &&
                (lineImage[i + 1] == lnNone || lineImage[i + 1] == lnUpRight))
                bands[i] = bands[i + 1];
            else
                bands[i] = lnBandEdge;
            break;
        case lnDownRight:
        case lnThroughRight:
        case lnRight:
        case lnUpRight:
            bands[i] = lnBandCorner;
            break;
        case lnBandEdge:
        case lnBandCorner:
            bands[i] = lineImage[i];
            break;
        }
    }
    return bands;
}

void Arborix::Decorations::DrawHorzDotLine(TGlimraDrawingCanvas& canvas, int32_t left,
                                           int32_t right, int32_t y) {
    const TGlimraPen pen = canvas.Pen;
    canvas.SetStrokeOnly(canvas.Font.Color, 1.0f, 2);
    canvas.DrawLine(float(left), float(y) + 0.5f, float(right), float(y) + 0.5f);
    canvas.Pen = pen;
}

void Arborix::Decorations::DrawVertDotLine(TGlimraDrawingCanvas& canvas, int32_t top,
                                           int32_t bottom, int32_t x) {
    const TGlimraPen pen = canvas.Pen;
    canvas.SetStrokeOnly(canvas.Font.Color, 1.0f, 2);
    canvas.DrawLine(float(x) + 0.5f, float(top), float(x) + 0.5f, float(bottom));
    canvas.Pen = pen;
}

void Arborix::Decorations::DrawLineStep(TGlimraDrawingCanvas& canvas, TTreeLineType type,
                                        int32_t stepX, int32_t indent, int32_t rowTop,
                                        int32_t height, int32_t anchorY, bool rightToLeft) {
    const int32_t centre = stepX + int32_t(std::nearbyint(indent * 0.5));
    const int32_t bottom = rowTop + height;
    auto toOuterEdge = [&] {
        if (rightToLeft)
            DrawHorzDotLine(canvas, stepX, centre, anchorY);
        else
            DrawHorzDotLine(canvas, centre, stepX + indent, anchorY);
    };
    const int32_t bandX = rightToLeft ? stepX + indent - 1 : stepX;
    switch (type) {
    case lnNone:
        break;
    case lnDownRight:
        DrawVertDotLine(canvas, anchorY, bottom, centre);
        toOuterEdge();
        break;
    case lnThrough:
        DrawVertDotLine(canvas, rowTop, bottom, centre);
        break;
    case lnThroughRight:
        DrawVertDotLine(canvas, rowTop, bottom, centre);
        toOuterEdge();
        break;
    case lnRight:
        toOuterEdge();
        break;
    case lnUpRight:
        DrawVertDotLine(canvas, rowTop, anchorY, centre);
        toOuterEdge();
        break;
    case lnBandEdge:
        DrawVertDotLine(canvas, rowTop, bottom, bandX);
        break;
    case lnBandCorner:
        DrawVertDotLine(canvas, rowTop, bottom, bandX);
        DrawHorzDotLine(canvas, stepX, stepX + indent, bottom);
        break;
    }
}

// a x b / c rounded half away from zero, in 64 bits.
static int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * b;
    const int64_t magnitude =
        ((product < 0 ? -product : product) * 2 + std::abs(c)) / (2 * int64_t(std::abs(c)));
    return int32_t((product < 0) != (c < 0) ? -magnitude : magnitude);
}

TNodeAlignment Arborix::Decorations::ComputeNodeAlignment(
    TArborixNodeAlignment mode, const TArborixNode& node, bool imagesShown, int32_t imagesHeight,
    bool stateImagesShown, int32_t stateImagesHeight, bool showButtons, int32_t buttonHeight) {
    TNodeAlignment result;
    const int32_t nodeHeight = node.NodeHeight, align = node.Align;
    switch (mode) {
    case naFromBottom:
        result.Alignment = nodeHeight - align;
        break;
    case naFromTop:
        result.Alignment = align;
        break;
    case naProportional:
        if (imagesShown || stateImagesShown) {
            const int32_t h = imagesShown ? imagesHeight : stateImagesHeight;
            result.Alignment = mulDiv(nodeHeight - h, align, 100) + h / 2;
        } else if (showButtons) {
            result.Alignment = mulDiv(nodeHeight - buttonHeight, align, 100) + buttonHeight / 2;
        } else {
            result.Alignment = mulDiv(nodeHeight, align, 100);
        }
        break;
    }
    result.ButtonY = result.Alignment - buttonHeight / 2 - buttonHeight % 2;
    return result;
}

void Arborix::Decorations::PlaceImage(int32_t width, int32_t height, bool rightToLeft,
                                      int32_t alignment, TArborixRect& content,
                                      TArborixPoint& slot) {
    if (rightToLeft) {
        slot.X = content.Right - width;
        content.Right -= width + 2;
    } else {
        slot.X = content.Left;
        content.Left += width + 2;
    }
    slot.Y = content.Top + alignment - height / 2;
}

void Arborix::Decorations::PaintCheckBox(TTreeRenderer& renderer, TGlimraDrawingCanvas& canvas,
                                         TCheckImageKind kind, int32_t glyphIndex,
                                         TArborixPoint slot, int32_t size) {
    const bool darkMode = renderer.DarkMode;
    if (kind == ckLight)
        renderer.DarkMode = false;
    else if (kind == ckDark)
        renderer.DarkMode = true;
    renderer.DrawCheckGlyph(canvas, {slot.X, slot.Y, slot.X + size, slot.Y + size}, glyphIndex);
    renderer.DarkMode = darkMode;
}

void Arborix::Decorations::PaintExpandButton(TTreeRenderer& renderer, TGlimraDrawingCanvas& canvas,
                                             const TArborixRect& cell, int32_t buttonX,
                                             int32_t buttonY, int32_t size, bool rightToLeft,
                                             bool expanded, bool hot) {
    const int32_t left = rightToLeft ? cell.Right - buttonX - size : cell.Left + buttonX;
    const int32_t top = cell.Top + buttonY;
    renderer.DrawExpandButton(canvas, {left, top, left + size, top + size}, expanded, hot);
}
