// Images and text runs of the canvas renderer: one cache of canvas images per renderer, keyed
// so that long data: URIs are not held twice, and one canvas font for the current face.
#include "Glimra.SvgRenderer.Canvas.h"

#include "Glimra.DataUri.h"
#include "Glimra.Utf8.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Looks the key up before loading, and a hit returns the same pointer again. The cache keeps
// ownership: callers must not free the image, and the pointer is good only until freeImageCache
// runs.
TGlimraImage* TGlimraSvgCanvasRenderer::GetImage(const std::string& href) {
    if (!m_canvas || href.empty())
        return nullptr;
    const std::string key = Glimra::SvgRenderer::SvgImageCacheKey(href);
    if (!m_imageCache)
        m_imageCache = std::make_unique<std::unordered_map<std::string, TGlimraImage*>>();
    if (auto found = m_imageCache->find(key); found != m_imageCache->end())
        return found->second;
    TGlimraImage* image = nullptr;
    if (!href.starts_with("data:")) {
        image = m_canvas->LoadImage(href);
    } else {
        std::unique_ptr<TMemoryStream> stream;
        if (!Glimra::DataUri::DataUriToStream(href, stream) || !stream)
            return nullptr;
        const auto* bytes = reinterpret_cast<const uint8_t*>(stream->Data.data());
        // The length travels as int32_t, so a buffer above INT32_MAX bytes would wrap without this
        // cap. It affects only the SVG branch; the bitmap branch reads the whole stream.
        const auto size = int32_t(std::min<size_t>(stream->Data.size(), INT32_MAX));
        if (Glimra::SvgRenderer::IsSvgStream(bytes, size)) {
            image = m_canvas->CreateSvgImage(bytes, size);
        } else {
            // The bitmap is read through the stream, so reading has to start at byte 0 wherever
            // decoding left the position.
            stream->SetPosition(0);
            image = m_canvas->CreateImageFromStream(stream.get());
        }
    }
    // Storing only real images lets a hit be returned unchecked and keeps nullptr away from
    // FreeImage.
    if (image)
        (*m_imageCache)[key] = image;
    return image;
}

void TGlimraSvgCanvasRenderer::DrawImage(const std::string& href, float x, float y, float w,
                                         float h) {
    if (TGlimraImage* image = GetImage(href))
        m_canvas->DrawImage(image, x, y, w, h);
}

// Images go back to the canvas that made them, so that canvas must still exist. Dropping the map
// makes the next GetImage start a new one instead of finding freed pointers.
void TGlimraSvgCanvasRenderer::freeImageCache() {
    if (m_imageCache && m_canvas)
        for (const auto& [key, image] : *m_imageCache)
            m_canvas->FreeImage(image);
    m_imageCache.reset();
}

// Releases the images only; the font stays until EnsureFont replaces it or the destructor frees
// it.
void TGlimraSvgCanvasRenderer::ReleaseResources() {
    freeImageCache();
}

// Leaves m_font at 0 without a canvas or when creation fails, which MeasureText and PaintTextRun
// test. m_fontSize stays the size the font was made with, so small steps cannot drift: after 16, a
// request for 16.008 reuses the font and 16.016 makes a new one.
void TGlimraSvgCanvasRenderer::EnsureFont(const TGlimraSvgState& state) {
    if (!m_canvas)
        return;
    if (m_font && m_fontFamily == state.FontFamily &&
        std::abs(m_fontSize - state.FontSize) <= 0.01f && m_fontWeight == state.FontWeight &&
        m_fontItalic == state.Italic)
        return;
    if (m_font)
        m_canvas->FreeFont(m_font);
    m_font = 0;
    TGlimraFontDescription description;
    description.Family = state.FontFamily;
    description.Size = state.FontSize;
    description.Weight = state.FontWeight;
    description.Style = state.Italic ? 1 : 0;
    m_fontMetrics = {};
    m_font = m_canvas->CreateFont(description, m_fontMetrics);
    // The key is stored even if CreateFont gave 0; the m_font test above still makes the next call
    // try again.
    m_fontFamily = state.FontFamily;
    m_fontSize = state.FontSize;
    m_fontWeight = state.FontWeight;
    m_fontItalic = state.Italic;
}

// Spacing counts only between code points: three of them with a plain width of 30 and a spacing of
// 2 measure 30 + 2 * 2 = 34. Empty text and a single code point get none.
float TGlimraSvgCanvasRenderer::MeasureText(const std::string& text, const TGlimraSvgState& state) {
    EnsureFont(state);
    if (!m_font)
        return 0;
    const float width = m_canvas->TextWidth(text, m_font);
    if (state.LetterSpacing == 0)
        return width;
    int32_t count = 0;
    // Positions of the decoder are 1-based.
    for (size_t position = 1; position <= text.size(); ++count) {
        const size_t start = position;
        Glimra::Utf8::DecodeCodePoint(text, position);
        // Forces at least one byte of progress, so a sequence the decoder does not move past
        // cannot loop forever.
        if (position <= start)
            position = start + 1;
    }
    return count >= 2 ? width + float(count - 1) * state.LetterSpacing : width;
}

