#pragma once
// The monochrome button glyphs: SVG resources painted with currentColor, rendered in the
// accent colour and in grey at seven sizes into two shared image lists. Buttons take their
// glyph by number; a changed accent or grey renders the lists again and updates them.

#include "Arborix.Colors.h"

#include <QIcon>
#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QToolBar;

// A list of images, each a multi-size icon of the same picture.
class TGlyphImageList {
public:
    explicit TGlyphImageList(std::string name) : Name(std::move(name)) {}
    int32_t Count() const { return int32_t(m_images.size()); }
    // A null icon outside the list.
    QIcon Image(int32_t index) const;
    void Add(const QIcon& image) { m_images.push_back(image); }
    void Clear() { m_images.clear(); }

    const std::string Name;
    int32_t Width = 16;
    int32_t Height = 16;
    std::vector<int32_t> Resolutions;

private:
    std::vector<QIcon> m_images;
};

namespace GUI::AccentGlyphs {

// 16, 20, 24, 28, 32, 40 and 48.
const std::vector<int32_t>& GlyphSizes();

// Replaces the glyph table (resource names by glyph number); the lists render again.
void SetGlyphNames(const std::vector<std::string>& names);
int32_t GlyphCount();
// Renders the lists unless they are valid for the current accent and grey.
void RefreshGlyphs();
// The accent glyphs followed by the grey ones; the grey ones alone.
TGlyphImageList& ilButtonGlyphs();
TGlyphImageList& ilDisabledGlyphs();
// How often the lists have been rendered.
int32_t RenderCount();

// Glyph N (accent, grey when disabled) on the button; N < 0 removes it.
void SetButtonGlyph(QAbstractButton* button, int32_t n);
// The toolbar's buttons take their pictures from the lists from now on: an action's
// "imageIndex" property picks ilButtonGlyphs for the normal picture and ilDisabledGlyphs for
// the disabled one; the toolbar follows later re-renders.
void AssignToToolBar(QToolBar* toolbar);
// The button's glyph number; -1 for none.
int32_t ButtonGlyph(const QAbstractButton* button);
// Glyph N on an action that shows as a button of its widgets (an edit's button); N < 0 removes
// it. The action follows later re-renders while a widget holds it.
void SetActionGlyph(QAction* action, int32_t n);
int32_t ActionGlyph(const QAction* action);

// The SVG text drawn stretched into a transparent square of each size; nothing when it does
// not load as an image or a bitmap cannot be drawn.
std::optional<std::vector<QImage>> RenderSvgText(const std::string& svg,
                                                 const std::vector<int32_t>& sizes);
// The resource with currentColor as Colour, at each size; nothing when the resource does not
// load as an image or a bitmap cannot be drawn.
std::optional<std::vector<QImage>> RenderSvgGlyph(const std::string& name,
                                                  const std::vector<int32_t>& sizes,
                                                  TColor colour);

} // namespace GUI::AccentGlyphs
