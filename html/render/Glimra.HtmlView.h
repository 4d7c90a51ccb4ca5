#pragma once
// The HTML view control: a thin window around TGlimraHtmlViewCore that forwards painting,
// sizing and input to it and gives it the window services it needs (repaints, cursor, focus,
// client size, scale, colour, clipboard, caret blink, input-method placement).

#include "Glimra.ControlBase.h"
#include "Glimra.HtmlViewCore.h"

#include "GUI.Platform.Qt.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QInputMethodEvent;

// The base of the engine's focusable controls: a tab stop that maps cursor kinds to Qt
// cursors and reports the pointer leaving.
class TGlimraCustomControl : public TGlimraControlBase {
public:
    explicit TGlimraCustomControl(QWidget* parent = nullptr);
    // 0 arrow, 1 hand, 2 I-beam, 3 cross, 4 move.
    void SetCursorKind(int32_t kind);

protected:
    void leaveEvent(QEvent* event) override;
    virtual void MouseLeft() {}
};

// Places the input method's composition window at the caret of the owner.
class TGlimraImeAnchor {
public:
    // Provider: the caret in client device pixels (left, top, right, bottom), or false.
    using TCaretProvider = std::function<bool(int32_t&, int32_t&, int32_t&, int32_t&)>;
    TGlimraImeAnchor(QWidget* owner, TCaretProvider caret,
                     std::function<void(const std::string&)> insertText);
    // Nothing unless the owner's window exists and the provider gives a caret.
    void Update();
    bool CaretRect(QRect& rect) const;

private:
    QWidget* m_owner;
    TCaretProvider m_caret;
    std::function<void(const std::string&)> m_insertText;
};

// bsSingle: the style's sunken frame around the client area.
enum TBorderStyle : uint8_t { bsNone, bsSingle };

class TGlimraHtmlViewBase : public TGlimraCustomControl {
public:
    // White, 400 x 300, a single border, on a backend of its own.
    explicit TGlimraHtmlViewBase(QWidget* parent = nullptr);
    ~TGlimraHtmlViewBase() override;

    // Base URL, then the source, then reloads even when nothing changed. Throws
    // EGlimraBinaryContent for binary text (the view then stays empty).
    void SetHtml(const std::string& html, const std::string& baseUrl);
    // A picture the document reaches as "#" + name; replaces an older one of that name.
    void AddImage(const std::string& name, TStream& stream);
    // Nullptr before an HTML load succeeded and while a bare SVG is shown.
    TGlimraDocument* GetDocument() const { return m_core->Document(); }
    // The core carries the events (OnAnchorClick, OnFetchUrl, OnBeforeParse, ...); their
    // Sender is this control.
    TGlimraHtmlViewCore* Core() const { return m_core.get(); }

    const std::string& BaseUrl() const { return m_core->BaseUrl(); }
    void SetBaseUrl(const std::string& url) { m_core->SetBaseUrl(url); }
    const std::string& UserCss() const { return m_core->UserCss(); }
    void SetUserCss(const std::string& css) { m_core->SetUserCss(css); }
    double Zoom() const { return m_core->Zoom(); }
    void SetZoom(double zoom) { m_core->SetZoom(zoom); }
    TGlimraColorScheme ColorScheme() const { return m_core->ColorScheme(); }
    void SetColorScheme(TGlimraColorScheme scheme) { m_core->SetColorScheme(scheme); }
    TGlimraClickTrigger ClickTrigger() const { return m_core->ClickTrigger(); }
    void SetClickTrigger(TGlimraClickTrigger trigger) { m_core->SetClickTrigger(trigger); }
    const QTimer& CaretTimer() const { return m_caretTimer; }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    // The border is outside the client area the document is laid out and painted in.
    void SetBorderStyle(TBorderStyle style);
    // The client area in widget coordinates: inside the border.
    QRect ClientRect() const { return contentsRect(); }

    void PaintCanvas() override;
    // The caret rectangle and whether input methods apply (a text field has focus).
    QVariant inputMethodQuery(::Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void MouseLeft() override;

    std::unique_ptr<TGlimraHtmlViewCore> m_core;

private:
    void press(QMouseEvent* event);
    // Client coordinates of a widget position.
    QPoint toClient(const QPointF& position) const;
    // Sets the margins the border takes; the style decides the width of a single border.
    void applyBorder();
    void paintBorder();
    // Input methods are on only while a text field has focus.
    void updateInputMethod();

    QTimer m_caretTimer;
    std::unique_ptr<TGlimraImeAnchor> m_imeAnchor;
    GUI::Platform::Qt::TClickCounter m_clicks;
    QRect m_paintRect; // of the paint event being handled
    TBorderStyle m_borderStyle = bsSingle;
};

class TGlimraHtmlView : public TGlimraHtmlViewBase {
public:
    explicit TGlimraHtmlView(QWidget* parent = nullptr) : TGlimraHtmlViewBase(parent) {}

    const std::vector<std::string>& Lines() const { return m_core->Lines(); }
    // Copies and loads; throws as SetHtml.
    void SetLines(const std::vector<std::string>& lines) { m_core->SetLines(lines); }
};
