// The device manager: saving in tree order, cancelling, cloning, grouping rules, renaming
// groups and the "Open Switch" / "Open Router" menus.

#include "GUI.DeviceManager.h"

#include "Arborix.Platform.Qt.h"
#include "DeviceDialogSupport.h"
#include "GUI.AppStart.h"
#include "GUI.DeviceEdit.h"
#include "GUI.DialogBase.h"
#include "GUI.DialogButtons.h"
#include "GUI.Discovery.h"
#include "GUI.ExtApps.h"
#include "GUI.MessageBox.h"
#include "GUI.TreeFit.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace {

using DeviceDialogSupport::MakeDevice;
using DeviceDialogSupport::TDeviceDataScope;
using DeviceDialogSupport::WhenModal;
using TNames = std::vector<std::pair<std::string, std::string>>;

// Finds a device by name in the order the tree itself walks. Nodes without a device item, such as
// groups, are passed over, and with equal names the first one wins. The result is null when no
// device matches, which the tests also use to tell that a device is present or gone.
PArborixNode deviceNode(TfmBaseDialogWithDevices& dialog, const std::string& name) {
    TArborixStringTree& tree = dialog.Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node))
        if (TDeviceItem* device = dialog.GetDeviceItem(node); device && device->Name == name)
            return node;
    return nullptr;
}

// The selection is cleared first, so afterwards exactly these nodes are selected; an empty list
// leaves nothing selected. The manager's actions take their enabled state and their targets from
// this selection.
void selectOnly(TfmDeviceManager& manager, const std::vector<PArborixNode>& nodes) {
    TArborixStringTree& tree = manager.Tree();
    tree.ClearSelection();
    for (PArborixNode node : nodes)
        tree.SetSelected(node, true);
}

// The two Lab devices are kept apart by Core on purpose. A save in tree order must then change the
// sequence: lab-1, Core, lab-2, Edge becomes lab-1, lab-2, Core, Edge. Core is the only one with a
// router address, the fourth argument.
std::vector<std::unique_ptr<TDeviceItem>> splitLab() {
    std::vector<std::unique_ptr<TDeviceItem>> devices;
    devices.push_back(MakeDevice("lab-1", "Lab", "10.0.0.11"));
    devices.push_back(MakeDevice("Core", "", "10.0.0.2", "10.0.0.1"));
    devices.push_back(MakeDevice("lab-2", "Lab", "10.0.0.12"));
    devices.push_back(MakeDevice("Edge", "", "10.0.0.3"));
    return devices;
}

} // namespace

TEST(DeviceManagerGui, SaveStoresGroupsTogetherAndCancelKeepsTheList) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    TDeviceDataScope scope;
    scope.SetDevices(splitLab());
    // Snapshot of names and groups in list order, compared after the cancelled session.
    const TNames before = scope.DeviceNames();
    // Collects the message boxes the code raises and answers them in place of a user. Left as it
    // is, the answer confirms a deletion.
    GuiTestSupport::TBoxRecorder recorder;
    {
        TfmDeviceManager manager;
        EXPECT_EQ(manager.windowTitle().toStdString(), "SNMP Device Manager");
        selectOnly(manager, {deviceNode(manager, "Core")});
        manager.acDeleteEntry->trigger();
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Html, "OK to delete selected items?");
        selectOnly(manager, {manager.FindGroupNode("Lab")});
        manager.acDeleteEntry->trigger();
        // The root started with three children: the Lab group, Core and Edge. Deleting Core and
        // then the whole group leaves just Edge.
        EXPECT_EQ(manager.Tree().RootNode()->ChildCount, 1u);
        // reject() is public and virtual in QDialog, so the call through the base works whatever
        // access the derived class gives it, and an override still runs.
        static_cast<QDialog&>(manager).reject();
    }
    // Both deletions changed the manager's own tree only; the shared device list is written on OK.
    EXPECT_EQ(scope.DeviceNames(), before);

    recorder.Answer = 1; // Cancel in the delete box
    TfmDeviceManager manager;
    selectOnly(manager, {deviceNode(manager, "Edge")});
    manager.acDeleteEntry->trigger();
    // The refused box must leave the node in the tree, so the save below still writes four
    // devices.
    EXPECT_NE(deviceNode(manager, "Edge"), nullptr);
    manager.OKButtonClick();
    EXPECT_EQ(manager.result(), QDialog::Accepted);
    // Nothing was edited, yet the order differs from the one loaded: lab-2 moves up beside lab-1
    // because the list is rebuilt by walking the tree.
    EXPECT_EQ(scope.DeviceNames(),
              (TNames{{"lab-1", "Lab"}, {"lab-2", "Lab"}, {"Core", ""}, {"Edge", ""}}));
}

