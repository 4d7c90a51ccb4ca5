/*
 * Loads HTML or a bare SVG, lays it out, paints it through the canvas, and manages scrolling, the
 * scroll bar, fragment links and animations. Loading goes through Reload, which drops the old
 * content and marks layout as pending; the next Paint performs that layout before drawing. Host
 * callbacks supply size, scale and repaints, while offsets and content heights are kept in
 * unscaled document units. Handlers may load something else at many points, so a busy counter
 * delays freeing replaced content and a generation number makes an overtaken load give up.
 * Animations share one single-shot timer, armed for the earliest cursor that is due.
 */
#include "Glimra.HtmlViewCore.h"

#include "Glimra.AnimatedImage.h"
#include "Glimra.Borders.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.RenderItem.h"
#include "Glimra.SvgRenderer.Canvas.h"
#include "Glimra.Url.h"

#include <QGuiApplication>
#include <QPalette>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

using Glimra::AnimatedImage::NowMs;

namespace {

int32_t roundInt(float v) {
    return int32_t(std::nearbyint(v));
}

// Goes through QString so that letters beyond ASCII are mapped as well, for example é to É. The
// result may differ in byte length from the input.
std::string mapCase(std::string_view text, bool upper) {
    const QString source = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return (upper ? source.toUpper() : source.toLower()).toStdString();
}

// The desktop's window colour (the base of its editable areas); none without a GUI application.
std::optional<TGlimraWebColor> desktopWindowColor() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    const QColor color = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    return TGlimraWebColor::Create(uint8_t(color.red()), uint8_t(color.green()),
                                   uint8_t(color.blue()), 255);
}

} // namespace

const std::string& Glimra::HtmlViewCore::UserAgentCss() {
    // The view's sheet is the engine's built-in one, rule for rule.
    static const std::string text(Glimra::Document::MasterCss());
    return text;
}

// Guards nest: an event handler that calls back into the core only raises the count, and parked
// content is freed when the outermost guard ends.
TGlimraHtmlViewCore::TBusy::TBusy(TGlimraHtmlViewCore& core) : m_core(core) {
    ++m_core.m_busy;
}

TGlimraHtmlViewCore::TBusy::~TBusy() {
    if (--m_core.m_busy > 0 ||
        (m_core.m_deferredDocuments.empty() && m_core.m_deferredSvgs.empty()))
        return;
    // Moved out first: freeing a document may call back into the core.
    auto documents = std::move(m_core.m_deferredDocuments);
    auto svgs = std::move(m_core.m_deferredSvgs);
    documents.clear();
    svgs.clear();
    m_core.m_container->ReleaseAnimations(false);
}

TGlimraHtmlViewCore::TGlimraHtmlViewCore(TGlimraCanvas* canvas)
    : m_container(std::make_unique<TGlimraNativeContainer>(canvas)), m_canvas(canvas) {
    // Twenty ticks a second for auto-scrolling and fading. The animation timer is single-shot
    // because reschedule picks a new delay after each tick.
    m_autoScrollTimer.setInterval(50);
    m_fadeTimer.setInterval(50);
    m_animationTimer.setInterval(15);
    m_animationTimer.setSingleShot(true);
    QObject::connect(&m_autoScrollTimer, &QTimer::timeout, [this] { AutoScrollTick(); });
    QObject::connect(&m_fadeTimer, &QTimer::timeout, [this] { FadeTick(); });
    QObject::connect(&m_animationTimer, &QTimer::timeout, [this] { AnimationTick(); });
    m_scrollbar.OnChange = [this] { repaint(); };
    installHooks();
}

// The order matters. Timers stop first; the contents go while the container they were created
// with, its hooks and m_cursors still exist, since freeing a document may call back. Only then are
// the hooks cut and the cursors and container destroyed.
TGlimraHtmlViewCore::~TGlimraHtmlViewCore() {
    m_autoScrollTimer.stop();
    m_fadeTimer.stop();
    m_animationTimer.stop();
    m_svg.reset();
    m_document.reset();
    m_deferredDocuments.clear();
    m_deferredSvgs.clear();
    TGlimraNativeContainer& c = *m_container;
    c.OnAnchorClickEvent = nullptr;
    c.OnElementClickEvent = nullptr;
    c.OnFetchUrl = nullptr;
    c.OnStartImageAnimation = nullptr;
    c.OnStartSvgAnimation = nullptr;
    c.OnStopAnimation = nullptr;
    c.OnAnimationInUse = nullptr;
    m_svgCursor = nullptr;
    m_cursors.clear();
    m_container.reset();
}

