// The quick-connect frame: its keys, the host button's visibility and the discovery hook.

#include "GUI.QuickConnectFrame.h"

#include "GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the quick-connect frame with key presses, enabling and clicks on the host button, and
// checks its edits and events. The fixture connects both key events to a list of names, so a test
// can compare which events came and in what order. Its handlers capture the fixture's address, so
// it must stay where it was built. Discovery is a static hook shared by the frames: tests set it
// to a function of their own and clear it again at the end.
struct FrameFixture {
    FrameFixture() {
        frame.OnEscapeKey = [this](TfmQuickConnect*, uint16_t& key, uint32_t) {
            keys.push_back("escape");
            key = 0;
        };
        frame.OnEnterKey = [this](TfmQuickConnect*, uint16_t&, uint32_t) {
            keys.push_back("enter");
        };
    }
    // Declared before the frame because members are built in this order and a widget needs the
    // application object to exist first.
    QApplication& application = GuiTestSupport::Application();
    TfmQuickConnect frame;
    std::vector<std::string> keys;
};

TEST(QuickConnectFrameGui, EscapeAndEnterInEitherEditCallTheirEvents) {
    FrameFixture f;
    f.frame.show();
    for (QLineEdit* edit : {f.frame.ebHostName, f.frame.edCommunity}) {
        QTest::keyClick(edit, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        // The letter must arrive as text. The community edit holds just "a" afterwards, so Escape,
        // Return and Enter add nothing to it.
        QTest::keyClick(edit, Qt::Key_A);
    }
    // Each edit gives one escape and two enters, since Return and the keypad's Enter call the same
    // event.
    EXPECT_EQ(f.keys, (std::vector<std::string>{"escape", "enter", "enter", "escape", "enter",
                                                "enter"}));
    EXPECT_EQ(f.frame.GetCommunity(), "a");
    f.frame.OnEnterKey = nullptr;
    uint16_t key = 13;
    f.frame.FieldKeyDown(key, 0); // no handler: nothing
    EXPECT_EQ(key, 13);
}

TEST(QuickConnectFrameGui, DisablingLocksTheEditsAndHidesTheHostButton) {
    // Set before the fixture builds its frame. The button is not clicked in this test, so the
    // function's answer has no effect here.
    TfmQuickConnect::RunDiscovery = [](QWidget*, TDeviceList&) { return false; };
    FrameFixture f;
    f.frame.show();
    EXPECT_TRUE(f.frame.HostButtonVisible());
    f.frame.SetEnabled(false);
    EXPECT_FALSE(f.frame.HostButtonVisible());
    EXPECT_FALSE(f.frame.ebHostName->isEnabled());
    EXPECT_FALSE(f.frame.edCommunity->isEnabled());
    EXPECT_FALSE(f.frame.lbHostName->isEnabled());
    f.frame.SetEnabled(true);
    EXPECT_TRUE(f.frame.HostButtonVisible());
    EXPECT_TRUE(f.frame.edCommunity->isEnabled());
    TfmQuickConnect::RunDiscovery = nullptr;
    // Built after the hook is cleared, to cover a frame that has no discovery to offer.
    TfmQuickConnect plain;
    EXPECT_FALSE(plain.HostButtonVisible()) << "no discovery, no button";
}

TEST(QuickConnectFrameGui, DiscoveryFillsTheEditsAndCancelLeavesThem) {
    FrameFixture f;
    f.frame.SetHostName("typed");
    f.frame.SetCommunity("typed-community");
    TfmQuickConnect::RunDiscovery = [](QWidget*, TDeviceList& list) {
        auto device = std::make_unique<TDeviceItem>();
        device->Switch.HostName = "found.example";
        device->Switch.Community = "found-community";
        list.Add(std::move(device));
        // The list holds a device although the answer is false, so it is the answer, and not an
        // empty list, that keeps the typed values.
        return false; // cancelled
    };
    f.frame.ebHostNameButtonClick();
    EXPECT_EQ(f.frame.GetHostName(), "typed");
    EXPECT_EQ(f.frame.GetCommunity(), "typed-community");
    TfmQuickConnect::RunDiscovery = [](QWidget*, TDeviceList& list) {
        // Two devices are returned so that the check can tell that the first one fills the edits.
        for (const char* host : {"first.example", "second.example"}) {
            auto device = std::make_unique<TDeviceItem>();
            device->Switch.HostName = host;
            device->Switch.Community = std::string(host) + "-community";
            list.Add(std::move(device));
        }
        return true;
    };
    f.frame.ebHostNameButtonClick();
    EXPECT_EQ(f.frame.GetHostName(), "first.example");
    EXPECT_EQ(f.frame.GetCommunity(), "first.example-community");
    TfmQuickConnect::RunDiscovery = nullptr;
}

} // namespace
