/*
 * Converts the tree's colours, fonts and rectangles into facade values and keeps a cache of engine
 * images. Drawing an image links the cache to its list as a listener, looks the image up by key,
 * makes it when absent or outdated, then draws it scaled. A change in a linked list, or its end,
 * empties the whole cache.
 */
#include "Arborix.Painting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

TGlimraWebColor Arborix::Painting::ColorToWebColor(TColor color, uint8_t alpha,
                                                   const TArborixTreeHost* host) {
    TColor rgb = color;
    if (IsSystemColor(color) && host)
        rgb = host->SystemColor(color).value_or(color);
    // Red sits in the lowest byte: 0x336699 gives R 0x99, G 0x66, B 0x33.
    return TGlimraWebColor::Create(uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF),
                                   uint8_t((rgb >> 16) & 0xFF), alpha);
}

void Arborix::Painting::FillRect(TGlimraDrawingCanvas& canvas, const TArborixRect& rect) {
    if (TGlimraCanvas* engine = canvas.Canvas())
        engine->FillRect(float(rect.Left), float(rect.Top), float(rect.Right) - float(rect.Left),
                         float(rect.Bottom) - float(rect.Top), canvas.Brush.Color);
}

void Arborix::Painting::FrameRect(TGlimraDrawingCanvas& canvas, const TArborixRect& rect,
                                  TGlimraWebColor color, bool dotted) {
    // SetStrokeOnly alters the facade's state, so pen and brush are saved here and put back at the
    // end.
    const TGlimraPen pen = canvas.Pen;
    const TGlimraBrush brush = canvas.Brush;
    canvas.SetStrokeOnly(color, 1.0f, dotted ? 2 : 0);
    const float width = float(rect.Right) - float(rect.Left);
    const float height = float(rect.Bottom) - float(rect.Top);
    // A rectangle from 0 to 10 starts at 0.5 with width 9 and ends at 9.5, the centre of its last
    // pixel. Empty rectangles are held at 0.
    canvas.Rectangle(float(rect.Left) + 0.5f, float(rect.Top) + 0.5f, std::max(0.0f, width - 1),
                     std::max(0.0f, height - 1));
    canvas.Pen = pen;
    canvas.Brush = brush;
}

void Arborix::Painting::InitTextStyle(TGlimraTextStyle& style, uint8_t alignment, bool rightToLeft,
                                      bool wordWrap) {
    Glimra::DrawingCanvas::DefaultTextStyle(style);
    style.HorzAlign = alignment <= 2 ? alignment : 0;
    style.RightToLeft = rightToLeft;
    style.WordWrap = wordWrap;
    style.EndEllipsis = true;
    style.VertAlign = 5;
}

void Arborix::Painting::AssignFont(TGlimraDrawingCanvas& canvas, const TArborixFont& font,
                                   const TArborixTreeHost* host) {
    std::string family = font.Name;
    if (family.empty() || family == "default" || family == "default GUI font")
        family = host ? host->SystemFontFace() : "sans-serif";
    // 9 points at 96 pixels per inch give 12 pixels. The sign of Size and Height is dropped.
    float size = float(std::abs(font.Size)) * float(font.PixelsPerInch) / 72.0f;
    if (size == 0)
        size = float(std::abs(font.Height));
    if (size == 0)
        size = float(host ? host->SystemFontPixelSize() : 13);
    const TColor color = font.Color == clDefault ? clWindowText : font.Color;
    canvas.SetFont(family.c_str(), size, false, ColorToWebColor(color, 255, host));
    // The bits are 1 bold, 2 italic, 4 underline and 8 strikeout; AssignFontBack reads the same
    // ones.
    canvas.Font.Style = uint8_t(
        (font.Style.Contains(fsBold) ? 1 : 0) | (font.Style.Contains(fsItalic) ? 2 : 0) |
        (font.Style.Contains(fsUnderline) ? 4 : 0) | (font.Style.Contains(fsStrikeOut) ? 8 : 0));
}

