#pragma once
// A window's pixel density and its changes: a move to a screen of another density, a new
// logical DPI of its screen, or a new injected value (the "PixelsPerInch" property tests set).
// After a change the window's form HTML views have the new value, then its listeners run.
// GUI thread only.

#include <QObject>

#include <cstdint>
#include <functional>

class QWidget;

namespace GUI::PixelDensity {

// The injected value of the widget's window, else the window's logical DPI.
int32_t WindowPixelsPerInch(const QWidget* widget);
// Starts watching the widget's window (once per window).
void Watch(QWidget* widget);
// Watches the widget's window and calls Listener with each new value while Context exists.
void OnChange(QWidget* widget, QObject* context, std::function<void(int32_t ppi)> listener);

} // namespace GUI::PixelDensity
