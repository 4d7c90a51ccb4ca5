#pragma once
// The one offscreen application of the tree's widget tests.

#include <QApplication>

namespace ArborixQtTestSupport {

// Offscreen, Fusion, scale 1; created on first use and kept for the whole test binary.
QApplication& Application();

} // namespace ArborixQtTestSupport
