/*
 * Paints a tree header, or a rectangular part of it, onto a canvas. PaintHeaderPart clips to the
 * target, fills the background, has PaintGroupRow draw the group captions and then calls
 * PaintHeaderCell for the visible columns that overlap the target. A cell is first laid out by
 * LayOutHeaderCell, which measures the caption and draws nothing, then painted from background to
 * drop mark. The paint context carries the canvas, the colours and optional owner callbacks that
 * can claim single elements or a whole cell. Painting also writes back to the column: GlyphRect
 * and GlyphShown hold where its image or check box ended up.
 */
#include "Arborix.HeaderPainting.h"

#include "Arborix.Decorations.h"
#include "Arborix.Painting.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kSortGlyphWidth = 29;
constexpr int32_t kSortGlyphHeight = 9;
constexpr TColor clBtnShadow = clSystemColorTag | 16;

// Swaps left and right for right-to-left columns; centred text stays centred.
TAlignment mirrored(TAlignment alignment) {
    return alignment == taLeftJustify    ? taRightJustify
           : alignment == taRightJustify ? taLeftJustify
                                         : alignment;
}

} // namespace

// Works in coordinates relative to the cell, from 0 to w and 0 to h, and adds the client origin
// only when filling the result. It first picks wished positions from alignment and glyph layout,
// then clamps them so that sort glyph, image and caption share the width. With no image, text or
// sort glyph, it returns early with the origins at the top left corner and an empty caption area.
THeaderCellLayout Arborix::HeaderPainting::LayOutHeaderCell(TGlimraDrawingCanvas& canvas,
                                                            TArborixTreeColumn& column,
                                                            const TArborixRect& client,
                                                            bool useImage, TArborixPoint imageSize,
                                                            bool useSortGlyph, bool mainColumn) {
    THeaderCellLayout layout;
    layout.ImageOrigin = {client.Left, client.Top};
    layout.SortGlyphOrigin = {client.Left, client.Top};
    layout.CaptionArea = {client.Left, client.Top, client.Left, client.Top};
    const std::string& text = column.Text();
    if (!useImage && text.empty() && !useSortGlyph)
        return layout;
    const int32_t w = client.Right - client.Left, h = client.Bottom - client.Top;
    const int32_t margin = column.Margin(), spacing = column.Spacing;
    const bool rtl = column.BiDiMode != bdLeftToRight;
    const TAlignment alignment =
        rtl ? mirrored(column.CaptionAlignment()) : column.CaptionAlignment();
    // A zero size lets the arithmetic below run unchanged when there is no image.
    const TArborixPoint image = useImage ? imageSize : TArborixPoint{0, 0};
    const bool sideLayout = column.Layout == blGlyphLeft || column.Layout == blGlyphRight;
    TArborixPoint imageAt{0, 0}, sortAt{0, 0};
    if (useSortGlyph) {
        layout.SortGlyphBox = {kSortGlyphWidth, kSortGlyphHeight};
        sortAt.Y = (h - kSortGlyphHeight) / 2;
    }
    TArborixPoint textSize{0, 0};
    int32_t gap = 0;
    if (!text.empty()) {
        column.SetCaptionText(text);
        const bool wrap = column.Options().Contains(coWrapCaption);
        TGlimraTextStyle style;
        Arborix::Painting::InitTextStyle(style, alignment, rtl, wrap);
        style.EndEllipsis = false;
        // Width left for a wrapped caption. With w 100, margin 4, spacing 3, a sort glyph and a 16
        // px image beside the text: 100 - 8 - 29 = 63, less 3 is 60, less 19 is 41. An image above
        // or below the text takes no width. The result is kept at 1 or more, because a narrow
        // column can push it below zero.
        int32_t available = std::max(1, w - 2 * margin - layout.SortGlyphBox.X);
        if (useSortGlyph)
            available -= spacing;
        if (useImage && sideLayout)
            available -= spacing + image.X;
        available = std::max(1, available);
        const TGlimraTextSize measured =
            canvas.MeasureText(text, wrap ? float(available) : 0.0f, style);
        // Fractions are rounded up and 2 px added so the caption box is not narrower than the
        // measured text. A wrapped caption takes the whole available width instead, which makes
        // the alignment act within that box.
        textSize = {int32_t(std::ceil(measured.Width)) + 2, int32_t(std::ceil(measured.Height))};
        if (wrap)
            textSize.X = available;
        // Stays 0 without a caption, so a lone image is centred by its own size and not by image
        // plus spacing.
        gap = spacing;
    }
    int32_t textLeft = 0, textTop = 0;
    if (!useImage && text.empty()) {
        sortAt = {(w - kSortGlyphWidth) / 2, (h - kSortGlyphHeight) / 2};
    } else {
        if (sideLayout || !useImage) {
            imageAt.Y = (h - image.Y) / 2;
            // Text taller than the cell may start at most 5 px above it: h 20 and text 40 give
            // -10, raised to -5. The caption area is later cut to the client rectangle.
            textTop = std::max(-5, (h - textSize.Y) / 2);
        } else {
            // Image and text are centred as one block. With h 40, image 16, text 13 and gap 3 the
            // block starts at 4; blGlyphTop puts the image at 4 and the text at 23, otherwise the
            // text is at 4 and the image at 20.
            const int32_t top = (h - image.Y - textSize.Y - gap) / 2;
            if (column.Layout == blGlyphTop) {
                imageAt.Y = top;
                textTop = top + image.Y + gap;
            } else {
                textTop = top;
                imageAt.Y = top + textSize.Y + gap;
            }
        }
        const bool imageLeft = useImage && column.Layout == blGlyphLeft;
        const bool imageRight = useImage && column.Layout == blGlyphRight;
        if (alignment == taLeftJustify) {
            int32_t x = margin;
            // In right-to-left cells the sort glyph occupies the left edge, so left-aligned
            // content starts beyond it.
            if (rtl && useSortGlyph)
                x += spacing + kSortGlyphWidth;
            if (sideLayout || !useImage) {
                if (imageLeft) {
                    imageAt.X = x;
                    x += image.X + spacing;
                }
                textLeft = x;
                x += gap + textSize.X;
                if (imageRight)
                    imageAt.X = x;
            } else {
                textLeft = x;
                // A stacked image is centred in the cell even when the text is left-aligned, but
                // never starts left of the text.
                imageAt.X = std::max(x, (w - image.X) / 2);
            }
        } else if (alignment == taCenter) {
            if (sideLayout || !useImage) {
                // With w 100, image 16, gap 3 and text 41 the group starts at (100 - 60) / 2 = 20.
                // An image on the left is then at 20 and the text at 39, ending at 80.
                int32_t x = (w - image.X - gap - textSize.X) / 2;
                if (imageLeft) {
                    imageAt.X = x;
                    x += gap + image.X;
                }
                textLeft = x;
                if (imageRight)
                    imageAt.X = x + gap + textSize.X;
            } else {
                imageAt.X = (w - image.X) / 2;
                textLeft = (w - textSize.X) / 2 - (useSortGlyph ? kSortGlyphWidth / 2 : 0);
            }
        } else {
            // Here x is the right limit and moves left as items are placed: sort glyph first, then
            // an image on the right, then the text. An image on the left is placed last, since it
            // depends on where the text starts.
            int32_t x = w - margin;
            if (useSortGlyph && !rtl)
                x -= kSortGlyphWidth + spacing;
            if (sideLayout || !useImage) {
                if (imageRight) {
                    imageAt.X = x - image.X;
                    x -= image.X + spacing;
                }
                textLeft = x - textSize.X;
                if (imageLeft)
                    imageAt.X = textLeft - gap - image.X;
            } else {
                textLeft = x - textSize.X;
                imageAt.X = (w - image.X) / 2;
                // A centred image that would run past the right limit is pulled back in front of
                // it.
                if (imageAt.X + image.X > x)
                    imageAt.X = x - image.X - spacing;
            }
        }
    }
    // Clamp everything between the margins, the sort glyph at the far edge first.
    int32_t low = margin, high = w - margin;
    // The sort glyph claims its place first, and low and high shrink to what remains. With w 100,
    // margin 4 and spacing 3 it sits at 67 and high becomes 64; right to left it sits at 4 and low
    // becomes 36.
    if (useSortGlyph) {
        if (!rtl) {
            sortAt.X = std::max(high - kSortGlyphWidth, low);
            high -= kSortGlyphWidth + spacing;
        } else {
            sortAt.X = margin;
            low = sortAt.X + kSortGlyphWidth + spacing;
        }
    }
    if (useImage) {
        // The right limit is applied before the left one, so in a column too narrow for both the
        // image keeps to the left limit.
        if (imageAt.X + image.X > high)
            imageAt.X = high - image.X;
        if (column.Layout == blGlyphRight)
            high = imageAt.X - spacing;
        imageAt.X = std::max(imageAt.X, low);
        if (column.Layout == blGlyphLeft)
            low = imageAt.X + image.X + spacing;
        // Done after low and high are settled, so this 2 px shift moves the image without moving
        // the caption.
        if (!(mainColumn && !column.CheckBox))
            imageAt.X -= 2;
    }
    layout.ImageOrigin = {client.Left + imageAt.X, client.Top + imageAt.Y};
    layout.SortGlyphOrigin = {client.Left + sortAt.X, client.Top + sortAt.Y};
    if (!text.empty()) {
        // Too long a caption starts at low and is cut at high: with limits 4 and 64 and 80 px of
        // text, -16 is raised to 4 and the right edge becomes 64. If no room is left, the area can
        // end up with its right edge before its left, which HeaderCaption treats as nothing to
        // draw.
        if (textLeft + textSize.X > high)
            textLeft = high - textSize.X;
        textLeft = std::max(textLeft, low);
        layout.CaptionArea = {client.Left + textLeft, std::max(client.Top, client.Top + textTop),
                              client.Left + std::min(textLeft + textSize.X, high),
                              std::min(client.Bottom, client.Top + textTop + textSize.Y)};
    }
    return layout;
}