TEST(DeviceManagerGui, NamesShowWholeInTheDefaultWidthUpToItsLimit) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    std::vector<std::unique_ptr<TDeviceItem>> devices;
    devices.push_back(MakeDevice("Distribution WMW-01", "", "10.0.0.2"));
    // The widest name sits in a group, one level further in.
    devices.push_back(MakeDevice("Access switch MWM-02, room 12", "Wiring closets", "10.0.0.3"));
    scope.SetDevices(std::move(devices));
    TfmDeviceManager manager;
    TArborixStringTree& tree = manager.Tree();
    // A row inside a collapsed group is not painted, so the group has to be open before cut-off
    // names can be looked for.
    tree.ExpandSubtree(tree.RootNode());
    // Lists the texts that were painted shortened, so an empty result means that all names are
    // shown in full. It is evaluated anew at each call, first for the default width and later
    // after devices were added.
    const auto paintedCuts = [&] {
        return GuiTestSupport::ShortenedTexts(tree, *manager.stDevices->viewport(), 0);
    };
    manager.show();
    // Showing only queues layout and painting; the events must run before anything can be
    // measured.
    QApplication::processEvents();
    EXPECT_EQ(paintedCuts(), std::vector<std::string>{});
    // The window widened so that the other columns are not pushed out of sight.
    const TArborixTreeColumns& columns = tree.Header().Columns();
    EXPECT_LE(columns[0].Width() + columns[1].Width() + columns[2].Width(),
              manager.stDevices->viewport()->width());
    // The widening must stop at the usable screen area, window frame included. The numbers are
    // printed on failure because they depend on the machine's screen.
    const QRect work = manager.screen()->availableGeometry();
    EXPECT_TRUE(work.contains(manager.frameGeometry()))
        << manager.frameGeometry().left() << "," << manager.frameGeometry().top() << " "
        << manager.frameGeometry().width() << "x" << manager.frameGeometry().height() << " in "
        << work.width() << "x" << work.height();

    // Names added later widen the column too, up to its limit.
    for (const std::string& name :
         {std::string("Core MMM-WWW-03, WMW basement, MWM"), std::string(200, 'W')}) {
        // The handler has to be set before the action is triggered: the editor is modal, so
        // trigger() returns only after the handler has closed it. The name is captured by value.
        WhenModal<TfmDeviceEdit>([name](TfmDeviceEdit& editor) {
            editor.edDeviceName->setText(QString::fromStdString(name));
            editor.fmSwitchInfo->edHostName->setText("10.0.0.5");
            editor.fmSwitchInfo->edCommunity->setText("public");
            editor.OKButtonClick();
        });
        manager.acAddDevice->trigger();
        // Stops here if the editor refused the entry, since the width checks below would then say
        // nothing about this name.
        ASSERT_NE(deviceNode(manager, name), nullptr);
    }
    // The first added name is shown whole, so the column did grow for it. Only the 200-letter one
    // is still cut, because the column stops at its limit.
    EXPECT_EQ(paintedCuts(), std::vector<std::string>{std::string(200, 'W')});
    EXPECT_LE(tree.Header().Columns()[0].Width(), GUI::DialogBase::Scale(320, &manager));
}

