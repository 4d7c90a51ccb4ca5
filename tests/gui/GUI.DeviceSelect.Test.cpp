// The device choice before a run: group boxes hand their state to their devices, Mark
// All/None, the OK check, tree order, and what the main window makes of the choice.

#include "GUI.DeviceSelect.h"

#include "Arborix.Platform.Qt.h"
#include "Common.SNMPEngine.h"
#include "DeviceDialogSupport.h"
#include "GUI.AppStart.h"
#include "GUI.DialogButtons.h"
#include "GUI.NetworkScanning.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"

#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using DeviceDialogSupport::MakeDevice;
using DeviceDialogSupport::TDeviceDataScope;

// sw10 stands before sw9 and Core lies between them, so tree order can be told from both list
// order and name order. Later tests rely on the positions: Core is at index 1 and sw9 at index 2.
std::vector<std::unique_ptr<TDeviceItem>> labList() {
    std::vector<std::unique_ptr<TDeviceItem>> devices;
    devices.push_back(MakeDevice("sw10", "Lab", "10.0.0.10", "10.0.0.1"));
    devices.push_back(MakeDevice("Core", "", "10.0.0.2"));
    devices.push_back(MakeDevice("sw9", "Lab", "10.0.0.9"));
    return devices;
}

// Looks through groups and devices alike, so one name is enough for either kind of box. The first
// match in tree order is returned, or null if there is none.
PArborixNode nodeNamed(TfmSelectDevices& form, const std::string& name) {
    TArborixStringTree& tree = form.Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        if (TGroupItem* group = form.GetGroupItem(node); group && group->Name == name)
            return node;
        if (TDeviceItem* device = form.GetDeviceItem(node); device && device->Name == name)
            return node;
    }
    return nullptr;
}

// What a click on the node's box does.
void click(TfmSelectDevices& form, const std::string& name) {
    TArborixStringTree& tree = form.Tree();
    PArborixNode node = nodeNamed(form, name);
    // The new state is worked out from the present one, so a second click undoes the first. The
    // form is asked before the state is applied and can refuse the change.
    TCheckState state = TCustomArborixTree::NextCheckState(ctCheckBox, tree.CheckState(node));
    if (tree.AskChecking(node, state))
        tree.ApplyCheckClick(node, state);
}

// Keeps the order GetCheckedDevices returns, which the tests compare. Ticked groups do not appear,
// only devices.
std::vector<std::string> checkedNames(TfmSelectDevices& form) {
    std::vector<std::string> names;
    for (const TDeviceItem* device : form.GetCheckedDevices())
        names.push_back(device->Name);
    return names;
}

// Reads the node's own box, so for a group it says nothing about its devices. The name has to be
// one that is in the tree.
bool ticked(TfmSelectDevices& form, const std::string& name) {
    return form.Tree().CheckState(nodeNamed(form, name)) == csCheckedNormal;
}

} // namespace

TEST(DeviceSelectGui, AGroupBoxTicksItsDevicesButDoesNotFollowThem) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    scope.SetDevices(labList());
    TfmSelectDevices form;
    EXPECT_EQ(form.windowTitle(), "Select Devices");
    click(form, "Lab");
    EXPECT_EQ(checkedNames(form), (std::vector<std::string>{"sw10", "sw9"}));
    click(form, "Lab");
    EXPECT_TRUE(checkedNames(form).empty());
    click(form, "sw9");
    // The link runs one way: ticking a device leaves the box of its group as it was.
    EXPECT_FALSE(ticked(form, "Lab"));
    EXPECT_EQ(checkedNames(form), std::vector<std::string>{"sw9"});
    click(form, "Core");
    click(form, "sw10");
    // Tree order: the group where its first device stands, then the ungrouped one.
    EXPECT_EQ(checkedNames(form), (std::vector<std::string>{"sw10", "sw9", "Core"}));
}

TEST(DeviceSelectGui, MarkAllFollowsTheFirstBoxAndOkNeedsATickedDevice) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    TDeviceDataScope scope;
    scope.SetDevices(labList());
    GuiTestSupport::TBoxRecorder recorder;
    TfmSelectDevices form;
    form.show();
    // The first box in the tree is Lab. It is unticked now, so everything gets ticked; at the
    // second press it is ticked, so everything is cleared.
    QTest::mouseClick(form.btMarkAll, Qt::LeftButton);
    EXPECT_TRUE(ticked(form, "Lab"));
    EXPECT_EQ(checkedNames(form).size(), 3u);
    QTest::mouseClick(form.btMarkAll, Qt::LeftButton);
    EXPECT_FALSE(ticked(form, "Lab"));
    EXPECT_TRUE(checkedNames(form).empty());

    // The group ticked, then its devices unticked one by one.
    click(form, "Lab");
    click(form, "sw10");
    click(form, "sw9");
    // The group's box stays ticked although none of its devices is. The check on OK must therefore
    // count devices, not boxes.
    EXPECT_TRUE(ticked(form, "Lab"));
    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "At least one device must be ticked");
    // A refused OK leaves the form open, so the choice can still be corrected.
    EXPECT_TRUE(form.isVisible());
}