// Layers the fills: background first, then one highlight tint, then the bottom line and the
// optional divider, so the lines stay on top of the tint. Without an underlying canvas nothing is
// painted.
void Arborix::HeaderPainting::HeaderCellBackground(TGlimraDrawingCanvas& canvas, TColor background,
                                                   const TArborixRect& rect, bool hot, bool pressed,
                                                   bool rightDivider,
                                                   const TArborixTreeHost* host) {
    TGlimraCanvas* engine = canvas.Canvas();
    if (!engine)
        return;
    const float left = float(rect.Left), top = float(rect.Top);
    const float width = float(rect.Right) - left, height = float(rect.Bottom) - top;
    using Arborix::Painting::ColorToWebColor;
    engine->FillRect(left, top, width, height, ColorToWebColor(background, 255, host));
    // Pressed wins over hot when both are set, so the tint is applied once.
    if (hot || pressed)
        engine->FillRect(left, top, width, height,
                         ColorToWebColor(clHighlight, pressed ? 32 : 16, host));
    const TGlimraWebColor shadow = ColorToWebColor(clBtnShadow, 100, host);
    engine->FillRect(left, float(rect.Bottom) - 1, width, 1, shadow);
    // The divider is inset 4 px at top and bottom. Cells lower than 8 px would give a negative
    // height, which is raised to 0.
    if (rightDivider)
        engine->FillRect(float(rect.Right) - 1, top + 4, 1, std::max(0.0f, height - 8), shadow);
}