// Transparent stands for an unresolved reference and for a gradient without stops; PaintTextRun
// takes its zero alpha as a sign to keep the plain fill colour.
TGlimraWebColor TGlimraSvgCanvasRenderer::gradientFirstColor(const std::string& reference) {
    const TGlimraSvgGradient* g = ResolveGradient(reference);
    if (!g || g->Stops.empty())
        return TGlimraWebColor::Transparent();
    return g->Stops.front().Color;
}

// Uses m_canvas and m_font unchecked, so the caller must have a font. The later call lies on top,
// and strokeFirst matters only when both paints are on.
void TGlimraSvgCanvasRenderer::fillStrokeText(const std::string& text, float x, float y, bool fill,
                                              bool stroke, TGlimraWebColor fillColor,
                                              TGlimraWebColor strokeColor, float width,
                                              bool strokeFirst) {
    TGlimraCanvas& canvas = *m_canvas;
    if (fill && stroke && strokeFirst) {
        canvas.StrokeText(text, m_font, m_fontMetrics, strokeColor, width, x, y);
        canvas.DrawTextOnBaseline(text, m_font, m_fontMetrics, fillColor, x, y);
        return;
    }
    if (fill)
        canvas.DrawTextOnBaseline(text, m_font, m_fontMetrics, fillColor, x, y);
    if (stroke)
        canvas.StrokeText(text, m_font, m_fontMetrics, strokeColor, width, x, y);
}

void TGlimraSvgCanvasRenderer::PaintTextRun(const std::string& text, float x, float y,
                                            const TGlimraSvgState& state) {
    EnsureFont(state);
    if (!m_font)
        return;
    const TGlimraFontMetrics& metrics = m_fontMetrics;
    // Shifts y to the baseline the glyphs are drawn on. With y 100, an ascent of 12 and a line
    // height of 20, case 6 gives 112 and case 3 gives 100 + 12 - 10 = 102.
    switch (state.DominantBaseline) {
    case 1:
        y += 0.8f * metrics.Ascent;
        break;
    case 2:
        y += 0.5f * metrics.XHeight;
        break;
    case 3:
        y += metrics.Ascent - 0.5f * metrics.LineHeight;
        break;
    case 4:
        y += 0.5f * metrics.Ascent;
        break;
    case 5:
    case 7:
        y -= metrics.Descent;
        break;
    case 6:
        y += metrics.Ascent;
        break;
    default:
        break;
    }
    // A stroke of zero width counts as none. If there is no fill either, the return below skips
    // the decoration lines too.
    const bool fill = state.HasFill;
    const bool stroke = state.HasStroke && state.StrokeWidth > 0;
    if (!fill && !stroke)
        return;
    TGlimraWebColor fillColor = state.FillColor;
    // A gradient fill is reduced to one colour for the whole run, that of its first stop.
    if (!state.FillUrl.empty()) {
        const TGlimraWebColor first = gradientFirstColor(state.FillUrl);
        if (first.A != 0)
            fillColor = first;
    }
    fillColor = Glimra::SvgRenderer::ApplyOpacity(fillColor, state.FillOpacity, state.CurrentColor);
    const TGlimraWebColor strokeColor = Glimra::SvgRenderer::ApplyOpacity(
        state.StrokeColor, state.StrokeOpacity, state.CurrentColor);
    const float spacing = state.LetterSpacing;
    float runWidth = 0;
    if (spacing != 0) {
        float advance = 0;
        for (size_t position = 1; position <= text.size();) {
            const size_t start = position;
            Glimra::Utf8::DecodeCodePoint(text, position);
            if (position <= start)
                position = start + 1;
            // Positions are 1-based and substr is 0-based: a two-byte character at start 1 ends
            // with position 3 and gives substr(0, 2).
            const std::string codePoint = text.substr(start - 1, position - start);
            fillStrokeText(codePoint, x + advance, y, fill, stroke, fillColor, strokeColor,
                           state.StrokeWidth, state.StrokeFirst);
            advance += m_canvas->TextWidth(codePoint, m_font) + spacing;
        }
        // Takes off the spacing added after the last code point: three of width 10 with spacing 2
        // advance 36, and the decoration is 34 long.
        runWidth = advance > 0 ? advance - spacing : 0;
    } else {
        fillStrokeText(text, x, y, fill, stroke, fillColor, strokeColor, state.StrokeWidth,
                       state.StrokeFirst);
        runWidth = m_canvas->TextWidth(text, m_font);
    }
    if (state.TextDecoration == 0)
        return;
    const TGlimraWebColor lineColor = fill ? fillColor : strokeColor;
    const float thickness = 0.05f * state.FontSize;
    const auto line = [&](float at) {
        m_canvas->DrawDecorationLine(x, at, x + runWidth, at, lineColor, thickness, 0);
    };
    // The bits are independent, so a value of 3 draws two lines. At font size 20 this one lies 3
    // units below the baseline and is 1 thick.
    if (state.TextDecoration & 1)
        line(y + 0.15f * state.FontSize);
    if (state.TextDecoration & 2)
        line(y - metrics.Ascent);
    if (state.TextDecoration & 4)
        line(y - 0.5f * metrics.XHeight);
}
