#pragma once
// A main window on a private settings folder ($XDG_CONFIG_HOME in a fresh temporary folder),
// with the program-wide device data, comments and report options reset around each test, and
// the light look put back when the window switched dark mode on.

#include "Common.MainData.h"
#include "Common.Reporting.h"
#include "GUI.Common.h"
#include "GUI.MainView.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"

#include <QPalette>

#include <memory>
#include <string>
#include <vector>

class TMainWindowFixture : public ::testing::Test {
protected:
    TMainWindowFixture();
    ~TMainWindowFixture() override;

    // A new window; Show runs FormShow (which loads the settings file).
    TfmMain& Create(bool show = true);
    // Destroys the window (which saves both settings files).
    void Destroy();
    std::string Folder() const { return m_dir.Path() + "/Larkmoor/Velmora"; }
    std::string SettingsPath() const { return Folder() + "/Velmora.xml"; }
    void WriteSettings(const std::string& xml);
    // Back to the light Fusion look and the palette of the start when dark mode was switched on.
    void RestoreLightMode();

    TestSupport::TTempDir m_dir;
    QPalette m_palette; // the application's palette before the test
    std::unique_ptr<TfmMain> Window;
    std::vector<std::string> Errors; // texts GUI::Common::ReportError showed
};
