/*
 * Gives each test a main window on its own settings folder and puts back the process-wide state
 * that the window changes. The constructor redirects the folders before a window can exist; a test
 * then writes settings, calls Create and may call Destroy to have them saved. The destructor
 * undoes this in an order that matters, starting with the window.
 */
#include "MainWindowFixture.h"

#include "Common.DataProtection.h"
#include "Common.SNMPEngine.h"
#include "GUI.About.h"
#include "GUI.AccentGlyphs.h"
#include "GUI.Platform.Qt.h"
#include "Windows.DarkMode.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdlib>
#include <filesystem>

namespace {

// These objects outlive a single test, so they are reset both before and after it.
void resetProgramState() {
    TMainData& data = Common::MainData::MainData();
    data.Devices.Clear();
    data.IgnoredPorts.Clear();
    data.ScanRanges.Clear();
    Common::Reporting::Comments().Lines.clear();
    Common::Reporting::MacAddressFormat = 0;
    Common::Reporting::CSVSeparator = 0;
    Common::Reporting::CSVEncoding = 0;
    Common::SNMPEngine::SNMPRetries = 2;
    Common::SNMPEngine::SNMPTimeout = 2500;
    GUI::About::LastCommentKind = 0;
}

// A window that read a stored dark-mode choice switched the whole application dark; later
// tests expect the light Fusion look they started with.
void restoreLightMode(const QPalette& palette) {
    if (!dynamic_cast<Windows::DarkMode::TDarkStyle*>(QApplication::style()))
        return;
    GUI::Platform::Qt::SetSystemColorTable(std::nullopt);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // Set after the style, so that the saved palette is the one that stays; the glyphs are
    // refreshed once both are in place.
    QApplication::setPalette(palette);
    GUI::AccentGlyphs::RefreshGlyphs();
}

} // namespace

TMainWindowFixture::TMainWindowFixture()
    : m_palette((GuiTestSupport::Application(), QApplication::palette())) {
    ::setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    Common::DataProtection::SetKeyFolder(Folder());
    std::filesystem::create_directories(Folder());
    resetProgramState();
    GUI::Common::ReportError = [this](const std::string& text) { Errors.push_back(text); };
}

TMainWindowFixture::~TMainWindowFixture() {
    // First, because the closing window saves its settings and still needs the key folder and the
    // temporary folder.
    Destroy();
    restoreLightMode(m_palette);
    GUI::Common::FreeGeneralSettings();
    resetProgramState();
    Common::DataProtection::SetKeyFolder({});
}

TfmMain& TMainWindowFixture::Create(bool show) {
    // Without this, the new window would be built before the assignment destroyed the old one, and
    // so before the old one had saved.
    Destroy();
    Window = std::make_unique<TfmMain>();
    if (show) {
        Window->show();
        QApplication::processEvents();
    }
    return *Window;
}

void TMainWindowFixture::Destroy() {
    Window.reset();
}

void TMainWindowFixture::RestoreLightMode() {
    restoreLightMode(m_palette);
}

// Call before Create, since showing the window loads the file and destroying it writes the file
// again.
void TMainWindowFixture::WriteSettings(const std::string& xml) {
    TestSupport::WriteFile(SettingsPath(), xml);
}