TEST(DeviceManagerGui, ACloneLandsAtTheRootWithoutGroupOrLinks) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    // The source has a group, a router and both links set, so that each field the clone must drop
    // really had a value to lose.
    auto source = MakeDevice("Core", "Lab", "10.0.0.2", "10.0.0.1");
    source->IgnoredPorts = Guid::NewGuid();
    source->ScanRanges = Guid::NewGuid();
    std::vector<std::unique_ptr<TDeviceItem>> devices;
    devices.push_back(std::move(source));
    scope.SetDevices(std::move(devices));
    TfmDeviceManager manager;
    selectOnly(manager, {deviceNode(manager, "Core")});
    ASSERT_TRUE(manager.acCloneDevice->isEnabled());
    std::string shownName;
    // Capturing by reference is fine here: the handler runs inside trigger(), while shownName is
    // still alive.
    WhenModal<TfmDeviceEdit>([&](TfmDeviceEdit& editor) {
        shownName = editor.edDeviceName->text().toStdString();
        EXPECT_EQ(editor.fmRouterInfo->edHostName->text().toStdString(), "10.0.0.1");
        EXPECT_EQ(editor.cmbIgnoredPorts->currentIndex(), 0);
        editor.OKButtonClick();
    });
    manager.acCloneDevice->trigger();
    EXPECT_EQ(shownName, "Copy of Core");
    PArborixNode clone = deviceNode(manager, "Copy of Core");
    ASSERT_NE(clone, nullptr);
    // The clone is placed beside the Lab group and not inside it, which has to agree with its
    // empty Group below.
    EXPECT_EQ(clone->Parent, manager.Tree().RootNode());
    const TDeviceItem& copy = *manager.GetDeviceItem(clone);
    const TDeviceItem& original = *manager.GetDeviceItem(deviceNode(manager, "Core"));
    EXPECT_EQ(copy.Group, "");
    EXPECT_TRUE(copy.IgnoredPorts.IsEmpty());
    EXPECT_TRUE(copy.ScanRanges.IsEmpty());
    // The clone is a device of its own. With the same Guid, a lookup by Guid could not tell it
    // from the original.
    EXPECT_NE(copy.Guid, original.Guid);
    // The connection data is what a clone is for, so switch and router must come over unchanged.
    EXPECT_TRUE(copy.Switch == original.Switch);
    EXPECT_TRUE(copy.Router == original.Router);

    // A cancelled clone adds nothing.
    selectOnly(manager, {deviceNode(manager, "Core")});
    WhenModal<TfmDeviceEdit>([](TfmDeviceEdit& editor) { static_cast<QDialog&>(editor).reject(); });
    manager.acCloneDevice->trigger();
    // The two root children are the Lab group, which holds Core, and the clone made before.
    EXPECT_EQ(manager.Tree().RootNode()->ChildCount, 2u);
}