// Disabled beats hot when choosing the colour. The font colour set on the canvas is left there
// afterwards, so a caller that needs the old one must save it, as PaintGroupRow does.
void Arborix::HeaderPainting::HeaderCaption(TGlimraDrawingCanvas& canvas, const std::string& text,
                                            const TArborixRect& bounds, bool enabled, bool hot,
                                            const TGlimraTextStyle& style,
                                            const THeaderCaptionColors& colors,
                                            const TArborixTreeHost* host) {
    if (text.empty() || bounds.Right <= bounds.Left || bounds.Bottom <= bounds.Top)
        return;
    TColor color = !enabled ? clGrayText : hot ? colors.HotColor : colors.FontColor;
    // Checked after the choice, so that a hot or normal colour of clDefault falls back alike.
    if (color == clDefault)
        color = colors.DefaultFontColor;
    canvas.Font.Color = Arborix::Painting::ColorToWebColor(color, 255, host);
    canvas.TextRect(float(bounds.Left), float(bounds.Top), float(bounds.Right - bounds.Left),
                    float(bounds.Bottom - bounds.Top), text, style);
}

// Edges that merely touch do not count: 0 to 10 and 10 to 20 do not overlap.
static bool overlapsHorizontally(const TArborixRect& a, const TArborixRect& b) {
    return a.Left < b.Right && b.Left < a.Right;
}