void TGlimraHtmlViewCore::installHooks() {
    TGlimraNativeContainer& c = *m_container;
    c.MapCase = mapCase;
    c.WindowColor = desktopWindowColor();
    c.OnAnchorClickEvent = [this](TGlimraNativeContainer*, TGlimraElement* element,
                                  const std::string& url) { anchorActivated(element, url); };
    // Owner and the handler are read when the click happens, not when the hook is installed, so
    // both may be set later. Without a handler the click counts as not handled.
    c.OnElementClickEvent = [this](TGlimraNativeContainer*, TGlimraElement* element) {
        return OnElementClick ? OnElementClick(Owner, element) : false;
    };
    c.OnFetchUrl = [this](TGlimraNativeContainer*, const std::string& url, TStream& stream,
                          bool& success) {
        if (OnFetchUrl)
            OnFetchUrl(Owner, url, stream, success);
    };
    c.OnStartImageAnimation = [this](TGlimraNativeContainer*, TGlimraElement* element,
                                     const TGlimraAnimatedImage* image) {
        auto cursor = std::make_unique<TGlimraAnimationCursor>(image, element, NowMs());
        // The address is taken in a statement of its own: beside std::move(cursor) in one argument
        // list it could be read after the move and be null. It identifies the cursor until
        // stopAnimation gets it back.
        void* handle = cursor.get();
        return registerCursor(std::move(cursor), handle, element, image);
    };
    c.OnStartSvgAnimation = [this](TGlimraNativeContainer*, TGlimraElement* element,
                                   std::unique_ptr<TGlimraSvgAnimTimeline> timeline) {
        auto cursor =
            std::make_unique<TGlimraTimedAnimationCursor>(element, NowMs(), std::move(timeline));
        void* handle = cursor.get();
        return registerCursor(std::move(cursor), handle, element, nullptr);
    };
    c.OnStopAnimation = [this](TGlimraNativeContainer*, TGlimraAnimationHandle handle) {
        stopAnimation(handle);
    };
    // Entries for SVG animations carry a null Image and so never match a real image.
    c.OnAnimationInUse = [this](const TGlimraAnimatedImage* image) {
        return std::any_of(m_cursors.begin(), m_cursors.end(),
                           [image](const TCursorEntry& e) { return e.Image == image; });
    };
}

// --- loading ---

void TGlimraHtmlViewCore::SetLines(const std::vector<std::string>& lines) {
    m_lines = lines;
    Reload();
}

// Unlike SetBaseUrl and SetUserCss, this reloads even for identical arguments, and it drops the
// cached style sheets first. The whole source is stored as one entry of m_lines, whatever line
// breaks it contains.
void TGlimraHtmlViewCore::SetHtml(const std::string& html, const std::string& baseUrl) {
    m_baseUrl = baseUrl;
    m_container->SetBaseUrl(baseUrl);
    m_container->ClearCssCache();
    m_lines = {html};
    Reload();
}

void TGlimraHtmlViewCore::SetBaseUrl(const std::string& url) {
    if (url == m_baseUrl)
        return;
    m_baseUrl = url;
    m_container->SetBaseUrl(url);
    Reload();
}

void TGlimraHtmlViewCore::SetUserCss(const std::string& css) {
    if (css == m_userCss)
        return;
    m_userCss = css;
    Reload();
}

