#pragma once
// The non-visual heart of the HTML view: holds the source, loads it into a document (or, for a
// bare SVG text, an SVG renderer), lays it out lazily at the view's width, paints it at zoom x
// DPI scale, scrolls it with an overlay scroll bar, drives animations with one timer, and turns
// pointer, key and wheel input into document calls. It reaches its window only through the
// host services, so any host that fills them can drive it. GUI thread only.

#include "Glimra.Canvas.h"
#include "Glimra.NativeContainer.h"
#include "Glimra.Types.h"
#include "Glimra.WebColor.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGlimraAnimationCursorBase;
class TGlimraDeviceContext;
class TGlimraDocument;
class TGlimraElement;
class TGlimraSvgCanvasRenderer;
class TGlimraTimedAnimationCursor;

// The overlay scroll bar's look. Visibility: 0 always, 1 never, 2 auto-hide.
class TGlimraScrollbarSettings {
public:
    void Changed() {
        if (OnChange)
            OnChange();
    }

    int32_t ThumbWidth = 4;
    int32_t Margin = 2;
    int32_t MinThumbLength = 16;
    TGlimraWebColor ThumbColor = TGlimraWebColor::Create(128, 128, 128, 160);
    TGlimraWebColor TrackColor = TGlimraWebColor::Create(0, 0, 0, 0);
    uint8_t Visibility = 2;
    std::function<void()> OnChange;
};

// What the window gives the core; every service is optional.
struct TGlimraHtmlViewHost {
    std::function<void()> RepaintAll;
    // Device pixels: left, top, right, bottom.
    std::function<void(int32_t, int32_t, int32_t, int32_t)> RepaintRect;
    // 0 arrow, 1 hand, 2 I-beam, 3 cross, 4 move.
    std::function<void(int32_t kind)> SetCursorKind;
    std::function<void()> TakeFocus;
    std::function<int32_t()> ClientWidth;
    std::function<int32_t()> ClientHeight;
    std::function<float()> Scale;
    std::function<TGlimraWebColor()> BackgroundColor;
    std::function<void(const std::string& text)> CopyText;
    std::function<bool()> HasFocus;
    std::function<void()> RestartCaretBlink;
    std::function<void()> PlaceImeWindow;
};

using TGlimraNotifyEvent = std::function<void(void* sender)>;
using TGlimraAnchorClickEvent =
    std::function<void(void* sender, TGlimraElement* element, const std::string& url)>;
using TGlimraElementClickEvent = std::function<bool(void* sender, TGlimraElement* element)>;
using TGlimraFetchUrlEvent =
    std::function<void(void* sender, const std::string& url, TStream& stream, bool& success)>;

// Virtual-key codes and shift bits the input operations take.
namespace Glimra::HtmlViewCore {
inline constexpr uint16_t vkTab = 9, vkPrior = 33, vkNext = 34, vkEnd = 35, vkHome = 36, vkUp = 38,
                          vkDown = 40, vk0 = 48, vkA = 65, vkC = 67;
inline constexpr uint32_t ssShift = 1, ssAlt = 2, ssCtrl = 4;
// The user-agent sheet handed to every HTML document the view loads.
const std::string& UserAgentCss();
} // namespace Glimra::HtmlViewCore

class TGlimraHtmlViewCore {
public:
    // canvas is the control's and not owned; nullptr makes a view that never loads.
    explicit TGlimraHtmlViewCore(TGlimraCanvas* canvas);
    ~TGlimraHtmlViewCore();
    TGlimraHtmlViewCore(const TGlimraHtmlViewCore&) = delete;
    TGlimraHtmlViewCore& operator=(const TGlimraHtmlViewCore&) = delete;

    // Loads the source again. Throws EGlimraBinaryContent ("Binary content") when the text has
    // a control byte among its first 4096 (the view then stays empty). A load from inside an
    // event never frees the document that is running; a load started from OnBeforeParse wins.
    void Reload();
    // Base URL (without a load of its own), an empty style-sheet cache, then the text as the
    // source and a load, also when nothing changed. Throws as Reload.
    void SetHtml(const std::string& html, const std::string& baseUrl);
    const std::vector<std::string>& Lines() const { return m_lines; }
    // Copies the lines and reloads (may throw as Reload).
    void SetLines(const std::vector<std::string>& lines);
    const std::string& BaseUrl() const { return m_baseUrl; }
    void SetBaseUrl(const std::string& url);
    const std::string& UserCss() const { return m_userCss; }
    void SetUserCss(const std::string& css);
    double Zoom() const { return m_zoom; }
    // Clamped to 0.25 .. 4; re-lays out, never reloads.
    void SetZoom(double zoom);
    TGlimraColorScheme ColorScheme() const;
    void SetColorScheme(TGlimraColorScheme scheme);
    // The desktop's palette changed: with the automatic scheme the document's media queries
    // are evaluated again and the styles rebuilt when any result changed.
    void PaletteChanged();
    TGlimraClickTrigger ClickTrigger() const;
    void SetClickTrigger(TGlimraClickTrigger trigger);

    // clip is (x, y, w, h) in device pixels.
    void Paint(TGlimraDeviceContext* dc, const TGlimraPosition& clip);
    void Resize();
    void SetScrollY(float y);
    void PauseAnimations();
    void ResumeAnimations();