TEST(DeviceManagerGui, GroupingRulesAndTheLastUngroupedDeviceRemovesItsGroup) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    scope.SetDevices(splitLab());
    TfmDeviceManager manager;
    // The node pointers are fetched once and used through the whole test. That works because
    // grouping and ungrouping move the existing nodes instead of building new ones; only the
    // pointer to the Lab group goes stale, when its last device leaves.
    PArborixNode lab1 = deviceNode(manager, "lab-1");
    PArborixNode lab2 = deviceNode(manager, "lab-2");
    PArborixNode core = deviceNode(manager, "Core");
    PArborixNode edge = deviceNode(manager, "Edge");
    PArborixNode lab = manager.FindGroupNode("Lab");
    // Each row gives a selection and the actions it must enable. Edit, clone and moving need a
    // single node. lab-2 is the second device in its group, so it can go up but not down; the Lab
    // group is first at the root, so it can go down but not up. A group node can be edited but
    // neither cloned, grouped nor ungrouped.
    const struct {
        const char* name;
        std::vector<PArborixNode> nodes;
        bool group, ungroup, edit, clone, up, down;
    } rules[] = {
        {"two ungrouped", {core, edge}, true, false, false, false, false, false},
        {"one grouped", {lab2}, false, true, true, true, true, false},
        {"both grouped", {lab1, lab2}, false, true, false, false, false, false},
        {"a group node", {lab}, false, false, true, false, false, true},
        {"nothing", {}, false, false, false, false, false, false},
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(r.name);
        selectOnly(manager, r.nodes);
        EXPECT_EQ(manager.acGroupDevices->isEnabled(), r.group);
        EXPECT_EQ(manager.acUngroupDevices->isEnabled(), r.ungroup);
        EXPECT_EQ(manager.acEditEntry->isEnabled(), r.edit);
        EXPECT_EQ(manager.acCloneDevice->isEnabled(), r.clone);
        EXPECT_EQ(manager.acMoveUp->isEnabled(), r.up);
        EXPECT_EQ(manager.acMoveDown->isEnabled(), r.down);
        // Deleting is the one action here that is open to every selection except an empty one.
        EXPECT_EQ(manager.acDeleteEntry->isEnabled(), !r.nodes.empty());
    }

    // Core and Edge go into a new group picked in the combo box input.
    selectOnly(manager, {core, edge});
    // The combo box offers the existing groups, but it also takes a name that is not among them;
    // the group is then created. The handler must be in place before the action opens the modal
    // input.
    WhenModal<QInputDialog>([](QInputDialog& input) {
        EXPECT_EQ(input.windowTitle().toStdString(), "Group Devices");
        EXPECT_EQ(input.labelText().toStdString(), "Move devices to this group:");
        EXPECT_EQ(input.comboBoxItems(), QStringList{"Lab"});
        input.setTextValue("Core sites");
        input.accept();
    });
    manager.acGroupDevices->trigger();
    PArborixNode sites = manager.FindGroupNode("Core sites");
    ASSERT_NE(sites, nullptr);
    EXPECT_EQ(manager.Tree().ChildCount(sites), 2u);
    // The tree position and the device's Group field must change together, because the field is
    // what the saved list keeps.
    EXPECT_EQ(manager.GetDeviceItem(core)->Group, "Core sites");

    // Ungrouping both Lab devices removes the Lab node.
    selectOnly(manager, {lab1, lab2});
    manager.acUngroupDevices->trigger();
    EXPECT_EQ(manager.FindGroupNode("Lab"), nullptr);
    EXPECT_EQ(lab1->Parent, manager.Tree().RootNode());
    EXPECT_EQ(manager.GetDeviceItem(lab2)->Group, "");
    // Writes the tree back to the list without closing the dialog, so the moves can be checked in
    // the order they produced.
    manager.SaveDevices();
    // Each moved node becomes the first child, so the two come back in reverse.
    EXPECT_EQ(
        scope.DeviceNames(),
        (TNames{{"lab-2", ""}, {"lab-1", ""}, {"Edge", "Core sites"}, {"Core", "Core sites"}}));
}