void Arborix::Painting::AssignFontBack(TArborixFont& font, const TGlimraDrawingCanvas& canvas) {
    font.Name = canvas.Font.Family;
    // Size 0 makes AssignFont fall back to Height, so a 12 pixel font returns as -12 and is read
    // as 12 again.
    font.Size = 0;
    font.Height = -int32_t(std::lround(canvas.Font.Size));
    font.Style = {};
    const uint8_t style = canvas.Font.Style;
    if (style & 1)
        font.Style.Include(fsBold);
    if (style & 2)
        font.Style.Include(fsItalic);
    if (style & 4)
        font.Style.Include(fsUnderline);
    if (style & 8)
        font.Style.Include(fsStrikeOut);
    const TGlimraWebColor& c = canvas.Font.Color;
    font.Color = TColor(c.R) | TColor(c.G) << 8 | TColor(c.B) << 16;
}

// Image cache ---------------------------------------------------------------------------------

TTreeImageCache::~TTreeImageCache() {
    // Images go back to the canvas first; then the cache leaves each list, so none calls a
    // destroyed listener.
    Clear();
    for (TArborixImageList* list : m_links)
        list->RemoveListener(this);
}

void TTreeImageCache::Clear() {
    for (auto& [key, entry] : m_entries)
        if (m_canvas && entry.Image)
            m_canvas->FreeImage(entry.Image);
    m_entries.clear();
}

void TTreeImageCache::ImageListChanged(TArborixImageList&) {
    Clear();
}

// The link is dropped so the destructor won't touch the dead list. Clearing matters too: keys
// contain the list's address, which a new list may reuse.
void TTreeImageCache::ImageListFreed(TArborixImageList& list) {
    Clear();
    m_links.erase(&list);
}

void TTreeImageCache::DrawImage(TGlimraDrawingCanvas& canvas, TArborixImageList* list,
                                int32_t imageIndex, int32_t x, int32_t y,
                                TArborixImageEffect effect, TArborixSize size) {
    if (!list || !m_canvas || imageIndex < 0 || imageIndex >= list->Count())
        return;
    // Registers only on the first draw from this list.
    if (m_links.insert(list).second)
        list->AddListener(this);
    // Room for 16 hex digits and the terminating zero.
    char identity[17];
    std::snprintf(identity, sizeof identity, "%016llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(list)));
    const std::string width = std::to_string(list->Width());
    if (size.Width <= 0 || size.Height <= 0)
        size = {list->Width(), list->Height()};
    // Every list has one resolution; the canvas scales it to the drawn size.
    const std::string key = std::string(identity) + ":" + width + ":" + width + ":" +
                            std::to_string(imageIndex) + ":" + std::to_string(int(effect)) + ":0";
    const std::vector<uint8_t>& raw = *list->RawImage(imageIndex);
    auto found = m_entries.find(key);
    // Edits through RawImageForEdit are not reported, so the stored bytes are compared on every
    // draw and a stale image is remade.
    if (found != m_entries.end() && found->second.Bytes != raw) {
        m_canvas->FreeImage(found->second.Image);
        m_entries.erase(found);
        found = m_entries.end();
    }
    if (found == m_entries.end()) {
        const std::vector<uint8_t> pixels = list->ImageWithEffect(imageIndex, effect);
        TGlimraImage* image = m_canvas->CreateImageFromPixels(list->Width(), list->Height(),
                                                              pixels.data(), list->Width() * 4);
        // Thrown before the entry is added, so no null image enters the cache.
        if (!image)
            throw EArborixImageListError("The canvas could not make image " +
                                         std::to_string(imageIndex) + " of " + width + " x " +
                                         std::to_string(list->Height()));
        // Keeps the raw bytes, not the effect's result, because the comparison above is made
        // against the raw image.
        found = m_entries.emplace(key, Entry{image, raw}).first;
    }
    canvas.DrawImage(found->second.Image, float(x), float(y), float(size.Width),
                     float(size.Height));
}