// Leaves the view with neither document nor SVG. With m_busy at 0 both are freed at once;
// otherwise they are parked until the last TBusy ends, because a caller further up the stack may
// still be working inside them.
void TGlimraHtmlViewCore::releaseContent() {
    if (m_svgCursor) {
        stopAnimation(m_svgCursor);
        m_svgCursor = nullptr;
    }
    if (m_document) {
        // Cursors of elements that go with the document must not outlive them.
        TGlimraDocument* old = m_document.get();
        std::erase_if(m_cursors, [old](const TCursorEntry& e) {
            return e.Element && e.Element->Document() == old;
        });
        // A parked document lives on for a while; without this, a late change in it would mark the
        // new content for layout.
        m_document->OnChange = nullptr;
    }
    if (m_busy == 0) {
        m_document.reset();
        m_svg.reset();
    } else {
        if (m_document)
            m_deferredDocuments.push_back(std::move(m_document));
        if (m_svg)
            m_deferredSvgs.push_back(std::move(m_svg));
    }
    if (m_cursors.empty())
        m_animationTimer.stop();
    m_container->PurgeImageCache();
}

void TGlimraHtmlViewCore::Reload() {
    // Each load takes a new number. If a handler starts another load, say number 6 during number
    // 5, the outer call sees the difference at its next check and returns, leaving the newer
    // content in place.
    const int32_t generation = ++m_generation;
    releaseContent();
    // The event is raised only if there was something to reset, so loading into an empty view
    // stays silent.
    if (m_scrollY != 0 || m_contentHeight != 0) {
        m_scrollY = 0;
        m_contentHeight = 0;
        fire(OnScrollChanged);
    }
    m_needsLayout = true;
    stopAutoScroll();
    m_selecting = m_wordSelection = m_draggingThumb = false;
    if (m_lines.empty() || !m_canvas) {
        repaint();
        return;
    }
    std::string text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i)
            text += '\n';
        text += m_lines[i];
    }
    // Checked after the old content is gone, so the exception leaves an empty view and not the
    // previous page.
    if (Glimra::Types::IsBinaryContent(text)) {
        repaint();
        throw EGlimraBinaryContent("Binary content");
    }
    // A bare SVG bypasses the HTML engine: no document is created, and OnBeforeParse and
    // OnAfterParse do not fire.
    if (Glimra::SvgRenderer::IsSvgText(text)) {
        loadSvg(text);
        repaint();
        return;
    }
    fire(OnBeforeParse);
    if (generation != m_generation)
        return;
    const float s = ViewScale();
    m_container->SetBaseUrl(m_baseUrl);
    // Set before parsing, so the document is built with the current size. It is in unscaled units:
    // 1200 device pixels at a scale of 1.5 make 800.
    m_container->ViewportWidth = float(roundInt(float(clientWidth()) / s));
    m_container->ViewportHeight = float(roundInt(float(clientHeight()) / s));
    std::unique_ptr<TGlimraDocument> document = TGlimraDocument::CreateFromString(
        text, m_container.get(), Glimra::HtmlViewCore::UserAgentCss(), m_userCss);
    // Creating the document can run handlers too, such as OnFetchUrl. An overtaken document is
    // dropped here without ever becoming m_document.
    if (generation != m_generation)
        return;
    m_document = std::move(document);
    m_document->OnChange = [this](TGlimraDocument*) {
        m_needsLayout = true;
        repaint();
    };
    // Fired once m_document is in place, so a handler can already reach it. Nothing below uses the
    // document, so the handler may also load another one.
    fire(OnAfterParse);
    repaint();
}

void TGlimraHtmlViewCore::loadSvg(const std::string& text) {
    auto renderer = std::make_unique<TGlimraSvgCanvasRenderer>(m_canvas);
    float width = 0, height = 0;
    // A failed load leaves m_svg null, and Paint then shows just the background.
    if (!renderer->LoadFromString(text, width, height))
        return;
    m_svg = std::move(renderer);
    if (!m_svg->HasAnimations())
        return;
    // The null element tells AnimationTick to repaint the whole view instead of one box.
    // m_svgCursor only borrows the cursor; m_cursors owns it.
    auto cursor =
        std::make_unique<TGlimraTimedAnimationCursor>(nullptr, NowMs(), m_svg->CreateTimeline());
    m_svgCursor = cursor.get();
    registerCursor(std::move(cursor), m_svgCursor, nullptr, nullptr);
}

// --- properties ---

float TGlimraHtmlViewCore::ViewScale() const {
    // A missing or non-positive host scale counts as 1. A zoom of 1.25 on a host scale of 2 gives
    // 2.5 device pixels per document unit.
    const float dpi = Host.Scale ? Host.Scale() : 1.0f;
    return float(m_zoom) * (dpi > 0 ? dpi : 1.0f);
}