TEST(DeviceManagerGui, RenamingAGroupRenamesItsDevicesAndEqualNamesMergeOnReopen) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    std::vector<std::unique_ptr<TDeviceItem>> devices;
    devices.push_back(MakeDevice("a", "Lab", "10.0.0.1"));
    // b starts in a different group between the two Lab devices, so the tree opens with two group
    // nodes, Lab and Office.
    devices.push_back(MakeDevice("b", "Office", "10.0.0.2"));
    devices.push_back(MakeDevice("c", "Lab", "10.0.0.3"));
    scope.SetDevices(std::move(devices));
    {
        TfmDeviceManager manager;
        selectOnly(manager, {manager.FindGroupNode("Office")});
        // The rename box opens with the current name in its first edit field, and its first button
        // accepts.
        WhenModal<TfmBox>([](TfmBox& box) {
            EXPECT_EQ(box.Edits[0]->text().toStdString(), "Office");
            box.Edits[0]->setText("Lab");
            QTest::mouseClick(box.Buttons[0], Qt::LeftButton);
        });
        manager.acEditEntry->trigger();
        EXPECT_EQ(manager.GetDeviceItem(deviceNode(manager, "b"))->Group, "Lab");
        // Renaming does not merge: the tree keeps the renamed node beside the older Lab node,
        // although the device already carries the new group name.
        EXPECT_EQ(manager.Tree().RootNode()->ChildCount, 2u); // two nodes named Lab
        manager.OKButtonClick();
    }
    // Groups are rebuilt from the Group text of the saved devices, so a, b and c now fall under a
    // single node. The first manager is closed by then, and everything seen here comes from the
    // list.
    TfmDeviceManager reopened;
    EXPECT_EQ(reopened.Tree().RootNode()->ChildCount, 1u);
    EXPECT_EQ(reopened.Tree().ChildCount(reopened.FindGroupNode("Lab")), 3u);
}

// A group renamed to a name its column cuts off gets its tooltip: the row is measured again.
TEST(DeviceManagerGui, ARenamedGroupGetsItsTooltipOnceItIsCutOff) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    std::vector<std::unique_ptr<TDeviceItem>> devices;
    devices.push_back(MakeDevice("a", "Lab", "10.0.0.1"));
    scope.SetDevices(std::move(devices));
    TfmDeviceManager manager;
    manager.show();
    QApplication::processEvents();
    TArborixStringTree& tree = manager.Tree();
    PArborixNode group = manager.FindGroupNode("Lab");
    // Asks for the tooltip as a resting mouse would, but without the hover delay: it sends the
    // help event straight to the viewport, at the middle of the group's text. It returns whether a
    // hint window exists and is visible.
    const auto askTooltip = [&] {
        // repaint() paints at once, while update() would only queue it, so the row is drawn with
        // its current text before its position is read.
        manager.stDevices->viewport()->repaint();
        const TArborixRect r = tree.NodeDisplayRect(group, 0, true);
        const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QHelpEvent event(QEvent::ToolTip, at, manager.stDevices->viewport()->mapToGlobal(at));
        QApplication::sendEvent(manager.stDevices->viewport(), &event);
        QWidget* hint = manager.stDevices->HintWindow();
        return hint && hint->isVisible();
    };
    // "Lab" fits its column, so there is nothing for a tooltip to add.
    EXPECT_FALSE(askTooltip());
    // Makes sure that the second question starts without a visible hint, so a hint seen then comes
    // from the new name.
    manager.stDevices->HideHint();
    const std::string longName(200, 'L');
    selectOnly(manager, {group});
    WhenModal<TfmBox>([&](TfmBox& box) {
        box.Edits[0]->setText(QString::fromStdString(longName));
        QTest::mouseClick(box.Buttons[0], Qt::LeftButton);
    });
    manager.acEditEntry->trigger();
    EXPECT_TRUE(askTooltip());
    // The hint has to carry the whole name, not the shortened text that the row shows.
    EXPECT_EQ(manager.stDevices->HintWindowText().toStdString(), longName);
    manager.stDevices->HideHint();
}

