// Fonts and text of the Qt canvas, laid out by Glimra.Canvas.Qt.TextLayout.
#include "Glimra.Canvas.Qt.h"

#include <QPainter>

namespace TextLayout = Glimra::Canvas::Qt::TextLayout;

// Ties font handles to the fonts owned by m_fonts and passes text work to TextLayout. CreateFont
// makes the handle, fontRecord looks it up for each text call, and DeleteFont ends its use. An
// unknown handle measures 0, draws nothing here and breaks no lines, except that DrawTextRun hands
// it to the base class. Drawing also needs a current painter, while measuring and breaking do not.
const TGlimraD2DFont* TGlimraQtCanvas::fontRecord(uint64_t handle) const {
    const auto found = m_fonts.find(handle);
    return found == m_fonts.end() ? nullptr : found->second.get();
}

float TGlimraQtCanvas::MeasureText(const std::string& text, uint64_t handle) {
    const TGlimraD2DFont* found = fontRecord(handle);
    return found ? TextLayout::MeasureText(text, *found) : 0;
}

void TGlimraQtCanvas::DeleteFont(uint64_t handle) {
    m_fonts.erase(handle);
}

uint64_t TGlimraQtCanvas::CreateFont(const TGlimraFontDescription& description,
                                     TGlimraFontMetrics& metrics) {
    std::unique_ptr<TGlimraD2DFont> made = TextLayout::CreateFont(description, metrics);
    if (!made)
        return 0;
    // The font's address serves as the handle: unique while the font lives and never 0, which is
    // left to mean failure. After DeleteFont a new font may get the same address, so old handles
    // must not be kept.
    const auto handle = uint64_t(reinterpret_cast<uintptr_t>(made.get()));
    m_fonts.emplace(handle, std::move(made));
    return handle;
}

// On failure handle is null. On success it is Qt's font id plus 1, so that id 0 is not mistaken
// for null; RemoveFontData subtracts it again.
bool TGlimraQtCanvas::AddFontData(const void* data, int32_t size, void*& handle) {
    return TextLayout::AddFontData(data, size, handle);
}

void TGlimraQtCanvas::RemoveFontData(void* handle) {
    TextLayout::RemoveFontData(handle);
}

void TGlimraQtCanvas::DrawText(const std::string& text, uint64_t handle,
                               const TGlimraWebColor& color, float x, float y, float, float) {
    const TGlimraD2DFont* found = fontRecord(handle);
    if (m_painter && found && color.A != 0)
        TextLayout::DrawText(*m_painter, text, *found, ToColorF(color), x, y);
}

// Each line end is a byte offset into the UTF-8 text, counted from its start: "ab cd" broken after
// the space gives 3 and 5. Small-caps fonts and a negative or NaN width return false with an empty
// list.
bool TGlimraQtCanvas::BreakLines(const std::string& text, uint64_t handle, float maxWidth,
                                 bool rightToLeft, std::vector<int32_t>& lineEnds) {
    const TGlimraD2DFont* found = fontRecord(handle);
    if (!found) {
        lineEnds.clear();
        return false;
    }
    return TextLayout::GetLineEnds(text, *found, maxWidth, rightToLeft, lineEnds);
}

bool TGlimraQtCanvas::BreakMeasuredLines(const std::string& text, uint64_t handle,
                                         float maxWidth, bool rightToLeft,
                                         std::vector<int32_t>& lineEnds,
                                         std::vector<float>& lineWidths) {
    const TGlimraD2DFont* found = fontRecord(handle);
    // GetMeasuredLineEnds lays out left to right only. It also refuses small caps and text beyond
    // plain Latin, so callers must handle false for valid fonts too.
    if (!found || rightToLeft) {
        lineEnds.clear();
        lineWidths.clear();
        return false;
    }
    return TextLayout::GetMeasuredLineEnds(text, *found, maxWidth, lineEnds, lineWidths);
}

void TGlimraQtCanvas::DrawTextRun(const std::string& text, uint64_t handle,
                                  const TGlimraWebColor& color, float x, float y,
                                  bool rightToLeft) {
    const TGlimraD2DFont* found = fontRecord(handle);
    // TextLayout::DrawTextRun returns false for small caps without drawing, so the base class has
    // to take these runs.
    if (!found || found->SmallCaps) {
        TGlimraCanvas::DrawTextRun(text, handle, color, x, y, rightToLeft);
        return;
    }
    if (m_painter && color.A != 0)
        TextLayout::DrawTextRun(*m_painter, text, *found, ToColorF(color), x, y, rightToLeft);
}

void TGlimraQtCanvas::DrawTextOnBaseline(const std::string& text, uint64_t handle,
                                         const TGlimraFontMetrics& metrics,
                                         const TGlimraWebColor& color, float x, float baselineY) {
    const TGlimraD2DFont* found = fontRecord(handle);
    // The line is placed by the metrics passed in, not the font's own: baseline 100 with Ascent 12
    // puts the layout's top at 88.
    if (m_painter && found && color.A != 0)
        TextLayout::DrawTextOnBaseline(*m_painter, text, *found, metrics, ToColorF(color), x,
                                       baselineY);
}

bool TGlimraQtCanvas::StrokeText(const std::string& text, uint64_t handle,
                                 const TGlimraFontMetrics&, const TGlimraWebColor& color,
                                 float width, float x, float baselineY) {
    const TGlimraD2DFont* found = fontRecord(handle);
    // True only if an outline was stroked; a width of 0, empty text or text without outlines, such
    // as spaces, gives false.
    return m_painter && found &&
           TextLayout::StrokeText(*m_painter, text, *found, ToColorF(color), width, x, baselineY);
}

float TGlimraQtCanvas::PtToPx(float points) {
    return TextLayout::PtToPx(points);
}