void TGlimraHtmlViewCore::SetZoom(double zoom) {
    // Clamped before the comparison, so zooming further at 0.25 or 4 causes no new layout.
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    if (m_canvas)
        m_canvas->SetScale(ViewScale());
    m_needsLayout = true;
    repaint();
}

TGlimraColorScheme TGlimraHtmlViewCore::ColorScheme() const {
    return m_container ? TGlimraColorScheme(m_container->ColorScheme) : csAutomatic;
}

void TGlimraHtmlViewCore::SetColorScheme(TGlimraColorScheme scheme) {
    if (scheme == ColorScheme())
        return;
    m_container->ColorScheme = scheme;
    // The document is rebuilt only if the new scheme changes which media rules apply; layout and
    // repaint follow in either case.
    if (m_document && m_document->MediaChanged())
        m_document->Rebuild();
    m_needsLayout = true;
    repaint();
}

void TGlimraHtmlViewCore::PaletteChanged() {
    // Stored even under a fixed scheme, so a later switch to the automatic one finds the current
    // colour.
    m_container->WindowColor = desktopWindowColor();
    // Only the automatic scheme follows the desktop's window colour.
    if (ColorScheme() != csAutomatic || !m_document || !m_document->MediaChanged())
        return;
    m_document->Rebuild();
    m_needsLayout = true;
    repaint();
}

TGlimraClickTrigger TGlimraHtmlViewCore::ClickTrigger() const {
    return m_container->ClickTrigger;
}

void TGlimraHtmlViewCore::SetClickTrigger(TGlimraClickTrigger trigger) {
    m_container->ClickTrigger = trigger;
}

// --- host helpers ---

void TGlimraHtmlViewCore::fire(const TGlimraNotifyEvent& event) {
    if (event)
        event(Owner);
}

void TGlimraHtmlViewCore::repaint() {
    if (Host.RepaintAll)
        Host.RepaintAll();
}

void TGlimraHtmlViewCore::repaintDevice(float x, float y, float w, float h) {
    // Rounds outwards so that partly covered pixels are included: x 10.4 with width 5.2 becomes 10
    // to 16. The callback takes edges, not a width and height.
    if (Host.RepaintRect)
        Host.RepaintRect(int32_t(std::floor(x)), int32_t(std::floor(y)), int32_t(std::ceil(x + w)),
                         int32_t(std::ceil(y + h)));
}

int32_t TGlimraHtmlViewCore::clientWidth() const {
    return Host.ClientWidth ? Host.ClientWidth() : 0;
}

int32_t TGlimraHtmlViewCore::clientHeight() const {
    return Host.ClientHeight ? Host.ClientHeight() : 0;
}

float TGlimraHtmlViewCore::viewWidth() const {
    return float(clientWidth()) / ViewScale();
}

float TGlimraHtmlViewCore::viewHeight() const {
    return float(clientHeight()) / ViewScale();
}

// --- painting and layout ---

void TGlimraHtmlViewCore::layoutIfNeeded(float vw, float vh) {
    if (!m_needsLayout || !m_document)
        return;
    TGlimraDocument* document = m_document.get();
    m_container->ViewportWidth = float(roundInt(vw));
    m_container->ViewportHeight = float(roundInt(vh));
    document->Render(float(roundInt(vw)));
    // m_needsLayout stays true here, so the document that took over is laid out by a later paint.
    if (document != m_document.get())
        return; // a handler reloaded during layout
    const float height = document->GetContentHeight();
    if (height != m_contentHeight) {
        m_contentHeight = height;
        fire(OnScrollChanged);
    }
    m_needsLayout = false;
    // The new content may be shorter than the old offset allows for.
    clampScroll(vh);
}

