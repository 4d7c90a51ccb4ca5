/*
 * Answers which pixel density a window has and tells interested code when it changes. Watch and
 * OnChange both go through watchOf, which finds or creates one watcher object as a child of the
 * window. That watcher filters the window's events and listens to its current screen; both routes
 * end in check, which compares the density with the last one seen and, on a real change, updates
 * the HTML views and then calls the listeners.
 */
#include "GUI.PixelDensity.h"

#include "GUI.FormHtmlView.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

constexpr char kInjected[] = "PixelsPerInch";
constexpr char kWatchName[] = "pixelDensityWatch";

class TDensityWatch : public QObject {
public:
    // The window is the parent, so the watcher dies with it and m_window can be a plain pointer.
    // The density read here is the baseline, so a first check without a change stays silent.
    explicit TDensityWatch(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(kWatchName);
        m_ppi = GUI::PixelDensity::WindowPixelsPerInch(window);
        window->installEventFilter(this);
        followScreen();
    }

    void Listen(QObject* context, std::function<void(int32_t)> listener) {
        m_listeners.push_back({context, std::move(listener)});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window) {
            const bool injected =
                event->type() == QEvent::DynamicPropertyChange &&
                static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kInjected;
            // windowHandle is null until Qt creates the native window, so a watcher made earlier
            // finds its screen only here, at Show.
            if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
                followScreen();
            if (injected || event->type() == QEvent::ScreenChangeInternal)
                check();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct TListener {
        QPointer<QObject> Context;
        std::function<void(int32_t)> Call;
    };

    // The screen's own DPI changes reach the window only through its screen.
    void followScreen() {
        QScreen* screen = m_window->windowHandle() ? m_window->windowHandle()->screen() : nullptr;
        if (screen == m_screen)
            return;
        // Without this, a density change on the screen the window has left would still call check.
        if (m_screen)
            disconnect(m_screen, nullptr, this, nullptr);
        m_screen = screen;
        if (m_screen)
            connect(m_screen, &QScreen::logicalDotsPerInchChanged, this, [this] { check(); });
    }

    void check() {
        const int32_t ppi = GUI::PixelDensity::WindowPixelsPerInch(m_window);
        // An injected property that does not convert to an integer reads as 0 and is ignored.
        if (ppi <= 0 || ppi == m_ppi)
            return;
        // Stored before anyone is called, so a check re-entered from a listener sees the new value
        // and returns. Going from 96 to 144 notifies once; a second event that still reads 144
        // does nothing.
        m_ppi = ppi;
        for (QWidget* child : m_window->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<GUI::FormHtmlView::TGlimraHtmlView*>(child))
                view->SetPixelsPerInch(ppi);
        // A listener may add listeners; those wait for the next change.
        const std::vector<TListener> listeners = m_listeners;
        // Context is tested just before each call, since an earlier listener may have destroyed
        // it.
        for (const TListener& listener : listeners)
            if (listener.Context)
                listener.Call(ppi);
        std::erase_if(m_listeners, [](const TListener& listener) { return !listener.Context; });
    }

    QWidget* m_window;
    QPointer<QScreen> m_screen;
    int32_t m_ppi = 0;
    std::vector<TListener> m_listeners;
};

TDensityWatch* watchOf(QWidget* widget) {
    QWidget* window = widget->window();
    for (QObject* child : window->children())
        if (child->objectName() == kWatchName)
            if (auto* watch = dynamic_cast<TDensityWatch*>(child))
                return watch;
    return new TDensityWatch(window);
}

} // namespace

namespace GUI::PixelDensity {

int32_t WindowPixelsPerInch(const QWidget* widget) {
    const QWidget* window = widget->window();
    const QVariant injected = window->property(kInjected);
    return injected.isValid() ? injected.toInt() : window->logicalDpiX();
}

void Watch(QWidget* widget) {
    if (widget)
        watchOf(widget);
}

void OnChange(QWidget* widget, QObject* context, std::function<void(int32_t ppi)> listener) {
    if (widget)
        watchOf(widget)->Listen(context, std::move(listener));
}

} // namespace GUI::PixelDensity