TEST(DeviceManagerGui, OpenSwitchListsOnlyPlaceholderFreeApplications) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    TDeviceDataScope scope;
    // A recorder script on PATH writes what it was started with.
    const std::string bin = scope.Dir.File("bin");
    std::filesystem::create_directories(bin);
    const std::string out = scope.Dir.File("started.txt");
    // The script writes to a temporary name and then renames it. The test waits for the final file
    // to appear, so it must never see it half written.
    TestSupport::WriteFile(bin + "/velmora-recorder", "#!/bin/sh\necho \"$@\" > \"" + out +
                                                          ".tmp\"\nmv \"" + out + ".tmp\" \"" +
                                                          out + "\"\n");
    ::chmod((bin + "/velmora-recorder").c_str(), 0755);
    // getenv() gives null when the variable is not set, and a string cannot be built from null.
    // The value is kept for putting PATH back at the end.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    // This is the application's shared list, so its entries are copied first and put back at the
    // end; otherwise later tests would see the two recorder entries.
    TExtAppList& apps = GUI::ExtApps::ExtApps();
    TExtAppList saved;
    for (auto& item : apps.Items)
        saved.Add(item->Name, item->ExecPath, item->ShortCut);
    apps.Clear();
    apps.Add("Record", "velmora-recorder open %0", 0);
    apps.Add("By column", "velmora-recorder [IP address]", 0);

    std::vector<std::unique_ptr<TDeviceItem>> devices;
    devices.push_back(MakeDevice("Core", "", "10.0.0.2", "10.0.0.1"));
    devices.push_back(MakeDevice("Lonely", "", "10.0.0.3"));
    devices.push_back(MakeDevice("Nameless", "", ""));
    scope.SetDevices(std::move(devices));
    {
        TfmDeviceManager manager;
        // A menu is shown only if there is an address to open: Core has both, Lonely has no
        // router, and Nameless has neither.
        const struct {
            const char* device;
            bool openSwitch;
            bool openRouter;
        } cases[] = {{"Core", true, true}, {"Lonely", true, false}, {"Nameless", false, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.device);
            selectOnly(manager, {deviceNode(manager, c.device)});
            // Stands in for opening the context menu. It fits the menus to the current selection,
            // so it has to follow each change of selection.
            manager.pmDevicesPopup();
            EXPECT_EQ(manager.pmiOpenSwitch->menuAction()->isVisible(), c.openSwitch);
            EXPECT_EQ(manager.pmiOpenRouter->menuAction()->isVisible(), c.openRouter);
        }
        selectOnly(manager, {deviceNode(manager, "Core")});
        manager.pmDevicesPopup();
        ASSERT_EQ(manager.pmiOpenSwitch->actions().size(), 1);
        EXPECT_EQ(manager.pmiOpenSwitch->actions()[0]->text().toStdString(), "Record");
        ASSERT_EQ(manager.pmiOpenRouter->actions().size(), 2);
        manager.pmiOpenRouter->actions()[0]->trigger();
        // The program runs as a separate process, so the result is awaited while events keep being
        // handled.
        EXPECT_TRUE(
            GuiTestSupport::ProcessEventsUntil([&] { return std::filesystem::exists(out); }));
        EXPECT_EQ(TestSupport::ReadFile(out), "open 10.0.0.1\n");
        // Without this the next wait would end at once on the old file and read the router's
        // address again.
        std::filesystem::remove(out);
        manager.pmiOpenSwitch->actions()[0]->trigger();
        EXPECT_TRUE(
            GuiTestSupport::ProcessEventsUntil([&] { return std::filesystem::exists(out); }));
        EXPECT_EQ(TestSupport::ReadFile(out), "open 10.0.0.2\n");

        // An action that belongs to neither menu must be reported with an exception, not ignored.
        // The failure line is reached only if nothing was thrown.
        QAction stray("stray");
        try {
            manager.MenuItemClick(&stray);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Unexpected popup item");
        }
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    apps.Clear();
    for (auto& item : saved.Items)
        apps.Add(item->Name, item->ExecPath, item->ShortCut);
}

class DeviceManagerWindowGui : public TMainWindowFixture {};

