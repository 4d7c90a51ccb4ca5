#pragma once
// The one QApplication of the GUI test binary, offscreen, and small event-loop helpers.

#include "Arborix.StringTree.h"
#include "GUI.Common.Messages.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QApplication;
class QDialog;
class QWidget;

namespace GuiTestSupport {

// Created on first use with the offscreen platform, Fusion, scale 1 and C.UTF-8; lives for
// the whole binary.
QApplication& Application();
// The desktop portal gives no colour scheme (as for every test unless it sets its own).
void NoPortal();

// Processes events until done() holds or the timeout passes; returns done().
bool ProcessEventsUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The widget Tab moves to from Widget: the next one in the focus chain that takes Tab (the
// chain is a ring through the window).
QWidget* NextTabStop(QWidget* widget);

// Shows Dialog active, presses Escape in its focused control (the dialog itself when none has
// the focus) and returns the modal result it closed with, or -1 when it is still open.
int32_t EscapeResult(QDialog& dialog);

// The texts of Column that Tree shortens when Viewport is painted now.
std::vector<std::string> ShortenedTexts(TArborixStringTree& tree, QWidget& viewport,
                                        TColumnIndex column);

// One box the wrappers asked for.
struct TShownBox {
    TBoxKind Kind;
    std::string Title;
    std::string Html;
    std::vector<std::string> Buttons;
    int32_t DefaultIndex;
    int32_t CancelIndex;
};

// Takes the message box backend's place while it lives: records each box (GUI thread only,
// as the real box insists) and answers with Answer.
class TBoxRecorder {
public:
    TBoxRecorder();
    ~TBoxRecorder();
    TBoxRecorder(const TBoxRecorder&) = delete;
    TBoxRecorder& operator=(const TBoxRecorder&) = delete;

    std::vector<TShownBox> Boxes;
    int32_t Answer = 0;
    bool OffGuiThread = false; // set when a box was asked for from another thread
};

} // namespace GuiTestSupport
