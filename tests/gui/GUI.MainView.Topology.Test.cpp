/*
 * Exercises the main window's topology command through its whole life: when it is enabled, the one
 * map window it opens, a device chosen from that map, and the map's destruction. The tests set
 * Results, RunState and the shared device list directly, so they call UpdateActions or
 * RefreshDeviceCombo afterwards to bring the controls in line. TopologyWindow is the link between
 * the two windows: it holds the open map and tests as false once the map is gone.
 */
#include "GUI.MainView.h"

#include "GUI.TopologyView.h"
#include "MainWindowFixture.h"
#include "TopologyFixture.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

class MainTopologyGui : public TMainWindowFixture {
protected:
    // A window whose result is the demo topology and whose device box lists the demo switches.
    TfmMain& CreateWithDemo() {
        TfmMain& window = Create(); // loads the (empty) device list of the settings file
        // Must come after Create, whose load of the settings file fills the same shared list. The
        // combo box does not follow the list by itself here, hence the refresh.
        TopologyFixture::DemoDevices(Common::MainData::MainData().Devices);
        window.RefreshDeviceCombo();
        window.Results = TopologyFixture::DemoTree();
        window.UpdateActions();
        return window;
    }
};

TEST_F(MainTopologyGui, CommandNeedsAnIdleWindowWithAResult) {
    TfmMain& window = Create();
    window.UpdateActions();
    EXPECT_FALSE(window.acTopologyMap->isEnabled()) << "empty result";
    window.Results = TopologyFixture::DemoTree();
    window.UpdateActions();
    EXPECT_TRUE(window.acTopologyMap->isEnabled());
    window.RunState = rsRunning;
    window.UpdateActions();
    EXPECT_FALSE(window.acTopologyMap->isEnabled()) << "during a run";
    // Leaves the window idle again before the fixture takes it down.
    window.RunState = rsIdle;
}

TEST_F(MainTopologyGui, OneWindowLivesUntilTheViewIsCleared) {
    TfmMain& window = CreateWithDemo();
    window.acTopologyMap->trigger();
    ASSERT_TRUE(window.TopologyWindow);
    TfmTopologyView* first = window.TopologyWindow.data();
    EXPECT_TRUE(first->isVisible());
    window.acTopologyMap->trigger();
    EXPECT_EQ(window.TopologyWindow.data(), first) << "a second command reuses the window";

    window.acClearExecute();
    EXPECT_FALSE(window.TopologyWindow) << "clearing the view frees the map";
}

TEST_F(MainTopologyGui, DoubleClickOnASwitchChoosesItInTheDeviceBox) {
    TfmMain& window = CreateWithDemo();
    window.cmbDeviceInfo->setCurrentIndex(0);
    window.acTopologyMap->trigger();
    ASSERT_TRUE(window.TopologyWindow);
    ASSERT_TRUE(window.TopologyWindow->OnDeviceDoubleClick);

    // Calls the callback itself instead of simulating a mouse, so the path tested is the main
    // window's: GUID to combo box entry to CurrentDevice.
    window.TopologyWindow->OnDeviceDoubleClick(TopologyFixture::GuidOf(3));
    ASSERT_NE(window.CurrentDevice(), nullptr);
    EXPECT_EQ(window.CurrentDevice()->Guid, TopologyFixture::GuidOf(3));

    // A GUID no entry holds leaves the choice alone.
    window.TopologyWindow->OnDeviceDoubleClick(TopologyFixture::GuidOf(99));
    EXPECT_EQ(window.CurrentDevice()->Guid, TopologyFixture::GuidOf(3));
}

TEST_F(MainTopologyGui, ClosingTheMapForgetsIt) {
    TfmMain& window = CreateWithDemo();
    window.acTopologyMap->trigger();
    ASSERT_TRUE(window.TopologyWindow);
    window.TopologyWindow->close();
    // No event loop runs in the test body, so a deletion posted by close() would stay queued; this
    // delivers it now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.TopologyWindow);
    window.acTopologyMap->trigger();
    EXPECT_TRUE(window.TopologyWindow) << "the next command opens a new one";
}

} // namespace