void TGlimraHtmlViewCore::Paint(TGlimraDeviceContext* dc, const TGlimraPosition& clip) {
    TBusy busy(*this);
    fire(OnBeforePaint);
    if (!m_canvas)
        return;
    const float s = ViewScale();
    m_canvas->SetScale(s);
    m_canvas->BeginDraw(dc);
    // Ends the drawing on every way out of the block, exceptions included. The block closes before
    // OnAfterPaint, so that handler runs with drawing finished.
    struct TEndDraw {
        TGlimraCanvas* Canvas;
        ~TEndDraw() { Canvas->EndDraw(); }
    };
    {
        TEndDraw end{m_canvas};
        const float vw = float(clientWidth()) / s, vh = float(clientHeight()) / s;
        // The clip arrives in device pixels, while the canvas draws in document units once its
        // scale is set.
        const TGlimraPosition area =
            TGlimraPosition::Create(clip.x / s, clip.y / s, clip.width / s, clip.height / s);
        const TGlimraWebColor background = Host.BackgroundColor
                                               ? Host.BackgroundColor()
                                               : TGlimraWebColor::Create(255, 255, 255, 255);
        if (m_svg) {
            m_canvas->FillRect(0, 0, vw, vh, background);
            // The drawing is set to the time of its cursor just before rendering; a still SVG has
            // no cursor and skips this.
            if (m_svgCursor)
                m_svg->SetTime(m_svgCursor->ElapsedSeconds());
            m_svg->RenderToRect(0, 0, vw, vh);
        } else {
            m_canvas->FillRect(area.x, area.y, area.width, area.height, background);
            layoutIfNeeded(vw, vh);
            // A document that replaced another during layout has no layout of its own yet and is
            // not drawn in this pass.
            if (m_document && !m_needsLayout)
                m_document->Draw(0, 0, -m_scrollY, area);
            paintScrollbar(vw, vh, area);
        }
    }
    fire(OnAfterPaint);
}

void TGlimraHtmlViewCore::Resize() {
    const float s = ViewScale();
    const int32_t width = roundInt(float(clientWidth()) / s);
    const int32_t height = roundInt(float(clientHeight()) / s);
    m_container->ViewportWidth = float(width);
    m_container->ViewportHeight = float(height);
    // The rounded size can stay the same while the exact height differs by a fraction, which still
    // moves the lowest scroll position; hence the clamp without a new layout.
    if (width == m_lastWidth && height == m_lastHeight && double(s) == m_lastScale) {
        if (!m_needsLayout)
            clampScroll(float(clientHeight()) / s);
        return;
    }
    m_lastWidth = width;
    m_lastHeight = height;
    m_lastScale = s;
    if (m_document && m_document->MediaChanged())
        m_document->Rebuild();
    m_needsLayout = true;
    repaint();
}

// --- scrolling and the scroll bar ---

void TGlimraHtmlViewCore::SetScrollY(float y) {
    // While layout is pending m_contentHeight is out of date, so the upper limit waits for
    // clampScroll after layout. The lower limit comes last: content 300 in a view of 400 gives
    // -100, which then becomes 0.
    if (!m_needsLayout && Host.ClientHeight)
        y = std::min(y, m_contentHeight - viewHeight());
    y = std::max(y, 0.0f);
    if (y == m_scrollY)
        return;
    m_scrollY = y;
    fire(OnScrollChanged);
    repaint();
}

// Asks for no repaint itself: it runs during painting or from Resize.
void TGlimraHtmlViewCore::clampScroll(float viewHeight) {
    const float highest = std::max(0.0f, m_contentHeight - viewHeight);
    if (m_scrollY > highest) {
        m_scrollY = highest;
        fire(OnScrollChanged);
    }
}

float TGlimraHtmlViewCore::maxScroll() const {
    return std::max(0.0f, m_contentHeight - viewHeight());
}

bool TGlimraHtmlViewCore::scrollbarVisible() const {
    switch (m_scrollbar.Visibility) {
    case 0:
        return true;
    case 1:
        return false;
    default:
        return m_opacity > 0;
    }
}

// Needs content taller than the view, which the callers check; that also rules out dividing by
// zero. With vh 400, content 1600, margin 2 and offset 600, the track is 396, the thumb a quarter
// of it, 99, and top is 0.5 * 297 + 2 = 150.5, if MinThumbLength does not ask for more.
void TGlimraHtmlViewCore::thumbGeometry(float vh, float& track, float& length, float& top) const {
    const float margin = float(m_scrollbar.Margin);
    track = vh - 2 * margin;
    length = std::max(vh / m_contentHeight * track, float(m_scrollbar.MinThumbLength));
    const float range = m_contentHeight - vh;
    top = range <= 0 ? margin : m_scrollY / range * (track - length) + margin;
}

