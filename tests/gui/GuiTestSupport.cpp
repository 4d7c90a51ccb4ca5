/*
 * Gives the GUI tests one shared QApplication with a fixed look, and helpers that pump events,
 * press keys, trace painting and record message boxes. The operating-system object is installed
 * during static initialisation, before any test body runs. The QApplication itself waits for the
 * first call of Application, which has to precede any widget.
 */
#include "GuiTestSupport.h"

#include "GUI.Types.h"
#include "OSUtil.Qt.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QtTest/QTest>

#include <cstdlib>
#include <thread>

namespace {

// The program's desktop-aware object, before any test asks for one; the desktop portal of the
// machine running the tests never decides their theme.
[[maybe_unused]] const bool g_desktopOSUtil = [] {
    OSUtil::InstallQtOSUtil();
    GuiTestSupport::NoPortal();
    return true;
}();

} // namespace

namespace GuiTestSupport {

void NoPortal() {
    OSUtil::SetColorSchemeReader([] { return std::optional<uint32_t>(); });
}

QApplication& Application() {
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "velmora_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
        ::setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
        ::setenv("QT_SCALE_FACTOR", "1", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        // Built after the variables are set, since Qt reads its platform, style and scale settings
        // while the application is constructed.
        return new QApplication(argc, argv); // lives for the whole test binary
    }();
    return *instance;
}

bool ProcessEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    Application();
    const auto until = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero timeout, and the last batch of events still gets its check.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int32_t EscapeResult(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    ProcessEventsUntil([&] { return dialog.isActiveWindow(); }, std::chrono::seconds(2));
    QWidget* focused = dialog.focusWidget();
    // Sent to the focused control, so the key reaches the dialog only if that control lets it
    // through.
    QTest::keyClick(focused ? focused : &dialog, Qt::Key_Escape);
    QApplication::processEvents();
    return dialog.isVisible() ? -1 : dialog.result();
}

std::vector<std::string> ShortenedTexts(TArborixStringTree& tree, QWidget& viewport,
                                        TColumnIndex column) {
    std::vector<std::string> shortened;
    const TArborixStringTree::TShortenStringEvent previous = tree.OnShortenString;
    // The handler refers to the local list, so the previous one must be back before returning.
    // grab paints synchronously, so the texts arrive between the two assignments.
    tree.OnShortenString = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode,
                               TColumnIndex shortenedColumn, const std::string& text, int32_t,
                               std::string&, bool&) {
        if (shortenedColumn == column)
            shortened.push_back(text);
    };
    viewport.grab();
    tree.OnShortenString = previous;
    return shortened;
}

QWidget* NextTabStop(QWidget* widget) {
    for (QWidget* next = widget->nextInFocusChain(); next && next != widget;
         next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            return next;
    return nullptr;
}

TBoxRecorder::TBoxRecorder() {
    GUI::Common::SetMessageBoxBackend(
        [this](TBoxKind kind, const std::string& title, const std::string& html,
               const std::vector<std::string>& buttons, int32_t defaultIndex, int32_t cancelIndex) {
            if (!GUI::Types::IsGuiThread())
                OffGuiThread = true;
            Boxes.push_back({kind, title, html, buttons, defaultIndex, cancelIndex});
            // Answer is read for each box, so a test can change it between two boxes.
            return Answer;
        });
}

TBoxRecorder::~TBoxRecorder() {
    // Clears the backend rather than putting an earlier one back, so recorders must not be nested.
    GUI::Common::SetMessageBoxBackend(nullptr);
}

} // namespace GuiTestSupport
