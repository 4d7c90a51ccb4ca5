#pragma once
// Between the tree's colour, alignment and rectangle values and the drawing facade: colour and
// text-style adaptors and the two rectangle routines of the paint cycle.

#include "Arborix.Colors.h"
#include "Arborix.Host.h"
#include "Arborix.ImageList.h"
#include "Arborix.Types.h"
#include "Glimra.DrawingCanvas.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

enum TArborixFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TArborixFontStyles = TArborixSet<TArborixFontStyle, uint8_t>;

// A control font as the tree keeps it: Size in points (0 = the platform default), Height in
// pixels (negative = character height) used when Size is 0.
struct TArborixFont {
    std::string Name = "default";
    int32_t Size = 0;
    int32_t Height = 0;
    TArborixFontStyles Style;
    TColor Color = clDefault;
    int32_t PixelsPerInch = 96;
    friend bool operator==(const TArborixFont&, const TArborixFont&) = default;
};

// Images of image lists turned into engine images once per list, size, index and effect.
class TTreeImageCache : public TArborixImageListListener {
public:
    // Images are made on Canvas (not owned), which must outlive the cache.
    explicit TTreeImageCache(TGlimraCanvas* canvas) : m_canvas(canvas) {}
    ~TTreeImageCache() override;
    TTreeImageCache(const TTreeImageCache&) = delete;
    TTreeImageCache& operator=(const TTreeImageCache&) = delete;

    // Releases every cached image.
    void Clear();
    // Draws image ImageIndex of List at (X, Y) in Size (an empty size: the list's own); nothing
    // for a nil list or an index out of range. Throws EArborixImageListError when the canvas
    // cannot make the image.
    void DrawImage(TGlimraDrawingCanvas& canvas, TArborixImageList* list, int32_t imageIndex,
                   int32_t x, int32_t y, TArborixImageEffect effect, TArborixSize size = {});
    size_t EntryCount() const { return m_entries.size(); }

    void ImageListChanged(TArborixImageList& list) override;
    void ImageListFreed(TArborixImageList& list) override;

private:
    struct Entry {
        TGlimraImage* Image = nullptr;
        std::vector<uint8_t> Bytes; // the source image when it was made
    };
    TGlimraCanvas* m_canvas;
    std::map<std::string, Entry> m_entries;
    std::set<TArborixImageList*> m_links;
};

namespace Arborix::Painting {

// The facade font from a control font: "default" and "default GUI font" become the host's
// system font face; the size in pixels is |Size| x ppi / 72, or |Height| for size 0, or the
// host's default height when both are 0.
void AssignFont(TGlimraDrawingCanvas& canvas, const TArborixFont& font,
                const TArborixTreeHost* host);
// The reverse: name, Height = -round(size), style and RGB colour from the facade font.
void AssignFontBack(TArborixFont& font, const TGlimraDrawingCanvas& canvas);

// System colours through the host's palette (light or dark, at the time of the call); an
// unknown one, or any colour without a host, reads as RGB in its low three bytes.
TGlimraWebColor ColorToWebColor(TColor color, uint8_t alpha, const TArborixTreeHost* host);
// Fills with the facade's brush colour straight on the engine canvas, whatever the brush style.
void FillRect(TGlimraDrawingCanvas& canvas, const TArborixRect& rect);
// A one-pixel frame through the pixel centres inside the rectangle; pen and brush are kept.
void FrameRect(TGlimraDrawingCanvas& canvas, const TArborixRect& rect, TGlimraWebColor color,
               bool dotted);
// The facade defaults, then alignment (0 left, 1 right, 2 centre; others left), reading
// direction and word wrap, with end ellipsis on and centred vertically.
void InitTextStyle(TGlimraTextStyle& style, uint8_t alignment, bool rightToLeft, bool wordWrap);

} // namespace Arborix::Painting