void TGlimraHtmlViewCore::paintScrollbar(float vw, float vh, const TGlimraPosition& clip) {
    if (m_contentHeight <= vh || !scrollbarVisible())
        return;
    const float width = float(m_scrollbar.ThumbWidth), margin = float(m_scrollbar.Margin);
    const TGlimraPosition strip =
        TGlimraPosition::Create(vw - width - 2 * margin, 0, width + 2 * margin, vh);
    if (!strip.Intersects(clip))
        return;
    float track, length, top;
    thumbGeometry(vh, track, length, top);
    const float x = vw - width - margin;
    TGlimraWebColor thumb = m_scrollbar.ThumbColor, trackColor = m_scrollbar.TrackColor;
    // Only the auto-hiding bar fades; its opacity scales the configured alpha, so 200 at 0.3
    // becomes 60.
    if (m_scrollbar.Visibility == 2) {
        thumb.A = uint8_t(std::nearbyint(float(thumb.A) * m_opacity));
        trackColor.A = uint8_t(std::nearbyint(float(trackColor.A) * m_opacity));
    }
    if (trackColor.A != 0)
        m_canvas->FillRect(x, margin, width, track, trackColor);
    TGlimraBorderRadii radii;
    radii.topLeftX = radii.topLeftY = radii.topRightX = radii.topRightY = width / 2;
    radii.bottomRightX = radii.bottomRightY = radii.bottomLeftX = radii.bottomLeftY = width / 2;
    m_canvas->FillRoundedRect(x, top, width, length, radii, thumb);
}

void TGlimraHtmlViewCore::repaintStrip() {
    const float s = ViewScale();
    const float stripWidth = float(m_scrollbar.ThumbWidth + 2 * m_scrollbar.Margin);
    const float vw = viewWidth(), vh = viewHeight();
    repaintDevice((vw - stripWidth) * s, 0, stripWidth * s, vh * s);
}

void TGlimraHtmlViewCore::showBar() {
    m_fadeTimer.stop();
    if (m_opacity < 1) {
        m_opacity = 1;
        repaintStrip();
    }
}

void TGlimraHtmlViewCore::startFading() {
    // Does nothing while the pointer is over the bar or drags the thumb, so callers need not check
    // that themselves. A fade under way is not restarted.
    if (m_opacity > 0 && !m_overBar && !m_draggingThumb && !m_fadeTimer.isActive())
        m_fadeTimer.start();
}

void TGlimraHtmlViewCore::FadeTick() {
    if (m_overBar || m_draggingThumb) {
        m_fadeTimer.stop();
        return;
    }
    m_opacity -= 0.1f;
    // Repeated subtraction of 0.1f leaves rounding residue, so a tiny remainder counts as zero.
    // From full opacity the fade takes about ten ticks, half a second.
    if (m_opacity <= 0.0001f) {
        m_opacity = 0;
        m_fadeTimer.stop();
    }
    repaintStrip();
}

void TGlimraHtmlViewCore::scrollTo(float target) {
    const bool autoHide = m_scrollbar.Visibility == 2;
    // The hidden bar is brought back before the move, and fading starts right afterwards, so each
    // further scroll step shows it at full opacity again.
    if (target != m_scrollY) {
        if (autoHide)
            showBar();
        SetScrollY(target);
        repaint();
    }
    if (autoHide)
        startFading();
}

// --- fragment links ---

void TGlimraHtmlViewCore::anchorActivated(TGlimraElement* element, const std::string& url) {
    // Only a "#" with a name after it is handled here. Everything else, a lone "#" included, goes
    // to OnAnchorClick, which in turn is not told about fragment jumps.
    if (url.size() < 2 || url[0] != '#') {
        if (OnAnchorClick)
            OnAnchorClick(Owner, element, url);
        return;
    }
    if (!m_document)
        return;
    const std::string name = url.substr(1);
    // The name is tried as written first, so an id that itself contains a percent sign is found;
    // then decoded, so "caf%C3%A9" finds "café". A target without a box, or none at all, leaves
    // the view where it is.
    TGlimraElement* target = m_document->FindElement(name);
    if (!target)
        target = m_document->FindElement(Glimra::Url::PercentDecode(name));
    TGlimraRenderItem* box = target ? target->FirstRenderItem() : nullptr;
    if (!box)
        return;
    const float top = std::clamp(box->GetAbsolutePosition().y, 0.0f, maxScroll());
    SetScrollY(top);
    // Starts the pause in which MouseWheel ignores events. It is at least 1 because 0 means that
    // no jump happened.
    m_lastJump = std::max<uint64_t>(NowMs(), 1);
    repaint();
}