TEST_F(DeviceManagerWindowGui, ManageDevicesStartsAtTheChosenEntryAndSavesOnOk) {
    std::vector<std::unique_ptr<TDeviceItem>> devices = splitLab();
    // A distinctive name, because the saved settings text is searched for it at the end.
    devices[1]->Name = "core-sw";
    TDeviceList& list = Common::MainData::MainData().Devices;
    TfmMain& window = Create();
    // The list is filled only after the window exists, as creating the window loads the settings.
    list.Clear();
    for (auto& device : devices)
        list.Add(std::move(device));
    window.RefreshDeviceCombo();
    GuiTestSupport::TBoxRecorder recorder;
    const auto comboIndex = [&](const std::string& prefix) {
        for (int i = 0; i < window.cmbDeviceInfo->count(); ++i)
            if (window.cmbDeviceInfo->itemText(i).startsWith(QString::fromStdString(prefix)))
                return i;
        return -1;
    };
    std::vector<std::string> selected;
    bool save = false;
    // Takes the place of running the dialog modally: it notes what was selected at opening and
    // then acts as the user. The first run cancels; the second deletes the selected entry and
    // presses OK.
    window.OnRunDialog = [&](QDialog& dialog) {
        auto& manager = dynamic_cast<TfmDeviceManager&>(dialog);
        selected.clear();
        for (PArborixNode node : manager.GetSelectedNodes())
            selected.push_back(manager.IsGroupNode(node)
                                   ? "group " + manager.GetGroupItem(node)->Name
                                   : manager.GetDeviceItem(node)->Name);
        if (!save)
            return int(QDialog::Rejected);
        manager.acDeleteEntry->trigger();
        manager.OKButtonClick();
        return manager.result();
    };
    window.cmbDeviceInfo->setCurrentIndex(comboIndex("Lab"));
    window.acManageDevices->trigger();
    EXPECT_EQ(selected, std::vector<std::string>{"group Lab"});

    window.cmbDeviceInfo->setCurrentIndex(comboIndex("core-sw"));
    const int before = window.cmbDeviceInfo->count();
    save = true;
    window.acManageDevices->trigger();
    EXPECT_EQ(selected, std::vector<std::string>{"core-sw"});
    // Refilled from the saved list: the Lab devices now stand together under one line.
    QStringList texts;
    for (int i = 0; i < window.cmbDeviceInfo->count(); ++i)
        texts << window.cmbDeviceInfo->itemText(i);
    // The unsorted list needed six lines: Lab, lab-1, core-sw, Lab again, lab-2 and Edge. Without
    // core-sw the Lab devices are neighbours, and four lines are enough.
    EXPECT_EQ(before, 6);
    EXPECT_EQ(texts,
              (QStringList{"Lab", "lab-1 [10.0.0.11]", "lab-2 [10.0.0.12]", "Edge [10.0.0.3]"}));
    // OK must reach the settings file too, not just the list in memory.
    const std::string saved = TestSupport::ReadFile(SettingsPath());
    EXPECT_EQ(saved.find("core-sw"), std::string::npos);
    EXPECT_NE(saved.find("lab-2"), std::string::npos);
}

TEST(DeviceManagerGui, EscapeCancelsAndPressesNoOtherButton) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    TDeviceDataScope scope;
    scope.SetDevices(splitLab());
    const TNames before = scope.DeviceNames();
    GuiTestSupport::TBoxRecorder recorder;
    TfmDeviceManager manager;
    selectOnly(manager, {deviceNode(manager, "Core")}); // Delete is enabled
    EXPECT_EQ(GuiTestSupport::EscapeResult(manager), mrCancel);
    // A recorded box would mean that Escape had pressed Delete, which asks before it removes
    // anything.
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(scope.DeviceNames(), before);
}

TEST_F(DeviceManagerWindowGui, DiscoveryOpenedFromTheManagerBelongsToTheMainForm) {
    TfmMain& window = Create();
    TfmDeviceManager manager(&window);
    // Starts at the wrong answer, so the last check cannot pass unless the handler really ran.
    const QWidget* owner = &manager;
    bool opened = false;
    // The discovery dialog is modal and blocks the call below. The zero timer fires inside its
    // event loop, where the dialog is already the active modal widget, and closing it there lets
    // the call return.
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TfmDiscoveryExtended*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        opened = true;
        owner = form->parentWidget();
        static_cast<QDialog*>(form)->reject();
    });
    manager.acDiscoverDevicesExecute();
    EXPECT_TRUE(opened);
    EXPECT_EQ(owner, &window);
}
