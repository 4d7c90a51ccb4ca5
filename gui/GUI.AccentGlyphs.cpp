/*
 * Renders SVG glyphs in the theme's accent and grey colours and puts them on buttons, actions and
 * toolbars. One shared state holds the names, the colours last used and two picture lists, which
 * RefreshGlyphs fills again only when names or colours have changed. The setters refresh first,
 * then store the glyph number or a mark as a dynamic property on the Qt object. A later refresh
 * finds those properties again and replaces the icons, so no list of users is kept. All of it
 * works with pixmaps and widgets and belongs on the GUI thread.
 */
#include "GUI.AccentGlyphs.h"

#include "GUI.DataMod.h"
#include "GUI.FormHtmlView.h"
#include "GUI.GlyphPaint.h"
#include "GUI.Platform.Qt.h"
#include "GUI.SharedStyle.h"
#include "Glimra.Bitmap.h"
#include "Glimra.Engine.Qt.h"
#include "Glimra.Engine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QPixmap>
#include <QToolBar>
#include <QVariant>

namespace {

// The dynamic property that keeps a button's glyph number across re-renders.
constexpr const char* kGlyphProperty = "accentGlyph";
// Marks a toolbar that takes its pictures from the lists; its actions carry imageIndex.
constexpr const char* kToolBarProperty = "accentGlyphToolBar";
constexpr const char* kImageIndexProperty = "imageIndex";

struct TGlyphState {
    std::vector<std::string> Names = TdmDefault::GlyphNames();
    bool Valid = false;
    TColor Accent = 0;
    TColor Grey = 0;
    int32_t Renders = 0;
    // Holds all accent pictures followed by all grey ones, twice the number of names; the list
    // below holds the grey ones alone.
    TGlyphImageList Buttons{"ilButtonGlyphs"};
    TGlyphImageList Disabled{"ilDisabledGlyphs"};
};

TGlyphState& state() {
    static TGlyphState s;
    return s;
}

QIcon toIcon(const std::vector<QImage>& images) {
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

// Glyph N's accent pictures as the normal mode, its grey ones as the disabled mode.
QIcon buttonIcon(int32_t n) {
    // With 10 names, glyph 3 takes its accent picture from index 3 and its grey one from 13. The
    // number must stay below the name count, since grey pictures start there.
    TGlyphState& s = state();
    const int32_t count = int32_t(s.Names.size());
    const QIcon normal = s.Buttons.Image(n);
    const QIcon grey = s.Buttons.Image(n + count);
    if (normal.isNull())
        return {};
    QIcon icon;
    for (int32_t size : GUI::AccentGlyphs::GlyphSizes()) {
        // The ratio of 1.0 asks for real pixels, so the size is not multiplied on a scaled screen.
        icon.addPixmap(normal.pixmap(QSize(size, size), 1.0), QIcon::Normal);
        if (!grey.isNull())
            icon.addPixmap(grey.pixmap(QSize(size, size), 1.0), QIcon::Disabled);
    }
    return icon;
}

// Gives -1 for a null object and for one that was never given a glyph.
int32_t glyphOf(const QObject* holder) {
    const QVariant value = holder ? holder->property(kGlyphProperty) : QVariant();
    return value.isValid() ? value.toInt() : -1;
}

void applyGlyph(QAbstractButton* button, int32_t n) {
    button->setIcon(n < 0 ? QIcon() : buttonIcon(n));
}

void applyToolBar(QToolBar* toolbar) {
    TGlyphState& s = state();
    for (QAction* action : toolbar->actions()) {
        // Actions without an image index, such as separators, keep the icon they have.
        const QVariant index = action->property(kImageIndexProperty);
        if (!index.isValid())
            continue;
        const int32_t i = index.toInt();
        const QIcon normal = s.Buttons.Image(i), grey = s.Disabled.Image(i);
        QIcon icon;
        for (int32_t size : GUI::AccentGlyphs::GlyphSizes()) {
            if (!normal.isNull())
                icon.addPixmap(normal.pixmap(QSize(size, size), 1.0), QIcon::Normal);
            if (!grey.isNull())
                icon.addPixmap(grey.pixmap(QSize(size, size), 1.0), QIcon::Disabled);
        }
        action->setIcon(icon);
    }
}

} // namespace

QIcon TGlyphImageList::Image(int32_t index) const {
    // An index out of range gives a null icon, which callers rely on after a failed render has
    // emptied the lists.
    return index >= 0 && index < Count() ? m_images[size_t(index)] : QIcon();
}

namespace GUI::AccentGlyphs {

const std::vector<int32_t>& GlyphSizes() {
    static const std::vector<int32_t> sizes = {16, 20, 24, 28, 32, 40, 48};
    return sizes;
}

void SetGlyphNames(const std::vector<std::string>& names) {
    // Nothing is drawn here. The picture lists still match the old names until the next
    // RefreshGlyphs, so call that before taking pictures.
    state().Names = names;
    state().Valid = false;
}

int32_t GlyphCount() {
    return int32_t(state().Names.size());
}

TGlyphImageList& ilButtonGlyphs() {
    return state().Buttons;
}

TGlyphImageList& ilDisabledGlyphs() {
    return state().Disabled;
}

int32_t RenderCount() {
    return state().Renders;
}

std::optional<std::vector<QImage>> RenderSvgText(const std::string& svg,
                                                 const std::vector<int32_t>& sizes) {
    // A canvas factory that is already installed is left in place.
    if (!Glimra::Engine::HasCanvasFactory())
        Glimra::Engine::InstallQtCanvas();
    TGlimraCanvas* canvas = Glimra::Engine::SharedCanvas();
    TGlimraImage* image = svg.empty() ? nullptr
                                      : canvas->CreateSvgImage(svg.data(), int32_t(svg.size()));
    if (!image)
        return std::nullopt;
    std::vector<QImage> images;
    for (int32_t size : sizes) {
        TGlimraBitmap bitmap(size, size, canvas);
        TGlimraDrawingCanvas* facade = bitmap.BeginDraw(TGlimraWebColor());
        if (!facade) {
            // The image must be freed on this early exit as well as at the end.
            canvas->FreeImage(image);
            return std::nullopt;
        }
        facade->DrawImage(image, 0, 0, float(size), float(size));
        bitmap.EndDraw();
        images.push_back(GUI::GlyphPaint::ToLclBitmap(bitmap));
    }
    canvas->FreeImage(image);
    return images;
}

std::optional<std::vector<QImage>> RenderSvgGlyph(const std::string& name,
                                                  const std::vector<int32_t>& sizes,
                                                  TColor colour) {
    std::string svg = GUI::SharedStyle::LoadResourceText(name);
    const std::string keyword = "currentColor";
    const std::string value = GUI::FormHtmlView::ColorToHtml(colour);
    // The search goes on behind the inserted value, so replaced text is not scanned again: a
    // 7-character value put in at 10 moves the next search to 17.
    for (size_t at = svg.find(keyword); at != std::string::npos;
         at = svg.find(keyword, at + value.size()))
        svg.replace(at, keyword.size(), value);
    return RenderSvgText(svg, sizes);
}

void RefreshGlyphs() {
    TGlyphState& s = state();
    const QPalette palette = QApplication::palette();
    const TColor accent = GUI::SharedStyle::ThemeColor(1, GUI::FormHtmlView::IsDarkTheme(palette));
    const TColor grey = GUI::Platform::Qt::ColorToRGB(clGrayText, palette);
    if (s.Valid && accent == s.Accent && grey == s.Grey)
        return;
    // Set before drawing, for two reasons. A failed render is not tried again on every call, only
    // after names or colours change. And setting an action's icon below can send an action event
    // to a TSpeedButton, which calls back into this function and must return at once.
    s.Valid = true;
    s.Accent = accent;
    s.Grey = grey;
    // Counts attempts, including those that fail.
    ++s.Renders;
    for (TGlyphImageList* list : {&s.Buttons, &s.Disabled}) {
        list->Clear();
        list->Width = list->Height = 16;
        list->Resolutions = GlyphSizes();
    }
    bool ok = true;
    // Two separate passes are needed: all accent pictures must be in the list before the first
    // grey one, or the offset used by buttonIcon is wrong.
    for (const std::string& name : s.Names) {
        auto images = RenderSvgGlyph(name, GlyphSizes(), accent);
        if (!images) {
            ok = false;
            break;
        }
        s.Buttons.Add(toIcon(*images));
    }
    for (size_t i = 0; ok && i < s.Names.size(); ++i) {
        auto images = RenderSvgGlyph(s.Names[i], GlyphSizes(), grey);
        if (!images) {
            ok = false;
            break;
        }
        const QIcon icon = toIcon(*images);
        s.Buttons.Add(icon);
        s.Disabled.Add(icon);
    }
    // One failed glyph empties both lists, because a partly filled list would give wrong pictures
    // for the remaining numbers.
    if (!ok) {
        s.Buttons.Clear();
        s.Disabled.Clear();
    }
    // Buttons given a glyph earlier show the new pictures.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            if (ButtonGlyph(button) >= 0)
                applyGlyph(button, ButtonGlyph(button));
        // Actions are reached through the widgets they were added to.
        for (QAction* action : widget->actions())
            if (ActionGlyph(action) >= 0)
                action->setIcon(buttonIcon(ActionGlyph(action)));
        if (auto* toolbar = qobject_cast<QToolBar*>(widget))
            if (toolbar->property(kToolBarProperty).toBool())
                applyToolBar(toolbar);
    }
}

void AssignToToolBar(QToolBar* toolbar) {
    // The refresh comes before the null check, so a call with nullptr still brings the lists up to
    // date.
    RefreshGlyphs();
    if (!toolbar)
        return;
    // The mark lets later refreshes update this toolbar without another call.
    toolbar->setProperty(kToolBarProperty, true);
    applyToolBar(toolbar);
}

void SetButtonGlyph(QAbstractButton* button, int32_t n) {
    RefreshGlyphs();
    if (!button)
        return;
    // Every negative number is stored as -1, which clears the icon now and makes later refreshes
    // pass over the button.
    const int32_t glyph = n < 0 ? -1 : n;
    button->setProperty(kGlyphProperty, glyph);
    applyGlyph(button, glyph);
}

int32_t ButtonGlyph(const QAbstractButton* button) {
    return glyphOf(button);
}

void SetActionGlyph(QAction* action, int32_t n) {
    RefreshGlyphs();
    if (!action)
        return;
    const int32_t glyph = n < 0 ? -1 : n;
    action->setProperty(kGlyphProperty, glyph);
    action->setIcon(glyph < 0 ? QIcon() : buttonIcon(glyph));
}

int32_t ActionGlyph(const QAction* action) {
    return glyphOf(action);
}

} // namespace GUI::AccentGlyphs