// Whether the owner takes over single elements.
static bool advancedOwnerDraw(const THeaderPaintContext& context) {
    return context.Header.Options().Contains(hoOwnerDraw) && context.QueryElements &&
           context.AdvancedDraw;
}

// Gathers the cell's state, lets the owner claim elements or the whole cell, then lays out and
// paints the rest. The returned info describes what was decided; after a full owner draw it lacks
// the layout positions, as the function returns before computing them.
THeaderPaintInfo Arborix::HeaderPainting::PaintHeaderCell(THeaderPaintContext& context,
                                                          TArborixTreeColumn& column,
                                                          const TArborixRect& cellRect) {
    TArborixHeader& header = context.Header;
    TArborixTreeColumns& columns = header.Columns();
    const TArborixHeaderOptions options = header.Options();
    const TColumnIndex index = column.Index();
    const bool advanced = advancedOwnerDraw(context);
    // The two owner modes exclude each other; per-element drawing takes precedence over the
    // whole-cell callback.
    const bool ownerDraw = options.Contains(hoOwnerDraw) && context.OwnerDraw && !advanced;
    if (context.Font)
        Arborix::Painting::AssignFont(context.Canvas, *context.Font, context.Host);
    THeaderPaintInfo info;
    info.Canvas = &context.Canvas;
    info.Column = &column;
    info.Enabled = column.Options().Contains(coEnabled) && context.TreeEnabled;
    // Hot tracking is suppressed while any column is being dragged.
    info.Hot = info.Enabled && columns.HotColumn == index && options.Contains(hoHotTrack) &&
               context.DraggedColumn == NoColumn;
    info.Pressed = columns.PressedColumn == index && !columns.PressedOnCheckBox;
    // The dragged column shows no drop mark on itself.
    if (column.Options().Contains(coShowDropMark) && columns.DropColumn == index &&
        context.DraggedColumn != index)
        info.DropMarkSide = columns.DropOnLeft ? dmmLeft : dmmRight;
    // The divider is dropped only for the last visible column of an auto-resized header whose
    // style is not hsThickButtons.
    info.RightDivider = !(header.Style != hsThickButtons && options.Contains(hoAutoResize) &&
                          columns.GetNextVisibleColumn(index) < 0);
    const bool withImage =
        context.Images && column.ImageIndex >= 0 && column.ImageIndex < context.Images->Count();
    // A check box counts as an image and takes precedence over the column's own image, both here
    // and in the size and drawing below.
    info.ImageShown = options.Contains(hoShowImages) && (column.CheckBox || withImage);
    info.SortGlyphShown = options.Contains(hoShowSortGlyphs) && header.SortColumn() == index &&
                          header.SortDirection() != sdNone;
    info.CellRect = cellRect;
    THeaderPaintElements claimed;
    if (advanced) {
        // At this point info holds the state flags and the full cell rectangle, but no positions
        // yet. The owner's choice therefore cannot depend on the layout.
        context.QueryElements(info, claimed);
        column.GlyphShown = false;
    }
    if (ownerDraw && column.Style == vsOwnerDraw) {
        context.OwnerDraw(context.Canvas, column, info.CellRect, info.Hot, info.Pressed,
                          info.DropMarkSide);
        return info;
    }
    column.GlyphShown = false;

    if (claimed.Contains(hpeBackground))
        context.AdvancedDraw(info, {hpeBackground});
    else
        HeaderCellBackground(context.Canvas, header.Background, cellRect, info.Hot, info.Pressed,
                             info.RightDivider, context.Host);
    const TArborixPoint imageSize = column.CheckBox ? context.CheckBoxSize
                                    : withImage     ? header.ImageSize(*context.Images)
                                                    : TArborixPoint{0, 0};
    // From here on CellRect is the cell less 2 px on each side. The background and the owner-draw
    // callback above still get the full rectangle, so moving this line up would change what they
    // paint.
    info.CellRect = {cellRect.Left + 2, cellRect.Top + 2, cellRect.Right - 2, cellRect.Bottom - 2};
    const THeaderCellLayout layout =
        LayOutHeaderCell(context.Canvas, column, info.CellRect, info.ImageShown, imageSize,
                         info.SortGlyphShown, header.MainColumn() == index);
    info.ImageOrigin = layout.ImageOrigin;
    info.SortGlyphOrigin = layout.SortGlyphOrigin;
    info.CaptionRect = layout.CaptionArea;
    // Shifts the content by 1 px as pressed feedback. It must come before GlyphRect and
    // SortGlyphArea are derived, so they match what is drawn.
    if (info.Pressed) {
        info.CaptionRect = {info.CaptionRect.Left + 1, info.CaptionRect.Top + 1,
                            info.CaptionRect.Right + 1, info.CaptionRect.Bottom + 1};
        info.ImageOrigin = {info.ImageOrigin.X + 1, info.ImageOrigin.Y + 1};
        info.SortGlyphOrigin = {info.SortGlyphOrigin.X + 1, info.SortGlyphOrigin.Y + 1};
    }
    // The layout reserves 29 x 9 for the sort glyph; it is drawn 11 x 9.
    info.SortGlyphArea = {info.SortGlyphOrigin.X, info.SortGlyphOrigin.Y,
                          info.SortGlyphOrigin.X + 11, info.SortGlyphOrigin.Y + 9};
    const bool rtl = column.BiDiMode != bdLeftToRight;
    if (info.ImageShown) {
        column.GlyphRect = {info.ImageOrigin.X, info.ImageOrigin.Y,
                            info.ImageOrigin.X + imageSize.X, info.ImageOrigin.Y + imageSize.Y};
        const TArborixRect& glyph = column.GlyphRect;
        // The image is shown only if it fits between the cell's sides and stays clear of the sort
        // glyph; otherwise it is left out altogether, not cut. GlyphRect is set either way, so it
        // is meaningful only together with GlyphShown.
        bool shown = glyph.Left >= info.CellRect.Left && glyph.Right <= info.CellRect.Right;
        if (shown && info.SortGlyphShown)
            shown = rtl ? glyph.Left >= info.SortGlyphArea.Right
                        : info.SortGlyphArea.Left >= glyph.Right;
        column.GlyphShown = shown;
        // GlyphShown stays true when the owner claims the glyph; only the built-in drawing is
        // skipped.
        if (shown && !claimed.Contains(hpeHeaderGlyph)) {
            if (column.CheckBox)
                context.Renderer.DrawCheckGlyph(
                    context.Canvas, glyph,
                    Arborix::Decorations::CheckGlyphIndex(column.CheckType, column.CheckState,
                                                          info.Enabled, false));
            else if (context.ImageCache)
                context.ImageCache->DrawImage(
                    context.Canvas, context.Images, column.ImageIndex, glyph.Left, glyph.Top,
                    info.Enabled ? ieNormal : ieDisabled, TArborixSize{imageSize.X, imageSize.Y});
        }
    }
    TGlimraTextStyle style;
    const TAlignment alignment = column.CaptionAlignment();
    // Alignment and wrapping must follow the same rules as in LayOutHeaderCell, or the text would
    // not suit the area measured for it.
    Arborix::Painting::InitTextStyle(style, rtl ? mirrored(alignment) : alignment, rtl,
                                     column.Options().Contains(coWrapCaption));
    if (!claimed.Contains(hpeText))
        HeaderCaption(context.Canvas, column.Text(), info.CaptionRect, info.Enabled, info.Hot,
                      style, context.CaptionColors, context.Host);
    if (info.SortGlyphShown && !claimed.Contains(hpeSortGlyph))
        context.Renderer.DrawSortGlyph(context.Canvas, info.SortGlyphArea,
                                       header.SortDirection() == sdDescending);
    if (info.DropMarkSide != dmmNone && !claimed.Contains(hpeDropMark)) {
        // A 24 px square, 4 px in from the left edge or 28 px in from the right edge.
        const TArborixRect& cell = info.CellRect;
        // For a full cell from 0 to 100, the inner one runs from 2 to 98, so the mark starts at 6
        // on the left or at 70 on the right.
        const int32_t left = info.DropMarkSide == dmmLeft ? cell.Left + 4 : cell.Right - 28;
        const int32_t top = cell.Top + (cell.Bottom - cell.Top - 24) / 2;
        context.Renderer.DrawColumnDropMark(context.Canvas, {left, top, left + 24, top + 24},
                                            info.DropMarkSide == dmmLeft);
    }
    // All other claimed elements go to the owner in one call, after the built-in painting and thus
    // on top of it. The background is left out because it was handled first.
    const THeaderPaintElements late =
        claimed *
        THeaderPaintElements{hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText, hpeOverlay};
    if (!late.Empty())
        context.AdvancedDraw(info, late);
    return info;
}