    // Input, in client device pixels.
    void MouseDown(bool left, bool doubleClick, int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    void MouseUp(bool left, int32_t x, int32_t y);
    void MouseLeave();
    bool MouseWheel(int32_t delta, bool ctrl, int32_t x, int32_t y);
    bool KeyDown(uint16_t key, uint32_t shift, bool ctrl);
    bool TextInput(const std::string& text);
    // The caret timer's tick and the restart after typing.
    void CaretTick();
    void RestartCaret();
    // The caret in client device pixels (left, top, right, bottom); false without a focused
    // text field.
    bool GetCaretRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
    // True when the focused element takes typed text.
    bool FocusedAcceptsInput() const;

    // The timers' ticks; public so that hosts can drive the view without an event loop.
    void AutoScrollTick();
    void FadeTick();
    void AnimationTick();

    TGlimraDocument* Document() const { return m_document.get(); }
    bool ShowsSvg() const { return m_svg != nullptr; }
    TGlimraNativeContainer* Container() const { return m_container.get(); }
    TGlimraScrollbarSettings& ScrollbarSettings() { return m_scrollbar; }
    float ScrollY() const { return m_scrollY; }
    float ContentHeight() const { return m_contentHeight; }
    bool NeedsLayout() const { return m_needsLayout; }
    float ScrollbarOpacity() const { return m_opacity; }
    bool CaretVisible() const { return m_container->CaretVisible; }
    bool Selecting() const { return m_selecting; }
    int32_t AutoScrollStep() const { return m_autoScrollStep; }
    const QTimer& AutoScrollTimer() const { return m_autoScrollTimer; }
    const QTimer& FadeTimer() const { return m_fadeTimer; }
    const QTimer& AnimationTimer() const { return m_animationTimer; }
    size_t AnimationCount() const { return m_cursors.size(); }
    // The animation time of a bare SVG in seconds; 0 without animations.
    double SvgSeconds() const;
    // The view scale: zoom x the host's DPI scale.
    float ViewScale() const;

    TGlimraAnchorClickEvent OnAnchorClick;
    TGlimraElementClickEvent OnElementClick;
    TGlimraFetchUrlEvent OnFetchUrl;
    TGlimraNotifyEvent OnBeforeParse, OnAfterParse, OnBeforePaint, OnAfterPaint, OnScrollChanged;
    void* Owner = nullptr; // the Sender of every event
    TGlimraHtmlViewHost Host;

private:
    struct TCursorEntry {
        std::unique_ptr<TGlimraAnimationCursorBase> Cursor;
        void* Handle = nullptr; // what the document holds
        TGlimraElement* Element = nullptr;
        const TGlimraAnimatedImage* Image = nullptr;
    };
    // Raises the busy counter for a scope; the last one out frees what was deferred.
    class TBusy {
    public:
        explicit TBusy(TGlimraHtmlViewCore& core);
        ~TBusy();
        TBusy(const TBusy&) = delete;
        TBusy& operator=(const TBusy&) = delete;

    private:
        TGlimraHtmlViewCore& m_core;
    };

    void releaseContent();
    void loadSvg(const std::string& text);
    void installHooks();
    void fire(const TGlimraNotifyEvent& event);
    void repaint();
    void repaintDevice(float x, float y, float w, float h);
    int32_t clientWidth() const;
    int32_t clientHeight() const;
    float viewWidth() const;
    float viewHeight() const;
    void clampScroll(float viewHeight);
    void layoutIfNeeded(float vw, float vh);
    void paintScrollbar(float vw, float vh, const TGlimraPosition& clip);
    bool scrollbarVisible() const;
    void thumbGeometry(float vh, float& track, float& length, float& top) const;
    void showBar();
    void startFading();
    void repaintStrip();
    void scrollTo(float target);
    float maxScroll() const;
    void stopAutoScroll();
    void autoScrollCheck(int32_t py, float vh, int32_t speed);
    void extendSelection(int32_t px, int32_t py);
    void anchorActivated(TGlimraElement* element, const std::string& url);
    TGlimraAnimationHandle registerCursor(std::unique_ptr<TGlimraAnimationCursorBase> cursor,
                                          void* handle, TGlimraElement* element,
                                          const TGlimraAnimatedImage* image);
    void stopAnimation(TGlimraAnimationHandle handle);
    void reschedule(uint64_t now);
    void changedAfterInput(bool placeIme);

    std::unique_ptr<TGlimraDocument> m_document;
    std::unique_ptr<TGlimraSvgCanvasRenderer> m_svg;
    TGlimraTimedAnimationCursor* m_svgCursor = nullptr; // in m_cursors
    std::unique_ptr<TGlimraNativeContainer> m_container;
    TGlimraCanvas* m_canvas;
    std::vector<std::string> m_lines;
    std::string m_baseUrl, m_userCss;
    bool m_needsLayout = true;
    float m_scrollY = 0, m_contentHeight = 0;
    double m_zoom = 1.0;
    TGlimraScrollbarSettings m_scrollbar;
    // Input state.
    bool m_selecting = false, m_wordSelection = false, m_draggingThumb = false;
    float m_grabOffset = 0;
    QTimer m_autoScrollTimer;
    int32_t m_autoScrollStep = 0, m_autoScrollCount = 0;
    static constexpr int32_t kAutoScrollBase = 20, kEdgeMargin = 10, kSpeedThreshold = 3,
                             kMaxAcceleration = 3;
    int32_t m_lastX = 0, m_lastY = 0;
    uint64_t m_lastJump = 0; // 0: no fragment jump recorded
    bool m_pressMaySelect = false;
    // Busy counter and what waits for it.
    int32_t m_busy = 0;
    std::vector<std::unique_ptr<TGlimraDocument>> m_deferredDocuments;
    std::vector<std::unique_ptr<TGlimraSvgCanvasRenderer>> m_deferredSvgs;
    int32_t m_lastWidth = -1, m_lastHeight = -1;
    double m_lastScale = 0;
    int32_t m_generation = 0;
    float m_opacity = 0;
    bool m_overBar = false;
    QTimer m_fadeTimer;
    QTimer m_animationTimer;
    std::vector<TCursorEntry> m_cursors;
};
