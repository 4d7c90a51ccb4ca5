/*
 * Asks the window manager for a dark title bar by setting an X11 window's _GTK_THEME_VARIANT
 * property to "dark", and does nothing where there is no X connection or the window has no
 * caption.
 */
#include "Windows.DarkMode.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>

namespace {

// Waits for the server's answer. The 0 has a missing atom created, so XCB_ATOM_NONE means the
// request failed.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Top-level windows with a caption; popups, tool tips and frameless windows have none.
bool hasCaption(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) &&
           !(window->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

namespace Windows::DarkMode {

bool DarkTitleBar(QWidget* window) {
    if (!window || !window->isWindow() || !hasCaption(window))
        return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_atom_t variant = internAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return false;
    // The length leaves out the closing zero, giving four bytes. winId() creates the native window
    // if there is none yet.
    static const char kDark[] = "dark";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        variant, utf8, 8, uint32_t(sizeof kDark - 1), kDark);
    // The request may wait in XCB's buffer until flushed. True means it was issued, not that the
    // title bar changed.
    xcb_flush(connection);
    return true;
}

void SetWindowDarkTheme(QWidget* window) {
    if (window && window->isWindow())
        DarkTitleBar(window);
}

} // namespace Windows::DarkMode