// Draws one cell across each run of neighbouring visible columns with equal group text, in the
// upper half of the header. A group that reaches across the edge of the fixed area is drawn in
// both passes, and the caller's clipping shows the matching part of each.
void Arborix::HeaderPainting::PaintGroupRow(THeaderPaintContext& context, int32_t top,
                                            int32_t horizontalOffset, int32_t rtlOffset,
                                            bool fixedPass, const TArborixRect& paintedPart) {
    TArborixHeader& header = context.Header;
    TArborixTreeColumns& columns = header.Columns();
    if (!header.HasGroupText())
        return;
    const int32_t fixed = columns.FixedAreaWidth();
    const int32_t height = header.Height() / 2;
    TColumnIndex run = columns.GetFirstVisibleColumn();
    while (run >= 0) {
        const std::string& text = columns[run].GroupText;
        const int32_t groupLeft = columns[run].LeftOffset();
        TColumnIndex last = run;
        TColumnIndex next = columns.GetNextVisibleColumn(run);
        while (next >= 0 && columns[next].GroupText == text) {
            last = next;
            next = columns.GetNextVisibleColumn(next);
        }
        const int32_t groupRight = columns[last].LeftOffset() + columns[last].Width();
        // Moves on before any continue below; otherwise a skipped group would be visited forever.
        // The text reference still belongs to the first column of the run.
        run = next;
        if (text.empty() || (fixedPass && groupLeft >= fixed))
            continue;
        if (!fixedPass && groupRight <= fixed)
            continue;
        // A group starting in the fixed area keeps its left edge while its right edge scrolls,
        // though not past that area. With fixed 100, a group from 60 to 260 and offset 50 it spans
        // 60 to 210; at offset 200 it shrinks to 60 to 100. A group from 150 to 260 moves as a
        // whole, to 100 and 210 at offset 50.
        const int32_t right = std::max(fixed, groupRight - horizontalOffset);
        const int32_t left = groupLeft < fixed ? groupLeft : groupLeft - horizontalOffset;
        const TArborixRect cell{left + rtlOffset, top, right + rtlOffset, top + height};
        if (!overlapsHorizontally(cell, paintedPart))
            continue;
        HeaderCellBackground(context.Canvas, header.Background, cell, false, false, true,
                             context.Host);
        const TArborixRect captionRect{cell.Left + 4, cell.Top + 2, cell.Right - 4,
                                       cell.Bottom - 2};
        // The font is put back after each group, since bold and the caption colour would otherwise
        // carry over to what is painted next.
        const TGlimraDrawingFont font = context.Canvas.Font;
        context.Canvas.Font.Style |= 1; // bold
        TGlimraTextStyle style;
        Arborix::Painting::InitTextStyle(style, taCenter, false, false);
        HeaderCaption(context.Canvas, text, captionRect, context.TreeEnabled, false, style,
                      context.CaptionColors, context.Host);
        context.Canvas.Font = font;
    }
}