TEST(DeviceSelectGui, ThePreviousChoiceIsTickedFirst) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    scope.SetDevices(labList());
    const TGUID core = Common::MainData::MainData().Devices[1].Guid;
    std::vector<std::string> names;
    for (const bool byGroup : {false, true}) {
        SCOPED_TRACE(byGroup);
        // Set up before the call below, which blocks until the form is closed. The ticks are read
        // before OK, so they are the ones the form opened with.
        DeviceDialogSupport::WhenModal<TfmSelectDevices>([&](TfmSelectDevices& form) {
            names = checkedNames(form);
            QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
        });
        std::vector<std::unique_ptr<TDeviceItem>> chosen;
        // The earlier choice is either a device, given by its Guid, or a group, given by its name;
        // the other argument stays empty.
        ASSERT_TRUE(GUI::DeviceSelect::ChooseDevices(nullptr, byGroup ? TGUID() : core,
                                                     byGroup ? "Lab" : "", chosen));
        EXPECT_EQ(names, byGroup ? (std::vector<std::string>{"sw10", "sw9"})
                                 : std::vector<std::string>{"Core"});
        ASSERT_EQ(chosen.size(), names.size());
        EXPECT_EQ(chosen[0]->Name, names[0]);
    }
}

class DeviceSelectRunGui : public TMainWindowFixture {};

TEST_F(DeviceSelectRunGui, TheTickedDevicesBecomeTheRunWithTheirIgnoredPorts) {
    TDeviceDataScope scope;
    TfmMain& window = Create(); // loads the (empty) settings first
    auto ports = std::make_unique<TIgnoredPortsItem>();
    ports->SetMasksText("wan*, dmz");
    // The item is moved into the list, so its Guid is read through the pointer that Add returns.
    const TGUID portsGuid = Common::MainData::MainData().IgnoredPorts.Add(std::move(ports))->Guid;
    auto devices = labList();
    devices[2]->IgnoredPorts = portsGuid;
    // A closed loopback port: the run ends without sending anywhere else.
    devices[2]->Switch.HostName = "127.0.0.1";
    scope.SetDevices(std::move(devices));
    window.AgentPort = TestSupport::FreeUdpPort();
    // Nothing answers on that port, so a short timeout and a single retry let the run end quickly.
    Common::SNMPEngine::SNMPTimeout = 100;
    Common::SNMPEngine::SNMPRetries = 1;
    // Both choosers are replaceable functions shared by the whole program, so the originals are
    // kept and put back at the end.
    const auto savedDevices = GUI::DeviceSelect::ChooseDevices;
    const auto savedRanges = GUI::NetworkScanning::ChooseRanges;
    // Declines the ranges, so the run can consist only of the devices chosen below.
    GUI::NetworkScanning::ChooseRanges = [](QWidget*, const std::string&, TIPAddrPairList&, bool&) {
        return false;
    };
    int asked = 0;
    bool accept = false;
    GUI::DeviceSelect::ChooseDevices = [&](QWidget*, const TGUID&, const std::string&,
                                           std::vector<std::unique_ptr<TDeviceItem>>& chosen) {
        ++asked;
        if (!accept)
            return false;
        // The caller takes ownership of what is handed over, so it gets a copy while the list
        // keeps its own item.
        auto copy = std::make_unique<TDeviceItem>();
        Common::MainData::MainData().Devices[2].AssignTo(*copy);
        chosen.push_back(std::move(copy));
        return true;
    };
    window.acStartStopExecute();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window.RunState, rsIdle); // cancelled
    accept = true;
    window.acStartStopExecute();
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(window.Scannables.size(), 1u);
    const TScannableItem& item = *window.Scannables[0];
    EXPECT_EQ(item.Guid, Common::MainData::MainData().Devices[2].Guid);
    EXPECT_EQ(item.SwitchInfo->AuthInfo.HostName, "127.0.0.1");
    // The device holds only a Guid for its ignored ports. The run gets the masks themselves, and
    // "wan*, dmz" arrives without the blank.
    EXPECT_EQ(item.SwitchInfo->IgnoredPorts, "wan*,dmz");
    // The run has to be over before the shared settings are put back, because it still works with
    // them.
    EXPECT_TRUE(GuiTestSupport::ProcessEventsUntil([&] { return window.RunState == rsIdle; },
                                                   std::chrono::seconds(30)));
    GUI::DeviceSelect::ChooseDevices = savedDevices;
    GUI::NetworkScanning::ChooseRanges = savedRanges;
    Common::SNMPEngine::SNMPTimeout = 2500;
    Common::SNMPEngine::SNMPRetries = 2;
}