// --- animations ---

TGlimraAnimationHandle
TGlimraHtmlViewCore::registerCursor(std::unique_ptr<TGlimraAnimationCursorBase> cursor,
                                    void* handle, TGlimraElement* element,
                                    const TGlimraAnimatedImage* image) {
    m_cursors.push_back({std::move(cursor), handle, element, image});
    // The new cursor may be due sooner than the delay already running, so the timer is set afresh.
    reschedule(NowMs());
    return handle;
}

void TGlimraHtmlViewCore::stopAnimation(TGlimraAnimationHandle handle) {
    std::erase_if(m_cursors, [handle](const TCursorEntry& e) { return e.Handle == handle; });
    if (m_svgCursor == handle)
        m_svgCursor = nullptr;
    if (m_cursors.empty())
        m_animationTimer.stop();
}

// Starting a running timer replaces its delay, so a single timer serves all cursors. If none has a
// next frame, the timer stays off.
void TGlimraHtmlViewCore::reschedule(uint64_t now) {
    uint64_t next = Glimra::AnimatedImage::kNotDue;
    for (const TCursorEntry& entry : m_cursors)
        next = std::min(next, entry.Cursor->NextDue());
    if (next == Glimra::AnimatedImage::kNotDue) {
        m_animationTimer.stop();
        return;
    }
    m_animationTimer.start(int(Glimra::AnimatedImage::TimerDelay(now, next)));
}

void TGlimraHtmlViewCore::AnimationTick() {
    TBusy busy(*this);
    if (m_cursors.empty()) {
        m_animationTimer.stop();
        return;
    }
    const float s = ViewScale();
    const TGlimraPosition visible = TGlimraPosition::Create(
        0, m_scrollY, float(roundInt(viewWidth())), float(roundInt(viewHeight())));
    const uint64_t now = NowMs();
    // Index loop: a repaint handler may end animations.
    for (size_t i = 0; i < m_cursors.size(); ++i) {
        TCursorEntry& entry = m_cursors[i];
        // Each cursor advances even when its element is out of view, so it shows the right frame
        // once scrolled to; only the repaint depends on visibility. entry is not used after a
        // repaint call, since that may change m_cursors.
        if (!entry.Cursor->Advance(now))
            continue;
        if (!entry.Element) {
            repaint();
            continue;
        }
        TGlimraRenderItem* box = entry.Element->FirstRenderItem();
        if (!box)
            continue;
        const TGlimraPosition r = box->GetAbsolutePosition();
        if (r.width > 0 && r.height > 0 && r.Intersects(visible))
            repaintDevice(r.x * s, (r.y - m_scrollY) * s, r.width * s, r.height * s);
    }
    reschedule(now);
}

double TGlimraHtmlViewCore::SvgSeconds() const {
    return m_svgCursor ? m_svgCursor->ElapsedSeconds() : 0;
}

void TGlimraHtmlViewCore::PauseAnimations() {
    // An idle timer means there is nothing to pause or that it was paused already, so a second
    // call does not pause the cursors again.
    if (!m_animationTimer.isActive())
        return;
    const uint64_t now = NowMs();
    for (TCursorEntry& entry : m_cursors)
        entry.Cursor->Pause(now);
    m_animationTimer.stop();
}

void TGlimraHtmlViewCore::ResumeAnimations() {
    if (m_cursors.empty())
        return;
    // One timestamp serves all cursors and the new delay, so they resume from the same moment.
    const uint64_t now = NowMs();
    for (TCursorEntry& entry : m_cursors)
        entry.Cursor->Resume(now);
    reschedule(now);
}