// Copies the source part of the header, in header coordinates, to the target point on the canvas.
// An empty source paints nothing.
void Arborix::HeaderPainting::PaintHeaderPart(THeaderPaintContext& context,
                                              const TArborixRect& source, TArborixPoint target,
                                              int32_t rtlOffset) {
    if (source.Right <= source.Left || source.Bottom <= source.Top)
        return;
    TArborixHeader& header = context.Header;
    TArborixTreeColumns& columns = header.Columns();
    TGlimraDrawingCanvas& canvas = context.Canvas;
    const TArborixRect targetRect{target.X, target.Y, target.X + source.Right - source.Left,
                                  target.Y + source.Bottom - source.Top};
    canvas.Save();
    // Restores the canvas on every way out, including an exception from a callback.
    struct Restore {
        TGlimraDrawingCanvas& canvas;
        ~Restore() { canvas.Restore(); }
    } restore{canvas};
    canvas.ClipRect(float(targetRect.Left), float(targetRect.Top),
                    float(targetRect.Right - targetRect.Left),
                    float(targetRect.Bottom - targetRect.Top));
    if (context.Font)
        Arborix::Painting::AssignFont(canvas, *context.Font, context.Host);
    // Position of the header's upper edge on the canvas; it lies above the target when the source
    // starts lower down, for example -5 for source top 5 and target 0.
    const int32_t top = target.Y - source.Top;
    THeaderPaintInfo background;
    background.Canvas = &canvas;
    // Covers the whole target width, so the space not taken by columns is painted too.
    background.CellRect = {targetRect.Left, top, targetRect.Right, top + header.Height()};
    THeaderPaintElements elements;
    if (advancedOwnerDraw(context))
        context.QueryElements(background, elements);
    if (elements.Contains(hpeBackground))
        context.AdvancedDraw(background, {hpeBackground});
    else
        HeaderCellBackground(canvas, header.Background, background.CellRect, false, false, false,
                             context.Host);
    const int32_t fixed = columns.FixedAreaWidth();
    // A part counts as the fixed pass only if it lies entirely within the fixed columns.
    const bool fixedPass = fixed > 0 && source.Right <= fixed;
    // The fixed pass scrolls a group's right end too, so both passes centre it alike.
    const int32_t scroll =
        fixedPass ? header.OwnerTree().HorizontalOffset() : source.Left - target.X;
    PaintGroupRow(context, top, scroll, rtlOffset, fixedPass, targetRect);
    const bool groups = header.HasGroupText();
    for (TColumnIndex index : columns.DisplayOrder()) {
        TArborixTreeColumn& column = columns[index];
        if (!column.Visible())
            continue;
        TArborixRect cell{target.X + column.LeftOffset() + rtlOffset - source.Left, top, 0,
                          top + header.Height()};
        cell.Right = cell.Left + column.Width();
        // Ends the loop at the first visible column beyond the target, which relies on
        // DisplayOrder running from left to right.
        if (cell.Left >= targetRect.Right)
            break;
        // With groups, column cells keep only the lower part. The halving matches PaintGroupRow,
        // so an odd height leaves no gap: at 41 the group row takes 20 and the cells 21.
        if (groups)
            cell.Top += header.Height() / 2;
        if (!overlapsHorizontally(cell, targetRect))
            continue;
        // Each cell gets its own clip, undone at the end of the iteration, so that neither long
        // content nor owner drawing spills into its neighbours.
        canvas.Save();
        struct RestoreCell {
            TGlimraDrawingCanvas& canvas;
            ~RestoreCell() { canvas.Restore(); }
        } restoreCell{canvas};
        canvas.ClipRect(float(cell.Left), float(cell.Top), float(cell.Right - cell.Left),
                        float(cell.Bottom - cell.Top));
        PaintHeaderCell(context, column, cell);
    }
}
